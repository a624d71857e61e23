/*
 * Builds the display text for the materials of a CTarnoMaterialList. GetStrengthTypeText turns a
 * material's strength type index into a label from a fixed table. GetPropertyText starts from the
 * material name. Only for the full-text request with project settings attached does it add the
 * strength type, unit weight and that type's parameters, then the water conditions chosen by the
 * project's groundwater method. Unit labels switch between SI and imperial by the settings' unit
 * system. The two helpers in the anonymous namespace wrap printf-style formatting of one value,
 * with or without a unit string.
 */
#include "slope/tarno_material_list.h"

#include "model/project_settings.h"

namespace {

// Indexed by strengthType, so the order must match the case numbers in GetPropertyText: entry 7
// labels case 7, which prints m, and entry 8 labels case 8, which prints mb and a. The 13 entries
// cover indices 0..12, the range checked in GetStrengthTypeText.
const char *const kStrengthNames[] = {
    "Mohr-Coulomb",
    "Undrained",
    "No strength",
    "Infinite strength",
    "Anisotropic strength",
    "Shear Normal function",
    "Anisotropic function",
    "Hoek-Brown",
    "Generalised Hoek-Brown",
    "Strength=F(overburden)",
    "Barton-Bandis",
    "Power Curve",
    "Hyperbolic",
};

// Formats one double; %g drops trailing zeros, so 25.0 prints as "25" and 0.5 as "0.5".
QString G(const char *format, double value)
{
    return QString::asprintf(format, value);
}

// The format must take %g and then %s. The char pointer from qPrintable lives only until the end
// of this statement, which is long enough because asprintf copies it into the result.
QString GU(const char *format, double value, const QString &unit)
{
    return QString::asprintf(format, value, qPrintable(unit));
}

} // namespace

QString CTarnoMaterialList::GetStrengthTypeText(int i) const
{
    // An index outside the list yields an empty string, not even the "Strength Type: " prefix.
    if (i < 0 || i >= GetCount())
        return {};
    const int type = materials[i].strengthType;
    QString text = QStringLiteral("Strength Type: ");
    // A type outside 0..12 keeps only the prefix, so the table is never read past its end.
    if (type >= 0 && type <= 12)
        text += QString::fromLatin1(kStrengthNames[type]);
    return text;
}

