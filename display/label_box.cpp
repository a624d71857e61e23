// CLabelBox: measuring, drawing and hit-testing captions.
#include "display/label_box.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"

#include <QPainter>

#include <cstdlib>
#include <cstring>

namespace {

constexpr QBX_Colour kBlack = 0;

// Extra width on the right of italic captions, by point size, so that the slanted last letter
// stays inside the box.
int ItalicOverhang(int pointSize)
{
    // The thresholds add up: 40 points gives 2+3 = 5 pixels, 80 points gives 15, and 27 or fewer
    // gives none.
    int extra = 0;
    if (pointSize > 27)
        extra += 2;
    if (pointSize > 35)
        extra += 3;
    if (pointSize > 47)
        extra += 4;
    if (pointSize > 71)
        extra += 6;
    return extra;
}

} // namespace

CLabelBox::CLabelBox() = default;

CLabelBox::~CLabelBox() = default;

// Until this is called, GetFontInfo returns false along with the default size and description.
void CLabelBox::SetFont(int pointSize, const CFontDescription &font)
{
    m_pointSize = pointSize;
    m_fontDescription = font;
    m_fontSet = true;
}

bool CLabelBox::GetFontInfo(int &pointSize, CFontDescription &font) const
{
    pointSize = m_pointSize;
    font = m_fontDescription;
    return m_fontSet;
}

bool CLabelBox::MeasureText(QPainter &dc, const CViewTransform &viewport, const QString &text,
                            double x, double y, int angleTenths, QBX_PixelRect &rect, int anchor)
{
    // The font is built only while the use count is zero or below. A count of zero becomes one, so
    // later calls reuse the font; a negative count rebuilds it on every call.
    if (m_fontUseCount <= 0) {
        CreateFont(dc, m_pointSize, viewport.GetSymbolScale(), angleTenths,
                   m_fontDescription.weight, m_fontDescription.faceName, m_fontDescription.italic);
        if (m_fontUseCount >= 0)
            ++m_fontUseCount;
    }
    // A font too small to read gives no rectangle, so the caption is neither drawn nor hit.
    if (IsTooSmall())
        return false;

    const QPoint p = viewport.WorldToScreen(x, y);
    const QSize size = CTextStyle::MeasureText(dc, text);
    // The rectangle is unturned. It starts at the anchor point, moved by the anchor flags, and has
    // the text size plus the italic overhang on the right and a margin of 3 device-scaled pixels
    // on every side.
    int left = p.x();
    int top = p.y();
    AnchorTextRect(left, top, size.width(), size.height(), anchor);
    QBX_PixelRect measured {left, top, left + size.width(), top + size.height()};
    if (m_fontDescription.italic)
        measured.right += ItalicOverhang(m_pointSize);
    const int margin = viewport.ScaleForDevice(&dc, 3);
    measured.left -= margin;
    measured.top -= margin;
    measured.right += margin;
    measured.bottom += margin;
    rect = measured;
    return true;
}

// The pixel corners, in the order top-left, bottom-left, bottom-right, top-right, go to world
// space and are turned there about the anchor. The integer division cuts toward zero, so 455 gives
// 45 and -455 gives -45.
std::array<CGeoPoint, 4> CLabelBox::RotatedCorners(const CViewTransform &viewport,
                                                   const QBX_PixelRect &box, double anchorX,
                                                   double anchorY, int angleTenths) const
{
    const QPoint device[4] = {
        {box.left, box.top}, {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}};
    // Whole degrees: the box turns with the caption to the nearest degree below.
    const int degrees = angleTenths / 10;
    std::array<CGeoPoint, 4> corners {};
    for (int i = 0; i < 4; ++i) {
        const QPointF world = viewport.ScreenToWorldPoint(device[i]);
        corners[i] = CGeoPoint(world.x(), world.y());
        RotatePoint(corners[i], degrees, anchorX, anchorY, false);
    }
    return corners;
}

void CLabelBox::DrawBox(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &box,
                        double anchorX, double anchorY, int angleTenths) const
{
    // An unturned box is drawn straight in pixels; a turned one goes through world space and back.
    if (angleTenths == 0) {
        DrawPixelRect(dc, box);
        return;
    }
    std::array<QPoint, 4> corners {};
    const std::array<CGeoPoint, 4> world
        = RotatedCorners(viewport, box, anchorX, anchorY, angleTenths);
    for (int i = 0; i < 4; ++i)
        corners[i] = viewport.WorldToScreen(world[i].x, world[i].y);
    DrawPixelPolygon(dc, corners);
}

