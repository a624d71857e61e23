/*
 * Edits the style of one measure tool: its position, line, fill, arc, arrows, axes, dimension,
 * text, rotation and image, through groups laid out in four columns. Each control is kept in
 * m_items by its control id, with its caption in m_labels and extra notes and arrow buttons in
 * m_notes, so SetItemEnabled can switch a control and everything beside it together. OnInitDialog
 * loads the tool into m_values, shows the values, recomputes which controls are enabled and takes
 * a snapshot. UpdateFromControls reads the controls back, and ApplyToTool writes the values to the
 * tool. Apply and OK both apply, and they can copy the style to every tool of the same kind.
 * Cancel restores the snapshot.
 */
#include "dialogs/format_tool_dlg.h"

#include "dialogs/add_text_dlg.h"
#include "dialogs/defaults_choice_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/number_format.h"
#include "geometry/manager/entity_manager.h"
#include "tools/measure.h"
#include "tools/text_box_tool.h"
#include "views/results_view.h"
#include "widgets/colour_picker.h"
#include "widgets/control_helpers.h"
#include "widgets/data_exchange.h"
#include "widgets/owner_draw_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The entity kind that ApplyToAll selects. The loop there still checks the tool kind of each
// entity.
constexpr int kToolKind = 6048;
// A selection set used only inside ApplyToAll, which clears it before and after use.
constexpr int kApplySet = 25;
constexpr int kSortByLevel = 72;

QString fixed4(double value)
{
    return FormatFixed(4, value);
}

} // namespace