QString CTarnoMaterialList::GetPropertyText(int i, int request, bool typeFilter) const
{
    if (i < 0 || i >= GetCount())
        return {};
    const CTarnoMaterial &mat = materials[i];
    // Any request other than kFullText, or a list with no project settings, gets just the name.
    // The settings are needed below for units and the groundwater method.
    if (request != kFullText || !projectSettings)
        return mat.name;
    // Unit system 0 is taken as SI; every other value selects the imperial labels.
    const bool si = projectSettings->GetUnitSystem() == 0;
    const QString stress = si ? QStringLiteral("KPa") : QStringLiteral("psf");
    const QString gradient = si ? QStringLiteral("KPa/m") : QStringLiteral("psf/ft");
    const QString length = si ? QStringLiteral("m") : QStringLiteral("ft");
    // This label carries its own leading space because it is appended straight after a %g number,
    // whereas the GU formats put the space inside the format.
    const QString weight = si ? QStringLiteral(" KN/m3") : QStringLiteral(" lb/ft3");
    // Together with typeFilter this mode decides which blocks appear. Without the filter
    // everything shows. With it, mode 2 keeps the strength block, and mode 1 keeps the hydraulic
    // block of groundwater method 5.
    const int analysisType = projectSettings->GetMaterialTextMode();
    QString text = mat.name;
    if (!typeFilter || analysisType == 2) {
        text += QStringLiteral("\n") + GetStrengthTypeText(i) + QStringLiteral("\n");
        text += G("Unit Weight: %g", mat.unitWeight) + weight;
        switch (mat.strengthType) {
        case 0:
            text += GU("\nCohesion: %g %s", mat.cohesion, stress);
            text += G("\nFriction Angle: %g degrees", mat.frictionAngle);
            break;
        case 1:
            text += QStringLiteral("\nCohesion Type: ");
            // Cohesion type 0 is constant, 1 and 2 vary with depth; any other value leaves
            // "Cohesion Type: " with nothing after it.
            if (mat.cohesionType == 0) {
                text += QStringLiteral("Constant") + GU("\nCohesion: %g %s", mat.cohesion, stress);
            } else if (mat.cohesionType == 1 || mat.cohesionType == 2) {
                // Type 2 labels the cohesion at the datum instead of at the top and adds the datum
                // level in length units.
                const bool datum = mat.cohesionType == 2;
                text += datum ? QStringLiteral("Function of Depth Below a Datum")
                              : QStringLiteral("Function of Depth");
                text += GU(datum ? "\nCohesion (Datum): %g %s" : "\nCohesion (Top): %g %s",
                           mat.cohesion, stress);
                text += GU("\nCohesion Change: %g %s", mat.cohesionChange, gradient);
                // The cutoff is printed only when flagged as set, so an unset cutoff of 0 never
                // shows.
                if (mat.cutoffSet)
                    text += GU("\nCutoff: %g %s", mat.cutoff, stress);
                if (datum)
                    text += GU("\nDatum: %g %s", mat.datum, length);
            }
            break;
        case 2:
        case 3:
            // No strength and infinite strength have no parameters. Returning here also skips the
            // whole water section below.
            return text;
        case 4:
            text += GU("\nCohesion 1: %g %s", mat.cohesion, stress);
            text += GU("\nCohesion 2: %g %s", mat.cohesion2, stress);
            text += G("\nFriction Angle 1: %g degrees", mat.frictionAngle);
            text += G("\nFriction Angle 2: %g degrees", mat.frictionAngle2);
            text += G("\nAngle from 1: %g degrees", mat.angleFrom1);
            break;
        case 5:
            text += QStringLiteral("\nShear Normal function");
            break;
        case 6:
            text += QStringLiteral("\nAnisotropic function");
            break;
        case 7:
        case 8:
            text += GU("\nUnconfined Compressive Strength (intact): %g %s", mat.ucs, stress);
            // Hoek-Brown and generalised Hoek-Brown share the fields m and s; type 7 labels m as
            // "m", type 8 labels it "mb" and adds a.
            text += G(mat.strengthType == 7 ? "\nm: %g" : "\nmb: %g", mat.m);
            text += G("\ns: %g", mat.s);
            if (mat.strengthType == 8)
                text += G("\na: %g", mat.a);
            break;
        case 9:
            text += G("\nTau/Sigma Ratio: %g", mat.tauSigmaRatio);
            break;
        case 10:
            text += G("\nJRC: %g", mat.jrc) + GU("\nJCS: %g %s", mat.jcs, stress)
                + G("\nPhib: %g degrees", mat.phib);
            break;
        case 11:
            text += G("\na: %g", mat.powerA) + G("\nb: %g", mat.powerB) + G("\nc: %g", mat.powerC)
                + G("\nWaviness: %g degrees", mat.waviness);
            break;
        case 12:
            text += GU("\nCohesion (at SigmaN=inf.): %g %s", mat.cohesionAtInfinity, stress);
            text += G("\nPhi (at SigmaN=0): %g degrees", mat.phiAtZero);
            break;
        default:
            break;
        }
    }
    // A local copy, so the material itself is not changed. Index 1 without a water table falls
    // back to none.
    int w = mat.waterSurface;
    if (w == 1 && !waterTable)
        w = 0;
    const auto surfaceName = [&](bool numbered) {
        if (w == 0)
            return QStringLiteral("None");
        if (w == 1)
            return QStringLiteral("Water Table");
        // Without a water table the piezometric lines are numbered from index 2 on.
        return numbered ? QString::asprintf("Piezometric Line %d", waterTable ? w - 1 : w)
                        : QString();
    };
    // The project's groundwater method picks which water data follow; an unknown method adds
    // nothing.
    switch (projectSettings->GetGroundwaterMethod()) {
    case 0:
        text += QStringLiteral("\nWater Surface: ") + surfaceName(true);
        // Hu lines appear only when there is a water surface; a huMode other than 0 or 1 adds
        // nothing.
        if (w != 0) {
            if (mat.huMode == 0)
                text += G("\nCustom Hu value: %g", mat.customHu);
            else if (mat.huMode == 1)
                text += QStringLiteral("\nHu value: automatically calculated");
        }
        break;
    case 1:
        text += G("\nru value: %g", mat.ru);
        break;
    case 2:
    case 3:
    case 4:
        text += QStringLiteral("\nWater Surface: ") + surfaceName(false);
        text += QStringLiteral("\nGrid (Pore Presure):")
            + (mat.gridPorePressure ? QStringLiteral("ON") : QStringLiteral("OFF"));
        break;
    case 5: {
        // The angle follows the same rule as the strength block above.
        if (!typeFilter || analysisType == 2)
            text += G("\nUnsaturated Shear Strength Angle: %g degrees", mat.unsaturatedAngle);
        // With the filter on, only text mode 1 goes on to the hydraulic data, so mode 2 stops
        // after the angle.
        if (typeFilter && analysisType != 1)
            break;
        const CHydraulicProperties &h = mat.hydraulic;
        // The trailing blank line separates the conductivity values from the model block that
        // follows.
        text += QString::asprintf("\nKs: %g\nKy/Kx: %g\nK Angle: %g\n\n", h.saturatedConductivity,
                                  h.conductivityRatio, h.conductivityAngle);
        switch (h.model) {
        case 0:
            text += QStringLiteral("Model: Simple");
            break;
        case 1:
            text += QString::asprintf("Model: Fredlund and Xing\nA: %g\nB: %g\nC: %g", h.fredlundA,
                                      h.fredlundB, h.fredlundC);
            break;
        case 2:
            text += QString::asprintf("Model: van Genuchten\nAlpha: %g\nn: %g\nm: %g",
                                      h.vanGenuchtenAlpha, h.vanGenuchtenN, h.GetVanGenuchtenM());
            break;
        case 3:
            text += QString::asprintf(
                "Model: Brooks and Corey\nPore Size Distribution Factor: %g\nBubbling Pressure: %g",
                h.brooksCoreyPoreSizeIndex, h.brooksCoreyBubblingPressure);
            break;
        case 4:
            text += QStringLiteral("Model: User Defined");
            // An index outside the user function list shows only "Model: User Defined".
            if (h.userFunctionIndex >= 0 && h.userFunctionIndex < userFunctions.size())
                text += QStringLiteral(" - ") + userFunctions[h.userFunctionIndex];
            break;
        case 5:
            text += QString::asprintf("Model: Gardner\na: %g\nn: %g", h.gardnerA, h.gardnerN);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return text;
}
