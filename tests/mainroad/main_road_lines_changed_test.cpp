// Result lines count as drawing tools to save: adding or deleting an iso-line or a flow line puts
// the "*" in the window's title and its tab, File > Exit asks whether to save the tools and
// lines, and the next start opens the model with the lines as they were left.
#include "main_road_support.h"

#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/flow_line_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

namespace {

constexpr int kAddIsoLine = 44205;
constexpr int kAddFlowLine = 44227;
constexpr int kDeleteIsoLineMode = 44207;
constexpr int kSaveToolsAndLines = 44302;

// A groundwater model whose head falls along x, so that a flow line crosses it.
fixtures::FixtureResult FlowModel(const QString &folder)
{
    fixtures::GroundwaterField field;
    field.gx = -0.05;
    return fixtures::FixtureBuilder()
        .rectangle(fixtures::ElementKind::Tri3, 8, 4, 40, 20)
        .linearField()
        .groundwater(fixtures::Groundwater::Only, field)
        .write(folder);
}

class MainRoadLinesChangedTest : public MainRoadTest
{
protected:
    // The models the lines are drawn on: a tunnel for iso-lines and the flow model for flow
    // lines; empty names where one could not be written.
    struct LineModels
    {
        QString stress;
        QString groundwater;
    };
    LineModels WriteLineModels()
    {
        const fixtures::FixtureResult groundwater = FlowModel(path("flow"));
        EXPECT_TRUE(groundwater.ok) << groundwater.error.toStdString();
        const fixtures::FixtureResult stress = KirschTunnel(600).write(path("iso"));
        EXPECT_TRUE(stress.ok) << stress.error.toStdString();
        return {stress.ok ? stress.modelFile : QString(),
                groundwater.ok ? groundwater.modelFile : QString()};
    }
    bool Open(const QString &model)
    {
        view = OpenZoomedResultsView(model, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    void ClickAt(QPoint pixel)
    {
        QTest::mouseMove(view, pixel);
        QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
        QApplication::processEvents();
    }
    // Tools > Result Lines > Add Iso-Line on stage 2, one click at the point (beside the opening
    // unless given), the dialog confirmed as it opens (with the value typed in, when given), and
    // Escape to end the mode.
    void AddOneIsoLine(QPointF at = {6, 0}, const QString &value = {})
    {
        ASSERT_TRUE(ChooseStage(2));
        ASSERT_TRUE(ChooseFromMenuWithMouse(kAddIsoLine));
        AnswerModal([this, at] { ClickAt(Pixel(at.x(), at.y())); },
                    [&value](QWidget *dialog) {
                        ASSERT_NE(qobject_cast<CAddIsoLineDlg *>(dialog), nullptr);
                        if (!value.isEmpty())
                            dialog->findChild<QLineEdit *>("16023")->setText(value);
                        static_cast<QDialog *>(dialog)->accept();
                    });
        TypeKeys(QKeySequence(Qt::Key_Escape));
    }
    // Ctrl+L (Add Flow Line), its options confirmed as they open, and a click at the point.
    void AddFlowLineAt(QPointF at)
    {
        AnswerModal([this] { TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_L)); },
                    [](QWidget *dialog) {
                        ASSERT_NE(qobject_cast<CFlowLineOptionsDlg *>(dialog), nullptr);
                        static_cast<QDialog *>(dialog)->accept();
                    });
        ASSERT_EQ(doc->GetMouseMode(), 5073);
        ClickAt(Pixel(at.x(), at.y()));
    }
    int Lines(int kind) const
    {
        int count = 0;
        for (const auto &line : doc->GetResultsMesh()->GetResultLines())
            count += line->GetKind() == kind;
        return count;
    }
    // The title of the model's window and the text of its tab in the window tabs.
    QString WindowTitle() const
    {
        QMdiSubWindow *window = app->GetMdiArea()->activeSubWindow();
        return window ? window->windowTitle() : QString();
    }
    QString TabText() const
    {
        for (QTabBar *tabs : MainFrame()->findChildren<QTabBar *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabToolTip(i) == WindowTitle())
                    return tabs->tabText(i);
        return {};
    }
    // File > Exit from the menu bar, the save question answered with the button; the program is
    // then started again, as a user does.
    void ExitAndStartAgain(QMessageBox::StandardButton answer)
    {
        view = nullptr;
        doc = nullptr;
        saveQuestions = int(MainRoadTest::ExitAndStartAgain(answer).size());
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
    int saveQuestions = 0;
};

// The stress model's iso-line (Analysis > Iso-Lines > Add Iso-Line, a click, the dialog's Add)
// and the groundwater model's flow line (Ctrl+L, OK, a click): each marks the window changed,
// Exit asks, and Yes keeps the line for the next start.
TEST_F(MainRoadLinesChangedTest, AnAddedLineIsAskedForOnExitAndKept)
{
    const LineModels models = WriteLineModels();
    ASSERT_FALSE(models.stress.isEmpty() || models.groundwater.isEmpty());

    struct Case
    {
        const char *what;
        QString model;
        int kind;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"iso-line", models.stress, CResultLine::IsoLine,
         [this] {
             AddOneIsoLine({6, 0}, QStringLiteral("18"));
         }},
        {"flow line", models.groundwater, CResultLine::FlowLine,
         [this] {
             AddFlowLineAt({32.3, 12.6});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!app)
            StartApp();
        ASSERT_TRUE(Open(c.model));
        const QString title = WindowTitle();
        ASSERT_FALSE(title.endsWith('*')) << title.toStdString();
        c.add();
        TypeKeys(QKeySequence(Qt::Key_Escape));
        ASSERT_EQ(Lines(c.kind), 1);
        EXPECT_EQ(WindowTitle().toStdString(), (title + '*').toStdString());
        EXPECT_TRUE(TabText().endsWith('*')) << TabText().toStdString();

        ExitAndStartAgain(QMessageBox::Yes);
        EXPECT_EQ(saveQuestions, 1);
        ASSERT_TRUE(Open(c.model));
        EXPECT_EQ(Lines(c.kind), 1);
        EXPECT_EQ(WindowTitle().toStdString(), title.toStdString());
    }
}

// Deleting the last line of a model whose lines were saved is a change too: Exit asks, and Yes
// leaves no lines file to bring the line back at the next start.
TEST_F(MainRoadLinesChangedTest, DeletingTheLastLineIsAskedForOnExitAndKept)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("delete"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.modelFile));
    AddOneIsoLine();
    ASSERT_EQ(Lines(CResultLine::IsoLine), 1);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
    const QString lines = QFileInfo(fx.modelFile).path() + "/"
        + QFileInfo(fx.modelFile).completeBaseName() + ".klf";
    ASSERT_TRUE(QFile::exists(lines));
    const QString title = WindowTitle();
    ASSERT_FALSE(title.endsWith('*')) << title.toStdString();

