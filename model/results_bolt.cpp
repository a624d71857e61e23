/*
 * Keeps a bolt's results per stage, returns them with bounds checks, and formats them as copyable
 * text. AddElementResult and AddYieldSegment append to fixed per-stage tables and drop stages
 * outside the slot range. Readers get -1 upper bounds for missing stages, and unset (DBL_MAX)
 * records or one shared cleared segment for missing entries, so loops bounded by the upper bound
 * never index past a table. AccumulateRange scans the shown quantity over a stage range;
 * SetValueRange and the display setters only store what callers pass. CopyFrom copies the base
 * support state, then the display state and both result tables, and Clone is built on it.
 */
#include "model/results_bolt.h"

#include "framework/settings/number_format.h"
#include "model/bolt_property.h"
#include "model/model_record.h"

namespace {

// The accepted codes are exactly the non-default cases of YieldWord, so any other code is stored
// as 0 and prints as "No".
bool IsKnownYieldCode(int code)
{
    return code == 0 || code == 1 || code == 2 || code == 4 || code == 6;
}

// Each word ends in CRLF because FormatBoltData appends it as the last column of a segment row.
QString YieldWord(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Yes\r\n");
    case 2:
        return QStringLiteral("Tension\r\n");
    case 4:
        return QStringLiteral("Shear\r\n");
    case 6:
        return QStringLiteral("Tension_and_shear\r\n");
    default:
        return QStringLiteral("No\r\n");
    }
}

QString F3(double v)
{
    return FormatDouble(QStringLiteral("%.3f"), v);
}

QString G(double v)
{
    return FormatDouble(QStringLiteral("%g"), v);
}

// GetSegment returns a reference, so out-of-range requests need a lasting object; this one holds
// zero coordinates and code 0.
const CBoltYieldSegment &ClearedSegment()
{
    static const CBoltYieldSegment cleared;
    return cleared;
}

} // namespace

// These types decide whether the shear force and displacement columns appear in the copied text.
bool BoltTypeHasBondResults(int type)
{
    return type == CBoltProperty::PlainStrandCable || type == CBoltProperty::SplitSet
        || type == CBoltProperty::Tieback;
}

CResultsBolt::CResultsBolt()
    : m_labelBox(CreateSupportLabelBox())
{
    SetContextMenu(kContextMenu, kContextPopup);
    ClearResults();
}

CResultsBolt::~CResultsBolt() = default;

void CResultsBolt::AddElementResult(int stage, double distance, double axialForce,
                                    double axialStress, double shearForce, double rockDisplacement,
                                    double boltDisplacement, int elementNumber)
{
    if (!IsValidStage(stage))
        return;
    m_results[std::size_t(stage)].push_back({distance, axialForce, axialStress, shearForce,
                                             rockDisplacement, boltDisplacement, elementNumber});
}

void CResultsBolt::AddYieldSegment(int stage, int yieldCode, double startX, double startY,
                                   double endX, double endY)
{
    if (!IsValidStage(stage))
        return;
    m_segments[std::size_t(stage)].push_back(
        {startX, startY, endX, endY, IsKnownYieldCode(yieldCode) ? yieldCode : 0});
}

// Swapping with a temporary frees each table's capacity as well, which clear() would keep.
void CResultsBolt::ClearResults()
{
    // Stages fill only where the bolt is present: nothing is reserved ahead.
    for (auto &stage : m_results)
        std::vector<CBoltElementResult>().swap(stage);
    for (auto &stage : m_segments)
        std::vector<CBoltYieldSegment>().swap(stage);
}

int CResultsBolt::GetElementUpperBound(int stage) const
{
    // Example: a stage holding 3 records gives 2, an empty stage gives -1, so loops running to
    // bound + 1 run zero times.
    return IsValidStage(stage) ? int(m_results[std::size_t(stage)].size()) - 1 : -1;
}

CBoltElementResult CResultsBolt::GetElementResult(int stage, int k) const
{
    // An empty stage has bound -1, so any k fails here and the unset record comes back.
    if (!IsValidStage(stage) || k < 0 || k > GetElementUpperBound(stage))
        return {};
    return m_results[std::size_t(stage)][std::size_t(k)];
}

int CResultsBolt::GetSegmentUpperBound(int stage) const
{
    return IsValidStage(stage) ? int(m_segments[std::size_t(stage)].size()) - 1 : -1;
}

const CBoltYieldSegment &CResultsBolt::GetSegment(int stage, int k) const
{
    if (!IsValidStage(stage) || k < 0 || k > GetSegmentUpperBound(stage))
        return ClearedSegment();
    return m_segments[std::size_t(stage)][std::size_t(k)];
}

double CResultsBolt::GetValue(int quantity, int k, int stage) const
{
    // A missing record has DBL_MAX fields, so DBL_MAX results both for an unknown quantity and for
    // an absent record.
    const CBoltElementResult r = GetElementResult(stage, k);
    switch (quantity) {
    case BoltDataId::AxialForce:
        return r.axialForce;
    case BoltDataId::AxialStress:
        return r.axialStress;
    case BoltDataId::BoltDisplacement:
        return r.boltDisplacement;
    case BoltDataId::RockDisplacement:
        return r.rockDisplacement;
    case BoltDataId::ShearForce:
        return r.shearForce;
    default:
        return DBL_MAX;
    }
}

