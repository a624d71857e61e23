// The values of the model file's property lines, which the reader keeps at their positions on
// their lines, as the model builder's records of named fields. Every field takes the value of
// its position (model/property_line_values.h); the builder's transfer then applies the file's
// version and stage-count rules.
#pragma once

#include "model/property_transfer.h"
#include "results/model_reader_records.h"

#include <vector>

// Per-stage tables are given for the file's stages, stage 1 first.
CMaterialFileRecord MaterialFileRecord(const CMaterialData &data,
                                       const std::vector<CMaterialStageFactors> &stageFactors,
                                       const std::vector<CHydraulicStageFactors> &hydraulicFactors,
                                       int stages);
CBoltFileRecord BoltFileRecord(const CBoltPropertyData &data);
CLinerFileRecord LinerFileRecord(const CLinerPropertyData &data,
                                 const std::vector<CLinerPropertyData> &stageRecords);
CJointFileRecord JointFileRecord(const CJointPropertyData &data,
                                 const std::vector<CJointStageFactors> &stageRecords);
