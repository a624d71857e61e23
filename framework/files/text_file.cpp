/*
 * Reads and writes text files through one byte buffer that serves whichever mode is open. While
 * reading, m_begin and m_end mark the unread bytes: FillBuffer compacts and refills them, and
 * ReadLine and ReadLines hand out views into the buffer, growing it only while one line does not
 * fit. While writing, Write collects bytes and FlushOutput passes them to a SaveFile at each 64
 * KB, and Commit puts the finished file in place. Every open calls Close first, so one object can
 * be reused, and every failure is kept by RecordFailure with its errno.
 */
#include "framework/files/text_file.h"

#include "framework/files/windows_1252.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Starting size of the read buffer, and the amount of collected output that triggers a write.
constexpr qsizetype kChunkSize = 64 * 1024;
// FillBuffer keeps only the bytes before the first such byte and reads nothing after it.
constexpr char kEndOfFile = 0x1A;

} // namespace

CTextFile::CTextFile() = default;

CTextFile::~CTextFile()
{
    Close();
}

bool CTextFile::OpenRead(const QString &path)
{
    Close();
    m_path = path;
    // errno is cleared so that a value left by an earlier call is not reported; -1 stands in when
    // the open left it at 0.
    errno = 0;
    QString why;
    if (!platform::OpenRegularFile(m_in, path, &why)) {
        RecordFailure(why, errno != 0 ? errno : -1);
        return false;
    }
    StartReading(&m_in);
    return true;
}

bool CTextFile::OpenRead(QIODevice *device)
{
    Close();
    m_path = device ? device->objectName() : QString();
    if (!device || !device->isReadable()) {
        RecordFailure(QStringLiteral("The data cannot be read."), -1);
        return false;
    }
    StartReading(device);
    return true;
}

void CTextFile::StartReading(QIODevice *source)
{
    m_source = source;
    m_mode = Mode::Read;
    // Reads go straight into the free tail of this buffer; only FillBuffer makes it larger.
    m_buffer.resize(kChunkSize);
    m_begin = m_end = 0;
    m_atEnd = false;
    m_readError = false;
    m_lineNumber = 0;
    m_endOfFileByte = false;
    m_bareCarriageReturns = false;
}

bool CTextFile::OpenWrite(const QString &path)
{
    Close();
    // Such a name would be written under another name: the file is refused instead.
    if (platform::HasEscapedBytes(path)) {
        RecordFailure(QStringLiteral("The name of %1 is not valid UTF-8, so it is not written.")
                          .arg(platform::DisplayFileName(path)),
                      -1);
        return false;
    }
    m_out = std::make_unique<platform::SaveFile>(path);
    errno = 0;
    if (!m_out->open(QIODevice::WriteOnly)) {
        RecordFailure(m_out->errorString(), errno != 0 ? errno : -1);
        m_out.reset();
        return false;
    }
    m_mode = Mode::Write;
    m_buffer.clear();
    // Write flushes only once the buffer reaches kChunkSize, so the buffer can hold up to
    // kChunkSize - 1 bytes plus one appended piece; the extra 1024 covers such small pieces
    // without a reallocation.
    m_buffer.reserve(kChunkSize + 1024);
    m_writeFailed = false;
    return true;
}

void CTextFile::Close()
{
    // Only m_in is closed; a device passed to OpenRead stays open because it remains the caller's.
    if (m_mode == Mode::Read && m_source == &m_in)
        m_in.close();
    m_source = nullptr;
    if (m_out) {
        // Drops a write that Commit never finished.
        m_out->cancelWriting();
        m_out.reset();
    }
    m_mode = Mode::Closed;
    m_buffer.clear();
    m_begin = m_end = 0;
}

void CTextFile::RecordFailure(const QString &message, int systemError)
{
    m_errorString = message;
    m_systemError = systemError;
}

