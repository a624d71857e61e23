// Opening models through the program's own File Open: the example tunnel opens into a results
// window with its stages and closed-form values, and every kind of bad input ends in its message
// with the program still running and no file outside the temporary folder changed.
#include "main_road_support.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "framework/app/progress_bar.h"
#include "framework/app/temp_folder.h"
#include "framework/view/view.h"
#include "results/data_ids.h"
#include "results/result_cache.h"
#include "results/results_mesh.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace mainroad;

namespace {

// The value of a quantity at a world point as a view of the document would contour it.
double ValueAt(CResultsMesh &mesh, int stage, int dataId, double x, double y)
{
    CContourSettings settings;
    CDisplaySettings display;
    int viewKey = 0;
    mesh.SetDisplayOptions(&display);
    if (!mesh.PrepareContourData(4990, nullptr, &settings, &viewKey, stage, 0, dataId, QString(),
                                 false, stage - 1))
        return DBL_MAX;
    const double value = mesh.GetValueAtPoint(x, y, nullptr, QString());
    mesh.SetDisplayOptions(nullptr);
    return value;
}

TEST_F(MainRoadTest, ExampleTunnelOpensThroughFileOpenWithItsStagesAndFields)
{
    const auto fx = KirschTunnel().archive().write(path("example"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    const auto before = SnapshotFolder(path("example"));
    StartApp();
    CLumiscopeDoc *doc = OpenThroughFileOpen(fx.archiveFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    EXPECT_EQ(FrameCount(), 1);
    EXPECT_EQ(doc->GetPathName(), fx.archiveFile);
    EXPECT_EQ(doc->get_max_num_stages(true), kStages);
    EXPECT_EQ(app->GetRecentFiles().value(0), fx.archiveFile);

    CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->JXMesh::GetNumElements(), fx.mesh.elementCount());
    // The archive was extracted into the program's own folder below the test's runtime folder.
    EXPECT_TRUE(doc->GetResolvedModelPath().startsWith(GetTempFolder()));
    EXPECT_TRUE(GetTempFolder().startsWith(env().root()));

    // Stage 1 is the in-situ field; the opening is excavated from stage 2 on, where the sidewall
    // carries p (3 - k), and stage 3 is 1.5 times stage 2.
    const double x = 30, y = 20;
    EXPECT_NEAR(ValueAt(*mesh, 1, dataid::kSigma1, x, y), kP, 1e-6);
    EXPECT_NEAR(ValueAt(*mesh, 1, dataid::kSigma3, x, y), kK * kP, 1e-6);
    EXPECT_EQ(ValueAt(*mesh, 2, dataid::kSigma1, 0, 0), DBL_MAX);
    // Between the nodes the values are interpolated linearly over the element's sub-triangles:
    // next to the wall, where the stress falls steepest, that is within 0.05 % of the closed
    // form at the point on this mesh, and the displacement above the roof within 0.07 %.
    const double wall = kRadius + 0.01;
    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        const double exact
            = fixtures::principalStresses(fixtures::stressAt(fx.stageField(stage), wall, 0)).sigma1;
        const double concentration = fx.setup.stageScale(stage) * kP * (3 - kK);
        EXPECT_NEAR(exact, concentration, 0.005 * concentration);
        EXPECT_NEAR(ValueAt(*mesh, stage, dataid::kSigma1, wall, 0), exact, 1e-3 * exact);
    }
    const fixtures::Displacement u = fixtures::displacementAt(fx.stageField(2), 0, 2 * kRadius);
    const double total = std::hypot(u.ux, u.uy);
    EXPECT_NEAR(ValueAt(*mesh, 2, dataid::kTotalDisplacement, 0, 2 * kRadius), total,
                1.5e-3 * total);

    // Closing the window removes every file the program made and leaves the model alone.
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_TRUE(
        QDir(GetTempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << QDir(GetTempFolder()).entryList().join(" ").toStdString();
    EXPECT_EQ(SnapshotFolder(path("example")), before);
}

// The path of a file named name in folder, which is made when missing.
QString PathIn(const QString &folder, const char *name)
{
    QDir().mkpath(folder);
    return folder + '/' + name;
}

// One kind of bad input: how it is made from a good model and what the program says.
struct BadInput
{
    const char *name;
    // Writes the input below the folder and returns the path File Open is given.
    std::function<QString(const QString &folder)> make;
    // Said by a message box (false: by the File Error question).
    bool messageBox;
    // A regular expression the message must match.
    const char *said;
};

const BadInput kBadInputs[] = {
    {"truncated model",
     [](const QString &folder) {
         const auto fx = SmallTunnel(KirschTunnel(600), folder);
         // Cut in the middle of the elements, dated as before so that the results stay newer.
         const QByteArray model = ReadAll(fx.modelFile);
         const qsizetype cut
             = model.indexOf("elements:") + (model.size() - model.indexOf("elements:")) / 5;
         EXPECT_TRUE(RewriteKeepingDate(fx.modelFile, model.left(cut)));
         return fx.modelFile;
     },
     true, "^Line \\d+ of the model file: "},
    {"wrong CRC with older results",
     [](const QString &folder) {
         return SmallTunnel(KirschTunnel(600).wrongCrc(2).olderStage(2), folder).modelFile;
     },
     false, "^ERROR: Results file is older than the input file\\."},
    {"archive without results",
     [](const QString &folder) {
         return SmallTunnel(KirschTunnel(600).archive().archiveWithoutResults(), folder)
             .archiveFile;
     },
     false, "^Results were not found in:\r\n.*tunnel\\.fez\r\n\r\nYou must compute this file\\.$"},
    {"zero-byte archive",
     [](const QString &folder) {
         const QString archive = PathIn(folder, "empty.fez");
         QFile(archive).open(QIODevice::WriteOnly);
         return archive;
     },
     false, "^Unable to open and enumerate contents of file:\r\n.*empty\\.fez$"},
    {"model that is a link to /dev/zero",
     [](const QString &folder) {
         const QString model = PathIn(folder, "zero.fea");
         EXPECT_TRUE(QFile::link("/dev/zero", model));
         return model;
     },
     true, "^Unable to open input file: .*/zero\\.fea\nIt is not a regular file"},
    {"pipe named like a model",
     [](const QString &folder) {
         const QString model = PathIn(folder, "m.fea");
         EXPECT_EQ(::mkfifo(QFile::encodeName(model).constData(), 0600), 0);
         return model;
     },
     true, "^Unable to open input file: .*/m\\.fea\nIt is not a regular file"},
    {"model of one endless line",
     [](const QString &folder) {
         const QString model = PathIn(folder, "endless.fea");
         QFile file(model);
         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("model description:");
         // Sparse: the zeros cost no disk.
         EXPECT_TRUE(file.resize(qint64(80) << 20));
         return model;
     },
     true,
     "^Unable to open input file: .*/endless\\.fea\nLine 1 of .*/endless\\.fea is longer than 64 "
     "MB; the file is not read\\.$"},
    {"empty model",
     [](const QString &folder) {
         const QString model = PathIn(folder, "empty.fea");
         QFile(model).open(QIODevice::WriteOnly);
         return model;
     },
     true, "^Unable to open input file: .*/empty\\.fea\nThe file is empty\\.$"},
    {"model whose lines end in CR alone",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) { return text.replace("\r\n", "\r"); });
     },
     true,
     "^Unable to open input file: .*/tunnel\\.fea\nNo line gives the number of stages "
     "\\(\"stages:\"\\)\\. Its lines end in a carriage return alone \\(CR\\); only LF or CR LF end "
     "a line\\.$"},
    {"0x1A inside the node list",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) {
             const qsizetype nodes = text.indexOf("\nnodes:");
             return text.insert(text.indexOf('\n', nodes + 20) + 1, '\x1a');
         });
     },
     true,
     "^Unable to open input file: .*/tunnel\\.fea\nNo element line of 3, 4, 6 or 8 nodes "
     "follows an \"elements:\" line\\. A 0x1A byte ends the file at line \\d+\\.$"},
    {"stage count out of range",
     [](const QString &folder) {
         return EditedModel(
             folder, [](QByteArray text) { return text.replace("stages: 3", "stages: 306"); });
     },
     true,
     "^Unable to open input file: .*/tunnel\\.fea\nLine \\d+: the number of stages \"306\" is not "
     "a whole number from 1 to 305\\.$"},
    // The element kind and the groundwater method are read in one pass after the stage count:
    // a file bad in both ways is still named for its stage count, and one whose element list is
    // missing names the element list, whatever follows it.
    {"stage count out of range and no element list",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) {
             return text.replace("stages: 3", "stages: 306").replace("\nelements:", "\nelementz:");
         });
     },
     true,
     "^Unable to open input file: .*/tunnel\\.fea\nLine \\d+: the number of stages \"306\" is not "
     "a whole number from 1 to 305\\.$"},
    {"no element list before a groundwater setup",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) {
             return text.replace("\nelements:", "\nelementz:")
                 + "groundwater setup:\r\ngw_type: Finite Element Analysis\r\n";
         });
     },
     true,
     "^Unable to open input file: .*/tunnel\\.fea\nNo element line of 3, 4, 6 or 8 nodes "
     "follows an \"elements:\" line\\.$"},
    {"infinite node coordinate",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) {
             const qsizetype x = text.indexOf(" x: ", text.indexOf("\nnodes:")) + 4;
             return text.replace(x, text.indexOf(' ', x) - x, "inf");
         });
     },
     true,
     "^Line \\d+ of the model file: the node coordinates x: inf y: .* are not finite numbers$"},
    {"node coordinate beyond a double",
     [](const QString &folder) {
         return EditedModel(folder, [](QByteArray text) {
             const qsizetype y = text.indexOf(" y: ", text.indexOf("\nnodes:")) + 4;
             return text.replace(y, text.indexOf('\r', y) - y, "-1e999");
         });
     },
     true,
     "^Line \\d+ of the model file: the node coordinates x: .* y: -1e999 are not finite "
     "numbers$"},
};

