/*
 * Checks the plain-text descriptions of model properties: WriteMaterialPropertiesText for a
 * plastic Mohr-Coulomb material under section masks, staged factors, datum dependence, a
 * groundwater-only model, strength reduction and a comma locale, then FormatFactoredValue, the
 * liner descriptions and the support layer label. Expected strings take their unit labels from the
 * same metric MPa unit system the code is given, so the tests pin only numbers and wording.
 */
#include "comma_decimal_locale.h"
#include "framework/settings/unit_system.h"
#include "model/composite_liner.h"
#include "model/liner_property.h"
#include "model/liner_property_text.h"
#include "model/material.h"
#include "model/material_properties_text.h"
#include "model/model_record.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <string>

namespace {

const CUnitSystem kUnits(kUnitsMetricMPa);

QString Pressure()
{
    return kUnits.GetPressureLabel(kUnitStyleNormal);
}

CMaterial PlasticMohrCoulomb()
{
    CMaterial m;
    m.name = "Rock";
    // Initial loading 1 appears as "field stress & body force".
    m.initialLoading = 1;
    m.materialType = CMaterial::PlasticMaterial;
    m.elastic.youngsModulus = 20000;
    m.elastic.poissonsRatio = 0.25;
    m.mohrCoulomb.peakCohesion = 1.5;
    m.mohrCoulomb.peakFrictionAngle = 30;
    return m;
}

// A material whose Young's modulus doubles in stage 3 (index 2).
CMaterial WithModulusChange()
{
    CMaterial m = PlasticMohrCoulomb();
    CMaterialStageFactors set;
    set.defined = 1;
    set.factors[FactorYoungsModulus] = 2.0;
    m.SetStageFactorSetsPresent(true);
    m.SetStageFactorSet(2, set);
    return m;
}

} // namespace

TEST(MaterialPropertiesText, UnchangedMaterialListsStressAndStrengthLinesWithoutFactors)
{
    const CModelRecord model;
    const CMaterial m = PlasticMohrCoulomb();
    // Stage -1 with only the stress and strength sections; values the helper leaves unset, such as
    // unit weight 0.027 and residual cohesion 10.5, come from the material's defaults.
    const QString text = WriteMaterialPropertiesText(model, &m, kUnits, -1, nullptr, false,
                                                     kMaterialTextStress | kMaterialTextStrength,
                                                     nullptr, DBL_MAX, DBL_MAX);
    const QString p = Pressure();
    // A value without a unit, such as Poisson's ratio, still keeps the space before its empty
    // unit.
    EXPECT_EQ(text,
              "Initial element loading: field stress & body force\nUnit weight: 0.027 "
                  + kUnits.GetUnitWeightLabel(kUnitStyleNormal)
                  + "\nElastic type: isotropic\nYoung's modulus: 20000 " + p
                  + "\nPoisson's ratio: 0.25 \nFailure criterion: Mohr-Coulomb\nTensile "
                    "strength: 0 "
                  + p + "\nPeak friction angle: 30 degrees\nPeak cohesion: 1.5 " + p
                  + "\nMaterial type: Plastic\nDilation Angle: 0 degrees\nResidual Friction "
                    "Angle: 35 degrees\nResidual Cohesion: 10.5 "
                  + p);
    EXPECT_FALSE(text.contains("factor ="));
}

TEST(MaterialPropertiesText, StagedChangeShowsFactorAndCollectsChangedLines)
{
    const CModelRecord model;
    const CMaterial m = WithModulusChange();
    QString changes;
    // Stage 3 comes after the factor at index 2, so the modulus shows 20000 x 2 = 40000 and the
    // line is collected in changes after an LF.
    const QString text = WriteMaterialPropertiesText(model, &m, kUnits, 3, &changes, false,
                                                     kMaterialTextAll, nullptr, DBL_MAX, DBL_MAX);
    const QString line = "Young's modulus: 40000 " + Pressure() + " (factor = 2)";
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
    EXPECT_EQ(changes, "\n" + line);
    // Before the change the unstaged value stands.
    QString before;
    // At stage 1 the factor does not apply yet, so nothing is collected.
    const QString early = WriteMaterialPropertiesText(model, &m, kUnits, 1, &before, false,
                                                      kMaterialTextAll, nullptr, DBL_MAX, DBL_MAX);
    EXPECT_TRUE(early.contains("Young's modulus: 20000 " + Pressure() + "\n"));
    EXPECT_TRUE(before.isEmpty());
}

