/*
 * A polyline boundary entity that carries two per-segment vertex data arrays: discretization
 * points and traction records, where segment i runs from the previous vertex to vertex i. Keyed
 * exchange writes the class values and vertices first, then the per-segment discretizations and
 * tractions. Tractions are shown as vector items built from each segment's staged start and end
 * values at the display stage, and drawing, picking and selection all go through
 * ProcessTractionItems. Copying, inserting and reversing vertices, and copying to coincident
 * segments of other boundaries, keep each traction record matched to its segment's direction.
 */
#include "model/vexelo_meshable_poly.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/vector_style.h"
#include "framework/files/file_section.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/seg_vert_traction.h"

#include <algorithm>
#include <cmath>

namespace {

// Example: ("disc on segment ", 3) gives "disc on segment 3".
QByteArray NumberedKey(const char *stem, int number)
{
    return QByteArray(stem) + QByteArray::number(number);
}

} // namespace

// Segment i runs from vertex i's predecessor to vertex i, so vertex 0 starts no segment in an open
// line; only a closed line with at least two vertices has segment 0.
bool IsPolySegment(const CPolyLine &line, int i)
{
    if (i < 0 || i > line.GetLastIndex())
        return false;
    return i > 0 || (line.IsClosed() && line.GetNumVertices() > 1);
}

CGeoPoint SegmentStart(const CPolyLine &line, int i)
{
    const CPolyVertex v = line.GetVertex(line.GetPrevVertexIndex(i));
    return {v.x, v.y};
}

CGeoPoint SegmentEnd(const CPolyLine &line, int i)
{
    const CPolyVertex v = line.GetVertex(i);
    return {v.x, v.y};
}

// The fixed name keys the traction vector style in a draw context; the function-local static is
// built once.
const QString &CVexeloMeshablePoly::TractionStyleName()
{
    static const QString name = QStringLiteral("{06FAA769-6FD3-475c-A16F-AA8ED08C74EC}");
    return name;
}

// The slot constants registered here are the ones SegmentRecord is later asked for.
CVexeloMeshablePoly::CVexeloMeshablePoly()
{
    SetShowVertexPointMarkers(true);
    SetVertexDataArray(kDiscretizationArray, kDiscretizationTag, true);
    SetVertexDataArray(kTractionArray, kTractionTag, true);
}

CVexeloMeshablePoly::~CVexeloMeshablePoly() = default;

// --- keyed exchange

void CVexeloMeshablePoly::ExchangeSection(QBX_FileSection &section, int flag)
{
    // Vertices are set before the segment data is exchanged, so ExchangeSegmentData counts
    // segments over the vertex count just read.
    ExchangeClassValues(section);
    CGeoPointArray points;
    if (!section.IsReading())
        GetVertexPoints(points);
    section.ExchangePointArray("vertices", points, true);
    if (section.IsReading())
        SetVertexPoints(points);
    // Without the sub-section, the existing segment data is kept.
    QBX_FileSubSection data(section, "segment vertex data");
    if (data.Open()) {
        ExchangeSegmentData(data, flag);
        data.Close();
    }
}

