// Data tips of the Vexelo mesh: the liner element under the cursor, or the material of the mesh
// element there.
#include "results/vexelo_mesh.h"

#include "display/display_settings.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "mesh/mesh_support.h"
#include "mesh/staged_value.h"
#include "model/composite_liner.h"
#include "model/liner_property_text.h"
#include "model/material_properties_text.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"

#include <array>
#include <cfloat>

namespace {

// Composite liners are stored in compositeNumber with this offset, so a value of 21 maps to
// composite index 0.
constexpr int kFirstCompositeOwner = 21;
// Treated like kDataTipModeMax for the extra property text in BuildLinerTipText, and one of the
// three modes IsInRect accepts.
constexpr int kTipModeMaintenance = 114;

// Falls back to a default-constructed static unit system when the view or its unit system is
// missing, so callers always get a reference.
const CUnitSystem &UnitsOf(const CViewTransform *viewport)
{
    static const CUnitSystem fallback;
    return viewport && viewport->GetUnitSystem() ? *viewport->GetUnitSystem() : fallback;
}

// Material ids count from 1, so id 3 reads materials[2]; an id of 0 or less means excavated, and
// an id past the list gives an empty name.
QString MaterialName(const CModelRecord &model, int id)
{
    if (id < 1)
        return QStringLiteral("Excavated");
    const auto &materials = model.GetModelProperties().materials;
    return id <= int(materials.size()) ? materials[id - 1].name : QString();
}

} // namespace

// A liner element under the point takes priority; otherwise the text is the material at the
// current stage plus any changes in later stages.
void CVexeloMesh::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                    QString &text)
{
    if (!viewport || !m_modelRecord)
        return;
    const int stage = GetCurrentStage();
    // The stage indexes the per-stage material array, so an out-of-range stage stops here.
    if (stage < 0 || stage >= kMaxStages)
        return;
    const int mode = viewport->GetDataTipMode();
    QString linerTip;
    if (PickLinerElementAt(x, y, mode, viewport, linerTip)) {
        text = linerTip;
        return;
    }
    // Zero-initialised, so any entry the lookup does not write reads as 0 and shows as Excavated.
    std::array<std::int32_t, kMaxStages> materials {};
    if (!GetStageMaterialsAtPoint(x, y, materials)) {
        text.clear();
        return;
    }
    const CModelRecord &model = *m_modelRecord;
    const int id = materials[stage];
    text = MaterialName(model, id);
    const int stageCount = std::min(model.GetNumStages(), kMaxStages);
    // Appends only the later stages whose material differs from the stage before, numbered from 1.
    // At stage 0, materials 2, 2, 0 over three stages add "stage 3: Excavated".
    for (int t = stage + 1; t < stageCount; ++t) {
        if (materials[t] == materials[t - 1])
            continue;
        text += QStringLiteral("\nstage ") + QString::number(t + 1) + QStringLiteral(": ")
            + MaterialName(model, materials[t]);
    }
    const auto &list = model.GetModelProperties().materials;
    // The full property text is added only in max mode and only for a valid material id.
    if (mode != kDataTipModeMax || id < 1 || id > int(list.size()))
        return;
    // DBL_MAX stays in place unless GetCriticalSrfInfo writes a value.
    double factor = DBL_MAX, stageStress = DBL_MAX;
    GetCriticalSrfInfo(viewport, factor, stageStress);
    const QPointF point(x, y);
    text += QLatin1Char('\n')
        + WriteMaterialPropertiesText(model, &list[id - 1], UnitsOf(viewport), stage, nullptr, true,
                                      kMaterialTextAll, &point, factor, stageStress);
}

// Stops at the first liner element that crosses the pick window; text, owner and structural are
// written only on a hit.
bool CVexeloMesh::PickLinerElementAt(double x, double y, int tipMode, CViewTransform *viewport,
                                     QString &text, int *owner, bool *structural)
{
    // Requires data slot 0 of the view to hold CDisplaySettings.
    if (!viewport || !dynamic_cast<const CDisplaySettings *>(viewport->GetDataSlot(0)))
        return false;
    QPointF corner1, corner2;
    // The corners are reordered so SetRect receives top, left, bottom and right as max y, min x,
    // min y and max x, whatever order GetPickWindow returns them in.
    viewport->GetPickWindow(viewport->WorldToScreen(x, y), corner1, corner2);
    CSegmentRectTest test;
    test.SetCrossingMode();
    test.SetRect(std::max(corner1.y(), corner2.y()), std::min(corner1.x(), corner2.x()),
                 std::min(corner1.y(), corner2.y()), std::max(corner1.x(), corner2.x()));
    // SelectActiveResultSet and ClearActiveResultSet bracket the loop, and no return falls between
    // them.
    SelectActiveResultSet();
    const CMeshSupport &support = GetSupport();
    bool found = false;
    for (int i = 0; i < support.GetNumLinerElements() && !found; ++i) {
        const CBeamElement &e = support.GetBeamElement(i);
        // Elements on layers above 1 are skipped, as are elements with a hidden end node.
        if (e.layer > 1 || !IsNodeShown(e.node1) || !IsNodeShown(e.node2))
            continue;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!GetNodeXY(e.node1, x1, y1) || !GetNodeXY(e.node2, x2, y2))
            continue;
        test.SetSegmentCoords(x1, y1, x2, y2);
        if (!test.Test())
            continue;
        found = true;
        // BuildLinerTipText appends to text rather than replacing it.
        const int index = BuildLinerTipText(i, tipMode, viewport, text);
        if (owner)
            *owner = index;
        if (structural)
            *structural = e.structural != 0;
    }
    ClearActiveResultSet();
    return found;
}

