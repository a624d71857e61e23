/*
 * Keeps an analysis's results on the mesh for display. It holds one result set per view, a cache
 * of contour ranges keyed by stage, reference stage, quantity and name, and per-stage caches of
 * active nodes, node and element counts, and outlines, each filled on first request.
 * PrepareContourData loads the requested stage into the asking view's set, marks that set active
 * and marks the others inactive. Drawing, point queries and data tips then work through the active
 * sets. While a view is drawn, m_drawingOwner names it, so GetNodeXY can displace nodes by that
 * view's own set.
 */
#include "results/results_mesh.h"

#include "display/contour_polygon.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "display/label_box.h"
#include "display/value_diagram_style.h"
#include "framework/draw/pixel_rect.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/pick_query.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "model/discharge_section.h"
#include "results/data_ids.h"
#include "results/data_range.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// A result set belongs to the view that prepared it, keyed by the view object itself; a
// transform knows the view only by its window part, which need not start where the view does.
// The window's complete object is that view.
const void *OwnerOfWindow(const QBX_ViewWindow *window)
{
    return window ? dynamic_cast<const void *>(window) : nullptr;
}

} // namespace

CResultsMesh::CResultsMesh(CEntityManager *manager, IStageResultSource *source)
    : CVexeloMesh(manager)
    , m_source(source)
{
    SetLevel(kMeshLevel);
    m_switches.materialFill = false;
    // The pop-up of the result lines ("WS_Mesh") of the results view's context menu.
    SetContextMenu(6011, 28);
}

// Clears the served-set pointer before the sets it may point into are released.
CResultsMesh::~CResultsMesh()
{
    m_servedSet = nullptr;
    m_resultSets.clear();
    m_resultLines.clear();
    m_stageValueLists.reset();
    m_cachedElementCount = -1;
}

void CResultsMesh::SetModelBasePath(const QString &path)
{
    // Drops the last three characters: a 12-character path keeps its first 9, and a path shorter
    // than 3 leaves the base path empty.
    m_modelBasePath = path.size() >= 3 ? path.left(path.size() - 3) : QString();
}

void CResultsMesh::SetStageValueLists(std::unique_ptr<StageValueLists> lists)
{
    m_stageValueLists = std::move(lists);
}

bool CResultsMesh::HasStageValueLists() const
{
    // True only when lists are set and the first list holds something.
    return m_stageValueLists && !m_stageValueLists->empty() && !(*m_stageValueLists)[0].empty();
}

void CResultsMesh::AddFixedRange(int dataId, double minimum, double maximum, bool round)
{
    // Only ranges below 1e6 are rounded, to 24 bands, and the interval found is discarded. Entries
    // are only appended, so for a repeated id GetFixedRange returns the first one added.
    if (round && maximum < 1e6) {
        double interval = 0;
        RoundContourRange(minimum, maximum, interval, 24);
    }
    CDataRangeEntry entry;
    entry.SetRange(dataId, minimum, maximum);
    m_fixedRanges.push_back(entry);
}

bool CResultsMesh::GetFixedRange(int dataId, double &minimum, double &maximum) const
{
    for (const CDataRangeEntry &entry : m_fixedRanges) {
        if (entry.GetRangeFor(dataId, minimum, maximum))
            return true;
    }
    return false;
}

void CResultsMesh::SetAnalysisKinds(bool stressAnalysis, int groundwaterMethod)
{
    m_stressAnalysis = stressAnalysis;
    m_groundwaterMethod = groundwaterMethod;
}

void CResultsMesh::SetSpringLabelMode(int mode)
{
    // Any other mode leaves the current one unchanged.
    if (mode == kSpringLabelFx || mode == kSpringLabelFy || mode == kSpringLabelNone)
        m_springLabelMode = mode;
}

bool CResultsMesh::HasCompositeLiners() const
{
    // -1 means not yet asked; the answer is cached on first use.
    if (m_hasCompositeLiners < 0)
        m_hasCompositeLiners = GetSupport().HasCompositeLiners() ? 1 : 0;
    return m_hasCompositeLiners == 1;
}

