/*
 * Implements the joint boundary, whose segments each carry a joint property index (kPropertyArray)
 * and a per-stage byte table of absence flags (kAbsenceArray), both stored as segment/vertex
 * records of the base polyline. ComputePresence fills the absence table from the generated mesh
 * and the install stage, and MakeRemovalPermanent keeps a segment absent from its first absent
 * stage onward. ApplyRemovalStages then passes each segment's first absent stage to the mesh.
 * Drawing reads the same tables for the displayed stage and colours segments by property from the
 * model record, and data tips describe the property of the nearest segment.
 */
#include "model/bound_joint.h"

#include "framework/draw/colour_helpers.h"
#include "framework/files/file_section.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "model/joint_property_text.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"
#include "model/model_view_data.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Flat caps keep each line from running past its end points, so segments meet at vertices without
// overhang; widths below 1, such as a device-scaled width of 0, are raised to 1.
QPen MakePen(QBX_Colour colour, int width, Qt::PenStyle style)
{
    QPen pen(ColourToQColor(colour), std::max(width, 1), style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

// A function-local static built on the first call, so callers may keep the returned reference.
const QString &CBound_Joint::EndStyleName()
{
    static const QString name = QStringLiteral("{9B4102B0-9475-45ed-A653-15B578C99E2E}installed");
    return name;
}

// Registers the two per-segment arrays under their tags; CreateSegVertData supplies the first
// contents of each new record.
CBound_Joint::CBound_Joint()
{
    SetKind(ModelKind::Joint);
    SetLevel(ModelLevel::Boundary);
    SetPenColor(MakeColour(255, 157, 0));
    SetPenWidth(3);
    SetEditable(true);
    SetVertexDataArray(kPropertyArray, kPropertyTag, true);
    SetVertexDataArray(kAbsenceArray, kAbsenceTag, true);
}

// --- segment data

int CBound_Joint::GetSegmentProperty(int i) const
{
    // When segment i has no record, property 0 is returned, the same value a newly created record
    // holds.
    const QBX_SegVertRecord *record = SegmentRecord(kPropertyArray, i);
    return record ? record->value : 0;
}

void CBound_Joint::SetSegmentProperty(int i, int property)
{
    // Writes only when a record exists; otherwise the call does nothing.
    if (QBX_SegVertRecord *record = SegmentRecord(kPropertyArray, i))
        record->value = property;
}

bool CBound_Joint::IsAbsent(int i, int stage) const
{
    const QBX_SegVertRecord *record = SegmentRecord(kAbsenceArray, i);
    // Stages outside the stored byte table read as present, including stages past the end of a
    // table shorter than kStageTableSize.
    if (!record || stage < 0 || stage >= int(record->bytes.size()))
        return false;
    return record->bytes[std::size_t(stage)] != 0;
}

void CBound_Joint::SetAbsent(int i, int stage, bool absent)
{
    QBX_SegVertRecord *record = SegmentRecord(kAbsenceArray, i);
    // Stages outside 0..kStageTableSize-1 are ignored. The table is first grown to full size with
    // zeros, so a shorter record keeps its existing flags and gains present stages.
    if (!record || stage < 0 || stage >= kStageTableSize)
        return;
    record->bytes.resize(kStageTableSize, 0);
    record->bytes[std::size_t(stage)] = absent ? 1 : 0;
}

bool CBound_Joint::CreateSegVertData(int slot, int vertex, QBX_SegVertRecord &record)
{
    // Joint records start as property 0 and a table of kStageTableSize zeros, meaning present at
    // every stage; other slots go to the base class.
    switch (slot) {
    case kPropertyArray:
        record.value = 0;
        return true;
    case kAbsenceArray:
        record.bytes.assign(kStageTableSize, 0);
        return true;
    default:
        return CBound_JointMat_Helper::CreateSegVertData(slot, vertex, record);
    }
}

void CBound_Joint::InsertVertexData(int vertex)
{
    CBound_JointMat_Helper::InsertVertexData(vertex);
    // After the base has inserted the vertex, the new segment ending at it takes the data of the
    // segment it was split from, which now ends at vertex+1, or segment 0 when the new vertex is
    // the last. For example, inserting vertex 3 copies segment 4's property and absence table into
    // segment 3, so both halves keep the same joint data.
    const int split = vertex == GetLastIndex() ? 0 : vertex + 1;
    for (int array : {kPropertyArray, kAbsenceArray}) {
        const QBX_SegVertRecord *source = SegmentRecord(array, split);
        QBX_SegVertRecord *target = SegmentRecord(array, vertex);
        if (!source || !target || source == target)
            continue;
        target->value = source->value;
        target->bytes = source->bytes;
    }
}

// --- keyed exchange

void CBound_Joint::ExchangeSegmentData(QBX_FileSection &section, int flag)
{
    // Only property values are exchanged here, one keyed integer per segment named "segment <i>
    // property"; absence flags are not. If the subsection cannot be opened, only the base data is
    // exchanged.
    CBound_JointMat_Helper::ExchangeSegmentData(section, flag);
    QBX_FileSubSection properties(section, "segment joint property");
    if (!properties.Open())
        return;
    for (int i = FirstSegment(); i <= GetLastIndex(); ++i) {
        QBX_SegVertRecord *record = SegmentRecord(kPropertyArray, i);
        // Segments without a record are skipped, so their keys are absent from the subsection.
        if (!record)
            continue;
        properties.ExchangeInt(QByteArray("segment ") + QByteArray::number(i) + " property",
                               record->value, true);
    }
    properties.Close();
}

void CBound_Joint::ExchangeClassValues(QBX_FileSection &section)
{
    // Only the end condition and install stage are exchanged; joint index, internal boundary id
    // and showExcavated are not.
    section.ExchangeInt("end condition", m_endCondition, true);
    section.ExchangeInt("joint install stage", m_installStage, true);
}

void CBound_Joint::UpdateForStage(int, IModelMesh *, bool showExcavated)
{
    // Replaces the base stage update without calling it, so the base's per-segment enabling does
    // not run for joints. Only showExcavated is kept for DrawLines, which reads the stage from the
    // display options at draw time.
    m_showExcavated = showExcavated;
}

// --- presence and the mesh's stages

void CBound_Joint::MakeRemovalPermanent(int i)
{
    // Scans from the install stage, clamped to 0. Once the first absent stage is met, it and every
    // later stage are set absent. For example, with install stage 2 and only stage 4 absent,
    // stages 4 to kStageTableSize-1 all become absent. Stages before the install stage are left as
    // they are.
    int first = -1;
    for (int s = std::max(m_installStage, 0); s < kStageTableSize; ++s) {
        if (first < 0 && IsAbsent(i, s))
            first = s;
        if (first >= 0)
            SetAbsent(i, s, true);
    }
}

void CBound_Joint::ComputePresence(IGeneratedMeshQueries &generatedMesh)
{
    // An install stage outside the table leaves all flags unchanged.
    if (m_installStage < 0 || m_installStage >= kStageTableSize)
        return;
    // Segment 0 is skipped, because vertex 0 ends no segment of the open polyline.
    for (int i = 1; i <= GetLastIndex(); ++i) {
        // Zero-initialised, so any stage the mesh does not set reads as present.
        CStageFlags flags {};
        generatedMesh.GetEdgeAbsence(SegmentStart(*this, i), SegmentEnd(*this, i), flags);
        for (int s = 0; s < kStageTableSize; ++s)
            SetAbsent(i, s, s < m_installStage || flags[std::size_t(s)] != 0);
        MakeRemovalPermanent(i);
    }
}

void CBound_Joint::ApplyRemovalStages(IModelMesh &mesh, bool isLast)
{
    // first is the index of the segment's first node in the joint's running node list. Each
    // segment advances it by c+1 while spanning c+2 nodes, so consecutive segments share their
    // joining node. For example, segments with c = 0 and c = 3 get (first 0, count 2) and (first
    // 1, count 5).
    int first = 0;
    bool updated = false;
    const int from = std::max(m_installStage, 0);
    for (int i = 1; i <= GetLastIndex(); ++i) {
        const int c = int(GetVertexPointListRef(i).size());
        for (int s = from; s < kStageTableSize; ++s) {
            if (!IsAbsent(i, s))
                continue;
            // Only the last segment of the last joint asks the mesh to update, and only the first
            // absent stage of each segment is reported.
            const bool update = isLast && i == GetLastIndex();
            mesh.SetJointBoundaryRemovalStage(m_internalBoundaryId, first, c + 2, s, update);
            updated = updated || update;
            break;
        }
        first += c + 1;
    }
    // When that last segment had no absent stage, the stage nodes are still updated once here.
    if (isLast && !updated)
        mesh.UpdateJointStageNodes();
}

// --- description

QString CBound_Joint::DescribeProperty(int property, int stage, const CModelRecord &model,
                                       const CViewTransform *viewport) const
{
    const auto &properties = model.GetModelProperties().jointProperties;
    // Any index outside the model's joint property list is described as not present. This includes
    // -1, which get_data_tip_text passes when no segment index of 1 or more is found.
    if (property < 0 || property >= int(properties.size()))
        return QStringLiteral("Joint is not present in this stage");
    QString text = properties[std::size_t(property)].GetName();
    const bool maximum = viewport && viewport->GetDataTipMode() == kDataTipModeMax;
    // Maximum data-tip mode with a stage inside the table appends the property's per-stage text;
    // otherwise only the name is shown.
    if (maximum && stage >= 0 && stage < kStageTableSize) {
        // The property's lines for the stage, as the Info Viewer writes them.
        static const CUnitSystem defaultUnits;
        // A viewport without a unit system falls back to one static default-constructed system.
        const CUnitSystem *units = viewport->GetUnitSystem();
        text += QStringLiteral("\n")
            + WriteJointPropertiesText(model, &properties[std::size_t(property)],
                                       units ? *units : defaultUnits, stage, nullptr, false,
                                       model.GetNumStages());
    }
    return text;
}

QBX_Colour CBound_Joint::GetPropertyColour(int property, const CModelRecord &model) const
{
    const auto &properties = model.GetModelProperties().jointProperties;
    // Indices outside the property list fall back to the boundary's pen colour.
    if (property < 0 || property >= int(properties.size()))
        return GetPenColor();
    return properties[std::size_t(property)].colour;
}

QString CBound_Joint::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Joint boundaries") : QStringLiteral("Joint boundary");
}

void CBound_Joint::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                     QString &text)
{
    CVexeloMeshablePoly::get_data_tip_text(x, y, queryCode, viewport, text);
    // The base tip takes precedence. The property is described only when the base gave nothing and
    // both the model record and the display options are found.
    if (!text.isEmpty())
        return;
    const CModelRecord *model = FindModelRecord(viewport);
    const CModelDisplayOptions *options = FindDisplayOptions(viewport);
    if (!model || !options)
        return;
    const int segment = GetNearestSegmentIndex(x, y);
    // Segment indices below 1 map to -1, which DescribeProperty reports as not present.
    const int property = segment >= 1 ? GetSegmentProperty(segment) : -1;
    text = DescribeProperty(property, options->stage, *model, viewport);
}

