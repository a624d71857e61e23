// Descriptions of slope support properties for the analysis-information report.
#include "model/project_settings.h"
#include "model/slope_support_table.h"

#include <gtest/gtest.h>

namespace {

// Makes a property with only its name and type set, leaving every other field at its default.
CSlopeSupportProperty Support(const char *name, int type)
{
    CSlopeSupportProperty p;
    p.name = name;
    p.type = type;
    return p;
}

} // namespace

// Indices 1 and -1 both lie outside a one-record table, so the name and the description come back
// empty. Passing false gives only the name.
TEST(SlopeSupportTable, IndexOutsideTheTableGivesNoText)
{
    CSlopeSupportTable table;
    table.SetRecords({Support("Anchor", 0)});
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(table.GetDescription(1, true).isEmpty());
    EXPECT_TRUE(table.GetDescription(-1, true).isEmpty());
    EXPECT_TRUE(table.GetName(1).isEmpty());
    EXPECT_EQ(table.GetDescription(0, false), "Anchor");
}

// Type codes 0 to 6 select the support types listed below. Setting forceApplication[1] to 1 makes
// the tieback Passive, and the others stay Active. Without project settings the units are m and
// KN. A property whose bond or pullout strength is not constant gets an extra " and Material
// Dependent" line. The friction tieback prints its bond length with three decimals, while other
// numbers use shortest form.
TEST(SlopeSupportTable, DescriptionsByType)
{
    CSlopeSupportProperty anchor = Support("Anchor", 0);
    anchor.outOfPlaneSpacing = 1.5;
    anchor.tensileCapacity = 100;
    CSlopeSupportProperty tieback = Support("Tieback", 1);
    tieback.forceApplication[1] = 1;
    tieback.outOfPlaneSpacing = 2;
    tieback.tensileCapacity = 150;
    tieback.plateCapacity = 90;
    tieback.bondLengthInPercent = true;
    tieback.bondLengthPercentage = 30;
    tieback.bondStrength = 40;
    CSlopeSupportProperty nail = Support("Nail", 2);
    nail.bondStrengthConstant = false;
    CSlopeSupportProperty textile = Support("Textile", 3);
    textile.forceOrientation = 3;
    textile.orientationAngle = 30;
    textile.anchorage = 2;
    textile.shearStrengthModel = 2;
    textile.stripCoverage = 80;
    textile.tensileStrength = 25;
    textile.pulloutAdhesion = 5;
    textile.pulloutFrictionAngle = 28;
    CSlopeSupportProperty friction = Support("Friction", 4);
    friction.bondLength = 2.5;
    friction.shearStrengthModel = 1;
    friction.groutDiameter = 0.1;
    friction.pulloutStrengthConstant = false;
    CSlopeSupportProperty pile = Support("Pile", 5);
    pile.pileShearStrength = 12;
    CSlopeSupportProperty user = Support("User", 6);
    user.userForceOrientation = 1;
    CSlopeSupportTable table;
    table.SetRecords({anchor, tieback, nail, textile, friction, pile, user});

    EXPECT_EQ(table.GetDescription(0, true),
              "Anchor\nSupport Type: End Anchored\nForce Application: Active"
              "\nOut-of-Plane Spacing: 1.5 m\nAnchor Capacity: 100 KN");
    EXPECT_EQ(table.GetDescription(1, true),
              "Tieback\nSupport Type: Grouted Tieback\nForce Application: Passive"
              "\nOut-of-Plane Spacing: 2 m\nTensile Capacity: 150 KN\nPlate Capacity: 90 KN"
              "\nBond length: 30 percent\nBond Strength: 40 KN/m");
    EXPECT_TRUE(table.GetDescription(2, true).endsWith("\nBond Strength: 0 KN/m\n and Material "
                                                       "Dependent"));
    // forceOrientation 3 prints the user-defined angle, and anchorage 2 and shearStrengthModel 2
    // print as "Embedded End" and "Hyperbolic".
    EXPECT_EQ(table.GetDescription(3, true),
              "Textile\nSupport Type: GeoTextile\nForce Application: Active"
              "\nForce Orientation: User-Defined Angle: 30 degrees\nAnchorage: Embedded End"
              "\nShear Strength Model: Hyperbolic\nStrip Coverage: 80 percent"
              "\nTensile Strength: 25 KN/m\nPullout Strength Adhesion: 5 KN/m2"
              "\nPullout Strength Friction Angle: 28 degrees");
    EXPECT_EQ(table.GetDescription(4, true),
              "Friction\nSupport Type: Grouted Tieback (with friction)\nForce Application: Active"
              "\nBond length: 2.500 m\nOut-of-Plane Spacing: 0 m\nTensile Capacity: 0 KN"
              "\nPlate Capacity: 0 KN\nPullout Strength Adhesion: 0 KN/m2"
              "\nPullout Strength Friction Angle: 0 degrees\n and Material Dependent"
              "\nShear Strength Model: Linear\nGrout Diameter: 0.1 m");
    EXPECT_EQ(table.GetDescription(5, true),
              "Pile\nSupport Type: Micro-Pile\nForce Application: Active"
              "\nOut-of-Plane Spacing: 0 m\nPile Shear Strength: 12 KN");
    EXPECT_EQ(table.GetDescription(6, true),
              "User\nSupport Type: User Defined Support\nForce Application: Active"
              "\nForce Orientation: Tangent to Slip Surface");
}

// The table reads the units from the settings passed in: unitSystem 1 turns m, KN and KN/m2 into
// ft, lb and lb/ft2.
TEST(SlopeSupportTable, ImperialProjectUsesImperialWords)
{
    CProjectSettings::Values values;
    values.unitSystem = 1;
    const CProjectSettings settings(values);
    CSlopeSupportProperty friction = Support("Friction", 4);
    CSlopeSupportTable table(&settings);
    table.SetRecords({friction});
    const QString text = table.GetDescription(0, true);
    EXPECT_TRUE(text.contains("\nBond length: 0.000 ft"));
    EXPECT_TRUE(text.contains("\nTensile Capacity: 0 lb"));
    EXPECT_TRUE(text.contains("\nPullout Strength Adhesion: 0 lb/ft2"));
    EXPECT_FALSE(text.contains(" m\n"));
    EXPECT_FALSE(text.contains("KN"));
}
