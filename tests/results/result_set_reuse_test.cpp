// A result set that switches quantity or stage holds exactly what a set loaded afresh holds, and
// band lists built in slices side by side equal those of one pass over the elements.
#include "results_mesh_fixture.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "fixtures/support_fixture.h"
#include "framework/files/token_file.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_cache_converter.h"
#include "results/result_set_parallel.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>

using namespace resultsmeshtest;

namespace {

void ExpectSameRecord(const CResultRecord &a, const CResultRecord &b, int node)
{
    const double av[] = {a.GetValue(),
                         a.GetSecondValue(),
                         a.GetHorizontalDisplacement(),
                         a.GetVerticalDisplacement(),
                         a.GetHorizontalGradient(),
                         a.GetVerticalGradient(),
                         a.GetTotalGradient(),
                         a.GetPorePressure(),
                         a.GetDischargeX(),
                         a.GetDischargeY()};
    const double bv[] = {b.GetValue(),
                         b.GetSecondValue(),
                         b.GetHorizontalDisplacement(),
                         b.GetVerticalDisplacement(),
                         b.GetHorizontalGradient(),
                         b.GetVerticalGradient(),
                         b.GetTotalGradient(),
                         b.GetPorePressure(),
                         b.GetDischargeX(),
                         b.GetDischargeY()};
    for (std::size_t i = 0; i < std::size(av); ++i)
        ASSERT_EQ(av[i], bv[i]) << "node " << node << " field " << i;
    ASSERT_EQ(a.IsActive(), b.IsActive()) << "node " << node;
}

void ExpectSameSets(CResultsMesh &mesh, CResultSet &a, CResultSet &b)
{
    ASSERT_EQ(a.GetNumLevels(), b.GetNumLevels());
    EXPECT_EQ(a.m_minimum, b.m_minimum);
    EXPECT_EQ(a.m_maximum, b.m_maximum);
    for (int band = 0; band < contour::kMaxBands; ++band) {
        const CLineRecordArray &pa = a.GetBand(band), &pb = b.GetBand(band);
        ASSERT_EQ(pa.size(), pb.size()) << "band " << band;
        if (!pa.empty())
            ASSERT_EQ(std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(CContourPolygon)), 0)
                << "band " << band;
    }
    ASSERT_EQ(a.GetNodeRecords().size(), b.GetNodeRecords().size());
    for (std::size_t node = 0; node < a.GetNodeRecords().size(); ++node)
        ExpectSameRecord(a.GetNodeRecords()[node], b.GetNodeRecords()[node],
                         static_cast<int>(node));
    for (const auto &[x, y] :
         {std::pair {6.0, 0.5}, std::pair {-9.0, 12.0}, std::pair {30.0, -31.0}})
        EXPECT_EQ(a.EvaluateAtPoint(mesh, x, y, nullptr, QString(), nullptr, nullptr, 0, nullptr,
                                    nullptr, DBL_MAX, nullptr),
                  b.EvaluateAtPoint(mesh, x, y, nullptr, QString(), nullptr, nullptr, 0, nullptr,
                                    nullptr, DBL_MAX, nullptr))
            << x << ", " << y;
}

// Makes a stage's stress or strain file name the nodes the elements have in the stage once joints
// split the nodes the file was written for: each element record's node lines take the element's
// own node in the stage for the one of the first stage, and the stress file gives every copy
// node its master's displacements times the factor (a joint lets its faces move apart).
bool NameTheStagesNodes(const QString &file, const CResultsMesh &mesh, int stage, int fileNodes,
                        double copyFactor)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    std::map<int, QByteArray> displacements;
    QByteArray out;
    int element = -1;
    std::array<std::int32_t, 8> first {}, own {};
    int count = 0;
    for (QByteArray line : lines) {
        const bool crlf = line.endsWith('\r');
        if (crlf)
            line.chop(1);
        const QList<QByteArray> tokens = line.simplified().split(' ');
        const bool empty = line.trimmed().isEmpty();
        bool isNumber = false;
        if (tokens.size() == 3 && (tokens[2].toDouble(&isNumber), !isNumber)) {
            element = tokens[0].toInt() - 1;
            int material = 0;
            count = mesh.GetElementNodes(element, 0, material, first, false);
            mesh.GetElementNodes(element, stage - 1, material, own, false);
        } else if (!empty && !line.startsWith('#')) {
            const int node = tokens[0].toInt();
            if (element < 0) {
                displacements[node] = line.mid(line.indexOf(' '));
            } else {
                for (int k = 0; k < count; ++k)
                    if (first[k] == node && own[k] != node) {
                        line = QByteArray::number(own[k]) + line.mid(line.indexOf(' '));
                        break;
                    }
            }
        } else if (empty && element < 0 && !displacements.empty()) {
            // The end of the displacements.
            for (int node = fileNodes; node < mesh.GetNumNodes(); ++node) {
                const auto master = displacements.find(mesh.GetMasterNode(node));
                if (master == displacements.end())
                    return false;
                const QList<QByteArray> d = master->second.simplified().split(' ');
                if (d.size() < 2)
                    return false;
                out += QByteArray::number(node) + ' '
                    + QByteArray::number(copyFactor * d[0].toDouble(), 'g', 17) + ' '
                    + QByteArray::number(copyFactor * d[1].toDouble(), 'g', 17) + "\r\n";
            }
            displacements.clear();
        }
        out += line;
        if (crlf)
            out += '\r';
        out += '\n';
    }
    out.chop(1);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(out) == out.size();
}

