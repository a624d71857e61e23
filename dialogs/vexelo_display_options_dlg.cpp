/*
 * Builds the Display Options panel of a results window: three tabbed pages of group boxes filled
 * with check boxes from the kChecks table, plus fields for scale factors and vector sizes, line
 * width lists and two colour pickers. Each table row ties a box to a bool member of the working
 * copy m_copy through a pointer to member, with rules for when the box is enabled and ticked and a
 * hook that switches related settings. A click toggles the member, runs the hook and calls
 * UpdateControlStates, which derives every box from m_copy and then applies. OnApply copies m_copy
 * over m_target and redraws. The shown tab lives in a static, so a reopened panel starts on the
 * last page.
 */
#include "dialogs/vexelo_display_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/settings_keys.h"
#include "geometry/manager/entity_manager.h"
#include "model/discharge_section.h"
#include "views/results_view.h"
#include "widgets/colour_picker.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QVBoxLayout>

// Shared by every instance: BuildControls opens on this tab and OnTabChanged stores each accepted
// tab.
int CVexeloDisplayOptionsDlg::s_displayOptionsTab = 0;

namespace {

using Settings = CDisplaySettings;
using Rule = bool (*)(const Settings &);

// Groups of the pages without ids of their own.
constexpr int kNumbersGroup = -1;
constexpr int kElementsGroup = -2;
constexpr int kBoundariesGroup = -3;
constexpr int kHiddenGroup = -4;
// Positive group ids become object names in BuildGroup; the negative ones above only serve as keys
// in m_groups.
constexpr int kStagingGroup = 16572;
constexpr int kDeformationsGroup = 16704;
constexpr int kStrengthReductionGroup = 16777;
constexpr int kSupportGroup = 16571;
constexpr int kStressConditionsGroup = 16705;
constexpr int kWaterConditionsGroup = 16696;
constexpr int kPressureGridGroup = 16701;
constexpr int kGroundwaterGroup = 16697;
// Named so that OnCheckClicked can pick out these two boxes for their extra steps.
constexpr int kDischargeValues = 16591;
constexpr int kDischargeSections = 16590;

// AddCustomTips shows this tip on several controls, among them the Deformation Vectors box and
// both Maximum Size labels.
const QString kDeformationTip
    = QStringLiteral("Deformations are scaled so that the longest vector\nis given this length (in "
                     "physical units, as could\nbe measured on the screen or when printed)");
// Shown on the Expand Composites box (16038); the next tip is shown on Hilight Selected Layer
// (16040).
const QString kExpandTip = QStringLiteral(
    "When checked, this will expand the composite, or structural interface,\n and draw each "
    "individual liner or joint making up the support\n\nWhen unchecked, this will draw the "
    "original composite or structural\n interface colour (this will look the same as in the "
    "Vexelo modeler)");
const QString kHilightTip = QStringLiteral(
    "When checked, this will fade the colour of any inactive layer\n in a composite liner, or "
    "structural interface, and draw the \n selected layer using the regular colour\n\n (see: "
    "Menu->Data->Select Support Layer)");

// G: the model has groundwater boundary conditions; V: some of them carry values; D: a
// deformation is shown.
bool G(const Settings &d)
{
    // Any of the five condition kinds counts here, including an unknown one; V below leaves out
    // zero pressure and unknown.
    return d.m_has_total_head_bc || d.m_has_zero_pressure_bc || d.m_has_nodal_flow_bc
        || d.m_has_infiltration_bc || d.m_has_unknown_bc;
}
bool V(const Settings &d)
{
    return d.m_has_total_head_bc || d.m_has_nodal_flow_bc || d.m_has_infiltration_bc;
}
bool D(const Settings &d)
{
    // Needs displacements and at least one deform switch on; UpdateControlStates uses it to decide
    // whether the scaling choice and its fields are enabled.
    return d.m_has_displacements
        && (d.m_deform_mesh || d.m_deform_vectors || d.m_deform_boundaries || d.m_deform_contours);
}
bool HasComposites(const Settings &d)
{
    return d.m_has_composite_liners || d.m_has_interface_joints;
}
bool LoadFactorEnabled(const Settings &d)
{
    // Decides both the Relative sizes box and the load scale factor field with its label.
    return d.m_distributed_loads && d.m_has_displacements;
}

} // namespace

// One check box of the panel: its setting, when it is enabled, when it shows a tick, and what
// switching it on or off does to the settings that go with it.
struct CVexeloDisplayOptionsDlg::CheckRule
{
    // The box's object name and its key in m_checks.
    int id;
    const char *text;
    // Key in m_groups of the box it goes into; kHiddenGroup rows land in a box that is never
    // shown.
    int group;
    // Member of CDisplaySettings that a click toggles; null only on the disabledForGood rows,
    // which get no click handler.
    bool Settings::*field;
    Rule enabled; // null: always enabled
    Rule ticked; // null: the setting alone; else the setting and this rule
    // Called after the toggle with the new value, to switch a parent setting on or child settings
    // off; null when there is nothing else to do.
    void (*also)(Settings &d, bool on);
    // The box stays disabled and its tick is never set.
    bool disabledForGood = false;
};

