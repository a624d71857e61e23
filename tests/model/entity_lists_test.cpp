/*
 * Tests the lists that read model file sections into entities: CBoundaryList for boundaries, and
 * keyed lists such as bolts and traction groups that make their entities through a factory. Most
 * tests write a section body to a temporary file and read it with Read(true, ...); Read(false,
 * ...) writes a section instead. The tests cover tolerant reading, where gaps, unknown types and
 * missing values drop only the bad entry and report it to the sink. They also cover handing
 * entities to an entity manager with numbering per kind, and feeding boundaries to a fake mesh.
 */
#include "fixtures/fixture_builder.h"
#include "framework/files/text_file.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_lists.h"
#include "model/model_message_sink.h"
#include "tests/model/entity_test_support.h"
#include "tests/support/temp_environment.h"

#include <QDir>

#include <chrono>

namespace {

using entitytest::ReadSection;

class BoundaryListTest : public testsupport::TempEnvironment
{
protected:
    // Writes the body to section.txt in the temporary directory and reads it back as a section.
    QBX_FileSection Section(const QByteArray &body)
    {
        return ReadSection(env().path("section.txt"), body);
    }
    // A boundary entry of the given type with the vertices (x, y pairs).
    static QByteArray Entry(int number, const char *type, std::vector<double> xy,
                            const QByteArray &extra = {})
    {
        // Lines end in CR LF. The entry is wrapped in numbered start and end lines, with the type,
        // any extra lines, and then a point array.
        QByteArray text = "  boundary " + QByteArray::number(number) + " start:\r\n";
        text += "    type: \"" + QByteArray(type) + "\"\r\n" + extra;
        text += "    vertices start:\r\n      dpoint array start:\r\n";
        // The point count is half the number of values, so {0, 0, 10, 0, 10, 10} gives 3 points
        // numbered 0 to 2.
        text += "        num points: " + QByteArray::number(qsizetype(xy.size() / 2)) + "\r\n";
        // The loop needs both x and y, so an odd trailing value is skipped.
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
            text += "        " + QByteArray::number(qsizetype(i / 2)) + ": "
                + QByteArray::number(xy[i]) + ", " + QByteArray::number(xy[i + 1]) + "\r\n";
        text += "      dpoint array end:\r\n    vertices end:\r\n";
        text += "  boundary " + QByteArray::number(number) + " end:\r\n";
        return text;
    }
    // Gives the two values a joint entry needs; EntryMissingARequiredValueIsDroppedAlone shows
    // that an entry without the install stage is dropped.
    static QByteArray JointValues(int endCondition, int installStage)
    {
        return "    end condition: " + QByteArray::number(endCondition)
            + "\r\n    joint install stage: " + QByteArray::number(installStage) + "\r\n";
    }

    // Collects messages only for tests that attach it with SetMessageSink.
    CCollectingMessageSink sink;
};

// Writes a fixture model with an opening and a material boundary, scans for the geometry section's
// start line, and reads that section. Each boundary is then compared in order with the fixture's
// boundaries by kind, vertex coordinates and the point count of each segment.
TEST_F(BoundaryListTest, GeneratedModelFileGivesItsBoundariesInOrder)
{
    const fixtures::FixtureResult fx = fixtures::FixtureBuilder()
                                           .opening(fixtures::ElementKind::Tri3, 200)
                                           .materialBoundary()
                                           .write(env().path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CTextFile file;
    ASSERT_TRUE(file.OpenRead(fx.modelFile));
    QByteArrayView line;
    bool found = false;
    while (!found && file.ReadLine(line))
        found = line.startsWith("v6 geometry start");
    ASSERT_TRUE(found);
    QBX_FileSection section(true, "v6 geometry");
    section.ReadOrWrite(file);

    CBoundaryList list;
    list.SetMessageSink(&sink);
    ASSERT_TRUE(list.Read(true, section));
    EXPECT_TRUE(sink.GetMessages().isEmpty()) << sink.GetMessages().join('\n').toStdString();
    ASSERT_EQ(list.GetCount(), int(fx.mesh.boundaries.size()));
    // A list that has read entries owns them until they are moved to a manager.
    EXPECT_TRUE(list.OwnsEntities());
    for (int i = 0; i < list.GetCount(); ++i) {
        const fixtures::Boundary &expected = fx.mesh.boundaries[std::size_t(i)];
        // Fixture boundaries that are neither external nor excavation are expected to be
        // materials.
        const int kind = expected.type == fixtures::BoundaryType::External ? ModelKind::External
            : expected.type == fixtures::BoundaryType::Excavation          ? ModelKind::Excavation
                                                                           : ModelKind::Material;
        EXPECT_EQ(list.GetAt(i)->GetKind(), kind) << i;
        CGeoPointArray points;
        // GetPoints fills the array and returns the number of points.
        ASSERT_EQ(list.GetPoints(i, points), int(expected.vertices.size())) << i;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_DOUBLE_EQ(points[k].x, expected.vertices[k].x);
            EXPECT_DOUBLE_EQ(points[k].y, expected.vertices[k].y);
        }
        const CVexeloMeshablePoly *boundary = list.GetBoundary(i);
        for (std::size_t s = 0; s < expected.segmentPoints.size(); ++s)
            EXPECT_EQ(boundary->GetVertexPointListRef(int(s)).size(),
                      expected.segmentPoints[s].size())
                << i << " segment " << s;
    }
}

// The count says 3, but only entries 1 and 3 exist; both are read in file order and Read still
// succeeds.
TEST_F(BoundaryListTest, CountWithGapsReadsTheEntriesThatArePresent)
{
    QBX_FileSection section
        = Section("  num boundaries: 3\r\n" + Entry(1, "external", {0, 0, 10, 0, 10, 10})
                  + Entry(3, "material", {1, 1, 2, 2, 3, 3}));
    CBoundaryList list;
    ASSERT_TRUE(list.Read(true, section));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetKind(), ModelKind::External);
    EXPECT_EQ(list.GetAt(1)->GetKind(), ModelKind::Material);
    // Index 1 is the second entry read, the material with 3 points.
    EXPECT_EQ(list.GetNumPoints(1), 3);
}

