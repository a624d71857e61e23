/*
 * Turns QPainter calls into metafile records through an emf writer, remembering which GDI objects
 * and modes the recorded device already has so that each is written only when it changes.
 * updateState stores the painter's transform, pen, brush, font and clip; the draw functions map
 * points through the transform to clamped integer device coordinates, then select what they need,
 * which first applies a pending clip. One pen, one brush and one font slot are reused: an object
 * is deleted only after a stock object replaces it in the selection. A clip is its bounding
 * rectangle, recorded inside a SaveDc that the next clip change or end() restores.
 */
#include "platform/metafile/emf_paint_engine.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// GDI coordinates stay well inside what its 32-bit arithmetic can scale.
constexpr double kCoordinateLimit = 1 << 26;

// COLORREF order, red in the low byte, then green, then blue; alpha is dropped. Example: (255,
// 128, 0) gives 0x000080FF.
uint32_t ToColourRef(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}

// Custom dash patterns and any other style become solid.
uint32_t PenStyleOf(Qt::PenStyle style)
{
    switch (style) {
    case Qt::NoPen:
        return emf::kPenNull;
    case Qt::DashLine:
        return emf::kPenDash;
    case Qt::DotLine:
        return emf::kPenDot;
    case Qt::DashDotLine:
        return emf::kPenDashDot;
    case Qt::DashDotDotLine:
        return emf::kPenDashDotDot;
    default:
        return emf::kPenSolid;
    }
}

// The GDI hatch of a Qt pattern; -1 for patterns GDI has none of.
int HatchOf(Qt::BrushStyle style)
{
    // GDI's hatch numbers: horizontal, vertical, forward diagonal, backward diagonal, cross,
    // diagonal cross.
    switch (style) {
    case Qt::HorPattern:
        return 0;
    case Qt::VerPattern:
        return 1;
    case Qt::FDiagPattern:
        return 2;
    case Qt::BDiagPattern:
        return 3;
    case Qt::CrossPattern:
        return 4;
    case Qt::DiagCrossPattern:
        return 5;
    default:
        return -1;
    }
}

QPaintEngine::PaintEngineFeatures Features()
{
    // Transforms, clips and paths are handled here; gradients and pattern pictures are left to
    // the painter, which draws them as pictures.
    return QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform
        | QPaintEngine::PainterPaths | QPaintEngine::AlphaBlend | QPaintEngine::Antialiasing
        | QPaintEngine::BrushStroke | QPaintEngine::ConstantOpacity | QPaintEngine::MaskedBrush
        | QPaintEngine::PatternTransform;
}

} // namespace

EmfPaintEngine::EmfPaintEngine(double dpi)
    : QPaintEngine(Features())
    , m_dpi(dpi > 0 ? dpi : 96.0)
{
}

bool EmfPaintEngine::begin(QPaintDevice *)
{
    // Each begin writes the starting modes: text map mode (one logical unit per device pixel),
    // transparent text background, text placed by the left end of its baseline, and alternate
    // filling, which m_fillMode now records.
    m_writer.SetMapMode(emf::kMapModeText);
    m_writer.SetBkMode(emf::kBkTransparent);
    m_writer.SetTextAlign(emf::kTextAlignBaselineLeft);
    m_writer.SetPolyFillMode(emf::kFillAlternate);
    m_fillMode = emf::kFillAlternate;
    m_fillModeKnown = true;
    setActive(true);
    return true;
}

bool EmfPaintEngine::end()
{
    // Restores the clip's saved state, so no SaveDc stays open at the end of the records.
    if (m_clipApplied)
        m_writer.RestoreDc();
    m_clipApplied = false;
    setActive(false);
    return true;
}

void EmfPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyFont)
        m_font = state.font();
    // The transform is stored above first, so a path clip arriving with a new transform is mapped
    // by it. Only a bounding rectangle in device coordinates is kept; a change of the enabled flag
    // alone keeps the last rectangle.
    if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
        m_clipEnabled = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
        if (flags & DirtyClipPath)
            m_clip = m_transform.mapRect(state.clipPath().boundingRect()).toAlignedRect();
        else if (flags & DirtyClipRegion)
            m_clip = m_transform.map(state.clipRegion()).boundingRect();
        m_clipDirty = true;
    }
}

// Rounded to the nearest integer and clamped to plus or minus 2^26: an x of 1e9 after the
// transform becomes 67108864.
QPoint EmfPaintEngine::Map(const QPointF &point) const
{
    const QPointF p = m_transform.map(point);
    auto clamp = [](double v) {
        return int(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
    };
    return {clamp(p.x()), clamp(p.y())};
}

std::vector<QPoint> EmfPaintEngine::MapPolygon(const QPolygonF &polygon) const
{
    std::vector<QPoint> points;
    points.reserve(size_t(polygon.size()));
    for (const QPointF &p : polygon)
        points.push_back(Map(p));
    return points;
}

bool EmfPaintEngine::IsAxisAligned() const
{
    // Identity, translation and scaling keep rectangles and ellipses axis-aligned; rotation or
    // shear sends them through drawPath as polygons.
    return m_transform.type() <= QTransform::TxScale;
}

void EmfPaintEngine::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // A clip lives between a save and a restore of the device state. The saved state holds
    // stock objects only, so that restoring never selects an object deleted since; after the
    // restore every object and mode is selected again before it is used.
    if (m_clipApplied) {
        m_writer.RestoreDc();
        m_penKnown = m_brushKnown = m_fontSelected = m_textColourKnown = m_fillModeKnown = false;
    }
    // A disabled clip closes the old save without opening a new one.
    m_clipApplied = m_clipEnabled;
    if (!m_clipEnabled)
        return;
    m_writer.SelectObject(emf::kStockNullPen);
    m_writer.SelectObject(emf::kStockNullBrush);
    m_writer.SelectObject(emf::kStockSystemFont);
    m_penKnown = m_brushKnown = m_fontSelected = false;
    m_writer.SaveDc();
    m_writer.IntersectClipRect(m_clip);
}

void EmfPaintEngine::SelectPen(bool use)
{
    ApplyClip();
    PenKey key;
    // use false, Qt::NoPen or a fully transparent colour all become the null pen.
    if (!use || m_pen.style() == Qt::NoPen || m_pen.color().alpha() == 0) {
        key.style = emf::kPenNull;
    } else {
        key.style = PenStyleOf(m_pen.style());
        double width = m_pen.widthF();
        // A non-cosmetic pen scales by the square root of the transform's area factor: width 2
        // under a uniform scale of 3 gives determinant 9, factor 3, width 6. Widths round to at
        // least 1.
        if (!m_pen.isCosmetic())
            width *= std::sqrt(std::abs(m_transform.determinant()));
        key.width = std::max(1, int(std::lround(width)));
        key.colour = ToColourRef(m_pen.color());
    }
    if (m_penKnown && key == m_selectedPen)
        return;
    m_penKnown = true;
    m_selectedPen = key;
    if (key.style == emf::kPenNull) {
        m_writer.SelectObject(emf::kStockNullPen);
        return;
    }
    // The old pen leaves the selection for a stock pen before it is deleted, as an object must not
    // be deleted while selected.
    if (m_penCreated) {
        m_writer.SelectObject(emf::kStockBlackPen);
        m_writer.DeleteObject(emf::kPenSlot);
    }
    m_writer.CreatePen(emf::kPenSlot, key.style, key.width, key.colour);
    m_writer.SelectObject(emf::kPenSlot);
    m_penCreated = true;
}

