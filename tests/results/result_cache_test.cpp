/*
 * Exercises CResultCache, which turns the stage text files of three result families into numbered
 * cache files on worker threads. Each test fills a ResultCacheFiles with one list of stage files
 * per family, a base name, a worker count and, in one test, an extraction step. It then builds the
 * cache, sets callbacks and any Request or Hold, calls Start and blocks on EnsureStageCached, and
 * ends with Stop, RequestStop, Release or destruction. The converted and failure callbacks run on
 * the workers, so what they write is guarded by a mutex or an atomic. Files that do not exist give
 * failures that still count as done.
 */
#include "fixtures/fixture_builder.h"
#include "results/result_cache.h"
#include "results/stage_means_file.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

class ResultCacheTest : public TempEnvironment
{
protected:
    // Maps a written fixture onto the cache's input: lists 0, 1 and 2 take the fixture's stress,
    // strain and groundwater files. The base name lies in the cache folder, which each test
    // creates with mkpath before building the cache.
    ResultCacheFiles filesFor(const fixtures::FixtureResult &fx)
    {
        ResultCacheFiles files;
        files.layout = {fixtures::isQuadratic(fx.mesh.kind), false};
        files.textFiles[0] = fx.stressFiles;
        files.textFiles[1] = fx.strainFiles;
        files.textFiles[2] = fx.groundwaterFiles;
        files.baseName = path("cache/165203123");
        return files;
    }
    // Four stage files of every family that do not exist, converted by four workers.
    ResultCacheFiles absentFiles()
    {
        ResultCacheFiles files;
        // Three families by four positions give 12 paths that do not exist; each conversion fails
        // yet still counts as converted, which lets tests count files without real data.
        for (int family = 0; family < 3; ++family) {
            for (int position = 1; position <= 4; ++position)
                files.textFiles[family]
                    << path(QStringLiteral("absent%1.%2").arg(family).arg(position));
        }
        files.baseName = path("base");
        files.workers = 4;
        return files;
    }
};

// Gives the cache extension as a std::string, so converted files can be std::set and std::map keys
// and be printed in gtest messages.
std::string name(ResultFamily family, int position)
{
    return CacheExtension(family, position).toStdString();
}

} // namespace

// CacheExtension joins "cache", a family letter and a two-digit position. CachePositionForStage
// keeps stages up to the stage count (5 of 7 stays 5). A later stage n takes sorted record n -
// count - 1 and lands at count + 1 + its filePosition. Stage 8 takes record 0 (filePosition 2) and
// gives 10, and stage 9 takes record 1 (filePosition 0) and gives 8. Stage 11 would need record 3
// of 3, so it gives -1.
TEST(ResultCacheNames, ExtensionsAndStrengthReductionPositions)
{
    EXPECT_EQ(CacheExtension(ResultFamily::Stress, 3), "cacher03");
    EXPECT_EQ(CacheExtension(ResultFamily::Strain, 12), "cacheu12");
    EXPECT_EQ(CacheExtension(ResultFamily::Groundwater, 9), "cachew09");
    // 7 stages; factors in the list file at lines 0, 1, 2 sorted as 2, 0, 1.
    std::vector<SrfRecord> sorted(3);
    sorted[0].filePosition = 2;
    sorted[1].filePosition = 0;
    sorted[2].filePosition = 1;
    EXPECT_EQ(CachePositionForStage(5, 7, sorted), 5);
    EXPECT_EQ(CachePositionForStage(8, 7, sorted), 10);
    EXPECT_EQ(CachePositionForStage(9, 7, sorted), 8);
    EXPECT_EQ(CachePositionForStage(11, 7, sorted), -1);
}

