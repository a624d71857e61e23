// Material queries are kept in the model's tools file, as their labels: Save Tools & Lines with
// queries alone writes them and takes the "*" off the window's title only once they are written,
// a tools file of earlier tools is replaced rather than deleted, and the file goes only once no
// tool and no query is left.
#include "main_road_support.h"
#include "paint_counter.h"
#include "progress_watch.h"

#include "dialogs/query_locations_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "shell/main_frame.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/text_box_tool.h"
#include "views/results_view.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace mainroad;

namespace {

constexpr int kAddMaterialQuery = 44025;
constexpr int kAddWaterLevel = 44308;
constexpr int kDeleteAllTools = 44076;
constexpr int kDeleteQuery = 44037;
constexpr int kSaveToolsAndLines = 44302;
constexpr int kFileClose = 57602;

// The query line the tests draw: across the right sidewall of the tunnel.
const QPointF kFrom {5.5, 0.3};
const QPointF kTo {13.25, -0.7};

class MainRoadSavedQueriesTest : public MainRoadTest
{
protected:
    bool OpenTunnel()
    {
        if (!fx.ok) {
            fx = KirschTunnel(1200).write(path("tunnel"));
            EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        }
        view = OpenResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    QString ToolsFile() const
    {
        const QFileInfo model(fx.modelFile);
        return model.path() + "/" + model.completeBaseName() + ".vxt";
    }
    QByteArray ToolsFileText() const
    {
        QFile file(ToolsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString WindowTitle() const
    {
        QMdiSubWindow *window = app->GetMdiArea()->activeSubWindow();
        return window ? window->windowTitle() : QString();
    }
    // Analysis > Add Material Query, the line's two ends typed at the prompt, Enter, and the
    // Specify Query Locations dialog answered with a location at each end.
    void AddQuery()
    {
        ASSERT_TRUE(ChooseFromMenuWithMouse(kAddMaterialQuery));
        TypeInCommandBox(QStringLiteral("%1,%2").arg(kFrom.x()).arg(kFrom.y()));
        TypeInCommandBox(QStringLiteral("%1,%2").arg(kTo.x()).arg(kTo.y()));
        AnswerModal([this] { TypeInCommandBox(QString()); },
                    [](QWidget *dialog) {
                        auto *locations = qobject_cast<CQueryLocationsDlg *>(dialog);
                        ASSERT_NE(locations, nullptr);
                        locations
                            ->findChild<QRadioButton *>(
                                QString::number(CQueryLocationsDlg::kAtEachVertex))
                            ->click();
                        locations->accept();
                    });
        ASSERT_EQ(FinishedQueries(*doc).size(), 1u);
    }
    // File > Close, and the model opened again through File > Open.
    void CloseAndOpenAgain()
    {
        ASSERT_TRUE(ChooseFromMenuWithMouse(kFileClose));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(FrameCount(), 0) << Said().toStdString();
        ASSERT_TRUE(OpenTunnel());
    }
    // The contour labels of the document: a saved query comes back as one at its first point.
    std::vector<CMeasure *> Labels() const { return ToolsOfKind(*doc, CMeasure::kContourLabels); }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// A query alone, saved with File > Save Tools & Lines or with Ctrl+S: the tools file holds its
// label, the title loses its "*", and the label is back when the model is opened again, in a
// window that paints again once the file is read: another stage chosen shows at once, the label
// with that stage's value.
TEST_F(MainRoadSavedQueriesTest, AQueryAloneIsSavedAndBackAtTheNextOpen)
{
    for (const bool withKeys : {false, true}) {
        SCOPED_TRACE(withKeys ? "Ctrl+S" : "the menu");
        QFile::remove(ToolsFile());
        ASSERT_TRUE(OpenTunnel());
        const QString title = WindowTitle();
        ASSERT_FALSE(title.endsWith('*')) << title.toStdString();
        AddQuery();
        EXPECT_EQ(WindowTitle().toStdString(), (title + '*').toStdString());

        if (withKeys)
            TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
        else
            ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
        EXPECT_EQ(WindowTitle().toStdString(), title.toStdString());
        EXPECT_EQ(ToolsFileText().count("\nContour Label"), 1) << ToolsFileText().toStdString();

        CloseAndOpenAgain();
        const std::vector<CMeasure *> labels = Labels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels.front()->GetStartPoint(), CGeoPoint(kFrom.x(), kFrom.y()));
        EXPECT_EQ(WindowTitle().toStdString(), title.toStdString());
        testsupport::PaintCounter painted(view);
        ASSERT_TRUE(ChooseStage(2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.paints > 0; }, 3000))
            << "the window does not paint after its tools file is read";
        // The label shows that stage's value at its point.
        const auto *label = dynamic_cast<const CMeasure_ContourLabels *>(labels.front());
        ASSERT_NE(label, nullptr);
        const double value = ExpectedAt(fx, 2, kFrom.x(), kFrom.y(), Sigma1Of);
        EXPECT_NEAR(label->GetValue(), value, 1e-7 * std::abs(value));
        ASSERT_TRUE(ChooseFromMenuWithMouse(kFileClose));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    }
}

// A tools file of an earlier session whose tool the user deleted: a query saved in its place
// replaces the file rather than deleting it. Once that query is deleted too and nothing is left,
// Save deletes the file, so that nothing comes back at the next open.
TEST_F(MainRoadSavedQueriesTest, AnOldToolsFileIsReplacedByTheQueryAndGoesWithTheLastOne)
{
    // The earlier session: a water level saved beside the model.
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(kAddWaterLevel));
    TypeInCommandBox(QStringLiteral("5, 40"));
    ASSERT_EQ(ToolsOfKind(*doc, CMeasure::kWaterSymbol).size(), 1u);
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(ToolsFileText().contains("\nWater Level")) << ToolsFileText().toStdString();
    CloseAndOpenAgain();
    ASSERT_EQ(ToolsOfKind(*doc, CMeasure::kWaterSymbol).size(), 1u);

    // Tools > Delete All Tools, confirmed; a query made instead; saved.
    const QBX_MessageHandler old
        = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons buttons) {
              messages << text;
              return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
          });
    const bool chosen = ChooseFromMenuWithMouse(kDeleteAllTools);
    QBX_SetMessageHandler(old);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(ToolsOfKind(*doc, CMeasure::kWaterSymbol).empty());
    messages.clear();
    AddQuery();
    const QString title = WindowTitle();
    ASSERT_TRUE(title.endsWith('*')) << title.toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    ASSERT_TRUE(QFile::exists(ToolsFile())) << "the tools file was deleted";
    EXPECT_FALSE(ToolsFileText().contains("Water Level")) << ToolsFileText().toStdString();
    EXPECT_EQ(ToolsFileText().count("\nContour Label"), 1) << ToolsFileText().toStdString();