TEST_F(BoundaryListTest, TypeWordsAreComparedWithoutCase)
{
    QBX_FileSection section
        = Section("  num boundaries: 1\r\n" + Entry(1, "External", {0, 0, 10, 0, 10, 10}));
    CBoundaryList list;
    ASSERT_TRUE(list.Read(true, section));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetKind(), ModelKind::External);
}

// The unknown type "pile" is counted as dropped and reported once with its type word, while
// "stage" is kept; Read still returns true.
TEST_F(BoundaryListTest, UnknownTypeIsReportedAndOnlyThatEntryIsDropped)
{
    QBX_FileSection section
        = Section("  num boundaries: 3\r\n" + Entry(1, "external", {0, 0, 10, 0, 10, 10})
                  + Entry(2, "pile", {1, 1, 2, 2}) + Entry(3, "stage", {1, 1, 2, 2}));
    CBoundaryList list;
    list.SetMessageSink(&sink);
    ASSERT_TRUE(list.Read(true, section));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetKind(), ModelKind::External);
    EXPECT_EQ(list.GetAt(1)->GetKind(), ModelKind::Stage);
    EXPECT_EQ(list.GetDroppedCount(), 1);
    ASSERT_EQ(sink.GetMessages().size(), 1);
    EXPECT_TRUE(sink.GetMessages()[0].contains("Cannot create boundary of type \"pile\""))
        << sink.GetMessages()[0].toStdString();
}

// After the first joint is dropped, the remaining joint is at index 0 with end condition 3, and
// the one message names the missing value.
TEST_F(BoundaryListTest, EntryMissingARequiredValueIsDroppedAlone)
{
    // The joint lacks its "joint install stage".
    QBX_FileSection section = Section("  num boundaries: 2\r\n"
                                      + Entry(1, "joint", {0, 0, 5, 5}, "    end condition: 2\r\n")
                                      + Entry(2, "joint", {0, 0, 5, 0}, JointValues(3, 1)));
    CBoundaryList list;
    list.SetMessageSink(&sink);
    ASSERT_TRUE(list.Read(true, section));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetJointEndCondition(0), 3);
    EXPECT_EQ(sink.GetMessages().size(), 1);
    EXPECT_TRUE(sink.GetMessages()[0].contains("joint install stage"))
        << sink.GetMessages()[0].toStdString();
}

// A count of INT_MAX with a single entry: reading stops at the end of the section with one
// boundary.
TEST_F(BoundaryListTest, HugeCountStopsAtTheEndOfTheSection)
{
    QBX_FileSection section
        = Section("  num boundaries: 2147483647\r\n" + Entry(1, "excavation", {0, 0, 1, 0, 1, 1}));
    CBoundaryList list;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(list.Read(true, section));
    EXPECT_EQ(list.GetCount(), 1);
    // Not a timing test: a loop over the count would not come back at all.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A zero count succeeds and leaves the list empty and not owning.
TEST_F(BoundaryListTest, ZeroCountLeavesTheListEmptyAndNotOwning)
{
    QBX_FileSection section = Section("  num boundaries: 0\r\n");
    CBoundaryList list;
    EXPECT_TRUE(list.Read(true, section));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.OwnsEntities());
}

