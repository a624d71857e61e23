// The value of a contour quantity (by data id) at an element node, from the node's calculator
// and result records, and what that evaluation needs beyond the node data.
#pragma once

#include "model/permeability.h"
#include "results/result_calculator.h"

#include <functional>

class CModelRecord;
class CResultRecord;

struct CNodeValueContext
{
    const CModelRecord *model = nullptr; // strength factors and permeabilities need it
    int stage = 0; // visible stage index, from 0
    int referenceStage = 0;
    bool axisymmetric = false;
    const CUbiquitousJointSettings *joints = nullptr;
    PermeabilityFunction permeability = PermeabilityInDirection;
    // The chosen user data formula evaluated for a request; user data is unset without one.
    std::function<double(const CResultRequest &)> userData;
};

// The request names the mode, the element's keys, the node and its reference node; the
// adjustment each quantity needs is chosen here. `referenceRecord` is the record of the node
// that represents this node in the reference stage. DBL_MAX for unset values and unknown ids.
double EvaluateNodeValue(int dataId, const CResultRequest &request,
                         const CResultCalculator &calculator, const CResultRecord &record,
                         const CResultRecord &referenceRecord, const CNodeValueContext &context);
