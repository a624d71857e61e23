// Interaction diagrams of the four design codes for their reference section, drawn in the units
// of each unit system, and the envelope list built over a mesh's liner elements.

#include "framework/app/list_data_array.h"
#include "framework/settings/unit_system.h"
#include "model/capacity_envelope.h"
#include "model/capacity_envelope_list.h"
#include "model/liner_property.h"
#include "tests/mesh/mesh_test_support.h"
#include "tests/mesh/support_test_mesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// The outline of the code's reference section (kips and kip-inches).
CGeoPointArray Outline(int code)
{
    CGeoPointArray points;
    ComputeEnvelopeOutline(code, points);
    return points;
}

// The outline of a liner's envelope in the unit system.
CGeoPointArray LinerOutline(int code, const CLinerProperty &liner,
                            const CUnitSystem &units = CUnitSystem(kUnitsMetricMPa))
{
    CCapacityEnvelope envelope;
    envelope.designCode = code;
    EXPECT_TRUE(ComputeCapacityEnvelope(&envelope, &liner, units));
    return envelope.outline;
}

CLinerProperty Shotcrete(double thickness, double strength)
{
    CLinerProperty liner;
    liner.thickness = thickness;
    liner.peakCompressiveStrength = strength;
    return liner;
}

struct CodeCase
{
    int code;
    double firstN; // pure tension
    int firstSteps; // points between the first and the balanced point
    double balancedM;
    double balancedN;
    std::size_t points;
};

TEST(CapacityEnvelope, EveryCodeStartsInPureTensionAndPassesItsBalancedPoint)
{
    const CodeCase cases[] = {
        {DesignCode::ACI318, -432.0, 998, 3473.50, 287.06, 3998},
        {DesignCode::CSA_A23_3, -408.0, 998, 3660.01, 305.66, 3998},
        {DesignCode::Eurocode2, -417.3913043478261, 999, 3835.18, 313.86, 3999},
        {DesignCode::BS8110, -417.3913043478261, 999, 3536.05, 297.15, 4000},
    };
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.code);
        const CGeoPointArray points = Outline(c.code);
        ASSERT_EQ(points.size(), c.points);
        EXPECT_NEAR(points[0].x, 0.0, 1e-9);
        EXPECT_NEAR(points[0].y, c.firstN, 1e-9);
        const CGeoPoint balanced = points[std::size_t(c.firstSteps + 1)];
        EXPECT_NEAR(balanced.x, c.balancedM, 0.005);
        EXPECT_NEAR(balanced.y, c.balancedN, 0.005);
        // The second half runs back with the moment negated, ending in pure tension again.
        EXPECT_NEAR(points.back().x, 0.0, 1e-9);
        EXPECT_NEAR(points.back().y, c.firstN, 1e-9);
        const CGeoPoint negativeBalanced = points[points.size() - 1001];
        EXPECT_NEAR(negativeBalanced.x, -c.balancedM, 0.005);
        EXPECT_NEAR(negativeBalanced.y, c.balancedN, 0.005);
    }
}

TEST(CapacityEnvelope, AxialForceIsCappedExceptForEurocode)
{
    const std::pair<int, double> caps[] = {{DesignCode::ACI318, 771.4559999999999},
                                           {DesignCode::CSA_A23_3, 754.96704},
                                           {DesignCode::BS8110, 735.4434782608696}};
    for (const auto &[code, cap] : caps) {
        SCOPED_TRACE(code);
        double largest = -DBL_MAX;
        for (const CGeoPoint &p : Outline(code))
            largest = std::max(largest, p.y);
        EXPECT_DOUBLE_EQ(largest, cap);
    }
    // BS 8110 closes the two halves at its apex.
    const CGeoPointArray bs = Outline(DesignCode::BS8110);
    EXPECT_DOUBLE_EQ(bs[1999].x, 0.0);
    EXPECT_DOUBLE_EQ(bs[1999].y, 735.4434782608696);
    // Eurocode 2 has no cap: its deepest neutral axis carries more than the other caps.
    double largest = -DBL_MAX;
    for (const CGeoPoint &p : Outline(DesignCode::Eurocode2))
        largest = std::max(largest, p.y);
    EXPECT_GT(largest, 771.4559999999999);
}

TEST(CapacityEnvelope, UnknownCodeGivesNoPointsAndMissingEnvelopeFails)
{
    EXPECT_TRUE(Outline(6).empty());
    EXPECT_TRUE(Outline(1).empty());
    const CLinerProperty liner;
    EXPECT_TRUE(LinerOutline(6, liner).empty());
    EXPECT_FALSE(ComputeCapacityEnvelope(nullptr, &liner, CUnitSystem()));
    CCapacityEnvelope noLiner;
    EXPECT_TRUE(ComputeCapacityEnvelope(&noLiner, nullptr, CUnitSystem()));
    EXPECT_EQ(noLiner.outline.size(), 3998u);
}