// Two Mohr-Coulomb materials of different strength.
void SetTwoMohrCoulombMaterials(CModelRecord &model)
{
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (std::size_t m = 0; m < materials.size(); ++m) {
        materials[m].failureCriterion = CMaterial::MohrCoulomb;
        materials[m].mohrCoulomb.peakCohesion = 1.0 + 2.0 * double(m);
        materials[m].mohrCoulomb.peakFrictionAngle = 30.0 - 5.0 * double(m);
    }
}

// A stage shown against a reference stage (0: none), with a quantity.
struct ReferenceStep
{
    int stage;
    int reference;
    int dataId;
};

// The element nodes a set shows, in order, and their values.
struct ElementNodeValues
{
    std::vector<std::int32_t> nodes;
    std::vector<double> values;
};

ElementNodeValues ShownValues(CResultsMesh &mesh, CResultSet &set)
{
    ElementNodeValues shown;
    set.VisitElements(mesh, nullptr,
                      [&](int n, const std::int32_t *nodes, const CResultSet::NodeSample *,
                          const double *values) {
                          shown.nodes.insert(shown.nodes.end(), nodes, nodes + n);
                          shown.values.insert(shown.values.end(), values, values + n);
                      });
    return shown;
}

// What the set should show for the step: each drawn element's nodes at the stage with the value
// the calculator gives from the mesh's own nodes and materials of the stage and of the reference
// stage. Counts the elements whose reference stage has another material (otherMaterial) or
// other nodes (otherNodes), and the element nodes whose value the stage's own node would change
// (telling).
struct ExpectedValues : ElementNodeValues
{
    int otherMaterial = 0;
    int otherNodes = 0;
    int telling = 0;
};

ExpectedValues ValuesFromTheMesh(CResultsMesh &mesh, CResultSet &set, const ReferenceStep &step)
{
    ExpectedValues expected;
    for (int e = 0; e < mesh.GetNumTableElements(); ++e) {
        std::array<std::int32_t, 8> nodes {}, referenceNodes {};
        int material = 0, referenceMaterial = 0;
        const int n = mesh.GetElementNodes(e, step.stage - 1, material, nodes, false);
        if (n < 3 || material <= 0)
            continue;
        referenceNodes = nodes;
        if (step.reference > 0)
            mesh.GetElementNodes(e, step.reference - 1, referenceMaterial, referenceNodes, false);
        expected.otherMaterial += step.reference > 0 && referenceMaterial != material;
        expected.otherNodes += referenceNodes != nodes;
        for (int k = 0; k < n; ++k) {
            const double value = set.GetNodeValue(step.dataId, mesh, nodes[k], referenceNodes[k],
                                                  material, referenceMaterial, nullptr, QString());
            expected.nodes.push_back(nodes[k]);
            expected.values.push_back(value);
            if (referenceNodes[k] != nodes[k])
                expected.telling
                    += set.GetNodeValue(step.dataId, mesh, nodes[k], nodes[k], material,
                                        referenceMaterial, nullptr, QString())
                    != value;
        }
    }
    return expected;
}

// A one-stage results mesh over a fixture's converted stage files, loading Sigma 1 for a view
// with a given count of elements a slice.
struct OneStageMesh
{
    CResultsMesh mesh;
    CDisplaySettings display;
    CContourSettings settings;

    OneStageMesh(CountingSource &source, const fixtures::FixtureMesh &fixtureMesh)
        : mesh(nullptr, &source)
    {
        FillMesh(mesh, fixtureMesh);
        mesh.SetResultStageCount(1);
        mesh.SetTotalStageCount(1);
        mesh.SetDisplayOptions(&display);
    }
    CResultSet *Load(int &view, std::size_t perSlice)
    {
        CResultSet::SetElementsPerSlice(perSlice);
        settings.ResetRange();
        mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 1, 0,
                                dataid::kSigma1, QString(), false, 0);
        return mesh.FindResultSet(&view);
    }
};

// A Kirsch opening of that many six-noded triangles over three stages, written, converted and
// loaded, its mesh taking two Mohr-Coulomb materials (for the strength quantities) from `model`.
std::unique_ptr<Loaded> LoadThreeStages(const QString &folder, int elements, CModelRecord &model)
{
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, elements)
        .kirschField(10, 0.5)
        .strength(1, 30)
        .stages(3);
    std::unique_ptr<Loaded> loaded = Load(builder, folder, 3);
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (CMaterial &m : materials) {
        m.failureCriterion = CMaterial::MohrCoulomb;
        m.mohrCoulomb.peakCohesion = 1;
        m.mohrCoulomb.peakFrictionAngle = 30;
    }
    loaded->mesh->SetModelRecord(&model);
    return loaded;
}

