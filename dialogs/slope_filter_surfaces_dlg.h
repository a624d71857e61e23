// The Filter Surfaces dialog: edits a copy of a results view's surface filter and whether the
// minimum or all surfaces are filtered; "Apply" shows the edited filter in the view at once.
#pragma once

#include "slope/tarno_query_options.h"
#include "widgets/tips_dialog.h"

#include <functional>

class CTarnoResults;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CFilterSurfacesDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10030,
        kAllSurfaces = 16573,
        kMinimumSurfaces = 16575,
        kEvery = 16266,
        kBelow = 16265,
        kLimit = 16269,
        kLowest = 16267,
        kCount = 16268,
        kRange = 16574,
        kRangeLow = 16576,
        kRangeHigh = 16577,
        kErrorCode = 16435,
        kErrorCombo = 16434,
        kErrorText = 16578,
        kApply = 16271,
    };

    // The view's filter and switches; apply repaints the view. None of them may be missing
    // except the results.
    struct Target
    {
        CSurfaceFilter *filter = nullptr;
        CTarnoQueryOptions *options = nullptr;
        std::function<void()> repaint;
    };

    explicit CFilterSurfacesDlg(QWidget *parent = nullptr);

    bool m_minimumAvailable = true;
    CSurfaceFilter m_filter;

    // Fills the controls from the filter, the results' error codes and the view's switches.
    void Open(CTarnoResults *results, const Target &target);
    bool OnApply();
    void accept() override;

private:
    void ShowMode();
    void SetMode(int mode);
    bool TakeFields();

    CTarnoResults *m_results = nullptr;
    Target m_target;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_minimum = nullptr;
    QRadioButton *m_modes[5] = {};
    QLineEdit *m_limit = nullptr;
    QLineEdit *m_count = nullptr;
    QLineEdit *m_low = nullptr;
    QLineEdit *m_high = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_errorText = nullptr;
};
