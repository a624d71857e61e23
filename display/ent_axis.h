// The rulers of a results view: an L-shaped strip along the left and bottom edges of the
// viewport carrying world coordinates at round intervals, with finer ticks between them. The
// Axes drawing tool uses the same class for the ticks and captions of its own axes. The two
// nice-number rules that choose tick intervals live here too.
#pragma once

#include "display/text_style.h"
#include "geometry/entities/entity.h"

#include <QPoint>
#include <QPointF>

#include <array>
#include <cfloat>

class CLabelBox;
class QPaintDevice;

// Rule of 1, 2, 2.5 and 5: widens [min, max] to n intervals of a nice size.
void NiceTickInterval(double &min, double &max, double &interval, int n);
// Halves of a power of ten, growing until n intervals cover [min, max].
void NiceAxisInterval(double &min, double &max, double &interval, int n);

// Where the ticks of the two rulers go.
struct CRulerTicks
{
    QPointF start; // world x of the first x tick, world y of the first y tick
    QPointF end;
    double xInterval = 0;
    double yInterval = 0;
    int xCount = 0;
    int yCount = 0;
};

// Axis kinds of the Axes drawing tool.
namespace ToolAxisKind {
constexpr int Horizontal = 12101;
constexpr int Vertical = 12102;
constexpr int HorizontalAuto = 12105;
constexpr int VerticalAuto = 12106;
constexpr int HorizontalAuto2 = 12107;
constexpr int VerticalAuto2 = 12108;
} // namespace ToolAxisKind

class CEnt_Axis : public CEntity
{
public:
    static constexpr int kKind = 9002;
    static constexpr int kLevel = 3005;
    // The level the document gives the ruler of a results view.
    static constexpr int kRulerLevel = 6099;
    static constexpr int kModeFirst = 96;
    static constexpr int kModeWorld = 98;
    static constexpr double kTicksPerInch = 1.4;
    // Subdivision tick lengths in screen pixels, by subdivision index from the major tick.
    static constexpr std::array<int, 8> kEighthTicks {5, 2, 3, 2, 4, 2, 3, 2};
    static constexpr std::array<int, 10> kTenthTicks {5, 2, 2, 2, 2, 4, 2, 2, 2, 2};

    // The arguments of DrawToolAxis beside the painter and transform.
    struct ToolAxis
    {
        int count = 0; // major steps
        QPointF start; // world point of the first major tick
        QPointF step; // world step: x for horizontal axes, y for vertical ones
        QPointF bound1; // world points bounding the axis on both sides
        QPointF bound2;
        int kind = ToolAxisKind::Horizontal;
        bool flipX = false;
        bool flipY = false;
        bool relative = false; // captions relative to the start
        bool labelSide = false; // captions above (horizontal) or left (vertical)
    };

    CEnt_Axis();
    ~CEnt_Axis() override;

    // An unset or non-positive interval leaves the nice-number rule in charge.
    void SetFixedInterval(bool on, double interval);
    void SetDecimalTicks(bool decimal) { m_decimalTicks = decimal; }
    bool HasDecimalTicks() const { return m_decimalTicks; }
    void SetBackground(bool on) { m_background = on; }
    // Accepts 96 to 98.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // The printed area in device pixels while printing (all zero: none).
    void SetOutputRect(const QBX_PixelRect &rect) { m_outputRect = rect; }

    // Width of the left strip and height of the bottom strip in pixels of the device; (0, 0)
    // without one.
    QPoint GetRulerSize(const QPaintDevice *device) const;
    // False, leaving ticks alone, when the device reports no resolution.
    bool ComputeRulerTicks(const QPainter &dc, const CViewTransform &viewport,
                           CRulerTicks &ticks) const;
    // With a fixed interval the start snaps to a multiple of it and the count covers the end.
    static void ApplyFixedInterval(double interval, double &start, double end, int &count);
    // The subdivision tick length of an index, scaled when printing by the factor (1 on screen).
    int TickLength(int index, double printScale) const;
    int GetSubdivisions() const { return m_decimalTicks ? 10 : 8; }

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void DrawToolAxis(QPainter &dc, CViewTransform &viewport, const ToolAxis &axis,
                      CLabelBox &captions, QBX_Colour captionColour) const;

private:
    // The viewport origin (the printed area's corner when printing) and size.
    QBX_PixelRect RulerArea(const CViewTransform &viewport) const;
    void DrawStrips(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &area, int a,
                    int b) const;

    bool m_fixedIntervalOn = false;
    double m_fixedInterval = DBL_MAX;
    bool m_decimalTicks = false;
    bool m_background = true;
    int m_mode = kModeWorld;
    double m_rulerHeight = 0.19;
    double m_rulerWidth = 0.19;
    QBX_PixelRect m_outputRect {};
    // One font per text direction, kept between draws.
    CTextStyle m_uprightFont;
    CTextStyle m_risingFont;
};
