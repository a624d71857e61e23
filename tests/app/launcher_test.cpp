// The `lumiscope` command a user starts loads only the C library and becomes the program beside
// it in the same process, with the heap's huge pages asked for where the system gives them on
// request; the program puts the user's own C library tunables back, exactly, for the programs it
// runs, and never starts itself again.
#include "program_process.h"
#include "temp_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LUMISCOPE_SANITIZED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISCOPE_SANITIZED_BUILD
#endif
#endif

namespace {

using testsupport::TempEnvironment;

const QString kHugePages = QStringLiteral("glibc.malloc.hugetlb=1");

bool HugePagesOnRequestOnly()
{
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return file.open(QIODevice::ReadOnly) && file.readLine().contains("[madvise]");
}

// The environment the tests start with: the caller's, without tunables of its own and without
// anything that changes how the command decides.
QProcessEnvironment CleanEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("GLIBC_TUNABLES");
    environment.remove("LUMISCOPE_USER_TUNABLES");
    environment.remove("LD_PRELOAD");
    return environment;
}

// The command alone in a folder of the test's, beside a stand-in for the program that writes
// what it was started with and what the programs it runs would get.
class LauncherTest : public TempEnvironment
{
protected:
    QString CopyCommand(const QString &folder)
    {
        const QString command = path(folder + "/lumiscope");
        EXPECT_TRUE(QFile::copy(QStringLiteral(LUMISCOPE_EXECUTABLE), command));
        return command;
    }

    void CopyStandIn(const QString &folder)
    {
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(LUMISCOPE_START_PROBE), path(folder + "/lumiscope.bin")));
    }

    // Runs the command with the tunables given (none when unset); its standard output, or its
    // error output when it failed, and its exit code.
    std::pair<QByteArray, int> Run(const QString &command,
                                   const std::optional<QByteArray> &tunables,
                                   const QStringList &arguments)
    {
        QProcessEnvironment environment = CleanEnvironment();
        if (tunables)
            environment.insert("GLIBC_TUNABLES", QString::fromLatin1(*tunables));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(command, arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        const int code = process.exitCode();
        return {code == 0 ? process.readAllStandardOutput() : process.readAllStandardError(), code};
    }
};

// "unset", or "set:" and the value, as the stand-in writes them.
QByteArray Shown(const std::optional<QByteArray> &value)
{
    return value ? "set:" + *value : QByteArray("unset");
}

// Lines of the stand-in's output that start with the name.
QByteArray LineOf(const QByteArray &output, const QByteArray &name)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    return "(none)";
}

// The dynamic loader named in the program's file (its PT_INTERP), or empty.
QString DynamicLoaderOf(const QString &program)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = file.readAll();
    if (elf.size() < qsizetype(sizeof(Elf64_Ehdr)) || !elf.startsWith(ELFMAG)
        || elf[EI_CLASS] != ELFCLASS64)
        return {};
    Elf64_Ehdr header;
    std::memcpy(&header, elf.constData(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        const qsizetype at = qsizetype(header.e_phoff) + qsizetype(i) * header.e_phentsize;
        if (at < 0 || at + qsizetype(sizeof(Elf64_Phdr)) > elf.size())
            return {};
        Elf64_Phdr segment;
        std::memcpy(&segment, elf.constData() + at, sizeof segment);
        if (segment.p_type == PT_INTERP
            && qsizetype(segment.p_offset + segment.p_filesz) <= elf.size())
            return QString::fromLocal8Bit(
                elf.mid(qsizetype(segment.p_offset), qsizetype(segment.p_filesz)).chopped(1));
    }
    return {};
}

