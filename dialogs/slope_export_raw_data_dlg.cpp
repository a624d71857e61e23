/*
 * Builds the raw-data export of slope results. Three boxes choose which surface groups go out (all
 * grid data, grid minima, single surfaces), and four choose the data for each surface. The caller
 * sets the availability flags, results, options, document and an optional model path, then calls
 * Open, which enables the groups by availability and restores the four data choices from the
 * settings key. Copy and Save store those four choices, then build the text through GetText, which
 * passes every box state to the results' GetRawDataText.
 */
#include "dialogs/slope_export_raw_data_dlg.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "geometry/manager/entity_manager.h"
#include "slope/slope_fs_data.h"
#include "slope/tarno_results.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets the object name to the decimal id, so a control can be found by its number.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QString ChoiceKey()
{
    return settingskeys::SettingsKeyFor(settingskeys::kDataExportChoice,
                                        settingskeys::ProgramRootKey());
}

// Label-and-pattern pairs separated by bars, used by the save dialog.
const QString kTextFilter = QStringLiteral("Text File (*.txt)|*.txt|All Files (*.*)|*.*||");

} // namespace

CExportRawDataDlg::CExportRawDataDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Export Raw Data"));
    auto *layout = new QVBoxLayout(this);
    auto *surfaces = new QGroupBox(QStringLiteral("Surfaces to export"));
    auto *surfacesLayout = new QVBoxLayout(surfaces);
    m_all = Named(new QCheckBox(QStringLiteral("All data at each grid point")), kAllData);
    m_minimum = Named(new QCheckBox(QStringLiteral("Minimum at each grid point")), kMinimum);
    m_single = Named(new QCheckBox(QStringLiteral("Single Surfaces")), kSingle);
    for (QCheckBox *box : {m_all, m_minimum, m_single})
        surfacesLayout->addWidget(box);
    layout->addWidget(surfaces);
    auto *data = new QGroupBox(QStringLiteral("Data for each surface"));
    auto *dataLayout = new QVBoxLayout(data);
    m_centre = Named(new QCheckBox(QStringLiteral("Center")), kCentre);
    m_radius = Named(new QCheckBox(QStringLiteral("Radius")), kRadius);
    m_intersections
        = Named(new QCheckBox(QStringLiteral("Slope Intersections")), kSlopeIntersections);
    m_fs = Named(new QCheckBox(QStringLiteral("Factor of safety")), kFactorOfSafety);
    for (QCheckBox *box : {m_centre, m_radius, m_intersections, m_fs})
        dataLayout->addWidget(box);
    layout->addWidget(data);
    auto *buttons = new QHBoxLayout;
    const QString copyTip = QStringLiteral(
        "Copies the data to the clipboard, in order to paste into another application");
    auto *copy = Named(new QPushButton(QStringLiteral("Copy")), kCopy);
    copy->setToolTip(copyTip);
    auto *save = Named(new QPushButton(QStringLiteral("Save...")), kSave);
    save->setToolTip(QStringLiteral("Saves the data to a tab-delimited text (.txt) file, in "
                                    "order to load it into another application"));
    auto *done = Named(new QPushButton(QStringLiteral("Done")), 1);
    done->setDefault(true);
    auto *excel = Named(new QPushButton(QStringLiteral("Excel")), kExcel);
    excel->hide();
    for (QPushButton *button : {copy, save, done, excel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &CExportRawDataDlg::OnCopy);
    connect(save, &QPushButton::clicked, this, &CExportRawDataDlg::OnSave);
    connect(done, &QPushButton::clicked, this, &CExportRawDataDlg::accept);
}

