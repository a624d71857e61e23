/*
 * Builds and runs the dialog that chooses what a graph of bolt, joint, liner or query results
 * plots: the quantity on each axis, the stages, the line style and the options for each item kind.
 * The constructor reads a CGraphDataRequest and shows only the controls that apply to its item
 * kind. It fills the axis combos with quantity ids as item data and lists one checkable row per
 * stage after the reference stage. Combo and radio changes are kept in members as they happen, but
 * the stage ticks go back into the request's chosen array only when data is copied or the dialog
 * is accepted. Accept checks the axis pair and then writes the choices into the same request,
 * which the dialog holds by reference; Run shows it modally unless a runner has been set to take
 * the place of exec.
 */
#include "charts/graph_data_dlg.h"

#include "framework/app/message_box.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The item kinds a request can carry; each one picks the help topic, the captions, the combo
// contents and which option groups show.
enum ItemKind : int { kBolts = 5016, kJoints = 5017, kLiners = 5018, kQueries = 5020 };

// A combo entry: its shown text and the quantity id stored as that item's data.
struct Entry
{
    const char *text;
    int id;
};

// The one runner used by Run; it starts empty, so Run falls back to exec until SetRunner installs
// one.
CGraphDataDlg::Runner &TheRunner()
{
    static CGraphDataDlg::Runner runner;
    return runner;
}

// Sets the widget's object name to the decimal id, so each control can be found by that id, and
// returns the widget so it can be named where it is created.
template<typename T> T *Named(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

void Fill(QComboBox *combo, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries)
        combo->addItem(QString::fromLatin1(entry.text), entry.id);
}

// The liner quantities offered on the axes: the three forces always, the hoop pair only for
// axisymmetric models, and the four interface quantities only when liners have interfaces. With
// both flags set the list has nine entries.
std::vector<Entry> LinerQuantities(const CGraphDataRequest &request)
{
    std::vector<Entry> list {
        {"Axial Force", 6091}, {"Bending Moment", 6092}, {"Shear Force", 6093}};
    if (request.axisymmetric) {
        list.push_back({"Hoop Axial Force", 6094});
        list.push_back({"Hoop Bending Moment", 6095});
    }
    if (request.linerInterfaces) {
        list.push_back({"Joint Normal Stress", 6096});
        list.push_back({"Joint Shear Stress", 6097});
        list.push_back({"Joint Normal Displacement", 6098});
        list.push_back({"Joint Shear Displacement", 6099});
    }
    return list;
}

// Interface quantities (6096 to 6099) and liner forces (6091 to 6095) come from different data
// sets, so accept refuses a plot that pairs one with the other.
bool IsInterfaceQuantity(int id)
{
    return id >= 6096 && id <= 6099;
}

bool IsLinerForce(int id)
{
    return id >= 6091 && id <= 6095;
}

} // namespace

// Returns the replaced runner so a caller can put it back afterwards; installing an empty runner
// restores plain exec.
CGraphDataDlg::Runner CGraphDataDlg::SetRunner(Runner runner)
{
    Runner old = TheRunner();
    TheRunner() = std::move(runner);
    return old;
}

// With a runner set the dialog is not executed here; the runner's result is returned instead.
int CGraphDataDlg::Run(CGraphDataDlg &dialog)
{
    return TheRunner() ? TheRunner()(dialog) : dialog.exec();
}

