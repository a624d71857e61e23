// Context help from a panel: F1 in a panel with a help button opens the panel's page of the
// program's help, or says which page could not be opened.
#include "main_road_support.h"

#include "dialogs/vexelo_display_options_dlg.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>

#include <gtest/gtest.h>

namespace mainroad {
namespace {

// Takes the pages the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void Open(const QUrl &url) { opened << url; }
};

class MainRoadHelpTest : public MainRoadTest
{
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        MainRoadTest::TearDown();
    }
    UrlCatcher catcher;
};

TEST_F(MainRoadHelpTest, F1InTheDisplayOptionsPanelAsksForItsHelpPage)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).archive().write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    auto *frame = qobject_cast<CMainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    CVexeloDisplayOptionsDlg *panel = frame->GetOptionPanels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    messages.clear();
    QTest::keyClick(panel, Qt::Key_F1);
    QApplication::processEvents();
    // No help is installed beside the test program: the message names the page it looked for.
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    EXPECT_TRUE(messages[0].startsWith("Could not open help topic in default HTML browser:"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Display_Options.htm")) << messages[0].toStdString();
    // Without the help's start page nothing else is opened.
    EXPECT_TRUE(catcher.opened.isEmpty());
}

} // namespace
} // namespace mainroad

#include "main_road_help_test.moc"
