/*
 * A picture tool built on the rectangle tool: the picture fills the rectangle between start and
 * end point or, in original size, sits at its own pixel size from the start point. LoadImage fills
 * the picture through CPictureLoader and picks the transparent colour. Registration marks are kept
 * as screen offsets from the start point: the first two mark old positions, the last two new ones,
 * and ScaleToRegistration moves and scales the rectangle so the old marks land on the new ones. In
 * original size, hit testing, containment, screen extent and drawing all use the own-size corner.
 */
#include "tools/image_tool.h"

#include "framework/app/message_box.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_codes.h"
#include "tools/picture_loader.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kUserSelection = 24;
constexpr int kMarkHalfSize = 13;
constexpr int kOwnSizeMargin = 38;
constexpr double kRegistrationTolerance = 0.001;
const char *const kMarkNames[4] = {"A (old)", "B (old)", "A (new)", "B (new)"};

// Inclusive on all sides, whichever corner each point is.
bool inBox(double x, double y, const CGeoPoint &a, const CGeoPoint &b)
{
    return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y)
        && y <= std::max(a.y, b.y);
}

QColor qColour(std::uint32_t bgr)
{
    return ColourToQColor(bgr);
}

} // namespace

// Only transparency and image settings are offered; the tool starts scaled with the drawing and
// without an exterior line.
CMeasure_Image::CMeasure_Image()
{
    SetToolKind(kImage);
    SetDefaultsName(QStringLiteral("Image"));
    CMeasureCapabilities &caps = Capabilities();
    caps.hatch = false;
    caps.fill = false;
    caps.lineStyle = false;
    caps.colour = false;
    caps.exteriorLine = false;
    caps.transparency = true;
    caps.image = true;
    SetExteriorLine(false);
    SetImageScaleStyle(kScaleWithDrawing);
}

// The picture is cleared first, so a failed load leaves no picture. A picture the user picks while
// scaled with the drawing sets m_ownSizeOnce, and the next Draw then sizes it to its pixels once.
// The light colour is computed only on the first successful load, so later pictures keep that
// transparent colour.
bool CMeasure_Image::LoadImage(bool quiet, const QString &path, bool chosenByUser)
{
    if (path.isEmpty())
        return false;
    if (chosenByUser && GetImageScaleStyle() == kScaleWithDrawing)
        m_ownSizeOnce = true;
    m_picture = QImage();
    CPictureLoader loader;
    if (loader.LoadFromFile(path))
        m_picture = loader.TakePicture();
    if (chosenByUser && !m_picture.isNull()) {
        GetStyle().fileName = QFileInfo(path).fileName();
        GetStyle().pathName = QFileInfo(path).absoluteFilePath();
    }
    if (m_picture.isNull() && !quiet)
        QBX_MessageBox(QString::fromLatin1(kUnableToLoad).arg(path));
    if (!m_picture.isNull() && !m_lightColourComputed) {
        m_lightColour = DominantLightColour(m_picture);
        m_lightColourComputed = true;
    }
    GetStyle().transparentColor = m_picture.isNull() ? 0xFFFFFF : m_lightColour;
    return !m_picture.isNull();
}

// The behind-geometry flag is set again after the base call, so the value from values holds
// whatever that call does. Each load is quiet, so a single message covers both failed tries, and
// the stored names are those of values whether or not a load worked.
void CMeasure_Image::SetImageProperties(const CToolImageValues &values)
{
    SetImageBehindGeometry(values.behindGeometry);
    CMeasure::SetImageProperties(values);
    SetImageBehindGeometry(values.behindGeometry);
    if (!LoadImage(true, values.fileName) && !LoadImage(true, values.pathName))
        QBX_MessageBox(QStringLiteral("Unable to load image file: %1\nTried to load from same "
                                      "location as the tools file\nand from: %2")
                           .arg(values.fileName, values.pathName));
    GetStyle().fileName = values.fileName;
    GetStyle().pathName = values.pathName;
}

// Marks are set in order: setting one clears every later one. Example: start at screen (100,200),
// click at (130,250) stores (30,50). Because offsets are in pixels, a mark's world position
// changes with zoom.
void CMeasure_Image::SetRegistrationPoint(int index, int x, int y, const CViewTransform &viewport)
{
    if (index < 0 || index > 3)
        return;
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    m_registration[std::size_t(index)] = QPoint(x - origin.x(), y - origin.y());
    for (int later = index + 1; later < 4; ++later)
        m_registration[std::size_t(later)] = QPoint(-1, -1);
}

QPoint CMeasure_Image::GetRegistrationPoint(int index) const
{
    return index >= 0 && index < 4 ? m_registration[std::size_t(index)] : QPoint(-1, -1);
}

