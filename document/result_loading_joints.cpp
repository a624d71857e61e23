/*
 * Walks a joint's segments in order and keeps a running length, so each record's middle distance
 * is measured along the whole joint. For example, segments of lengths 2 and 3 give middles at 1
 * and 3.5.
 */
#include "result_loading_joints.h"

#include <QLineF>

#include <algorithm>

std::vector<JointResultElementRecord>
BuildJointResultRecords(const std::vector<JointSegmentInput> &segments, int numStages,
                        const std::function<std::vector<int>(int, int)> &nodesOf)
{
    std::vector<JointResultElementRecord> records;
    records.reserve(segments.size());
    double along = 0;
    for (const JointSegmentInput &segment : segments) {
        const double length = QLineF(segment.start, segment.end).length();
        std::vector<int> nodes = nodesOf(segment.element, 0);
        // An element that is not 4- or 6-noded gets no record, but its length still moves the
        // distance on.
        if (nodes.size() == 4 || nodes.size() == 6) {
            JointResultElementRecord record;
            record.element = segment.element;
            record.start = segment.start;
            record.end = segment.end;
            record.middleDistance = along + length / 2;
            record.stageNodes.resize(size_t(std::max(numStages, 0)));
            for (int stage = 1; stage <= numStages; ++stage) {
                std::vector<int> stageNodes = nodesOf(segment.element, stage);
                // A stage whose node count differs keeps an empty entry for that stage.
                if (stageNodes.size() == nodes.size())
                    record.stageNodes[size_t(stage - 1)] = std::move(stageNodes);
            }
            record.nodes = std::move(nodes);
            records.push_back(std::move(record));
        }
        along += length;
    }
    return records;
}
