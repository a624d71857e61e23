// The Quick Zoom panel: shows the visible world window of the results window it follows as four
// numbers, zooms that window (or every results window of its model, or of every open model) to
// typed coordinates, and keeps named zoom windows in the settings so that the same picture can
// be found again later, in any model.
#pragma once

#include "widgets/rollup_dialog.h"

#include <QPointer>

class CLumiscopeView;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CQuickZoomDlg : public CModeless_Rollup_Dialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10046,
        kMinX = 16482,
        kMinY = 16483,
        kMaxX = 16484,
        kMaxY = 16485,
        kApplyTo = 16499,
        kZoom = 16088,
        kDone = 2,
        kZoomToGroup = 16492,
        kNames = 16486,
        kSave = 16487,
        kDelete = 16059,
    };
    enum ApplyTo : int { kCurrentView = 0, kAllViewsThisFile = 1, kAllViewsAllFiles = 2 };
    static constexpr const char *kRollupName = "Quick Zoom";
    static constexpr const char *kZoomWhat = "ZoomWhat";
    // Windows narrower or lower than this are refused; shown values are rounded down to it.
    static constexpr double kResolution = 0.001;

    explicit CQuickZoomDlg(QWidget *parent);
    ~CQuickZoomDlg() override;

    void SetView(CLumiscopeView *view);
    CLumiscopeView *GetView() const;
    // Takes the attached window's visible world window, rounded down to the resolution.
    void ReadViewLimits();
    bool OnInitDialog() override;

    // Zooms to the typed window; false (with a message) when it is refused.
    bool OnZoom();
    void OnSave();
    void OnDelete();
    void OnNameChosen();

    double MinX() const { return m_minX; }
    double MinY() const { return m_minY; }
    double MaxX() const { return m_maxX; }
    double MaxY() const { return m_maxY; }

    // The settings key of the saved zoom windows, and of the apply-to choice beside it.
    static QString ZoomsKey();
    static QString ZoomWhatKey();

private:
    void ListNames();
    void DataToControls();
    bool DataFromControls();

    QPointer<CLumiscopeView> m_view;
    double m_minX = 0;
    double m_minY = 0;
    double m_maxX = 20.0;
    double m_maxY = 20.0;
    int m_applyTo = kCurrentView;

    QLineEdit *m_minXEdit = nullptr;
    QLineEdit *m_minYEdit = nullptr;
    QLineEdit *m_maxXEdit = nullptr;
    QLineEdit *m_maxYEdit = nullptr;
    QComboBox *m_applyToList = nullptr;
    QComboBox *m_names = nullptr;
    QGroupBox *m_zoomTo = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