// The set a view's switches made shows what a set of the same stage and quantity loaded afresh
// in one pass shows.
void ExpectSameAsAFreshLoad(CResultsMesh &mesh, CContourSettings &settings, int *view,
                            int *freshView, int stage, int dataId)
{
    CResultSet::SetElementsPerSlice(std::size_t(1) << 40);
    settings.ResetRange();
    mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, freshView, stage, 0, dataId,
                            QString(), false, stage - 1);
    CResultSet *switched = mesh.FindResultSet(view);
    CResultSet *fresh = mesh.FindResultSet(freshView);
    ASSERT_TRUE(switched && fresh);
    ASSERT_NO_FATAL_FAILURE(ExpectSameSets(mesh, *switched, *fresh));
}

} // namespace

class ResultSetReuseTest : public TempEnvironment
{
};

TEST_F(ResultSetReuseTest, SwitchesOfQuantityAndStageMatchAFreshLoadBuiltInOnePass)
{
    SliceSizeGuard guard;
    CModelRecord model;
    const std::unique_ptr<Loaded> loaded = LoadThreeStages(path("switch"), 800, model);
    ASSERT_FALSE(HasFailure());
    CResultsMesh &mesh = *loaded->mesh;
    CountingSource &source = loaded->source;
    CContourSettings settings;

    struct Step
    {
        int stage;
        int dataId;
    };
    // Sigma 1 to Sigma 3 keeps the records' value field, Total Displacement stores none, the
    // strength factor uses the material properties.
    const Step steps[] = {
        {1, dataid::kSigma1},
        {2, dataid::kSigma1},
        {2, dataid::kSigma3},
        {2, dataid::kTotalDisplacement},
        {2, dataid::kStrengthFactor},
        {2, dataid::kSigma1},
        {3, dataid::kMeanStress},
        {1, dataid::kSigma3},
        {1, dataid::kTotalDisplacement},
    };
    int view = 0;
    int freshViews[std::size(steps)] = {};
    int previousStage = -1;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        CResultSet::SetElementsPerSlice(64);
        settings.ResetRange();
        const int served = source.served;
        mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, step.stage, 0,
                                step.dataId, QString(), false, step.stage - 1);
        if (step.stage == previousStage)
            EXPECT_EQ(source.served, served) << "a quantity switch reads no file";
        previousStage = step.stage;
        if (step.dataId == dataid::kSigma3)
            EXPECT_NE(mesh.GetStageMaxSigma3(step.stage), DBL_MAX);

        ASSERT_NO_FATAL_FAILURE(
            ExpectSameAsAFreshLoad(mesh, settings, &view, &freshViews[i], step.stage, step.dataId));
    }
}

// A set read in slices works out once which elements use each node: without joints every stage
// has the element table's nodes, so a stage switch keeps them; what it shows is still what a set
// loaded afresh in one pass shows.
TEST_F(ResultSetReuseTest, StageSwitchesKeepTheNodesElementRangesOfAMeshWithoutJoints)
{
    SliceSizeGuard guard;
    CModelRecord model;
    const std::unique_ptr<Loaded> loaded = LoadThreeStages(path("ranges"), 800, model);
    ASSERT_FALSE(HasFailure());
    CResultsMesh &mesh = *loaded->mesh;
    ASSERT_EQ(mesh.GetNumJointElements(), 0);
    CContourSettings settings;
    int view = 0;
    const int stages[] = {1, 2, 3, 1, 3};
    int freshViews[std::size(stages)] = {};
    for (std::size_t i = 0; i < std::size(stages); ++i) {
        SCOPED_TRACE(testing::Message() << "stage " << stages[i]);
        CResultSet::SetElementsPerSlice(64);
        settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view,
                                            stages[i], 0, dataid::kSigma1, QString(), false,
                                            stages[i] - 1));
        CResultSet *switched = mesh.FindResultSet(&view);
        ASSERT_TRUE(switched);
        EXPECT_EQ(switched->GetNodeElementRangeBuilds(), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(mesh, settings, &view, &freshViews[i],
                                                       stages[i], dataid::kSigma1));
    }
}