// Returns the owner index for structural and composite elements, and -1 for plain liners; on
// invalid input it also returns -1 and leaves text unchanged.
int CVexeloMesh::BuildLinerTipText(int element, int tipMode, const CViewTransform *viewport,
                                   QString &text) const
{
    const CMeshSupport &support = GetSupport();
    if (!m_modelRecord || element < 0 || element >= support.GetNumLinerElements())
        return -1;
    const CModelRecord &model = *m_modelRecord;
    const CModelProperties &properties = model.GetModelProperties();
    const CBeamElement &e = support.GetBeamElement(element);
    const int stage = GetCurrentStage();
    auto jointName = [&](int index) {
        return index >= 0 && index < int(properties.jointProperties.size())
            ? properties.jointProperties[index].GetName()
            : QString();
    };
    auto linerName = [&](int index) {
        return index >= 0 && index < int(properties.linerProperties.size())
            ? properties.linerProperties[index].GetName()
            : QString();
    };

    int owner = -1;
    QString tip;
    if (e.structural) {
        owner = e.compositeNumber;
        if (owner < 0 || owner >= int(properties.structuralProperties.size()))
            return -1;
        const CCompositeLiner &interface = properties.structuralProperties[owner];
        tip = QStringLiteral("Structural Interface: ") + interface.GetName();
        // Side 0 is the positive side and 1 the negative side; any other value adds no joint line.
        const int side = interface.GetSelectedJointLayer();
        if (side == 0 || side == 1)
            tip += QStringLiteral("\nSelected Joint: (")
                + (side == 0 ? QStringLiteral("positive side") : QStringLiteral("negative side"))
                + QStringLiteral(") : ") + jointName(interface.GetJointMaterial(side));
    } else if (e.layer == 1) {
        owner = e.compositeNumber - kFirstCompositeOwner;
        if (owner < 0 || owner >= int(properties.compositeProperties.size()))
            return -1;
        const CCompositeLiner &composite = properties.compositeProperties[owner];
        tip = QStringLiteral("Composite Liner: ") + composite.GetName();
        const int joint = composite.GetSelectedJointLayer();
        // Layer numbers are shown 1-based, and a selection of -1 adds no line.
        if (joint >= 0)
            tip += QStringLiteral("\nSelected Joint: Layer %1: ").arg(joint + 1)
                + jointName(composite.GetJointMaterial(joint));
        const int liner = composite.GetSelectedLinerLayer();
        if (liner >= 0)
            tip += QStringLiteral("\nSelected Liner: Layer %1: ").arg(liner + 1)
                + linerName(composite.GetLinerProperty(liner));
    } else {
        // The element's property is 1-based, so property 1 names linerProperties[0].
        if (e.property < 1 || e.property > int(properties.linerProperties.size()))
            return -1;
        tip = QStringLiteral("Liner: ") + linerName(e.property - 1);
    }

    // Index 0 is reported as stage 1, then each later switch is listed. Installed at 0 to 2 but
    // not 3 gives "Installed in stage: 1" and "Removed in stage: 4". Removals are listed only
    // below the model's stage count.
    if (e.IsInstalled(0))
        tip += QStringLiteral("\nInstalled in stage: 1");
    for (int i = 1; i < kMaxStages; ++i) {
        const bool before = e.IsInstalled(i - 1), after = e.IsInstalled(i);
        if (before && !after && i < model.GetNumStages())
            tip += QStringLiteral("\nRemoved in stage: %1  ").arg(i + 1);
        else if (!before && after)
            tip += QStringLiteral("\nInstalled in stage: %1").arg(i + 1);
    }

    // The owner was already range-checked above, so the detail lookups stay in range.
    if (tipMode == kDataTipModeMax || tipMode == kTipModeMaintenance) {
        tip += QLatin1Char('\n');
        if (e.structural)
            tip += GetSupportLayerLabel(model, &properties.structuralProperties[owner]);
        else if (e.layer == 1)
            tip += BuildCompositeLayerText(owner);
        else
            tip += DescribeLinerProperty(&properties.linerProperties[e.property - 1],
                                         UnitsOf(viewport), stage);
    }
    text += tip;
    // Plain liners return -1 even though text was appended.
    return e.structural || e.layer == 1 ? owner : -1;
}