void CExportRawDataDlg::Open()
{
    // Grid groups are usable only with grid results, and single surfaces only when they exist.
    // Each available group starts checked, except "all data", which always starts clear.
    m_all->setEnabled(m_gridAvailable);
    m_minimum->setEnabled(m_gridAvailable);
    m_single->setEnabled(m_singleAvailable);
    m_single->setChecked(m_singleAvailable);
    m_minimum->setChecked(m_gridAvailable);
    m_all->setChecked(false);
    // These defaults apply when no key is stored: centre, radius and factor of safety on, slope
    // intersections off.
    int centre = 1, radius = 1, intersections = 0, fs = 1;
    CRegistryKey key;
    if (key.KeyExists(ChoiceKey()) && key.Open(ChoiceKey(), false)) {
        centre = key.ReadInt(QStringLiteral("export_center_location"), 1);
        radius = key.ReadInt(QStringLiteral("export_radius"), 1);
        intersections = key.ReadInt(QStringLiteral("export_slope_intersections"), 0);
        fs = key.ReadInt(QStringLiteral("export_fs"), 1);
    }
    // Any stored value above zero counts as checked; zero or a negative value leaves the box
    // clear.
    m_centre->setChecked(centre > 0);
    m_radius->setChecked(radius > 0);
    m_intersections->setChecked(intersections > 0);
    m_fs->setChecked(fs > 0);
    // Because this runs after the stored values are shown, non-circular surfaces always get the
    // relabelled centre box and a cleared, disabled radius box, whatever was stored.
    if (m_nonCircular) {
        m_centre->setText(QStringLiteral("Axis Location"));
        m_radius->setChecked(false);
        m_radius->setEnabled(false);
    }
    // A path the caller set before Open is kept; only an empty path falls back to the document's
    // path.
    if (m_modelPath.isEmpty() && m_document)
        m_modelPath = m_document->GetPathName();
}

void CExportRawDataDlg::StoreChoices()
{
    CRegistryKey key;
    // Without the key, nothing is stored. Only the four per-surface data boxes are kept; the group
    // boxes are reset from availability on every Open.
    if (!key.Open(ChoiceKey(), true))
        return;
    key.WriteInt(QStringLiteral("export_center_location"), m_centre->isChecked() ? 1 : 0);
    key.WriteInt(QStringLiteral("export_radius"), m_radius->isChecked() ? 1 : 0);
    key.WriteInt(QStringLiteral("export_slope_intersections"),
                 m_intersections->isChecked() ? 1 : 0);
    key.WriteInt(QStringLiteral("export_fs"), m_fs->isChecked() ? 1 : 0);
}

QString CExportRawDataDlg::GetText() const
{
    // With no surface group chosen, it beeps and returns an empty string, as it also does without
    // results.
    if (!m_all->isChecked() && !m_minimum->isChecked() && !m_single->isChecked()) {
        QApplication::beep();
        return {};
    }
    if (!m_results)
        return {};
    // The arguments follow GetRawDataText's order: the three group flags, the four data flags,
    // then the query options and the non-circular switch.
    return m_results->GetRawDataText(m_all->isChecked(), m_minimum->isChecked(),
                                     m_single->isChecked(), m_centre->isChecked(),
                                     m_radius->isChecked(), m_intersections->isChecked(),
                                     m_fs->isChecked(), m_options, m_nonCircular);
}

void CExportRawDataDlg::OnCopy()
{
    StoreChoices();
    // Choices are stored first, so they persist even when a missing document, results or options
    // stops the copy.
    if (!m_document || !m_results || !m_options)
        return;
    CEntityManager::WriteClipboardText(GetText());
}

void CExportRawDataDlg::OnSave()
{
    // Save checks the document before storing the choices, so without a document they are not
    // stored here.
    if (!m_document)
        return;
    StoreChoices();
    CKSFileDialog dialog(
        false, QStringLiteral("txt"), CSlopeFSData::DefaultTextFileName(m_modelPath),
        CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt, kTextFilter, this);
    if (dialog.DoModal() != CKSFileDialog::IDOK)
        return;
    // The text is built only after a file is chosen; a failed write names the path in a message
    // box.
    if (!CSlopeFSData::WriteTextFile(dialog.GetPathName(), GetText()))
        QBX_MessageBox(
            QStringLiteral("The file %1 could not be written.").arg(dialog.GetPathName()));
}
