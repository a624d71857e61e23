// The files of queries and result lines on the real main window: Save Tools & Lines and a
// reopen, query point files written and read back through the Query menu (a long read showing
// its progress and stopped by its Cancel button), the file of the
// quantity at every node, Delete All Tools followed by a save, and Paste of clipboard text that
// holds nothing to paste.
#include "main_road_support.h"
#include "progress_watch.h"

#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/query_locations_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_bar.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "reports/dxf_commands.h"
#include "results/result_cache.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/tool_kinds.h"
#include "views/results_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

using namespace mainroad;

namespace {

class MainRoadQueryFilesTest : public MainRoadTest
{
protected:
    bool Open(const QString &file)
    {
        view = OpenResultsView(file, doc);
        return view != nullptr;
    }
    void CloseAll()
    {
        app->GetMdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        doc = nullptr;
        view = nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    void Click(double x, double y) { QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(x, y)); }
    std::vector<CMaterialQuery *> FinishedQueries() const
    {
        std::vector<CMaterialQuery *> queries;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *q = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i));
                q && q->GetLevel() == CMaterialQuery::kFinishedLevel)
                queries.push_back(q);
        return queries;
    }
    static QStringList Lines(const QString &file)
    {
        QFile read(file);
        if (!read.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(read.readAll()).split(QStringLiteral("\r\n"));
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

TEST_F(MainRoadQueryFilesTest, LinesSurviveSaveToolsAndLinesAndAReopen)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("lines"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    // Nothing to save yet: the command is greyed.
    QAction *save = MainFrame()->GetCommandActions().Action(44302);
    MainFrame()->GetCommandActions().Update(save);
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44205));
    AnswerModal(
        [this] { Click(6, 0); },
        [](QWidget *dialog) {
            qobject_cast<CAddIsoLineDlg *>(dialog)->findChild<QLineEdit *>("16023")->setText("18");
            static_cast<QDialog *>(dialog)->accept();
        });
    TypeInCommandBox(QString()); // Esc would do as well: the add mode ends with an empty Enter too.
    doc->SetMouseMode(5010);
    ASSERT_TRUE(doc->GetResultsMesh()->HasResultLines(9401));
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    const QString lines = QFileInfo(fx.modelFile).path() + "/"
        + QFileInfo(fx.modelFile).completeBaseName() + ".klf";
    ASSERT_TRUE(QFile::exists(lines)) << lines.toStdString();
    // Only the lines file: there are no drawing tools.
    EXPECT_FALSE(QFile::exists(QFileInfo(fx.modelFile).path() + "/"
                               + QFileInfo(fx.modelFile).completeBaseName() + ".vxt"));
    CloseAll();
    ASSERT_TRUE(Open(fx.modelFile));
    const CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_TRUE(mesh->HasResultLines(9401));
    EXPECT_EQ(mesh->GetResultLines().back()->GetValue(), 18);
}