TEST(MaterialPropertiesText, AbsentMaterialOrStageBeyondTableGivesNoText)
{
    const CModelRecord model;
    const CMaterial m = PlasticMohrCoulomb();
    // A null material or stage 305, beyond the table, gives empty text whatever the mask.
    EXPECT_TRUE(WriteMaterialPropertiesText(model, nullptr, kUnits, 0, nullptr, false, 7, nullptr,
                                            DBL_MAX, DBL_MAX)
                    .isEmpty());
    EXPECT_TRUE(WriteMaterialPropertiesText(model, &m, kUnits, 305, nullptr, false, 7, nullptr,
                                            DBL_MAX, DBL_MAX)
                    .isEmpty());
}

TEST(MaterialPropertiesText, GroundwaterOnlyModelShowsOnlyTheHydraulicPart)
{
    CModelRecord model;
    model.GetGroundwaterSettings().SetMethod(CGroundwaterSettings::FiniteElementAnalysis);
    model.GetGroundwaterSettings().SetWaterAndStress(false);
    const CMaterial m = PlasticMohrCoulomb();
    const QString text = WriteMaterialPropertiesText(model, &m, kUnits, 0, nullptr, true, 7,
                                                     nullptr, DBL_MAX, DBL_MAX);
    // The hydraulic lines repeat the CHydraulicProperties defaults: the simple model, Ks 1e-07,
    // ratio 1 and angle 0.
    EXPECT_TRUE(text.startsWith("Hydraulic model: Simple\n    Ks: 1e-07 ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n    K2/K1: 1 \n    K Angle: 0 degrees"));
    EXPECT_FALSE(text.contains("Elastic type"));
}

TEST(MaterialPropertiesText, DatumLinesCarryTheHeadingWhenChangedAndTheValueAtThePoint)
{
    const CModelRecord model;
    CMaterial m = WithModulusChange();
    // Datum dependence is switched on both for the material and for its modulus datum.
    m.datumDependenceOn = true;
    m.modulusDatum.enabled = 1;
    m.modulusDatum.datum = 10;
    m.modulusDatum.change = 100;
    const QPointF point(0.0, 5.0);
    // At stage 2 the factor applies, so the datum modulus line is prefixed with its heading and
    // shows 40000 with the factor.
    const QString text = WriteMaterialPropertiesText(
        model, &m, kUnits, 2, nullptr, false, kMaterialTextStrength, &point, DBL_MAX, DBL_MAX);
    const QString p = Pressure();
    EXPECT_TRUE(text.contains("\nDatum Dependent Modulus\nDatum Dependent Modulus, Modulus at "
                              "Datum: 40000 "
                              + p + " (factor = 2)\n    Datum: 10 "))
        << text.toStdString();
    // The expected modulus at y = 5 comes from the material's own calculation, so only the line's
    // form is pinned.
    const double atPoint = m.GetModulusAtPoint(point, m.GetStageProperties(2));
    EXPECT_TRUE(text.contains("    Modulus (at y=5 " + kUnits.GetLengthLabel(kUnitStyleNormal)
                              + "): " + QString::number(atPoint) + " " + p));
}

TEST(MaterialPropertiesText, StrengthReductionReplacesMohrCoulombStrength)
{
    const CModelRecord model;
    const CMaterial m = PlasticMohrCoulomb();
    // With factor 2: cohesion 1.5 / 2 = 0.75 and friction atan(tan 30° / 2) = atan(0.2887) ≈
    // 16.1021°.
    const QString text = WriteMaterialPropertiesText(model, &m, kUnits, 0, nullptr, true,
                                                     kMaterialTextStrength, nullptr, 2.0, -1.0);
    // c / F and atan(tan(phi) / F).
    EXPECT_TRUE(text.contains("Material type: Plastic\nPeak friction angle: 16.1021 degrees\n"
                              "Peak cohesion: 0.75 "))
        << text.toStdString();
    // Hoek-Brown strength needs the stage's largest minor principal stress.
    CMaterial hb = m;
    hb.failureCriterion = CMaterial::HoekBrown;
    // DBL_MAX for that stress gives the placeholder sentence instead of values.
    EXPECT_EQ(WriteSSRStrengthText(2.0, &hb, kUnits, 0, DBL_MAX),
              "Properties not available until this stage is viewed in a window");
}

TEST(MaterialPropertiesText, NumbersUseAPointUnderACommaLocale)
{
    // Only the C library locale uses a decimal comma; the text must still show 1.5 with a point.
    const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
    const CModelRecord model;
    const CMaterial m = PlasticMohrCoulomb();
    const QString text = WriteMaterialPropertiesText(model, &m, kUnits, 0, nullptr, true, 7,
                                                     nullptr, DBL_MAX, DBL_MAX);
    EXPECT_TRUE(text.contains("Peak cohesion: 1.5 ")) << text.toStdString();
}

