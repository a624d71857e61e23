// Text lines describing a joint property for a stage, as the analysis report and the joint data
// tips show them: each value multiplied by its stage factor, with the factor shown where the stage
// changed it.
#pragma once

#include <QString>

class CJointMaterial;
class CModelRecord;
struct CJointStageRecord;
class CUnitSystem;

// The stage record in force at a 0-based stage: the latest changed record at or before it, or with
// `previous` the changed record before that one (the unchanged record with previousIsDefault).
// A property without staged changes, and stage -1, give the unchanged record.
const CJointStageRecord &GetJointStageRecord(const CJointMaterial &property, int stage,
                                             bool previous, bool previousIsDefault);

// The property's lines for a 0-based stage (-1: the unstaged values), joined by line feeds; empty
// for an absent property or a stage of 305 or more. Changed lines are appended to the optional
// changes text. stageCount names the stage from which slip is allowed.
QString WriteJointPropertiesText(const CModelRecord &model, const CJointMaterial *property,
                                 const CUnitSystem &units, int stage, QString *changes,
                                 bool previousIsDefault, int stageCount);
