// User data formulas on a results mesh: the node values of formulas over the built-in quantities,
// with and without a reference stage, numerical faults, unknown titles and names without a value.
#include "results_mesh_fixture.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/user_data_formula.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

using namespace resultsmeshtest;

namespace {

// One element node of the mesh.
struct Node
{
    int node = -1;
    int material = 0;
    QPointF position;
};

// The value a formula should have at a node of the loaded set; an empty function for none.
using Expected = std::function<double(const CResultSet &, const Node &)>;
const Expected kNoValue;

Expected Constant(double value)
{
    return [value](const CResultSet &, const Node &) { return value; };
}

class UserDataFormulaTest : public TempEnvironment
{
protected:
    void Build(bool groundwater)
    {
        fixtures::FixtureBuilder builder;
        builder.rectangle(fixtures::ElementKind::Tri3, 6, 3, 30, 15)
            .linearField()
            .stages(2, {1.0, 3.0});
        if (groundwater) {
            builder.groundwater(fixtures::Groundwater::WithStress, fixtures::GroundwaterField());
            model.GetGroundwaterSettings().SetMethod(CGroundwaterSettings::FiniteElementAnalysis);
            model.GetGroundwaterSettings().SetWaterAndStress(true);
        }
        fx = builder.write(path("model") + "/model");
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        const QStringList failures = ConvertStages(fx, source, path("cache"));
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        mesh = std::make_unique<CResultsMesh>(nullptr, &source);
        FillMesh(*mesh, fx.mesh);
        mesh->SetResultStageCount(2);
        mesh->SetTotalStageCount(2);
        mesh->SetDisplayOptions(&display);
        mesh->SetModelRecord(&model);
        mesh->SetUserDataEvaluator(CUserDataFormula::MakeEvaluator(*mesh, functions));
    }

    void AddFunction(const QString &title, const QString &equation)
    {
        CUserDataFunction function;
        function.title = title;
        function.equation = equation;
        functions.push_back(function);
    }

    const CResultSet &Load(int reference, const QString &title)
    {
        settings.ResetRange();
        mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 2, reference,
                                 dataid::kUserData, title, false, 1);
        return *mesh->FindResultSet(&view);
    }

    // The built-in quantity at the node, as the loaded set evaluates it.
    Expected BuiltIn(int dataId)
    {
        return [this, dataId](const CResultSet &set, const Node &n) {
            return set.GetNodeValue(dataId, *mesh, n.node, n.node, n.material, n.material, nullptr,
                                    QString());
        };
    }

    // Shows the equation at stage 2 (with the reference stage) and compares its value at the
    // nodes of every fifth element.
    void Check(const char *equation, int reference, const Expected &expected)
    {
        SCOPED_TRACE(equation);
        functions.clear();
        AddFunction(QStringLiteral("other"), QStringLiteral("y"));
        AddFunction(QStringLiteral("tested"), QString::fromLatin1(equation));
        const CResultSet &set = Load(reference, QStringLiteral("tested"));
        int withValue = 0;
        for (int e = 0; e < fx.mesh.elementCount(); e += 5) {
            const int *nodes = fx.mesh.elementNodes(e);
            for (int i = 0; i < 3; ++i) {
                Node n;
                n.node = nodes[i];
                n.material = fx.mesh.materials[std::size_t(e)];
                // The fixture's nodes follow the mesh's four frame nodes.
                const fixtures::Point &p
                    = fx.mesh.nodes[std::size_t(n.node - fixtures::kFirstNodeIndex)];
                n.position = QPointF(p.x, p.y);
                const double want = expected ? expected(set, n) : DBL_MAX;
                const double value
                    = set.GetNodeValue(dataid::kUserData, *mesh, n.node, n.node, n.material,
                                       n.material, nullptr, QStringLiteral("tested"));
                if (want == DBL_MAX) {
                    ASSERT_EQ(value, DBL_MAX) << "node " << n.node;
                } else {
                    ASSERT_NEAR(value, want, 1e-9 * (1 + std::abs(want))) << "node " << n.node;
                }
                withValue += want != DBL_MAX ? 1 : 0;
            }
        }
        // A test of values needs nodes that have one.
        if (expected) {
            EXPECT_GT(withValue, 0);
        }
    }

    fixtures::FixtureResult fx;
    CountingSource source;
    CModelRecord model;
    CUserDataFunctionList functions;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0; // its address identifies the view
};

CResultRequest RequestAt(const Node &n, int mode, int adjustment)
{
    CResultRequest r;
    r.mode = mode;
    r.adjustment = adjustment;
    r.key = n.material;
    r.referenceKey = n.material;
    r.node = n.node;
    return r;
}

// A component of the calculator at the node in the mode.
Expected Component(double (CResultCalculator::*getter)(const CResultRequest &) const, int mode)
{
    return [getter, mode](const CResultSet &set, const Node &n) {
        return (set.GetCalculator().*getter)(RequestAt(n, mode, kAdjustTotal));
    };
}

} // namespace