namespace {

using CheckRule = CVexeloDisplayOptionsDlg::CheckRule;

// Any bolt detail switched on also turns bolts on (Bolt Numbers on sets m_bolts true); switching
// the detail off leaves bolts as they are.
void BoltsOn(Settings &d, bool on)
{
    if (on)
        d.m_bolts = true;
}
// Same as BoltsOn for liners; the next two do the same for boundaries and elements.
void LinersOn(Settings &d, bool on)
{
    if (on)
        d.m_liners = true;
}
void BoundariesOn(Settings &d, bool on)
{
    if (on)
        d.m_boundaries = true;
}
void ElementsOn(Settings &d, bool on)
{
    if (on)
        d.m_elements = true;
}

// clang-format off
const CheckRule kChecks[] = {
    // General: numbers
    {16076, "Element Numbers", kNumbersGroup, &Settings::m_element_numbers, nullptr, nullptr, nullptr},
    {16171, "Bolt Numbers", kNumbersGroup, &Settings::m_bolt_numbers, [](const Settings &d) { return d.m_has_bolts; }, nullptr, BoltsOn},
    {16194, "Liner Numbers", kNumbersGroup, &Settings::m_liner_numbers, [](const Settings &d) { return d.m_has_liners; }, nullptr, LinersOn},
    {16181, "Joint Numbers", kNumbersGroup, &Settings::m_joint_numbers, [](const Settings &d) { return d.m_has_joints; }, nullptr, BoundariesOn},
    {16074, "Node Numbers", kNumbersGroup, &Settings::m_node_numbers, nullptr, nullptr, nullptr},
    // General: elements
    {16075, "Elements", kElementsGroup, &Settings::m_elements, nullptr, nullptr,
     [](Settings &d, bool on) { if (!on) d.m_midside_nodes = d.m_shrink_elements = d.m_deform_mesh = false; }},
    {16078, "Shrink Elements", kElementsGroup, &Settings::m_shrink_elements, nullptr, nullptr, ElementsOn},
    {16189, "Shrink Contours", kElementsGroup, &Settings::m_shrink_contours, nullptr, nullptr, nullptr},
    {16198, "Bolt Elements", kElementsGroup, &Settings::m_bolt_elements, [](const Settings &d) { return d.m_has_bolts; }, nullptr, BoltsOn},
    {16475, "Midside Nodes", kElementsGroup, &Settings::m_midside_nodes, [](const Settings &d) { return d.m_has_midside_nodes; }, nullptr, ElementsOn},
    {16073, "Discretizations", kElementsGroup, &Settings::m_discretizations, nullptr, nullptr, BoundariesOn},
    {16187, "Stress Trajectories", kElementsGroup, &Settings::m_stress_trajectories, nullptr, nullptr, nullptr},
    // General: staging
    {16509, "Installed Support Only", kStagingGroup, &Settings::m_installed_items_only,
     [](const Settings &d) { return d.m_has_liners || d.m_has_bolts || d.m_has_joints; },
     [](const Settings &d) { return d.m_has_liners || d.m_has_bolts || d.m_has_joints; }, nullptr},
    {16561, "Excavated Boundaries", kStagingGroup, &Settings::m_vexelo_floating_boundaries,
     [](const Settings &d) { return d.m_has_stages; }, [](const Settings &d) { return d.m_has_stages; }, nullptr},
    {16193, "Critical SRF Text", kStagingGroup, &Settings::m_fos_text_visible,
     [](const Settings &d) { return d.m_has_srf_results; }, [](const Settings &d) { return d.m_has_srf_results; }, nullptr},
    // General: boundaries
    {16489, "External Boundary", kBoundariesGroup, &Settings::m_bound_visible_external,
     [](const Settings &d) { return d.m_has_external; }, [](const Settings &d) { return d.m_has_external; }, nullptr},
    {16495, "Material Boundaries", kBoundariesGroup, &Settings::m_bound_visible_material,
     [](const Settings &d) { return d.m_has_material; }, [](const Settings &d) { return d.m_has_material; }, nullptr},
    {16491, "Excavations", kBoundariesGroup, &Settings::m_bound_visible_excavation,
     [](const Settings &d) { return d.m_has_excavation; }, [](const Settings &d) { return d.m_has_excavation; }, nullptr},
    {16494, "Stage Boundaries", kBoundariesGroup, &Settings::m_bound_visible_stage,
     [](const Settings &d) { return d.m_has_stage; }, [](const Settings &d) { return d.m_has_stage; }, nullptr},
    {16496, "Joints", kBoundariesGroup, &Settings::m_bound_visible_joint,
     [](const Settings &d) { return d.m_has_joint; }, [](const Settings &d) { return d.m_has_joint; }, nullptr},
    {16497, "Structural Interfaces", kBoundariesGroup, &Settings::m_bound_visible_structural,
     [](const Settings &d) { return d.m_has_structural; }, [](const Settings &d) { return d.m_has_structural; }, nullptr},
    {16498, "Piezometric Lines", kBoundariesGroup, &Settings::m_bound_visible_piezos,
     [](const Settings &d) { return d.m_has_piezos; }, [](const Settings &d) { return d.m_has_piezos; }, nullptr},
    {16636, "Vertices", kBoundariesGroup, &Settings::m_vertices, nullptr, nullptr, BoundariesOn},
    {16779, "Joint End Conditions", kBoundariesGroup, &Settings::m_joint_ends_condition, nullptr, nullptr, nullptr},
    // Stress: deformations
    {16083, "Deform Mesh", kDeformationsGroup, &Settings::m_deform_mesh, [](const Settings &d) { return d.m_has_displacements; }, nullptr, ElementsOn},
    {16188, "Deform Contours", kDeformationsGroup, &Settings::m_deform_contours, [](const Settings &d) { return d.m_has_displacements; }, nullptr, nullptr},
    {16084, "Deform Boundaries", kDeformationsGroup, &Settings::m_deform_boundaries, [](const Settings &d) { return d.m_has_displacements; }, nullptr, nullptr},
    {16070, "Deformation Vectors", kDeformationsGroup, &Settings::m_deform_vectors, [](const Settings &d) { return d.m_has_displacements; }, nullptr, nullptr},
    // Stress: strength reduction
    {16778, "SSR Search Area", kStrengthReductionGroup, &Settings::m_ssr_search_area, nullptr, nullptr, nullptr},
    // Stress: support
    {16201, "Liners", kSupportGroup, &Settings::m_liners, [](const Settings &d) { return d.m_has_liners; }, nullptr,
     [](Settings &d, bool on) { if (!on) d.m_liner_orientation = d.m_yielded_liners = d.m_liner_numbers = false; }},
    {16005, "Liner Orientation", kSupportGroup, &Settings::m_liner_orientation,
     [](const Settings &d) { return d.m_has_liners; }, [](const Settings &d) { return d.m_has_liners; }, LinersOn},
    {16038, "Expand Composites", kSupportGroup, &Settings::m_expand_composites_if_possible, HasComposites, nullptr, LinersOn},
    {16040, "Hilight Selected Layer", kSupportGroup, &Settings::m_hilight_expanded_composite, HasComposites, nullptr, LinersOn},
    {16191, "Bolts", kSupportGroup, &Settings::m_bolts, [](const Settings &d) { return d.m_has_bolts; }, nullptr,
     [](Settings &d, bool on) { if (!on) d.m_bolt_elements = d.m_yielded_bolts = d.m_bolt_numbers = false; }},
    // Stress: boundary conditions
    {16082, "Restraints", kStressConditionsGroup, &Settings::m_restraints, [](const Settings &d) { return d.m_has_displacements; }, nullptr, nullptr},
    {16588, "Show BC values", kStressConditionsGroup, &Settings::m_show_bc_values, [](const Settings &d) { return d.m_has_displacements; }, nullptr, nullptr},
    {16200, "Line Loads", kStressConditionsGroup, &Settings::m_line_loads, [](const Settings &d) { return d.m_has_line_loads; }, nullptr, nullptr},
    {16197, "Distributed Loads", kStressConditionsGroup, &Settings::m_distributed_loads, [](const Settings &d) { return d.m_has_distributed_loads; }, nullptr, nullptr},
    {16202, "Liner Moments, Hinges", kStressConditionsGroup, &Settings::m_liner_moments_hinges, [](const Settings &d) { return d.m_has_liner_moments; }, nullptr, nullptr},
    // Groundwater: boundary conditions
    {16628, "Total Head", kWaterConditionsGroup, &Settings::m_total_head_bc,
     [](const Settings &d) { return d.m_has_total_head_bc; }, [](const Settings &d) { return d.m_has_total_head_bc; }, nullptr},
    {16629, "Zero Pressure", kWaterConditionsGroup, &Settings::m_zero_pressure_bc,
     [](const Settings &d) { return d.m_has_zero_pressure_bc; }, [](const Settings &d) { return d.m_has_zero_pressure_bc; }, nullptr},
    {16630, "Nodal Flow Rate", kWaterConditionsGroup, &Settings::m_nodal_flow_bc,
     [](const Settings &d) { return d.m_has_nodal_flow_bc; }, [](const Settings &d) { return d.m_has_nodal_flow_bc; }, nullptr},
    {16631, "Infiltration", kWaterConditionsGroup, &Settings::m_infiltration_bc,
     [](const Settings &d) { return d.m_has_infiltration_bc; }, [](const Settings &d) { return d.m_has_infiltration_bc; }, nullptr},
    {16632, "Unknown", kWaterConditionsGroup, &Settings::m_unknown_bc,
     [](const Settings &d) { return d.m_has_unknown_bc; }, [](const Settings &d) { return d.m_has_unknown_bc; }, nullptr},
    {16667, "Show BC Values", kWaterConditionsGroup, &Settings::m_gw_bc_values, V, V, nullptr},
    // Groundwater: pressure grid
    {16055, "Show pressure grid", kPressureGridGroup, &Settings::m_show_pressure_grid, [](const Settings &d) { return d.m_has_pressure_grid; }, nullptr, nullptr},
    {16746, "Show grid values", kPressureGridGroup, &Settings::m_groundwater_grid_values, [](const Settings &d) { return d.m_has_pressure_grid; }, nullptr, nullptr},
    // Groundwater: groundwater items
    {kDischargeSections, "Discharge Sections", kGroundwaterGroup, &Settings::m_discharge_sections,
     [](const Settings &d) { return d.m_has_discharge_sections && G(d); }, [](const Settings &d) { return d.m_has_discharge_sections && G(d); }, nullptr},
    {kDischargeValues, "Discharge Values", kGroundwaterGroup, &Settings::m_discharge_values,
     [](const Settings &d) { return d.m_has_discharge_sections && G(d); }, [](const Settings &d) { return d.m_has_discharge_sections && G(d); }, nullptr},
    {16022, "Ponded Water", kGroundwaterGroup, &Settings::m_ponded_water,
     [](const Settings &d) { return d.m_has_ponded_water; }, [](const Settings &d) { return d.m_has_ponded_water; }, nullptr},
    {16468, "Water Table", kGroundwaterGroup, &Settings::m_water_table, G, G, nullptr},
    {16469, "Flow Vectors", kGroundwaterGroup, &Settings::m_deform_fluxes, G, G, nullptr},
    // Never shown: the yield switches belong to the Show Yield panel.
    {16080, "Boundaries", kHiddenGroup, &Settings::m_boundaries, nullptr, nullptr,
     [](Settings &d, bool on) { if (!on) d.m_discretizations = d.m_vertices = d.m_yielded_joints = d.m_joint_numbers = false; }},
    {16154, "Yielded Elements", kHiddenGroup, &Settings::m_yielded_points, [](const Settings &d) { return d.m_has_yielded_elements; }, nullptr, nullptr},
    {16170, "Yielded Bolts", kHiddenGroup, &Settings::m_yielded_bolts, [](const Settings &d) { return d.m_has_yielded_bolts; }, nullptr, BoltsOn},
    {16182, "Yielded Liners", kHiddenGroup, &Settings::m_yielded_liners, [](const Settings &d) { return d.m_has_yielded_liners; }, nullptr, LinersOn},
    {16180, "Yielded Joints", kHiddenGroup, &Settings::m_yielded_joints, [](const Settings &d) { return d.m_has_yielded_joints; }, nullptr, BoundariesOn},
    {16229, "Black Boundaries", kHiddenGroup, &Settings::m_black_boundaries, nullptr, nullptr, nullptr},
    {16587, "Relative sizes", kHiddenGroup, &Settings::m_show_relative_traction_sizes, LoadFactorEnabled, nullptr, nullptr},
    {16125, "Vertices", kHiddenGroup, nullptr, nullptr, nullptr, nullptr, true},
    {16560, "Installed Piezos Only", kHiddenGroup, nullptr, nullptr, nullptr, nullptr, true},
};
// clang-format on

// Group boxes that are drawn grey without the model's item (their controls keep their own
// states).
struct GroupRule
{
    // The group box's key in m_groups.
    int id;
    // UpdateControlStates stores the result on the box as its groupEnabled property.
    Rule enabled;
};
// Groups with no row here (numbers, elements, boundaries, strength reduction, hidden) never get
// the property.
const GroupRule kGroupRules[] = {
    {kStagingGroup, [](const Settings &d) { return d.m_has_stages; }},
    {kDeformationsGroup, [](const Settings &d) { return d.m_has_displacements; }},
    {kSupportGroup, [](const Settings &d) { return d.m_has_bolts || d.m_has_liners; }},
    {kStressConditionsGroup, [](const Settings &d) { return d.m_has_displacements; }},
    {kWaterConditionsGroup, G},
    {kPressureGridGroup, [](const Settings &d) { return d.m_has_pressure_grid; }},
    {kGroundwaterGroup, G},
};

// The object name is the id in decimal, because findChild in UpdateControlStates looks widgets up
// by these names.
QWidget *Named(QWidget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QComboBox *WidthCombo(int id)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::number(id));
    // Item i holds width i + 1 as both text and data, so index and width differ by one.
    for (int width = 1; width <= CVexeloDisplayOptionsDlg::kMaxWidth; ++width)
        combo->addItem(QString::number(width), width);
    return combo;
}