// The environment a running process was started with, from /proc.
QByteArray StartEnvironment(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of the variable in an environment whose entries end in '\0' (as /proc and env -0
// give them).
std::optional<QByteArray> ValueIn(const QByteArray &environment, const QByteArray &name)
{
    for (const QByteArray &entry : environment.split('\0'))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return std::nullopt;
}

// The processes that run the program (a script, whose interpreter names it on its command line).
int RunningProgramsOf(const QString &program)
{
    const QByteArray name = QFile::encodeName(program);
    int running = 0;
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/") + process + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly)
            && commandLine.readAll().split('\0').contains(name))
            ++running;
    }
    return running;
}

// A keyboard the program reads through Qt's evdev keyboard plugin: a FIFO of the kernel's input
// events, held open for writing for as long as the keyboard lives. The plugin takes only devices
// below /dev/, so the FIFO lies in a folder of its own in /dev/shm.
class FifoKeyboard
{
public:
    FifoKeyboard()
    {
        char folder[] = "/dev/shm/lumiscope-keyboard-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        m_path = m_folder + "/keys";
        if (mkfifo(m_path.constData(), 0600) == 0)
            m_fd = open(m_path.constData(), O_RDWR | O_CLOEXEC);
    }
    ~FifoKeyboard()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_folder.isEmpty()) {
            unlink(m_path.constData());
            rmdir(m_folder.constData());
        }
    }
    FifoKeyboard(const FifoKeyboard &) = delete;
    FifoKeyboard &operator=(const FifoKeyboard &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The plugin and its device, for QT_QPA_GENERIC_PLUGINS.
    QString Plugin() const
    {
        return QStringLiteral("evdevkeyboard:") + QString::fromLocal8Bit(m_path);
    }
    // Presses and releases the key (a Linux key code).
    bool Press(unsigned short key)
    {
        input_event events[2] = {};
        for (int i = 0; i < 2; ++i) {
            events[i].type = EV_KEY;
            events[i].code = key;
            events[i].value = i == 0 ? 1 : 0;
        }
        return m_fd >= 0 && write(m_fd, events, sizeof events) == ssize_t(sizeof events);
    }

private:
    QByteArray m_folder;
    QByteArray m_path;
    int m_fd = -1;
};

// A private X server for a program the test starts: it listens on no network port, and tells
// its display number on its standard output once it takes clients.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        if (!m_server.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(20000);
        while (!m_server.canReadLine() && !deadline.hasExpired()
               && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(100);
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~PrivateXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // Empty when the server did not start.
    QString Display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace

TEST_F(LauncherTest, TheCommandLoadsNoQt)
{
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty())
        GTEST_SKIP() << "no ldd on this system";
    QProcess process;
    process.start(ldd, {QStringLiteral(LUMISCOPE_EXECUTABLE)});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("Qt")) << libraries.toStdString();
#if !defined(LUMISCOPE_SANITIZED_BUILD)
    // A sanitized build's runtime brings the C++ library with it.
    EXPECT_FALSE(libraries.contains("libstdc++")) << libraries.toStdString();
#endif
}

TEST_F(LauncherTest, TheCommandBecomesTheProgramBesideItWithItsArguments)
{
    const QString command = CopyCommand("bin");
    CopyStandIn("bin");
    const auto [said, code] = Run(command, std::nullopt, {"model one.fez", "", "-x"});
    ASSERT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(said.startsWith("argument=model one.fez\nargument=\nargument=-x\nstarted="))
        << said.toStdString();
}

