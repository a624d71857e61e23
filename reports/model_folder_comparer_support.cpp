// The support comparisons of the folder comparison: yielded liner elements, bolts and joints.
#include "reports/model_folder_comparer.h"

#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "results/sample_set.h"

#include <array>
#include <cfloat>

namespace {

constexpr int kBoltList = 9;
constexpr int kJointList = 10;

// The number of yielded elements of the liner in the stage (from 0): every layer of a layered
// element counts on its own.
int CountYieldedLinerElements(const CMeshSupport &support, int beam, int stage)
{
    // A beam reporting no layers is treated as one layer, so the element loop below always runs at
    // least once.
    const int layers = std::max(support.GetBeamLayerCount(beam, nullptr), 1);
    int count = 0;
    // Pass 0 visits every installed element, and each later pass visits only layered elements,
    // reading layer = pass; with 3 layers a layered element can count up to 3 times and an
    // unlayered one at most once.
    for (int pass = 0; pass < layers; ++pass) {
        for (int k = 0; k < support.GetNumBeamElements(beam); ++k) {
            if (!support.IsBeamElementInstalled(beam, k, stage))
                continue;
            // A positive element type marks a layered element.
            const bool layered = support.GetBeamElementType(beam, k) > 0;
            int layer = -1;
            // With a single layer the layer index stays -1 throughout; with several layers, pass 0
            // reads layer 0 of layered elements and layer -1 of the others.
            if (layers > 1 && pass > 0) {
                if (!layered)
                    continue;
                layer = pass;
            } else if (layers > 1 && layered) {
                layer = 0;
            }
            // DBL_MAX marks a missing result, so an element is counted only if at least one of its
            // four results exists for that stage and layer.
            const bool hasValue = support.GetBeamElementAxialForce(beam, k, stage, layer) != DBL_MAX
                || support.GetBeamElementStartMoment(false, beam, k, stage, layer) != DBL_MAX
                || support.GetBeamElementEndMoment(false, beam, k, stage, layer) != DBL_MAX
                || support.GetBeamElementShearForce(beam, k, stage, layer) != DBL_MAX;
            // Any positive yield code counts as yielded, whatever its value.
            if (hasValue && support.GetBeamElementYieldCode(beam, k, stage, layer) > 0)
                ++count;
        }
    }
    return count;
}

// The sample sets are indexed in the order of the values array in CollectBoltResults and the names
// table in CompareBolts, so those three must stay aligned.
struct BoltResults
{
    std::array<CSampleSet, 5> values; // axial force and stress, shear force, rock and bolt
                                      // displacement
    std::array<int, 3> yielded {}; // flags 1, 2 and 4
};

// Entities that are not CResultsBolt are skipped, and both upper bounds are inclusive; results
// equal to DBL_MAX are left out, so the old and new sample sets can hold different counts.
void CollectBoltResults(const std::vector<CEntity *> &bolts, int stage, BoltResults &results)
{
    for (CEntity *entity : bolts) {
        const auto *bolt = dynamic_cast<const CResultsBolt *>(entity);
        if (!bolt)
            continue;
        for (int k = 0; k <= bolt->GetElementUpperBound(stage); ++k) {
            const CBoltElementResult r = bolt->GetElementResult(stage, k);
            const double values[] = {r.axialForce, r.axialStress, r.shearForce, r.rockDisplacement,
                                     r.boltDisplacement};
            for (size_t q = 0; q < std::size(values); ++q)
                if (values[q] != DBL_MAX)
                    results.values[q].AddValue(values[q]);
        }
        // Each set flag bit of a segment adds to its own counter, so a segment with code 3 counts
        // once under flag 1 and once under flag 2.
        for (int k = 0; k <= bolt->GetSegmentUpperBound(stage); ++k) {
            const int code = bolt->GetSegment(stage, k).yieldCode;
            for (int f = 0; f < 3; ++f)
                if (code & (1 << f))
                    ++results.yielded[size_t(f)];
        }
    }
}

// Indexed in the order of the values array in CollectJointResults and the names table in
// CompareJoints.
struct JointResults
{
    std::array<CSampleSet, 4> values; // shear and normal stress, shear and normal displacement
    std::array<int, 4> yielded {}; // flags 1, 2, 4 and 8
};

// Unlike the bolts, the joint accessors take the stage number from 1, so stage 0 reads number 1.
void CollectJointResults(const std::vector<CEntity *> &joints, int stage, JointResults &results)
{
    const int number = stage + 1;
    for (CEntity *entity : joints) {
        const auto *joint = dynamic_cast<const CWSJoint *>(entity);
        if (!joint)
            continue;
        for (int k = 0; k <= joint->GetElementUpperBound(number); ++k) {
            const CJointResultElement &element = joint->GetResultElement(number, k);
            const double values[]
                = {element.GetShearStress(number), element.GetNormalStress(number),
                   element.GetShearDisplacement(number), element.GetNormalDisplacement(number)};
            for (size_t q = 0; q < std::size(values); ++q)
                if (values[q] != DBL_MAX)
                    results.values[q].AddValue(values[q]);
            // Bits 0 to 3 are counted separately, so an element with flags 5 adds to both the
            // first and the third counter.
            const int flags = element.GetYieldFlags(number);
            for (int f = 0; f < 4; ++f)
                if (flags & (1 << f))
                    ++results.yielded[size_t(f)];
        }
    }
}

} // namespace

