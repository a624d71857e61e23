/*
 * Builds the report as paragraphs of styled runs, merging a run into the previous one when their
 * styles match, and renders that same list either as RTF bytes or as QTextDocument blocks. Each
 * paragraph usually opens with a run of blanks at the lead point size, and Slice cuts by character
 * offsets over the paragraph's joined run texts. LineText turns control characters into blanks
 * before any text is stored, so no stored text can break a paragraph and both renderers give one
 * block per paragraph.
 */
#include "reports/report_document.h"

#include "framework/files/windows_1252.h"

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>

namespace {

// Blanks that open a paragraph: the writers put five after a control word that eats one.
constexpr int kParagraphLead = 4;
// Each indent level adds five blanks: indent 0 gives (0+1)*5-1 = 4 blanks, the same as
// kParagraphLead, and indent 2 gives 14.
constexpr int kIndentBlock = 5;

// Line ends and other control characters cannot stand inside a line; they show as blanks.
QString LineText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Tabs are kept, and AppendEscaped writes them as \tab; C0 controls, DEL and the Unicode
        // line and paragraph separators become blanks.
        if ((u < 0x20 && u != u'\t') || u == 0x7f || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return out;
}

void AppendEscaped(QByteArray &rtf, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            rtf += "\\\\";
            break;
        case u'{':
            rtf += "\\{";
            break;
        case u'}':
            rtf += "\\}";
            break;
        case u'\t':
            rtf += "\\tab ";
            break;
        default:
            if (u >= 0x20 && u < 0x7f) {
                rtf += char(u);
            } else {
                // \uN takes a signed 16-bit number; the Windows-1252 byte that follows (or "?")
                // is what a reader without Unicode shows instead.
                rtf += "\\u";
                rtf += QByteArray::number(int(std::int16_t(u)));
                // A lone surrogate has no Windows-1252 byte, so "?" is used in its place.
                const QByteArray fallback
                    = c.isSurrogate() ? QByteArray("?") : EncodeWindows1252(QStringView(&c, 1));
                rtf += "\\'";
                // toHex writes each byte as two hex digits, the form that \' reads.
                rtf += fallback.toHex();
            }
            break;
        }
    }
}

} // namespace

QString CReportParagraph::Text() const
{
    QString text;
    for (const CReportRun &run : runs)
        text += run.text;
    return text;
}

const QString &CReportDocument::FontFamily()
{
    static const QString family = QStringLiteral("Arial");
    return family;
}

CReportDocument::CReportDocument()
{
    // Through Clear, a new document already holds one lead paragraph, which AppendLine continues
    // when newParagraph is false.
    Clear();
}

void CReportDocument::Clear()
{
    m_paragraphs.clear();
    // Clear always leaves one paragraph, which AppendLine's back() and the clamp to count - 1 in
    // Slice rely on.
    StartParagraph(kParagraphLead);
}

void CReportDocument::StartParagraph(int leadBlanks)
{
    CReportParagraph paragraph;
    // A zero or negative lead gives a paragraph with no runs; AppendIndentedLine asks for this
    // with a negative indent.
    if (leadBlanks > 0) {
        CReportRun lead;
        lead.text = QString(leadBlanks, QLatin1Char(' '));
        lead.pointSize = kLeadPointSize;
        paragraph.runs.push_back(lead);
    }
    m_paragraphs.push_back(std::move(paragraph));
}

void CReportDocument::AddRun(CReportParagraph &paragraph, CReportRun run)
{
    // Only the last run is compared, so "a " followed by "b " in the same style become the single
    // run "a b ".
    if (!paragraph.runs.empty() && paragraph.runs.back().SameStyle(run))
        paragraph.runs.back().text += run.text;
    else
        paragraph.runs.push_back(std::move(run));
}

void CReportDocument::AppendLine(const QString &text, int pointSize, bool newParagraph, bool bold,
                                 bool italic, bool underline)
{
    if (newParagraph)
        StartParagraph(kParagraphLead);
    AddRun(m_paragraphs.back(),
           {LineText(text) + QLatin1Char(' '), pointSize, bold, italic, underline});
}

