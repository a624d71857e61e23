/*
 * Holds the joint elements of one joint with their stage results, and formats and draws them.
 * SetElementResult finds an element by id through m_firstOfId. SetNodeDisplacement finds the
 * elements using a mesh node through m_nodeIndex, which is built for one stage and marked stale
 * (stage -1) whenever elements or node numbers change. ComputeRelativeDisplacements then turns the
 * buffered displacements into results. The drawing and labelling methods read the stage, quantity,
 * value range and style set beforehand through the setters. Each object creates its own label box,
 * and assignment never copies it.
 */
#include "model/joint_results.h"

#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QBX_Colour kYieldColour = 0x0000FF;
constexpr QBX_Colour kSecondYieldColour = 0x000080;
constexpr QBX_Colour kMinimumColour = 0xFF0000;
constexpr QBX_Colour kMaximumColour = 0x0000FF;
constexpr QBX_Colour kBoxColour = 0xFFFFFF;
constexpr int kUprightTenths = 900;

// Three fixed decimals serve coordinates and distance, and %g serves result values in the exported
// table.
QString F3(double v)
{
    return FormatDouble(QStringLiteral("%.3f"), v);
}

QString G(double v)
{
    return FormatDouble(QStringLiteral("%g"), v);
}

// Suffix for a peak label: the unit label, then the quantity name. Without a unit system the unit
// is empty, and an unknown quantity gives a single space.
QString QuantitySuffix(int quantity, const CUnitSystem *units)
{
    const int s = kUnitStyleNormal;
    switch (quantity) {
    case JointDataId::NormalStress:
        return QLatin1Char(' ') + (units ? units->GetPressureLabel(s) : QString())
            + QStringLiteral(" Normal Stress");
    case JointDataId::ShearStress:
        return QLatin1Char(' ') + (units ? units->GetPressureLabel(s) : QString())
            + QStringLiteral(" Shear Stress");
    case JointDataId::NormalDisplacement:
        return QLatin1Char(' ') + (units ? units->GetLengthLabel(s) : QString())
            + QStringLiteral(" Normal Displacement");
    case JointDataId::ShearDisplacement:
        return QLatin1Char(' ') + (units ? units->GetLengthLabel(s) : QString())
            + QStringLiteral(" Shear Displacement");
    default:
        return QStringLiteral(" ");
    }
}

// Shared empty element for out-of-range requests; its getters give DBL_MAX and flags 0.
const CJointResultElement &DefaultElement()
{
    static const CJointResultElement element;
    return element;
}

} // namespace

CJointResults::CJointResults()
    : m_labelBox(CreateSupportLabelBox())
{
}

CJointResults::~CJointResults() = default;

// The copy creates its own label box before assigning, because operator= leaves the label box
// untouched.
CJointResults::CJointResults(const CJointResults &other)
    : m_labelBox(CreateSupportLabelBox())
{
    *this = other;
}

CJointResults &CJointResults::operator=(const CJointResults &other)
{
    if (this == &other)
        return *this;
    m_showValues = other.m_showValues;
    m_allMaximum = other.m_allMaximum;
    m_allMinimum = other.m_allMinimum;
    m_stageMaximum = other.m_stageMaximum;
    m_stageMinimum = other.m_stageMinimum;
    m_holdsStageMinimum = other.m_holdsStageMinimum;
    m_holdsStageMaximum = other.m_holdsStageMaximum;
    m_style = other.m_style;
    m_quantity = other.m_quantity;
    m_showShearYield = other.m_showShearYield;
    m_showTensionYield = other.m_showTensionYield;
    m_showNumber = other.m_showNumber;
    m_stage = other.m_stage;
    m_secondStage = other.m_secondStage;
    m_elements = other.m_elements;
    m_firstOfId = other.m_firstOfId;
    // The node index is not copied. Marking it stale makes the next SetNodeDisplacement rebuild it
    // from the copied elements.
    m_nodeIndex.clear();
    m_nodeIndexStage = -1;
    return *this;
}

// --- elements and results

