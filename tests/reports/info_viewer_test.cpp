// The Info Viewer on generated models: the analysis information report, saving, copying,
// printing, scrolling, captions and the log windows.
#include "document/document_open_environment.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "reports/info_viewer.h"
#include "widgets/file_dialog.h"

#include "qt_printers.h"
#include "rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Opens Info Viewers (in an MDI area, as the program does) when the document asks for one.
class ViewerShell : public CLumiscopeDoc::Shell
{
public:
    // Each settings id gets its own key under one fixed test path, e.g. id 7 becomes
    // "Software\Test\7", so tests never reach real stored settings.
    QString BuildSettingsKey(int settingsId) const override
    {
        return QStringLiteral("Software\\Test\\%1").arg(settingsId);
    }
    // Only the Info Viewer kind is opened and any other kind is refused with false. The log
    // windows of the later tests also land in frames, so the document opens them through this same
    // kind.
    bool OpenWindow(CLumiscopeDoc &document, int windowKind) override
    {
        if (windowKind != CLumiscopeDoc::kInfoViewerWindow)
            return false;
        auto *frame = new CInfoViewerFrame;
        // The frame deletes itself when closed. Because frames holds QPointers, a closed frame
        // then reads as null, which the caption test relies on.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // The factory captures the document by reference and builds the view as a child of the
        // widget the frame passes in. If creation fails, the frame is deleted here because the
        // area never took it.
        if (!frame->OnCreateClient(&document, [&document](QWidget *parent) {
                return new CInfoViewer(&document, parent);
            })) {
            delete frame;
            return false;
        }
        // Order matters: the frame is added to the area and shown before the view's
        // OnInitialUpdate, so the view is set up once it has its window.
        area.addSubWindow(frame);
        frame->show();
        frame->GetView()->OnInitialUpdate();
        // Frames are kept in opening order, so Viewer(0) is the first window a test opened and
        // Viewer(2) the third.
        frames.push_back(frame);
        return true;
    }
    bool RunSelectSupportLayerDialog(CLumiscopeDoc &, int, int) override { return false; }
    void LastResultsDocumentClosed() override { }

    // Returns null both for an index past the end and for a frame already deleted, whose QPointer
    // has cleared. The cast also yields null if the frame's view is not a CInfoViewer.
    CInfoViewer *Viewer(std::size_t i) const
    {
        return i < frames.size() && frames[i] ? qobject_cast<CInfoViewer *>(frames[i]->GetView())
                                              : nullptr;
    }

    // The area owns the subwindows. Being declared before frames, it is destroyed after the
    // QPointers are gone.
    QMdiArea area;
    std::vector<QPointer<CInfoViewerFrame>> frames;
};

// Each test gets a fresh shell and a scripted file dialog; the base class supplies path() for
// files and the messages list.
class InfoViewerTest : public DocumentOpenEnvironment
{
protected:
    void SetUp() override
    {
        DocumentOpenEnvironment::SetUp();
        CLumiscopeDoc::SetShell(&shell);
        // The runner replaces the real file dialog. It records the proposed name, the default
        // extension and the filters, then accepts answer. An empty answer acts as Cancel by
        // returning false.
        m_oldRunner = CKSFileDialog::SetRunner([this](CKSFileDialog &dialog, QStringList &chosen) {
            proposed << dialog.GetFileName();
            dialogs.push_back({dialog.GetDefaultExtension(), dialog.GetNameFilters()});
            if (answer.isEmpty())
                return false;
            chosen = {answer};
            return true;
        });
    }
    // Undoes SetUp in reverse order, restoring the previous runner and detaching the shell before
    // the base teardown, so no later code reaches this fixture's shell after it is gone.
    void TearDown() override
    {
        CKSFileDialog::SetRunner(m_oldRunner);
        CLumiscopeDoc::SetShell(nullptr);
        DocumentOpenEnvironment::TearDown();
    }

