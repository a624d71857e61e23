// Text lines describing a liner property for a stage, as the analysis report and the liner data
// tips show them: each value multiplied by its stage factor, with the factor shown where the
// stage changed it.
#pragma once

#include <QString>

class CLinerProperty;
class CUnitSystem;

// The property's lines for a 0-based stage (-1: the unstaged values), joined by line feeds;
// empty for an absent property or a stage of 305 or more. Changed lines are appended to the
// optional changes text.
QString WriteLinerPropertiesText(const CLinerProperty *property, const CUnitSystem &units,
                                 int stage, QString *changes, bool previousIsDefault);

// The description of a liner property in a data tip: its lines for the stage, each factor
// compared with the unchanged values.
QString DescribeLinerProperty(const CLinerProperty *property, const CUnitSystem &units, int stage);

class CCompositeLiner;
class CModelRecord;

// The three layer lines of a structural interface ("Joint (positive side): ", "Liner: ",
// "Joint (negative side): " with the property names); empty for an absent definition or a layout
// other than two joint layers and one liner layer.
QString GetSupportLayerLabel(const CModelRecord &model, const CCompositeLiner *definition);
