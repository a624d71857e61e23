// User data formulas on a results mesh: the node values of formulas over the built-in quantities,
// with and without a reference stage, numerical faults, unknown titles and names without a value.
#include "results_mesh_fixture.h"

#include "document/data_ids.h"
#include "model/model_record.h"
#include "results/user_data_formula.h"
#include "support/temp_environment.h"
#include "views/contour_settings.h"
#include "views/display_settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

using namespace resultsmeshtest;

namespace {

class UserDataFormulaTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        fx = fixtures::FixtureBuilder()
                 .rectangle(fixtures::ElementKind::Tri3, 6, 3, 30, 15)
                 .linearField()
                 .stages(2, {1.0, 3.0})
                 .write(path("model") + "/model");
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        ConvertStages(fx, source, path("cache"));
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

    fixtures::FixtureResult fx;
    CountingSource source;
    CModelRecord model;
    CUserDataFunctionList functions;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0; // its address identifies the view
};

// One element node of the mesh with the request a result set makes for it.
struct Node
{
    int node = -1;
    int material = 0;
    QPointF position;
};

} // namespace

TEST_F(UserDataFormulaTest, FormulasMatchTheBuiltInQuantitiesAtEveryElementNode)
{
    using Expected = std::function<double(const CResultSet &, const Node &)>;
    struct Case
    {
        const char *equation;
        int reference;
        Expected expected;
    };
    auto request = [](const Node &n, int mode, int adjustment) {
        CResultRequest r;
        r.mode = mode;
        r.adjustment = adjustment;
        r.key = n.material;
        r.referenceKey = n.material;
        r.node = n.node;
        return r;
    };
    auto builtIn = [this](int dataId) {
        return [this, dataId](const CResultSet &set, const Node &n) {
            return set.GetNodeValue(dataId, *mesh, n.node, n.node, n.material, n.material, nullptr,
                                    QString());
        };
    };
    const Case cases[] = {
        {"sxx - syy", 0,
         [&](const CResultSet &set, const Node &n) {
             const CResultCalculator &c = set.GetCalculator();
             return c.GetSxx(request(n, kModeVisible, kAdjustTotal))
                 - c.GetSyy(request(n, kModeVisible, kAdjustTotal));
         }},
        {"s1", 0, builtIn(dataid::kSigma1)},
        {"mean", 0, builtIn(dataid::kMeanStress)},
        {"dmean", 1, builtIn(dataid::kMeanStress)},
        {"x", 0, [](const CResultSet &, const Node &n) { return n.position.x(); }},
        // With a reference stage the plain name is the visible stage's value, "d" the change and
        // "r" the reference stage's value.
        {"dsxx", 1,
         [&](const CResultSet &set, const Node &n) {
             return set.GetCalculator().GetSxx(request(n, kModeDifference, kAdjustTotal));
         }},
        {"sxx - rsxx", 1,
         [&](const CResultSet &set, const Node &n) {
             return set.GetCalculator().GetSxx(request(n, kModeDifference, kAdjustTotal));
         }},
        {"sxx", 1,
         [&](const CResultSet &set, const Node &n) {
             return set.GetCalculator().GetSxx(request(n, kModeVisible, kAdjustTotal));
         }},
        {"ds1", 1, builtIn(dataid::kSigma1)},
        {"ddx", 1, builtIn(dataid::kHorizontalDisplacement)},
        {"dx - rdx", 1, builtIn(dataid::kHorizontalDisplacement)},
        {"dx", 1,
         [](const CResultSet &set, const Node &n) {
             return set.GetNodeAbsoluteDisplacement(n.node).x();
         }},
        {"uw * 1000", 0, [](const CResultSet &, const Node &) { return 27.0; }},
        // Numerical faults give 0.
        {"1/0", 0, [](const CResultSet &, const Node &) { return 0.0; }},
        {"sqrt(-1 - fabs(sxx))", 0, [](const CResultSet &, const Node &) { return 0.0; }},
        // A name without a value at the node leaves the node without a value: reference names
        // without a reference stage, groundwater names outside a groundwater analysis, names no
        // one binds.
        {"rsxx + 1", 0, [](const CResultSet &, const Node &) { return DBL_MAX; }},
        {"th", 0, [](const CResultSet &, const Node &) { return DBL_MAX; }},
        {"SXX", 0, [](const CResultSet &, const Node &) { return DBL_MAX; }},
        {"exp(1000)", 0, [](const CResultSet &, const Node &) { return DBL_MAX; }},
    };
    for (const Case &c : cases) {
        functions.clear();
        AddFunction(QStringLiteral("other"), QStringLiteral("y"));
        AddFunction(QStringLiteral("tested"), QString::fromLatin1(c.equation));
        SCOPED_TRACE(c.equation);
        const CResultSet &set = Load(c.reference, QStringLiteral("tested"));
        int checked = 0;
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
                const double expected = c.expected(set, n);
                const double value
                    = set.GetNodeValue(dataid::kUserData, *mesh, n.node, n.node, n.material,
                                       n.material, nullptr, QStringLiteral("tested"));
                if (expected == DBL_MAX) {
                    ASSERT_EQ(value, DBL_MAX) << "node " << n.node;
                } else {
                    ASSERT_NE(expected, DBL_MAX);
                    ASSERT_NEAR(value, expected, 1e-9 * (1 + std::abs(expected)))
                        << "node " << n.node;
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(UserDataFormulaTest, UnknownTitleHasNoValueAndEditsOfTheListAreSeen)
{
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