void CReportDocument::AppendIndentedLine(const QString &text, int pointSize, int indent, bool bold,
                                         bool italic, bool underline)
{
    // A negative indent gives no lead at all; any other indent uses the block formula.
    StartParagraph(indent < 0 ? 0 : (indent + 1) * kIndentBlock - 1);
    AddRun(m_paragraphs.back(),
           {LineText(text) + QLatin1Char(' '), pointSize, bold, italic, underline});
}

QString CReportDocument::ToPlainText() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_paragraphs.size()));
    for (const CReportParagraph &paragraph : m_paragraphs)
        lines.append(paragraph.Text());
    return lines.join(QLatin1Char('\n'));
}

CReportDocument CReportDocument::Slice(int firstParagraph, int firstOffset, int lastParagraph,
                                       int lastOffset) const
{
    CReportDocument slice;
    // The default constructor has already added a lead paragraph; clearing it leaves only the cut
    // paragraphs in the slice.
    slice.m_paragraphs.clear();
    const int count = int(m_paragraphs.size());
    // Paragraph indices outside the text are pulled into it, and the last one is never before the
    // first.
    firstParagraph = std::clamp(firstParagraph, 0, count - 1);
    lastParagraph = std::clamp(lastParagraph, firstParagraph, count - 1);
    for (int p = firstParagraph; p <= lastParagraph; ++p) {
        const CReportParagraph &source = m_paragraphs[std::size_t(p)];
        const int length = int(source.Text().size());
        const int from = p == firstParagraph ? std::clamp(firstOffset, 0, length) : 0;
        // Offsets apply only in the first and last paragraphs, and to is never below from;
        // paragraphs in between are copied whole.
        const int to = p == lastParagraph ? std::clamp(lastOffset, from, length) : length;
        CReportParagraph part;
        int position = 0;
        for (const CReportRun &run : source.runs) {
            // Each run is intersected with [from, to): with runs "    " and "abc " and the range 5
            // to 7, the second run starts at position 4 and gives mid(1, 2) = "bc", while the lead
            // run is skipped; each piece keeps the style of its run.
            const int start = std::max(from, position);
            const int end = std::min(to, position + int(run.text.size()));
            if (start < end) {
                CReportRun piece = run;
                piece.text = run.text.mid(start - position, end - start);
                part.runs.push_back(std::move(piece));
            }
            position += int(run.text.size());
        }
        slice.m_paragraphs.push_back(std::move(part));
    }
    return slice;
}

QByteArray RenderReportRtf(const CReportDocument &report)
{
    // One font, f0, and code page 1252 are declared; every run selects \f0, so this single table
    // entry covers all of them.
    QByteArray rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset0 "
        + report.FontFamily().toLatin1() + ";}}\n{\\colortbl\\red0\\green0\\blue0;}\n\\deflang1033";
    bool first = true;
    for (const CReportParagraph &paragraph : report.GetParagraphs()) {
        // \par goes only between paragraphs, and one more closes the last.
        if (!first)
            rtf += "\n\\par";
        first = false;
        for (const CReportRun &run : paragraph.runs) {
            // \plain clears the previous run's bold, italic and underline, and \fs counts
            // half-points, so 10 pt is written as \fs20.
            rtf += "\\plain\\f0\\fs" + QByteArray::number(run.pointSize * 2);
            if (run.bold)
                rtf += "\\b";
            if (run.italic)
                rtf += "\\i";
            if (run.underline)
                rtf += "\\ul";
            // This blank ends the control word and is consumed by the reader, so a leading blank
            // in the run's text is kept.
            rtf += ' ';
            AppendEscaped(rtf, run.text);
        }
    }
    rtf += "\n\\par }";
    return rtf;
}

void RenderReportTextDocument(const CReportDocument &report, QTextDocument &document)
{
    document.clear();
    document.setUndoRedoEnabled(false);
    QFont font(CReportDocument::FontFamily());
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const CReportParagraph &paragraph : report.GetParagraphs()) {
        // The cleared document already has one empty block, so a new block is inserted only
        // between paragraphs; block i is then paragraph i.
        if (!first)
            cursor.insertBlock(QTextBlockFormat());
        first = false;
        for (const CReportRun &run : paragraph.runs) {
            QTextCharFormat format;
            // Each run sets its whole format, so no style carries over from the run before.
            format.setFontFamilies({CReportDocument::FontFamily()});
            format.setFontPointSize(run.pointSize);
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
}
