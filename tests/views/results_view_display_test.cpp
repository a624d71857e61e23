// The display, support and view option commands of a results window on generated models: parents
// and children switched together, the update rules by what the model has, the radio marks of the
// deformation scaling, the show-values items, the legend format remembered per quantity and
// shared by every window, the live option dialogs' Cancel, the ubiquitous joint sets and the
// default display options.
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "support/temp_environment.h"
#include "tools/material_query.h"
#include "views/results_view.h"
#include "views/results_view_host.h"

#include "quiet_view_host.h"

#include "fixtures/fixture_builder.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Stands in for the frames and for the user in the option dialogs.
class DialogHost : public QuietViewHost
{
public:
    // Keeps every status text the views send, in order, so a test can read the last one after a
    // command.
    void SetStatusText(const QString &text) override { statusTexts << text; }
    // With no answer set, each dialog returns false, the same as Cancel. When a test sets a
    // function, it may edit the context and then choose OK by returning true or Cancel by
    // returning false.
    bool RunLegendOptionsDialog(QWidget *, CLegendOptionsContext &c) override
    {
        return legend && legend(c);
    }
    bool RunRulerOptionsDialog(QWidget *, CRulerOptionsContext &c) override
    {
        return ruler && ruler(c);
    }
    bool RunShowValuesDialog(QWidget *, CShowValuesContext &c) override
    {
        // The count goes up before the answer is checked, so it counts every dialog opened,
        // including those with no answer set. The Show Values test depends on this to see whether
        // the view asked at all.
        ++showValuesDialogs;
        return showValues && showValues(c);
    }
    bool RunUbiquitousJointsDialog(QWidget *, CUbiquitousJointsContext &c) override
    {
        return joints && joints(c);
    }

    // Grows with each SetStatusText call and is never cleared during a test.
    QStringList statusTexts;
    int showValuesDialogs = 0;
    // These are empty until a test sets them. Each one is called with the live context the view
    // passes to its dialog.
    std::function<bool(CLegendOptionsContext &)> legend;
    std::function<bool(CRulerOptionsContext &)> ruler;
    std::function<bool(CShowValuesContext &)> showValues;
    std::function<bool(CUbiquitousJointsContext &)> joints;
};

// Opens generated models in a temporary folder and puts windows over them. Every window uses the
// single DialogHost, so a test sets dialog answers once for all of its windows.
class DisplayCommandsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        // Every message box is answered Ok without showing anything. Its text is kept so a failed
        // OnOpenDocument can print what the program reported.
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The views go first because each was built on one of the documents. Clearing the
        // documents first would leave the views pointing at freed documents.
        views.clear();
        documents.clear();
        // Puts back the message handler replaced in SetUp, so later tests see the usual message
        // boxes again.
        QBX_SetMessageHandler(m_old);
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot be used in a function that
    // returns a value. A failure is recorded, but the document is still returned and the test goes
    // on.
    CLumiscopeDoc *OpenDocument(const FixtureBuilder &builder, const QString &name)
    {
        // Each name gets its own subfolder. This lets the tests that open several models ("a",
        // "b", "c") write their fixtures without overwriting one another.
        const fixtures::FixtureResult fx = builder.write(path(name + "/model"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        auto doc = std::make_unique<CLumiscopeDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(fx.modelFile)) << messages.join('\n').toStdString();
        EXPECT_NE(doc->GetResultsMesh(), nullptr);
        documents.push_back(std::move(doc));
        return documents.back().get();
    }
    // Several windows may share one document, as in the legend test. OnInitialUpdate runs after
    // the host is set and the size is given, before any command reaches the view.
    CLumiscopeView *NewWindow(CLumiscopeDoc *doc)
    {
        auto view = std::make_unique<CLumiscopeView>(doc);
        view->SetHost(&host);
        view->resize(400, 300);
        view->OnInitialUpdate();
        views.push_back(std::move(view));
        return views.back().get();
    }
    CLumiscopeView *Open(const FixtureBuilder &builder, const QString &name = "model")
    {
        return NewWindow(OpenDocument(builder, name));
    }
    // Gives an opening of six-noded elements with a material boundary and a Kirsch field, with
    // three stages by default. The chained result is moved into a returned builder, so callers can
    // keep chaining, as in Tunnel().plastic().
    static FixtureBuilder Tunnel(int stages = 3)
    {
        return std::move(FixtureBuilder()
                             .opening(ElementKind::Tri6, 600)
                             .materialBoundary()
                             .kirschField(10, 0.5)
                             .stages(stages));
    }
    // Asks the view's update handler to fill in the menu state for the id. A missing handler is
    // reported as a failure, but the default-filled state is still returned, so the checks that
    // follow run against it.
    static QBX_CommandUI State(CLumiscopeView &view, int id)
    {
        QBX_CommandUI ui;
        ui.id = id;
        EXPECT_TRUE(view.updateCommand(ui)) << "no update handler for " << id;
        return ui;
    }

    // Declared before the documents and views, so it outlives them: members are destroyed in
    // reverse order.
    DialogHost host;
    QStringList messages;
    std::vector<std::unique_ptr<CLumiscopeDoc>> documents;
    std::vector<std::unique_ptr<CLumiscopeView>> views;

private:
    QBX_MessageHandler m_old;
};

} // namespace

