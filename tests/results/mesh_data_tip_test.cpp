// Data tips of the results mesh: the material under the cursor with its later changes and, in the
// max tip mode, its properties; the liner element under the cursor with its installation history
// and owner details; and the spring labels looked up by node and stage.
#include "display/display_settings.h"
#include "framework/view/view_transform.h"
#include "mesh/liner_records.h"
#include "mesh/mesh_support.h"
#include "model/composite_liner.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"
#include "results/results_mesh.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 1 strip of 10 x 10 squares split into triangles (material 1), a model of five stages and
// a view of 300 x 100 pixels over it.
struct TipFixture
{
    CResultsMesh mesh {nullptr, nullptr};
    CModelRecord model;
    CDisplaySettings display;
    CViewTransform viewport;
    // Node indices: entries 0 to 3 are the bottom row at y = 0, and entries 4 to 7 are the top row
    // at y = 10, both with x = 0, 10, 20, 30.
    std::array<int, 8> n {};

    TipFixture()
    {
        for (int i = 0; i < 4; ++i) {
            n[i] = mesh.AddNode(10.0 * i, 0, false, false);
            n[4 + i] = mesh.AddNode(10.0 * i, 10, false, false);
        }
        for (int i = 0; i < 3; ++i) {
            // Each square is split along its bottom-left to top-right diagonal into two triangles
            // added one after the other. This is why the middle square is elements 2 and 3 in the
            // tests.
            mesh.AddTriangle3(n[i], n[i + 1], n[4 + i + 1], 1, false);
            mesh.AddTriangle3(n[i], n[4 + i + 1], n[4 + i], 1, false);
        }
        // Built after all triangles are added and before any point lookup.
        mesh.BuildElementTable();
        model.GetAnalysisSettings().SetNumStages(5);
        model.GetModelProperties().materials[0].name = "Sandstone";
        // Material names and stage counts come from `model`, through the mesh's pointer to it.
        mesh.SetModelRecordPointer(&model);
        // 300 x 100 pixels over a 30 x 10 world with the world origin at (0, 10) gives 10 pixels
        // per unit.
        viewport.SetViewportOrigin(0, 0);
        viewport.SetViewportSize(300, 100);
        viewport.SetWorldOrigin(0, 10);
        viewport.SetWorldSize(30, 10);
        viewport.SetDataSlot(&display, 0, true);
        viewport.SetDataTipMode(kDataTipModeMin);
    }

    // `text` is passed by value and returned as the lookup leaves it, so a caller can check
    // whether the old text is cleared.
    QString Tip(double x, double y, QString text = QString())
    {
        mesh.get_data_tip_text(x, y, kQueryDataTip, &viewport, text);
        return text;
    }

    // A plain liner of property 1 along the bottom edge of the first square.
    void AddLiner(const std::array<std::uint8_t, kMaxStages> &installed)
    {
        const std::array<int, 4> layers {-1, -1, -1, -1};
        // Property 1, with no layers (-1 in every slot); a positive return means the element was
        // added.
        ASSERT_GT(mesh.GetSupport().AddBeamElement(1, n[0], n[1], installed, 1, layers, 0), 0);
    }
};

} // namespace

TEST(MeshDataTip, PointOutsideEveryElementEmptiesTheText)
{
    TipFixture f;
    EXPECT_EQ(f.Tip(50, 50, "old"), QString());
}

TEST(MeshDataTip, MaterialTipListsLaterChangesOnly)
{
    TipFixture f;
    // The middle square is excavated from stage 4 (index 3) on.
    ASSERT_TRUE(f.mesh.SetElementMaterialFromStage(2, 0, 3));
    ASSERT_TRUE(f.mesh.SetElementMaterialFromStage(3, 0, 3));
    // At the default first stage, the tip shows the current material followed by the change at
    // index 3, labelled as stage 3 + 1 = 4.
    EXPECT_EQ(f.Tip(15, 5), "Sandstone\nstage 4: Excavated");
    f.mesh.SetCurrentStage(3);
    // From stage index 3 on there is no later change, so only the current material remains. The
    // right-hand square is untouched.
    EXPECT_EQ(f.Tip(15, 5), "Excavated");
    EXPECT_EQ(f.Tip(25, 5), "Sandstone");
}

