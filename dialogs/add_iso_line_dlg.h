// The Add Iso-Line dialog: the value, colour and visibility of a new iso-line of the view's
// quantity, and in its Add Yield Line form the colour and visibility of a yield line. The colour
// chosen last is remembered, one for iso-lines and one for yield lines.
#pragma once

#include "views/results_view_host.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CAddIsoLineDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10045,
        kDataTypeList = 16027,
        kStageList = 16079,
        kColourButton = 16473,
        kValueLabel = 16478,
        kValueEdit = 16023,
        kYieldTip = 16621,
        kYieldLineHelpId = 10060,
    };
    static constexpr const char *kColourValue = "value_line_color";
    static constexpr const char *kNumberMessage = "Please enter a number.";

    // colourKey: where the colour is read from and written to (empty: nowhere).
    CAddIsoLineDlg(const CIsoLineDialogValues &values, const QString &colourKey,
                   QWidget *parent = nullptr);

    CIsoLineDialogValues GetValues() const { return m_values; }
    void accept() override;

protected:
    void AddCustomTips() override;

private:
    void ShowColour();

    CIsoLineDialogValues m_values;
    QString m_colourKey;
    QComboBox *m_dataTypes = nullptr;
    QComboBox *m_stages = nullptr;
    QPushButton *m_colour = nullptr;
    QLineEdit *m_value = nullptr;
};