CFormatToolDlg::CFormatToolDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Format Tool"));
    // The groups stand in four columns inside a scroll area, so that the dialog fits a screen
    // of 1366 x 768 pixels and a smaller screen scrolls to every group; the buttons stay in view
    // beside them.
    m_content = new QWidget;
    auto *columnsLayout = new QHBoxLayout(m_content);
    QVBoxLayout *columns[4];
    for (QVBoxLayout *&column : columns) {
        column = new QVBoxLayout;
        columnsLayout->addLayout(column);
    }
    // Registers a control under its id. With a caption, the caption takes column c and the control
    // takes c + 1. Without a caption, the control spans both columns, so rows with and without
    // captions line up.
    auto add = [&](int id, QWidget *widget, QGroupBox *group, QGridLayout *layout, int r, int c,
                   const QString &label = QString()) {
        widget->setObjectName(QString::number(id));
        m_items[id] = widget;
        if (!label.isEmpty()) {
            auto *caption = new QLabel(label, group);
            layout->addWidget(caption, r, c);
            m_labels[id] = caption;
            layout->addWidget(widget, r, c + 1);
        } else {
            layout->addWidget(widget, r, c, 1, 2);
        }
    };
    // A static text beside a control, enabled with it.
    auto note = [&](int id, const QString &text, QGroupBox *group, QGridLayout *layout, int r,
                    int c, int span = 1) {
        // m_notes can hold several notes under one id. For example, kArcTo has both a degree sign
        // and the direction hint, and SetItemEnabled switches all of them.
        auto *label = new QLabel(text, group);
        layout->addWidget(label, r, c, 1, span);
        m_notes.emplace(id, label);
        return label;
    };
    // The arrow buttons beside a number field, stepping it within its range.
    auto spin = [&](int fieldId, int spinId, int minimum, int maximum, QGroupBox *group,
                    QGridLayout *layout, int r, int c) {
        // Edit(fieldId) must already exist, so spin is called after add for that field. The
        // buttons are also filed in m_notes under the field's id, so they are enabled and disabled
        // with the field.
        auto *buttons = new CUpDownButtons(group);
        buttons->setObjectName(QString::number(spinId));
        buttons->SetBuddy(Edit(fieldId), minimum, maximum);
        layout->addWidget(buttons, r, c);
        m_notes.emplace(fieldId, buttons);
    };
    auto group = [&](const QString &title, int column, int groupId = 0) {
        // A group with a nonzero id gets that id as its object name. Each group goes into one of
        // the four columns and has its own grid.
        auto *box = new QGroupBox(title, m_content);
        if (groupId)
            box->setObjectName(QString::number(groupId));
        columns[column]->addWidget(box);
        return std::make_pair(box, new QGridLayout(box));
    };

    auto [position, pl] = group(QStringLiteral("Position"), 0);
    add(kHeadX, new QLineEdit(position), position, pl, 0, 0, QStringLiteral("Head:"));
    add(kHeadY, new QLineEdit(position), position, pl, 0, 2);
    add(kTailX, new QLineEdit(position), position, pl, 1, 0, QStringLiteral("Tail:"));
    add(kTailY, new QLineEdit(position), position, pl, 1, 2);
    add(kLock, new QCheckBox(QStringLiteral("Lock Position"), position), position, pl, 2, 0);

    auto [line, ll] = group(QStringLiteral("Line"), 0, kLineGroup);
    add(kLineColour, new CColourPicker(line), line, ll, 0, 0, QStringLiteral("Color:"));
    add(kLine, new QCheckBox(QStringLiteral("Line"), line), line, ll, 1, 0);
    auto *weight = new QComboBox(line);
    // Weights 1 to 10 sit at indexes 0 to 9. LoadFromTool and ApplyToTool convert between the two
    // by one.
    for (int i = 1; i <= 10; ++i)
        weight->addItem(QString::number(i));
    add(kWeight, weight, line, ll, 2, 0, QStringLiteral("Weight:"));
    auto *style = new CLineStyleComboBox(line);
    style->AddLineStyles();
    style->setCurrentIndex(0);
    add(kStyle, style, line, ll, 3, 0, QStringLiteral("Style:"));

    auto [fill, fl] = group(QStringLiteral("Hatch and Fill"), 0);
    add(kFill, new QCheckBox(QStringLiteral("Fill:"), fill), fill, fl, 0, 0);
    add(kFillColour, new CColourPicker(fill), fill, fl, 0, 2);
    add(kHatch, new QCheckBox(QStringLiteral("Hatch:"), fill), fill, fl, 1, 0);
    auto *hatch = new CFillStyleComboBox(fill);
    hatch->AddHatchStyles(false);
    add(kHatchList, hatch, fill, fl, 1, 2);

    auto [arc, al] = group(QStringLiteral("Arc"), 1, kArcGroup);
    add(kArc, new QCheckBox(QStringLiteral("Arc"), arc), arc, al, 0, 0);
    add(kArcFrom, new QLineEdit(arc), arc, al, 1, 0, QStringLiteral("from:"));
    note(kArcFrom, QStringLiteral("\u00b0"), arc, al, 1, 2);
    add(kArcTo, new QLineEdit(arc), arc, al, 2, 0, QStringLiteral("to:"));
    note(kArcTo, QStringLiteral("\u00b0"), arc, al, 2, 2);
    note(kArcTo, QStringLiteral("(counter-clockwise from +ve x axis)"), arc, al, 3, 0, 3);

    auto [arrows, arl] = group(QStringLiteral("Arrow style"), 1);
    add(kAtHead, new QCheckBox(QStringLiteral("at Head"), arrows), arrows, arl, 0, 0);
    add(kAtTail, new QCheckBox(QStringLiteral("at Tail"), arrows), arrows, arl, 1, 0);

    auto [axes, axl] = group(QStringLiteral("Axis style"), 1);
    add(kTop, new QCheckBox(QStringLiteral("Top"), axes), axes, axl, 0, 0);
    add(kLeft, new QCheckBox(QStringLiteral("Left"), axes), axes, axl, 0, 2);
    add(kBottom, new QCheckBox(QStringLiteral("Bottom"), axes), axes, axl, 1, 0);
    add(kRight, new QCheckBox(QStringLiteral("Right"), axes), axes, axl, 1, 2);
    add(kCustomSpacing, new QCheckBox(QStringLiteral("Custom axis spacing"), axes), axes, axl, 2,
        0);
    add(kSpacingX, new QLineEdit(axes), axes, axl, 3, 0, QStringLiteral("Horizontal:"));
    add(kSpacingY, new QLineEdit(axes), axes, axl, 4, 0, QStringLiteral("Vertical:"));
    add(kLocalCoords, new QRadioButton(QStringLiteral("Local coordinates"), axes), axes, axl, 5, 0);
    add(kGlobalCoords, new QRadioButton(QStringLiteral("Global coordinates"), axes), axes, axl, 6,
        0);

    auto [dimension, dl] = group(QStringLiteral("Dimension Style"), 2);
    add(kObjectLine, new QCheckBox(QStringLiteral("Object Line"), dimension), dimension, dl, 0, 0);
    add(kExtensionLines, new QCheckBox(QStringLiteral("Extension Lines"), dimension), dimension, dl,
        1, 0);
    add(kDimensionLine, new QCheckBox(QStringLiteral("Dimension Line"), dimension), dimension, dl,
        2, 0);
    add(kUnits, new QCheckBox(QStringLiteral("Units"), dimension), dimension, dl, 3, 0);
    add(kDecimals, new QLineEdit(dimension), dimension, dl, 4, 0,
        QStringLiteral("Decimal Places:"));
    spin(kDecimals, kDecimalsSpin, 0, 9, dimension, dl, 4, 2);
    auto *custom = new QComboBox(dimension);
    // The items carry CMeasure values as their data, and the choice is read and set by that data
    // rather than by position.
    ComboAddItem(custom, QStringLiteral("None"), CMeasure::kDimTextNone);
    ComboAddItem(custom, QStringLiteral("Left"), CMeasure::kDimTextLeft);
    ComboAddItem(custom, QStringLiteral("Right"), CMeasure::kDimTextRight);
    ComboAddItem(custom, QStringLiteral("Replace"), CMeasure::kDimTextReplace);
    add(kCustomText, custom, dimension, dl, 5, 0, QStringLiteral("Custom Text:"));

    auto [text, tl] = group(QStringLiteral("Text"), 2);
    add(kFont, new QPushButton(QStringLiteral("Font..."), text), text, tl, 0, 0);
    add(kOutline, new QCheckBox(QStringLiteral("Outline"), text), text, tl, 1, 0);
    add(kTextColour, new CColourPicker(text), text, tl, 2, 0);
    add(kEditText, new QPushButton(QStringLiteral("Edit..."), text), text, tl, 3, 0);

    auto [rotation, rl] = group(QStringLiteral("Rotation"), 2, kRotationGroup);
    add(kRotation, new QLineEdit(rotation), rotation, rl, 0, 0);
    spin(kRotation, kRotationSpin, -360, 360, rotation, rl, 0, 2);
    note(kRotation, QStringLiteral("\u00b0"), rotation, rl, 0, 3);

    auto [image, il] = group(QStringLiteral("Image Properties"), 3);
    add(kTransparent, new QCheckBox(QStringLiteral("Transparent:"), image), image, il, 0, 0);
    add(kTransparentColour, new CColourPicker(image), image, il, 0, 2);
    add(kAlpha, new QCheckBox(QStringLiteral("Alpha-blend:"), image), image, il, 1, 0);
    add(kAlphaPercent, new QLineEdit(image), image, il, 1, 2);
    spin(kAlphaPercent, kAlphaSpin, 1, 99, image, il, 1, 4);
    // The percent sign is the only note that gets its own object name.
    note(kAlphaPercent, QStringLiteral("%"), image, il, 1, 5)
        ->setObjectName(QString::number(kPercentLabel));
    add(kBehind, new QCheckBox(QStringLiteral("Image behind geometry"), image), image, il, 2, 0);
    // The scaling list starts empty and is filled by LoadFromTool.
    add(kScaling, new QComboBox(image), image, il, 3, 0, QStringLiteral("Scaling:"));

    auto *buttons = new QGridLayout;
    // The side buttons are also registered in m_items. autoDefault is off on each of them, so
    // Enter goes to OK, the only default button.
    auto button = [&](int id, const QString &caption, int r) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        m_items[id] = b;
        buttons->addWidget(b, r, 0);
        return b;
    };
    auto *ok = button(1, QStringLiteral("OK"), 0);
    ok->setDefault(true);
    auto *cancel = button(2, QStringLiteral("Cancel"), 1);
    auto *apply = button(kApply, QStringLiteral("Apply"), 2);
    auto *defaults = button(kDefaults, QStringLiteral("Defaults..."), 3);
    auto *toAll = new QCheckBox(QStringLiteral("Apply to all"), this);
    toAll->setObjectName(QString::number(kApplyToAll));
    m_items[kApplyToAll] = toAll;
    buttons->addWidget(toAll, 4, 0);
    // Row 5 takes the spare height, so the buttons stay at the top. Each column likewise ends with
    // a stretch, so its groups stay at the top.
    buttons->setRowStretch(5, 1);
    for (QVBoxLayout *column : columns)
        column->addStretch(1);
    // The three short number fields are only as wide as the text -3600 plus 12 pixels.
    for (QLineEdit *field : {Edit(kDecimals), Edit(kAlphaPercent), Edit(kRotation)})
        field->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-3600")) + 12);

    // The scroll area resizes the content to fit. Its size hint asks for the whole content, and
    // FitToScreen then bounds that size by the screen.
    m_scroll = new CContentScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("FormatToolGroups"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    auto *dialogLayout = new QHBoxLayout(this);
    dialogLayout->addWidget(m_scroll, 1);
    dialogLayout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CFormatToolDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFormatToolDlg::reject);
    connect(apply, &QPushButton::clicked, this, &CFormatToolDlg::OnApply);
    connect(defaults, &QPushButton::clicked, this, &CFormatToolDlg::OnDefaults);
    connect(qobject_cast<QPushButton *>(Item(kFont)), &QPushButton::clicked, this,
            &CFormatToolDlg::OnFont);
    connect(qobject_cast<QPushButton *>(Item(kEditText)), &QPushButton::clicked, this,
            &CFormatToolDlg::OnEditText);
    connect(Check(kHatch), &QCheckBox::clicked, this, &CFormatToolDlg::OnHatchClicked);
    connect(Check(kFill), &QCheckBox::clicked, this, &CFormatToolDlg::OnFillClicked);
    connect(Check(kArc), &QCheckBox::clicked, this, &CFormatToolDlg::OnArcClicked);
    connect(Check(kCustomSpacing), &QCheckBox::clicked, this,
            &CFormatToolDlg::OnCustomSpacingClicked);
    connect(Check(kTransparent), &QCheckBox::clicked, this, &CFormatToolDlg::OnTransparentClicked);
    connect(Check(kAlpha), &QCheckBox::clicked, this, &CFormatToolDlg::OnAlphaClicked);
    connect(custom, &QComboBox::currentIndexChanged, this, &CFormatToolDlg::OnCustomTextChanged);
    // A new line colour or fill colour recolours the samples drawn in the style list and the hatch
    // list.
    for (int id : {kLineColour, kFillColour})
        connect(qobject_cast<CColourPicker *>(Item(id)), &CColourPicker::colourPicked, this,
                &CFormatToolDlg::OnColourChanged);
}

