// A stage loaded again takes its stresses from the means file its first load left beside the
// stress file, and holds exactly what the point records give; a means file that does not fit
// the stage is not read.
#include "results_mesh_fixture.h"
#include "stage_means_test_support.h"

#include "results/data_ids.h"
#include "results/nodal_averager.h"
#include "results/result_set_parallel.h"
#include "results/stage_means_file.h"
#include "results/yield_counts.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace resultsmeshtest;
using namespace meanstest;

namespace {

// Each load goes through PrepareContourData for a view address, and the set found for that address
// is compared against one loaded afresh under another address.
class ResultSetMeansTest : public TempEnvironment
{
protected:
    // Loads the stage for the view and waits for the means file the load writes.
    CResultSet *LoadStage(Loaded &l, int *view, int stage, int dataId, std::size_t perSlice)
    {
        // Sets how many elements each slice of a load takes; 1 << 40 exceeds any element count
        // here, so the stage is read in one pass.
        CResultSet::SetElementsPerSlice(perSlice);
        // Clears the contour range so values from the previous load do not carry into this one.
        l.settings.ResetRange();
        EXPECT_TRUE(l.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l.settings, view,
                                               stage, 0, dataId, QString(), false, stage - 1));
        CResultSet *set = l.mesh->FindResultSet(view);
        // Waiting here means the means file the load writes exists by the time callers check for
        // it.
        if (set)
            set->WaitForStageMeans();
        return set;
    }

    // The set holds what a set loaded afresh from the records holds.
    void ExpectSameAsAFreshLoad(Loaded &l, CResultSet &set, int stage, int dataId)
    {
        // A new int gives a view address of its own, so the set found for it is separate from the
        // set under test and is loaded from the records.
        auto view = std::make_unique<int>(0);
        CResultSet *fresh = LoadStage(l, view.get(), stage, dataId, std::size_t(1) << 40);
        ASSERT_TRUE(fresh);
        ASSERT_NO_FATAL_FAILURE(meanstest::ExpectSameAsFresh(l, set, *fresh));
        // The view is kept until the fixture ends, so its address stays distinct from those of
        // later views.
        m_freshViews.push_back(std::move(view));
    }

    std::vector<std::unique_ptr<int>> m_freshViews;
};

} // namespace

TEST_F(ResultSetMeansTest, AStageLoadedAgainReadsItsMeansFileAndHoldsWhatTheRecordsGive)
{
    SliceSizeGuard guard;
    std::unique_ptr<Loaded> l = LoadThreeStages(path("again"));
    ASSERT_FALSE(HasFailure());
    CResultsMesh &mesh = *l->mesh;
    struct Step
    {
        int stage;
        int dataId; // the strains read beside the stresses, in slices and in one pass
        std::size_t perSlice;
        bool again;
    };
    // The first three steps load each stage once and write its means file; the rest load a stage
    // again, mixing data ids and slice sizes, and must read that file.
    const Step steps[] = {
        {1, dataid::kSigma1, 64, false},
        {2, dataid::kVolumetricStrain, 64, false},
        {3, dataid::kSigma1, std::size_t(1) << 40, false},
        {1, dataid::kSigma1, std::size_t(1) << 40, true},
        {2, dataid::kSigma1, 64, true},
        {3, dataid::kVolumetricStrain, 64, true},
        {2, dataid::kVolumetricStrain, std::size_t(1) << 40, true},
    };
    int reads = 0, boundary = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // The count of yielded elements is taken again from the means file.
        const int yielded = mesh.GetYieldCounts().GetYieldedMeshElements(step.stage);
        if (step.again)
            mesh.GetYieldCounts().ForgetYieldedMeshElements(step.stage);
        CResultSet *set = LoadStage(*l, &l->view, step.stage, step.dataId, step.perSlice);
        ASSERT_TRUE(set);
        // Each step that loads a stage again adds exactly one read; first loads add none.
        reads += step.again;
        EXPECT_EQ(set->GetStageMeansReads(), reads);
        EXPECT_TRUE(QFile::exists(MeansPath(*l, step.stage)));
        if (step.again) {
            EXPECT_EQ(mesh.GetYieldCounts().GetYieldedMeshElements(step.stage), yielded);
        }
        const CNodalAverager &averager = set->GetCalculator().GetStressAverager(false);
        // Nodes with overflow slots are counted over all steps, so the final check proves that the
        // second-material path was exercised.
        for (int node = 0; node < averager.GetNodeCount(); ++node)
            boundary += averager.GetOverflowCount(node) > 0;
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, step.stage, step.dataId));
    }
    // One write for each stage's first load; the loads after it read instead of writing.
    EXPECT_EQ(l->mesh->FindResultSet(&l->view)->GetStageMeansWrites(), 3);
    EXPECT_GT(boundary, 0) << "nodes with a second material's slot";
}

