/*
 * Builds the Display Options rollup. It shows one check box per entry of kBoxes, placed in one of
 * nine group boxes by its Group, and each box flips one display switch of the working copy m_copy.
 * After each change, UpdateControlStates rebuilds every box's label, tick and enabled state from
 * m_copy and, when asked, calls OnApply, which copies m_copy into m_target and repaints.
 * LoadFromSettings refreshes without applying. Done applies and destroys the window. Defaults
 * either restores the defaults or applies the current copy, then runs the save-defaults callback.
 */
#include "dialogs/slope_display_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"
#include "display/fill_style.h"
#include "framework/draw/colour_helpers.h"
#include "widgets/owner_draw_lists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using DS = CTarnoDisplaySettings;

namespace {

// When a box may be ticked and used, besides its switch.
enum class Condition {
    Always,
    SliceGrid,
    SliceSearch,
    Slice,
    AnalysisSupport,
    Analysis,
    WaterGrid,
    PiezoLines,
    WaterTable,
    TensionCrack,
    Support,
    Loads,
    LoadsOrSupport,
    RotationCentres,
    SpecificSurfaces,
    PiezoOrWaterTable,
    Seismic,
    MaterialBoundaries, // ticked by its switch alone, enabled by its availability
};

// Listed in the same order as the groups array in the constructor, so a Group value is the index
// of its group box.
enum class Group {
    Search,
    Boundaries,
    Grids,
    Loading,
    WaterGrid,
    Surfaces,
    Slices,
    General,
    Front
};

} // namespace

// One check box: the id used as its object name, its label, the switch it flips, the condition
// that enables it, and the group it sits in.
struct CTarnoDisplayOptionsDlg::Box
{
    int id;
    const char *text;
    DS::Switch key;
    Condition condition;
    Group group;
};

namespace {

// Within each group, boxes are added in table order. UpdateControlStates relabels two of them by
// id when the analysis is a wedge one.
const CTarnoDisplayOptionsDlg::Box kBoxes[] = {
    {16299, "Search Objects", DS::FocusWindows, Condition::SliceSearch, Group::Search},
    {16490, "Vertices", DS::BoundaryVertices, Condition::Always, Group::Boundaries},
    {16488, "Material Boundaries", DS::MaterialBoundaries, Condition::MaterialBoundaries,
     Group::Boundaries},
    {16489, "External Boundary", DS::ExternalBoundary, Condition::Always, Group::Boundaries},
    {16568, "Tension Crack", DS::TensionCrack, Condition::TensionCrack, Group::Boundaries},
    {16567, "Water Table", DS::WaterTable, Condition::WaterTable, Group::Boundaries},
    {16566, "Piezometric Lines", DS::PiezoLines, Condition::PiezoLines, Group::Boundaries},
    {16569, "Slope Limits", DS::SlopeLimits, Condition::Always, Group::Boundaries},
    {16298, "Material Colours", DS::MaterialColors, Condition::Always, Group::Boundaries},
    {16051, "Grid", DS::GridOutline, Condition::SliceGrid, Group::Grids},
    {16286, "Grid Points", DS::GridPoints, Condition::SliceGrid, Group::Grids},
    {16287, "SF at all grid points", DS::SfOnGrid, Condition::SliceGrid, Group::Grids},
    {16493, "Invalid SF at grid points", DS::InvalidOnGrid, Condition::SliceGrid, Group::Grids},
    {16565, "Loads", DS::Loads, Condition::Loads, Group::Loading},
    {16564, "Support", DS::Anchors, Condition::Support, Group::Loading},
    {16615, "Load Text", DS::TextOnLoads, Condition::Loads, Group::Loading},
    {16627, "Seismic Block", DS::SeismicBlock, Condition::Seismic, Group::Loading},
    {16238, "Values", DS::WaterGridsValues, Condition::WaterGrid, Group::WaterGrid},
    {16356, "Symbols", DS::WaterGridsSymbols, Condition::WaterGrid, Group::WaterGrid},
    {16049, "Lines to center", DS::LinesToCenter, Condition::Slice, Group::Surfaces},
    {16327, "Vertical Segments", DS::DrawVertical1, Condition::Slice, Group::Surfaces},
    {16609, "Specific Surfaces", DS::SpecificSurfaces, Condition::SpecificSurfaces,
     Group::Surfaces},
    {16608, "Centers of Rotation", DS::SurfaceCenters, Condition::RotationCentres, Group::Surfaces},
    {16616, "SF Text", DS::SfTextOnQueries, Condition::Always, Group::Surfaces},
    {16288, "Slice Boundaries", DS::Slices, Condition::Analysis, Group::Slices},
    {16302, "Slice Numbers", DS::SliceNumbers, Condition::Analysis, Group::Slices},
    {16289, "Hatch", DS::Hatch, Condition::Analysis, Group::Slices},
    {16290, "Fill", DS::Fill, Condition::Analysis, Group::Slices},
    {16613, "Mobilized Support Forces", DS::SliceAnchorForces, Condition::AnalysisSupport,
     Group::Slices},
    {16597, "Scale Display Items", DS::ScaleDisplayItems, Condition::Always, Group::General},
    {16614, "Water Symbols", DS::WaterSymbols, Condition::PiezoOrWaterTable, Group::General},
    {16583, "Support and Loads", DS::DrawInFrontAnchors, Condition::LoadsOrSupport, Group::Front},
    {16584, "Boundaries", DS::DrawInFrontBoundaries, Condition::Always, Group::Front},
};

// Analysis holds for either a slice or a wedge analysis, while the Slice conditions need a slice
// one. For example, a wedge analysis with a grid available gives false for SliceGrid and true for
// Analysis. A value not handled by the switch gives false.
bool Holds(Condition condition, const DS &s)
{
    const bool slice = s.IsSliceAnalysis();
    const bool analysis = slice || s.IsWedgeAnalysis();
    const auto avail = [&](DS::Availability a) { return s.IsAvailable(a); };
    switch (condition) {
    case Condition::Always:
        return true;
    case Condition::SliceGrid:
        return slice && avail(DS::AvailGrid);
    case Condition::SliceSearch:
        return slice && avail(DS::AvailSearchObjects);
    case Condition::Slice:
        return slice;
    case Condition::AnalysisSupport:
        return analysis && avail(DS::AvailSupport);
    case Condition::Analysis:
        return analysis;
    case Condition::WaterGrid:
        return avail(DS::AvailWaterPressureGrid);
    case Condition::PiezoLines:
        return avail(DS::AvailPiezoLines);
    case Condition::WaterTable:
        return avail(DS::AvailWaterTable);
    case Condition::TensionCrack:
        return avail(DS::AvailTensionCrack);
    case Condition::Support:
        return avail(DS::AvailSupport);
    case Condition::Loads:
        return avail(DS::AvailLoads);
    case Condition::LoadsOrSupport:
        return avail(DS::AvailLoads) || avail(DS::AvailSupport);
    case Condition::RotationCentres:
        return avail(DS::AvailRotationCenters);
    case Condition::SpecificSurfaces:
        return avail(DS::AvailSpecificSurfaces);
    case Condition::PiezoOrWaterTable:
        return avail(DS::AvailPiezoLines) || avail(DS::AvailWaterTable);
    case Condition::Seismic:
        return avail(DS::AvailSeismic);
    case Condition::MaterialBoundaries:
        return avail(DS::AvailMaterialBoundaries);
    }
    return false;
}

} // namespace