// The reference section's figures are kips and kip-inches; a model's liner forces are in its own
// force unit and its moments in that unit times its length unit. A kip is 4.4482216152605 kN,
// 1,000 lbs, half a short ton and 0.45359237 tonnes; an inch is 0.0254 m or 1/12 ft.
struct UnitCase
{
    int system;
    const char *forceUnit;
    double perKip; // force unit per kip
    double perInch; // length unit per inch
};

constexpr double kKipInMN = 4.4482216152605e-3;

const UnitCase kUnitCases[] = {
    {kUnitsMetricMPa, "MN", kKipInMN, 0.0254},
    {kUnitsMetricKPa, "kN", kKipInMN * 1000.0, 0.0254},
    {kUnitsMetricTonnes, "tonnes", 0.45359237, 0.0254},
    {kUnitsImperialKsf, "kips", 1.0, 1.0 / 12.0},
    {kUnitsImperialKsi, "kips", 1.0, 1.0 / 12.0},
    {kUnitsImperialPsf, "lbs", 1000.0, 1.0 / 12.0},
    {kUnitsImperialPsi, "lbs", 1000.0, 1.0 / 12.0},
    {kUnitsImperialTons, "tons", 0.5, 1.0 / 12.0},
};

// Pure tension, the axial cap and the balanced point of each code, in the model's units: the
// reference figures times the size of a kip (and of an inch for the moments). Taking kN for MN,
// or kips and inches for any other unit, misses them by a factor of a thousand or more.
TEST(CapacityEnvelope, TheReferenceEnvelopeIsDrawnInTheModelsForceAndLengthUnits)
{
    struct Point
    {
        int code;
        std::size_t index; // 0 pure tension, else the balanced point of the positive half
        double M, N; // kip-inches, kips
        double tolerance; // of the reference figure
    };
    const Point points[] = {
        {DesignCode::ACI318, 0, 0.0, -432.0, 1e-9},
        {DesignCode::ACI318, 999, 3473.50, 287.06, 0.005},
        {DesignCode::CSA_A23_3, 999, 3660.01, 305.66, 0.005},
        {DesignCode::Eurocode2, 0, 0.0, -417.3913043478261, 1e-9},
        {DesignCode::BS8110, 1000, 3536.05, 297.15, 0.005},
    };
    const std::pair<int, double> caps[] = {{DesignCode::ACI318, 771.4559999999999},
                                           {DesignCode::CSA_A23_3, 754.96704},
                                           {DesignCode::BS8110, 735.4434782608696}};
    for (const UnitCase &u : kUnitCases) {
        const CUnitSystem units(u.system);
        SCOPED_TRACE(GetUnitSystemName(u.system).toStdString());
        ASSERT_EQ(units.GetForceLabel(kUnitStyleNormal), u.forceUnit);
        const double perKipInch = u.perKip * u.perInch;
        for (const Point &p : points) {
            SCOPED_TRACE(testing::Message() << "code " << p.code << ", point " << p.index);
            const CGeoPointArray outline = LinerOutline(p.code, Shotcrete(0.3, 35.0), units);
            ASSERT_GT(outline.size(), p.index);
            EXPECT_NEAR(outline[p.index].x, p.M * perKipInch,
                        (p.tolerance + 1e-6 * p.M) * perKipInch);
            EXPECT_NEAR(outline[p.index].y, p.N * u.perKip,
                        (p.tolerance + 1e-6 * std::abs(p.N)) * u.perKip);
        }
        for (const auto &[code, cap] : caps) {
            double largest = -DBL_MAX;
            for (const CGeoPoint &q : LinerOutline(code, Shotcrete(0.3, 35.0), units))
                largest = std::max(largest, q.y);
            EXPECT_NEAR(largest, cap * u.perKip, 1e-6 * cap * u.perKip) << "code " << code;
        }
    }
}