TEST_F(ResultSetMeansTest, AMeansFileThatDoesNotFitTheStageIsNotRead)
{
    SliceSizeGuard guard;
    std::unique_ptr<Loaded> l = LoadThreeStages(path("misfit"));
    ASSERT_FALSE(HasFailure());
    // Rewrites the whole file with the edited bytes: it reads everything, truncates to zero and
    // writes back.
    auto editFile = [](const QString &file, const std::function<void(QByteArray &)> &edit) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray data = f.readAll();
        edit(data);
        ASSERT_TRUE(f.resize(0));
        // A failed assertion here only leaves the lambda; the ASSERT_NO_FATAL_FAILURE around each
        // spoil reports it.
        ASSERT_EQ(f.write(data), data.size());
    };
    struct Case
    {
        const char *what;
        std::function<void(Loaded &, const QString &means)> spoil;
    };
    const Case cases[] = {
        {"cut short",
         [&](Loaded &, const QString &means) {
             editFile(means, [](QByteArray &data) { data.chop(1); });
         }},
        {"not a means file",
         [&](Loaded &, const QString &means) {
             editFile(means, [](QByteArray &data) { data[0] = 'X'; });
         }},
        {"the stress file written again",
         [&](Loaded &lo, const QString &) {
             // Moving the stage-2 stress file's modification time one second later makes the means
             // file no longer match its stress file.
             QFile stress(lo.source.paths.at({static_cast<int>(ResultFamily::Stress), 2}));
             ASSERT_TRUE(stress.open(QIODevice::ReadWrite));
             const QDateTime modified = stress.fileTime(QFileDevice::FileModificationTime);
             ASSERT_TRUE(
                 stress.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
         }},
        {"another material in the stage",
         [&](Loaded &lo, const QString &) {
             CResultsMesh &m = *lo.mesh;
             // Changes the material of every third element, starting at element 1, so the stage no
             // longer matches the means file.
             for (int e = 1; e < m.GetNumTableElements(); e += 3)
                 m.SetElementMaterialFromStage(e, 1 + e % 2, 1);
         }},
        {"a slot of a node beyond the mesh",
         [&](Loaded &lo, const QString &means) {
             // The first slot beyond a node's inline one (after the elements' entries) names a
             // node past the last.
             const CNodalAverager &averager
                 = lo.mesh->FindResultSet(&lo.view)->GetCalculator().GetStressAverager(false);
             const qint64 nodes = averager.GetNodeCount();
             // Offset of the first overflow slot: the 96-byte header, node keys (2 bytes each) and
             // counts (4 bytes each) each padded to a multiple of 8, width doubles per node, then
             // the element entries; its first 4 bytes name the node.
             const qint64 at = 96 + (nodes * 2 + 7) / 8 * 8 + (nodes * 4 + 7) / 8 * 8
                 + nodes * averager.GetWidth() * 8
                 + qint64(lo.mesh->GetNumTableElements())
                     * qint64(sizeof(stagemeans::ElementEntry));
             editFile(means, [&](QByteArray &data) {
                 // A node index equal to the node count is one past the last node.
                 const auto beyond = static_cast<qint32>(nodes);
                 ASSERT_GT(data.size(), at + 4);
                 std::memcpy(data.data() + at, &beyond, sizeof(beyond));
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second stage's means file written by a load of its records...
        ASSERT_TRUE(LoadStage(*l, &l->view, 1, dataid::kSigma1, 64));
        // With its means file removed, stage 2's load reads the records and writes the file anew.
        QFile::remove(MeansPath(*l, 2));
        CResultSet *set = LoadStage(*l, &l->view, 2, dataid::kSigma1, 64);
        ASSERT_TRUE(set);
        ASSERT_TRUE(QFile::exists(MeansPath(*l, 2)));
        // Overflow slots must exist, or the "beyond the mesh" case would have no slot to spoil.
        ASSERT_GT(set->GetCalculator().GetStressAverager(false).GetOverflowSlotCount(), 0u);
        // ... then spoilt: the next load reads the records, and writes the file again...
        ASSERT_TRUE(LoadStage(*l, &l->view, 1, dataid::kSigma1, 64));
        ASSERT_NO_FATAL_FAILURE(c.spoil(*l, MeansPath(*l, 2)));
        int reads = set->GetStageMeansReads();
        set = LoadStage(*l, &l->view, 2, dataid::kSigma1, std::size_t(1) << 40);
        ASSERT_TRUE(set);
        // The read count is unchanged: the spoilt file was refused and the records were read
        // instead.
        EXPECT_EQ(set->GetStageMeansReads(), reads);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 2, dataid::kSigma1));
        // ... which the load after reads.
        ASSERT_TRUE(LoadStage(*l, &l->view, 1, dataid::kSigma1, 64));
        reads = set->GetStageMeansReads();
        set = LoadStage(*l, &l->view, 2, dataid::kSigma1, 64);
        ASSERT_TRUE(set);
        // The file rewritten by the previous load is now read, adding exactly one read.
        EXPECT_EQ(set->GetStageMeansReads(), reads + 1);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 2, dataid::kSigma1));
    }
}

