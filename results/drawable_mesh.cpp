/*
 * Draws a results mesh in two passes at two draw levels. The main pass fills or outlines elements,
 * marks midside nodes and numbers elements; the label pass writes node numbers and circles marked
 * nodes. Elements come from the element table, built on demand, and each is culled against the
 * visible world rectangle before drawing. A material picks its brush by wrapping the material
 * number over the stored slot colours and hatches. CopyStageMaterialsFrom gives each element the
 * materials of the element of another mesh that contains its centroid.
 */
#include "results/drawable_mesh.h"

#include "display/display_settings.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

// The draw level of the label part is shared by every mesh, while the main part uses each mesh's
// own level.
int CDrawableMesh::s_labelLevel = 6083;

namespace {

// The colours the constructor seeds into slots 0 to 20, each with a solid hatch; slot 0 is black.
constexpr std::array<std::array<int, 3>, 21> kDefaultColours = {{
    {0, 0, 0},       {230, 230, 250}, {192, 220, 192}, {204, 255, 255}, {255, 204, 51},
    {255, 204, 204}, {153, 255, 204}, {255, 51, 153},  {50, 204, 204},  {102, 102, 255},
    {255, 255, 153}, {255, 128, 128}, {192, 192, 255}, {92, 255, 92},   {255, 192, 133},
    {16, 160, 64},   {192, 192, 120}, {255, 224, 92},  {255, 32, 32},   {220, 160, 160},
    {128, 64, 0},
}};

// Sends a colour through the viewport's output colour mapping, so what is drawn follows the view's
// output mode.
QColor MapColour(const CViewTransform &viewport, QColor colour)
{
    const QBX_Colour mapped
        = viewport.MapOutputColour(MakeColour(colour.red(), colour.green(), colour.blue()));
    return QColor(RedOf(mapped), GreenOf(mapped), BlueOf(mapped));
}

} // namespace

// A binary search over ascending values that returns an index holding value, or -1. The two ends
// are tested first, after which the loop keeps value strictly between values[low] and
// values[high]. Example: {2, 5, 9, 14} and 9 start with low 0 and high 3; middle 1 holds 5, so low
// becomes 1; middle 2 holds 9 and is returned.
int FindInSortedIntArray(const std::vector<int> &values, int value)
{
    if (values.empty())
        return -1;
    int low = 0;
    int high = static_cast<int>(values.size()) - 1;
    if (values[low] == value)
        return 0;
    if (values[high] == value)
        return high;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (values[middle] == value)
            return middle;
        if (value < values[middle])
            high = middle;
        else
            low = middle;
    }
    return -1;
}

CDrawableMesh::CDrawableMesh()
{
    m_materialColours.reserve(kDefaultColours.size());
    for (const auto &rgb : kDefaultColours)
        m_materialColours.emplace_back(rgb[0], rgb[1], rgb[2]);
    m_materialHatches.assign(kDefaultColours.size(), kSolidHatch);
}

CDrawableMesh::~CDrawableMesh() = default;

int CDrawableMesh::GetLevelOfPart(int part) const
{
    // Part 0 is the main part; any other part number is the label part.
    return part == 0 ? GetLevel() : s_labelLevel;
}

void CDrawableMesh::SetMaterialBrush(int slot, QColor colour, int hatch)
{
    // Negative slots are ignored.
    if (slot < 0)
        return;
    // Growing the table fills the gap slots with earlier colours, slot i taking slot i %
    // oldHighest, and gives them the new hatch. Example: a highest slot of 20 and a new slot of 23
    // give slots 21 and 22 the colours of slots 1 and 2.
    if (slot > m_highestBrush) {
        const int oldHighest = m_highestBrush;
        m_materialColours.resize(slot + 1);
        m_materialHatches.resize(slot + 1, hatch);
        for (int i = oldHighest + 1; i < slot; ++i) {
            m_materialColours[i] = m_materialColours[oldHighest > 0 ? i % oldHighest : 0];
            m_materialHatches[i] = hatch;
        }
        m_highestBrush = slot;
    }
    m_materialColours[slot] = colour;
    m_materialHatches[slot] = hatch;
}