void CFormatToolDlg::OnColourChanged()
{
    // The hatch samples take the fill colour, and the line style samples take the line colour.
    qobject_cast<CFillStyleComboBox *>(Item(kHatchList))
        ->SetItemColor(qobject_cast<CColourPicker *>(Item(kFillColour))->GetColour());
    qobject_cast<CLineStyleComboBox *>(Item(kStyle))
        ->SetItemColor(qobject_cast<CColourPicker *>(Item(kLineColour))->GetColour());
}

void CFormatToolDlg::SetItemEnabled(int id, bool on)
{
    // An unknown id or a missing caption is skipped. Every note filed under the id takes the same
    // state.
    if (QWidget *item = Item(id))
        item->setEnabled(on);
    if (const auto label = m_labels.find(id); label != m_labels.end())
        label->second->setEnabled(on);
    const auto [first, last] = m_notes.equal_range(id);
    for (auto note = first; note != last; ++note)
        note->second->setEnabled(on);
}

QWidget *CFormatToolDlg::Item(int id) const
{
    const auto found = m_items.find(id);
    // An unknown id gives null. Check and Edit also give null, through qobject_cast, when the
    // control has another type.
    return found == m_items.end() ? nullptr : found->second;
}

QCheckBox *CFormatToolDlg::Check(int id) const
{
    return qobject_cast<QCheckBox *>(Item(id));
}

