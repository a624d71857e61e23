// Liner results of the results mesh: value diagrams along the liners, scaled to the largest value
// of the quantity over every stage, and value labels with the extremes marked.
#include "results/results_mesh.h"

#include "display/label_box.h"
#include "display/value_diagram_style.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"

#include <QPainter>
#include <QPolygon>

#include <cfloat>
#include <cmath>

namespace {

constexpr int kFirstLinerQuantity = 6091;
constexpr int kLastLinerQuantity = 6099;
constexpr int kMoment = 6092;
// Smallest maximum that DrawLinerDiagrams accepts for scaling; anything below it, and also zero,
// negative or NaN maxima, skips the diagram so the later divisions by the maximum stay meaningful.
constexpr double kFltMin = 1.1754944e-38;
// Values read from the support at or above this threshold count as having no result, and
// ReadLinerValues reports them as unreadable.
constexpr double kUnsetSupportValue = 3.4028234663852886e38;

bool IsInterfaceQuantity(int id)
{
    // Ids 6096 to 6099 are read per interface and stage, not per liner layer, by ReadLinerValues.
    return id >= 6096 && id <= 6099;
}

const char *QuantityName(int id)
{
    static const char *const kNames[] = {
        "Axial Force",   "Moment",       "Shear Force",         "Hoop Axial Force",   "Hoop Moment",
        "Normal Stress", "Shear Stress", "Normal Displacement", "Shear Displacement",
    };
    // Indexes by offset from kFirstLinerQuantity, so for example id 6092 gives index 1, "Moment";
    // callers only pass ids already checked to lie in the first-to-last range.
    return kNames[id - kFirstLinerQuantity];
}

QString QuantityUnit(int id, const CUnitSystem &units)
{
    // Ids 6098, 6099 and any id not listed fall to the default and get the length unit.
    switch (id) {
    case 6091:
    case 6093:
        return units.ForceUnit(kUnitStyleAbbreviated);
    case 6092:
        return units.MomentUnit(kUnitStyleAbbreviated);
    case 6094:
        return units.BondStrengthUnit(kUnitStyleAbbreviated);
    case 6095:
        return units.HoopMomentUnit(kUnitStyleAbbreviated);
    case 6096:
    case 6097:
        return units.PressureUnit(kUnitStyleAbbreviated);
    default:
        return units.LengthUnit(kUnitStyleAbbreviated);
    }
}

} // namespace

void CResultsMesh::SetValueDiagramStyle(const CValueDiagramStyle &style)
{
    // The mesh keeps its own copy of the style, so the caller's object can go away afterwards.
    m_diagramStyle = std::make_unique<CValueDiagramStyle>(style);
}

bool CResultsMesh::ReadLinerValues(int beam, int slot, int stage, int layer, double &value,
                                   double &endValue) const
{
    const CMeshSupport &support = GetSupport();
    const int id = m_linerQuantity;
    // Only the moment quantity has a separate end value; every other quantity leaves endValue at
    // DBL_MAX, which the return test below ignores for them.
    endValue = DBL_MAX;
    switch (id) {
    case 6091:
        value = support.GetBeamElementAxialForce(beam, slot, stage, layer);
        break;
    case 6092:
        value = support.GetBeamElementStartMoment(true, beam, slot, stage, layer);
        endValue = support.GetBeamElementEndMoment(true, beam, slot, stage, layer);
        break;
    case 6093:
        value = support.GetBeamElementShearForce(beam, slot, stage, layer);
        break;
    case 6094:
        value = support.GetBeamElementHoopForce(beam, slot, stage, layer);
        break;
    case 6095:
        value = support.GetBeamElementHoopMoment(beam, slot, stage, layer);
        break;
    default: {
        if (!IsInterfaceQuantity(id))
            return false;
        // Interface results are looked up by the interface attached to this element, so the layer
        // argument plays no part for these ids.
        const int face = support.GetBeamElementInterfaceId(beam, slot);
        value = id == 6096 ? support.GetInterfaceNormalStress(face, stage)
            : id == 6097   ? support.GetInterfaceShearStress(face, stage)
            : id == 6098   ? support.GetInterfaceNormalDisplacement(face, stage)
                           : support.GetInterfaceShearDisplacement(face, stage);
        break;
    }
    }
    // Only layers above zero are filtered; -1 (single-layer beams) and 0 skip the check, while a
    // hidden layer is forced to DBL_MAX so the return below reports it as unreadable.
    if (layer > 0 && !IsLayerValueShown(beam, slot, layer)) {
        value = DBL_MAX;
        endValue = DBL_MAX;
    }
    // True only when the value is set and, for the moment, the end value is set as well.
    return value < kUnsetSupportValue && (id != kMoment || endValue < kUnsetSupportValue);
}