// A model whose analysis wrote no strains, or no log, opens: strains are offered only when their
// own files exist, and a missing log is named by the file looked for.
TEST_F(MainRoadTest, ModelsWithoutStrainsOrLogOpenAndNameWhatIsMissing)
{
    struct Case
    {
        const char *name;
        bool archive;
        bool strains;
        bool logs;
        QString said; // the one message expected; empty for none
    };
    const Case cases[] = {
        {"archive without strains", true, false, true, {}},
        {"archive with strains", true, true, true, {}},
        {"archive without log", true, true, false, "Unable to read file:\ntunnel.log"},
        {"model file without log", false, true, false, "Unable to read file:\n%1/tunnel.log"},
    };
    StartApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString folder = path(c.name);
        fixtures::FixtureBuilder builder = KirschTunnel(600).strains(c.strains).logs(c.logs);
        if (c.archive)
            builder.archive();
        const auto fx = builder.write(folder);
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        QStringList warnings;
        static QStringList *seen = nullptr;
        seen = &warnings;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &t) {
                  if (seen)
                      *seen << t;
              });
        CLumiscopeDoc *doc = OpenThroughFileOpen(c.archive ? fx.archiveFile : fx.modelFile);
        QApplication::processEvents();
        qInstallMessageHandler(previous);
        seen = nullptr;
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        EXPECT_EQ(doc->HasStrainFiles(), c.strains);
        EXPECT_TRUE(warnings.filter("No file name").isEmpty()) << warnings.join("\n").toStdString();
        const QStringList expected = c.said.isEmpty()
            ? QStringList()
            : QStringList {QString(c.said).replace("%1", folder)};
        EXPECT_EQ(messages.join('|').toStdString(), expected.join('|').toStdString());
        doc->onCommand(QBX_Doc::kFileClose);
        QApplication::processEvents();
    }
}

