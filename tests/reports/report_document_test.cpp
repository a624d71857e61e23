// The description of an Info Viewer text and its two renderings: RTF and a text document.
#include "reports/report_document.h"

#include "rtf_reader.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A report with every kind of line, and texts that RTF must escape.
CReportDocument SampleReport()
{
    CReportDocument report;
    // By what the tests below check, the four flags are new paragraph, bold, italic and underline;
    // this title starts a paragraph in bold italic at 18 points.
    report.AppendLine(QStringLiteral("Vexelo Analysis Information"), 18, true, true, true, false);
    report.AppendLine(QString(), 10, true, false, false, false);
    report.AppendLine(QStringLiteral("Document Name"), 12, true, true, false, true);
    // Backslashes and braces are the characters RTF must escape.
    report.AppendLine(QStringLiteral("C:\\models\\{tunnel}.fea"), 10, true, false, false, false);
    // False as the first flag appends to the previous paragraph, which gives "
    // C:\models\{tunnel}.fea continued ".
    report.AppendLine(QStringLiteral("continued"), 10, false, false, false, false);
    report.AppendLine(QStringLiteral("Material: Grès – 5 €"), 10, true, false, false, true);
    // Level 1 gives 2 × 5 − 1 = 9 leading blanks; the level 0 line below gets 5 − 1 = 4 plus its
    // own three, 7 in all.
    report.AppendIndentedLine(QStringLiteral("Young's modulus: 20000 MPa"), 10, 1, false, false,
                              false);
    // The tab must come out in RTF as \tab, and the 8 points are checked on paragraph 7.
    report.AppendIndentedLine(QStringLiteral("   1.5\t-2.25"), 8, 0, false, false, false);
    report.AppendLine(QStringLiteral("Critical Strength Reduction Factor: 1.3"), 10, true, true,
                      false, false);
    return report;
}

TEST(ReportDocument, LinesBecomeParagraphsOfStyledRuns)
{
    const CReportDocument report = SampleReport();
    const std::vector<CReportParagraph> &paragraphs = report.GetParagraphs();
    QStringList texts;
    for (const CReportParagraph &paragraph : paragraphs)
        texts << paragraph.Text();
    // Every paragraph opens with four blanks at 7 points (the first one holds nothing else);
    // an indented line with n + 1 blocks of five blanks less the one a control word takes;
    // every text is followed by a blank; a continued line joins the paragraph before it.
    EXPECT_EQ(texts,
              QStringList({"    ", "    Vexelo Analysis Information ", "     ",
                           "    Document Name ", "    C:\\models\\{tunnel}.fea continued ",
                           "    Material: Grès – 5 € ", "         Young's modulus: 20000 MPa ",
                           "       1.5\t-2.25 ", "    Critical Strength Reduction Factor: 1.3 "}));
    // runs.back() is the styled text, while runs.front() is the run of leading blanks.
    const CReportRun &title = paragraphs[1].runs.back();
    EXPECT_EQ(title.pointSize, 18);
    EXPECT_TRUE(title.bold && title.italic && !title.underline);
    EXPECT_EQ(paragraphs[1].runs.front().pointSize, CReportDocument::kLeadPointSize);
    const CReportRun &heading = paragraphs[3].runs.back();
    EXPECT_TRUE(heading.bold && heading.underline && heading.pointSize == 12);
    // Paragraph 7 is the level 0 indented line, written at 8 points.
    EXPECT_EQ(paragraphs[7].runs.back().pointSize, 8);
}

TEST(ReportDocument, LineEndsInsideATextShowAsBlanks)
{
    CReportDocument report;
    // \n, \r and the control byte 0x01 each become one blank: after "a b c" come the blank for
    // 0x01 and the trailing blank.
    report.AppendLine(QStringLiteral("a\nb\rc\x01"), 10, true, false, false, false);
    EXPECT_EQ(report.GetParagraphs().back().Text(), "    a b c  ");
}

