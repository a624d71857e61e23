/*
 * Lets the user pick a primary slice quantity, an optional secondary quantity and a horizontal
 * axis, then plot, copy or export the slice data of the chosen surfaces. Open fills the primary
 * list from the results' titles, and OnPrimaryChanged rebuilds the axis and secondary lists for
 * each primary. The starting choice comes from SetChoices when it was called, otherwise from
 * titles stored in the settings key, matched by prefix. ReadChoices turns the shown titles back
 * into quantity ids, and accept keeps them in m_choices and stores them as titles. Every output
 * goes through FillSurfaces into a CSlopeFSData.
 */
#include "dialogs/slope_graph_slice_data_dlg.h"

#include "dialogs/slope_export_query_data_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/files/spreadsheet_export.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "geometry/manager/entity_manager.h"
#include "slope/slope_codes.h"
#include "slope/slope_fs_data.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SlopeCode;

namespace {

// Sets the object name to the decimal id, so a control can be found by its number.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QString ChoiceKey()
{
    return settingskeys::SettingsKeyFor(settingskeys::kGraphChoice, settingskeys::ProgramRootKey());
}

// The combo's select-string: the first item that begins with the text, case aside.
bool SelectString(QComboBox *combo, const QString &text)
{
    // With no match it returns false and leaves the selection alone. An empty text would match the
    // first item, so callers skip empty texts.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// This title is left out of the primary list unless m_includeThrustLine is set.
const QString kExcludedTitle = QStringLiteral("Thrust Line Elevation");

} // namespace

CGraphSliceDataDlg::CGraphSliceDataDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Graph Slice Data"));
    auto *layout = new QVBoxLayout(this);
    auto *primary = new QGroupBox(QStringLiteral("Primary data"));
    auto *primaryLayout = new QVBoxLayout(primary);
    m_primary = Named(new QComboBox, kPrimary);
    primaryLayout->addWidget(m_primary);
    layout->addWidget(primary);
    auto *secondary = new QGroupBox;
    auto *secondaryLayout = new QVBoxLayout(secondary);
    m_useSecondary
        = Named(new QCheckBox(QStringLiteral("Secondary data (optional)")), kUseSecondary);
    m_secondary = Named(new QComboBox, kSecondary);
    secondaryLayout->addWidget(m_useSecondary);
    secondaryLayout->addWidget(m_secondary);
    layout->addWidget(secondary);
    auto *axis = new QGroupBox(QStringLiteral("Horizontal axis"));
    auto *axisLayout = new QVBoxLayout(axis);
    m_axis = Named(new QComboBox, kAxis);
    axisLayout->addWidget(m_axis);
    layout->addWidget(axis);
    auto *buttons = new QHBoxLayout;
    auto *create = Named(new QPushButton(QStringLiteral("Create Plot")), 1);
    create->setDefault(true);
    create->setToolTip(QStringLiteral("Creates a chart of the data"));
    auto *excel = Named(new QPushButton(QStringLiteral("Plot in Excel")), kPlotInExcel);
    excel->setToolTip(
        QStringLiteral("Starts Microsoft Excel, copies the data, and creates a chart in excel"));
    auto *copy = Named(new QPushButton(QStringLiteral("Copy")), kCopy);
    copy->setToolTip(QStringLiteral(
        "Copies the data to the clipboard, in order to paste into another application"));
    auto *exportAll = Named(new QPushButton(QStringLiteral("Export All Data...")), kExportAll);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    for (QPushButton *button : {create, excel, copy, exportAll, cancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    // activated fires only on the user's choice, not on setCurrentIndex, so code that changes the
    // primary calls OnPrimaryChanged itself.
    connect(m_primary, &QComboBox::activated, this, &CGraphSliceDataDlg::OnPrimaryChanged);
    connect(m_useSecondary, &QCheckBox::clicked, this, &CGraphSliceDataDlg::OnUseSecondary);
    connect(create, &QPushButton::clicked, this, &CGraphSliceDataDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGraphSliceDataDlg::reject);
    connect(copy, &QPushButton::clicked, this, &CGraphSliceDataDlg::OnCopy);
    connect(excel, &QPushButton::clicked, this, &CGraphSliceDataDlg::OnPlotInExcel);
    connect(exportAll, &QPushButton::clicked, this, &CGraphSliceDataDlg::OnExportAll);
}

void CGraphSliceDataDlg::SetChoices(int primary, int secondary, int axis, bool useSecondary)
{
    // These ids are shown by Open in place of the stored choice.
    m_choices = {primary, secondary, axis, useSecondary};
    m_preset = true;
}

void CGraphSliceDataDlg::Open()
{
    if (!m_results)
        return;
    m_primary->clear();
    // GetLastTitleIndex is the last valid index, hence the inclusive bound.
    for (int i = 0; i <= m_results->GetLastTitleIndex(); ++i) {
        const QString title = m_results->GetTitleAt(i);
        if (title == kExcludedTitle && !m_includeThrustLine)
            continue;
        m_primary->addItem(title);
    }
    // setCurrentIndex doesn't emit activated, so OnPrimaryChanged is called directly to fill the
    // axis and secondary lists for the first primary.
    m_primary->setCurrentIndex(0);
    OnPrimaryChanged();
    if (m_preset) {
        // Preset ids are turned into the same titles StoreChoices writes, so both paths restore by
        // text through ShowChoice.
        const auto title = [this](int id) { return m_results->GetSliceDataTitle(id, false, true); };
        ShowChoice(title(m_choices.primary), title(m_choices.axis), m_choices.useSecondary,
                   title(m_choices.secondary));
        return;
    }
    CRegistryKey key;
    // With a missing or unopenable key, the first primary and its first axis stay selected.
    if (!key.KeyExists(ChoiceKey()) || !key.Open(ChoiceKey(), false))
        return;
    const QString primary = key.ReadString(QStringLiteral("Primary"), QString());
    const QString axis = key.ReadString(QStringLiteral("XAxis"), QString());
    const QString secondary = key.ReadString(QStringLiteral("Secondary"), QString());
    const bool use = key.ReadBool(QStringLiteral("UseSecondary"), 0) > 0;
    // Titles rather than ids are stored, so a restored choice is found by text in whatever lists
    // the current results produce.
    ShowChoice(primary, axis, use, secondary);
}

void CGraphSliceDataDlg::ShowChoice(const QString &primary, const QString &axis, bool useSecondary,
                                    const QString &secondary)
{
    // An empty or unmatched primary falls back to the first item.
    if (primary.isEmpty() || !SelectString(m_primary, primary))
        m_primary->setCurrentIndex(0);
    // The primary must be set before the axis and secondary, because OnPrimaryChanged clears and
    // refills both lists for it.
    OnPrimaryChanged();
    if (!axis.isEmpty())
        SelectString(m_axis, axis);
    // The secondary is restored only when the current primary offers one. setChecked doesn't emit
    // clicked, hence the direct OnUseSecondary call.
    if (useSecondary && m_secondaryAvailable) {
        m_useSecondary->setChecked(true);
        OnUseSecondary();
        if (!secondary.isEmpty())
            SelectString(m_secondary, secondary);
    }
}

void CGraphSliceDataDlg::OnPrimaryChanged()
{
    // Every primary change resets the secondary: the list is emptied and disabled and the box
    // unticked, so the user has to tick it again.
    m_secondary->setEnabled(false);
    m_secondary->clear();
    m_axis->clear();
    QStringList quantities, axes;
    // GetAxisChoices fills the secondary quantities and axes for this primary. Its result decides
    // whether a secondary is allowed, and it is false when there are no results.
    m_secondaryAvailable = m_results
        && m_results->GetAxisChoices(m_primary->currentText(), m_includeThrustLine, quantities,
                                     axes);
    m_axis->addItems(axes);
    m_axis->setCurrentIndex(0);
    m_secondary->addItems(quantities);
    if (!quantities.isEmpty())
        m_secondary->setCurrentIndex(0);
    m_useSecondary->setChecked(false);
    m_useSecondary->setEnabled(m_secondaryAvailable);
}

void CGraphSliceDataDlg::OnUseSecondary()
{
    // The list is enabled only while the box is ticked and a secondary is available.
    m_secondary->setEnabled(m_useSecondary->isChecked() && m_secondaryAvailable);
}

CGraphSliceDataDlg::Choices CGraphSliceDataDlg::ReadChoices() const
{
    Choices choices;
    // Without results, a default-constructed Choices is returned.
    if (!m_results)
        return choices;
    choices.primary = m_results->FindSliceQuantity(m_primary->currentText());
    choices.axis = m_results->FindSliceQuantity(m_axis->currentText());
    choices.useSecondary = m_useSecondary->isChecked();
    // -1 stands for no secondary quantity when the box is unticked.
    choices.secondary
        = choices.useSecondary ? m_results->FindSliceQuantity(m_secondary->currentText()) : -1;
    return choices;
}

void CGraphSliceDataDlg::StoreChoices() const
{
    CRegistryKey key;
    // This writes m_choices, so it must follow ReadChoices, as in accept. Nothing is stored
    // without results or the key.
    if (!m_results || !key.Open(ChoiceKey(), true))
        return;
    key.WriteString(QStringLiteral("Primary"),
                    m_results->GetSliceDataTitle(m_choices.primary, false, true));
    key.WriteString(QStringLiteral("XAxis"),
                    m_results->GetSliceDataTitle(m_choices.axis, false, true));
    key.WriteBool(QStringLiteral("UseSecondary"), m_choices.useSecondary);
    // An empty title is written when no secondary is used, and ShowChoice skips empty texts.
    key.WriteString(QStringLiteral("Secondary"),
                    m_choices.useSecondary
                        ? m_results->GetSliceDataTitle(m_choices.secondary, false, true)
                        : QString());
}

void CGraphSliceDataDlg::accept()
{
    // The choices read here remain in m_choices after the dialog closes.
    m_choices = ReadChoices();
    StoreChoices();
    CTipsDialog::accept();
}

void CGraphSliceDataDlg::FillSurfaces(CSlopeFSData &data) const
{
    // Results and document are set even when no surfaces follow.
    data.SetResults(m_results);
    data.SetDocument(m_document);
    // Non-empty m_chartSurfaces, with their method, take precedence over the query options; with
    // neither, no surfaces are set.
    if (!m_chartSurfaces.empty()) {
        data.SetMethod(m_chartMethod);
        data.surfaces = m_chartSurfaces;
        return;
    }
    if (!m_options)
        return;
    data.SetMethod(m_options->GetMethod());
    // Every caller checks m_results before calling, which this dereference needs.
    data.surfaces = m_results->GetMarkedQuerySurfaces(*m_options);
}

void CGraphSliceDataDlg::OnCopy()
{
    if (!m_results || !m_document)
        return;
    // Reads the current controls rather than m_choices, so copying reflects the selection without
    // closing the dialog.
    const Choices c = ReadChoices();
    CSlopeFSData data;
    FillSurfaces(data);
    CEntityManager::WriteClipboardText(
        data.GetSliceDataText(c.primary, c.axis, c.secondary, c.useSecondary));
}

void CGraphSliceDataDlg::OnPlotInExcel()
{
    if (!m_results || !m_document)
        return;
    const Choices c = ReadChoices();
    CSlopeFSData data;
    FillSurfaces(data);
    CSpreadsheetExport sheet;
    // Finish runs only when the export succeeded, and it uses m_workbookFolder.
    if (data.ExportSliceData(sheet, c.primary, c.axis, c.secondary, c.useSecondary))
        sheet.Finish(m_workbookFolder);
}

void CGraphSliceDataDlg::OnExportAll()
{
    if (!m_results || !m_document)
        return;
    CSlopeFSData data;
    FillSurfaces(data);
    // Takes every interslice quantity and every slice quantity against all axes, without a
    // secondary.
    const QString interSlice
        = data.GetSliceDataText(kAllInterSliceData, kAllAxes, kAllInterSliceData, false);
    const QString slice = data.GetSliceDataText(kAllSliceData, kAllAxes, kAllSliceData, false);
    // When a runner is set, it receives both texts and no dialog is shown.
    if (m_exportRunner) {
        m_exportRunner(interSlice, slice);
        return;
    }
    CExportQueryDataDlg dialog(this);
    dialog.m_interSliceText = interSlice;
    dialog.m_sliceText = slice;
    dialog.m_document = m_document;
    // Open is called only after the texts and document are set, as it requires; exec blocks until
    // the user closes the dialog.
    dialog.Open();
    dialog.exec();
}