QLineEdit *CFormatToolDlg::Edit(int id) const
{
    return qobject_cast<QLineEdit *>(Item(id));
}

QSize CContentScrollArea::sizeHint() const
{
    // Asks for the full content plus the frame on both sides, instead of QScrollArea's own hint,
    // so the dialog opens large enough to show every group when the screen allows it.
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
}

void CFormatToolDlg::FitToScreen()
{
    const QScreen *shown = screen();
    // Nothing is resized while the dialog has no screen.
    if (!shown)
        return;
    // Room for the window's frame and title bar, which are not known before it is shown.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(16, 48);
    // For example, an available area of 1366 x 728 with the assumed 16 x 48 frame leaves 1350 x
    // 680 of room.
    const QSize room = shown->availableGeometry().size() - frame;
    QSize wanted = sizeHint();
    // A clipped height needs the vertical scroll bar beside the groups.
    if (wanted.height() > room.height())
        wanted.rwidth() += m_scroll->verticalScrollBar()->sizeHint().width();
    // Continuing the example, a hint of 1400 x 900 is taller than 680, so the scroll bar width is
    // added, and the size is then bounded to 1350 x 680. A hint that fits is used unchanged.
    resize(wanted.boundedTo(room));
}

bool CFormatToolDlg::OnInitDialog()
{
    // The order matters. The window is sized first, and the custom text list gets a selection
    // before the tool's own choice replaces it. The snapshot is taken last, once the tool has been
    // loaded and shown, so Cancel returns to this state.
    CTipsDialog::OnInitDialog();
    FitToScreen();
    ComboSelectByData(qobject_cast<QComboBox *>(Item(kCustomText)), CMeasure::kDimTextNone);
    LoadFromTool();
    ToControls();
    SaveSnapshot();
    return true;
}

void CFormatToolDlg::LoadFromTool()
{
    // Without a tool, nothing is loaded and m_values keeps its earlier contents.
    if (!m_tool)
        return;
    CMeasure &t = *m_tool;
    const CMeasureStyle &s = t.GetStyle();
    // The Apply to all box names the tool's category on a second line.
    Check(kApplyToAll)->setText(QStringLiteral("Apply to all\n") + t.GetCategoryName());
    CFormatToolValues v;
    const CGeoPoint head = t.GetStartPoint();
    const CGeoPoint tail = t.GetEndPoint();
    v.headX = head.x;
    v.headY = head.y;
    v.tailX = tail.x;
    v.tailY = tail.y;
    v.lock = t.IsMoveLocked();
    v.lineColour = t.GetPenColor();
    v.lineShown = t.IsExteriorLine();
    v.weightIndex = t.GetLineWeight() - 1;
    v.lineStyle = t.GetPenLineStyle();
    v.fill = t.IsFilled();
    v.fillColour = t.GetFillColor();
    v.hatch = t.IsHatchedInterior();
    v.hatchIndex = t.GetHatchStyleIndex();
    v.arc = t.IsArc();
    t.GetArcRange(v.arcFrom, v.arcTo);
    v.atHead = t.IsArrowAtHead();
    v.atTail = t.IsArrowAtTail();
    v.top = s.axisTop;
    v.left = s.axisLeft;
    v.bottom = s.axisBottom;
    v.right = s.axisRight;
    v.customSpacing = s.axisSpacing;
    t.GetAxisSpacing(v.spacingX, v.spacingY);
    v.coordinateChoice = s.axisGlobalCoords ? 1 : 0;
    v.objectLine = s.dimensionPrimaryLine;
    v.extensionLines = s.extensionLine;
    v.dimensionLine = s.behindTextLine;
    v.units = s.dimensionUnits;
    v.decimals = s.numDecimalPlaces;
    v.customText = t.GetDimTextFlag();
    v.outline = s.textOutline;
    v.textColour = s.textColor;
    v.rotation = t.GetRotation();
    v.transparent = s.transparent;
    v.transparentColour = s.transparentColor;
    v.alpha = s.alpha;
    v.alphaPercent = s.alphaPercent;
    v.behind = t.IsImageBehindGeometry();
    // Any scale style other than kOriginalSize shows as Scale with drawing.
    v.scalingIndex = t.GetImageScaleStyle() == CMeasure::kOriginalSize ? 0 : 1;
    m_values = v;
    auto *scaling = qobject_cast<QComboBox *>(Item(kScaling));
    // The list is filled only the first time, since OnDefaults calls LoadFromTool again.
    if (scaling->count() == 0) {
        scaling->addItem(QStringLiteral("Original Size"));
        scaling->addItem(QStringLiteral("Scale with drawing"));
    }
}

