/*
 * Implements the bolt's non-drawing behaviour: the stage test, the property lookup, file exchange,
 * copying, data-tip text and pick answers. FindProperty is the one path from the stored property
 * index to a CBoltProperty. The property type, the tip text and the drawing all go through it, and
 * each gives 0, empty text or nothing when it fails. A data tip first asks the polyline for its
 * own vertex tip. Only when that tip is empty does the bolt build its text from the view's model
 * record and units. The per-type property lines are added only in maximum data-tip mode.
 */
#include "model/support_bolts.h"

#include "framework/files/file_section.h"
#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "model/bolt_property.h"
#include "model/model_record.h"
#include "model/support_view_data.h"

#include <cmath>

namespace {

// Query codes that RespondsTo compares against. Data tips and the context menu are always
// answered; edit picks depend on editability.
constexpr int kQueryDataTip = 110;
constexpr int kQueryContextMenu = 111;
constexpr int kQueryEditPick = 112;

// Every number in the property lines uses this one "%g" format.
QString G(double v)
{
    return FormatDouble(QStringLiteral("%g"), v);
}

// "\n<caption>: %g %s"
QString ValueLine(const char *caption, double value, const QString &unit)
{
    return QStringLiteral("\n") + QLatin1String(caption) + QStringLiteral(": ") + G(value)
        + QLatin1Char(' ') + unit;
}

QString FacePlatesLine(const CBoltProperty &p)
{
    return p.facePlates ? QStringLiteral("\nFace plates: attached")
                        : QStringLiteral("\nFace plates: not attached");
}

// The lines depend on the bolt type, and each type reads its own set of fields. Split sets reuse
// the cable modulus and the cable out-of-plane spacing. End-anchored and fully bonded bolts read
// separate residual capacity fields. A type outside the five known ones gives empty text. All unit
// labels use the normal style.
QString PropertyDetails(const CBoltProperty &p, const CUnitSystem &u)
{
    const int s = kUnitStyleNormal;
    QString t;
    switch (p.boltType) {
    case CBoltProperty::EndAnchored:
    case CBoltProperty::FullyBonded:
        t += ValueLine("Diameter", p.boltDiameter, u.GetVerySmallLengthLabel(s));
        t += ValueLine("Bolt modulus", p.boltModulus, u.GetPressureLabel(s));
        t += ValueLine("Tensile capacity", p.tensileCapacity, u.GetForceLabel(s));
        t += ValueLine("Residual Tensile capacity",
                       p.boltType == CBoltProperty::FullyBonded ? p.residualCapacityFullyBonded
                                                                : p.residualCapacityEndAnchored,
                       u.GetForceLabel(s));
        t += ValueLine("Pre-tensioning", p.pretensioningForce, u.GetForceLabel(s));
        t += ValueLine("Out-of-plane spacing", p.outOfPlaneSpacing, u.GetLengthLabel(s));
        break;
    case CBoltProperty::PlainStrandCable:
        t += ValueLine("Borehole diameter", p.boreholeDiameter, u.GetVerySmallLengthLabel(s));
        t += ValueLine("Cable diameter", p.cableDiameter, u.GetVerySmallLengthLabel(s));
        t += ValueLine("Young's modulus of cable", p.cableModulus, u.GetPressureLabel(s));
        t += ValueLine("Cable peak", p.cablePeak, u.GetForceLabel(s));
        t += QStringLiteral("\nWater cement ratio: ") + G(p.waterCementRatio);
        t += ValueLine("Out-of-plane spacing", p.cableOutOfPlaneSpacing, u.GetLengthLabel(s));
        t += FacePlatesLine(p);
        if (p.hasBulges) {
            t += QStringLiteral("\nBulges: ");
            // A bulge type other than these two leaves nothing after "Bulges: ".
            if (p.bulgeType == CBoltProperty::GarfordBulb25mm)
                t += QStringLiteral("25 mm Garford Bulb");
            else if (p.bulgeType == CBoltProperty::NutCase21mm)
                t += QStringLiteral("21 mm Nut Case");
            t += QStringLiteral("\nBulge Locations: ");
            const std::vector<double> &locations = p.GetBulgeLocations();
            // Bulges are numbered from 1. Each location is shown as a percentage, the same value
            // the drawing scales by 0.01 along the line from the head to the far end.
            for (std::size_t i = 0; i < locations.size(); ++i)
                t += QStringLiteral("\n   Bulge %1: ").arg(i + 1) + G(locations[i])
                    + QLatin1Char('%');
        }
        break;
    case CBoltProperty::SplitSet:
        t += ValueLine("Tensile Capacity", p.splitSetTensileCapacity, u.GetForceLabel(s));
        t += ValueLine("Residual tensile capacity", p.residualCapacitySplitSet, u.GetForceLabel(s));
        t += ValueLine("Tributary area", p.tributaryArea, u.GetVerySmallAreaLabel(s));
        t += ValueLine("Young's modulus of bolt", p.cableModulus, u.GetPressureLabel(s));
        t += ValueLine("Bond Strength", p.splitSetBondStrength, u.GetBondStrengthLabel(s));
        t += ValueLine("Shear Stiffness", p.shearStiffness, u.GetBondStrengthLabel(s));
        t += ValueLine("Out-of-plane spacing", p.cableOutOfPlaneSpacing, u.GetLengthLabel(s));
        t += FacePlatesLine(p);
        break;
    case CBoltProperty::Tieback:
        t += ValueLine("Bolt diameter", p.boltDiameter, u.GetVerySmallLengthLabel(s));
        t += ValueLine("Bolt modulus", p.boltModulus, u.GetPressureLabel(s));
        t += ValueLine("Tensile capacity", p.tensileCapacity, u.GetForceLabel(s));
        t += ValueLine("Residual Tensile capacity", p.residualCapacityEndAnchored,
                       u.GetForceLabel(s));
        t += ValueLine("Out-of-plane spacing", p.outOfPlaneSpacing, u.GetLengthLabel(s));
        t += ValueLine("Bond Shear Stiffness", p.shearStiffness, u.GetBondStrengthLabel(s));
        t += ValueLine("Bond Strength", p.tiebackBondStrength, u.GetBondStrengthLabel(s));
        t += ValueLine("Pre-tensioning", p.pretensioningForce, u.GetForceLabel(s));
        // The bond length is shown either as a plain percentage with no unit, or as a length with
        // the length unit.
        if (p.bondLengthAsPercentage)
            t += QStringLiteral("\nBond Length: %1% (of bolt)").arg(p.bondLengthPercentage);
        else
            t += ValueLine("Bond Length", p.bondLength, u.GetLengthLabel(s));
        break;
    default:
        break;
    }
    return t;
}

} // namespace

