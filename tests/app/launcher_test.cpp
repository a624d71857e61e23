// The `lumiscope` command a user starts loads only the C library and becomes the program beside
// it in the same process, with the heap's huge pages asked for where the system gives them on
// request; the program puts the user's own C library tunables back, exactly, for the programs it
// runs, and never starts itself again.
#include "program_process.h"
#include "temp_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <elf.h>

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