// The beam count check comes first because beams are then paired by index; on a mismatch the error
// goes at the values cursor without moving it, and m_lastFixedRow records that row so NextFreeRow
// stays below it.
bool CModelFolderComparer::CompareLiners(const CResultsMesh &oldMesh, const CResultsMesh &newMesh,
                                         int stageCount)
{
    const CMeshSupport &oldSupport = oldMesh.GetSupport();
    const CMeshSupport &newSupport = newMesh.GetSupport();
    if (oldSupport.GetNumBeams() != newSupport.GetNumBeams()) {
        m_sheet->SetRangeText(
            QStringLiteral("Error - Mesh::GetNumBeams() returns different values"), m_values);
        m_lastFixedRow = std::max(m_lastFixedRow, m_values.m_firstRow);
        return true;
    }
    for (int beam = 0; beam < oldSupport.GetNumBeams(); ++beam) {
        for (int stage = 0; stage < stageCount; ++stage) {
            const int oldCount = CountYieldedLinerElements(oldSupport, beam, stage);
            const int newCount = CountYieldedLinerElements(newSupport, beam, stage);
            if (oldCount == newCount)
                continue;
            // Each differing beam and stage takes three rows: the labels cursor gets a heading and
            // two labels, and the values cursor skips one row and gets two counts, so each count
            // lands beside its label; the main cursor moves by the same 3 rows.
            m_main->MoveRows(3);
            Put(QStringLiteral("Num Yielded Elements Different in Stage"), m_labels);
            m_values.MoveRows(1);
            Put(QStringLiteral("Stage %1 Number Yielded (old)").arg(stage + 1), m_labels);
            Put(double(oldCount), m_values);
            Put(QStringLiteral("Stage %1 Number Yielded (new)").arg(stage + 1), m_labels);
            Put(double(newCount), m_values);
        }
    }
    return false;
}

// The two bolt lists must be the same size because bolts are paired by position; a pair where
// either entity is not a CSupport_Bolts gets no property comparison.
bool CModelFolderComparer::CompareBolts(const CEntityManager &oldEntities,
                                        const CEntityManager &newEntities, int stage)
{
    const std::vector<CEntity *> &oldBolts = oldEntities.GetList(kBoltList);
    const std::vector<CEntity *> &newBolts = newEntities.GetList(kBoltList);
    if (oldBolts.size() != newBolts.size()) {
        m_sheet->SetRangeText(
            QStringLiteral("Error - Get Number of Filtered Bolts returns different values"),
            m_values);
        m_lastFixedRow = std::max(m_lastFixedRow, m_values.m_firstRow);
        return true;
    }
    const QString prefix = QStringLiteral("Stage %1").arg(stage + 1);
    for (size_t i = 0; i < oldBolts.size(); ++i) {
        const auto *oldBolt = dynamic_cast<const CSupport_Bolts *>(oldBolts[i]);
        const auto *newBolt = dynamic_cast<const CSupport_Bolts *>(newBolts[i]);
        if (!oldBolt || !newBolt)
            continue;
        struct Property
        {
            const char *name;
            int (CSupport_Bolts::*get)() const;
        };
        // Each entry pairs a label with a member-function pointer, so adding a property needs only
        // one more row here.
        const Property properties[] = {
            {"Get_Stage_In", &CSupport_Bolts::Get_Stage_In},
            {"Get_Stage_Out", &CSupport_Bolts::Get_Stage_Out},
            {"Get_Bolt_Index", &CSupport_Bolts::Get_Bolt_Index},
            {"Get_Bolt_Material_Type", &CSupport_Bolts::Get_Bolt_Material_Type},
        };
        for (const Property &property : properties) {
            const QString name = QString::fromLatin1(property.name);
            CompareScalar(QStringLiteral("Different ") + name,
                          prefix + QLatin1Char(' ') + name + QStringLiteral(" (old)"),
                          (oldBolt->*property.get)(),
                          prefix + QLatin1Char(' ') + name + QStringLiteral(" (new)"),
                          (newBolt->*property.get)());
        }
    }
    // The results are pooled over all bolts of each list and are not compared bolt by bolt.
    BoltResults oldResults;
    BoltResults newResults;
    CollectBoltResults(oldBolts, stage, oldResults);
    CollectBoltResults(newBolts, stage, newResults);
    // Each row holds a message and a label, both starting with a space to follow the stage prefix;
    // row f matches counter f, which counts flag bit 1 << f.
    const char *const yielded[][2] = {
        {" Different Number of Unknown-Yielded Bolt Elements", " Num Unknown(flag: 1) Elements"},
        {" Different Number of Tension-Yielded Bolt Elements", " Num Tension(flag: 2) Elements"},
        {" Different Number of Shear-Yielded Bolt Elements", " Num Shear(flag: 4) Elements"},
    };
    for (size_t f = 0; f < std::size(yielded); ++f) {
        const QString label = prefix + QString::fromLatin1(yielded[f][1]);
        CompareScalar(prefix + QString::fromLatin1(yielded[f][0]), label + QStringLiteral(" (old)"),
                      oldResults.yielded[f], label + QStringLiteral(" (new)"),
                      newResults.yielded[f]);
    }
    const char *const names[]
        = {"Axial Force", "Axial Stress", "Shear Force", "Rock Displacement", "Bolt Displacement"};
    // The statistics use the bolt divisions and tolerance from the settings, separate from the
    // joint values.
    for (size_t q = 0; q < std::size(names); ++q)
        CompareValueStatistics(prefix + QStringLiteral(" Bolts Different ")
                                   + QString::fromLatin1(names[q]),
                               oldResults.values[q], newResults.values[q],
                               m_settings.m_bolt_divisions, m_settings.m_bolt_tolerance);
    return false;
}

