/*
 * Builds and drives a Page Setup dialog that edits one print layout's orientation, units, margins,
 * header, footer and border flags, and a Header/Footer dialog that it opens. CPageSetupDlg keeps
 * the edited settings in m_values and the printer's paper metrics in m_page. ReadFields copies the
 * widgets into m_values, Apply pushes m_values into the shared QBX_PrintLayouts, and ShowFields
 * writes m_values back to the widgets. Most handlers run ReadFields and then Apply, while margin
 * edits first wait on a single-shot timer. The m_suppress counter marks widget updates made by the
 * code so that handlers ignore them, and the layouts' state captured at construction is restored
 * on Cancel. CHeaderFooterDlg edits a copy of one QBX_PageText and its height, which the caller
 * reads back after OK.
 */
#include "dialogs/page_setup_dlg.h"

#include "widgets/data_exchange.h"
#include "widgets/float_spin_button.h"

#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Printer set-up override installed by SetPrinterSetupRunner and shared by every dialog; while it
// is empty, OnPrinterSetup falls back to a QPageSetupDialog.
CPageSetupDlg::PrinterSetupRunner g_printerSetup;

// Tags a widget with its numeric id as its object name, so SetControlTip and code comparing
// objectName().toInt() can find it by that id.
template<class T> T *Named(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Formats a length to the precision its unit shows: two decimals for inches and one for
// millimetres, so 25.4 becomes "25.40" or "25.4".
QString MarginText(double value, bool inches)
{
    return QString::number(value, 'f', inches ? 2 : 1);
}

} // namespace

void CPageSetupDlg::SetPrinterSetupRunner(PrinterSetupRunner runner)
{
    g_printerSetup = std::move(runner);
}

