/*
 * Builds the Preferences dialog in code, with one check box per switch and a three-item list for
 * boundary coordinates, each control named by its numeric id. The public fields hold the values:
 * the constructor reads the tab and tool-tip state from the live objects, DataToControls copies
 * the fields into the controls, and accept copies them back and applies the tab and tip settings
 * before closing.
 */
#include "shell/preferences_dlg.h"

#include "shell/mdi_tab_manager.h"
#include "shell/status_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kBufferTip
    = QStringLiteral("Program is more responsive when adding tools to large models\nRecommended "
                     "for Windows NT, 2000, XP\nNOT recommended for Windows 95, 98");
const QString kJpegTip
    = QStringLiteral("Used in Windows 2000, XP\nIn Windows explorer use Views->Thumbnails");
const QString kCoordinatesTip = QStringLiteral(
    "This will show coordinates of all boundaries in the InfoViewer.\nTo display boundary "
    "coordinates on screen use View -> Show Coordinates menu option");

// Adds a check box to the layout and names it by its id in decimal, so it can be found by that id.
QCheckBox *Box(QVBoxLayout *layout, int id, const char *text)
{
    auto *box = new QCheckBox(QString::fromLatin1(text));
    box->setObjectName(QString::number(id));
    layout->addWidget(box);
    return box;
}

} // namespace

CPreferencesDlg::CPreferencesDlg(CMDITabManager *tabs, CMainStatusBar *tips, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_tabStrip(tabs)
    , m_tipsOwner(tips)
{
    setWindowTitle(QStringLiteral("Preferences"));
    auto *layout = new QVBoxLayout(this);
    m_tabsBox = Box(layout, kTabs, "Show Tabs for Multiple Windows");
    m_xpBox = Box(layout, kXpMenus, "Windows XP Style Menus");
    m_tipsBox = Box(layout, kToolTips, "Show ToolTips on Controls");
    m_bufferBox = Box(layout, kCachedBuffer, "Additional buffer when adding tools");
    m_jpegBox = Box(layout, kPreviewJpegs, "Create Preview JPEGs");
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Show boundary coordinates in InfoViewer:"));
    label->setObjectName(QString::number(kCoordinatesLabel));
    m_coordinatesList = new QComboBox;
    m_coordinatesList->setObjectName(QString::number(kCoordinates));
    m_coordinatesList->addItems(
        {QStringLiteral("All"), QStringLiteral("Visible Only"), QStringLiteral("None")});
    row->addWidget(label);
    row->addWidget(m_coordinatesList);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The buttons get numeric object names in the same way as the other controls.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesDlg::reject);
    layout->addWidget(buttons);

    // Only these two fields are read from live state; the others keep their defaults until the
    // caller sets them and calls DataToControls again.
    m_tabs = m_tabStrip && m_tabStrip->IsShown();
    m_toolTips = m_tipsOwner && m_tipsOwner->AreTipsShown();
    m_bufferBox->setToolTip(kBufferTip);
    m_jpegBox->setToolTip(kJpegTip);
    label->setToolTip(kCoordinatesTip);
    m_coordinatesList->setToolTip(kCoordinatesTip);
    DataToControls();
}

void CPreferencesDlg::DataToControls()
{
    m_tabsBox->setChecked(m_tabs);
    m_xpBox->setChecked(m_xpMenus);
    m_tipsBox->setChecked(m_toolTips);
    m_bufferBox->setChecked(m_cachedBuffer);
    m_jpegBox->setChecked(m_previewJpegs);
    // A stored value outside 0..2 shows as "All", e.g. 5 selects index 0.
    m_coordinatesList->setCurrentIndex(m_coordinates >= 0 && m_coordinates <= 2 ? m_coordinates
                                                                                : 0);
}

void CPreferencesDlg::accept()
{
    m_tabs = m_tabsBox->isChecked();
    m_xpMenus = m_xpBox->isChecked();
    m_toolTips = m_tipsBox->isChecked();
    m_cachedBuffer = m_bufferBox->isChecked();
    m_previewJpegs = m_jpegBox->isChecked();
    // An empty list reports index -1, which is stored as 0.
    m_coordinates = std::max(0, m_coordinatesList->currentIndex());
    // The tab strip is touched only when its shown state would change, while the tips owner is
    // always told the ticked value.
    if (m_tabStrip && m_tabStrip->IsShown() != m_tabs)
        m_tabStrip->SetShown(m_tabs);
    if (m_tipsOwner)
        m_tipsOwner->SetTipsShown(m_toolTips);
    // The base accept runs last, after every field has been read from its control.
    CTipsDialog::accept();
}