TEST(MeshDataTip, MaxModeAppendsTheMaterialProperties)
{
    TipFixture f;
    f.viewport.SetDataTipMode(kDataTipModeMax);
    const QString tip = f.Tip(25, 5);
    EXPECT_TRUE(tip.startsWith("Sandstone\nInitial element loading: ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("\nFailure criterion: Mohr-Coulomb\n"));
}

TEST(MeshDataTip, LinerTipShowsInstallationHistoryAndInMaxModeItsProperty)
{
    TipFixture f;
    std::array<std::uint8_t, kMaxStages> installed {};
    installed[0] = installed[1] = 1; // stages 1 and 2, removed in stage 3
    f.AddLiner(installed);
    const QString name = f.model.GetModelProperties().linerProperties[0].GetName();
    // The point (5, 0.1) lies just above the liner on the bottom edge. Flags at indices 0 and 1
    // give installation in stage 1, and the first unset index, 2, is reported as removal in stage
    // 3.
    EXPECT_EQ(f.Tip(5, 0.1), "Liner: " + name + "\nInstalled in stage: 1\nRemoved in stage: 3  ");
    f.viewport.SetDataTipMode(kDataTipModeMax);
    EXPECT_TRUE(f.Tip(5, 0.1).startsWith("Liner: " + name
                                         + "\nInstalled in stage: 1\nRemoved in stage: 3  "
                                           "\nLiner Type: Beam\n"));
}

TEST(MeshDataTip, LinerInstalledThroughTheLastStageHasNoRemovalLine)
{
    TipFixture f;
    std::array<std::uint8_t, kMaxStages> installed {};
    for (int s = 0; s < 5; ++s)
        installed[s] = 1;
    f.AddLiner(installed);
    EXPECT_FALSE(f.Tip(5, 0.1).contains("Removed"));
}

TEST(MeshDataTip, SpringLabelTakesTheFirstResultOfItsNodeAndStage)
{
    TipFixture f;
    f.mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFx);
    for (int node = 0; node < 1000; ++node)
        f.mesh.AddSpringResult(node, 1, node * 0.5, 0.0);
    f.mesh.AddSpringResult(7, 1, 99.0, 0.0); // a later duplicate does not replace the first
    EXPECT_EQ(f.mesh.GetSpringLabelText(7, 0), QStringLiteral("Fx=3.5"));
    EXPECT_EQ(f.mesh.GetSpringLabelText(999, 0), QStringLiteral("Fx=499.5"));
    // Results added with stage 1 are found by the query with stage index 0, and nothing is found
    // with index 1.
    EXPECT_TRUE(f.mesh.GetSpringLabelText(7, 1).isEmpty());
}

TEST(MeshDataTip, HoverOverALinerCountsAsInRectOnlyInTipModesWithLinerTips)
{
    TipFixture f;
    std::array<std::uint8_t, kMaxStages> installed {};
    installed.fill(1);
    f.AddLiner(installed);
    f.viewport.SetHoverPoint(f.viewport.WorldToScreen(QPointF(5, 0)));
    struct Case
    {
        int mode;
        bool expected;
    };
    for (const Case c : {Case {114, true}, Case {116, false}, Case {117, true}, Case {118, true},
                         Case {119, false}}) {
        f.viewport.SetDataTipMode(c.mode);
        EXPECT_EQ(f.mesh.IsInRect(0, 0, 0, 0, &f.viewport, nullptr), c.expected) << c.mode;
    }
    f.viewport.SetDataTipMode(kDataTipModeMin);
    // A point inside the third square, away from the liner.
    f.viewport.SetHoverPoint(f.viewport.WorldToScreen(QPointF(25, 5)));
    EXPECT_FALSE(f.mesh.IsInRect(0, 0, 0, 0, &f.viewport, nullptr));
    EXPECT_TRUE(f.mesh.HasExtraPickLevels());
}

TEST(MeshDataTip, SupportElementLayerTests)
{
    TipFixture f;
    CBeamElement element;
    element.layer = 2; // second liner layer of a composite
    element.property = 4;
    CCompositeLiner composite;
    composite.SetLayoutType(CCompositeLiner::MaxLayoutType);
    EXPECT_FALSE(CVexeloMesh::IsCompositeSelectedLayer(element, composite, false));
    composite.SelectLinerLayer(1);
    EXPECT_TRUE(CVexeloMesh::IsCompositeSelectedLayer(element, composite, false));
    // With the third argument true, the same selection gives false.
    EXPECT_FALSE(CVexeloMesh::IsCompositeSelectedLayer(element, composite, true)); // no record

    CCompositeLiner interface;
    interface.SetLayoutType(CCompositeLiner::StructuralInterfaceLayout);
    interface.SetLinerLayer(0, 3, 0);
    interface.SelectJointLayer(1);
    EXPECT_TRUE(CVexeloMesh::IsInterfaceSideOfLayer(element, interface, false));
    element.structuralPart = 2; // negative side
    EXPECT_TRUE(CVexeloMesh::IsInterfaceSideOfLayer(element, interface, true));
    element.structuralPart = 1;
    EXPECT_FALSE(CVexeloMesh::IsInterfaceSideOfLayer(element, interface, true));

    element.installed[1] = 1;
    element.yieldCode.Set(1, 3);
    // Element 1's yield code is set, but it counts as yielded only once the `subclass9` switch is
    // on, and only for stage index 1.
    EXPECT_FALSE(f.mesh.IsLinerElementYielded(element, 1)); // no yield display
    f.mesh.GetSwitches().subclass9 = true;
    EXPECT_TRUE(f.mesh.IsLinerElementYielded(element, 1));
    EXPECT_FALSE(f.mesh.IsLinerElementYielded(element, 0));
    EXPECT_FALSE(f.mesh.HasInterfaceResults(12, 0));
}
