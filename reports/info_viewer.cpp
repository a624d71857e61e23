/*
 * Shows a model's information report in a read-only text control. BeginRtf, the Append calls and
 * ShowRtf build the report into m_report and then render it into the control. Copying, saving and
 * printing render again from m_report, and a selection is mapped back to report paragraphs by
 * block number. Keys on the control become the view's scroll and copy commands, and commands the
 * view does not handle go on to the document and then the application. The frame class keeps its
 * title in step with document and view, and closes the document with its last window.
 */
#include "reports/info_viewer.h"

#include "framework/app/app.h"
#include "framework/app/main_window_link.h"
#include "framework/app/message_box.h"
#include "framework/files/text_file.h"
#include "framework/files/windows_1252.h"
#include "reports/info_viewer_report.h"
#include "resources/command_table.h"
#include "widgets/file_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The position of a document position in the description: paragraph and offset in it.
struct ReportPosition
{
    int paragraph;
    int offset;
};

// A position past the end maps to the last paragraph at its block's length, so a selection
// reaching the very end slices the whole last paragraph.
ReportPosition PositionIn(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {document.blockCount() - 1, document.lastBlock().length()};
    return {block.blockNumber(), position - block.position()};
}

} // namespace

CInfoViewer::CInfoViewer(QBX_Doc *document, QWidget *parent)
    : QBX_View(document, parent)
{
    m_printBlock.m_nId = kReportElement;
    m_printBlock.m_bPaginates = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QString::number(kTextControlId));
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    // Always there (disabled while the whole text fits): it tells how much of the text shows.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees keys before the control handles them.
    m_text->installEventFilter(this);
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { ShowContextMenu(m_text->mapToGlobal(point)); });
    layout->addWidget(m_text);
    setWindowTitle(QString::fromLatin1(kWindowText));
    setFocusProxy(m_text);
}

CInfoViewer::~CInfoViewer() = default;

// ---- building the text

void CInfoViewer::OnUpdate(QBX_View *sender, long hint)
{
    Q_UNUSED(sender);
    Q_UNUSED(hint);
    // Fills only once; later updates of the document leave the text as it is.
    if (m_filled)
        return;
    // The scroll value is saved and restored around the refill, and the control is hidden while it
    // is rebuilt.
    const int firstLine = m_text->verticalScrollBar()->value();
    m_text->hide();
    if (auto *document = qobject_cast<CLumiscopeDoc *>(GetDocument())) {
        bool isLog = false;
        document->FillInfoViewer(this, isLog);
    }
    m_text->verticalScrollBar()->setValue(firstLine);
    m_text->show();
    m_filled = true;
}

void CInfoViewer::SelectAll()
{
    m_text->selectAll();
}

void CInfoViewer::BeginRtf()
{
    // Starts a new report. The Append calls add to it, and ShowRtf then displays it, in that
    // order.
    m_report.Clear();
}

void CInfoViewer::ShowRtf()
{
    RenderReportTextDocument(m_report, *m_text->document());
    // The cursor goes to the start so the view opens at the top.
    m_text->moveCursor(QTextCursor::Start);
    m_text->update();
}

void CInfoViewer::AppendRtfLine(const QString &text, int pointSize, bool newParagraph, bool bold,
                                bool italic, bool underline)
{
    m_report.AppendLine(text, pointSize, newParagraph, bold, italic, underline);
}

void CInfoViewer::AppendRtfIndentedLine(const QString &text, int pointSize, int indent, bool bold,
                                        bool italic, bool underline)
{
    m_report.AppendIndentedLine(text, pointSize, indent, bold, italic, underline);
}

QString CInfoViewer::GetDocumentPath() const
{
    const QBX_Doc *document = GetDocument();
    return document ? document->GetPathName() : QString();
}

void CInfoViewer::SetWindowTitle(const QString &title)
{
    setWindowTitle(title);
}

void CInfoViewer::AddLine(const QString &text, int layout)
{
    WriteLine(text, layout);
}

void CInfoViewer::WriteLine(const QString &text, int layout)
{
    // A writer bound to this viewer is made for each line, and the layout is passed through to it.
    CReportText writer;
    writer.SetViewer(this);
    writer.WriteLine(text, layout);
}

