/*
 * Builds a modal picker with one combo line per given slip circle, showing its radius and factor
 * of safety, in the vector's order. A line's index is therefore the circle's index in that vector.
 * Choose builds the dialog, runs it and returns the index that accept read, or -1 when the dialog
 * is cancelled.
 */
#include "dialogs/slope_multiple_circles_dlg.h"

#include "slope/slope_records.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CMultipleCirclesDlg::CMultipleCirclesDlg(const std::vector<const CSlipSurface *> &circles,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Multiple circles at this location"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Pick circle to query"));
    auto *groupLayout = new QVBoxLayout(group);
    m_list = new QComboBox;
    m_list->setObjectName(QString::number(kCircles));
    for (const CSlipSurface *circle : circles)
        m_list->addItem(
            QString::asprintf("Radius= %.3f,  SF= %.5f", circle->radius, circle->factorOfSafety));
    // With an empty vector the list stays empty and its current index is -1, so "Add Query" also
    // yields -1.
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
    groupLayout->addWidget(m_list);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Add Query"));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CMultipleCirclesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMultipleCirclesDlg::reject);
    m_list->setFocus();
}

void CMultipleCirclesDlg::accept()
{
    // Read before QDialog::accept closes the dialog, so GetChosenIndex already holds the line once
    // exec returns Accepted.
    m_chosen = m_list->currentIndex();
    QDialog::accept();
}

int CMultipleCirclesDlg::Choose(const std::vector<const CSlipSurface *> &circles, QWidget *parent)
{
    CMultipleCirclesDlg dialog(circles, parent);
    // An accepted dialog with an empty list still returns -1, the same result as Cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.GetChosenIndex() : -1;
}
