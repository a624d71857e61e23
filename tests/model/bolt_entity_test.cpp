// The bolt entity: its defaults, stage presence, keyed values and data-tip texts.
#include "entity_test_support.h"
#include "framework/files/file_section.h"
#include "framework/files/text_file.h"
#include "model/model_entity_lists.h"
#include "model/results_bolt.h"
#include "model/support_bolts.h"
#include "support_test_view.h"
#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

using supporttest::SupportView;

namespace {

// Builds a bolt with just two vertices and every other field at its default, so a test sets only
// the geometry. For example, MakeBolt(0, 0, 0, 2) gives a bolt of length 2.
CSupport_Bolts MakeBolt(double x0, double y0, double x1, double y1)
{
    CSupport_Bolts bolt;
    bolt.AppendPoint(x0, y0);
    bolt.AppendPoint(x1, y1);
    return bolt;
}

} // namespace

// Checks the defaults and the short tip of a fresh bolt. Stage in is 0 and stage out is 305, so
// both stage 0 and stage 304 count as installed. The tip's first line is the name of property 0 in
// the support view plus the type suffix. Because the bolt index is -1, no "Bolt Number" line
// appears. The stage prints one-based, so 0 shows as 1. The length from (10,10) to (13,14) is
// sqrt(3² + 4²) = 5.
TEST(BoltEntity, FreshBoltIsInstalledInEveryStageWithoutNumberOrRemoval)
{
    CSupport_Bolts bolt;
    EXPECT_EQ(bolt.Get_Bolt_Material_Type(), 0);
    EXPECT_EQ(bolt.Get_Stage_In(), 0);
    EXPECT_EQ(bolt.Get_Stage_Out(), 305);
    EXPECT_EQ(bolt.Get_Bolt_Index(), -1);
    EXPECT_EQ(bolt.GetKind(), 1010);
    EXPECT_EQ(bolt.GetLevel(), 2011);
    EXPECT_EQ(bolt.GetSelectedColor(), 255u);
    EXPECT_TRUE(bolt.IsEditable());
    EXPECT_TRUE(bolt.IsInstalled(0));
    EXPECT_TRUE(bolt.IsInstalled(304));
    EXPECT_EQ(bolt.GetTypeName(false), "Bolt");
    EXPECT_EQ(bolt.GetTypeName(true), "Bolts");

    SupportView view;
    bolt.AppendPoint(10, 10);
    bolt.AppendPoint(13, 14);
    // Mode 117 gives the short tip. Mode 118 appends the property details, as
    // DetailsPerTypeInMaximumModeOnly shows.
    const QString tip = bolt.GetBoltTipText(view.model, view.units, 117);
    EXPECT_EQ(tip,
              "Bolt 1 (End Anchored)\nInstalled in stage: 1\nBolt length: 5 "
                  + view.units.GetLengthLabel(kUnitStyleNormal));
}

// A stage in of -1 makes IsInstalled false for every stage tried, including -1 itself. The tip
// then prints "Removed in all stages" where it would print the installed stage.
TEST(BoltEntity, StageInMinusOneIsAbsentEverywhere)
{
    SupportView view;
    CSupport_Bolts bolt = MakeBolt(0, 0, 1, 0);
    bolt.SetStageIn(-1);
    for (int stage : {-1, 0, 1, 304})
        EXPECT_FALSE(bolt.IsInstalled(stage));
    EXPECT_TRUE(bolt.GetBoltTipText(view.model, view.units, 117)
                    .contains("\nRemoved in all stages\nBolt length"));
}

// The view's five stages are indices 0 to 4. A stage out of 5 lies past the last stage, so the tip
// has no removal line. A stage out of 4 prints one-based as "Removed in stage: 5", followed by two
// spaces. The bolt then counts as installed up to stage 3 only, so stage out is exclusive.
TEST(BoltEntity, RemovalLineOnlyBeforeTheLastStage)
{
    SupportView view; // five stages
    CSupport_Bolts bolt = MakeBolt(0, 0, 1, 0);
    bolt.SetStageIn(1);
    bolt.SetStageOut(5);
    EXPECT_FALSE(bolt.GetBoltTipText(view.model, view.units, 117).contains("Removed"));
    bolt.SetStageOut(4);
    EXPECT_TRUE(bolt.GetBoltTipText(view.model, view.units, 117)
                    .contains("\nInstalled in stage: 2\nRemoved in stage: 5  \nBolt length"));
    EXPECT_TRUE(bolt.IsInstalled(3));
    EXPECT_FALSE(bolt.IsInstalled(4));
}

