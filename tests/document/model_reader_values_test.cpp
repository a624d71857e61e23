// The model reader as the model builder's reader: the values and the entity lists it hands over
// after a whole read, and a model cut short anywhere read without a crash.
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "model/model_entity_codes.h"
#include "model_reader_test_mesh.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace readertest;

TEST_F(TempEnvironment, ParsedModelGivesTheBuilderItsValuesAndBoundaries)
{
    const auto fx = fixtures::FixtureBuilder()
                        .opening(fixtures::ElementKind::Tri3, 200)
                        .materialBoundary()
                        .kirschField(10, 0.5)
                        .stages(3)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    TestMesh mesh;
    CollectingSink sink;
    CModelTextReader reader(fx.modelFile, nullptr, &sink);
    reader.SetParseTarget(&mesh, nullptr);
    ASSERT_TRUE(reader.ParseModel(QString())) << sink.errors.join('\n').toStdString();

    const CModelFileValues &values = reader.GetValues();
    EXPECT_DOUBLE_EQ(values.programVersion, 6.0);
    EXPECT_EQ(values.numStages, 3);
    EXPECT_EQ(values.title, fx.setup.title);
    EXPECT_EQ(values.stageNames, QStringList({"Stage 1", "Stage 2", "Stage 3"}));
    ASSERT_EQ(values.materials.size(), 2u);
    EXPECT_EQ(values.materials[1].name, "Damaged rock");
    EXPECT_DOUBLE_EQ(values.materials[0].elastic.poissonsRatio, fx.setup.field.poissonRatio);
    EXPECT_DOUBLE_EQ(values.materials[1].mohrCoulomb.residualCohesion,
                     fx.setup.strength.cohesion / 2);
    // The constant field stress: sigma 1 vertical (10), sigma 3 horizontal (5).
    EXPECT_EQ(values.fieldStress.type, 0);
    EXPECT_DOUBLE_EQ(values.fieldStress.constant.sigmaOne, 10);
    EXPECT_DOUBLE_EQ(values.fieldStress.constant.sigmaThree, 5);
    EXPECT_DOUBLE_EQ(values.fieldStress.constant.angle, 90);

    // The keyed geometry's external boundary, the opening and the material boundary.
    CBoundaryList &boundaries = reader.GetBoundaryList();
    ASSERT_EQ(boundaries.GetCount(), int(fx.mesh.boundaries.size()));
    int openings = 0;
    for (int i = 0; i < boundaries.GetCount(); ++i)
        openings += boundaries.GetAt(i)->GetKind() == ModelKind::Excavation;
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(reader.GetBoltList().GetCount(), 0);
}

TEST_F(TempEnvironment, ModelCutShortAnywhereIsReadWithoutACrash)
{
    const auto fx = fixtures::FixtureBuilder()
                        .rectangle(fixtures::ElementKind::Quad8, 3, 2, 30, 20)
                        .stages(2)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    QFile file(fx.modelFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString cut = path("cut.fea");
    // The file may end anywhere in its last part (the interface section); before it, a cut loses
    // a required part and is refused with a message.
    const qsizetype interface = whole.indexOf("\ninterface:");
    ASSERT_GT(interface, 0);
    for (int step = 1; step < 120; ++step) {
        const qsizetype length = whole.size() * step / 120;
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(length));
        out.close();
        TestMesh mesh;
        CollectingSink sink;
        CModelTextReader reader(cut, nullptr, &sink);
        reader.SetParseTarget(&mesh, nullptr);
        const bool read = reader.ParseModel(QString());
        if (length <= interface)
            EXPECT_FALSE(read) << "cut at " << length;
        if (!read)
            EXPECT_FALSE(sink.errors.isEmpty()) << "cut at " << length;
    }
}