// stagemeans::Write honours the stop flag by leaving no file; unstopped, its output reads back
// through CReader whole or in node parts.
TEST_F(ResultSetMeansTest, AWriterToldToStopLeavesNoFile)
{
    CNodalAverager averager(5);
    averager.Resize(40);
    const double sample[5] = {1, 2, 3, 4, 0};
    // Nodes alternate between keys 1 and 2, so the averager holds samples under two keys.
    for (int node = 0; node < 40; ++node)
        averager.Add(node, 1 + node % 2, sample);
    averager.Finish();
    QDir().mkpath(path("stopped"));
    const QString file = path("stopped") + "/stage.means";
    stagemeans::Key key;
    key.nodeCount = 40;
    key.elementCount = 3;
    key.width = 5;
    key.shapes = 7;
    auto elements = [](int, int count, stagemeans::ElementEntry *entries) {
        std::fill(entries, entries + count, stagemeans::ElementEntry {1, 0, 1});
    };
    std::atomic<bool> stop {true};
    // With stop already set, Write fails, and the empty folder below shows that no partial file is
    // left behind either.
    EXPECT_FALSE(stagemeans::Write(file, key, 0, averager, elements, stop));
    EXPECT_TRUE(QDir(path("stopped")).entryList(QDir::Files).isEmpty());

    // Not stopped, the file is read back into an averager of the same means.
    stop = false;
    ASSERT_TRUE(stagemeans::Write(file, key, 0, averager, elements, stop));
    EXPECT_EQ(QDir(path("stopped")).entryList(QDir::Files), QStringList {"stage.means"});
    stagemeans::CReader reader;
    stagemeans::Key other = key;
    other.shapes = 8;
    // A key that differs in any field, here shapes, is refused at Open.
    EXPECT_FALSE(reader.Open(file, other));
    ASSERT_TRUE(reader.Open(file, key));
    CNodalAverager restored(5);
    restored.Resize(40);
    restored.Allocate();
    ASSERT_TRUE(reader.ReadMeans(restored));
    // The values come from the file, not from Add calls, so the averager is marked finished
    // instead of averaged with Finish.
    restored.MarkFinished();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAverager(averager, restored));

    // Read in parts (as a load reads them side by side), in any order: the same means; a part
    // beyond the nodes is refused.
    CNodalAverager parts(5);
    parts.Resize(40);
    parts.Allocate();
    // A part starting before node 0 or ending past the node count (40) is refused.
    EXPECT_FALSE(reader.ReadInlineSlots(parts, -1, 10));
    EXPECT_FALSE(reader.ReadInlineSlots(parts, 30, 41));
    // The three parts cover nodes 0 to 40 without overlap, read out of order.
    for (const auto &[first, end] : {std::pair {27, 40}, std::pair {0, 13}, std::pair {13, 27}})
        ASSERT_TRUE(reader.ReadInlineSlots(parts, first, end));
    // Overflow slots are read in their own call after all inline parts.
    ASSERT_TRUE(reader.ReadOverflowSlots(parts));
    parts.MarkFinished();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAverager(averager, parts));
}

