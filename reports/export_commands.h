// The export commands of the results views (pictures, stage recordings, options files, DXF) and
// the metafile picture of the clipboard copy; installed once when the program starts.
#pragma once

#include <QImage>

class CLumiscopeView;

namespace exports {

enum Command : int {
    kExportImage = 44130,
    kExportImagePopup = 44131,
    kStartRecording = 44132,
    kAddFrame = 44133,
    kStopRecording = 44134,
    kAddFrameKey = 44135,
    kAutoOptions1 = 44118,
    kAutoOptions5 = 44122,
    kSaveOptions = 44123,
    kSaveAsStartup = 44185,
    kCopyResultLine = 44364,
    kExportResultLine = 44365,
    kCopyPolyline = 44366,
    kExportPolyline = 44367,
    kPaste = 44421,
};

inline const QString kAviSavedMessage = QStringLiteral("AVI file saved");
inline const QString kAviFailedMessage = QStringLiteral("Unable to create AVI file");

// Adds the command handler to the results views and the metafile writer to the clipboard copy;
// doing it again changes nothing.
void InstallExportServices();

// The stage recording's steps.
void StartRecording(CLumiscopeView &view);
// The window's picture as a frame of the document's recording; nothing without one.
void AddRecordingFrame(CLumiscopeView &view);
void StopRecording(CLumiscopeView &view);
// The window drawn off screen at its size on the background colour.
QImage RenderFrame(CLumiscopeView &view);

} // namespace exports
