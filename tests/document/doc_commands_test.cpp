// Commands of the results document that act on the document as a whole, and what the document
// asks of the application for them.
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/bound_material.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QUrlQuery>

#include <QDir>

#include <gtest/gtest.h>

namespace {

class RecordingShell : public CLumiscopeDoc::Shell
{
public:
    QString BuildSettingsKey(int settingsId) const override
    {
        // Keys get a fixed test prefix, so a test can tell a key built by the shell from the
        // document's own default. For example, id 9301 gives "Software\Shell\9301".
        return QStringLiteral("Software\\Shell\\%1").arg(settingsId);
    }
    bool OpenWindow(CLumiscopeDoc &document, int windowKind) override
    {
        // The chart type and report mode are read during the call, not afterwards. The tests below
        // check that the document puts its own values back once the window is open.
        windows.push_back({windowKind, document.GetChartType(), document.GetInfoReportMode()});
        return true;
    }
    // Always declines, so no support-layer dialog is ever shown during these tests.
    bool RunSelectSupportLayerDialog(CLumiscopeDoc &, int, int) override { return false; }
    void LastResultsDocumentClosed() override { ++lastClosed; }

    struct Opened
    {
        int kind;
        int chartType;
        int reportMode;
    };
    std::vector<Opened> windows;
    int lastClosed = 0;
};

// Turns every report call into one text entry. A test can then compare the whole sequence of
// title, headings and body lines, with the layout number of each, as a single list.
class RecordingReport : public QBX_ReportViewer, public CLumiscopeDoc::ReportLines
{
public:
    void SelectAll() override { calls << "select all"; }
    void BeginRtf() override { calls << "begin"; }
    void ShowRtf() override { calls << "show"; }
    void SetWindowTitle(const QString &title) override { calls << "title " + title; }
    void AddLine(const QString &text, int layout) override
    {
        // Headings are stored as "heading <layout> <text>" and body lines as "line <layout>
        // <text>". For example, AddLine("Log of Analysis", 3) is stored as "heading 3 Log of
        // Analysis".
        calls << QStringLiteral("heading %1 %2").arg(layout).arg(text);
    }
    void WriteLine(const QString &text, int layout) override
    {
        calls << QStringLiteral("line %1 %2").arg(layout).arg(text);
    }
    QStringList calls;
};

// Puts in the recording shell and a message handler before each test. TearDown puts the previous
// shell and handler back, so later tests start from the state they expect.
class DocCommandsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_oldShell = CLumiscopeDoc::GetShell();
        CLumiscopeDoc::SetShell(&shell);
        // Every message box is answered Ok at once, so no test waits on a dialog. The texts are
        // kept in messages so tests can check them.
        m_oldHandler
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        // The shell and handler are restored before the temporary environment is torn down, which
        // is the reverse of the order used in SetUp.
        CLumiscopeDoc::SetShell(m_oldShell);
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }
    QString writeFile(const QString &name, const QByteArray &text)
    {
        // path() puts the file inside the test's temporary environment. The returned name is the
        // one the document is later told to read.
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return out.fileName();
    }

    RecordingShell shell;
    QStringList messages;

private:
    CLumiscopeDoc::Shell *m_oldShell = nullptr;
    QBX_MessageHandler m_oldHandler;
};

} // namespace

TEST_F(DocCommandsTest, SettingsKeysComeFromTheApplication)
{
    EXPECT_EQ(CLumiscopeDoc::BuildSettingsKey(9301), "Software\\Shell\\9301");
    // With no shell set, the document falls back to built-in keys, and these differ from one
    // settings id to another.
    CLumiscopeDoc::SetShell(nullptr);
    EXPECT_EQ(CLumiscopeDoc::BuildSettingsKey(9301),
              "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\DataTips");
    EXPECT_EQ(CLumiscopeDoc::BuildSettingsKey(9325),
              "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\UserDataEquations");
}

