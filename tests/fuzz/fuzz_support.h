// What the fuzz targets share: an application object on the offscreen platform, message boxes
// answered without a person, settings and temporary files kept in a folder of the run's own, and
// the input handed over as a file or a device.
#pragma once

#include "framework/app/message_box.h"
#include "framework/files/text_file.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

// The run's own folder, removed when the run ends: the settings, the data and the input files.
inline QTemporaryDir &RunFolder()
{
    static QTemporaryDir home(QDir::temp().filePath(QStringLiteral("lumiscope-fuzz-XXXXXX")));
    return home;
}

namespace detail {

// The folders, the platform and the application object of the type, once.
template<typename Application> void SetupOnce()
{
    static const bool done = [] {
        QTemporaryDir &home = RunFolder();
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = home.filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(variable, QFile::encodeName(folder));
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lumiscope-fuzz";
        static char *argv[] = {name, nullptr};
        // Kept to the end of the process (and reachable, so no leak is reported): a static
        // application object would go after the statics Qt itself tears down.
        static Application *app = new Application(argc, argv);
        (void)app;
        QBX_SetMessageHandler(
            [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        return true;
    }();
    (void)done;
}

} // namespace detail

// Called first by every target: builds what the readers expect around them, once.
inline void Setup()
{
    detail::SetupOnce<QGuiApplication>();
}

// Called first instead of Setup by a target that reads through widgets (fields of a dialog):
// their application object is a QApplication.
inline void SetupWidgets()
{
    detail::SetupOnce<QApplication>();
}

inline QByteArray Bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A file name in the run's own folder, with the extension.
inline QString ScratchPath(const char *extension)
{
    return RunFolder().filePath(QStringLiteral("input.%1").arg(QString::fromLatin1(extension)));
}

// The input written to a file of the run's own with the extension; empty when it cannot be.
inline QString WriteInput(const std::uint8_t *data, std::size_t size, const char *extension)
{
    const QString path = ScratchPath(extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// The input as a device open for reading, and a text file reading it.
struct TextInput
{
    TextInput(const std::uint8_t *data, std::size_t size)
    {
        buffer.setData(Bytes(data, size));
        buffer.open(QIODevice::ReadOnly);
        file.OpenRead(&buffer);
    }
    QBuffer buffer;
    CTextFile file;
};

} // namespace fuzz
