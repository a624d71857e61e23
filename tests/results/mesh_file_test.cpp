// Mesh files: the drawable mesh's and the Vexelo mesh's token file sections written, read back
// into an empty mesh and written again byte for byte, and files that must not be read.
#include "framework/files/token_file.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "results/drawable_mesh.h"
#include "results/vexelo_mesh.h"
#include "support/temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Adds nothing to CDrawableMesh, so every write and read in these tests goes through the base
// class's own code.
class PlainMesh : public CDrawableMesh
{
};

// Gives an empty array when the file cannot be opened, so RoundTrip's size check also catches a
// file that was never written.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An nx x ny grid of unit cells; midside nodes on every cell side for the quadratic kinds.
struct Grid
{
    int nx = 0;
    int ny = 0;
    // Corners follow the four frame nodes, row by row with nx + 1 per row. With nx = 3, Corner(1,
    // 1) = 4 + 1 * 4 + 1 = 9. This only holds while the corners are added before any midside node.
    int Corner(int i, int j) const { return 4 + j * (nx + 1) + i; }
};

// Adds (nx + 1) * (ny + 1) nodes with j in the outer loop, in the order Corner numbers them. The
// third argument is true only on the grid's outer edge.
Grid AddCorners(JXMesh &mesh, int nx, int ny)
{
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            mesh.AddNode(i, j, i == 0 || j == 0 || i == nx || j == ny, false);
    return {nx, ny};
}

// Adds a new node on every call. Nothing is shared, so a side common to two cells gets two midside
// nodes at the same point.
int Midside(JXMesh &mesh, int a, int b)
{
    const CMeshNode &p = mesh.GetNode(a);
    const CMeshNode &q = mesh.GetNode(b);
    return mesh.AddNode((p.x + q.x) / 2, (p.y + q.y) / 2, false, true);
}

// Eight-noded quadrilaterals, one material per cell row, the top row excavated from stage 3.
void Quad8Grid(JXMesh &mesh, int nx, int ny)
{
    // A 3 x 2 grid gives 12 corners after the 4 frame nodes, plus 4 midside nodes per cell.
    const Grid g = AddCorners(mesh, nx, ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const int a = g.Corner(i, j), b = g.Corner(i + 1, j), c = g.Corner(i + 1, j + 1),
                      d = g.Corner(i, j + 1);
            // The material is the row number plus one, so each cell row has its own material.
            mesh.AddQuad8(a, b, c, d, Midside(mesh, a, b), Midside(mesh, b, c), Midside(mesh, c, d),
                          Midside(mesh, d, a), j + 1);
            // Only the cells of the top row, j == ny - 1, get SetFrom(2, 0), applied to the
            // element just added, which the test reads back as material 0 at index 2.
            if (j == ny - 1)
                mesh.GetElementListHead()->previous->materials.SetFrom(2, 0);
        }
    }
}

// Six-noded triangles, two per cell.
void Tri6Grid(JXMesh &mesh, int nx, int ny)
{
    const Grid g = AddCorners(mesh, nx, ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const int a = g.Corner(i, j), b = g.Corner(i + 1, j), c = g.Corner(i + 1, j + 1),
                      d = g.Corner(i, j + 1);
            // The diagonal's midside node is made once and passed to both triangles, unlike the
            // other sides.
            const int ac = Midside(mesh, a, c);
            // The lower triangle takes material 1 and the upper one material 2.
            mesh.AddTriangle6(a, b, c, Midside(mesh, a, b), Midside(mesh, b, c), ac, 1, false);
            mesh.AddTriangle6(a, c, d, ac, Midside(mesh, c, d), Midside(mesh, d, a), 2, false);
            // Only the upper, material-2 triangle of each cell switches to material 3 from index
            // 5. The Vexelo test reads index 11 and kLastStage and expects 3 at both.
            mesh.GetElementListHead()->previous->materials.SetFrom(5, 3);
        }
    }
}