// m_opening is taken in the initializer, before any widget can push a change into the layouts, so
// reject can put back the untouched state.
CPageSetupDlg::CPageSetupDlg(QBX_PrintLayouts &layouts, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_layouts(layouts)
    , m_opening(layouts.SaveState())
{
    setWindowTitle(QStringLiteral("Page Setup"));
    // One timer serves all four margin fields, and each edit restarts it, so only the last edit in
    // a burst is applied.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CPageSetupDlg::OnPendingTimer);
    auto *grid = new QGridLayout(this);

    // Every caption with a mnemonic names the control it leads to, so its "&" underlines the key
    // instead of showing.
    auto *layoutCaption = Named(new QLabel(QStringLiteral("Layout for &View:"), this), 16052);
    grid->addWidget(layoutCaption, 0, 0);
    m_layoutList = Named(new QComboBox(this), kLayoutList);
    layoutCaption->setBuddy(m_layoutList);
    grid->addWidget(m_layoutList, 0, 1, 1, 3);

    auto *paper = new QGroupBox(QStringLiteral("Paper"), this);
    auto *paperLayout = new QGridLayout(paper);
    m_icon = Named(new QLabel(paper), kOrientationIcon);
    m_portrait = Named(new QRadioButton(QStringLiteral("&Portrait"), paper), kPortrait);
    m_landscape = Named(new QRadioButton(QStringLiteral("Lan&dscape"), paper), kLandscape);
    m_height = Named(new QLineEdit(paper), kPaperHeight);
    m_width = Named(new QLineEdit(paper), kPaperWidth);
    // Paper size is only shown here; it changes through Printer Setup and the metrics that follow
    // it.
    m_height->setReadOnly(true);
    m_width->setReadOnly(true);
    paperLayout->addWidget(m_icon, 0, 0, 2, 1);
    paperLayout->addWidget(m_portrait, 0, 1);
    paperLayout->addWidget(m_landscape, 1, 1);
    paperLayout->addWidget(new QLabel(QStringLiteral("Height: "), paper), 2, 0);
    paperLayout->addWidget(m_height, 2, 1);
    paperLayout->addWidget(new QLabel(QStringLiteral("Width: "), paper), 3, 0);
    paperLayout->addWidget(m_width, 3, 1);
    grid->addWidget(paper, 1, 0, 1, 2);

    auto *units = new QGroupBox(QStringLiteral("Units"), this);
    auto *unitsLayout = new QVBoxLayout(units);
    m_inches = Named(new QRadioButton(QStringLiteral("Inches"), units), kInches);
    m_millimetres = Named(new QRadioButton(QStringLiteral("Millimeters"), units), kMillimetres);
    unitsLayout->addWidget(m_inches);
    unitsLayout->addWidget(m_millimetres);
    grid->addWidget(units, 1, 2, 1, 2);

    auto *margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto *marginLayout = new QGridLayout(margins);
    const std::pair<int, const char *> marginControls[]
        = {{kLeft, "&Left:"}, {kTop, "&Top:"}, {kRight, "&Right:"}, {kBottom, "&Bottom:"}};
    const int marginSpins[] = {kLeftSpin, kTopSpin, kRightSpin, kBottomSpin};
    // Fields and spin buttons are created in left, top, right, bottom order, matching the order
    // ShowFields and ReadFields use and the margin index MarginLimit takes.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(marginControls[i].second), margins);
        m_margins[i] = Named(new QLineEdit(margins), marginControls[i].first);
        label->setBuddy(m_margins[i]);
        marginLayout->addWidget(label, i, 0);
        marginLayout->addWidget(m_margins[i], i, 1);
        m_marginSpins[i] = Named(new CFloatSpinButtonCtrl(margins), marginSpins[i]);
        // The spin button writes its value into this edit, which then fires textChanged just as
        // typing does.
        m_marginSpins[i]->SetBuddy(m_margins[i]);
        marginLayout->addWidget(m_marginSpins[i], i, 2);
        QLineEdit *edit = m_margins[i];
        // Each edit's pointer is captured so OnMarginEdited can test whether that particular field
        // has focus.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnMarginEdited(edit); });
    }
    auto *reset = Named(new QPushButton(QStringLiteral("Re&set"), margins), kReset);
    marginLayout->addWidget(reset, 4, 1);
    grid->addWidget(margins, 2, 0, 1, 2);

    auto *bands = new QGroupBox(QStringLiteral("Print"), this);
    auto *bandLayout = new QGridLayout(bands);
    m_header = Named(new QCheckBox(QStringLiteral("P&rint Header"), bands), kPrintHeader);
    auto *headerButton = Named(new QPushButton(QStringLiteral("&Header..."), bands), kHeaderButton);
    m_footer = Named(new QCheckBox(QStringLiteral("Pr&int Footer"), bands), kPrintFooter);
    auto *footerButton = Named(new QPushButton(QStringLiteral("&Footer..."), bands), kFooterButton);
    m_borders = Named(new QCheckBox(QStringLiteral("Print B&orders"), bands), kPrintBorders);
    bandLayout->addWidget(m_header, 0, 0);
    bandLayout->addWidget(headerButton, 0, 1);
    bandLayout->addWidget(m_footer, 1, 0);
    bandLayout->addWidget(footerButton, 1, 1);
    bandLayout->addWidget(m_borders, 2, 0);
    grid->addWidget(bands, 2, 2, 1, 2);

    auto *printer
        = Named(new QPushButton(QStringLiteral("Pri&nter Setup..."), this), kPrinterSetup);
    auto *defaults = Named(new QPushButton(QStringLiteral("D&efaults..."), this), kDefaults);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // Object names "1" and "2" give OK and Cancel ids in the same way as the other controls.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    grid->addWidget(printer, 3, 0);
    grid->addWidget(defaults, 3, 1);
    grid->addWidget(buttons, 3, 2, 1, 2);

    // Applies a toggle at once and redraws the fields, but only when the click actually differs
    // from the stored value and no code-driven update is running; a click on the radio button that
    // is already checked passes false and does nothing.
    auto changed = [this](bool differs) {
        if (m_suppress == 0 && differs) {
            ReadFields();
            Apply(true);
            ShowFields();
        }
    };
    // Portrait differs when the stored value was landscape, and Landscape differs when it was
    // portrait.
    connect(m_portrait, &QRadioButton::clicked, this,
            [this, changed] { changed(!m_values.portrait); });
    connect(m_landscape, &QRadioButton::clicked, this,
            [this, changed] { changed(m_values.portrait); });
    connect(m_borders, &QCheckBox::clicked, this,
            [this, changed](bool on) { changed(on != m_values.bodyFrame); });
    connect(m_header, &QCheckBox::clicked, this,
            [this, changed](bool on) { changed(on != m_values.showHeader); });
    connect(m_footer, &QCheckBox::clicked, this,
            [this, changed](bool on) { changed(on != m_values.showFooter); });
    connect(m_inches, &QRadioButton::clicked, this, &CPageSetupDlg::OnUnits);
    connect(m_millimetres, &QRadioButton::clicked, this, &CPageSetupDlg::OnUnits);
    connect(reset, &QPushButton::clicked, this, &CPageSetupDlg::OnReset);
    connect(printer, &QPushButton::clicked, this, &CPageSetupDlg::OnPrinterSetup);
    connect(headerButton, &QPushButton::clicked, this, [this] { OnHeaderFooter(true); });
    connect(footerButton, &QPushButton::clicked, this, [this] { OnHeaderFooter(false); });
    connect(defaults, &QPushButton::clicked, this, &CPageSetupDlg::OnDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPageSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPageSetupDlg::reject);
    // activated fires only for user choices, not for the setCurrentIndex call in ShowFields.
    connect(m_layoutList, &QComboBox::activated, this, &CPageSetupDlg::OnLayoutSelected);
    // Initialization runs last, after every widget and connection exists, because it fills the
    // layout list and all fields.
    OnInitDialog();
}

