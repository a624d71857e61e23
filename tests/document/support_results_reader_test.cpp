// The model reader reads the bolt result files of every stage into its bolt elements.
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "framework/settings/unit_system.h"
#include "model_reader_test_mesh.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace readertest;

namespace {

// Fixture that writes stage result files into the temporary directory and returns their paths.
class SupportResultsReader : public TempEnvironment
{
protected:
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString file = path(name);
        WriteAll(file, text);
        return file;
    }
};

} // namespace

TEST_F(SupportResultsReader, BoltResultsOfStagesAndStrengthReductionStagesReachTheElements)
{
    const auto fx = fixtures::FixtureBuilder()
                        .rectangle(fixtures::ElementKind::Tri3, 3, 2)
                        .stages(3)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    QByteArray text = ReadAll(fx.modelFile);
    // The bolt sections are inserted just before the "solve" line so the reader takes them as part
    // of the model. The second search covers CR line endings.
    qsizetype solve = text.indexOf("\nsolve\n");
    if (solve < 0)
        solve = text.indexOf("\nsolve\r");
    ASSERT_GE(solve, 0);
    // The bonded bolt has two elements, (0,0)-(1,1) and (1,1)-(2,2). The anchored bolt has one
    // element.
    text.insert(solve + 1,
                "bonded bolts:\n"
                "1 type: bonded element: 3 x: 0 y: 0\n"
                "x: 1 y: 1 material: bolt2 group: 4\n"
                "2 element: 4 x: 1 y: 1 and: x: 2 y: 2\n"
                "\n"
                "anchored bolts:\n"
                "3 type: anchored element: 5 x: 5 y: 5\n"
                "x: 6 y: 6 material: bolt1 group: 9\n"
                "\n");
    WriteAll(fx.modelFile, text);

    CUnitSystem units;
    CollectingSink sink;
    TestMesh mesh;
    CModelTextReader reader(fx.modelFile, &units, &sink);
    ASSERT_TRUE(reader.ReadModel(&mesh, nullptr, true)) << sink.errors.join('\n').toStdString();
    ASSERT_EQ(reader.GetNumBolts(), 2);
    ASSERT_EQ(reader.GetNumBoltElements(0), 2);
    // With three stages and no removal stage given, the bonded bolt's removal stage is 3.
    ASSERT_EQ(reader.GetBoltRemovalStage(0), 3);
    const QByteArray bonded1 = QByteArray::number(reader.GetModelBolt(0).elements[0].number);
    const QByteArray bonded2 = QByteArray::number(reader.GetModelBolt(0).elements[1].number);
    const QByteArray anchored = QByteArray::number(reader.GetModelBolt(1).elements[0].number);
    // Each stage file gives the anchored bolt stress 2 and the two bonded elements s and 2s. It
    // uses the element numbers the reader assigned.
    auto stageText = [&](int bondedStress) {
        return "# bolt results\nid: " + anchored + " stress: 2 yield: 0\n" + "id: " + bonded1
            + " stress: " + QByteArray::number(bondedStress) + " yield: 0\nid: " + bonded2
            + " stress: " + QByteArray::number(2 * bondedStress) + " yield: 1\n";
    };
    reader.GetStageSupportFiles()
        = QStringList {writeFile("model.x01", stageText(10)), writeFile("model.x02", stageText(20)),
                       writeFile("model.x03", stageText(30))};
    reader.GetSrfSupportFiles() = QStringList {writeFile("model.y01", stageText(40))};

    // Without the flag nothing is read.
    EXPECT_TRUE(reader.ReadSupportResults(1));
    std::vector<double> values;
    EXPECT_EQ(reader.GetBoltElementValues(0, 0, 2, values, 1), 0);

    reader.SetSupportResultsFlag(true);
    ASSERT_TRUE(reader.GetSupportResultsFlag());
    EXPECT_TRUE(reader.ReadSupportResults(1));
    // The single strength-reduction file moves the removal stage from 3 to 4.
    EXPECT_EQ(reader.GetBoltRemovalStage(0), 4);
    ASSERT_EQ(reader.GetBoltElementValues(0, 0, 2, values, 1), 3);
    // At stage 0, s = 10: the start is 10, the shared node is (10 + 20) / 2 = 15, and the end is
    // 20.
    EXPECT_EQ(values, (std::vector<double> {10, 15, 20}));
    ASSERT_EQ(reader.GetBoltElementValues(0, 3, 2, values, 1), 3);
    // Stage 3 is the strength-reduction stage, read from model.y01 with s = 40.
    EXPECT_EQ(values, (std::vector<double> {40, 60, 80}));
    const double area = reader.GetBoltProperty(reader.GetBoltPropertyIndex(0)).area;
    ASSERT_EQ(reader.GetBoltElementValues(0, 1, 1, values, 1), 3);
    // Stage 1 has s = 20, so the bonded bolt's end stress is 40 and its end force is 40 times the
    // area of its bolt property.
    EXPECT_DOUBLE_EQ(values[2], 40 * area);
    // The bonded bolt's second element is given yield 1 in every file.
    EXPECT_EQ(reader.GetBoltElementYieldCode(0, 1, 2), 1);
    // Bonded bolts carry no shear force.
    EXPECT_EQ(reader.GetBoltElementValues(0, 0, 3, values, 1), 0);
}