bool CResultsMesh::IsLayerValueShown(int beam, int slot, int layer) const
{
    // A layer of a composite liner is shown when it is the composite's selected liner layer.
    const CMeshSupport &support = GetSupport();
    int a = -1, b = -1;
    // Without element nodes or a model record there is no way to find the owning composite, so the
    // layer is treated as shown.
    if (!support.GetBeamElementNodes(false, beam, slot, a, b) || !m_modelRecord)
        return true;
    const int element = GetLinerElementIndex(beam, slot);
    if (element < 0)
        return true;
    // Elements that belong to no composite liner are always shown; otherwise only the layer
    // matching the composite's selection passes.
    const CCompositeLiner *owner = GetElementOwner(support.GetBeamElement(element));
    return !owner || owner->GetSelectedLinerLayer() == layer;
}

int CResultsMesh::GetLinerElementIndex(int beam, int slot) const
{
    const CMeshSupport &support = GetSupport();
    // Returns -1 for a beam or slot out of range, which IsLayerValueShown treats as shown.
    if (beam < 0 || beam >= support.GetNumBeams())
        return -1;
    const CBeam &liner = support.GetBeam(beam);
    return slot >= 0 && slot < int(liner.elements.size()) ? liner.elements[std::size_t(slot)] : -1;
}

bool CResultsMesh::IsLinerClosed(int beam, int stage) const
{
    const CMeshSupport &support = GetSupport();
    const int n = support.GetNumBeamElements(beam);
    // A ring needs at least two elements, with both the first and the last installed in this
    // stage.
    if (n < 2 || !support.IsBeamElementInstalled(beam, 0, stage)
        || !support.IsBeamElementInstalled(beam, n - 1, stage))
        return false;
    int a0 = -1, b0 = -1, a1 = -1, b1 = -1;
    support.GetBeamElementNodes(true, beam, 0, a0, b0);
    support.GetBeamElementNodes(true, beam, n - 1, a1, b1);
    // Tests both node orders, so a ring is found whether the last element's end meets the first's
    // start or the last's start meets the first's end.
    return b1 == a0 || a1 == b0;
}

void CResultsMesh::DrawDiagramPolygon(QPainter &dc, const std::vector<QPoint> &base,
                                      const std::vector<QPoint> &values, bool outline,
                                      bool startEdge, bool endEdge)
{
    if (base.empty() || values.size() != base.size())
        return;
    // Base points run forward and value points backward, so the polygon is one closed strip
    // between the element line and the diagram curve.
    QPolygon polygon(base.begin(), base.end());
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        polygon << *it;
    const QPen pen = dc.pen();
    // With an outline the fill is drawn without a pen, then the base line, the value curve and the
    // chosen end edges are stroked, so the seams between elements are not outlined.
    if (outline)
        dc.setPen(Qt::NoPen);
    dc.drawPolygon(polygon);
    dc.setPen(pen);
    if (!outline)
        return;
    dc.drawPolyline(QPolygon(base.begin(), base.end()));
    dc.drawPolyline(QPolygon(values.begin(), values.end()));
    if (startEdge)
        dc.drawLine(base.front(), values.front());
    if (endEdge)
        dc.drawLine(base.back(), values.back());
}

