// The running program while another process of the same user holds more idle connections to its
// single-instance channel than the program may have descriptors: the program keeps a bounded
// number of them, stays idle instead of spinning, and a second start still hands it its file.
#include "program_process.h"

#include "temp_environment.h"
#include "unix_socket.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace programprocess;

namespace {

// The program may have this many descriptors; the peer holds more connections than that.
constexpr rlim_t kProgramDescriptors = 256;
constexpr int kIdleConnections = 300;

// The sockets among the process's descriptors.
int SocketsOf(const QProcess &process)
{
    const QDir folder(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    int sockets = 0;
    for (const QString &entry :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        sockets += QFile::symLinkTarget(folder.filePath(entry)).contains(QLatin1String("socket:"));
    return sockets;
}

// The processor time the process has had, in clock ticks.
long long CpuTicksOf(const QProcess &process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks, start past its closing bracket:
    // utime and stime are the 12th and 13th of them.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

class HostileChannelProgramTest : public TempEnvironment
{
protected:
    void TearDown() override
    {
        for (const int descriptor : m_held)
            ::close(descriptor);
        TempEnvironment::TearDown();
    }
    std::vector<int> m_held;
};

TEST_F(HostileChannelProgramTest, IdleConnectionsLeaveTheProgramIdleAndOpenToASecondStart)
{
    rlimit own {};
    getrlimit(RLIMIT_NOFILE, &own);
    if (own.rlim_cur < rlim_t(kIdleConnections + 64)) {
        own.rlim_cur = std::min<rlim_t>(own.rlim_max, kIdleConnections + 256);
        setrlimit(RLIMIT_NOFILE, &own);
    }
    QProcess program;
    program.setChildProcessModifier([] {
        const rlimit limit {kProgramDescriptors, kProgramDescriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    Start(program, {});
    ASSERT_TRUE(WaitForInstanceSocket(program)) << program.readAll().toStdString();
    const int before = SocketsOf(program);
    ASSERT_GT(before, 0);

    // The peer connects as fast as the program's queue lets it, within ten seconds in all.
    const QString socket = platform::InstanceSocketPath(kWindowProperty);
    QDeadlineTimer deadline(10000);
    while (int(m_held.size()) < kIdleConnections && !deadline.hasExpired()) {
        const int descriptor = testsupport::ConnectWithoutWaiting(socket);
        if (descriptor >= 0)
            m_held.push_back(descriptor);
        else
            QThread::msleep(1);
    }
    EXPECT_EQ(int(m_held.size()), kIdleConnections);
    // Once it has taken what the peer sent, the program holds a bounded number of descriptors
    // and has the processor for a small part of the time at most.
    QThread::msleep(300);
    const long long start = CpuTicksOf(program);
    QThread::msleep(2000);
    const long long used = CpuTicksOf(program) - start;
    ASSERT_GE(start, 0);
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 2) << "processor ticks in two seconds";
    EXPECT_LE(SocketsOf(program), before + 16);

    // The peer still holds its connections; a second start hands its file to the program.
    const auto fx = SmallArchive(path("tunnel"));
    ASSERT_TRUE(fx.ok);
    QProcess second;
    Start(second, {fx.archiveFile});
    ASSERT_TRUE(second.waitForFinished(10000)) << second.readAll().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(WaitFor([&] { return !OpenedModelFiles(env().runtimeDir()).isEmpty(); }))
        << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    Stop(program);
}

} // namespace
