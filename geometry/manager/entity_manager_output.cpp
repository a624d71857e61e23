// What the entity manager turns into output beyond the drawing pass: data tips, context menus,
// the back buffer and the copies of a view on the clipboard.
#include "geometry/manager/entity_manager.h"

#include "framework/files/windows_1252.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>

#include <climits>

namespace {

// Process-wide copy format for every manager whose own format is kCopyDefault. Only
// SetDefaultCopyFormat changes it, and only to bitmap or metafile.
int s_defaultCopyFormat = CEntityManager::kCopyMetafile;

// The writer is a function-local static that is created on first use and shared by all managers.
// CopyAsMetafile fails while it is empty.
CEntityManager::MetafileWriter &MetafileWriterSlot()
{
    static CEntityManager::MetafileWriter writer;
    return writer;
}

const char *const kPlainText = "text/plain";
// The MIME type under which an enhanced metafile travels on the clipboard.
const char *const kMetafileMime = "image/x-emf";

// Returns null when the application object is not a QGuiApplication. Every clipboard method below
// checks for null and fails rather than calling QGuiApplication::clipboard.
QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
}

} // namespace

// --- data tips

int CEntityManager::NextDataTipMode(int mode) const
{
    // The cycle runs off, min, max, value, then extended only when maintenance tips are on,
    // otherwise back to off. Any unlisted mode, extended included, goes to off.
    switch (mode) {
    case kTipsOff:
        return kTipsMin;
    case kTipsMin:
        return kTipsMax;
    case kTipsMax:
        return kTipsValue;
    case kTipsValue:
        return m_maintenanceTips ? kTipsExtended : kTipsOff;
    default:
        return kTipsOff;
    }
}

int CEntityManager::SetDataTipMode(int mode, bool save)
{
    const int previous = m_dataTipMode;
    // Modes outside the range from kTipsExtended to kTipsValue change nothing and are not saved.
    if (mode < kTipsExtended || mode > kTipsValue)
        return previous;
    // A step advances along the cycle and skips the excluded mode once. For example, from kTipsMin
    // with kTipsMax excluded, the result is kTipsValue. A direct request for the excluded mode is
    // ignored, but the state is still saved when asked.
    if (mode == kTipsStep) {
        int next = NextDataTipMode(m_dataTipMode);
        if (next == m_excludedDataTipMode)
            next = NextDataTipMode(next);
        m_dataTipMode = next;
    } else if (mode != m_excludedDataTipMode) {
        m_dataTipMode = mode;
    }
    if (save)
        SaveDrawingAidState(kAidDataTips);
    return previous;
}

bool CEntityManager::DataTipAt(int x, int y, CViewTransform &viewport, QString &text,
                               CEntity *&entity, QBX_ViewWindow *window, int groupFilter)
{
    entity = nullptr;
    if (m_dataTipMode == kTipsOff)
        return false;
    // The viewport's own tip mode is swapped for the manager's during the pick and put back
    // afterwards, so the pick sees the manager's mode without it staying on the viewport.
    const int viewMode = viewport.GetDataTipMode();
    viewport.SetDataTipMode(m_dataTipMode);
    CPickQuery query;
    query.point = QPoint(x, y);
    query.viewport = &viewport;
    query.code = kQueryDataTip;
    query.window = window;
    query.groupFilter = groupFilter;
    const bool found = PickAt(query);
    viewport.SetDataTipMode(viewMode);
    // Text and entity are copied from the query whether or not the pick found anything.
    text = query.text;
    entity = query.entity;
    return found;
}

// --- context menu

void CEntityManager::SetDefaultContextMenu(int menuId, int popupIndex)
{
    m_defaultMenuId = menuId;
    m_defaultPopupIndex = popupIndex;
}