void CJointResults::SetGrowth(int n)
{
    // Reserves room for n more elements; zero or a negative n changes nothing.
    if (n > 0)
        m_elements.reserve(m_elements.size() + std::size_t(n));
}

int CJointResults::AddElement(int id, int nodeCount, const CJointResultElement::NodeNumbers &nodes,
                              QPointF start, QPointF end, double distance, int stage)
{
    CJointResultElement element;
    element.Init(id, nodeCount, nodes, start, end, distance, stage);
    m_elements.push_back(std::move(element));
    const int index = int(m_elements.size()) - 1;
    // Records the index under the element's id for SetElementResult.
    m_firstOfId.emplace(id, index);
    // A new element brings nodes, so the node index is marked stale.
    m_nodeIndexStage = -1;
    return index;
}

void CJointResults::SetElementNodeNumbers(int index, const CJointResultElement::NodeNumbers &nodes,
                                          int stage)
{
    if (index < 0 || index >= int(m_elements.size()))
        return;
    m_elements[std::size_t(index)].SetNodeNumbers(stage, nodes);
    // Only an index built for this stage is stale; an index for another stage stays valid.
    if (stage == m_nodeIndexStage)
        m_nodeIndexStage = -1;
}

// Maps each non-negative node number to the elements using it in the stage; unset numbers (-1) are
// skipped.
void CJointResults::RebuildNodeIndex(int stage) const
{
    m_nodeIndex.clear();
    for (int i = 0; i < int(m_elements.size()); ++i) {
        const CJointResultElement &e = m_elements[std::size_t(i)];
        const int count = std::min(e.nodeCount, CJointResultElement::kMaxNodes);
        // Only adjacent repeats are skipped. A node repeated further apart adds a second entry,
        // which the visited list in SetNodeDisplacement then ignores.
        int previous = INT_MIN;
        for (int k = 0; k < count; ++k) {
            const int node = e.GetNodeNumber(k, stage);
            // An element that lists a node twice is visited once: it matches both itself.
            if (node >= 0 && node != previous)
                m_nodeIndex.emplace(node, i);
            previous = node;
        }
    }
    m_nodeIndexStage = stage;
}

int CJointResults::SetNodeDisplacement(int node, double x, double y, int stage)
{
    // Rebuilds only when the stage differs from the one the index was built for, so giving all
    // displacements of one stage in a row rebuilds once.
    if (m_nodeIndexStage != stage)
        RebuildNodeIndex(stage);
    // The element itself sets every slot holding the node, so it is called once per element;
    // visited keeps duplicate index entries from counting matches twice.
    std::vector<int> visited;
    int matches = 0;
    const auto range = m_nodeIndex.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        if (std::find(visited.begin(), visited.end(), it->second) != visited.end())
            continue;
        visited.push_back(it->second);
        matches += m_elements[std::size_t(it->second)].SetNodeDisplacement(node, x, y, stage);
    }
    return matches;
}

int CJointResults::SetElementResult(int stage, int elementId, double normalStress,
                                    double shearStress, int yieldFlags)
{
    // Returns -1 for an unknown id; otherwise returns the element's node count after storing the
    // results.
    const auto found = m_firstOfId.find(elementId);
    if (found == m_firstOfId.end())
        return -1;
    CJointResultElement &e = m_elements[std::size_t(found->second)];
    e.SetStageResult(stage, normalStress, shearStress, yieldFlags);
    return e.nodeCount;
}

void CJointResults::ComputeRelativeDisplacements(int stage)
{
    // Every element consumes its buffer. Elements that received no displacements then read unset,
    // unless degenerate.
    for (CJointResultElement &e : m_elements)
        e.ComputeRelativeDisplacements(stage);
}

int CJointResults::GetElementUpperBound(int stage) const
{
    // Stages above kLastElementStage have no elements. The -1 makes loops over 0..upper do
    // nothing.
    if (stage < 0 || stage > kLastElementStage)
        return -1;
    return int(m_elements.size()) - 1;
}

