// The text of an Info Viewer as one description: paragraphs of styled runs, appended line by line
// by the report writers. The same description is rendered as RTF (saving, copying) and as a
// QTextDocument (showing, printing), so that both say the same.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QTextDocument;

// A piece of text in one font size and style.
struct CReportRun
{
    QString text;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool SameStyle(const CReportRun &other) const
    {
        return pointSize == other.pointSize && bold == other.bold && italic == other.italic
            && underline == other.underline;
    }
};

// A paragraph: its runs in order. Every paragraph begins with a run of blanks at 7 points.
struct CReportParagraph
{
    std::vector<CReportRun> runs;

    QString Text() const;
};

class CReportDocument
{
public:
    // The size of the blanks that open every paragraph.
    static constexpr int kLeadPointSize = 7;
    // The font every run is shown in.
    static const QString &FontFamily();

    // An empty text: one paragraph holding the blanks that open it.
    CReportDocument();

    // Starts again with the empty text.
    void Clear();
    // Appends a line: a new paragraph when asked, else the text continues the last paragraph.
    // The text is followed by a blank.
    void AppendLine(const QString &text, int pointSize, bool newParagraph, bool bold, bool italic,
                    bool underline);
    // Appends a line in a new paragraph, after indent + 1 blocks of blanks (none for a negative
    // indent).
    void AppendIndentedLine(const QString &text, int pointSize, int indent, bool bold, bool italic,
                            bool underline);

    const std::vector<CReportParagraph> &GetParagraphs() const { return m_paragraphs; }
    // The paragraphs' texts joined by line feeds.
    QString ToPlainText() const;
    // The part from (paragraph, character) to (paragraph, character), positions within the
    // paragraphs' texts; positions are clamped to the text.
    CReportDocument Slice(int firstParagraph, int firstOffset, int lastParagraph,
                          int lastOffset) const;

private:
    void AddRun(CReportParagraph &paragraph, CReportRun run);
    void StartParagraph(int leadBlanks);

    std::vector<CReportParagraph> m_paragraphs;
};

// The description as RTF: every font used is in the font table, and "\", "{", "}", tabs and
// characters outside printable ASCII are escaped, so that any text survives.
QByteArray RenderReportRtf(const CReportDocument &report);
// The description as the content of a text document: one block per paragraph, one fragment per
// run, so that positions in the document are positions in the paragraphs' texts.
void RenderReportTextDocument(const CReportDocument &report, QTextDocument &document);
