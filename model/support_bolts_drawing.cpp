// Drawing of a bolt: the line in its property colour, the bonded length of tiebacks, face plates
// and cable bulges.
#include "model/support_bolts.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/marker.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"
#include "model/bolt_property.h"
#include "model/face_plate_style.h"
#include "model/support_view_data.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Lightening applied to the property colour of a bolt that is not installed at the view's stage.
constexpr double kFadedLightness = 0.85;
// Grey of the bonded length when installed; the lighter value below is used when not installed.
constexpr QBX_Colour kBondInstalled = 0x808080;
constexpr QBX_Colour kBondRemoved = 0xC0C0C0;

} // namespace

void CSupport_Bolts::Draw(QPainter &dc, CViewTransform &viewport)
{
    // The band is drawn first and wider than the bolt line, 2 × width + 1 (width 1 gives 3), so
    // the bolt line drawn next lies over its middle. The stage colours must be set before the
    // polyline draws, and the plates and bulges go on top using the colour before output mapping.
    DrawBondLength(dc, viewport, 2 * GetBoltLineWidth(viewport) + 1);
    const QBX_Colour colour = ApplyStageColours(viewport);
    CPolyLine::Draw(dc, viewport);
    DrawPlatesAndBulges(dc, viewport, colour);
}

QBX_Colour CSupport_Bolts::ApplyStageColours(CViewTransform &viewport)
{
    const CBoltProperty *property = FindProperty(FindSupportModelRecord(&viewport));
    // Without a property, the pen and fill keep their previous colours and 0 is returned.
    if (!property)
        return 0;
    const bool installed = IsInstalled(GetViewStage(&viewport));
    const QBX_Colour colour
        = installed ? property->colour : LightenColour(property->colour, kFadedLightness);
    // The mapping is told whether the bolt is faded, yet the caller gets the unmapped colour so
    // that it can map again.
    const QBX_Colour mapped = viewport.MapOutputColour(colour, !installed);
    SetPenColor(mapped);
    SetFillColor(mapped);
    return colour;
}

void CSupport_Bolts::DrawBondLength(QPainter &dc, CViewTransform &viewport, int logicalWidth)
{
    const CBoltProperty *property = FindProperty(FindSupportModelRecord(&viewport));
    if (!property || GetNumVertices() < 2 || property->boltType != CBoltProperty::Tieback)
        return;
    const CPolyVertex head = GetVertex(0);
    const CPolyVertex end = GetVertex(1);
    const double length = std::hypot(end.x - head.x, end.y - head.y);
    // Written as a negated test, so a NaN length is also skipped.
    if (!(length > kSupportTinyLength))
        return;
    // The bonded fraction is measured from the far end. For example, a bond length of 3 on a bolt
    // of length 10 gives 0.3, and a 40 percent bond gives 0.4. The clamp makes a bond longer than
    // the bolt cover the whole bolt.
    double f = property->bondLengthAsPercentage ? property->bondLengthPercentage * 0.01
                                                : property->bondLength / length;
    f = std::clamp(f, 0.0, 1.0);
    const bool installed = IsInstalled(GetViewStage(&viewport));
    // The guard restores the painter's pen after the band.
    CPainterStateGuard guard(dc);
    dc.setPen(QBX_StylizedPen(GetPenStyle(), viewport.ScaleForDevice(&dc, logicalWidth),
                              installed ? kBondInstalled : kBondRemoved));
    const QPointF from(end.x, end.y);
    const QPointF to(end.x - f * (end.x - head.x), end.y - f * (end.y - head.y));
    dc.drawLine(viewport.WorldToScreen(from), viewport.WorldToScreen(to));
}

void CSupport_Bolts::DrawPlatesAndBulges(QPainter &dc, CViewTransform &viewport, QBX_Colour colour)
{
    const CBoltProperty *property = FindProperty(FindSupportModelRecord(&viewport));
    if (!property || GetNumVertices() < 2)
        return;
    const bool selected = IsInSelectionSet(SelectionSet::User);
    const CPolyVertex head = GetVertex(0);
    const CPolyVertex end = GetVertex(1);
    QBX_DrawContext &context = viewport.GetDrawContext();

    const int type = property->boltType;
    // Only cables and split sets with face plates attached get a plate.
    if ((type == CBoltProperty::PlainStrandCable || type == CBoltProperty::SplitSet)
        && property->facePlates) {
        // One draw-context style per colour is added on first use and reused by every later bolt
        // of that colour.
        const QString name = CFacePlateStyle::StyleName(colour);
        if (!context.HasStyle(name))
            context.AddStyle(std::make_unique<CFacePlateStyle>(name, colour, GetSelectedColor()));
        CFacePlateItem item;
        // The plate shows as selected when the bolt is selected or when its head vertex is
        // selected.
        item.selected = selected || IsVertexSelected(0);
        item.head = QPointF(head.x, head.y);
        item.farEnd = QPointF(end.x, end.y);
        context.DrawItem(name, item);
    }

    if (type == CBoltProperty::PlainStrandCable && property->hasBulges) {
        const QColor mapped
            = ColourToQColor(viewport.MapOutputColour(selected ? GetSelectedColor() : colour));
        CPainterStateGuard guard(dc);
        dc.setBrush(mapped);
        dc.setPen(QPen(mapped, context.ScaleForDevice(1), Qt::SolidLine));
        for (double p : property->GetBulgeLocations()) {
            QBX_Marker marker;
            marker.kind = QBX_Marker::DiscWithDiamond;
            // Each location is a percentage of the way from the head to the far end. For example,
            // 50 puts the marker at the midpoint.
            marker.anchorX = head.x + p * 0.01 * (end.x - head.x);
            marker.anchorY = head.y + p * 0.01 * (end.y - head.y);
            context.DrawMarker(marker);
        }
    }
}