    // Tools > Result Lines > Delete Iso-Line, "*" picks every iso-line, Enter deletes them.
    ASSERT_TRUE(ChooseFromMenuWithMouse(kDeleteIsoLineMode));
    TypeInCommandBox(QStringLiteral("*"));
    TypeInCommandBox(QString());
    ASSERT_EQ(Lines(CResultLine::IsoLine), 0);
    EXPECT_EQ(WindowTitle().toStdString(), (title + '*').toStdString());

    ExitAndStartAgain(QMessageBox::Yes);
    EXPECT_EQ(saveQuestions, 1);
    EXPECT_FALSE(QFile::exists(lines));
    ASSERT_TRUE(Open(fx.modelFile));
    EXPECT_EQ(Lines(CResultLine::IsoLine), 0);
}

// A line deleted from the results mesh's pop-up (a right-click on the line and its Delete item)
// is a change as much as one deleted in a delete mode: the title shows "*" and Exit asks whether
// to save the drawing tools.
TEST_F(MainRoadLinesChangedTest, ALineDeletedFromItsPopupIsAskedForOnExit)
{
    const LineModels models = WriteLineModels();
    ASSERT_FALSE(models.stress.isEmpty() || models.groundwater.isEmpty());

    struct Case
    {
        const char *what;
        QString model;
        int kind;
        std::function<void(QPointF)> add;
        QPointF on; // where the line is added and right-clicked
        int deleteItem;
    };
    const Case cases[] = {
        // Out in the rock: over the damaged ring a right-click opens the ring's own pop-up.
        {"iso-line",
         models.stress,
         CResultLine::IsoLine,
         [this](QPointF at) { AddOneIsoLine(at); },
         {25, 0},
         44226}, // Delete Iso-Line
        {"flow line",
         models.groundwater,
         CResultLine::FlowLine,
         [this](QPointF at) { AddFlowLineAt(at); },
         {32.3, 12.6},
         44334}, // Delete Flow Line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!app)
            StartApp();
        ASSERT_TRUE(Open(c.model));
        c.add(c.on);
        TypeKeys(QKeySequence(Qt::Key_Escape));
        ASSERT_EQ(Lines(c.kind), 1);
        // Saved, the window shows no change.
        ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
        const QString title = WindowTitle();
        ASSERT_FALSE(title.endsWith('*')) << title.toStdString();

        // A right-click on the line.
        ASSERT_TRUE(ChooseFromContextMenu(view, Pixel(c.on.x(), c.on.y()), c.deleteItem));
        ASSERT_EQ(Lines(c.kind), 0);
        EXPECT_EQ(WindowTitle().toStdString(), (title + '*').toStdString());
        EXPECT_TRUE(TabText().endsWith('*')) << TabText().toStdString();

        ExitAndStartAgain(QMessageBox::No);
        EXPECT_EQ(saveQuestions, 1);
    }
}

// A tools file the program could not read (of a later version, say) stays beside the model when
// only lines changed: also after a first save whose lines file could not be written.
TEST_F(MainRoadLinesChangedTest, ALinesSaveThatFailedLeavesAnUnreadToolsFileAlone)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("unread"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    const QString stem
        = QFileInfo(fx.modelFile).path() + "/" + QFileInfo(fx.modelFile).completeBaseName();
    const QByteArray unread = "not a tools file of this program\n";
    {
        QFile tools(stem + ".vxt");
        ASSERT_TRUE(tools.open(QIODevice::WriteOnly));
        tools.write(unread);
    }
    ASSERT_TRUE(Open(fx.modelFile));
    AddOneIsoLine();
    ASSERT_EQ(Lines(CResultLine::IsoLine), 1);

    // A folder where the lines file goes: Tools > Save Tools & Lines cannot write it.
    ASSERT_TRUE(QDir().mkdir(stem + ".klf"));
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
    EXPECT_TRUE(Said().contains("Unable to write the lines file")) << Said().toStdString();
    EXPECT_TRUE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    ASSERT_TRUE(QDir().rmdir(stem + ".klf"));

    ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
    EXPECT_TRUE(QFileInfo(stem + ".klf").isFile());
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    QFile tools(stem + ".vxt");
    ASSERT_TRUE(tools.open(QIODevice::ReadOnly)) << "the tools file was deleted";
    EXPECT_EQ(tools.readAll(), unread);
}

} // namespace