    // A tunnel of two materials (the second Hoek-Brown) with bolts, a liner and joints; the
    // opening is excavated in stage 2.
    fixtures::FixtureResult WriteModel(const QString &name, int stages = 3)
    {
        // The report test below expects four yielded bolt elements on stages 2 and 3, matching
        // these four bolts.
        fixtures::SupportSetup support;
        support.hoekBrown = true;
        support.bolts = 4;
        support.liner = true;
        support.joints = true;
        // The field's 10 and 0.5 appear in the report as sigma one 10 MPa and sigma three 5 MPa,
        // i.e. 10 × 0.5.
        return FixtureBuilder()
            .opening(ElementKind::Tri3, 400)
            .materialBoundary()
            .kirschField(10, 0.5)
            .stages(stages)
            .support(support)
            .write(path(name));
    }
    bool Open(CLumiscopeDoc &doc, const fixtures::FixtureResult &fx)
    {
        // Fails on either a fixture that could not be written or a document that would not open.
        // The path name is set only afterwards, so captions and proposed save names come from the
        // model file.
        if (!fx.ok || !doc.OnOpenDocument(fx.modelFile))
            return false;
        doc.SetPathName(fx.modelFile);
        return true;
    }
    // The viewer's paragraphs without the blanks that open them and the one after the text.
    static QStringList Lines(const CInfoViewer &viewer)
    {
        QStringList lines;
        for (const CReportParagraph &paragraph : viewer.GetReport().GetParagraphs()) {
            // Drops the four leading characters and the trailing one, e.g. "    Document Name "
            // becomes "Document Name". Deeper indentation survives as leading spaces.
            QString text = paragraph.Text().mid(4);
            text.chop(1);
            lines << text;
        }
        return lines;
    }

    // answer is what the scripted dialog returns; proposed and dialogs collect what each dialog
    // was opened with, in call order.
    ViewerShell shell;
    QString answer;
    QStringList proposed;
    std::vector<std::pair<QString, QStringList>> dialogs;

private:
    CKSFileDialog::Runner m_oldRunner;
};