void CFormatToolDlg::ToControls()
{
    // Shows m_values in the controls without touching the tool. It ends by recolouring the list
    // samples and recomputing which controls are enabled.
    const CFormatToolValues &v = m_values;
    Edit(kHeadX)->setText(fixed4(v.headX));
    Edit(kHeadY)->setText(fixed4(v.headY));
    Edit(kTailX)->setText(fixed4(v.tailX));
    Edit(kTailY)->setText(fixed4(v.tailY));
    Check(kLock)->setChecked(v.lock);
    qobject_cast<CColourPicker *>(Item(kLineColour))->SetColour(v.lineColour);
    Check(kLine)->setChecked(v.lineShown);
    qobject_cast<QComboBox *>(Item(kWeight))->setCurrentIndex(v.weightIndex);
    ComboSelectByData(qobject_cast<QComboBox *>(Item(kStyle)), v.lineStyle);
    Check(kFill)->setChecked(v.fill);
    qobject_cast<CColourPicker *>(Item(kFillColour))->SetColour(v.fillColour);
    Check(kHatch)->setChecked(v.hatch);
    ComboSelectByData(qobject_cast<QComboBox *>(Item(kHatchList)), v.hatchIndex);
    Check(kArc)->setChecked(v.arc);
    Edit(kArcFrom)->setText(dataexchange::FormatDouble(v.arcFrom));
    Edit(kArcTo)->setText(dataexchange::FormatDouble(v.arcTo));
    Check(kAtHead)->setChecked(v.atHead);
    Check(kAtTail)->setChecked(v.atTail);
    Check(kTop)->setChecked(v.top);
    Check(kLeft)->setChecked(v.left);
    Check(kBottom)->setChecked(v.bottom);
    Check(kRight)->setChecked(v.right);
    Check(kCustomSpacing)->setChecked(v.customSpacing);
    Edit(kSpacingX)->setText(dataexchange::FormatDouble(v.spacingX));
    Edit(kSpacingY)->setText(dataexchange::FormatDouble(v.spacingY));
    // The global radio is checked when coordinateChoice is 1, and the local radio is checked
    // otherwise.
    CheckRadioPair(this, kGlobalCoords, kLocalCoords, v.coordinateChoice == 1);
    Check(kObjectLine)->setChecked(v.objectLine);
    Check(kExtensionLines)->setChecked(v.extensionLines);
    Check(kDimensionLine)->setChecked(v.dimensionLine);
    Check(kUnits)->setChecked(v.units);
    Edit(kDecimals)->setText(QString::number(v.decimals));
    ComboSelectByData(qobject_cast<QComboBox *>(Item(kCustomText)), v.customText);
    Check(kOutline)->setChecked(v.outline);
    qobject_cast<CColourPicker *>(Item(kTextColour))->SetColour(v.textColour);
    Edit(kRotation)->setText(QString::number(v.rotation));
    Check(kTransparent)->setChecked(v.transparent);
    qobject_cast<CColourPicker *>(Item(kTransparentColour))->SetColour(v.transparentColour);
    Check(kAlpha)->setChecked(v.alpha);
    Edit(kAlphaPercent)->setText(QString::number(v.alphaPercent));
    Check(kBehind)->setChecked(v.behind);
    qobject_cast<QComboBox *>(Item(kScaling))->setCurrentIndex(v.scalingIndex);
    OnColourChanged();
    EnableControls();
}

void CFormatToolDlg::EnableControls()
{
    // Enables each control from what the tool supports and, for dependent fields, also from the
    // box they belong to. Without a tool, the enabled states stay as they are.
    if (!m_tool)
        return;
    const CMeasure &t = *m_tool;
    const CMeasureCapabilities &c = t.GetCapabilities();
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            SetItemEnabled(id, on);
    };
    enable({kFill}, t.HasFill());
    enable({kHatch}, t.HasHatch());
    // For example, a tool that supports hatching but has the Hatch box cleared keeps Hatch enabled
    // and the hatch style list disabled.
    enable({kHatchList}, t.HasHatch() && Check(kHatch)->isChecked());
    enable({kFillColour}, t.HasFill() && (Check(kFill)->isChecked() || Check(kHatch)->isChecked()));
    enable({kWeight, kStyle}, t.HasLineStyle());
    enable({kLineColour}, t.HasColor());
    enable({kLine}, t.HasExteriorLine());
    enable({kExtensionLines}, c.extensionLines);
    enable({kObjectLine}, c.objectLine);
    enable({kDimensionLine}, c.dimensionLine);
    enable({kDecimals, kUnits, kCustomText}, c.objectLine);
    enable({kTop, kLeft, kRight, kBottom}, c.axes);
    // The box itself follows the tool's capability on the next line, while the fields under it
    // follow only its check state.
    enable({kLocalCoords, kGlobalCoords, kSpacingX, kSpacingY}, Check(kCustomSpacing)->isChecked());
    enable({kCustomSpacing}, c.axisSpacing);
    enable({kScaling, kBehind}, c.image);
    enable({kTransparent, kAlpha}, c.image && c.transparency);
    enable({kTransparentColour}, c.image && c.transparency && Check(kTransparent)->isChecked());
    enable({kAlphaPercent}, c.image && c.transparency && Check(kAlpha)->isChecked());
    enable({kAtHead}, t.HasArrowAtHead());
    enable({kAtTail}, t.HasArrowAtTail());
    enable({kArc}, c.arc);
    enable({kArcFrom, kArcTo}, c.arc && Check(kArc)->isChecked());
    enable({kFont, kOutline, kTextColour}, c.text);
    enable({kHeadX, kHeadY}, c.startEditable);
    enable({kTailX, kTailY}, c.endEditable);
    enable({kRotation}, c.rotation);
    // Runs last, so its decisions on Edit..., Outline and the text colour override the ones above.
    OnCustomTextChanged();
}

