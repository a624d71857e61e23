// A means file still being written in the background when its owner goes (the writer, or the
// results mesh whose result set started it): the file is given up and the owner's end waits for
// the writing thread, so that no thread is left and no file appears in the folder after it (the
// folder may go next).
#include "held_means_writers.h"
#include "results_mesh_fixture.h"
#include "stage_means_test_support.h"

#include "results/data_ids.h"
#include "results/stage_means_file.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

using namespace resultsmeshtest;
using namespace meanstest;

namespace {

class MeansWriterEndTest : public TempEnvironment
{
};

// Every byte goes in at once: the file is whole on the writing thread alone.
bool FewBytes(stagemeans::IByteSink &sink)
{
    return sink.Put("means", 5);
}

} // namespace

TEST_F(MeansWriterEndTest, AWriterThatEndsGivesUpEveryFileItsThreadsStillWrite)
{
    struct Case
    {
        const char *what;
        // How the writer's files reach their threads before the writer ends.
        void (*handOver)(stagemeans::CBackgroundWriter &, const QString &file,
                         HeldMeansWriters &held);
        int held; // files held when the writer ends
    };
    const Case cases[] = {
        {"the file being written",
         [](stagemeans::CBackgroundWriter &, const QString &, HeldMeansWriters &) {}, 1},
        // A load stops the writer: a file whose bytes are all taken goes on being written.
        {"a file left to its thread by a stop",
         [](stagemeans::CBackgroundWriter &writer, const QString &, HeldMeansWriters &) {
             writer.Stop();
         },
         1},
        {"a file left to its thread by the next file",
         [](stagemeans::CBackgroundWriter &writer, const QString &file, HeldMeansWriters &held) {
             writer.Start(file + "2", FewBytes);
             ASSERT_TRUE(held.WaitReached(2));
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(c.what);
        QDir().mkpath(folder);
        {
            HeldMeansWriters held;
            auto writer = std::make_unique<stagemeans::CBackgroundWriter>();
            writer->Start(folder + "/stage.means", FewBytes);
            ASSERT_TRUE(held.WaitReached(1));
            ASSERT_NO_FATAL_FAILURE(c.handOver(*writer, folder + "/stage.means", held));
            EXPECT_FALSE(MeansFilesIn(folder).isEmpty()) << "the files are being written";

            writer.reset();
            // Once the writer is gone its threads are: none is held or left, no file is left.
            EXPECT_EQ(held.Inside(), 0);
            EXPECT_EQ(held.GivenUp(), c.held);
            EXPECT_EQ(LiveMeansWriters(), 0);
            EXPECT_TRUE(MeansFilesIn(folder).isEmpty())
                << MeansFilesIn(folder).join(", ").toStdString();
        }
        // Nothing of the writer's makes the folder again once it is removed.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        EXPECT_EQ(LiveMeansWriters(), 0);
        EXPECT_FALSE(QDir(folder).exists());
    }
}

TEST_F(MeansWriterEndTest, AResultsMeshDestroyedWhileItsMeansFilesAreWrittenLeavesNone)
{
    HeldMeansWriters held;
    std::unique_ptr<Loaded> l = LoadThreeStages(path("closed"));
    ASSERT_FALSE(HasFailure());
    const QString folder = path("closed/cache");
    auto load = [&](int stage) {
        l->settings.ResetRange();
        return l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &l->view,
                                           stage, 0, dataid::kSigma1, QString(), false, stage - 1);
    };
    // The first stage's means file is left to its thread by the load of the second, whose own
    // file is being written too when the mesh goes.
    ASSERT_TRUE(load(1));
    ASSERT_TRUE(held.WaitReached(1));
    ASSERT_TRUE(load(2));
    ASSERT_TRUE(held.WaitReached(2));
    ASSERT_EQ(MeansFilesIn(folder).size(), 2);

    l->mesh.reset();
    EXPECT_EQ(held.Inside(), 0);
    EXPECT_EQ(held.GivenUp(), 2);
    EXPECT_EQ(LiveMeansWriters(), 0);
    EXPECT_TRUE(MeansFilesIn(folder).isEmpty()) << MeansFilesIn(folder).join(", ").toStdString();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(LiveMeansWriters(), 0);
    EXPECT_FALSE(QDir(folder).exists());
}