// --- copies

void CBound_Joint::CopyFrom(const CEntity &other)
{
    CBound_JointMat_Helper::CopyFrom(other);
    const auto *joint = dynamic_cast<const CBound_Joint *>(&other);
    // The base copies the shared polyline data first. Install stage and internal boundary id are
    // not copied here; CloneEntity sets those.
    if (!joint || joint == this)
        return;
    m_showExcavated = joint->m_showExcavated;
    m_endCondition = joint->m_endCondition;
    m_jointIndex = joint->m_jointIndex;
}

std::unique_ptr<CEntity> CBound_Joint::CloneEntity() const
{
    std::unique_ptr<CEntity> copy = CBound_JointMat_Helper::CloneEntity();
    auto *joint = static_cast<CBound_Joint *>(copy.get());
    // A clone stands in for this joint: it keeps what the mesh knows the joint by.
    joint->m_installStage = m_installStage;
    // These two values are set on top of whatever the base clone carries.
    joint->m_internalBoundaryId = m_internalBoundaryId;
    return copy;
}

std::unique_ptr<CVexeloMeshablePoly> CBound_Joint::CreateEmpty() const
{
    return std::make_unique<CBound_Joint>();
}

// --- drawing

void CBound_Joint::Draw(QPainter &dc, CViewTransform &viewport)
{
    CVexeloMeshablePoly::Draw(dc, viewport);
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    // End markers are drawn after the base drawing, so they lie over the lines, and only when the
    // display options ask for joint end conditions.
    if (IsShown() && options && options->jointEndConditions)
        DrawEndMarkers(dc, viewport);
}

