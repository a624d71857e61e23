// Shapes drawn on device pixels the way the framework's drawing code expects them: rectangles
// and ellipses fill (left, top) to (right, bottom) with right and bottom just outside, and a line
// from one point to another stops one pixel short of its end point, so that consecutive lines
// never paint a shared corner twice and symbols built from them come out symmetric.
#pragma once

#include "framework/draw/pixel_rect.h"

#include <QPoint>

#include <span>

class QPainter;

void DrawPixelLine(QPainter &painter, QPoint from, QPoint to);
void DrawPixelRect(QPainter &painter, const QBX_PixelRect &rect);
void DrawPixelEllipse(QPainter &painter, const QBX_PixelRect &rect);
void DrawPixelPolygon(QPainter &painter, std::span<const QPoint> points);
// The part of the ellipse in rect cut off by the chord from the first radial point's direction
// counter-clockwise (as seen on screen) to the second's.
void DrawPixelChord(QPainter &painter, const QBX_PixelRect &rect, QPoint radial1, QPoint radial2);
// The QRect whose stroke with a one-pixel pen covers the same pixels as rect.
QRect StrokeRect(const QBX_PixelRect &rect);