TEST_F(ResultCacheTest, ConvertsEveryFileInOrderWithTheRequestFirst)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Tri3, 4, 2)
                                 .groundwater(Groundwater::WithStress)
                                 .stages(3)
                                 .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_EQ(fx.strainFiles.size(), 3);
    ASSERT_EQ(fx.groundwaterFiles.size(), 3);
    QDir().mkpath(path("cache"));

    // One worker, so that the order is the cache's choice alone.
    ResultCacheFiles files = filesFor(fx);
    files.workers = 1;
    CResultCache cache(files);
    std::mutex mutex;
    std::vector<std::string> order;
    // The callback runs on the worker thread while this thread waits, so order is written under
    // the mutex.
    cache.SetConvertedCallback([&](ResultFamily family, int position) {
        std::lock_guard lock(mutex);
        order.push_back(name(family, position));
    });
    // Requested before Start; the check on order.front() below shows it was converted ahead of the
    // scan.
    cache.Request(ResultFamily::Groundwater, 2);
    cache.Start();
    // EnsureStageCached blocks until the file is done and returns true. Every one of the nine
    // files is waited for, so the Stop below cannot cut the run short.
    ASSERT_TRUE(cache.EnsureStageCached(ResultFamily::Groundwater, 2));
    for (int family = 0; family < 3; ++family) {
        for (int position = 1; position <= 3; ++position)
            ASSERT_TRUE(cache.EnsureStageCached(ResultFamily(family), position));
    }
    cache.Stop();
    for (int family = 0; family < 3; ++family) {
        for (int position = 1; position <= 3; ++position) {
            EXPECT_TRUE(cache.IsConverted(ResultFamily(family), position));
            EXPECT_TRUE(QFile::exists(cache.CachePath(ResultFamily(family), position)));
            // An empty Failure means the file was converted without error.
            EXPECT_TRUE(cache.Failure(ResultFamily(family), position).isEmpty());
        }
    }
    // The request made before the start comes first, then the scan order.
    ASSERT_EQ(order.size(), 9u);
    EXPECT_EQ(order.front(), "cachew02");
    EXPECT_EQ(order[1], "cacher01");

    // A result set's means file beside a stress file goes with the cache files.
    QFile means(stagemeans::PathFor(cache.CachePath(ResultFamily::Stress, 2)));
    ASSERT_TRUE(means.open(QIODevice::WriteOnly));
    means.close();

    cache.DeleteCacheFiles();
    EXPECT_FALSE(QFile::exists(cache.CachePath(ResultFamily::Stress, 1)));
    EXPECT_FALSE(means.exists());
}

TEST_F(ResultCacheTest, MissingStageFileIsDoneButNamedAsAFailure)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Quad4, 2, 2)
                                 .stages(2)
                                 .missingStage(2)
                                 .write(path("model"));
    ASSERT_TRUE(fx.ok);
    QDir().mkpath(path("cache"));
    std::mutex mutex;
    std::vector<std::pair<int, QString>> failures;
    // Only stress failures are kept. With missingStage(2) the stress file of stage 2 is absent.
    CResultCache cache(filesFor(fx));
    cache.SetFailureCallback([&](ResultFamily family, int position, const QString &message) {
        std::lock_guard lock(mutex);
        if (family == ResultFamily::Stress)
            failures.emplace_back(position, message);
    });
    cache.Start();
    // A missing file still ends as done, so the wait returns true. The failure text names the file
    // by its .r02 suffix.
    ASSERT_TRUE(cache.EnsureStageCached(ResultFamily::Stress, 2));
    EXPECT_TRUE(cache.Failure(ResultFamily::Stress, 2).contains(".r02"));
    // The failure was passed on before the wait for it ended.
    {
        // Read with no further waiting. One entry with the same text as Failure shows that the
        // callback and the stored message agree.
        std::lock_guard lock(mutex);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, 2);
        EXPECT_EQ(failures[0].second, cache.Failure(ResultFamily::Stress, 2));
    }
    // Stage 1's file exists, so its failure stays empty although stage 2 of the same family
    // failed.
    ASSERT_TRUE(cache.EnsureStageCached(ResultFamily::Stress, 1));
    EXPECT_TRUE(cache.Failure(ResultFamily::Stress, 1).isEmpty());
}