// The envelope belongs to a liner property by its name only: thin or thick, weak or strong, every
// liner gets the same outline.
TEST(CapacityEnvelope, EveryLinerGetsTheSameOutline)
{
    const CUnitSystem units(kUnitsMetricKPa);
    for (int code :
         {DesignCode::ACI318, DesignCode::CSA_A23_3, DesignCode::Eurocode2, DesignCode::BS8110}) {
        SCOPED_TRACE(code);
        const CGeoPointArray thin = LinerOutline(code, Shotcrete(0.1, 35.0), units);
        CLinerProperty byArea = Shotcrete(0.0, 0.0);
        byArea.geometryByThickness = false;
        byArea.area = 2.0;
        byArea.momentOfInertia = 0.5;
        EXPECT_EQ(LinerOutline(code, Shotcrete(0.5, 60.0), units), thin);
        EXPECT_EQ(LinerOutline(code, byArea, units), thin);
        CCapacityEnvelope none;
        none.designCode = code;
        ASSERT_TRUE(ComputeCapacityEnvelope(&none, nullptr, units));
        EXPECT_EQ(none.outline, thin);
    }
}

TEST(CapacityEnvelope, MatchAxesStraightOrCrosswiseOnlyWhenSelected)
{
    CCapacityEnvelope envelope; // x moment (6092), y axial force (6091)
    bool swapped = true;
    EXPECT_FALSE(envelope.MatchAxes(6092, 6091, swapped));
    envelope.selected = true;
    EXPECT_TRUE(envelope.MatchAxes(6092, 6091, swapped));
    EXPECT_FALSE(swapped);
    EXPECT_TRUE(envelope.MatchAxes(6091, 6092, swapped));
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(envelope.MatchAxes(6093, 6091, swapped));
    EXPECT_FALSE(envelope.IsForProperty(1));
    EXPECT_TRUE(envelope.IsForProperty(0));
}

// A 2 x 1 grid with liner elements of properties 1 and 3 (numbered from 1) along its bottom.
class EnvelopeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 2, 1);
        const std::array<int, 4> noLayers {-1, -1, -1, -1};
        auto &support = mesh.GetSupport();
        support.AddBeamElement(1, g.Node(0, 0), g.Node(1, 0), supporttest::InstalledFrom(0), 1,
                               noLayers, 0);
        support.AddBeamElement(2, g.Node(1, 0), g.Node(2, 0), supporttest::InstalledFrom(1), 3,
                               noLayers, 0);
        properties.resize(3);
        properties[0].name = QStringLiteral("Shotcrete");
        properties[1].name = QStringLiteral("Unused");
        properties[2].name = QStringLiteral("Concrete");
    }
    void SetForces(int element, int stage, double moment, double axial)
    {
        CBeamElement &e = mesh.GetSupport().GetMutableBeamElement(element);
        e.momentEnd1.Set(stage, moment);
        e.momentEnd2.Set(stage, moment - 1.0);
        e.axialForce.Set(stage, axial);
    }
    JXMesh mesh;
    std::vector<CLinerProperty> properties;
};

TEST_F(EnvelopeListTest, FourEnvelopesPerUsedPropertyInCodeOrder)
{
    CCapacityEnvelopeList list(&properties, &mesh);
    EXPECT_EQ(list.GetCount(false), 0);
    CQBX_ListDataArray selection;
    ASSERT_TRUE(list.FillSelectionList(selection));
    ASSERT_EQ(list.GetCount(false), 8);
    const QStringList names {"Shotcrete: ACI 318 99", "Shotcrete: CSA A23.3 94",
                             "Shotcrete: EuroCode 2", "Shotcrete: BS8110",
                             "Concrete: ACI 318 99",  "Concrete: CSA A23.3 94",
                             "Concrete: EuroCode 2",  "Concrete: BS8110"};
    ASSERT_EQ(selection.Items().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(selection.Items()[std::size_t(i)].name, names[i]);
        EXPECT_EQ(selection.Items()[std::size_t(i)].value, i);
        EXPECT_FALSE(selection.Items()[std::size_t(i)].checked);
        EXPECT_EQ(list.GetEnvelope(i).linerProperty, i < 4 ? 0 : 2);
    }
    // Every property gets the same outline.
    EXPECT_FALSE(list.GetEnvelope(1).outline.empty());
    EXPECT_EQ(list.GetEnvelope(1).outline, list.GetEnvelope(5).outline);
    // A second fill does not build again.
    ASSERT_TRUE(list.FillSelectionList(selection));
    EXPECT_EQ(list.GetCount(false), 8);
}

