/*
 * Keeps a list of tip records for an owner widget and its controls and answers QEvent::ToolTip
 * through an event filter that CreateTips installs on the owner and AddControlTip installs on each
 * registered control. CTipsDialog and CTipsPropertyPage each own a helper, start it in
 * OnInitDialog (run from the first show when the derived class has not called it) and send F1 and
 * the title-bar help button to OnHelpRequest with their id. The help routine and the topic test
 * are process-wide and shared by every helper. CTipsPropertySheet passes help requests on to its
 * current page.
 */
#include "tips_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>
#include <QWhatsThis>

namespace {

struct HelpSettings
{
    bool useHtmlHelp = false;
    CTipsHelper::HelpRoutine routine;
    CTipsHelper::HelpTopicTest hasTopic;
};

HelpSettings &helpSettings()
{
    // A function-local static, built on first use and shared by all helpers of the process.
    static HelpSettings settings;
    return settings;
}

bool isHelpKey(QEvent *event)
{
    return event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1;
}

} // namespace

// --- CTipsHelper

CTipsHelper::CTipsHelper(QWidget *owner)
    : m_owner(owner)
{
}

CTipsHelper::~CTipsHelper()
{
    RemoveAllTips();
}

void CTipsHelper::CreateTips()
{
    // Runs once per helper, so AddCustomTips registers its tips only once however often the dialog
    // is set up.
    if (m_created)
        return;
    m_created = true;
    // The owner's filter serves free rectangles, whose records point at the owner.
    if (m_owner)
        m_owner->installEventFilter(this);
    AddCustomTips();
}

int CTipsHelper::KindOf(const QWidget *control)
{
    if (qobject_cast<const QLabel *>(control))
        return kStaticText;
    if (qobject_cast<const QGroupBox *>(control))
        return kGroupBox;
    return kWindowTool;
}

int CTipsHelper::NextFreeToolId() const
{
    // The smallest positive id no record uses: records with ids 1, 2 and 4 give 3. Window tools
    // carry 0 and never block an id.
    for (int id = 1;; ++id) {
        const bool used = std::any_of(m_records.begin(), m_records.end(),
                                      [id](const TipRecord &r) { return r.toolId == id; });
        if (!used)
            return id;
    }
}

bool CTipsHelper::SetControlTip(int controlId, const QString &text)
{
    if (!m_owner)
        return false;
    // The child is found by an objectName equal to the decimal id: 1005 looks for "1005". No such
    // child gives null, which AddControlTip turns into false.
    return AddControlTip(m_owner->findChild<QWidget *>(QString::number(controlId)), text);
}

bool CTipsHelper::SetControlTips(const QString &text, std::initializer_list<int> controlIds)
{
    bool all = true;
    for (int id : controlIds)
        all = SetControlTip(id, text) && all;
    return all;
}

bool CTipsHelper::AddControlTip(QWidget *control, const QString &text)
{
    // Before CreateTips nothing can be registered, so tips added earlier (in a constructor, say)
    // are refused.
    if (!m_created || !control)
        return false;
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [control](const TipRecord &r) { return r.window == control; });
    if (found != m_records.end()) {
        // A static text or group box keeps its record and tool id and only takes the new text; a
        // record of any other kind is dropped and added again at the end.
        if (found->kind == kStaticText || found->kind == kGroupBox) {
            found->text = text;
            return true;
        }
        m_records.erase(found);
    }
    const int kind = KindOf(control);
    // Window tools get 0; static texts and group boxes get a fresh unique id.
    const int toolId = kind == kWindowTool ? 0 : NextFreeToolId();
    m_records.push_back({kind, control, text, toolId, QRect()});
    control->installEventFilter(this);
    return true;
}

bool CTipsHelper::AddRectTip(const QRect &rect, const QString &text)
{
    // Matches only an equal rectangle, not an overlapping one.
    const auto found
        = std::find_if(m_records.begin(), m_records.end(), [&rect](const TipRecord &r) {
              return r.kind == kFreeRect && r.rect == rect;
          });
    const bool removed = found != m_records.end();
    if (removed)
        m_records.erase(found);
    // With an empty text the result says whether a tip was removed; removal also works before the
    // tips start.
    if (text.isEmpty())
        return removed;
    if (!m_created || !m_owner)
        return false;
    m_records.push_back({kFreeRect, m_owner, text, NextFreeToolId(), rect});
    return true;
}

void CTipsHelper::RemoveAllTips()
{
    // The owner's own filter stays; QPointer skips controls that are already gone.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        if (it->window && it->window != m_owner)
            it->window->removeEventFilter(this);
    m_records.clear();
}

QRect CTipsHelper::GroupCaptionRect(const QWidget *box) const
{
    const auto *group = qobject_cast<const QGroupBox *>(box);
    QRect rect = box->rect();
    // A titled group box gives only its top strip, one line of the owner's font high. With a font
    // height of 16 and top 0 the bottom is 15, so rows 0 to 15 count. An untitled box gives the
    // whole box.
    if (group && !group->title().isEmpty())
        rect.setBottom(rect.top() + QFontMetrics(m_owner ? m_owner->font() : box->font()).height()
                       - 1);
    return rect;
}

QString CTipsHelper::TipTextAt(QWidget *widget, const QPoint &pos) const
{
    if (!widget)
        return {};
    // The first matching record wins, except that a free rectangle counts only when it holds the
    // point.
    for (const TipRecord &record : m_records) {
        if (record.window != widget)
            continue;
        if (record.kind == kFreeRect) {
            if (record.rect.contains(pos))
                return record.text;
            continue;
        }
        if (record.kind == kGroupBox && !GroupCaptionRect(widget).contains(pos))
            continue;
        return record.text;
    }
    return {};
}

