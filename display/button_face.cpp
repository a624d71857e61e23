// The system colours of 3-D panels from the application palette, and the raised panel edge.
#include "display/button_face.h"

#include "framework/draw/pixel_shapes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

// Read on every call, so a change to the application palette shows on the next paint.
QPalette SystemPalette()
{
    return QGuiApplication::palette();
}

// Draws the left and top lines in the first colour and the right and bottom lines in the second.
// The right and bottom lines sit one pixel inside r.right and r.bottom.
void DrawFrameLines(QPainter &dc, const QBX_PixelRect &r, const QColor &topLeft,
                    const QColor &bottomRight)
{
    dc.setPen(QPen(QBrush(topLeft), 1));
    DrawPixelLine(dc, {r.left, r.bottom - 1}, {r.left, r.top});
    DrawPixelLine(dc, {r.left, r.top}, {r.right, r.top});
    dc.setPen(QPen(QBrush(bottomRight), 1));
    DrawPixelLine(dc, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1});
    DrawPixelLine(dc, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1});
}

} // namespace

QColor ButtonFaceColour()
{
    return SystemPalette().color(QPalette::Button);
}

QColor ButtonShadowColour()
{
    return SystemPalette().color(QPalette::Dark);
}

QColor ButtonHighlightColour()
{
    return SystemPalette().color(QPalette::Light);
}

void DrawRaisedEdge(QPainter &dc, const QBX_PixelRect &rect)
{
    const QBX_PixelRect outer = rect.Normalized();
    // Anything under two pixels in either direction draws nothing.
    if (outer.Width() < 2 || outer.Height() < 2)
        return;
    const QPalette palette = SystemPalette();
    // Saved and restored so that the caller's pen survives the setPen calls below.
    dc.save();
    DrawFrameLines(dc, outer, palette.color(QPalette::Midlight), palette.color(QPalette::Shadow));
    // The inner ring sits one pixel in and is drawn only when it is still at least two pixels each
    // way. A narrow panel gets only the outer ring.
    const QBX_PixelRect inner {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    if (inner.Width() >= 2 && inner.Height() >= 2)
        DrawFrameLines(dc, inner, palette.color(QPalette::Light), palette.color(QPalette::Dark));
    dc.restore();
}