TEST_F(InfoViewerTest, ReportOfAGeneratedModelHoldsItsSectionsWithTheModelsNumbers)
{
    const auto fx = WriteModel("tunnel");
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx)) << messages.join('\n').toStdString();
    // Stage 2 has been shown in a window: its boundary measures exist.
    doc.UpdateStageSupportRecords(1);
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    // The viewer's own title is only the kind. The frame's caption adds the document name and
    // number, as the caption test shows.
    EXPECT_EQ(viewer->windowTitle(), "InfoViewer");
    const QStringList lines = Lines(*viewer);
    // The sections in their order.
    const QStringList sections = {"Vexelo Analysis Information",
                                  "Project Settings",
                                  "Field Stress",
                                  "Mesh",
                                  "Mesh Quality",
                                  "Material Properties",
                                  "Areas of Excavated and Filled Elements",
                                  "Excavation Areas",
                                  "Liner Properties",
                                  "Joint Properties",
                                  "Bolt Properties",
                                  "Displacements",
                                  "Yielded Elements",
                                  "List of All Coordinates"};
    // Each section is searched for after the previous one's index, starting from 0. std::max keeps
    // at from falling back to -1 when a section is missing, so a missing section fails only its
    // own check.
    qsizetype at = -1;
    for (const QString &section : sections) {
        const qsizetype found = lines.indexOf(section, at + 1);
        EXPECT_GT(found, at) << section.toStdString();
        at = std::max(at, found);
    }
    const QStringList expected = {
        QDir::toNativeSeparators(fx.modelFile),
        "   Project Title: Lumiscope fixture",
        "   Number of Stages: 3",
        "   Units: Metric, stress as MPa",
        "Sigma one: 10 MPa (compression positive)",
        "Sigma three: 5 MPa (compression positive)",
        QStringLiteral("Number of elements on Stage 1: %1").arg(fx.mesh.elementCount()),
        "Material: Rock",
        "Peak cohesion: 10.5 MPa",
        "Material: Damaged rock",
        "Failure criterion: Hoek-Brown",
        "Compressive strength 50 MPa",
        "mb parameter: 2.5 ",
        "s parameter: 0.004 ",
        "Stage 2",
        "Liner: Shotcrete 1",
        "Joint: Joint 1",
        "Bolt name: Rockbolt 1",
        "Fully bonded bolt",
        "Yielded Bolt Elements",
        "Number of yielded bolt elements on Stage 1: 0",
        "Number of yielded bolt elements on Stage 2: 4",
        "Number of yielded bolt elements on Stage 3: 4",
    };
    // This checks presence anywhere, not position. Order is checked only for the section headings
    // above.
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The opening's elements leave the first material in stage 2, and the stage that was shown
    // has its areas; the one not shown says so.
    const qsizetype excavated = lines.indexOf("   Material: Rock, Area Excavated: 76.537 m2");
    EXPECT_GT(excavated, lines.indexOf("Areas of Excavated and Filled Elements"));
    const qsizetype original = lines.indexOf("Original Un-deformed Areas");
    // Guards the mid below, which takes the four lines right after the heading. The boundary
    // numbers agree with a 100 m square: 4 × 100 = 400 and 100 × 100 = 10000.
    ASSERT_GT(original, 0);
    EXPECT_EQ(lines.mid(original + 1, 4),
              QStringList({"   Excavation Area: 76.537 m2", "   Excavation Perimeter: 31.214 m",
                           "   External Boundary Area: 10000.000 m2",
                           "   External Boundary Perimeter: 400.000 m"}));
    // Searching from original skips the "Stage 2" lines in the earlier sections. This stage shows
    // values because of the UpdateStageSupportRecords(1) call, while the later "not available"
    // line belongs to the unshown stage 3.
    const qsizetype stage2 = lines.indexOf("Stage 2", original);
    ASSERT_GT(stage2, original);
    EXPECT_TRUE(lines[stage2 + 1].startsWith("   Excavation Area: "))
        << lines[stage2 + 1].toStdString();
    EXPECT_TRUE(lines.mid(stage2).contains(
        "   Values not available until this stage is viewed in a window"));
    // Only files carry what the report shows: no messages on the way.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(InfoViewerTest, SaveAsRtfWritesWhatUnrtfReadsBackAsTheShownText)
{
    const QString missing = rtfreader::MissingReaderMessage();
    // An empty message means the external RTF reader the test needs is present.
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    const auto fx = WriteModel("saved");
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    // A non-empty answer makes the scripted dialog accept. The out directory is created first
    // because the save goes into it.
    answer = path("out/report.rtf");
    QDir().mkpath(path("out"));
    EXPECT_TRUE(viewer->onCommand(CInfoViewer::kSaveAsRtf));
    // The dialog proposed the model's name with the extension and the RTF filter.
    ASSERT_EQ(proposed.size(), 1);
    // chopped(3) assumes a three-letter model extension and keeps the dot, so only the extension
    // is swapped.
    EXPECT_EQ(proposed[0], fx.modelFile.chopped(3) + "rtf");
    EXPECT_EQ(dialogs[0].first, "rtf");
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    EXPECT_EQ(rtf, RenderReportRtf(viewer->GetReport()));
    QStringList paragraphs;
    QString error;
    // The reader gets path("out") as its working directory.
    ASSERT_TRUE(rtfreader::ReadParagraphs(rtf, path("out"), paragraphs, error))
        << error.toStdString();
    // The text shown in the window.
    const QString shown = viewer->GetTextControl()->document()->toPlainText();
    // Both sides pass through the same normalization before the comparison, and std::string gives
    // readable failure output.
    EXPECT_EQ(rtfreader::Normalized(paragraphs).join('\n').toStdString(),
              rtfreader::Normalized(shown.split('\n')).join('\n').toStdString());

    // Cancel writes nothing.
    answer.clear();
    // The earlier file is removed first, so a leftover from the first save cannot satisfy the
    // check.
    QFile::remove(path("out/report.rtf"));
    viewer->onCommand(CInfoViewer::kSaveAsRtf);
    EXPECT_FALSE(QFile::exists(path("out/report.rtf")));
}

