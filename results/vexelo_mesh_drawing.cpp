// The support drawing of the Vexelo mesh: the label level (support, load and boundary-condition
// layers, support element numbers, node numbers, marked nodes), the liner passes with their yield
// and capacity marks, nodal springs, and node restraints with prescribed displacements.
#include "results/vexelo_mesh.h"

#include "display/display_settings.h"
#include "display/text_style.h"
#include "framework/draw/colour_helpers.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/marker.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cfloat>
#include <cmath>

namespace {

// Composite numbers of layered, non-structural elements start at this value: GetElementOwner
// subtracts it to index compositeProperties, so compositeNumber 21 maps to entry 0, and any lower
// number has no owner.
constexpr int kFirstCompositeOwner = 21;
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kBlue = MakeColour(0, 0, 255);
constexpr QBX_Colour kNavy = MakeColour(0, 0, 128);
constexpr QBX_Colour kGrey = MakeColour(128, 128, 128);
constexpr QBX_Colour kGreen = MakeColour(0, 128, 0);
constexpr QBX_Colour kDarkRed = MakeColour(128, 0, 0);

// Passes a model colour through the viewport's output colour mapping before it becomes a QColor,
// so symbols drawn with it follow the view's colour mapping.
QColor Mapped(const CViewTransform &viewport, QBX_Colour colour)
{
    return ColourToQColor(viewport.MapOutputColour(colour));
}

// The point size is clamped to at least 1. At a small symbol scale, for example 8 × 0.05 = 0.4,
// the result is still a 1-point font rather than an invalid size.
QFont ArialPoints(double points, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(1.0, points));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A single-line text centred on the point.
void DrawCentredText(QPainter &dc, QPoint point, const QString &text)
{
    // The box is measured with the painter's current font, so the caller must set the font first.
    // TextDontClip lets the text spill past a tight box instead of being cut off.
    QRect box = dc.fontMetrics().boundingRect(text);
    box.moveCenter(point);
    dc.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace

// The display settings sit in the viewport's data slot 0. The dynamic_cast gives null when that
// slot is empty or holds another type, and every caller must cope with that null.
const CDisplaySettings *CVexeloMesh::GetViewDisplay(const CViewTransform &viewport)
{
    return dynamic_cast<const CDisplaySettings *>(viewport.GetDataSlot(0));
}

// ---- levels

bool CVexeloMesh::HasMainPartSymbols() const
{
    // Reports symbols under the same subclass3-without-subclass10 condition that DrawMainPart uses
    // to draw restraints, so the two stay in step.
    return CDrawableMesh::HasMainPartSymbols() || (!m_switches.subclass10 && m_switches.subclass3);
}

void CVexeloMesh::DrawMainPart(QPainter &dc, CViewTransform &viewport)
{
    // The base main part is drawn first, so the restraint symbols land on top of it.
    CDrawableMesh::DrawMainPart(dc, viewport);
    if (!m_switches.subclass10 && m_switches.subclass3)
        DrawRestraints(dc, viewport);
}

void CVexeloMesh::DrawLabelPart(QPainter &dc, CViewTransform &viewport)
{
    // Only the liner moment and hinge check below reads these settings; a null result simply skips
    // those two layers.
    const CDisplaySettings *display = GetViewDisplay(viewport);
    // The support is drawn first in the label level, so loads, springs and all numbers are painted
    // over it.
    if (m_switches.subclass7)
        DrawSupport(dc, viewport);
    // subclass10 selects the groundwater boundary conditions instead of, not as well as, the
    // loads, forces, springs and liner boundary conditions.
    if (m_switches.subclass10) {
        DrawNodeGroundwaterBCs(dc, viewport);
        DrawSegmentGroundwaterBCs(dc, viewport);
    } else {
        // Loads need a model record and at least one non-zero load; otherwise the layer is
        // skipped.
        if (m_switches.subclass4 && m_modelRecord && HasNonZeroLoads())
            DrawLoads(dc, viewport);
        if (m_switches.subclass6) {
            DrawNodalForces(dc, viewport);
            DrawSprings(dc, viewport);
        }
        if (display && display->m_liner_moments_hinges) {
            DrawLinerMomentBCs(dc, viewport);
            DrawLinerHingeBCs(dc, viewport);
        }
    }
    if (m_switches.elementNumbers)
        DrawSupportElementNumbers(dc, viewport);
    // The drawable mesh's label part: node numbers, then the marked nodes.
    CDrawableMesh::DrawLabelPart(dc, viewport);
}

// ---- liner elements

bool CVexeloMesh::IsInterfaceYielded(const CBeamElement &element, int stage) const
{
    // Interfaces are matched by id rather than by index, so every beam interface is scanned. It
    // returns true at the first match whose yield flags at the stage are shown, and false when
    // none match.
    const CMeshSupport &support = GetSupport();
    for (int i = 0; i < support.GetNumBeamInterfaces(); ++i) {
        if (support.GetBeamInterfaceId(i) != element.interfaceId)
            continue;
        if (IsYieldShown(support.GetInterfaceYieldFlags(i, stage)))
            return true;
    }
    return false;
}

// Structural elements index structuralProperties directly by compositeNumber. Layered elements
// (layer > 0) index compositeProperties by compositeNumber minus kFirstCompositeOwner. Plain
// layer-0 elements, out-of-range numbers and a missing model record all give null.
const CCompositeLiner *CVexeloMesh::GetElementOwner(const CBeamElement &element) const
{
    if (!m_modelRecord)
        return nullptr;
    const CModelProperties &properties = m_modelRecord->GetModelProperties();
    if (element.structural) {
        const int owner = element.compositeNumber;
        return owner >= 0 && owner < int(properties.structuralProperties.size())
            ? &properties.structuralProperties[std::size_t(owner)]
            : nullptr;
    }
    if (element.layer > 0) {
        const int owner = element.compositeNumber - kFirstCompositeOwner;
        return owner >= 0 && owner < int(properties.compositeProperties.size())
            ? &properties.compositeProperties[std::size_t(owner)]
            : nullptr;
    }
    return nullptr;
}

void CVexeloMesh::DrawSupport(QPainter &dc, CViewTransform &viewport)
{
    // The first pass (yieldStage -1) draws every element in its own colour. When subclass8 or
    // subclass9 is on, a second pass at the current stage paints yielded elements red over the
    // first.
    DrawLinerElements(dc, viewport, -1, 0);
    if (m_switches.subclass8 || m_switches.subclass9)
        DrawLinerElements(dc, viewport, GetCurrentStage(), kRed);
}

void CVexeloMesh::DrawLinerElements(QPainter &dc, CViewTransform &viewport, int yieldStage,
                                    QBX_Colour yieldColour)
{
    // Draws each liner element as an offset line and collects its number label. The labels are
    // drawn after all the lines, so no later segment covers a number. Nothing is drawn without
    // display settings.
    const CDisplaySettings *display = GetViewDisplay(viewport);
    if (!display)
        return;
    const CMeshSupport &support = GetSupport();
    const int s = GetCurrentStage();
    const bool expanded = display->m_expand_composites_if_possible;
    const bool fading = display->m_hilight_expanded_composite;
    const bool yieldPass = yieldStage >= 0;
    // The reference pen size is scaled for the device, but the width never drops below 1 pixel.
    const int penWidth = std::max(1, viewport.ScaleForDevice(&dc, display->m_pen_size_liners_ref));
    const CModelProperties *properties
        = m_modelRecord ? &m_modelRecord->GetModelProperties() : nullptr;
    // Liner properties are numbered from 1: property 1 reads linerProperties[0]. Zero, negative or
    // too large a number gives colour 0.
    auto linerColour = [&](int property) -> QBX_Colour {
        return properties && property >= 1 && property <= int(properties->linerProperties.size())
            ? properties->linerProperties[std::size_t(property - 1)].colour
            : 0;
    };
    // Joint materials are indexed from 0, unlike liner properties; an out-of-range index gives
    // colour 0.
    auto jointColour = [&](int index) -> QBX_Colour {
        return properties && index >= 0 && index < int(properties->jointProperties.size())
            ? properties->jointProperties[std::size_t(index)].colour
            : 0;
    };
    std::vector<std::pair<QPoint, int>> labels;

    for (int i = 0; i < support.GetNumLinerElements(); ++i) {
        const CBeamElement &e = support.GetBeamElement(i);
        const bool installed = e.IsInstalled(s);
        // Structural elements are skipped when not installed at the current stage. Other elements
        // are skipped only when they have no property; uninstalled ones are still drawn, lightened
        // further down.
        if (e.structural ? !installed : e.property <= 0)
            continue;
        // Layers 2 and up are hidden in the normal pass unless composites are expanded. The yield
        // pass still visits them so their yield can be shown.
        if (e.layer >= 2 && !yieldPass && !expanded)
            continue;
        const CCompositeLiner *owner = GetElementOwner(e);
        // In owner mode a collapsed composite is drawn in its owner's single colour, so per-layer
        // colours and fading do not apply.
        const bool ownerMode = e.layer > 0 && !expanded && owner;
        QBX_Colour colour = 0;
        if (ownerMode) {
            colour = owner->GetColour();
        } else {
            // Structural parts above 0 take a joint colour: part 2, for example, reads joint
            // material 1. Everything else takes its liner property colour.
            colour = e.structural && e.structuralPart > 0 && owner
                ? jointColour(owner->GetJointMaterial(e.structuralPart - 1))
                : linerColour(e.property);
            // An element counts as selected when it has no owner or belongs to the owner's
            // selected side or layer. With fading on, unselected layered or structural elements
            // are lightened by 0.9.
            const bool selected = !owner
                || (e.structural ? IsInterfaceSideOfLayer(e, *owner, false)
                            || IsInterfaceSideOfLayer(e, *owner, true)
                                 : IsCompositeSelectedLayer(e, *owner, false));
            if (fading && (e.layer > 0 || e.structural) && !selected)
                colour = LightenColour(colour, 0.9);
        }
        // This lightening comes after fading, so a faded, uninstalled element is lightened twice.
        if (!installed)
            colour = LightenColour(colour, 0.85);

        bool yieldMarked = false;
        // With an owner, the liner side is tested against liner yield and the joint side against
        // interface yield. Marked elements take the yield colour; unmarked ones are dropped when
        // m_hideUnmarkedSupport is set. In every other case only uninstalled elements are dropped.
        if (yieldPass && (ownerMode || e.structural) && owner) {
            const bool linerLayer = e.structural ? IsInterfaceSideOfLayer(e, *owner, false)
                                                 : IsCompositeSelectedLayer(e, *owner, false);
            const bool jointLayer = e.structural ? IsInterfaceSideOfLayer(e, *owner, true)
                                                 : IsCompositeSelectedLayer(e, *owner, true);
            if ((linerLayer && IsLinerElementYielded(e, yieldStage))
                || (jointLayer && IsInterfaceYielded(e, yieldStage))) {
                colour = yieldColour;
                yieldMarked = true;
            } else if (m_hideUnmarkedSupport) {
                continue;
            }
        } else if (!installed && m_hideUnmarkedSupport) {
            continue;
        }
        // Any element whose own liner yielded also gets the yield colour, including plain elements
        // without an owner that the check above passed over.
        if (yieldPass && IsLinerElementYielded(e, yieldStage))
            colour = yieldColour;

        // Offset index 1 is the default line position: for a non-structural element it shifts the
        // line by half the pen width.
        int offset = 1;
        bool sideMarkers = m_linerSideMarkers;
        bool reversed = false;
        if (e.structural) {
            sideMarkers = false;
            // Part 0 of a structural element lies on the centre line. When expanded, parts 1 and 2
            // get offsets -1 and +1. Part 2 is drawn with its ends swapped, which also flips its
            // normal.
            if (e.structuralPart == 0) {
                offset = 0;
            } else {
                offset = expanded ? (e.structuralPart == 1 ? -1 : 1) : 0;
                reversed = e.structuralPart == 2;
                if (yieldPass && IsInterfaceYielded(e, yieldStage))
                    colour = yieldColour;
            }
        } else if (e.layer >= 2 && !yieldMarked) {
            // Unmarked layers 2 and up use their layer number as the offset index, so each deeper
            // layer stacks one step further out.
            offset = e.layer;
        }

        const bool plainOrInterface = e.layer == 0 || e.structural;
        const bool selectedComposite
            = owner && !e.structural && e.layer > 0 && IsCompositeSelectedLayer(e, *owner, false);
        // Capacity marks need the display option and an element outside its envelope at the
        // current stage. They apply only to plain or interface elements or the selected composite
        // layer, so a composite is not marked once per layer.
        const bool capacity = display->m_liners_outside_envelopes
            && (plainOrInterface || selectedComposite) && IsLinerElementOutsideEnvelope(i, s);

        if (expanded && !e.structural) {
            // A baseElement outside the liner element range is treated as absent (-1).
            const int base = e.baseElement >= 0 && e.baseElement < support.GetNumLinerElements()
                ? e.baseElement
                : -1;
            const bool hasInterface
                = e.interfaceId > 0 || (base >= 0 && support.GetBeamElement(base).interfaceId > 0);
            // A layer-1 element whose owner has exactly one joint layer also draws that joint as
            // its own line at the current offset, labelled with the interface id rather than the
            // element id.
            if (e.layer == 1 && e.interfaceId > 0 && owner && owner->GetNumJointLayers() == 1) {
                // The joint layer as its own line at the current offset.
                QBX_Colour jointLine = jointColour(owner->GetJointMaterial(0));
                if (fading && !IsCompositeSelectedLayer(e, *owner, true))
                    jointLine = LightenColour(jointLine, 0.9);
                if (yieldPass && IsInterfaceYielded(e, yieldStage))
                    jointLine = yieldColour;
                QPoint labelPoint;
                DrawLinerSegment(dc, viewport, e.node1, e.node2, jointLine, penWidth, false, false,
                                 offset, false, false, &labelPoint);
                if (display->m_liner_numbers)
                    labels.emplace_back(labelPoint, e.interfaceId);
            }
            // When the element or its base has an interface, the liner line moves one step outward
            // so it does not overlap the joint line.
            if (hasInterface)
                ++offset;
        }

        QPoint labelPoint;
        DrawLinerSegment(dc, viewport, e.node1, e.node2, colour, penWidth, sideMarkers, capacity,
                         offset, reversed, e.structural != 0, &labelPoint);
        if (!display->m_liner_numbers)
            continue;
        // Structural parts above 0 and layers 2 and up are numbered only when expanded. Structural
        // parts show sourceJoint when it is set and the element id otherwise.
        if (e.structural && e.structuralPart > 0) {
            if (expanded)
                labels.emplace_back(labelPoint, e.sourceJoint >= 0 ? e.sourceJoint : e.id);
        } else if (e.layer >= 2) {
            if (expanded)
                labels.emplace_back(labelPoint, e.id);
        } else {
            labels.emplace_back(labelPoint, e.id);
        }
    }
    if (labels.empty())
        return;
    dc.save();
    // The label font follows the symbol scale: 8 points × scale, never below 1.
    dc.setFont(ArialPoints(8.0 * viewport.GetSymbolScale()));
    dc.setPen(ColourToQColor(kGreen));
    for (const auto &[point, number] : labels)
        DrawCentredText(dc, point, QString::number(number));
    dc.restore();
}

void CVexeloMesh::DrawLinerSegment(QPainter &dc, const CViewTransform &viewport, int node1,
                                   int node2, QBX_Colour colour, int penWidth, bool sideMarkers,
                                   bool capacityMarks, int offsetIndex, bool reversed,
                                   bool structural, QPoint *labelPoint) const
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    // If either node cannot be located, nothing is drawn and *labelPoint is left unchanged.
    if (!GetNodeXY(node1, ax, ay, 8004) || !GetNodeXY(node2, bx, by, 8004))
        return;
    // The ends are swapped before the trimming and the normal are computed, so a reversed segment
    // offsets along the opposite normal.
    if (reversed) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // The segment is cut back by 20% at each end. Nodes at (0,0) and (10,0), for example, give a
    // line from x = 2 to x = 8.
    const QPointF a(ax + 0.2 * (bx - ax), ay + 0.2 * (by - ay));
    const QPointF b(bx + 0.2 * (ax - bx), by + 0.2 * (ay - by));
    const double length = std::hypot(bx - ax, by - ay);
    // z x (b - a): the left normal in world axes.
    const QPointF normal
        = length > 0 ? QPointF(-(by - ay) / length, (bx - ax) / length) : QPointF(0, 0);
    // For non-structural elements, k = 1.5·(offset − 1) + 1: offsets 1, 2 and 3 give 1, 2.5 and 4.
    // For structural elements, k = offset · 2.1. Pen width 4 at offset 2 gives a shift of round(2
    // × 2.5) = 5 pixels.
    const double k = structural ? offsetIndex * 1.4 * 1.5 : 1.5 * (offsetIndex - 1) + 1;
    const int shift = int(std::lround(penWidth / 2.0 * k));
    // Screen y grows downwards.
    const QPoint move(int(std::lround(normal.x() * shift)), -int(std::lround(normal.y() * shift)));
    const QPoint p1 = viewport.WorldToScreen(a) + move;
    const QPoint p2 = viewport.WorldToScreen(b) + move;
    dc.save();
    // A flat cap keeps the line from reaching past its trimmed ends.
    QPen pen(Mapped(viewport, colour), penWidth, Qt::SolidLine, Qt::FlatCap);
    dc.setPen(pen);
    dc.drawLine(p1, p2);
    dc.restore();
    if (labelPoint) {
        // The label sits at a fraction of the line chosen by offset mod 3, so labels on
        // neighbouring parallel lines are staggered. A negative offset is wrapped first: -1
        // becomes 2, which places an interface label at 0.25.
        static constexpr double kInterface[] = {0.5, 0.75, 0.25};
        static constexpr double kOther[] = {0.25, 0.5, 0.75};
        int r = offsetIndex % 3;
        if (r < 0)
            r += 3;
        const double f = structural ? kInterface[r] : kOther[r];
        *labelPoint = QPoint(int(std::lround(p1.x() + f * (p2.x() - p1.x()))),
                             int(std::lround(p1.y() + f * (p2.y() - p1.y()))));
    }
    if (!capacityMarks && !sideMarkers)
        return;
    QBX_DrawContext &context = const_cast<CViewTransform &>(viewport).GetDrawContext();
    // Markers are anchored at the world midpoint of the untrimmed nodes and pushed out along the
    // normal. The midpoint does not change when the ends are swapped.
    const QPointF middle((ax + bx) / 2, (ay + by) / 2);
    QBX_Marker marker;
    marker.anchorX = middle.x();
    marker.anchorY = middle.y();
    dc.save();
    if (capacityMarks) {
        // Capacity rings go on both sides of the line. The far side sits at 1.65 for
        // non-structural elements but at 2.9 for structural ones.
        dc.setPen(QPen(Mapped(viewport, kRed), context.ScaleForDevice(1)));
        dc.setBrush(Mapped(viewport, kRed));
        marker.kind = QBX_Marker::RingWithDisc;
        marker.directionX = normal.x();
        marker.directionY = normal.y();
        marker.offsetDistance = 2.9;
        context.DrawMarker(marker);
        marker.directionX = -normal.x();
        marker.directionY = -normal.y();
        marker.offsetDistance = structural ? 2.9 : 1.65;
        context.DrawMarker(marker);
    }
    if (sideMarkers) {
        // The minus marker goes on the normal side in dark red and the plus marker on the opposite
        // side in green, both filled white.
        dc.setBrush(Qt::white);
        marker.offsetDistance = 1.0;
        marker.kind = QBX_Marker::CircleMinus;
        marker.directionX = normal.x();
        marker.directionY = normal.y();
        dc.setPen(QPen(Mapped(viewport, kDarkRed), context.ScaleForDevice(1)));
        context.DrawMarker(marker);
        marker.kind = QBX_Marker::CirclePlus;
        marker.directionX = -normal.x();
        marker.directionY = -normal.y();
        dc.setPen(QPen(Mapped(viewport, kGreen), context.ScaleForDevice(1)));
        context.DrawMarker(marker);
    }
    dc.restore();
}

void CVexeloMesh::DrawSupportElementNumbers(QPainter &dc, CViewTransform &viewport)
{
    dc.save();
    dc.setFont(ArialPoints(8.0 * viewport.GetSymbolScale()));
    dc.setPen(Mapped(viewport, kDarkRed));
    // Both numbering helpers get the mesh element count as their base.
    const int base = GetNumElements();
    DrawJointElementNumbers(dc, viewport, base);
    DrawLinerElementLabels(dc, viewport, base);
    dc.restore();
}

// ---- springs

void CVexeloMesh::DrawSprings(QPainter &dc, CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    // With no springs the shared label style is left untouched.
    if (support.GetNumNodalSprings() == 0)
        return;
    const int s = GetCurrentStage();
    m_labelStyle.SetSymbolSize(dc, viewport.GetSymbolScale(), 0.13, 0.13);
    // The text offset is 0.11 inch in logical pixels: about 10 pixels at 96 dpi.
    const int offset = int(0.11 * dc.device()->logicalDpiX());
    m_labelStyle.SetTextOffset(true, offset, offset);
    // The bold font is needed only when subclass1 is on, since that switch also controls whether
    // spring labels are drawn.
    if (m_switches.subclass1)
        m_labelStyle.CreateFont(dc, 8, viewport.GetSymbolScale(), 0, QFont::Bold,
                                QStringLiteral("Arial"), false);
    for (int i = 0; i < support.GetNumNodalSprings(); ++i) {
        int node = -1;
        double fx = 0, fy = 0, kx = 0, ky = 0;
        // A spring is shown while install stage ≤ current stage < removal stage. A spring
        // installed at 2 and removed at 5 is drawn at stages 2 to 4.
        if (support.GetSpringInstallStage(i) > s || support.GetSpringRemovalStage(i) <= s
            || !support.GetNodalSpring(i, node, fx, fy, kx, ky))
            continue;
        // Marked nodes draw no spring. m_markedNodes must stay sorted for this lookup.
        if (FindInSortedIntArray(m_markedNodes, node) >= 0)
            continue;
        double x = 0, y = 0;
        if (!JXMesh::GetNodeXY(node, x, y, 0))
            continue;
        // The node's restraint side is clamped to 0–3. kx and ky being non-zero are passed on as
        // two flags.
        m_labelStyle.DrawSpringSymbol(dc, x, y, viewport,
                                      std::clamp(GetNodeRestraintSide(node), 0, 3), kRed, kx != 0,
                                      ky != 0);
        if (m_switches.subclass1)
            DrawSpringLabel(dc, viewport, node);
    }
}

void CVexeloMesh::DrawSpringLabel(QPainter &dc, const CViewTransform &viewport, int node)
{
    const CMeshSupport &support = GetSupport();
    // The spring is found again by node, so the label shows the values from that lookup, not from
    // the loop's index.
    const int index = support.FindNodalSpringOfNode(node);
    int n = -1;
    double fx = 0, fy = 0, kx = 0, ky = 0;
    double x = 0, y = 0;
    if (index < 0 || !support.GetNodalSpring(index, n, fx, fy, kx, ky)
        || !JXMesh::GetNodeXY(node, x, y, 0))
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const QString forces = QStringLiteral("fx = ") + FormatNumber(fx, 3, true)
        + QStringLiteral(", fy = ") + FormatNumber(fy, 3, true);
    const QString stiffness = QStringLiteral("kx = ") + FormatNumber(kx, 3, true)
        + QStringLiteral(", ky = ") + FormatNumber(ky, 3, true);
    m_labelStyle.DrawText(dc, p.x(), p.y() - 6, forces, TextAnchor::Above,
                          viewport.MapOutputColour(kBlue), Qt::TransparentMode);
    // The stiffness line is placed 19 pixels below the node when ky is non-zero, and 7 otherwise.
    m_labelStyle.DrawText(dc, p.x(), p.y() + (ky != 0 ? 19 : 7), stiffness, TextAnchor::Below,
                          viewport.MapOutputColour(kNavy), Qt::TransparentMode);
}

// ---- restraints

void CVexeloMesh::DrawRestraints(QPainter &dc, CViewTransform &viewport)
{
    const double scale = viewport.GetSymbolScale();
    m_labelStyle.SetSymbolSize(dc, scale, 0.13, 0.13);
    m_labelStyle.SetTextOffset(false, 0, 0);
    if (m_switches.subclass1)
        m_labelStyle.CreateFont(dc, 8, scale, 0, QFont::Bold, QStringLiteral("Arial"), false);
    // Only restrained nodes that are shown and can be located are drawn.
    ForEachRestrainedNode([&](int node) {
        double x = 0, y = 0;
        if (IsNodeShown(node) && GetNodeXY(node, x, y, 8004))
            DrawRestraintAt(dc, viewport, node, x, y);
    });
}

void CVexeloMesh::DrawRestraintAt(QPainter &dc, CViewTransform &viewport, int node, double x,
                                  double y)
{
    // Marked nodes are skipped here, as they are for springs.
    if (FindInSortedIntArray(m_markedNodes, node) >= 0)
        return;
    const CMeshNode &n = GetNode(node);
    int type = n.GetRestraintType();
    const int master = GetMasterNode(node);
    // A node with a distinct, valid master node takes its master's restraint side; otherwise it
    // uses its own side.
    int side = IsValidNode(master) && master != node ? GetNode(master).GetRestraintSide()
                                                     : n.GetRestraintSide();
    side = std::clamp(side, 0, 3);
    double ux = n.Extras().ux, uy = n.Extras().uy;
    const CStagedDisplacement &staged = n.Extras().stagedDisplacement.Get();
    // Staged freedoms at the current stage release restraint directions. X freed by free1, or Y
    // freed by free2, becomes free, which the default case draws as nothing. XY with both freed
    // becomes free; XY with only free1 becomes a Y roller, and with only free2 an X roller.
    if (staged.stagedDisplacement) {
        const int s = GetCurrentStage();
        const bool free1 = staged.free1.GetAtStage(s) != 0;
        const bool free2 = staged.free2.GetAtStage(s) != 0;
        if ((type == RestraintX && free1) || (type == RestraintY && free2))
            type = RestraintFree;
        else if (type == RestraintXY && free1 && free2)
            type = RestraintFree;
        else if (type == RestraintXY && free1)
            type = RestraintY;
        else if (type == RestraintXY && free2)
            type = RestraintX;
        // Prescribed displacements are scaled by the stage factors: ux 0.01 with factor 0.5
        // becomes 0.005. A factor of 0 turns the arrow back into a plain roller or pin.
        ux *= staged.stageFactor1.GetAtStage(s);
        uy *= staged.stageFactor2.GetAtStage(s);
    }
    const QPoint p = viewport.WorldToScreen(x, y);
    auto arrow = [&](double dx, double dy, QBX_Colour colour) {
        // A zero-length direction draws nothing. The head is moved to the arrow's end for this
        // arrow only, and the style is set back to head-at-start afterwards.
        const double length = std::hypot(dx, dy);
        if (length <= 0)
            return;
        m_labelStyle.SetHeadAtStart(false);
        m_labelStyle.DrawArrow(dc, x, y, dy / length, dx / length, viewport, colour);
        m_labelStyle.SetHeadAtStart(true);
    };
    // Only a prescribed displacement is labelled: a plain roller or pin says nothing a number
    // would add, and a label on every fixed node of the outline would hide the model's edge.
    QString label;
    switch (type) {
    case RestraintX:
        // A single-direction displacement draws a unit arrow that shows only its sign; the
        // magnitude appears only in the label.
        if (ux != 0)
            arrow(ux > 0 ? 1 : -1, 0, kBlue);
        else
            m_labelStyle.DrawRollerSymbol(dc, x, y, viewport, side, kRed);
        if (m_switches.subclass1 && ux != 0)
            label = QStringLiteral("ux = ") + FormatNumber(ux, 3, true);
        break;
    case RestraintY:
        if (uy != 0)
            arrow(0, uy > 0 ? 1 : -1, kBlue);
        else
            m_labelStyle.DrawRollerSymbol(dc, x, y, viewport, side, kRed);
        if (m_switches.subclass1 && uy != 0)
            label = QStringLiteral("uy = ") + FormatNumber(uy, 3, true);
        break;
    case RestraintXY:
        if (ux != 0 || uy != 0) {
            // Unlike the single-direction cases, this arrow follows the actual (ux, uy) direction.
            arrow(ux, uy, kBlue);
            // The displacement's shaft in grey and a white box marked "D" at its far end.
            const QPoint end = m_labelStyle.GetLastArrowEnd();
            dc.save();
            dc.setPen(QPen(Mapped(viewport, kGrey), 1));
            dc.drawLine(p, end);
            // The box around "D" is padded by 2 pixels on each side and 1 pixel above and below.
            QRect box = dc.fontMetrics().boundingRect(QStringLiteral("D")).adjusted(-2, -1, 2, 1);
            box.moveCenter(end);
            dc.setBrush(Qt::white);
            dc.setPen(QPen(Mapped(viewport, kBlue), 1));
            dc.drawRect(box);
            dc.drawText(box, Qt::AlignCenter, QStringLiteral("D"));
            dc.restore();
        } else {
            m_labelStyle.DrawPinSymbol(dc, x, y, viewport, side, kRed);
        }
        if (m_switches.subclass1 && (ux != 0 || uy != 0))
            label = FormatNumber(ux, 3, true) + QStringLiteral(", ") + FormatNumber(uy, 3, true);
        break;
    case RestraintInfinite: {
        double dx = 0, dy = 0;
        // An infinite restraint draws an arrow only when a direction is found for the node, and it
        // never gets a label.
        if (GetSupport().GetInfiniteDirection(node, dx, dy))
            arrow(dx, dy, kBlue);
        break;
    }
    default:
        return;
    }
    // The label is drawn 6 pixels above the node and anchored above it.
    if (m_switches.subclass1 && !label.isEmpty())
        m_labelStyle.DrawText(dc, p.x(), p.y() - 6, label, TextAnchor::Above,
                              viewport.MapOutputColour(kBlue), Qt::TransparentMode);
}
