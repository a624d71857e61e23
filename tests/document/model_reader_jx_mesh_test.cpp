// The model reader filling the document's mesh.
#include "document/jx_reader_mesh.h"
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "mesh/jx_mesh.h"
#include "model_reader_test_mesh.h"
#include "temp_environment.h"

#include <map>
#include <vector>

using namespace readertest;

TEST_F(TempEnvironment, ModelReaderFillsTheDocumentMesh)
{
    const auto fx = fixtures::FixtureBuilder()
                        .opening(fixtures::ElementKind::Tri6, 200)
                        .kirschField(10, 0.5)
                        .stages(2)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    JXMesh mesh;
    CJXReaderMesh target(mesh);
    CollectingSink sink;
    CModelTextReader reader(fx.modelFile, nullptr, &sink);
    ASSERT_TRUE(reader.ReadModel(&target, nullptr, true)) << sink.errors.join('\n').toStdString();
    EXPECT_TRUE(sink.warnings.isEmpty()) << sink.warnings.join('\n').toStdString();
    EXPECT_EQ(mesh.GetNumNodes(), fx.mesh.nodeCount() + 4);
    EXPECT_EQ(mesh.GetNumElements(), fx.mesh.elementCount());
    EXPECT_TRUE(mesh.HasMidsideNodes());
    EXPECT_EQ(reader.GetNumBoundaries(), 2);

    // An excavated element has material 0 from stage 2 on.
    mesh.BuildElementTable();
    int excavated = -1;
    for (int e = 0; e < fx.mesh.elementCount() && excavated < 0; ++e) {
        if (fx.mesh.excavated[e])
            excavated = e;
    }
    ASSERT_GE(excavated, 0);
    int material = -1;
    ASSERT_TRUE(mesh.GetElementStageMaterial(excavated, 1, material));
    EXPECT_EQ(material, 0);
    ASSERT_TRUE(mesh.GetElementStageMaterial(excavated, 0, material));
    EXPECT_EQ(material, fx.mesh.materials[excavated]);
}

namespace {

// The mesh's topology in numbers: each edge (in the order the pool lists them) by its ends,
// its two elements and its four fan neighbours, each element by its edges, each node by the
// entry edge of its fan. Two meshes built by the same steps give the same numbers.
std::vector<long long> TopologyNumbers(const JXMesh &mesh)
{
    std::map<const void *, long long> position;
    long long edges = 0;
    mesh.ForEachLiveEdge([&](const CMeshEdge *e) { position[e] = edges++; });
    long long elements = 0;
    mesh.ForEachListElement([&](const CMeshListElement *e) { position[e] = elements++; });
    auto at = [&](const void *record) { return record ? position.at(record) : -1LL; };
    std::vector<long long> numbers;
    mesh.ForEachLiveEdge([&](const CMeshEdge *e) {
        numbers.insert(numbers.end(),
                       {e->nodeA, e->nodeB, at(e->left), at(e->right), at(e->nextA),
                        at(e->previousA), at(e->nextB), at(e->previousB), e->midside,
                        e->references});
    });
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int k = 0; k < 3; ++k)
            numbers.insert(numbers.end(), {at(e->edges[k]), e->corners[k], e->midsides[k]});
    });
    for (const CMeshNode &node : mesh.GetNodes())
        numbers.push_back(at(node.edge));
    return numbers;
}

// The same nodes and elements added through the mesh's own calls, its edge lookup held as a
// new mesh holds it.
void RebuildWithLookup(const JXMesh &read, JXMesh &mesh)
{
    for (int node = JXMesh::kFrameNodeCount; node < read.GetNumNodes(); ++node)
        mesh.AddNode(read.GetNode(node).x, read.GetNode(node).y, false, false);
    read.ForEachListElement([&](const CMeshListElement *e) {
        const auto &c = e->corners;
        const auto &m = e->midsides;
        const bool quadratic = m[0] >= 0;
        if (e->pairCode == CMeshListElement::FirstHalf)
            return; // added with its second half
        if (e->pairCode == CMeshListElement::SecondHalf) {
            const CMeshListElement *f = e->previous;
            if (quadratic)
                mesh.AddQuad8(c[0], c[1], c[2], f->corners[1], m[0], m[1], f->midsides[0],
                              f->midsides[1], 1);
            else
                mesh.AddQuad4(c[0], c[1], c[2], f->corners[1], 1);
        } else if (quadratic) {
            mesh.AddTriangle6(c[0], c[1], c[2], m[0], m[1], m[2], 1, true);
        } else {
            mesh.AddTriangle3(c[0], c[1], c[2], 1, true);
        }
    });
}

} // namespace

// The reader builds the mesh finding each element's edges in the fans of its nodes instead of
// in a lookup of every edge by node pair: the lookup is never filled, and the mesh is the one the
// lookup would have given, edge for edge and link for link.
TEST_F(TempEnvironment, ModelReaderBuildsTheMeshWithoutTheEdgeLookup)
{
    for (const fixtures::ElementKind kind :
         {fixtures::ElementKind::Tri6, fixtures::ElementKind::Tri3, fixtures::ElementKind::Quad8,
          fixtures::ElementKind::Quad4}) {
        SCOPED_TRACE(fixtures::elementKindName(kind));
        const auto fx
            = fixtures::FixtureBuilder().opening(kind, 600).kirschField(10, 0.5).stages(2).write(
                path(fixtures::elementKindName(kind)));
        ASSERT_TRUE(fx.ok);
        JXMesh mesh;
        CJXReaderMesh target(mesh);
        CollectingSink sink;
        CModelTextReader reader(fx.modelFile, nullptr, &sink);
        ASSERT_TRUE(reader.ReadModel(&target, nullptr, true))
            << sink.errors.join('\n').toStdString();
        ASSERT_GT(mesh.GetNumEdges(), 0u);
        EXPECT_EQ(mesh.GetEdgeLookupSize(), 0u);

        JXMesh expected;
        RebuildWithLookup(mesh, expected);
        ASSERT_EQ(expected.GetEdgeLookupSize(), expected.GetNumEdges());
        EXPECT_EQ(TopologyNumbers(mesh), TopologyNumbers(expected));
        // Every edge is still found by its nodes, either way round.
        mesh.ForEachLiveEdge([&](const CMeshEdge *e) {
            ASSERT_EQ(mesh.FindEdge(e->nodeA, e->nodeB), e);
            ASSERT_EQ(mesh.FindEdge(e->nodeB, e->nodeA), e);
        });
    }
}