TEST_F(DocCommandsTest, LogCommandsOpenTheInfoViewerInTheirModeOnce)
{
    CLumiscopeDoc doc;
    EXPECT_TRUE(doc.onCommand(44055)); // "Log &File"
    EXPECT_TRUE(doc.onCommand(44384)); // groundwater "&Log file"
    EXPECT_TRUE(doc.onCommand(44104)); // "&Info Viewer"
    // Each of the three commands opens exactly one Info Viewer window.
    ASSERT_EQ(shell.windows.size(), 3u);
    EXPECT_EQ(shell.windows[0].kind, CLumiscopeDoc::kInfoViewerWindow);
    // Each window records the mode in force while it opened: 1 for the log file, 2 for the
    // groundwater log and 0 for the Info Viewer. Afterwards the document is back at mode 0.
    EXPECT_EQ(shell.windows[0].reportMode, 1);
    EXPECT_EQ(shell.windows[1].reportMode, 2);
    EXPECT_EQ(shell.windows[2].reportMode, 0);
    EXPECT_EQ(doc.GetInfoReportMode(), 0);
}

TEST_F(DocCommandsTest, ThreeDWindowIsOpenedAsAMeshView)
{
    CLumiscopeDoc doc;
    // While the 3D window opens, the document's chart type is 6080. Once the command returns, the
    // chart type is 6079 again.
    EXPECT_TRUE(doc.onCommand(44164));
    ASSERT_EQ(shell.windows.size(), 1u);
    EXPECT_EQ(shell.windows[0].kind, CLumiscopeDoc::kMeshViewWindow);
    EXPECT_EQ(shell.windows[0].chartType, 6080);
    EXPECT_EQ(doc.GetChartType(), 6079);
}

TEST_F(DocCommandsTest, LogLinesBeginningWithStageStandOut)
{
    // Only lines that begin with "Stage", in any letter case, get layout 4. An indented "  Stage
    // 2" and a line with "stage" in the middle keep layout 2. The CRLF line endings do not appear
    // in the text.
    const QString log = writeFile("m.log", "Stage 1 done\r\n  Stage 2\r\nthe stage\r\nSTAGE 3\r\n");
    const QString slog = writeFile("m.slog", "srf 1.2\n");
    RecordingReport report;
    // With mode 1 the first file is read as the analysis log. Four empty body lines separate it
    // from the shear strength reduction log, which gets its own heading.
    EXPECT_TRUE(CLumiscopeDoc::WriteLogFile(&report, 1, log, slog));
    EXPECT_EQ(
        report.calls,
        QStringList({"title Log File", "heading 3 Log of Analysis", "line 4 Stage 1 done",
                     "line 2   Stage 2", "line 2 the stage", "line 4 STAGE 3", "line 2 ", "line 2 ",
                     "line 2 ", "line 2 ", "heading 3 Log of Shear Strength Reduction Analysis",
                     "line 2 srf 1.2"}));
    // A log that can be read raises no message.
    EXPECT_TRUE(messages.isEmpty());
}

// A log of three million lines shows its first hundred thousand and says how many more there
// are, instead of holding the window until they are all laid out.
TEST_F(DocCommandsTest, AVeryLongLogShowsItsFirstLinesAndCountsTheRest)
{
    const QString log = path("long.log");
    {
        QFile out(log);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Thirty blocks of 100000 "iteration" lines each make 3000000 lines in all.
        const QByteArray block = QByteArray("iteration\r\n").repeated(100000);
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(out.write(block), block.size());
    }
    RecordingReport report;
    EXPECT_TRUE(CLumiscopeDoc::WriteLogFile(&report, 1, log, QString()));
    // The calls are the title, the heading, the first 100000 lines and one closing note.
    ASSERT_EQ(report.calls.size(), 2 + 100000 + 1);
    EXPECT_EQ(report.calls[2], "line 2 iteration");
    // The closing note counts the remaining lines, 3000000 - 100000 = 2900000, and names the file
    // with native separators.
    EXPECT_EQ(report.calls.back(),
              QStringLiteral("line 2 (2900000 more lines of %1 are not shown here.)")
                  .arg(QDir::toNativeSeparators(log)));
}