TEST_F(MainRoadQueryFilesTest, QueryPointFileKeepsEveryQueryOnARoundTrip)
{
    // More than a thousand one-point queries, and a line sampled evenly.
    const fixtures::FixtureResult fx = KirschTunnel(1200).write(path("pvf"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025));
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(6, 1));
    QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(20, 3));
    AnswerModal([this] { TypeInCommandBox(QString()); },
                [](QWidget *dialog) {
                    dialog->findChild<QRadioButton *>("16130")->click();
                    dialog->findChild<QLineEdit *>("16129")->setText("3");
                    static_cast<QDialog *>(dialog)->accept();
                });
    ASSERT_TRUE(ChooseFromMenuWithMouse(44313));
    std::vector<CMaterialQuery *> written = FinishedQueries();
    ASSERT_GT(written.size(), 1000u);
    struct Kept
    {
        std::vector<CGeoPoint> vertices;
        int location;
        int count;
    };
    std::vector<Kept> kept;
    for (const CMaterialQuery *q : written) {
        Kept k {{}, q->GetSettings().GetGenerationLocation(), q->GetSettings().GetNumSegments()};
        for (int i = 0; i < q->GetNumVertices(); ++i)
            k.vertices.push_back({q->GetVertex(i).x, q->GetVertex(i).y});
        kept.push_back(k);
    }

    const QString file = path("queries.pvf");
    ASSERT_TRUE(ChooseFromMenuWithMouse(44034)); // Write Query File
    ASSERT_EQ(doc->GetMouseMode(), 5024);
    dialogAnswer = {file};
    // "*" picks every query, Enter writes them after the comment.
    AnswerModal([this] { TypeInCommandBox(QStringLiteral("*")); },
                [&](QWidget *dialog) {
                    EXPECT_EQ(doc->GetEntityManagerObject().CountSelected(SelectionSet::User),
                              int(written.size()));
                    dialog->findChild<QLineEdit *>()->setText("round trip");
                    static_cast<QDialog *>(dialog)->accept();
                });
    dialogAnswer.clear();
    ASSERT_TRUE(QFile::exists(file)) << Said().toStdString();
    const QStringList lines = Lines(file);
    EXPECT_EQ(lines.value(5), QStringLiteral("*round trip"));
    EXPECT_EQ(lines.value(7), QString::number(written.size()));

    CEntityManager &entities = doc->GetEntityManagerObject();
    for (CMaterialQuery *q : written)
        entities.DeleteEntity(q, false);
    doc->ResetQueryCounterIfNoQueries();
    dialogAnswer = {file};
    ASSERT_TRUE(ChooseFromMenuWithMouse(44035)); // Read Query File
    dialogAnswer.clear();
    const std::vector<CMaterialQuery *> read = FinishedQueries();
    ASSERT_EQ(read.size(), kept.size()) << Said().toStdString();
    for (size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k]->GetSettings().GetGenerationLocation(), kept[k].location);
        ASSERT_EQ(read[k]->GetNumVertices(), int(kept[k].vertices.size()));
        for (int i = 0; i < read[k]->GetNumVertices(); ++i) {
            EXPECT_NEAR(read[k]->GetVertex(i).x, kept[k].vertices[size_t(i)].x, 1e-9);
            EXPECT_NEAR(read[k]->GetVertex(i).y, kept[k].vertices[size_t(i)].y, 1e-9);
        }
    }
    // The drawn line is sampled again as before; its values are computed, not read.
    const auto line = std::find_if(
        read.begin(), read.end(), [](const CMaterialQuery *q) { return q->GetNumVertices() == 2; });
    ASSERT_NE(line, read.end());
    EXPECT_EQ((*line)->GetSettings().GetNumSegments(), 3);
    EXPECT_EQ((*line)->GetNumSamples(), 5);
    EXPECT_NE((*line)->GetValue(2), DBL_MAX);
}