void CFormatToolDlg::OnCustomTextChanged()
{
    if (!m_tool)
        return;
    const int kind = m_tool->GetToolKind();
    const bool withText = kind == CMeasure::kContourLabels || kind == CMeasure::kDimLength
        || kind == CMeasure::kDimAngle;
    const int choice = ComboGetSelectedData(qobject_cast<QComboBox *>(Item(kCustomText)));
    // Edit... is always available for a text box. For contour labels and the two dimension kinds,
    // it is available only when custom text is other than None. These calls switch only the
    // control, not its caption.
    Item(kEditText)->setEnabled(kind == CMeasure::kTextBox
                                || (withText && choice != CMeasure::kDimTextNone));
    const bool text = m_tool->GetCapabilities().text;
    Item(kOutline)->setEnabled(text);
    Item(kTextColour)->setEnabled(text);
}

void CFormatToolDlg::UpdateFillColourButton()
{
    // The fill colour serves both fill and hatching, so it stays enabled while either box is
    // checked.
    Item(kFillColour)->setEnabled(Check(kFill)->isChecked() || Check(kHatch)->isChecked());
}

void CFormatToolDlg::OnHatchClicked()
{
    // Fill and hatch exclude each other, so checking hatch clears fill.
    if (Check(kHatch)->isChecked())
        Check(kFill)->setChecked(false);
    // Each click flips the list's enabled state as the box flips; EnableControls set the starting
    // pair.
    Item(kHatchList)->setEnabled(!Item(kHatchList)->isEnabled());
    // Any click on Hatch or Fill ends arc mode.
    UncheckArc();
    UpdateFillColourButton();
}

void CFormatToolDlg::OnFillClicked()
{
    if (Check(kFill)->isChecked()) {
        Check(kHatch)->setChecked(false);
        Item(kHatchList)->setEnabled(false);
    }
    UncheckArc();
    UpdateFillColourButton();
}

void CFormatToolDlg::ToggleArcFields()
{
    // Flips both arc fields together with their captions and notes.
    for (int id : {kArcFrom, kArcTo})
        SetItemEnabled(id, !Item(id)->isEnabled());
}

void CFormatToolDlg::UncheckArc()
{
    // Acts only when Arc is checked, so the arc fields flip once, from enabled to disabled.
    if (!Check(kArc)->isChecked())
        return;
    Check(kArc)->setChecked(false);
    ToggleArcFields();
}

void CFormatToolDlg::OnArcClicked()
{
    // The arc fields flip with the box. Turning arc on clears fill and hatch and disables the
    // hatch list and the fill colour.
    ToggleArcFields();
    if (Check(kArc)->isChecked()) {
        Check(kFill)->setChecked(false);
        Check(kHatch)->setChecked(false);
        Item(kHatchList)->setEnabled(false);
        Item(kFillColour)->setEnabled(false);
    }
}

void CFormatToolDlg::OnCustomSpacingClicked()
{
    // The spacing fields and the coordinate radios flip with the box.
    for (int id : {kSpacingX, kSpacingY, kLocalCoords, kGlobalCoords})
        SetItemEnabled(id, !Item(id)->isEnabled());
}

void CFormatToolDlg::OnTransparentClicked()
{
    // Transparency and alpha blending exclude each other. After either click, each dependent field
    // is set from its own box. For example, checking Transparent while Alpha is on clears Alpha
    // and disables the percent field.
    if (Check(kTransparent)->isChecked())
        Check(kAlpha)->setChecked(false);
    SetItemEnabled(kTransparentColour, Check(kTransparent)->isChecked());
    SetItemEnabled(kAlphaPercent, Check(kAlpha)->isChecked());
}

void CFormatToolDlg::OnAlphaClicked()
{
    if (Check(kAlpha)->isChecked())
        Check(kTransparent)->setChecked(false);
    SetItemEnabled(kTransparentColour, Check(kTransparent)->isChecked());
    SetItemEnabled(kAlphaPercent, Check(kAlpha)->isChecked());
}

