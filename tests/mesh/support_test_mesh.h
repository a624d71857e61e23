// Helpers of the support record tests: a mesh that owns its support records and keeps its
// joint and linked-node counts in step with them, small grids, and keyed sections read from text.
#pragma once

#include "framework/files/file_section.h"
#include "framework/files/text_file.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace supporttest {

// A mesh with its support records and the section messages it reported.
class SupportMesh : public JXMesh
{
public:
    SupportMesh()
        : support(GetSupport())
    {
        SetMessageSink([this](const QString &text) { messages.append(text); });
    }

    CMeshSupport &support;
    QStringList messages;
};

// Node (i, j) of an nx by ny grid of unit cells.
struct Grid
{
    int nx = 0;
    int ny = 0;
    int Node(int i, int j) const { return 4 + j * (nx + 1) + i; }
};

inline Grid AddNodes(JXMesh &mesh, int nx, int ny)
{
    Grid g {nx, ny};
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i)
            mesh.AddNode(i, j, i == 0 || j == 0 || i == nx || j == ny, false);
    }
    return g;
}

// One four-noded quadrilateral per cell, row by row: cell (i, j) is element j * nx + i.
inline Grid QuadGrid(JXMesh &mesh, int nx, int ny)
{
    const Grid g = AddNodes(mesh, nx, ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i)
            mesh.AddQuad4(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1),
                          1);
    }
    return g;
}

// Two triangles per cell: (a, b, c) and (a, c, d).
inline Grid TriangleGrid(JXMesh &mesh, int nx, int ny)
{
    const Grid g = AddNodes(mesh, nx, ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            mesh.AddTriangle3(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), 1, true);
            mesh.AddTriangle3(g.Node(i, j), g.Node(i + 1, j + 1), g.Node(i, j + 1), 1, true);
        }
    }
    return g;
}

// The list element on the given side of the edge a-b: left of a -> b.
inline CMeshListElement *LeftOf(const JXMesh &mesh, int a, int b)
{
    const CMeshEdge *edge = mesh.FindEdge(a, b);
    if (!edge)
        return nullptr;
    return edge->nodeA == a ? edge->left : edge->right;
}

// Reads the body of section "T" from text as the model reader hands it over.
inline QBX_FileSection ReadSection(const QString &path, const QByteArray &body)
{
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("T start:\r\n" + body + "T end:\r\n\r\n");
    }
    CTextFile file;
    EXPECT_TRUE(file.OpenRead(path));
    QByteArrayView start;
    EXPECT_TRUE(file.ReadLine(start));
    QBX_FileSection section(true, "T");
    section.ReadOrWrite(file);
    return section;
}

inline std::array<std::uint8_t, kMaxStages> InstalledFrom(int stage)
{
    std::array<std::uint8_t, kMaxStages> flags {};
    for (int s = std::max(stage, 0); s < kMaxStages; ++s)
        flags[s] = 1;
    return flags;
}

} // namespace supporttest
