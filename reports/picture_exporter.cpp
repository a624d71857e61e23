/*
 * Exports what a window draws to a JPEG, bitmap, enhanced metafile or Windows metafile. The
 * remembered size and type are read from the settings key, offered in the Save dialog, and written
 * back once the user confirms. ChooseFile turns the chosen size into two scales; PictureSize,
 * PixelRatio and DrawingSize are all derived from those scales. Bitmaps are painted off screen
 * with the ratio as device pixel ratio, while metafiles are recorded at the window's own size.
 * ExportViewPicture lays the results view out at DrawingSize during the export and sets its
 * transform back afterwards.
 */
#include "reports/picture_exporter.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/draw/colour_helpers.h"
#include "framework/files/file_names.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_generator_cursor.h"
#include "platform/metafile/emf_paint_device.h"
#include "platform/metafile/wmf_converter.h"
#include "reports/dib.h"
#include "reports/image_save_dialog.h"
#include "views/results_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QString kTypeValue = QStringLiteral("itype");
const QString kFactorValue = QStringLiteral("ifactor");
const QString kWidthValue = QStringLiteral("iwidth");
const QString kHeightValue = QStringLiteral("iheight");
const QString kFileTypeValue = QStringLiteral("filetype");

double ScreenDpi(const QWidget &view)
{
    // A zero or negative DPI from the widget falls back to 96, so the metafile still gets a usable
    // resolution.
    return view.logicalDpiX() > 0 ? view.logicalDpiX() : 96.0;
}

} // namespace

CPictureExporter::CPictureExporter(QBX_View *view)
    : m_pView(view)
{
}

CPictureExporter::CPictureExporter(CLumiscopeView *view)
    : m_pView(view)
{
    // Only a results window gets this callback; with the other constructor it stays empty and
    // RenderMetafile skips it.
    if (view)
        m_metafileOutput = [view](bool on) { view->SetMetafileOutput(on); };
}

CPictureExporter::~CPictureExporter() = default;

void CPictureExporter::LoadSettings()
{
    CRegistryKey key;
    if (m_settingsKey.isEmpty() || !key.Open(m_settingsKey, false))
        return;
    // A missing value or one that is not a whole number leaves the field at its current value. The
    // text is cut to 260 characters before it is parsed.
    auto read = [&key](const QString &name, int &field) {
        const QString text = key.ReadString(name, QString()).left(260).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok)
            field = value;
    };
    read(kTypeValue, m_sizeMode);
    read(kFactorValue, m_factor);
    read(kWidthValue, m_width);
    read(kHeightValue, m_height);
    read(kFileTypeValue, m_fileType);
    // Settings written by hand are kept within what the dialog offers.
    if (m_sizeMode != 0 && m_sizeMode != 1)
        m_sizeMode = 0;
    // The factor is kept between 1 and 6, and the pixel sizes within the dialog's own limits.
    m_factor = std::clamp(m_factor, 1, 6);
    m_width = std::clamp(m_width, JXImageSaveDialog::kMinimumSize, JXImageSaveDialog::kMaximumSize);
    m_height
        = std::clamp(m_height, JXImageSaveDialog::kMinimumSize, JXImageSaveDialog::kMaximumSize);
    // An unknown type falls back to kNone, which makes the dialog start on its first filter.
    if (m_fileType < kNone || m_fileType > kWmf)
        m_fileType = kNone;
}

void CPictureExporter::SaveSettings() const
{
    CRegistryKey key;
    if (m_settingsKey.isEmpty() || !key.Open(m_settingsKey, true))
        return;
    // If "itype" cannot be written, the other values are not attempted.
    if (!key.WriteString(kTypeValue, QString::number(m_sizeMode)))
        return;
    key.WriteString(kFactorValue, QString::number(m_factor));
    key.WriteString(kWidthValue, QString::number(m_width));
    key.WriteString(kHeightValue, QString::number(m_height));
    key.WriteString(kFileTypeValue, QString::number(m_fileType));
}