TEST_F(ResultSetMeansTest, ABackgroundWriterStoppedWhileTakingBytesLeavesNoFile)
{
    QDir().mkpath(path("background"));
    const QString file = path("background") + "/stage.means";
    stagemeans::CBackgroundWriter writer;
    std::atomic<int> pieces {0};
    // Bytes without end, until the writer is stopped.
    writer.Start(file, [&](stagemeans::IByteSink &sink) {
        const std::vector<char> piece(1 << 16, 'x');
        while (sink.Put(piece.data(), static_cast<std::int64_t>(piece.size())))
            ++pieces;
        return false;
    });
    // Waiting for eight pieces makes the stop land in the middle of writing.
    while (pieces < 8)
        std::this_thread::yield();
    writer.Stop();
    // The writing thread gives the partial file up by itself.
    QDir folder(path("background"));
    // Polls for up to about ten seconds, since the partial file is removed on the writing thread.
    for (int i = 0; i < 10000 && !folder.entryList(QDir::Files).isEmpty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
    // GetWritten counts completed files, so a stopped write leaves it at 0; after the next,
    // complete write it is 1.
    EXPECT_EQ(writer.GetWritten(), 0);

    // Bytes that all go in make the file.
    writer.Start(file, [](stagemeans::IByteSink &sink) { return sink.Put("means", 5); });
    writer.Wait();
    EXPECT_EQ(writer.GetWritten(), 1);
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList {"stage.means"});
}

TEST_F(ResultSetMeansTest, AMeansFileWithAYieldedCountBeyondItsElementsOrAPipeIsNotOpened)
{
    CNodalAverager averager(5);
    averager.Resize(12);
    const double sample[5] = {1, 2, 3, 4, 0};
    for (int node = 0; node < 12; ++node)
        averager.Add(node, 1, sample);
    averager.Finish();
    QDir().mkpath(path("counts"));
    const QString file = path("counts") + "/stage.means";
    stagemeans::Key key;
    key.nodeCount = 12;
    key.elementCount = 3;
    key.width = 5;
    key.shapes = 7;
    auto elements = [](int, int count, stagemeans::ElementEntry *entries) {
        std::fill(entries, entries + count, stagemeans::ElementEntry {1, 1, 1});
    };
    // The count a load adds to the stage's yielded elements one at a time, after the header's
    // magic, process, key and slot count.
    constexpr qint64 kYieldedAt = 88;
    const std::atomic<bool> stop {false};
    // Each count overwrites the valid 3 written below: 4 exceeds the 3 elements, -2 is negative,
    // and 1 << 62 is far beyond any count.
    for (const qint64 yielded : {qint64(4), qint64(-2), qint64(1) << 62}) {
        SCOPED_TRACE(yielded);
        ASSERT_TRUE(stagemeans::Write(file, key, 3, averager, elements, stop));
        QFile means(file);
        ASSERT_TRUE(means.open(QIODevice::ReadWrite));
        ASSERT_TRUE(means.seek(kYieldedAt));
        // Writes the 8 bytes in the machine's native order, the same way the writer stores the
        // count.
        ASSERT_EQ(means.write(reinterpret_cast<const char *>(&yielded), sizeof yielded), 8);
        means.close();
        stagemeans::CReader reader;
        EXPECT_FALSE(reader.Open(file, key));
    }
    // A pipe in the file's place is refused at once, not waited on.
    QFile::remove(file);
    // mkfifo creates a named pipe with owner-only read and write permission in place of the file.
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    stagemeans::CReader reader;
    EXPECT_FALSE(reader.Open(file, key));
}

