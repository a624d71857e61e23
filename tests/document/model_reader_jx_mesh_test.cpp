// The model reader filling the document's mesh.
#include "document/jx_reader_mesh.h"
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "mesh/jx_mesh.h"
#include "model_reader_test_mesh.h"
#include "temp_environment.h"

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