bool CResultsMesh::HasBeamInterfaces() const
{
    // Cached in the same way: 1 once any liner element has an interface id of 1 or more.
    if (m_hasBeamInterfaces < 0) {
        m_hasBeamInterfaces = 0;
        const CMeshSupport &support = GetSupport();
        for (int i = 0; i < support.GetNumLinerElements(); ++i) {
            if (support.GetBeamElement(i).interfaceId >= 1) {
                m_hasBeamInterfaces = 1;
                break;
            }
        }
    }
    return m_hasBeamInterfaces == 1;
}

// ---- contour data

CResultSet *CResultsMesh::FindResultSet(const void *view) const
{
    // The first set whose owner is this view, or null.
    for (const auto &set : m_resultSets) {
        if (set->GetOwner() == view)
            return set.get();
    }
    return nullptr;
}

bool CResultsMesh::PrepareContourData(int referenceMode, const CUbiquitousJointSettings *joints,
                                      CContourSettings *settings, const void *view, int stage,
                                      int referenceStage, int dataId, const QString &userDataName,
                                      bool invalidateAfterLoad, int stageIndex)
{
    // Stress results are taken to exist with a stress analysis, or with any groundwater method
    // other than the finite-element one (5).
    const bool hasStressAnalysis = m_stressAnalysis || m_groundwaterMethod != 5;
    // Without a reference stage and with an automatic range, the main load computes and caches
    // the stage's own Sigma 3 range itself.
    const bool mainLoadCachesSigma3 = referenceStage <= 0 && settings
        && settings->m_minimum == DBL_MAX && settings->m_maximum == DBL_MAX;
    // The stage's Sigma 3 range is loaded first only when Sigma 3 is shown, the stage has no range
    // cached, and the main load will not cache one.
    const bool sigma3Due = hasStressAnalysis && dataId == dataid::kSigma3
        && GetStageMaxSigma3(stage) == DBL_MAX && !mainLoadCachesSigma3;
    // A finite-element groundwater model shows each stage's water table: its pressure heads are
    // loaded first (the main load makes the line itself when it shows Pressure Head).
    const bool waterTableDue = m_groundwaterMethod == 5 && !GetWaterTable(stageIndex)
        && dataId != dataid::kPressureHead && stageIndex >= 0 && stageIndex < kMaxStages;

    // Loads in a fixed order. The preliminary Sigma 3 load (always against reference stage 0) and
    // the pressure-head load run first, each with the range locked and the caller's lock flag
    // restored afterwards. The requested quantity is loaded last, so it is what stays in the set.
    auto load = [&](CResultSet &set) {
        if (sigma3Due && settings) {
            const bool lock = settings->m_lock_range;
            settings->m_lock_range = true;
            set.LoadStage(referenceMode, joints, settings, *this, view, stage, 0, dataid::kSigma3,
                          userDataName);
            settings->m_lock_range = lock;
        }
        if (waterTableDue && settings) {
            // The water table is traced on the undeformed mesh.
            double scale = 0;
            if (m_displaySettings)
                scale = m_displaySettings->SetDeformationScale(0);
            const bool lock = settings->m_lock_range;
            settings->m_lock_range = true;
            set.LoadStage(referenceMode, joints, settings, *this, view, stage, referenceStage,
                          dataid::kPressureHead, userDataName);
            MakeWaterTable(joints, dataid::kPressureHead, stageIndex);
            if (m_displaySettings)
                m_displaySettings->SetDeformationScale(scale);
            settings->m_lock_range = lock;
        }
        set.LoadStage(referenceMode, joints, settings, *this, view, stage, referenceStage, dataId,
                      userDataName);
        if (dataId == dataid::kPressureHead)
            MakeWaterTable(joints, dataId, stageIndex);
        if (invalidateAfterLoad)
            set.Invalidate();
    };

    // Every set owned by another view is deactivated, and each set owned by this view is loaded. A
    // new set is made only when the view has none, and the result is always true.
    bool found = false;
    for (const auto &set : m_resultSets) {
        if (set->GetOwner() != view) {
            set->SetActive(false);
            continue;
        }
        set->SetActive(true);
        load(*set);
        found = true;
    }
    if (!found) {
        m_resultSets.push_back(std::make_unique<CResultSet>(m_source));
        CResultSet &set = *m_resultSets.back();
        set.SetOwner(view);
        set.SetActive(true);
        load(set);
    }
    return true;
}