TEST_F(DisplayCommandsTest, SwitchingAnItemKeepsItsParentAndChildrenConsistent)
{
    CLumiscopeView *view = Open(Tunnel());
    CDisplaySettings &d = view->m_DisplaySettings;
    struct Case
    {
        const char *name;
        int id;
        std::function<void(CDisplaySettings &)> before;
        std::function<void(const CDisplaySettings &)> after;
    };
    // Each case's before sets every flag its after checks, so most cases don't depend on the ones
    // run earlier. In the water-table case the item already starts hidden, which shows the command
    // hides rather than toggles.
    const Case cases[] = {
        {"Shrink Elements shows the elements", 44343,
         [](CDisplaySettings &s) { s.m_elements = s.m_shrink_elements = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_shrink_elements && s.m_elements); }},
        {"Midside Nodes shows the elements", 44353,
         [](CDisplaySettings &s) { s.m_elements = s.m_midside_nodes = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_midside_nodes && s.m_elements); }},
        {"Deform Mesh shows the elements", 44342,
         [](CDisplaySettings &s) { s.m_elements = s.m_deform_mesh = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_deform_mesh && s.m_elements); }},
        {"hiding Shrink Elements leaves the elements", 44343,
         [](CDisplaySettings &s) { s.m_elements = s.m_shrink_elements = true; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(!s.m_shrink_elements && s.m_elements); }},
        {"Discretizations show the boundaries", 44374,
         [](CDisplaySettings &s) { s.m_boundaries = s.m_discretizations = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_discretizations && s.m_boundaries); }},
        {"Bolt Numbers show the bolts", 44348,
         [](CDisplaySettings &s) { s.m_bolts = s.m_bolt_numbers = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_bolt_numbers && s.m_bolts); }},
        {"Bolt Elements of the context menu show the bolts", 44214,
         [](CDisplaySettings &s) { s.m_bolts = s.m_bolt_elements = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_bolt_elements && s.m_bolts); }},
        {"Yielded Bolts show the bolts", 44213,
         [](CDisplaySettings &s) { s.m_bolts = s.m_yielded_bolts = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_yielded_bolts && s.m_bolts); }},
        {"hiding the bolts hides their numbers, elements and yield marks", 44354,
         [](CDisplaySettings &s) {
             // Parent and children all start shown, so the check confirms that hiding the parent
             // takes every child with it.
             s.m_bolts = s.m_bolt_numbers = s.m_bolt_elements = s.m_yielded_bolts = true;
         },
         [](const CDisplaySettings &s) {
             EXPECT_FALSE(s.m_bolts || s.m_bolt_numbers || s.m_bolt_elements || s.m_yielded_bolts);
         }},
        {"showing the bolts again shows bare bolts", 44354,
         [](CDisplaySettings &s) { s.m_bolts = false; },
         [](const CDisplaySettings &s) {
             // Only m_bolts is set here. The children stay off because the previous case switched
             // them off, so this case must come right after it.
             EXPECT_TRUE(s.m_bolts);
             EXPECT_FALSE(s.m_bolt_numbers || s.m_bolt_elements || s.m_yielded_bolts);
         }},
        {"hiding the liners hides their numbers, orientation and yield marks", 44355,
         [](CDisplaySettings &s) {
             s.m_liners = s.m_liner_numbers = s.m_liner_orientation = s.m_yielded_liners = true;
         },
         [](const CDisplaySettings &s) {
             EXPECT_FALSE(s.m_liners || s.m_liner_numbers || s.m_liner_orientation
                          || s.m_yielded_liners);
         }},
        {"Liner Numbers of the context menu show the liners", 44211,
         [](CDisplaySettings &s) { s.m_liners = s.m_liner_numbers = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_liner_numbers && s.m_liners); }},
        {"Liner Orientation shows the liners", 44352,
         [](CDisplaySettings &s) { s.m_liners = s.m_liner_orientation = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_liner_orientation && s.m_liners); }},
        {"Joint Numbers show the boundaries", 44351,
         [](CDisplaySettings &s) { s.m_boundaries = s.m_joint_numbers = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_joint_numbers && s.m_boundaries); }},
        {"Yielded Joints show the boundaries", 44216,
         [](CDisplaySettings &s) { s.m_boundaries = s.m_yielded_joints = false; },
         [](const CDisplaySettings &s) { EXPECT_TRUE(s.m_yielded_joints && s.m_boundaries); }},
        {"Hide Water Table hides it, twice too", 44336,
         [](CDisplaySettings &s) { s.m_water_table = false; },
         [](const CDisplaySettings &s) { EXPECT_FALSE(s.m_water_table); }},
        {"Hide SSR Search Area hides it", 44462,
         [](CDisplaySettings &s) { s.m_ssr_search_area = true; },
         [](const CDisplaySettings &s) { EXPECT_FALSE(s.m_ssr_search_area); }},
        {"Hide All Discharge Sections flips them", 44445,
         [](CDisplaySettings &s) { s.m_discharge_sections = true; },
         [](const CDisplaySettings &s) { EXPECT_FALSE(s.m_discharge_sections); }},
    };
    // SCOPED_TRACE adds the case's name to any failure inside the loop. The cases share one
    // settings record and run in the order they are listed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before(d);
        EXPECT_TRUE(view->onCommand(c.id));
        c.after(d);
    }
}