TEST_F(EnvelopeListTest, SelectionGoesThroughListsOfTheSameLengthOnly)
{
    CCapacityEnvelopeList list(&properties, &mesh);
    CQBX_ListDataArray selection;
    list.FillSelectionList(selection);
    CQBX_ListDataArray shorter = selection;
    shorter.Items().pop_back();
    for (CNamedEntry &item : shorter.Items())
        item.checked = true;
    EXPECT_EQ(list.ApplySelection(shorter, false), 0);
    EXPECT_EQ(list.GetCount(true), 0);

    selection.Items()[0].checked = true;
    selection.Items()[6].checked = true;
    EXPECT_EQ(list.ApplySelection(selection, false), 8);
    EXPECT_EQ(list.GetCount(true), 2);
    int x = -1, y = -1;
    EXPECT_TRUE(list.GetCommonAxes(x, y));
    EXPECT_EQ(x, LinerQuantity::Moment);
    EXPECT_EQ(y, LinerQuantity::AxialForce);

    CQBX_ListDataArray refreshed;
    list.FillSelectionList(refreshed);
    EXPECT_TRUE(refreshed.Items()[0].checked);
    EXPECT_TRUE(refreshed.Items()[6].checked);
    EXPECT_FALSE(refreshed.Items()[1].checked);
}

TEST_F(EnvelopeListTest, NoSelectionHasNoCommonAxesAndLeavesOutputs)
{
    CCapacityEnvelopeList list(&properties, &mesh);
    int x = 7, y = 9;
    EXPECT_FALSE(list.GetCommonAxes(x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

TEST_F(EnvelopeListTest, InsideOnlyForASelectedEnvelopeOfTheElementsProperty)
{
    CCapacityEnvelopeList list(&properties, &mesh);
    SetForces(0, 0, 0.01, 0.5); // well inside every outline
    SetForces(1, 1, 0.01, 0.5);
    // Before the envelopes are built nothing is inside.
    EXPECT_FALSE(list.IsInsideSelectedEnvelope(0, 0, 0));

    CQBX_ListDataArray selection;
    list.FillSelectionList(selection);
    EXPECT_FALSE(list.IsInsideSelectedEnvelope(0, 0, 0)); // none selected
    selection.Items()[0].checked = true; // ACI of property 0
    list.ApplySelection(selection, false);
    EXPECT_TRUE(list.IsInsideSelectedEnvelope(0, 0, 0));
    // Element 1 belongs to property 2, which has no selected envelope.
    EXPECT_FALSE(list.IsInsideSelectedEnvelope(2, 1, 1));

    // Far beyond the outline, and a moment never computed.
    SetForces(0, 0, 1.0e6, 50.0);
    EXPECT_FALSE(list.IsInsideSelectedEnvelope(0, 0, 0));
    SetForces(0, 0, DBL_MAX, 50.0);
    EXPECT_FALSE(list.IsInsideSelectedEnvelope(0, 0, 0));
    // The moment is the larger of the two end moments.
    SetForces(0, 0, 0.01, 0.5);
    EXPECT_DOUBLE_EQ(CCapacityEnvelopeList::GetLinerValue(mesh, 0, 0, LinerQuantity::Moment), 0.01);
    EXPECT_EQ(CCapacityEnvelopeList::GetLinerValue(mesh, 0, 0, 9), DBL_MAX);
    EXPECT_EQ(CCapacityEnvelopeList::GetLinerValue(mesh, 5, 0, 0), DBL_MAX);
}

TEST(CapacityEnvelopeList, WithoutMeshOrPropertiesBuildsNothing)
{
    std::vector<CLinerProperty> properties(2);
    CCapacityEnvelopeList noMesh(&properties, nullptr);
    CQBX_ListDataArray selection;
    EXPECT_FALSE(noMesh.FillSelectionList(selection));
    JXMesh mesh;
    CCapacityEnvelopeList noTable(nullptr, &mesh);
    EXPECT_FALSE(noTable.FillSelectionList(selection));
    EXPECT_EQ(noTable.GetCount(false), 0);
}

} // namespace

namespace {

TEST_F(EnvelopeListTest, MeshAnswerSkipsUninstalledElementsAndNeedsAList)
{
    CCapacityEnvelopeList list(&properties, &mesh);
    CQBX_ListDataArray selection;
    list.FillSelectionList(selection);
    selection.Items()[4].checked = true; // ACI of the element's property 3 (index 2)
    list.ApplySelection(selection, false);
    SetForces(1, 1, 1.0e6, 50.0);
    EXPECT_TRUE(IsLinerOutsideSelectedEnvelopes(&list, mesh, 1, 1));
    EXPECT_FALSE(IsLinerOutsideSelectedEnvelopes(nullptr, mesh, 1, 1));
    // Element 1 is installed from stage index 1.
    SetForces(1, 0, 1.0e6, 50.0);
    EXPECT_FALSE(IsLinerOutsideSelectedEnvelopes(&list, mesh, 1, 0));
    SetForces(1, 1, 0.01, 0.5);
    EXPECT_FALSE(IsLinerOutsideSelectedEnvelopes(&list, mesh, 1, 1));
    EXPECT_FALSE(IsLinerOutsideSelectedEnvelopes(&list, mesh, 7, 1));
}

} // namespace
