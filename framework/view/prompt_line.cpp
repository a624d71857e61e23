/*
 * Builds the prompt bar from a right-aligned label, a line edit and an auto-raised tool button,
 * each named with its decimal id. It serves them to QBX_PromptLineLogic through the
 * QBX_PromptLineControls calls, which find a control by that name among the widget's direct
 * children. The logic is built with this widget as its controls but holds -1 ids until
 * SetControlIds, so until then its calls reach no control. Choosing a mode from the button's menu
 * emits the mode's command; each resize hands screen rectangles to the logic and applies its
 * placement.
 */
#include "framework/view/prompt_line.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <array>

namespace {

// A row's index in kModes is the mode number, so the rows keep the order of QBX_CoordinateMode: 0
// absolute, 1 relative, 2 polar.
struct ModeRow
{
    int command;
    const char *name;
    const char *glyph;
};

constexpr std::array<ModeRow, 3> kModes = {{
    {QBX_PromptLineId::CommandAbsolute, "Absolute coordinates", "xy"},
    {QBX_PromptLineId::CommandRelative, "Relative coordinates", "@"},
    {QBX_PromptLineId::CommandPolar, "Polar coordinates", "<"},
}};

// Indexes kModes without a range check; the constructor's loop and ShowMode only pass 0 to 2.
QIcon ModeIcon(int mode)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(kModes[mode].glyph));
    return QIcon(pixmap);
}

constexpr int kBarHeight = 26;
constexpr int kEditWidth = 200;
constexpr int kPromptWidth = 400;

} // namespace

QBX_PromptLine::QBX_PromptLine(QWidget *parent)
    : QWidget(parent)
    , m_logic(this)
{
    // Every widget here is named by its decimal id, e.g. "23053" for the edit, and FindControl
    // searches direct children by that name.
    setObjectName(QString::number(QBX_PromptLineId::BarTemplate));
    setFixedHeight(kBarHeight);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QString::number(QBX_PromptLineId::Prompt));
    m_prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starting places: the prompt spans x 0 to 399, the button sits 4 pixels right of it and the
    // edit 30 pixels right, the same gaps Layout keeps; Layout's first call takes the edit's 200
    // pixels as its minimum width.
    m_prompt->setGeometry(0, 3, kPromptWidth, kBarHeight - 6);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(QBX_PromptLineId::Edit));
    m_edit->setGeometry(kPromptWidth + 30, 2, kEditWidth, kBarHeight - 4);
    connect(m_edit, &QLineEdit::returnPressed, this, &QBX_PromptLine::inputEntered);

    m_modeButton = new QToolButton(this);
    m_modeButton->setObjectName(QString::number(QBX_PromptLineId::ModeButton));
    m_modeButton->setAutoRaise(true);
    m_modeButton->setGeometry(kPromptWidth + 4, 2, kBarHeight - 4, kBarHeight - 4);

    m_modeMenu = new QMenu(this);
    m_modeMenu->setObjectName(QStringLiteral("PromptLine"));
    for (int mode = 0; mode < int(kModes.size()); ++mode) {
        QAction *action
            = m_modeMenu->addAction(ModeIcon(mode), QString::fromLatin1(kModes[mode].name));
        action->setData(kModes[mode].command);
    }
    connect(m_modeMenu, &QMenu::triggered, this, [this](QAction *action) {
        Q_EMIT modeCommandChosen(action->data().toInt());
        // Focus goes back to the edit field so typing can go on after the menu closes.
        FocusInput();
    });
    connect(m_modeButton, &QToolButton::clicked, this, &QBX_PromptLine::OpenModeMenu);
}

QBX_PromptLine::~QBX_PromptLine() = default;

void QBX_PromptLine::SetPaneRectProvider(std::function<QRect()> provider)
{
    m_paneRect = std::move(provider);
}

int QBX_PromptLine::CommandOfMode(int mode)
{
    if (mode < 0 || mode >= int(kModes.size()))
        return 0;
    return kModes[mode].command;
}

int QBX_PromptLine::ModeOfCommand(int commandId)
{
    for (int mode = 0; mode < int(kModes.size()); ++mode) {
        if (kModes[mode].command == commandId)
            return mode;
    }
    return -1;
}

QWidget *QBX_PromptLine::FindControl(int id) const
{
    if (id == -1)
        return nullptr;
    // Only direct children are searched, so the menu's actions and any deeper widget are not
    // matched; -1 is refused before the search.
    return findChild<QWidget *>(QString::number(id), Qt::FindDirectChildrenOnly);
}

bool QBX_PromptLine::HasControl(int id) const
{
    return FindControl(id) != nullptr;
}

// Only the edit and the label carry text; any other widget, such as the tool button, or an unknown
// id gives an empty string.
QString QBX_PromptLine::GetControlText(int id) const
{
    QWidget *control = FindControl(id);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    return {};
}

void QBX_PromptLine::SetControlText(int id, const QString &text)
{
    QWidget *control = FindControl(id);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
}

bool QBX_PromptLine::ControlHasFocus(int id) const
{
    const QWidget *control = FindControl(id);
    return control && control->hasFocus();
}

void QBX_PromptLine::FocusControl(int id)
{
    if (QWidget *control = FindControl(id))
        control->setFocus(Qt::OtherFocusReason);
}

void QBX_PromptLine::ShowMode(int buttonId, int mode)
{
    auto *button = qobject_cast<QToolButton *>(FindControl(buttonId));
    // Nothing happens unless the id names a tool button and the mode is 0 to 2, which keeps
    // ModeIcon's index valid.
    if (!button || mode < 0 || mode >= int(kModes.size()))
        return;
    button->setIcon(ModeIcon(mode));
    button->setToolTip(QString::fromLatin1(kModes[mode].name));
}

void QBX_PromptLine::OpenModeMenu()
{
    m_modeMenu->popup(m_modeButton->mapToGlobal(QPoint(0, 0)));
}

void QBX_PromptLine::RecalcLayout()
{
    // Controls are found through the logic's ids, not the member pointers, so the ids given to
    // SetControlIds decide what moves; without an edit or a prompt nothing is placed.
    QWidget *edit = FindControl(m_logic.GetEditId());
    QWidget *prompt = FindControl(m_logic.GetPromptId());
    if (!edit || !prompt)
        return;
    QWidget *button = m_logic.HasModeButton() ? FindControl(m_logic.GetModeButtonId()) : nullptr;

    const auto toScreen
        = [this](const QRect &r) { return QRect(mapToGlobal(r.topLeft()), r.size()); };
    const auto fromScreen
        = [this](const QRect &r) { return QRect(mapFromGlobal(r.topLeft()), r.size()); };
    // Layout compares the bar with the status pane, so all rectangles go to screen coordinates,
    // each keeping its size. A missing button or pane stays a null QRect, which Layout skips.
    QBX_PromptLineGeometry g;
    g.bar = QRect(mapToGlobal(QPoint(0, 0)), size());
    g.edit = toScreen(edit->geometry());
    g.prompt = toScreen(prompt->geometry());
    if (button)
        g.button = toScreen(button->geometry());
    if (m_paneRect)
        g.pane = m_paneRect();

    const QBX_PromptLineGeometry placed = m_logic.Layout(g);
    edit->setGeometry(fromScreen(placed.edit));
    prompt->setGeometry(fromScreen(placed.prompt));
    if (button)
        button->setGeometry(fromScreen(placed.button));
    update();
}

void QBX_PromptLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}