void CInfoViewer::WriteAnalysisReport(CLumiscopeDoc &document)
{
    WriteAnalysisInformation(document, *this);
}

// ---- selection, copy and save

bool CInfoViewer::HasSelection() const
{
    return m_text->textCursor().hasSelection();
}

CReportDocument CInfoViewer::GetSelectedReport() const
{
    const QTextCursor cursor = m_text->textCursor();
    // No selection means the whole report, for copying and for saving as text alike.
    if (!cursor.hasSelection())
        return m_report;
    const QTextDocument &document = *m_text->document();
    const ReportPosition first = PositionIn(document, cursor.selectionStart());
    const ReportPosition last = PositionIn(document, cursor.selectionEnd());
    // Block numbers of the rendered text serve as report paragraph numbers, so rendering must make
    // one block per paragraph.
    return m_report.Slice(first.paragraph, first.offset, last.paragraph, last.offset);
}

void CInfoViewer::OnEditCopy()
{
    const CReportDocument selected = GetSelectedReport();
    auto *data = new QMimeData;
    // The same RTF bytes go under both MIME names, with plain text beside them; the clipboard
    // takes ownership of the data.
    const QByteArray rtf = RenderReportRtf(selected);
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    data->setText(selected.ToPlainText());
    QApplication::clipboard()->setMimeData(data);
}

QString CInfoViewer::ProposedFileName(const QString &extension) const
{
    const QString path = GetDocumentPath();
    // Example: "C:/m/plant.lsc" with "rtf" gives "C:/m/plant.rtf", because the last three
    // characters are replaced. A path of two characters or fewer gives just the extension.
    return path.size() <= 2 ? extension : path.left(path.size() - 3) + extension;
}

void CInfoViewer::OnSaveAsRtf()
{
    CKSFileDialog dialog(false, QStringLiteral("rtf"), ProposedFileName(QStringLiteral("rtf")),
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("Rich Text File (*.rtf)|*.rtf|All Files (*.*)|*.*||"),
                         this);
    if (dialog.DoModal() == CKSFileDialog::IDOK)
        SaveAsRtf(dialog.GetPathName());
}

void CInfoViewer::OnSaveAsText()
{
    CKSFileDialog dialog(false, QStringLiteral("txt"), ProposedFileName(QStringLiteral("txt")),
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("Text File (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
    if (dialog.DoModal() == CKSFileDialog::IDOK)
        SaveAsText(dialog.GetPathName());
}

namespace {

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    CTextFile file;
    // A failed open and a failed commit both end in the message, which shows the path in native
    // form and the file's error text.
    if (file.OpenWrite(path)) {
        file.Write(bytes);
        if (file.Commit())
            return true;
    }
    QBX_MessageBox(QStringLiteral("Unable to save the file:\n%1\n%2")
                       .arg(QDir::toNativeSeparators(path), file.GetErrorString()));
    return false;
}

} // namespace

bool CInfoViewer::SaveAsRtf(const QString &path)
{
    // Always the whole report, whatever is selected.
    return WriteWhole(path, RenderReportRtf(m_report));
}

bool CInfoViewer::SaveAsText(const QString &path)
{
    QString text = GetSelectedReport().ToPlainText();
    // Windows line ends and Windows-1252 bytes; when there is a selection, only the selection is
    // saved.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return WriteWhole(path, EncodeWindows1252(text));
}

// ---- printing

QBX_PageElement *CInfoViewer::GetPrintElement()
{
    QTextDocument pages;
    // Rendered afresh from the report on each call, apart from the control's own document.
    RenderReportTextDocument(m_report, pages);
    m_printBlock.SetText(pages);
    return &m_printBlock;
}

bool CInfoViewer::PrintDocument(QPrinter &printer)
{
    printer.setDocName(QStringLiteral("Lumiscope"));
    const bool printed = PrintTo(printer);
    // Either a failed print or a printer left in its error state shows the general print error.
    if (!printed || printer.printerState() == QPrinter::Error) {
        QBX_MessageBox(QString::fromLatin1(kGeneralPrintError), QMessageBox::Ok);
        return false;
    }
    return true;
}

// ---- scrolling and the context menu

void CInfoViewer::ScrollLines(int lines)
{
    if (lines == 0)
        return;
    // The tops of the text's lines, in document coordinates, up to the line wanted.
    QTextDocument *document = m_text->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QScrollBar *bar = m_text->verticalScrollBar();
    const int top = bar->value();
    std::vector<int> tops;
    int current = 0; // the line at the top of the window
    bool passed = false; // a line below the top was seen
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        const int count = blockLayout ? blockLayout->lineCount() : 0;
        // A block without laid-out lines still counts as one line at the block's top.
        for (int i = 0; i < std::max(count, 1); ++i) {
            const double y = blockTop + (count > 0 ? blockLayout->lineAt(i).y() : 0.0);
            tops.push_back(int(y));
            // One pixel of slack, so a line whose top sits at the scroll value, give or take
            // rounding, counts as the current one.
            if (y <= top + 1)
                current = int(tops.size()) - 1;
            else
                passed = true;
        }
        // Collection stops once enough lines below the current one are known. When scrolling up,
        // that happens as soon as one line below the top is seen.
        if (passed && int(tops.size()) > current + lines)
            break;
    }
    if (tops.empty())
        return;
    const int wanted = std::clamp(current + lines, 0, int(tops.size()) - 1);
    bar->setValue(wanted == 0 ? 0 : tops[std::size_t(wanted)]);
}

