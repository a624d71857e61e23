/*
 * Builds the ubiquitous joints strength-factor dialog and keeps its controls in step with a
 * context owned by the caller. SetContext stores a pointer to the context, fills the unit labels
 * and each joint set's edits, and refreshes. The three combos write into context.settings on each
 * activation and call Refresh, which resets and enables edits to suit the criterion and set count.
 * Display and Done both read every edit back and accept, differing only in the display flag left
 * in the context. Cancel rejects and leaves the context's sets untouched.
 */
#include "dialogs/ubiquitous_joints_dlg.h"

#include "widgets/data_exchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the control id as object name and returns the widget for use in the same expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The values an unused joint set shows.
const QString kDefaultFriction = QStringLiteral("30.0");
const QString kDefaultInclination = QStringLiteral("0.0");
const QString kDefaultJrc = QStringLiteral("10.0");
const QString kDefaultJcs = QStringLiteral("100.0");
const QString kDefaultCohesion = QStringLiteral("0.0");

} // namespace

CUbiquitousJointsDlg::CUbiquitousJointsDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Strength factor (with ubiquitous joints present)"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    // Each list is one combo inside its own titled group, laid side by side; the lambda returns
    // the combo so it can be stored.
    auto addList = [&](const QString &title, int id, const QStringList &items) {
        auto *group = new QGroupBox(title);
        auto *groupLayout = new QVBoxLayout(group);
        auto *combo = Named(new QComboBox, id);
        combo->addItems(items);
        groupLayout->addWidget(combo);
        lists->addWidget(group);
        return combo;
    };
    m_criterion = addList(QStringLiteral("Slip Criterion"), kSlipCriterion,
                          {QStringLiteral("Barton-Bandis"), QStringLiteral("Mohr-Coulomb")});
    m_numSets = addList(QStringLiteral("Number of joint sets"), kNumberOfSets,
                        {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    m_strengthFactor = addList(QStringLiteral("Strength Factor"), kStrengthFactor,
                               {QStringLiteral("Joints only"), QStringLiteral("Joints and rock")});
    layout->addLayout(lists);

    auto *grid = new QGridLayout;
    const QString headings[] = {QStringLiteral("Joint Set 1"), QStringLiteral("Joint Set 2"),
                                QStringLiteral("Joint Set 3")};
    grid->addWidget(new QLabel(QStringLiteral("Friction angle")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Inclination")), 2, 0);
    m_jrcLabel = Named(new QLabel(QStringLiteral("JRC")), kJrcLabel);
    m_jcsLabel = Named(new QLabel(QStringLiteral("JCS")), kJcsLabel);
    m_cohesionLabel = Named(new QLabel(QStringLiteral("Joint cohesion")), kCohesionLabel);
    grid->addWidget(m_jrcLabel, 3, 0);
    grid->addWidget(m_jcsLabel, 4, 0);
    grid->addWidget(m_cohesionLabel, 5, 0);
    // Each entry of m_sets is one grid column of edits, starting at column 1, with rows matching
    // the labels in column 0; the id arrays are indexed by set.
    for (size_t i = 0; i < m_sets.size(); ++i) {
        SetEdits &edits = m_sets[i];
        const int column = int(i) + 1;
        edits.heading = Named(new QLabel(headings[i]), kSetHeadings[i]);
        edits.frictionAngle = Named(new QLineEdit, kFrictionAngle[i]);
        edits.inclination = Named(new QLineEdit, kInclination[i]);
        edits.jrc = Named(new QLineEdit, kJrc[i]);
        edits.jcs = Named(new QLineEdit, kJcs[i]);
        edits.cohesion = Named(new QLineEdit, kCohesion[i]);
        grid->addWidget(edits.heading, 0, column);
        grid->addWidget(edits.frictionAngle, 1, column);
        grid->addWidget(edits.inclination, 2, column);
        grid->addWidget(edits.jrc, 3, column);
        grid->addWidget(edits.jcs, 4, column);
        grid->addWidget(edits.cohesion, 5, column);
    }
    grid->addWidget(new QLabel(QStringLiteral("degrees")), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("degrees (CCW from\npositive x-axis)")), 2, 4);
    m_jcsUnit = Named(new QLabel, kJcsUnit);
    m_cohesionUnit = Named(new QLabel, kCohesionUnit);
    grid->addWidget(m_jcsUnit, 4, 4);
    grid->addWidget(m_cohesionUnit, 5, 4);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *display = Named(new QPushButton(QStringLiteral("Display")), kDisplay);
    auto *done = Named(new QPushButton(QStringLiteral("Done")), 1);
    done->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    buttons->addStretch();
    buttons->addWidget(display);
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Display and Done share Finish, which records whether the results should be displayed.
    connect(display, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(done, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(cancel, &QPushButton::clicked, this, &CUbiquitousJointsDlg::reject);
    connect(m_criterion, &QComboBox::activated, this, [this](int index) {
        // Index 0 is Barton-Bandis and 1 Mohr-Coulomb, matching the item order above. With no
        // context the combo changes only on screen and Refresh does nothing.
        if (m_context)
            m_context->settings.criterion = index == 0 ? kJointBartonBandis : kJointMohrCoulomb;
        Refresh();
    });
    connect(m_numSets, &QComboBox::activated, this, [this](int index) {
        if (m_context)
            m_context->settings.numSets = index + 1;
        Refresh();
    });
    connect(m_strengthFactor, &QComboBox::activated, this, [this](int index) {
        if (m_context)
            m_context->settings.includeRock = index == 1;
        Refresh();
    });
}

void CUbiquitousJointsDlg::SetContext(CUbiquitousJointsContext &context)
{
    m_context = &context;
    // Both flags start false, so a context reused from an earlier run does not keep an earlier
    // Display choice.
    m_display = false;
    context.display = false;
    // An empty unit keeps whatever the unit labels already show.
    if (!context.pressureUnit.isEmpty()) {
        m_jcsUnit->setText(context.pressureUnit);
        m_cohesionUnit->setText(context.pressureUnit + QStringLiteral(" (absolute)"));
    }
    // Edits are filled before Refresh, which may then overwrite unused fields and sets beyond
    // numSets with defaults.
    for (size_t i = 0; i < m_sets.size(); ++i) {
        const CUbiquitousJointSet &set = context.settings.sets[i];
        m_sets[i].frictionAngle->setText(dataexchange::FormatDouble(set.frictionAngle));
        m_sets[i].inclination->setText(dataexchange::FormatDouble(set.inclination));
        m_sets[i].jrc->setText(dataexchange::FormatDouble(set.jrc));
        m_sets[i].jcs->setText(dataexchange::FormatDouble(set.jcs));
        m_sets[i].cohesion->setText(dataexchange::FormatDouble(set.cohesion));
    }
    Refresh();
}

void CUbiquitousJointsDlg::SetDefaults(SetEdits &edits)
{
    edits.frictionAngle->setText(kDefaultFriction);
    edits.inclination->setText(kDefaultInclination);
    edits.jrc->setText(kDefaultJrc);
    edits.jcs->setText(kDefaultJcs);
    edits.cohesion->setText(kDefaultCohesion);
}

void CUbiquitousJointsDlg::Refresh()
{
    if (!m_context)
        return;
    const CUbiquitousJointSettings &settings = m_context->settings;
    const bool bartonBandis = settings.criterion == kJointBartonBandis;
    m_criterion->setCurrentIndex(bartonBandis ? 0 : 1);
    // Fields the criterion ignores are reset to defaults: cohesion under Barton-Bandis, JRC and
    // JCS under Mohr-Coulomb. Text typed there is lost when the criterion changes.
    for (SetEdits &edits : m_sets) {
        if (bartonBandis) {
            edits.cohesion->setText(kDefaultCohesion);
        } else {
            edits.jrc->setText(kDefaultJrc);
            edits.jcs->setText(kDefaultJcs);
        }
    }
    // numSets is clamped to 1 to 3 only for display; the stored value is not changed. With one
    // set, columns 2 and 3 are reset to defaults.
    const int sets = std::clamp(settings.numSets, 1, 3);
    m_strengthFactor->setCurrentIndex(settings.includeRock ? 1 : 0);
    m_numSets->setCurrentIndex(sets - 1);
    if (sets < 2)
        SetDefaults(m_sets[1]);
    if (sets < 3)
        SetDefaults(m_sets[2]);

    // A column is enabled only if its set is in use, and then only for the fields of the current
    // criterion.
    for (int i = 0; i < 3; ++i) {
        SetEdits &edits = m_sets[size_t(i)];
        const bool used = i < sets;
        edits.heading->setEnabled(used);
        edits.frictionAngle->setEnabled(used);
        edits.inclination->setEnabled(used);
        edits.jrc->setEnabled(used && bartonBandis);
        edits.jcs->setEnabled(used && bartonBandis);
        edits.cohesion->setEnabled(used && !bartonBandis);
    }
    m_jrcLabel->setEnabled(bartonBandis);
    m_jcsLabel->setEnabled(bartonBandis);
    m_jcsUnit->setEnabled(bartonBandis);
    m_cohesionLabel->setEnabled(!bartonBandis);
    m_cohesionUnit->setEnabled(!bartonBandis);
}

bool CUbiquitousJointsDlg::ReadValues()
{
    // Without a context there is nothing to read into, so the dialog may close.
    if (!m_context)
        return true;
    // Values are read into a copy and stored only when every edit of every set parses, so one bad
    // field leaves all sets unchanged. Disabled edits are read too; Refresh has filled them with
    // defaults.
    std::array<CUbiquitousJointSet, 3> sets = m_context->settings.sets;
    for (size_t i = 0; i < m_sets.size(); ++i) {
        SetEdits &edits = m_sets[i];
        CUbiquitousJointSet &set = sets[i];
        // Friction must lie within 0 to 90 and inclination within -360 to 360; JRC, JCS and
        // cohesion are read without a range here.
        if (!dataexchange::ReadDouble(edits.frictionAngle, 0, 90, set.frictionAngle)
            || !dataexchange::ReadDouble(edits.inclination, -360, 360, set.inclination)
            || !dataexchange::ReadNumber(edits.jrc, set.jrc)
            || !dataexchange::ReadNumber(edits.jcs, set.jcs)
            || !dataexchange::ReadNumber(edits.cohesion, set.cohesion))
            return false;
    }
    m_context->settings.sets = sets;
    return true;
}

void CUbiquitousJointsDlg::Finish(bool display)
{
    // A refused value keeps the dialog open with both display flags unchanged.
    if (!ReadValues())
        return;
    m_display = display;
    if (m_context)
        m_context->display = display;
    // The base accept is called because this class overrides accept to call Finish; calling the
    // override would loop.
    CTipsDialog::accept();
}

void CUbiquitousJointsDlg::accept()
{
    // Any other call of accept behaves like Done, reading the values first.
    Finish(false);
}