TEST_F(DisplayCommandsTest, ItemsAreEnabledForWhatTheModelHasAndCheckedWhileShown)
{
    CLumiscopeView *view = Open(Tunnel());
    CDisplaySettings &d = view->m_DisplaySettings;
    // The tunnel: six-noded elements, three stages, excavation, external and material
    // boundaries, a stress analysis; no support, loads, stage boundaries, groundwater.
    struct Case
    {
        int id;
        // A pointer to member, so a single loop can switch any flag of the view's own settings.
        bool CDisplaySettings::*flag;
        bool enabled;
    };
    const Case cases[] = {
        {44353, &CDisplaySettings::m_midside_nodes, true},
        {44342, &CDisplaySettings::m_deform_mesh, true},
        {44100, &CDisplaySettings::m_deform_vectors, true},
        {44101, &CDisplaySettings::m_deform_boundaries, true},
        {44341, &CDisplaySettings::m_deform_contours, true},
        {44099, &CDisplaySettings::m_stress_trajectories, true},
        {44347, &CDisplaySettings::m_restraints, true},
        {44378, &CDisplaySettings::m_show_bc_values, true},
        {44368, &CDisplaySettings::m_bound_visible_external, true},
        {44369, &CDisplaySettings::m_bound_visible_excavation, true},
        {44371, &CDisplaySettings::m_bound_visible_material, true},
        {44373, &CDisplaySettings::m_vexelo_floating_boundaries, true},
        {44370, &CDisplaySettings::m_bound_visible_stage, false},
        {44372, &CDisplaySettings::m_bound_visible_piezos, false},
        {44376, &CDisplaySettings::m_line_loads, false},
        {44377, &CDisplaySettings::m_distributed_loads, false},
        {44204, &CDisplaySettings::m_water_table, false},
        {44202, &CDisplaySettings::m_deform_fluxes, false},
        {44200, &CDisplaySettings::m_discharge_sections, false},
        {44416, &CDisplaySettings::m_ponded_water, false},
        {44388, &CDisplaySettings::m_total_head_bc, false},
        {44394, &CDisplaySettings::m_gw_bc_values, false},
        {44386, &CDisplaySettings::m_show_gw_bcs, false},
        {44354, &CDisplaySettings::m_bolts, false},
        {44355, &CDisplaySettings::m_liners, false},
        {44358, &CDisplaySettings::m_bound_visible_joint, false},
        {44095, &CDisplaySettings::m_yielded_bolts, false},
        // The context menus' twins are always offered.
        {44210, &CDisplaySettings::m_bolt_numbers, true},
        {44215, &CDisplaySettings::m_yielded_liners, true},
        {44221, &CDisplaySettings::m_restraints, true},
        {44374, &CDisplaySettings::m_discretizations, true},
        {44352, &CDisplaySettings::m_liner_orientation, true},
    };
    // The flag is switched on first. An item the model has then shows enabled and checked. An item
    // the model lacks shows neither, even though its flag is set.
    for (const Case &c : cases) {
        d.*c.flag = true;
        const QBX_CommandUI on = State(*view, c.id);
        EXPECT_EQ(on.enabled, c.enabled) << c.id;
        EXPECT_TRUE(on.checkable) << c.id;
        // An item the model does not have is never checked.
        EXPECT_EQ(on.checked, c.enabled) << c.id;
        // Each flag is left off once its case is done. This includes m_restraints, which appears
        // twice through its menu and context-menu ids.
        d.*c.flag = false;
        EXPECT_FALSE(State(*view, c.id).checked) << c.id;
    }
    // The plain hiding items carry no mark.
    for (const int id : {44336, 44445, 44422, 44462}) {
        // These items act once and keep no state, so they are enabled with no check mark.
        const QBX_CommandUI ui = State(*view, id);
        EXPECT_TRUE(ui.enabled) << id;
        EXPECT_FALSE(ui.checkable) << id;
    }
}

TEST_F(DisplayCommandsTest, YieldedElementsNeedAPlasticMaterial)
{
    CLumiscopeView *elastic = Open(Tunnel(), "elastic");
    EXPECT_FALSE(State(*elastic, 44098).enabled);
    CLumiscopeView *plastic = Open(Tunnel().plastic(), "plastic");
    EXPECT_TRUE(State(*plastic, 44098).enabled);
    // The answer is worked out once: the materials changing later do not change it.
    CLumiscopeDoc *doc = plastic->GetLumiscopeDoc();
    // Every material is set to type 0 after the document has opened. The checks below show that
    // neither the document's yield answer nor the item's state follows this change.
    for (CMaterial &material : doc->GetModelRecord()->GetModelProperties().materials)
        material.materialType = 0;
    EXPECT_TRUE(doc->HasYieldResults());
    ASSERT_TRUE(plastic->onCommand(44098));
    EXPECT_TRUE(plastic->m_DisplaySettings.m_yielded_points);
    EXPECT_TRUE(State(*plastic, 44098).checked);
    // Switched on, the yield counts go to the status line.
    ASSERT_FALSE(host.statusTexts.isEmpty());
    // The last status text is read because switching the item on writes the yield counts there.
    EXPECT_TRUE(host.statusTexts.last().contains("finite elements"))
        << host.statusTexts.last().toStdString();
}

