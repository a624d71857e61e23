/*
 * Writes an OpenDML AVI file with one video stream whose frames are either uncompressed 24-bit
 * bitmaps or Motion JPEG. Open checks the size and options, creates the save file and writes the
 * headers and the first movi list. Each AddFrame appends one chunk and starts a new AVIX RIFF list
 * when the current list would pass riffLimit. Finish closes the last list, rewrites the headers
 * with the final counts and commits. m_end tracks the file's end: WriteAt patches earlier size
 * fields and returns there, and any write failure discards the whole file.
 */
#include "platform/avi/avi_writer.h"

#include "platform/binary_bytes.h"
#include "platform/jpeg/jpeg_encoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
// Body sizes of the main header, the stream header, the bitmap header and the OpenDML extended
// header; each chunk's size field gives these, not the 8-byte chunk header.
constexpr int kMainHeaderBytes = 56;
constexpr int kStreamHeaderBytes = 56;
constexpr int kBitmapHeaderBytes = 40;
constexpr int kDmlhBytes = 248;

const char *ChunkId(AviCodec codec)
{
    // Stream 0's chunk id, with "db" for uncompressed bitmaps and "dc" for compressed frames; the
    // indexes repeat it.
    return codec == AviCodec::Uncompressed ? "00db" : "00dc";
}

void AppendChunkHeader(QByteArray &bytes, const char *code, uint32_t size)
{
    AppendFourCc(bytes, code);
    AppendLe32(bytes, size);
}

int64_t StandardIndexBytes(size_t entries)
{
    // An ix00 chunk is its 8-byte chunk header, a 24-byte index header and 8 bytes per frame; 100
    // frames take 832 bytes.
    return 8 + 24 + 8 * int64_t(entries);
}

int64_t OldIndexBytes(size_t entries)
{
    // An idx1 chunk is its 8-byte header and 16 bytes per frame.
    return 8 + 16 * int64_t(entries);
}

} // namespace

AviWriter::AviWriter(const QString &path)
    : m_path(path)
{
}

AviWriter::~AviWriter()
{
    // An unfinished file is cancelled; after Finish m_file is already empty and nothing happens.
    Discard();
}

bool AviWriter::Fail(const QString &text)
{
    m_error = text;
    Discard();
    return false;
}

void AviWriter::Discard()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

bool AviWriter::WriteAt(int64_t offset, const QByteArray &bytes)
{
    // The write position goes back to m_end so the next Append continues at the file's end; m_end
    // itself does not change.
    if (!m_file->seek(offset) || m_file->write(bytes) != bytes.size())
        return false;
    return m_file->seek(m_end);
}

bool AviWriter::Append(const QByteArray &bytes)
{
    if (m_file->write(bytes) != bytes.size())
        return false;
    m_end += bytes.size();
    return true;
}

bool AviWriter::Open(int width, int height, const AviOptions &options)
{
    Discard();
    m_error.clear();
    // The frame rectangle in the stream header stores width and height in 16 bits, so both must
    // fit in a signed 16-bit value.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return Fail(QStringLiteral("Unsupported frame size %1 x %2").arg(width).arg(height));
    if (options.codec == AviCodec::MotionJpeg
        && (width > kMaxJpegDimension || height > kMaxJpegDimension))
        return Fail(QStringLiteral("Frame too large for Motion JPEG"));
    // Scale and rate are divisors in Headers, so zero is refused.
    if (options.scale == 0 || options.rate == 0 || options.maxRiffLists < 1
        || options.riffLimit < 4096)
        return Fail(QStringLiteral("Invalid recording options"));
    m_options = options;
    m_options.quality = std::clamp(options.quality, 0, 100);
    m_width = width;
    m_height = height;
    m_lists.clear();
    m_indexChunks.clear();
    m_totalFrames = 0;
    m_largestFrame = 0;
    m_end = 0;

    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !QDir(info.absolutePath()).exists())
        return Fail(QStringLiteral("Cannot create ") + m_path);
    if (info.exists() && !info.isFile())
        return Fail(QStringLiteral("Cannot create ") + m_path);
    m_file = std::make_unique<platform::SaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("Cannot create ") + m_path);
    // The headers written here carry zero counts; Finish rewrites them in place.
    if (!StartRiff(true))
        return Fail(QStringLiteral("Cannot write ") + m_path);
    return true;
}