bool CPageSetupDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    SetControlTip(kInches, QStringLiteral("Measure paper size, margins, etc in inches"));
    SetControlTip(kMillimetres, QStringLiteral("Measure paper size, margins, etc in millimeters"));
    SetControlTip(kReset,
                  QStringLiteral("Reset all margins to 0\nNOTE: Actual margins will be "
                                 "greater than 0 because\nmost printers have some "
                                 "non-printable area around the\nedges of the paper"));
    SetControlTip(kPrintBorders,
                  QStringLiteral("Prints borders around margins and around each pane"));
    SetControlTip(kDefaults,
                  QStringLiteral("Save current settings as defaults or restore "
                                 "application defaults"));
    // Only the paper metrics are kept; the orientation output is discarded, since orientation
    // comes from the layout's values.
    bool portrait = false;
    m_layouts.GetDefaultPrinterMetrics(m_page, portrait);
    // Filling the list is guarded so OnLayoutSelected ignores anything triggered while items are
    // added.
    ++m_suppress;
    m_layoutList->clear();
    // Item positions follow the layouts' indices, which are what layoutIndex and SelectLayout use.
    for (int i = 0; i < m_layouts.GetLayoutCount(); ++i) {
        QBX_PageLayout layout;
        m_layouts.GetLayout(i, layout);
        m_layoutList->addItem(layout.GetName());
    }
    --m_suppress;
    ReloadFromLayout();
    return true;
}

void CPageSetupDlg::ReloadFromLayout()
{
    // Overwrites every edited value with what the current layout holds, so field text that has not
    // been read is lost unless ReadFields ran first.
    m_layouts.GetPageSetup(m_values);
    ShowFields();
}

double CPageSetupDlg::PaperLength(int dots, int dpi) const
{
    // Dots divided by dots per inch gives inches, and the max stops a zero or negative dpi from
    // dividing by zero; for example, 2480 dots at 300 dpi is 8.267 in, or 209.97 mm.
    const double inches = double(dots) / std::max(dpi, 1);
    return m_values.inches ? inches : inches * 25.4;
}

