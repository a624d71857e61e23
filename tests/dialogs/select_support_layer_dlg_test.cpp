// The Select Support Layer dialog on a mesh with two composite liners (one with a joint layer,
// one without) and a structural interface: its rows, the right-clicked item, the choices written
// into the model, and an empty table for a model without layered support.
#include "../mesh/support_test_mesh.h"

#include "dialogs/select_support_layer_dlg.h"
#include "model/model_record.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace supporttest;

namespace {

// The fixture meshes a 3 by 2 quad grid with two layered liner segments on its bottom edge and one
// structural interface. It then names the model's properties so that each row label can be
// checked.
class SelectSupportLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g = QuadGrid(mesh, 3, 2);
        // Composite liners 1 and 2 of the model: layered base elements on the bottom edge.
        s.AddBeamElement(1, g.Node(0, 0), g.Node(1, 0), InstalledFrom(0), 21,
                         std::array {-1, -1, -1, -1}, 0);
        // The second segment shares node (1, 0) with the first, and each segment uses its own
        // liner definition, 21 or 22.
        s.AddBeamElement(2, g.Node(1, 0), g.Node(2, 0), InstalledFrom(0), 22,
                         std::array {-1, -1, -1, -1}, 0);
        s.SetLayeredLinerDef(21, 4, std::array {0, 1, 0, 0}, std::array {0, 0, 0, 0}, 2);
        s.SetLayeredLinerDef(22, 0, std::array {1, 0, 0, 0}, std::array {0, 0, 0, 0}, 0);
        s.ExpandLayeredLiners();
        // Structural interface 1 along y = 1 from x = 0 to x = 1.
        const int c0 = mesh.AddNode(0, 1, true, false);
        const int c1 = mesh.AddNode(1, 1, true, false);
        // The new nodes are passed in the opposite order to the grid nodes, so each grid node is
        // paired with the new node at the same coordinates.
        s.AddJointElement(1, 0, g.Node(0, 1), g.Node(1, 1), c1, c0, -1, -1);
        // Each face gets the element to the left of the edge walked in one direction, so face1 and
        // face2 lie on opposite sides of the interface.
        s.GetMutableJointElement(0).face1Element = LeftOf(mesh, g.Node(1, 1), g.Node(0, 1));
        s.GetMutableJointElement(0).face2Element = LeftOf(mesh, g.Node(0, 1), g.Node(1, 1));
        // These steps run in this order and end with BuildStructuralInterfaces. Its result is the
        // structural item that the tests see as item 5000.
        s.SetJointEndMastersFromCoordinates();
        s.BuildJointNeighbourLists();
        s.BuildLinkedNodes();
        s.ApplyStructuralJoints(std::vector<int> {1, 40, 0, 6, 0});
        s.SetStructuralLinerDef(0, 1, std::array {2, 0});
        s.UpdateJointStageNodes();
        s.BuildStructuralInterfaces();

        CModelProperties &p = model.GetModelProperties();
        p.linerProperties[0].name = "Shotcrete";
        p.linerProperties[1].name = "Steel sets";
        p.jointProperties[0].name = "Slip joint";
        p.jointProperties[2].name = "Interface joint";
        // Layer indices point into the property lists named above. For example, SetLinerLayer(0,
        // 0, 0) gives the row text Layer 1: Shotcrete.
        CCompositeLiner &first = p.compositeProperties[0];
        first.SetName("Double shell");
        first.SetLayoutType(4); // joint, liner, liner
        first.SetLinerLayer(0, 0, 0);
        first.SetLinerLayer(1, 1, 0);
        first.SetJointLayer(0, 0);
        CCompositeLiner &second = p.compositeProperties[1];
        second.SetName("Ribs");
        second.SetLayoutType(0); // liner, liner
        second.SetLinerLayer(0, 1, 0);
        second.SetLinerLayer(1, 0, 0);
        CCompositeLiner &interface = p.structuralProperties[0];
        interface.SetName("Interface A");
        interface.SetLinerLayer(0, 1, 0);
        // Joint layer 0 is shown as the positive side and layer 1 as the negative side. Index 2
        // reads positive side: Interface joint, and index 0 reads negative side: Slip joint.
        interface.SetJointLayer(0, 2);
        interface.SetJointLayer(1, 0);
    }

    // Returns the combo box in a grid cell. qobject_cast gives null when the cell holds no combo,
    // as in the joint column of a composite without joint layers.
    static QComboBox *Cell(CSelectSupportLayerDlg &dialog, int row, int column)
    {
        return qobject_cast<QComboBox *>(dialog.Grid()->cellWidget(row, column));
    }

    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    Grid g;
    CModelRecord model;
};

} // namespace