CTarnoDisplayOptionsDlg::CTarnoDisplayOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Display Options"));
    auto *layout = new QGridLayout(GetClientArea());
    const auto group = [](const char *title, int id) {
        auto *box = new QGroupBox(QString::fromLatin1(title));
        if (id)
            box->setObjectName(QString::number(id));
        new QVBoxLayout(box);
        return box;
    };
    // The groups are in Group order, so groups[int(box.group)] picks a box's group. An id of 0
    // leaves the group without an object name.
    QGroupBox *groups[] = {
        group("Search", 0),
        group("Boundaries", 0),
        group("Grids", kGridsGroup),
        group("Loading", kLoadingGroup),
        group("Water Pressure Grid", kWaterGridGroup),
        group("Surfaces", 0),
        group("Slices", kSlicesGroup),
        group("General", 0),
        group("Draw in Front of Results", 0),
    };
    m_grids = groups[int(Group::Grids)];
    m_loading = groups[int(Group::Loading)];
    m_waterGrid = groups[int(Group::WaterGrid)];
    m_slices = groups[int(Group::Slices)];
    for (const Box &box : kBoxes) {
        QGroupBox *into = groups[int(box.group)];
        auto *check = new QCheckBox(QString::fromLatin1(box.text), into);
        check->setObjectName(QString::number(box.id));
        into->layout()->addWidget(check);
        m_boxes.emplace_back(&box, check);
        // box refers to an entry of the static table kBoxes, so the reference captured by the
        // lambda stays valid for the dialog's whole life.
        connect(check, &QCheckBox::clicked, this, [this, &box] { OnClicked(box); });
    }
    m_hatch = new CFillStyleComboBox;
    m_hatch->setObjectName(QString::number(kHatchStyle));
    m_hatch->AddHatchStyles(false);
    m_colour = new QPushButton;
    m_colour->setObjectName(QString::number(kSliceColour));
    m_slices->layout()->addWidget(m_hatch);
    m_slices->layout()->addWidget(m_colour);
    // The nine groups form a 3 by 3 grid: index i goes to row i / 3, column i % 3. For example,
    // Slices (index 6) goes to row 2, column 0. The buttons take row 3.
    for (int i = 0; i < 9; ++i)
        layout->addWidget(groups[i], i / 3, i % 3);
    auto *buttons = new QHBoxLayout;
    auto *defaults = new QPushButton(QStringLiteral("Defaults..."));
    defaults->setObjectName(QString::number(kDefaults));
    defaults->setAutoDefault(false);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("1"));
    done->setDefault(true);
    auto *apply = new QPushButton(QStringLiteral("Apply"));
    apply->setObjectName(QString::number(kApply));
    // Every change already applies, and the hidden button stays connected to OnApply.
    apply->hide();
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addWidget(apply);
    layout->addLayout(buttons, 3, 0, 1, 3);

    // The combo index itself is stored as the hatch style. LoadFromSettings selects the list item
    // by that same stored value.
    connect(m_hatch, &QComboBox::activated, this, [this](int index) {
        m_copy.SetHatchStyle(index);
        UpdateControlStates(true);
    });
    connect(m_colour, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(ColourToQColor(m_copy.GetSliceColour()), this);
        if (picked.isValid())
            SetSliceColour(QColorToColour(picked));
    });
    connect(defaults, &QPushButton::clicked, this, &CTarnoDisplayOptionsDlg::OnDefaults);
    connect(done, &QPushButton::clicked, this, &CTarnoDisplayOptionsDlg::OnOK);
    connect(apply, &QPushButton::clicked, this, &CTarnoDisplayOptionsDlg::OnApply);
}