void CVexeloMeshablePoly::ExchangeSegmentData(QBX_FileSection &section, int)
{
    const bool reading = section.IsReading();
    const int n = GetNumVertices();
    QBX_FileSubSection discretizations(section, "discretizations");
    if (discretizations.Open()) {
        bool exist = false;
        // On writing, the flag is true when any segment has discretization points; on reading this
        // loop does not run and the flag comes from the file. When it is false, no per-segment
        // keys are exchanged at all.
        for (int i = FirstSegment(); !reading && i < n; ++i)
            exist = exist || !GetVertexPointListRef(i).empty();
        discretizations.ExchangeBool("discretizations exist", exist, true);
        for (int i = FirstSegment(); exist && i < n; ++i) {
            // Segments without a discretization record are skipped, on writing and reading alike.
            if (CGeoPointArray *points = GetVertexPointListPtr(i))
                discretizations.ExchangePointArray(NumberedKey("disc on segment ", i), *points,
                                                   true);
        }
        discretizations.Close();
    }
    QBX_FileSubSection tractions(section, "tractions");
    if (tractions.Open()) {
        bool exist = false;
        for (int i = FirstSegment(); !reading && i < n; ++i)
            exist = exist || HasTraction(i);
        tractions.ExchangeBool("tractions exist", exist, true);
        // Each segment with a traction record gets its own "traction on i" sub-section; group id
        // and index are exchanged only for an existing traction.
        for (int i = FirstSegment(); exist && i < n; ++i) {
            CSegVertData_Traction *traction = GetTraction(i);
            if (!traction)
                continue;
            QBX_FileSubSection entry(tractions, "traction on %d", i);
            if (!entry.Open())
                continue;
            entry.ExchangeBool("exists", traction->exists, true);
            if (traction->exists) {
                entry.ExchangeInt("group id", traction->groupId, true);
                entry.ExchangeInt("index in group", traction->indexInGroup, true);
                // Only "same direction" is optional: a section without it keeps the current value.
                const bool oldIgnore = entry.SetIgnoreMissing(true);
                entry.ExchangeBool("same direction", traction->sameDirection, true);
                entry.SetIgnoreMissing(oldIgnore);
            }
            entry.Close();
        }
        tractions.Close();
    }
}

// --- segments

bool CVexeloMeshablePoly::IsValidSegment(int i) const
{
    return i >= FirstSegment() && i <= GetLastIndex();
}

// Null when the segment has no traction record or its held object is not a traction.
CSegVertData_Traction *CVexeloMeshablePoly::GetTraction(int i)
{
    QBX_SegVertRecord *record = SegmentRecord(kTractionArray, i);
    return record ? dynamic_cast<CSegVertData_Traction *>(record->GetDataHolder()->GetObject())
                  : nullptr;
}

const CSegVertData_Traction *CVexeloMeshablePoly::GetTraction(int i) const
{
    return const_cast<CVexeloMeshablePoly *>(this)->GetTraction(i);
}

bool CVexeloMeshablePoly::HasTraction(int i) const
{
    if (!IsValidSegment(i))
        return false;
    const CSegVertData_Traction *traction = GetTraction(i);
    return traction && traction->exists;
}

void CVexeloMeshablePoly::SetVertexPointList(int i, const CGeoPointArray &points)
{
    if (CGeoPointArray *list = GetVertexPointListPtr(i))
        *list = points;
}

void CVexeloMeshablePoly::GetVertexPointList(int i, CGeoPointArray &points) const
{
    points = GetVertexPointListRef(i);
}

const CGeoPointArray &CVexeloMeshablePoly::GetVertexPointListRef(int i) const
{
    const QBX_SegVertRecord *record = SegmentRecord(kDiscretizationArray, i);
    // With no discretization record, the base polyline's list is returned.
    return record ? record->points : CPolyLine::GetVertexPointListRef(i);
}

CGeoPointArray *CVexeloMeshablePoly::GetVertexPointListPtr(int i)
{
    QBX_SegVertRecord *record = SegmentRecord(kDiscretizationArray, i);
    // Null with no record, so SetVertexPointList then changes nothing.
    return record ? &record->points : nullptr;
}

// For each vertex, the discretization points of the segment ending there come first, then the
// vertex itself. Example: vertices A, B with point m on segment 1 and none on segment 0 give A, m,
// B.
void CVexeloMeshablePoly::GetPointsWithDiscretizations(bool withDiscretizations,
                                                       CGeoPointArray &points) const
{
    points.clear();
    for (int i = 0; i < GetNumVertices(); ++i) {
        if (withDiscretizations) {
            const CGeoPointArray &list = GetVertexPointListRef(i);
            points.insert(points.end(), list.begin(), list.end());
        }
        points.push_back(SegmentEnd(*this, i));
    }
}

// `max` is only raised, never reset, so the caller seeds it. Values staged after kLastStage are
// ignored. The result is true when any traction exists, even if every value is zero.
bool CVexeloMeshablePoly::GetMaxTractionMagnitude(double &max) const
{
    bool any = false;
    for (int i = FirstSegment(); i <= GetLastIndex(); ++i) {
        if (!HasTraction(i))
            continue;
        any = true;
        const CSegVertData_Traction *t = GetTraction(i);
        for (const CStagedValue<double> *values : {&t->startValues, &t->endValues}) {
            for (int k = 0; k < values->GetCount(); ++k) {
                if (values->GetStage(k) <= kLastStage)
                    max = std::max(max, std::fabs(values->GetRecord(k)));
            }
        }
    }
    return any;
}