TEST_F(MainRoadTest, BadInputsGiveTheirMessageAndTheProgramStaysUp)
{
    StartApp();
    ASSERT_NE(MainFrame(), nullptr);
    for (const BadInput &input : kBadInputs) {
        SCOPED_TRACE(input.name);
        const QString folder = path(QString::fromLatin1(input.name).replace(' ', '_'));
        const QString file = input.make(folder);
        const auto before = SnapshotFolder(folder);
        messages.clear();
        fileErrors.clear();

        EXPECT_EQ(OpenThroughFileOpen(file), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList &said = input.messageBox ? messages : fileErrors;
        EXPECT_EQ(said.size(), 1) << Said().toStdString();
        if (said.isEmpty())
            continue;
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(input.said),
                                       QRegularExpression::DotMatchesEverythingOption)
                        .match(said[0])
                        .hasMatch())
            << said[0].toStdString();
        EXPECT_EQ((input.messageBox ? fileErrors : messages).size(), 0) << Said().toStdString();

        // No window, no recent entry, nothing left in the program's folder, the input untouched.
        EXPECT_EQ(FrameCount(), 0);
        EXPECT_FALSE(app->GetRecentFiles().contains(file));
        EXPECT_TRUE(QDir(GetTempFolder())
                        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                        .isEmpty())
            << QDir(GetTempFolder()).entryList().join(" ").toStdString();
        EXPECT_EQ(SnapshotFolder(folder), before);
    }

    // The program is still up: the good example opens after all of them.
    const auto fx = KirschTunnel(600).archive().write(path("good"));
    ASSERT_TRUE(fx.ok);
    messages.clear();
    fileErrors.clear();
    CLumiscopeDoc *doc = OpenThroughFileOpen(fx.archiveFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    EXPECT_NE(doc->GetResultsMesh(), nullptr);
    EXPECT_EQ(FrameCount(), 1);
}