// Nothing changes if TakeAttachedSettings fails. The states are refreshed with apply false, so
// loading does not write back to the target.
void CTarnoDisplayOptionsDlg::LoadFromSettings()
{
    if (!TakeAttachedSettings())
        return;
    UpdateControlStates(false);
    m_hatch->setCurrentIndex(m_copy.GetHatchStyle());
}

void CTarnoDisplayOptionsDlg::SetSliceColour(std::uint32_t colour)
{
    m_copy.SetSliceColour(colour);
    UpdateControlStates(true);
}

// The switch is flipped from its stored value, not from the box's tick, and the change is applied
// at once.
void CTarnoDisplayOptionsDlg::OnClicked(const Box &box)
{
    m_copy.Set(box.key, !m_copy.Get(box.key));
    UpdateControlStates(true);
}

// wedge is true only when the analysis is not a slice one. In that case two slice boxes and the
// Slices group are relabelled.
void CTarnoDisplayOptionsDlg::UpdateControlStates(bool apply)
{
    const DS &s = m_copy;
    const bool slice = s.IsSliceAnalysis();
    const bool wedge = !slice && s.IsWedgeAnalysis();
    for (auto &[box, check] : m_boxes) {
        QString text = QString::fromLatin1(box->text);
        if (wedge && box->id == kSliceNumbers)
            text = QStringLiteral("Wedge Numbers");
        if (wedge && box->id == kSliceBoundaries)
            text = QStringLiteral("Wedge Boundaries");
        check->setText(text);
        const bool holds = Holds(box->condition, s);
        // A box is ticked only when its switch is on and its condition holds, so a switch left on
        // for an unavailable item shows unticked. Material boundaries show their switch even while
        // disabled.
        const bool tickAlone = box->condition == Condition::MaterialBoundaries;
        check->setChecked(s.Get(box->key) && (tickAlone || holds));
        check->setEnabled(holds);
    }
    m_slices->setTitle(wedge ? QStringLiteral("Wedges") : QStringLiteral("Slices"));
    // Whole groups are disabled when their condition fails, on top of each box's own state.
    m_grids->setEnabled(Holds(Condition::SliceGrid, s));
    m_slices->setEnabled(Holds(Condition::Analysis, s));
    m_waterGrid->setEnabled(Holds(Condition::WaterGrid, s));
    m_loading->setEnabled(Holds(Condition::LoadsOrSupport, s));
    // The hatch list follows the Hatch switch and the colour button follows the Fill switch. The
    // button's background shows the slice colour.
    m_hatch->setEnabled(s.Get(DS::Hatch));
    m_hatch->SetItemColor(s.GetSliceColour());
    m_colour->setEnabled(s.Get(DS::Fill));
    m_colour->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColourToQColor(s.GetSliceColour()).name()));
    if (apply)
        OnApply();
}

// Without a target nothing is written. The repaint callback is optional.
void CTarnoDisplayOptionsDlg::OnApply()
{
    if (!m_target)
        return;
    *m_target = m_copy;
    if (m_repaint)
        m_repaint();
}

// Cancelling the choice dialog returns before anything changes. Restoring resets m_copy, applies
// it and reselects the hatch style; otherwise the current copy is applied. In both cases the
// save-defaults callback runs if it is set.
void CTarnoDisplayOptionsDlg::OnDefaults()
{
    bool restore = false;
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for Display Options"), restore, this))
        return;
    if (restore) {
        m_copy.SetDefaults();
        UpdateControlStates(true);
        m_hatch->setCurrentIndex(m_copy.GetHatchStyle());
    } else {
        OnApply();
    }
    if (m_saveDefaults)
        m_saveDefaults();
}

// Applies before DestroyWindow, so the target holds the last copy.
void CTarnoDisplayOptionsDlg::OnOK()
{
    OnApply();
    DestroyWindow();
}