void CBound_Joint::DrawLines(bool closed, QPainter &dc, CViewTransform &viewport)
{
    const CModelRecord *model = FindModelRecord(&viewport);
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    // Colours come from the model record's joint properties, so nothing is drawn without it;
    // missing display options mean stage 0.
    if (GetNumVertices() < 2 || !model)
        return;
    const int stage = options ? options->stage : 0;
    const int width = viewport.ScaleForDevice(&dc, GetPenWidth());
    // A selected segment is drawn as a white line of full width under a one-pixel dotted line in
    // the selected colour.
    const QPen white = MakePen(0xFFFFFF, width, Qt::SolidLine);
    const QPen dotted = MakePen(viewport.MapOutputColour(GetSelectedColor()), 1, Qt::DotLine);
    const bool entitySelected = IsInSelectionSet(SelectionSet::User);
    dc.save();
    // A closed polyline also draws segment 0.
    for (int i = closed ? 0 : 1; i <= GetLastIndex(); ++i) {
        const int previous = GetPrevVertexIndex(i);
        const QPointF a
            = viewport.WorldToScreen(SegmentStart(*this, i).x, SegmentStart(*this, i).y);
        const QPointF b = viewport.WorldToScreen(SegmentEnd(*this, i).x, SegmentEnd(*this, i).y);
        if (entitySelected || IsSegmentSelected(i)) {
            dc.setPen(white);
            dc.drawLine(a, b);
            dc.setPen(dotted);
            dc.drawLine(a, b);
            continue;
        }
        QBX_Colour colour = GetPropertyColour(GetSegmentProperty(i), *model);
        // A segment absent at the displayed stage is skipped, or with showExcavated drawn in its
        // colour lightened by 0.85.
        if (IsAbsent(i, stage)) {
            if (!m_showExcavated)
                continue;
            colour = LightenColour(colour, 0.85);
        }
        const QPen pen = MakePen(viewport.MapOutputColour(colour), width, Qt::SolidLine);
        // Next to a selected vertex, the third of the segment closest to that vertex is drawn
        // dotted and the rest solid. For example, on a segment from (0,0) to (90,0) with its end
        // vertex selected, the solid part runs from 0 to about 60 and the dotted part from there
        // to 90.
        constexpr double kThird = 0.333;
        QPointF from = a;
        QPointF to = b;
        if (IsVertexSelected(previous)) {
            from = a + (b - a) * kThird;
            dc.setPen(dotted);
            dc.drawLine(a, from);
        }
        if (IsVertexSelected(i)) {
            to = b + (a - b) * kThird;
            dc.setPen(dotted);
            dc.drawLine(to, b);
        }
        dc.setPen(pen);
        dc.drawLine(from, to);
    }
    dc.restore();
}

