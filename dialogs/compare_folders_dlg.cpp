/*
 * Runs the modal dialog that edits the settings record for comparing an old and a new results
 * folder. UpdateData moves values in both directions between m_settings and the controls: false
 * loads the controls, true reads them back and fails on an unreadable tolerance. OK and Defaults
 * both read the controls first, so a bad tolerance blocks both. Data Types edits the record's data
 * type list in a separate selection dialog, and Defaults may replace the whole record with a fresh
 * one. Some controls are created but hidden and never read.
 */
#include "dialogs/compare_folders_dlg.h"

#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "widgets/data_exchange.h"
#include "widgets/icon_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

const QString CCompareFoldersDlg::kInstructionsText = QStringLiteral(
    "Instructions:\n\n"
    "   1) Make two folders - one for the Old version, one for the New version\n"
    "      (the modeller's command that copies a folder and tests file input and output)\n"
    "   2) Build models and run Compute, with the Old version, using Old folder\n"
    "   3) Build models and run Compute, with the New version, using New folder\n"
    "   4) Use this dialog, AFTER 1,2,3 are done\n\n"
    "Data Reviewed:\n\n"
    "Mesh Data (data from range file compared)\n"
    "  Stress:  sxx, syy, sxy, szz, sigma1, sigma3\n"
    "  Strain: shear strain, volumetric strain\n"
    "  Displacements: (x, y, total) displacement\n"
    "  FEA seepage:  (pressure, total) head\n"
    "  FEA seepage:  (x, y, total) discharge\n"
    "  FEA seepage:  (x, y, total) gradients\n"
    "  FEA seepage:  (x, y, total) permeabilities\n\n"
    "Liner Data\n"
    "  (number of liner elements + installation status), must be identical for all stages\n");

namespace {

// Names each control by its id as a decimal string, the same form as the other controls here and
// the ids that AddCustomTips uses.
QCheckBox *checkBox(QWidget *parent, int id, const char *text)
{
    auto *box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::number(id));
    return box;
}

QPushButton *pushButton(QWidget *parent, int id, const char *text)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    // Auto-default is off, so Enter reaches the default OK button instead of one of these.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCompareFoldersDlg::CCompareFoldersDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Compare Folders"));
    setModal(true);

    auto *solid = new QGroupBox(QStringLiteral("Solid Elements"), this);
    solid->setObjectName(QString::number(kSolidGroup));
    auto *dataTypeSet = new QComboBox(solid);
    dataTypeSet->setObjectName(QString::number(kDataTypeSet));
    // This list is created hidden and not kept, so its choice is never read; every entry carries
    // the data 1.
    for (const char *text : {"Basic Datatypes (datatypes in results files)",
                             "Basic + Derived Datatypes", "Custom List..."})
        dataTypeSet->addItem(QString::fromLatin1(text), 1);
    dataTypeSet->setCurrentIndex(0);
    dataTypeSet->hide();
    auto *stagesLabel = new QLabel(QStringLiteral("Stages to Compare:"), solid);
    stagesLabel->setObjectName(QString::number(kStagesLabel));
    m_stages = new QComboBox(solid);
    m_stages->setObjectName(QString::number(kStages));
    // Each entry carries the settings' stage value, so UpdateData can find and store the value
    // itself rather than the row.
    m_stages->addItem(QStringLiteral("Compare Last Stage Only"),
                      int(CCompareFoldersSettings::kLastStageOnly));
    m_stages->addItem(QStringLiteral("Compare All Stages"),
                      int(CCompareFoldersSettings::kAllStages));
    m_rangeFile = checkBox(solid, kRangeFile, "Compare Contour Range File Data (fast)");
    // Controls of options the comparison does not offer.
    for (const auto &[id, text] :
         {std::pair {kQueriesFromFiles, "Queries from Files (if available)"},
          {kQueryBoundaries, "Query External and Excavations"},
          {kStatistics,
           "Statistics for All Elements       Number of "
           "Divisions:"}})
        checkBox(solid, id, text)->hide();
    auto *divisions = new QLineEdit(solid);
    divisions->setObjectName(QString::number(kDivisions));
    divisions->hide();
    auto *solidLayout = new QGridLayout(solid);
    solidLayout->addWidget(stagesLabel, 0, 0);
    solidLayout->addWidget(m_stages, 0, 1);
    solidLayout->addWidget(m_rangeFile, 1, 0, 1, 2);

    auto *supplementary = new QGroupBox(QStringLiteral("Supplementary Elements"), this);
    supplementary->setObjectName(QString::number(kSupplementaryGroup));
    m_bolts = checkBox(supplementary, kBolts, "Bolts");
    m_liners = checkBox(supplementary, kLiners, "Liners and Composites");
    m_joints = checkBox(supplementary, kJoints, "Joints");
    auto *supplementaryLayout = new QVBoxLayout(supplementary);
    for (QWidget *box : {static_cast<QWidget *>(m_bolts), static_cast<QWidget *>(m_liners),
                         static_cast<QWidget *>(m_joints)})
        supplementaryLayout->addWidget(box);

    auto *reporting = new QGroupBox(QStringLiteral("Reporting of Differences"), this);
    m_graph = checkBox(reporting, kGraph, "Graph Data");
    m_detailed = checkBox(reporting, kDetailed, "Compare Data at All Node Locations (slow)");
    QPushButton *dataTypes = pushButton(reporting, kDataTypes, "Data Types...");
    auto *reportingLayout = new QVBoxLayout(reporting);
    reportingLayout->addWidget(m_graph);
    reportingLayout->addWidget(m_detailed);
    reportingLayout->addWidget(dataTypes, 0, Qt::AlignLeft);

    auto *general = new QGroupBox(QStringLiteral("General Settings"), this);
    m_tolerance = new QLineEdit(general);
    m_tolerance->setObjectName(QString::number(kTolerance));
    auto *generalLayout = new QHBoxLayout(general);
    generalLayout->addWidget(new QLabel(
        QStringLiteral("Report as different if (new/old) ratio greater than:"), general));
    generalLayout->addWidget(m_tolerance);

    auto *ok = new CIconButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->SetIconHandle(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setDefault(true);
    auto *cancel = new CIconButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->SetIconHandle(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setAutoDefault(false);
    QPushButton *defaults = pushButton(this, kDefaults, "Defaults...");
    QPushButton *instructions = pushButton(this, kInstructions, "Instructions...");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(instructions);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(solid);
    layout->addWidget(supplementary);
    layout->addWidget(reporting);
    layout->addWidget(general);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CCompareFoldersDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCompareFoldersDlg::reject);
    connect(instructions, &QPushButton::clicked, this, &CCompareFoldersDlg::OnInstructions);
    connect(dataTypes, &QPushButton::clicked, this, &CCompareFoldersDlg::OnDataTypes);
    connect(defaults, &QPushButton::clicked, this, &CCompareFoldersDlg::OnDefaults);
}