QString BoltTypeSuffix(int type)
{
    // The type is compared with the bolt property's enumerators, so any other integer, including
    // an unknown stored type, gives an empty suffix.
    switch (type) {
    case CBoltProperty::EndAnchored:
        return QStringLiteral(" (End Anchored)");
    case CBoltProperty::FullyBonded:
        return QStringLiteral(" (Fully Bonded)");
    case CBoltProperty::PlainStrandCable:
        return QStringLiteral(" (Plain Strand Cable)");
    case CBoltProperty::SplitSet:
        return QStringLiteral(" (Swellex / Split-Sets)");
    case CBoltProperty::Tieback:
        return QStringLiteral(" (Tieback)");
    default:
        return {};
    }
}

CSupport_Bolts::CSupport_Bolts()
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetGroup(kGroup);
    // Pen width 3 is the polyline's own width. The view's bolt line width is used only for the
    // bonded-length band.
    SetPenWidth(3);
    SetSelectedColor(255);
    // Editable, so RespondsTo answers edit picks.
    SetEditable(true);
}

CSupport_Bolts::~CSupport_Bolts() = default;

bool CSupport_Bolts::IsInstalled(int stage) const
{
    // A stage in of -1 means removed in every stage. For example, stage in 2 and stage out 5 give
    // stages 2, 3 and 4. The default stage out of 305 never ends the span within the stage slots.
    return m_stageIn != -1 && m_stageIn <= stage && stage < m_stageOut;
}

int CSupport_Bolts::GetViewStage(const CViewTransform *viewport)
{
    return GetSupportViewStage(viewport);
}

int CSupport_Bolts::GetBoltLineWidth(const CViewTransform &viewport)
{
    const ISupportDisplaySettings *settings = FindSupportDisplaySettings(&viewport);
    // Views without bolt display settings draw with width 1.
    return settings ? settings->GetBoltLineWidth() : 1;
}

const CBoltProperty *CSupport_Bolts::FindProperty(const CModelRecord *model) const
{
    if (!model)
        return nullptr;
    const std::vector<CBoltProperty> &table = model->GetModelProperties().boltProperties;
    // The returned pointer points into the model's property vector. It stays valid only while that
    // vector is not resized or replaced.
    if (m_propertyIndex < 0 || m_propertyIndex >= int(table.size()))
        return nullptr;
    return &table[std::size_t(m_propertyIndex)];
}

int CSupport_Bolts::GetBoltPropertyType(const CModelRecord *model) const
{
    const CBoltProperty *property = FindProperty(model);
    return property ? property->boltType : 0;
}

