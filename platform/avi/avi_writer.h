// Writes an AVI file of one video stream frame by frame: RIFF chunks of uncompressed 24-bit
// frames or of Motion-JPEG frames (through libjpeg). The file follows the OpenDML extension:
// the first RIFF list and every further "AVIX" list stay below the size limit, each has its
// own standard index, a super index in the stream header points at them, and the first list
// also carries the old-style index, so players that know only that index play its frames.
// The file is written beside its final name and takes that name only when Finish completes it.
#pragma once

#include "platform/save_file.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class AviCodec { Uncompressed, MotionJpeg };

struct AviOptions
{
    static constexpr int64_t kDefaultRiffLimit = int64_t(1) << 30; // 1 GiB per RIFF list
    static constexpr int kMaxRiffLists = 256;

    AviCodec codec = AviCodec::Uncompressed;
    int quality = 90; // Motion JPEG only, 0 to 100
    // Frames per second = rate / scale.
    uint32_t scale = 1;
    uint32_t rate = 15;
    int64_t riffLimit = kDefaultRiffLimit;
    int maxRiffLists = kMaxRiffLists;
};

class AviWriter
{
public:
    explicit AviWriter(const QString &path);
    ~AviWriter();
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // Creates the file for frames of the size; false (with Error) when it cannot.
    bool Open(int width, int height, const AviOptions &options);
    // Appends the picture, which must have the size given to Open. False when it is refused
    // (another size, or no room left within the format's limits: the writer stays open) or
    // cannot be written (the file is dropped and the writer closed).
    bool AddFrame(const QImage &frame);
    // Writes the indexes and headers and gives the file its name; the writer is closed after.
    bool Finish();
    // Drops the file being written.
    void Discard();

    bool IsOpen() const { return m_file != nullptr; }
    int GetFrameCount() const { return m_totalFrames; }
    QString GetError() const { return m_error; }

private:
    struct Entry
    {
        int64_t offset; // of the chunk's data
        uint32_t size;
    };
    struct RiffList
    {
        int64_t riffStart; // "RIFF" fourcc
        int64_t moviStart; // "movi" fourcc
        std::vector<Entry> entries;
    };
    struct IndexChunk
    {
        int64_t offset;
        uint32_t size;
        uint32_t frames;
    };

    bool Fail(const QString &text);
    bool WriteAt(int64_t offset, const QByteArray &bytes);
    bool Append(const QByteArray &bytes);
    QByteArray FrameBytes(const QImage &frame) const;
    QByteArray Headers() const;
    bool StartRiff(bool first);
    bool CloseRiff();
    // The size of the current RIFF list once the frame chunk and its indexes are in.
    int64_t RiffSizeWith(int64_t chunkBytes) const;

    QString m_path;
    std::unique_ptr<platform::SaveFile> m_file;
    AviOptions m_options;
    int m_width = 0;
    int m_height = 0;
    int64_t m_end = 0;
    std::vector<RiffList> m_lists;
    std::vector<IndexChunk> m_indexChunks;
    int m_totalFrames = 0;
    uint32_t m_largestFrame = 0;
    QString m_error;
};

} // namespace platform
