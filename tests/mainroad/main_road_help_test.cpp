// Help: F1 in a panel with a help button opens the panel's page of the program's help, or says
// which page could not be opened; the help pages ship with the program: Help Topics, Tutorials
// and F1 in the dialogs that have a page open pages that exist; without them Tutorials says so.
#include "main_road_support.h"

#include "dialogs/vexelo_display_options_dlg.h"
#include "framework/view/view.h"
#include "resources/command_table.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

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
    EXPECT_EQ(pages, 30);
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
        {44233, "vexelo_lumiscope/User_Data.htm"},
        {44194, "vexelo_lumiscope/Legend_Options.htm"},
        {44285, "vexelo_lumiscope/Ruler_Options.htm"},
    };
    messages.clear();
    for (const auto &c : cases) {
        catcher.opened.clear();
        int shown = 0;
        AnswerModal([&] { ASSERT_TRUE(ChooseFromMenuWithMouse(c.command)) << c.command; },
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

// F1 where no dialog has the focus (the main window, with or without a model) opens the help's
// start page, as Help Topics does and as the status bar says; F1 in Page Setup opens its page.
TEST_F(MainRoadShippedHelpTest, F1InTheMainWindowAndInPageSetupOpenTheirPages)
{
    StartApp();
    messages.clear();
    TypeKeys(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(LastOpened(), HelpFolder() + "Vexelo.htm");

    const fixtures::FixtureResult fx = KirschTunnel(600).archive().write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
    ActivateWindowOf(app->GetActiveResultsView());
    catcher.opened.clear();
    TypeKeys(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(LastOpened(), HelpFolder() + "Vexelo.htm");

    catcher.opened.clear();
    int shown = 0;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromMenuWithMouse(57605)); },
                [&shown](QWidget *dialog) {
                    ++shown;
                    QTest::keyClick(dialog, Qt::Key_F1);
                    QApplication::processEvents();
                    static_cast<QDialog *>(dialog)->reject();
                });
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(LastOpened(), HelpFolder() + "vexelo_lumiscope/Page_Setup.htm");
    EXPECT_TRUE(QFileInfo(LastOpened()).isFile());
}

// What a help page names, as the user reads it.
struct PageReferences
{
    QStringList links; // the files the page links to, as absolute paths
    QList<QStringList> menuPaths; // "File > Open..." as {"File", "Open..."}
    QList<std::pair<int, QStringList>> popupItems; // a pop-up menu's item: {menu, {popup, item}}
    QStringList unmarked; // "A > B" paths that are not marked as commands
};

QString PlainText(QString html)
{
    html.remove(QRegularExpression("<[^>]*>"));
    return html.replace("&gt;", ">").replace("&lt;", "<").replace("&amp;", "&").simplified();
}

PageReferences ReadPage(const QString &file)
{
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    QString html = QString::fromUtf8(in.readAll());
    PageReferences refs;
    const QDir folder = QFileInfo(file).absoluteDir();
    for (const QRegularExpressionMatch &link :
         QRegularExpression(R"re(href="([^"#]*)[^"]*")re").globalMatch(html))
        if (!link.captured(1).contains(':'))
            refs.links << QDir::cleanPath(folder.absoluteFilePath(link.captured(1)));
    const QRegularExpression menu(R"re(<b class="menu">(.*?)</b>)re");
    for (const QRegularExpressionMatch &item : menu.globalMatch(html))
        refs.menuPaths << PlainText(item.captured(1)).split(" > ");
    const QRegularExpression popup(R"re(<b class="popup" data-menu="(\d+)/([^"]+)">(.*?)</b>)re");
    for (const QRegularExpressionMatch &item : popup.globalMatch(html))
        refs.popupItems << std::pair {item.captured(1).toInt(),
                                      QStringList {item.captured(2), PlainText(item.captured(3))}};
    // What is left names no command the way the menus do.
    html.remove(menu).remove(popup);
    for (const QRegularExpressionMatch &path :
         QRegularExpression(R"([\w.]+(?: &gt; [\w.]+)+)").globalMatch(html))
        refs.unmarked << PlainText(path.captured(0));
    return refs;
}

// A menu item's text as the user reads it: no mnemonic, no key.
QString ItemText(const QAction *action)
{
    QString text = action->text().section('\t', 0, 0);
    return text.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

// The item reached from the menu's actions by the path of titles; null when there is none.
QAction *FindItem(const QList<QAction *> &actions, const QStringList &path)
{
    for (QAction *action : actions) {
        if (action->isSeparator() || ItemText(action) != path.first())
            continue;
        if (path.size() == 1)
            return action->menu() ? nullptr : action;
        if (action->menu())
            if (QAction *found = FindItem(action->menu()->actions(), path.mid(1)))
                return found;
    }
    return nullptr;
}

// Every help page is linked from another, its links lead to pages that are there, and every
// command it names is a menu item of the program: a menu-bar path of the results window or of a
// chart window, or an item of the pop-up menu it names. No page names a menu path otherwise.
TEST_F(MainRoadShippedHelpTest, EveryLinkAndEveryCommandOfTheHelpPagesLeadsSomewhere)
{
    std::map<QString, PageReferences> pages;
    QDirIterator it(HelpFolder(), {"*.htm"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir::cleanPath(it.next());
        pages[file] = ReadPage(file);
    }
    ASSERT_GE(pages.size(), 32u);
    std::set<QString> linked;
    for (const auto &[file, refs] : pages) {
        SCOPED_TRACE(file.toStdString());
        for (const QString &link : refs.links) {
            EXPECT_TRUE(QFileInfo(link).isFile()) << link.toStdString();
            linked.insert(link);
        }
        EXPECT_TRUE(refs.unmarked.isEmpty()) << refs.unmarked.join(" | ").toStdString();
        for (const auto &[menuId, item] : refs.popupItems) {
            const std::unique_ptr<QMenu> menu = BuildMenuResource(menuId);
            ASSERT_NE(menu, nullptr) << menuId;
            EXPECT_NE(FindItem(menu->actions(), item), nullptr)
                << menuId << " " << item.join(" > ").toStdString();
        }
    }
    for (const auto &[file, refs] : pages)
        EXPECT_TRUE(linked.count(file) != 0 || file.endsWith("/WebHelp/Vexelo.htm"))
            << file.toStdString() << " is linked from no page";

    // The menu bars the user sees: the results window's, then a chart window's.
    const fixtures::FixtureResult fx
        = KirschTunnel(600).loadSteps(4).archive().write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
    std::vector<std::pair<QString, QStringList>> left;
    for (const auto &[file, refs] : pages)
        for (const QStringList &path : refs.menuPaths)
            if (!FindItem(MainFrame()->menuBar()->actions(), path))
                left.emplace_back(file, path);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382)); // Analysis > Load Step Plot
    QApplication::processEvents();
    for (const auto &[file, path] : left)
        EXPECT_NE(FindItem(MainFrame()->menuBar()->actions(), path), nullptr)
            << file.toStdString() << ": " << path.join(" > ").toStdString();
}

} // namespace
} // namespace mainroad

#include "main_road_help_test.moc"