// A long Read Query File shows its progress on the status bar. Its Cancel button stops it with
// nothing of the file added, whether the file was still being read or the new queries were
// taking their values; the query read before stays, and the next query takes the next number.
TEST_F(MainRoadQueryFilesTest, ALongQueryFileReadShowsProgressAndCancelAddsNothing)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("long"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    // 400 vertical lines across the model, each queried at 100 evenly spaced points.
    constexpr int kLines = 400;
    QByteArray text = "*****************VEXELO POINTS FILE*****************\r\n* File Version\r\n"
                      "1\r\n* User Comment\r\n*\r\n* Number of PolyLines\r\n"
        + QByteArray::number(kLines) + "\r\n";
    for (int k = 0; k < kLines; ++k) {
        const QByteArray x = QByteArray::number(-45 + k * 0.2);
        text += "***** BEGIN POLYLINE *********************************\r\n"
                "* Data Generation Method (DGM)\r\n1\r\n* Generation Parameter\r\n100\r\n"
                "* Number of Vertices on this PolyLine\r\n2\r\n* x location\ty location\r\n"
            + x + "\t-45\r\n" + x + "\t45\r\n"
            + "***** END POLYLINE ***********************************\r\n*\r\n";
    }
    const QString file = path("long.pvf");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(text), text.size());
    }
    ASSERT_NE(AddTwoPointQuery(*view, {10, 10}, {20, 20}), nullptr);
    ASSERT_EQ(FinishedQueries().size(), 1u);
    const QString cancelled = QStringLiteral("Reading was cancelled: no query of\n%1\nwas added.")
                                  .arg(QDir::toNativeSeparators(file));
    struct Case
    {
        const char *what;
        int cancelAt; // percent; below 0 for no cancel
        int highestBefore; // the highest percent the bar may show before the cancel
        bool escape; // Esc instead of a click on Cancel
    };
    const Case cases[] = {
        {"cancelled while the file is read", 1, 24, false},
        {"cancelled while the queries take their values", 50, 100, false},
        {"stopped with Esc", 50, 100, true},
        {"read to the end", -1, 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const int counter = doc->GetQueryCounter();
        dialogAnswer = {file};
        ProgressWatch watch(c.cancelAt, c.escape);
        ASSERT_TRUE(ChooseFromMenuWithMouse(44035)); // Read Query File
        dialogAnswer.clear();
        EXPECT_GT(watch.HighestShown(), 0);
        const std::vector<CMaterialQuery *> queries = FinishedQueries();
        if (c.cancelAt >= 0) {
            ASSERT_TRUE(watch.CancelClicked());
            EXPECT_LE(watch.CancelledAt(), c.highestBefore);
            EXPECT_EQ(queries.size(), 1u);
            EXPECT_EQ(doc->GetQueryCounter(), counter);
            EXPECT_EQ(messages, QStringList {cancelled});
            continue;
        }
        EXPECT_FALSE(watch.CancelClicked());
        EXPECT_EQ(watch.HighestShown(), 100);
        EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
        ASSERT_EQ(queries.size(), size_t(kLines) + 1);
        EXPECT_EQ(doc->GetQueryCounter(), counter + kLines);
        EXPECT_EQ(queries.back()->GetNumSamples(), 100);
        EXPECT_NE(queries.back()->GetValue(50), DBL_MAX);
    }
    // A query made now takes the number after those of the read.
    const int afterRead = doc->GetQueryCounter();
    ASSERT_NE(AddTwoPointQuery(*view, {12, 10}, {22, 20}), nullptr);
    EXPECT_EQ(doc->GetQueryCounter(), afterRead + 1);
}

// A points-value file of one-point queries, as Write Query File writes one (the values are not
// read back).
QByteArray OnePointQueryFile(const std::vector<QPointF> &points)
{
    QByteArray text = "*****************VEXELO POINTS FILE*****************\r\n* File Version\r\n"
                      "1\r\n* User Comment\r\n*\r\n* Number of PolyLines\r\n"
        + QByteArray::number(qsizetype(points.size())) + "\r\n";
    for (const QPointF &p : points) {
        const QByteArray xy
            = QByteArray::number(p.x(), 'g', 12) + '\t' + QByteArray::number(p.y(), 'g', 12);
        text += "***** BEGIN POLYLINE *********************************\r\n"
                "* Data Generation Method (DGM)\r\n0\r\n* Generation Parameter\r\n0\r\n"
                "* Number of Vertices on this PolyLine\r\n1\r\n* x location\ty location\r\n"
            + xy + "\r\n* Number of Queried Locations on this PolyLine\r\n1\r\n"
            + "* x location\ty location\tvalue\r\n" + xy + "\t1\r\n"
            + "***** END POLYLINE ***********************************\r\n*\r\n";
    }
    return text;
}

bool WriteFile(const QString &path, const QByteArray &text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.flush();
}