bool CCompareFoldersDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

void CCompareFoldersDlg::AddCustomTips()
{
    const QString optional
        = QStringLiteral("Okay to check any of these items\neven if they are not present in the "
                         "file(s)");
    // The group and its three boxes share one tip.
    for (const int id : {kBolts, kJoints, kLiners, kSupplementaryGroup})
        SetControlTip(id, optional);
    SetControlTip(kGraph,
                  QStringLiteral("When checked a plot of the data sets is created\n   (slow, good "
                                 "for a more detailed look at 1 or 2 models)\n\nWhen NOT checked "
                                 "a single line of text notes the difference\n   (fast, good for "
                                 "whole folders full of models)"));
    SetControlTip(kDataTypes,
                  QStringLiteral("Only data sets that have different results\nwill be listed in "
                                 "the report"));
    SetControlTip(kRangeFile, QStringLiteral("Reports Min, Max\nfor differences"));
    SetControlTip(kDetailed,
                  QStringLiteral("Reports Min, Max, Mean, Standard Deviation\nfor differences"));
}

bool CCompareFoldersDlg::UpdateData(bool save)
{
    struct Flag
    {
        QCheckBox *box;
        int *value;
    };
    // One table serves both directions, so a box added here is loaded and saved alike; the
    // settings keep each choice as 1 or 0.
    const Flag flags[] = {
        {m_rangeFile, &m_settings.m_compare_solid_range_file},
        {m_detailed, &m_settings.m_compare_solid_detailed},
        {m_bolts, &m_settings.m_compare_bolts},
        {m_joints, &m_settings.m_compare_joints},
        {m_liners, &m_settings.m_compare_liners},
        {m_graph, &m_settings.m_graph_differences},
    };
    if (!save) {
        m_tolerance->setText(QString::number(m_settings.m_bolt_tolerance, 'g', 15));
        for (const Flag &flag : flags)
            flag.box->setChecked(*flag.value != 0);
        // A stage value matching no entry gives findData -1, which leaves the list with no
        // selection.
        m_stages->setCurrentIndex(m_stages->findData(m_settings.m_stages_to_check));
        return true;
    }
    double tolerance = 0;
    // On a bad number it returns before anything is stored, so the flags and stage choice in
    // m_settings keep their earlier values.
    if (!dataexchange::ReadNumber(m_tolerance, tolerance))
        return false;
    m_settings.m_bolt_tolerance = tolerance;
    for (const Flag &flag : flags)
        *flag.value = flag.box->isChecked() ? 1 : 0;
    // With no selection, the stored stage value is kept.
    if (m_stages->currentIndex() >= 0)
        m_settings.m_stages_to_check = m_stages->currentData().toInt();
    return true;
}

void CCompareFoldersDlg::accept()
{
    // The dialog stays open when the controls can't be read.
    if (UpdateData(true))
        CTipsDialog::accept();
}

void CCompareFoldersDlg::OnInstructions()
{
    QBX_MessageBox(kInstructionsText);
}

void CCompareFoldersDlg::OnDataTypes()
{
    // Passes m_settings.m_data_types itself, so the selection dialog edits the record directly.
    CDoModal::selection_filter(
        m_settings.m_data_types, QStringLiteral("Data Types to Compare"),
        QStringLiteral("More Data Types --> More Thorough Analysis\nLess Data Types --> Easier To "
                       "View"),
        QStringLiteral("Available Data Types"));
}

void CCompareFoldersDlg::OnDefaults()
{
    // Reads the controls first so that the record matches the screen before the defaults dialog
    // runs. A bad tolerance stops the command here.
    if (!UpdateData(true))
        return;
    bool restore = false;
    if (CDoModal::defaults_dialog(QString::fromLatin1(kDefaultsCaption), restore) != CDoModal::kOk)
        return;
    // On restore, a newly built record run through Exchange(true) replaces all of m_settings,
    // including the data type list, and the controls are reloaded from it. Otherwise the current
    // record itself goes through Exchange(true) and the controls are left as they are.
    if (restore) {
        CCompareFoldersSettings defaults;
        defaults.Exchange(true);
        m_settings = defaults;
        UpdateData(false);
    } else {
        m_settings.Exchange(true);
    }
}
