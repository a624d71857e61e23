// Help: F1 in a panel with a help button opens the panel's page of the program's help, or says
// which page could not be opened; the help pages ship with the program: Help Topics, Tutorials
// and F1 in the dialogs that have a page open pages that exist; without them Tutorials says so.
#include "main_road_support.h"

#include "dialogs/vexelo_display_options_dlg.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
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

TEST_F(MainRoadHelpTest, TutorialsWithoutTheHelpInstalledSaysSo)
{
    StartApp();
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44448));
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    EXPECT_TRUE(messages[0].startsWith("No tutorials are installed")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Vexelo_Tutorials.htm")) << messages[0].toStdString();
    EXPECT_TRUE(catcher.opened.isEmpty());
}

// The program run with its data beside it, as from its build tree or its install.
class MainRoadShippedHelpTest : public MainRoadHelpTest
{
protected:
    void SetUp() override
    {
        MainRoadHelpTest::SetUp();
        qputenv(CLumiscopeApp::kDataFolderVariable, QByteArray(LUMISCOPE_BINARY_DIR));
    }
    void TearDown() override
    {
        qunsetenv(CLumiscopeApp::kDataFolderVariable);
        MainRoadHelpTest::TearDown();
    }
    // The last page the program asked the desktop to open, as a path; empty for none.
    QString LastOpened() const
    {
        return catcher.opened.isEmpty() ? QString() : catcher.opened.last().toLocalFile();
    }
    static QString HelpFolder()
    {
        return QStringLiteral(LUMISCOPE_BINARY_DIR) + QStringLiteral("/WebHelp/");
    }
};

TEST_F(MainRoadShippedHelpTest, HelpTopicsTutorialsAndEveryDialogPageAreInstalled)
{
    StartApp();
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57667)); // Help Topics
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(LastOpened().endsWith("/WebHelp/Vexelo.htm")) << LastOpened().toStdString();
    EXPECT_TRUE(QFileInfo(LastOpened()).isFile()) << LastOpened().toStdString();

    ASSERT_TRUE(ChooseFromMenuWithMouse(44448)); // Tutorials
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_TRUE(LastOpened().endsWith("/WebHelp/Tutorials/Vexelo_Tutorials.htm"))
        << LastOpened().toStdString();
    EXPECT_TRUE(QFileInfo(LastOpened()).isFile());

    // Every page of the dialogs' table is there.
    auto *frame = qobject_cast<CMainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    int pages = 0;
    for (int id = 10000; id < 10100; ++id) {
        if (!CMainFrame::HasHelpTopic(id))
            continue;
        const QString page = frame->GetHelpTopic(id).replace(QLatin1Char('\\'), QLatin1Char('/'));
        EXPECT_TRUE(QFileInfo(HelpFolder() + page).isFile()) << id << " " << page.toStdString();
        ++pages;
    }
    EXPECT_EQ(pages, 29);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
}

// F1 in a dialog of the help table, opened from its menu, opens its own page.
TEST_F(MainRoadShippedHelpTest, F1InADialogOpensItsPage)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).archive().write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
    const struct
    {
        int command;
        const char *page;
    } cases[] = {
        {44019, "vexelo_lumiscope/User_Data.htm"},
        {44194, "vexelo_lumiscope/Legend_Options.htm"},
        {44285, "vexelo_lumiscope/Ruler_Options.htm"},
    };
    messages.clear();
    for (const auto &c : cases) {
        catcher.opened.clear();
        int shown = 0;
        AnswerModal(
            [&] {
                ASSERT_TRUE(ChooseFromMenuWithMouse(c.command)) << c.command;
            },
            [&shown](QWidget *dialog) {
                ++shown;
                QTest::keyClick(dialog, Qt::Key_F1);
                QApplication::processEvents();
                static_cast<QDialog *>(dialog)->reject();
            });
        ASSERT_EQ(shown, 1) << c.command;
        EXPECT_TRUE(messages.isEmpty()) << c.command << Said().toStdString();
        ASSERT_EQ(catcher.opened.size(), 1) << c.command;
        EXPECT_EQ(LastOpened(), HelpFolder() + c.page) << c.command;
        EXPECT_TRUE(QFileInfo(LastOpened()).isFile()) << c.command;
    }
}

} // namespace
} // namespace mainroad

#include "main_road_help_test.moc"
