/*
 * A polyline entity that takes per-segment, per-stage discharge values keyed by discharge id and
 * shows them as arrows, labels and data tips. SetDischarge maps an id onto a segment slot and
 * marks the section as having results. On the first value it also caches each segment's midpoint
 * and angle. Drawing and tips read values back through GetSegmentDischarge, which can subtract a
 * reference stage; the view supplies that stage pair through its display options. Draw paints the
 * end markers and, through DrawValues, the arrows over the base polyline. Exchange reads and
 * writes the ids and vertices, and CopyFrom duplicates all of this state.
 */
#include "model/discharge_section.h"

#include "framework/draw/pixel_rect.h"
#include "framework/draw/stylized_pen.h"
#include "framework/files/file_section.h"
#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_entity_codes.h"
#include "model/model_view_data.h"
#include "model/traction_display_options.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Lengths in the data tip go through this helper, discharges through G.
QString Fixed3(double value)
{
    return FormatFixed(3, value);
}
QString G(double value)
{
    return FormatNumber(value, -1, false);
}

// Straight-line distance from vertex i-1 to vertex i, so i must be at least 1; vertices (0,0) and
// (3,4) give 5.
double SegmentLength(const CPolyLine &line, int i)
{
    const CPolyVertex &a = line.GetVertexRef(i - 1);
    const CPolyVertex &b = line.GetVertexRef(i);
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

const std::vector<CGeoPoint> &CDischargeSection::ArrowShape()
{
    // Points are in symbol units; DrawValues scales them by the arrow size and rotates them. Index
    // 3, (0.5, 0), is the tip used as the label anchor. The shaft spans y ±0.2 at the tail and
    // ±0.25 where the head starts, and the head widens to ±0.5.
    static const std::vector<CGeoPoint> shape {{-0.5, -0.2}, {0, -0.25}, {0, -0.5},  {0.5, 0},
                                               {0, 0.5},     {0, 0.25},  {-0.5, 0.2}};
    return shape;
}

CDischargeSection::CDischargeSection()
{
    SetKind(kKind);
    SetExtentsClass(53);
    SetLevel(kLevel);
    SetContextMenuByName(kContextMenu, QStringLiteral("DischargeSection"));
    SetPenColor(0x8000);
    SetSelectedColor(255);
    SetFillColor(0);
    SetPenWidth(2);
    SetSeparateSelectedSegments(true);
}

CDischargeSection::~CDischargeSection() = default;

void CDischargeSection::Exchange(QBX_FileSection &section)
{
    // The id is required. On reading it also becomes the default first discharge id, so a file
    // without the optional key starts the segment ids at the lumiscopeer id.
    section.ExchangeInt("lumiscopeer id", m_id, true);
    if (section.IsReading())
        m_firstDischargeId = m_id;
    section.ExchangeInt("first discharge id", m_firstDischargeId, false);
    // On write the array is filled from the current vertices; on read it starts empty and replaces
    // the vertices afterwards.
    CGeoPointArray points;
    if (!section.IsReading())
        GetVertexPoints(points);
    section.ExchangePointArray("vertices", points, true);
    if (section.IsReading())
        SetVertexPoints(points);
}

bool CDischargeSection::OwnsDischargeId(int id) const
{
    // A section with n vertices owns n-1 consecutive ids from the first discharge id. With first
    // 10 and 4 vertices the ids are 10, 11 and 12. With fewer than two vertices no id is owned.
    return m_firstDischargeId <= id && id < m_firstDischargeId + GetNumVertices() - 1;
}

bool CDischargeSection::SetDischarge(int id, double value, int stage)
{
    if (!OwnsDischargeId(id) || stage < 0 || stage > kLastStage)
        return false;
    // Segments count from 1, so id 12 in the example above lands in slot 3; slot 0 stays unused.
    const int i = id - m_firstDischargeId + 1;
    m_hasResults = true;
    // The vector grows to one slot per vertex when a value arrives, so no segment data exists
    // before the first SetDischarge.
    if (int(m_segments.size()) < GetNumVertices())
        m_segments.resize(GetNumVertices());
    m_segments[i].discharge.SetAtStage(stage, true, value);
    // Midpoints and angles are computed on the first recorded value and reused after that.
    if (m_midpoints.empty())
        ComputeSegmentGeometry();
    return true;
}

void CDischargeSection::ComputeSegmentGeometry()
{
    // Both arrays are rebuilt with one entry per segment, entry i-1 for segment i. The angle is
    // atan2 of the world delta, so a segment from (0,0) to (0,2) gets pi/2.
    m_midpoints.clear();
    m_angles.clear();
    for (int i = 1; i < GetNumVertices(); ++i) {
        const CPolyVertex &a = GetVertexRef(i - 1);
        const CPolyVertex &b = GetVertexRef(i);
        m_midpoints.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
        m_angles.push_back(std::atan2(b.y - a.y, b.x - a.x));
    }
}

const CSegVertData_Discharge *CDischargeSection::GetSegmentData(int i) const
{
    // Null for slot 0, for an index past the stored slots (every index before any SetDischarge)
    // and for an index beyond the current vertex count.
    if (i < 1 || i >= int(m_segments.size()) || i >= GetNumVertices())
        return nullptr;
    return &m_segments[i];
}

double CDischargeSection::GetSegmentDischarge(int i, int stage, int referenceStage) const
{
    const CSegVertData_Discharge *data = GetSegmentData(i);
    // Missing data or a stage outside 0..kLastStage yields 0, which a total simply adds.
    if (!data || stage < 0 || stage > kLastStage)
        return 0.0;
    double value = data->discharge.GetAtStage(stage);
    // A negative reference stage disables the subtraction. With 5 at stage 2 and 3 at reference
    // stage 1 the result is 2.
    if (referenceStage >= 0 && referenceStage <= kLastStage)
        value -= data->discharge.GetAtStage(referenceStage);
    return value;
}

double CDischargeSection::GetTotalAbsoluteDischarge(int stage, int referenceStage) const
{
    double total = 0.0;
    // Absolute values are summed, so opposite flows do not cancel: segments of +2 and -3 total 5.
    for (int i = 1; i < GetNumVertices(); ++i)
        total += std::fabs(GetSegmentDischarge(i, stage, referenceStage));
    return total;
}

namespace {

// The view's stage and differential reference stage.
std::pair<int, int> ViewStages(const CViewTransform *viewport)
{
    // A view without model display options falls back to stage 0.
    const CModelDisplayOptions *options = FindDisplayOptions(viewport);
    return {options ? options->stage : 0, FindTractionDisplayOptions(viewport).referenceStage};
}

} // namespace

double CDischargeSection::GetSegmentDischarge(int i, const CViewTransform *viewport) const
{
    const auto [stage, reference] = ViewStages(viewport);
    return GetSegmentDischarge(i, stage, reference);
}

double CDischargeSection::GetTotalDischarge(const CViewTransform *viewport) const
{
    const auto [stage, reference] = ViewStages(viewport);
    return GetTotalAbsoluteDischarge(stage, reference);
}

double CDischargeSection::GetArrowAngle(int i, int stage, int referenceStage) const
{
    // An index without a cached angle uses 0, the world +x axis.
    const double angle = i >= 1 && i <= int(m_angles.size()) ? m_angles[i - 1] : 0.0;
    const double q = GetSegmentDischarge(i, stage, referenceStage);
    // A segment along +x (angle 0) with q = 5 points its arrow at pi/2, world +y; with q = -5 at
    // -pi/2. Zero counts as positive.
    return q >= 0 ? angle + std::numbers::pi / 2 : angle - std::numbers::pi / 2;
}

QString CDischargeSection::FormatArrowLabel(double q, const QString &flowRateLabel)
{
    // The sign is dropped here; the arrow direction from GetArrowAngle carries it.
    return " " + G(std::fabs(q)) + " " + flowRateLabel;
}

QString CDischargeSection::MakeDataTip(int nearestSegment, int stage, int referenceStage,
                                       bool maximumMode, const QString &flowRateLabel,
                                       const QString &lengthLabel) const
{
    QString text = GetTypeName(false);
    // A two-vertex section has one segment, so its total is also its segment value and the text
    // leaves out the Total and per-segment lines.
    const bool twoVertices = GetNumVertices() == 2;
    if (!m_hasResults) {
        // Without results only the type name appears, plus the whole length in maximum mode,
        // labelled Total when there is more than one segment.
        if (maximumMode)
            text += "\n" + QString(twoVertices ? "" : "Total ") + "Length "
                + Fixed3(GetLength(false)) + " " + lengthLabel;
        return text;
    }
    // A nearest-segment index outside 1..n-1 leaves just the type name.
    if (nearestSegment < 1 || nearestSegment >= GetNumVertices())
        return text;
    // Any non-negative reference stage switches the wording to differential.
    const bool differential = referenceStage >= 0;
    const double total = GetTotalAbsoluteDischarge(stage, referenceStage);
    if (twoVertices) {
        text += differential ? "\nDifferential " : "\n";
        text += "Discharge: " + G(total) + " " + flowRateLabel;
        if (maximumMode)
            text += "\nLength " + Fixed3(GetLength(false)) + " " + lengthLabel;
        return text;
    }
    text += differential ? "\nTotal Differential " : "\nTotal ";
    text += "Discharge: " + G(total) + " " + flowRateLabel;
    if (maximumMode)
        text += "\nTotal Length " + Fixed3(GetLength(false)) + " " + lengthLabel;
    text += differential ? "\nDifferential " : "\n";
    // The per-segment value is shown as a magnitude, like the arrow label.
    text += "Discharge at this segment: "
        + G(std::fabs(GetSegmentDischarge(nearestSegment, stage, referenceStage))) + " "
        + flowRateLabel;
    if (maximumMode)
        text += "\nSegment Length " + Fixed3(SegmentLength(*this, nearestSegment)) + " "
            + lengthLabel;
    return text;
}

namespace {

constexpr int kSelectionSet = 24;

QColor ToQColor(std::uint32_t c)
{
    // The integer colour holds red in the low byte, green in the next and blue in the third.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The text box placed beyond the tip: the anchor follows the arrow direction (screen angle, y
// down) in eight sectors of 45 degrees centred on the axes and diagonals.
QRectF LabelBox(QPointF tip, double screenAngle, QSizeF size, double padding)
{
    // Adding 720 before fmod keeps negative angles positive: -pi/2 becomes 270 degrees.
    const double degrees = std::fmod(screenAngle * 180.0 / std::numbers::pi + 720.0, 360.0);
    // The +22.5 shift centres each sector on its axis; 350 degrees gives floor(372.5/45) = 8,
    // which wraps to 0.
    const int sector = int(std::floor((degrees + 22.5) / 45.0)) % 8;
    // Unit offsets of the box centre from the tip per sector, screen axes.
    static const double dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const double dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    // The centre moves half the box plus the padding along each non-zero axis, so the box just
    // clears the tip. For 270 degrees (sector 6) it sits above the tip, centred horizontally.
    const double cx = tip.x() + dx[sector] * (size.width() / 2 + padding);
    const double cy = tip.y() + dy[sector] * (size.height() / 2 + padding);
    return QRectF(cx - size.width() / 2, cy - size.height() / 2, size.width(), size.height());
}

} // namespace

void CDischargeSection::Draw(QPainter &dc, CViewTransform &viewport)
{
    // The base polyline is drawn first so the markers and arrows paint over it.
    CPolyLine::Draw(dc, viewport);
    const int n = GetNumVertices();
    if (n == 0)
        return;
    // Marker radius: 4 pixels on screen, scaled for the device when printing, then by symbol scale
    // and rounded; 4 at scale 1.5 gives 7.
    const int p = viewport.IsPrinting() ? viewport.ScaleForDevice(&dc, 4) : 4;
    const int r = int(p * viewport.GetSymbolScale() + 0.5);
    const bool sectionSelected = IsInSelectionSet(kSelectionSet);
    dc.save();
    dc.setBrush(Qt::white);
    // Only the first and last vertices get markers; a one-vertex section draws the same marker
    // twice.
    for (int i : {0, n - 1}) {
        const CPolyVertex &v = GetVertexRef(i);
        // A vertex takes the selected style if the whole section is in the selection set or the
        // vertex itself is selected.
        const bool selected = sectionSelected || v.vertexSelected;
        dc.setPen(QBX_StylizedPen(
            selected ? GetSelectedPenStyle() : GetPenStyle(), 1,
            viewport.MapOutputColour(selected ? GetSelectedColor() : GetPenColor())));
        const QPoint c = viewport.WorldToScreen(v.x, v.y);
        dc.drawEllipse(QRect(QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r + 1, c.y() + r + 1)));
    }
    // Restoring here drops the white brush and marker pen before DrawValues sets its own.
    dc.restore();

    const auto [stage, reference] = ViewStages(&viewport);
    const CUnitSystem *units = viewport.GetUnitSystem();
    DrawValues(dc, viewport, stage, reference,
               units ? units->GetFlowRateLabel(kUnitStyleNormal) : QString());
}

void CDischargeSection::get_data_tip_text(double x, double y, int queryCode,
                                          CViewTransform *viewport, QString &text)
{
    // The polyline's own tip takes precedence. The discharge tip is built only when that tip is
    // empty and a view is given.
    CPolyLine::get_data_tip_text(x, y, queryCode, viewport, text);
    if (!text.isEmpty() || !viewport)
        return;
    const auto [stage, reference] = ViewStages(viewport);
    const CUnitSystem *units = viewport->GetUnitSystem();
    text = MakeDataTip(GetNearestSegmentIndex(x, y), stage, reference,
                       viewport->GetDataTipMode() == kDataTipModeMax,
                       units ? units->GetFlowRateLabel(kUnitStyleNormal) : QString(),
                       units ? units->GetLengthLabel(kUnitStyleNormal) : QString());
}

void CDischargeSection::DrawValues(QPainter &dc, CViewTransform &viewport, int stage,
                                   int referenceStage, const QString &flowRateLabel) const
{
    // Besides the two flags, the midpoint cache must exist; the first SetDischarge fills it.
    if (!m_hasResults || !m_showValues || m_midpoints.empty())
        return;
    const bool selected = IsInSelectionSet(kSelectionSet);
    const QBX_Colour colour
        = viewport.MapOutputColour(selected ? GetSelectedColor() : GetPenColor());
    const QBX_StylizedPen arrowPen(selected ? GetSelectedPenStyle() : GetPenStyle(), 1, colour);
    const QPen textPen(ToQColor(colour));
    // Arrow length is 7 mm times the symbol scale, converted to pixels along x.
    const double size = viewport.MillimetresToPixels(&dc, 7.0 * viewport.GetSymbolScale(), 0).x();
    dc.save();
    QFont font("Arial");
    // The size floors at 1 point, so a tiny symbol scale still gives a usable font.
    font.setPointSizeF(std::max(1.0, 9.0 * viewport.GetSymbolScale()));
    dc.setFont(font);
    // Metrics are taken against the painter's device, so the label box is sized for the device
    // being drawn on.
    const QFontMetricsF metrics(font, dc.device());
    const auto &shape = ArrowShape();
    for (int i = 1; i <= int(m_midpoints.size()); ++i) {
        const double q = GetSegmentDischarge(i, stage, referenceStage);
        const double t = GetArrowAngle(i, stage, referenceStage);
        const QPoint m = viewport.WorldToScreen(m_midpoints[i - 1].x, m_midpoints[i - 1].y);
        const double c = std::cos(t);
        const double s = std::sin(t);
        QPolygonF arrow;
        // Each point is scaled, rotated by t and mapped with y flipped. For t = pi/2 the tip (0.5,
        // 0) lands 0.5·size above the midpoint on screen, which is world +y.
        for (const CGeoPoint &p : shape)
            arrow << QPointF(m.x() + size * (p.x * c + p.y * s),
                             m.y() + size * (p.y * c - p.x * s));
        dc.setPen(arrowPen);
        dc.setBrush(Qt::white);
        dc.drawPolygon(arrow);
        const QString label = FormatArrowLabel(q, flowRateLabel);
        const QSizeF box(metrics.horizontalAdvance(label), metrics.height());
        // Screen y points down: the arrow's screen direction is -t.
        const QRectF rect = LabelBox(arrow[kLabelAnchor], -t, box, 3.0);
        // The box is blanked before the text so the line and arrow do not show through the label.
        dc.fillRect(rect, Qt::white);
        dc.setPen(textPen);
        dc.drawText(rect, Qt::AlignCenter, label);
    }
    dc.restore();
}

QString CDischargeSection::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Discharge sections") : QStringLiteral("Discharge section");
}