void SelectWidth(QComboBox *combo, int width)
{
    // Width 3 selects index 2. A width outside 1 to kMaxWidth leaves no selection, which
    // DataFromControls then reads back as width 0 (index -1 plus 1).
    combo->setCurrentIndex(width >= 1 && width <= CVexeloDisplayOptionsDlg::kMaxWidth ? width - 1
                                                                                      : -1);
}

// A number field wide enough to show a number of the digits whole (a scale factor such as 1000).
QLineEdit *NumberEdit(int digits)
{
    auto *edit = new QLineEdit;
    // The frame option carries the field's style state, so the style can add its frame and margins
    // for this field.
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The width of that many zeros in the field's font: seven for a scale factor field, five for a
    // size in millimetres.
    const QSize text(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))),
                     edit->fontMetrics().height());
    // QLineEdit keeps two pixels of its own on each side of the text.
    const QSize whole
        = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text + QSize(4, 0), edit);
    // Only a minimum: the layout may still make the field wider.
    edit->setMinimumWidth(whole.width());
    return edit;
}

QString FormatNumber(double value)
{
    // Up to 15 significant digits with no trailing zeros: 1000 shows as 1000 and 0.25 as 0.25.
    return QString::number(value, 'g', 15);
}

} // namespace

CVexeloDisplayOptionsDlg::CVexeloDisplayOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Display Options"));
    // Built before any other call, so DataToControls and the rules find every widget.
    BuildControls();
}

