// The distributed load of one boundary segment: whether a load acts on it, the traction group it
// belongs to and the per-stage values at the segment's two ends.
#pragma once

#include "framework/app/object_holder.h"
#include "mesh/staged_value.h"

class CSegVertData_Traction : public QBX_CObject
{
public:
    static const QBX_RuntimeClass *RuntimeClass();
    const QBX_RuntimeClass *GetRuntimeClass() const override { return RuntimeClass(); }
    void Copy(const QBX_CObject &source) override;

    // The value in force at the 0-based stage.
    double GetStartValue(int stage) const { return startValues.GetAtStage(stage); }
    double GetEndValue(int stage) const { return endValues.GetAtStage(stage); }
    // Start and end change places (both pairs) and the direction flag flips: the same load seen
    // from a segment that runs the other way.
    void Reverse();

    bool exists = false;
    double directionX = 0.0;
    double directionY = 0.0;
    int groupId = -1;
    int indexInGroup = -1;
    bool sameDirection = true;
    CStagedValue<double> startValues {0.0};
    CStagedValue<double> endValues {0.0};
    // Unclamped water pressures at the two ends, written for ponded-water loads.
    CStagedValue<double> secondStartValues {0.0};
    CStagedValue<double> secondEndValues {0.0};
};
