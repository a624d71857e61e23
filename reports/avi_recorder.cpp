/*
 * Writes images into an AVI file, creating the writer only when the first frame arrives. At that
 * point it takes the compression options from the chooser set with SetCompressionChooser, or from
 * the compression dialog when none is set. Every frame must match the expected size, or the first
 * frame's size when none was given. The destructor calls Finish, which returns true only if frames
 * were written.
 */
#include "reports/avi_recorder.h"

#include "reports/avi_file_dlg.h"

#include <QImage>

namespace {

CAviRecorder::CompressionChooser &Chooser()
{
    static CAviRecorder::CompressionChooser chooser;
    return chooser;
}

} // namespace

CAviRecorder::CompressionChooser CAviRecorder::SetCompressionChooser(CompressionChooser chooser)
{
    // Returning the replaced chooser lets a caller put it back later; an empty chooser brings back
    // the dialog.
    CompressionChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

CAviRecorder::CAviRecorder(const QString &path, int expectedWidth, int expectedHeight)
    : m_path(path)
    , m_expectedWidth(expectedWidth)
    , m_expectedHeight(expectedHeight)
{
}

CAviRecorder::~CAviRecorder()
{
    Finish();
}

bool CAviRecorder::AddFrame(const QImage &frame)
{
    if (!m_ok || m_finished || frame.isNull())
        return false;
    // A negative expected size accepts any first frame; after that the size is fixed to that
    // frame's.
    if ((m_expectedWidth >= 0 && frame.width() != m_expectedWidth)
        || (m_expectedHeight >= 0 && frame.height() != m_expectedHeight))
        return false;
    m_expectedWidth = frame.width();
    m_expectedHeight = frame.height();
    if (!m_writer) {
        platform::AviOptions options;
        options.scale = kFrameUnits;
        options.rate = kUnitsPerSecond;
        const CompressionChooser &chooser = Chooser();
        const bool chosen = chooser ? chooser(options) : CAviCompressionDlg::Choose(options);
        // Cancelling the choice stops the recorder for good, because m_ok stays false.
        if (!chosen) {
            m_ok = false;
            return false;
        }
        m_writer = std::make_unique<platform::AviWriter>(m_path);
        if (!m_writer->Open(frame.width(), frame.height(), options)) {
            m_ok = false;
            return false;
        }
    }
    if (!m_writer->AddFrame(frame)) {
        // A writer that closed itself lost the file; one that only refused the frame goes on.
        if (!m_writer->IsOpen())
            m_ok = false;
        return false;
    }
    ++m_frames;
    return true;
}

bool CAviRecorder::Finish()
{
    // Later calls, the destructor's among them, return the first result again without closing
    // again.
    if (m_finished)
        return m_ok && m_frames > 0;
    m_finished = true;
    if (!m_writer || !m_writer->IsOpen())
        return false;
    if (!m_writer->Finish())
        m_ok = false;
    return m_ok && m_frames > 0;
}