// The node records hold the values of the quantity drawn last: the value of the last drawn
// element at each of its nodes, nothing for a quantity the records do not keep, whatever was
// drawn before in the stage and however many switches went by without the records being read.
TEST_F(ResultSetReuseTest, NodeRecordsHoldTheValuesOfTheQuantityDrawnLast)
{
    SliceSizeGuard guard;
    CModelRecord model;
    const std::unique_ptr<Loaded> loaded = LoadThreeStages(path("records"), 600, model);
    ASSERT_FALSE(HasFailure());
    CResultsMesh &mesh = *loaded->mesh;
    CContourSettings settings;
    CResultSet::SetElementsPerSlice(64);

    struct Step
    {
        int stage;
        int dataId;
        bool read = false; // the records are read after this step
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps; // drawn in turn; the records are read after the last
    };
    using namespace dataid;
    const Case cases[] = {
        {"one quantity", {{1, kSigma1}}},
        {"another in the same field", {{1, kSigma1}, {1, kSigma3}}},
        {"one kept nowhere after one kept", {{2, kSigma1}, {2, kTotalDisplacement}}},
        {"one kept nowhere after one read", {{2, kSigma1, true}, {2, kTotalDisplacement}}},
        {"back to one kept", {{2, kStrengthFactor}, {2, kTotalDisplacement}, {2, kSigma1}}},
        {"back to one kept after reads",
         {{2, kStrengthFactor, true}, {2, kTotalDisplacement, true}, {2, kSigma3}}},
        {"another stage", {{2, kSigma3}, {3, kMeanStress}}},
        {"back to a stage seen", {{3, kSigma1}, {1, kTotalDisplacement}, {3, kSigma3}}},
    };
    int view = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step &step : c.steps) {
            settings.ResetRange();
            mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, step.stage,
                                    0, step.dataId, QString(), false, step.stage - 1);
            CResultSet *set = mesh.FindResultSet(&view);
            if (step.read && set)
                EXPECT_FALSE(set->GetNodeRecords().empty());
        }
        const Step &last = c.steps.back();
        CResultSet *set = mesh.FindResultSet(&view);
        ASSERT_TRUE(set);
        const std::vector<CResultRecord> &records = set->GetNodeRecords();
        std::vector<double> expected(records.size(), DBL_MAX);
        if (last.dataId != kTotalDisplacement) {
            for (int element = 0; element < mesh.GetNumTableElements(); ++element) {
                std::array<std::int32_t, 8> nodes {};
                int material = 0;
                const int n = mesh.GetElementNodes(element, last.stage - 1, material, nodes, false);
                if (n < 3 || material <= 0)
                    continue;
                for (int i = 0; i < n; ++i)
                    expected[static_cast<std::size_t>(nodes[i])] = set->GetNodeValue(
                        last.dataId, mesh, nodes[i], nodes[i], material, 0, nullptr, QString());
            }
        }
        int stored = 0;
        for (std::size_t node = 0; node < records.size(); ++node) {
            ASSERT_EQ(records[node].GetValue(), expected[node]) << "node " << node;
            stored += expected[node] != DBL_MAX;
        }
        if (last.dataId != kTotalDisplacement)
            EXPECT_GT(stored, 0);
    }
}

// The automatic range of a quantity, worked out while its values are evaluated, equals the one
// a mesh that meets the stage and quantity first works out, whatever was evaluated before
// (another quantity, with or without a reference stage) and in slices or in one pass.
TEST_F(ResultSetReuseTest, AutomaticRangesMatchThoseOfAFreshMesh)
{
    SliceSizeGuard guard;
    CModelRecord model;
    const std::unique_ptr<Loaded> loaded = LoadThreeStages(path("ranges"), 600, model);
    ASSERT_FALSE(HasFailure());
    // A mesh of its own over the same converted stages.
    auto makeMesh = [&] {
        auto mesh = std::make_unique<CResultsMesh>(nullptr, &loaded->source);
        FillMesh(*mesh, loaded->fx.mesh);
        mesh->SetResultStageCount(3);
        mesh->SetTotalStageCount(3);
        mesh->SetDisplayOptions(&loaded->display);
        mesh->SetModelRecord(&model);
        return mesh;
    };
    struct Step
    {
        int stage;
        int referenceStage;
        int dataId;
    };
    using namespace dataid;
    const Step steps[] = {
        {2, 0, kSigma1},
        {2, 1, kSigma1},
        {2, 1, kSigma3},
        {2, 0, kSigma3},
        {3, 0, kTotalDisplacement},
        {3, 2, kTotalDisplacement},
        {3, 2, kMeanStress},
        {3, 0, kMeanStress},
        {1, 0, kStrengthFactor},
        {1, 0, kDeviatoricStress},
    };
    const std::unique_ptr<CResultsMesh> switched = makeMesh();
    CContourSettings settings;
    int view = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        CResultSet::SetElementsPerSlice(i % 2 ? 64 : std::size_t(1) << 40);
        settings.ResetRange();
        switched->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, step.stage,
                                     step.referenceStage, step.dataId, QString(), false,
                                     step.stage - 1);
        const std::unique_ptr<CResultsMesh> fresh = makeMesh();
        CContourSettings freshSettings;
        int freshView = 0;
        CResultSet::SetElementsPerSlice(std::size_t(1) << 40);
        freshSettings.ResetRange();
        fresh->PrepareContourData(kReferenceAllDataTypes, nullptr, &freshSettings, &freshView,
                                  step.stage, step.referenceStage, step.dataId, QString(), false,
                                  step.stage - 1);
        ASSERT_NE(freshSettings.m_minimum, DBL_MAX);
        EXPECT_EQ(settings.m_minimum, freshSettings.m_minimum);
        EXPECT_EQ(settings.m_maximum, freshSettings.m_maximum);
    }
}

