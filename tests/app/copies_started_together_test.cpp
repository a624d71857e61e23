// Files opened at the same moment, each by a start of the program of its own (as a file manager
// opens several selected files), end in one copy that holds them all, each opened once, with
// nothing said: no start opens its file in a copy of its own, and no copy empties the temporary
// folder under another's feet.
#include "program_process.h"

#include "platform/instance_lock.h"

#include "temp_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

using namespace programprocess;

namespace {

using Starts = std::vector<std::unique_ptr<QProcess>>;

// Whether the process holds a lock on the whole file (flock), as the system's table of locks
// tells: looking does not take the lock from anyone.
bool HoldsLockOn(qint64 pid, const QString &file)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return false;
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // Each line: number, FLOCK or POSIX, ..., process id, major:minor:inode, start, end.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[4].toLongLong() != pid)
            continue;
        if (fields[5].split(':').value(2).toULongLong() == status.st_ino)
            return true;
    }
    return false;
}

class CopiesStartedTogetherTest : public TempEnvironment
{
protected:
    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &start : starts)
            if (start->state() != QProcess::NotRunning)
                Stop(*start);
        TempEnvironment::TearDown();
    }

    // Copies of a small archive, each under a name of its own, numbered from the first.
    QStringList Archives(int first, int count)
    {
        if (m_archive.isEmpty()) {
            const auto fx = SmallArchive(path("tunnel"));
            EXPECT_TRUE(fx.ok);
            m_archive = fx.archiveFile;
            QDir().mkpath(path("models"));
        }
        QStringList files;
        for (int i = first; i < first + count; ++i) {
            files.append(path(QStringLiteral("models/tunnel %1.fez").arg(i)));
            EXPECT_TRUE(QFile::copy(m_archive, files.back()));
        }
        return files;
    }

    // One start for each file, one right after the other.
    void StartEach(const QStringList &files)
    {
        for (const QString &file : files) {
            starts.push_back(std::make_unique<QProcess>());
            Start(*starts.back(), {file});
        }
    }

    // Waits until every start but one has ended, having said nothing; the one left running.
    QProcess *OneCopyLeft()
    {
        const auto running = [this] {
            int count = 0;
            // Without an event loop a process is seen to end only when asked.
            for (const std::unique_ptr<QProcess> &start : starts)
                count += !start->waitForFinished(0) && start->state() != QProcess::NotRunning;
            return count;
        };
        EXPECT_TRUE(WaitFor([&] { return running() <= 1; }, 60000))
            << running() << " copies running";
        QProcess *copy = nullptr;
        for (const std::unique_ptr<QProcess> &start : starts) {
            if (start->state() != QProcess::NotRunning) {
                copy = start.get();
                continue;
            }
            EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(start->exitCode(), 0) << start->readAll().toStdString();
        }
        return copy;
    }

    // Every file is open in the copy, once; a file handed to it afterwards opens too, so no
    // message stands in the way.
    void ExpectEveryFileOpenIn(QProcess &copy, int files)
    {
        EXPECT_TRUE(
            WaitFor([&] { return OpenedModelFiles(env().runtimeDir()).size() >= files; }, 60000))
            << OpenedModelFiles(env().runtimeDir()).size() << " opened";
        const QStringList more = Archives(files, 1);
        ASSERT_TRUE(platform::SendToRunningInstance(kWindowProperty,
                                                    platform::MakeOpenCommand(more.front())));
        EXPECT_TRUE(WaitFor(
            [&] { return OpenedModelFiles(env().runtimeDir()).size() == files + 1; }, 60000))
            << OpenedModelFiles(env().runtimeDir()).size() << " opened of " << files + 1 << "\n"
            << copy.readAll().toStdString();
        EXPECT_EQ(copy.state(), QProcess::Running);
    }

    Starts starts;

private:
    QString m_archive;
};

TEST_F(CopiesStartedTogetherTest, FilesOpenedAtOnceEndInOneCopy)
{
    constexpr int kFiles = 6;
    StartEach(Archives(0, kFiles));
    QProcess *copy = OneCopyLeft();
    ASSERT_NE(copy, nullptr) << "no copy stayed";
    ExpectEveryFileOpenIn(*copy, kFiles);
}

// The first copy stands still after it became the copy that listens, before it listens (here it
// is stopped while it builds its window): the starts that come meanwhile wait for it.
TEST_F(CopiesStartedTogetherTest, StartsWaitForTheCopyThatIsStillBuildingItsWindow)
{
    constexpr int kFiles = 4;
    const QStringList files = Archives(0, kFiles);
    starts.push_back(std::make_unique<QProcess>());
    QProcess &first = *starts.back();
    Start(first, {});
    const QString lock = platform::InstanceLock::LockPath(kWindowProperty);
    const QString socket = platform::InstanceSocketPath(kWindowProperty);
    // Looked for often: the window is built within tens of milliseconds.
    QDeadlineTimer deadline(20000);
    while (!HoldsLockOn(first.processId(), lock) && !first.waitForFinished(0)
           && !deadline.hasExpired())
        QThread::usleep(500);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();
    ASSERT_TRUE(HoldsLockOn(first.processId(), lock)) << "the copy took no lock";
    ::kill(pid_t(first.processId()), SIGSTOP);
    // Caught before it listens, as is likely.
    const bool caught = !ListensOn(socket);
    StartEach(files);
    if (caught) {
        // Longer than the starts take to find that nobody listens.
        QThread::msleep(1500);
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_EQ(starts[i]->state(), QProcess::Running) << "start " << i << " ended";
        EXPECT_TRUE(OpenedModelFiles(env().runtimeDir()).isEmpty());
    }
    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_EQ(OneCopyLeft(), &first);
    ExpectEveryFileOpenIn(first, kFiles);
}

} // namespace
