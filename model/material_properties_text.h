// Text lines describing a material's properties for a stage, as the analysis report and the
// material data tips show them: each value multiplied by its stage factor, with the factor shown
// where the stage changed it.
#pragma once

#include <QPointF>
#include <QString>

class CMaterial;
class CModelRecord;
class CUnitSystem;

// Section bits of WriteMaterialPropertiesText.
enum : int {
    kMaterialTextStress = 1,
    kMaterialTextStrength = 2,
    kMaterialTextGroundwater = 4,
    kMaterialTextAll = 7,
};

// One value line: the format (holding "%g" for the value and "%s" for the unit) filled with
// value x currentFactor. When the factor differs from the previous one, " (factor = %g)" is added
// and, with a changes text, the line is appended to it; a prefix then starts the line ("prefix, "
// and the format without its leading blanks).
QString FormatFactoredValue(QString *changes, const char *format, double value,
                            double currentFactor, double previousFactor, const QString &unit,
                            const QString *prefix = nullptr);

// The material's lines for a 0-based stage (-1: the unstaged values), joined by line feeds;
// empty for an absent material or a stage of 305 or more. `sections` holds kMaterialText* bits.
// A point asks for the depth-dependent values at its elevation; srf and sigma3Max (DBL_MAX: none)
// ask for the strength after reduction by the factor.
QString WriteMaterialPropertiesText(const CModelRecord &model, const CMaterial *material,
                                    const CUnitSystem &units, int stage, QString *changes,
                                    bool previousIsDefault, int sections, const QPointF *point,
                                    double srf, double sigma3Max);

// The strength parameters after division by the reduction factor srf; empty for an absent
// material or a stage of 305 or more.
QString WriteSSRStrengthText(double srf, const CMaterial *material, const CUnitSystem &units,
                             int stage, double sigma3Max);
