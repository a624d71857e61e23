// The Slice Data panel: the values of the slice (or wedge) last picked in a results window, a
// button that copies them tab-separated, one that zooms to the slice, and two that hide and show
// the model geometry around it.
#pragma once

#include "widgets/rollup_dialog.h"

#include <functional>

class CTarnoResults;
class CTarnoWedgeSet;
class QPlainTextEdit;

class CTarnoSliceDataDlg : public CModeless_Rollup_Dialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10033,
        kText = 16305,
        kCopy = 16306,
        kZoom = 16308,
        kHideGeometry = 16337,
        kShowGeometry = 16338,
    };
    static constexpr const char *kRollupName = "Tarno Slice Data";

    // What the panel asks of the window it serves.
    struct View
    {
        CTarnoResults *results = nullptr; // the document's slip surfaces, when it has them
        CTarnoWedgeSet *wedges = nullptr; // its wedge systems, when it has them
        bool metric = true;
        std::function<void()> zoomToSlice;
        std::function<void(bool hide)> setGeometryHidden;
        std::function<void()> onClose; // the documents leave the slice-query mode
    };

    explicit CTarnoSliceDataDlg(QWidget *parent);

    void Attach(const View &view);
    void UpdateText();
    QString GetDataText(bool tabbed) const;
    void OnCopy();
    void OnZoom();
    void OnHideGeometry();
    void OnShowGeometry();
    void OnOK() override;
    void OnCancel() override { OnOK(); }

private:
    View m_view;
    bool m_attached = false;
    QPlainTextEdit *m_text = nullptr;
};