void CResultsMesh::DrawLinerDiagrams(QPainter &dc, CViewTransform &viewport, int sideMode)
{
    if (!m_diagramStyle || !m_diagramStyle->DrawsDiagram())
        return;
    const double maximum = GetLinerQuantityMax(m_linerQuantity);
    // DBL_MAX means no maximum could be found for the quantity.
    if (!(maximum >= kFltMin) || maximum == DBL_MAX)
        return;
    const CValueDiagramStyle &style = *m_diagramStyle;
    const bool outline = style.m_lines;
    const bool bars = style.m_bars;
    const double worldSize = style.GetWorldSize(viewport, &dc);
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    dc.save();
    // sideMode 2 draws the negative side and uses the negative colour; sideMode 1 and 0 use the
    // line colour.
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(sideMode == 2 ? style.GetNegativeColour()
                                                                         : style.GetLineColour())),
                   1));
    style.SelectBrush(dc, viewport, sideMode == 2);
    dc.setBackgroundMode(Qt::TransparentMode);

    for (int beam = 0; beam < support.GetNumBeams(); ++beam) {
        if (!support.GetBeamShowValues(beam))
            continue;
        const int n = support.GetNumBeamElements(beam);
        const int beamLayers = support.GetBeamLayerCount(beam, nullptr);
        // At least one layer pass is made even when the beam reports zero or one layer.
        const int layers = beamLayers > 1 ? beamLayers : 1;
        const bool closed = IsLinerClosed(beam, stage);
        for (int layer = 0; layer < layers; ++layer) {
            std::vector<QPoint> basePoints, valuePoints;
            bool wholeRing = closed;
            // Draws the strip collected so far and starts a new one; points are collected even
            // without outlines but are then dropped, because only bars are drawn in that case. A
            // ring repeats its first point at the end so the strip closes on itself and needs no
            // end edges.
            auto flush = [&](bool ring) {
                if (outline && !basePoints.empty()) {
                    if (ring) {
                        basePoints.push_back(basePoints.front());
                        valuePoints.push_back(valuePoints.front());
                    }
                    DrawDiagramPolygon(dc, basePoints, valuePoints, true, !ring, !ring);
                }
                basePoints.clear();
                valuePoints.clear();
            };
            for (int slot = 0; slot < n; ++slot) {
                double v = DBL_MAX, w = DBL_MAX;
                if (!support.IsBeamElementInstalled(beam, slot, stage)
                    || !ReadLinerValues(beam, slot, stage, layers > 1 ? layer : -1, v, w)) {
                    // A gap in the liner breaks the strip and stops it from being closed as a
                    // ring.
                    wholeRing = false;
                    flush(false);
                    continue;
                }
                // Keeps one sign: with sideMode 1 a value of -3 becomes 0 and 5 stays 5; with
                // sideMode 2, -3 becomes 3 and 5 becomes 0; any other mode keeps the signed value.
                auto side = [sideMode](double value) {
                    if (sideMode == 1)
                        return std::max(value, 0.0);
                    if (sideMode == 2)
                        return std::max(-value, 0.0);
                    return value;
                };
                v = side(v);
                w = side(w);
                int a = -1, b = -1;
                double ax = 0, ay = 0, bx = 0, by = 0;
                support.GetBeamElementNodes(true, beam, slot, a, b);
                if (!JXMesh::GetNodeXY(a, ax, ay, 0) || !JXMesh::GetNodeXY(b, bx, by, 0))
                    continue;
                const double s = style.m_flip_side ? 1.0 : -1.0;
                // Unit normal to the element: for an element running along +x, it points to -y
                // unless m_flip_side is set, in which case it points to +y. Reversed elements flip
                // it so all elements of a beam face the same way.
                QPointF normal(-s * (by - ay), s * (bx - ax));
                const double length = std::hypot(normal.x(), normal.y());
                if (length > 0)
                    normal /= length;
                if (support.IsBeamElementReversed(beam, slot))
                    normal = -normal;
                std::vector<std::pair<QPointF, double>> points;
                if (m_linerQuantity == kMoment) {
                    QPointF first, second;
                    GetShrunkElementEnds(a, b, first, second);
                    // The moment is drawn with its start and end values at the shrunk element
                    // ends; other quantities use one point at the element midpoint.
                    points = {{first, v / maximum}, {second, w / maximum}};
                } else {
                    points = {{QPointF((ax + bx) / 2, (ay + by) / 2), v / maximum}};
                }
                std::vector<QPoint> elementBase, elementValues;
                for (const auto &[point, u] : points) {
                    // With u = value / maximum, a value of 50 against a maximum of 200 gives u =
                    // 0.25: the base stays on the element and the value point sits 0.25 *
                    // worldSize out along the normal. For u = -0.25 the base moves 0.25 *
                    // worldSize the other way and the value point stays on the element.
                    const QPoint basePoint
                        = viewport.WorldToScreen(point + normal * worldSize * std::min(u, 0.0));
                    const QPoint valuePoint
                        = viewport.WorldToScreen(point + normal * worldSize * std::max(u, 0.0));
                    basePoints.push_back(basePoint);
                    valuePoints.push_back(valuePoint);
                    elementBase.push_back(basePoint);
                    elementValues.push_back(valuePoint);
                }
                if (bars) {
                    const QPoint first = elementBase.front(), last = elementBase.back();
                    QPolygon bar;
                    if (elementBase.size() == 1) {
                        // A bar across the middle 60 % of the element, from its base to its
                        // value.
                        QPointF p1, p2;
                        GetShrunkElementEnds(a, b, p1, p2);
                        const QPoint s1 = viewport.WorldToScreen(p1);
                        const QPoint s2 = viewport.WorldToScreen(p2);
                        const QPoint middle = viewport.WorldToScreen(points.front().first);
                        const QPoint down = elementBase.front() - middle;
                        const QPoint up = elementValues.front() - middle;
                        // The midpoint's base and value offsets are moved to both shrunk ends,
                        // giving a rectangle as wide as the shrunk element.
                        bar << s1 + down << s2 + down << s2 + up << s1 + up;
                    } else {
                        // With two points (the moment) the bar is the quadrilateral between the
                        // two base points and the two value points.
                        bar << first << last << elementValues.back() << elementValues.front();
                    }
                    dc.drawPolygon(bar);
                }
            }
            flush(wholeRing);
        }
    }
    dc.restore();
}