void CInfoViewer::ShowContextMenu(const QPoint &globalPosition)
{
    // The menu and its popup are looked up on the first request only, and the trigger connection
    // is made then too, so it is never made twice.
    if (!m_contextMenu) {
        QBX_App *app = QBX_App::GetApp();
        m_contextMenu = app ? app->LoadMenu(kContextMenu) : nullptr;
        // Built from the resource when the application gives no menu.
        if (!m_contextMenu)
            m_contextMenu = BuildMenuResource(kContextMenu);
        if (!m_contextMenu)
            return;
        for (QAction *action : m_contextMenu->actions())
            if (action->menu() && action->menu()->title() == QLatin1String(kContextPopup))
                m_contextPopup = action->menu();
        if (!m_contextPopup)
            return;
        connect(m_contextPopup, &QMenu::triggered, this, [this](QAction *action) {
            // Actions without a command id (0) are ignored.
            if (const int id = CommandIdOfAction(action))
                RouteCommand(id);
        });
    }
    if (m_contextPopup)
        m_contextPopup->popup(globalPosition);
}

void CInfoViewer::RouteCommand(int id)
{
    // The first handler that accepts the id ends the chain: this view, then its document, then the
    // application.
    if (onCommand(id))
        return;
    if (QBX_Doc *document = GetDocument(); document && document->onCommand(id))
        return;
    if (QBX_App *app = QBX_App::GetApp())
        app->onCommand(id);
}

bool CInfoViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The text control would copy its own formats; the viewer copies RTF and plain text.
        if (key->matches(QKeySequence::Copy)) {
            OnEditCopy();
            return true;
        }
        // The keypad flag is dropped, so the keypad's page, arrow, Home and End keys act like the
        // main ones.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool plainOrControl = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
        // Page keys also accept Ctrl, while the arrows work only without modifiers.
        int id = 0;
        if (key->key() == Qt::Key_PageUp && plainOrControl)
            id = kPageUp;
        else if (key->key() == Qt::Key_PageDown && plainOrControl)
            id = kPageDown;
        else if (key->key() == Qt::Key_Up && modifiers == Qt::NoModifier)
            id = kLineUp;
        else if (key->key() == Qt::Key_Down && modifiers == Qt::NoModifier)
            id = kLineDown;
        if (id != 0) {
            // Routed through onCommand, so keys and menu commands scroll the same way.
            onCommand(id);
            return true;
        }
        // The read-only text has no cursor to move: Home and End (with Ctrl too) go to the
        // text's start and end.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && plainOrControl) {
            m_text->verticalScrollBar()->triggerAction(key->key() == Qt::Key_Home
                                                           ? QAbstractSlider::SliderToMinimum
                                                           : QAbstractSlider::SliderToMaximum);
            return true;
        }
    }
    return QBX_View::eventFilter(watched, event);
}

// ---- commands

