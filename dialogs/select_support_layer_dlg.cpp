/*
 * Shows one table row per support entry: a name cell, a liner-layer combo box, and either a
 * joint-layer combo box or a not-applicable cell. It writes the chosen indexes back into the
 * model. SetModel must come first. It stores the model, rebuilds m_rows from
 * CSupportLayerTable::Build, fills the table and selects the right-clicked row. Write reads each
 * row's combo boxes and hands CSupportLayerTable::Apply a copy of the row with the new indexes.
 * Apply also repaints the document's views, OK writes before closing, and Cancel goes straight to
 * reject without writing.
 */
#include "dialogs/select_support_layer_dlg.h"

#include "document/lumiscope_doc.h"
#include "mesh/mesh_support.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Stores the id as the widget's object name and returns the widget, so it can be named where it is
// created.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

// The support is held by reference, so it must outlive the dialog; the document pointer may be
// null.
CSelectSupportLayerDlg::CSelectSupportLayerDlg(const CMeshSupport &support, CLumiscopeDoc *document,
                                               QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_support(support)
    , m_document(document)
{
    setWindowTitle(QStringLiteral("Select Support Layer"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select Liner and/or Joint:")));
    m_rightClicked = Named(new QLabel, kRightClicked);
    // Stretch factor 1 gives the right-clicked text the rest of the top row.
    top->addWidget(m_rightClicked, 1);
    layout->addLayout(top);
    m_grid = Named(new QTableWidget(0, 3), kGrid);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("             Support Name           "),
                                       QStringLiteral("    Liner                           "),
                                       QStringLiteral("    Joint                           ")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid);
    auto *note = new QLabel(QStringLiteral(
        "Selection determines which part of the composite liner or structural interface is used "
        "for Show Values, and Graphing."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    auto *ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &CSelectSupportLayerDlg::Apply);
    // OK goes through the accept override, so the choices are written before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &CSelectSupportLayerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSelectSupportLayerDlg::reject);
}

void CSelectSupportLayerDlg::SetModel(CModelRecord &model, int index, bool structural)
{
    m_model = &model;
    Fill();
    // A negative result means the item has no row, and then no row is selected.
    const int row = CSupportLayerTable::FindRow(m_rows, index, structural);
    if (row >= 0)
        m_grid->selectRow(row);
    m_rightClicked->setText(CSupportLayerTable::RightClickText(model, index, structural));
}

void CSelectSupportLayerDlg::Fill()
{
    // Without a model the rows are empty and the table is cleared to zero rows.
    m_rows = m_model ? CSupportLayerTable::Build(*m_model, m_support)
                     : std::vector<CSupportLayerRow> {};
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const CSupportLayerRow &row = m_rows[size_t(r)];
        auto *name = new QTableWidgetItem(row.name);
        // Name cells can be selected but not edited.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, kNameColumn, name);
        auto *liner = new QComboBox;
        liner->addItems(row.linerLayers);
        // A stored choice at or past the end of the list shows as no selection rather than as a
        // wrong layer. With three layers, a selectedLiner of 3 shows blank.
        liner->setCurrentIndex(row.selectedLiner < liner->count() ? row.selectedLiner : -1);
        m_grid->setCellWidget(r, kLinerColumn, liner);
        // A row with no joint layers gets a plain item instead of a combo box. Write then finds no
        // widget in that cell and stores -1.
        if (row.jointLayers.isEmpty()) {
            auto *none = new QTableWidgetItem(CSupportLayerTable::kNotApplicable);
            none->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(r, kJointColumn, none);
        } else {
            auto *joint = new QComboBox;
            joint->addItems(row.jointLayers);
            joint->setCurrentIndex(row.selectedJoint < joint->count() ? row.selectedJoint : -1);
            m_grid->setCellWidget(r, kJointColumn, joint);
        }
    }
}

void CSelectSupportLayerDlg::Write()
{
    if (!m_model)
        return;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // The row is copied, so m_rows keeps the values from Fill while Apply receives the indexes
        // currently shown.
        CSupportLayerRow row = m_rows[size_t(r)];
        auto *liner = qobject_cast<QComboBox *>(m_grid->cellWidget(r, kLinerColumn));
        auto *joint = qobject_cast<QComboBox *>(m_grid->cellWidget(r, kJointColumn));
        // qobject_cast gives null for a cell without a combo box, and -1 is written for it.
        row.selectedLiner = liner ? liner->currentIndex() : -1;
        row.selectedJoint = joint ? joint->currentIndex() : -1;
        CSupportLayerTable::Apply(*m_model, row);
    }
}

void CSelectSupportLayerDlg::Apply()
{
    Write();
    // With no document there is nothing to repaint.
    if (m_document)
        m_document->UpdateAllViews();
}

void CSelectSupportLayerDlg::accept()
{
    Write();
    CTipsDialog::accept();
}
