// The status bar's DATA TIPS pane steps the data tips of every open model for this session only:
// the settings keep the mode the user last chose from the menu, which the next model opens with.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "platform/settings_store.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace mainroad;

namespace {

constexpr int kMaximumDataTips = 44195;

class DataTipsPaneTest : public MainRoadTest
{
protected:
    CLumiscopeDoc *Open(const QString &name)
    {
        const fixtures::FixtureResult fx = KirschTunnel(600).write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        CLumiscopeDoc *doc = nullptr;
        EXPECT_NE(OpenResultsView(fx.modelFile, doc), nullptr) << Said().toStdString();
        return doc;
    }
    void ClickDataTipsPane()
    {
        CStatusPane *pane = MainFrame()->GetMainStatusBar()->GetPane(CMainFrame::kDataTipsPane);
        ASSERT_NE(pane, nullptr);
        QTest::mouseClick(pane, Qt::LeftButton, {}, pane->rect().center());
        QCoreApplication::processEvents();
    }
    QString PaneText()
    {
        MainFrame()->UpdateStatusPanes();
        return MainFrame()->GetMainStatusBar()->GetPane(CMainFrame::kDataTipsPane)->text();
    }
    static int Mode(CLumiscopeDoc *doc) { return doc->GetEntityManagerObject().GetDataTipMode(); }
    // The data-tip state the settings file holds ("" when none).
    static std::string Recorded()
    {
        platform::SettingsWriteHold::WaitForWrites();
        QFile file(platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray name = "\\DataTipState=";
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const qsizetype at = line.indexOf(name); at >= 0)
                return line.mid(at + name.size()).trimmed().toStdString();
        return {};
    }
};

TEST_F(DataTipsPaneTest, ThePaneStepsEveryModelsTipsAndStoresNothing)
{
    CLumiscopeDoc *first = Open("first");
    CLumiscopeDoc *second = Open("second");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(Mode(first), CEntityManager::kTipsOff);
    ASSERT_EQ(Mode(second), CEntityManager::kTipsOff);
    EXPECT_EQ(PaneText().toStdString(), "data tips off");

    // Off, Min, Max, Query and Off again, in both models; nothing reaches the settings.
    const struct
    {
        int mode;
        const char *text;
    } steps[] = {
        {CEntityManager::kTipsMin, "DATA TIPS MIN"},
        {CEntityManager::kTipsMax, "DATA TIPS MAX"},
        {CEntityManager::kTipsValue, "DATA TIPS QUERY"},
        {CEntityManager::kTipsOff, "data tips off"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text);
        ClickDataTipsPane();
        EXPECT_EQ(Mode(first), step.mode);
        EXPECT_EQ(Mode(second), step.mode);
        EXPECT_EQ(PaneText().toStdString(), step.text);
        EXPECT_EQ(Recorded(), "");
    }

    // The menu's choice is the one kept; a later click of the pane leaves it so.
    ASSERT_TRUE(ChooseFromMenuWithMouse(kMaximumDataTips));
    EXPECT_EQ(Mode(first), CEntityManager::kTipsMax);
    EXPECT_EQ(Mode(second), CEntityManager::kTipsMax);
    EXPECT_EQ(Recorded(), "sz:Max");
    ClickDataTipsPane();
    EXPECT_EQ(Mode(first), CEntityManager::kTipsValue);
    EXPECT_EQ(Mode(second), CEntityManager::kTipsValue);
    EXPECT_EQ(Recorded(), "sz:Max");

    // A model opened next takes the kept choice.
    CLumiscopeDoc *third = Open("third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Mode(third), CEntityManager::kTipsMax);
}

} // namespace