// The tunables the program starts with and those the programs it runs get, for each value a
// user may have: the setting is added where the system gives huge pages on request and the user
// made no choice about them, and the user's own value comes back as it was, also "-", an empty
// one and one so long that the setting no longer fits beside it (the program then starts without
// the setting).
TEST_F(LauncherTest, TheProgramStartsWithTheSettingAndItsProgramsGetTheUsersTunablesBack)
{
    const QString command = CopyCommand("bin");
    CopyStandIn("bin");
    const bool added = HugePagesOnRequestOnly();
    // A value of 128 KiB as the system allows one string of the environment to be, less the
    // room the setting takes.
    const int longest = 128 * 1024 - int(sizeof "GLIBC_TUNABLES=") - 10;
    QByteArray huge = "glibc.malloc.arena_max=2:";
    huge += QByteArray(longest - huge.size(), 'x');
    struct Case
    {
        const char *what;
        std::optional<QByteArray> user;
        std::optional<QByteArray> started; // with the setting added
    };
    const Case cases[] = {
        {"none", std::nullopt, kHugePages.toLatin1()},
        {"a choice of huge pages", QByteArray("glibc.malloc.hugetlb=0"),
         QByteArray("glibc.malloc.hugetlb=0")},
        {"another tunable", QByteArray("glibc.malloc.arena_max=2"),
         "glibc.malloc.arena_max=2:" + kHugePages.toLatin1()},
        {"a dash", QByteArray("-"), "-:" + kHugePages.toLatin1()},
        {"an empty value", QByteArray(""), kHugePages.toLatin1()},
        {"a value of 128 KiB", huge, huge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [said, code] = Run(command, c.user, {});
        ASSERT_EQ(code, 0) << said.left(500).toStdString();
        EXPECT_EQ(LineOf(said, "started"), Shown(added ? c.started : c.user));
        EXPECT_EQ(LineOf(said, "children"), Shown(c.user));
        EXPECT_EQ(LineOf(said, "note"), "unset");
    }
}

TEST_F(LauncherTest, AMissingProgramIsNamed)
{
    const QString command = CopyCommand("alone");
    const auto [said, code] = Run(command, std::nullopt, {});
    EXPECT_EQ(code, 127);
    EXPECT_TRUE(QString::fromLocal8Bit(said).contains(path("alone/lumiscope.bin")))
        << said.toStdString();
}

// The program itself never starts again: it runs under the dynamic loader (as a debugger or a
// tool may start it), and started directly it runs without the setting, as it was started.
TEST_F(LauncherTest, TheProgramRunsAsItWasStarted)
{
    const QString program = QFileInfo(QStringLiteral(LUMISCOPE_EXECUTABLE)).absolutePath()
        + QStringLiteral("/lumiscope.bin");
    const QString loader = DynamicLoaderOf(program);
    const auto fx = programprocess::SmallArchive(path("model"));
    ASSERT_TRUE(fx.ok);
    struct Case
    {
        const char *what;
        QString command;
        QStringList arguments;
    };
    std::vector<Case> cases {{"started directly", program, {fx.archiveFile}}};
    if (!loader.isEmpty())
        cases.push_back({"started by the dynamic loader", loader, {program, fx.archiveFile}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = CleanEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(c.command, c.arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        const bool running = programprocess::WaitForInstanceSocket(process);
        const QByteArray started = StartEnvironment(process.processId());
        programprocess::Stop(process);
        EXPECT_TRUE(running) << "exit code " << process.exitCode() << ": "
                             << process.readAll().toStdString();
        EXPECT_FALSE(started.contains("glibc.malloc.hugetlb"));
        EXPECT_FALSE(started.contains("LUMISCOPE_USER_TUNABLES"));
    }
}

// The real program started by the command with a user's value so long that the setting does not
// fit beside it starts all the same.
TEST_F(LauncherTest, TheProgramStartsBesideAVeryLongUsersValue)
{
    const auto fx = programprocess::SmallArchive(path("model"));
    ASSERT_TRUE(fx.ok);
    const int longest = 128 * 1024 - int(sizeof "GLIBC_TUNABLES=") - 10;
    QProcessEnvironment environment = CleanEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("GLIBC_TUNABLES", QString(longest, 'x'));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(LUMISCOPE_EXECUTABLE), {fx.archiveFile});
    ASSERT_TRUE(process.waitForStarted(10000));
    const bool running = programprocess::WaitForInstanceSocket(process);
    programprocess::Stop(process);
    EXPECT_TRUE(running) << "exit code " << process.exitCode() << ": "
                         << process.readAll().toStdString();
}

// The real program, started by the command with the user's own tunables, hands them back to the
// programs it starts: F1 opens the help's start page with the desktop's opener, here a stand-in
// for xdg-open found on the PATH that notes the environment it was started with. The program
// runs on an X server of the test's own, where its desktop services run that opener (the
// offscreen platform runs none), and reads its keys from a FIFO the test writes.
TEST_F(LauncherTest, AProgramTheRealProgramStartsGetsTheUsersTunablesBack)
{
    {
        QFile page(path("data/WebHelp/Vexelo.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Help</body></html>\n");
    }
    FifoKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no FIFO in /dev/shm";
    const PrivateXServer server;
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
    const bool added = HugePagesOnRequestOnly();

    struct Case
    {
        const char *what;
        std::optional<QByteArray> user;
    };
    const Case cases[] = {
        {"none", std::nullopt},
        {"another tunable", QByteArray("glibc.malloc.arena_max=2")},
        {"two tunables", QByteArray("glibc.malloc.arena_max=2:glibc.malloc.tcache_count=3")},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has an opener and a note of its own: a press of an earlier case may start an
        // opener late (on a busy machine, while this case runs), which must not note its
        // environment as this case's. Each opener notes into a file of its own first, so that a
        // note is whole when it has its name even when one case's presses start several.
        const QString folder = QStringLiteral("case%1").arg(++number);
        const QString noted = path(folder + "/environment");
        const QString opener = path(folder + "/bin/xdg-open");
        ASSERT_TRUE(WriteProgram(opener,
                                 QStringLiteral("#!/bin/sh\nenv -0 > '%1.$$' && mv "
                                                "'%1.$$' '%1'\n")
                                     .arg(noted)
                                     .toUtf8()));
        // The copy the last case stopped left its socket, which would tell of this one too soon.
        QFile::remove(platform::InstanceSocketPath(programprocess::kWindowProperty));
        QProcessEnvironment environment = CleanEnvironment();
        if (c.user)
            environment.insert("GLIBC_TUNABLES", QString::fromLatin1(*c.user));
        environment.insert("PATH",
                           QFileInfo(opener).absolutePath() + ':' + environment.value("PATH"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", server.Display());
        environment.insert("QT_QPA_GENERIC_PLUGINS", keyboard.Plugin());
        environment.insert("LUMISCOPE_DATA_DIR", path("data"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(LUMISCOPE_EXECUTABLE), {});
        ASSERT_TRUE(process.waitForStarted(10000));
        const bool running = programprocess::WaitForInstanceSocket(process);
        const QByteArray started = StartEnvironment(process.processId());
        // The socket can be there before the window takes keys: F1 is pressed again every half
        // second until the page is opened.
        int presses = 0;
        const bool opened = running && programprocess::WaitFor([&] {
                                if (QFileInfo::exists(noted))
                                    return true;
                                if (presses++ % 25 == 0)
                                    keyboard.Press(KEY_F1);
                                return false;
                            });
        programprocess::Stop(process);
        // The openers the presses started end before the case does (none is started later: the
        // program has ended), so that none writes into the test's folders once they are gone.
        EXPECT_TRUE(programprocess::WaitFor([&] { return RunningProgramsOf(opener) == 0; }))
            << RunningProgramsOf(opener) << " openers still run";
        ASSERT_TRUE(running) << "exit code " << process.exitCode() << ": "
                             << process.readAll().toStdString();
        ASSERT_TRUE(opened) << process.readAll().toStdString();

        // The program itself was started with the setting where the system gives huge pages on
        // request (in the environment /proc shows, the C library may have ended the value where
        // it parsed it: only its presence is asked).
        EXPECT_EQ(started.contains(kHugePages.toLatin1()), added);
        QFile file(noted);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray given = file.readAll();
        EXPECT_EQ(ValueIn(given, "GLIBC_TUNABLES"), c.user);
        EXPECT_EQ(ValueIn(given, "LUMISCOPE_USER_TUNABLES"), std::nullopt);
    }
}
