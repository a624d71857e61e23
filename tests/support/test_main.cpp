// The main of every test program: a QApplication on the offscreen platform with the user's
// settings, data and runtime folders moved to a private temporary folder for the whole run, and
// the program's questions (message boxes, the File Error question, the file dialog) answered by
// handlers that fail the test that reaches one without installing its own: a real modal window
// would wait for a person forever.
#include "dialogs/file_error_dlg.h"
#include "framework/app/message_box.h"
#include "shell/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // No test may read or write the user's own settings, even one that forgets TempEnvironment.
    QTemporaryDir home(QDir::tempPath() + "/lumiscope-test-XXXXXX");
    if (home.isValid()) {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.path() + '/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(name, path.toLocal8Bit());
        }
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
    return RUN_ALL_TESTS();
}
