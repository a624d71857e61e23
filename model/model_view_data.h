// What the model's entities read of the results view while they draw and write data tips. The
// view's display settings (data slot 0 of the view transform) and the document's model data
// (slot 1) implement these small interfaces; the entities find them through the view transform
// and do without when a slot is empty.
#pragma once

#include "framework/app/data_slot_table.h"

class CModelRecord;
class CViewTransform;

// The display options that boundaries and the other model entities follow.
struct CModelDisplayOptions
{
    int stage = 0; // the view's stage, 0-based
    int boundaryLineWidth = 3;
    bool discretizations = false;
    bool showGroundwaterBCs = false;
    bool jointEndConditions = false;
    bool excavatedBoundaries = false; // registry value ModelFileKeys::kExcavatedBoundariesOption
    bool showBCValues = true;
    double vectorBaseLength = 1.0;
    bool vectorReferenceSwitch = true;
    double vectorReferenceMagnitude = 0.0;
};

class IModelDisplaySettings
{
public:
    virtual ~IModelDisplaySettings() = default;
    virtual const CModelDisplayOptions &GetModelDisplayOptions() const = 0;
};

class IModelDataSource
{
public:
    virtual ~IModelDataSource() = default;
    // Null while the document holds no model.
    virtual const CModelRecord *GetModelRecord() const = 0;
};

// The display options of the view (slot 0), or null.
const CModelDisplayOptions *FindDisplayOptions(const CViewTransform *viewport);
// The model record reached through the view's model data (slot 1), or null.
const CModelRecord *FindModelRecord(const CViewTransform *viewport);