bool CEntityManager::ShowContextMenu(CContextMenuRequest &request)
{
    request.entity = nullptr;
    int menuId = request.menuId;
    int popupIndex = request.popupIndex;
    CEntity *entity = nullptr;
    // Only a request for the default menu (id 0, popup -1) picks under the cursor. An explicit
    // menu is shown as given, with no entity and the second selection set untouched.
    if (menuId == 0 && popupIndex == -1) {
        // Clearing first leaves the second set holding only the picked entity, or nothing.
        ClearSelectionSet(SelectionSet::Second);
        if (request.viewport) {
            CPickQuery query;
            query.point = request.point;
            query.viewport = request.viewport;
            query.code = kQueryContextMenu;
            query.window = request.window;
            query.groupFilter = request.groupFilter;
            if (PickAt(query)) {
                NotifyEntityChanged(query.entity);
                query.entity->AddToSelectionSet(SelectionSet::Second);
                NotifyEntityChanged(query.entity);
            }
        }
        menuId = m_defaultMenuId;
        popupIndex = m_defaultPopupIndex;
        // The selected entity's own menu replaces the default only when it names both an id and a
        // popup. Otherwise the default menu is shown, with the entity still handed to the host.
        if (GetSelectionKind(SelectionSet::Second) != kKindNone) {
            entity = GetFirstSelected(SelectionSet::Second);
            const int ownId = entity->GetContextMenuId();
            const int ownPopup = entity->GetContextMenuPopup();
            if (ownId != 0 && ownPopup != -1) {
                menuId = ownId;
                popupIndex = ownPopup;
            }
        }
    }
    // Without a host, or when the host lacks the chosen popup, the call fails with request.entity
    // left null.
    if (!request.host || !request.host->HasPopup(menuId, popupIndex))
        return false;
    request.entity = entity;
    request.chosenMenuId = menuId;
    request.chosenPopupIndex = popupIndex;
    // With handBack the caller receives the choice in the request and shows the menu itself.
    // PrepareContextMenu runs only when the manager tracks the popup.
    if (request.handBack)
        return true;
    if (entity)
        entity->PrepareContextMenu();
    request.host->TrackPopup(menuId, popupIndex, entity, request.point, request.window);
    return true;
}

// --- back buffer

void CEntityManager::SetActiveBackBuffer(CBackBuffer *buffer)
{
    // A null buffer falls back to the manager's own buffer, so m_activeBuffer is never null after
    // this call.
    m_activeBuffer = buffer ? buffer : &m_ownBuffer;
}

void CEntityManager::BackBufferCommand(int command)
{
    // Commands other than off and stale are ignored.
    if (command == kBufferOff)
        m_activeBuffer->SwitchOff();
    else if (command == kBufferStale)
        m_activeBuffer->Recreate();
}

void CEntityManager::CreateBackBuffer(const QPaintDevice &reference, int width, int height)
{
    // Both sizes at INT_MAX mean the reference device's size is used, and only in that case is the
    // device size remembered.
    if (width == INT_MAX && height == INT_MAX) {
        width = reference.width();
        height = reference.height();
        m_bufferDeviceSize = QSize(width, height);
    }
    // A buffer that already has an image keeps it, so a new size takes effect only once the buffer
    // no longer has one.
    if (m_activeBuffer->HasImage())
        return;
    const qreal ratio = reference.devicePixelRatioF();
    // Sizes arrive in device-independent pixels and the buffer gets physical ones. For example,
    // 800x600 at ratio 1.5 becomes 1200x900, with the ratio passed along.
    m_activeBuffer->Create(int(width * ratio), int(height * ratio), ratio);
}

// --- clipboard copies

int CEntityManager::GetCopyFormat(int &scale) const
{
    scale = m_copyScale;
    return m_copyFormat;
}

void CEntityManager::SetCopyFormat(int format, int scale)
{
    // Default and metafile always get scale 1, bitmap keeps the given scale, and unknown formats
    // leave the setting unchanged. The scale is not checked here; CopyAsBitmap falls back to 1 for
    // anything but 1, 2 or 4.
    switch (format) {
    case kCopyDefault:
    case kCopyMetafile:
        m_copyFormat = format;
        m_copyScale = 1;
        break;
    case kCopyBitmap:
        m_copyFormat = format;
        m_copyScale = scale;
        break;
    default:
        break;
    }
}

