// Hostile inputs through the program's own ways in beyond the bad models of the open test:
// archives, stage files, the side files beside a model, the settings file and the command line.
// Each ends in a message that says what is wrong (naming the file, and the line where one is to
// blame) or opens as it should; none crashes, hangs or takes memory without bound, and the program
// stays up with the inputs left as they were.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "fixtures/archive_writer.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"
#include "framework/view/view.h"
#include "geometry/manager/entity_manager.h"
#include "platform/file_access.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/tool_kinds.h"
#include "tools/tools_file.h"
#include "views/results_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace mainroad;

namespace {

// Coordinates a double holds but whose extents do not: the model opens and its window paints.
TEST_F(MainRoadTest, ModelSpanningTheRangeOfDoublesOpensAndPaints)
{
    const QString model = EditedModel(path("huge"), [](QByteArray text) {
        const qsizetype nodes = text.indexOf("\nnodes:");
        const qsizetype first = text.indexOf(" x: ", nodes) + 4;
        text.replace(first, text.indexOf(' ', first) - first, "1e308");
        const qsizetype second = text.indexOf(" x: ", first + 20) + 4;
        return text.replace(second, text.indexOf(' ', second) - second, "-1e308");
    });
    StartApp();
    CLumiscopeDoc *doc = OpenThroughFileOpen(model);
    if (doc) {
        QWidget *view = dynamic_cast<QWidget *>(app->GetActiveResultsView());
        ASSERT_NE(view, nullptr);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->grab().isNull());
    } else {
        EXPECT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
    }
    EXPECT_EQ(FrameCount(), doc ? 1 : 0);
}

// Archives: entry names longer than any buffer, entries in folders, entries the program never
// reads (left packed) and a log that unpacks to far more than the archive holds (left packed).
TEST_F(MainRoadTest, ArchivesOpenExtractingOnlyWhatIsReadAndBoundingTheRest)
{
    const QString longFolder = QString(1500, QLatin1Char('d')) + QLatin1Char('/');
    const auto inFolder = SmallTunnel(
        KirschTunnel(600).archive().archiveEntryPrefix("sub/" + longFolder), path("folder"));
    const auto fx = SmallTunnel(KirschTunnel(600), path("plain"));
    const QString zeros = path("zeros.bin");
    {
        QFile file(zeros);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(8) << 20));
    }
    const QString hugeLog = path("huge.log");
    {
        QFile file(hugeLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(64) << 20));
    }
    std::vector<fixtures::ArchiveEntry> entries;
    entries.push_back({QString(5000, QLatin1Char('n')) + ".txt", {}, "a long name"});
    for (const QString &file : fx.files) {
        if (!file.endsWith(".log"))
            entries.push_back({QFileInfo(file).fileName(), file, {}});
    }
    for (int i = 0; i < 12; ++i)
        entries.push_back({QStringLiteral("unread/%1.bin").arg(i), zeros, {}});
    entries.push_back({"tunnel.log", hugeLog, {}});
    const QString mixed = path("mixed/tunnel.fez");
    QDir().mkpath(path("mixed"));
    QString error;
    ASSERT_TRUE(fixtures::writeArchive(mixed, entries, &error)) << error.toStdString();

    StartApp();
    for (const QString &archive : {inFolder.archiveFile, mixed}) {
        SCOPED_TRACE(archive.toStdString());
        messages.clear();
        fileErrors.clear();
        CLumiscopeDoc *doc = OpenThroughFileOpen(archive);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        ASSERT_TRUE(doc->EnsureStageCached(kStages, ResultFamily::Stress));
        // The log that unpacks to far more than its archive holds is not extracted, and the
        // message says why.
        EXPECT_EQ(Said(),
                  archive == mixed ? "Unable to read file:\ntunnel.log\n\nThe entry tunnel.log is "
                                     "implausibly large (67108864 bytes) and was not extracted."
                                   : "");
        ASSERT_NE(doc->GetResultsMesh(), nullptr);
        EXPECT_EQ(doc->GetResultsMesh()->JXMesh::GetNumElements(), fx.mesh.elementCount());
        EXPECT_LT(FolderBytes(GetTempFolder()), qint64(8) << 20);
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A later stage file that is empty, ends its lines in CR alone or names a node below the
// model's first is named once it is found, and that stage shows no values.
TEST_F(MainRoadTest, StageFilesWithoutRecordsOrBelowTheFirstNodeAreNamed)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(QByteArray)> edit;
        const char *said;
    };
    auto pointNaming = [](const char *node) {
        return [node](QByteArray text) {
            const QRegularExpressionMatch element
                = QRegularExpression(QStringLiteral("\r\n\\d+ \\d+ trisolid\r\n(\\d+) "))
                      .match(QString::fromLatin1(text));
            EXPECT_TRUE(element.hasMatch());
            return text.replace(element.capturedStart(1), element.capturedLength(1), node);
        };
    };
    const Case cases[] = {
        {"empty stage file", [](QByteArray) { return QByteArray(); },
         "^The results file \".*\\.r02\" holds no results\\. It is empty\\.$"},
        {"stage file with CR line ends", [](QByteArray text) { return text.replace("\r\n", "\r"); },
         "^The results file \".*\\.r02\" holds no results\\. Its lines end in a carriage return "
         "alone"},
        {"point naming a frame node", pointNaming("2"),
         "^The results file .*\\.r02 names node 2, which the model does not have\\.$"},
        {"point naming node -1", pointNaming("-1"),
         "^The results file .*\\.r02 names node -1, which the model does not have\\.$"},
    };
    StartApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fx
            = SmallTunnel(KirschTunnel(600), path(QString::fromLatin1(c.name).replace(' ', '_')));
        QFile stage(fx.stressFiles[1]);
        ASSERT_TRUE(stage.open(QIODevice::ReadOnly));
        const QByteArray text = c.edit(stage.readAll());
        stage.close();
        ASSERT_TRUE(stage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stage.write(text);
        stage.close();
        messages.clear();
        fileErrors.clear();
        CLumiscopeDoc *doc = OpenThroughFileOpen(fx.modelFile);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        EXPECT_FALSE(doc->EnsureStageCached(2, ResultFamily::Stress));
        QCoreApplication::processEvents();
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.said)).match(Said()).hasMatch())
            << Said().toStdString();
    }
}

