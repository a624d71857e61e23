// Clipboard texts of picked liners and of material-query points read from a file, byte by byte.
#include "comma_decimal_locale.h"
#include "document/copied_data.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <array>
#include <cfloat>
#include <clocale>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// One liner of three elements on nodes 4-5-6-7 along y = 0; element results per (slot, layer).
class FakeLiners : public ILinerTableSource
{
public:
    // Result values of one element; with the defaults every row shows axial 10, moments 1.5 and
    // -2, shear 0.25, hoop values 7 and 8, and yield 0, which prints as No.
    struct Element
    {
        bool installed = true;
        int type = 0;
        double axial = 10, startMoment = 1.5, endMoment = -2, shear = 0.25;
        int yield = 0;
        double hoopForce = 7, hoopMoment = 8;
    };
    // Three elements in slots 0 to 2; GetBeamElementNodes makes the element in a slot run from
    // node 4 + slot to node 5 + slot.
    std::vector<Element> elements {3};
    int layers = 1;
    // Entries here replace an element's forces and yield for one layer; at() falls back to the
    // slot's element for any layer that is not listed.
    std::map<std::pair<int, int>, Element> layerResults; // (slot, layer) of layered elements
    // Layers not listed report -1; the composite test marks layer 1 of slot 0 with 1, and that
    // layer then prints as a joint with blank forces.
    std::map<std::pair<int, int>, int> jointLayers; // (slot, layer) -> composite flag
    // The liner reports this kind and index; the picks {1002, 1, 0} and {1005, 1, 0} carry the
    // same pair and list its rows, while {1003, 0, 5} carries another pair and lists none.
    int sourceKind = 1;
    int sourceIndex = 0;

    const Element &at(int slot, int layer) const
    {
        const auto found = layerResults.find({slot, layer});
        return found != layerResults.end() ? found->second : elements[size_t(slot)];
    }
    int GetNumBeams() const override { return 1; }
    void GetBeamSource(int, int &kind, int &index) const override
    {
        kind = sourceKind;
        index = sourceIndex;
    }
    int GetNumBeamElements(int) const override { return int(elements.size()); }
    int GetBeamLayerCount(int) const override { return layers; }
    bool IsBeamElementInstalled(int, int slot, int) const override
    {
        return elements[size_t(slot)].installed;
    }
    int GetBeamElementType(int, int slot) const override { return elements[size_t(slot)].type; }
    int GetCompositeLayerFlag(int, int slot, int layer) const override
    {
        const auto found = jointLayers.find({slot, layer});
        return found != jointLayers.end() ? found->second : -1;
    }
    int GetLayerInterfaceFlag(int, int, int, int) const override { return 1; }
    // Slot 0 gives 0.500 and slot 2 gives 2.500 in the three-decimal Distance column.
    double GetBeamElementDistance(int, int slot) const override { return 0.5 + slot; }
    double GetAxialForce(int, int slot, int, int layer) const override
    {
        return at(slot, layer).axial;
    }
    double GetStartMoment(int, int slot, int, int layer) const override
    {
        return at(slot, layer).startMoment;
    }
    double GetEndMoment(int, int slot, int, int layer) const override
    {
        return at(slot, layer).endMoment;
    }
    double GetShearForce(int, int slot, int, int layer) const override
    {
        return at(slot, layer).shear;
    }
    double GetHoopForce(int, int slot, int, int) const override
    {
        return elements[size_t(slot)].hoopForce;
    }
    double GetHoopMoment(int, int slot, int, int) const override
    {
        return elements[size_t(slot)].hoopMoment;
    }
    int GetYieldCode(int, int slot, int, int layer) const override { return at(slot, layer).yield; }
    bool GetBeamElementNodes(int, int slot, int &a, int &b) const override
    {
        a = 4 + slot;
        b = 5 + slot;
        return true;
    }
    bool GetNodeXY(int node, double &x, double &y) const override
    {
        // Node 4 sits at x = 0 on y = 0, so the element in slot 2, on nodes 6 and 7, prints its
        // ends as 2 0 3 0.
        x = node - 4;
        y = 0;
        return true;
    }
    // Constant joint results; they appear as 1, 2, 0.001 and 0.002 in the joint columns, and only
    // on a joint layer's row.
    bool GetInterfaceResults(int, int, int, double &normal, double &shear, double &normalDisp,
                             double &shearDisp) const override
    {
        normal = 1;
        shear = 2;
        normalDisp = 0.001;
        shearDisp = 0.002;
        return true;
    }
};

// The header begins with CRLF so the boundary title sits on its own line above it; each test
// appends its optional columns and the Yielded column after Shear_force.
const std::string kHeader = "\r\nLiner Elements\r\nStart_Node\tEnd_Node\tStart_Node_X\t"
                            "Start_Node_Y\tEnd_Node_X\tEnd_Node_Y\tDistance\tAxial_force\t"
                            "Moment_1\tMoment_2\tShear_force";

