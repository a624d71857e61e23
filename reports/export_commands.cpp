/*
 * Routes the results views' export command ids to picture export, stage recording, options files
 * and DXF copy and paste, and decides which of those menu entries are enabled or checked. One
 * static handler is registered with the results views, and the clipboard copy is given a metafile
 * writer that draws into an EMF device. Recording runs in order: StartRecording hands a recorder
 * to the document and adds the first frame, AddRecordingFrame renders the view into it, and
 * StopRecording takes the recorder back, finishes it and reports. The document names the recording
 * view, so only that view can add frames or stop.
 */
#include "reports/export_commands.h"

#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "framework/app/message_box.h"
#include "framework/draw/colour_helpers.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_generator_cursor.h"
#include "platform/metafile/emf_paint_device.h"
#include "reports/avi_file_dlg.h"
#include "reports/avi_recorder.h"
#include "reports/dxf_commands.h"
#include "reports/options_file.h"
#include "reports/picture_exporter.h"
#include "views/results_view.h"
#include "views/results_view_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace exports {

namespace {

const char *const kMetafileMime = "image/x-emf";
// Menu text of the auto-options entries is cut to this many characters.
constexpr int kAutoOptionsTextLength = 25;

// False without a document; otherwise true only when the document's recording view is this very
// view.
bool IsRecordingView(const CLumiscopeView &view)
{
    const CLumiscopeDoc *document = view.GetLumiscopeDoc();
    return document && document->GetRecordingView() == &view;
}

class CExportCommandHandler : public CResultsViewCommandHandler
{
public:
    bool OnCommand(CLumiscopeView &view, int id) override
    {
        switch (id) {
        case kExportImagePopup:
            // The popup entry clears the view's context-menu flag first; apart from that it acts
            // as kExportImage.
            view.m_bInContextMenu = false;
            ExportViewPicture(view);
            return true;
        case kExportImage:
            ExportViewPicture(view);
            return true;
        case kStartRecording:
            StartRecording(view);
            return true;
        case kAddFrame:
        case kAddFrameKey:
            AddRecordingFrame(view);
            return true;
        case kStopRecording:
            StopRecording(view);
            return true;
        case kSaveOptions:
            optionsfile::SaveOptions(view);
            return true;
        case kSaveAsStartup:
            optionsfile::SaveAsStartup(view);
            return true;
        case kCopyResultLine:
        case kExportResultLine:
            dxf::ExportResultLine(view, id == kCopyResultLine);
            return true;
        case kCopyPolyline:
        case kExportPolyline:
            dxf::ExportSelection(view, id == kCopyPolyline);
            return true;
        case kPaste:
            if (dxf::CanPaste(view))
                dxf::Paste(view);
            return true;
        default:
            // The five ids map to options file numbers 1 to 5: for example 44120 - 44118 + 1 gives
            // file 3.
            if (id >= kAutoOptions1 && id <= kAutoOptions5) {
                optionsfile::LoadOptionsFile(view, id - kAutoOptions1 + 1);
                return true;
            }
            return false;
        }
    }

    bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) override
    {
        const CLumiscopeDoc *document = view.GetLumiscopeDoc();
        switch (command.id) {
        case kExportImage:
        case kExportImagePopup:
        case kSaveOptions:
        case kSaveAsStartup:
        case kCopyResultLine:
        case kExportResultLine:
        case kCopyPolyline:
        case kExportPolyline:
            command.Enable(true);
            return true;
        case kStartRecording: {
            const bool mine = IsRecordingView(view);
            // Enabled when no view records or this view does, so a recording in another view
            // disables it here; checked only in the recording view.
            command.Enable(document && (!document->GetRecordingView() || mine));
            command.SetCheck(mine);
            return true;
        }
        case kAddFrame:
        case kStopRecording:
            command.Enable(IsRecordingView(view));
            return true;
        case kPaste:
            command.Enable(dxf::CanPaste(view));
            return true;
        default:
            // The entry is enabled only when the numbered options file has a name, and shows that
            // name cut to kAutoOptionsTextLength characters.
            if (command.id >= kAutoOptions1 && command.id <= kAutoOptions5) {
                QString name;
                command.Enable(
                    optionsfile::GetOptionsFileName(command.id - kAutoOptions1 + 1, name));
                command.SetText(name.left(kAutoOptionsTextLength));
                return true;
            }
            return false;
        }
    }
};

bool WriteClipboardMetafile(QSize pixels, QSize himetric,
                            const std::function<void(QPainter &)> &draw, QMimeData &data)
{
    // Rejecting empty sizes first keeps the dpi division below from dividing by zero.
    if (pixels.isEmpty() || himetric.isEmpty())
        return false;
    // Himetric units are hundredths of a millimetre, 2540 to the inch: 1000 pixels across 25400
    // himetric (10 inches) gives 100 dpi.
    const double dpi = pixels.width() * 2540.0 / himetric.width();
    platform::EmfPaintDevice device(pixels, dpi, himetric);
    device.SetDescription(QStringLiteral("Quillmoore"), QString());
    QPainter painter(&device);
    draw(painter);
    // The painter is ended before GetEmf so the drawing is complete when the metafile bytes are
    // taken.
    painter.end();
    data.setData(QString::fromLatin1(kMetafileMime), device.GetEmf());
    return true;
}

} // namespace

void InstallExportServices()
{
    static CExportCommandHandler handler;
    resultsview::AddCommandHandler(&handler);
    CEntityManager::SetMetafileWriter(WriteClipboardMetafile);
}

QImage RenderFrame(CLumiscopeView &view)
{
    const QSize size = view.size();
    if (size.isEmpty())
        return {};
    QImage frame(size, QImage::Format_RGB32);
    if (frame.isNull())
        return {};
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    // The frame starts filled with the document's background colour, or white without a document,
    // before the view draws over it.
    frame.fill(ColourToQColor(document ? document->GetEntityManagerObject().GetBackgroundColour()
                                       : CEntityManager::kWhite));
    QPainter painter(&frame);
    view.OnDraw(painter);
    painter.end();
    return frame;
}

void StartRecording(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return;
    CAviFileDlg dialog(&view);
    // Beside the model (for an archive, beside the archive): tunnel.fea records tunnel.avi.
    if (view.GetResultsMesh() && !document->GetPathName().isEmpty()) {
        const QFileInfo model(document->GetPathName());
        dialog.SetFileName(model.absolutePath() + QLatin1Char('/') + model.completeBaseName()
                           + QStringLiteral(".avi"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    document->StartRecording(&view, std::make_unique<CAviRecorder>(dialog.GetFileName()));
    // The first frame is taken as soon as recording starts.
    AddRecordingFrame(view);
}

void AddRecordingFrame(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    CFrameRecorder *recorder = document ? document->GetRecorder() : nullptr;
    if (!recorder)
        return;
    {
        // The wait cursor covers only rendering and storing the frame; the beep follows once it is
        // gone.
        CMeshWaitCursor wait;
        recorder->AddFrame(RenderFrame(view));
    }
    QApplication::beep();
}

void StopRecording(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document || !document->GetRecorder())
        return;
    std::unique_ptr<CFrameRecorder> recorder = document->EndRecording();
    auto *avi = dynamic_cast<CAviRecorder *>(recorder.get());
    // An AVI recorder counts as saved only if Finish succeeds and it is still OK; any other
    // recorder reports IsOk alone.
    const bool saved = avi ? avi->Finish() && avi->IsOk() : recorder->IsOk();
    QBX_MessageBox(saved ? kAviSavedMessage : kAviFailedMessage);
}

} // namespace exports