bool CModelFolderComparer::CompareJoints(const CEntityManager &oldEntities,
                                         const CEntityManager &newEntities, int stage)
{
    // The joint lists are paired by position exactly as the bolt lists are, so their sizes must
    // match first.
    const std::vector<CEntity *> &oldJoints = oldEntities.GetList(kJointList);
    const std::vector<CEntity *> &newJoints = newEntities.GetList(kJointList);
    if (oldJoints.size() != newJoints.size()) {
        m_sheet->SetRangeText(
            QStringLiteral("Error - Get Number of Filtered Joints returns different values"),
            m_values);
        m_lastFixedRow = std::max(m_lastFixedRow, m_values.m_firstRow);
        return true;
    }
    const QString prefix = QStringLiteral("Stage %1").arg(stage + 1);
    for (size_t i = 0; i < oldJoints.size(); ++i) {
        const auto *oldJoint = dynamic_cast<const CBound_Joint *>(oldJoints[i]);
        const auto *newJoint = dynamic_cast<const CBound_Joint *>(newJoints[i]);
        if (!oldJoint || !newJoint)
            continue;
        CompareScalar(QStringLiteral("Different get_joint_install_stage"),
                      prefix + QStringLiteral(" get_joint_install_stage (old)"),
                      oldJoint->get_joint_install_stage(),
                      prefix + QStringLiteral(" get_joint_install_stage (new)"),
                      newJoint->get_joint_install_stage());
        CompareScalar(
            QStringLiteral("Different get_end_condition"),
            prefix + QStringLiteral(" get_end_condition (old)"), oldJoint->get_end_condition(),
            prefix + QStringLiteral(" get_end_condition (new)"), newJoint->get_end_condition());
    }
    JointResults oldResults;
    JointResults newResults;
    CollectJointResults(oldJoints, stage, oldResults);
    CollectJointResults(newJoints, stage, newResults);
    // Unlike the bolt table, the messages here are used without the stage prefix; only the labels
    // carry it.
    const char *const yielded[][2] = {
        {"Different Number of JOINT_TENSION_1 yielded elements", " JOINT_TENSION_1"},
        {"Different Number of JOINT_TENSION_2 yielded Elements", " JOINT_TENSION_2"},
        {"Different Number of JOINT_SHEAR_1 yielded Elements", " JOINT_SHEAR_1"},
        {"Different Number of JOINT_SHEAR_2 yielded Elements", " JOINT_SHEAR_2"},
    };
    for (size_t f = 0; f < std::size(yielded); ++f) {
        const QString label = prefix + QString::fromLatin1(yielded[f][1]);
        CompareScalar(QString::fromLatin1(yielded[f][0]), label + QStringLiteral(" (old)"),
                      oldResults.yielded[f], label + QStringLiteral(" (new)"),
                      newResults.yielded[f]);
    }
    const char *const names[]
        = {"Shear Stress", "Normal Stress", "Shear Displacement", "Normal Displacement"};
    // The statistics use the joint divisions and tolerance from the settings.
    for (size_t q = 0; q < std::size(names); ++q)
        CompareValueStatistics(prefix + QStringLiteral(" Different ")
                                   + QString::fromLatin1(names[q]),
                               oldResults.values[q], newResults.values[q],
                               m_settings.m_joint_divisions, m_settings.m_joint_tolerance);
    return false;
}