const CJointResultElement &CJointResults::GetResultElement(int stage, int k) const
{
    // Out-of-range requests read the shared empty element, so GetValue yields DBL_MAX.
    if (k < 0 || k > GetElementUpperBound(stage))
        return DefaultElement();
    return m_elements[std::size_t(k)];
}

double CJointResults::GetValue(int quantity, int k, int stage) const
{
    const CJointResultElement &e = GetResultElement(stage, k);
    switch (quantity) {
    case JointDataId::NormalStress:
        return e.GetNormalStress(stage);
    case JointDataId::ShearStress:
        return e.GetShearStress(stage);
    case JointDataId::NormalDisplacement:
        return e.GetNormalDisplacement(stage);
    case JointDataId::ShearDisplacement:
        return e.GetShearDisplacement(stage);
    default:
        return DBL_MAX;
    }
}

// Covers every element of stages firstStage..lastStage for the current quantity. The found flags
// restart at false, and minimum and maximum are handed to AccumulateSupportRange as given.
void CJointResults::AccumulateRange(double &minimum, double &maximum, bool &foundMinimum,
                                    bool &foundMaximum, int firstStage, int lastStage) const
{
    foundMinimum = false;
    foundMaximum = false;
    for (int stage = std::max(firstStage, 0); stage <= lastStage; ++stage) {
        const int upper = GetElementUpperBound(stage);
        // No stage past kLastElementStage can hold elements, so the scan stops there instead of
        // running on to lastStage.
        if (upper < 0 && stage > kLastElementStage)
            break;
        for (int k = 0; k <= upper; ++k) {
            AccumulateSupportRange(GetValue(m_quantity, k, stage), minimum, maximum, foundMinimum,
                                   foundMaximum);
        }
    }
}

// --- display state

void CJointResults::SetValueRange(double stageMinimum, double stageMaximum, bool holdsStageMinimum,
                                  bool holdsStageMaximum, double allMinimum, double allMaximum)
{
    m_stageMinimum = stageMinimum;
    m_stageMaximum = stageMaximum;
    m_holdsStageMinimum = holdsStageMinimum;
    m_holdsStageMaximum = holdsStageMaximum;
    m_allMinimum = allMinimum;
    m_allMaximum = allMaximum;
}

void CJointResults::SetDisplayFlags(bool tensionYield, bool shearYield, bool number)
{
    m_showTensionYield = tensionYield;
    m_showShearYield = shearYield;
    m_showNumber = number;
}

void CJointResults::SetStage(int stage)
{
    // Stages at or beyond kStageCount are ignored. A negative stage is accepted and then draws
    // nothing.
    if (stage < CJointResultElement::kStageCount)
        m_stage = stage;
}

bool CJointResults::IsYieldShown(int yieldFlags) const
{
    // Flags 1 and 2 count as tension yield, and 4 and 8 as shear yield; each kind shows only when
    // its display flag is on.
    return (m_showTensionYield && (yieldFlags & (1 | 2)) != 0)
        || (m_showShearYield && (yieldFlags & (4 | 8)) != 0);
}