bool CFormatToolDlg::UpdateFromControls()
{
    // Reads into a copy and stores it only when every field is accepted. The first refused field
    // stops the reading and leaves m_values as it was.
    CFormatToolValues v = m_values;
    using namespace dataexchange;
    // The ends are bounded, so that the tool's length stays finite.
    const auto readEnd = [](QLineEdit *edit, double &value) {
        return ReadBoundedNumber(edit, kLargestCoordinate, value);
    };
    // The ends are bounded by kLargestCoordinate. The other limits are: arc angles 0 to 360,
    // spacings 0.001 to 1e12, alpha 1 to 99 percent, decimals 0 to 9 and rotation -360 to 360. The
    // arrow buttons use the same integer limits.
    if (!readEnd(Edit(kHeadX), v.headX) || !readEnd(Edit(kHeadY), v.headY)
        || !readEnd(Edit(kTailX), v.tailX) || !readEnd(Edit(kTailY), v.tailY)
        || !ReadDouble(Edit(kArcFrom), 0, 360, v.arcFrom)
        || !ReadDouble(Edit(kArcTo), 0, 360, v.arcTo)
        || !ReadDouble(Edit(kSpacingX), 0.001, 1e12, v.spacingX)
        || !ReadDouble(Edit(kSpacingY), 0.001, 1e12, v.spacingY)
        || !ReadInt(Edit(kAlphaPercent), 1, 99, v.alphaPercent)
        || !ReadInt(Edit(kDecimals), 0, 9, v.decimals)
        || !ReadInt(Edit(kRotation), -360, 360, v.rotation))
        return false;
    v.lock = Check(kLock)->isChecked();
    v.lineColour = qobject_cast<CColourPicker *>(Item(kLineColour))->GetColour();
    v.lineShown = Check(kLine)->isChecked();
    v.weightIndex = qobject_cast<QComboBox *>(Item(kWeight))->currentIndex();
    v.lineStyle = ComboGetSelectedData(qobject_cast<QComboBox *>(Item(kStyle)));
    v.fill = Check(kFill)->isChecked();
    v.fillColour = qobject_cast<CColourPicker *>(Item(kFillColour))->GetColour();
    v.hatch = Check(kHatch)->isChecked();
    v.hatchIndex = ComboGetSelectedData(qobject_cast<QComboBox *>(Item(kHatchList)));
    v.arc = Check(kArc)->isChecked();
    v.atHead = Check(kAtHead)->isChecked();
    v.atTail = Check(kAtTail)->isChecked();
    v.top = Check(kTop)->isChecked();
    v.left = Check(kLeft)->isChecked();
    v.bottom = Check(kBottom)->isChecked();
    v.right = Check(kRight)->isChecked();
    v.customSpacing = Check(kCustomSpacing)->isChecked();
    v.coordinateChoice = qobject_cast<QRadioButton *>(Item(kGlobalCoords))->isChecked() ? 1 : 0;
    v.objectLine = Check(kObjectLine)->isChecked();
    v.extensionLines = Check(kExtensionLines)->isChecked();
    v.dimensionLine = Check(kDimensionLine)->isChecked();
    v.units = Check(kUnits)->isChecked();
    v.customText = ComboGetSelectedData(qobject_cast<QComboBox *>(Item(kCustomText)));
    v.outline = Check(kOutline)->isChecked();
    v.textColour = qobject_cast<CColourPicker *>(Item(kTextColour))->GetColour();
    v.transparent = Check(kTransparent)->isChecked();
    v.transparentColour = qobject_cast<CColourPicker *>(Item(kTransparentColour))->GetColour();
    v.alpha = Check(kAlpha)->isChecked();
    v.behind = Check(kBehind)->isChecked();
    v.scalingIndex = qobject_cast<QComboBox *>(Item(kScaling))->currentIndex();
    m_values = v;
    return true;
}

void CFormatToolDlg::ApplyToTool(const CFormatToolValues &v)
{
    if (!m_tool)
        return;
    CMeasure &t = *m_tool;
    CMeasureStyle &s = t.GetStyle();
    // Some values go through the tool's setters, and others go straight into its style record.
    t.SetStartPoint(v.headX, v.headY);
    t.SetEndPoint(v.tailX, v.tailY);
    t.SetFilled(v.fill);
    t.SetLineWeight(v.weightIndex + 1);
    t.SetHatchedInterior(v.hatch);
    t.SetHatchStyleIndex(v.hatchIndex);
    t.SetFillColor(v.fillColour);
    t.SetPenColor(v.lineColour);
    t.SetArrowAtHead(v.atHead);
    t.SetArrowAtTail(v.atTail);
    t.SetArcRange(v.arcFrom, v.arcTo);
    t.SetArc(v.arc);
    s.axisGlobalCoords = v.coordinateChoice == 1;
    s.axisTop = v.top;
    s.axisLeft = v.left;
    s.axisRight = v.right;
    s.axisBottom = v.bottom;
    s.axisSpacing = v.customSpacing;
    t.SetAxisSpacingValues(v.spacingX, v.spacingY);
    t.SetImageBehindGeometry(v.behind);
    s.transparent = v.transparent;
    s.alpha = v.alpha;
    s.transparentColor = v.transparentColour;
    s.alphaPercent = v.alphaPercent;
    t.SetMoveLocked(v.lock);
    // Only a selected scaling (index 0 or 1) is applied. With no selection, the index is -1 and
    // the tool keeps its scale style.
    if (v.scalingIndex == 0 || v.scalingIndex == 1)
        t.SetImageScaleStyle(v.scalingIndex == 0 ? CMeasure::kOriginalSize
                                                 : CMeasure::kScaleWithDrawing);
    s.extensionLine = v.extensionLines;
    s.dimensionPrimaryLine = v.objectLine;
    s.behindTextLine = v.dimensionLine;
    s.numDecimalPlaces = v.decimals;
    t.SetDimTextFlag(v.customText);
    s.dimensionUnits = v.units;
    t.SetExteriorLine(v.lineShown);
    t.SetRotation(v.rotation);
    t.SetPenLineStyle(v.lineStyle);
    s.textOutline = v.outline;
    s.textColor = v.textColour;
    // Entities are sorted again by kSortByLevel and every view is redrawn. Without a document, the
    // tool still changes but nothing is redrawn.
    if (m_document) {
        m_document->GetEntityManagerObject().SortEntities(kSortByLevel);
        m_document->UpdateAllViews();
    }
}