QGroupBox *CVexeloDisplayOptionsDlg::BuildGroup(QWidget *page, int id, const QString &title,
                                                int row, int column)
{
    auto *group = new QGroupBox(title, page);
    // Negative ids get no object name but are still stored in m_groups, so AddCheck can find every
    // group.
    if (id > 0)
        group->setObjectName(QString::number(id));
    // Every group gets a vertical layout; BuildControls relies on this when it casts the groups'
    // layouts to QVBoxLayout.
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(2);
    // The three pages use grids and get the box at the given row and column, aligned to the top;
    // the hidden holder has a vertical layout and simply appends it.
    if (auto *grid = qobject_cast<QGridLayout *>(page->layout()))
        grid->addWidget(group, row, column, Qt::AlignTop);
    else
        page->layout()->addWidget(group);
    m_groups[id] = group;
    return group;
}

QCheckBox *CVexeloDisplayOptionsDlg::AddCheck(QGroupBox *group, const CheckRule &rule)
{
    auto *box = new QCheckBox(QString::fromLatin1(rule.text), group);
    box->setObjectName(QString::number(rule.id));
    group->layout()->addWidget(box);
    m_checks[rule.id] = box;
    // Rows without a field get no handler. The lambda keeps a reference to the row, and every call
    // passes an element of kChecks, which lives as long as the program.
    if (rule.field)
        connect(box, &QCheckBox::clicked, this, [this, &rule] { OnCheckClicked(rule); });
    return box;
}

void CVexeloDisplayOptionsDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(GetClientArea());
    // A bare tab bar above an anchor widget; m_pages shows the chosen page at the anchor.
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QString::number(kTabControl));
    layout->addWidget(m_tabs);
    auto *anchor = new QWidget;
    anchor->setObjectName(QString::number(kAnchor));
    layout->addWidget(anchor);

    // The three pages, each a group box of its own.
    auto page = [](int id, const QString &title) {
        auto *box = new QGroupBox(title);
        box->setObjectName(QString::number(id));
        new QGridLayout(box);
        return box;
    };
    QGroupBox *general = page(kGeneralPage, QStringLiteral("General"));
    QGroupBox *stress = page(kStressPage, QStringLiteral("Stress"));
    QGroupBox *groundwater = page(kGroundwaterPage, QStringLiteral("Groundwater"));
    // Parent of the hidden group and of the Element Colour label, which exist so that m_checks and
    // findChild can reach them but are never seen.
    auto *hidden = new QWidget(GetClientArea());
    hidden->setLayout(new QVBoxLayout);
    hidden->hide();

    BuildGroup(general, kNumbersGroup, QStringLiteral("Numbers"), 0, 0);
    BuildGroup(general, kElementsGroup, QStringLiteral("Elements"), 1, 0);
    BuildGroup(general, kStagingGroup, QStringLiteral("Staging"), 0, 1);
    BuildGroup(general, kBoundariesGroup, QStringLiteral("Boundaries"), 1, 1);
    BuildGroup(stress, kDeformationsGroup, QStringLiteral("Deformations"), 0, 0);
    BuildGroup(stress, kStrengthReductionGroup, QStringLiteral("Strength Reduction"), 1, 0);
    BuildGroup(stress, kSupportGroup, QStringLiteral("Support"), 0, 1);
    BuildGroup(stress, kStressConditionsGroup, QStringLiteral("Boundary Conditions"), 1, 1);
    BuildGroup(groundwater, kWaterConditionsGroup, QStringLiteral("Boundary Conditions"), 0, 0);
    BuildGroup(groundwater, kPressureGridGroup, QStringLiteral("Water Pressure Grid"), 1, 0);
    BuildGroup(groundwater, kGroundwaterGroup, QStringLiteral("Groundwater"), 0, 1);
    BuildGroup(hidden, kHiddenGroup, QString(), 0, 0);

    // Rows go into their group in table order, so the table's order is the order on screen.
    for (const CheckRule &rule : kChecks)
        AddCheck(m_groups[rule.group], rule);

    // The mesh colour beside "Elements".
    m_meshColour = new CColourPicker;
    Named(m_meshColour, kMeshColour);
    m_groups[kElementsGroup]->layout()->addWidget(m_meshColour);
    // This label is never shown, yet UpdateControlStates enables it by id together with the mesh
    // colour picker.
    hidden->layout()->addWidget(Named(new QLabel(QStringLiteral("Element Colour:")), 16707));

    // The boundary line width.
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(Named(new QLabel(QStringLiteral("Line Width:")), 16703));
    m_boundaryWidth = WidthCombo(kBoundaryWidth);
    widthRow->addWidget(m_boundaryWidth);
    static_cast<QVBoxLayout *>(m_groups[kBoundariesGroup]->layout())->addLayout(widthRow);

    // The deformation scaling.
    auto *deformations = static_cast<QVBoxLayout *>(m_groups[kDeformationsGroup]->layout());
    deformations->addWidget(Named(new QLabel(QStringLiteral("Scaling:")), 16175));
    const char *scalingTexts[]
        = {"Scale Factor", "Relative, All Stages", "Relative, Visible Stage"};
    const int scalingIds[]
        = {kScaleFactorRadio, kRelativeAllStagesRadio, kRelativeVisibleStageRadio};
    // Radio i stands for m_deformation_scaling i: 0 is the scale factor, 1 relative to all stages,
    // 2 relative to the visible stage. The lambda passes i on click.
    for (int i = 0; i < 3; ++i) {
        m_scaling[i] = new QRadioButton(QString::fromLatin1(scalingTexts[i]));
        Named(m_scaling[i], scalingIds[i]);
        deformations->addWidget(m_scaling[i]);
        connect(m_scaling[i], &QRadioButton::clicked, this, [this, i] { OnScalingClicked(i); });
    }
    auto *numbers = new QGridLayout;
    numbers->addWidget(Named(new QLabel(QStringLiteral("Scale Factor:")), 16087), 0, 0);
    m_scaleFactorEdit = NumberEdit(7);
    numbers->addWidget(Named(m_scaleFactorEdit, kDeformationScaleFactor), 0, 1);
    numbers->addWidget(Named(new QLabel(QStringLiteral("Maximum Size [mm]:")), 16192), 1, 0);
    m_maxSizeEdit = NumberEdit(5);
    numbers->addWidget(Named(m_maxSizeEdit, kDeformationMaxSize), 1, 1);
    deformations->addLayout(numbers);

    // Support widths.
    auto *support = new QGridLayout;
    support->addWidget(Named(new QLabel(QStringLiteral("Liner Width")), 16726), 0, 0);
    m_linerWidth = WidthCombo(kLinerWidth);
    support->addWidget(m_linerWidth, 0, 1);
    support->addWidget(Named(new QLabel(QStringLiteral("Bolt Width")), 16727), 1, 0);
    m_boltWidth = WidthCombo(kBoltWidth);
    support->addWidget(m_boltWidth, 1, 1);
    static_cast<QVBoxLayout *>(m_groups[kSupportGroup]->layout())->addLayout(support);

    // The load scale factor.
    auto *loads = new QHBoxLayout;
    loads->addWidget(Named(new QLabel(QStringLiteral("Scale Factor:")), 16598));
    m_loadFactorEdit = NumberEdit(7);
    loads->addWidget(Named(m_loadFactorEdit, kLoadScaleFactor));
    static_cast<QVBoxLayout *>(m_groups[kStressConditionsGroup]->layout())->addLayout(loads);

    // The water table colour and the flow vector size.
    m_waterTableColour = new CColourPicker;
    Named(m_waterTableColour, kWaterTableColour);
    auto *water = static_cast<QVBoxLayout *>(m_groups[kGroundwaterGroup]->layout());
    water->addWidget(m_waterTableColour);
    auto *flow = new QHBoxLayout;
    flow->addWidget(Named(new QLabel(QStringLiteral("Maximum Size [mm]:")), 16481));
    m_flowSizeEdit = NumberEdit(5);
    flow->addWidget(Named(m_flowSizeEdit, kFlowVectorMaxSize));
    flow->addWidget(Named(new QLabel(QStringLiteral("mm")), 16480));
    water->addLayout(flow);

    // Stretching the empty row 2 keeps the two rows of groups at the top of each page.
    for (QGroupBox *box : {general, stress, groundwater})
        static_cast<QGridLayout *>(box->layout())->setRowStretch(2, 1);

    // The buttons under the tabs.
    auto *buttons = new QHBoxLayout;
    auto *defaults = new QPushButton(QStringLiteral("Defaults..."));
    auto *apply = new QPushButton(QStringLiteral("&Apply"));
    auto *done = new QPushButton(QStringLiteral("Done"));
    Named(defaults, kDefaults);
    Named(apply, kApply);
    Named(done, kDone);
    done->setDefault(true);
    defaults->setAutoDefault(false);
    apply->setAutoDefault(false);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, &CVexeloDisplayOptionsDlg::OnDefaults);
    connect(apply, &QPushButton::clicked, this, &CVexeloDisplayOptionsDlg::OnApply);
    connect(done, &QPushButton::clicked, this, &CVexeloDisplayOptionsDlg::OnOK);

    for (QComboBox *combo : {m_boundaryWidth, m_linerWidth, m_boltWidth})
        connect(combo, &QComboBox::activated, this, &CVexeloDisplayOptionsDlg::OnWidthChanged);
    for (CColourPicker *picker : {m_meshColour, m_waterTableColour})
        connect(picker, &CColourPicker::colourPicked, this,
                &CVexeloDisplayOptionsDlg::OnColourPicked);

    // Tab index i shows the page added i-th: 0 General, 1 Stress, 2 Groundwater.
    m_pages.Init(anchor, m_tabs);
    m_pages.AddPage(general);
    m_pages.AddPage(stress);
    m_pages.AddPage(groundwater);
    // The last tab is restored before the signal is connected, so this does not run OnTabChanged.
    m_tabs->setCurrentIndex(s_displayOptionsTab);
    // m_shownTab is the tab OnTabChanged returns to when a number is refused.
    m_shownTab = m_tabs->currentIndex();
    m_pages.ShowPage(m_shownTab);
    connect(m_tabs, &QTabBar::currentChanged, this, &CVexeloDisplayOptionsDlg::OnTabChanged);

    DataToControls();
}