TEST_F(ResultSetReuseTest, RecordsSplitAtTheConvertersMarksOrAtBadMarksMatchOnePass)
{
    SliceSizeGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 1500).kirschField(10, 0.5).stages(1);
    const fixtures::FixtureResult fx = builder.write(path("marks") + "/model");
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CountingSource source;
    ASSERT_TRUE(ConvertStages(fx, source, path("marks") + "/cache").isEmpty());
    OneStageMesh loaded(source, fx.mesh);
    CResultsMesh &mesh = loaded.mesh;
    auto load = [&](int &view, std::size_t perSlice) { return loaded.Load(view, perSlice); };
    int onePassView = 0;
    CResultSet *onePass = load(onePassView, std::size_t(1) << 40);
    ASSERT_TRUE(onePass);

    // The second mark of both files moved into its record, then a mark count past the section:
    // either way the records are walked instead.
    auto editMarks = [&](const std::function<void(QByteArray &, qint64)> &edit) {
        for (ResultFamily family : {ResultFamily::Stress, ResultFamily::Strain}) {
            const QString file = source.paths.at({static_cast<int>(family), 1});
            CTokenFile cache;
            ASSERT_TRUE(cache.Open(file, CTokenFile::kModeRead));
            qint64 marks = -1;
            for (const auto &entry : cache.GetDirectory())
                if (entry.name == cachesection::kRecordMarks)
                    marks = entry.offset;
            cache.Close();
            ASSERT_GE(marks, 0);
            QFile bytes(file);
            ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
            QByteArray data = bytes.readAll();
            edit(data, marks);
            ASSERT_TRUE(bytes.seek(0));
            ASSERT_EQ(bytes.write(data), data.size());
        }
    };
    int views[3] = {};
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        if (variant == 1)
            editMarks([](QByteArray &data, qint64 marks) {
                const qint64 second = marks + 4 + 12;
                qToLittleEndian(qFromLittleEndian<qint64>(data.constData() + second) + 4,
                                data.data() + second);
            });
        if (variant == 2)
            editMarks([](QByteArray &data, qint64 marks) {
                qToLittleEndian<qint32>(1 << 30, data.data() + marks);
            });
        CResultSet *sliced = load(views[variant], 64);
        ASSERT_TRUE(sliced);
        ASSERT_NO_FATAL_FAILURE(ExpectSameSets(mesh, *sliced, *onePass));
    }
}

TEST_F(ResultSetReuseTest, StressSamplesOfAnyMagnitudeAverageAsInSlices)
{
    // Samples at or near the largest doubles, unset (DBL_MAX, either sign) or not a number take
    // the careful way into the means; one pass over the records and the slices side by side
    // (which add every sample with the averager's own checks) give the same means, bit for bit.
    SliceSizeGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 1500)
        .materialBoundary()
        .kirschField(10, 0.5)
        .stages(1);
    const fixtures::FixtureResult fx = builder.write(path("magnitudes") + "/model");
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CountingSource source;
    ASSERT_TRUE(ConvertStages(fx, source, path("magnitudes") + "/cache").isEmpty());

    // Point values of some element records replaced: (record, point, value, new value).
    struct Edit
    {
        int record;
        int point;
        int value;
        double replacement;
    };
    const Edit edits[] = {
        {0, 0, 0, 1e300},
        {1, 1, 2, DBL_MAX},
        {2, 0, 1, -DBL_MAX},
        {3, 2, 3, std::nan("")},
        {4, 0, 0, 6e289}, // four of these sum past the limit of the quick way
        {4, 0, 1, 6e289},
        {5, 3, 0, -1e299},
        {40, 1, 1, std::numeric_limits<double>::infinity()},
        {41, 0, 2, 1e291},
    };
    {
        const QString file = source.paths.at({static_cast<int>(ResultFamily::Stress), 1});
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(file, CTokenFile::kModeRead));
        qint64 stresses = -1;
        for (const auto &entry : cache.GetDirectory())
            if (entry.name == cachesection::kStresses)
                stresses = entry.offset;
        cache.Close();
        ASSERT_GE(stresses, 0);
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        QByteArray data = bytes.readAll();
        // The start of each element record.
        std::vector<qint64> records;
        for (qint64 at = stresses; at + 12 <= data.size();) {
            const auto number = qFromLittleEndian<qint32>(data.constData() + at);
            if (number == -1)
                break;
            const auto kind = qFromLittleEndian<qint32>(data.constData() + at + 8);
            records.push_back(at);
            at += 12
                + qint64(source.layout.PointsPerElement(kind))
                    * source.layout.PointRecordSize(kind);
        }
        ASSERT_GT(records.size(), 41u);
        // An unset sample and, at the same node in a later record, one that would take the sum
        // of the two back below DBL_MAX: the mean stays unset.
        auto nodeOf = [&](qint64 record, int point) {
            const auto kind = qFromLittleEndian<qint32>(data.constData() + record + 8);
            return qFromLittleEndian<qint32>(data.constData() + record + 12
                                             + qint64(point) * source.layout.PointRecordSize(kind));
        };
        std::vector<Edit> all(std::begin(edits), std::end(edits));
        const qint32 shared = nodeOf(records[6], 0);
        for (std::size_t r = 7; r < records.size() && all.size() == std::size(edits); ++r)
            for (int point = 0; point < 3; ++point)
                if (nodeOf(records[r], point) == shared) {
                    all.push_back({6, 0, 0, DBL_MAX});
                    all.push_back({static_cast<int>(r), point, 0, -1e300});
                    break;
                }
        ASSERT_EQ(all.size(), std::size(edits) + 2);
        for (const Edit &edit : all) {
            const qint64 at = records[static_cast<std::size_t>(edit.record)];
            const auto kind = qFromLittleEndian<qint32>(data.constData() + at + 8);
            ASSERT_LT(edit.point, source.layout.PointsPerElement(kind));
            qToLittleEndian<double>(edit.replacement,
                                    data.data() + at + 12
                                        + qint64(edit.point) * source.layout.PointRecordSize(kind)
                                        + 8 + 8 * edit.value);
        }
        ASSERT_TRUE(bytes.seek(0));
        ASSERT_EQ(bytes.write(data), data.size());
    }

    OneStageMesh loaded(source, fx.mesh);
    CResultsMesh &mesh = loaded.mesh;
    auto load = [&](int &view, std::size_t perSlice) { return loaded.Load(view, perSlice); };
    int onePassView = 0, slicedView = 0;
    CResultSet *onePass = load(onePassView, std::size_t(1) << 40);
    ASSERT_TRUE(onePass);
    CResultSet *sliced = load(slicedView, 64);
    ASSERT_TRUE(sliced);
    ASSERT_NO_FATAL_FAILURE(ExpectSameSets(mesh, *sliced, *onePass));

    const CNodalAverager &a = onePass->GetCalculator().GetStressAverager(false);
    const CNodalAverager &b = sliced->GetCalculator().GetStressAverager(false);
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    ASSERT_EQ(a.GetWidth(), 5);
    int unset = 0, boundary = 0;
    for (int node = 0; node < a.GetNodeCount(); ++node) {
        ASSERT_EQ(a.GetFirstKey(node), b.GetFirstKey(node)) << "node " << node;
        ASSERT_EQ(a.GetOverflowCount(node), b.GetOverflowCount(node)) << "node " << node;
        boundary += a.GetOverflowCount(node) > 0;
        for (int key = 1; key <= 2; ++key) {
            ASSERT_EQ(a.FindSlot(node, key), b.FindSlot(node, key)) << "node " << node;
            const double *ma = a.Find(node, key), *mb = b.Find(node, key);
            ASSERT_EQ(ma == nullptr, mb == nullptr) << "node " << node;
            if (!ma)
                continue;
            // Bit for bit, so that a NaN is told from DBL_MAX.
            ASSERT_EQ(std::memcmp(ma, mb, 5 * sizeof(double)), 0) << "node " << node;
            for (int q = 0; q < 4; ++q) {
                ASSERT_FALSE(std::isnan(ma[q])) << "node " << node;
                unset += ma[q] == DBL_MAX;
            }
        }
    }
    // The unset samples made their means unset; the material boundary gave nodes a second slot.
    EXPECT_GE(unset, 5);
    EXPECT_GT(boundary, 0);
}