// A stage file written for a smaller model (its check line copied from the right one, so that
// it passes for this model's) is named when its stage is first shown: the elements beyond the
// smaller mesh have no values in it. The stages written for the model say nothing.
TEST_F(MainRoadTest, StageFileWrittenForASmallerMeshIsNamed)
{
    const auto fx = SmallTunnel(KirschTunnel(2000), path("model"));
    const auto smaller = SmallTunnel(KirschTunnel(600), path("smaller"));
    auto read = [](const QString &name) {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    };
    const QByteArray own = read(fx.stressFiles[1]);
    const QByteArray other = read(smaller.stressFiles[1]);
    const qsizetype ownCheck = own.indexOf('\n'), otherCheck = other.indexOf('\n');
    ASSERT_GT(ownCheck, 0);
    ASSERT_GT(otherCheck, 0);
    QFile stage(fx.stressFiles[1]);
    ASSERT_TRUE(stage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stage.write(own.left(ownCheck) + other.mid(otherCheck));
    stage.close();

    StartApp();
    CLumiscopeDoc *doc = OpenThroughFileOpen(fx.modelFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    ASSERT_TRUE(ChooseStage(3));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    ASSERT_TRUE(ChooseStage(2));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^The results file \".*\\.r02\" has no values for \\d+ of "
                                   "the \\d+ elements of the stage: it was written for a "
                                   "smaller mesh\\.$"))
                    .match(Said())
                    .hasMatch())
        << Said().toStdString();
    // Shown again, the stage says nothing more.
    ASSERT_TRUE(ChooseStage(1));
    ASSERT_TRUE(ChooseStage(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Side files beside the model: a lines file of a million records that draw nothing keeps only
// the records that draw, and a tools file with a polyline of a million vertices is read in one
// pass (a pass per vertex would take hours).
TEST_F(MainRoadTest, LargeSideFilesAreReadInProportionToWhatTheyDraw)
{
    const auto fx = SmallTunnel(KirschTunnel(600), path("sides"));
    const QString base = fx.modelFile.left(fx.modelFile.size() - 3);
    {
        QFile lines(base + "klf");
        ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
        constexpr int kEmpty = 500000;
        lines.write("2\r\n1\r\niso\r\n\r\n\r\n0 0 255\r\n5\r\n1\r\nfive\r\n-1\r\n0\r\n");
        lines.write(QByteArray::number(2 * kEmpty + 2) + "\r\n");
        lines.write("2\r\n1 -10 0 10 0\r\n");
        const QByteArray nothing = QByteArray("0\r\n2\r\n0 0 0 0 0\r\n").repeated(kEmpty);
        lines.write(nothing);
        lines.write("3\r\n1 0 -10 0 10\r\n0 0 0 0 0\r\n");
    }
    constexpr int kVertices = 1000000;
    {
        CEntityManager tools;
        auto polyline = std::make_unique<CMeasure_PolyLine>();
        polyline->SetStartPoint(0, 0);
        polyline->SetEndPoint(1, 1);
        for (int i = 2; i < kVertices; ++i)
            polyline->AppendPoint(i % 97, i / 97.0);
        tools.AddEntity(std::move(polyline), false);
        CToolsFile file;
        file.toolKind = CMeasure::kToolEntityKind;
        file.settingsKey = "Software\\Test\\EditTools\\";
        file.filter = "Vexelo Tools File(*.vxt)|*.vxt||";
        file.defaultExtension = "vxt";
        ASSERT_TRUE(file.WriteFile(&tools, base + "vxt"));
    }
    StartApp();
    CLumiscopeDoc *doc = OpenThroughFileOpen(fx.modelFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    const auto &lines = doc->GetResultsMesh()->GetResultLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_segments.size(), 2u);
    EXPECT_EQ(lines[0]->m_segments.capacity(), 2u);

    CEntityManager &entities = doc->GetEntityManagerObject();
    const CMeasure *read = nullptr;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        if (auto *tool = dynamic_cast<const CMeasure *>(entities.GetEntity(i)))
            read = tool;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetNumVertices(), kVertices);
    EXPECT_EQ(read->GetRight(), 96);
    // The file keeps 15 significant digits.
    EXPECT_NEAR(read->GetTop(), (kVertices - 1) / 97.0, 1e-10);
}

// A placement in the settings file that no screen can show is passed over: the window opens
// maximised as when nothing was stored, and a placement a screen can show is kept.
TEST_F(MainRoadTest, WindowPlacementsNoScreenCanShowArePassedOver)
{
    struct Placement
    {
        const char *name;
        int x1, y1, x2, y2;
        bool used;
    };
    const Placement placements[] = {
        {"width beyond the integers", -2000000000, 10, 2000000000, 400, false},
        {"two thousand million pixels", 0, 0, 2000000000, 2000000000, false},
        {"far to the left of every screen", -50000, -50000, -49000, -49500, false},
        {"on the screen", 10, 20, 510, 320, true},
    };
    auto stop = [this] {
        app->ExitInstance();
        delete app->GetMainFrame();
        app.reset();
    };
    StartApp();
    const QString framework = app->GetRegistryKeyPath(QBX_App::kKeyMainFramePosition);
    stop();
    for (const Placement &p : placements) {
        SCOPED_TRACE(p.name);
        {
            for (const QString &key : {CMainFrame::WindowStateKey(), framework}) {
                CRegistryKey value;
                ASSERT_TRUE(value.Open(key, true));
                value.WriteInt("flags", 0);
                value.WriteInt("showCmd", 1);
                value.WriteInt("x1", p.x1);
                value.WriteInt("y1", p.y1);
                value.WriteInt("x2", p.x2);
                value.WriteInt("y2", p.y2);
            }
        }
        StartApp();
        CMainFrame *frame = MainFrame();
        ASSERT_NE(frame, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->isMaximized(), !p.used);
        if (p.used)
            EXPECT_EQ(frame->geometry().topLeft(), QPoint(10, 20));
        const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
        EXPECT_LE(frame->width(), 2 * desktop.width());
        EXPECT_LE(frame->height(), 2 * desktop.height());
        EXPECT_FALSE(frame->grab().isNull());
        stop();
    }
}

// A model whose name is not valid UTF-8 opens from the command line: its bytes reach the file
// system as they came.
TEST_F(MainRoadTest, ModelWhoseNameIsNotUtf8OpensFromTheCommandLine)
{
    const auto fx = SmallTunnel(KirschTunnel(600), path("bytes"));
    const QByteArray folder = QFile::encodeName(fx.folder);
    QList<QByteArray> renamed;
    for (const QString &file : fx.files) {
        const QString name = QFileInfo(file).fileName();
        const QByteArray target = folder + "/tun\xff\xfenel" + QFile::encodeName(name.mid(6));
        ASSERT_EQ(std::rename(QFile::encodeName(file).constData(), target.constData()), 0);
        renamed << target;
    }
    const QByteArray model = folder + "/tun\xff\xfenel.fea";
    const char *argv[] = {"lumiscope", model.constData()};
    app = std::make_unique<CLumiscopeApp>();
    app->SetCommandLine(platform::DecodeArguments(2, argv));
    ASSERT_TRUE(app->InitInstance());
    QCoreApplication::processEvents();
    EXPECT_EQ(FrameCount(), 1) << Said().toStdString();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    if (QBX_View *view = app->GetActiveResultsView()) {
        auto *doc = dynamic_cast<CLumiscopeDoc *>(view->GetDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(platform::EncodeFileName(doc->GetPathName()), model);
        EXPECT_TRUE(doc->EnsureStageCached(kStages, ResultFamily::Stress));
    }
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Qt cannot name these files: they are removed by their bytes.
    for (const QByteArray &file : renamed)
        EXPECT_EQ(::unlink(file.constData()), 0);
}

// A model closed while its other stages still convert takes its converting and its temporary
// folder with it: the model opened next in the same program converts its own stages and nothing
// of the closed one is said.
TEST_F(MainRoadTest, ModelOpenedAfterAnotherWasClosedSaysNothingOfTheClosedOne)
{
    const auto first = SmallTunnel(KirschTunnel(3000), path("first"));
    const auto second = SmallTunnel(KirschTunnel(600), path("second"));
    const auto documentFolders
        = [] { return QDir(GetTempFolder()).entryList({"doc-*"}, QDir::Dirs).size(); };
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenResultsView(first.modelFile, doc);
    ASSERT_NE(view, nullptr);
    view->grab(); // the first picture lets the other stages convert
    ASSERT_EQ(documentFolders(), 1);
    ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_Doc::kFileClose));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(documentFolders(), 0);

    view = OpenResultsView(second.modelFile, doc);
    ASSERT_NE(view, nullptr);
    view->grab();
    ASSERT_TRUE(ChooseStage(kStages));
    EXPECT_TRUE(doc->EnsureStageCached(kStages, ResultFamily::Stress));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(documentFolders(), 1);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

} // namespace
