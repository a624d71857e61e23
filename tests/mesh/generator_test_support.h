#pragma once

// Shared helpers of the mesh generator tests: boundary outlines, a recording status bar and the
// checks of a generated mesh.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator.h"

#include <QStringList>

#include <cmath>
#include <random>
#include <vector>

namespace generator_test {

class RecordingStatusBar : public IMeshStatusBar
{
public:
    int SetPaneText(int pane, const QString &text, bool update) override
    {
        texts.push_back(text);
        return 1;
    }
    // The texts shown, without the ones that only added a progress dot.
    QStringList StepNames() const
    {
        QStringList names;
        for (const QString &t : texts) {
            if (!t.endsWith(QLatin1Char('.')) && (names.isEmpty() || names.back() != t))
                names.push_back(t);
        }
        return names;
    }
    QStringList texts;
};

inline CGeoPointArray Square(double x0, double y0, double size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// A counter-clockwise star-shaped outline of n points with radii between r0 and r1.
inline CGeoPointArray RandomStar(std::mt19937 &random, int n, double cx, double cy, double r0,
                                 double r1)
{
    std::uniform_real_distribution<double> radius(r0, r1);
    CGeoPointArray points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double r = radius(random);
        points.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return points;
}

inline double SignedArea(const JXMesh &mesh, int a, int b, int c)
{
    const CMeshNode &p = mesh.GetNode(a);
    const CMeshNode &q = mesh.GetNode(b);
    const CMeshNode &r = mesh.GetNode(c);
    return 0.5 * ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
}

inline double PolygonArea(const CGeoPointArray &points)
{
    double a = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CGeoPoint &p = points[i];
        const CGeoPoint &q = points[(i + 1) % points.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

// Live elements: counter-clockwise count of failures, their area sum and the edge sides that do
// not point back at their element.
struct MeshCheck
{
    int liveElements = 0;
    int clockwise = 0;
    int badEdgeSides = 0;
    double area = 0.0;
};

inline MeshCheck CheckMesh(const JXMesh &mesh)
{
    MeshCheck check;
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int k = 0; k < 3; ++k) {
            const CMeshEdge *edge = e->edges[k];
            const int a = e->corners[k];
            const int b = e->corners[(k + 1) % 3];
            if (!edge || (edge->nodeA == a ? edge->left : edge->right) != e || !edge->Touches(a)
                || !edge->Touches(b))
                ++check.badEdgeSides;
        }
        if (e->removed)
            return;
        ++check.liveElements;
        const double area = SignedArea(mesh, e->corners[0], e->corners[1], e->corners[2]);
        if (!(area > 0.0))
            ++check.clockwise;
        check.area += area;
    });
    return check;
}

// Boundary segments (closing ones included for closed lists) that are no edge of the mesh.
inline int MissingBoundaryEdges(const JXMesh &mesh)
{
    int missing = 0;
    auto walk = [&](const CMeshBoundary &list, bool closed) {
        const auto &n = list.nodes;
        for (std::size_t i = 1; i < n.size(); ++i)
            missing += mesh.FindEdge(n[i - 1], n[i]) ? 0 : 1;
        if (closed && n.size() > 2)
            missing += mesh.FindEdge(n.back(), n.front()) ? 0 : 1;
    };
    walk(mesh.GetExternalBoundary(), true);
    for (const CMeshBoundary &list : mesh.GetExcavationBoundaries())
        walk(list, true);
    for (const CMeshBoundary &list : mesh.GetInternalBoundaries())
        walk(list, false);
    return missing;
}

// The whole mesh as numbers, for comparing two runs.
inline std::vector<double> Fingerprint(const JXMesh &mesh)
{
    std::vector<double> values;
    for (const CMeshNode &n : mesh.GetNodes()) {
        values.push_back(n.x);
        values.push_back(n.y);
    }
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int c : e->corners)
            values.push_back(c);
        values.push_back(e->pairCode);
        values.push_back(e->removed);
    });
    return values;
}

} // namespace generator_test