TEST_F(DisplayCommandsTest, GroundwaterOnlyModelOffersTheGroundwaterItems)
{
    CLumiscopeView *view = Open(FixtureBuilder()
                                    .rectangle(ElementKind::Tri3, 6, 3)
                                    .groundwater(fixtures::Groundwater::Only)
                                    .stages(2));
    // The stress and deformation items are greyed for a model with only groundwater results.
    for (const int id : {44342, 44100, 44101, 44341, 44099, 44098, 44232})
        EXPECT_FALSE(State(*view, id).enabled) << id;
    // The groundwater items are offered for this model, unlike the tunnel, where the item table
    // expects them greyed.
    for (const int id : {44202, 44204, 44394, 44386})
        EXPECT_TRUE(State(*view, id).enabled) << id;
    // "Show Boundary Conditions" changes nothing for a groundwater-only model.
    const bool before = view->m_DisplaySettings.m_show_gw_bcs;
    EXPECT_TRUE(view->onCommand(44386));
    EXPECT_EQ(view->m_DisplaySettings.m_show_gw_bcs, before);
    // The water-table item still acts here and leaves the table hidden.
    EXPECT_TRUE(view->onCommand(44204));
    EXPECT_FALSE(view->m_DisplaySettings.m_water_table);
}

TEST_F(DisplayCommandsTest, DeformationScalingCarriesARadioMark)
{
    // With a single stage, the scaling items stay greyed even while deformation vectors are shown.
    CLumiscopeView *one = Open(Tunnel(1), "one");
    one->m_DisplaySettings.m_deform_vectors = true;
    EXPECT_FALSE(State(*one, 44381).enabled);
    EXPECT_FALSE(State(*one, 44380).enabled);

    CLumiscopeView *view = Open(Tunnel(3), "three");
    CDisplaySettings &d = view->m_DisplaySettings;
    EXPECT_FALSE(State(*view, 44381).enabled); // nothing deformed shown
    EXPECT_FALSE(State(*view, 44356).enabled);
    d.m_deform_boundaries = true;
    // Once a deformed item is shown, the scaling items become enabled. They carry a radio mark, so
    // exactly one of the pair shows checked.
    QBX_CommandUI all = State(*view, 44381);
    EXPECT_TRUE(all.enabled);
    EXPECT_TRUE(all.radio);
    EXPECT_FALSE(all.checked);
    // Before any choice, the other scaling item holds the mark. Choosing 44381 sets the scaling to
    // 1 and moves the mark across.
    EXPECT_TRUE(State(*view, 44380).checked);
    ASSERT_TRUE(view->onCommand(44381));
    EXPECT_EQ(d.m_deformation_scaling, 1);
    EXPECT_TRUE(State(*view, 44381).checked);
    EXPECT_FALSE(State(*view, 44380).checked);

    // One step up followed by one step down must give back exactly the factor the tunnel started
    // with.
    const int size = d.m_deformation_factor_mm;
    EXPECT_TRUE(State(*view, 44356).enabled);
    ASSERT_TRUE(view->onCommand(44356));
    EXPECT_GT(d.m_deformation_factor_mm, size);
    ASSERT_TRUE(view->onCommand(44357));
    EXPECT_EQ(d.m_deformation_factor_mm, size);
    // This item follows m_deform_fluxes, which is switched on directly below, with no command.
    EXPECT_FALSE(State(*view, 44400).enabled);
    d.m_deform_fluxes = true;
    EXPECT_TRUE(State(*view, 44400).enabled);
}

