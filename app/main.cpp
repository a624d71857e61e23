// The lumiscope executable: starts the application object, which builds the main window and
// opens the files named on the command line (or hands them to the copy already running).
#include "platform/file_access.h"
#include "platform/memory_reuse.h"
#include "shell/lumiscope_app.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int main(int argc, char **argv)
{
    // Started by the `lumiscope` command, the C library has taken the heap's setting from the
    // environment; the programs this one runs get the user's own environment back.
    platform::RemoveHugePagesFromEnvironment();
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    // Numbers in files and settings never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Lumiscope");
    QApplication::setOrganizationName("Quillmoore");
    QApplication::setApplicationVersion(LUMISCOPE_VERSION);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumiscope.svg")));
    QApplication::setDesktopFileName(QStringLiteral("lumiscope"));

    CLumiscopeApp lumiscope;
    // File names are taken as the bytes they are: a name that is not valid UTF-8 still opens.
    lumiscope.SetCommandLine(platform::DecodeArguments(argc, argv));
    if (!lumiscope.InitInstance())
        return lumiscope.HandedToRunningInstance() ? 0 : 1;
    const int code = app.exec();
    lumiscope.ExitInstance();
    return code;
}
