// The slope-stability results of one document: slip surfaces, wedge systems and probabilistic
// samples, each present only when the results hold them, built from their plain description.
#pragma once

#include "slope/slope_result_input.h"

#include <QString>

#include <memory>

class CEntity;
class CProbResults;
class CProjectSettings;
class CSlopeSupportTable;
class CTarnoMaterialList;
class CTarnoResults;
class CTarnoWedgeSet;

struct CSlopeResultSet
{
    CSlopeResultSet();
    ~CSlopeResultSet();

    std::unique_ptr<CTarnoResults> surfaces;
    std::unique_ptr<CTarnoWedgeSet> wedges;
    std::unique_ptr<CProbResults> probabilistic;
    // Picks the queried wedge systems for the results' context menu when no slip surfaces are
    // held; the document hands it to its entity manager and keeps the pointer to take it back.
    std::unique_ptr<CEntity> wedgePicker;
    CEntity *attachedWedgePicker = nullptr;
    // The model's project settings, materials and support properties, when the writer of the
    // results gives them; the analysis information report needs all three.
    std::unique_ptr<CProjectSettings> projectSettings;
    std::unique_ptr<CTarnoMaterialList> materials;
    std::unique_ptr<CSlopeSupportTable> supports;

    // Checks every count and index of the description; false with a message naming the first
    // fault, and the set left empty.
    bool Build(const slope_input::Results &input, QString *error = nullptr);
};