QByteArray AviWriter::Headers() const
{
    const bool uncompressed = m_options.codec == AviCodec::Uncompressed;
    // Rows are padded to four bytes; a width of 101 gives 303 bytes, rounded up to 304.
    const uint32_t stride = uint32_t((m_width * 3 + 3) / 4 * 4);
    const uint32_t imageBytes
        = uncompressed ? stride * uint32_t(m_height) : uint32_t(m_width) * uint32_t(m_height) * 3;
    // The suggested buffer is at least one uncompressed-size image, even before any frame is
    // written.
    const uint32_t suggested = std::max(m_largestFrame, imageBytes);
    // The main header counts only the first RIFF list's frames; the dmlh chunk holds the total.
    const uint32_t firstFrames = m_lists.empty() ? 0 : uint32_t(m_lists.front().entries.size());

    QByteArray avih;
    // Microseconds per frame, rounded; a scale of 1 and a rate of 25 give 40000.
    AppendLe32(avih, uint32_t(1000000.0 * m_options.scale / m_options.rate + 0.5));
    // Maximum bytes per second, estimated from the suggested buffer size and capped at the 32-bit
    // maximum.
    AppendLe32(avih,
               uint32_t(std::min<uint64_t>(uint64_t(suggested) * m_options.rate / m_options.scale,
                                           0xFFFFFFFF)));
    AppendLe32(avih, 0);
    AppendLe32(avih, kAvifHasIndex);
    AppendLe32(avih, firstFrames);
    AppendLe32(avih, 0);
    AppendLe32(avih, 1);
    AppendLe32(avih, suggested);
    AppendLe32(avih, uint32_t(m_width));
    AppendLe32(avih, uint32_t(m_height));
    avih.append(QByteArray(16, '\0'));

    QByteArray strh;
    AppendFourCc(strh, "vids");
    AppendFourCc(strh, uncompressed ? "DIB " : "MJPG");
    AppendLe32(strh, 0);
    AppendLe32(strh, 0); // priority and language
    AppendLe32(strh, 0);
    AppendLe32(strh, m_options.scale);
    AppendLe32(strh, m_options.rate);
    AppendLe32(strh, 0);
    AppendLe32(strh, uint32_t(m_totalFrames));
    AppendLe32(strh, suggested);
    // Quality -1 selects the default, and a sample size of 0 marks frames of varying size.
    AppendLe32(strh, 0xFFFFFFFF);
    AppendLe32(strh, 0);
    AppendLe16(strh, 0);
    AppendLe16(strh, 0);
    AppendLe16(strh, uint16_t(m_width));
    AppendLe16(strh, uint16_t(m_height));

    QByteArray strf;
    AppendLe32(strf, kBitmapHeaderBytes);
    AppendLe32(strf, uint32_t(m_width));
    AppendLe32(strf, uint32_t(m_height));
    // One plane of 24 bits per pixel; the positive height marks bottom-up rows, as FrameBytes
    // writes them.
    AppendLe16(strf, 1);
    AppendLe16(strf, 24);
    if (uncompressed)
        AppendLe32(strf, 0);
    else
        AppendFourCc(strf, "MJPG");
    AppendLe32(strf, imageBytes);
    strf.append(QByteArray(16, '\0'));

    // The super index: one entry per standard index, room for every RIFF list there may be.
    QByteArray indx;
    AppendLe16(indx, 4);
    indx.append(char(0));
    indx.append(char(0)); // an index of indexes
    AppendLe32(indx, uint32_t(m_indexChunks.size()));
    AppendFourCc(indx, ChunkId(m_options.codec));
    indx.append(QByteArray(12, '\0'));
    // Unused slots are written as zeros, so the headers always have the same length; Finish
    // overwrites them at offset 8, which works only because that length is unchanged since Open.
    for (int i = 0; i < m_options.maxRiffLists; ++i) {
        const IndexChunk chunk
            = i < int(m_indexChunks.size()) ? m_indexChunks[size_t(i)] : IndexChunk {0, 0, 0};
        AppendLe64(indx, uint64_t(chunk.offset));
        AppendLe32(indx, chunk.size);
        AppendLe32(indx, chunk.frames);
    }

    QByteArray strl;
    AppendFourCc(strl, "strl");
    AppendChunkHeader(strl, "strh", kStreamHeaderBytes);
    strl.append(strh);
    AppendChunkHeader(strl, "strf", kBitmapHeaderBytes);
    strl.append(strf);
    AppendChunkHeader(strl, "indx", uint32_t(indx.size()));
    strl.append(indx);

    QByteArray odml;
    AppendFourCc(odml, "odml");
    AppendChunkHeader(odml, "dmlh", kDmlhBytes);
    AppendLe32(odml, uint32_t(m_totalFrames));
    odml.append(QByteArray(kDmlhBytes - 4, '\0'));

    QByteArray hdrl;
    AppendFourCc(hdrl, "hdrl");
    AppendChunkHeader(hdrl, "avih", kMainHeaderBytes);
    hdrl.append(avih);
    AppendChunkHeader(hdrl, "LIST", uint32_t(strl.size()));
    hdrl.append(strl);
    AppendChunkHeader(hdrl, "LIST", uint32_t(odml.size()));
    hdrl.append(odml);

    QByteArray out;
    // The first list's size is patched at offset 4 by CloseRiff.
    AppendChunkHeader(out, "RIFF", 0); // written when the first list closes
    AppendFourCc(out, "AVI ");
    AppendChunkHeader(out, "LIST", uint32_t(hdrl.size()));
    out.append(hdrl);
    return out;
}