TEST_F(DisplayCommandsTest, ShowValuesItemsChooseTheKindsQuantity)
{
    CLumiscopeView *view = Open(Tunnel());
    CSupportValueSettings &v = view->m_ShowValues;
    using K = CSupportValueSettings;
    ASSERT_TRUE(view->onCommand(44245)); // bolts, Axial Stress
    EXPECT_TRUE(v.m_styles[K::kBolts].m_shown);
    EXPECT_EQ(v.m_bolt_quantity, 6082);
    EXPECT_TRUE(State(*view, 44245).checked);
    EXPECT_FALSE(State(*view, 44244).checked);
    // Switching all bolts off hides their values but keeps the chosen quantity, so showing them
    // again brings back the same one.
    ASSERT_TRUE(view->onCommand(44249)); // all bolts off
    EXPECT_FALSE(v.m_styles[K::kBolts].m_shown);
    EXPECT_EQ(v.m_bolt_quantity, 6082);
    EXPECT_FALSE(State(*view, 44245).checked);
    // The "all off" item acts once and carries no check mark.
    EXPECT_FALSE(State(*view, 44249).checkable);

    ASSERT_TRUE(view->onCommand(44238)); // joints, Shear Displacement
    EXPECT_EQ(v.m_joint_quantity, 6090);
    ASSERT_TRUE(view->onCommand(44241)); // liners, Bending Moment
    EXPECT_EQ(v.m_liner_quantity, 6092);
    EXPECT_TRUE(v.m_styles[K::kLiners].m_shown);
    ASSERT_TRUE(view->onCommand(44243)); // all liners off
    EXPECT_FALSE(v.m_styles[K::kLiners].m_shown);
    EXPECT_EQ(v.m_liner_quantity, 6092);

    // Without special bolts, an axisymmetric model, liner joints or support, these are greyed.
    for (const int id : {44246, 44247, 44248, 44250, 44251, 44450, 44453, 44249, 44239, 44243,
                         44455, 44456, 44457, 44458, 44459, 44460, 44083, 44260})
        EXPECT_FALSE(State(*view, id).enabled) << id;
    for (const int id : {44244, 44245, 44235, 44240, 44242})
        EXPECT_TRUE(State(*view, id).enabled) << id;
    // The flag is set directly; the check below shows the joint items read it each time their
    // state is asked for.
    view->m_DisplaySettings.m_has_joints = true;
    EXPECT_TRUE(State(*view, 44239).enabled); // joint values are shown
    EXPECT_TRUE(State(*view, 44459).enabled);
}

TEST_F(DisplayCommandsTest, SwitchingValuesOnForItemsAsksForTheQuantitiesWhenNoneWereShown)
{
    CLumiscopeView *view = Open(Tunnel());
    // The dialog rule applies only when no kind shows values, so the test first confirms that
    // starting point.
    ASSERT_TRUE(view->AreAllShowValuesOff());
    // The host has no answer set, so the dialog returns as Cancel. The liners still end up shown,
    // because the item's own switch is kept.
    ASSERT_TRUE(view->onCommand(44458)); // all liners on
    EXPECT_EQ(host.showValuesDialogs, 1);
    EXPECT_TRUE(view->m_ShowValues.m_styles[CSupportValueSettings::kLiners].m_shown);
    // Liners now show values, so switching joints on opens no dialog and the count stays at 1.
    ASSERT_TRUE(view->onCommand(44460)); // all joints on: values were already shown
    EXPECT_EQ(host.showValuesDialogs, 1);
    EXPECT_TRUE(view->m_ShowValues.m_styles[CSupportValueSettings::kJoints].m_shown);
    // The dialog's Cancel leaves the record as it was before the dialog.
    host.showValues = [](CShowValuesContext &c) {
        c.settings->m_styles[CSupportValueSettings::kBolts].m_shown = true;
        c.settings->m_bolt_quantity = 6085;
        c.repaint();
        return false;
    };
    view->OnShowValues();
    EXPECT_FALSE(view->m_ShowValues.m_styles[CSupportValueSettings::kBolts].m_shown);
    EXPECT_EQ(view->m_ShowValues.m_bolt_quantity, 6081);
}

// ---- legend format

TEST_F(DisplayCommandsTest, FirstTimeUsersSeeEachQuantitysDefaultLegendFormat)
{
    // Each quantity's default places and notation apply when nothing is stored for it.
    CLumiscopeView *view = Open(Tunnel());
    struct Case
    {
        int dataId;
        int places;
        int format;
    };
    const Case cases[] = {
        {dataid::kSigma1, 2, contour::kFormatFixed},
        {dataid::kStrengthFactor, 2, contour::kFormatFixed},
        {dataid::kUbiquitousJointsFactor, 2, contour::kFormatFixed},
        {dataid::kTotalDisplacement, 2, contour::kFormatExponential},
        {dataid::kYieldedElements, 0, contour::kFormatFixed},
        {6029, 3, contour::kFormatExponential},
        {6015, 2, contour::kFormatExponential},
        {6044, 2, contour::kFormatFixed},
        {6081, 3, contour::kFormatExponential},
    };
    for (const Case &c : cases) {
        view->m_nDataType = c.dataId;
        // The places are set to 7 before each load. That value appears in no case, so a load that
        // left the field unchanged could not pass by chance.
        view->m_ContourSettings.m_num_places = 7;
        view->LoadLegendFormat();
        EXPECT_EQ(view->m_ContourSettings.m_num_places, c.places) << c.dataId;
        EXPECT_EQ(view->m_ContourSettings.m_number_format, c.format) << c.dataId;
    }
}