bool CResultsMesh::GetDataRange(int stage, int referenceStage, int dataId, const QString &name,
                                double &minimum, double &maximum, double *rawMinimum,
                                double *rawMaximum) const
{
    // The first cached entry that matches all four keys wins; the raw bounds are written only when
    // asked for.
    for (const CDataRangeEntry &entry : m_rangeCache) {
        if (!entry.Matches(stage, referenceStage, dataId, name))
            continue;
        minimum = entry.m_minimum;
        maximum = entry.m_maximum;
        if (rawMinimum)
            *rawMinimum = entry.m_rawMinimum;
        if (rawMaximum)
            *rawMaximum = entry.m_rawMaximum;
        return true;
    }
    return false;
}

bool CResultsMesh::GetAllStagesRange(int dataId, const QString &name, double &minimum,
                                     double &maximum) const
{
    bool any = false;
    double low = DBL_MAX, high = -DBL_MAX;
    // The union over every cached entry of this quantity and name, whatever its stage. When it
    // returns false, minimum and maximum are left untouched.
    for (const CDataRangeEntry &entry : m_rangeCache) {
        if (!entry.MatchesAllStages(dataId, name))
            continue;
        // Entries without a value take no part.
        if (entry.m_minimum == DBL_MAX && entry.m_maximum == DBL_MAX)
            continue;
        low = std::min(low, entry.m_minimum);
        high = std::max(high, entry.m_maximum);
        any = true;
    }
    if (any) {
        minimum = low;
        maximum = high;
    }
    return any;
}

void CResultsMesh::AddRangeEntry(int stage, int referenceStage, int dataId, const QString &name,
                                 double minimum, double maximum, double rawMinimum,
                                 double rawMaximum)
{
    CDataRangeEntry entry;
    entry.Set(stage, referenceStage, dataId, name, minimum, maximum, rawMinimum, rawMaximum);
    // Appended without checking for an earlier entry with the same keys; GetDataRange keeps
    // returning that earlier entry.
    m_rangeCache.push_back(entry);
}

void CResultsMesh::ComputeAllStagesRange(const CResultSet &set, int dataId,
                                         const CUbiquitousJointSettings *joints, double &minimum,
                                         double &maximum, int levels)
{
    // At least one band: levels when positive, otherwise the set's own count.
    const int bands = std::max(levels > 0 ? levels : set.GetNumLevels(), 1);
    // The flag stops a call made while this loop runs from starting loads of its own; such a call
    // only reads the cache.
    if (!m_computingAllStages) {
        m_computingAllStages = true;
        // Counts all stages when that number is known, otherwise only the result stages.
        const int stages = m_totalStageCount > 0 ? m_totalStageCount : m_resultStageCount;
        const int reference = set.GetReferenceStage();
        for (int stage = 1; stage <= stages; ++stage) {
            double low = DBL_MAX, high = DBL_MAX;
            // The set's own stage, and stages already cached, are not loaded again.
            if (stage == set.GetStage()
                || GetDataRange(stage, reference, dataId, set.GetUserDataName(), low, high))
                continue;
            // A scratch set loads the stage once; its range goes into the cache.
            CContourSettings scratchSettings;
            scratchSettings.m_num_contours = bands;
            scratchSettings.m_range_mode = contour::kRangeAutoStage;
            // The scratch set has no owner view and is not added to m_resultSets.
            CResultSet scratch(m_source);
            scratch.LoadStage(set.GetReferenceMode(), joints, &scratchSettings, *this, nullptr,
                              stage, reference, dataId, set.GetUserDataName());
        }
        m_computingAllStages = false;
    }
    // The values of every stage (with the set's reference stage), rounded as one stage's are.
    const int stages = m_totalStageCount > 0 ? m_totalStageCount : m_resultStageCount;
    double low = DBL_MAX, high = -DBL_MAX;
    double roundedLow = DBL_MAX, roundedHigh = -DBL_MAX;
    // Raw bounds and rounded bounds are gathered separately, over the stages that have a cached
    // value.
    for (int stage = 1; stage <= stages; ++stage) {
        double stageLow = DBL_MAX, stageHigh = DBL_MAX, rawLow = DBL_MAX, rawHigh = DBL_MAX;
        if (!GetDataRange(stage, set.GetReferenceStage(), dataId, set.GetUserDataName(), stageLow,
                          stageHigh, &rawLow, &rawHigh)
            || (stageLow == DBL_MAX && stageHigh == DBL_MAX))
            continue;
        low = std::min(low, rawLow);
        high = std::max(high, rawHigh);
        roundedLow = std::min(roundedLow, stageLow);
        roundedHigh = std::max(roundedHigh, stageHigh);
    }
    if (low > high) {
        // No stage has values: what is cached of the quantity, if anything.
        GetAllStagesRange(dataId, set.GetUserDataName(), minimum, maximum);
        return;
    }
    // A fixed range (strength factor, yielded elements) or an unrounded one stays as cached.
    if (low == roundedLow && high == roundedHigh) {
        minimum = low;
        maximum = high;
        return;
    }
    // As in AddFixedRange, ranges at or above 1e6 are not rounded.
    if (high < 1e6) {
        // Magnitude quantities are rounded from 0 and keep 0 as their minimum: a raw range of 3 to
        // 17 is rounded as 0 to 17, and its lower end is then reset to 0.
        const auto round = [&](double &a, double &b) {
            if (IsMagnitudeQuantity(dataId))
                a = std::min(a, 0.0);
            double interval = 0;
            RoundContourRange(a, b, interval, bands);
            if (IsMagnitudeQuantity(dataId))
                a = 0;
        };
        round(low, high);
        // Each stage's range is rounded from its own least value, so one stage's rounded top
        // may lie above the top rounded from the least value of all: the range of all stages
        // is then rounded from the stages' ranges, so that it holds every one of them.
        if (low > roundedLow || high < roundedHigh) {
            low = roundedLow;
            high = roundedHigh;
            round(low, high);
        }
    } else {
        // Too large to round: the plain union, which still holds the stages that were rounded.
        low = std::min(low, roundedLow);
        high = std::max(high, roundedHigh);
    }
    minimum = low;
    maximum = high;
}