bool CEntityManager::IsMonochromeCopy() const
{
    const int format = m_copyFormat == kCopyDefault ? s_defaultCopyFormat : m_copyFormat;
    // The default format resolves to the process-wide one first. Bitmaps at scale 2 or 4 are the
    // ones CopyAsBitmap turns into black and white.
    return format == kCopyBitmap && (m_copyScale == 2 || m_copyScale == 4);
}

int CEntityManager::GetDefaultCopyFormat()
{
    return s_defaultCopyFormat;
}

void CEntityManager::SetDefaultCopyFormat(int format)
{
    // Any other value, kCopyDefault included, is ignored, so the process-wide default always names
    // a concrete format.
    if (format == kCopyBitmap || format == kCopyMetafile)
        s_defaultCopyFormat = format;
}

void CEntityManager::SetMetafileWriter(MetafileWriter writer)
{
    MetafileWriterSlot() = std::move(writer);
}

bool CEntityManager::CopyToClipboard(QBX_ViewWindow *window, CViewTransform &viewport,
                                     const PictureDrawer &draw)
{
    // kCopyDefault resolves to the process-wide default. Any other unknown format returns false
    // without touching the clipboard.
    const int format = m_copyFormat == kCopyDefault ? s_defaultCopyFormat : m_copyFormat;
    if (format == kCopyBitmap)
        return CopyAsBitmap(window, viewport, m_copyScale, draw);
    if (format == kCopyMetafile)
        return CopyAsMetafile(window, viewport, draw);
    return false;
}

QImage CEntityManager::ToMonochrome(const QImage &picture)
{
    // The colours become their greys first (as the greyscale output shows them), and the greys
    // are spread into black and white dots: each contour band keeps a grey of its own, where a
    // plain threshold would turn most bands into one white or one black area.
    return picture.convertToFormat(QImage::Format_Grayscale8)
        .convertToFormat(QImage::Format_Mono, Qt::DiffuseDither | Qt::MonoOnly);
}

bool CEntityManager::CopyAsBitmap(QBX_ViewWindow *window, CViewTransform &viewport, int scale,
                                  const PictureDrawer &draw)
{
    QClipboard *clipboard = Clipboard();
    if (!window || !clipboard)
        return false;
    // Only the scales a user can choose; anything else would make an absurd picture.
    if (scale != 1 && scale != 2 && scale != 4)
        scale = 1;
    // For example, a 640x480 viewport at scale 2 gives a 1280x960 image. The pixel count is
    // multiplied in 64 bits so that a huge view cannot overflow int before it is compared with
    // kMaxPixels.
    const QPoint viewSize = viewport.GetViewportSize();
    const int width = viewSize.x() * scale;
    const int height = viewSize.y() * scale;
    if (width <= 0 || height <= 0 || qint64(width) * height > CBackBuffer::kMaxPixels)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // An enlarged copy is the window's picture with more pixels: everything drawn, the legend and
    // the texts and line widths included, keeps its place and its size relative to the window.
    image.setDevicePixelRatio(scale);
    // The background is filled before drawing, since RGB32 has no transparency for the entities to
    // be drawn over.
    image.fill(ColourToQColor(m_backgroundColour));
    {
        // The painter lives in its own block so it has ended before the image is reset, converted
        // and handed on.
        QPainter painter(&image);
        if (draw)
            draw(painter);
        else
            DrawEntities(painter, viewport, kPassScreen);
    }
    // The ratio goes back to 1 so that the clipboard receives the full pixel size rather than a
    // logical size divided by the scale.
    image.setDevicePixelRatio(1.0);
    if (scale != 1)
        image = ToMonochrome(image);
    // The clipboard takes ownership of the QMimeData.
    auto *data = new QMimeData;
    data->setImageData(image);
    clipboard->setMimeData(data);
    return true;
}

