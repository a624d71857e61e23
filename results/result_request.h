// What a result set asks of the node calculators for one element node: which stage or
// difference, which stress adjustment, and the element's material in both stages.
#pragma once

// Evaluation modes.
enum ResultMode : int {
    kModeVisible = 0, // no reference stage
    kModeReference = 1, // the reference stage's value
    kModeDifference = 2, // visible minus reference
    kModeDisplacementsOnly = 3, // a reference stage applies to displacements only
};

// Stress adjustments.
enum ResultAdjustment : int {
    kAdjustTotal = 0,
    kAdjustEffective = 1, // the pore pressure is subtracted from the normal stresses
    kAdjustNone = 2, // quantities other than stresses
};

// Reference-stage options of a view.
constexpr int kReferenceAllDataTypes = 4990;
constexpr int kReferenceDisplacementsOnly = 4991;

struct CResultRequest
{
    int mode = kModeVisible;
    int adjustment = kAdjustTotal;
    int key = 0; // material number of the element in the visible stage
    int referenceKey = 0; // in the reference stage; 0 or less when absent there
    int node = -1; // the node evaluated
    // The node that represents this node in the reference stage (the same node unless joint
    // elements split nodes between the stages); -1 for the node itself.
    int referenceNode = -1;

    int GetReferenceNode() const { return referenceNode >= 0 ? referenceNode : node; }

    // The same request with another mode or adjustment.
    CResultRequest WithMode(int newMode) const
    {
        CResultRequest request = *this;
        request.mode = newMode;
        return request;
    }
    CResultRequest WithAdjustment(int newAdjustment) const
    {
        CResultRequest request = *this;
        request.adjustment = newAdjustment;
        return request;
    }
};

// The mode a result set evaluates in: 0 without a reference stage, else 2 for "All Data Types"
// and 3 for "Displacements Only".
inline int GetResultMode(bool hasReferenceStage, int referenceOption)
{
    if (!hasReferenceStage)
        return kModeVisible;
    return referenceOption == kReferenceDisplacementsOnly ? kModeDisplacementsOnly
                                                          : kModeDifference;
}