// GetBoltPropertyType reads the boltType of the view's property at the bolt's index, so Tieback
// gives 4. Index 20 or a null model gives 0. With index 20 the detailed tip is empty.
TEST(BoltEntity, PropertyOutsideTheTableGivesNoTipAndTypeZero)
{
    SupportView view;
    CSupport_Bolts bolt = MakeBolt(0, 0, 1, 0);
    view.Bolt(3).boltType = CBoltProperty::Tieback;
    bolt.SetPropertyIndex(3);
    EXPECT_EQ(bolt.GetBoltPropertyType(&view.model), 4);
    bolt.SetPropertyIndex(20);
    EXPECT_EQ(bolt.GetBoltPropertyType(&view.model), 0);
    EXPECT_EQ(bolt.GetBoltPropertyType(nullptr), 0);
    EXPECT_TRUE(bolt.GetBoltTipText(view.model, view.units, 118).isEmpty());
}

// For each known type, mode 117 yields only the head and mode 118 appends type-specific details.
// Type 7 has no suffix and no details. Bolt index 6 prints as "Bolt Number: 7", and the length is
// 2.
TEST(BoltEntity, DetailsPerTypeInMaximumModeOnly)
{
    SupportView view;
    const CUnitSystem &u = view.units;
    const int s = kUnitStyleNormal;
    CSupport_Bolts bolt = MakeBolt(0, 0, 0, 2);
    bolt.SetBoltIndex(6);
    // The bolt keeps property index 0, so editing this reference changes what every later tip call
    // reads.
    CBoltProperty &p = view.Bolt(0);
    p.name = "Anchor";

    struct Case
    {
        int type;
        QString suffix;
        QString details;
    };
    // The detail values are the view's property defaults. Types 0 and 1 differ only in the suffix
    // and the residual tensile capacity, 0 versus 0.01.
    const std::vector<Case> cases = {
        {0, " (End Anchored)",
         "\nDiameter: 19 " + u.GetVerySmallLengthLabel(s) + "\nBolt modulus: 200000 "
             + u.GetPressureLabel(s) + "\nTensile capacity: 0.1 " + u.GetForceLabel(s)
             + "\nResidual Tensile capacity: 0 " + u.GetForceLabel(s) + "\nPre-tensioning: 0 "
             + u.GetForceLabel(s) + "\nOut-of-plane spacing: 1 " + u.GetLengthLabel(s)},
        {1, " (Fully Bonded)",
         "\nDiameter: 19 " + u.GetVerySmallLengthLabel(s) + "\nBolt modulus: 200000 "
             + u.GetPressureLabel(s) + "\nTensile capacity: 0.1 " + u.GetForceLabel(s)
             + "\nResidual Tensile capacity: 0.01 " + u.GetForceLabel(s) + "\nPre-tensioning: 0 "
             + u.GetForceLabel(s) + "\nOut-of-plane spacing: 1 " + u.GetLengthLabel(s)},
        {2, " (Plain Strand Cable)",
         "\nBorehole diameter: 48 " + u.GetVerySmallLengthLabel(s) + "\nCable diameter: 19 "
             + u.GetVerySmallLengthLabel(s) + "\nYoung's modulus of cable: 200000 "
             + u.GetPressureLabel(s) + "\nCable peak: 0.1 " + u.GetForceLabel(s)
             + "\nWater cement ratio: 0.35\nOut-of-plane spacing: 1 " + u.GetLengthLabel(s)
             + "\nFace plates: attached"},
        {3, " (Swellex / Split-Sets)",
         "\nTensile Capacity: 0.1 " + u.GetForceLabel(s) + "\nResidual tensile capacity: 0 "
             + u.GetForceLabel(s) + "\nTributary area: 232.5 " + u.GetVerySmallAreaLabel(s)
             + "\nYoung's modulus of bolt: 200000 " + u.GetPressureLabel(s)
             + "\nBond Strength: 0.17 " + u.GetBondStrengthLabel(s) + "\nShear Stiffness: 100 "
             + u.GetBondStrengthLabel(s) + "\nOut-of-plane spacing: 1 " + u.GetLengthLabel(s)
             + "\nFace plates: attached"},
        {4, " (Tieback)",
         "\nBolt diameter: 19 " + u.GetVerySmallLengthLabel(s) + "\nBolt modulus: 200000 "
             + u.GetPressureLabel(s) + "\nTensile capacity: 0.1 " + u.GetForceLabel(s)
             + "\nResidual Tensile capacity: 0 " + u.GetForceLabel(s) + "\nOut-of-plane spacing: 1 "
             + u.GetLengthLabel(s) + "\nBond Shear Stiffness: 100 " + u.GetBondStrengthLabel(s)
             + "\nBond Strength: 50 " + u.GetBondStrengthLabel(s) + "\nPre-tensioning: 0 "
             + u.GetForceLabel(s) + "\nBond Length: 20% (of bolt)"},
        {7, "", ""},
    };
    for (const Case &c : cases) {
        // Tags any failure in this iteration with the type being tried.
        SCOPED_TRACE(c.type);
        p.boltType = c.type;
        const QString head = "Anchor" + c.suffix
            + "\nBolt Number: 7\nInstalled in stage: 1\nBolt length: 2 " + u.GetLengthLabel(s);
        EXPECT_EQ(bolt.GetBoltTipText(view.model, u, 117), head);
        EXPECT_EQ(bolt.GetBoltTipText(view.model, u, 118), head + c.details);
    }
}

