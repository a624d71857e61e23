#include "crc32.h"

#include "platform/file_access.h"

#include <QFile>

#include <libdeflate.h>
#include <cstring>
#include <vector>

namespace {

// A line read with a 555-byte buffer takes at most this many characters.
constexpr int kLineReadLimit = 554;
constexpr char kEndOfFileByte = 0x1a;

// Turns raw bytes into the text-mode view chunk by chunk: CR LF becomes LF, 0x1A ends the input.
class TextModeView
{
public:
    explicit TextModeView(QIODevice *device)
        : m_device(device)
        , m_raw(64 * 1024)
    {
    }

    // Appends the next translated chunk to out; false at the end of the input.
    bool next(std::vector<char> &out)
    {
        out.clear();
        while (out.empty() && !m_ended) {
            const qint64 count = m_device->read(m_raw.data(), qint64(m_raw.size()));
            if (count <= 0) {
                if (m_pendingCr)
                    out.push_back('\r');
                m_pendingCr = false;
                m_ended = true;
                break;
            }
            // The runs between CRs are taken whole; the input ends at the first end-of-file byte.
            const char *at = m_raw.data();
            const char *end = at + count;
            if (const void *mark = std::memchr(at, kEndOfFileByte, size_t(count))) {
                end = static_cast<const char *>(mark);
                m_ended = true;
            }
            // A CR that ended the previous chunk is kept unless an LF follows.
            if (m_pendingCr && at < end) {
                m_pendingCr = false;
                if (*at != '\n')
                    out.push_back('\r');
            }
            while (at < end) {
                const char *cr = static_cast<const char *>(std::memchr(at, '\r', size_t(end - at)));
                if (!cr) {
                    out.insert(out.end(), at, end);
                    break;
                }
                out.insert(out.end(), at, cr);
                if (cr + 1 == end) {
                    m_pendingCr = true;
                    break;
                }
                if (cr[1] != '\n')
                    out.push_back('\r');
                at = cr + 1;
            }
            if (m_ended && m_pendingCr) {
                out.push_back('\r');
                m_pendingCr = false;
            }
        }
        return !out.empty();
    }

private:
    QIODevice *m_device;
    std::vector<char> m_raw;
    bool m_pendingCr = false;
    bool m_ended = false;
};

} // namespace

uint32_t Crc32OfStream(QIODevice *device, int skipLines, bool *complete)
{
    if (complete)
        *complete = false;
    if (!device || !device->isOpen() || !device->isReadable() || !device->seek(0))
        return 0xFFFFFFFFu;

    TextModeView view(device);
    std::vector<char> chunk;
    uint32_t crc = 0;
    int linesRead = 0;
    int lineLength = 0;
    while (view.next(chunk)) {
        size_t start = 0;
        while (linesRead < skipLines && start < chunk.size()) {
            ++lineLength;
            if (chunk[start] == '\n' || lineLength == kLineReadLimit) {
                ++linesRead;
                lineLength = 0;
            }
            ++start;
        }
        if (start < chunk.size())
            crc = libdeflate_crc32(crc, chunk.data() + start, chunk.size() - start);
    }
    // A last line without a line end still counts as read.
    if (linesRead < skipLines && lineLength > 0)
        ++linesRead;
    device->seek(0);
    if (complete)
        *complete = linesRead >= skipLines;
    return crc;
}

uint32_t Crc32OfFile(const QString &path)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path))
        return 0;
    return Crc32OfStream(&file);
}

uint32_t Crc32OfFileAfterLines(const QString &path, int lineCount)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path))
        return 0;
    bool complete = false;
    const uint32_t crc = Crc32OfStream(&file, lineCount, &complete);
    return complete ? crc : 0;
}
