/*
 * Gathers the query, bolt, joint and liner chart inputs from a document. Each Collect function
 * copies the chosen stages, the line style and a stage-naming function. It then walks the picked
 * entities, keeps only those of its own type, and copies their results stage by stage into plain
 * structs. Query values are not read from storage: the requesting results view is switched to each
 * chosen stage and its queries are recomputed and sampled, then its own stage is put back. Stage
 * numbers in the inputs start at 1; the model record and bolt results are asked with stage - 1,
 * while joint results take the stage as given.
 */
#include "charts/chart_sources.h"

#include "document/lumiscope_doc.h"
#include "mesh/mesh_support.h"
#include "model/bolt_property.h"
#include "model/capacity_envelope_list.h"
#include "model/model_record.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "views/results_view.h"

#include <cmath>

namespace {

// Returns a function that names a stage numbered from 1. It gives the record's name of stage - 1,
// or "Stage N" when the document has no model record. The record is held by pointer, so the
// function is only valid while that record lives.
std::function<QString(int)> StageNames(const CLumiscopeDoc &document)
{
    const CModelRecord *record = document.GetModelRecord();
    return [record](int stage) {
        return record ? record->GetStageName(stage - 1) : QStringLiteral("Stage %1").arg(stage);
    };
}

// Looks up the bolt's property in the model's list, using its material type as the index. Gives
// null without a model record or when the index is outside the list, e.g. index -1, or index 5 in
// a list of 5.
const CBoltProperty *BoltProperty(const CLumiscopeDoc &document, const CSupport_Bolts &bolt)
{
    const CModelRecord *record = document.GetModelRecord();
    if (!record)
        return nullptr;
    const auto &properties = record->GetModelProperties().boltProperties;
    const int index = bolt.Get_Bolt_Material_Type();
    return index >= 0 && index < int(properties.size()) ? &properties[std::size_t(index)] : nullptr;
}

// πd²/4: a diameter of 2 gives π.
double CircleArea(double diameter)
{
    return M_PI / 4 * diameter * diameter;
}

} // namespace

// Fails without a results view as chart requester, because that view supplies the reference stage
// and computes the query values.
bool CollectQueryChartInput(CLumiscopeDoc &document, int chartKind, CQueryChartInput &input)
{
    auto *view = dynamic_cast<CCommonLumiscopeView *>(document.GetChartRequester());
    if (!view)
        return false;
    input.stages = document.GetGraphStages();
    input.lineStyle = document.GetGraphLineStyle();
    input.referenceStage = view->m_nRefStage;
    input.strengthReductionStages
        = document.get_max_num_stages(true) > document.get_max_num_stages(false);
    input.stageName = StageNames(document);
    // The queries are gathered once, so that queries[q] and input.queries[q] stay the same query
    // in the stage loop below.
    std::vector<CMaterialQuery *> queries;
    for (CEntity *entity : document.GetPickedEntities())
        if (auto *query = dynamic_cast<CMaterialQuery *>(entity))
            queries.push_back(query);
    for (CMaterialQuery *query : queries) {
        CQueryChartQuery item;
        item.id = query->GetSettings().GetQueryId();
        item.penColour = query->GetPenColor();
        // The sample points are read before any stage is changed, and only their x and y are kept.
        for (int j = 0; j < query->GetNumSamples(); ++j)
            item.points.push_back(QPointF(query->GetPoint(j).x, query->GetPoint(j).y));
        input.queries.push_back(item);
    }
    // The line chart names the queries by number: the results view shows the numbers.
    if (document.GetGraphDataKind() != 9089)
        for (CMaterialQuery *query : queries)
            query->GetSettings().SetDrawIndices(true);
    // The view computes the queries of each stage; its own stage is put back afterwards.
    const int saved = view->m_nStage;
    // Each stage appends one vector to every query, so input.queries[q].values[s] holds the
    // samples of stage input.stages[s]. For example, stages {2, 5} with three queries give each
    // query two vectors.
    for (int stage : input.stages) {
        view->SetStage(stage);
        view->RefreshQueryEntities();
        for (std::size_t q = 0; q < queries.size(); ++q) {
            std::vector<double> values;
            for (int j = 0; j < queries[q]->GetNumSamples(); ++j)
                values.push_back(QueryChartValue(chartKind, queries[q]->GetSample(j)));
            input.queries[q].values.push_back(values);
        }
    }
    // Setting the saved stage and recomputing leaves the view showing what it showed before the
    // charts were collected.
    view->SetStage(saved);
    view->RefreshQueryEntities();
    // The last index is inclusive: a last index of 2 gives three records, and -1 gives none.
    for (int i = 0; i <= document.GetLastQueryRecordIndex(); ++i)
        input.fileRecords.push_back(document.GetQueryRecord(i));
    return true;
}

