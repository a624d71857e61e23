// The recording of a results window as an AVI file: the first frame fixes the picture size and
// asks for the compressor; every later frame of that size is appended; frames of another size
// (the window was resized) are dropped. Deleting the recorder completes the file.
#pragma once

#include "document/frame_recorder.h"
#include "platform/avi/avi_writer.h"

#include <QString>

#include <functional>
#include <memory>

class CAviRecorder : public CFrameRecorder
{
public:
    // Each frame lasts 10 units of a 15-a-second stream: two thirds of a second.
    static constexpr uint32_t kFrameUnits = 10;
    static constexpr uint32_t kUnitsPerSecond = 15;

    // Chooses the compressor before the first frame; false when the user cancels. The default
    // shows the compression dialog; tests replace it. SetCompressionChooser returns the previous.
    using CompressionChooser = std::function<bool(platform::AviOptions &options)>;
    static CompressionChooser SetCompressionChooser(CompressionChooser chooser);

    // -1 accepts any size for the first frame.
    CAviRecorder(const QString &path, int expectedWidth = -1, int expectedHeight = -1);
    ~CAviRecorder() override;

    bool AddFrame(const QImage &frame) override;
    bool IsOk() const override { return m_ok; }
    // Completes the file now; false when it could not be completed (or nothing was recorded).
    bool Finish();

    int GetFrameCount() const { return m_frames; }
    QString GetPath() const { return m_path; }

private:
    QString m_path;
    int m_expectedWidth;
    int m_expectedHeight;
    std::unique_ptr<platform::AviWriter> m_writer;
    int m_frames = 0;
    bool m_ok = true;
    bool m_finished = false;
};
