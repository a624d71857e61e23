// The main frame's command bar: the prompt label that the mouse modes and interaction states
// write their prompts into, and the command box that takes typed coordinates, numbers, key
// letters and text commands.
#include "shell/main_frame.h"

#include "charts/chart_view_base.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/view/view.h"
#include "geometry/manager/short_segment_command.h"
#include "resources/string_table.h"
#include "shell/command_box.h"
#include "shell/prompt_label.h"
#include "views/results_view_link.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QToolBar>
#include <QUrl>

using namespace commandbox;

namespace {

// The prompt label's right margin in pixels, which keeps its right-aligned text this far from the
// command box.
constexpr int kLabelToBoxGap = 20;
// Width in pixels of the empty widget after the command box, so the box does not reach the bar's
// right end.
constexpr int kBoxToBarEdge = 18;
const QString kLabelResourceText = QStringLiteral("Lumiscope");

// Null for any view that is not a results view, such as a chart window or no active view at all;
// the command handlers then take no typed input.
CResultsViewLink *ResultsViewOf(QBX_View *view)
{
    return dynamic_cast<CResultsViewLink *>(view);
}

} // namespace

// Builds the bottom tool bar: an expanding spacer pushes the right-aligned prompt label and the
// command box (at most 200 pixels wide) to the right, followed by a fixed margin. The bar and both
// controls carry their numeric ids as object names.
void CMainFrame::CreateCommandBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QString::number(kCommandBar));
    bar->setWindowTitle(QStringLiteral("Command Bar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    m_promptLabel = new CPromptLabel(bar);
    m_promptLabel->setObjectName(QString::number(kPromptLabel));
    m_promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_promptLabel->setContentsMargins(0, 0, kLabelToBoxGap, 0);
    m_promptLabel->setText(kLabelResourceText);
    m_promptLabel->SetTextColour(QColorToColour(palette().color(QPalette::WindowText)));
    bar->addWidget(m_promptLabel);
    m_commandBox = new CCommandBox(bar);
    m_commandBox->setObjectName(QString::number(kCommandBox));
    m_commandBox->setMaximumWidth(200);
    bar->addWidget(m_commandBox);
    auto *margin = new QWidget(bar);
    margin->setFixedWidth(kBoxToBarEdge);
    bar->addWidget(margin);
    addToolBar(Qt::BottomToolBarArea, bar);

    connect(m_commandBox, &CCommandBox::entered, this, &CMainFrame::OnCommandBoxEnter);
    connect(m_commandBox, &CCommandBox::escaped, this, &CMainFrame::OnCommandBoxEscape);
    connect(m_commandBox, &QLineEdit::textChanged, this, &CMainFrame::OnCommandBoxChange);
    // The prompt line logic reaches the box and the label by these ids through HasControl,
    // GetControlText and the other overrides below; HasControl never matches the two -1 ids.
    m_promptLine.SetControlIds(kCommandBox, kPromptLabel, -1, -1);
    // Comes after the label is made, so the empty prompt is both stored and shown.
    SetPromptTextById(kEmptyPrompt);
}

void CMainFrame::SetPromptText(const QString &text)
{
    // Any new prompt ends a shown refusal, so a later edit of the box no longer brings back the
    // old prompt.
    m_refusalShown = false;
    // Stored even before the label exists, so GetControlText still answers for the label.
    m_promptText = text;
    if (m_promptLabel)
        m_promptLabel->SetText(text);
}

void CMainFrame::SetPromptTextById(int id)
{
    SetPromptText(LoadResourceString(id));
}

void CMainFrame::FocusCommandBox()
{
    if (m_bCommandInput && m_commandBox && !m_commandBox->hasFocus())
        m_commandBox->setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::IsCommandBoxEmpty() const
{
    return !m_commandBox || m_commandBox->text().isEmpty();
}

bool CMainFrame::ParseCoordinates(double &x, double &y)
{
    if (!m_commandBox)
        return false;
    // On failure the box keeps its text and the reason becomes NotAPoint, replacing any earlier
    // reason; OnCommandBoxEnter shows it if the text is still there after the key.
    if (!commandbox::ParseCoordinates(m_commandBox->text(), x, y)) {
        m_refusal = Refusal::NotAPoint;
        return false;
    }
    m_commandBox->clear();
    return true;
}

bool CMainFrame::ParseNumber(double &value)
{
    if (!m_commandBox)
        return false;
    if (!commandbox::ParseNumber(m_commandBox->text(), value)) {
        // NotANumber is recorded only when no reason was set yet, so a NotAPoint from an earlier
        // ParseCoordinates during the same Enter wins.
        if (m_refusal == Refusal::NotUsed)
            m_refusal = Refusal::NotANumber;
        return false;
    }
    m_commandBox->clear();
    return true;
}

// Key letters and text commands come first. Otherwise the reason is reset and the results view
// handles Enter, where interaction states may call ParseCoordinates or ParseNumber, which clear
// the box on success and record a reason on failure.
void CMainFrame::OnCommandBoxEnter()
{
    CResultsViewLink *results = ResultsViewOf(GetActiveView());
    if (!results || !m_commandBox || ExecuteCommandBox())
        return;
    // Kept so the code after the key can see whether anything consumed the text: a successful
    // parse empties the box.
    const QString typed = m_commandBox->text();
    m_refusal = Refusal::NotUsed;
    results->OnCommandBoxKey(kEnterKey);
    // Text that no state read and no command took is said, and stays in the box.
    if (m_commandBox && !typed.trimmed().isEmpty() && m_commandBox->text() == typed)
        ShowRefusal(typed);
}

void CMainFrame::OnCommandBoxEscape()
{
    if (CResultsViewLink *results = ResultsViewOf(GetActiveView()))
        results->OnCommandBoxKey(kEscapeKey);
    // A chart window gives the command box the focus as well: Escape ends its zoom or pan.
    else if (auto *chart = qobject_cast<CChartViewBase *>(GetActiveView()))
        chart->CancelMouseMode();
}

void CMainFrame::OnCommandBoxChange()
{
    // Editing after a refusal restores the prompt the refusal replaced.
    if (m_refusalShown) {
        const QString prompt = m_promptBeforeRefusal;
        SetPromptText(prompt);
    }
    CResultsViewLink *results = ResultsViewOf(GetActiveView());
    // Nothing can be typed without a results window.
    if (m_commandBox && !m_commandBox->text().isEmpty() && !results)
        m_commandBox->clear();
    // At a pick prompt "*" picks everything at once; the next Enter finishes.
    if (m_commandBox && results && m_commandBox->text() == QLatin1String("*")
        && results->TakesSelectAllKey()) {
        // Cleared before the key is sent so the asterisk is not left as typed text; clearing emits
        // textChanged again, which re-enters this handler with an empty box and does nothing.
        m_commandBox->clear();
        results->OnCommandBoxKey(kAsterixKey);
    }
}

// Returns true only when the text was taken as a key letter or a recognised text command. With no
// Lumiscope document active, any typed text is discarded and false returned.
bool CMainFrame::ExecuteCommandBox()
{
    if (!m_commandBox)
        return false;
    QBX_View *view = GetActiveView();
    if (!GetActiveLumiscopeDoc()) {
        if (!m_commandBox->text().isEmpty())
            m_commandBox->clear();
        return false;
    }
    const QString text = m_commandBox->text();
    CResultsViewLink *results = ResultsViewOf(view);
    if (text.isEmpty() || !results)
        return false;
    // KeyLetterEvent gives zero for text that is not a key letter; a nonzero key goes to the view
    // as if that key were pressed.
    if (const int key = KeyLetterEvent(text)) {
        m_commandBox->clear();
        results->OnCommandBoxKey(key);
        return true;
    }
    if (!ExecuteTextCommand(view, text))
        return false;
    if (m_commandBox)
        m_commandBox->clear();
    return true;
}

// Tries in order the command list, the short-segment command, email, the maintenance-menu toggle,
// and finally a file named by the text; false only when none of them takes the text.
bool CMainFrame::ExecuteTextCommand(QBX_View *view, const QString &text)
{
    auto *document = view ? qobject_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
    if (!document)
        return false;
    if (text.compare(QLatin1String("Commands"), Qt::CaseInsensitive) == 0) {
        QBX_MessageBox(CommandListText());
        return true;
    }
    // The entity manager and a callback that shows the listing in a message box are passed; true
    // means the text was taken.
    if (ShorterThanCommand(document->GetEntityManagerObject(), text,
                           [](const QString &listing) { QBX_MessageBox(listing); }))
        return true;
    if (text.compare(QLatin1String("email"), Qt::CaseInsensitive) == 0) {
        document->OnFileSendMail();
        return true;
    }
    if (text.compare(QLatin1String("moonstrap"), Qt::CaseInsensitive) == 0) {
        if (QBX_App *app = QBX_App::GetApp())
            app->ToggleMaintenanceMenu();
        return true;
    }
    // An empty name means the text names no editor file, so the text stays in the box.
    const QString file = EditorCommandFile(text, document->GetModelFileName());
    if (file.isEmpty())
        return false;
    // From an archive, the file's extracted copy. The file opens in the desktop's editor for it;
    // a file that is not there is said.
    const CModelFileLocator *locator = document->GetLocator();
    const QString path = locator ? locator->ResolvePath(file) : file;
    // A missing file still counts as taken, so the box is cleared after the message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        QBX_MessageBox(QStringLiteral("Cannot find the file\n%1").arg(file));
        return true;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

// While a refusal is already shown, the prompt saved before it is kept, so a repeated refusal
// never saves a refusal message as the prompt. m_refusalShown is set last because SetPromptText
// clears it.
void CMainFrame::ShowRefusal(const QString &text)
{
    const QString prompt = m_refusalShown ? m_promptBeforeRefusal : m_promptText;
    SetPromptText(RefusalMessage(m_refusal, text));
    m_promptBeforeRefusal = prompt;
    m_refusalShown = true;
}

// ---- the command bar as the interaction states' prompt line

bool CMainFrame::HasControl(int id) const
{
    return (id == kCommandBox && m_commandBox) || (id == kPromptLabel && m_promptLabel);
}

QString CMainFrame::GetControlText(int id) const
{
    if (id == kCommandBox && m_commandBox)
        return m_commandBox->text();
    // Read from the stored prompt, which is the refusal message while one is shown.
    if (id == kPromptLabel)
        return m_promptText;
    return {};
}

void CMainFrame::SetControlText(int id, const QString &text)
{
    if (id == kCommandBox && m_commandBox)
        m_commandBox->setText(text);
    else if (id == kPromptLabel)
        SetPromptText(text);
}

bool CMainFrame::ControlHasFocus(int id) const
{
    return id == kCommandBox && m_commandBox && m_commandBox->hasFocus();
}

void CMainFrame::FocusControl(int id)
{
    if (id == kCommandBox)
        FocusCommandBox();
}

void CMainFrame::ShowMode(int, int)
{
    // The command bar has no coordinate-mode button.
}