TEST_F(ResultSetReuseTest, StrainsAreReadForTheQuantitiesThatShowThemAndMatchAFreshLoad)
{
    SliceSizeGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 800).kirschField(10, 0.5).stages(3);
    auto l = Load(builder, path("strains"), 3);
    CResultsMesh &mesh = *l->mesh;
    CountingSource &source = l->source;
    CContourSettings &settings = l->settings;

    struct Case
    {
        int reference;
        std::size_t perSlice;
        int strainQuantity;
    };
    const Case cases[] = {
        {0, 64, dataid::kMaxShearStrain},
        {0, std::size_t(1) << 40, dataid::kVolumetricStrain},
        {1, 64, dataid::kVolumetricStrain},
        {1, std::size_t(1) << 40, dataid::kMaxShearStrain},
    };
    int views[std::size(cases)][3] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        CResultSet::SetElementsPerSlice(c.perSlice);
        const int files = c.reference > 0 ? 2 : 1;
        auto prepare = [&](const int &view, int dataId) {
            settings.ResetRange();
            return mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 3,
                                           c.reference, dataId, QString(), false, 2);
        };

        // A stress quantity reads no strain file; the range of a strain quantity asked of the
        // set then reads them (each case asks for a range not worked out before).
        source.asked.clear();
        ASSERT_TRUE(prepare(views[i][2], dataid::kSigma1));
        EXPECT_EQ(source.asked[ResultFamily::Stress], files);
        EXPECT_EQ(source.asked[ResultFamily::Strain], 0);
        CResultSet *ranged = mesh.FindResultSet(&views[i][2]);
        ASSERT_TRUE(ranged);
        double low = DBL_MAX, high = DBL_MAX;
        ASSERT_TRUE(ranged->ComputeDataRange(low, high, c.strainQuantity, mesh, nullptr, false));
        EXPECT_LT(low, high);
        EXPECT_EQ(source.asked[ResultFamily::Strain], files);

        // A strain quantity on the stage a set holds reads the strains, and shows what a set
        // that read them with the stage shows.
        source.asked.clear();
        ASSERT_TRUE(prepare(views[i][0], dataid::kSigma1));
        CResultSet *switched = mesh.FindResultSet(&views[i][0]);
        ASSERT_TRUE(switched);
        EXPECT_EQ(source.asked[ResultFamily::Strain], 0);
        ASSERT_TRUE(prepare(views[i][0], c.strainQuantity));
        EXPECT_EQ(source.asked[ResultFamily::Stress], files);
        EXPECT_EQ(source.asked[ResultFamily::Strain], files);
        ASSERT_TRUE(prepare(views[i][1], c.strainQuantity));
        CResultSet *fresh = mesh.FindResultSet(&views[i][1]);
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh->EvaluateAtPoint(mesh, 30, 30, nullptr, QString(), nullptr, nullptr, 0,
                                         nullptr, nullptr, DBL_MAX, nullptr),
                  DBL_MAX);
        ASSERT_NO_FATAL_FAILURE(ExpectSameSets(mesh, *switched, *fresh));
    }
}