// Marks 2 and 3 (the new A and B) back in world coordinates at the current view.
void CMeasure_Image::GetNewRegistrationPoints(const CViewTransform &viewport, CGeoPoint &a,
                                              CGeoPoint &b) const
{
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    const QPointF pa = viewport.ScreenToWorldPoint(origin + m_registration[2]);
    const QPointF pb = viewport.ScreenToWorldPoint(origin + m_registration[3]);
    a = CGeoPoint(pa.x(), pa.y());
    b = CGeoPoint(pb.x(), pb.y());
}

// Start's screen position plus the picture's pixel size, taken back to world, so the corner moves
// with zoom.
CGeoPoint CMeasure_Image::OwnSizeCorner(const CViewTransform &viewport) const
{
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    const QSize size = GetImageSize();
    const QPointF corner
        = viewport.ScreenToWorld(origin.x() + size.width(), origin.y() + size.height());
    return CGeoPoint(corner.x(), corner.y());
}

// A nearly zero old or new span in x or y returns with nothing changed, which keeps the divisions
// below finite. Example: old A (0,0), old B (10,10), start (-5,5), new A (100,100), new B
// (120,120) gives sx = sy = 2 and a new start at (90,110). The end lies width*sx right of and
// height*sy below it. Afterwards the picture scales with the drawing.
void CMeasure_Image::ScaleToRegistration(double ax, double ay, double bx, double by,
                                         const CViewTransform &viewport)
{
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = IsOriginalSize() ? OwnSizeCorner(viewport) : GetEndPoint();
    const double width = std::fabs(end.x - start.x);
    const double height = std::fabs(end.y - start.y);
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    const QPointF oldA = viewport.ScreenToWorldPoint(origin + m_registration[0]);
    const QPointF oldB = viewport.ScreenToWorldPoint(origin + m_registration[1]);
    if (std::fabs(bx - ax) < kRegistrationTolerance || std::fabs(by - ay) < kRegistrationTolerance
        || std::fabs(oldB.x() - oldA.x()) < kRegistrationTolerance
        || std::fabs(oldB.y() - oldA.y()) < kRegistrationTolerance)
        return;
    const double sx = (bx - ax) / (oldB.x() - oldA.x());
    const double sy = (by - ay) / (oldB.y() - oldA.y());
    const double newStartX = ax - (oldA.x() - start.x) * sx;
    const double newStartY = ay - (oldA.y() - start.y) * sy;
    SetStartPoint(newStartX, newStartY);
    SetEndPoint(newStartX + width * sx, newStartY - height * sy);
    SetImageScaleStyle(kScaleWithDrawing);
    RecalcExtents();
}

// In original size the picture has no resize handles: anywhere inside moves it.
int CMeasure_Image::GetCursor(const CViewTransform &viewport, QPoint pixel)
{
    if (!IsOriginalSize())
        return CMeasure_Rectangle::GetCursor(viewport, pixel);
    const QPointF world = viewport.ScreenToWorldPoint(pixel);
    return ContainsPoint(&viewport, world.x(), world.y(), true) ? CursorId::SizeAll
                                                                : CursorId::Arrow;
}

bool CMeasure_Image::HitTest(const CViewTransform &viewport, QPoint pixel)
{
    if (!IsOriginalSize())
        return CMeasure_Rectangle::HitTest(viewport, pixel);
    const QPointF world = viewport.ScreenToWorldPoint(pixel);
    if (!ContainsPoint(&viewport, world.x(), world.y(), true))
        return false;
    // The whole picture is picked, as no handle applies in original size.
    SetPickedVertex(kPickedWhole);
    return true;
}

bool CMeasure_Image::ContainsPoint(const CViewTransform *viewport, double x, double y,
                                   bool edgesInside) const
{
    // Without a viewport the own-size corner can't be found, so the rectangle's test is used.
    if (!IsOriginalSize() || !viewport)
        return CMeasure_Rectangle::ContainsPoint(viewport, x, y, edgesInside);
    return inBox(x, y, GetStartPoint(), OwnSizeCorner(*viewport));
}

void CMeasure_Image::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                   const QBX_ViewWindow *window) const
{
    if (!IsOriginalSize()) {
        CMeasure_Rectangle::GetScreenRect(rect, viewport, window);
        return;
    }
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    const QSize size = GetImageSize();
    // The picture's pixels plus kOwnSizeMargin on every side.
    rect
        = {origin.x() - kOwnSizeMargin, origin.y() - kOwnSizeMargin,
           origin.x() + size.width() + kOwnSizeMargin, origin.y() + size.height() + kOwnSizeMargin};
}