void EmfPaintEngine::SelectBrush(bool use)
{
    ApplyClip();
    BrushKey key;
    const Qt::BrushStyle style = m_brush.style();
    if (!use || style == Qt::NoBrush || m_brush.color().alpha() == 0) {
        key.style = emf::kBrushNull;
    } else {
        key.colour = ToColourRef(m_brush.color());
        const int hatch = HatchOf(style);
        // Patterns without a GDI hatch fill solid in the brush colour; hatch stays 0 for solid
        // brushes.
        key.style = hatch >= 0 ? emf::kBrushHatched : emf::kBrushSolid;
        key.hatch = uint32_t(std::max(hatch, 0));
    }
    if (m_brushKnown && key == m_selectedBrush)
        return;
    m_brushKnown = true;
    m_selectedBrush = key;
    if (key.style == emf::kBrushNull) {
        m_writer.SelectObject(emf::kStockNullBrush);
        return;
    }
    if (m_brushCreated) {
        m_writer.SelectObject(emf::kStockNullBrush);
        m_writer.DeleteObject(emf::kBrushSlot);
    }
    m_writer.CreateBrush(emf::kBrushSlot, key.style, key.colour, key.hatch);
    m_writer.SelectObject(emf::kBrushSlot);
    m_brushCreated = true;
}

void EmfPaintEngine::SelectFillMode(Qt::FillRule rule)
{
    // Nothing is written when the mode matches the one recorded; after a clip restore
    // m_fillModeKnown is false and the mode is written again.
    const uint32_t mode = rule == Qt::WindingFill ? emf::kFillWinding : emf::kFillAlternate;
    if (m_fillModeKnown && mode == m_fillMode)
        return;
    m_fillModeKnown = true;
    m_fillMode = mode;
    m_writer.SetPolyFillMode(mode);
}

void EmfPaintEngine::drawPath(const QPainterPath &path)
{
    if (path.isEmpty())
        return;
    // Curves are flattened by toSubpathPolygons; all subpaths go into one record so holes follow
    // the fill rule.
    const QList<QPolygonF> subpaths = path.toSubpathPolygons();
    std::vector<std::vector<QPoint>> polygons;
    polygons.reserve(size_t(subpaths.size()));
    for (const QPolygonF &subpath : subpaths)
        polygons.push_back(MapPolygon(subpath));
    // Fill and outline are separate records: the polygons with the null pen, then the same points
    // as polylines with the pen.
    if (m_brush.style() != Qt::NoBrush) {
        SelectFillMode(path.fillRule());
        SelectPen(false);
        SelectBrush(true);
        m_writer.PolyPolygon(polygons);
    }
    if (m_pen.style() != Qt::NoPen) {
        SelectPen(true);
        m_writer.PolyPolyline(polygons);
    }
}

void EmfPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    // Fewer than two points draw nothing.
    if (!points || count < 2)
        return;
    std::vector<QPoint> mapped;
    mapped.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        mapped.push_back(Map(points[i]));
    // Polyline mode only strokes; the other modes fill with their rule and outline in one polygon
    // record.
    if (mode == PolylineMode) {
        SelectPen(true);
        m_writer.PolyPolyline({mapped});
        return;
    }
    SelectFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    SelectPen(true);
    SelectBrush(true);
    m_writer.PolyPolygon({mapped});
}

void EmfPaintEngine::drawLines(const QLineF *lines, int count)
{
    // Each line is its own two-point polyline within a single record.
    if (!lines || count <= 0 || m_pen.style() == Qt::NoPen)
        return;
    std::vector<std::vector<QPoint>> segments;
    segments.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        segments.push_back({Map(lines[i].p1()), Map(lines[i].p2())});
    SelectPen(true);
    m_writer.PolyPolyline(segments);
}

void EmfPaintEngine::drawRects(const QRectF *rects, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!IsAxisAligned()) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
            continue;
        }
        SelectPen(true);
        SelectBrush(true);
        const QPoint a = Map(rects[i].topLeft());
        const QPoint b = Map(rects[i].bottomRight());
        // normalized swaps the corners when a negative scale flips the rectangle.
        m_writer.Rectangle(QRect(a, b).normalized());
    }
}