void CVexeloDisplayOptionsDlg::AddCustomTips()
{
    // The base class adds its tips first, then the panel's own.
    CModeless_Rollup_Dialog::AddCustomTips();
    Tips().SetControlTips(kDeformationTip, {16480, 16479, 16481, 16070, 16192, 16085});
    SetControlTip(16038, kExpandTip);
    SetControlTip(16040, kHilightTip);
}

bool CVexeloDisplayOptionsDlg::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    LoadState();
    return true;
}

void CVexeloDisplayOptionsDlg::SetDocument(CLumiscopeDoc *document)
{
    m_document = document;
    DataToControls();
}

void CVexeloDisplayOptionsDlg::LoadFromSettings()
{
    // With no attached settings, the panel keeps what it shows.
    if (!TakeAttachedSettings())
        return;
    // The number fields work on these members; OnApply copies them back into the copy.
    m_deformationScaleFactor = m_copy.m_deformation_scale_factor;
    m_deformationMaxSize = m_copy.m_deformation_factor_mm;
    m_loadScaleFactor = m_copy.m_traction_scale_factor;
    m_flowVectorMaxSize = m_copy.m_largest_flow_vector_mm;
    // A model without bolts starts with every bolt switch off, and the same holds for liners, so
    // those boxes show unticked even where the setting alone decides the tick.
    if (!m_copy.m_has_bolts)
        m_copy.m_bolts = m_copy.m_bolt_elements = m_copy.m_yielded_bolts = m_copy.m_bolt_numbers
            = false;
    if (!m_copy.m_has_liners)
        m_copy.m_liners = m_copy.m_liner_orientation = m_copy.m_yielded_liners
            = m_copy.m_liner_numbers = false;
    DataToControls();
    // false: the boxes are brought up to date without applying to the view.
    UpdateControlStates(false);
}

