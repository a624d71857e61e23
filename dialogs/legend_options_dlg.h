// The Legend Options dialog of a results window: whether the legend is shown, where it sits and
// how its numbers are written (scientific or decimal, decimal places, inverted order). It works
// live: every change goes into the window's contour settings at once and the window repaints;
// the command that opened it puts its copy back on Cancel.
#pragma once

#include "views/results_view_host.h"
#include "widgets/tips_dialog.h"

class CUpDownButtons;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CLegendOptionsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10040,
        kShowLegend = 16550,
        kLocationGroup = 16760,
        kLocation = 16634,
        kFormatGroup = 16551,
        kScientific = 16451,
        kDecimal = 16453,
        kPlacesLabel = 16053,
        kPlaces = 16454,
        kPlacesSpin = 16455,
        kInvert = 16056,
        kNote = 16621,
        kLineContours = 16457,
        kApply = 16088,
    };

    explicit CLegendOptionsDlg(QWidget *parent = nullptr);

    // Fills the dialog from the context's settings and flag; changes apply from then on.
    void SetContext(CLegendOptionsContext &context);
    bool OnInitDialog() override;
    // Writes the dialog into the settings and the window; false (nothing written) when the
    // decimal places are refused.
    bool Apply();
    void accept() override;

private:
    void EnableLegendControls();
    void OnPlacesEdited();

    CLegendOptionsContext *m_context = nullptr;
    QCheckBox *m_showLegend = nullptr;
    QGroupBox *m_locationGroup = nullptr;
    QComboBox *m_location = nullptr;
    QGroupBox *m_formatGroup = nullptr;
    QRadioButton *m_scientific = nullptr;
    QRadioButton *m_decimal = nullptr;
    QLabel *m_placesLabel = nullptr;
    QLineEdit *m_places = nullptr;
    CUpDownButtons *m_placesSpin = nullptr;
    QCheckBox *m_invert = nullptr;
    QLabel *m_note = nullptr;
    QCheckBox *m_lineContours = nullptr;
    bool m_initialised = false;
};
