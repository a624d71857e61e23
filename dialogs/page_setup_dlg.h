// Page Setup (orientation, units, margins, header, footer and borders of one kind of printed
// view, its stored defaults) and the Header/Footer dialog it opens. Every change goes into the
// print job's layout at once; an open print preview follows.
#pragma once

#include "framework/print/print_job.h"
#include "reports/print_layouts.h"
#include "widgets/tips_dialog.h"

#include <QTimer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class CFloatSpinButtonCtrl;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CPageSetupDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10066,
        kLayoutList = 16050,
        kOrientationIcon = 16036,
        kPortrait = 16254,
        kLandscape = 16252,
        kPaperHeight = 16141,
        kPaperWidth = 16144,
        kInches = 16046,
        kMillimetres = 16044,
        kTop = 16139,
        kLeft = 16142,
        kBottom = 16140,
        kRight = 16143,
        kTopSpin = 16147,
        kLeftSpin = 16150,
        kBottomSpin = 16148,
        kRightSpin = 16151,
        kReset = 16048,
        kPrintHeader = 16763,
        kHeaderButton = 16765,
        kPrintFooter = 16764,
        kFooterButton = 16766,
        kPrintBorders = 16256,
        kPrinterSetup = 16042,
        kDefaults = 16603,
    };
    // Milliseconds before a margin edit applies: after a replaced text (a spin), after typing.
    static constexpr int kSpinDelay = 500;
    static constexpr int kTypingDelay = 1500;
    static constexpr const char *kPaperSizeMessage = "Please select different paper size settings";

    CPageSetupDlg(QBX_PrintLayouts &layouts, QWidget *parent = nullptr);

    const CPageSetupValues &GetValues() const { return m_values; }
    bool OnInitDialog() override;
    void accept() override;
    // Cancel (and Escape) puts the layouts back as they were when the dialog opened.
    void reject() override;

    // Runs the printer set-up on the printer: true when the user confirmed. Tests replace it.
    using PrinterSetupRunner = std::function<bool(QPrinter &printer)>;
    static void SetPrinterSetupRunner(PrinterSetupRunner runner);

private:
    void ReadFields();
    void Apply(bool preview);
    void ShowFields();
    void ReloadFromLayout();
    void OnMarginEdited(QLineEdit *edit);
    void OnPendingTimer();
    void OnUnits();
    void OnReset();
    void OnPrinterSetup();
    void OnLayoutSelected(int index);
    void OnHeaderFooter(bool header);
    void OnDefaults();
    double PaperLength(int dots, int dpi) const;
    // The largest margin the field takes (0 left, 1 top, 2 right, 3 bottom): the paper's width or
    // height in the current unit.
    double MarginLimit(int margin) const;

    QBX_PrintLayouts &m_layouts;
    QBX_PrintLayouts::State m_opening;
    CPageSetupValues m_values;
    QBX_PrinterMetrics m_page;
    int m_suppress = 0;
    int m_pending = 0;
    QTimer m_timer;

    QComboBox *m_layoutList = nullptr;
    QLabel *m_icon = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QLineEdit *m_height = nullptr;
    QLineEdit *m_width = nullptr;
    QRadioButton *m_inches = nullptr;
    QRadioButton *m_millimetres = nullptr;
    QLineEdit *m_margins[4] = {}; // left, top, right, bottom
    CFloatSpinButtonCtrl *m_marginSpins[4] = {};
    QCheckBox *m_header = nullptr;
    QCheckBox *m_footer = nullptr;
    QCheckBox *m_borders = nullptr;
};

class CHeaderFooterDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10064,
        kLeftText = 16771,
        kCenterText = 16772,
        kRightText = 16773,
        kInsertLeft = 16774,
        kInsertCenter = 16775,
        kInsertRight = 16776,
        kFieldList = 16204,
        kFontText = 16768,
        kChangeFont = 16769,
        kHeight = 16767,
        kColour = 16770,
    };

    CHeaderFooterDlg(bool header, const QBX_PageText &text, double height,
                     const QBX_HeaderFooterFields *fields, QWidget *parent = nullptr);

    const QBX_PageText &GetText() const { return m_text; }
    double GetHeight() const { return m_height; }
    bool OnInitDialog() override;
    void accept() override;
    // Inserts the selected field into the edit of the id (the target).
    void Insert(int editId);
    QString FontText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnChangeFont();
    void OnColour();

    bool m_isHeader;
    QBX_PageText m_text;
    double m_height;
    const QBX_HeaderFooterFields *m_fields;
    int m_target = 0;
    QLineEdit *m_edits[3] = {};
    QListWidget *m_list = nullptr;
    QLineEdit *m_font = nullptr;
    QDoubleSpinBox *m_heightBox = nullptr;
    QPushButton *m_colour = nullptr;
};