void CVexeloDisplayOptionsDlg::DataToControls()
{
    m_scaleFactorEdit->setText(FormatNumber(m_deformationScaleFactor));
    // The two sizes are read back as integers in DataFromControls; the two factors are shown
    // through FormatNumber.
    m_maxSizeEdit->setText(QString::number(m_deformationMaxSize));
    m_flowSizeEdit->setText(QString::number(m_flowVectorMaxSize));
    m_loadFactorEdit->setText(FormatNumber(m_loadScaleFactor));
    SelectWidth(m_boundaryWidth, m_copy.m_boundary_line_width);
    SelectWidth(m_linerWidth, m_copy.m_pen_size_liners_ref);
    SelectWidth(m_boltWidth, m_copy.m_pen_size_bolts_ref);
    m_meshColour->SetColour(m_copy.m_mesh_colour);
    m_waterTableColour->SetColour(m_copy.m_water_table_colour);
}

bool CVexeloDisplayOptionsDlg::DataFromControls()
{
    int maxSize = 0, flowSize = 0;
    double scaleFactor = 0, loadFactor = 0;
    // All four values are read into locals in this order. At the first refused field the function
    // returns false and no member changes. Accepted ranges: size 0 to 1e9, flow size 0 to 10000,
    // scale factor 0 to 1e9, load factor 0 to 100.
    if (!dataexchange::ReadInt(m_maxSizeEdit, 0, 1000000000, maxSize)
        || !dataexchange::ReadInt(m_flowSizeEdit, 0, 10000, flowSize)
        || !dataexchange::ReadDouble(m_scaleFactorEdit, 0, 1e9, scaleFactor)
        || !dataexchange::ReadDouble(m_loadFactorEdit, 0, 100, loadFactor))
        return false;
    m_deformationMaxSize = maxSize;
    m_flowVectorMaxSize = flowSize;
    m_deformationScaleFactor = scaleFactor;
    m_loadScaleFactor = loadFactor;
    // Index + 1 is the width, since WidthCombo lists 1 to kMaxWidth.
    m_copy.m_boundary_line_width = m_boundaryWidth->currentIndex() + 1;
    m_copy.m_pen_size_liners_ref = m_linerWidth->currentIndex() + 1;
    m_copy.m_pen_size_bolts_ref = m_boltWidth->currentIndex() + 1;
    m_copy.m_mesh_colour = m_meshColour->GetColour();
    m_copy.m_water_table_colour = m_waterTableColour->GetColour();
    return true;
}

void CVexeloDisplayOptionsDlg::UpdateControlStates(bool apply)
{
    // Every rule reads the copy, so it sees the settings changed by the last click and its hook.
    const Settings &d = m_copy;
    for (const CheckRule &rule : kChecks) {
        QCheckBox *box = m_checks[rule.id];
        // Every row without a field is marked disabledForGood, so the field below is read only on
        // rows that have one.
        if (rule.disabledForGood) {
            box->setEnabled(false);
            continue;
        }
        // A null enabled rule means the box is always enabled.
        const bool enabled = !rule.enabled || rule.enabled(d);
        box->setEnabled(enabled);
        // The tick shows the setting, cut by the ticked rule when there is one: Excavated
        // Boundaries in a model without stages shows unticked while m_vexelo_floating_boundaries
        // keeps its value. Rows without a ticked rule may stay ticked while disabled.
        box->setChecked(d.*rule.field && (!rule.ticked || rule.ticked(d)));
    }
    // Only the property changes; the boxes inside keep the states set above.
    for (const GroupRule &rule : kGroupRules)
        m_groups[rule.id]->setProperty("groupEnabled", rule.enabled(d));

    const bool deformed = D(d);
    // The Scaling label is looked up by its id; it and the three radios follow D.
    findChild<QWidget *>(QStringLiteral("16175"))->setEnabled(deformed);
    for (int i = 0; i < 3; ++i) {
        m_scaling[i]->setEnabled(deformed);
        // The radio matching m_deformation_scaling is ticked, even while all three are disabled.
        m_scaling[i]->setChecked(d.m_deformation_scaling == i);
    }
    // Scale factor (0) enables the factor field; either relative choice enables the maximum size
    // instead; neither is enabled unless a deformation is shown.
    const bool byFactor = deformed && d.m_deformation_scaling == 0;
    const bool bySize = deformed && d.m_deformation_scaling != 0;
    m_scaleFactorEdit->setEnabled(byFactor);
    findChild<QWidget *>(QStringLiteral("16087"))->setEnabled(byFactor);
    m_maxSizeEdit->setEnabled(bySize);
    findChild<QWidget *>(QStringLiteral("16192"))->setEnabled(bySize);

    // The mesh colour follows the Elements switch itself, not what the model has.
    m_meshColour->setEnabled(d.m_elements);
    findChild<QWidget *>(QStringLiteral("16707"))->setEnabled(d.m_elements);
    m_linerWidth->setEnabled(d.m_has_liners);
    findChild<QWidget *>(QStringLiteral("16726"))->setEnabled(d.m_has_liners);
    m_boltWidth->setEnabled(d.m_has_bolts);
    findChild<QWidget *>(QStringLiteral("16727"))->setEnabled(d.m_has_bolts);
    m_loadFactorEdit->setEnabled(LoadFactorEnabled(d));
    findChild<QWidget *>(QStringLiteral("16598"))->setEnabled(LoadFactorEnabled(d));
    // The water table colour needs its switch on and some groundwater condition; the flow size row
    // likewise needs Flow Vectors on.
    m_waterTableColour->setEnabled(d.m_water_table && G(d));
    const bool flow = d.m_deform_fluxes && G(d);
    for (int id : {16481, 16479, 16480})
        findChild<QWidget *>(QString::number(id))->setEnabled(flow);

    // Callers pass true after a user change, so the view follows at once; LoadFromSettings passes
    // false.
    if (apply)
        OnApply();
}