bool CInfoViewer::onCommand(int id)
{
    switch (id) {
    case kCopy:
        OnEditCopy();
        return true;
    case kSaveAsRtf:
        OnSaveAsRtf();
        return true;
    case kSaveAsText:
        OnSaveAsText();
        return true;
    case kClose:
    case kFileClose: // the viewer's own window, not the model with all its windows
        // The nearest enclosing child frame is closed through a queued call, so it closes after
        // this command has returned.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *frame = qobject_cast<QBX_ChildFrame *>(up)) {
                QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
                break;
            }
        }
        return true;
    case kPageUp:
        // A page is kPageLines lines of the text, not the window's height.
        ScrollLines(-kPageLines);
        return true;
    case kPageDown:
        ScrollLines(kPageLines);
        return true;
    case kLineUp:
        ScrollLines(-1);
        return true;
    case kLineDown:
        ScrollLines(1);
        return true;
    default:
        return QBX_View::onCommand(id);
    }
}

bool CInfoViewer::updateCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kAnalysisMethod:
        // Unavailable in this view, whatever the base class says.
        command.Enable(false);
        return true;
    case kCopy:
    case kSaveAsRtf:
    case kSaveAsText:
    case kClose:
    case kFileClose:
    case kPrint:
    case kPrintDirect:
    case kPrintPreview:
        command.Enable(true);
        return true;
    default:
        return QBX_View::updateCommand(command);
    }
}

// ---- the frame

CInfoViewerFrame::CInfoViewerFrame(QWidget *parent)
    : QBX_ChildFrame(parent)
{
}

bool CInfoViewerFrame::OnCreateClient(QBX_Doc *document, const ViewFactory &makeView)
{
    if (!QBX_ChildFrame::OnCreateClient(document, makeView))
        return false;
    if (document) {
        // Disconnected first, so a second call does not connect the title update twice.
        disconnect(document, &QBX_Doc::TitleChanged, this, nullptr);
        connect(document, &QBX_Doc::TitleChanged, this, &CInfoViewerFrame::OnUpdateFrameTitle);
        QPointer<QBX_Doc> owner = document;
        // Once this frame is gone, the document's remaining frames update their titles on a later
        // pass of the event loop; owner reads null if the document is deleted first.
        connect(this, &QObject::destroyed, document, [owner] {
            QMetaObject::invokeMethod(
                owner.data(), [owner] { QBX_ChildFrame::UpdateFrameTitlesOf(owner); },
                Qt::QueuedConnection);
        });
    }
    if (QBX_View *view = GetView())
        connect(view, &QWidget::windowTitleChanged, this, &CInfoViewerFrame::OnUpdateFrameTitle);
    // The other frames of the same document update their titles, then this one.
    QBX_ChildFrame::UpdateFrameTitlesOf(document);
    OnUpdateFrameTitle();
    return true;
}

void CInfoViewerFrame::OnUpdateFrameTitle()
{
    QBX_View *view = GetView();
    QBX_Doc *document = view ? view->GetDocument() : nullptr;
    if (!document)
        return;
    // Example: document title "plant", window number 2, view title "Info" and unsaved changes give
    // "plant:2 - Info*".
    QString title = document->GetTitle();
    if (const int number = GetWindowNumber(); number > 0)
        title += QLatin1Char(':') + QString::number(number);
    if (!view->windowTitle().isEmpty())
        title += QStringLiteral(" - ") + view->windowTitle();
    if (document->IsModified())
        title += QLatin1Char('*');
    // Set only on change, so an unchanged title sends no title-change signal.
    if (windowTitle() != title)
        setWindowTitle(title);
    if (QBX_MainWindowLink *mainFrame = QBX_MainWindowLink::OfMainWindow())
        mainFrame->OnUpdateFrameTitle();
}

void CInfoViewerFrame::closeEvent(QCloseEvent *event)
{
    QBX_View *view = GetView();
    // Held as a QPointer, so the checks after the base close read null if the document has been
    // deleted by then.
    QPointer<QBX_Doc> document = view ? view->GetDocument() : nullptr;
    bool otherViews = false;
    // Views in frames that are already closing do not count as other windows. The count is taken
    // before the base close changes anything.
    if (document)
        for (QBX_View *other : document->GetViews())
            otherViews = otherViews || (other != view && !IsInClosedFrame(other));
    QBX_ChildFrame::closeEvent(event);
    // The document goes with its last window.
    if (event->isAccepted() && document && !otherViews && !document->IsClosing())
        document->OnCloseDocument();
}
