// The option panels of the main frame: at most one of each kind, made the first time a results
// window asks for it and afterwards only rolled down and focused. A panel edits the settings of
// the window that showed it last; when another results window takes over (it gets the focus, ends
// its first update, changes stage or quantity) the open panels are attached to that window and
// reload. Closing a panel ends it; the next request makes a new one.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class CContourOptionsPage;
class CEntityListPanel;
class CLumiscopeView;
class C3DDisplayOptionsDlg;
class CMeshView;
class CModeless_Rollup_Dialog;
class CQuickZoomDlg;
class CTarnoContourOptionsDlg;
class CTarnoDisplayOptionsDlg;
class CTarnoSliceDataDlg;
class CVexeloContourOptionsDlg;
class CVexeloDisplayOptionsDlg;
class CWaterDisplayOptionsDlg;
class CYieldOptionsDlg;
class QWidget;

class COptionPanels : public QObject
{
    Q_OBJECT
public:
    explicit COptionPanels(QWidget *frame);
    ~COptionPanels() override;

    // Shows the panel of the dialog id for the view and attaches it to the view's settings;
    // false for an id that names no panel.
    bool Show(int dialogId, CLumiscopeView &view);
    // Attaches every open panel to the view and reloads it.
    void Refresh(CLumiscopeView &view);
    // The view's visible window changed: an open Quick Zoom panel reads it again.
    void ViewZoomChanged(CLumiscopeView &view);
    // A mouse event of the view in the coordinates mode goes to the open coordinates panel.
    void PassCoordinatesPick(CLumiscopeView &view, int code, int x, int y);
    // Ends every open panel.
    void DestroyOptionPanels();

    // The 3-D window's panel: shown for the window and attached to its records.
    C3DDisplayOptionsDlg *Show3DDisplayOptions(CMeshView &view);
    C3DDisplayOptionsDlg *Get3DDisplayOptions() const;

    // The open panel of the dialog id; null when there is none.
    CModeless_Rollup_Dialog *GetPanel(int dialogId) const;
    CVexeloDisplayOptionsDlg *GetVexeloDisplayOptions() const;
    CVexeloContourOptionsDlg *GetVexeloContourOptions() const;
    CYieldOptionsDlg *GetYieldOptions() const;
    CQuickZoomDlg *GetQuickZoom() const;
    CContourOptionsPage *GetContourOptionsPage() const;
    CTarnoContourOptionsDlg *GetTarnoContourOptions() const;
    CTarnoDisplayOptionsDlg *GetTarnoDisplayOptions() const;
    CTarnoSliceDataDlg *GetSliceData() const;
    CEntityListPanel *GetCoordinatesPanel() const;

private:
    template<class Panel>
    Panel *ShowPanel(QPointer<Panel> &slot,
                     const std::function<void(Panel &)> &beforeShowing = nullptr);
    void Attach(int dialogId, CLumiscopeView &view);

    QWidget *m_frame;
    QPointer<CVexeloDisplayOptionsDlg> m_vexeloDisplay;
    QPointer<CVexeloContourOptionsDlg> m_vexeloContour;
    QPointer<CYieldOptionsDlg> m_yield;
    QPointer<C3DDisplayOptionsDlg> m_display3d;
    QPointer<CQuickZoomDlg> m_quickZoom;
    QPointer<CContourOptionsPage> m_contourPage;
    QPointer<CEntityListPanel> m_coordinates;
    QPointer<CTarnoContourOptionsDlg> m_tarnoContour;
    QPointer<CTarnoDisplayOptionsDlg> m_tarnoDisplay;
    QPointer<CTarnoSliceDataDlg> m_sliceData;
};
