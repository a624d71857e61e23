// A model file deleted or moved away while its windows show it, as a careless user (or another
// program) does: when the main window is next activated the user is told once, naming the file
// and that the model's windows close. A window with drawing tools not yet saved then asks about
// them (Yes or No only; Yes saves them beside where the model was), and every window of the model
// closes, with the option panels. Another model open at the same time stays as it was.
#include "main_road_support.h"

#include "dialogs/vexelo_display_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

namespace {

constexpr int kNewWindow = 57648;
constexpr int kDisplayOptions = 44017;

} // namespace

TEST_F(MainRoadTest, AModelFileDeletedOrMovedAwayIsNamedOnceAndItsWindowsClose)
{
    struct Case
    {
        const char *what;
        bool archive;
        // Takes the opened file away; the folder of the model's files is given.
        std::function<void(const QString &opened, const QString &folder)> takeAway;
        bool lineDrawn; // a line tool drawn and not saved
        bool secondWindow; // Window > New Window on the model as well
        QMessageBox::StandardButton answer; // to the question about the drawing tools
    };
    const Case cases[] = {
        {"model file deleted, a line drawn in one of two windows, Yes", false,
         [](const QString &opened, const QString &) { ASSERT_TRUE(QFile::remove(opened)); }, true,
         true, QMessageBox::Yes},
        {"model file moved, a line drawn, No", false,
         [](const QString &opened, const QString &folder) {
             ASSERT_TRUE(QFile::rename(opened, folder + "/elsewhere.fea"));
         },
         true, false, QMessageBox::No},
        {"folder moved", false,
         [](const QString &, const QString &folder) {
             ASSERT_TRUE(QDir().rename(folder, folder + "-moved"));
         },
         false, true, QMessageBox::No},
        {"archive deleted", true,
         [](const QString &opened, const QString &) { ASSERT_TRUE(QFile::remove(opened)); }, false,
         false, QMessageBox::No},
    };
    // Another model stays open throughout: the option panels close with the gone model's windows,
    // not with the last model.
    const auto other = SmallTunnel(KirschTunnel(600), path("other"));
    StartApp();
    QPointer<CLumiscopeDoc> kept = OpenThroughFileOpen(other.modelFile);
    ASSERT_NE(kept, nullptr) << Said().toStdString();
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QStringLiteral("case%1").arg(++run));
        const auto fx
            = SmallTunnel(c.archive ? KirschTunnel(600).archive() : KirschTunnel(600), folder);
        const QString opened = c.archive ? fx.archiveFile : fx.modelFile;
        const QString tools = folder + "/" + QFileInfo(fx.modelFile).completeBaseName() + ".vxt";
        messages.clear();
        fileErrors.clear();
        QPointer<CLumiscopeDoc> doc = OpenThroughFileOpen(opened);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        auto *view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        ASSERT_NE(view, nullptr);
        // Every stage converted: the results read from here on are the program's own copies.
        for (int stage = 1; stage <= kStages; ++stage)
            ASSERT_TRUE(doc->EnsureStageCached(stage, ResultFamily::Stress));
        if (c.lineDrawn) {
            ASSERT_TRUE(AddUnsavedLine(view));
            ASSERT_EQ(ToolsOfKind(*doc, CMeasure::kLine).size(), 1u) << Said().toStdString();
        }
        if (c.secondWindow) {
            ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
        }
        ASSERT_EQ(doc->GetViews().size(), c.secondWindow ? 2u : 1u);
        ASSERT_TRUE(ChooseFromMenuWithMouse(kDisplayOptions));
        QPointer<CVexeloDisplayOptionsDlg> panel
            = MainFrame()->GetOptionPanels().GetVexeloDisplayOptions();
        ASSERT_FALSE(panel.isNull());
        ASSERT_EQ(FrameCount(), c.secondWindow ? 3 : 2);
        ASSERT_TRUE(Said().isEmpty()) << Said().toStdString();

        c.takeAway(opened, QFileInfo(opened).absolutePath());
        // Every message box takes the focus from the main window and gives it back when it is
        // answered; the question about the tools is answered as the case says.
        QStringList asked;
        std::vector<QMessageBox::StandardButtons> buttons;
        const QBX_MessageHandler old
            = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons offered) {
                  asked << text;
                  buttons.push_back(offered);
                  QApplication::setActiveWindow(nullptr);
                  ActivateMainWindow();
                  return text == CChildFrame::kSaveToolsQuestion ? c.answer : QMessageBox::Ok;
              });
        // The user switches to another program and back, twice.
        for (int i = 0; i < 2; ++i) {
            QApplication::setActiveWindow(nullptr);
            ActivateMainWindow();
        }
        QBX_SetMessageHandler(old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_GE(asked.size(), 1) << Said().toStdString();
        EXPECT_EQ(asked[0].toStdString(),
                  QStringLiteral("The model file %1 is no longer there: it was deleted or moved "
                                 "since it was opened.\n\nThe windows of the model will close.")
                      .arg(QDir::toNativeSeparators(opened))
                      .toStdString());
        if (c.lineDrawn) {
            // One question for the model's tools, after the message, with Yes and No only.
            ASSERT_EQ(asked.size(), 2) << asked.join("\n").toStdString();
            EXPECT_EQ(asked[1].toStdString(), CChildFrame::kSaveToolsQuestion);
            EXPECT_EQ(buttons[1], QMessageBox::Yes | QMessageBox::No);
        } else {
            EXPECT_EQ(asked.size(), 1) << asked.join("\n").toStdString();
        }
        EXPECT_EQ(QFile::exists(tools), c.answer == QMessageBox::Yes);
        EXPECT_TRUE(doc.isNull());
        EXPECT_TRUE(panel.isNull());
        EXPECT_EQ(FrameCount(), 1);
        ASSERT_FALSE(kept.isNull());
        EXPECT_FALSE(kept->IsClosing());
        EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();

        // Nothing more is said at the next activations, and nothing opens.
        for (int i = 0; i < 2; ++i) {
            QApplication::setActiveWindow(nullptr);
            ActivateMainWindow();
        }
        EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
        EXPECT_EQ(FrameCount(), 1);
    }
}