void CPageSetupDlg::ShowFields()
{
    // The counter stays raised while fields are set, so the textChanged signals they emit do not
    // start the margin timer.
    ++m_suppress;
    const double values[4] = {m_values.left, m_values.top, m_values.right, m_values.bottom};
    const double paperWidth = PaperLength(m_page.m_nPaperWidth, m_page.m_nDpiX);
    const double paperHeight = PaperLength(m_page.m_nPaperHeight, m_page.m_nDpiY);
    for (int i = 0; i < 4; ++i) {
        m_margins[i]->setText(MarginText(values[i], m_values.inches));
        // Quarter inches, or five millimetres, per click.
        m_marginSpins[i]->SetPrecision(m_values.inches ? 2 : 1);
        // Even indices (left, right) run up to the paper width, and odd ones (top, bottom) up to
        // its height.
        m_marginSpins[i]->SetRangeAndStep(0, i % 2 == 0 ? paperWidth : paperHeight,
                                          m_values.inches ? 0.25 : 5);
    }
    m_portrait->setChecked(m_values.portrait);
    m_landscape->setChecked(!m_values.portrait);
    m_inches->setChecked(m_values.inches);
    m_millimetres->setChecked(!m_values.inches);
    m_header->setChecked(m_values.showHeader);
    m_footer->setChecked(m_values.showFooter);
    m_borders->setChecked(m_values.bodyFrame);
    m_width->setText(
        MarginText(PaperLength(m_page.m_nPaperWidth, m_page.m_nDpiX), m_values.inches));
    m_height->setText(
        MarginText(PaperLength(m_page.m_nPaperHeight, m_page.m_nDpiY), m_values.inches));
    m_icon->setPixmap(QIcon::fromTheme(m_values.portrait ? QStringLiteral("document-properties")
                                                         : QStringLiteral("view-paged"))
                          .pixmap(32, 32));
    // setCurrentIndex does not emit activated, so this does not re-enter OnLayoutSelected.
    m_layoutList->setCurrentIndex(m_values.layoutIndex);
    // While a preview is shown, the layout cannot be switched from this dialog.
    m_layoutList->setEnabled(!m_values.previewShown);
    --m_suppress;
}

double CPageSetupDlg::MarginLimit(int margin) const
{
    const bool across = margin == 0 || margin == 2;
    return across ? PaperLength(m_page.m_nPaperWidth, m_page.m_nDpiX)
                  : PaperLength(m_page.m_nPaperHeight, m_page.m_nDpiY);
}

void CPageSetupDlg::ReadFields()
{
    // Reading here covers everything the timer was waiting for, so the pending apply is cancelled
    // to avoid a second, stale one.
    m_timer.stop();
    m_pending = 0;
    // Units are read first because MarginLimit below measures the paper in m_values' unit.
    m_values.inches = m_inches->isChecked();
    m_values.portrait = m_portrait->isChecked();
    double *targets[4] = {&m_values.left, &m_values.top, &m_values.right, &m_values.bottom};
    for (int i = 0; i < 4; ++i) {
        // A margin that is no number, or larger than the paper, is not taken: the field keeps
        // its value and shows it again at the next refresh.
        double value = 0;
        // In millimetres on paper 210 mm wide, "12.5" is taken, while "-1", "abc" and "250" each
        // leave that margin as it was.
        if (dataexchange::ParseDouble(m_margins[i]->text(), value) && value >= 0
            && value <= MarginLimit(i))
            *targets[i] = value;
    }
    m_values.showHeader = m_header->isChecked();
    m_values.showFooter = m_footer->isChecked();
    m_values.bodyFrame = m_borders->isChecked();
}

void CPageSetupDlg::Apply(bool preview)
{
    // Live updates pass true for preview; switching layouts and saving defaults pass false.
    m_layouts.ApplyPageSetup(m_values, preview);
}

void CPageSetupDlg::OnMarginEdited(QLineEdit *edit)
{
    // Text set by ShowFields is ignored, so only user or spin edits schedule an apply.
    if (m_suppress > 0)
        return;
    m_timer.stop();
    m_pending = 1;
    // An edit without focus had its text replaced from outside, as the spin button does, so it
    // applies after the shorter delay; typing waits longer so that half-typed numbers are not
    // applied.
    const bool replaced = !edit->hasFocus();
    m_timer.start(replaced ? kSpinDelay : kTypingDelay);
}

void CPageSetupDlg::OnPendingTimer()
{
    // ReadFields clears the flag, so a timeout that arrives after another handler has already read
    // the fields does nothing.
    if (m_pending == 0)
        return;
    m_pending = 0;
    ReadFields();
    Apply(true);
}

void CPageSetupDlg::OnUnits()
{
    // A click on the unit already in use is ignored.
    if (m_suppress > 0 || m_inches->isChecked() == m_values.inches)
        return;
    ReadFields();
    Apply(true);
    // Reloading after the apply takes the margins back from the layout and redraws every field
    // with the new unit's precision and spin steps.
    ReloadFromLayout();
}