void EmfPaintEngine::drawEllipse(const QRectF &rect)
{
    if (!IsAxisAligned()) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    SelectPen(true);
    SelectBrush(true);
    // The ellipse is written as its bounding box, normalized as in drawRects.
    m_writer.Ellipse(QRect(Map(rect.topLeft()), Map(rect.bottomRight())).normalized());
}

void EmfPaintEngine::drawTextItem(const QPointF &point, const QTextItem &item)
{
    const QString text = item.text();
    if (text.isEmpty())
        return;
    ApplyClip();
    const QFont font = item.font();
    // The character height in pixels on this device, scaled like the rest of the drawing.
    double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0;
    // (m11, m12) is where a unit step along x lands: its length scales the character height and
    // its direction gives the text's angle.
    const double scale = std::hypot(m_transform.m11(), m_transform.m12());
    pixels *= scale > 0 ? scale : 1.0;
    const double angle = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;

    emf::Font wanted;
    // A negative height asks GDI for the character height rather than the cell height. Escapement
    // is in tenths of a degree counterclockwise, while Qt's y-down rotation runs clockwise: a 30
    // degree rotation gives -300.
    wanted.height = -std::max(1, int(std::lround(pixels)));
    wanted.escapement = int(std::lround(-angle * 10.0));
    wanted.weight = font.bold() ? 700 : 400;
    wanted.italic = font.italic();
    wanted.underline = font.underline();
    wanted.strikeOut = font.strikeOut();
    wanted.face = font.family();
    // The font slot is recreated only when a field differs; otherwise it is at most selected again
    // after a clip restore cleared m_fontSelected.
    const bool same = m_fontCreated && wanted.height == m_selectedFont.height
        && wanted.escapement == m_selectedFont.escapement && wanted.weight == m_selectedFont.weight
        && wanted.italic == m_selectedFont.italic && wanted.underline == m_selectedFont.underline
        && wanted.strikeOut == m_selectedFont.strikeOut && wanted.face == m_selectedFont.face;
    if (!same) {
        if (m_fontCreated) {
            m_writer.SelectObject(emf::kStockSystemFont);
            m_writer.DeleteObject(emf::kFontSlot);
        }
        m_writer.CreateFont(emf::kFontSlot, wanted);
        m_fontCreated = true;
        m_fontSelected = false;
        m_selectedFont = wanted;
    }
    if (!m_fontSelected) {
        m_writer.SelectObject(emf::kFontSlot);
        m_fontSelected = true;
    }
    // Text takes the pen's colour, as QPainter draws text with the pen.
    const uint32_t colour = ToColourRef(m_pen.color());
    if (!m_textColourKnown || colour != m_textColour) {
        m_textColourKnown = true;
        m_textColour = colour;
        m_writer.SetTextColor(colour);
    }
    // Advances are measured at the scaled pixel size, one per UTF-16 unit, each character on its
    // own, so the record's spacing follows the device size.
    QFont measured = font;
    measured.setPixelSize(std::max(1, int(std::lround(pixels))));
    const QFontMetricsF metrics(measured);
    std::vector<int> advances;
    advances.reserve(size_t(text.size()));
    for (const QChar c : text)
        advances.push_back(int(std::lround(metrics.horizontalAdvance(c))));
    m_writer.TextOut(Map(point), text, advances);
}

void EmfPaintEngine::drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source)
{
    drawImage(target, pixmap.toImage(), source);
}

void EmfPaintEngine::drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                               Qt::ImageConversionFlags)
{
    if (image.isNull())
        return;
    ApplyClip();
    // The source rectangle is rounded outward to whole pixels before the copy.
    QImage part = image.copy(source.toAlignedRect());
    if (part.hasAlphaChannel()) {
        // Metafile bitmaps are opaque: transparent pixels show the white page.
        QImage flat(part.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, part);
        painter.end();
        part = flat;
    }
    // Only the target's bounding box in device space is used; the image is stretched upright into
    // it.
    const QRect box = m_transform.mapRect(target).toAlignedRect();
    m_writer.StretchImage(box, part);
}

} // namespace platform