// Without the count line, Read does not catch the section error; it reaches the caller as an
// exception.
TEST_F(BoundaryListTest, MissingCountRaisesTheSectionErrorToTheCaller)
{
    QBX_FileSection section = Section("  something: 1\r\n");
    CBoundaryList list;
    EXPECT_THROW(list.Read(true, section), QBX_FileSectionException);
}

// Joints and the pile_geotextile entry share one counter (0, 1, 2). Materials are numbered 0 and 1
// separately from the external boundary, which is also 0.
TEST_F(BoundaryListTest, MovingNumbersEachKindAndJointsShareOneCounter)
{
    QBX_FileSection section = Section(
        "  num boundaries: 6\r\n" + Entry(1, "joint", {0, 0, 1, 1}, JointValues(1, 0))
        + Entry(2, "pile_geotextile", {0, 1, 1, 2}, JointValues(1, 0))
        + Entry(3, "joint", {0, 2, 1, 3}, JointValues(1, 0)) + Entry(4, "material", {0, 2, 1, 3})
        + Entry(5, "external", {0, 0, 9, 0, 9, 9}) + Entry(6, "material", {0, 4, 1, 3}));
    CBoundaryList list;
    ASSERT_TRUE(list.Read(true, section));
    ASSERT_EQ(list.GetCount(), 6);
    // The pointers are taken before the move because the list is empty afterwards.
    std::vector<CEntity *> entities;
    for (int i = 0; i < list.GetCount(); ++i)
        entities.push_back(list.GetAt(i));
    CEntityManager manager;
    list.MoveToEntityManager(manager);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.OwnsEntities());
    EXPECT_EQ(manager.GetEntityCount(), 6);
    EXPECT_EQ(static_cast<CBound_Joint *>(entities[0])->GetJointIndex(), 0);
    EXPECT_EQ(static_cast<CBound_Joint *>(entities[1])->GetJointIndex(), 1);
    EXPECT_EQ(static_cast<CBound_Joint *>(entities[2])->GetJointIndex(), 2);
    EXPECT_EQ(static_cast<CBound_Material *>(entities[3])->GetMeshIndex(), 0);
    EXPECT_EQ(static_cast<CBound_External *>(entities[4])->GetMeshIndex(), 0);
    EXPECT_EQ(static_cast<CBound_Material *>(entities[5])->GetMeshIndex(), 1);
}

// AddToMesh returns 7, the number of entries. The recorded calls are one external and one
// excavation call with 3 vertices each, five internal calls with 2 points each whose kinds differ
// by type and joint end condition, and one structural call.
TEST_F(BoundaryListTest, BoundariesGoToTheMeshByKindWithJointKindsFromTheEndCondition)
{
    QBX_FileSection section = Section(
        "  num boundaries: 7\r\n" + Entry(1, "external", {0, 0, 9, 0, 9, 9})
        + Entry(2, "excavation", {1, 1, 2, 1, 2, 2}) + Entry(3, "stage", {0, 5, 9, 5})
        + Entry(4, "material", {0, 6, 9, 6}) + Entry(5, "joint", {0, 7, 9, 7}, JointValues(0, 0))
        + Entry(6, "joint", {0, 8, 9, 8}, JointValues(3, 0))
        + Entry(7, "pile_geotextile", {0, 3, 9, 3}, JointValues(2, 0)));
    CBoundaryList list;
    ASSERT_TRUE(list.Read(true, section));
    entitytest::FakeMesh mesh;
    EXPECT_EQ(list.AddToMesh(mesh, false), 7);
    const std::vector<std::string> expected = {
        "external 3",        "excavation 3",      "internal 2 kind 4", "internal 2 kind 3",
        "internal 2 kind 2", "internal 2 kind 9", "internal 2 kind 8", "structural 4",
    };
    EXPECT_EQ(mesh.calls, expected);
    // The two joints, entries 4 and 5, have joint mesh indices 2 and 3.
    EXPECT_EQ(list.GetJointMeshIndex(4), 2);
    EXPECT_EQ(list.GetJointMeshIndex(5), 3);
    EXPECT_EQ(list.GetJointMeshIndex(6), -1); // a structural interface is not a joint entry
    // The pile entry still reports the legacy joint type.
    EXPECT_EQ(list.GetLegacyType(6), CBoundaryList::LegacyJoint);
    std::vector<int> nodes;
    list.GetMeshNodes(mesh, 3, nodes); // the second internal boundary (after the stage one)
    EXPECT_EQ(nodes, std::vector<int>({301}));
    // The vector ends up holding only this call's node, so the previous result does not remain.
    list.GetMeshNodes(mesh, 1, nodes);
    EXPECT_EQ(nodes, std::vector<int>({200}));
}