void CVexeloDisplayOptionsDlg::OnCheckClicked(const CheckRule &rule)
{
    // The setting is toggled from its own value, not read from the box, because the box's tick can
    // differ from the setting when a ticked rule cuts it.
    bool &flag = m_copy.*rule.field;
    flag = !flag;
    if (rule.also)
        rule.also(m_copy, flag);
    if (rule.id == kDischargeValues && m_document)
        SetDischargeValuesShown(flag, m_document->GetEntityManagerObject());
    // The sections hidden one by one come back only from here: their prompt sends the user to
    // this switch.
    if (rule.id == kDischargeSections)
        m_copy.m_int_list.clear();
    // Every box is derived again from the copy, then the copy is applied.
    UpdateControlStates(true);
}

void CVexeloDisplayOptionsDlg::OnScalingClicked(int scaling)
{
    // 0 to 2, the index of the radio clicked.
    m_copy.m_deformation_scaling = scaling;
    UpdateControlStates(true);
}

void CVexeloDisplayOptionsDlg::OnWidthChanged()
{
    // All three lists are read, whichever one changed; OnApply reads them again along with the
    // numbers.
    m_copy.m_boundary_line_width = m_boundaryWidth->currentIndex() + 1;
    m_copy.m_pen_size_liners_ref = m_linerWidth->currentIndex() + 1;
    m_copy.m_pen_size_bolts_ref = m_boltWidth->currentIndex() + 1;
    OnApply();
}

void CVexeloDisplayOptionsDlg::OnColourPicked()
{
    // Both pickers are read; the state update then applies.
    m_copy.m_mesh_colour = m_meshColour->GetColour();
    m_copy.m_water_table_colour = m_waterTableColour->GetColour();
    UpdateControlStates(true);
}

bool CVexeloDisplayOptionsDlg::OnApply()
{
    // A refused number applies nothing and leaves the four numbers in the copy as they were.
    if (!DataFromControls())
        return false;
    // The four numbers enter the copy only here; DataFromControls keeps them in members.
    m_copy.m_deformation_scale_factor = m_deformationScaleFactor;
    m_copy.m_deformation_factor_mm = m_deformationMaxSize;
    m_copy.m_largest_flow_vector_mm = m_flowVectorMaxSize;
    m_copy.m_traction_scale_factor = m_loadScaleFactor;
    // Without a target or view, the copy stays in the panel.
    if (!m_target || !m_view)
        return true;
    // Compared before the copy overwrites the target, so only a change of Excavated Boundaries
    // recomputes the view's queries.
    const bool floatingChanged
        = m_target->m_vexelo_floating_boundaries != m_copy.m_vexelo_floating_boundaries;
    *m_target = m_copy;
    if (floatingChanged)
        m_view->RecomputeQueries();
    if (CLumiscopeDoc *document = m_view->GetLumiscopeDoc())
        document->GetEntityManagerObject().InvalidateBackBuffer();
    m_view->Invalidate(true);
    m_view->UpdateYieldStatusText();
    return true;
}

void CVexeloDisplayOptionsDlg::OnOK()
{
    // A refused number keeps the panel open; after a read that passed, the panel applies and
    // closes.
    if (!DataFromControls())
        return;
    OnApply();
    DestroyWindow();
}

void CVexeloDisplayOptionsDlg::OnDefaults()
{
    // The numbers are checked before asking, so a refused field stops before the choice dialog
    // opens.
    if (!DataFromControls())
        return;
    bool restore = false;
    // Cancel changes nothing; the choice sets restore.
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for Display Options"), restore, this))
        return;
    // Saving: the current controls are applied first and then passed to the view's
    // SaveDisplayDefaults.
    if (!restore) {
        OnApply();
        if (m_view)
            m_view->SaveDisplayDefaults(false);
        return;
    }
    // Restoring: the copy is reset, exchanged with the stored Vexelo display settings and handed
    // to the view's ClearUnavailableFlags. The members then follow the copy, so the fields show
    // the restored numbers.
    m_copy.SetDefaults(false);
    m_copy.ExchangeRegistry(CLumiscopeDoc::BuildSettingsKey(settingskeys::kDisplayOptionsVexel),
                            true, false);
    if (m_view)
        m_view->ClearUnavailableFlags(m_copy);
    m_deformationScaleFactor = m_copy.m_deformation_scale_factor;
    m_deformationMaxSize = m_copy.m_deformation_factor_mm;
    m_loadScaleFactor = m_copy.m_traction_scale_factor;
    m_flowVectorMaxSize = m_copy.m_largest_flow_vector_mm;
    DataToControls();
    UpdateControlStates(true);
}

void CVexeloDisplayOptionsDlg::OnTabChanged(int index)
{
    // Set while the tab is put back below, because that setCurrentIndex emits currentChanged
    // again.
    if (m_changingTab)
        return;
    // A number that is refused keeps the page it is on.
    if (!DataFromControls()) {
        m_changingTab = true;
        m_tabs->setCurrentIndex(m_shownTab);
        m_changingTab = false;
        return;
    }
    // An accepted change is also stored in the static, so the next panel opens on this tab.
    m_shownTab = index;
    s_displayOptionsTab = index;
    m_pages.ShowPage(index);
}
