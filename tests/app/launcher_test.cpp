// The `lumiscope` command a user starts loads only the C library and becomes the program beside
// it in the same process, with the heap's huge pages asked for, so that the program's libraries
// are loaded once rather than twice.
#include "temp_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define LUMISCOPE_SANITIZED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISCOPE_SANITIZED_BUILD
#endif
#endif

namespace {

using testsupport::TempEnvironment;

// The command alone in a folder of the test's, with a stand-in for the program that says what
// it was given.
class LauncherTest : public TempEnvironment
{
protected:
    QString CopyCommand(const QString &folder)
    {
        const QString command = path(folder + "/lumiscope");
        EXPECT_TRUE(QFile::copy(QStringLiteral(LUMISCOPE_EXECUTABLE), command));
        return command;
    }

    void WriteStandIn(const QString &folder)
    {
        QFile script(path(folder + "/lumiscope.bin"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "for a in \"$@\"; do echo \"argument=$a\"; done\n"
                     "echo \"tunables=$GLIBC_TUNABLES\"\n"
                     "echo \"started-with=$LUMISCOPE_STARTED_WITH_TUNABLES\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // Runs the command with the tunables given (none when empty); its standard output, or its
    // error output when it failed, and its exit code.
    std::pair<QString, int> Run(const QString &command, const QString &tunables,
                                const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("GLIBC_TUNABLES");
        environment.remove("LUMISCOPE_STARTED_WITH_TUNABLES");
        environment.remove("LD_PRELOAD");
        if (!tunables.isEmpty())
            environment.insert("GLIBC_TUNABLES", tunables);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(command, arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        const int code = process.exitCode();
        return {QString::fromLocal8Bit(code == 0 ? process.readAllStandardOutput()
                                                 : process.readAllStandardError()),
                code};
    }
};

bool HugePagesOnRequestOnly()
{
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return file.open(QIODevice::ReadOnly) && file.readLine().contains("[madvise]");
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

TEST_F(LauncherTest, TheCommandBecomesTheProgramBesideItWithItsArgumentsAndTheHeapsSetting)
{
    const QString command = CopyCommand("bin");
    WriteStandIn("bin");
    const QString hugePages = HugePagesOnRequestOnly() ? "glibc.malloc.hugetlb=1" : "";
    const QString noted = HugePagesOnRequestOnly() ? "-" : "";

    const auto [plain, plainCode] = Run(command, {}, {"model one.fez", "", "-x"});
    ASSERT_EQ(plainCode, 0) << plain.toStdString();
    EXPECT_EQ(plain,
              "argument=model one.fez\nargument=\nargument=-x\ntunables=" + hugePages
                  + "\nstarted-with=" + noted + "\n");

    // The user's own tunables stay, with the setting added and theirs noted to be put back.
    const auto [own, ownCode] = Run(command, "glibc.malloc.arena_max=2", {});
    ASSERT_EQ(ownCode, 0) << own.toStdString();
    if (HugePagesOnRequestOnly())
        EXPECT_EQ(own,
                  "tunables=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1\n"
                  "started-with=glibc.malloc.arena_max=2\n");
    else
        EXPECT_EQ(own, "tunables=glibc.malloc.arena_max=2\nstarted-with=\n");

    // A choice of huge pages the user made is left alone.
    const auto [chosen, chosenCode] = Run(command, "glibc.malloc.hugetlb=0", {});
    ASSERT_EQ(chosenCode, 0) << chosen.toStdString();
    EXPECT_EQ(chosen, "tunables=glibc.malloc.hugetlb=0\nstarted-with=\n");
}

TEST_F(LauncherTest, AMissingProgramIsNamed)
{
    const QString command = CopyCommand("alone");
    const auto [said, code] = Run(command, {}, {});
    EXPECT_EQ(code, 127);
    EXPECT_TRUE(said.contains(path("alone/lumiscope.bin"))) << said.toStdString();
}
