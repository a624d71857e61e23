// Helpers of the model entity tests: keyed sections read from text, and meshes that answer the
// boundaries' questions from small tables.
#pragma once

#include "framework/files/file_section.h"
#include "framework/files/text_file.h"
#include "model/model_mesh_access.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace entitytest {

// Reads section "T" whose body is the text, exactly as a model reader reads a keyed section.
inline QBX_FileSection ReadSection(const QString &path, const QByteArray &body)
{
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("T start:\r\n" + body + "T end:\r\n\r\n");
    out.close();
    CTextFile file;
    EXPECT_TRUE(file.OpenRead(path));
    QByteArrayView start;
    EXPECT_TRUE(file.ReadLine(start));
    QBX_FileSection section(true, "T");
    section.ReadOrWrite(file);
    return section;
}

// The lines of a written section joined with LF.
inline QByteArray Lines(const QBX_FileSection &section)
{
    QByteArray text;
    for (int i = 0; i < section.GetLineCount(); ++i)
        text += section.GetLine(i).toByteArray() + '\n';
    return text;
}

// A mesh whose nodes sit at given points; the edges listed as excavated at a stage have no
// active element beside them then; every internal boundary path is the direct edge.
class FakeMesh : public IModelMesh
{
public:
    int AddNode(double x, double y)
    {
        nodes.push_back({x, y});
        return int(nodes.size()) + 3;
    }
    void Excavate(int a, int b, int fromStage)
    {
        excavatedFrom[{std::min(a, b), std::max(a, b)}] = fromStage;
    }

    int FindNodeAt(double x, double y) override
    {
        ++lookups;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].first == x && nodes[i].second == y)
                return int(i) + 4;
        }
        return -1;
    }
    bool FindInternalBoundaryPath(int a, int b, std::vector<int> &path) override
    {
        path = {a, b};
        return true;
    }
    bool IsEdgeInExcavatedGround(int a, int b, int stage) override
    {
        const auto found = excavatedFrom.find({std::min(a, b), std::max(a, b)});
        return found != excavatedFrom.end() && stage >= found->second;
    }
    void AddExcavationBoundary(const CGeoPointArray &points) override
    {
        calls.push_back("excavation " + std::to_string(points.size()));
    }
    void SetExternalBoundary(const CGeoPointArray &points, bool restrain) override
    {
        calls.push_back("external " + std::to_string(points.size())
                        + (restrain ? " restrained" : ""));
    }
    int AddInternalBoundary(const CGeoPointArray &points, int kind) override
    {
        calls.push_back("internal " + std::to_string(points.size()) + " kind "
                        + std::to_string(kind));
        return internalCount++;
    }
    void SetInternalBoundaryStructural(int boundary) override
    {
        calls.push_back("structural " + std::to_string(boundary));
    }
    int GetExternalBoundaryNodes(std::vector<int> &out) override
    {
        out = {100};
        return 1;
    }
    int GetExcavationBoundaryNodes(int boundary, std::vector<int> &out) override
    {
        out = {200 + boundary};
        return 1;
    }
    int GetInternalBoundaryNodes(int boundary, std::vector<int> &out) override
    {
        out = {300 + boundary};
        return 1;
    }
    bool SetJointBoundaryInstallStage(int boundary, int stage, bool update) override
    {
        calls.push_back("install " + std::to_string(boundary) + " " + std::to_string(stage)
                        + (update ? " update" : ""));
        return true;
    }
    bool SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage,
                                      bool update) override
    {
        calls.push_back("remove " + std::to_string(boundary) + " " + std::to_string(first) + " "
                        + std::to_string(count) + " " + std::to_string(stage)
                        + (update ? " update" : ""));
        return true;
    }
    void UpdateJointStageNodes() override { calls.push_back("update stage nodes"); }
    bool HasEdgeLoads() override { return edgeLoads; }
    double GetLargestLoadMagnitude() override { return largestLoad; }

    std::vector<std::pair<double, double>> nodes;
    std::map<std::pair<int, int>, int> excavatedFrom;
    std::vector<std::string> calls;
    int internalCount = 0;
    int lookups = 0;
    bool edgeLoads = false;
    double largestLoad = 0.0;
};

// A generated mesh whose edges and nodes lose their material from given stages on.
class FakeGeneratedMesh : public IGeneratedMeshQueries
{
public:
    // The edge between the two points has an element without material from the stage on.
    void VoidEdgeFrom(CGeoPoint a, CGeoPoint b, int stage) { edges.push_back({a, b, stage}); }
    // The node at the point has material around it only in [first, last].
    void NodeMaterial(CGeoPoint p, int first, int last) { nodes.push_back({p, first, last}); }

    void GetEdgeAbsence(const CGeoPoint &start, const CGeoPoint &end, CStageFlags &flags) override
    {
        flags.fill(0);
        for (const Edge &e : edges) {
            const bool same = (e.a.IsEqual(start) && e.b.IsEqual(end))
                || (e.a.IsEqual(end) && e.b.IsEqual(start));
            for (int s = e.stage; same && s < kStageTableSize; ++s)
                flags[std::size_t(s)] = 1;
        }
    }
    int FindNodeAt(double x, double y) override
    {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].p.IsEqual({x, y}))
                return int(i) + 4;
        }
        return -1;
    }
    void GetNodeVoidFlags(int node, CStageFlags &flags) override
    {
        const Node &n = nodes[std::size_t(node - 4)];
        for (int s = 0; s < kStageTableSize; ++s)
            flags[std::size_t(s)] = s >= n.first && s <= n.last ? 0 : 1;
    }

    struct Edge
    {
        CGeoPoint a;
        CGeoPoint b;
        int stage;
    };
    struct Node
    {
        CGeoPoint p;
        int first;
        int last;
    };
    std::vector<Edge> edges;
    std::vector<Node> nodes;
};

} // namespace entitytest
