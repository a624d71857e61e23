// The main of every test program: a QApplication on the offscreen platform with the user's
// settings, data and runtime folders moved to a private temporary folder for the whole run, and
// the program's questions (message boxes, the File Error question, the file dialog) answered by
// handlers that fail the test that reaches one without installing its own: a real modal window
// would wait for a person forever.
#include "dialogs/file_error_dlg.h"
#include "framework/app/message_box.h"
#include "widgets/file_dialog.h"

#include "leftovers.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Deletes the windows a test leaves behind (a main frame outlives the application object that
// made it), so that the next test in the same process meets none of them: an old window lying
// over a new one takes its mouse events.
class LeftoverWindowCloser : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { testsupport::DeleteLeftoverWindows(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A death test's child started anew keeps the folders of the test that started it: it ends
    // with exit() and never comes back here to remove folders of its own.
    static constexpr char kDeathTestChild[] = "--gtest_internal_run_death_test";
    const bool deathTestChild = std::any_of(argv + 1, argv + argc, [](const char *argument) {
        return std::strncmp(argument, kDeathTestChild, sizeof kDeathTestChild - 1) == 0;
    });
    // No test may read or write the user's own settings, even one that forgets TempEnvironment.
    std::optional<QTemporaryDir> home;
    if (!deathTestChild)
        home.emplace(QDir::tempPath() + "/lumiscope-test-XXXXXX");
    if (home && home->isValid()) {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home->path() + '/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(name, path.toLocal8Bit());
        }
        // Qt keeps its own settings (the file dialog's history) where it first looked for them,
        // for the whole process: here, not in the folder of the test that happened to come first,
        // which that test has removed (a later write would make it again and leave it behind).
        const QString qtSettings = home->path() + "/xdg_config_home";
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettings);
    }

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);

    QBX_SetMessageHandler([](const QString &text, QMessageBox::StandardButtons) {
        ADD_FAILURE() << "a message box no test answers: " << text.toStdString();
        return QMessageBox::Cancel;
    });
    SetFileErrorHandler([](const QString &message) {
        ADD_FAILURE() << "a File Error question no test answers: " << message.toStdString();
        return int(CFileErrorDlg::kCancel);
    });
    CKSFileDialog::SetRunner([](CKSFileDialog &, QStringList &) {
        ADD_FAILURE() << "a file dialog no test answers";
        return false;
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWindowCloser);
    return RUN_ALL_TESTS();
}
