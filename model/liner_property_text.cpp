/*
 * Builds the multi-line liner description. A beam liner gets its formulation, geometry and elastic
 * values, plus strength values when plastic; a geotextile gets its tensile modulus, plus tensile
 * strengths when plastic. Each factored value goes through FormatFactoredValue with the factors of
 * the current and the previous stage set, which may add to the changes text. DescribeLinerProperty
 * is the data tip form with no changes text. GetSupportLayerLabel names the joint and liner
 * properties of a composite liner.
 */
#include "model/liner_property_text.h"

#include "framework/settings/unit_system.h"
#include "model/composite_liner.h"
#include "model/liner_property.h"
#include "model/material_properties_text.h"
#include "model/model_record.h"

namespace {

void AddLine(QString &text, const QString &line)
{
    // A line feed goes only between lines, so the text never starts or ends with one.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += line;
}

} // namespace

QString WriteLinerPropertiesText(const CLinerProperty *property, const CUnitSystem &units,
                                 int stage, QString *changes, bool previousIsDefault)
{
    // A null property or a stage at or above kMaxModelStages returns an empty string before any
    // factor set is looked up.
    if (!property || stage >= kMaxModelStages)
        return {};
    const CLinerProperty &p = *property;
    const CLinerStageFactors &current = p.GetStageProperties(stage, false, false);
    // previousIsDefault is passed on as noFurtherBack for choosing the set to compare against.
    const CLinerStageFactors &previous = p.GetStageProperties(stage, true, previousIsDefault);
    const int s = kUnitStyleNormal;
    QString text;
    // Each value line takes the factor at the same LinerFactor index from both the current and the
    // previous set.
    auto value = [&](const char *format, double v, int factor, const QString &unit) {
        AddLine(text,
                FormatFactoredValue(changes, format, v, current.factors[factor],
                                    previous.factors[factor], unit));
    };
    auto plain = [&](const char *line) { AddLine(text, QString::fromLatin1(line)); };
    // Only strengthModel 1 is plastic; any other value writes no strength lines.
    const bool plastic = p.strengthModel == 1;
    if (p.linerType == 0) {
        plain("Liner Type: Beam");
        // A formulation other than 0 or 1 writes no formulation line.
        if (p.formulation == 0)
            plain("Formulation: bernoulli");
        else if (p.formulation == 1)
            plain("Formulation: timoshenko");
        plain("Geometry:");
        if (p.geometryByThickness) {
            value("Thickness: %g %s", p.thickness, LinerFactorThickness, units.GetLengthLabel(s));
        } else {
            value("Area: %g %s", p.area, LinerFactorArea, units.GetAreaLabel(s));
            value("Moment of Inertia: %g %s", p.momentOfInertia, LinerFactorMomentOfInertia,
                  units.GetMomentOfInertiaLabel(s));
        }
        plain("Elastic properties:");
        const QString pressure = units.GetPressureLabel(s);
        value("Young's modulus: %g %s", p.youngsModulus, LinerFactorYoungsModulus, pressure);
        // The ratio has no unit: the format takes none.
        AddLine(text,
                FormatFactoredValue(changes, "Poisson's ratio: %g", p.poissonsRatio,
                                    current.factors[LinerFactorPoissonsRatio],
                                    previous.factors[LinerFactorPoissonsRatio], QString()));
        if (plastic) {
            plain("Strength parameters:");
            value("Peak compressive strength %g %s", p.peakCompressiveStrength,
                  LinerFactorPeakCompressiveStrength, pressure);
            value("Residual compressive strength %g %s", p.residualCompressiveStrength,
                  LinerFactorResidualCompressiveStrength, pressure);
            value("Peak tensile strength %g %s", p.peakTensileStrength,
                  LinerFactorPeakTensileStrength, pressure);
            value("Residual tensile strength %g %s", p.residualTensileStrength,
                  LinerFactorResidualTensileStrength, pressure);
        }
        if (p.unitWeightIncluded) {
            plain("Unit Weight of liner included in analysis");
            // Unit weight has no stage factor: both factors are 1.0 and no changes text is passed,
            // so it is never reported as changed.
            AddLine(text,
                    FormatFactoredValue(nullptr, "Unit Weight: %g %s", p.unitWeight, 1.0, 1.0,
                                        units.GetUnitWeightLabel(s)));
        }
        // The strain is written as a plain integer percent, not factored.
        if (p.slidingGap)
            AddLine(text,
                    QStringLiteral("Sliding Joint Strain: %1 %")
                        .arg(QString::number(p.slidingJointStrain)));
        return text;
    }
    // Any linerType other than 0 reaches the geotextile lines. Their strengths use the stiffness
    // label, as the modulus does.
    const QString stiffness = units.GetStiffnessLabel(s);
    plain("Liner Type: Geotextile");
    plain("Elastic properties:");
    value("Tensile modulus: %g %s", p.geotextileTensileModulus, LinerFactorGeotextileTensileModulus,
          stiffness);
    if (plastic) {
        plain("Strength parameters:");
        value("Peak tensile strength %g %s", p.geotextilePeakTensileStrength,
              LinerFactorGeotextilePeakTensileStrength, stiffness);
        value("Residual tensile strength %g %s", p.geotextileResidualTensileStrength,
              LinerFactorGeotextileResidualTensileStrength, stiffness);
    }
    return text;
}

QString DescribeLinerProperty(const CLinerProperty *property, const CUnitSystem &units, int stage)
{
    return WriteLinerPropertiesText(property, units, stage, nullptr, true);
}

QString GetSupportLayerLabel(const CModelRecord &model, const CCompositeLiner *definition)
{
    // Only a layout of exactly two joint layers and one liner layer is labelled.
    if (!definition || definition->GetNumJointLayers() != 2 || definition->GetNumLinerLayers() != 1)
        return {};
    const CModelProperties &properties = model.GetModelProperties();
    auto jointName = [&](int layer) {
        const int index = definition->GetJointMaterial(layer);
        // An index outside the property table gives an empty name, so the label still has all
        // three lines.
        return index >= 0 && index < int(properties.jointProperties.size())
            ? properties.jointProperties[index].GetName()
            : QString();
    };
    const int liner = definition->GetLinerProperty(0);
    const QString linerName = liner >= 0 && liner < int(properties.linerProperties.size())
        ? properties.linerProperties[liner].GetName()
        : QString();
    return QStringLiteral("Joint (positive side): ") + jointName(0) + QStringLiteral("\nLiner: ")
        + linerName + QStringLiteral("\nJoint (negative side): ") + jointName(1);
}