int CPictureExporter::ChooseFile()
{
    if (!m_pView)
        return kNone;
    // Both sizes are at least 1, so the scale divisions below never divide by zero.
    const int windowWidth = std::max(1, m_pView->width());
    const int windowHeight = std::max(1, m_pView->height());
    JXImageSaveDialog dialog(m_pView);
    // Beside the model, as the other exports: not wherever the program was started or where the
    // last file dialog was left.
    if (const QString folder = GetExportFolder(m_pView->GetDocument()); !folder.isEmpty())
        dialog.setDirectory(folder);
    if (m_sizeMode == 1)
        dialog.SetPixelMode(windowWidth, windowHeight, m_width, m_height);
    else
        dialog.SetFactorMode(m_factor, windowWidth, windowHeight);
    dialog.SetFilterIndex(m_fileType);
    // Any result other than 1 means the dialog was cancelled, and nothing is exported.
    if (dialog.DoModal() != 1)
        return kNone;
    const QString path = dialog.GetPathName();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpg"))
        m_fileType = kJpeg;
    else if (extension == QLatin1String("bmp"))
        m_fileType = kBmp;
    else if (extension == QLatin1String("emf"))
        m_fileType = kEmf;
    else if (extension == QLatin1String("wmf"))
        m_fileType = kWmf;
    else {
        // A name with another extension is written as the type chosen in the dialog (it starts
        // at the remembered one): the user chose a picture and gets one, never nothing at all.
        m_fileType = dialog.GetFilterIndex();
    }
    // Metafiles are always recorded at the window's size, so a size chosen for them is dropped and
    // the scales go back to 1.
    int mode = 0, factor = 1, width = windowWidth, height = windowHeight;
    if (!dialog.GetChosenSize(mode, factor, width, height) || m_fileType == kEmf
        || m_fileType == kWmf) {
        m_scaleX = m_scaleY = 1.0;
        m_sizeMode = dialog.GetChosenSize(mode, factor, width, height) ? mode : 0;
        m_factor = 1;
        m_width = windowWidth;
        m_height = windowHeight;
    } else {
        m_sizeMode = mode;
        m_factor = factor;
        m_width = width;
        m_height = height;
        // The added half pixel makes the truncation in PictureSize land on the chosen size. For
        // example, a window 800 wide with 1600 chosen gives 1600.5/800 = 2.000625, and int(800 ×
        // 2.000625) = 1600 rather than 1599.
        m_scaleX = (width + 0.5) / windowWidth;
        m_scaleY = (height + 0.5) / windowHeight;
    }
    m_path = path;
    return m_fileType;
}

bool CPictureExporter::Export()
{
    // The wait cursor stays up for the whole rendering and writing.
    CMeshWaitCursor wait;
    // The error is cleared first, so GetError only describes this export.
    m_error.clear();
    switch (m_fileType) {
    case kJpeg:
        return WriteJpeg();
    case kBmp:
        return WriteBmp();
    case kEmf:
        return WriteEmf();
    case kWmf:
        return WriteWmf();
    default:
        return false;
    }
}

QSize CPictureExporter::PictureSize() const
{
    if (!m_pView)
        return {};
    int width = m_pView->width();
    int height = m_pView->height();
    // With unit scales the window's size is returned unchanged, with no rounding.
    if (m_scaleX != 1.0 || m_scaleY != 1.0) {
        width = int(width * m_scaleX);
        height = int(height * m_scaleY);
    }
    return {width, height};
}

double CPictureExporter::PixelRatio() const
{
    // An enlarged picture is the window drawn with more pixels: texts, the legend and line
    // widths grow with it. A pixel size grows them by the smaller of its two scales, so that a
    // stretched picture shows more of the model rather than shrunken texts.
    if (m_sizeMode == 0 && m_factor > 1 && std::fabs(m_scaleX - m_factor) < 0.01
        && std::fabs(m_scaleY - m_factor) < 0.01)
        return m_factor;
    // Example: an 800×400 window exported at 1600×1200 gives scales 2.000625 and 3.00125. The
    // ratio is 2.000625, and DrawingSize becomes 800×600, which shows more of the world
    // vertically.
    const double ratio = std::min(m_scaleX, m_scaleY);
    return std::isfinite(ratio) ? std::max(1.0, ratio) : 1.0;
}

QSize CPictureExporter::DrawingSize() const
{
    const QSize picture = PictureSize();
    const double ratio = PixelRatio();
    return {std::max(1, int(std::lround(picture.width() / ratio))),
            std::max(1, int(std::lround(picture.height() / ratio)))};
}

QImage CPictureExporter::RenderPicture()
{
    if (!m_pView)
        return {};
    const QSize size = PictureSize();
    const int width = size.width();
    const int height = size.height();
    // The check is made in 64 bits so a huge width times height cannot overflow. It rejects
    // pictures above 2^28 pixels, for example anything larger than 16384×16384.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels) {
        m_error
            = QStringLiteral("The picture of %1 x %2 pixels is too large.").arg(width).arg(height);
        return {};
    }
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) {
        m_error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                      .arg(width)
                      .arg(height);
        return {};
    }
    // With this device pixel ratio, the painter works in DrawingSize units while filling every
    // real pixel. It is set back to 1 afterwards, so the saved file carries the true pixel size.
    picture.setDevicePixelRatio(PixelRatio());
    picture.fill(ColourToQColor(m_background));
    QPainter painter(&picture);
    m_pView->OnDraw(painter);
    painter.end();
    picture.setDevicePixelRatio(1.0);
    return picture;
}