QString CJointResults::FormatJointData(int stage, int jointIndex) const
{
    // Rows use CR LF line ends and tab separators. Each row starts with its own line break, so a
    // blank line separates the header from the first row.
    QString text = QStringLiteral("Joint %1 on stage %2\r\nJoint Elements\r\n")
                       .arg(jointIndex + 1)
                       .arg(stage)
        + QStringLiteral("start_x\tstart_y\tend_x\tend_y\tDistance\tNormal_Stress\tShear_Stress\t"
                         "Normal_Displacement\tShear_Displacement\tYielded\r\n");
    for (const CJointResultElement &e : m_elements) {
        text += QStringLiteral("\r\n") + F3(e.start.x()) + '\t' + F3(e.start.y()) + '\t'
            + F3(e.end.x()) + '\t' + F3(e.end.y()) + '\t' + F3(e.distance) + '\t'
            + G(e.GetNormalStress(stage)) + '\t' + G(e.GetShearStress(stage)) + '\t'
            + G(e.GetNormalDisplacement(stage)) + '\t' + G(e.GetShearDisplacement(stage)) + '\t'
            + (e.GetYieldFlags(stage) != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    return text;
}

// --- drawing

void CJointResults::DrawElementsOfStage(QPainter &dc, CViewTransform &viewport, int stage)
{
    const int upper = GetElementUpperBound(stage);
    for (int k = 0; k <= upper; ++k) {
        const CJointResultElement &e = m_elements[std::size_t(k)];
        if (IsYieldShown(e.GetYieldFlags(stage)))
            dc.drawLine(viewport.WorldToScreen(e.start), viewport.WorldToScreen(e.end));
    }
}

void CJointResults::DrawYieldedElements(QPainter &dc, CViewTransform &viewport, int penWidth)
{
    CPainterStateGuard guard(dc);
    // The pen width is scaled for the device so that yield lines keep their width on any output.
    const int width = viewport.ScaleForDevice(&dc, penWidth);
    dc.setPen(QPen(QBrush(ColourToQColor(viewport.MapOutputColour(kYieldColour))), width,
                   Qt::SolidLine, Qt::FlatCap));
    DrawElementsOfStage(dc, viewport, m_stage);
    // A second stage is drawn on top in its own colour only when it is positive, so stage 0 never
    // serves as the second stage.
    if (m_secondStage > 0) {
        dc.setPen(QPen(QBrush(ColourToQColor(viewport.MapOutputColour(kSecondYieldColour))), width,
                       Qt::SolidLine, Qt::FlatCap));
        DrawElementsOfStage(dc, viewport, m_secondStage);
    }
}

// Closes the band by appending the upper points in reverse, so the polygon runs along the lower
// edge and returns along the upper one. An empty run draws nothing.
void CJointResults::DrawValueOutline(QPainter &dc, const QPolygon &lower, const QPolygon &upper)
{
    if (lower.isEmpty())
        return;
    QPolygon outline = lower;
    for (auto it = upper.crbegin(); it != upper.crend(); ++it)
        outline << *it;
    dc.drawPolygon(outline);
}

void CJointResults::DrawValueDiagram(QPainter &dc, CViewTransform &viewport)
{
    if (!m_style.shown)
        return;
    // Values are scaled by the larger magnitude of the overall range, so every stage shares one
    // scale. A scale below kSupportTinyLength or not set draws nothing.
    const double scale = std::max(std::fabs(m_allMaximum), std::fabs(m_allMinimum));
    if (scale < kSupportTinyLength || !IsSetSupportValue(scale))
        return;
    // h is the world length drawn for a value equal to the scale.
    const double h = m_style.GetWorldSize(viewport, &dc);
    CPainterStateGuard guard(dc);
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(m_style.lineColour)), 1));
    m_style.SelectBrush(dc, viewport);
    dc.setBackgroundMode(Qt::TransparentMode);
    const int upperBound = GetElementUpperBound(m_stage);
    // One element or none draws nothing.
    if (upperBound < 1)
        return;
    // flipSide moves the diagram to the other side of the joint.
    const double side = m_style.flipSide ? -1.0 : 1.0;
    QPolygon lower;
    QPolygon upper;
    for (int k = 0; k <= upperBound; ++k) {
        const CJointResultElement &e = m_elements[std::size_t(k)];
        const double v = GetValue(m_quantity, k, m_stage);
        // An unset value ends the current run: the outline so far is drawn, and a new run starts
        // after the gap.
        if (!IsSetSupportValue(v)) {
            if (m_style.lines)
                DrawValueOutline(dc, lower, upper);
            lower.clear();
            upper.clear();
            continue;
        }
        const QPointF d = e.end - e.start;
        const double length = std::hypot(d.x(), d.y());
        // Degenerate elements are skipped without ending the run.
        if (!(length > kSupportTinyLength))
            continue;
        // n is the element's unit normal, flipped by flipSide. u is the value as a fraction of the
        // scale. For example, v = -5 with scale 10 gives u = -0.5: the lower point lies 0.5·h from
        // the midpoint against n, and the upper point stays on the midpoint.
        const QPointF n(-side * d.y() / length, side * d.x() / length);
        const double u = v / scale;
        const QPointF m = (e.start + e.end) / 2;
        lower << viewport.WorldToScreen(m + std::min(u, 0.0) * h * n);
        upper << viewport.WorldToScreen(m + std::max(u, 0.0) * h * n);
        if (m_style.bars) {
            // Bars span 20% to 80% along the element and rise u·h along n.
            const QPointF a = e.start + 0.2 * d;
            const QPointF b = e.start + 0.8 * d;
            QPolygon bar;
            bar << viewport.WorldToScreen(a) << viewport.WorldToScreen(b)
                << viewport.WorldToScreen(b + u * h * n) << viewport.WorldToScreen(a + u * h * n);
            dc.drawPolygon(bar);
        }
    }
    // The last run ends without an unset value after it, so it is closed here.
    if (m_style.lines)
        DrawValueOutline(dc, lower, upper);
}