// Read Query File keeps the window alive and its Cancel working through the whole command: the
// bar moves while the file is read and its queries made, while they take their values, and while
// the picture with them is drawn, which is the picture shown once the read is done. A Cancel
// clicked at any of those times, up to the last look before that picture shows, adds none of the
// file's queries and leaves the document and the window's picture as they were.
TEST_F(MainRoadQueryFilesTest, ReadQueryFileCanBeCancelledUntilItsQueriesShow)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("every"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    // Points on rings around the opening, all with a value.
    constexpr int kQueries = 1500;
    std::vector<QPointF> points;
    for (int i = 0; i < kQueries; ++i) {
        const double radius = 8 + 30.0 * (i % 15) / 15;
        const double angle = 2 * M_PI * (i / 15) / (kQueries / 15);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    const QString file = path("rings.pvf");
    ASSERT_TRUE(WriteFile(file, OnePointQueryFile(points)));
    ASSERT_NE(AddTwoPointQuery(*view, {10, 10}, {20, 20}), nullptr);
    view->repaint();
    const QImage picture = view->GetScenePicture().copy();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const int entityCount = entities.GetEntityCount();
    const bool toolsModified = view->AreToolsModified();
    const int counter = doc->GetQueryCounter();
    const QString cancelled = QStringLiteral("Reading was cancelled: no query of\n%1\nwas added.")
                                  .arg(QDir::toNativeSeparators(file));

    // At each look: the file's queries made so far, those that have their value, and whether
    // the window's picture has been drawn again since they all had their values.
    struct Look
    {
        int made;
        int valued;
        bool drawn;
    };
    int rendersWhenValued = -1;
    const auto look = [&] {
        Look now {doc->GetQueryCounter() - counter, 0, false};
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *q = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i)); q
                && q->GetSettings().GetQueryId() > counter && q->GetNumSamples() == 1
                && q->GetValue(0) != DBL_MAX)
                ++now.valued;
        if (now.valued == kQueries && rendersWhenValued < 0)
            rendersWhenValued = view->GetSceneRenderCount();
        now.drawn = rendersWhenValued >= 0 && view->GetSceneRenderCount() > rendersWhenValued;
        return now;
    };
    struct Case
    {
        const char *what;
        std::function<bool(const Look &)> cancelWhen; // empty: no cancel
    };
    const Case cases[] = {
        {"while the file is read and its queries made",
         [](const Look &l) { return l.made >= kQueries / 2; }},
        {"while the queries take their values",
         [](const Look &l) { return l.valued >= kQueries / 2; }},
        {"once every query has its value", [](const Look &l) { return l.valued == kQueries; }},
        {"once the picture with them is drawn", [](const Look &l) { return l.drawn; }},
        {"read to the end", {}},
    };
    // The message of a cancel comes once the bar has gone (it may stand full as Cancel is
    // clicked).
    bool barWithMessage = false;
    struct RestoredHandler
    {
        QBX_MessageHandler old;
        ~RestoredHandler() { QBX_SetMessageHandler(old); }
    } restored {QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
        messages << text;
        if (QStatusBar *statusBar = CProgressBar::GetStatusBar())
            for (const CProgressBar *bar : statusBar->findChildren<CProgressBar *>())
                barWithMessage = barWithMessage || !bar->isHidden();
        return QMessageBox::No;
    })};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        barWithMessage = false;
        rendersWhenValued = -1;
        std::vector<Look> looks;
        ProgressWatch watch;
        watch.OnLook([&](int) { looks.push_back(look()); });
        if (c.cancelWhen)
            watch.CancelWhen([&] { return c.cancelWhen(looks.back()); });
        dialogAnswer = {file};
        ASSERT_TRUE(ChooseFromMenuWithMouse(44035)); // Read Query File
        dialogAnswer.clear();
        ASSERT_FALSE(looks.empty());
        if (c.cancelWhen) {
            ASSERT_TRUE(watch.CancelClicked());
            EXPECT_EQ(messages, QStringList {cancelled});
            EXPECT_FALSE(barWithMessage);
            EXPECT_EQ(FinishedQueries().size(), 1u);
            EXPECT_EQ(doc->GetQueryCounter(), counter);
            EXPECT_EQ(entities.GetEntityCount(), entityCount);
            EXPECT_EQ(view->AreToolsModified(), toolsModified);
            view->repaint();
            EXPECT_TRUE(view->GetScenePicture() == picture) << "the picture shows what it did";
            continue;
        }
        EXPECT_FALSE(watch.CancelClicked());
        EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
        ASSERT_EQ(int(FinishedQueries().size()), kQueries + 1);
        // The bar moved while the queries were made and while they took their values: never
        // more than a tenth of them between two looks.
        for (size_t k = 1; k < looks.size(); ++k) {
            EXPECT_LE(looks[k].made - looks[k - 1].made, kQueries / 10) << "look " << k;
            EXPECT_LE(looks[k].valued - looks[k - 1].valued, kQueries / 10) << "look " << k;
        }
        // The picture with the queries was drawn under the progress, and it is the one shown.
        EXPECT_TRUE(looks.back().drawn);
        const int drawn = view->GetSceneRenderCount();
        view->repaint();
        EXPECT_EQ(view->GetSceneRenderCount(), drawn);
        EXPECT_FALSE(view->GetScenePicture() == picture);
    }
}

