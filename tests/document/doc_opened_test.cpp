// The document's queries, copied texts and log display on an opened model.
#include "dialogs/file_error_dlg.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/copied_data.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Shows the log in a recording report when the document asks for an Info Viewer.
class LogShell : public CLumiscopeDoc::Shell,
                 public QBX_ReportViewer,
                 public CLumiscopeDoc::ReportLines
{
public:
    QString BuildSettingsKey(int settingsId) const override
    {
        return QStringLiteral("Software\\Test\\%1").arg(settingsId);
    }
    // Asking for any kind of window fills the viewer at once. The shell then records whether the
    // document reported a log, as "log 1" or "log 0".
    bool OpenWindow(CLumiscopeDoc &document, int) override
    {
        bool isLog = false;
        document.FillInfoViewer(this, isLog);
        lines << QStringLiteral("log %1").arg(isLog);
        return true;
    }
    bool RunSelectSupportLayerDialog(CLumiscopeDoc &, int, int) override { return false; }
    void LastResultsDocumentClosed() override { }
    void SelectAll() override { }
    void BeginRtf() override { }
    void ShowRtf() override { }
    // The title, headings and body lines all go into one list as "<layout> <text>", so the order
    // the document writes them in is part of the check.
    void SetWindowTitle(const QString &title) override { lines << title; }
    void AddLine(const QString &text, int layout) override
    {
        lines << QStringLiteral("%1 %2").arg(layout).arg(text);
    }
    void WriteLine(const QString &text, int layout) override
    {
        lines << QStringLiteral("%1 %2").arg(layout).arg(text);
    }
    QStringList lines;
};

// Every test opens a generated 8 by 4 model of six-node triangles, 40 by 20 in size, with a
// material boundary, a linear field and two stages, and no log files. File-error questions are
// answered 9260 and message boxes No, and both are recorded.
class DocOpenedTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The temporary-folder name is set before any model opens and is cleared in TearDown.
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        m_oldShell = CLumiscopeDoc::GetShell();
        CLumiscopeDoc::SetShell(&shell);
        m_oldFileError = SetFileErrorHandler([this](const QString &message) {
            messages << message;
            return 9260;
        });
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::No;
              });
        fx = FixtureBuilder()
                 .rectangle(ElementKind::Tri6, 8, 4, 40, 20)
                 .materialBoundary()
                 .linearField()
                 .stages(2)
                 .logs(false) // the log tests below write their own
                 .write(path("linear"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        // A failed open stops the test and prints every message recorded so far.
        ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
        ASSERT_TRUE(doc.GetResultsMesh());
    }
    void TearDown() override
    {
        CLumiscopeDoc::SetShell(m_oldShell);
        SetFileErrorHandler(m_oldFileError);
        QBX_SetMessageHandler(m_oldMessage);
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    // Searches the document's entities in order and returns the first one of the given kind, or
    // null if none has it.
    CEntity *firstOfKind(int kind)
    {
        CEntityManager &entities = doc.GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (entities.GetEntity(i)->GetKind() == kind)
                return entities.GetEntity(i);
        return nullptr;
    }

    LogShell shell;
    QStringList messages;
    fixtures::FixtureResult fx;
    CLumiscopeDoc doc;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0;

private:
    CLumiscopeDoc::Shell *m_oldShell = nullptr;
    FileErrorHandler m_oldFileError;
    QBX_MessageHandler m_oldMessage;
};

} // namespace

