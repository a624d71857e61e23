/*
 * Implements the shared base of open internal boundaries and the material and stage boundaries
 * built on it. The base's UpdateForStage enables or disables each segment for a stage. It uses
 * mesh node paths from PathOf, which are cached per mesh and per pair of segment ends, and it
 * caches whole results in m_visibility by stage and showExcavated. Material boundaries add a dark
 * casing line under their own line; stage boundaries differ only in kind, colour, group and type
 * name.
 */
#include "model/bound_material.h"

#include "model/bound_external.h"
#include "model/model_entity_codes.h"
#include "model/model_mesh_access.h"
#include "model/model_view_data.h"

CBound_JointMat_Helper::CBound_JointMat_Helper()
{
    // Internal boundaries are open polylines with no fill.
    SetClosed(false);
    SetSelectedColor(MakeColour(255, 0, 0));
    SetFillColor(0);
    SetPenWidth(3);
    SetEditable(true);
}

void CBound_JointMat_Helper::UpdateForStage(int stage, IModelMesh *mesh, bool showExcavated)
{
    if (!mesh)
        return;
    const int n = GetNumVertices();
    // A cached result matching this mesh, vertex count, stage and showExcavated is reused;
    // otherwise the result is computed and stored.
    const CStageVisibilityCache::Changes *cached = m_visibility.Find(mesh, n, stage, showExcavated);
    CStageVisibilityCache::Changes changes;
    if (cached) {
        changes = *cached;
    } else {
        changes.assign(std::size_t(n), CStageVisibilityCache::Enable);
        if (n > 0)
            changes[0] = CStageVisibilityCache::Disable;
        // With showExcavated set, this loop does not run, so every segment but 0 stays enabled.
        // Otherwise a segment is disabled as soon as one edge of its node path lies in excavated
        // ground. A segment with no path found stays enabled.
        for (int i = 1; i < n && !showExcavated; ++i) {
            const SegmentPath &segment = PathOf(i, *mesh);
            if (!segment.found)
                continue;
            const std::vector<int> &path = segment.nodes;
            for (std::size_t k = 1; k < path.size(); ++k) {
                if (mesh->IsEdgeInExcavatedGround(path[k - 1], path[k], stage)) {
                    changes[std::size_t(i)] = CStageVisibilityCache::Disable;
                    break;
                }
            }
        }
        m_visibility.Store(stage, showExcavated, changes);
    }
    for (int i = 0; i < n; ++i)
        SetSegmentEnabled(i, changes[std::size_t(i)] == CStageVisibilityCache::Enable);
}

const CBound_JointMat_Helper::SegmentPath &CBound_JointMat_Helper::PathOf(int segment,
                                                                          IModelMesh &mesh)
{
    // The whole path cache is reset when the mesh differs or the vertex count has changed.
    if (m_pathMesh != &mesh || m_paths.size() != std::size_t(GetNumVertices())) {
        m_pathMesh = &mesh;
        m_paths.assign(std::size_t(GetNumVertices()), SegmentPath());
    }
    const CGeoPoint a = SegmentStart(*this, segment);
    const CGeoPoint b = SegmentEnd(*this, segment);
    SegmentPath &path = m_paths[std::size_t(segment)];
    // A stored path is reused only while both ends keep exactly the same coordinates.
    if (path.known && path.start.x == a.x && path.start.y == a.y && path.end.x == b.x
        && path.end.y == b.y)
        return path;
    path.known = true;
    path.start = a;
    path.end = b;
    path.nodes.clear();
    const int start = mesh.FindNodeAt(a.x, a.y);
    // The end node is looked up only when the start node is found. found is false when either node
    // is missing or no internal boundary path joins them.
    const int end = start < 0 ? -1 : mesh.FindNodeAt(b.x, b.y);
    path.found = start >= 0 && end >= 0 && mesh.FindInternalBoundaryPath(start, end, path.nodes);
    return path;
}

// --- material boundary

CBound_Material::CBound_Material()
{
    SetKind(ModelKind::Material);
    SetLevel(ModelLevel::Boundary);
    SetPenColor(MakeColour(0, 255, 0));
}

void CBound_Material::Draw(QPainter &dc, CViewTransform &viewport)
{
    // The casing is drawn only for the material kind, so stage boundaries, which derive from this
    // class, skip it. It is drawn in kCasingColour at width+2 without vertex markers, and the pen
    // colour and marker setting are restored before the base draw.
    if (GetKind() == ModelKind::Material && IsShown()) {
        const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
        const int width = options ? options->boundaryLineWidth : 3;
        const QBX_Colour colour = GetPenColor();
        const bool markers = GetShowVertexPointMarkers();
        SetPenColor(kCasingColour);
        SetPenWidth(width + 2);
        SetShowVertexPointMarkers(false);
        CPolyLine::Draw(dc, viewport);
        SetPenColor(colour);
        SetShowVertexPointMarkers(markers);
    }
    CBound_JointMat_Helper::Draw(dc, viewport);
}

QString CBound_Material::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Material boundaries") : QStringLiteral("Material boundary");
}

void CBound_Material::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                        QString &text)
{
    CVexeloMeshablePoly::get_data_tip_text(x, y, queryCode, viewport, text);
    // Falls back to the type name when the base gives no tip.
    if (text.isEmpty())
        text = GetTypeName(false);
}

bool CBound_Material::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    return BoundaryRespondsTo(*this, query, viewport, queryCode);
}

void CBound_Material::CopyFrom(const CEntity &other)
{
    CBound_JointMat_Helper::CopyFrom(other);
    // The mesh index is copied only from another material or stage boundary.
    if (const auto *boundary = dynamic_cast<const CBound_Material *>(&other))
        m_meshIndex = boundary->m_meshIndex;
}

std::unique_ptr<CVexeloMeshablePoly> CBound_Material::CreateEmpty() const
{
    return std::make_unique<CBound_Material>();
}

// --- stage boundary

CBound_Stage::CBound_Stage()
{
    SetKind(ModelKind::Stage);
    SetPenColor(MakeColour(192, 192, 192));
    SetGroup(kStageBoundaryGroup);
}

QString CBound_Stage::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Stage boundaries") : QStringLiteral("Stage boundary");
}

std::unique_ptr<CVexeloMeshablePoly> CBound_Stage::CreateEmpty() const
{
    return std::make_unique<CBound_Stage>();
}