// outline draws the box shape with whatever pen and brush are current, so it serves twice. First
// it draws the framed fill and border under the text, then a penless diagonal hatch in the text
// colour over it.
template<typename Outline>
void CLabelBox::DrawCaption(QPainter &dc, QPoint p, int angleTenths, const QString &text,
                            QBX_Colour textColour, QBX_Colour fillColour, int anchor,
                            const Outline &outline)
{
    if (m_framed) {
        dc.save();
        dc.setBrush(m_noFill ? QBrush(Qt::NoBrush) : QBrush(ColourToQColor(fillColour)));
        dc.setPen(m_noBorder ? QPen(Qt::NoPen) : QPen(QBrush(ColourToQColor(kBlack)), 1));
        outline();
        dc.restore();
    }
    DrawMultilineText(dc, p.x(), p.y(), angleTenths, text, anchor, textColour, Qt::TransparentMode);
    if (m_hatched) {
        dc.save();
        dc.setBrush(QBrush(ColourToQColor(textColour), Qt::FDiagPattern));
        dc.setBackgroundMode(Qt::TransparentMode);
        dc.setPen(Qt::NoPen);
        outline();
        dc.restore();
    }
}

void CLabelBox::Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x,
                     double y, int angleTenths, QBX_Colour textColour, QBX_Colour fillColour,
                     int anchor)
{
    QBX_PixelRect box;
    if (!MeasureText(dc, viewport, text, x, y, angleTenths, box, anchor))
        return;
    // Only unturned captions may use kept pixels. A false result from DrawKept means the caption
    // is painted normally.
    if (angleTenths == 0) {
        const QPoint p = viewport.WorldToScreen(x, y);
        if (!DrawKept(dc, p, box, text, textColour, fillColour, anchor))
            DrawUpright(dc, p, box, text, textColour, fillColour, anchor);
        return;
    }
    DrawCaption(dc, viewport.WorldToScreen(x, y), angleTenths, text, textColour, fillColour, anchor,
                [&] { DrawBox(dc, viewport, box, x, y, angleTenths); });
}

void CLabelBox::DrawUpright(QPainter &dc, QPoint p, const QBX_PixelRect &box, const QString &text,
                            QBX_Colour textColour, QBX_Colour fillColour, int anchor)
{
    DrawCaption(dc, p, 0, text, textColour, fillColour, anchor, [&] { DrawPixelRect(dc, box); });
}

// Every key field goes into the hash, so a change in text, colours, frame flags, font build,
// hints, format or resolution selects another entry.
std::size_t qHash(const CLabelBox::KeptCaptionKey &key, std::size_t seed)
{
    return qHashMulti(seed, key.text, key.textColour, key.fillColour, key.anchor, key.flags,
                      key.fontBuild, key.hints, key.format, key.dotsPerMeterX, key.dotsPerMeterY);
}