TEST_F(UserDataFormulaTest, FormulasMatchTheBuiltInQuantitiesAtEveryElementNode)
{
    Build(false);
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        const char *equation;
        int reference;
        Expected expected;
    };
    const Expected sxxMinusSyy = [](const CResultSet &set, const Node &n) {
        const CResultRequest r = RequestAt(n, kModeVisible, kAdjustTotal);
        return set.GetCalculator().GetSxx(r) - set.GetCalculator().GetSyy(r);
    };
    const Case cases[] = {
        {"sxx - syy", 0, sxxMinusSyy},
        {"s1", 0, BuiltIn(dataid::kSigma1)},
        {"mean", 0, BuiltIn(dataid::kMeanStress)},
        {"x", 0, [](const CResultSet &, const Node &n) { return n.position.x(); }},
        // With a reference stage the plain name is the visible stage's value, "d" the change and
        // "r" the reference stage's value.
        {"dsxx", 1, Component(&CResultCalculator::GetSxx, kModeDifference)},
        {"sxx - rsxx", 1, Component(&CResultCalculator::GetSxx, kModeDifference)},
        {"sxx", 1, Component(&CResultCalculator::GetSxx, kModeVisible)},
        {"ds1", 1, BuiltIn(dataid::kSigma1)},
        {"dmean", 1, BuiltIn(dataid::kMeanStress)},
        {"ddx", 1, BuiltIn(dataid::kHorizontalDisplacement)},
        {"dx - rdx", 1, BuiltIn(dataid::kHorizontalDisplacement)},
        {"dx", 1,
         [](const CResultSet &set, const Node &n) {
             return set.GetNodeAbsoluteDisplacement(n.node).x();
         }},
        {"sf", 0, BuiltIn(dataid::kStrengthFactor)},
        {"dsf", 1, BuiltIn(dataid::kStrengthFactor)},
        // Numerical faults give 0.
        {"1/0", 0, Constant(0.0)},
        {"sqrt(-1 - fabs(sxx))", 0, Constant(0.0)},
        // A name without a value at the node leaves the node without a value: reference names
        // without a reference stage, groundwater names outside a groundwater analysis, names no
        // one binds; so does a result that overflows.
        {"rsxx + 1", 0, kNoValue},
        {"th", 0, kNoValue},
        {"SXX", 0, kNoValue},
        {"exp(1000)", 0, kNoValue},
    };
    for (const Case &c : cases)
        Check(c.equation, c.reference, c.expected);
}

TEST_F(UserDataFormulaTest, MaterialAndGroundwaterNamesFollowTheModel)
{
    Build(true);
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        const char *equation;
        int reference;
        int elasticType;
        int criterion;
        Expected expected;
    };
    constexpr int iso = CMaterial::Isotropic;
    constexpr int mc = CMaterial::MohrCoulomb;
    const Case cases[] = {
        {"pp", 0, iso, mc, BuiltIn(dataid::kPorePressure)},
        {"pp - gmw * ph", 0, iso, mc, Constant(0.0)},
        {"th", 0, iso, mc, BuiltIn(dataid::kTotalHead)},
        {"dph", 1, iso, mc, BuiltIn(dataid::kPressureHead)},
        {"ix", 0, iso, mc, BuiltIn(dataid::kHorizontalGradient)},
        {"ddist", 1, iso, mc, BuiltIn(dataid::kTotalDischarge)},
        {"permx", 0, iso, mc, BuiltIn(dataid::kHorizontalPermeability)},
        {"permy", 0, iso, mc, BuiltIn(dataid::kVerticalPermeability)},
        {"dpermy", 1, iso, mc, BuiltIn(dataid::kVerticalPermeability)},
        {"permx - rpermx - dpermx", 1, iso, mc, Constant(0.0)},
        {"rp - rpp", 1, iso, mc, Constant(0.0)},
        {"dp", 1, iso, mc, BuiltIn(dataid::kPorePressure)},
        {"uw * 1000", 0, iso, mc, Constant(27.0)},
        {"pc + pf", 0, iso, mc, Constant(10.5 + 35.0)},
        {"g", 0, iso, mc, Constant(20000.0 / 2.6)},
        // Names of another elastic type or criterion have no value.
        {"ym", 0, CMaterial::DuncanChang, mc, kNoValue},
        {"nlmodu", 0, CMaterial::DuncanChang, mc, Constant(600.0)},
        {"ym1 + oang", 0, CMaterial::Orthotropic, mc, Constant(20000.0)},
        {"pm + ps", 0, iso, CMaterial::HoekBrown, Constant(1.001)},
        {"pc", 0, iso, CMaterial::HoekBrown, kNoValue},
        {"ccl", 0, iso, CMaterial::CamClay, Constant(0.15)},
        {"ccl", 0, iso, CMaterial::ModifiedCamClay, kNoValue},
    };
    for (const Case &c : cases) {
        for (CMaterial &material : model.GetModelProperties().materials) {
            material.elasticType = c.elasticType;
            material.failureCriterion = c.criterion;
        }
        Check(c.equation, c.reference, c.expected);
    }
}