    // The query's own pop-up deletes it: nothing is left, and Save takes the file with it.
    const QPoint onLine
        = view->GetTransform().WorldToScreen((kFrom.x() + kTo.x()) / 2, (kFrom.y() + kTo.y()) / 2);
    ASSERT_TRUE(ChooseFromContextMenu(view, onLine, kDeleteQuery));
    ASSERT_TRUE(FinishedQueries(*doc).empty());
    EXPECT_TRUE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    EXPECT_FALSE(QFile::exists(ToolsFile()));
    CloseAndOpenAgain();
    EXPECT_TRUE(Labels().empty());
    EXPECT_TRUE(ToolsOfKind(*doc, CMeasure::kWaterSymbol).empty());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// The queries at every node, saved with Ctrl+S, come back at the next open as a contour label at
// each node, read with the progress shown and without a Cancel (the file is read whole: a part
// read and saved again would lose the rest), the labels alike sharing one label style, and the
// window unchanged.
TEST_F(MainRoadSavedQueriesTest, QueriesAtEveryNodeComeBackWithTheProgressOfTheirReading)
{
    QFile::remove(ToolsFile());
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query > Query All Nodes
    const std::size_t queries = FinishedQueries(*doc).size();
    ASSERT_GT(queries, 1000u);
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(ToolsFileText().count("\nContour Label"), qsizetype(queries));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kFileClose));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The looks at the bar while the status bar tells of the tools file's reading.
    int readingLooks = 0;
    bool cancelOffered = false;
    {
        ProgressWatch watch;
        watch.OnLook([&](int) {
            QStatusBar *statusBar = CProgressBar::GetStatusBar();
            if (!CProgressBar::PaneText(statusBar, 0).contains("Tools File"))
                return;
            ++readingLooks;
            const auto *cancel = statusBar->findChild<QToolButton *>(
                QString::fromLatin1(CStatusBarProgress::kCancelButtonName));
            cancelOffered = cancelOffered || (cancel && !cancel->isHidden());
        });
        ASSERT_TRUE(OpenTunnel());
    }
    EXPECT_GT(readingLooks, 0);
    EXPECT_FALSE(cancelOffered);
    const std::vector<CMeasure *> labels = Labels();
    ASSERT_EQ(labels.size(), queries);
    for (std::size_t i = 1; i < labels.size(); ++i)
        ASSERT_TRUE(labels[i]->SharesLabelStyleWith(*labels[0])) << i;
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

} // namespace
