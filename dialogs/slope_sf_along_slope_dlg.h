// The Factor of safety along slope dialog: which slope intercepts to plot and whether every point
// or only the minimum of each bin; "Copy" and "Plot in Excel" write every point of the checked
// intercepts.
#pragma once

#include "widgets/tips_dialog.h"

class CLumiscopeDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CGraphSFAlongSlopeDialog : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10034,
        kLeft = 16321,
        kRight = 16322,
        kAllData = 16323,
        kMinimumInBin = 16324,
        kBinsLabel = 16325,
        kBins = 16326,
        kCopy = 16328,
        kPlotInExcel = 16329,
    };

    CGraphSFAlongSlopeDialog(int method, CLumiscopeDoc *document, QWidget *parent = nullptr);

    bool m_left = true;
    bool m_right = true;
    unsigned m_bins = 20;
    int m_filter = 1; // 0 all data, 1 minimum value in each bin

    // Shows the fields; the caller calls it after presetting them.
    void ShowFields();
    // The chart kind (9150, 9151, 9152) and bin count (-1 all data) of the choice.
    int GetChartKind() const;
    int GetBinCount() const { return m_filter == 1 ? int(m_bins) : -1; }
    // Presets the dialog from a chart's kind and bin count.
    void Preset(int kind, int bins);
    void accept() override;
    void OnCopy();
    void OnPlotInExcel();
    // The directory the workbook of "Plot in Excel" is written to (the program's when empty).
    void SetWorkbookFolder(const QString &folder) { m_workbookFolder = folder; }

private:
    void EnableBins();
    bool CollectPoints(class CSlopeFSData &data, std::vector<struct CGeoPoint> &points, bool &left,
                       bool &right) const;

    int m_method;
    CLumiscopeDoc *m_document;
    QString m_workbookFolder;
    QCheckBox *m_leftBox = nullptr;
    QCheckBox *m_rightBox = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_minimum = nullptr;
    QLabel *m_binsLabel = nullptr;
    QLineEdit *m_binsEdit = nullptr;
};
