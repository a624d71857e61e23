// File > Close on a model shown in more than one window, with a drawing tool not yet saved: the
// question about the drawing tools comes once, while every window of the model is still open;
// Cancel keeps them all with their changes, Yes writes the tools beside the model and closes
// them, No closes them without writing. Closing one of two results windows by itself asks
// nothing: the tools stay with the other window.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "reports/info_viewer.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/mdi_tab_manager.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace mainroad;

namespace {

constexpr int kFileClose = 57602;
constexpr int kNewWindow = 57648;
constexpr int kLogFile = 44055;

class MainRoadFileCloseTest : public MainRoadTest
{
protected:
    // Opens a small tunnel written into the folder in a results window.
    bool Open(const QString &folder)
    {
        const fixtures::FixtureResult fx = SmallTunnel(KirschTunnel(600), folder);
        if (!fx.ok)
            return false;
        modelFolder = folder;
        toolsFile = folder + "/" + QFileInfo(fx.modelFile).completeBaseName() + ".vxt";
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    // Tools > Add Tool > Line and two clicks across the model in the results window; not saved.
    bool DrawLine()
    {
        const bool drawn = AddUnsavedLine(view);
        EXPECT_EQ(ToolsOfKind(*doc, CMeasure::kLine).size(), 1u) << Said().toStdString();
        return drawn;
    }
    // The windows of the main window that are open (shown and not yet closed), with their titles.
    QStringList OpenWindowTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList())
            if (window->isVisible())
                titles << window->windowTitle();
        return titles;
    }
    // Lets closed windows and documents go, as the event loop does after a command.
    static void Settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Double-clicks the window's tab in the strip below the windows, as a user closes it there.
    void CloseThroughItsTab(QMdiSubWindow *window)
    {
        CMDITabCtrl *tabs = MainFrame()->GetMDITabs().GetTabCtrl();
        ASSERT_NE(tabs, nullptr) << "no window tabs";
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->WindowOfTab(i) != window)
                continue;
            QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
        ADD_FAILURE() << "no tab for " << window->windowTitle().toStdString();
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
    QString modelFolder;
    QString toolsFile;
};

// File > Close chosen in a results window of a model that a second results window (Window > New
// Window) or its Log File window (Analysis > Log File) shows as well, the question answered in
// each way.
TEST_F(MainRoadFileCloseTest, FileCloseAsksOnceBeforeAnyWindowOfTheModelCloses)
{
    enum class Second { ResultsWindow, LogFile };
    struct Case
    {
        const char *what;
        Second second;
        QMessageBox::StandardButton answer;
        bool chosenInSecond = false; // File > Close chosen in the second window
    };
    const Case cases[] = {
        {"second results window, Cancel", Second::ResultsWindow, QMessageBox::Cancel},
        {"second results window, Yes", Second::ResultsWindow, QMessageBox::Yes},
        {"second results window, No", Second::ResultsWindow, QMessageBox::No},
        {"Log File window, Cancel", Second::LogFile, QMessageBox::Cancel},
        {"Log File window, Yes", Second::LogFile, QMessageBox::Yes},
        {"Log File window, No", Second::LogFile, QMessageBox::No},
        {"chosen in the second results window, Cancel", Second::ResultsWindow, QMessageBox::Cancel,
         true},
        {"chosen in the second results window, No", Second::ResultsWindow, QMessageBox::No, true},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The windows of the case before go without a question, as at the end of a test.
        if (app && app->GetMdiArea())
            app->GetMdiArea()->closeAllSubWindows();
        Settle();
        messages.clear();
        ASSERT_TRUE(Open(path(QStringLiteral("case%1").arg(++run))));
        if (c.second == Second::ResultsWindow) {
            ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
        } else {
            ASSERT_TRUE(ChooseFromMenuWithMouse(kLogFile));
            ASSERT_NE(qobject_cast<CInfoViewer *>(app->GetActiveView()), nullptr);
        }
        QApplication::processEvents();
        ASSERT_EQ(doc->GetViews().size(), 2u);
        QWidget *secondView = app->GetActiveView();
        ASSERT_NE(secondView, nullptr);
        // The line is drawn in the first results window, and File > Close chosen there or in the
        // second window.
        ASSERT_TRUE(DrawLine());
        if (c.chosenInSecond)
            ActivateWindowOf(secondView);
        const QStringList before = OpenWindowTitles();
        ASSERT_EQ(before.size(), 2);
        ASSERT_TRUE(before.filter(QStringLiteral("*")).size() >= 1)
            << before.join(", ").toStdString();
        const auto filesBefore = SnapshotFolder(modelFolder);
        ASSERT_TRUE(Said().isEmpty()) << Said().toStdString();

        QStringList asked;
        std::vector<QStringList> openWhenAsked;
        const QBX_MessageHandler old
            = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons offered) {
                  asked << text;
                  openWhenAsked.push_back(OpenWindowTitles());
                  EXPECT_TRUE(offered.testFlag(QMessageBox::Cancel)) << text.toStdString();
                  return text == CChildFrame::kSaveToolsQuestion ? c.answer : QMessageBox::Ok;
              });
        QPointer<CLumiscopeDoc> closing = doc;
        QPointer<CLumiscopeView> firstView = view;
        EXPECT_TRUE(ChooseFromMenuWithMouse(kFileClose));
        Settle();
        QBX_SetMessageHandler(old);

        EXPECT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
        for (std::size_t i = 0; i < openWhenAsked.size(); ++i) {
            EXPECT_EQ(asked[int(i)].toStdString(), CChildFrame::kSaveToolsQuestion);
            EXPECT_EQ(openWhenAsked[i].join(" | ").toStdString(), before.join(" | ").toStdString());
        }
        if (c.answer == QMessageBox::Cancel) {
            // Every window stays as it was, the changed ones still marked, and nothing written.
            EXPECT_EQ(OpenWindowTitles().join(" | ").toStdString(),
                      before.join(" | ").toStdString());
            EXPECT_TRUE(firstView && firstView->AreToolsOrLinesChanged());
            EXPECT_TRUE(closing && ToolsOfKind(*closing, CMeasure::kLine).size() == 1u);
            EXPECT_TRUE(SnapshotFolder(modelFolder) == filesBefore);
        } else {
            EXPECT_TRUE(OpenWindowTitles().isEmpty())
                << OpenWindowTitles().join(", ").toStdString();
            EXPECT_TRUE(closing.isNull());
            EXPECT_EQ(QFile::exists(toolsFile), c.answer == QMessageBox::Yes);
        }
    }
}