TEST_F(ResultCacheTest, SeveralWorkersConvertEachFileOnceAndServeEveryWait)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Tri6, 12, 6)
                                 .groundwater(Groundwater::WithStress)
                                 .stages(5)
                                 .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    QDir().mkpath(path("cache"));
    std::mutex mutex;
    std::map<std::string, int> conversions;
    int extractions = 0;
    ResultCacheFiles files = filesFor(fx);
    // Four workers plus the two waiting threads below check that no file is converted twice when
    // waits and workers overlap.
    files.workers = 4;
    // Extraction runs on the workers too: every file goes through it once.
    files.extractTextFile = [&](const QString &entry, QString &out, QString &) {
        std::lock_guard lock(mutex);
        ++extractions;
        out = path("copies/") + QFileInfo(entry).fileName();
        QDir().mkpath(path("copies"));
        return QFile::copy(entry, out);
    };
    CResultCache cache(files);
    EXPECT_EQ(cache.WorkerCount(), 4);
    cache.SetConvertedCallback([&](ResultFamily family, int position) {
        std::lock_guard lock(mutex);
        ++conversions[name(family, position)];
    });
    cache.Start();
    // Waits from two threads at once, the last stage first.
    std::thread other([&] {
        // Strain waits run on a second thread while this one waits on stress, both from stage 5
        // down, so two waits are pending at once.
        for (int position = 5; position >= 1; --position)
            EXPECT_TRUE(cache.EnsureStageCached(ResultFamily::Strain, position));
    });
    for (int position = 5; position >= 1; --position)
        EXPECT_TRUE(cache.EnsureStageCached(ResultFamily::Stress, position));
    other.join();
    for (int position = 1; position <= 5; ++position)
        EXPECT_TRUE(cache.EnsureStageCached(ResultFamily::Groundwater, position));
    cache.Stop();
    EXPECT_FALSE(cache.IsRunning());
    // Fifteen is three families by five stages: each file was extracted exactly once, even with
    // four workers.
    EXPECT_EQ(extractions, 15);
    ASSERT_EQ(conversions.size(), 15u);
    // A count above one would mean a file was converted twice.
    for (const auto &[file, count] : conversions)
        EXPECT_EQ(count, 1) << file;
    for (int family = 0; family < 3; ++family) {
        for (int position = 1; position <= 5; ++position) {
            EXPECT_TRUE(cache.Failure(ResultFamily(family), position).isEmpty());
            EXPECT_TRUE(QFile::exists(cache.CachePath(ResultFamily(family), position)));
        }
    }
    // The extracted copies were deleted once converted.
    EXPECT_TRUE(QDir(path("copies")).entryList(QDir::Files).isEmpty());
    cache.DeleteCacheFiles();
}

TEST_F(ResultCacheTest, RequestsThatCanNeverBeServedReturnInsteadOfHanging)
{
    ResultCacheFiles files;
    // A single stress file that does not exist. Position 1 can be done as a failure, while
    // groundwater has no list and stress has no position 2.
    files.textFiles[0] = QStringList {path("a.r01")};
    files.baseName = path("base");
    CResultCache cache(files);
    cache.Start();
    EXPECT_FALSE(cache.EnsureStageCached(ResultFamily::Groundwater, 1)); // family absent
    EXPECT_FALSE(cache.EnsureStageCached(ResultFamily::Stress, 2)); // no such stage
    EXPECT_TRUE(cache.EnsureStageCached(ResultFamily::Stress, 1));
    cache.Stop();

    // A cache that was never started has no workers to serve the wait, so the wait returns false
    // instead of blocking.
    CResultCache stopped(files);
    EXPECT_FALSE(stopped.EnsureStageCached(ResultFamily::Stress, 1)); // never started
}

