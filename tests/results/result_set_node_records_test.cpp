// A stage load resets the node records for the stage and reads the stress file's displacements
// into them: in parts side by side where the file lists its nodes in growing order, in one pass
// otherwise, with the same records either way; the stage's active flags come from the mesh's
// node activity tables, which leaves the mesh no flags of the stage to keep.
#include "results_mesh_fixture.h"

#include "framework/files/token_file.h"
#include "results/data_ids.h"
#include "results/result_cache_converter.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>
#include <numeric>

using namespace resultsmeshtest;

namespace {

constexpr std::size_t kOnePass = std::size_t(1) << 40;

// The records hold the same displacements (bit for bit) and active flags.
void ExpectSameNodeRecords(const CResultSet &a, const CResultSet &b)
{
    const std::vector<CResultRecord> &ra = a.GetNodeRecords(), &rb = b.GetNodeRecords();
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t node = 0; node < ra.size(); ++node) {
        const double va[]
            = {ra[node].GetHorizontalDisplacement(), ra[node].GetVerticalDisplacement()};
        const double vb[]
            = {rb[node].GetHorizontalDisplacement(), rb[node].GetVerticalDisplacement()};
        ASSERT_EQ(std::memcmp(va, vb, sizeof(va)), 0) << "node " << node;
        ASSERT_EQ(ra[node].IsActive(), rb[node].IsActive()) << "node " << node;
    }
}

// The records' flags are the stage's active nodes as the mesh marks them (without keeping
// them).
void ExpectStageActiveFlags(const CResultsMesh &mesh, const CResultSet &set, int stage)
{
    std::vector<int> nodes(static_cast<std::size_t>(mesh.GetNumNodes()));
    std::iota(nodes.begin(), nodes.end(), 0);
    std::vector<int> active(nodes.size(), 0);
    mesh.MarkActiveNodes(nodes, active, stage - 1);
    const std::vector<CResultRecord> &records = set.GetNodeRecords();
    ASSERT_EQ(active.size(), records.size());
    for (std::size_t node = 0; node < records.size(); ++node)
        ASSERT_EQ(records[node].IsActive(), active[node] != 0) << "node " << node;
}

class ResultSetNodeRecordsTest : public TempEnvironment
{
protected:
    // A Kirsch opening over three stages: the opening is excavated from stage 2 on, and every
    // seventh element from stage 3 on.
    std::unique_ptr<Loaded> LoadThreeStages(const QString &folder)
    {
        fixtures::FixtureBuilder builder;
        builder.opening(fixtures::ElementKind::Tri6, 1200).kirschField(10, 0.5).stages(3);
        std::unique_ptr<Loaded> loaded = Load(builder, folder, 3);
        CResultsMesh &mesh = *loaded->mesh;
        for (int e = 0; e < mesh.GetNumTableElements(); e += 7)
            mesh.SetElementMaterialFromStage(e, 0, 2);
        return loaded;
    }

    CResultSet *LoadStage(Loaded &l, int *view, int stage, std::size_t perSlice)
    {
        CResultSet::SetElementsPerSlice(perSlice);
        l.settings.ResetRange();
        EXPECT_TRUE(l.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l.settings, view,
                                               stage, 0, dataid::kSigma1, QString(), false,
                                               stage - 1));
        return l.mesh->FindResultSet(view);
    }
};

} // namespace

TEST_F(ResultSetNodeRecordsTest, StageLoadsSetTheActiveNodesOfTheMeshsTablesAndLeaveItNoFlags)
{
    SliceSizeGuard guard;
    for (const bool tables : {true, false}) {
        SCOPED_TRACE(tables ? "with the node activity tables" : "without them");
        std::unique_ptr<Loaded> l = LoadThreeStages(path(tables ? "tables" : "none"));
        ASSERT_TRUE(l->fx.ok);
        CResultsMesh &mesh = *l->mesh;
        if (tables)
            mesh.BuildNodeActivityTables(3);
        // A set loaded in parts and one loaded in one pass go through the stages; a set's
        // first load makes its records afresh, and each load after it resets them.
        int partsView = 0, onePassView = 0;
        const int stages[] = {1, 2, 3, 2, 1, 3, 1, 2};
        for (std::size_t i = 0; i < std::size(stages); ++i) {
            const int stage = stages[i];
            SCOPED_TRACE(testing::Message() << "step " << i);
            CResultSet *parts = LoadStage(*l, &partsView, stage, 64);
            CResultSet *onePass = LoadStage(*l, &onePassView, stage, kOnePass);
            ASSERT_TRUE(parts && onePass);
            // The tables give the flags as the records are reset; the mesh keeps none.
            if (tables)
                EXPECT_EQ(mesh.FindStageActiveNodes(stage - 1), nullptr);
            EXPECT_EQ(parts->GetNodeRecordPartReads(), static_cast<int>(i));
            EXPECT_EQ(onePass->GetNodeRecordPartReads(), 0);
            ASSERT_NO_FATAL_FAILURE(ExpectSameNodeRecords(*parts, *onePass));
            ASSERT_NO_FATAL_FAILURE(ExpectStageActiveFlags(mesh, *parts, stage));
        }
        // Stage 3 leaves nodes out that stage 2 has, and stage 2 some that stage 1 has.
        const std::vector<std::uint8_t> &first = mesh.GetStageActiveNodes(0),
                                        &second = mesh.GetStageActiveNodes(1),
                                        &third = mesh.GetStageActiveNodes(2);
        EXPECT_LT(std::count(second.begin(), second.end(), 1),
                  std::count(first.begin(), first.end(), 1));
        EXPECT_LT(std::count(third.begin(), third.end(), 1),
                  std::count(second.begin(), second.end(), 1));
    }
}

