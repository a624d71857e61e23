// The Graph Data dialog: the quantity on each axis, the stages, how the lines are coloured and,
// by item kind, bolt capacity lines, capacity envelopes and the layers of composite liners of a
// new chart of picked items; "Copy Data" puts the items' data on the clipboard instead.
#pragma once

#include "document/graph_request.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class CGraphDataDlg : public CTipsDialog
{
    Q_OBJECT
public:
    CGraphDataDlg(CGraphDataRequest &request, QWidget *parent = nullptr);

    // Runs the dialog modally, or through the runner tests install.
    using Runner = std::function<int(CGraphDataDlg &)>;
    static Runner SetRunner(Runner runner);
    static int Run(CGraphDataDlg &dialog);

    int GetVerticalQuantity() const { return m_vertical_quantity; }
    int GetHorizontalQuantity() const { return m_horizontal_quantity; }
    int GetLineStyle() const { return m_line_style; }
    bool IsStageChosen(int stage) const;
    QListWidget *GetStageList() const { return m_stages; }

    void accept() override;

private:
    void OnVerticalAxisChange(int row);
    void OnHorizontalAxisChange(int row);
    void SetLineStyle(int style);
    void OnCopyData();
    void SetAllChecks(bool checked);
    // The stage numbers ticked in the list.
    std::vector<int> TickedStages() const;
    void ReadStageChecks();

    CGraphDataRequest &m_request;
    int m_reference_stage = 0;
    bool m_reference_suffix = true;
    int m_vertical_quantity = 0;
    int m_horizontal_quantity = 9090;
    int m_line_style = 6201;
    QComboBox *m_vertical = nullptr;
    QComboBox *m_horizontal = nullptr;
    QListWidget *m_stages = nullptr;
    QRadioButton *m_sameColour = nullptr;
    QRadioButton *m_byStage = nullptr;
    QRadioButton *m_noLines = nullptr;
    QCheckBox *m_boltCapacities = nullptr;
    QCheckBox *m_envelopes = nullptr;
    QPushButton *m_pickEnvelopes = nullptr;
    QRadioButton *m_allLayers = nullptr;
    QRadioButton *m_selectedLayer = nullptr;
    QPushButton *m_selectLayer = nullptr;
};