// A stage result file naming an element or a node the mesh does not have: the program must say
// so, naming the file, once, rather than show the stage with the records left out. A later stage
// is named as soon as the background conversion finds it, with the model open; showing that
// stage then shows no values, and says nothing more.
TEST_F(MainRoadTest, ResultRecordsOutsideTheMeshAreReported)
{
    StartApp();
    struct Case
    {
        const char *name;
        std::function<QString(const QString &folder)> make;
    };
    const Case cases[] = {
        {"element number beyond the mesh",
         [](const QString &folder) {
             const auto fx = SmallTunnel(KirschTunnel(600), folder);
             const QString text = QString::fromLatin1(ReadAll(fx.stressFiles[1]));
             const QRegularExpressionMatch match
                 = QRegularExpression(QStringLiteral("\n(\\d+)( \\d+ trisolid)")).match(text);
             EXPECT_TRUE(match.hasMatch());
             QString changed = text;
             changed.replace(match.capturedStart(1), match.capturedLength(1),
                             QString::number(fx.mesh.elementCount() + 7));
             QFile file(fx.stressFiles[1]);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(changed.toLatin1());
             return fx.modelFile;
         }},
        {"node number beyond the mesh",
         [](const QString &folder) {
             return SmallTunnel(KirschTunnel(600).outOfRangeNode(2), folder).modelFile;
         }},
    };
    for (const Case &input : cases) {
        SCOPED_TRACE(input.name);
        const QString file = input.make(path(QString::fromLatin1(input.name).replace(' ', '_')));
        messages.clear();
        fileErrors.clear();
        CLumiscopeDoc *doc = OpenThroughFileOpen(file);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        EXPECT_FALSE(doc->EnsureStageCached(2, ResultFamily::Stress));
        QCoreApplication::processEvents();
        CResultsMesh *mesh = doc->GetResultsMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(ValueAt(*mesh, 1, dataid::kSigma1, 30, 20), kP, 1e-6);
        const double shown = ValueAt(*mesh, 2, dataid::kSigma1, 30, 20);
        // No value at all, not a zero that would read as a real stress.
        EXPECT_EQ(shown, DBL_MAX);
        QCoreApplication::processEvents();
        EXPECT_EQ(FrameCount(), 1);
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
        EXPECT_TRUE(Said().contains(".r02")) << Said().toStdString();
        EXPECT_EQ(FrameCount(), 0);
    }
    // In the first stage, the file is named by the open, which fails.
    messages.clear();
    fileErrors.clear();
    const QString first
        = SmallTunnel(KirschTunnel(600).outOfRangeNode(1), path("first_stage")).modelFile;
    EXPECT_EQ(OpenThroughFileOpen(first), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
    EXPECT_TRUE(Said().contains(".r01")) << Said().toStdString();
    EXPECT_EQ(FrameCount(), 0);
}

} // namespace

TEST_F(MainRoadTest, ExampleFolderOpensTheExamplesOrSaysTheyAreMissing)
{
    // The program built here has its example model in its Examples folder.
    const QString built = QFileInfo(QStringLiteral(LUMISCOPE_EXECUTABLE)).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(built + "/Examples/tunnel.fez"));

    // The program run here (the test's) has no Examples folder: File > Recent Folders > Example
    // Folder says so, rather than showing File Open in whatever folder was used last.
    StartApp();
    const QString examples = app->GetExamplesFolder();
    ASSERT_FALSE(QFileInfo::exists(examples));
    QStringList folders;
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&folders](CKSFileDialog &dialog, QStringList &) {
              folders << dialog.GetInitialFolder();
              return false;
          });
    ASSERT_TRUE(ChooseFromMenuWithMouse(CLumiscopeApp::kExampleFolder));
    CKSFileDialog::SetRunner(old);
    EXPECT_TRUE(folders.isEmpty()) << folders.join("|").toStdString();
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(examples.chopped(1))))
        << messages[0].toStdString();
}

