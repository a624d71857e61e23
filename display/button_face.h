// The system's 3-D control colours (button face, shadow, highlight) as the overlay entities
// paint their panels on screen, and the raised edge drawn around a panel.
#pragma once

#include "framework/draw/pixel_rect.h"

#include <QColor>

class QPainter;

QColor ButtonFaceColour();
QColor ButtonShadowColour();
QColor ButtonHighlightColour();

// A two-pixel raised edge just inside the rectangle: light on the top and left, dark on the
// bottom and right.
void DrawRaisedEdge(QPainter &dc, const QBX_PixelRect &rect);
