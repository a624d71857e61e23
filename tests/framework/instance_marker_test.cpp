#include "framework/app/instance_marker.h"

#include "framework/app/temp_folder.h"

#include "temp_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kName = "Lumiscope 6.0 - {0A136684-2E54-440d-9986-692D31640569}";

class InstanceMarkerTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempMarkerTest");
    }
    void TearDown() override
    {
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }
    // The one file the copies mark themselves on.
    QString MarkFile() const
    {
        const QStringList found
            = QDir(env().runtimeDir()).entryList({"*.running"}, QDir::Files | QDir::Hidden);
        return found.size() == 1 ? env().runtimeDir() + '/' + found.front() : QString();
    }
};

// Each marker stands for a copy of the program: the second of the same user sees the first as long
// as it runs, a copy of another program sees neither, and once the first has ended a new start
// is alone again. Made aside, the marker sees and is seen the same way.
TEST_F(InstanceMarkerTest, ACopySeesTheOtherCopiesOfItsUserThatRun)
{
    for (const bool aside : {false, true}) {
        SCOPED_TRACE(aside ? "made aside" : "made in place");
        const auto make = [aside](const QString &name) {
            return aside ? QBX_InstanceMarker::MakeAside(name).get()
                         : std::make_unique<QBX_InstanceMarker>(name);
        };
        auto first = make(kName);
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->OtherInstanceRunning());
        EXPECT_TRUE(first->IsMarked());
        const auto second = make(kName);
        EXPECT_TRUE(second->OtherInstanceRunning());
        EXPECT_TRUE(second->IsMarked());
        EXPECT_FALSE(make("Another Program")->OtherInstanceRunning());
        first.reset();
        EXPECT_TRUE(make(kName)->OtherInstanceRunning()) << "the second still runs";
    }
    EXPECT_FALSE(QBX_InstanceMarker(kName).OtherInstanceRunning());
}

// The work of a start that finds no other copy (the emptying of the temporary folder) and its
// mark are one step: a copy that starts in the middle of it waits until it is done, finds the
// first running, and keeps the files it makes once it has its mark.
TEST_F(InstanceMarkerTest, ACopyStartingWhileTheFirstWorksAloneWaitsAndKeepsItsFiles)
{
    const QString temp = GetTempFolder();
    ASSERT_FALSE(temp.isEmpty());
    std::atomic<bool> secondMarked {false};
    std::atomic<bool> markedDuringTheWork {false};
    bool secondSawTheFirst = false;
    QString secondsFolder;
    std::thread second;
    {
        const QBX_InstanceMarker first(kName, [&] {
            // The second copy starts after the first found itself alone, before its mark.
            second = std::thread([&] {
                const QBX_InstanceMarker marker(kName);
                secondMarked = true;
                secondSawTheFirst = marker.OtherInstanceRunning();
                secondsFolder = MakeDocumentFolder();
            });
            const QDeadlineTimer deadline(300);
            while (!secondMarked && !deadline.hasExpired())
                QThread::msleep(5);
            markedDuringTheWork = secondMarked.load();
            CleanTempFolder({}, true);
        });
        EXPECT_FALSE(first.OtherInstanceRunning());
        second.join();
    }
    EXPECT_FALSE(markedDuringTheWork) << "the second copy was marked while the first worked alone";
    EXPECT_TRUE(secondSawTheFirst);
    ASSERT_FALSE(secondsFolder.isEmpty());
    EXPECT_TRUE(QFileInfo(secondsFolder).isDir()) << "the first copy's cleaning removed it";
}

// A copy that dies (killed, without ending its run) leaves no mark: the next start is alone.
TEST_F(InstanceMarkerTest, ACopyThatDiedLeavesNoMarkBehind)
{
    {
        const QBX_InstanceMarker probe(kName);
    }
    const QByteArray file = MarkFile().toLocal8Bit();
    ASSERT_FALSE(file.isEmpty());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork: take the mark as a copy does, say so and wait.
        const int descriptor = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0 || ::flock(descriptor, LOCK_SH) != 0)
            ::_exit(1);
        const char marked = 'm';
        if (::write(ready[1], &marked, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char marked = 0;
    ASSERT_EQ(::read(ready[0], &marked, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(QBX_InstanceMarker(kName).OtherInstanceRunning());
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(QBX_InstanceMarker(kName).OtherInstanceRunning());
}

} // namespace