TEST(MaterialPropertiesText, FactorWithinFloatMinimumCountsAsUnchanged)
{
    QString changes;
    // Value 2 with factor 1 against the reference 1 + 1e-300: the difference is within the float
    // minimum, so no factor is shown and nothing is collected.
    EXPECT_EQ(FormatFactoredValue(&changes, "v: %g %s", 2.0, 1.0, 1.0 + 1e-300, "m"), "v: 2 m");
    EXPECT_TRUE(changes.isEmpty());
    const QString prefix = "Head";
    // Factor 3 against 1 gives 2 x 3 = 6; the prefix replaces the leading indent, joined by a
    // comma, and the line is also appended to changes.
    EXPECT_EQ(FormatFactoredValue(&changes, "    v: %g %s", 2.0, 3.0, 1.0, "m", &prefix),
              "Head, v: 6 m (factor = 3)");
    EXPECT_EQ(changes, "\nHead, v: 6 m (factor = 3)");
}

TEST(LinerPropertyText, BeamAndGeotextileLines)
{
    CLinerProperty beam;
    // Strength model 1 adds the strength lines and the sliding gap adds the strain line; the other
    // values are the liner's defaults.
    beam.strengthModel = 1;
    beam.slidingGap = true;
    const QString p = Pressure();
    EXPECT_EQ(DescribeLinerProperty(&beam, kUnits, 0),
              "Liner Type: Beam\nFormulation: timoshenko\nGeometry:\nThickness: 0.1 "
                  + kUnits.GetLengthLabel(kUnitStyleNormal)
                  + "\nElastic properties:\nYoung's modulus: 30000 " + p
                  + "\nPoisson's ratio: 0.2\nStrength parameters:\nPeak compressive strength 35 "
                  + p + "\nResidual compressive strength 5 " + p + "\nPeak tensile strength 5 " + p
                  + "\nResidual tensile strength 0 " + p + "\nSliding Joint Strain: 50 %");
    CLinerProperty geotextile;
    // Liner type 1 is a geotextile, described only by its tensile modulus.
    geotextile.linerType = 1;
    EXPECT_EQ(DescribeLinerProperty(&geotextile, kUnits, 0),
              "Liner Type: Geotextile\nElastic properties:\nTensile modulus: 0.2 "
                  + kUnits.GetStiffnessLabel(kUnitStyleNormal));
    // A null liner or stage 305 gives empty text.
    EXPECT_TRUE(DescribeLinerProperty(nullptr, kUnits, 0).isEmpty());
    EXPECT_TRUE(DescribeLinerProperty(&beam, kUnits, 305).isEmpty());
}

TEST(LinerPropertyText, DataTipComparesWithUnchangedValues)
{
    CLinerProperty liner;
    CLinerStageFactors set;
    set.defined = true;
    set.factors[LinerFactorThickness] = 2.0;
    liner.SetStageFactorSetsPresent(true);
    // The same thickness factor 2 is stored at stages 1 and 3.
    liner.SetStageFactorSet(1, set);
    liner.SetStageFactorSet(3, set);
    // Stage 3 repeats the factor of stage 1; against the unchanged values it still shows.
    EXPECT_TRUE(DescribeLinerProperty(&liner, kUnits, 3).contains("(factor = 2)"));
    EXPECT_FALSE(WriteLinerPropertiesText(&liner, kUnits, 3, nullptr, false).contains("factor"));
}

TEST(SupportLayerLabel, ThreeLinesOnlyForTwoJointsAndOneLiner)
{
    CModelRecord model;
    auto &properties = model.GetModelProperties();
    CCompositeLiner interface;
    // Joint layer 0 is named as the positive side and layer 1 as the negative, with liner layer 0
    // between them.
    interface.SetLayoutType(CCompositeLiner::StructuralInterfaceLayout);
    interface.SetJointLayer(0, 1);
    interface.SetJointLayer(1, 2);
    interface.SetLinerLayer(0, 3, 0);
    EXPECT_EQ(GetSupportLayerLabel(model, &interface),
              "Joint (positive side): " + properties.jointProperties[1].GetName()
                  + "\nLiner: " + properties.linerProperties[3].GetName()
                  + "\nJoint (negative side): " + properties.jointProperties[2].GetName());
    CCompositeLiner single;
    single.SetLayoutType(0);
    // Layout 0 or no composite liner gives no label.
    EXPECT_TRUE(GetSupportLayerLabel(model, &single).isEmpty());
    EXPECT_TRUE(GetSupportLayerLabel(model, nullptr).isEmpty());
}