// The raw top of the stage's cached Sigma 3 range against reference stage 0, or DBL_MAX when none
// is cached. PrepareContourData reads DBL_MAX as not yet loaded.
double CResultsMesh::GetStageMaxSigma3(int stage) const
{
    double minimum = DBL_MAX, maximum = DBL_MAX, rawMinimum = DBL_MAX, rawMaximum = DBL_MAX;
    if (!GetDataRange(stage, 0, dataid::kSigma3, QString(), minimum, maximum, &rawMinimum,
                      &rawMaximum))
        return DBL_MAX;
    return rawMaximum;
}

double CResultsMesh::GetValueAtPoint(double x, double y, const CUbiquitousJointSettings *joints,
                                     const QString &userDataName, double *totalNormal,
                                     double *totalShear, double planeAngle, double *effectiveNormal,
                                     double *effectiveShear, double deformationScale,
                                     QPointF *undeformed)
{
    // Only the first active set answers; DBL_MAX means no set is active.
    for (const auto &set : m_resultSets) {
        if (set->IsActive())
            return set->EvaluateAtPoint(*this, x, y, joints, userDataName, totalNormal, totalShear,
                                        planeAngle, effectiveNormal, effectiveShear,
                                        deformationScale, undeformed);
    }
    return DBL_MAX;
}

const std::vector<std::uint8_t> &CResultsMesh::GetStageActiveNodes(int stageIndex) const
{
    // Worked out on first request for a stage and then kept. MarkActiveNodes fills one flag per
    // node, and each flag is kept as one byte.
    auto found = m_stageActiveNodes.find(stageIndex);
    if (found != m_stageActiveNodes.end())
        return found->second;
    const int count = GetNumNodes();
    std::vector<int> nodes(count);
    std::iota(nodes.begin(), nodes.end(), 0);
    std::vector<int> active(count, 0);
    MarkActiveNodes(nodes, active, stageIndex);
    std::vector<std::uint8_t> flags(active.begin(), active.end());
    return m_stageActiveNodes.emplace(stageIndex, std::move(flags)).first->second;
}

const std::vector<std::uint8_t> *CResultsMesh::FindStageActiveNodes(int stageIndex) const
{
    // Looks only in the cache: null when that stage has not been worked out.
    const auto found = m_stageActiveNodes.find(stageIndex);
    return found != m_stageActiveNodes.end() ? &found->second : nullptr;
}

