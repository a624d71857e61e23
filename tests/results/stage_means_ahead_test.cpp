// After a load, a result set works the means files of the model's other stages out ahead, in
// the background, as their stress files are converted: the first load of such a stage reads its
// means file and holds exactly what its point records give.
#include "results_mesh_fixture.h"
#include "stage_means_test_support.h"

#include "results/data_ids.h"
#include "results/nodal_averager.h"
#include "results/stage_means_ahead.h"
#include "results/stage_means_file.h"
#include "results/yield_counts.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>
#include <vector>

using namespace resultsmeshtest;
using namespace meanstest;

namespace {

// Restores the windows of the work ahead and the slice size.
struct WindowsGuard
{
    ~WindowsGuard() { stagemeans::CAheadWorker::SetWindows(11, 32, 4); }
};

class StageMeansAheadTest : public TempEnvironment
{
protected:
    CResultSet *LoadStage(Loaded &l, const void *view, int stage)
    {
        l.settings.ResetRange();
        EXPECT_TRUE(l.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l.settings, view,
                                               stage, 0, dataid::kSigma1, QString(), false,
                                               stage - 1));
        return l.mesh->FindResultSet(view);
    }

    // The set holds what a set loaded afresh from the records holds.
    void ExpectSameAsAFreshLoad(Loaded &l, CResultSet &set, int stage)
    {
        auto view = std::make_unique<int>(0);
        CResultSet *fresh = LoadStage(l, view.get(), stage);
        ASSERT_TRUE(fresh);
        fresh->WaitForStageMeans();
        ASSERT_NO_FATAL_FAILURE(meanstest::ExpectSameAsFresh(l, set, *fresh));
        m_freshViews.push_back(std::move(view));
    }

    // The files of the cache folder written under another name until whole.
    QStringList PartialFiles(const QString &folder) const
    {
        return QDir(folder + "/cache").entryList({"*.part*"}, QDir::Files);
    }

    std::vector<std::unique_ptr<int>> m_freshViews;
};

} // namespace

TEST_F(StageMeansAheadTest, AStageFirstShownReadsTheMeansWorkedOutAheadAndHoldsWhatItsRecordsGive)
{
    SliceSizeGuard slices;
    WindowsGuard windows;
    struct Case
    {
        const char *what;
        fixtures::ElementKind kind;
        bool shuffled;
        int shift, liveWindows, passes;
    };
    // Small windows of shuffled nodes are taken a few at a time over many passes.
    const Case cases[] = {
        {"node numbers that follow the elements", fixtures::ElementKind::Tri6, false, 11, 32, 4},
        {"shuffled node numbers, many passes", fixtures::ElementKind::Tri6, true, 4, 8, 1000},
        {"quadrilaterals, small windows", fixtures::ElementKind::Quad8, false, 5, 4, 1000},
        {"shuffled, one pass of one window at a time", fixtures::ElementKind::Tri3, true, 12, 1,
         1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stagemeans::CAheadWorker::SetWindows(c.shift, c.liveWindows, c.passes);
        std::unique_ptr<Loaded> l = LoadThreeStages(path(c.what), c.kind, c.shuffled);
        ASSERT_TRUE(l->fx.ok);
        CResultsMesh &mesh = *l->mesh;
        l->source.convertedAhead = 3;
        CResultSet::SetElementsPerSlice(64);
        CResultSet *set = LoadStage(*l, &l->view, 1);
        ASSERT_TRUE(set);
        set->WaitForStageMeansAhead();
        set->WaitForStageMeans();
        EXPECT_EQ(set->GetStageMeansAheadWrites(), 2);
        EXPECT_TRUE(QFile::exists(MeansPath(*l, 2)));
        EXPECT_TRUE(QFile::exists(MeansPath(*l, 3)));
        EXPECT_TRUE(PartialFiles(path(c.what)).isEmpty());
        // The second and third stages' first loads, in slices and in one pass, read those files.
        for (int stage : {2, 3}) {
            SCOPED_TRACE(stage);
            const int yielded = mesh.GetYieldCounts().GetYieldedMeshElements(stage);
            CResultSet::SetElementsPerSlice(stage == 2 ? 64 : std::size_t(1) << 40);
            set = LoadStage(*l, &l->view, stage);
            ASSERT_TRUE(set);
            EXPECT_EQ(set->GetStageMeansReads(), stage - 1);
            EXPECT_EQ(yielded, -1);
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, stage));
            // The count of yielded elements the file gave is the one the records give.
            const int fromMeans = mesh.GetYieldCounts().GetYieldedMeshElements(stage);
            mesh.GetYieldCounts().ForgetYieldedMeshElements(stage);
            auto other = std::make_unique<int>(0);
            ASSERT_TRUE(LoadStage(*l, other.get(), stage));
            EXPECT_EQ(mesh.GetYieldCounts().GetYieldedMeshElements(stage), fromMeans);
            m_freshViews.push_back(std::move(other));
        }
        m_freshViews.clear();
    }
}