// Read Query File keeps for a one-point query of a file about what Query All Nodes keeps for
// one: the queries of a read share their label box and label tool, and a point each.
TEST_F(MainRoadQueryFilesTest, ReadQueryFileKeepsLittleMoreThanAPointForEachQuery)
{
    const fixtures::FixtureResult fx = KirschTunnel(2000).write(path("memory"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    CResultCache *cache = doc->GetResultCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([cache] { return !cache->IsRunning(); }, 60000));
    std::vector<QPointF> points;
    for (int i = 0; i < fx.mesh.nodeCount(); ++i) {
        const fixtures::Point &p = fx.mesh.node(i + fixtures::kFirstNodeIndex);
        points.emplace_back(p.x, p.y);
    }
    const QString file = path("nodes.pvf");
    ASSERT_TRUE(WriteFile(file, OnePointQueryFile(points)));
    view->repaint();
    const std::size_t before = mallinfo2().uordblks;
    dialogAnswer = {file};
    ASSERT_TRUE(ChooseFromMenuWithMouse(44035)); // Read Query File
    dialogAnswer.clear();
    view->repaint();
    const std::size_t after = mallinfo2().uordblks;
    const std::size_t queries = FinishedQueries().size();
    ASSERT_EQ(int(queries), fx.mesh.nodeCount()) << Said().toStdString();
    if (after <= before)
        GTEST_SKIP() << "the allocator does not tell what it holds";
    EXPECT_LT((after - before) / queries, 1536u);
}

TEST_F(MainRoadQueryFilesTest, ValueAtAllNodesWritesEveryNodeAndMarksMissingValues)
{
    const fixtures::FixtureResult fx = KirschTunnel(300).write(path("csv"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    const QString file = path("nodes.csv");
    dialogAnswer = {file};
    ASSERT_TRUE(ChooseFromMenuWithMouse(44318));
    dialogAnswer.clear();
    const QStringList lines = Lines(file);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("* File Version"));
    EXPECT_EQ(lines[1], QStringLiteral("1"));
    EXPECT_EQ(lines[2], QStringLiteral("* File"));
    EXPECT_EQ(lines[4], QStringLiteral("* Data"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Sigma 1"))) << lines[5].toStdString();
    EXPECT_EQ(lines[6], QStringLiteral("* Nodal Values"));
    EXPECT_EQ(lines[7], QStringLiteral("* x-coordinate,y-coordinate,value"));
    // Every node of the model file in its order, with the Sigma 1 of the stress written there;
    // the nodes inside the opening excavated in stage 2 have no value there.
    const fixtures::FieldSetup field = fx.stageField(2);
    int noValues = 0;
    int line = 8;
    for (int i = 0; i < fx.mesh.nodeCount(); ++i) {
        const int node = i + fixtures::kFirstNodeIndex;
        const fixtures::Point &p = fx.mesh.node(node);
        const QStringList cells = lines.value(line++).split(',');
        ASSERT_EQ(cells.size(), 3) << node;
        EXPECT_NEAR(cells[0].toDouble(), p.x, 1e-9 * (1 + std::abs(p.x)));
        EXPECT_NEAR(cells[1].toDouble(), p.y, 1e-9 * (1 + std::abs(p.y)));
        if (!NodeInStage(fx, 2, node)) {
            EXPECT_EQ(cells[2], QStringLiteral("NoValue")) << node;
            ++noValues;
            continue;
        }
        const double expected = Sigma1Of(fixtures::stressAt(field, p.x, p.y));
        bool number = false;
        EXPECT_NEAR(cells[2].toDouble(&number), expected, 1e-7 * std::abs(expected)) << node;
        EXPECT_TRUE(number) << node;
    }
    EXPECT_GT(noValues, 0);
    EXPECT_EQ(lines.value(line), QString());
}

// The file's "* File" line names the model the user opened, less its extension with the dot
// kept: the model file itself, or the archive it came in, never the program's temporary copy.
TEST_F(MainRoadQueryFilesTest, ValueAtAllNodesNamesTheModelTheUserOpened)
{
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive" : "model file");
        fixtures::FixtureBuilder builder = KirschTunnel(300);
        builder.archive(archive);
        const fixtures::FixtureResult fx
            = builder.write(path(archive ? QStringLiteral("packed") : QStringLiteral("plain")));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        const QString opened = archive ? fx.archiveFile : fx.modelFile;
        ASSERT_TRUE(Open(opened));
        const QString file
            = path(archive ? QStringLiteral("packed.csv") : QStringLiteral("plain.csv"));
        dialogAnswer = {file};
        ASSERT_TRUE(ChooseFromMenuWithMouse(44318)); // Value at all Nodes
        dialogAnswer.clear();
        const QStringList lines = Lines(file);
        ASSERT_GT(lines.size(), 4);
        EXPECT_EQ(lines[2], QStringLiteral("* File"));
        const QFileInfo model(opened);
        EXPECT_EQ(lines[3], model.path() + '/' + model.completeBaseName() + '.');
        CloseAll();
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// Elements that meet at a node wrote different stresses there: the file holds their mean. Three
// by two squares of 10 under the uniform field (Sigma 1 = p = 10, Sigma 3 = k p = 5), element e
// (0 to 2 along the bottom row, 3 to 5 along the top) adding 3 e to both.
TEST_F(MainRoadQueryFilesTest, ValueAtAllNodesAveragesTheElementsMeetingAtEachNode)
{
    const fixtures::FixtureResult fx = fixtures::FixtureBuilder()
                                           .rectangle(fixtures::ElementKind::Quad4, 3, 2, 30, 20)
                                           .uniformField(10, 0.5)
                                           .elementStep(3)
                                           .stages(1)
                                           .write(path("step"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.modelFile));
    // The mean of e over the elements at each node, worked out by hand.
    const std::map<std::pair<int, int>, double> meanElement = {
        {{0, 0}, 0},    {{10, 0}, 0.5},  {{20, 0}, 1.5},  {{30, 0}, 2},
        {{0, 10}, 1.5}, {{10, 10}, 2},   {{20, 10}, 3},   {{30, 10}, 3.5},
        {{0, 20}, 3},   {{10, 20}, 3.5}, {{20, 20}, 4.5}, {{30, 20}, 5},
    };
    const struct
    {
        const char *quantity;
        double field;
    } cases[] = {{"Sigma 1", 10}, {"Sigma 3", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        ASSERT_TRUE(ChooseQuantityFromCombo(c.quantity));
        const QString file = path(QStringLiteral("step-%1.csv").arg(c.field));
        dialogAnswer = {file};
        ASSERT_TRUE(ChooseFromMenuWithMouse(44318)); // Value at all Nodes
        dialogAnswer.clear();
        const QStringList lines = Lines(file);
        ASSERT_EQ(lines.size(), 8 + 12 + 1) << lines.join("\n").toStdString();
        EXPECT_TRUE(lines[5].startsWith(c.quantity)) << lines[5].toStdString();
        std::set<std::pair<int, int>> seen;
        for (int line = 8; line < 8 + 12; ++line) {
            const QStringList cells = lines[line].split(',');
            ASSERT_EQ(cells.size(), 3) << lines[line].toStdString();
            const std::pair<int, int> at(int(std::lround(cells[0].toDouble())),
                                         int(std::lround(cells[1].toDouble())));
            ASSERT_EQ(meanElement.count(at), 1u) << lines[line].toStdString();
            seen.insert(at);
            EXPECT_DOUBLE_EQ(cells[2].toDouble(), c.field + 3 * meanElement.at(at))
                << lines[line].toStdString();
        }
        EXPECT_EQ(seen.size(), 12u);
    }
}

} // namespace

TEST_F(MainRoadQueryFilesTest, DeleteAllToolsAsksThenTakesEveryToolAndSaveLeavesThemOutOfTheFile)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("alltools"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseStage(2));
    QAction *deleteAll = MainFrame()->GetCommandActions().Action(44076);
    ASSERT_NE(deleteAll, nullptr);
    MainFrame()->GetCommandActions().Update(deleteAll);
    EXPECT_FALSE(deleteAll->isEnabled()) << "greyed without drawing tools";

    // A line, a polyline and a material query.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44148));
    TypeInCommandBox("-20, 20");
    TypeInCommandBox("20, -20");
    ASSERT_TRUE(ChooseFromMenuWithMouse(44279));
    TypeInCommandBox("5, 5");
    TypeInCommandBox("10, 5");
    TypeInCommandBox("10, 10");
    TypeInCommandBox(QString());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025));
    Click(6, -1);
    Click(14, -1);
    AnswerModal([this] { TypeInCommandBox(QString()); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    ASSERT_EQ(doc->GetMouseMode(), 5010);
    auto toolCount = [this] {
        int count = 0;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i) {
            const CEntity *e = entities.GetEntity(i);
            count += (e->GetLevel() == CMeasure::kToolLevel
                      && e->GetKind() == CMaterialQuery::kQueryEntityKind)
                || e->GetKind() == CMeasure::kToolEntityKind;
        }
        return count;
    };
    ASSERT_EQ(toolCount(), 2);
    ASSERT_EQ(FinishedQueries().size(), 1u);
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    const QString toolsFile = view->GetToolsFilePath();
    ASSERT_TRUE(QFile::exists(toolsFile)) << toolsFile.toStdString();

    // The query picked for deletion in Delete Material Query is not deleted with the tools.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44026));
    Click(10, -1);
    ASSERT_EQ(doc->GetEntityManagerObject().CountSelected(SelectionSet::User), 1);

    // Cancel keeps them.
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44076));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(),
              QStringLiteral("This will delete all of the drawing tools\nyou have added to this "
                             "window"));
    EXPECT_EQ(toolCount(), 2);

    const QBX_MessageHandler old = QBX_SetMessageHandler(
        [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    const bool chosen = ChooseFromMenuWithMouse(44076);
    QBX_SetMessageHandler(old);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(toolCount(), 0);
    EXPECT_EQ(FinishedQueries().size(), 1u);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_TRUE(view->AreToolsModified());
    MainFrame()->GetCommandActions().Update(deleteAll);
    EXPECT_FALSE(deleteAll->isEnabled());

    // Saving now writes the tools file without the tools, which would otherwise come back; the
    // query left stays in it.
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    QFile saved(toolsFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << toolsFile.toStdString();
    const QByteArray text = saved.readAll();
    EXPECT_FALSE(text.contains("\nLine")) << text.toStdString();
    EXPECT_FALSE(text.contains("\nPolyLine")) << text.toStdString();
    EXPECT_EQ(text.count("\nContour Label"), 1) << text.toStdString();
    saved.close();

    // With the query deleted too, saving removes the file.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44026));
    Click(10, -1);
    TypeInCommandBox(QString());
    ASSERT_TRUE(FinishedQueries().empty());
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(QFile::exists(toolsFile));
}

namespace {

void PutOnClipboard(const QString &format, const QByteArray &text)
{
    auto *data = new QMimeData;
    data->setData(CEntityManager::ClipboardMimeType(format), text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray SeparateLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("  0\nLINE\n  8\n0\n 10\n%1\n 20\n0\n 11\n%1\n 21\n1\n")
                    .arg(i * 2)
                    .toLatin1();
    return text;
}

// Circles side by side, each a closed polyline of its own.
QByteArray SeparateCircles(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "  0\nCIRCLE\n  8\n0\n 10\n" + QByteArray::number(i * 3) + "\n 20\n0\n 40\n1\n";
    return text;
}

} // namespace

TEST_F(MainRoadQueryFilesTest, PasteRefusesClipboardTextWithoutUsablePolylines)
{
    const fixtures::FixtureResult fx = KirschTunnel(300).write(path("paste"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(Open(fx.modelFile));
    auto polylineTools = [this] {
        int count = 0;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            count += dynamic_cast<CMeasure_PolyLine *>(entities.GetEntity(i)) != nullptr;
        return count;
    };
    const QString none = QStringLiteral("The clipboard holds no polylines that can be pasted.");
    struct Case
    {
        const char *name;
        QString format;
        QByteArray text;
        QString said;
    };
    const Case cases[] = {
        {"plain words", dxf::kExchangeFormat, "not a drawing at all\n", none},
        {"a line cut short", dxf::kExchangeFormat, "  0\nLINE\n  8\n0\n 10\n1\n 20\n2\n 11\n",
         none},
        {"numbers that are not", dxf::kExchangeFormat,
         "  0\nLINE\n 10\nnan\n 20\n1\n 11\ninf\n 21\n1e999\n", none},
        {"a circle beyond the largest number", dxf::kExchangeFormat,
         "  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n1.7e308\n", none},
        {"binary bytes", dxf::kExchangeFormat, QByteArray("\x01\xff\n\x80\x81\n", 6), none},
        {"one segment in the circular format", dxf::kCircularFormat,
         "  0\nLINE\n 10\n1\n 20\n1\n 11\n3\n 21\n1\n", none},
        {"too many polylines", dxf::kExchangeFormat, SeparateLines(CDxfImporter::kMaxPolylines + 1),
         QStringLiteral("The clipboard holds more than %1 polylines.\nNothing was pasted.")
             .arg(CDxfImporter::kMaxPolylines)},
        // Refused once the text has given more segments than any paste takes, not after all
        // of it was read and joined.
        {"200,000 circles", dxf::kExchangeFormat, SeparateCircles(200000),
         QStringLiteral("The clipboard holds more than %1 line segments.\nNothing was pasted.")
             .arg(CDxfImporter::kMaxSegments)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutOnClipboard(c.format, c.text);
        messages.clear();
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_V));
        EXPECT_EQ(messages, QStringList {c.said});
        EXPECT_EQ(polylineTools(), 0);
        EXPECT_FALSE(view->AreToolsModified());
    }

    // As many as may be pasted, from the Tools menu.
    PutOnClipboard(dxf::kExchangeFormat, SeparateLines(CDxfImporter::kMaxPolylines));
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44421));
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    EXPECT_EQ(polylineTools(), CDxfImporter::kMaxPolylines);
    EXPECT_TRUE(view->AreToolsModified());
}
