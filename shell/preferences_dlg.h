// The Preferences dialog: rarely changed program-wide switches (window tabs, XP-style menus,
// tool tips, the extra buffer when adding tools, preview pictures beside models) and how the Info
// Viewer lists boundary coordinates. OK applies the window tabs and the tool tips itself; the
// main frame stores the rest.
#pragma once

#include "widgets/tips_dialog.h"

class CMainStatusBar;
class CMDITabManager;
class QCheckBox;
class QComboBox;

class CPreferencesDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10054,
        kTabs = 16622,
        kXpMenus = 16623,
        kToolTips = 16624,
        kCachedBuffer = 16625,
        kPreviewJpegs = 16626,
        kCoordinatesLabel = 17094,
        kCoordinates = 17093,
    };

    // The tab strip and the tips owner may be null; their boxes then start unticked and OK leaves
    // them alone.
    CPreferencesDlg(CMDITabManager *tabs, CMainStatusBar *tips, QWidget *parent = nullptr);

    bool m_xpMenus = false;
    bool m_tabs = false;
    bool m_toolTips = false;
    bool m_cachedBuffer = false;
    bool m_previewJpegs = false;
    // 0 "All", 1 "Visible Only", 2 "None".
    int m_coordinates = 0;

    // Puts the fields into the controls (the caller sets the fields first).
    void DataToControls();
    void accept() override;

private:
    CMDITabManager *m_tabStrip;
    CMainStatusBar *m_tipsOwner;
    QCheckBox *m_tabsBox = nullptr;
    QCheckBox *m_xpBox = nullptr;
    QCheckBox *m_tipsBox = nullptr;
    QCheckBox *m_bufferBox = nullptr;
    QCheckBox *m_jpegBox = nullptr;
    QComboBox *m_coordinatesList = nullptr;
};