// A match needs exactly equal end points in either order. At most one segment per other boundary
// is taken, and only other non-empty meshable polylines in the boundary list are searched.
bool CVexeloMeshablePoly::FindCoincidentSegments(CEntityManager &manager, int i,
                                                 std::vector<CVexeloMeshablePoly *> &entities,
                                                 std::vector<int> &segments) const
{
    entities.clear();
    segments.clear();
    if (!IsPolySegment(*this, i))
        return false;
    const CGeoPoint p = SegmentStart(*this, i);
    const CGeoPoint q = SegmentEnd(*this, i);
    for (CEntity *entity : manager.GetList(ModelList::AllBoundaries)) {
        auto *candidate = dynamic_cast<CVexeloMeshablePoly *>(entity);
        if (!candidate || candidate == this || candidate->GetNumVertices() == 0)
            continue;
        for (int j = candidate->FirstSegment(); j <= candidate->GetLastIndex(); ++j) {
            if (!IsPolySegment(*candidate, j))
                continue;
            const CGeoPoint a = SegmentStart(*candidate, j);
            const CGeoPoint b = SegmentEnd(*candidate, j);
            if ((a.IsEqual(p) && b.IsEqual(q)) || (a.IsEqual(q) && b.IsEqual(p))) {
                entities.push_back(candidate);
                segments.push_back(j);
                break;
            }
        }
    }
    return !entities.empty();
}

// False when no coincident segment exists, this segment has no traction record, or any target
// lacks one; the other targets are still copied.
bool CVexeloMeshablePoly::CopyTractionToCoincident(CEntityManager &manager, int i)
{
    std::vector<CVexeloMeshablePoly *> entities;
    std::vector<int> segments;
    if (!FindCoincidentSegments(manager, i, entities, segments))
        return false;
    const QBX_SegVertRecord *source = SegmentRecord(kTractionArray, i);
    if (!source)
        return false;
    const CGeoPoint end = SegmentEnd(*this, i);
    bool all = true;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        CVexeloMeshablePoly *other = entities[k];
        QBX_SegVertRecord *target = other->SegmentRecord(kTractionArray, segments[k]);
        if (!target) {
            all = false;
            continue;
        }
        *target = *source;
        // A target running the opposite way has its copied traction reversed, so its start value
        // stays at the same point.
        if (!SegmentEnd(*other, segments[k]).IsEqual(end)) {
            if (CSegVertData_Traction *traction = other->GetTraction(segments[k]))
                traction->Reverse();
        }
    }
    return all;
}

// --- traction items

bool CVexeloMeshablePoly::MakeTractionItem(int i, int stage, QBX_VectorItem &item,
                                           bool &selected) const
{
    if (!HasTraction(i))
        return false;
    const CSegVertData_Traction *t = GetTraction(i);
    const double startValue = t->GetStartValue(stage);
    const double endValue = t->GetEndValue(stage);
    item.SetStartMagnitude(std::fabs(startValue));
    item.SetEndMagnitude(std::fabs(endValue));
    selected = HasVertexId(i);
    const CGeoPoint a = SegmentStart(*this, i);
    const CGeoPoint b = SegmentEnd(*this, i);
    item.start = QPointF(a.x, a.y);
    item.end = QPointF(b.x, b.y);
    const QPointF direction(t->directionX, t->directionY);
    item.startDirection = startValue < 0 ? -direction : direction;
    item.endDirection = endValue < 0 ? -direction : direction;
    if (startValue == 0.0)
        item.startDirection = item.endDirection;
    if (endValue == 0.0)
        item.endDirection = item.startDirection;
    return true;
}