TEST_F(InfoViewerTest, SaveAsTextWritesTheSelectionOrEverythingWithWindowsLineEnds)
{
    // One stage keeps the report short.
    const auto fx = WriteModel("text", 1);
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    answer = path("all.txt");
    viewer->onCommand(CInfoViewer::kSaveAsText);
    EXPECT_EQ(proposed.value(0), fx.modelFile.chopped(3) + "txt");
    QFile all(answer);
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    const QByteArray whole = all.readAll();
    // The whole file equals the report's plain text with each "\n" turned into "\r\n", as Latin-1
    // bytes.
    EXPECT_EQ(whole, viewer->GetReport().ToPlainText().replace('\n', "\r\n").toLatin1());

    // Select the second and third paragraphs' text.
    QTextEdit *text = viewer->GetTextControl();
    // The cursor starts at block 1, extends two blocks to block 3, then to that block's end,
    // selecting blocks 1 to 3 whole.
    QTextCursor cursor(text->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 2);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    answer = path("part.txt");
    viewer->onCommand(CInfoViewer::kSaveAsText);
    QFile part(answer);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    // Saved lines keep their leading spaces and trailing blank, are joined by "\r\n", and have no
    // line end after the last one.
    EXPECT_EQ(part.readAll(), "    Vexelo Analysis Information \r\n     \r\n    Document Name ");

    // A place that cannot be written is said, and nothing else happens.
    answer = fx.modelFile + "/x.txt";
    EXPECT_FALSE(viewer->SaveAsText(answer));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Unable to save the file:\n")) << messages[0].toStdString();
}

TEST_F(InfoViewerTest, CopyPutsRtfAndPlainTextOnTheClipboard)
{
    const auto fx = WriteModel("copy", 1);
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    QTextEdit *text = viewer->GetTextControl();
    // Nothing selected: everything is copied and the selection stays empty.
    viewer->onCommand(CInfoViewer::kCopy);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), viewer->GetReport().ToPlainText());
    EXPECT_EQ(data->data("text/rtf"), RenderReportRtf(viewer->GetReport()));
    EXPECT_FALSE(text->textCursor().hasSelection());

    // A selection inside the title: only it, with its style.
    QTextCursor cursor(text->document()->findBlockByNumber(1));
    // Block 1 is the title. Its four leading spaces plus the first word and its space make 11
    // characters, and the next 8 are "Analysis".
    cursor.setPosition(cursor.position() + 11);
    cursor.setPosition(cursor.position() + 8, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    viewer->onCommand(CInfoViewer::kCopy);
    data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), "Analysis");
    const QByteArray rtf = data->data("text/rtf");
    // In RTF, \fs counts half-points, so \fs36 is the title's 18 pt, in bold italic.
    EXPECT_TRUE(rtf.contains("\\fs36\\b\\i Analysis")) << rtf.toStdString();
    // Ctrl+C typed into the text copies the same.
    QApplication::clipboard()->clear();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "Analysis");
    EXPECT_EQ(data->data("text/rtf"), rtf);
}