// A tieback's bond length prints as a percent while bondLengthAsPercentage holds, and otherwise as
// a length with its unit. A cable with bulges lists the bulge type's name and then each location
// as a percent. The unknown bulge type 9 leaves the name blank but still lists the locations.
TEST(BoltEntity, TiebackBondLengthAsValueAndCableBulges)
{
    SupportView view;
    CSupport_Bolts bolt = MakeBolt(0, 0, 0, 2);
    CBoltProperty &p = view.Bolt(0);
    p.boltType = CBoltProperty::Tieback;
    p.bondLengthPercentage = 40;
    EXPECT_TRUE(
        bolt.GetBoltTipText(view.model, view.units, 118).endsWith("\nBond Length: 40% (of bolt)"));
    p.bondLengthAsPercentage = false;
    p.bondLength = 1.5;
    EXPECT_TRUE(bolt.GetBoltTipText(view.model, view.units, 118)
                    .endsWith("\nBond Length: 1.5 " + view.units.GetLengthLabel(kUnitStyleNormal)));

    p.boltType = CBoltProperty::PlainStrandCable;
    p.facePlates = false;
    p.hasBulges = true;
    p.bulgeType = CBoltProperty::GarfordBulb25mm;
    p.SetBulgeLocations({25, 75});
    EXPECT_TRUE(bolt.GetBoltTipText(view.model, view.units, 118)
                    .endsWith("\nFace plates: not attached\nBulges: 25 mm Garford Bulb"
                              "\nBulge Locations: \n   Bulge 1: 25%\n   Bulge 2: 75%"));
    p.bulgeType = 9;
    EXPECT_TRUE(
        bolt.GetBoltTipText(view.model, view.units, 118).contains("\nBulges: \nBulge Locations: "));
}

// get_data_tip_text takes the tip mode from the viewport. Once SetSupportModelFinder({}) removes
// the finder, no model is reachable and the tip comes back empty. RespondsTo holds for queries 110
// to 112 but not 113.
TEST(BoltEntity, DataTipThroughTheViewNeedsTheModelRecord)
{
    SupportView view;
    CSupport_Bolts bolt = MakeBolt(20, 20, 22, 20);
    view.viewport.SetDataTipMode(117);
    view.viewport.SetHoverPoint(QPoint(5, 5)); // far from both vertices
    QString tip;
    bolt.get_data_tip_text(0, 0, 110, &view.viewport, tip);
    EXPECT_TRUE(tip.startsWith("Bolt 1 (End Anchored)\n"));
    SetSupportModelFinder({});
    bolt.get_data_tip_text(0, 0, 110, &view.viewport, tip);
    EXPECT_TRUE(tip.isEmpty());
    EXPECT_TRUE(bolt.RespondsTo(nullptr, &view.viewport, 110));
    EXPECT_TRUE(bolt.RespondsTo(nullptr, &view.viewport, 111));
    EXPECT_TRUE(bolt.RespondsTo(nullptr, &view.viewport, 112));
    EXPECT_FALSE(bolt.RespondsTo(nullptr, &view.viewport, 113));
}

// Gives each test a temporary directory whose files path() names.
class BoltExchange : public TempEnvironment
{
};