CGraphDataDlg::CGraphDataDlg(CGraphDataRequest &request, QWidget *parent)
    : CTipsDialog(10019, parent)
    , m_request(request)
    , m_reference_stage(request.referenceStage)
    , m_line_style(request.lineStyle)
{
    setObjectName(QStringLiteral("10019"));
    setWindowTitle(QStringLiteral("Plot Bolt Data"));
    // Joints, liners and queries each have their own help topic; bolts and any other kind keep the
    // dialog's own id.
    const int kind = request.itemKind;
    SetHelpId(kind == kJoints ? 10063 : kind == kLiners ? 10062 : kind == kQueries ? 10061 : 10019);

    m_vertical = Named(new QComboBox, 16172);
    m_vertical->setToolTip(QStringLiteral("Vertical \"Y\" Axis"));
    m_horizontal = Named(new QComboBox, 16463);
    m_horizontal->setToolTip(QStringLiteral("Horizontal \"X\" Axis"));
    m_stages = Named(new QListWidget, 16225);
    m_sameColour
        = Named(new QRadioButton(QStringLiteral("Lines on graph same color as bolt")), 16173);
    m_byStage
        = Named(new QRadioButton(QStringLiteral("Lines on graph colored by stage number")), 16174);
    m_noLines = Named(new QRadioButton(QStringLiteral("No lines on graph")), 16728);
    // Grouping the three line-style radios makes them exclusive; SetLineStyle still sets each one
    // so the stored style and the buttons agree.
    auto *lineGroup = new QButtonGroup(this);
    lineGroup->addButton(m_sameColour);
    lineGroup->addButton(m_byStage);
    lineGroup->addButton(m_noLines);
    auto *selectAll = Named(new QPushButton(QStringLiteral("Select All")), 16029);
    auto *clearAll = Named(new QPushButton(QStringLiteral("Clear All")), 16503);
    m_boltCapacities = Named(new QCheckBox(QStringLiteral("Show Bolt Capacities")), 16732);
    m_boltCapacities->setChecked(request.showBoltCapacities);
    auto *envelopeGroup = Named(new QGroupBox(QStringLiteral("Capacity Envelopes")), 16730);
    m_envelopes = Named(new QCheckBox(QStringLiteral("Capacity Envelopes")), 16731);
    m_pickEnvelopes = Named(new QPushButton(QStringLiteral("Pick Envelopes...")), 16729);
    auto *layerGroup = Named(new QGroupBox(QStringLiteral("Composite Liners")), 16755);
    m_allLayers = Named(new QRadioButton(QStringLiteral("Plot All Layers")), 16756);
    m_selectedLayer = Named(new QRadioButton(QStringLiteral("Plot Selected Layer")), 16757);
    m_selectLayer = Named(new QPushButton(QStringLiteral("Select Support Layer...")), 16758);
    auto *create = Named(new QPushButton(QStringLiteral("Create Plot")), 1);
    create->setToolTip(QStringLiteral("Creates a chart of the data"));
    create->setDefault(true);
    auto *copy = Named(new QPushButton(QStringLiteral("Copy Data")), 16196);
    copy->setToolTip(QStringLiteral(
        "Copies the data to the clipboard, in order to paste into another application"));
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);

    auto *axes = new QGridLayout;
    axes->addWidget(new QLabel(QStringLiteral("Vertical Axis:")), 0, 0);
    axes->addWidget(m_vertical, 0, 1);
    axes->addWidget(new QLabel(QStringLiteral("Horizontal Axis:")), 1, 0);
    axes->addWidget(m_horizontal, 1, 1);
    auto *stageButtons = new QHBoxLayout;
    stageButtons->addWidget(selectAll);
    stageButtons->addWidget(clearAll);
    auto *envelopeLayout = new QHBoxLayout(envelopeGroup);
    envelopeLayout->addWidget(m_envelopes);
    envelopeLayout->addWidget(m_pickEnvelopes);
    auto *layerLayout = new QVBoxLayout(layerGroup);
    layerLayout->addWidget(m_allLayers);
    layerLayout->addWidget(m_selectedLayer);
    layerLayout->addWidget(m_selectLayer);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(copy);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addWidget(m_stages);
    layout->addLayout(stageButtons);
    layout->addWidget(m_sameColour);
    layout->addWidget(m_byStage);
    layout->addWidget(m_noLines);
    layout->addWidget(m_boltCapacities);
    layout->addWidget(envelopeGroup);
    layout->addWidget(layerGroup);
    layout->addLayout(buttons);

    // Capacity envelopes: liners with envelopes only.
    const bool envelopes = kind == kLiners && request.hasEnvelopes;
    // When the group is hidden the envelope tick is forced off, and the pick button follows the
    // tick here and through the toggled connection below.
    envelopeGroup->setVisible(envelopes);
    m_envelopes->setChecked(envelopes && request.capacityEnvelopes);
    m_pickEnvelopes->setEnabled(m_envelopes->isChecked());
    m_boltCapacities->setVisible(kind == kBolts);
    // One layer radio starts checked, and the layer pick button is enabled only for the
    // selected-layer choice.
    m_allLayers->setChecked(request.plotAllLayers);
    m_selectedLayer->setChecked(!request.plotAllLayers);
    m_selectLayer->setEnabled(!request.plotAllLayers);
    layerGroup->setVisible(kind == kLiners && request.layeredLiners);

    struct KindText
    {
        int kind;
        const char *caption;
        const char *radio;
    };
    static const KindText kTexts[] = {
        {kBolts, "Graph Bolt Data", "Lines on graph same color as bolt"},
        {kJoints, "Graph Joint Data", "Lines on graph same color as joint"},
        {kLiners, "Graph Liner Data", "Lines on graph same color as liner"},
        {kQueries, "Graph Query Data", "Lines on graph same color as query"},
    };
    // An unknown kind keeps the bolt title and radio text, gets empty combos and, through the
    // early return below, no stage list and no initial quantities.
    bool known = false;
    for (const KindText &text : kTexts) {
        if (text.kind == kind) {
            setWindowTitle(QString::fromLatin1(text.caption));
            m_sameColour->setText(QString::fromLatin1(text.radio));
            known = true;
        }
    }
    if (kind == kBolts) {
        Fill(m_horizontal, {{"Distance along bolt", 9090}});
        Fill(m_vertical, {{"Axial Force", 6081}, {"Axial Stress", 6082}});
        // The displacement and shear quantities are offered only when the bolt results are
        // complete.
        if (request.boltResultsComplete)
            Fill(m_vertical,
                 {{"Bolt Displacement", 6083},
                  {"Rock Displacement", 6084},
                  {"Rock & Bolt Displacement", 6086},
                  {"Shear Force", 6085}});
    } else if (kind == kJoints) {
        Fill(m_horizontal,
             {{"Distance along joint", 9090}, {"X coordinate", 9092}, {"Y coordinate", 9093}});
        Fill(m_vertical,
             {{"Normal Stress", 6087},
              {"Shear Stress", 6088},
              {"Normal Displacement", 6089},
              {"Shear Displacement", 6090}});
    } else if (kind == kLiners) {
        Fill(m_horizontal, {{"Distance along liner", 9090}});
        // The liner horizontal axis offers distance plus every liner quantity, so one quantity can
        // be plotted against another.
        Fill(m_horizontal, LinerQuantities(request));
        Fill(m_vertical, LinerQuantities(request));
    } else if (kind == kQueries) {
        Fill(m_horizontal, {{"Distance along query", 9090}, {"Stage Number", 9089}});
        Fill(m_vertical,
             {{"Query Data", 6196},
              {"Normal Stress (total)", 6197},
              {"Shear Stress (total)", 6198},
              {"Normal Stress (effective)", 6199},
              {"Shear Stress (effective)", 6200}});
    }

    // These connections are made before the initial rows are set below, so a change of current row
    // there also passes through the axis handlers.
    connect(m_vertical, &QComboBox::currentIndexChanged, this,
            &CGraphDataDlg::OnVerticalAxisChange);
    connect(m_horizontal, &QComboBox::currentIndexChanged, this,
            &CGraphDataDlg::OnHorizontalAxisChange);
    connect(m_sameColour, &QRadioButton::clicked, this, [this] { SetLineStyle(6200); });
    connect(m_byStage, &QRadioButton::clicked, this, [this] { SetLineStyle(6201); });
    connect(m_noLines, &QRadioButton::clicked, this, [this] { SetLineStyle(6202); });
    connect(copy, &QPushButton::clicked, this, &CGraphDataDlg::OnCopyData);
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(m_envelopes, &QCheckBox::toggled, m_pickEnvelopes, &QWidget::setEnabled);
    // The envelope and layer pickers run the request's callbacks when they are set; with none the
    // buttons do nothing.
    connect(m_pickEnvelopes, &QPushButton::clicked, this, [this] {
        if (m_request.pickEnvelopes)
            m_request.pickEnvelopes();
    });
    // Only the all-layers radio is watched; because the two layer radios are exclusive, its toggle
    // also covers changes of the selected-layer radio.
    connect(m_allLayers, &QRadioButton::toggled, this,
            [this] { m_selectLayer->setEnabled(m_selectedLayer->isChecked()); });
    connect(m_selectLayer, &QPushButton::clicked, this, [this] {
        if (m_request.selectLayer)
            m_request.selectLayer();
    });
    connect(create, &QPushButton::clicked, this, &CGraphDataDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGraphDataDlg::reject);

    if (!known)
        return;
    // Until the user changes a combo, the vertical quantity is the first entry's id.
    m_vertical_quantity = m_vertical->itemData(0).toInt();
    // A point-versus-stage plot starts with every stage chosen and Stage Number on the horizontal
    // axis; the quantity is set to 9089 even when the combo has no such row and shows row 0.
    if (request.pointVsStage) {
        m_request.chosen.fill(true);
        const int stageRow = m_horizontal->findData(9089);
        m_horizontal->setCurrentIndex(stageRow >= 0 ? stageRow : 0);
        m_horizontal_quantity = 9089;
    } else {
        m_horizontal->setCurrentIndex(0);
        m_horizontal_quantity = m_horizontal->itemData(0).toInt();
    }
    m_vertical->setCurrentIndex(0);

    // In a strength-reduction run the reference stage moves back by one, and query rows get no
    // reference suffix.
    if (request.strengthReductionStages && m_reference_stage > 0) {
        --m_reference_stage;
        m_reference_suffix = false;
    }
    selectAll->setEnabled(request.numStages > 1);
    clearAll->setEnabled(request.numStages > 1);
    // Stages up to the reference stage are left out, so row r stands for stage r +
    // m_reference_stage + 1; with reference 2 and five stages the rows are stages 3, 4 and 5.
    for (int i = 0; i < request.numStages && i < CGraphDataRequest::kMaxStages; ++i) {
        if (i + 1 <= m_reference_stage)
            continue;
        // A stage without a name is shown as Stage n.
        QString text = request.stageNames.value(i, QStringLiteral("Stage %1").arg(i + 1));
        // Query rows also carry the reference stage's name, as in Stage 4 - Stage 2.
        if (kind == kQueries && m_reference_stage > 0 && m_reference_suffix)
            text += QStringLiteral(" - ")
                + request.stageNames.value(m_reference_stage - 1,
                                           QStringLiteral("Stage %1").arg(m_reference_stage));
        auto *item = new QListWidgetItem(text, m_stages);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_request.chosen[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    // The current stage is always ticked: with current stage 4 and reference 2 that is row 1. A
    // current stage at or before the reference gives no item, so nothing is ticked.
    if (QListWidgetItem *current = m_stages->item(request.currentStage - m_reference_stage - 1))
        current->setCheckState(Qt::Checked);
    // Checks the radio that matches the request's line style.
    SetLineStyle(m_line_style);
}

// Reads the request's chosen array, which follows the ticks only as of the constructor or the last
// ReadStageChecks; stages outside 1..kMaxStages are never chosen.
bool CGraphDataDlg::IsStageChosen(int stage) const
{
    return stage >= 1 && stage <= CGraphDataRequest::kMaxStages
        && m_request.chosen[std::size_t(stage - 1)];
}

void CGraphDataDlg::OnVerticalAxisChange(int row)
{
    // A row of -1 means the combo has no current item, and the quantity is left as it was.
    if (row < 0)
        return;
    m_vertical_quantity = m_vertical->itemData(row).toInt();
}

void CGraphDataDlg::OnHorizontalAxisChange(int row)
{
    if (row < 0)
        return;
    m_horizontal_quantity = m_horizontal->itemData(row).toInt();
    // An interaction plot of liners shows points.
    if (m_request.itemKind == kLiners && m_horizontal_quantity != 9090)
        SetLineStyle(6202);
}

// The only place the line style is changed; for 6200, 6201 or 6202 the matching radio is checked.
void CGraphDataDlg::SetLineStyle(int style)
{
    m_line_style = style;
    m_sameColour->setChecked(style == 6200);
    m_byStage->setChecked(style == 6201);
    m_noLines->setChecked(style == 6202);
}

// Turns ticked rows back into stage numbers by adding the reference offset; with reference 2,
// ticks on rows 0 and 2 give stages 3 and 5.
std::vector<int> CGraphDataDlg::TickedStages() const
{
    std::vector<int> stages;
    for (int row = 0; row < m_stages->count(); ++row)
        if (m_stages->item(row)->checkState() == Qt::Checked)
            stages.push_back(row + m_reference_stage + 1);
    return stages;
}

// Rewrites the whole chosen array from the ticks, so stages that are not listed, those up to the
// reference stage, end up unchosen.
void CGraphDataDlg::ReadStageChecks()
{
    m_request.chosen.fill(false);
    for (int stage : TickedStages())
        if (stage >= 1 && stage <= CGraphDataRequest::kMaxStages)
            m_request.chosen[std::size_t(stage - 1)] = true;
}

void CGraphDataDlg::SetAllChecks(bool checked)
{
    // Select All and Clear All change only rows within numStages.
    for (int row = 0; row < m_stages->count() && row < m_request.numStages; ++row)
        m_stages->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Nothing is copied when there are no stages, no copy callback or no ticked stage; the ticks are
// stored in the request before that last check, so they are kept even then.
void CGraphDataDlg::OnCopyData()
{
    if (m_request.numStages < 1 || !m_request.copyData)
        return;
    ReadStageChecks();
    const std::vector<int> stages = TickedStages();
    if (stages.empty())
        return;
    // The wait cursor covers the copy callback and is restored when it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_request.copyData(stages);
    QApplication::restoreOverrideCursor();
}

void CGraphDataDlg::accept()
{
    // The stage ticks are stored even when a check below refuses the axes and keeps the dialog
    // open.
    ReadStageChecks();
    const int h = m_horizontal_quantity, v = m_vertical_quantity;
    // For example, Joint Normal Stress (6096) on one axis with Axial Force (6091) on the other is
    // refused, while Distance along liner (9090) with either one is accepted.
    if ((IsInterfaceQuantity(h) && IsLinerForce(v))
        || (IsInterfaceQuantity(v) && IsLinerForce(h))) {
        QBX_MessageBox(QStringLiteral(
            "You cannot have joint data on one axis\nand liner data on the other axis\n\n(both "
            "data sets must come from the same\n layer of the composite liner)"));
        return;
    }
    // The same id on both axes is refused, such as Axial Force on both liner axes.
    if (h == v) {
        QBX_MessageBox(QStringLiteral("You cannot have the same data on both axes"));
        return;
    }
    // Only here do the axis, line style and option choices reach the request; Cancel leaves these
    // fields untouched.
    m_request.horizontal = h;
    m_request.vertical = v;
    m_request.lineStyle = m_line_style;
    m_request.capacityEnvelopes = m_envelopes->isChecked();
    m_request.showBoltCapacities = m_boltCapacities->isChecked();
    m_request.plotAllLayers = m_allLayers->isChecked();
    QDialog::accept();
}
