// The drawing aids a model opens with: snapping on, the grid hidden at 5 m by 5 m, and the states
// of ortho, object snap and the grid that the user left through the status bar's panes, which a
// model opened later (in this session or the next) takes over.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"
#include "geometry/manager/entity_manager.h"
#include "platform/settings_store.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace mainroad;

namespace {

using M = QBX_EntityManagerBase;

class DrawingAidStateTest : public MainRoadTest
{
protected:
    CLumiscopeDoc *Open(const QString &model)
    {
        CLumiscopeDoc *doc = nullptr;
        EXPECT_NE(OpenResultsView(model, doc), nullptr) << Said().toStdString();
        return doc;
    }
    void ClickPane(int pane)
    {
        CStatusPane *widget = MainFrame()->GetMainStatusBar()->GetPane(pane);
        ASSERT_NE(widget, nullptr) << pane;
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
    void CloseAll()
    {
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(DrawingAidStateTest, AModelOpensWithTheAidsTheUserLeft)
{
    const auto fx = SmallTunnel(KirschTunnel(600), path("model"));
    StartApp();
    CLumiscopeDoc *doc = Open(fx.modelFile);
    ASSERT_NE(doc, nullptr);
    CEntityManager &first = doc->GetEntityManagerObject();
    double x = 0, y = 0;
    first.GetGridSpacing(x, y);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_EQ(first.GetGridState(), M::kGridHidden);
    EXPECT_EQ(first.GetSnapMode(), M::kSnapMega);
    ASSERT_TRUE(first.IsDrawingAidOn(M::kAidOrtho));
    ASSERT_TRUE(first.IsDrawingAidOn(M::kAidObjectSnap));

    // The grid shown and ortho switched off from the status bar.
    ClickPane(CMainFrame::kGridPane);
    ClickPane(CMainFrame::kOrthoPane);
    ASSERT_EQ(first.GetGridState(), M::kGridShown);
    ASSERT_FALSE(first.IsDrawingAidOn(M::kAidOrtho));
    CloseAll();

    // The model opened again, and in the next session.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "next session" : "same session");
        if (restart) {
            app.reset();
            StartApp();
        }
        CLumiscopeDoc *again = Open(fx.modelFile);
        ASSERT_NE(again, nullptr);
        CEntityManager &entities = again->GetEntityManagerObject();
        EXPECT_EQ(entities.GetGridState(), M::kGridShown);
        EXPECT_FALSE(entities.IsDrawingAidOn(M::kAidOrtho));
        EXPECT_TRUE(entities.IsDrawingAidOn(M::kAidObjectSnap));
        CloseAll();
    }
}

namespace {

// Notes, at the first paint of a results view, whether the settings file holds the aids' states.
class SettingsAtFirstPaint : public QObject
{
public:
    std::optional<bool> aidsOnRecord;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !aidsOnRecord && qobject_cast<QBX_ViewCAD *>(object))
            aidsOnRecord = FileHoldsAids();
        return false;
    }

public:
    static bool FileHoldsAids()
    {
        QFile file(platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("db_Ortho");
    }
};

} // namespace

// The first open of a model records every aid's state, and its first picture does not wait for
// the disk: the states reach the settings file once the window has painted (this process sees
// them at once).
TEST_F(DrawingAidStateTest, TheAidsStatesReachTheSettingsFileAfterTheFirstPicture)
{
    const auto fx = SmallTunnel(KirschTunnel(600), path("model"));
    StartApp();
    ASSERT_FALSE(SettingsAtFirstPaint::FileHoldsAids());
    SettingsAtFirstPaint watcher;
    qApp->installEventFilter(&watcher);
    CLumiscopeDoc *doc = Open(fx.modelFile);
    for (int i = 0; i < 100 && !watcher.aidsOnRecord; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qApp->removeEventFilter(&watcher);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(watcher.aidsOnRecord.has_value());
    EXPECT_FALSE(*watcher.aidsOnRecord);
    platform::SettingsWriteHold::WaitForWrites();
    EXPECT_TRUE(SettingsAtFirstPaint::FileHoldsAids());
    CloseAll();
}