bool CPictureExporter::WriteJpeg()
{
    const QImage picture = RenderPicture();
    if (picture.isNull())
        return false;
    // The JPEG is always written at quality 100.
    return dib::WriteJpegFile(dib::BitmapToDib(picture), kJpegQuality, m_path, &m_error);
}

bool CPictureExporter::WriteBmp()
{
    const QImage picture = RenderPicture();
    if (picture.isNull())
        return false;
    const QByteArray bitmap = dib::BitmapToDib(picture);
    return dib::WritePictureFile(
        m_path, [&bitmap](QIODevice &file) { return dib::WriteDibFile(file, bitmap); }, m_error);
}

QByteArray CPictureExporter::RenderMetafile()
{
    if (!m_pView)
        return {};
    platform::EmfPaintDevice device(m_pView->size(), ScreenDpi(*m_pView));
    device.SetDescription(QStringLiteral("Quillmoore"), QStringLiteral("Copy"));
    QPainter painter(&device);
    // The results window is told it is drawing into a metafile only during OnDraw, and the flag is
    // switched off before the painter ends.
    if (m_metafileOutput)
        m_metafileOutput(true);
    m_pView->OnDraw(painter);
    if (m_metafileOutput)
        m_metafileOutput(false);
    painter.end();
    return device.GetEmf();
}

bool CPictureExporter::WriteEmf()
{
    const QByteArray emf = RenderMetafile();
    // An empty recording is reported as a failure to write the path, because no file is produced.
    if (emf.isEmpty()) {
        m_error = QStringLiteral("Cannot write ") + m_path;
        return false;
    }
    return dib::WritePictureFile(m_path, emf, m_error);
}

bool CPictureExporter::WriteWmf()
{
    QString reason;
    // The conversion's reason text is not passed on; the error names only the path.
    const QByteArray wmf = platform::EmfToWmf(RenderMetafile(), &reason);
    if (wmf.isEmpty()) {
        m_error = QStringLiteral("Cannot write ") + m_path;
        return false;
    }
    return dib::WritePictureFile(m_path, wmf, m_error);
}

namespace {

// Runs the Save dialog over the remembered settings and remembers the choice; false when nothing
// is to be exported.
bool ChooseExport(CPictureExporter &exporter)
{
    // Every export command shares one settings key under the program's root key.
    exporter.SetSettingsKey(
        settingskeys::SettingsKeyFor(settingskeys::kImageDlg, settingskeys::ProgramRootKey()));
    exporter.LoadSettings();
    if (exporter.ChooseFile() == CPictureExporter::kNone)
        return false;
    // Settings are saved only after a confirmed choice, so a cancelled dialog leaves the previous
    // ones in place.
    exporter.SaveSettings();
    return true;
}

void ReportExportFailure(const CPictureExporter &exporter)
{
    QBX_MessageBox(QStringLiteral("Unable to export the picture %1\n%2")
                       .arg(exporter.m_path, exporter.GetError()));
}

} // namespace

void ExportViewPicture(CLumiscopeView &view)
{
    CPictureExporter exporter(&view);
    if (!ChooseExport(exporter))
        return;

    // The window's transform draws the picture: same world window, more pixels (and, for a
    // picture larger than the factor, more of the world).
    CViewTransform &transform = view.GetTransform();
    CEntityManager *manager
        = view.GetLumiscopeDoc() ? &view.GetLumiscopeDoc()->GetEntityManagerObject() : nullptr;
    // SaveViewState must come before the viewport change, and RestoreViewState after the export.
    // Without this pairing, the window would keep the enlarged layout.
    transform.SaveViewState();
    const QSize drawing = exporter.DrawingSize();
    transform.SetViewportSize(drawing.width(), drawing.height());
    // The entity manager's back buffer is off while exporting and is left stale afterwards.
    // Invalidate then redraws the window from scratch.
    if (manager)
        manager->BackBufferCommand(CEntityManager::kBufferOff);
    const bool written = exporter.Export();
    if (manager)
        manager->BackBufferCommand(CEntityManager::kBufferStale);
    transform.RestoreViewState();
    view.Invalidate(true);
    if (!written)
        ReportExportFailure(exporter);
}

void ExportWindowPicture(QBX_View &view)
{
    CPictureExporter exporter(&view);
    if (!ChooseExport(exporter))
        return;
    // Chart windows lay themselves out for any painter size, so no transform is saved or restored.
    const bool written = exporter.Export();
    view.update();
    if (!written)
        ReportExportFailure(exporter);
}
