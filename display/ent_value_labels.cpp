// CEnt_ValueLabels: the point list, its extents and drawing.
#include "display/ent_value_labels.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>

namespace {

constexpr QBX_Colour kBlue = MakeColour(0, 0, 255);
constexpr QBX_Colour kNavy = MakeColour(0, 0, 128);
// The index limit of the point list; the builder numbers points from 0 upwards.
constexpr int kMaxPoints = 1 << 24;

} // namespace

CEnt_ValueLabels::CEnt_ValueLabels()
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetPenColor(kBlue);
}

CEnt_ValueLabels::~CEnt_ValueLabels() = default;

// An index at or above kMaxPoints is ignored. Overwriting recomputes the extents over every point,
// since the old point may have set a bound.
void CEnt_ValueLabels::SetPoint(int index, double x, double y, double value)
{
    if (index < 0 || index >= kMaxPoints)
        return;
    const int count = int(m_points.size());
    if (index < count) {
        m_points[size_t(index)] = {x, y, value};
        UpdateExtents();
        return;
    }
    // Appending only widens the extents: the builder fills grids of many points one by one.
    const bool first = count == 0;
    m_points.resize(size_t(index) + 1);
    m_points[size_t(index)] = {x, y, value};
    // The first point starts from empty bounds, and later ones widen the current extents. Top is
    // the largest y and bottom the smallest.
    double left = first ? DBL_MAX : GetLeft();
    double right = first ? -DBL_MAX : GetRight();
    double top = first ? -DBL_MAX : GetTop();
    double bottom = first ? DBL_MAX : GetBottom();
    const auto widen = [&](double px, double py) {
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::max(top, py);
        bottom = std::min(bottom, py);
    };
    // For example, on an empty list SetPoint(3, 5, -2, v) leaves points 0 to 2 at the origin,
    // giving extents left 0, right 5, top 0, bottom -2.
    if (index > count)
        widen(0, 0); // the zero points put before it
    widen(x, y);
    SetExtents(left, top, right, bottom);
}

// This is reached only from the overwrite branch, so the list is never empty here.
void CEnt_ValueLabels::UpdateExtents()
{
    double left = DBL_MAX;
    double right = -DBL_MAX;
    double top = -DBL_MAX;
    double bottom = DBL_MAX;
    for (const ValuePoint &p : m_points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    SetExtents(left, top, right, bottom);
}

QString CEnt_ValueLabels::FormatValue(double value)
{
    return FormatDouble(QStringLiteral("%.2f"), value);
}

void CEnt_ValueLabels::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (m_points.empty())
        return;
    dc.save();
    dc.setBrush(ColourToQColor(viewport.MapOutputColour(kBlue)));
    dc.setPen(QPen(QBrush(ColourToQColor(viewport.MapOutputColour(kNavy))), 1));
    m_textStyle.CreateFont(dc, kFontPoints, viewport.GetSymbolScale(), 0, 400,
                           QStringLiteral("Arial"), false);
    // h is the device-scaled half-size of an upward triangle whose apex lies h above the point.
    // The value text sits 5 pixels above the point, on an opaque background, in the entity's draw
    // colour.
    const int h = viewport.ScaleForDevice(&dc, kMarkerPixels);
    const QBX_Colour textColour = viewport.MapOutputColour(GetDrawColor(&viewport));
    for (const ValuePoint &p : m_points) {
        const QPoint d = viewport.WorldToScreen(p.x, p.y);
        if (m_showMarkers) {
            const QPoint triangle[]
                = {{d.x() + h, d.y() + h}, {d.x() - h, d.y() + h}, {d.x(), d.y() - h}};
            DrawPixelPolygon(dc, triangle);
        }
        if (m_showValues) {
            m_textStyle.DrawText(dc, d.x(), d.y() - 5, FormatValue(p.value), TextAnchor::Above,
                                 textColour, Qt::OpaqueMode);
        }
    }
    dc.restore();
}