bool CTipsHelper::eventFilter(QObject *watched, QEvent *event)
{
    // Events other than tool tips pass through untouched.
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // While tips are switched off, disabled controls show none.
    if (!m_enabled && !widget->isEnabled())
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = TipTextAt(widget, help->pos());
    if (text.isEmpty())
        return false;
    // The tip stays up for at most kAutoPopDelayMs (10 s).
    QToolTip::showText(help->globalPos(), text, widget, QRect(), kAutoPopDelayMs);
    return true;
}

bool CTipsHelper::OnHelpRequest(int helpId)
{
    if (m_owner
        && (m_owner->window()->windowFlags().testFlag(Qt::WindowContextHelpButtonHint)
            || HasHelpTopic(helpId)))
        ShowHelp(helpId);
    // Always true, so the request counts as handled even when no topic is shown.
    return true;
}

void CTipsHelper::ShowHelp(int helpId)
{
    // Without a routine only the cursor changes; the override is always restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (helpSettings().routine)
        helpSettings().routine(helpId + kHelpContextBase);
    QApplication::restoreOverrideCursor();
}

void CTipsHelper::SetUseHtmlHelp(bool use)
{
    helpSettings().useHtmlHelp = use;
}

bool CTipsHelper::GetUseHtmlHelp()
{
    return helpSettings().useHtmlHelp;
}

void CTipsHelper::SetHelpRoutine(HelpRoutine routine)
{
    helpSettings().routine = std::move(routine);
}

void CTipsHelper::SetHelpTopicTest(HelpTopicTest test)
{
    helpSettings().hasTopic = std::move(test);
}

bool CTipsHelper::HasHelpTopic(int helpId)
{
    // Help id 0 never has a topic, and without a test no id has one.
    return helpId != 0 && helpSettings().hasTopic && helpSettings().hasTopic(helpId);
}

// --- CTipsDialog

class CTipsDialog::Helper : public CTipsHelper
{
public:
    explicit Helper(CTipsDialog *dialog)
        : CTipsHelper(dialog)
        , m_dialog(dialog)
    {
    }
    // Forwards to the dialog so a derived dialog's AddCustomTips runs when CreateTips starts the
    // tips.
    void AddCustomTips() override { m_dialog->AddCustomTips(); }

private:
    CTipsDialog *m_dialog;
};

CTipsDialog::CTipsDialog(int templateId, QWidget *parent)
    : QDialog(parent)
    , m_helpId(templateId)
    , m_tips(new Helper(this))
{
    // Id 0 leaves the objectName as it is.
    if (templateId != 0)
        setObjectName(QString::number(templateId));
    SetHelpId(templateId);
}

void CTipsDialog::SetHelpId(int helpId)
{
    m_helpId = helpId;
    // The help button of the title bar, where the window system draws one.
    if (CTipsHelper::HasHelpTopic(helpId))
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

CTipsDialog::~CTipsDialog()
{
    m_tips->RemoveAllTips();
    delete m_tips;
}

bool CTipsDialog::OnInitDialog()
{
    m_initialised = true;
    m_tips->CreateTips();
    return true;
}

void CTipsDialog::showEvent(QShowEvent *event)
{
    // OnInitDialog is virtual, so the derived set-up runs; it sets m_initialised, so later shows
    // skip it.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CTipsDialog::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode) {
        // The title-bar help button shows the dialog's topic at once.
        QWhatsThis::leaveWhatsThisMode();
        return m_tips->OnHelpRequest(m_helpId);
    }
    if (isHelpKey(event))
        return m_tips->OnHelpRequest(m_helpId);
    // F1 is the dialog's own help key: the main window's F1 (its start page) does not take it.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

// --- CTipsPropertyPage

CTipsPropertyPage::CTipsPropertyPage(int pageId, QWidget *parent)
    : QWidget(parent)
    , m_pageId(pageId)
    , m_tips(new CTipsHelper(this))
{
    if (pageId != 0)
        setObjectName(QString::number(pageId));
}

CTipsPropertyPage::~CTipsPropertyPage()
{
    m_tips->RemoveAllTips();
    delete m_tips;
}

bool CTipsPropertyPage::OnInitDialog()
{
    m_initialised = true;
    m_tips->CreateTips();
    return true;
}

void CTipsPropertyPage::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        OnInitDialog();
    QWidget::showEvent(event);
}

// --- CTipsPropertySheet

CTipsPropertySheet::CTipsPropertySheet(const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
{
    setWindowTitle(caption);
}

void CTipsPropertySheet::AddPage(QWidget *page, const QString &title)
{
    m_pages->addTab(page, title);
}

bool CTipsPropertySheet::OnHelpRequest()
{
    auto *page = qobject_cast<CTipsPropertyPage *>(m_pages->currentWidget());
    // No current page, or one that is not a tips page, gives false, and the event goes on to
    // QDialog.
    return page && page->OnHelpRequest();
}

bool CTipsPropertySheet::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode || isHelpKey(event)) {
        if (OnHelpRequest()) {
            // What's-this mode is left only when the page handled the request; otherwise QDialog
            // treats it as usual.
            if (event->type() == QEvent::EnterWhatsThisMode)
                QWhatsThis::leaveWhatsThisMode();
            return true;
        }
    }
    return QDialog::event(event);
}