// Restraints of every kind, one with staged factors and release flags.
void AddRestraints(JXMesh &mesh)
{
    // Nodes 4 to 7 are the first corners of the grid, so every grid built here has them.
    mesh.SetNodeRestraint(4, RestraintXY, 0.01, -0.02, 0, false);
    mesh.SetNodeRestraint(5, RestraintY, 0, 0.5, 0, false);
    // The fifth argument, 1 here, is what GetNodeRestraintSide reads back for node 6.
    mesh.SetNodeRestraint(6, RestraintX, 0.25, 0, 1, false);
    // Node 4 alone gets staged factors, so the test can compare its whole record and check node
    // 5's defaults.
    CStagedDisplacement &staged
        = mesh.GetMutableNodes()[4].MutableExtras().stagedDisplacement.Mutable();
    staged.stagedDisplacement = 1;
    staged.useBoth = 1;
    staged.stageFactor1.SetAtStage(2, true, 0.5);
    staged.stageFactor2.SetAtStage(3, true, 2.0);
    staged.free1.SetAtStage(4, true, 1);
    // Prescribed values without a restraint type are not restraints.
    mesh.GetMutableNodes()[7].MutableExtras().ux = 3.0;
}

// Only some sides get points or nodes: points on sides 0 and 2, nodes on sides 0 and 3. Empty
// per-side lists are therefore written and read as well.
CMappedRegion Region()
{
    CMappedRegion region;
    region.outline = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    region.sidePoints[0] = {{0, 0}, {2, 0}};
    region.sidePoints[2] = {{2, 1}, {0, 1}};
    region.sideNodes[0] = {4, 5, 6};
    region.sideNodes[3] = {9};
    region.values = {3, 4, 5};
    region.fourthCorner = 3;
    region.firstBoundary = 2;
    region.firstNode = 11;
    region.sideNew = {1, 0, 1, 0};
    return region;
}

class MeshFileTest : public TempEnvironment
{
protected:
    // Writes the mesh, reads it into the fresh mesh and writes that again: both files must be
    // the same bytes.
    template<typename Mesh> void RoundTrip(Mesh &written, Mesh &read)
    {
        // Both files lie in the fixture's temporary directory.
        const QString first = path("first.msh"), second = path("second.msh");
        ASSERT_TRUE(written.WriteMeshFile(first));
        // The mesh read into must be empty: the last test shows that a mesh that is not empty
        // reads nothing.
        ASSERT_TRUE(read.ReadMeshFile(first));
        ASSERT_TRUE(read.WriteMeshFile(second));
        // Comparing the bytes covers every section, including those the tests' later checks do not
        // look at.
        const QByteArray bytes = ReadAll(first);
        // Without this check, two empty or missing files would compare as equal.
        EXPECT_GT(bytes.size(), 0);
        EXPECT_EQ(bytes, ReadAll(second));
    }
};

TEST_F(MeshFileTest, QuadraticQuadrilateralsRoundTripWithRestraintsAndMappedRegions)
{
    PlainMesh written, read;
    // A 3 x 2 grid: 6 elements with 4 + 12 + 24 = 40 nodes.
    Quad8Grid(written, 3, 2);
    AddRestraints(written);
    written.GetMappedRegions().push_back(Region());
    // A default-constructed region, so an empty region also passes through the file.
    written.GetMappedRegions().push_back(CMappedRegion());
    RoundTrip(written, read);
    // An ASSERT inside RoundTrip only leaves the helper, so the test must stop here on its own.
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(read.GetNumNodes(), written.GetNumNodes());
    EXPECT_EQ(read.GetNumElements(), 6);
    EXPECT_EQ(read.GetElementType(), MeshQuad8);
    // Starts at 4 to skip the frame nodes.
    for (int node = 4; node < written.GetNumNodes(); ++node) {
        EXPECT_EQ(read.GetNode(node).x, written.GetNode(node).x);
        EXPECT_EQ(read.GetNode(node).midside, written.GetNode(node).midside);
        EXPECT_EQ(read.GetNode(node).fixed, written.GetNode(node).fixed);
    }
    // Both halves come back with the partner link; the second half carries the stages.
    int halves = 0;
    read.ForEachListElement([&](const CMeshListElement *e) {
        halves += e->pairCode != CMeshListElement::Single ? 1 : 0;
        // 4 + 9 is Corner(1, 2) = 4 + 2 * 4 + 1 in a grid three cells wide. That top corner
        // belongs only to top-row cells, so the match picks a top-row element.
        if (e->pairCode == CMeshListElement::SecondHalf && e->corners[1] == 4 + 9)
            EXPECT_EQ(e->materials.Get(2), 0); // top row, excavated from stage 3
    });
    // Each of the 6 quadrilaterals comes back as two list elements.
    EXPECT_EQ(halves, 12);
    EXPECT_EQ(read.GetNodeRestraintType(5), RestraintY);
    EXPECT_EQ(read.GetNodeRestraintSide(6), 1);
    // Node 7 had only a prescribed value and no restraint type.
    EXPECT_EQ(read.GetNodeRestraintType(7), RestraintFree);
    EXPECT_EQ(read.GetNode(4).Extras().stagedDisplacement.Get(),
              written.GetNode(4).Extras().stagedDisplacement.Get());
    // Without staged data a restrained node reads back with factors 1 and no releases.
    EXPECT_EQ(read.GetNode(5).Extras().stagedDisplacement.Get().stageFactor1.GetAtStage(100), 1.0);
    // The empty region is kept as well, so there are 2 regions.
    ASSERT_EQ(read.GetMappedRegions().size(), 2u);
    EXPECT_EQ(read.GetMappedRegions()[0].sideNodes[0], Region().sideNodes[0]);
    EXPECT_EQ(read.GetMappedRegions()[0].sideNew, Region().sideNew);
}