// The program built here, run where its data lies, finds its examples: File > Recent Folders >
// Example Folder and Tutorials Folder open File Open in folders that hold the example model.
TEST_F(MainRoadTest, ExampleAndTutorialsFoldersFindTheInstalledExamples)
{
    const QString built = QFileInfo(QStringLiteral(LUMISCOPE_EXECUTABLE)).absolutePath();
    qputenv(CLumiscopeApp::kDataFolderVariable, built.toUtf8());
    const std::shared_ptr<void> unset(
        nullptr, [](void *) { qunsetenv(CLumiscopeApp::kDataFolderVariable); });
    StartApp();
    for (const int command : {CLumiscopeApp::kExampleFolder, CLumiscopeApp::kTutorialsFolder}) {
        SCOPED_TRACE(command);
        QStringList folders;
        const CKSFileDialog::Runner old
            = CKSFileDialog::SetRunner([&folders](CKSFileDialog &dialog, QStringList &) {
                  folders << dialog.GetInitialFolder();
                  return false;
              });
        ASSERT_TRUE(ChooseFromMenuWithMouse(command));
        CKSFileDialog::SetRunner(old);
        EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
        ASSERT_EQ(folders.size(), 1);
        EXPECT_FALSE(QDir(folders[0]).entryList({"*.fez"}, QDir::Files).isEmpty())
            << folders[0].toStdString();
        messages.clear();
    }
}

TEST_F(MainRoadTest, StagesNotShownConvertOnceTheFirstPictureIsPainted)
{
    const auto fx = KirschTunnel().archive().write(path("example"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    // Started as "lumiscope tunnel.fez": the window opens before any event is handled.
    app = std::make_unique<CLumiscopeApp>();
    app->SetCommandLine({fx.archiveFile});
    ASSERT_TRUE(app->InitInstance());
    QBX_View *view = app->GetActiveResultsView();
    ASSERT_NE(view, nullptr) << Said().toStdString();
    auto *doc = dynamic_cast<CLumiscopeDoc *>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    CResultCache *cache = doc->GetResultCache();
    ASSERT_NE(cache, nullptr);
    // Until the window has painted, only what its first picture reads is converted: the first
    // stage's stresses (Sigma 1 reads no strains).
    EXPECT_TRUE(cache->IsHeld());
    EXPECT_TRUE(cache->IsConverted(ResultFamily::Stress, 1));
    for (int stage = 2; stage <= kStages; ++stage)
        EXPECT_FALSE(cache->IsConverted(ResultFamily::Stress, stage)) << stage;
    for (int stage = 1; stage <= kStages; ++stage)
        EXPECT_FALSE(cache->IsConverted(ResultFamily::Strain, stage)) << stage;

    // Once painted, every other stage file converts without being asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cache->IsHeld(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cache->IsRunning(); }, 60000));
    for (int family : {int(ResultFamily::Stress), int(ResultFamily::Strain)}) {
        for (int stage = 1; stage <= kStages; ++stage) {
            EXPECT_TRUE(cache->IsConverted(ResultFamily(family), stage)) << family << stage;
            EXPECT_TRUE(cache->Failure(ResultFamily(family), stage).isEmpty());
        }
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

namespace {

// Every value the progress bars put on a status bar take.
class StatusBarProgressValues : public QObject
{
public:
    std::set<int> values;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *bar
                = qobject_cast<CProgressBar *>(static_cast<QChildEvent *>(event)->child()))
                connect(bar, &QProgressBar::valueChanged, this,
                        [this](int value) { values.insert(value); });
        }
        return false;
    }
};

} // namespace

// The open's progress moves on while the model file is read (from 5 to 35 per cent) instead of
// resting at its first step until the read is over.
TEST_F(MainRoadTest, OpenProgressMovesWhileTheModelFileIsRead)
{
    const auto fx = SmallTunnel(KirschTunnel(3000), path("progress"));
    StartApp();
    QStatusBar *statusBar = CProgressBar::GetStatusBar();
    ASSERT_NE(statusBar, nullptr);
    StatusBarProgressValues watch;
    statusBar->installEventFilter(&watch);
    CLumiscopeDoc *doc = OpenThroughFileOpen(fx.modelFile);
    statusBar->removeEventFilter(&watch);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    const int during = int(std::count_if(watch.values.begin(), watch.values.end(),
                                         [](int value) { return value > 5 && value < 35; }));
    EXPECT_GE(during, 5) << "values shown: " << ::testing::PrintToString(watch.values);
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