bool CResultsMesh::CountStageNodesAndElements(int stage, int &nodeCount, int &elementCount) const
{
    auto found = m_stageCounts.find(stage);
    if (found == m_stageCounts.end()) {
        // Stages in range are counted 64 at a time, so stage 130 fills stages 128 to 191 (fewer
        // near kMaxStages) from one walk. Other stages, or a mesh without nodes or elements, fall
        // back to the mesh's own count, cached one stage at a time.
        if (stage >= 0 && stage < kMaxStages && !m_nodes.empty() && m_elementListHead) {
            CountStageRound(stage - stage % 64);
            found = m_stageCounts.find(stage);
        } else {
            StageCounts counts;
            counts.found = JXMesh::CountStageNodesAndElements(stage, counts.nodes, counts.elements);
            found = m_stageCounts.emplace(stage, counts).first;
        }
    }
    nodeCount = found->second.nodes;
    elementCount = found->second.elements;
    return found->second.found;
}

void CResultsMesh::CountStageRound(int first) const
{
    // The counts of the mesh's own walk (JXMesh::CountStageNodesAndElements) for the 64 stages
    // from `first`, from one walk over the elements: each element gives the set of those stages
    // in which it exists (its material is not 0), counted for it and given to each of its nodes.
    auto counted = [](const CMeshListElement *e) {
        // Removed elements, and the first half of each element pair, are left out.
        return !e->removed && e->pairCode != CMeshListElement::FirstHalf;
    };
    // From the last stage at which some element changes material on, every stage counts alike:
    // only the stages up to it are counted apart.
    int settled = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        // The stage of each element's last material change.
        if (counted(e))
            settled = std::max(settled, int(e->materials.GetChanges().back().stage));
    });
    const int last = std::min(kMaxStages, first + 64); // past the round's last stage
    // With first 64 and the last change at stage 70, end is 71: stages 64 to 70 are counted apart,
    // and 71 to 127 copy stage 70. With the last change at stage 10, end is 65 and every stage of
    // the round copies stage 64.
    const int end = std::clamp(settled + 1, first + 1, last); // past the last counted apart
    const int nodes = GetNumNodes();
    // The mesh's walk also counts a node numbered one past the last.
    std::vector<std::uint64_t> stagesOfNode(std::size_t(nodes) + 1, 0);
    std::array<int, 64> elements {};
    const bool midside = HasMidsideNodes();
    ForEachListElement([&](const CMeshListElement *e) {
        if (!counted(e))
            return;
        // Bit i stands for stage first + i; bits for stages from end on are left clear.
        const std::uint64_t stages = e->materials.StagesWithMaterial(first, end);
        if (stages == 0)
            return;
        // Clearing the lowest set bit on each turn visits every stage in the mask once, and
        // countr_zero gives its index.
        for (std::uint64_t bits = stages; bits; bits &= bits - 1)
            ++elements[std::size_t(std::countr_zero(bits))];
        // OR-ing the masks counts a node once per stage, however many of its elements exist at
        // that stage.
        auto mark = [&](int node) {
            if (node >= 0 && node <= nodes)
                stagesOfNode[std::size_t(node)] |= stages;
        };
        ForEachNodeOf(e, midside, mark);
    });
    std::array<int, 64> nodesOfStage {};
    for (const std::uint64_t stages : stagesOfNode)
        for (std::uint64_t bits = stages; bits; bits &= bits - 1)
            ++nodesOfStage[std::size_t(std::countr_zero(bits))];
    for (int s = first; s < last; ++s) {
        // Stages from end on reuse the counts of end - 1.
        const std::size_t i = std::size_t(std::min(s, end - 1) - first);
        m_stageCounts[s] = {true, nodesOfStage[i], elements[i]};
    }
}

const std::vector<CMeshNodePair> &CResultsMesh::GetStageOutline(int stageIndex) const
{
    // Computed on first request and kept; shrink_to_fit trims the copy that is kept.
    auto found = m_stageOutlines.find(stageIndex);
    if (found != m_stageOutlines.end())
        return found->second;
    std::vector<CMeshNodePair> edges;
    GetStageBoundaryEdges(edges, stageIndex, true);
    edges.shrink_to_fit();
    return m_stageOutlines.emplace(stageIndex, std::move(edges)).first->second;
}

