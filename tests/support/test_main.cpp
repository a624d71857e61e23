// The main of every test program: a QApplication on the offscreen platform with the user's
// settings, data and runtime folders moved to a private temporary folder for the whole run.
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
    return RUN_ALL_TESTS();
}
