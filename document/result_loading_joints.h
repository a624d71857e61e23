// The result elements of a joint: one per joint element that the mesh holds as a 4- or 6-noded
// joint element, with its nodes, its end points, the distance of its middle along the joint and
// its nodes in every stage in which it keeps the same node count.
#pragma once

#include <QPointF>

#include <functional>
#include <vector>

struct JointSegmentInput
{
    int element = 0; // mesh element number
    QPointF start, end;
};

struct JointResultElementRecord
{
    int element = 0;
    std::vector<int> nodes;
    QPointF start, end;
    double middleDistance = 0; // along the joint, from its first point
    // Entry s - 1 for stage s: the element's nodes, empty when its node count differs then.
    std::vector<std::vector<int>> stageNodes;
};

// nodesOf(element, stage) gives the element's nodes in a stage (stage 0: the mesh as read).
std::vector<JointResultElementRecord>
BuildJointResultRecords(const std::vector<JointSegmentInput> &segments, int numStages,
                        const std::function<std::vector<int>(int, int)> &nodesOf);
