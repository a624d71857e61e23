/*
 * Converts file names between bytes and QString without loss, and opens files for reading only
 * when they are regular files. Decoding keeps valid UTF-8 and turns each other byte into a lone
 * low surrogate; encoding reverses this, so a name from DecodeFileName encodes back to its
 * original bytes. OpenRegularDescriptor opens without blocking, checks the type with fstat and
 * then clears O_NONBLOCK. OpenRegularFile and OpenRegularStream wrap that descriptor and close it
 * if wrapping fails.
 */
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Byte b is escaped as kEscapeBase + b. Bytes below 0x80 always decode, so only U+DC80 to U+DCFF
// ever occur.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i] (0 when none starts there) and its code
// point. Overlong forms, encoded surrogates and values beyond U+10FFFF are not valid.
int Utf8Sequence(QByteArrayView bytes, qsizetype i, char32_t &code)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    char32_t minimum = 0;
    // Example: C3 A9 gives code 0x03, then (0x03 << 6) | 0x29 = 0xE9 with length 2.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end is invalid, so its lead byte gets escaped and the following
    // bytes are examined one at a time.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms fail the minimum check: C0 80 decodes to 0, which is below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

bool IsEscapedByte(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// An open descriptor of a regular file, or -1 with the reason.
int OpenRegularDescriptor(const QString &path, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return -1;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    const QByteArray name = EncodeFileName(path);
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(SystemError(errno));
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        return fail(SystemError(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(status.st_mode)
                        ? QStringLiteral("It is a folder, not a file.")
                        : QStringLiteral("It is not a regular file (a pipe, a device or a "
                                         "socket), so it is not read."));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor stays non-blocking.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = Utf8Sequence(bytes, i, code);
        if (length == 0) {
            // Only one byte is escaped, so a valid sequence that starts at the next byte still
            // decodes.
            name.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        // fromUcs4 gives a surrogate pair for code points above U+FFFF.
        name.append(QString::fromUcs4(&code, 1));
        i += length;
    }
    return name;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size()
            && QChar::isLowSurrogate(name[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (IsEscapedByte(unit)) {
            bytes.append(char(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QStringList DecodeArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArrayView(argv[i])));
    return arguments;
}

QString DisplayFileName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        if (IsEscapedByte(c.unicode()))
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

bool HasEscapedBytes(QStringView name)
{
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return IsEscapedByte(c.unicode()); });
}

FileStatus StatFile(const QString &path)
{
    FileStatus result;
    struct stat status
    {
    };
    // On an empty path or a stat failure the default result is returned, with exists false.
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &status) != 0)
        return result;
    result.exists = true;
    result.regular = S_ISREG(status.st_mode);
    result.size = qint64(status.st_size);
    const auto time = [](const timespec &t) {
        // Example: tv_sec 2 with tv_nsec 345678901 gives 2345 milliseconds, truncated.
        return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
    };
    result.modified = time(status.st_mtim);
    result.inode = quint64(status.st_ino);
    return result;
}

bool OpenRegularFile(QFile &file, const QString &path, QString *why)
{
    const int fd = OpenRegularDescriptor(path, why);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor when the file closes; on failure it is
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

std::FILE *OpenRegularStream(const QString &path, QString *why)
{
    const int fd = OpenRegularDescriptor(path, why);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor, and fclose closes it.
    std::FILE *stream = ::fdopen(fd, "rb");
    if (!stream) {
        if (why)
            *why = SystemError(errno);
        ::close(fd);
    }
    return stream;
}

} // namespace platform
