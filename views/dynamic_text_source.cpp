/*
 * Answers the dynamic text fields' queries for one results view: document title and path, the
 * stage, project summary fields, data tips, material properties at a point, the first stage that
 * excavates a point, and vertices or segments near a point. Each query reaches the document
 * through the view. It returns an empty string, -1 or nullopt when the document, model or mesh is
 * missing. Stage-dependent lookups turn the view's 1-based stage into the 0-based index that the
 * mesh and materials take. The excluded entity is handed to both nearest-point searches.
 */
#include "views/dynamic_text_source.h"

#include "document/lumiscope_doc.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "model/material.h"
#include "model/material_properties_text.h"
#include "model/model_record.h"
#include "results/results_mesh.h"
#include "views/results_view.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace {

// The boundaries whose end points the vertex fields look at.
constexpr int kBoundaryList = 17;
// The user's selection: the nearest-segment search leaves its entities out.
constexpr int kPickSet = 24;
constexpr int kAnyGroup = 21;

// The view's stage, counted from 1.
int viewStage(const CLumiscopeView &view)
{
    // GetStageTriple reports the 0-based stage, so adding 1 gives back the view's own number. A
    // view on stage 3 yields 2 here and returns 3.
    int stage = 0, reference = 0, ordinary = 0;
    view.GetStageTriple(stage, reference, ordinary);
    return stage + 1;
}

// Material ids are 1-based: id 1 is materials[0]. An id of 0, a negative id or one past the list
// gives null.
const CMaterial *materialOf(const CModelRecord *model, int id)
{
    if (!model)
        return nullptr;
    const auto &materials = model->GetModelProperties().materials;
    if (id < 1 || id > int(materials.size()))
        return nullptr;
    return &materials[std::size_t(id - 1)];
}

} // namespace

CViewDynamicTextSource::CViewDynamicTextSource(CLumiscopeView &view, const CEntity *excluded)
    : m_view(view)
    , m_excluded(excluded)
{
}

QString CViewDynamicTextSource::DocumentTitle() const
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    return document ? document->GetTitle() : QString();
}

QString CViewDynamicTextSource::DocumentPath() const
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    return document ? document->GetPathName() : QString();
}

int CViewDynamicTextSource::StageNumber() const
{
    return viewStage(m_view);
}

QString CViewDynamicTextSource::ProjectSummaryField(const QString &name) const
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    const CModelRecord *model = document ? document->GetModelRecord() : nullptr;
    // With no model, and for any unrecognised name, the field name itself is returned as the text.
    if (!model)
        return name;
    const CAnalysisSettings &analysis = model->GetAnalysisSettings();
    if (name == QLatin1String("project title"))
        return analysis.GetProjectTitle();
    if (name == QLatin1String("analysis"))
        return analysis.GetAnalysisText();
    if (name == QLatin1String("comments"))
        return analysis.GetComments();
    if (name == QLatin1String("author"))
        return analysis.GetAuthor();
    if (name == QLatin1String("company"))
        return analysis.GetCompany();
    return name;
}

QString CViewDynamicTextSource::DataTip(double x, double y, int mode)
{
    CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    if (!document)
        return {};
    CEntityManager &entities = document->GetEntityManagerObject();
    // The data tip mode is switched only for this lookup. The previous mode is put back
    // afterwards, so the entity manager's own mode is unchanged.
    const int previous = entities.SetDataTipMode(mode, false);
    const QString text = entities.DataTipAt(x, y, m_view.GetTransform(), kAnyGroup);
    entities.SetDataTipMode(previous, false);
    return text;
}

QString CViewDynamicTextSource::DataTipValue(double x, double y)
{
    return m_view.GetDataTipValueText(x, y);
}

int CViewDynamicTextSource::MaterialIdAt(double x, double y) const
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    const CResultsMesh *mesh = document ? document->GetResultsMesh() : nullptr;
    int material = 0;
    // The mesh takes the 0-based stage. A missing mesh or a failed lookup gives -1, while 0 is a
    // real answer, handled by MaterialAt.
    if (!mesh || !mesh->GetMaterialAtPoint(x, y, viewStage(m_view) - 1, material, 1))
        return -1;
    return material;
}

CDynamicTextMaterial CViewDynamicTextSource::MaterialAt(double x, double y)
{
    CDynamicTextMaterial result;
    const int id = MaterialIdAt(x, y);
    if (id < 0)
        return result;
    // Material 0 at a point inside the mesh is reported as excavated.
    if (id == 0) {
        result.where = CDynamicTextMaterial::Where::Excavated;
        return result;
    }
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    // The document is not null here, because MaterialIdAt found a mesh through it.
    const CMaterial *material = materialOf(document->GetModelRecord(), id);
    // An id beyond the model's material list is reported as Unknown rather than left at the
    // default.
    if (!material) {
        result.where = CDynamicTextMaterial::Where::Unknown;
        return result;
    }
    const CMaterialStageFactors &set = material->GetStageProperties(viewStage(m_view) - 1);
    const QPointF point(x, y);
    result.where = CDynamicTextMaterial::Where::Found;
    result.name = material->name;
    result.modulus = material->GetModulusAtPoint(point, set);
    result.cohesionPeak = material->GetPeakCohesionAtPoint(point, set);
    result.cohesionResidual = material->GetResidualCohesionAtPoint(point, set);
    result.frictionPeak = material->GetPeakFrictionAngleAtPoint(point, set);
    result.frictionResidual = material->GetResidualFrictionAngleAtPoint(point, set);
    return result;
}