TEST_F(MeshFileTest, VexeloMeshRoundTripsInfiniteElementsAndPorePressures)
{
    CModelRecord model;
    // The record's stage count, 12, is the number of stages the file keeps.
    model.GetAnalysisSettings().SetNumStages(12);
    CVexeloMesh written(nullptr), read(nullptr);
    written.SetModelRecordPointer(&model);
    read.SetModelRecordPointer(&model);
    // A 2 x 2 grid with two triangles per cell: 8 elements.
    Tri6Grid(written, 2, 2);
    AddRestraints(written);
    CMeshSupport &support = written.GetSupport();
    support.AddInfiniteNode(100, 50, 0);
    support.AddInfiniteNode(101, 50, 1);
    ASSERT_TRUE(support.AddInfiniteElement4(6, 4, 101, 100));
    ASSERT_TRUE(support.AddInfiniteElement6(4, 5, 6, 101, 102, 100));
    // Indices 0 and 11 are the first and last of the 12 stages, with arrays of different lengths.
    written.GetPorePressureArray(0) = {1.5, -2.5, 3.0};
    written.GetPorePressureArray(11) = {7.0};
    RoundTrip(written, read);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(read.GetNumElements(), 8);
    // The file keeps 12 stages; later stages repeat stage 12.
    read.ForEachListElement([&](const CMeshListElement *e) {
        if (e->materials.Get(0) == 2) {
            EXPECT_EQ(e->materials.Get(11), 3);
            EXPECT_EQ(e->materials.Get(kLastStage), 3);
        }
    });
    const CMeshSupport &back = read.GetSupport();
    ASSERT_EQ(back.GetNumInfiniteElements(), 2);
    // Element 0 is the four-noded infinite element, so its last two slots come back as -1.
    std::array<int, 6> nodes {};
    back.GetInfiniteElementNodes(0, nodes);
    EXPECT_EQ(nodes[4], -1);
    EXPECT_EQ(nodes[5], -1);
    EXPECT_TRUE(back.HasInfiniteElements());
    EXPECT_EQ(read.GetPorePressureArray(0), written.GetPorePressureArray(0));
    EXPECT_EQ(read.GetPorePressureArray(11), std::vector<double> {7.0});
}

TEST_F(MeshFileTest, FrameNodesOnlyWriteTheCountFourAndReadBackEmpty)
{
    PlainMesh written, read;
    // The node is added and popped again so that only the four frame nodes remain.
    written.AddNode(1, 1, false, false);
    written.GetMutableNodes().pop_back(); // the four frame nodes stay
    ASSERT_TRUE(written.WriteMeshFile(path("first.msh")));
    ASSERT_TRUE(read.ReadMeshFile(path("first.msh")));
    EXPECT_EQ(read.GetNumNodes(), 0);

    CTokenFile file;
    ASSERT_TRUE(file.Open(path("first.msh"), CTokenFile::kModeRead));
    ASSERT_TRUE(file.FindSection("Nodes", true));
    std::int32_t count = 0;
    ASSERT_TRUE(file.ReadInt(count));
    // The Nodes section holds just the count 4 and nothing after it, and reading it back gives an
    // empty mesh.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(file.GetLoadedRemaining(), 0);
}