bool CVexeloMeshablePoly::ProcessTractionItems(ItemMode mode, int operation, QPointF point,
                                               CViewTransform &viewport, QPainter *dc)
{
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    // False, doing nothing, when tractions are hidden or the viewport has no display options.
    if (!m_tractionsShown || !options)
        return false;
    QBX_DrawContext &context = viewport.GetDrawContext();
    // The style is created once per draw context, so its label flag reflects showBCValues at
    // creation only.
    if (!context.HasStyle(TractionStyleName())) {
        auto style = std::make_unique<QBX_VectorStyle>(TractionStyleName());
        style->SetColours(MakeColour(255, 0, 0), MakeColour(255, 0, 0));
        style->SetShowLabels(options->showBCValues);
        context.AddStyle(std::move(style));
    }
    QBX_VectorItem item;
    item.lengthFactor = options->vectorBaseLength;
    item.fixedScale = options->vectorReferenceSwitch;
    item.referenceMagnitude = options->vectorReferenceMagnitude;
    QBX_PixelRect pick;
    // The pick window is a square of kPickHalfSize pixels on each side of the point's screen
    // position.
    const QPoint centre = viewport.WorldToScreen(point.x(), point.y());
    pick.left = centre.x() - CViewTransform::kPickHalfSize;
    pick.right = centre.x() + CViewTransform::kPickHalfSize;
    pick.top = centre.y() - CViewTransform::kPickHalfSize;
    pick.bottom = centre.y() + CViewTransform::kPickHalfSize;
    bool answered = false;
    for (int i = FirstSegment(); i <= GetLastIndex(); ++i) {
        bool selected = false;
        if (!MakeTractionItem(i, options->stage, item, selected))
            continue;
        item.alternate = selected;
        // In draw mode every traction counts as answered, even when no painter is given.
        if (mode == ItemMode::Draw) {
            if (dc)
                context.DrawItem(TractionStyleName(), item);
            answered = true;
            continue;
        }
        if (!context.HitTestItem(TractionStyleName(), item, pick))
            continue;
        answered = true;
        // Picking stops at the first hit and records it; selecting applies the operation to every
        // hit segment.
        if (mode == ItemMode::Pick) {
            m_pickedPart = kTractionPart;
            m_pickedSegment = i;
            break;
        }
        SetVertexIdForOperation(operation, i, kTractionPart);
    }
    return answered;
}

void CVexeloMeshablePoly::DrawTractions(QPainter &dc, CViewTransform &viewport)
{
    ProcessTractionItems(ItemMode::Draw, SelectionOp::Add, {}, viewport, &dc);
}

bool CVexeloMeshablePoly::PickItemAt(QPointF point, CViewTransform &viewport)
{
    // The previous pick is cleared first, so a failed pick leaves nothing for SelectPickedItem.
    m_pickedPart = -1;
    m_pickedSegment = -1;
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    if (options && options->showGroundwaterBCs)
        return false;
    return ProcessTractionItems(ItemMode::Pick, SelectionOp::Add, point, viewport, nullptr);
}

bool CVexeloMeshablePoly::SelectItemAt(int kind, int operation, QPointF point,
                                       CViewTransform &viewport)
{
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    if (kind != kTractionPart || (options && options->showGroundwaterBCs))
        return false;
    // Any operation other than remove or toggle is treated as add.
    if (operation != SelectionOp::Remove && operation != SelectionOp::Toggle)
        operation = SelectionOp::Add;
    return ProcessTractionItems(ItemMode::Select, operation, point, viewport, nullptr);
}

void CVexeloMeshablePoly::SelectPickedItem()
{
    // The picked segment is applied only if it is still in range after any edits since the pick.
    if (m_pickedSegment >= 0 && m_pickedSegment <= GetLastIndex() && m_pickedPart != -1)
        SetVertexIdForOperation(SelectionOp::Add, m_pickedSegment, m_pickedPart);
}

// --- CEntity and CPolyLine operations

bool CVexeloMeshablePoly::AddToExtents(CExtentsAccumulator &accumulator) const
{
    // A hidden boundary adds nothing yet still reports success.
    if (!m_shown)
        return true;
    return CPolyLine::AddToExtents(accumulator);
}

void CVexeloMeshablePoly::Draw(QPainter &dc, CViewTransform &viewport)
{
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    // The pen width is set even for a hidden boundary; without display options it is 3.
    SetPenWidth(options ? options->boundaryLineWidth : 3);
    if (!m_shown)
        return;
    SetShowVertexPointMarkers(options && options->discretizations);
    CPolyLine::Draw(dc, viewport);
}