void CPageSetupDlg::OnReset()
{
    ReadFields();
    // There is nothing to apply when all four margins are already zero.
    if (m_values.left == 0 && m_values.top == 0 && m_values.right == 0 && m_values.bottom == 0)
        return;
    m_values.left = m_values.top = m_values.right = m_values.bottom = 0;
    // ShowFields runs under the suppress counter, so rewriting the four edits does not schedule
    // the timer.
    ShowFields();
    Apply(true);
}

void CPageSetupDlg::OnPrinterSetup()
{
    QPrinter &printer = m_layouts.GetPrinter();
    // Repeats the set-up until the user cancels or picks a paper whose width and height are both
    // more than one dot; after a cancel nothing is read or applied.
    for (;;) {
        bool accepted = false;
        if (g_printerSetup) {
            accepted = g_printerSetup(printer);
        } else {
            QPageSetupDialog dialog(&printer, this);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return;
        bool portrait = false;
        m_layouts.GetDefaultPrinterMetrics(m_page, portrait);
        // Fields are read after the metrics change, so margins are checked against the new paper
        // size.
        ReadFields();
        if (m_page.m_nPaperWidth > 1 && m_page.m_nPaperHeight > 1)
            break;
        // A paper size that is too small shows a message, and the set-up opens again.
        QBX_MessageBox(QString::fromLatin1(kPaperSizeMessage));
    }
    ShowFields();
    Apply(true);
}

void CPageSetupDlg::OnLayoutSelected(int index)
{
    if (m_suppress > 0)
        return;
    // The current layout's edits are applied with preview false before the switch, so they are not
    // lost when ReloadFromLayout loads the new layout's values.
    ReadFields();
    Apply(false);
    m_layouts.SelectLayout(index, false);
    ReloadFromLayout();
}

void CPageSetupDlg::OnHeaderFooter(bool header)
{
    QBX_PageText text;
    double height = 0;
    m_layouts.GetHeaderFooter(header, text, height);
    // The dialog edits copies of the text and height; the layouts change only on OK.
    CHeaderFooterDlg dialog(header, text, height, &m_layouts.GetFields(), this);
    if (CDoModal::Run(dialog) == CDoModal::kOk)
        m_layouts.SetHeaderFooter(header, dialog.GetText(), dialog.GetHeight());
    // Runs even after Cancel, refreshing m_values and the preview from the fields.
    ReadFields();
    Apply(true);
}

void CPageSetupDlg::OnDefaults()
{
    ReadFields();
    // Current edits go into the layout first, so Save stores what the dialog shows.
    Apply(false);
    static const char *const kCaptions[]
        = {"Set defaults for Model View layout", "Set defaults for Info Viewer layout",
           "Set defaults for Chart layout"};
    // Clamping keeps the index inside the three captions; any layout index above 2 uses the last
    // caption.
    const int index = std::clamp(m_values.layoutIndex, 0, 2);
    bool restore = false;
    if (CDoModal::defaults_dialog(QString::fromLatin1(kCaptions[index]), restore) != CDoModal::kOk)
        return;
    // Restore resets the layout to application defaults and reloads its values; otherwise the
    // current layout is stored as the default.
    if (restore) {
        m_layouts.ResetCurrentLayout(true);
        ReloadFromLayout();
        Apply(true);
        ShowFields();
    } else {
        m_layouts.SaveCurrentLayout();
    }
}

void CPageSetupDlg::accept()
{
    // While typing, a margin that is not taken waits quietly for the next keys; OK says what the
    // field wants instead of closing without the margin the user typed.
    // The paper's length as far as its fields show it, so that the message names a number the
    // user can read off the dialog (297 for A4, not 297.031833333333).
    const double shown = m_values.inches ? 100.0 : 10.0;
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        // In inches, a paper height of 11.6942 gives floor(1169.42) / 100 = 11.69, so 11.69 is
        // accepted and 11.7 is refused.
        const double limit = std::floor(MarginLimit(i) * shown) / shown;
        // A field outside zero to its limit keeps the dialog open.
        if (!dataexchange::ReadDouble(m_margins[i], 0, limit, value))
            return;
    }
    // Every field is valid at this point, so reading and applying here puts the final margins into
    // the layouts even if the timer had not fired yet.
    ReadFields();
    Apply(true);
    m_timer.stop();
    QDialog::accept();
}