TEST(ReportDocument, RtfEscapesItsTextAndDefinesEveryFontItUses)
{
    const QByteArray rtf = RenderReportRtf(SampleReport());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.endsWith("\n\\par }"));
    // Each backslash and brace gets a backslash before it; the C++ literal doubles every backslash
    // once more.
    EXPECT_TRUE(rtf.contains("C:\\\\models\\\\\\{tunnel\\}.fea"));
    // Outside ASCII: the character's number and its Windows-1252 byte for older readers.
    EXPECT_TRUE(rtf.contains("Gr\\u232\\'e8s \\u8211\\'96 5 \\u8364\\'80"));
    // The tab becomes the control word \tab, ended by a blank.
    EXPECT_TRUE(rtf.contains("1.5\\tab -2.25"));
    // Fails once per byte above 0x7F, so every character outside ASCII must be written as an
    // escape.
    for (const char c : rtf)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "a byte outside ASCII";

    // Every font number used is in the font table.
    QSet<QString> defined;
    // Captures the run of brace groups inside {\fonttbl ...}; [^}]* only matches groups that hold
    // no nested brace.
    const QRegularExpression table(QStringLiteral("\\{\\\\fonttbl((?:\\{[^}]*\\})*)\\}"));
    const QRegularExpressionMatch tableMatch = table.match(QString::fromLatin1(rtf));
    ASSERT_TRUE(tableMatch.hasMatch());
    // Each table group starts with its font number, such as f0, which goes into the defined set.
    const QRegularExpression font(QStringLiteral("\\{\\\\(f\\d+)"));
    for (auto it = font.globalMatch(tableMatch.captured(1)); it.hasNext();)
        defined.insert(it.next().captured(1));
    // Only the text after the table is searched, so the definitions are not counted as uses.
    const QString body = QString::fromLatin1(rtf).mid(tableMatch.capturedEnd());
    const QRegularExpression used(QStringLiteral("\\\\(f\\d+)(?![a-z])"));
    int uses = 0;
    for (auto it = used.globalMatch(body); it.hasNext(); ++uses)
        EXPECT_TRUE(defined.contains(it.next().captured(1)));
    // At least one use is required, so the loop above really checked something.
    EXPECT_GT(uses, 0);
}

TEST(ReportDocument, UnrtfReadsTheWrittenRtfBackToTheSameText)
{
    // An empty message means unrtf was found; otherwise the message names the package to install.
    const QString missing = rtfreader::MissingReaderMessage();
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CReportDocument report = SampleReport();
    QStringList paragraphs;
    QString error;
    ASSERT_TRUE(
        rtfreader::ReadParagraphs(RenderReportRtf(report), folder.path(), paragraphs, error))
        << error.toStdString();
    // Both sides go through Normalized because unrtf's HTML collapses blanks; ToPlainText
    // separates paragraphs with newlines.
    EXPECT_EQ(rtfreader::Normalized(paragraphs).join('\n').toStdString(),
              rtfreader::Normalized(report.ToPlainText().split('\n')).join('\n').toStdString());
}

TEST(ReportDocument, SliceKeepsThePartAndItsStyles)
{
    const CReportDocument report = SampleReport();
    // From inside the title to inside the heading.
    const CReportDocument slice = report.Slice(1, 11, 3, 12);
    ASSERT_EQ(slice.GetParagraphs().size(), 3u);
    EXPECT_EQ(slice.GetParagraphs()[0].Text(), "Analysis Information ");
    EXPECT_TRUE(slice.GetParagraphs()[0].runs.front().bold);
    EXPECT_EQ(slice.GetParagraphs()[1].Text(), "     ");
    EXPECT_EQ(slice.GetParagraphs()[2].Text(), "    Document");
    EXPECT_EQ(slice.ToPlainText(), "Analysis Information \n     \n    Document");
    // Positions beyond the text are clamped.
    EXPECT_EQ(report.Slice(-3, -1, 99, 99).ToPlainText(), report.ToPlainText());
}

TEST(ReportDocument, TextDocumentHoldsOneBlockPerParagraphInItsStyles)
{
    const CReportDocument report = SampleReport();
    QTextDocument document;
    RenderReportTextDocument(report, document);
    ASSERT_EQ(document.blockCount(), int(report.GetParagraphs().size()));
    EXPECT_EQ(document.toPlainText(), report.ToPlainText());
    // Block 1 is the title, since block 0 holds only the leading blanks.
    const QTextBlock title = document.findBlockByNumber(1);
    // The leading run and the title text differ in size, so they stay separate fragments and the
    // first one carries the leading size.
    const QTextCharFormat format = title.begin().fragment().charFormat();
    EXPECT_EQ(format.fontPointSize(), CReportDocument::kLeadPointSize);
    auto it = title.begin();
    ++it;
    const QTextCharFormat text = it.fragment().charFormat();
    EXPECT_EQ(text.fontPointSize(), 18);
    EXPECT_EQ(text.fontWeight(), QFont::Bold);
    EXPECT_TRUE(text.fontItalic());
    EXPECT_FALSE(text.fontUnderline());
    // The four leading blanks belong to the first fragment, so this one starts at the title text.
    EXPECT_EQ(it.fragment().text(), "Vexelo Analysis Information ");
}

} // namespace