void CFormatToolDlg::ApplyToAll()
{
    // Acts only when there is a tool and a document and the Apply to all box is checked.
    if (!m_tool || !m_document || !Check(kApplyToAll)->isChecked())
        return;
    CEntityManager &entities = m_document->GetEntityManagerObject();
    // Gathers every entity of kToolKind into the scratch set. The edited tool's style is copied
    // onto each one that is a CMeasure of the same tool kind, the edited tool itself excluded, and
    // the set is cleared again.
    entities.ClearSelectionSet(kApplySet);
    entities.SelectAllOfKind(kToolKind, kApplySet);
    for (CEntity *entity = entities.GetFirstSelected(kApplySet); entity;
         entity = entities.GetNextSelected(kApplySet)) {
        auto *other = dynamic_cast<CMeasure *>(entity);
        if (other && other != m_tool && other->GetToolKind() == m_tool->GetToolKind())
            other->CopyStyleFrom(*m_tool);
    }
    entities.ClearSelectionSet(kApplySet);
    m_document->UpdateAllViews();
}

void CFormatToolDlg::OnApply()
{
    // A refused field stops Apply with nothing written to the tool.
    if (!UpdateFromControls())
        return;
    ApplyToTool(m_values);
    ApplyToAll();
}

void CFormatToolDlg::accept()
{
    // A refused field keeps the dialog open with nothing applied.
    if (!UpdateFromControls())
        return;
    ApplyToTool(m_values);
    ApplyToAll();
    CTipsDialog::accept();
}

void CFormatToolDlg::reject()
{
    // Cancel undoes changes through the snapshot taken in OnInitDialog, because Apply, Defaults,
    // Font and Edit... all write to the tool while the dialog is open.
    RestoreSnapshot();
    CTipsDialog::reject();
}

void CFormatToolDlg::OnFont()
{
    if (!m_tool)
        return;
    int pointSize = 0;
    CFontDescription description;
    m_tool->GetLabelStyle().GetFontInfo(pointSize, description);
    // The dialog starts at 1 point when the stored size is below 1. The weight is rounded down to
    // tens before the test: 695 becomes 690 and shows as Normal, while 700 shows as Bold.
    QFont font(description.faceName, std::max(pointSize, 1),
               description.weight / 10 * 10 >= 700 ? QFont::Bold : QFont::Normal,
               description.italic);
    QFontDialog dialog(font, this);
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    const QFont chosen = dialog.selectedFont();
    description.faceName = chosen.family();
    description.italic = chosen.italic();
    // Only bold or normal comes back, stored as weight 700 or 400.
    description.weight = chosen.bold() ? 700 : 400;
    // The font goes straight to the tool's label style, without Apply. A point size below 1 is
    // stored as 1.
    m_tool->GetLabelStyle().SetFont(std::max(1, chosen.pointSize()), description);
}

void CFormatToolDlg::OnEditText()
{
    // Needs a view and a tool, and it reads the controls first, so a refused field stops it before
    // the text dialog opens.
    if (!m_view || !m_tool || !UpdateFromControls())
        return;
    CAddTextDlg dialog(this);
    dialog.SetText(m_tool->GetText());
    dialog.SetDocument(m_document);
    dialog.SetView(m_view);
    dialog.SetEditedTool(m_tool);
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    // The new text is stored only on OK. The view's dynamic text is then refreshed and the view is
    // redrawn.
    m_tool->SetText(dialog.GetText());
    m_view->RefreshDynamicText(true);
    m_view->Invalidate(true);
}

void CFormatToolDlg::OnDefaults()
{
    // Reads and applies the controls first, so that any stored defaults match the screen. Refused
    // input ends the action here.
    if (!m_tool || !UpdateFromControls())
        return;
    OnApply();
    bool restore = false;
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for ") + m_tool->GetCategoryName(),
                                 restore, this))
        return;
    // Storing: the tool saves its current style as the defaults.
    if (!restore) {
        m_tool->SaveDefaults();
        return;
    }
    // Restoring: a new tool of the same kind, with the same settings key, saves its own style as
    // the defaults, and the edited tool then loads them. A length dimension also keeps its
    // dimension style. The dialog then reloads the tool and applies it.
    std::unique_ptr<CMeasure> fresh = CMeasure::Create(m_tool->GetToolKind());
    // When no tool of that kind can be created, nothing is restored.
    if (!fresh)
        return;
    if (m_tool->GetToolKind() == CMeasure::kDimLength)
        fresh->SetDimensionStyle(m_tool->GetDimensionStyle());
    fresh->SetSettingsKey(m_tool->GetSettingsKey());
    fresh->SaveDefaults();
    m_tool->LoadDefaults();
    LoadFromTool();
    ToControls();
    OnApply();
}