void CResultsMesh::SetDischargeValue(double value, int dischargeId, int stageIndex)
{
    if (!m_entityManager)
        return;
    // Only the first section that owns the id is set; with no such section nothing changes.
    for (int i = 0; i < m_entityManager->GetEntityCount(); ++i) {
        auto *section = dynamic_cast<CDischargeSection *>(m_entityManager->GetEntity(i));
        if (section && section->OwnsDischargeId(dischargeId)) {
            section->SetDischarge(dischargeId, value, stageIndex);
            return;
        }
    }
}

// Uses only the size of the maximum, not of the minimum. The scale is 1 when no set belongs to the
// window, or when the maximum is unset (DBL_MAX), tiny, zero or not a number. Otherwise the
// largest value spans 30 pixels: if 30 pixels are 0.6 world units and the maximum is 0.02, the
// scale is 30.
double CResultsMesh::GetVectorScaleRange(int dataId, const void *window,
                                         const CViewTransform &viewport, double &minimum,
                                         double &maximum)
{
    CResultSet *set = FindResultSet(window);
    if (!set)
        return 1.0;
    set->ComputeDataRange(minimum, maximum, dataId, *this, nullptr, false);
    const double largest = std::fabs(maximum);
    if (!(largest > FLT_MIN) || !(maximum < DBL_MAX))
        return 1.0;
    return viewport.PixelsToWorldLength(30) / largest;
}

void CResultsMesh::UpdateVectorScales(const QPainter *dc, const CViewTransform &viewport,
                                      int dataId)
{
    if (!m_displaySettings)
        return;
    CDisplaySettings &display = *m_displaySettings;
    // The owner key of the drawing window, matched against each set's owner.
    const void *window = OwnerOfWindow(viewport.GetWindow());
    // Mode 1 takes a fixed range; any other mode takes the range of this window's set.
    auto rangeOf = [&](int quantity, int mode, double &minimum, double &maximum) {
        if (mode == 1)
            GetFixedRange(quantity, minimum, maximum);
        else
            GetVectorScaleRange(quantity, window, viewport, minimum, maximum);
    };
    if (display.AnyDeformationShown()) {
        // Scaling mode 0 uses the set factor as it stands. Other modes fit the largest
        // displacement to a length in millimetres: 10 mm that make 5 world units, over a largest
        // displacement of 0.01, give a scale of 500.
        if (display.m_deformation_scaling == 0) {
            display.SetDeformationScale(display.m_deformation_scale_factor);
        } else {
            const bool displacement = dataId == dataid::kHorizontalDisplacementAbs
                || dataId == dataid::kVerticalDisplacementAbs
                || dataId == dataid::kTotalDisplacement || dataId == dataid::kHorizontalDisplacement
                || dataId == dataid::kVerticalDisplacement;
            // A displacement quantity scales by itself; any other shown quantity scales by total
            // displacement.
            const int quantity = displacement ? dataId : dataid::kTotalDisplacement;
            double minimum = DBL_MAX, maximum = DBL_MAX;
            rangeOf(quantity, display.m_deformation_scaling, minimum, maximum);
            if (minimum != DBL_MAX && maximum != DBL_MAX) {
                const double largest = std::max(std::fabs(minimum), std::fabs(maximum));
                const double length
                    = viewport.MillimetresToWorld(dc, display.m_deformation_factor_mm, 0).x();
                if (largest > FLT_MIN)
                    display.SetDeformationScale(length / largest);
            }
        }
    }
    if (display.m_deform_fluxes) {
        const bool discharge = dataId == 6020 || dataId == 6021 || dataId == 6024 || dataId == 6050
            || dataId == 6051;
        // Flow vectors scale by the shown quantity when it is one of these five ids, and by 6024
        // otherwise.
        const int quantity = discharge ? dataId : 6024;
        double minimum = DBL_MAX, maximum = DBL_MAX;
        rangeOf(quantity, display.m_flow_vector_scaling, minimum, maximum);
        // An unset range gives a vanishing scale: the arrows shrink to points.
        const double largest = std::max(std::fabs(minimum), std::fabs(maximum));
        const double length
            = viewport.MillimetresToWorld(dc, display.m_largest_flow_vector_mm, 0).x();
        if (largest > FLT_MIN)
            display.SetFlowVectorScale(length / largest);
    }
}