TEST_F(DocCommandsTest, MissingLogIsReportedAndTheViewerStaysEmpty)
{
    RecordingReport report;
    // Mode 1 looks for a .log file and mode 2 for a .low file. Each returns false when its file is
    // missing.
    EXPECT_FALSE(CLumiscopeDoc::WriteLogFile(&report, 1, path("none.log"), QString()));
    EXPECT_FALSE(CLumiscopeDoc::WriteLogFile(&report, 2, path("none.low"), QString()));
    // Each says so once, naming the file it looked for.
    EXPECT_EQ(
        messages,
        QStringList({"Unable to read .log file\n" + QDir::toNativeSeparators(path("none.log")),
                     "Unable to read .low file\n" + QDir::toNativeSeparators(path("none.low"))}));
    // Neither failed read writes anything to the report, not even a title.
    EXPECT_TRUE(report.calls.isEmpty());

    // The Info Viewer of a document without results shows an empty log.
    CLumiscopeDoc doc;
    // isLog starts out true, so the test can see FillInfoViewer set it to false when there is no
    // log to show.
    bool isLog = true;
    doc.FillInfoViewer(&report, isLog);
    EXPECT_FALSE(isLog);
    // With no results, the viewer is still selected, begun and shown, with nothing written in
    // between.
    EXPECT_EQ(report.calls, QStringList({"select all", "begin", "show"}));
}

TEST_F(DocCommandsTest, CommandsThatNeedResultsAreDisabledWithoutThem)
{
    CLumiscopeDoc doc;
    // updateCommand returns true for each of these ids but leaves them disabled on a document with
    // no results.
    for (int id : {44055, 44253, 44254}) {
        QBX_CommandUI item {id};
        EXPECT_TRUE(doc.updateCommand(item));
        EXPECT_FALSE(item.enabled) << id;
    }
    QBX_CommandUI mail {57612};
    EXPECT_TRUE(doc.updateCommand(mail));
    // Command 57612 stays enabled even without results.
    EXPECT_TRUE(mail.enabled);
}

TEST_F(DocCommandsTest, MailMessageNamesTheModel)
{
    CLumiscopeDoc doc;
    // The title holds a space and an ampersand. The fully decoded subject must come back
    // unchanged, which means the ampersand did not split the query.
    doc.SetTitle("tunnel & shaft.fea");
    const QUrl url = doc.GetSendMailUrl();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded), "tunnel & shaft.fea");
}

TEST_F(DocCommandsTest, ClosingTheLastModelTellsTheApplication)
{
    // These documents are never deleted directly. The posted deferred-delete events are sent at
    // the end of the test.
    auto *first = new CLumiscopeDoc;
    auto *second = new CLumiscopeDoc;
    first->OnCloseDocument();
    EXPECT_EQ(shell.lastClosed, 0);
    second->OnCloseDocument();
    // Closing the same document a second time does not tell the shell again, so the count stays at
    // one.
    second->OnCloseDocument();
    EXPECT_EQ(shell.lastClosed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DocCommandsTest, SupportSourceNamesTheBoundaryALinerLiesOn)
{
    CLumiscopeDoc doc;
    CBound_Excavation excavation;
    excavation.SetMeshIndex(3);
    CBound_External external;
    external.SetMeshIndex(0);
    CBound_Material material;
    material.SetMeshIndex(2);
    CBound_Stage stage;
    stage.SetMeshIndex(5);
    CBound_Joint joint;
    joint.SetJointIndex(4);
    joint.SetKind(1006); // a structural interface
    // Each case gives an entity, the kind GetSupportSource must report for it, and the index it
    // must report. The four boundaries report their mesh index, the joint reports its joint index,
    // and a null entity gives -1 for both.
    const std::tuple<const CEntity *, int, int> cases[] = {
        {&excavation, 1, 3}, {&external, 0, 0}, {&material, 3, 2},
        {&stage, 4, 5},      {&joint, 2, 4},    {nullptr, -1, -1},
    };
    for (const auto &[entity, expectedKind, expectedIndex] : cases) {
        int kind = 0;
        int index = 0;
        doc.GetSupportSource(entity, kind, index);
        EXPECT_EQ(kind, expectedKind);
        EXPECT_EQ(index, expectedIndex);
    }
    // A document with no model opened has no bolts and no joints.
    EXPECT_FALSE(doc.HasBolts());
    EXPECT_FALSE(doc.HasJoints());
}