TEST_F(StageMeansAheadTest, AStageLoadedBeforeItsMeansAreWorkedOutReadsItsRecords)
{
    SliceSizeGuard slices;
    WindowsGuard windows;
    std::unique_ptr<Loaded> l
        = LoadThreeStages(path("pending"), fixtures::ElementKind::Tri6, false);
    ASSERT_FALSE(HasFailure());
    // The second and third stages are not converted yet: the work waits for them.
    l->source.aheadPending = true;
    l->source.convertedAhead = 1;
    CResultSet *set = LoadStage(*l, &l->view, 1);
    ASSERT_TRUE(set);
    set->WaitForStageMeans();
    EXPECT_TRUE(set->IsWorkingOutStageMeans());
    // The second stage shown meanwhile reads its records (and its load writes its means file);
    // the work leaves it to that load and works the third out once it is converted.
    set = LoadStage(*l, &l->view, 2);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetStageMeansReads(), 0);
    l->source.convertedAhead = 3;
    set->WaitForStageMeansAhead();
    set->WaitForStageMeans();
    EXPECT_EQ(set->GetStageMeansAheadWrites(), 1);
    EXPECT_TRUE(QFile::exists(MeansPath(*l, 2)));
    EXPECT_TRUE(QFile::exists(MeansPath(*l, 3)));
    set = LoadStage(*l, &l->view, 3);
    EXPECT_EQ(set->GetStageMeansReads(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 3));
}

TEST_F(StageMeansAheadTest, NoFileIsWorkedOutWhereTheWindowsNeedTooManyPasses)
{
    SliceSizeGuard slices;
    WindowsGuard windows;
    // Shuffled nodes keep every window's sums over nearly all the elements: two at a time, in
    // one pass, cannot take them all.
    stagemeans::CAheadWorker::SetWindows(6, 2, 1);
    std::unique_ptr<Loaded> l = LoadThreeStages(path("passes"), fixtures::ElementKind::Tri6, true);
    ASSERT_FALSE(HasFailure());
    l->source.convertedAhead = 3;
    CResultSet *set = LoadStage(*l, &l->view, 1);
    ASSERT_TRUE(set);
    set->WaitForStageMeansAhead();
    EXPECT_EQ(set->GetStageMeansAheadWrites(), 0);
    EXPECT_FALSE(QFile::exists(MeansPath(*l, 2)));
    set = LoadStage(*l, &l->view, 2);
    EXPECT_EQ(set->GetStageMeansReads(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 2));
}

TEST_F(StageMeansAheadTest, AWorkStoppedOrGivenUpLeavesNoPartialFile)
{
    SliceSizeGuard slices;
    WindowsGuard windows;
    // Windows of two nodes one at a time: the work takes a long while over many passes.
    stagemeans::CAheadWorker::SetWindows(1, 1, 100000);
    std::unique_ptr<Loaded> l
        = LoadThreeStages(path("stopped"), fixtures::ElementKind::Tri6, false);
    ASSERT_FALSE(HasFailure());
    l->source.convertedAhead = 3;
    CResultSet *set = LoadStage(*l, &l->view, 1);
    ASSERT_TRUE(set);
    // The second stage's load gives up the work on its file (or reads the file when it was
    // whole before), and holds what the records give either way.
    set = LoadStage(*l, &l->view, 2);
    ASSERT_TRUE(set);
    EXPECT_LE(set->GetStageMeansReads(), 1);
    set->WaitForStageMeans();
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 2));
    m_freshViews.clear();
    // The mesh (and its sets) goes while the work may still run: nothing is left half written.
    l->mesh.reset();
    EXPECT_TRUE(PartialFiles(path("stopped")).isEmpty());
}

TEST_F(StageMeansAheadTest, AStageFileWithoutRecordsOfDrawnElementsIsNamedWhenItsMeansAreRead)
{
    SliceSizeGuard slices;
    std::unique_ptr<Loaded> l = LoadThreeStages(path("short"), fixtures::ElementKind::Tri6, false);
    ASSERT_FALSE(HasFailure());
    // The second stage's stress file without its last element's record (its header line and
    // six point lines).
    const QString text = l->fx.stressFiles[1];
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    ASSERT_GT(lines.size(), 7);
    ASSERT_TRUE(lines[lines.size() - 7].trimmed().endsWith("trisolid"));
    lines.resize(lines.size() - 7);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n') + '\n');
    file.close();
    const std::pair<int, int> second {static_cast<int>(ResultFamily::Stress), 2};
    CResultCacheConverter converter(l->source.layout, text, l->source.paths.at(second));
    ASSERT_TRUE(converter.Convert(ResultFamily::Stress).cacheWritten);

    l->source.convertedAhead = 3;
    CResultSet *set = LoadStage(*l, &l->view, 1);
    ASSERT_TRUE(set);
    set->WaitForStageMeansAhead();
    ASSERT_TRUE(QFile::exists(MeansPath(*l, 2)));
    // The stage's first load reads the means, and names the file as a load of its records does.
    set = LoadStage(*l, &l->view, 2);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetStageMeansReads(), 1);
    const std::vector<std::pair<int, int>> named {second};
    EXPECT_EQ(l->source.faults, named);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsAFreshLoad(*l, *set, 2));
}