// Moves the unread bytes to the front and reads more behind them, growing the buffer when one
// line fills it. False when nothing more could be read.
bool CTextFile::FillBuffer()
{
    if (m_atEnd)
        return false;
    if (m_begin > 0) {
        // The regions can overlap, so memmove is used. With m_begin 60000 and m_end 65536, the
        // 5536 unread bytes move to the front and up to 60000 new bytes fit behind them.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // The buffer is full of one unfinished line. It doubles (64 KB, 128 KB, and so on up to 64
    // MB), and the last step adds only kChunkSize, so ReadLine can see more than kMaxLineLength
    // bytes and refuse the line.
    if (m_end == m_buffer.size())
        m_buffer.resize(std::min(m_buffer.size() * 2, kMaxLineLength + kChunkSize));
    errno = 0;
    const qint64 got = m_source->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got < 0) {
        m_readError = true;
        m_atEnd = true;
        RecordFailure(QStringLiteral("Unable to read %1 after line %2: %3")
                          .arg(platform::DisplayFileName(m_path))
                          .arg(m_lineNumber)
                          .arg(m_source->errorString()),
                      errno != 0 ? errno : -1);
        return false;
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    qsizetype usable = static_cast<qsizetype>(got);
    // The 0x1A byte and everything after it in this chunk are dropped, and m_atEnd stops any
    // further reads.
    if (const void *stop = std::memchr(m_buffer.constData() + m_end, kEndOfFile, usable)) {
        usable = static_cast<const char *>(stop) - (m_buffer.constData() + m_end);
        m_atEnd = true;
        m_endOfFileByte = true;
    }
    m_end += usable;
    return true;
}

bool CTextFile::FailLongLine()
{
    m_readError = true;
    m_atEnd = true;
    // The buffered bytes are discarded, and m_readError makes every later ReadLine or ReadLines
    // return false.
    m_begin = m_end;
    RecordFailure(QStringLiteral("Line %1 of %2 is longer than %3 MB; the file is not read.")
                      .arg(m_lineNumber + 1)
                      .arg(platform::DisplayFileName(m_path))
                      .arg(kMaxLineLength >> 20),
                  -1);
    return false;
}

bool CTextFile::ReadLine(QByteArrayView &line)
{
    if (m_mode != Mode::Read || m_readError)
        return false;
    // After a refill, scanning resumes where it stopped. FillBuffer keeps the unread bytes at the
    // same distance from m_begin, so this count stays valid.
    qsizetype scanned = 0; // bytes after m_begin already known to hold no line feed
    for (;;) {
        const char *start = m_buffer.constData() + m_begin;
        const qsizetype available = m_end - m_begin;
        qsizetype length = -1;
        if (const void *feed = std::memchr(start + scanned, '\n', available - scanned)) {
            length = static_cast<const char *>(feed) - start;
            // m_begin passes the LF before one CR is trimmed: for "ab\r\n", m_begin advances by 4
            // and the view is "ab".
            m_begin += length + 1;
            if (length > 0 && start[length - 1] == '\r')
                --length;
        } else if (available > kMaxLineLength) {
            return FailLongLine();
        } else {
            scanned = available;
            if (FillBuffer())
                continue;
            // When nothing is left, the file ended right after a line end, and no extra empty line
            // is handed out.
            if (m_readError || available == 0)
                return false;
            // The last line of a file that does not end with a line end.
            start = m_buffer.constData() + m_begin;
            length = available;
            m_begin = m_end;
        }
        line = QByteArrayView(start, length);
        ++m_lineNumber;
        // Trailing CRs are stripped first, because a last line without an LF keeps them. "a\rb"
        // sets the flag; "ab\r\r" does not.
        if (!m_bareCarriageReturns) {
            QByteArrayView text = line;
            while (text.endsWith('\r'))
                text.chop(1);
            m_bareCarriageReturns = !text.isEmpty()
                && std::memchr(text.data(), '\r', std::size_t(text.size())) != nullptr;
        }
        return true;
    }
}

bool CTextFile::ReadLines(QByteArrayView &lines)
{
    if (m_mode != Mode::Read || m_readError)
        return false;
    for (;;) {
        const char *start = m_buffer.constData() + m_begin;
        const qsizetype available = m_end - m_begin;
        // memrchr finds the last LF, so the view ends with a complete line.
        const void *feed = available > 0 ? ::memrchr(start, '\n', size_t(available)) : nullptr;
        if (feed) {
            const qsizetype length = static_cast<const char *>(feed) - start + 1;
            m_begin += length;
            lines = QByteArrayView(start, length);
            return true;
        }
        if (available > kMaxLineLength)
            return FailLongLine();
        if (FillBuffer())
            continue;
        if (m_readError || available == 0)
            return false;
        // The last line of a file that does not end with a line end.
        lines = QByteArrayView(start, available);
        m_begin = m_end;
        return true;
    }
}

QString CTextFile::DescribeEarlyEnd() const
{
    // The bare carriage returns are named first when both explanations apply.
    if (m_bareCarriageReturns)
        return QStringLiteral("Its lines end in a carriage return alone (CR); only LF or CR LF "
                              "end a line.");
    if (EndedAtEndOfFileByte())
        return QStringLiteral("A 0x1A byte ends the file at line %1.").arg(m_lineNumber);
    return {};
}

bool CTextFile::ReadLine(QString &line)
{
    QByteArrayView bytes;
    if (!ReadLine(bytes)) {
        line.clear();
        return false;
    }
    line = DecodeWindows1252(bytes);
    return true;
}

bool CTextFile::FlushOutput()
{
    // After a failed write, nothing more is written and each later flush reports the failure.
    if (m_buffer.isEmpty() || m_writeFailed)
        return !m_writeFailed;
    errno = 0;
    const qint64 written = m_out->write(m_buffer.constData(), m_buffer.size());
    // A short write marks the whole output as failed; clearing the buffer keeps it from growing,
    // since Write then returns early.
    if (written != m_buffer.size()) {
        m_writeFailed = true;
        RecordFailure(m_out->errorString(), errno != 0 ? errno : -1);
    }
    m_buffer.clear();
    return !m_writeFailed;
}

void CTextFile::Write(QByteArrayView bytes)
{
    if (m_mode != Mode::Write || m_writeFailed)
        return;
    m_buffer.append(bytes);
    // With kChunkSize 65536, 65500 buffered bytes plus a 100-byte line give 65600, and all of them
    // are written at once.
    if (m_buffer.size() >= kChunkSize)
        FlushOutput();
}

void CTextFile::WriteLine(QByteArrayView bytes)
{
    Write(bytes);
    // Every written line ends in CR LF.
    Write("\r\n");
}

void CTextFile::WriteLine(QStringView text)
{
    WriteLine(EncodeWindows1252(text));
}

bool CTextFile::Commit()
{
    if (m_mode != Mode::Write)
        return false;
    bool ok = FlushOutput();
    if (ok) {
        errno = 0;
        ok = m_out->commit();
        if (!ok)
            RecordFailure(m_out->errorString(), errno != 0 ? errno : -1);
    }
    // The commit is not attempted after a failed flush, and the temporary output is cancelled so
    // the target stays as it was.
    if (!ok)
        m_out->cancelWriting();
    // The mode returns to Closed, so a later Close does not cancel the committed file.
    m_out.reset();
    m_mode = Mode::Closed;
    m_buffer.clear();
    return ok;
}