TEST_F(InfoViewerTest, PrintingPutsTheTextOnPdfPages)
{
    const auto fx = WriteModel("print");
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    QPrinter printer(QPrinter::HighResolution);
    // PDF output goes to a file, so printing needs no dialog.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("report.pdf"));
    ASSERT_TRUE(viewer->PrintDocument(printer));
    QFile pdf(path("report.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page layout places the text: the paper keeps only what the printer cannot reach.
    EXPECT_EQ(printer.pageLayout().margins(), printer.pageLayout().minimumMargins());
    // Read back by pdftotext: the pages hold the report's text, from its title to its end.
    QProcess pdftotext;
    // With "-layout" and "-" as the output, pdftotext writes to stdout; the wait allows up to 60
    // seconds.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path("report.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000))
        << "pdftotext (package poppler-utils) did not run";
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Pages are split on form feeds. SkipEmptyParts drops the empty piece after the last page's
    // feed, so the count is the number of printed pages.
    const QStringList pages = printed.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2);
    for (const QString &line :
         {QStringLiteral("Vexelo Analysis Information"), QStringLiteral("Material: Damaged rock"),
          QStringLiteral("Number of yielded bolt elements on Stage 3: 4")})
        EXPECT_TRUE(printed.contains(line)) << line.toStdString();
}

TEST_F(InfoViewerTest, ScrollCommandsMoveByLinesAndPages)
{
    const auto fx = WriteModel("scroll");
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    // A 400 px tall area makes the report longer than the window. processEvents lets the show and
    // maximize take effect before the scroll bar is read.
    shell.area.resize(1600, 400);
    shell.area.show();
    shell.frames[0]->showMaximized();
    QCoreApplication::processEvents();
    QTextEdit *text = viewer->GetTextControl();
    // The first paragraph whose top is in the window (every paragraph is one line here).
    auto firstVisibleBlock = [text] {
        const int top = text->verticalScrollBar()->value();
        QAbstractTextDocumentLayout *layout = text->document()->documentLayout();
        for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
            if (layout->blockBoundingRect(b).top() >= top - 1)
                return b.blockNumber();
        return -1;
    };
    ASSERT_EQ(text->verticalScrollBar()->value(), 0);
    // PageDown as the user types it.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_PageDown);
    // At this window height a page down lands on block 10. The Down key and kLineUp then move the
    // view itself by one line each, not just the caret.
    EXPECT_EQ(firstVisibleBlock(), 10);
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_EQ(firstVisibleBlock(), 11);
    viewer->onCommand(CInfoViewer::kLineUp);
    EXPECT_EQ(firstVisibleBlock(), 10);
    // Ctrl+PageUp returns to the very top, which the scroll value 0 confirms.
    QTest::keyClick(text, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(firstVisibleBlock(), 0);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
}

TEST_F(InfoViewerTest, CaptionsNumberTheWindowsAndNameWhatTheyShow)
{
    const auto fx = WriteModel("caption", 1);
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    doc.OnLogFile();
    ASSERT_EQ(shell.frames.size(), 2u);
    // Two windows of one document are numbered :1 and :2 in opening order, with the window kind
    // after " - ".
    EXPECT_EQ(shell.frames[0]->windowTitle(), doc.GetTitle() + ":1 - InfoViewer");
    EXPECT_EQ(shell.frames[1]->windowTitle(), doc.GetTitle() + ":2 - Log File");
    doc.SetModifiedFlag(true);
    // Re-setting the same title re-applies the captions, so the modified flag now shows as a
    // trailing '*'.
    doc.SetTitle(doc.GetTitle());
    EXPECT_TRUE(shell.frames[1]->windowTitle().endsWith("Log File*"));
    // Closing the window by its command leaves one window, numbered no more.
    shell.Viewer(0)->onCommand(CInfoViewer::kClose);
    // Three passes are needed in this order: the posted close, the deferred deletion caused by
    // WA_DeleteOnClose, then the renumbering that is posted only after the frame ends.
    QCoreApplication::sendPostedEvents(); // the close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(); // the renumbering that follows the window's end
    EXPECT_FALSE(shell.frames[0]);
    ASSERT_TRUE(shell.frames[1]);
    // The remaining window is alone, so it loses its ":2" but keeps the '*'.
    EXPECT_EQ(shell.frames[1]->windowTitle(), doc.GetTitle() + " - Log File*");
}

TEST_F(InfoViewerTest, LogFileWindowShowsTheLogAndAMissingLogIsSaidOnce)
{
    const auto fx = WriteModel("logged", 2);
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OnLogFile();
    CInfoViewer *log = shell.Viewer(0);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->windowTitle(), "Log File");
    const QStringList lines = Lines(*log);
    EXPECT_EQ(lines.mid(1, 3),
              QStringList({"Log of Analysis", "# Analysis log", "STAGE NUMBER: 1"}));
    // A line beginning with "stage" stands out: 12 point bold underlined.
    const CReportRun &stageRun = log->GetReport().GetParagraphs()[3].runs.back();
    EXPECT_TRUE(stageRun.bold && stageRun.underline && stageRun.pointSize == 12);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc.GetInfoReportMode(), 0);

    // Without the log: one message naming the file looked for, and an empty window.
    ASSERT_TRUE(QFile::remove(fx.logFile));
    doc.OnLogFile();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to read .log file\n" + QDir::toNativeSeparators(fx.logFile));
    ASSERT_TRUE(shell.Viewer(1));
    EXPECT_EQ(shell.Viewer(1)->GetReport().ToPlainText(), "    ");
    // The next Info Viewer shows the analysis information again.
    doc.OpenInfoViewer();
    ASSERT_TRUE(shell.Viewer(2));
    EXPECT_TRUE(Lines(*shell.Viewer(2)).contains("Vexelo Analysis Information"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(InfoViewerTest, GroundwaterLogWindowOfAGroundwaterModel)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2)
                        .linearField()
                        .stages(2)
                        .groundwater(fixtures::Groundwater::WithStress)
                        .write(path("water"));
    // The fixture's own error is printed if writing failed.
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx)) << messages.join('\n').toStdString();
    // updateCommand must report true for this command id and mark it enabled for a model with a
    // groundwater analysis.
    QBX_CommandUI groundwaterLog {44384};
    EXPECT_TRUE(doc.updateCommand(groundwaterLog));
    EXPECT_TRUE(groundwaterLog.enabled);
    doc.OnGroundwaterLogFile();
    CInfoViewer *log = shell.Viewer(0);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->windowTitle(), "Log File");
    EXPECT_EQ(Lines(*log).mid(1, 3),
              QStringList(
                  {"Log of Analysis", "Iteration History", "iteration number:1\tConvergence:0.1"}));
    ASSERT_TRUE(QFile::remove(fx.groundwaterLogFile));
    doc.OnGroundwaterLogFile();
    // The list must hold exactly this one message, naming the .low file in native separators.
    EXPECT_EQ(messages,
              QStringList({"Unable to read .low file\n"
                           + QDir::toNativeSeparators(fx.groundwaterLogFile)}));

    // A model without a finite-element groundwater analysis has no groundwater log.
    const auto dry = WriteModel("dry", 1);
    CLumiscopeDoc other;
    ASSERT_TRUE(Open(other, dry));
    QBX_CommandUI none {44384};
    // A model from WriteModel has no groundwater analysis, so the same command is disabled.
    other.updateCommand(none);
    EXPECT_FALSE(none.enabled);
}