bool CLabelBox::DrawKept(QPainter &dc, QPoint p, const QBX_PixelRect &box, const QString &text,
                         QBX_Colour textColour, QBX_Colour fillColour, int anchor)
{
    // Only into a picture's own pixels, painted one for one over what is there; a hatched
    // caption's pattern follows the picture's origin, not the caption.
    QPaintDevice *device = dc.device();
    // Each condition keeps the painter from doing anything other than an exact pixel copy: a
    // 32-bit picture held alone, a pixel ratio of one, and no clipping, other blend mode, opacity,
    // transform or text offset.
    if (!device || device->devType() != QInternal::Image || m_hatched || HasTextOffset())
        return false;
    auto *image = static_cast<QImage *>(device);
    if ((image->format() != QImage::Format_RGB32
         && image->format() != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached() || image->devicePixelRatio() != 1 || dc.hasClipping()
        || dc.compositionMode() != QPainter::CompositionMode_SourceOver || dc.opacity() != 1.0
        || !dc.deviceTransform().isIdentity())
        return false;
    // The limit keeps p plus the kept offset and size within int range.
    constexpr int kFar = 1 << 24;
    if (std::abs(p.x()) > kFar || std::abs(p.y()) > kFar)
        return false;
    const KeptCaptionKey key {text,
                              textColour,
                              fillColour,
                              anchor,
                              int(m_framed) | int(m_noBorder) << 1 | int(m_noFill) << 2,
                              GetFontBuildCount(),
                              int(dc.renderHints()),
                              int(image->format()),
                              image->dotsPerMeterX(),
                              image->dotsPerMeterY()};
    // Kept to a bound, so that a view of many different captions does not grow it for ever.
    constexpr qsizetype kMostKept = 512;
    QHash<KeptCaptionKey, KeptCaption> &captions = m_kept.captions;
    auto found = captions.find(key);
    if (found == captions.end()) {
        // When the table is full, it is emptied all at once rather than losing one entry.
        if (captions.size() >= kMostKept)
            captions.clear();
        found = captions.insert(key, KeptCaption());
    }
    KeptCaption &kept = *found;
    // A caption drawn once is drawn as it is; the second time its pixels are kept.
    if (!kept.made && ++kept.drawn < 2)
        return false;
    // MakeKept runs once per entry. A caption it finds unusable keeps falling back to normal
    // drawing, with no new attempt until the table is cleared.
    if (!kept.made)
        MakeKept(kept, *image, dc.renderHints(), p, box, text, textColour, fillColour, anchor);
    if (!kept.usable)
        return false;
    // The kept pixels go where the caption would paint them. A caption that reaches past the
    // picture's edge is drawn: the painter draws a box it clips otherwise than a whole one.
    const QRect target(p + kept.offset, kept.pixels.size());
    if (!image->rect().contains(target))
        return false;
    // Both accepted formats hold one QRgb per pixel, and the key ties the kept pixels to the
    // picture's format, so each row is a straight copy.
    const std::size_t rowBytes = std::size_t(target.width()) * sizeof(QRgb);
    for (int row = 0; row < target.height(); ++row) {
        const auto *source = reinterpret_cast<const QRgb *>(kept.pixels.constScanLine(row));
        auto *line = reinterpret_cast<QRgb *>(image->scanLine(target.top() + row)) + target.left();
        std::memcpy(line, source, rowBytes);
    }
    return true;
}

// With box {100, 50, 160, 70}, the shift is (-92, -42), the pictures are 76 by 36, and the moved
// box is {8, 8, 68, 28}.
void CLabelBox::MakeKept(KeptCaption &kept, const QImage &device, QPainter::RenderHints hints,
                         QPoint p, const QBX_PixelRect &box, const QString &text,
                         QBX_Colour textColour, QBX_Colour fillColour, int anchor)
{
    kept.made = true;
    kept.usable = false;
    // The caption drawn with its box at a margin from the corner of two small pictures of the
    // device's kind, one white and one black.
    constexpr int kMargin = 8;
    const QPoint shift(kMargin - std::min(box.left, box.right),
                       kMargin - std::min(box.top, box.bottom));
    const QSize size(std::abs(box.right - box.left) + 2 * kMargin,
                     std::abs(box.bottom - box.top) + 2 * kMargin);
    constexpr int kLargest = 2048;
    // Captions larger than 2048 pixels in either direction are never kept.
    if (size.width() > kLargest || size.height() > kLargest)
        return;
    const QBX_PixelRect moved {box.left + shift.x(), box.top + shift.y(), box.right + shift.x(),
                               box.bottom + shift.y()};
    QImage pictures[2];
    const QRgb backgrounds[2] = {0xFFFFFFFFu, 0xFF000000u};
    for (int i = 0; i < 2; ++i) {
        pictures[i] = QImage(size, device.format());
        pictures[i].setDotsPerMeterX(device.dotsPerMeterX());
        pictures[i].setDotsPerMeterY(device.dotsPerMeterY());
        pictures[i].fill(backgrounds[i]);
        QPainter painter(&pictures[i]);
        painter.setRenderHints(hints);
        DrawUpright(painter, p + shift, moved, text, textColour, fillColour, anchor);
    }
    // Every pixel painted must be the same over both backgrounds (painted over whole), and the
    // pixels painted must fill their bounding box.
    QRect painted;
    for (int y = 0; y < size.height(); ++y) {
        const auto *white = reinterpret_cast<const QRgb *>(pictures[0].constScanLine(y));
        const auto *black = reinterpret_cast<const QRgb *>(pictures[1].constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // A pixel equal over white and black was fully covered, and one still showing each
            // background was untouched. Anything else was blended, which makes the caption
            // unusable.
            if (white[x] == black[x]) {
                painted |= QRect(x, y, 1, 1);
                continue;
            }
            if (white[x] != backgrounds[0] || black[x] != backgrounds[1])
                return; // painted in part: it shows what lies under it
        }
    }
    // A painted area touching the border might have run past the picture, so it is not kept.
    if (painted.isEmpty() || painted.left() == 0 || painted.top() == 0
        || painted.right() == size.width() - 1 || painted.bottom() == size.height() - 1)
        return; // nothing, or perhaps more than the picture holds
    // Every pixel inside the painted bounds must be covered, since the copy overwrites the whole
    // rectangle.
    for (int y = painted.top(); y <= painted.bottom(); ++y) {
        const auto *white = reinterpret_cast<const QRgb *>(pictures[0].constScanLine(y));
        const auto *black = reinterpret_cast<const QRgb *>(pictures[1].constScanLine(y));
        for (int x = painted.left(); x <= painted.right(); ++x)
            if (white[x] != black[x])
                return;
    }
    kept.pixels = pictures[0].copy(painted);
    // The offset runs from the anchor point to the kept pixels' top-left, so DrawKept places them
    // at p + offset.
    kept.offset = painted.topLeft() - (p + shift);
    kept.usable = true;
}

// Unturned captions get a half-open pixel test, so points on the right and bottom edges miss.
// Turned captions test the world point against the turned corners, with edges counting as inside.
bool CLabelBox::HitTest(double x, double y, QPainter &dc, const CViewTransform &viewport,
                        const QString &text, double anchorX, double anchorY, int angleTenths,
                        int anchor)
{
    QBX_PixelRect box;
    if (!MeasureText(dc, viewport, text, anchorX, anchorY, angleTenths, box, anchor))
        return false;
    if (angleTenths == 0) {
        const QPoint mouse = viewport.WorldToScreen(x, y);
        return mouse.x() >= box.left && mouse.x() < box.right && mouse.y() >= box.top
            && mouse.y() < box.bottom;
    }
    const std::array<CGeoPoint, 4> corners
        = RotatedCorners(viewport, box, anchorX, anchorY, angleTenths);
    const CGeoPointArray polygon(corners.begin(), corners.end());
    return PointInPointArray(x, y, polygon, EdgeModeInside);
}