// Closing one of two results windows of the model by itself (a double click on its tab) asks
// nothing: the other window, opened after the line was drawn, keeps the tools and its "*", and
// File > Close there asks once.
TEST_F(MainRoadFileCloseTest, ClosingOneOfTwoResultsWindowsAsksNothing)
{
    ASSERT_TRUE(Open(path("one")));
    ASSERT_TRUE(DrawLine());
    QMdiSubWindow *first = app->GetMdiArea()->activeSubWindow();
    ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
    QApplication::processEvents();
    QMdiSubWindow *second = app->GetMdiArea()->activeSubWindow();
    ASSERT_NE(first, second);
    ASSERT_EQ(OpenWindowTitles().size(), 2);
    EXPECT_EQ(OpenWindowTitles().filter(QStringLiteral("*")).size(), 2)
        << OpenWindowTitles().join(" | ").toStdString();

    QStringList asked;
    const QBX_MessageHandler old
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              asked << text;
              return QMessageBox::Cancel;
          });
    CloseThroughItsTab(first);
    Settle();
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n---\n").toStdString();
    ASSERT_EQ(OpenWindowTitles().size(), 1);
    EXPECT_TRUE(OpenWindowTitles().first().endsWith('*'))
        << OpenWindowTitles().first().toStdString();

    // The last results window does ask, and Cancel keeps it.
    EXPECT_TRUE(ChooseFromMenuWithMouse(kFileClose));
    Settle();
    QBX_SetMessageHandler(old);
    ASSERT_EQ(asked.size(), 1) << asked.join("\n---\n").toStdString();
    EXPECT_EQ(asked[0].toStdString(), CChildFrame::kSaveToolsQuestion);
    ASSERT_EQ(OpenWindowTitles().size(), 1);
    EXPECT_TRUE(OpenWindowTitles().first().endsWith('*'));
}

} // namespace

namespace {

// Exit with a model in two results windows (the second made after the line was drawn) asks in
// each window whose tools are changed: No in the first leaves the question to the second, while Yes
// saves the model's tools and lines, after which the second window has nothing to ask.
TEST_F(MainRoadFileCloseTest, ExitAsksInEachWindowUntilTheToolsAreSaved)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        ASSERT_TRUE(Open(path(answer == QMessageBox::Yes ? "yes" : "no")));
        ASSERT_TRUE(DrawLine());
        ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
        QApplication::processEvents();
        ASSERT_EQ(OpenWindowTitles().size(), 2);

        view = nullptr;
        doc = nullptr;
        const QStringList asked = ExitAndStartAgain(answer);
        EXPECT_EQ(asked.size(), answer == QMessageBox::Yes ? 1 : 2)
            << asked.join("\n").toStdString();
        EXPECT_EQ(QFile::exists(toolsFile), answer == QMessageBox::Yes);
    }
}

} // namespace