// Joint layers are numbered first and liner layers continue the count: two joints and one liner
// give Layer 1 (joint), Layer 2 (joint), Layer 3 (liner). Each line starts with a newline.
QString CVexeloMesh::BuildCompositeLayerText(int composite) const
{
    if (!m_modelRecord)
        return {};
    const CModelProperties &properties = m_modelRecord->GetModelProperties();
    if (composite < 0 || composite >= int(properties.compositeProperties.size()))
        return {};
    const CCompositeLiner &c = properties.compositeProperties[composite];
    QString text;
    const int joints = c.GetNumJointLayers();
    for (int i = 0; i < joints; ++i) {
        const int index = c.GetJointMaterial(i);
        text += QStringLiteral("\nLayer %1 (joint): ").arg(i + 1)
            + (index >= 0 && index < int(properties.jointProperties.size())
                   ? properties.jointProperties[index].GetName()
                   : QString());
    }
    for (int j = 0; j < c.GetNumLinerLayers(); ++j) {
        const int index = c.GetLinerProperty(j);
        text += QStringLiteral("\nLayer %1 (liner): ").arg(joints + j + 1)
            + (index >= 0 && index < int(properties.linerProperties.size())
                   ? properties.linerProperties[index].GetName()
                   : QString());
        // A stage delay is mentioned only when it is 1 or more.
        if (c.GetLinerStageDelay(j) >= 1)
            text += QStringLiteral(" with %1 stage delay").arg(c.GetLinerStageDelay(j));
    }
    return text;
}

// The rectangle arguments are ignored; the test uses the view's hover point, and only in the
// maintenance, min and max tip modes.
bool CVexeloMesh::IsInRect(double, double, double, double, const CViewTransform *viewport,
                           const QBX_ViewWindow *)
{
    if (!viewport)
        return false;
    const int mode = viewport->GetDataTipMode();
    if (mode != kTipModeMaintenance && mode != kDataTipModeMin && mode != kDataTipModeMax)
        return false;
    const QPointF point = viewport->ScreenToWorldPoint(viewport->GetHoverPoint());
    QString ignored;
    // The const_cast is needed because PickLinerElementAt takes a non-const view.
    return PickLinerElementAt(point.x(), point.y(), mode, const_cast<CViewTransform *>(viewport),
                              ignored);
}

// DBL_MAX marks a missing value, so all four interface results must be present for this to return
// true.
bool CVexeloMesh::HasInterfaceResults(int interfaceId, int stage) const
{
    const CMeshSupport &support = GetSupport();
    if (support.FindBeamInterfaceById(interfaceId) < 0)
        return false;
    return support.GetInterfaceNormalStress(interfaceId, stage) != DBL_MAX
        && support.GetInterfaceShearStress(interfaceId, stage) != DBL_MAX
        && support.GetInterfaceNormalDisplacement(interfaceId, stage) != DBL_MAX
        && support.GetInterfaceShearDisplacement(interfaceId, stage) != DBL_MAX;
}

// For joints, the element needs an interface id above 0 and the composite a selected joint layer.
// For liners, the layer must equal the selection plus 1, so no selection (-1) matches layer 0.
bool CVexeloMesh::IsCompositeSelectedLayer(const CBeamElement &element,
                                           const CCompositeLiner &composite, bool joint)
{
    if (joint)
        return element.interfaceId > 0 && composite.GetSelectedJointLayer() != -1;
    return composite.GetSelectedLinerLayer() + 1 == element.layer;
}

// Structural part 1 pairs with joint layer 0 and part 2 with layer 1; on the liner side, the
// element's 1-based property is compared with the interface's 0-based one.
bool CVexeloMesh::IsInterfaceSideOfLayer(const CBeamElement &element,
                                         const CCompositeLiner &interface, bool joint)
{
    if (joint) {
        const int layer = interface.GetSelectedJointLayer();
        return (element.structuralPart == 1 && layer == 0)
            || (element.structuralPart == 2 && layer == 1);
    }
    const int layer = interface.GetSelectedLinerLayer();
    return layer != -1 && interface.GetLinerProperty(layer) == element.property - 1;
}

// An element counts as yielded only if it is installed, subclass8 or subclass9 is set, and its
// yield code is positive.
bool CVexeloMesh::IsLinerElementYielded(const CBeamElement &element, int stage) const
{
    return element.IsInstalled(stage) && (m_switches.subclass8 || m_switches.subclass9)
        && element.yieldCode[stage] > 0;
}