QString CViewDynamicTextSource::MaterialPropertiesText(double x, double y, int section)
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    const CModelRecord *model = document ? document->GetModelRecord() : nullptr;
    const CMaterial *material = materialOf(model, MaterialIdAt(x, y));
    if (!material)
        return {};
    // Used when the transform has no unit system; being static, the reference passed below stays
    // valid.
    static const CUnitSystem fallbackUnits;
    const CUnitSystem *units = m_view.GetTransform().GetUnitSystem();
    const QPointF point(x, y);
    return WriteMaterialPropertiesText(*model, material, units ? *units : fallbackUnits,
                                       viewStage(m_view) - 1, nullptr, true, section, &point,
                                       DBL_MAX, DBL_MAX);
}

QString CViewDynamicTextSource::ExcavationStageName(double x, double y)
{
    const CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    const CResultsMesh *mesh = document ? document->GetResultsMesh() : nullptr;
    const CModelRecord *model = document ? document->GetModelRecord() : nullptr;
    if (!mesh || !model)
        return {};
    // One material id per stage at the point; a failed lookup gives an empty name.
    std::array<std::int32_t, kMaxStages> materials {};
    if (!mesh->GetStageMaterialsAtPoint(x, y, materials))
        return {};
    // Bounded by both the model's stage count and the array size. The first stage whose material
    // is 0 names the stage; when there is none, the result is empty.
    const int stages = std::min(model->GetNumStages(), int(kMaxStages));
    for (int stage = 0; stage < stages; ++stage)
        if (materials[std::size_t(stage)] == 0)
            return model->GetStageName(stage);
    return {};
}

std::optional<std::pair<double, double>> CViewDynamicTextSource::NearestVertex(double x, double y)
{
    CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    if (!document)
        return std::nullopt;
    CViewTransform &transform = m_view.GetTransform();
    CGeoPoint found;
    if (!document->GetEntityManagerObject().FindNearestEndPoint(&transform, CGeoPoint(x, y), found,
                                                                kBoundaryList, m_excluded))
        return std::nullopt;
    // The end point must also pass the transform's nearness test; a found but distant point gives
    // none.
    if (!transform.ArePointsNear(QPointF(x, y), QPointF(found.x, found.y)))
        return std::nullopt;
    return std::make_pair(found.x, found.y);
}

std::optional<CDynamicTextSource::Segment> CViewDynamicTextSource::NearestSegment(double x,
                                                                                  double y)
{
    CLumiscopeDoc *document = m_view.GetLumiscopeDoc();
    if (!document)
        return std::nullopt;
    CEntityManager &entities = document->GetEntityManagerObject();
    CViewTransform &transform = m_view.GetTransform();
    std::optional<Segment> best;
    double bestDistance = DBL_MAX;
    // Keeps the entity segment closest to the point. Hidden, unselectable and excluded entities
    // are skipped, as are those in the pick selection set.
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        if (!entity || entity == m_excluded || !entity->IsVisible() || !entity->IsSelectable()
            || entities.IsInSelectionSet(entity, kPickSet))
            continue;
        int index = -1;
        CGeoPoint start, end;
        if (!entity->FindNearestSegment(x, y, index, start, end, false))
            continue;
        // Distance from the point to the segment.
        const double dx = end.x - start.x, dy = end.y - start.y;
        const double lengthSquared = dx * dx + dy * dy;
        // t projects the point onto the segment and is clamped to the segment's ends. For start
        // (0,0), end (4,0) and point (5,3): t = 20/16 = 1.25, clamped to 1, so nearest is (4,0) at
        // distance 3. A zero-length segment gives t = 0 and the start point.
        double t
            = lengthSquared > 0 ? ((x - start.x) * dx + (y - start.y) * dy) / lengthSquared : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF nearest(start.x + t * dx, start.y + t * dy);
        const double distance = std::hypot(nearest.x() - x, nearest.y() - y);
        // The strict comparison keeps the first of equally near segments. A closer segment still
        // has to pass the transform's nearness test.
        if (distance >= bestDistance || !transform.ArePointsNear(QPointF(x, y), nearest))
            continue;
        bestDistance = distance;
        best = Segment {start.x, start.y, end.x, end.y};
    }
    return best;
}