TEST_F(ResultSetNodeRecordsTest, DisplacementsReadInPartsMatchOnePassWhateverTheFileHolds)
{
    SliceSizeGuard guard;
    std::unique_ptr<Loaded> l = LoadThreeStages(path("parts"));
    ASSERT_FALSE(HasFailure());
    CResultsMesh &mesh = *l->mesh;
    mesh.BuildNodeActivityTables(3);
    const QString file = l->source.paths.at({static_cast<int>(ResultFamily::Stress), 2});
    qint64 section = -1, sectionEnd = -1;
    {
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(file, CTokenFile::kModeRead));
        const auto &directory = cache.GetDirectory();
        for (std::size_t i = 0; i + 1 < directory.size(); ++i)
            if (directory[i].name == cachesection::kDisplacements) {
                section = directory[i].offset;
                sectionEnd = directory[i + 1].offset;
            }
    }
    ASSERT_GE(section, 0);
    const qint64 entries = (sectionEnd - section - 4) / 20;
    ASSERT_EQ(section + entries * 20 + 4, sectionEnd) << "the entries, then -1";
    ASSERT_GT(entries, 400);
    // The node and the horizontal displacement of an entry.
    auto node = [&](QByteArray &data, qint64 entry) { return data.data() + section + entry * 20; };
    auto setNode = [&](QByteArray &data, qint64 entry, qint32 value) {
        qToLittleEndian<qint32>(value, node(data, entry));
    };
    auto nodeOf = [&](QByteArray &data, qint64 entry) {
        return qFromLittleEndian<qint32>(node(data, entry));
    };
    const qint64 middle = entries / 2 + 7; // inside a part, whatever the part count
    struct Variant
    {
        const char *what;
        std::function<void(QByteArray &)> edit;
        bool inParts;
    };
    const Variant variants[] = {
        {"as converted", [](QByteArray &) {}, true},
        {"two entries swapped",
         [&](QByteArray &data) {
             QByteArray first(node(data, middle), 20);
             std::memcpy(node(data, middle), node(data, middle + 1), 20);
             std::memcpy(node(data, middle + 1), first.constData(), 20);
         },
         false},
        {"a node twice", [&](QByteArray &data) { setNode(data, middle, nodeOf(data, middle - 1)); },
         false},
        {"a node of an earlier part",
         [&](QByteArray &data) { setNode(data, middle, nodeOf(data, entries / 8)); }, false},
        {"the end early", [&](QByteArray &data) { setNode(data, middle, -1); }, false},
        {"a node beyond the mesh", [&](QByteArray &data) { setNode(data, middle, 1 << 20); },
         false},
        {"a negative node in the first part", [&](QByteArray &data) { setNode(data, 3, -5); },
         false},
        {"the last node beyond the mesh",
         [&](QByteArray &data) { setNode(data, entries - 1, 1 << 20); }, true},
        {"a part starting below the part before",
         [&](QByteArray &data) { setNode(data, entries / 2, 1); }, false},
    };
    QByteArray original;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        original = f.readAll();
    }
    int views[std::size(variants)][2] = {};
    for (std::size_t v = 0; v < std::size(variants); ++v) {
        SCOPED_TRACE(variants[v].what);
        QByteArray data = original;
        variants[v].edit(data);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(data), data.size());
        }
        // Stage 1 first, so that the load of stage 2 resets the records.
        LoadStage(*l, &views[v][0], 1, kOnePass);
        LoadStage(*l, &views[v][1], 1, 64);
        CResultSet *onePass = LoadStage(*l, &views[v][0], 2, kOnePass);
        CResultSet *parts = LoadStage(*l, &views[v][1], 2, 64);
        ASSERT_TRUE(onePass && parts);
        EXPECT_EQ(onePass->GetNodeRecordPartReads(), 0);
        EXPECT_EQ(parts->GetNodeRecordPartReads(), variants[v].inParts ? 1 : 0);
        ASSERT_NO_FATAL_FAILURE(ExpectSameNodeRecords(*parts, *onePass));
        ASSERT_NO_FATAL_FAILURE(ExpectStageActiveFlags(mesh, *parts, 2));
    }
}