TEST_F(UserDataFormulaTest, UnknownTitleHasNoValueAndEditsOfTheListAreSeen)
{
    Build(false);
    ASSERT_FALSE(HasFatalFailure());
    AddFunction(QStringLiteral("a"), QStringLiteral("x + 1"));
    const CResultSet &set = Load(0, QStringLiteral("a"));
    const int node = fx.mesh.elementNodes(0)[2];
    const int material = fx.mesh.materials[0];
    auto value = [&](const QString &title) {
        return set.GetNodeValue(dataid::kUserData, *mesh, node, node, material, material, nullptr,
                                title);
    };
    const double x = fx.mesh.nodes[std::size_t(node - fixtures::kFirstNodeIndex)].x;
    EXPECT_DOUBLE_EQ(value(QStringLiteral("a")), x + 1);
    // Titles match exactly.
    EXPECT_EQ(value(QStringLiteral("A")), DBL_MAX);
    EXPECT_EQ(value(QStringLiteral("b")), DBL_MAX);
    EXPECT_EQ(value(QString()), DBL_MAX);
    functions[0].equation = QStringLiteral("x + 2");
    EXPECT_DOUBLE_EQ(value(QStringLiteral("a")), x + 2);
    functions.clear();
    EXPECT_EQ(value(QStringLiteral("a")), DBL_MAX);
}

TEST_F(UserDataFormulaTest, UnsetInputsAndOverlongFormulasGiveNoValue)
{
    Build(false);
    ASSERT_FALSE(HasFatalFailure());
    AddFunction(QStringLiteral("a"), QStringLiteral("sxx * 0 + 1"));
    const CResultSet &set = Load(0, QStringLiteral("a"));
    const int node = fx.mesh.elementNodes(0)[0];
    const int material = fx.mesh.materials[0];
    auto value = [&](int key) {
        return set.GetNodeValue(dataid::kUserData, *mesh, node, node, key, key, nullptr,
                                QStringLiteral("a"));
    };
    EXPECT_DOUBLE_EQ(value(material), 1.0);
    // No stresses were averaged under another material: sxx is unset there, and so is the
    // formula, however it uses sxx.
    EXPECT_EQ(set.GetNodeValue(dataid::kSigma1, *mesh, node, node, material + 6, material + 6,
                               nullptr, QString()),
              DBL_MAX);
    EXPECT_EQ(value(material + 6), DBL_MAX);

    // The working copy holds 476 characters: a longer formula is not evaluated.
    functions[0].equation = QStringLiteral("1") + QStringLiteral(" + 0").repeated(118);
    ASSERT_EQ(functions[0].equation.size(), 473);
    EXPECT_DOUBLE_EQ(value(material), 1.0);
    functions[0].equation += QStringLiteral(" + 0");
    EXPECT_EQ(value(material), DBL_MAX);
}

// The range over all stages evaluates the formula in every stage with that stage's values (the
// strength factor needs the stage's material): it covers each stage's own range.
TEST_F(UserDataFormulaTest, AllStagesRangeEvaluatesEveryStage)
{
    Build(false);
    ASSERT_FALSE(HasFatalFailure());
    functions.clear();
    AddFunction(QStringLiteral("tested"), QStringLiteral("sf"));
    const QString title = QStringLiteral("tested");
    double low[2] = {DBL_MAX, DBL_MAX}, high[2] = {DBL_MAX, DBL_MAX};
    for (int stage = 1; stage <= 2; ++stage) {
        settings.ResetRange();
        settings.m_range_mode = contour::kRangeAutoStage;
        mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, stage, 0,
                                 dataid::kUserData, title, false, stage - 1);
        double minimum = 0, maximum = 0;
        ASSERT_TRUE(mesh->GetDataRange(stage, 0, dataid::kUserData, title, minimum, maximum,
                                       &low[stage - 1], &high[stage - 1]));
    }
    // The stages differ, so a range of one stage only would not cover the other.
    ASSERT_LT(high[0], DBL_MAX);
    ASSERT_LT(high[1], DBL_MAX);
    ASSERT_NE(low[0], low[1]);

    // A fresh mesh has seen no stage: the range over all stages loads them itself.
    Build(false);
    ASSERT_FALSE(HasFatalFailure());
    settings.ResetRange();
    settings.m_range_mode = contour::kRangeAutoAllStages;
    Load(0, title);
    EXPECT_LE(settings.m_minimum, std::min(low[0], low[1]));
    EXPECT_GE(settings.m_maximum, std::max(high[0], high[1]));
}