void CBound_Joint::DrawEndMarkers(QPainter &dc, CViewTransform &viewport)
{
    if (GetNumVertices() == 0)
        return;
    // Marker sizes are inches times the device's logical DPI (96 when there is no device) times
    // the symbol scale. At 96 DPI and scale 1, the outer radius is about 5.5 pixels (rounded to 6)
    // and the inner about 4.3 (rounded to 4).
    const QPointF ppi(dc.device() ? dc.device()->logicalDpiX() : 96,
                      dc.device() ? dc.device()->logicalDpiY() : 96);
    const double scale = viewport.GetSymbolScale();
    const QPointF outer = ppi * 0.0575 * scale;
    const QPointF inner = ppi * 0.045 * scale;
    const QColor line = ColourToQColor(viewport.MapOutputColour(0));
    const QColor fill = ColourToQColor(viewport.MapOutputColour(GetSelectedColor()));
    const bool entitySelected = IsInSelectionSet(SelectionSet::User);
    // Each end gets a white outer circle, outlined solid or, when selected, dotted. Inside it goes
    // either a filled triangle with its three corners on the inner circle, or a second white
    // circle of the inner size.
    const auto drawEnd = [&](int vertex, bool triangle) {
        const CPolyVertex v = GetVertex(vertex);
        const QPointF c = viewport.WorldToScreen(v.x, v.y);
        const bool selected = entitySelected || v.vertexSelected;
        dc.setBrush(Qt::white);
        dc.setPen(selected ? QPen(fill, 1, Qt::DotLine) : QPen(line, 1));
        dc.drawEllipse(c, std::round(outer.x()), std::round(outer.y()));
        if (triangle) {
            const QPointF corners[3] = {
                c + QPointF(-0.7071 * inner.x(), 0.7071 * inner.y()),
                c + QPointF(0.7071 * inner.x(), 0.7071 * inner.y()),
                c + QPointF(0, -inner.y()),
            };
            dc.setPen(Qt::NoPen);
            dc.setBrush(selected ? fill : line);
            dc.drawPolygon(corners, 3);
        } else {
            dc.drawEllipse(c, std::round(inner.x()), std::round(inner.y()));
        }
    };
    dc.save();
    // End condition 1 puts triangles at both ends, 2 only at vertex 0, and 3 only at the last
    // vertex; any other value draws circles at both ends.
    drawEnd(0, m_endCondition == 1 || m_endCondition == 2);
    drawEnd(GetLastIndex(), m_endCondition == 1 || m_endCondition == 3);
    dc.restore();
}