QColor CDrawableMesh::GetMaterialColour(int slot) const
{
    // A slot above the highest set gives an invalid QColor.
    return slot >= 0 && slot <= m_highestBrush ? m_materialColours[slot] : QColor();
}

int CDrawableMesh::GetMaterialHatch(int slot) const
{
    return slot >= 0 && slot <= m_highestBrush ? m_materialHatches[slot] : kSolidHatch;
}

int CDrawableMesh::GetBrushSlot(int material) const
{
    // Materials wrap over the slots; the C++ remainder keeps the sign of material, so negative
    // results are shifted up. Example: with 21 slots, material 25 gives slot 4 and material -3
    // gives slot 18.
    const int slots = m_highestBrush + 1;
    const int slot = material % slots;
    return slot < 0 ? slot + slots : slot;
}

void CDrawableMesh::RecreateBrushes(const CViewTransform &viewport)
{
    // Brushes are made from the stored colours at draw time through the output colour mode.
    m_brushOutputMode = viewport.GetOutputMode();
}

void CDrawableMesh::Draw(QPainter &dc, CViewTransform &viewport)
{
    // The viewport's current level picks the pass; any level other than the mesh's own draws the
    // label part.
    if (viewport.GetCurrentLevel() == GetLevel())
        DrawMainPart(dc, viewport);
    else
        DrawLabelPart(dc, viewport);
}

void CDrawableMesh::DrawMainPart(QPainter &dc, CViewTransform &viewport)
{
    // The font scales with the symbol scale but never drops under 1 point; save and restore keep
    // these painter changes from reaching later drawing.
    const double s = viewport.GetSymbolScale();
    dc.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(1.0, 8.0 * s));
    dc.setFont(font);
    // Midside markers: 0.4 mm on paper, 2 pixels (1 at small symbol scales) on screen.
    int halfWidth = s >= 0.5 ? 2 : 1;
    int halfHeight = halfWidth;
    // On paper, the marker size is truncated to whole pixels before scaling. Example: at 600 dpi,
    // 0.4 / 25.4 * 600 is 9.45, which becomes 9, and s = 1.5 gives 13.
    if (viewport.IsPrinting() && dc.device()) {
        constexpr double kMarkerInches = 0.4 / 25.4;
        halfWidth
            = static_cast<int>(static_cast<int>(kMarkerInches * dc.device()->logicalDpiX()) * s);
        halfHeight
            = static_cast<int>(static_cast<int>(kMarkerInches * dc.device()->logicalDpiY()) * s);
    }
    DrawElements(dc, viewport, halfWidth, halfHeight, MapColour(viewport, QColor(0, 0, 255)),
                 MapColour(viewport, QColor(128, 0, 0)), false);
    // Poor-quality elements are drawn after the elements, so they show on top.
    if (m_qualityDisplay)
        DrawPoorQualityElements(dc, viewport);
    DrawStageBoxes(dc, viewport);
    dc.restore();
}

void CDrawableMesh::DrawLabelPart(QPainter &dc, CViewTransform &viewport)
{
    // Node numbers are drawn only when their switch is on, while marked nodes are drawn in every
    // label pass.
    if (m_switches.nodeNumbers) {
        dc.save();
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(std::max(1.0, 8.0 * viewport.GetSymbolScale()));
        dc.setFont(font);
        DrawElements(dc, viewport, 1, 1, MapColour(viewport, QColor(0, 0, 255)),
                     MapColour(viewport, QColor(128, 0, 0)), true);
        dc.restore();
    }
    DrawMarkedNodes(dc, viewport);
}

