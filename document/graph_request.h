// What the Graph Data dialog is given and what it gives back when a chart of picked items is
// asked for: the item kind, the stages offered, the options the items allow, and the user's
// choice of quantities, stages, line style and flags.
#pragma once

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

struct CGraphDataRequest
{
    static constexpr int kMaxStages = 305;

    // Given to the dialog.
    bool pointVsStage = false;
    int itemKind = 5016; // 5016 bolts, 5017 joints, 5018 liners, 5020 material queries
    int numStages = 0; // with the strength-reduction stages
    int currentStage = 0;
    int referenceStage = 0;
    bool strengthReductionStages = false;
    bool boltResultsComplete = false;
    bool axisymmetric = false;
    bool layeredLiners = false;
    bool linerInterfaces = false;
    bool hasEnvelopes = false;
    QStringList stageNames;
    // Puts the picked items' data of the chosen stages (numbers from 1) on the clipboard.
    std::function<void(const std::vector<int> &)> copyData;
    // Runs the capacity envelope selection; true when some envelope is chosen afterwards.
    std::function<bool()> pickEnvelopes;
    // Runs the support layer selection.
    std::function<void()> selectLayer;

    // Given back.
    int horizontal = 9090;
    int vertical = 0;
    int lineStyle = 6201;
    bool capacityEnvelopes = false;
    bool showBoltCapacities = true;
    bool plotAllLayers = false;
    std::array<bool, kMaxStages> chosen {}; // index = stage number - 1
};
