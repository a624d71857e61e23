// A recording of a results window's pictures that the document holds while the user records:
// each frame is appended, and deleting the recorder completes the recording's file.
#pragma once

class QImage;

class CFrameRecorder
{
public:
    virtual ~CFrameRecorder() = default;
    // False when the frame was not taken (another size, or the recording failed).
    virtual bool AddFrame(const QImage &frame) = 0;
    // False once anything failed.
    virtual bool IsOk() const = 0;
};
