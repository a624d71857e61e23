// Interaction diagrams of the four design codes, for their reference section and for a liner's
// own section, and the envelope list built over a mesh's liner elements.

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

// The outline of the code's reference section (kips and inches).
CGeoPointArray Outline(int code)
{
    CGeoPointArray points;
    ComputeEnvelopeOutline(code, CRCSection::ForCode(code), points);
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

struct Extent
{
    double minN = DBL_MAX, maxN = -DBL_MAX, maxM = 0;
};
Extent ExtentOf(const CGeoPointArray &points)
{
    Extent e;
    for (const CGeoPoint &p : points) {
        e.minN = std::min(e.minN, p.y);
        e.maxN = std::max(e.maxN, p.y);
        e.maxM = std::max(e.maxM, std::abs(p.x));
    }
    return e;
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
    EXPECT_TRUE(noLiner.outline.empty());
}

// A 0.1 m liner of 35 MPa concrete, per metre, worked out by hand for ACI 318-99: the steel is the
// reference section's 8 / 360 of the area, 0.002222 m2, yielding at 60 ksi = 413.685 MPa.
// Pure tension: -0.9 x 413.685 x 0.002222 = -0.8274 MN. Axial cap: 0.8 x 0.7 x (0.85 x 35 x
// (0.1 - 0.002222) + 413.685 x 0.002222) = 2.1438 MN, a fifth of 0.1 m x 100 MPa. Moments stay
// below 0.1 MN.m. The reference section's figures (about 770 kips, 3,470 kip-in) are not those
// of the liner in MN and MN.m.
TEST(CapacityEnvelope, LinerEnvelopeIsThatOfTheLinersOwnSection)
{
    const double steel = 0.1 * 8.0 / 360.0;
    const double fy = 60.0 * 6.894757293168361;
    const CGeoPointArray aci = LinerOutline(DesignCode::ACI318, Shotcrete(0.1, 35.0));
    ASSERT_EQ(aci.size(), 3998u);
    EXPECT_NEAR(aci[0].y, -0.9 * fy * steel, 1e-9);
    EXPECT_NEAR(aci[0].y, -0.8274, 1e-4);
    const Extent e = ExtentOf(aci);
    EXPECT_NEAR(e.maxN, 0.8 * 0.7 * (0.85 * 35.0 * (0.1 - steel) + fy * steel), 1e-9);
    EXPECT_NEAR(e.maxN, 2.1438, 1e-4);
    EXPECT_NEAR(e.minN, aci[0].y, 1e-12);
    EXPECT_GT(e.maxM, 0.02);
    EXPECT_LT(e.maxM, 0.1);
    // Every code gives the liner a capacity of the same size.
    for (int code : {DesignCode::CSA_A23_3, DesignCode::Eurocode2, DesignCode::BS8110}) {
        SCOPED_TRACE(code);
        const Extent other = ExtentOf(LinerOutline(code, Shotcrete(0.1, 35.0)));
        EXPECT_GT(other.maxN, 1.5);
        EXPECT_LT(other.maxN, 3.5);
        EXPECT_LT(other.minN, -0.5);
        EXPECT_GT(other.minN, -1.0);
        EXPECT_LT(other.maxM, 0.1);
    }
    // The steel follows the depth, so a liner three times as thick carries three times the load;
    // a stronger one carries more.
    EXPECT_NEAR(ExtentOf(LinerOutline(DesignCode::ACI318, Shotcrete(0.3, 35.0))).maxN, 3 * e.maxN,
                1e-9);
    EXPECT_GT(ExtentOf(LinerOutline(DesignCode::ACI318, Shotcrete(0.1, 50.0))).maxN, e.maxN);
}

// In kips and inches, a strip 1 in wide and 20 in deep of the reference concrete is the reference
// section cut to 1/18 of its width: its outline is the reference one divided by 18.
TEST(CapacityEnvelope, LinerOfTheReferenceConcreteScalesTheReferenceOutline)
{
    CUnitSystem ksi(kUnitsImperialKsi);
    for (int code : {DesignCode::ACI318, DesignCode::CSA_A23_3, DesignCode::Eurocode2}) {
        SCOPED_TRACE(code);
        const CGeoPointArray reference = Outline(code);
        const CGeoPointArray strip = LinerOutline(code, Shotcrete(20.0, 3.0), ksi);
        ASSERT_EQ(strip.size(), reference.size());
        for (std::size_t i = 0; i < strip.size(); i += 97) {
            EXPECT_NEAR(strip[i].x, reference[i].x / 18.0, 1e-6 * (1 + std::abs(reference[i].x)))
                << i;
            EXPECT_NEAR(strip[i].y, reference[i].y / 18.0, 1e-6 * (1 + std::abs(reference[i].y)))
                << i;
        }
    }
}

TEST(CapacityEnvelope, LinerGivenByAreaAndInertiaIsTheRectangleTheyDescribe)
{
    CLinerProperty byArea = Shotcrete(0.5, 35.0);
    byArea.geometryByThickness = false;
    byArea.area = 0.1;
    byArea.momentOfInertia = 0.1 * 0.1 * 0.1 / 12.0;
    const CGeoPointArray a = LinerOutline(DesignCode::ACI318, byArea);
    const CGeoPointArray t = LinerOutline(DesignCode::ACI318, Shotcrete(0.1, 35.0));
    ASSERT_EQ(a.size(), t.size());
    for (std::size_t i = 0; i < a.size(); i += 101) {
        EXPECT_NEAR(a[i].x, t[i].x, 1e-9) << i;
        EXPECT_NEAR(a[i].y, t[i].y, 1e-9) << i;
    }
    // A liner without a depth or a strength has no envelope.
    for (const CLinerProperty &none : {Shotcrete(0.0, 35.0), Shotcrete(0.1, 0.0),
                                       Shotcrete(-0.1, 35.0), Shotcrete(0.1, std::nan(""))})
        EXPECT_TRUE(LinerOutline(DesignCode::ACI318, none).empty());
    byArea.area = 0.0;
    EXPECT_TRUE(LinerOutline(DesignCode::ACI318, byArea).empty());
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
    // Properties of the same section give the same outline.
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
    SetForces(0, 0, 0.01, 0.5); // well inside every outline of a 0.1 m liner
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