void CVexeloMeshablePoly::GetVertexDataTip(CViewTransform *viewport, QString &text)
{
    text.clear();
    // The text stays empty unless there is a viewport with a model record and a vertex lies in the
    // pick window at the hover point.
    if (!viewport || !FindModelRecord(viewport))
        return;
    const int k = FindVertexInPickWindow(*viewport, viewport->GetHoverPoint());
    if (k < 0)
        return;
    const int decimals = std::clamp(viewport->GetCoordinateLabelStyle().decimals, 0, 15);
    const CPolyVertex v = GetVertex(k);
    QString detail;
    if (viewport->GetDataTipMode() == kDataTipModeMax)
        detail = QStringLiteral("\nVertex: %1").arg(k + 1);
    detail += QStringLiteral("\nCoordinates: ") + QString::number(v.x, 'f', decimals)
        + QStringLiteral(", ") + QString::number(v.y, 'f', decimals);
    text = GetTypeName(false) + detail;
}

void CVexeloMeshablePoly::get_data_tip_text(double, double, int, CViewTransform *viewport,
                                            QString &text)
{
    GetVertexDataTip(viewport, text);
}

bool CVexeloMeshablePoly::IsInRect(double top, double left, double bottom, double right,
                                   const CViewTransform *, const QBX_ViewWindow *)
{
    if (!m_shown)
        return false;
    // The picked vertex is cleared before the rectangle test; a hidden boundary never matches.
    SetPickedVertex(-1);
    return PickVertexInRect(IsClosed(), top, left, bottom, right, SegmentFilter::Enabled, nullptr);
}

void CVexeloMeshablePoly::CopyFrom(const CEntity &other)
{
    CPolyLine::CopyFrom(other);
    const auto *poly = dynamic_cast<const CVexeloMeshablePoly *>(&other);
    // The entity's own fields are copied only from another meshable polyline, never from itself.
    if (!poly || poly == this)
        return;
    m_pickedPart = poly->m_pickedPart;
    m_pickedSegment = poly->m_pickedSegment;
    m_shown = poly->m_shown;
    m_tractionsShown = poly->m_tractionsShown;
}

void CVexeloMeshablePoly::InsertVertexData(int vertex)
{
    CPolyLine::InsertVertexData(vertex);
    // The new segment takes the traction of the segment it splits.
    const int split = vertex == GetLastIndex() ? 0 : vertex + 1;
    const QBX_SegVertRecord *source = SegmentRecord(kTractionArray, split);
    QBX_SegVertRecord *target = SegmentRecord(kTractionArray, vertex);
    if (source && target && source != target)
        target->GetDataHolder()->CopyFrom(*source->GetDataHolder());
}

void CVexeloMeshablePoly::ReverseVertexData(CVertexDataArray &array)
{
    CPolyLine::ReverseVertexData(array);
    // Only the traction array needs more: each record is reversed in place so its start and end
    // follow the new vertex order.
    if (array.GetSlotIndex() != kTractionArray)
        return;
    for (QBX_SegVertRecord &record : array.Records()) {
        if (auto *t = dynamic_cast<CSegVertData_Traction *>(record.GetDataHolder()->GetObject()))
            t->Reverse();
    }
}

// New records are empty: no discretization points, or a fresh traction object. Other slots are
// refused.
bool CVexeloMeshablePoly::CreateSegVertData(int slot, int, QBX_SegVertRecord &record)
{
    switch (slot) {
    case kDiscretizationArray:
        record.points.clear();
        return true;
    case kTractionArray:
        record.GetDataHolder()->Create(CSegVertData_Traction::RuntimeClass());
        return true;
    default:
        return false;
    }
}

std::unique_ptr<CVexeloMeshablePoly> CVexeloMeshablePoly::CreateEmpty() const
{
    return std::make_unique<CVexeloMeshablePoly>();
}

std::unique_ptr<CEntity> CVexeloMeshablePoly::CloneEntity() const
{
    // The clone is an empty entity of the kind CreateEmpty gives, filled by CopyFrom.
    std::unique_ptr<CVexeloMeshablePoly> copy = CreateEmpty();
    copy->CopyFrom(*this);
    return copy;
}
