// The display options that distributed loads, discharge sections and ponded water follow beyond
// the model display options: the differential reference stage, the "Distributed Loads" and
// "Ponded Water" switches and the groundwater-condition mode. The view's display settings (data
// slot 0 of the view transform) implement ITractionDisplaySettings; without it the defaults
// below apply.
#pragma once

class CViewTransform;

struct CTractionDisplayOptions
{
    int referenceStage = -1; // 0-based; -1 while differential display is off
    bool distributedLoads = true;
    bool pondedWater = true;
    // Ponded water follows the groundwater boundary-condition display instead of the "Ponded
    // Water" switch.
    bool groundwaterConditionMode = false;
};

class ITractionDisplaySettings
{
public:
    virtual ~ITractionDisplaySettings() = default;
    virtual CTractionDisplayOptions GetTractionDisplayOptions() const = 0;
};

// The options of the view (slot 0), or the defaults when the slot does not offer them.
CTractionDisplayOptions FindTractionDisplayOptions(const CViewTransform *viewport);