bool CEntityManager::CopyAsMetafile(QBX_ViewWindow *window, CViewTransform &viewport,
                                    const PictureDrawer &draw)
{
    QClipboard *clipboard = Clipboard();
    const MetafileWriter &writer = MetafileWriterSlot();
    if (!window || !writer || !clipboard)
        return false;
    const QRect client = window->GetClientRect();
    // Screen pixels at the screen's resolution, in 0.01 mm.
    const double dpi = viewport.GetScreenLogPixels() > 0 ? viewport.GetScreenLogPixels() : 96.0;
    // Example: 800 pixels at 96 dpi give 800 * 2540 / 96 + 0.5 = 21167.2, truncated to 21167
    // hundredths of a millimetre. A non-positive resolution falls back to 96.
    const QSize himetric(int(client.width() * 2540.0 / dpi + 0.5),
                         int(client.height() * 2540.0 / dpi + 0.5));
    // The grid is hidden only while the writer draws, so the metafile carries no grid, and it is
    // shown again before the clipboard is touched.
    const bool gridShown = m_grid.shown;
    m_grid.shown = false;
    auto data = std::make_unique<QMimeData>();
    // The writer receives the pixel size, the physical size, a callback that draws the entities or
    // the caller's picture, and the mime data to fill.
    const bool written = writer(
        client.size(), himetric,
        [&](QPainter &painter) {
            if (draw)
                draw(painter);
            else
                DrawEntities(painter, viewport, kPassMetafile);
        },
        *data);
    m_grid.shown = gridShown;
    // The clipboard content is replaced only after a successful write; otherwise the unique_ptr
    // frees the data.
    if (written)
        clipboard->setMimeData(data.release());
    return true;
}

// --- clipboard text

QString CEntityManager::ClipboardMimeType(const QString &formatName)
{
    // Lower-cases the trimmed name, keeps the ASCII letters and digits, and collapses each run of
    // other characters into one dash that is never leading or trailing. For example, " My Format_2
    // " gives "application/x-my-format-2". Non-ASCII letters count as separators, and a name with
    // no ASCII letter or digit yields an empty string.
    QString name;
    bool dash = false;
    for (const QChar c : formatName.trimmed().toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            if (dash && !name.isEmpty())
                name += QLatin1Char('-');
            name += c;
            dash = false;
        } else {
            dash = true;
        }
    }
    if (name.isEmpty())
        return {};
    return QStringLiteral("application/x-") + name;
}

QString CEntityManager::ReadClipboardText(const QString &formatName)
{
    QClipboard *clipboard = Clipboard();
    if (!clipboard)
        return {};
    const QMimeData *data = clipboard->mimeData();
    if (!data)
        return {};
    // An empty format name reads the clipboard's plain text. A named format is read through its
    // MIME type and decoded as Windows-1252.
    if (formatName.isEmpty())
        return data->hasText() ? data->text() : QString();
    const QString mime = ClipboardMimeType(formatName);
    if (mime.isEmpty() || !data->hasFormat(mime))
        return {};
    // The data carries its size; a zero byte still ends the text as it does for other programs.
    QByteArray bytes = data->data(mime);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return DecodeWindows1252(bytes);
}

bool CEntityManager::WriteClipboardText(const QString &text, const QString &formatName)
{
    QClipboard *clipboard = Clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    // Mirrors ReadClipboardText: an empty name writes plain text, and a named one writes
    // Windows-1252 bytes under its application/x- type, replacing everything on the clipboard.
    if (formatName.isEmpty()) {
        data->setText(text);
    } else {
        const QString mime = ClipboardMimeType(formatName);
        // A name without letters or digits fails before the clipboard is touched.
        if (mime.isEmpty())
            return false;
        data->setData(mime, EncodeWindows1252(text));
    }
    clipboard->setMimeData(data.release());
    return true;
}