TEST_F(DocOpenedTest, QueryDrawnOnTheModelIsCopiedWithItsStageAndValues)
{
    CMaterialQuery *query = doc.GetPendingQuery();
    ASSERT_TRUE(query);
    EXPECT_EQ(query->GetNumVertices(), 0);
    // The pending query exists before anything is drawn. It has no vertices yet and is at level
    // 6090.
    EXPECT_EQ(query->GetLevel(), 6090);

    // The first point is set in mode 5013 and the next in mode 5011. The last point added is the
    // rubber band, so the finished query has two vertices, (3,4) and (22.5,11).
    doc.SetMouseMode(5013);
    doc.SetFirstQueryPoint(3, 4);
    doc.AddQueryPoint(22.5, 11);
    doc.SetMouseMode(5011);
    doc.AddQueryPoint(30, 0); // rubber band
    doc.FinishPendingQuery(true);
    doc.SetMouseMode(5010);
    ASSERT_EQ(query->GetNumVertices(), 2);

    CResultsMesh &mesh = *doc.GetResultsMesh();
    mesh.SetDisplayOptions(&display);
    // Mean-stress contour data must be prepared on the mesh before GetValueAtPoint can read values
    // from it.
    ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 2, 0,
                                        dataid::kMeanStress, QString(), false, 1));
    query->GenerateSamples();
    const fixtures::FieldSetup field = fx.stageField(2);
    for (int i = 0; i < query->GetNumSamples(); ++i) {
        const CGeoPoint p = query->GetPoint(i);
        query->SetValue(i, doc.GetValueAtPoint(p.x, p.y, nullptr, QString()));
        const fixtures::Stress s = fixtures::stressAt(field, p.x, p.y);
        // Each sample's value must match the mean of the three normal stresses of the generated
        // field at that point. The tolerance grows with the size of sxx.
        EXPECT_NEAR(query->GetValue(i), (s.sxx + s.syy + s.szz) / 3, 1e-9 * (1 + std::abs(s.sxx)));
    }
    doc.GetEntityManagerObject().ChangeEntitySelection(query, 16, 24);

    // The second row's distance is the length from (3,4) to (22.5,11): sqrt(19.5² + 7²) =
    // sqrt(429.25) ≈ 20.718. Values are written with "%.12g" in the C locale.
    const std::string expected
        = "Mean Stress \r\n"
          "\tStage\tStages\tMaterial_Query_ID\tPoint_x\tPoint_y\tDistance\tValue\r\n"
          "\t2\t2\t1\t3.000\t4.000\t0.000\t"
        + FormatInCLocale("%.12g", query->GetValue(0)).toStdString()
        + "\r\n\t2\t2\t1\t22.500\t11.000\t20.718\t"
        + FormatInCLocale("%.12g", query->GetValue(1)).toStdString() + "\r\n\r\n\r\n";
    EXPECT_EQ(doc.FormatQueriesText(dataid::kMeanStress, -1, 2, 0).toStdString(), expected);
}

TEST_F(DocOpenedTest, PickedBoundaryWithoutLinerGetsItsTitleAndHeader)
{
    CEntity *boundary = firstOfKind(1005);
    ASSERT_TRUE(boundary);
    doc.GetEntityManagerObject().ChangeEntitySelection(boundary, 16, 24);
    // A boundary with no liner still gets its title and the full liner header, but no rows. Stage
    // 2 is named by GetStageName(1), so stage names are counted from zero.
    EXPECT_EQ(doc.FormatLinersText(2).toStdString(),
              "Material Boundary on stage " + doc.GetModelRecord()->GetStageName(1).toStdString()
                  + "\r\nLiner Elements\r\nStart_Node\tEnd_Node\tStart_Node_X\tStart_Node_Y\t"
                    "End_Node_X\tEnd_Node_Y\tDistance\tAxial_force\tMoment_1\tMoment_2\t"
                    "Shear_force\tYielded\r\n\r\n");
    int state = -1;
    doc.ShowValuesForLinerOnly(boundary, state);
    // ShowValuesForLinerOnly leaves state at -1 because this boundary has no liner.
    EXPECT_EQ(state, -1); // no liner on it
}

TEST_F(DocOpenedTest, LogFileOfTheModelIsShownLineByLine)
{
    ASSERT_TRUE(doc.GetModelRecord());
    EXPECT_TRUE(doc.HasStressResults());
    EXPECT_FALSE(doc.IsFiniteElementGroundwater());
    QBX_CommandUI item {44055};
    doc.updateCommand(item);
    EXPECT_TRUE(item.enabled);
    // The mode-2 log path replaces the model's three-letter extension with "low".
    EXPECT_EQ(doc.GetLogFilePath(2), fx.modelFile.chopped(3) + "low");

    // There is no .log file yet. The user is told once, naming the file, and a viewer still opens
    // and reports a log ("log 1").
    doc.OnLogFile();
    // Said once, naming the file looked for.
    EXPECT_EQ(messages,
              QStringList({"Unable to read .log file\n"
                           + QDir::toNativeSeparators(fx.modelFile.chopped(3) + "log")}));
    EXPECT_EQ(shell.lines, QStringList({"log 1"}));

    messages.clear();
    shell.lines.clear();
    QFile log(doc.GetLogFilePath(1));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The second line begins with "Stage", so it is laid out with 4.
    log.write("Vexelo log\r\nStage 1 converged\r\n");
    log.close();
    doc.OnLogFile();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(shell.lines,
              QStringList({"Log File", "3 Log of Analysis", "2 Vexelo log", "4 Stage 1 converged",
                           "log 1"}));
    // The next Info Viewer shows the analysis information again.
    shell.lines.clear();
    // OpenInfoViewer shows the analysis information rather than the log, so isLog comes back
    // false.
    doc.OpenInfoViewer();
    EXPECT_EQ(shell.lines, QStringList({"log 0"}));
}