void CJointResults::DrawElementLabel(QPainter &dc, CViewTransform &viewport,
                                     const CJointResultElement &e, const QString &text,
                                     QBX_Colour colour)
{
    if (!m_labelBox)
        return;
    const QPointF m = (e.start + e.end) / 2;
    // Elements more horizontal than vertical get kUprightTenths as turn; the others get 0.
    const int turn = std::fabs(e.start.x() - e.end.x()) > std::fabs(e.start.y() - e.end.y())
        ? kUprightTenths
        : 0;
    m_labelBox->Draw(dc, viewport, text, m.x(), m.y(), turn, colour, kBoxColour,
                     kSupportLabelPlacement);
}

void CJointResults::DrawValueLabels(QPainter &dc, CViewTransform &viewport)
{
    if (!m_style.shown)
        return;
    bool minimumLabelled = false;
    bool maximumLabelled = false;
    const int upper = GetElementUpperBound(m_stage);
    for (int k = 0; k <= upper; ++k) {
        const CJointResultElement &e = m_elements[std::size_t(k)];
        const double v = GetValue(m_quantity, k, m_stage);
        // Elements without a normal stress at this stage get no label, whatever quantity is shown.
        if (!IsSetSupportValue(v) || !IsSetSupportValue(e.GetNormalStress(m_stage)))
            continue;
        // Only the first element equal to the stage minimum or maximum counts as a peak; later
        // equal values get at most a plain label.
        const bool isMinimum = m_holdsStageMinimum && !minimumLabelled && v == m_stageMinimum;
        const bool isMaximum = m_holdsStageMaximum && !maximumLabelled && v == m_stageMaximum;
        const bool extreme = m_style.peakValue && (isMinimum || isMaximum);
        // With allValues off only peaks are labelled. With it on every value is labelled, and
        // peaks also get the suffix and colour.
        if (!m_style.allValues && !extreme)
            continue;
        QString caption = G(v);
        QBX_Colour colour = 0;
        if (extreme) {
            caption += QuantitySuffix(m_quantity, viewport.GetUnitSystem());
            // Pure colours, also in black-and-white output.
            colour = isMaximum ? kMaximumColour : kMinimumColour;
            // An element equal to both extremes is labelled as the maximum and marks only the
            // maximum as done.
            if (isMaximum)
                maximumLabelled = true;
            else
                minimumLabelled = true;
        }
        DrawElementLabel(dc, viewport, e, caption, colour);
    }
}

void CJointResults::DrawNumber(QPainter &dc, CViewTransform &viewport, int jointIndex)
{
    if (m_elements.empty() || !m_labelBox)
        return;
    // The joint number sits at the midpoint of the last element.
    const CJointResultElement &last = m_elements.back();
    const QPointF m = (last.start + last.end) / 2;
    m_labelBox->Draw(dc, viewport, QString::number(jointIndex + 1), m.x(), m.y(), 0, 0, kBoxColour,
                     kSupportLabelPlacement);
}