void CDischargeSection::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                      const QBX_ViewWindow *window) const
{
    // An unset rectangle is returned unchanged; a set one is widened by 150 on every side beyond
    // the polyline's own extent.
    CPolyLine::GetScreenRect(rect, viewport, window);
    if (rect.IsUnset())
        return;
    rect.left -= 150;
    rect.top -= 150;
    rect.right += 150;
    rect.bottom += 150;
}

bool CDischargeSection::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    // Data tips are always offered. The context menu is offered only once results exist, and
    // editing follows IsEditable.
    if (queryCode == kQueryDataTip)
        return true;
    if (queryCode == kQueryContextMenu)
        return m_hasResults;
    if (queryCode == kQueryEdit)
        return IsEditable();
    return false;
}

void CDischargeSection::CopyFrom(const CEntity &other)
{
    CPolyLine::CopyFrom(other);
    // Derived fields are copied only from another discharge section. Copying from itself or from
    // another entity type stops after the base copy.
    const auto *section = dynamic_cast<const CDischargeSection *>(&other);
    if (!section || section == this)
        return;
    m_showValues = section->m_showValues;
    m_hasResults = section->m_hasResults;
    m_midpoints = section->m_midpoints;
    m_angles = section->m_angles;
    m_id = section->m_id;
    m_firstDischargeId = section->m_firstDischargeId;
    m_segments = section->m_segments;
}

void SetDischargeValuesShown(bool show, CEntityManager &manager)
{
    // The cast skips entities of other types.
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        if (auto *section = dynamic_cast<CDischargeSection *>(manager.GetEntity(i)))
            section->SetShowValues(show);
}