TEST_F(MeshFileTest, AMeshOfTheOtherClassIsNotRead)
{
    PlainMesh plain;
    Tri6Grid(plain, 1, 1);
    ASSERT_TRUE(plain.WriteMeshFile(path("plain.msh")));
    // The base sections are read, then the infinite nodes are missing.
    CVexeloMesh vexelo(nullptr);
    EXPECT_FALSE(vexelo.ReadMeshFile(path("plain.msh")));
    // Reading stops at the first missing section but keeps what it has read so far: the grid's 2
    // triangles.
    EXPECT_EQ(vexelo.GetNumElements(), 2);
    // A Vexelo mesh file has no mapped regions.
    CVexeloMesh full(nullptr);
    Tri6Grid(full, 1, 1);
    ASSERT_TRUE(full.WriteMeshFile(path("vexelo.msh")));
    PlainMesh other;
    EXPECT_FALSE(other.ReadMeshFile(path("vexelo.msh")));
    // A mesh that is not empty reads nothing.
    EXPECT_FALSE(plain.ReadMeshFile(path("plain.msh")));
    EXPECT_FALSE(PlainMesh().ReadMeshFile(path("missing.msh")));
}

// One section rewritten with the given content.
QByteArray WithSection(const QString &source, const QByteArray &name, const QByteArray &content,
                       const QString &target)
{
    CTokenFile in, out;
    if (!in.Open(source, CTokenFile::kModeRead) || !out.Open(target, CTokenFile::kModeWrite))
        return {};
    // Copies every section in directory order, byte for byte, except the named one, which gets the
    // new content instead.
    for (const CTokenFile::DirectoryEntry &entry : in.GetDirectory()) {
        in.FindSection(entry.name, true);
        // The section's size is whatever is still loaded once FindSection has found it.
        QByteArray data(int(in.GetLoadedRemaining()), '\0');
        in.Read(data.data(), data.size());
        out.BeginSection(entry.name);
        const QByteArray &written = entry.name == name ? content : data;
        out.WriteBytes(written.constData(), written.size());
    }
    out.Close();
    // Gives an empty array when either file cannot be opened or the target cannot be read; the
    // test asserts against that.
    return ReadAll(target);
}

// Packs each value as 4 bytes in the host's byte order, the form in which the mesh file's integers
// are read here.
QByteArray Ints(std::initializer_list<std::int32_t> values)
{
    QByteArray bytes;
    for (std::int32_t v : values)
        bytes.append(reinterpret_cast<const char *>(&v), 4);
    return bytes;
}

TEST_F(MeshFileTest, RecordsOutsideTheFileAreRefused)
{
    PlainMesh plain;
    Tri6Grid(plain, 1, 1);
    ASSERT_TRUE(plain.WriteMeshFile(path("good.msh")));
    struct Case
    {
        const char *what;
        QByteArray section;
        QByteArray content;
    };
    // Each case replaces a whole section with a few integers. For example, a count of 2 is less
    // than the four frame nodes, and a count of 1000000 needs far more than the 4 bytes the
    // section holds.
    const Case cases[] = {
        {"node count below the frame", "Nodes", Ints({2})},
        {"more nodes than bytes", "Nodes", Ints({1000000})},
        {"stage count above the limit", "Elements", Ints({306, -1})},
        {"positive element type", "Elements", Ints({1, 0, 1, 4, 5, 6, -1, -1, -1, 1, -1})},
        {"element node outside the nodes", "Elements",
         Ints({1, 0, 0, 4, 5, 999, -1, -1, -1, 1, -1})},
        {"no end marker", "Elements", Ints({1})},
        {"restraint node outside the nodes", "Restraints", Ints({9999})},
        {"region count beyond the bytes", "MappedRegions", Ints({100000000})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(
            WithSection(path("good.msh"), c.section, c.content, path("bad.msh")).isEmpty());
        // A fresh mesh for each case, since a mesh that is not empty would refuse any file.
        PlainMesh mesh;
        EXPECT_FALSE(mesh.ReadMeshFile(path("bad.msh")));
    }
}

} // namespace