TEST_F(ResultSetMeansTest, NodeWindowsNeverWrittenReadAsEmptySlotsInEveryPart)
{
    // The work ahead writes only the windows of nodes with samples: the others stay holes in
    // the file, which read as empty slots whatever the averager held, and wherever a part of
    // the node range starts or ends.
    constexpr int kNodes = 6000, kWidth = 5;
    // Only nodes in [1000, 2500) and [4800, 5200) are written; all other nodes stay holes.
    const std::array<std::array<int, 2>, 2> written = {{{1000, 2500}, {4800, 5200}}};
    stagemeans::Key key;
    key.nodeCount = kNodes;
    key.elementCount = 3;
    key.width = kWidth;
    key.shapes = 7;
    QDir().mkpath(path("holes"));
    const QString file = path("holes") + "/stage.means";
    // Every node and column gets a distinct value, so a slot read from the wrong place would not
    // match.
    auto valueOf = [](int node, int j) { return node + 0.25 * j + 1; };
    stagemeans::CPartWriter writer;
    ASSERT_TRUE(writer.Open(file, key));
    for (const auto &[first, end] : written) {
        const int count = end - first;
        std::vector<std::int16_t> keys(std::size_t(count), 3);
        std::vector<std::int32_t> counts(std::size_t(count), 2);
        std::vector<double> values(std::size_t(count) * kWidth);
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < kWidth; ++j)
                values[std::size_t(i) * kWidth + std::size_t(j)] = valueOf(first + i, j);
        ASSERT_TRUE(writer.PutNodes(first, count, keys.data(), counts.data(), values.data()));
    }
    const stagemeans::ElementEntry entries[3] = {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}};
    ASSERT_TRUE(writer.PutElements(0, 3, entries));
    ASSERT_TRUE(writer.Finish(0));

    auto isWritten = [&](int node) {
        return std::any_of(written.begin(), written.end(),
                           [&](const auto &w) { return node >= w[0] && node < w[1]; });
    };
    const std::vector<std::vector<std::int64_t>> splits
        = {{0, kNodes}, {0, 1500, 4900, kNodes}, {0, 999, 1000, 2501, 5200, 5999, kNodes}};
    for (const std::vector<std::int64_t> &split : splits) {
        SCOPED_TRACE(split.size());
        stagemeans::CReader reader;
        ASSERT_TRUE(reader.Open(file, key));
        CNodalAverager averager(kWidth);
        averager.Resize(kNodes);
        averager.Allocate();
        const CNodalAverager::InlineSlots slots = averager.GetInlineSlots();
        // Filling the slots with 0x5A bytes makes any slot the reader leaves untouched show up as
        // wrong, because holes must read back as zeros.
        std::memset(slots.keys, 0x5A, sizeof(std::int16_t) * kNodes);
        std::memset(slots.counts, 0x5A, sizeof(std::int32_t) * kNodes);
        std::memset(slots.values, 0x5A, sizeof(double) * kNodes * kWidth);
        for (std::size_t part = 0; part + 1 < split.size(); ++part)
            ASSERT_TRUE(reader.ReadInlineSlots(averager, split[part], split[part + 1]));
        int wrong = 0;
        for (int node = 0; node < kNodes; ++node) {
            const bool has = isWritten(node);
            // Written nodes must hold key 3, count 2 and their values; every other node must hold
            // zeros.
            bool same = slots.keys[node] == (has ? 3 : 0) && slots.counts[node] == (has ? 2 : 0);
            for (int j = 0; j < kWidth; ++j)
                same = same
                    && slots.values[std::size_t(node) * kWidth + std::size_t(j)]
                        == (has ? valueOf(node, j) : 0.0);
            wrong += !same;
        }
        EXPECT_EQ(wrong, 0);
    }

    // A file cut short after it was opened is refused, not read as holes.
    stagemeans::CReader reader;
    ASSERT_TRUE(reader.Open(file, key));
    // Cutting the file to 4096 bytes after Open must make the read fail rather than treat the
    // missing bytes as holes.
    ASSERT_TRUE(QFile::resize(file, 4096));
    CNodalAverager averager(kWidth);
    averager.Resize(kNodes);
    averager.Allocate();
    EXPECT_FALSE(reader.ReadInlineSlots(averager, 0, kNodes));
}