bool CDrawableMesh::DrawElements(QPainter &dc, CViewTransform &viewport, int markerHalfWidth,
                                 int markerHalfHeight, QColor nodeNumberColour,
                                 QColor elementNumberColour, bool labelPass)
{
    // When DrawCachedElements succeeds, its drawing replaces the whole element walk.
    if (DrawCachedElements(dc, viewport))
        return true;
    if (!HasElementTable())
        BuildElementTable();
    const double s = viewport.GetSymbolScale();
    // Midside markers appear only in the main pass, only for meshes with midside nodes, and only
    // at symbol scales of 0.5 or more.
    const bool markers
        = m_switches.midsideMarkers != 0 && HasMidsideNodes() && s >= 0.5 && !labelPass;
    // A pass with nothing to draw for any element does not walk them.
    const bool perElement = labelPass ? m_switches.nodeNumbers
                                      : m_switches.elementOutlines || m_switches.materialFill
            || markers || m_switches.elementNumbers;
    // The walk still runs when elements have extras to draw, even if no switch asks for anything.
    if (!perElement && !HasElementExtras())
        return true;
    // The mesh colour of the view's display settings (its first data slot).
    const auto *display = dynamic_cast<const CDisplaySettings *>(viewport.GetDataSlot(0));
    const QBX_Colour meshColour = viewport.MapOutputColour(display ? display->m_mesh_colour : 0);
    const QColor meshQColour(RedOf(meshColour), GreenOf(meshColour), BlueOf(meshColour));
    const QPen meshPen(meshQColour, 1);
    const QBrush markerBrush(viewport.IsPrinting() ? meshQColour : QColor(Qt::white));
    const QBX_WorldRect visible = viewport.GetVisibleWorldRect();
    // The visible rectangle's sides may come in either order, so they are put in order before the
    // overlap tests.
    const double visLeft = std::min(visible.left, visible.right);
    const double visRight = std::max(visible.left, visible.right);
    const double visBottom = std::min(visible.top, visible.bottom);
    const double visTop = std::max(visible.top, visible.bottom);
    const int stage = GetCurrentStage();
    // Holds the slot of the brush last set, so the brush is rebuilt only when the slot changes
    // between consecutive filled elements.
    int lastSlot = -1;
    for (int element = 0; element < GetNumTableElements(); ++element) {
        std::array<std::int32_t, 8> nodes;
        int material = 0;
        const int count = GetElementNodeList(element, stage, material, nodes);
        // Elements with fewer than three nodes, or with material 0, are not drawn.
        if (count < 3 || material == 0)
            continue;
        const CMeshElement *record = GetTableElement(element);
        // The partner list element, where there is one, decides whether the element counts as
        // inside an excavation.
        const CMeshListElement *list = record->partner ? record->partner : record->listElement;
        if (list && list->inExcavation && !m_switches.insideExcavationElements)
            continue;
        // Four or eight nodes make a quadrilateral and any other count a triangle; nodes past the
        // corners are midside nodes.
        const int corners = (count == 4 || count == 8) ? 4 : 3;
        std::array<QPointF, 8> world;
        double left = DBL_MAX, right = -DBL_MAX, bottom = DBL_MAX, top = -DBL_MAX;
        bool valid = true;
        for (int i = 0; i < count; ++i) {
            double x = 0, y = 0;
            // An element with any node whose position is not found is skipped, as is one whose
            // bounding box misses the visible rectangle.
            valid = valid && GetNodeXY(nodes[i], x, y, 8004);
            world[i] = QPointF(x, y);
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        if (!valid || right < visLeft || left > visRight || top < visBottom || bottom > visTop)
            continue;
        // Each node moves to 80% of its distance from the mean of the corners.
        if (m_switches.shrinkElements) {
            QPointF centroid(0, 0);
            for (int i = 0; i < corners; ++i)
                centroid += world[i];
            centroid /= corners;
            for (int i = 0; i < count; ++i)
                world[i] = centroid + 0.8 * (world[i] - centroid);
        }
        // The outline runs corner, midside, corner, ... for quadratic elements.
        QPolygon polygon;
        // Example: eight nodes give the screen order 0, 4, 1, 5, 2, 6, 3, 7.
        const bool quadratic = count > corners;
        for (int i = 0; i < corners; ++i) {
            polygon << viewport.WorldToScreen(world[i]);
            if (quadratic)
                polygon << viewport.WorldToScreen(world[corners + i]);
        }
        if (!labelPass) {
            if (m_switches.elementOutlines || m_switches.materialFill) {
                dc.setPen(m_switches.elementOutlines ? meshPen : QPen(Qt::NoPen));
                if (m_switches.materialFill) {
                    const int slot = GetBrushSlot(material);
                    // Elements in a run that share a slot reuse the brush already set.
                    if (slot != lastSlot) {
                        const int hatch = GetMaterialHatch(slot);
                        const QColor colour = MapColour(viewport, GetMaterialColour(slot));
                        dc.setBrush(hatch == kSolidHatch ? QBrush(colour)
                                                         : QBrush(colour, Qt::DiagCrossPattern));
                        lastSlot = slot;
                    }
                    dc.drawPolygon(polygon);
                } else {
                    // Appending the first point closes the outline, drawn without a fill.
                    dc.drawPolyline(polygon << polygon.front());
                }
            }
            if (markers) {
                dc.setPen(meshPen);
                dc.setBrush(markerBrush);
                // The nodes from index corners up to count are the midside nodes.
                for (int i = corners; i < count; ++i) {
                    const QPoint p = viewport.WorldToScreen(world[i]);
                    dc.drawEllipse(QRect(p.x() - markerHalfWidth, p.y() - markerHalfHeight,
                                         2 * markerHalfWidth + 1, 2 * markerHalfHeight + 1));
                }
            }
            if (m_switches.elementNumbers) {
                std::array<QPoint, 4> screen;
                for (int i = 0; i < corners; ++i)
                    screen[i] = viewport.WorldToScreen(world[i]);
                dc.setPen(elementNumberColour);
                // Element numbers are 1-based.
                DrawElementLabel(dc, element + 1, screen, corners == 4, 0);
            }
        } else if (m_switches.nodeNumbers) {
            dc.setPen(nodeNumberColour);
            for (int i = 0; i < count; ++i) {
                // Node numbers of 3 or less are not written.
                if (nodes[i] <= 3)
                    continue;
                // Centred below the node: its top 15 pixels below on paper, 3 on screen.
                const QPoint p = viewport.WorldToScreen(world[i]);
                const QString text = QString::number(nodes[i]);
                QRect box = dc.fontMetrics().boundingRect(text);
                const int below = viewport.IsPrinting() ? 15 : 3;
                box.moveCenter(QPoint(p.x(), p.y() + below + box.height() / 2));
                dc.drawText(box, Qt::AlignCenter, text);
            }
        }
        // Extras are drawn for every element that passed the culling, in both passes, after the
        // element's own content.
        DrawElementExtra(dc, viewport, element);
    }
    // With shrunk elements, liner node numbers are drawn in a separate step after the walk.
    if (labelPass && m_switches.shrinkElements && m_switches.nodeNumbers)
        DrawLinerNodeNumbers(dc, viewport, nodeNumberColour);
    return true;
}

void CDrawableMesh::DrawElementLabel(QPainter &dc, int number, const std::array<QPoint, 4> &points,
                                     bool fourCorners, int kind)
{
    // A kind outside 0 to 3 falls back to the plain format.
    static const char *const kFormats[] = {"%1", "%1 (temp)", "%1 (+ve)", "%1 (-ve)"};
    const QString text
        = QString::fromLatin1(kFormats[kind >= 0 && kind <= 3 ? kind : 0]).arg(number);
    const int corners = fourCorners ? 4 : 3;
    int sx = 0, sy = 0;
    for (int i = 0; i < corners; ++i) {
        sx += points[i].x();
        sy += points[i].y();
    }
    // The text is centred on the integer mean of the corners.
    QRect box = dc.fontMetrics().boundingRect(text);
    // Integer division truncates: corner x values of 10, 11 and 13 give 34 / 3 = 11.
    box.moveCenter(QPoint(sx / corners, sy / corners));
    dc.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

void CDrawableMesh::DrawMarkedNodes(QPainter &dc, CViewTransform &viewport)
{
    if (m_markedNodes.empty())
        return;
    // The radius is 4 pixels times the symbol scale, rounded, so scales under 0.125 round it to 0
    // and nothing is drawn.
    const int r = static_cast<int>(std::lround(4 * viewport.GetSymbolScale()));
    if (r == 0)
        return;
    dc.save();
    dc.setPen(QPen(MapColour(viewport, QColor(255, 0, 0)), viewport.ScaleForDevice(&dc, 1)));
    dc.setBrush(Qt::white);
    // Walks in reverse, so earlier entries are drawn over later ones.
    for (auto it = m_markedNodes.rbegin(); it != m_markedNodes.rend(); ++it) {
        double x = 0, y = 0;
        if (!GetNodeXY(*it, x, y, 8004))
            continue;
        dc.drawEllipse(viewport.WorldToScreen(x, y), r, r);
    }
    dc.restore();
}

void CDrawableMesh::CopyStageMaterialsFrom(JXMesh &other)
{
    // Builds the other mesh's element table if it has none, and frees it at the end, leaving the
    // other mesh as it was.
    const bool hadTable = other.HasElementTable();
    if (!hadTable)
        other.BuildElementTable();
    const int count = other.GetNumTableElements();
    int start = 0;
    // The point must lie strictly left of every edge through the first three nodes, so only
    // counter-clockwise triangles can contain a point, and points on an edge are rejected.
    auto containsStrictly = [&](int element, double x, double y) {
        const CMeshElement *e = other.GetTableElement(element);
        double px[3], py[3];
        for (int i = 0; i < 3; ++i)
            other.GetNodeXY(e->nodes[i], px[i], py[i]);
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if ((px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i]) <= 0)
                return false;
        }
        return true;
    };
    // The cross product, which equals the edge length times the point's distance from the line,
    // must be within 1e-9 times the squared length (at least 1e-9), and the point must lie inside
    // the edge's bounding box widened by 1e-12.
    auto onEdge = [&](int element, double x, double y) {
        const CMeshElement *e = other.GetTableElement(element);
        double px[3], py[3];
        for (int i = 0; i < 3; ++i)
            other.GetNodeXY(e->nodes[i], px[i], py[i]);
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double cross = (px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i]);
            const double length = std::hypot(px[j] - px[i], py[j] - py[i]);
            if (std::abs(cross) <= 1e-9 * std::max(1.0, length * length)
                && x >= std::min(px[i], px[j]) - 1e-12 && x <= std::max(px[i], px[j]) + 1e-12
                && y >= std::min(py[i], py[j]) - 1e-12 && y <= std::max(py[i], py[j]) + 1e-12)
                return true;
        }
        return false;
    };
    ForEachListElement([&](CMeshListElement *element) {
        // Removed elements and second halves are skipped here, because second halves copy their
        // first half in the next walk; an empty table in the other mesh changes nothing.
        if (element->removed || element->pairCode == CMeshListElement::SecondHalf || count == 0)
            return;
        double cx = 0, cy = 0;
        for (int corner : element->corners) {
            double x = 0, y = 0;
            GetNodeXY(corner, x, y);
            // Each corner adds a third of its coordinates, which gives the centroid of a
            // three-corner element.
            cx += x / 3;
            cy += y / 3;
        }
        int found = -1;
        // Every element is first tested for strict containment, and the edge test runs only if
        // none contains the centroid; if both fail, the element keeps its materials.
        for (int pass = 0; pass < 2 && found < 0; ++pass) {
            for (int k = 0; k < count; ++k) {
                // The search starts at the last element found, so neighbouring elements visited in
                // order are usually found within a few steps.
                const int candidate = (start + k) % count;
                if (pass == 0 ? containsStrictly(candidate, cx, cy) : onEdge(candidate, cx, cy)) {
                    found = candidate;
                    break;
                }
            }
        }
        if (found < 0)
            return;
        start = found;
        element->materials = other.GetTableElement(found)->materials;
    });
    // Quadrilateral halves share the materials of their first half.
    ForEachListElement([&](CMeshListElement *element) {
        if (element->removed || element->pairCode != CMeshListElement::SecondHalf)
            return;
        // The partner is the element on the other side of a shared edge, and only a first half is
        // copied.
        for (CMeshEdge *edge : element->edges) {
            CMeshListElement *partner
                = edge ? (edge->left == element ? edge->right : edge->left) : nullptr;
            if (partner && partner->pairCode == CMeshListElement::FirstHalf) {
                element->materials = partner->materials;
                break;
            }
        }
    });
    // Collects each distinct first material minus one from the other mesh's table, in order of
    // first appearance. Example: first materials 2, 2 and 5 give {1, 4}.
    m_usedMaterials.clear();
    for (int element = 0; element < count; ++element) {
        const int value = other.GetTableElement(element)->materials.Get(0) - 1;
        if (std::find(m_usedMaterials.begin(), m_usedMaterials.end(), value)
            == m_usedMaterials.end())
            m_usedMaterials.push_back(value);
    }
    if (!hadTable)
        other.FreeElementTable();
}