void CResultsMesh::GetCriticalSrfInfo(const CViewTransform *viewport, double &factor,
                                      double &stageStress)
{
    if (!viewport || !viewport->GetWindow())
        return;
    // The stage number looked up is the display's stage index plus one. The factor is set only
    // when the current stage lies past the result stages, on a reduction record: with 10 result
    // stages, stage 12 reads record 2. Otherwise the factor is left as passed.
    const int stageIndex = m_displaySettings ? m_displaySettings->m_stage : GetCurrentStage();
    stageStress = GetStageMaxSigma3(stageIndex + 1);
    const int record = GetCurrentStage() - m_resultStageCount;
    if (m_resultStageCount >= 0 && record >= 0
        && record < static_cast<int>(m_reductionStages.size()))
        factor = m_reductionStages[record].factor;
}

// ---- result sets

void CResultsMesh::SelectActiveResultSet()
{
    // The first active set becomes the served set; it is null when no set is active.
    m_servedSet = nullptr;
    for (const auto &set : m_resultSets) {
        if (set->IsActive()) {
            m_servedSet = set.get();
            return;
        }
    }
}

bool CResultsMesh::IsNodeShown(int node) const
{
    // Every node is shown when there is no served set or no display settings, or when floating
    // boundaries are shown; otherwise the served set decides.
    if (!m_servedSet || !m_displaySettings)
        return true;
    if (m_displaySettings->m_vexelo_floating_boundaries)
        return true;
    return m_servedSet->IsNodeActive(node);
}

// ---- entity and mesh operations

void CResultsMesh::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (!m_displaySettings)
        return;
    // Each active set is drawn in turn and is the served set while it is drawn; m_servedSet is
    // null again afterwards.
    m_servedSet = nullptr;
    for (const auto &set : m_resultSets) {
        if (!set->IsActive())
            continue;
        m_servedSet = set.get();
        // At the mesh's own level the set's contour bands are drawn under the mesh; at other
        // levels DrawUpperLevel draws the overlays.
        if (viewport.GetCurrentLevel() == GetLevel()) {
            set->CContourBandSet::Draw(dc, viewport);
            // Set only while the mesh is drawn, so that GetNodeXY displaces nodes by this window's
            // set.
            m_drawingOwner = OwnerOfWindow(viewport.GetWindow());
            CDrawableMesh::Draw(dc, viewport);
            m_drawingOwner = nullptr;
        } else {
            DrawUpperLevel(dc, viewport, *set);
        }
    }
    m_servedSet = nullptr;
}

void CResultsMesh::DrawUpperLevel(QPainter &dc, CViewTransform &viewport, CResultSet &set)
{
    const CDisplaySettings &display = *m_displaySettings;
    const int stageIndex = display.m_stage;
    // Drawn in a fixed order: vectors, yield markers, deformed boundary, water table and result
    // lines, then the mesh, with liner diagrams, numbers and labels last.
    if (display.m_stress_trajectories || display.m_deform_vectors || display.m_deform_fluxes)
        set.DrawNodeVectors(*this, dc, viewport, display.m_stress_trajectories,
                            display.m_deform_vectors, display.m_deform_fluxes);
    if (display.m_yielded_points)
        set.DrawYieldMarkers(*this, &dc, &viewport);
    if (display.m_deform_boundaries)
        set.DrawDeformedBoundary(dc, viewport, display.GetDeformationScale());
    SetWaterTableVisibility(stageIndex, display.m_water_table, display.m_water_table_colour);
    DrawResultLines(dc, viewport, set.GetDataId(), stageIndex);
    m_drawingOwner = OwnerOfWindow(viewport.GetWindow());
    CDrawableMesh::Draw(dc, viewport);
    m_drawingOwner = nullptr;
    if (m_diagramStyle && m_diagramStyle->DrawsDiagram()) {
        // With same side, diagram 2 is drawn before diagram 1; otherwise diagram 0 is drawn alone.
        if (m_diagramStyle->m_same_side) {
            DrawLinerDiagrams(dc, viewport, 2);
            DrawLinerDiagrams(dc, viewport, 1);
        } else {
            DrawLinerDiagrams(dc, viewport, 0);
        }
    }
    if (display.m_liner_numbers)
        DrawLinerNodeNumbers(dc, viewport);
    if (m_diagramStyle && m_diagramStyle->ShowsValues())
        DrawLinerValueLabels(dc, viewport);
}

