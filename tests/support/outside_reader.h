// Runs the outside programs that check exported files (djpeg, emf2svg-conv, wmf2svg, ffprobe,
// Debian's python3 with ezdxf and openpyxl). A missing program is a test failure that names the
// Debian package to install, never a skip.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error, or why the program could not be run
};

// The program's full path; empty when it is not installed.
QString FindTool(const QString &program);
// Runs the program (by name, looked up on the PATH and in /usr/bin) with the arguments and
// optional standard input; waits at most two minutes.
ToolRun RunTool(const QString &program, const QStringList &arguments, const QByteArray &input = {});
// The message for a program that is missing: what to install.
QString MissingToolMessage(const QString &program, const QString &package);
// Debian's own python3 (the one that finds the python3-* packages), with the script on stdin.
ToolRun RunPython(const QString &script, const QStringList &arguments = {});

} // namespace testsupport

// Fails the current test (and returns from it) when the program is not installed.
#define REQUIRE_TOOL(program, package)                                                             \
    do {                                                                                           \
        if (testsupport::FindTool(program).isEmpty()) {                                            \
            FAIL() << testsupport::MissingToolMessage(program, package).toStdString();             \
        }                                                                                          \
    } while (false)

// Fails the current test when Debian's python3 cannot import the module.
#define REQUIRE_PYTHON_MODULE(module, package)                                                     \
    do {                                                                                           \
        const testsupport::ToolRun probe_                                                          \
            = testsupport::RunPython(QStringLiteral("import ") + module);                          \
        if (!probe_.started || probe_.exitCode != 0) {                                             \
            FAIL() << "Python module " << QString(module).toStdString()                            \
                   << " is missing: install the Debian package " << QString(package).toStdString() \
                   << " (scripts/install-deps.sh)";                                                \
        }                                                                                          \
    } while (false)