void CResultsBolt::AccumulateRange(double &minimum, double &maximum, bool &foundMinimum,
                                   bool &foundMaximum, int firstStage, int lastStage) const
{
    // Only the flags are reset; minimum and maximum keep what the caller passed in, so running
    // extremes can be carried across calls.
    foundMinimum = false;
    foundMaximum = false;
    // A negative first stage starts at 0, and the loop stops at the last valid slot even if
    // lastStage is larger; for example, first -2 and last 3 visit stages 0 to 3.
    for (int stage = std::max(firstStage, 0); stage <= lastStage && IsValidStage(stage); ++stage) {
        const int count = GetElementUpperBound(stage) + 1;
        for (int k = 0; k < count; ++k) {
            AccumulateSupportRange(GetValue(m_quantity, k, stage), minimum, maximum, foundMinimum,
                                   foundMaximum);
        }
    }
}

void CResultsBolt::SetValueRange(double stageMinimum, double stageMaximum, bool holdsStageMinimum,
                                 bool holdsStageMaximum, double allMinimum, double allMaximum)
{
    m_stageMinimum = stageMinimum;
    m_stageMaximum = stageMaximum;
    m_holdsStageMinimum = holdsStageMinimum;
    m_holdsStageMaximum = holdsStageMaximum;
    m_allMinimum = allMinimum;
    m_allMaximum = allMaximum;
}

void CResultsBolt::SetDiagramStyle(const CSupportDiagramStyle &style)
{
    m_style = style;
    SetExtentsClass(style.ShowsAnything() ? ExtentsClass::BothDecorated : ExtentsClass::Both);
}

void CResultsBolt::SetDisplayFlags(bool tensionYield, bool shearYield, bool number,
                                   bool elementNodes)
{
    m_showTensionYield = tensionYield;
    m_showShearYield = shearYield;
    m_showNumber = number;
    m_showElementNodes = elementNodes;
}

QString CResultsBolt::FormatBoltData(int stage, const CModelRecord *model) const
{
    // Bolt and stage are printed 1-based: bolt index 0 on stage 0 reads "Bolt 1 on stage 1".
    const QString number = QString::number(Get_Bolt_Index() + 1);
    const QString stageNumber = QString::number(stage + 1);
    // A bolt that is not installed gets only this message, with neither table.
    if (!IsInstalled(stage))
        return QStringLiteral("Bolt ") + number + QStringLiteral(" is not installed on stage ")
            + stageNumber + QStringLiteral("\r\n No data available");
    QString text = QStringLiteral("Bolt ") + number + QStringLiteral(" on stage ") + stageNumber
        + QStringLiteral("\r\nBolt Elements\r\n")
        + QStringLiteral("start_x\tstart_y\tend_x\tend_y\tYielded\r\n");
    const int segments = GetSegmentUpperBound(stage) + 1;
    for (int k = 0; k < segments; ++k) {
        const CBoltYieldSegment &s = GetSegment(stage, k);
        text += F3(s.startX) + '\t' + F3(s.startY) + '\t' + F3(s.endX) + '\t' + F3(s.endY) + '\t'
            + YieldWord(s.yieldCode);
    }
    // The header and every row use the same test, so the three extra columns line up only for
    // bond-result types.
    const bool bond = BoltTypeHasBondResults(GetBoltPropertyType(model));
    text += QStringLiteral("\r\ndistance\taxial_force\taxial_stress");
    if (bond)
        text += QStringLiteral("\tshear_force\trock_displacement\tbolt_displacement");
    const int results = GetElementUpperBound(stage) + 1;
    for (int k = 0; k < results; ++k) {
        const CBoltElementResult r = GetElementResult(stage, k);
        // Distance is fixed to three decimals while result values use %g.
        text += QStringLiteral("\r\n") + F3(r.distance) + '\t' + G(r.axialForce) + '\t'
            + G(r.axialStress);
        if (bond)
            text += '\t' + G(r.shearForce) + '\t' + G(r.rockDisplacement) + '\t'
                + G(r.boltDisplacement);
    }
    return text;
}

int CResultsBolt::GetLevelOfPart(int part) const
{
    // Part 1 is always drawn at kUpperLevel; every other part uses the entity's own level.
    return part == 1 ? kUpperLevel : GetLevel();
}

void CResultsBolt::CopyFrom(const CEntity &other)
{
    CSupport_Bolts::CopyFrom(other);
    // The base state is copied for any entity; the result fields only when the other is a
    // CResultsBolt other than this one.
    const auto *bolt = dynamic_cast<const CResultsBolt *>(&other);
    if (!bolt || bolt == this)
        return;
    m_showValues = bolt->m_showValues;
    m_style = bolt->m_style;
    m_allMaximum = bolt->m_allMaximum;
    m_allMinimum = bolt->m_allMinimum;
    m_stageMaximum = bolt->m_stageMaximum;
    m_stageMinimum = bolt->m_stageMinimum;
    m_holdsStageMinimum = bolt->m_holdsStageMinimum;
    m_holdsStageMaximum = bolt->m_holdsStageMaximum;
    m_quantity = bolt->m_quantity;
    m_showNumber = bolt->m_showNumber;
    m_showTensionYield = bolt->m_showTensionYield;
    m_showShearYield = bolt->m_showShearYield;
    m_secondStage = bolt->m_secondStage;
    m_showElementNodes = bolt->m_showElementNodes;
    // Both tables are copied by value, so the copy owns its own records; m_labelBox is not copied
    // and stays the one made in the constructor.
    m_segments = bolt->m_segments;
    m_results = bolt->m_results;
}

std::unique_ptr<CSupport_Bolts> CResultsBolt::Clone() const
{
    // The copy starts default-constructed, with its own label box, before CopyFrom fills it.
    auto copy = std::make_unique<CResultsBolt>();
    copy->CopyFrom(*this);
    return copy;
}