TEST_F(ResultSetReuseTest, RecordsReadFromTheFileInPiecesMatchAWalkOverTheMapping)
{
    SliceSizeGuard guard;
    struct ReadStepGuard
    {
        std::int64_t saved = CResultSet::GetRecordReadStep();
        ~ReadStepGuard() { CResultSet::SetRecordReadStep(saved); }
    } stepGuard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 1500).kirschField(10, 0.5).stages(2);
    auto l = Load(builder, path("pieces"), 2);
    const std::int64_t defaultStep = CResultSet::GetRecordReadStep();
    ASSERT_GT(defaultStep, 0);

    // Stage 2 less stage 1, a stress and a strain quantity; the mapping walked in one pass is
    // what every other way of reading must give.
    for (int dataId : {dataid::kSigma1, dataid::kMaxShearStrain}) {
        SCOPED_TRACE(dataId);
        auto load = [&](int &view, std::int64_t step, std::size_t perSlice) {
            CResultSet::SetRecordReadStep(step);
            CResultSet::SetElementsPerSlice(perSlice);
            l->settings.ResetRange();
            l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &view, 2, 1,
                                        dataId, QString(), false, 1);
            return l->mesh->FindResultSet(&view);
        };
        int mappedView = 0;
        CResultSet *mapped = load(mappedView, 0, std::size_t(1) << 40);
        ASSERT_TRUE(mapped);
        struct Way
        {
            std::int64_t step;
            std::size_t perSlice;
        };
        // 13 and 250 bytes: records and their headers straddle the pieces.
        const Way ways[] = {{13, std::size_t(1) << 40},          {250, 64},         {4096, 64},
                            {defaultStep, std::size_t(1) << 40}, {defaultStep, 64}, {0, 64}};
        int views[std::size(ways)] = {};
        for (std::size_t i = 0; i < std::size(ways); ++i) {
            SCOPED_TRACE(testing::Message() << "way " << i);
            CResultSet *read = load(views[i], ways[i].step, ways[i].perSlice);
            ASSERT_TRUE(read);
            ASSERT_NO_FATAL_FAILURE(ExpectSameSets(*l->mesh, *read, *mapped));
        }
    }
}

// Elements whose material changes from stage to stage, shown relative to another stage: every
// element node's value, through switches of stage, reference stage and quantity, is the one its
// stage and reference materials give.
TEST_F(ResultSetReuseTest, ValuesFollowEachStagesAndReferenceStagesMaterials)
{
    SliceSizeGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 400)
        .kirschField(10, 0.5)
        .strength(1, 30)
        .stages(3);
    auto l = Load(builder, path("materials"), 3);
    CResultsMesh &mesh = *l->mesh;
    for (int e = 0; e < mesh.GetNumTableElements(); ++e) {
        if (e % 5 == 0)
            mesh.SetElementMaterialFromStage(e, 2, 1); // another material from the second stage
        if (e % 7 == 0)
            mesh.SetElementMaterialFromStage(e, 0, 2); // excavated in the third
    }
    CModelRecord model;
    SetTwoMohrCoulombMaterials(model);
    mesh.SetModelRecord(&model);

    const ReferenceStep steps[] = {
        {2, 1, dataid::kStrengthFactor}, {2, 1, dataid::kSigma1}, {3, 2, dataid::kSigma1},
        {3, 0, dataid::kSigma1},         {3, 2, dataid::kSigma1}, {1, 3, dataid::kStrengthFactor},
        {2, 3, dataid::kStrengthFactor}, {2, 1, dataid::kSigma3},
    };
    int differing = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const ReferenceStep &step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        CResultSet::SetElementsPerSlice(i % 2 == 0 ? 64 : std::size_t(1) << 40);
        l->settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &l->view,
                                            step.stage, step.reference, step.dataId, QString(),
                                            false, step.stage - 1));
        CResultSet *set = mesh.FindResultSet(&l->view);
        ASSERT_TRUE(set);
        const ElementNodeValues shown = ShownValues(mesh, *set);
        const ExpectedValues expected = ValuesFromTheMesh(mesh, *set, step);
        differing += expected.otherMaterial;
        ASSERT_EQ(shown.nodes, expected.nodes);
        ASSERT_EQ(shown.values.size(), expected.values.size());
        for (std::size_t k = 0; k < shown.values.size(); ++k)
            ASSERT_EQ(shown.values[k], expected.values[k]) << "element node " << k;
    }
    EXPECT_GT(differing, 0) << "elements of another material in the reference stage";
}