bool AviWriter::StartRiff(bool first)
{
    RiffList list;
    list.riffStart = m_end;
    QByteArray bytes;
    if (first) {
        bytes = Headers();
    } else {
        AppendChunkHeader(bytes, "RIFF", 0);
        AppendFourCc(bytes, "AVIX");
    }
    // The movi LIST size is a placeholder; moviStart points at the "movi" code, so the size field
    // sits 4 bytes before it.
    AppendChunkHeader(bytes, "LIST", 0);
    list.moviStart = m_end + bytes.size();
    AppendFourCc(bytes, "movi");
    if (!Append(bytes))
        return false;
    m_lists.push_back(std::move(list));
    return true;
}

int64_t AviWriter::RiffSizeWith(int64_t chunkBytes) const
{
    // Predicts the current RIFF list's size if one more chunk of chunkBytes were added, counting
    // from the RIFF header, its ix00 with one more entry and, in the first list only, the idx1.
    const RiffList &list = m_lists.back();
    const size_t entries = list.entries.size() + 1;
    int64_t size = m_end - list.riffStart + chunkBytes + StandardIndexBytes(entries);
    if (m_lists.size() == 1)
        size += OldIndexBytes(entries);
    return size;
}

bool AviWriter::CloseRiff()
{
    RiffList &list = m_lists.back();
    const char *id = ChunkId(m_options.codec);
    const int64_t base = list.moviStart;

    QByteArray ix;
    // The size field excludes the 8-byte chunk header.
    AppendChunkHeader(ix, "ix00", uint32_t(StandardIndexBytes(list.entries.size()) - 8));
    AppendLe16(ix, 2);
    ix.append(char(0));
    ix.append(char(1)); // an index of chunks
    AppendLe32(ix, uint32_t(list.entries.size()));
    AppendFourCc(ix, id);
    // Entry offsets are relative to this base, the movi code, and point at each frame's data past
    // its chunk header.
    AppendLe64(ix, uint64_t(base));
    AppendLe32(ix, 0);
    for (const Entry &entry : list.entries) {
        AppendLe32(ix, uint32_t(entry.offset - base));
        AppendLe32(ix, entry.size); // every frame is a key frame: bit 31 stays clear
    }
    // The super index entry records where this ix00 starts, its full length and the frames it
    // covers.
    m_indexChunks.push_back({m_end, uint32_t(ix.size()), uint32_t(list.entries.size())});
    if (!Append(ix))
        return false;
    QByteArray moviSize;
    // The movi list's size runs from the "movi" code to the end, so the ix00 just appended lies
    // inside it.
    AppendLe32(moviSize, uint32_t(m_end - list.moviStart));
    if (!WriteAt(list.moviStart - 4, moviSize))
        return false;

    // Only the first RIFF list carries an idx1, placed after its movi list.
    if (m_lists.size() == 1) {
        QByteArray idx1;
        AppendChunkHeader(idx1, "idx1", uint32_t(16 * list.entries.size()));
        for (const Entry &entry : list.entries) {
            AppendFourCc(idx1, id);
            AppendLe32(idx1, kAviifKeyFrame);
            // idx1 offsets point at the chunk header relative to the movi code; the first frame's
            // header right after "movi" gives 4.
            AppendLe32(idx1, uint32_t(entry.offset - 8 - list.moviStart));
            AppendLe32(idx1, entry.size);
        }
        if (!Append(idx1))
            return false;
    }
    QByteArray riffSize;
    // The RIFF size excludes its own 8-byte header.
    AppendLe32(riffSize, uint32_t(m_end - list.riffStart - 8));
    return WriteAt(list.riffStart + 4, riffSize);
}