TEST_F(DisplayCommandsTest, LegendOptionsOkReachesEveryWindowShowingTheQuantity)
{
    // The windows are laid out to test sharing. Two share a document. A third shows the same
    // quantity from another document. A fourth shows Sigma 3.
    CLumiscopeView *first = Open(Tunnel(), "a");
    CLumiscopeView *sameModel = NewWindow(first->GetLumiscopeDoc());
    CLumiscopeView *otherModel = Open(Tunnel(), "b");
    CLumiscopeView *otherQuantity = Open(Tunnel(), "c");
    otherQuantity->SetContourQuantity(dataid::kSigma3);
    // The starting places, so the changed value of 4 can be told apart from the default.
    ASSERT_EQ(sameModel->m_ContourSettings.m_num_places, 2);

    // Checks that the dialog is titled with the quantity. It then changes the format and hides the
    // legend before answering OK.
    host.legend = [](CLegendOptionsContext &c) {
        EXPECT_EQ(c.quantityTitle, "Sigma 1");
        c.settings->m_num_places = 4;
        c.settings->m_number_format = contour::kFormatExponential;
        c.settings->m_invert_legend_slots = true;
        c.showLegend = false;
        return true;
    };
    ASSERT_TRUE(first->onCommand(44194));
    // Hiding the legend applies only to the window whose dialog ran. The format reaches every
    // window showing Sigma 1, whatever document it belongs to.
    EXPECT_FALSE(first->m_ViewItems.m_bShowLegend);
    for (CLumiscopeView *view : {sameModel, otherModel}) {
        EXPECT_EQ(view->m_ContourSettings.m_num_places, 4);
        EXPECT_EQ(view->m_ContourSettings.m_number_format, contour::kFormatExponential);
        EXPECT_TRUE(view->m_ContourSettings.m_invert_legend_slots);
        EXPECT_TRUE(view->m_ViewItems.m_bShowLegend);
    }
    // The window showing Sigma 3 keeps its own format, because formats are kept per quantity.
    EXPECT_EQ(otherQuantity->m_ContourSettings.m_num_places, 2);
    EXPECT_FALSE(otherQuantity->m_ContourSettings.m_invert_legend_slots);
    // Sigma 3 back to Sigma 1 takes the remembered format.
    otherQuantity->SetContourQuantity(dataid::kSigma1);
    EXPECT_EQ(otherQuantity->m_ContourSettings.m_num_places, 4);

    // The format is also stored under the quantity's key, where the exponential choice is read
    // back as index 0.
    CRegistryKey key;
    ASSERT_TRUE(key.Open(first->GetLegendFormatKey(), false));
    EXPECT_EQ(key.ReadInt("num_places", -1), 4);
    EXPECT_EQ(key.ReadInt("format_index", -1), 0);
}

TEST_F(DisplayCommandsTest, LegendOptionsCancelRestoresTheWholeScale)
{
    CLumiscopeView *view = Open(Tunnel());
    const CContourSettings before = view->m_ContourSettings;
    // apply(false) pushes the edits into the view live, as the dialog's Apply would. Cancel must
    // then undo all of them: the places, the contour count and the colour.
    host.legend = [](CLegendOptionsContext &c) {
        c.settings->m_num_places = 6;
        c.settings->m_num_contours = 9;
        c.settings->m_min_colour = 0x123456;
        c.apply(false);
        return false;
    };
    ASSERT_TRUE(view->onCommand(44194));
    EXPECT_EQ(view->m_ContourSettings.m_num_places, before.m_num_places);
    EXPECT_EQ(view->m_ContourSettings.m_num_contours, before.m_num_contours);
    EXPECT_EQ(view->m_ContourSettings.m_min_colour, before.m_min_colour);
    EXPECT_TRUE(view->m_ViewItems.m_bShowLegend);
    CRegistryKey key;
    // Opening without creating fails, which shows that Cancel wrote nothing to the settings store.
    EXPECT_FALSE(key.Open(view->GetLegendFormatKey(), false));
}

TEST_F(DisplayCommandsTest, EachUserFunctionKeepsItsOwnLegendFormat)
{
    CLumiscopeDoc *doc = OpenDocument(Tunnel(), "model");
    CLumiscopeView *view = NewWindow(doc);
    // Two user functions. The second title contains a backslash, which the key must not treat as a
    // separator.
    doc->GetUserFunctions() = {{CUserDataFunction::kRegistry, "Sigma 1", "s1"},
                               {CUserDataFunction::kRegistry, "ratio\\x/y", "s1/s3"}};
    view->m_nDataType = dataid::kUserData;
    view->m_nUserDataIndex = 0;
    const QString first = view->GetLegendFormatKey();
    view->m_nUserDataIndex = 1;
    const QString second = view->GetLegendFormatKey();
    view->m_nDataType = dataid::kSigma1;
    const QString sigma = view->GetLegendFormatKey();
    // Each user function gets a key separate from the other function and from Sigma 1.
    EXPECT_NE(first, second);
    EXPECT_NE(first, sigma);
    // The title's backslash does not nest a key.
    EXPECT_EQ(second.count('\\'), sigma.count('\\'));

    view->m_nDataType = dataid::kUserData;
    view->m_nUserDataIndex = 0;
    view->m_ContourSettings.m_num_places = 5;
    // Saves 5 places under the first function's key only. Loading the second function then gives
    // its default of 3, not the 5 saved for the first.
    view->SaveLegendFormat();
    view->m_nUserDataIndex = 1;
    view->LoadLegendFormat();
    EXPECT_EQ(view->m_ContourSettings.m_num_places, 3); // the user-data default
}