// Needs no view and cannot fail. Picked entities that are not results bolts are skipped.
void CollectBoltChartInput(CLumiscopeDoc &document, int chartKind, CBoltChartInput &input)
{
    input.chartKind = chartKind;
    input.stages = document.GetGraphStages();
    input.lineStyle = document.GetGraphLineStyle();
    input.showCapacities = document.GetShowBoltCapacities();
    input.stageName = StageNames(document);
    const CModelRecord *record = document.GetModelRecord();
    // With no model record, every stage counts as having its default name.
    input.hasDefaultStageName
        = [record](int stage) { return !record || record->HasDefaultStageName(stage - 1); };
    CUnitSystem &units = document.GetUnitSystem();
    {
        // The override lives only inside these braces, so only the force and pressure labels read
        // here get the square brackets.
        const CUnitLabelOverride brackets(&units, QStringLiteral("["), QStringLiteral("]"));
        input.forceLabel = units.GetForceLabel(101);
        input.pressureLabel = units.GetPressureLabel(101);
    }
    for (CEntity *entity : document.GetPickedEntities()) {
        const auto *bolt = dynamic_cast<const CResultsBolt *>(entity);
        if (!bolt)
            continue;
        CBoltChartBolt item;
        // Bolt numbers start at 1 for display: index 0 is bolt 1.
        item.number = bolt->Get_Bolt_Index() + 1;
        item.property = bolt->Get_Bolt_Material_Type();
        // Without a known property, the item's type, name, colour, capacities and stress area keep
        // the defaults of CBoltChartBolt.
        if (const CBoltProperty *property = BoltProperty(document, *bolt)) {
            item.type = property->boltType;
            item.propertyName = property->name;
            item.colour = property->colour;
            // End anchored and tieback bolts share the tensile capacity and the end-anchored
            // residual. A plain strand cable has no residual and uses the cable diameter. A split
            // set takes its tributary area as the stress area, not a circle's. Any other type sets
            // nothing here.
            switch (property->boltType) {
            case CBoltProperty::EndAnchored:
            case CBoltProperty::Tieback:
                item.peakCapacity = property->tensileCapacity;
                item.residualCapacity = property->residualCapacityEndAnchored;
                item.stressArea = CircleArea(property->boltDiameter);
                break;
            case CBoltProperty::FullyBonded:
                item.peakCapacity = property->tensileCapacity;
                item.residualCapacity = property->residualCapacityFullyBonded;
                item.stressArea = CircleArea(property->boltDiameter);
                break;
            case CBoltProperty::PlainStrandCable:
                item.peakCapacity = property->cablePeak;
                item.residualCapacity = 0;
                item.stressArea = CircleArea(property->cableDiameter);
                break;
            case CBoltProperty::SplitSet:
                item.peakCapacity = property->cablePeak;
                item.residualCapacity = property->residualCapacitySplitSet;
                item.stressArea = property->tributaryArea;
                break;
            default:
                break;
            }
            // The conversion from small-area to area units runs for every known property,
            // including one whose type left the stress area unset.
            item.stressArea = units.SmallAreaToArea(item.stressArea);
        }
        for (int stage : input.stages) {
            std::vector<CBoltChartElement> elements;
            // The upper bound is inclusive and is asked with the 0-based stage. Each element's six
            // values are copied in the order the chart element expects.
            for (int k = 0; k <= bolt->GetElementUpperBound(stage - 1); ++k) {
                const CBoltElementResult r = bolt->GetElementResult(stage - 1, k);
                elements.push_back({r.distance, r.axialForce, r.axialStress, r.shearForce,
                                    r.rockDisplacement, r.boltDisplacement});
            }
            item.elements.push_back(elements);
        }
        input.bolts.push_back(item);
    }
}

