// The records of an enhanced metafile (EMF), written in the order of the calls: state records
// (mapping mode, fill mode, text alignment and colour), the pen, brush and font objects, the
// drawing records and the clipping records. Finish puts the header in front and the end record
// after them. Coordinates are device pixels.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class QImage;

namespace platform {

namespace emf {

// Record types.
enum Record : uint32_t {
    kHeader = 1,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kIntersectClipRect = 30,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutW = 84,
};

constexpr uint32_t kSignature = 0x464D4520; // " EMF"
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kStockNullBrush = kStockObject | 5;
constexpr uint32_t kStockBlackPen = kStockObject | 7;
constexpr uint32_t kStockNullPen = kStockObject | 8;
constexpr uint32_t kStockSystemFont = kStockObject | 13;

constexpr uint32_t kMapModeText = 1;
constexpr uint32_t kBkTransparent = 1;
constexpr uint32_t kFillAlternate = 1;
constexpr uint32_t kFillWinding = 2;
constexpr uint32_t kTextAlignBaselineLeft = 24;

// Pen styles, brush styles and hatches as GDI numbers them.
enum PenStyle : uint32_t {
    kPenSolid = 0,
    kPenDash,
    kPenDot,
    kPenDashDot,
    kPenDashDotDot,
    kPenNull
};
enum BrushStyle : uint32_t { kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2 };

// The fixed object slots of our records: one pen, one brush and one font at a time.
constexpr uint32_t kPenSlot = 1;
constexpr uint32_t kBrushSlot = 2;
constexpr uint32_t kFontSlot = 3;
constexpr uint32_t kHandleCount = 4; // slot 0 is the metafile itself

// Colours are 0x00BBGGRR.
using ColorRef = uint32_t;

struct Font
{
    int32_t height = -12; // negative: character height in pixels
    int32_t escapement = 0; // tenths of a degree, counter-clockwise
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

} // namespace emf

class EmfWriter
{
public:
    void SetMapMode(uint32_t mode) { AddValue(emf::kSetMapMode, mode); }
    void SetBkMode(uint32_t mode) { AddValue(emf::kSetBkMode, mode); }
    void SetPolyFillMode(uint32_t mode) { AddValue(emf::kSetPolyFillMode, mode); }
    void SetTextAlign(uint32_t align) { AddValue(emf::kSetTextAlign, align); }
    void SetTextColor(emf::ColorRef colour) { AddValue(emf::kSetTextColor, colour); }

    void CreatePen(uint32_t slot, uint32_t style, int width, emf::ColorRef colour);
    void CreateBrush(uint32_t slot, uint32_t style, emf::ColorRef colour, uint32_t hatch);
    void CreateFont(uint32_t slot, const emf::Font &font);
    void SelectObject(uint32_t handle) { AddValue(emf::kSelectObject, handle); }
    void DeleteObject(uint32_t slot) { AddValue(emf::kDeleteObject, slot); }

    // Polygons are filled with the brush and outlined with the pen; polylines use the pen.
    void PolyPolygon(const std::vector<std::vector<QPoint>> &polygons);
    void PolyPolyline(const std::vector<std::vector<QPoint>> &polylines);
    void Rectangle(const QRect &box) { AddBox(emf::kRectangle, box); }
    void Ellipse(const QRect &box) { AddBox(emf::kEllipse, box); }
    // The text with its baseline's left end at the reference point (text alignment 24) and the
    // advance of each character in pixels.
    void TextOut(QPoint reference, const QString &text, const std::vector<int> &advances);
    // The picture stretched into the target rectangle.
    void StretchImage(const QRect &target, const QImage &image);

    // Clipping: limited to the rectangle until the device state saved before is restored.
    void IntersectClipRect(const QRect &rect);
    void SaveDc() { AddRecord(emf::kSaveDc, {}); }
    void RestoreDc() { AddValue(emf::kRestoreDc, uint32_t(-1)); }

    // The whole metafile: header, records and end record. pixels is the picture's size, frame
    // its size in 0.01 mm, dpi the reference resolution, description the text of the header
    // (pairs of names separated by zero characters).
    QByteArray Finish(QSize pixels, QSize himetric, double dpi, const QString &description) const;

    int RecordCount() const { return m_records; }

private:
    void AddRecord(uint32_t type, const QByteArray &body);
    void AddValue(uint32_t type, uint32_t value);
    void AddBox(uint32_t type, const QRect &box);
    // Polygons or polylines of two points or more; nothing when there are none.
    void AddPolyRecord(uint32_t type, const std::vector<std::vector<QPoint>> &lists);

    QByteArray m_bytes;
    int m_records = 0;
};

} // namespace platform