void CPageSetupDlg::reject()
{
    // The edits went into the layouts as they were made (so that a preview follows them): Cancel
    // puts back what the layouts held when the dialog opened, and the preview with them.
    m_timer.stop();
    // Clearing the flag stops a timeout that is already queued from applying after the state is
    // restored.
    m_pending = 0;
    m_layouts.RestoreState(m_opening);
    QDialog::reject();
}

// ---- CHeaderFooterDlg

CHeaderFooterDlg::CHeaderFooterDlg(bool header, const QBX_PageText &text, double height,
                                   const QBX_HeaderFooterFields *fields, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_isHeader(header)
    , m_text(text)
    , m_height(height)
    , m_fields(fields)
{
    setWindowTitle(QStringLiteral("Define Header / Footer"));
    auto *grid = new QGridLayout(this);
    const std::tuple<int, int, const char *, const char *> rows[] = {
        {kLeftText, kInsertLeft, "&Left Text:", "<<-  &Insert"},
        {kCenterText, kInsertCenter, "&Center Text:", "<<-  I&nsert"},
        {kRightText, kInsertRight, "&Right Text:", "<<-  In&sert"},
    };
    // Edits are filled in left, center, right order, the same order in which accept reads them
    // back.
    const QString texts[3] = {text.GetLeftText(), text.GetCenterText(), text.GetRightText()};
    for (int i = 0; i < 3; ++i) {
        const auto &[editId, buttonId, label, button] = rows[i];
        auto *caption = new QLabel(QString::fromLatin1(label), this);
        m_edits[i] = Named(new QLineEdit(texts[i], this), editId);
        // The filter records which edit last had focus, and that edit is the target for
        // double-clicked list items.
        m_edits[i]->installEventFilter(this);
        caption->setBuddy(m_edits[i]);
        auto *insert = Named(new QPushButton(QString::fromLatin1(button), this), buttonId);
        // Each Insert button targets its own row's edit id.
        connect(insert, &QPushButton::clicked, this, [this, id = editId] { Insert(id); });
        grid->addWidget(caption, i, 0);
        grid->addWidget(m_edits[i], i, 1);
        grid->addWidget(insert, i, 2);
    }
    auto *listCaption = new QLabel(QStringLiteral("&Dynamic Text"), this);
    grid->addWidget(listCaption, 0, 3);
    m_list = Named(new QListWidget(this), kFieldList);
    listCaption->setBuddy(m_list);
    grid->addWidget(m_list, 1, 3, 4, 1);
    // Double-clicking inserts into the edit that last had focus, or into the left edit when none
    // has had focus.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { Insert(m_target ? m_target : int(kLeftText)); });

    auto *fontCaption = new QLabel(QStringLiteral("&Font:"), this);
    grid->addWidget(fontCaption, 3, 0);
    m_font = Named(new QLineEdit(this), kFontText);
    m_font->setReadOnly(true);
    grid->addWidget(m_font, 3, 1);
    auto *change = Named(new QPushButton(QStringLiteral("C&hange"), this), kChangeFont);
    // The font text cannot be typed in: its key leads to the button that changes it.
    fontCaption->setBuddy(change);
    grid->addWidget(change, 3, 2);
    connect(change, &QPushButton::clicked, this, &CHeaderFooterDlg::OnChangeFont);
    auto *heightCaption = new QLabel(QStringLiteral("&Height:"), this);
    grid->addWidget(heightCaption, 4, 0);
    m_heightBox = Named(new QDoubleSpinBox(this), kHeight);
    heightCaption->setBuddy(m_heightBox);
    // The range is set before the value, so a stored height outside 0.1 to 10 is clamped into that
    // range.
    m_heightBox->setRange(0.1, 10);
    m_heightBox->setSingleStep(0.1);
    m_heightBox->setDecimals(2);
    m_heightBox->setValue(height);
    grid->addWidget(m_heightBox, 4, 1);
    auto *colourCaption = new QLabel(QStringLiteral("C&olor:"), this);
    grid->addWidget(colourCaption, 5, 0);
    m_colour = Named(new QPushButton(this), kColour);
    colourCaption->setBuddy(m_colour);
    grid->addWidget(m_colour, 5, 1);
    connect(m_colour, &QPushButton::clicked, this, &CHeaderFooterDlg::OnColour);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CHeaderFooterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CHeaderFooterDlg::reject);
    grid->addWidget(buttons, 6, 0, 1, 4);
    OnInitDialog();
}