void CSupport_Bolts::Exchange(QBX_FileSection &section)
{
    // The same sequence runs for reading and writing, so the keys are visited in one fixed order
    // both ways.
    section.ExchangeInt("stage in", m_stageIn, true);
    section.ExchangeInt("stage out", m_stageOut, true);
    section.ExchangeInt("property", m_propertyIndex, true);
    section.ExchangeInt("lumiscope id", m_boltIndex, true);
    CGeoPointArray points;
    // Points are gathered from the polyline only when writing. They are handed back to it only
    // after reading, so the vertex array round-trips through the same key.
    if (!section.IsReading())
        GetVertexPoints(points);
    section.ExchangePointArray("vertices", points, true);
    if (section.IsReading())
        SetVertexPoints(points);
}

// The stage count is not used; the entry holds its own stage span.
void CSupport_Bolts::ExchangeEntry(QBX_FileSection &section, int)
{
    Exchange(section);
}

std::unique_ptr<CEntity> CSupport_Bolts::CloneEntity() const
{
    // Goes through the virtual Clone, so a class that overrides Clone is also cloned correctly by
    // CloneEntity.
    return Clone();
}

QString CSupport_Bolts::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Bolts") : QStringLiteral("Bolt");
}

void CSupport_Bolts::CopyFrom(const CEntity &other)
{
    // The polyline part is always copied. The bolt fields follow only when the source is a bolt;
    // from another entity, the index, stages and bolt number stay as they were.
    CPolyLine::CopyFrom(other);
    const auto *bolt = dynamic_cast<const CSupport_Bolts *>(&other);
    if (!bolt)
        return;
    m_propertyIndex = bolt->m_propertyIndex;
    m_stageIn = bolt->m_stageIn;
    m_stageOut = bolt->m_stageOut;
    m_boltIndex = bolt->m_boltIndex;
}

std::unique_ptr<CSupport_Bolts> CSupport_Bolts::Clone() const
{
    // Always constructs a CSupport_Bolts. A derived class must override Clone to keep its own
    // type.
    auto copy = std::make_unique<CSupport_Bolts>();
    copy->CopyFrom(*this);
    return copy;
}

QString CSupport_Bolts::GetBoltTipText(const CModelRecord &model, const CUnitSystem &units,
                                       int dataTipMode) const
{
    const CBoltProperty *property = FindProperty(&model);
    if (!property)
        return {};
    QString text = property->name + BoltTypeSuffix(property->boltType);
    // The bolt number is shown 1-based. The default -1 means no number and no line.
    if (m_boltIndex >= 0)
        text += QStringLiteral("\nBolt Number: %1").arg(m_boltIndex + 1);
    if (m_stageIn < 0) {
        text += QStringLiteral("\nRemoved in all stages");
    } else {
        // Stages are shown 1-based. The removal line appears only when stage out falls inside the
        // model's stages. For example, stage in 0 and stage out 3 with 5 stages show "Installed in
        // stage: 1" and "Removed in stage: 4", while the default 305 shows no removal.
        text += QStringLiteral("\nInstalled in stage: %1").arg(m_stageIn + 1);
        if (m_stageOut < model.GetNumStages())
            text += QStringLiteral("\nRemoved in stage: %1  ").arg(m_stageOut + 1);
    }
    // A bolt without both ends has no length to show.
    if (GetNumVertices() >= 2) {
        // Only the first two vertices count toward the length, printed with three significant
        // digits.
        const CPolyVertex a = GetVertex(0);
        const CPolyVertex b = GetVertex(1);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        text += QStringLiteral("\nBolt length: ") + FormatDouble(QStringLiteral("%.3g"), length)
            + QLatin1Char(' ') + units.GetLengthLabel(kUnitStyleNormal);
    }
    if (dataTipMode == QBX_DataTipMode::Maximum)
        text += PropertyDetails(*property, units);
    return text;
}

void CSupport_Bolts::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                       QString &text)
{
    // The polyline's vertex tip takes priority. A null viewport, model record or unit system
    // leaves the text empty.
    CPolyLine::get_data_tip_text(x, y, queryCode, viewport, text);
    if (!text.isEmpty() || !viewport)
        return;
    const CModelRecord *model = FindSupportModelRecord(viewport);
    const CUnitSystem *units = viewport->GetUnitSystem();
    if (!model || !units)
        return;
    text = GetBoltTipText(*model, *units, viewport->GetDataTipMode());
}

bool CSupport_Bolts::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    // The query and viewport are not looked at; only the code decides. Any other code returns
    // false.
    if (queryCode == kQueryDataTip || queryCode == kQueryContextMenu)
        return true;
    if (queryCode == kQueryEditPick)
        return IsEditable();
    return false;
}
