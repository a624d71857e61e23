// The Info Viewer: a child window showing a read-only, formatted text about one document, the
// analysis information report or a computation log. The text is built once, as one description,
// shown in a text control, and copied, saved as RTF or plain text, and printed from that same
// description.
#pragma once

#include "framework/print/rich_text_block.h"

#include "document/lumiscope_doc.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"
#include "reports/report_document.h"
#include "reports/report_text.h"

#include <QMenu>
#include <QPointer>

#include <memory>

class QPrinter;
class QTextEdit;

class CInfoViewer : public QBX_View,
                    public QBX_ReportViewer,
                    public CLumiscopeDoc::ReportLines,
                    public CReportViewer
{
    Q_OBJECT
public:
    enum : int {
        kTextControlId = 1,
        kInfoViewer = 44104,
        kContextMenu = 6020,
        kCopy = 57634,
        kSaveAsText = 44170,
        kSaveAsRtf = 44171,
        kClose = 44317,
        kFileClose = 57602,
        kPageUp = 44109,
        kPageDown = 44110,
        kLineUp = 44113,
        kLineDown = 44114,
        kAnalysisMethod = 12048,
    };
    static constexpr int kPageLines = 10;
    static constexpr const char *kWindowText = "InfoViewer";
    static constexpr const char *kContextPopup = "Copy";
    static constexpr const char *kGeneralPrintError
        = "There was a general printing error, please check printer is working properly, "
          "connected, on line etc.";

    explicit CInfoViewer(QBX_Doc *document, QWidget *parent = nullptr);
    ~CInfoViewer() override;

    // The first update fills the text; later updates leave it as it is.
    void OnUpdate(QBX_View *sender, long hint) override;
    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

    // Building the text.
    void SelectAll() override;
    void BeginRtf() override;
    void ShowRtf() override;
    void AppendRtfLine(const QString &text, int pointSize, bool newParagraph, bool bold,
                       bool italic, bool underline);
    void AppendRtfIndentedLine(const QString &text, int pointSize, int indent, bool bold,
                               bool italic, bool underline);
    CReportDocument &GetReport() override { return m_report; }
    const CReportDocument &GetReport() const { return m_report; }
    QString GetDocumentPath() const override;
    void SetWindowTitle(const QString &title) override;
    void AddLine(const QString &text, int layout) override;
    void WriteLine(const QString &text, int layout) override;
    void WriteAnalysisReport(CLumiscopeDoc &document) override;

    QTextEdit *GetTextControl() const { return m_text; }
    bool IsFilled() const { return m_filled; }
    bool HasSelection() const;
    // The selected part of the text, or the whole text when nothing is selected.
    CReportDocument GetSelectedReport() const;

    // Copy: RTF and plain text of the selection, or of the whole text, on the clipboard.
    void OnEditCopy();
    // The save commands: a save dialog proposing the document's name with the extension.
    void OnSaveAsRtf();
    void OnSaveAsText();
    // Writes the whole text as RTF, or the selection (else the whole text) as plain text with
    // CR LF line ends; false, after a message, when the file cannot be written.
    bool SaveAsRtf(const QString &path);
    bool SaveAsText(const QString &path);
    // The document's path with its last three characters replaced by the extension.
    QString ProposedFileName(const QString &extension) const;

    // Printing: the report is the page's text element (it counts its own pages); the print
    // job lays it out under the "Info Viewer" layout. False when nothing was printed (a message
    // says why).
    QBX_PageElement *GetPrintElement() override;
    bool PrintDocument(QPrinter &printer);
    const QBX_RichTextBlock &GetPrintBlock() const { return m_printBlock; }

    // Scrolls the text by whole lines (negative: up).
    void ScrollLines(int lines);
    // The context menu of the text, shown at a global position (the first popup of menu 6020).
    void ShowContextMenu(const QPoint &globalPosition);
    QMenu *GetContextMenu() const { return m_contextPopup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RouteCommand(int id);

    QTextEdit *m_text = nullptr;
    CReportDocument m_report;
    QBX_RichTextBlock m_printBlock;
    bool m_filled = false;
    std::unique_ptr<QMenu> m_contextMenu;
    QPointer<QMenu> m_contextPopup;
};

// The child window of the Info Viewer: its caption names the document, the window's number and
// what the view shows.
class CInfoViewerFrame : public QBX_ChildFrame
{
    Q_OBJECT
public:
    enum : int { kIcon = 6017 };

    explicit CInfoViewerFrame(QWidget *parent = nullptr);

    bool OnCreateClient(QBX_Doc *document, const ViewFactory &makeView) override;
    // The document's title, ":" and the window's number when it has several, " - " and the
    // view's window text, "*" for a modified document.
    void OnUpdateFrameTitle() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};