QByteArray AviWriter::FrameBytes(const QImage &frame) const
{
    if (m_options.codec == AviCodec::MotionJpeg)
        return EncodeJpeg(frame, m_options.quality);
    // Bottom-up rows of blue, green and red, each padded to four bytes.
    const QImage image = frame.convertToFormat(QImage::Format_RGB888);
    const int stride = (m_width * 3 + 3) / 4 * 4;
    QByteArray bytes(qsizetype(stride) * m_height, '\0');
    for (int y = 0; y < m_height; ++y) {
        const uchar *source = image.constScanLine(y);
        // Image row y lands at row m_height - 1 - y, and red and blue are swapped to give the
        // blue, green, red order.
        char *target = bytes.data() + qsizetype(m_height - 1 - y) * stride;
        for (int x = 0; x < m_width; ++x) {
            target[3 * x] = char(source[3 * x + 2]);
            target[3 * x + 1] = char(source[3 * x + 1]);
            target[3 * x + 2] = char(source[3 * x]);
        }
    }
    return bytes;
}

bool AviWriter::AddFrame(const QImage &frame)
{
    // Without a successful Open, or after Fail or Finish, no file is open.
    if (!m_file)
        return false;
    // A size mismatch leaves the file open for further frames.
    if (frame.width() != m_width || frame.height() != m_height) {
        m_error = QStringLiteral("The frame's size differs from the recording's");
        return false;
    }
    const QByteArray data = FrameBytes(frame);
    if (data.isEmpty())
        return Fail(QStringLiteral("The frame could not be compressed"));
    // The chunk header plus the data, padded to an even length; 1001 data bytes take 1010.
    const int64_t chunkBytes = 8 + data.size() + (data.size() % 2);
    // Frames that do not fit are refused; the frames written so far stay and Finish completes
    // the file with them.
    if (RiffSizeWith(chunkBytes) > m_options.riffLimit) {
        // Even an empty list cannot hold this frame, so a new list would not help either.
        if (m_lists.back().entries.empty()) {
            m_error = QStringLiteral("The frame is too large for an AVI file");
            return false;
        }
        if (int(m_lists.size()) >= m_options.maxRiffLists) {
            m_error = QStringLiteral("The AVI file has reached its largest size");
            return false;
        }
        // The full list is closed and an AVIX list started; its overhead differs from the first
        // list's, so the fit is checked again.
        if (!CloseRiff() || !StartRiff(false))
            return Fail(QStringLiteral("Cannot write ") + m_path);
        if (RiffSizeWith(chunkBytes) > m_options.riffLimit) {
            m_error = QStringLiteral("The frame is too large for an AVI file");
            return false;
        }
    }
    QByteArray chunk;
    AppendChunkHeader(chunk, ChunkId(m_options.codec), uint32_t(data.size()));
    // The offset of the data past the chunk header; ix00 uses it as it is, and idx1 subtracts 8.
    const int64_t dataOffset = m_end + 8;
    chunk.append(data);
    if (data.size() % 2)
        chunk.append('\0');
    if (!Append(chunk))
        return Fail(QStringLiteral("Cannot write ") + m_path);
    m_lists.back().entries.push_back({dataOffset, uint32_t(data.size())});
    // The largest frame raises the suggested buffer size in the final headers.
    m_largestFrame = std::max(m_largestFrame, uint32_t(data.size()));
    ++m_totalFrames;
    return true;
}

bool AviWriter::Finish()
{
    if (!m_file)
        return false;
    if (!CloseRiff())
        return Fail(QStringLiteral("Cannot write ") + m_path);
    // The headers now carry the final counts; the first list's size was written as it closed.
    QByteArray headers = Headers();
    // The first 8 bytes, "RIFF" and its size, are dropped so the size written when the first list
    // closed stays.
    headers.remove(0, 8); // keep the RIFF size already written
    if (!WriteAt(8, headers))
        return Fail(QStringLiteral("Cannot write ") + m_path);
    // m_file is released either way, so the destructor does not cancel a committed file.
    const bool committed = m_file->commit();
    m_file.reset();
    if (!committed) {
        m_error = QStringLiteral("Cannot write ") + m_path;
        return false;
    }
    return true;
}

} // namespace platform