TEST_F(DisplayCommandsTest, StoredNotationOtherThanTheTwoKnownKeepsTheCurrentOne)
{
    CLumiscopeView *view = Open(Tunnel());
    {
        // The key is created and written in a block of its own, so the stored values are in place
        // before the view loads them.
        CRegistryKey key;
        ASSERT_TRUE(key.Open(view->GetLegendFormatKey(), true));
        key.WriteInt("num_places", 1);
        key.WriteInt("format_index", 7);
    }
    // Exponential is set beforehand so the check can tell "kept the current notation" apart from a
    // change. The stored places are still taken.
    view->m_ContourSettings.m_number_format = contour::kFormatExponential;
    view->LoadLegendFormat();
    EXPECT_EQ(view->m_ContourSettings.m_num_places, 1);
    EXPECT_EQ(view->m_ContourSettings.m_number_format, contour::kFormatExponential);
}

TEST_F(DisplayCommandsTest, LegendCornersAndRuler)
{
    CLumiscopeView *view = Open(Tunnel());
    // Pairs each corner command with the placement it must set. They run in turn on the same view.
    const std::pair<int, int> corners[]
        = {{44322, 9161}, {44323, 9163}, {44325, 9162}, {44324, 9164}, {44326, 9160}};
    for (const auto &[command, placement] : corners) {
        ASSERT_TRUE(view->onCommand(command));
        EXPECT_EQ(view->m_ContourSettings.GetLegendPlacement(), placement) << command;
    }
    ASSERT_TRUE(view->m_ViewItems.m_bShowAxes);
    // This command hides the axes, so the Cancel below must give them back as hidden rather than
    // as shown.
    ASSERT_TRUE(view->onCommand(44168));
    EXPECT_FALSE(view->m_ViewItems.m_bShowAxes);

    // Ruler Options: Cancel undoes what Apply did, OK takes the dialog's values.
    host.ruler = [](CRulerOptionsContext &c) {
        c.ruler->m_bShowAxes = true;
        c.ruler->m_bCustomRulerSpacing = true;
        c.ruler->m_dRulerSpacing = 3;
        c.repaint();
        return false;
    };
    // After Cancel, everything the preview changed is undone. The axes stay hidden as 44168 left
    // them, custom spacing is off, and the spacing is back to 5.
    ASSERT_TRUE(view->onCommand(44285));
    EXPECT_FALSE(view->m_ViewItems.m_bShowAxes);
    EXPECT_FALSE(view->m_ViewItems.m_bCustomRulerSpacing);
    EXPECT_EQ(view->m_ViewItems.m_dRulerSpacing, 5.0);
    // OK takes its values from the context's own fields (showRuler, customSpacing, distance), not
    // from the ruler record the Cancel lambda edited.
    host.ruler = [](CRulerOptionsContext &c) {
        EXPECT_EQ(c.lengthUnit, "m");
        c.showRuler = c.customSpacing = true;
        c.distance = 12;
        return true;
    };
    ASSERT_TRUE(view->onCommand(44285));
    EXPECT_TRUE(view->m_ViewItems.m_bShowAxes);
    EXPECT_TRUE(view->m_ViewItems.m_bCustomRulerSpacing);
    EXPECT_EQ(view->m_ViewItems.m_dRulerSpacing, 12.0);
}

// ---- ubiquitous joints

TEST_F(DisplayCommandsTest, NewWindowStartsWithOneMohrCoulombJointSet)
{
    CLumiscopeView *view = Open(Tunnel());
    const CUbiquitousJointSettings &j = view->m_UbiqJoints;
    // A new window's settings: one Mohr-Coulomb set that includes the rock, with the default
    // friction angle, JRC, JCS and zero cohesion.
    EXPECT_EQ(j.numSets, 1);
    EXPECT_EQ(j.criterion, kJointMohrCoulomb);
    EXPECT_TRUE(j.includeRock);
    EXPECT_EQ(j.sets[0].frictionAngle, 30);
    EXPECT_EQ(j.sets[0].jrc, 10);
    EXPECT_EQ(j.sets[0].jcs, 100);
    EXPECT_EQ(j.sets[0].cohesion, 0);
    EXPECT_TRUE(view->GetUbiqJointsDescription().isEmpty());
}

TEST_F(DisplayCommandsTest, StressBlockTipNamesEachBartonBandisSet)
{
    CLumiscopeView *view = Open(Tunnel());
    view->m_UbiqJoints.criterion = kJointBartonBandis;
    view->m_UbiqJoints.includeRock = false;
    view->m_UbiqJoints.numSets = 2;
    // By the expected text below, the braces hold JRC, JCS, friction angle, a fourth value that
    // isn't printed, and inclination.
    view->m_UbiqJoints.sets[0] = {12, 80, 32, 0, 20};
    view->m_UbiqJoints.sets[1] = {6.5, 50, 28, 0, 110};
    view->m_nDataType = dataid::kUbiquitousJointsFactor;
    // The text starts with a newline and puts a blank line before each set. Values are printed
    // with no trailing zeros, as in 6.5 and 28.
    EXPECT_EQ(view->GetUbiqJointsDescription(),
              "\nUbiquitous Joints\nPlot Minimum of: Joints only\nSlip Criterion: Barton-Bandis"
              "\n\nJoint Set 1:\nFriction Angle: 32 Inclination: 20\nJRC: 12 JCS: 80"
              "\n\nJoint Set 2:\nFriction Angle: 28 Inclination: 110\nJRC: 6.5 JCS: 50");
}