// Picked entities that are not joints are skipped. Joint numbers start at 1, like bolt numbers.
void CollectJointChartInput(CLumiscopeDoc &document, int chartKind, CJointChartInput &input)
{
    input.chartKind = chartKind;
    input.graphDataKind = document.GetGraphDataKind();
    input.stages = document.GetGraphStages();
    input.lineStyle = document.GetGraphLineStyle();
    input.stageName = StageNames(document);
    for (CEntity *entity : document.GetPickedEntities()) {
        const auto *joint = dynamic_cast<const CWSJoint *>(entity);
        if (!joint)
            continue;
        CJointChartJoint item;
        item.number = joint->GetJointIndex() + 1;
        item.colour = joint->GetPenColor();
        // The element list and its end points come from the first chosen stage, or stage 1 when
        // none is chosen. Each element then gets one result entry per chosen stage, in the order
        // of input.stages.
        const int first = input.stages.empty() ? 1 : input.stages.front();
        for (int k = 0; k <= joint->GetElementUpperBound(first); ++k) {
            const CJointResultElement &e = joint->GetResultElement(first, k);
            CJointChartElement element;
            element.distance = e.distance;
            element.startX = e.start.x();
            element.startY = e.start.y();
            element.endX = e.end.x();
            element.endY = e.end.y();
            for (int stage : input.stages)
                element.stages.push_back({e.GetNormalStress(stage), e.GetShearStress(stage),
                                          e.GetNormalDisplacement(stage),
                                          e.GetShearDisplacement(stage)});
            item.elements.push_back(element);
        }
        input.joints.push_back(item);
    }
}

// Fails without a results mesh, because the liners are looked up in its support.
bool CollectLinerChartInput(CLumiscopeDoc &document, int chartKind, CLinerChartInput &input)
{
    const CResultsMesh *mesh = document.GetResultsMesh();
    if (!mesh)
        return false;
    input.chartKind = chartKind;
    input.graphDataKind = document.GetGraphDataKind();
    input.stages = document.GetGraphStages();
    input.lineStyle = document.GetGraphLineStyle();
    input.plotAllLayers = document.GetPlotAllLayers();
    input.showEnvelopes = document.GetShowCapacityEnvelopes();
    input.stageName = StageNames(document);
    const CMeshSupport &support = mesh->GetSupport();
    for (CEntity *entity : document.GetPickedEntities()) {
        int kind = -1, index = -1;
        // A negative kind means the entity is not a support source, and it is skipped.
        document.GetSupportSource(entity, kind, index);
        if (kind < 0)
            continue;
        CLinerChartBoundary boundary;
        boundary.colour = entity->GetPenColor();
        // The liner is the first mesh beam with the same source kind and index. When none matches,
        // boundary.liner keeps its default.
        for (int liner = 0; liner < support.GetNumBeams(); ++liner) {
            int linerKind = -1, linerIndex = -1;
            support.GetBeamSource(liner, linerKind, linerIndex);
            if (linerKind == kind && linerIndex == index) {
                boundary.liner = liner;
                break;
            }
        }
        input.boundaries.push_back(boundary);
    }
    // Only envelopes whose axes match the data and chart kinds are kept. When MatchAxes reports
    // them swapped, each outline point has its x and y exchanged, so (3, 7) goes in as (7, 3).
    if (const CCapacityEnvelopeList *list = document.GetCapacityEnvelopes()) {
        for (int i = 0; i < list->GetCount(false); ++i) {
            const CCapacityEnvelope &envelope = list->GetEnvelope(i);
            bool swapped = false;
            if (!envelope.MatchAxes(input.graphDataKind, chartKind, swapped))
                continue;
            CLinerChartEnvelope item;
            item.name = envelope.name;
            for (const CGeoPoint &p : envelope.outline)
                item.outline.push_back(swapped ? QPointF(p.y, p.x) : QPointF(p.x, p.y));
            input.envelopes.push_back(item);
        }
    }
    return true;
}