// Reads two entries, writes them with Read(false, ...), checks the type words in the written text,
// then reads that text back. The copy must give the same kind, end condition 2 and install stage
// 4.
TEST_F(BoundaryListTest, WrittenSectionReadsBackTheSameBoundaries)
{
    QBX_FileSection section
        = Section("  num boundaries: 2\r\n" + Entry(1, "excavation", {0, 0, 1, 0, 1, 1})
                  + Entry(2, "joint", {0, 0, 5, 5}, JointValues(2, 4)));
    CBoundaryList list;
    ASSERT_TRUE(list.Read(true, section));
    QBX_FileSection written(false, "T");
    ASSERT_TRUE(list.Read(false, written));
    const QByteArray text = entitytest::Lines(written);
    EXPECT_TRUE(text.contains("type: \"excavation\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("type: \"joint\"")) << text.toStdString();

    QBX_FileSection again = Section(text);
    CBoundaryList copy;
    ASSERT_TRUE(copy.Read(true, again));
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(0)->GetKind(), ModelKind::Excavation);
    EXPECT_EQ(copy.GetJointEndCondition(1), 2);
    EXPECT_EQ(static_cast<CBound_Joint *>(copy.GetAt(1))->get_joint_install_stage(), 4);
}

// A bolt-like entity of the support layer, read through the keyed list.
class KeyedThing : public CEntity, public IKeyedModelEntity
{
public:
    // The id is exchanged with the required flag set; in the test below, the bolt without it is
    // dropped. The stage count passed in by the list is stored in stages.
    void ExchangeEntry(QBX_FileSection &section, int stageCount) override
    {
        section.ExchangeInt("lumiscope id", id, true);
        stages = stageCount;
    }
    // Stays -1 unless an id is read.
    int id = -1;
    int stages = 0;
};

// Bolts 1 and 3 are kept in order, bolt 2 is dropped with one message, and moving the bolts to the
// manager empties the list.
TEST_F(BoundaryListTest, KeyedListsDropOnlyTheEntryThatFails)
{
    QBX_FileSection section
        = Section("  num bolts: 3\r\n"
                  "  bolt 1 start:\r\n    lumiscope id: 4\r\n  bolt 1 end:\r\n"
                  "  bolt 2 start:\r\n    stage in: 1\r\n  bolt 2 end:\r\n"
                  "  bolt 3 start:\r\n    lumiscope id: 6\r\n  bolt 3 end:\r\n");
    CBoltList bolts([] { return std::make_unique<KeyedThing>(); });
    bolts.SetMessageSink(&sink);
    ASSERT_TRUE(bolts.Read(true, section));
    ASSERT_EQ(bolts.GetCount(), 2);
    EXPECT_EQ(static_cast<KeyedThing *>(bolts.GetAt(0))->id, 4);
    EXPECT_EQ(static_cast<KeyedThing *>(bolts.GetAt(1))->id, 6);
    EXPECT_EQ(sink.GetMessages().size(), 1);
    CEntityManager manager;
    bolts.MoveToEntityManager(manager);
    EXPECT_EQ(manager.GetEntityCount(), 2);
    EXPECT_EQ(bolts.GetCount(), 0);
}

// A plain Read of a traction group list succeeds but makes no entities. ReadWithSettings reads the
// entry, calls the callback once for each entity, and passes the count set by SetNumStages, here
// 7, to ExchangeEntry.
TEST_F(BoundaryListTest, TractionGroupsReadOnlyWithSettingsAndGetTheStageCount)
{
    const QByteArray body = "  num groups: 1\r\n"
                            "  group 1 start:\r\n    lumiscope id: 2\r\n  group 1 end:\r\n";
    CTractionGroupList groups([] { return std::make_unique<KeyedThing>(); });
    groups.SetNumStages(7);
    QBX_FileSection plain = Section(body);
    EXPECT_TRUE(groups.Read(true, plain));
    EXPECT_EQ(groups.GetCount(), 0);
    int prepared = 0;
    QBX_FileSection section = Section(body);
    ASSERT_TRUE(groups.ReadWithSettings([&](CEntity &) { ++prepared; }, true, section));
    ASSERT_EQ(groups.GetCount(), 1);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(static_cast<KeyedThing *>(groups.GetAt(0))->stages, 7);
}

} // namespace