void CMeasure_Image::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || m_picture.isNull() || GetNumVertices() < 2)
        return;
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    QSize size;
    // Also resets the end point to the own-size corner, so the rectangle follows the picture; the
    // one-shot flag is cleared here so it sizes only one draw.
    if (IsOriginalSize() || m_ownSizeOnce) {
        m_ownSizeOnce = false;
        size = GetImageSize();
        const CGeoPoint corner = OwnSizeCorner(viewport);
        SetEndPoint(corner.x, corner.y);
    } else {
        const CGeoPoint end = GetEndPoint();
        const QPoint far = viewport.WorldToScreen(end.x, end.y);
        size = QSize(std::abs(far.x() - origin.x()), std::abs(far.y() - origin.y()));
    }
    const QRect target(origin, size);
    const CMeasureStyle &style = GetStyle();
    dc.save();
    if (style.transparent) {
        // The transparent colour's pixels let the drawing through.
        QImage picture = m_picture.convertToFormat(QImage::Format_ARGB32);
        // Alpha is ignored in the comparison by setting its byte on both sides; matching pixels
        // become fully transparent.
        const QRgb clear = qColour(style.transparentColor).rgb() | 0xFF000000u;
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] | 0xFF000000u) == clear)
                    line[x] = 0;
        }
        dc.drawImage(target, picture);
    } else if (style.alpha && style.alphaPercent > 0) {
        // 50 percent gives int(127.5) = 127, an opacity of about 0.498; percentages over 100 stop
        // at fully opaque.
        dc.setOpacity(std::min(255, int(style.alphaPercent * 2.55)) / 255.0);
        dc.drawImage(target, m_picture);
    } else if (style.alpha) {
        // 0 percent darkens what lies below by the picture (the bitwise AND of the colours).
        dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        dc.drawImage(target, m_picture);
    } else {
        dc.drawImage(target, m_picture);
    }
    // Restoring here keeps opacity and composition mode from reaching the hatch and handles.
    dc.restore();
    if (IsInSelectionSet(kUserSelection)) {
        dc.save();
        dc.setBackgroundMode(Qt::TransparentMode);
        dc.setPen(Qt::NoPen);
        dc.setBrush(
            QBrush(qColour(viewport.MapOutputColour(GetSelectedColor())), Qt::FDiagPattern));
        dc.drawRect(target);
        dc.restore();
    }
    // Marks show only when display is on and the first mark has been set.
    if (m_registrationDisplay && m_registration[0] != QPoint(-1, -1))
        DrawRegistrationMarks(dc, viewport);
    if (IsOriginalSize())
        DrawGrips(dc, viewport, {start});
    else
        DrawHandles(dc, viewport);
}

void CMeasure_Image::DrawRegistrationMarks(QPainter &dc, const CViewTransform &viewport)
{
    const CGeoPoint start = GetStartPoint();
    const QPoint origin = viewport.WorldToScreen(start.x, start.y);
    dc.save();
    // A wide white pass under a thin magenta one outlines each cross; unset marks are skipped.
    for (const auto &[colour, width] :
         {std::pair {QColor(Qt::white), 3}, std::pair {QColor(255, 0, 255), 1}}) {
        dc.setPen(QPen(colour, width));
        for (int i = 0; i < 4; ++i) {
            if (m_registration[std::size_t(i)] == QPoint(-1, -1))
                continue;
            const QPoint p = origin + m_registration[std::size_t(i)];
            dc.drawLine(p.x() - kMarkHalfSize, p.y(), p.x() + kMarkHalfSize, p.y());
            dc.drawLine(p.x(), p.y() - kMarkHalfSize, p.x(), p.y() + kMarkHalfSize);
        }
    }
    // A tenth of the device's horizontal DPI, at least 1 pixel (9 at 96 DPI); 10 when the painter
    // has no device.
    const int offset = std::max(1, dc.device() ? dc.device()->logicalDpiX() / 10 : 10);
    for (int i = 0; i < 4; ++i) {
        if (m_registration[std::size_t(i)] == QPoint(-1, -1))
            continue;
        const QPoint p = origin + m_registration[std::size_t(i)] + QPoint(offset, offset);
        const QPointF world = viewport.ScreenToWorldPoint(p);
        GetLabelStyle().Draw(dc, viewport, QString::fromLatin1(kMarkNames[i]), world.x(), world.y(),
                             0, 0xFF0000, 0xFFFFFF, 5);
    }
    dc.restore();
}

// The base copy brings the style but not the picture, so it is reloaded quietly from the stored
// path.
void CMeasure_Image::CopyFrom(const CEntity &other)
{
    CMeasure_Rectangle::CopyFrom(other);
    LoadImage(true, GetStyle().pathName);
}

void RegisterImageTool()
{
    CMeasure::RegisterKind(CMeasure::kImage, [] { return std::make_unique<CMeasure_Image>(); });
}