TEST_F(SelectSupportLayerTest, RowsNameEachLayerOfTheItemsTheMeshUses)
{
    // Rows list the composites in index order and then the structural interface, which is item
    // 5000.
    const std::vector<CSupportLayerRow> rows = CSupportLayerTable::Build(model, s);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].item, 0);
    EXPECT_EQ(rows[0].name, "Composite: Double shell");
    EXPECT_EQ(rows[0].linerLayers, QStringList({"Layer 1: Shotcrete", "Layer 2: Steel sets"}));
    EXPECT_EQ(rows[0].jointLayers, QStringList({"Layer 1: Slip joint"}));
    EXPECT_EQ(rows[1].name, "Composite: Ribs");
    EXPECT_TRUE(rows[1].jointLayers.isEmpty());
    EXPECT_EQ(rows[2].item, 5000);
    EXPECT_EQ(rows[2].name, "Structural: Interface A");
    // Structural liner layers carry no Layer n prefix.
    EXPECT_EQ(rows[2].linerLayers, QStringList({"Steel sets"}));
    EXPECT_EQ(rows[2].jointLayers,
              QStringList({"positive side: Interface joint", "negative side: Slip joint"}));
}

TEST_F(SelectSupportLayerTest, DialogShowsTheRowsAndTheRightClickedItem)
{
    CSelectSupportLayerDlg dialog(s, nullptr);
    // Item 0 with the structural flag set selects the interface, so the label names it and row 2
    // becomes current.
    dialog.SetModel(model, 0, true);
    EXPECT_EQ(dialog.windowTitle(), "Select Support Layer");
    ASSERT_EQ(dialog.Grid()->rowCount(), 3);
    EXPECT_EQ(dialog.Grid()->item(1, 0)->text(), "Composite: Ribs");
    // Ribs has no joint layers, so its joint cell holds fixed text instead of an editable combo.
    EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "not applicable");
    EXPECT_FALSE(dialog.Grid()->item(1, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(Cell(dialog, 0, 1)->currentText(), "Layer 1: Shotcrete");
    EXPECT_EQ(Cell(dialog, 2, 2)->currentText(), "positive side: Interface joint");
    EXPECT_EQ(dialog.findChild<QLabel *>("16745")->text(),
              " ( you right-clicked on structural interface: Interface A )");
    EXPECT_EQ(dialog.Grid()->currentRow(), 2);
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(1)->text().trimmed(), "Liner");
}

TEST_F(SelectSupportLayerTest, ApplyAndOkWriteTheChosenLayers)
{
    CSelectSupportLayerDlg dialog(s, nullptr);
    // Item 1 without the structural flag is the Ribs composite.
    dialog.SetModel(model, 1, false);
    EXPECT_EQ(dialog.findChild<QLabel *>("16745")->text(),
              " ( you right-clicked on composite: Ribs )");
    Cell(dialog, 0, 1)->setCurrentIndex(1);
    Cell(dialog, 2, 2)->setCurrentIndex(1);
    // Apply, id 16088, writes the chosen layers into the model while the dialog stays open. Index
    // 1 of each combo becomes selected layer 1.
    dialog.findChild<QPushButton *>("16088")->click();
    const CModelProperties &p = model.GetModelProperties();
    EXPECT_EQ(p.compositeProperties[0].GetSelectedLinerLayer(), 1);
    EXPECT_EQ(p.structuralProperties[0].GetSelectedJointLayer(), 1);
    Cell(dialog, 1, 1)->setCurrentIndex(1);
    // OK, id 1, writes the later change to Ribs and accepts the dialog.
    dialog.findChild<QPushButton *>("1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(p.compositeProperties[1].GetSelectedLinerLayer(), 1);
    // A composite without joint layers keeps none.
    EXPECT_EQ(p.compositeProperties[1].GetSelectedJointLayer(), -1);
}

TEST(SelectSupportLayerEmptyTest, ModelWithoutLayeredSupportShowsOnlyTheHeader)
{
    SupportMesh mesh;
    // A 1 by 1 grid without any support elements gives no layered items.
    QuadGrid(mesh, 1, 1);
    CModelRecord model;
    CSelectSupportLayerDlg dialog(mesh.support, nullptr);
    dialog.SetModel(model);
    EXPECT_EQ(dialog.Grid()->rowCount(), 0);
    // The three columns stay even when there are no rows, and the right-click label stays empty
    // when SetModel gets no item.
    EXPECT_EQ(dialog.Grid()->columnCount(), 3);
    EXPECT_TRUE(dialog.findChild<QLabel *>("16745")->text().isEmpty());
}