// The first stage's files are done before any other file is begun, however many workers there
// are (the failure of a file is passed on before it counts as done).
TEST_F(ResultCacheTest, FirstStageFilesAreDoneBeforeAnyOtherBegins)
{
    // Twelve absent files and four workers. Every file fails, so the order of failure callbacks is
    // the order in which files were finished.
    const ResultCacheFiles files = absentFiles();
    std::mutex mutex;
    std::vector<int> positions;
    CResultCache cache(files);
    cache.SetFailureCallback([&](ResultFamily, int position, const QString &) {
        std::lock_guard lock(mutex);
        positions.push_back(position);
    });
    // Nothing is asked for while they convert (a request would rightly go first): the test
    // waits until the workers have been through every file.
    std::atomic<int> converted {0};
    cache.SetConvertedCallback([&](ResultFamily, int) { ++converted; });
    cache.Start();
    // Polls for at most 1000 × 10 ms, about ten seconds, so a stuck cache fails the test instead
    // of hanging it.
    for (int i = 0; i < 1000 && converted.load() < 12; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cache.Stop();
    ASSERT_EQ(converted.load(), 12);
    ASSERT_EQ(positions.size(), 12u);
    // The first three failures must be position 1, one per family. With four workers a position-2
    // file could otherwise appear among them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(positions[size_t(i)], 1) << i;
}

TEST_F(ResultCacheTest, StopDuringConversionJoinsAndLeavesTheRestUnconverted)
{
    using namespace fixtures;
    const FixtureResult fx
        = FixtureBuilder().rectangle(ElementKind::Tri6, 20, 10).stages(6).write(path("model"));
    ASSERT_TRUE(fx.ok);
    QDir().mkpath(path("cache"));
    std::atomic<int> converted {0};
    {
        // The cache lives only in this block. Leaving the block destroys it while its workers may
        // still be running.
        CResultCache cache(filesFor(fx));
        // The stop is asked for from within the first conversion's callback, on a worker thread.
        cache.SetConvertedCallback([&](ResultFamily, int) {
            if (++converted == 1)
                cache.RequestStop();
        });
        cache.Start();
        // Stress stage 6 may never be converted after the stop. The call only has to return, so
        // its result is not checked.
        cache.EnsureStageCached(ResultFamily::Stress, 6);
    }
    // No groundwater was written, so 12 is stress and strain by six stages. Fewer than that shows
    // the stop left files unconverted.
    EXPECT_LT(converted.load(), 12);
}

TEST_F(ResultCacheTest, HeldCacheConvertsOnlyTheFirstPictureAndRequestsUntilReleased)
{
    // Each case lists the held families and the stage-1 files the workers should convert of their
    // own accord.
    struct Case
    {
        std::vector<ResultFamily> held;
        std::set<std::string> first; // converted unasked while held
    };
    const Case cases[] = {
        {{ResultFamily::Stress}, {"cacher01"}},
        {{ResultFamily::Stress, ResultFamily::Groundwater}, {"cacher01", "cachew01"}},
    };
    for (const Case &c : cases) {
        const ResultCacheFiles files = absentFiles();
        CResultCache cache(files);
        // Hold is called before Start, so the workers begin held.
        cache.Hold(c.held);
        EXPECT_TRUE(cache.IsHeld());
        cache.Start();
        for (const ResultFamily family : c.held)
            ASSERT_TRUE(cache.EnsureStageCached(family, 1));
        // A file asked for is served while the cache is held.
        ASSERT_TRUE(cache.EnsureStageCached(ResultFamily::Strain, 3));
        // The expected set is the held families' stage-1 files plus strain stage 3 asked for
        // above, and none of the other files.
        std::set<std::string> expected = c.first;
        expected.insert("cacheu03");
        std::set<std::string> converted;
        for (int family = 0; family < 3; ++family) {
            for (int position = 1; position <= 4; ++position) {
                if (cache.IsConverted(ResultFamily(family), position))
                    converted.insert(name(ResultFamily(family), position));
            }
        }
        EXPECT_EQ(converted, expected);
        // The workers wait for the release rather than end.
        EXPECT_TRUE(cache.IsRunning());
        // After Release every file can be converted, so each of the twelve waits returns true.
        cache.Release();
        EXPECT_FALSE(cache.IsHeld());
        for (int family = 0; family < 3; ++family) {
            for (int position = 1; position <= 4; ++position)
                EXPECT_TRUE(cache.EnsureStageCached(ResultFamily(family), position));
        }
        // Once every file is done the workers end by themselves.
        for (int i = 0; i < 1000 && cache.IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop above allows the workers about ten seconds to end.
        EXPECT_FALSE(cache.IsRunning());
    }
}

TEST_F(ResultCacheTest, StopWhileHeldJoinsTheWaitingWorkers)
{
    ResultCacheFiles files;
    for (int position = 1; position <= 3; ++position)
        files.textFiles[0] << path(QStringLiteral("absent.%1").arg(position));
    files.baseName = path("base");
    // Two workers, held to stress stage 1. Stop must join them while they wait for a release.
    files.workers = 2;
    CResultCache cache(files);
    cache.Hold({ResultFamily::Stress});
    cache.Start();
    ASSERT_TRUE(cache.EnsureStageCached(ResultFamily::Stress, 1));
    cache.Stop();
    EXPECT_FALSE(cache.IsRunning());
    // Position 2 was neither asked for nor in the held picture, so the stop leaves it unconverted.
    EXPECT_FALSE(cache.IsConverted(ResultFamily::Stress, 2));
    // Nothing can serve a wait any more: it returns instead of hanging.
    EXPECT_FALSE(cache.EnsureStageCached(ResultFamily::Stress, 3));
}