// Returns std::string so that EXPECT_EQ compares the exact bytes, CRs and tabs included.
std::string linerText(const FakeLiners &liners, std::vector<CLinerPick> picks,
                      const CLinerTableOptions &options = {})
{
    return FormatLinersText(liners, picks, 2, options).toStdString();
}

} // namespace

TEST(CopiedLinerData, OneStageModelListsEveryInstalledElementWithResults)
{
    FakeLiners liners;
    liners.elements[1].installed = false; // not in the stage: no row
    // Yield code 3 prints as Yes and the default 0 as No; every row ends with CRLF, and the table
    // ends with one more CRLF.
    liners.elements[2].yield = 3;
    EXPECT_EQ(linerText(liners, {{1002, 1, 0}}),
              "Excavation" + kHeader + "\tYielded"
                  + "\r\n4\t5\t0\t0\t1\t0\t0.500\t10\t1.5\t-2\t0.25\tNo"
                  + "\r\n6\t7\t2\t0\t3\t0\t2.500\t10\t1.5\t-2\t0.25\tYes\r\n\r\n");
}

TEST(CopiedLinerData, StagedModelNamesTheStageAndSkipsElementsWithoutResults)
{
    FakeLiners liners;
    // DBL_MAX forces mark slot 0 as having no results, and slot 2 is uninstalled, so only slot 1
    // is left: nodes 5 to 6, x from 1 to 2, distance 1.500.
    liners.elements[0] = {true, 0, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    liners.elements[2].installed = false;
    CLinerTableOptions options;
    // With multipleStages set, the title gains " on stage " followed by the stage name.
    options.multipleStages = true;
    options.stageName = "Excavate top";
    EXPECT_EQ(linerText(liners, {{1002, 1, 0}}, options),
              "Excavation on stage Excavate top" + kHeader + "\tYielded"
                  + "\r\n5\t6\t1\t0\t2\t0\t1.500\t10\t1.5\t-2\t0.25\tNo\r\n\r\n");
}

TEST(CopiedLinerData, OptionalColumnsFollowTheModel)
{
    FakeLiners liners;
    liners.elements.resize(1);
    liners.layers = 2;
    liners.elements[0].type = 1;
    // Layer 1 has its own forces 3, 4, 5 and 6, but as a joint layer it prints blanks in their
    // place.
    liners.layerResults[{0, 1}] = {true, 1, 3, 4, 5, 6};
    liners.jointLayers[{0, 1}] = 1;
    CLinerTableOptions options;
    // Axisymmetric adds the hoop columns, which come from the element and repeat unchanged on both
    // layer rows.
    options.axisymmetric = true;
    // Composite_Level prints the layer number plus one, so 1 for layer 0 and 2 for layer 1; layer
    // 0 is not a joint and prints a space in each joint column.
    options.compositeLiners = true;
    options.linerInterfaces = true;
    EXPECT_EQ(linerText(liners, {{1005, 1, 0}}, options),
              "Material Boundary" + kHeader
                  + "\tHoop_Force\tHoop_Moment\tYielded\tComposite_Level\tJoint_Normal_Stress\t"
                    "Joint_Shear_Stress\tJoint_Normal_Displacement\tJoint_Shear_Displacement"
                  // layer 0 of the layered element
                  + "\r\n4\t5\t0\t0\t1\t0\t0.500\t10\t1.5\t-2\t0.25\t7\t8\tNo\t1\t \t \t \t "
                  // layer 1, a joint layer: no forces, yielded by its interface, joint results
                  + "\r\n4\t5\t0\t0\t1\t0\t0.500\t \t \t \t \t7\t8\tYes\t2\t1\t2\t0.001\t0.002"
                  + "\r\n\r\n");
}

TEST(CopiedLinerData, PicksThatAreNoBoundaryGiveNoTextAtAll)
{
    FakeLiners liners;
    EXPECT_EQ(linerText(liners, {}), "");
    // An excavation and a structural interface picked together copy nothing.
    EXPECT_EQ(linerText(liners, {{1002, 1, 0}, {1006, 2, 0}}), "");
    // A boundary without a liner has its title and header only.
    EXPECT_EQ(linerText(liners, {{1003, 0, 5}}),
              "External Boundary" + kHeader + "\tYielded\r\n\r\n");
}

TEST(CopiedQueryRecords, EveryPolylineOfTheFileStartsAtDistanceZero)
{
    const std::vector<CQueryRecord> records
        = {{0, 0, 1.25, 0}, {3, 4, DBL_MAX, 0}, {100, 100, -2, 1}, {100, 101, 0.5, 1}};
    const std::string title = "Material Query (from file) \r\nPoint_x\tPoint_y\tDistance\tValue";
    // Each polyline gets a CRLF, the title and then its rows, with a blank line between blocks;
    // coordinates and distance use three decimals and values use five.
    EXPECT_EQ(FormatQueryRecordsText(records).toStdString(),
              "\r\n" + title + "\r\n0.000\t0.000\t0.000\t1.25000"
                  + "\r\n3.000\t4.000\t5.000\tNoValue" + "\r\n\r\n" + title
                  + "\r\n100.000\t100.000\t0.000\t-2.00000"
                  + "\r\n100.000\t101.000\t1.000\t0.50000");
    // With no records the text is the leading CRLF and the title alone.
    EXPECT_EQ(FormatQueryRecordsText({}).toStdString(), "\r\n" + title);
}

TEST(CopiedQueryRecords, NumbersKeepTheDecimalPointInACommaLocale)
{
    QString text;
    {
        // Only the C library's numeric locale uses a comma here, the braces restore it before the
        // check, and the text must still show decimal points.
        const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
        text = FormatQueryRecordsText({{0.5, 0, 1.5, 0}});
    }
    EXPECT_TRUE(text.endsWith("\r\n0.500\t0.000\t0.000\t1.50000")) << text.toStdString();
}

namespace {

// The bottom edge of a 2 x 1 quad mesh as the one boundary (an excavation) of a model.
class BottomEdge : public ILinerBoundarySource
{
public:
    // The mesh is held by reference, so it must outlive this object; the test builds one from a
    // mesh that lives to the end of the test.
    explicit BottomEdge(const JXMesh &mesh)
        : m_mesh(mesh)
    {
    }
    int GetNumBoundaries() const override { return 1; }
    // A single boundary of type 1 whose three points and three nodes both come from kNodes, so
    // points and nodes stay in step.
    int GetBoundaryType(int) const override { return 1; }
    int GetBoundaryNumPoints(int) const override { return 3; }
    int GetBoundaryPoints(int, CGeoPointArray &points) const override
    {
        points.clear();
        for (int node : kNodes)
            points.push_back({m_mesh.GetNode(node).x, m_mesh.GetNode(node).y});
        return 3;
    }
    int GetBoundaryNodes(int, std::vector<int> &nodes) const override
    {
        nodes.assign(std::begin(kNodes), std::end(kNodes));
        return 3;
    }
    static constexpr int kNodes[3] = {4, 5, 6};

private:
    const JXMesh &m_mesh;
};

} // namespace

TEST(CopiedLinerData, LinersOfTheMeshAreReadInTheirOwnDirection)
{
    JXMesh mesh;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 2; ++i)
            mesh.AddNode(2.5 * i, j, true, false);
    ASSERT_TRUE(mesh.AddQuad4(4, 5, 8, 7, 1));
    ASSERT_TRUE(mesh.AddQuad4(5, 6, 9, 8, 1));
    CMeshSupport &support = mesh.GetSupport();
    // Every stage is marked 1, so both elements exist in every stage.
    std::array<std::uint8_t, kMaxStages> installed {};
    installed.fill(1);
    const std::array<int, 4> noLayers {-1, -1, -1, -1};
    support.AddBeamElement(1, 4, 5, installed, 1, noLayers, 0);
    support.AddBeamElement(2, 6, 5, installed, 1, noLayers, 0); // drawn against the boundary
    support.SetAxialForceById(1, 1, 100);
    support.SetShearForceById(1, 1, -5);
    support.SetEndMomentsById(1, 1, 1, 2);
    support.SetAxialForceById(2, 1, 200);
    support.SetShearForceById(2, 1, 6);
    support.SetEndMomentsById(2, 1, 3, 4);
    support.SetYieldCodeById(2, 1, 1);
    // The two elements are joined into one liner along the boundary 4, 5, 6, as the count below
    // checks.
    support.BuildBeams(BottomEdge(mesh));
    ASSERT_EQ(support.GetNumBeams(), 1);

    const CMeshLinerTableSource source(mesh);
    const std::string rows = FormatLinersText(source, {{1002, 1, 0}}, 2, {}).toStdString();
    const std::string header = "Excavation" + kHeader + "\tYielded";
    // The second element runs 6 -> 5 in the file: its nodes and end moments are swapped.
    EXPECT_EQ(rows,
              header + "\r\n4\t5\t0\t0\t2.5\t0\t"
                  + FormatInCLocale("%.3f", source.GetBeamElementDistance(0, 0)).toStdString()
                  + "\t100\t1\t2\t-5\tNo\r\n5\t6\t2.5\t0\t5\t0\t"
                  + FormatInCLocale("%.3f", source.GetBeamElementDistance(0, 1)).toStdString()
                  + "\t200\t4\t3\t6\tYes\r\n\r\n");
    // The expected distances are read back from the source, so the text check above covers only
    // their formatting and this line checks their order along the boundary.
    EXPECT_LT(source.GetBeamElementDistance(0, 0), source.GetBeamElementDistance(0, 1));
}