TEST_F(InfoViewerTest, AModelArchiveWithoutALogNamesTheEntryItLookedFor)
{
    fixtures::FixtureBuilder builder;
    // logs(false) writes no log files, and archive() packs the model, which is then opened through
    // archiveFile.
    builder.rectangle(ElementKind::Tri3, 4, 2).linearField().stages(1).logs(false).archive();
    const auto fx = builder.write(path("archived"));
    ASSERT_TRUE(fx.ok);
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.archiveFile)) << messages.join('\n').toStdString();
    doc.SetPathName(fx.archiveFile);
    // Messages from opening are cleared, so only the log failure is compared.
    messages.clear();
    doc.OnLogFile();
    // The message names the missing entry and, in parentheses, the archive it was looked for in.
    EXPECT_EQ(messages,
              QStringList({"Unable to read .log file\nmodel.log (in "
                           + QDir::toNativeSeparators(fx.archiveFile) + ")"}));
}

TEST_F(InfoViewerTest, ContextMenuOffersTheViewersCommands)
{
    const auto fx = WriteModel("menu", 1);
    CLumiscopeDoc doc;
    ASSERT_TRUE(Open(doc, fx));
    doc.OpenInfoViewer();
    CInfoViewer *viewer = shell.Viewer(0);
    ASSERT_TRUE(viewer);
    // The area is shown so the popup has a visible parent; the point is given relative to the
    // viewer.
    shell.area.show();
    viewer->ShowContextMenu(QPoint(10, 10));
    QMenu *menu = viewer->GetContextMenu();
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              QStringList({"&Copy", "-", "&Save as .rtf file...", "Save as .txt file...", "-",
                           "Close Info&viewer"}));
    // Choosing Copy by its key in the open menu copies the text.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(menu->isVisible());
    // Pressing C chooses the "&Copy" action by its mnemonic. The menu then closes, and the whole
    // report is copied since nothing is selected.
    QTest::keyClick(menu, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), viewer->GetReport().ToPlainText());
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