bool CResultsMesh::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    // Data tips are always answered. Picks are answered only for code 111 with a query and a
    // viewport, testing the result lines of the first active set's quantity (6010 when no set is
    // active).
    if (queryCode == kDataTipQuery)
        return true;
    if (queryCode != 111 || !query || !viewport)
        return false;
    int dataId = 6010;
    for (const auto &set : m_resultSets) {
        if (set->IsActive()) {
            dataId = set->GetDataId();
            break;
        }
    }
    QPointF corner1, corner2;
    viewport->GetPickWindow(query->point, corner1, corner2);
    return PickResultLine(corner1, corner2, dataId, false, false, CResultLine::AnyKind, true);
}

void CResultsMesh::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                     QString &text)
{
    // A result line's tip is preferred; the mesh's own tip is the fallback.
    if (viewport && GetResultLineTip(QPointF(x, y), *viewport, text))
        return;
    CVexeloMesh::get_data_tip_text(x, y, queryCode, viewport, text);
}

bool CResultsMesh::ContainsPoint(const CViewTransform *viewport, double x, double y,
                                 bool edgesInside) const
{
    // On screen, the mesh's pixel rectangle is tested with min and max, so the test works
    // whichever way round its corners lie; without a window, the world bounds are tested.
    if (viewport && viewport->GetWindow()) {
        QBX_PixelRect rect;
        CDrawableMesh::GetScreenRect(rect, *viewport, viewport->GetWindow());
        const QPoint p = viewport->WorldToScreen(x, y);
        return p.x() >= std::min(rect.left, rect.right) && p.x() <= std::max(rect.left, rect.right)
            && p.y() >= std::min(rect.top, rect.bottom) && p.y() <= std::max(rect.top, rect.bottom);
    }
    return x >= GetLeft() && x <= GetRight() && y >= GetBottom() && y <= GetTop();
}

bool CResultsMesh::GetNodeXY(int node, double &x, double &y, int mode) const
{
    // Modes 8004 and 8005 displace the node only while a view is being drawn. Mode 8004 uses the
    // view's set's displacement times the deformation scale, and only when the deformed mesh is
    // shown; mode 8005 uses the absolute displacement, unscaled. A node at (2, 3) with
    // displacement (0.01, -0.02) and scale 100 is placed at (3, 1). A displacement of DBL_MAX or
    // not a number counts as none.
    if ((mode == 8004 || mode == 8005) && m_drawingOwner && IsValidNode(node)
        && (mode == 8005 || (m_displaySettings && m_displaySettings->m_deform_mesh))) {
        const CResultSet *set = FindResultSet(m_drawingOwner);
        QPointF d(0, 0);
        if (set) {
            d = mode == 8004 ? set->GetNodeDisplacement(node)
                             : set->GetNodeAbsoluteDisplacement(node);
            if (!(d.x() < DBL_MAX) || !(d.y() < DBL_MAX))
                d = QPointF(0, 0);
        }
        const double scale
            = mode == 8004 && m_displaySettings ? m_displaySettings->GetDeformationScale() : 1.0;
        JXMesh::GetNodeXY(node, x, y, 0);
        x += scale * d.x();
        y += scale * d.y();
        return true;
    }
    // Otherwise modes 8004 and 8005 fall back to the undeformed position (mode 0).
    return JXMesh::GetNodeXY(node, x, y, mode == 8004 || mode == 8005 ? 0 : mode);
}

int CResultsMesh::ClampStage(int stage) const
{
    // Only the upper end is clamped, to the last result stage; negative stages pass through
    // unchanged.
    return std::min(stage, m_resultStageCount - 1);
}

int CResultsMesh::GetNumElements() const
{
    // Counted once, then cached.
    if (m_cachedElementCount < 0)
        m_cachedElementCount = JXMesh::GetNumElements();
    return m_cachedElementCount;
}

CGeoPoint CResultsMesh::GetNearestEndPoint(double x, double y) const
{
    // The nearest node's undeformed position, or an unset point when there is no node or no
    // position.
    const int node = FindNearestNode(x, y);
    double nx = 0, ny = 0;
    if (node < 0 || !JXMesh::GetNodeXY(node, nx, ny, 0))
        return CGeoPoint::Unset();
    return CGeoPoint(nx, ny);
}