// Joint elements laid along the material ring and installed in the second stage split the ring's
// nodes from then on (before it their faces are merged): shown relative to a stage on the other
// side of the install, the elements on one side of the ring take their reference values from
// other nodes than their stage values. Every element node's value, sliced and in one pass, is the
// one the element's nodes in both stages give.
TEST_F(ResultSetReuseTest, ValuesFollowTheReferenceStagesOwnNodesWhereJointsSplitThem)
{
    SliceSizeGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri3, 400)
        .materialBoundary()
        .kirschField(10, 0.5)
        .strength(1, 30)
        .stages(3);
    const fixtures::FixtureResult fx = builder.write(path("joints") + "/model");
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CountingSource source;
    CResultsMesh mesh(nullptr, &source);
    FillMesh(mesh, fx.mesh);
    const int fileNodes = mesh.GetNumNodes();
    std::vector<int> ring = fixtures::jointNodes(fx.mesh);
    ASSERT_GE(ring.size(), 8u);
    ring.push_back(ring.front());
    const int boundary = mesh.AddInternalBoundaryNodes(ring, 2); // a joint boundary
    ASSERT_GE(boundary, 0);
    mesh.GetSupport().CreateJointElements();
    ASSERT_EQ(mesh.GetNumJointElements(), int(ring.size()) - 1);
    ASSERT_GT(mesh.GetNumNodes(), fileNodes);
    ASSERT_TRUE(mesh.GetSupport().SetJointBoundaryInstallStage(boundary, 1, true));
    mesh.BuildElementTable();
    // Before the install the elements have the nodes the fixture wrote.
    ASSERT_EQ(mesh.GetNumTableElements(), fx.mesh.elementCount());
    for (int e = 0; e < fx.mesh.elementCount(); ++e) {
        std::array<std::int32_t, 8> nodes {};
        int material = 0;
        ASSERT_EQ(mesh.GetElementNodes(e, 0, material, nodes, false), 3);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(nodes[k], fx.mesh.elementNodes(e)[k]) << e;
    }
    // The copies move with their masters until the joints come, then twice as far.
    for (int stage = 1; stage <= 3; ++stage) {
        const double factor = stage == 1 ? 1.0 : 2.0;
        ASSERT_TRUE(NameTheStagesNodes(fx.stressFiles[stage - 1], mesh, stage, fileNodes, factor));
        ASSERT_TRUE(NameTheStagesNodes(fx.strainFiles[stage - 1], mesh, stage, fileNodes, factor));
    }
    const QStringList failures = ConvertStages(fx, source, path("joints") + "/cache");
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    mesh.SetResultStageCount(3);
    mesh.SetTotalStageCount(3);
    CDisplaySettings display;
    mesh.SetDisplayOptions(&display);
    CModelRecord model;
    SetTwoMohrCoulombMaterials(model);
    mesh.SetModelRecord(&model);
    CContourSettings settings;

    // Across the install both ways, between two stages that both have the joints (their nodes
    // agree), then across it again.
    const ReferenceStep steps[] = {
        {2, 1, dataid::kSigma1},
        {1, 2, dataid::kStrengthFactor},
        {3, 1, dataid::kSigma3},
        {3, 2, dataid::kSigma1},
        {1, 3, dataid::kTotalDisplacement},
        {2, 1, dataid::kStrengthFactor},
        {3, 1, dataid::kHorizontalDisplacement},
    };
    // Two windows, one built in small slices and one in a single pass, each switched from step
    // to step.
    const std::size_t perSlice[] = {64, std::size_t(1) << 40};
    int views[std::size(perSlice)] = {};
    int differing = 0;
    int telling = 0; // element nodes whose value the stage's own node would change
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const ReferenceStep &step = steps[i];
        for (std::size_t w = 0; w < std::size(perSlice); ++w) {
            SCOPED_TRACE(testing::Message() << "step " << i << ", slices of " << perSlice[w]);
            CResultSet::SetElementsPerSlice(perSlice[w]);
            settings.ResetRange();
            ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings,
                                                &views[w], step.stage, step.reference, step.dataId,
                                                QString(), false, step.stage - 1));
            CResultSet *set = mesh.FindResultSet(&views[w]);
            ASSERT_TRUE(set);
            const ElementNodeValues shown = ShownValues(mesh, *set);
            const ExpectedValues expected = ValuesFromTheMesh(mesh, *set, step);
            const int split = expected.otherNodes;
            telling += expected.telling;
            if ((step.stage == 1) != (step.reference == 1))
                EXPECT_GT(split, 0) << "elements whose reference stage has other nodes";
            else
                EXPECT_EQ(split, 0);
            differing += split;
            ASSERT_EQ(shown.nodes, expected.nodes);
            ASSERT_EQ(shown.values.size(), expected.values.size());
            EXPECT_EQ(std::count(shown.values.begin(), shown.values.end(), DBL_MAX), 0);
            for (std::size_t k = 0; k < shown.values.size(); ++k)
                ASSERT_EQ(shown.values[k], expected.values[k]) << "element node " << k;
        }
    }
    EXPECT_GT(differing, 0);
    EXPECT_GT(telling, 0);
}