bool CHeaderFooterDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    // Replaces the generic title set in the constructor.
    setWindowTitle(m_isHeader ? QStringLiteral("Define Header") : QStringLiteral("Define Footer"));
    // Without a field list, the Dynamic Text list stays empty and Insert does nothing.
    if (m_fields) {
        for (int i = 0; i < m_fields->GetFieldCount(); ++i) {
            QString code, description;
            m_fields->GetField(i, code, description, true);
            // Each item shows the field's code, which is what Insert puts into the text, and its
            // description becomes the tooltip.
            auto *item = new QListWidgetItem(code, m_list);
            item->setToolTip(description);
        }
    }
    const QString insertTip
        = QStringLiteral("Insert selected dynamic text\n\nHover your mouse over "
                         "dynamic text\nitems to get their description");
    for (int id : {kInsertLeft, kInsertCenter, kInsertRight})
        SetControlTip(id, insertTip);
    m_font->setText(FontText());
    // m_crColor holds red in its lowest byte, green in the next byte and blue in the third.
    const QColor colour(int(m_text.m_crColor & 0xFF), int((m_text.m_crColor >> 8) & 0xFF),
                        int((m_text.m_crColor >> 16) & 0xFF));
    m_colour->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
    return true;
}

QString CHeaderFooterDlg::FontText() const
{
    // Family Sans at size 10, bold and italic, gives "Sans, 10, Bold, Italic"; the bold and italic
    // parts are empty strings when those are off.
    return QStringLiteral("%1, %2%3%4")
        .arg(m_text.m_strFontName)
        .arg(m_text.m_nFontSize)
        .arg(m_text.m_bBold ? QStringLiteral(", Bold") : QString())
        .arg(m_text.m_bItalic ? QStringLiteral(", Italic") : QString());
}

bool CHeaderFooterDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus-in on one of the three edits changes the target; every event still passes on to
    // the base filter.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit *edit : m_edits)
            if (watched == edit)
                m_target = edit->objectName().toInt();
    return CTipsDialog::eventFilter(watched, event);
}

void CHeaderFooterDlg::Insert(int editId)
{
    // The target is recorded even when no item is selected.
    m_target = editId;
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    for (QLineEdit *edit : m_edits) {
        if (edit->objectName().toInt() != editId)
            continue;
        // insert puts the code at the cursor, replacing any selection, and focus then returns to
        // the edit.
        edit->insert(item->text());
        edit->setFocus();
    }
}

void CHeaderFooterDlg::OnChangeFont()
{
    QFont font(m_text.m_strFontName, m_text.m_nFontSize,
               m_text.m_bBold ? QFont::Bold : QFont::Normal, m_text.m_bItalic);
    bool ok = false;
    font = QFontDialog::getFont(&ok, font, this);
    if (!ok)
        return;
    m_text.m_strFontName = font.family();
    // pointSize is -1 for a font sized in pixels, so the size is kept at 1 or more.
    m_text.m_nFontSize = std::max(1, int(font.pointSize()));
    // Any weight from Bold upward counts as bold.
    m_text.m_bBold = font.weight() >= QFont::Bold;
    m_text.m_bItalic = font.italic();
    m_font->setText(FontText());
}

void CHeaderFooterDlg::OnColour()
{
    const QColor start(int(m_text.m_crColor & 0xFF), int((m_text.m_crColor >> 8) & 0xFF),
                       int((m_text.m_crColor >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, this);
    // An invalid colour means the colour dialog was cancelled.
    if (!chosen.isValid())
        return;
    // Packs the colour back in the same byte order it was read, so red 255, green 128, blue 0
    // gives 0x0080FF.
    m_text.m_crColor
        = uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16;
    m_colour->setStyleSheet(QStringLiteral("background-color: %1").arg(chosen.name()));
}

void CHeaderFooterDlg::accept()
{
    // Text and height reach the copies only on OK, while font and colour were written as soon as
    // they were chosen.
    m_text.SetLeftText(m_edits[0]->text());
    m_text.SetCenterText(m_edits[1]->text());
    m_text.SetRightText(m_edits[2]->text());
    m_height = m_heightBox->value();
    QDialog::accept();
}