TEST_F(DisplayCommandsTest, DefineUbiquitousJointsRecomputesOnlyWhenShownOrAskedFor)
{
    CLumiscopeView *view = Open(Tunnel());
    CUbiquitousJointSettings entered = resultsview::DefaultUbiquitousJoints();
    entered.numSets = 2;
    entered.sets[1] = {10, 100, 25, 0.3, 60};
    // Captured by reference, so the same answer function reports a different Display choice on the
    // second run.
    bool display = false;
    host.joints = [&](CUbiquitousJointsContext &c) {
        EXPECT_EQ(c.pressureUnit, "MPa");
        c.settings = entered;
        c.display = display;
        return true;
    };
    // OK without Display stores the two sets but leaves the view on Sigma 1.
    ASSERT_TRUE(view->onCommand(44232)); // Done
    EXPECT_EQ(view->m_UbiqJoints.numSets, 2);
    EXPECT_EQ(view->m_nDataType, dataid::kSigma1);
    display = true;
    // The same settings with Display chosen switch the view to the joints factor.
    ASSERT_TRUE(view->onCommand(44232));
    EXPECT_EQ(view->m_nDataType, dataid::kUbiquitousJointsFactor);
    host.joints = [](CUbiquitousJointsContext &c) {
        c.settings.numSets = 3;
        return false;
    };
    // The Cancel answer set three sets in its context, but the view keeps the two it already had.
    ASSERT_TRUE(view->onCommand(44232)); // Cancel
    EXPECT_EQ(view->m_UbiqJoints.numSets, 2);
}

// ---- other view options

TEST_F(DisplayCommandsTest, RestoringDefaultOptionsKeepsTheRangeAndWhatTheModelHas)
{
    CLumiscopeView *view = Open(Tunnel());
    CDisplaySettings &d = view->m_DisplaySettings;
    d.m_elements = d.m_node_numbers = d.m_deform_vectors = true;
    d.m_bound_visible_material = false;
    // A custom range and contour count that the restore must treat differently: the range is kept,
    // and the count returns to 20.
    view->m_ContourSettings.SetDataRange(2.5, 7.5);
    view->m_ContourSettings.m_num_contours = 9;
    view->m_ViewItems.m_bShowAxes = false;
    // The model's presence flags are recorded first so the restore can be shown not to reset them.
    const bool midside = d.m_has_midside_nodes;
    ASSERT_TRUE(midside);
    // Display items go back to their defaults: elements, node numbers and vectors are hidden, and
    // material boundaries and axes are shown.
    ASSERT_TRUE(view->onCommand(44117));
    EXPECT_FALSE(d.m_elements || d.m_node_numbers || d.m_deform_vectors);
    EXPECT_TRUE(d.m_bound_visible_material);
    EXPECT_EQ(d.m_has_midside_nodes, midside);
    EXPECT_TRUE(d.m_has_excavation);
    EXPECT_EQ(view->m_ContourSettings.m_minimum, 2.5);
    EXPECT_EQ(view->m_ContourSettings.m_maximum, 7.5);
    EXPECT_EQ(view->m_ContourSettings.m_num_contours, 20);
    EXPECT_TRUE(view->m_ViewItems.m_bShowAxes);
    // Presence flags kept: the items of the model stay offered.
    EXPECT_TRUE(State(*view, 44353).enabled);
}

TEST_F(DisplayCommandsTest, QueryExcavationsFollowsEachOpeningOfTheStage)
{
    CLumiscopeView *view = Open(Tunnel());
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    EXPECT_TRUE(State(*view, 44090).enabled);
    // Stage 1: nothing is excavated yet.
    ASSERT_TRUE(view->onCommand(44090));
    EXPECT_EQ(doc->GetQueryCounter(), 0);
    view->GoToStage(2);
    // In stage 2 the opening is excavated, and the command adds one query to the document's
    // counter.
    ASSERT_TRUE(view->onCommand(44090));
    EXPECT_EQ(doc->GetQueryCounter(), 1);
    const CMaterialQuery *query = nullptr;
    CEntityManager &entities = doc->GetEntityManagerObject();
    // Scans every entity for a material query at the finished level. If there are several, the
    // last one found is kept.
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *q = dynamic_cast<const CMaterialQuery *>(entities.GetEntity(i));
            q && q->GetLevel() == CMaterialQuery::kFinishedLevel)
            query = q;
    ASSERT_NE(query, nullptr);
    ASSERT_GE(query->GetNumVertices(), 8);
    for (int i = 0; i < query->GetNumVertices(); ++i) {
        const CPolyVertex v = query->GetVertex(i);
        // Every vertex of the query lies 5 units from the origin, so the query follows the
        // opening's outline rather than an area around it.
        EXPECT_NEAR(std::hypot(v.x, v.y), 5.0, 1e-9) << i;
    }
    // A mode in progress greys the command.
    doc->SetMouseMode(44);
    // The state is read after the mouse mode is set, so the update handler checks the mode each
    // time it is asked.
    EXPECT_FALSE(State(*view, 44090).enabled);
}
