// Opening the files a user names, as the system stores them. File names are bytes: a name that
// is not valid UTF-8 is kept by escaping each byte that does not decode, so that it reaches
// open(2) unchanged. Readers open regular files only, checked without blocking, so that a FIFO
// or a device in place of a model never hangs or floods the program.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdio>

namespace platform {

// Valid UTF-8 decodes as usual; each byte that is not part of valid UTF-8 becomes the lone low
// surrogate U+DC00 + byte, which no valid name holds.
QString DecodeFileName(QByteArrayView bytes);
// The bytes of a name made by DecodeFileName (UTF-8 for every other name).
QByteArray EncodeFileName(QStringView name);
// The command-line arguments after the program name, decoded as file names.
QStringList DecodeArguments(int argc, const char *const *argv);
// A name for messages: the escaped bytes show as U+FFFD.
QString DisplayFileName(const QString &name);
// True when the name holds escaped bytes: Qt's own file classes cannot reach such a file.
bool HasEscapedBytes(QStringView name);

// What stat(2) says of a path (links followed).
struct FileStatus
{
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    QDateTime modified;
    quint64 inode = 0;
};
FileStatus StatFile(const QString &path);

// Opens a regular file for reading. A FIFO, a device or a folder is refused without blocking;
// so is a file that cannot be opened. False with the reason (for the user) in why.
bool OpenRegularFile(QFile &file, const QString &path, QString *why = nullptr);
// The same as a C stream (for libraries that read through one); nullptr with the reason.
std::FILE *OpenRegularStream(const QString &path, QString *why = nullptr);

} // namespace platform