TEST_F(BoltExchange, ReadsValuesThenVerticesAndRequiresEveryValue)
{
    const QString path = this->path("bolt.txt");
    // Writes the body inside a "T" section with CRLF line ends, then reopens the file. It consumes
    // the "T start:" line itself so that the section reads only up to "T end:".
    const auto read = [&](const QByteArray &body) {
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
    };
    const QByteArray vertices = "vertices start:\r\ndpoint array start:\r\nnum points: 2\r\n"
                                "0: 1, 2\r\n1: 4, 6\r\ndpoint array end:\r\nvertices end:\r\n";
    // Maps "stage in" and "stage out" to the stages, "property" to the material type and
    // "lumiscope id" to the bolt index. The vertices block becomes the polyline.
    QBX_FileSection good
        = read("stage in: 2\r\nstage out: 4\r\nproperty: 3\r\nlumiscope id: 7\r\n" + vertices);
    CSupport_Bolts bolt;
    bolt.Exchange(good);
    EXPECT_EQ(bolt.Get_Stage_In(), 2);
    EXPECT_EQ(bolt.Get_Stage_Out(), 4);
    EXPECT_EQ(bolt.Get_Bolt_Material_Type(), 3);
    EXPECT_EQ(bolt.Get_Bolt_Index(), 7);
    ASSERT_EQ(bolt.GetNumVertices(), 2);
    EXPECT_EQ(bolt.GetVertex(1).x, 4);
    EXPECT_EQ(bolt.GetVertex(1).y, 6);

    // Without the "property" key, Exchange throws instead of keeping a default.
    QBX_FileSection missing = read("stage in: 2\r\nstage out: 4\r\nlumiscope id: 7\r\n" + vertices);
    CSupport_Bolts other;
    EXPECT_ANY_THROW(other.Exchange(missing));
}

// Clone carries over the property index, both stages, the bolt index and the vertices.
TEST(BoltEntity, CopyAndCloneKeepTheFields)
{
    CSupport_Bolts bolt = MakeBolt(0, 0, 3, 4);
    bolt.SetPropertyIndex(2);
    bolt.SetStageIn(1);
    bolt.SetStageOut(3);
    bolt.SetBoltIndex(5);
    const std::unique_ptr<CSupport_Bolts> copy = bolt.Clone();
    EXPECT_EQ(copy->Get_Bolt_Material_Type(), 2);
    EXPECT_EQ(copy->Get_Stage_In(), 1);
    EXPECT_EQ(copy->Get_Stage_Out(), 3);
    EXPECT_EQ(copy->Get_Bolt_Index(), 5);
    EXPECT_EQ(copy->GetNumVertices(), 2);
}

TEST_F(BoltExchange, BoltListReadsResultsBoltsAndDropsAnIncompleteOne)
{
    const QByteArray vertices = "    vertices start:\r\n      dpoint array start:\r\n"
                                "        num points: 2\r\n        0: 1, 2\r\n        1: 4, 6\r\n"
                                "      dpoint array end:\r\n    vertices end:\r\n";
    // The second bolt has no "stage out" key.
    QBX_FileSection section = entitytest::ReadSection(
        path("bolts.txt"),
        "  num bolts: 2\r\n  bolt 1 start:\r\n    stage in: 0\r\n    stage out: 3\r\n"
        "    property: 1\r\n    lumiscope id: 0\r\n"
            + vertices
            + "  bolt 1 end:\r\n  bolt 2 start:\r\n    stage in: 0\r\n    property: 1\r\n"
              "    lumiscope id: 1\r\n"
            + vertices + "  bolt 2 end:\r\n");
    // The list builds each entry through this factory, here as a CResultsBolt.
    CBoltList bolts([] { return std::make_unique<CResultsBolt>(); });
    // Read still succeeds when one bolt is incomplete: it drops that bolt and keeps the first.
    ASSERT_TRUE(bolts.Read(true, section));
    ASSERT_EQ(bolts.GetCount(), 1);
    const auto *bolt = dynamic_cast<const CResultsBolt *>(bolts.GetAt(0));
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->Get_Stage_Out(), 3);
    EXPECT_EQ(bolt->Get_Bolt_Material_Type(), 1);
    EXPECT_EQ(bolt->GetVertex(1).y, 6);
    // CloneEntity keeps the results class, not just the base bolt.
    const std::unique_ptr<CEntity> clone = bolt->CloneEntity();
    EXPECT_NE(dynamic_cast<const CResultsBolt *>(clone.get()), nullptr);
}