void CResultsMesh::DrawLinerElementLabel(QPainter &dc, CViewTransform &viewport, int beam, int slot,
                                         const QString &text, QBX_Colour colour, int side)
{
    const CMeshSupport &support = GetSupport();
    int a = -1, b = -1;
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!support.GetBeamElementNodes(true, beam, slot, a, b) || !JXMesh::GetNodeXY(a, ax, ay, 0)
        || !JXMesh::GetNodeXY(b, bx, by, 0))
        return;
    QPointF anchor((ax + bx) / 2, (ay + by) / 2);
    // Uses angle 900 when the element runs more along x than along y, else 0.
    const int angle = std::fabs(bx - ax) > std::fabs(by - ay) ? 900 : 0;
    if (side == 1 || side == 2) {
        QPointF first, second;
        GetShrunkElementEnds(a, b, first, second);
        // Side 1 anchors the label at the shrunk start and side 2 at the shrunk end, matching the
        // moment's two values; side 0 keeps the midpoint.
        anchor = side == 1 ? first : second;
    }
    if (!m_labelBox)
        m_labelBox = std::make_unique<CLabelBox>();
    m_labelBox->Draw(dc, viewport, text, anchor.x(), anchor.y(), angle, colour,
                     MakeColour(255, 255, 255), TextAnchor::CentredOn);
}

void CResultsMesh::DrawLinerValueLabels(QPainter &dc, CViewTransform &viewport)
{
    if (!m_diagramStyle || !m_diagramStyle->ShowsValues())
        return;
    const int id = m_linerQuantity;
    if (id < kFirstLinerQuantity || id > kLastLinerQuantity)
        return;
    const CValueDiagramStyle &style = *m_diagramStyle;
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    struct Extreme
    {
        double value;
        int beam = -1, slot = -1, side = 0;
    };
    // Starting from DBL_MAX and -DBL_MAX, the first value considered replaces both extremes, so a
    // beam of -1 afterwards means no value was found.
    Extreme smallest {DBL_MAX}, largest {-DBL_MAX};
    auto consider = [&](double value, int beam, int slot, int side) {
        if (value < smallest.value)
            smallest = {value, beam, slot, side};
        if (value > largest.value)
            largest = {value, beam, slot, side};
        // Each value is labelled in place as it is considered when all values are shown; the
        // extremes are labelled separately below.
        if (style.m_all_values)
            DrawLinerElementLabel(dc, viewport, beam, slot, QString::asprintf("%g", value), 0,
                                  side);
    };
    for (int beam = 0; beam < support.GetNumBeams(); ++beam) {
        if (!support.GetBeamShowValues(beam))
            continue;
        const int beamLayers = support.GetBeamLayerCount(beam, nullptr);
        const int layers = beamLayers > 1 ? beamLayers : 1;
        for (int slot = 0; slot < support.GetNumBeamElements(beam); ++slot) {
            if (!support.IsBeamElementInstalled(beam, slot, stage))
                continue;
            for (int layer = 0; layer < layers; ++layer) {
                double v = DBL_MAX, w = DBL_MAX;
                if (!ReadLinerValues(beam, slot, stage, layers > 1 ? layer : -1, v, w))
                    continue;
                if (id == kMoment) {
                    // Start and end moments compete for the extremes separately, and each
                    // remembers its side so its label is placed at the matching end.
                    consider(v, beam, slot, 1);
                    consider(w, beam, slot, 2);
                } else {
                    consider(v, beam, slot, 0);
                }
            }
        }
    }
    // When only one value was found, both extreme labels land on the same element.
    if (!style.m_peak_value || smallest.beam < 0)
        return;
    static const CUnitSystem fallback;
    // A default unit system is used when the viewport has none.
    const CUnitSystem &units = viewport.GetUnitSystem() ? *viewport.GetUnitSystem() : fallback;
    // The caption is appended after the number, so a label reads as the value, then the unit in
    // brackets, then the quantity name.
    const QString caption = QStringLiteral(" [") + QuantityUnit(id, units) + QStringLiteral("] ")
        + QString::fromLatin1(QuantityName(id));
    DrawLinerElementLabel(dc, viewport, smallest.beam, smallest.slot,
                          QString::asprintf("%g", smallest.value) + caption,
                          viewport.MapOutputColour(0xFF0000), smallest.side);
    DrawLinerElementLabel(dc, viewport, largest.beam, largest.slot,
                          QString::asprintf("%g", largest.value) + caption,
                          viewport.MapOutputColour(0x0000FF), largest.side);
}
