// Several results windows on one model: the side files read by the first window only, what a
// closing window takes with it, the close request of the document, the coordinate labels of a
// new window, repaints for one entity, and saving the lines beside the model.
#include "../results/results_mesh_fixture.h"

#include "display/ent_stress_block.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/piezometric_line.h"
#include "model/results_bolt.h"
#include "results/ground_elevation_text.h"
#include "support/temp_environment.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view.h"
#include "views/results_view_host.h"

#include "quiet_view_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>

using namespace resultsmeshtest;
using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Stands in for the frame: it records every command id a window posts and counts title refreshes,
// so a test can see what a window asked for. Returning true reports the command as taken; the
// LeavesRouting host further down returns false, and the window then closes its model itself.
class PostingHost : public QuietViewHost
{
public:
    std::vector<int> posted;
    int titleUpdates = 0;
    void UpdateFrameTitle(QWidget *) override { ++titleUpdates; }
    bool PostCommand(QWidget *, int id) override
    {
        posted.push_back(id);
        return true;
    }
};

// Text of a lines file with two lines, named "first" and "second". Its first line is the version
// the reader checks: the damaged file further down has 7 there and is refused with "Expecting
// version 2".
const char *const kTwoLines = "2\n2\n"
                              "iso\n\n\n255 0 0\n1.5\n1\nfirst\n-1\n0\n1\n2\n1 0 0 1 1\n"
                              "flow\n\n\n0 0 255\n0\n1\nsecond\n-1\n0\n1\n2\n1 1 1 2 2\n";

// A model on disk, its document (on the heap, as the program keeps it) and a results mesh.
class ResultsWindowsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
    }
    // Windows go before the document. Each was built on it, and destroying one changes the
    // document (it drops that window's queries, as the close test shows), so deleting the document
    // first would leave them reaching freed memory.
    void TearDown() override
    {
        views.clear();
        // doc is a QPointer, so after a test in which the document destroyed itself data() is null
        // and this delete does nothing.
        delete doc.data();
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    // Writes the model (and, when given, its lines file) and opens it.
    void OpenModel(const QByteArray &linesFile = {})
    {
        // write() fills fx.modelFile, which LinesPath depends on, so the lines file can only be
        // written after this call.
        fx = FixtureBuilder().rectangle(ElementKind::Tri3, 2, 2).stages(1).write(path("m/model"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        // The default argument is a null array, so nothing is written; a non-null empty array
        // would still create an empty lines file.
        if (!linesFile.isNull()) {
            QFile file(LinesPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(linesFile);
        }
        doc = new CLumiscopeDoc;
        // Every message box raised during the open is answered Ok. The previous handler is put
        // back afterwards, so the tests' own handlers see only what the windows report.
        QBX_MessageHandler previous = QBX_SetMessageHandler(
            [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        ASSERT_TRUE(doc->OnOpenDocument(fx.modelFile));
        QBX_SetMessageHandler(previous);
        // The windows show the mesh the open built from the model and its stage file.
        ASSERT_NE(doc->GetResultsMesh(), nullptr) << "the open built no results mesh";
    }
    QString LinesPath() const
    {
        QString model = fx.modelFile;
        // Swaps the model file's extension for .klf, so ".../m/model.x" becomes ".../m/model.klf".
        // With no dot, lastIndexOf gives -1, QString::left(-1) keeps the whole path, and ".klf" is
        // appended.
        return model.left(model.lastIndexOf('.')) + ".klf";
    }
    CResultsMesh *Mesh() { return doc->GetResultsMesh(); }

    // Each window is sized and given its host before OnInitialUpdate, which is where the first
    // window on a model reads the pending side files. The fixture owns the window until
    // CloseWindow or TearDown.
    CLumiscopeView *NewWindow(CResultsViewHost *host = nullptr)
    {
        auto view = std::make_unique<CLumiscopeView>(doc.data());
        view->SetHost(host ? host : &hostOfAll);
        view->resize(300, 200);
        view->OnInitialUpdate();
        views.push_back(std::move(view));
        return views.back().get();
    }
    // Closing a window means destroying it; a pointer not in the list is ignored.
    void CloseWindow(CLumiscopeView *view)
    {
        for (auto it = views.begin(); it != views.end(); ++it)
            if (it->get() == view) {
                views.erase(it);
                return;
            }
    }

    // The query is tied to the given window, and that tie is what makes a later close of that
    // window remove it. The manager keeps ownership; the returned pointer is only for checks.
    CEntity *AddQuery(QBX_ViewWindow *owner)
    {
        auto query = std::make_unique<CMaterialQuery>();
        query->SetLevel(CMaterialQuery::kFinishedLevel);
        query->SetOwnerWindow(owner);
        return doc->GetEntityManagerObject().AddEntity(std::move(query), false);
    }
    // A line measure owned by the given window. Unlike a query, it survives that window's close
    // while another window stays open.
    CEntity *AddTool(QBX_ViewWindow *owner)
    {
        std::unique_ptr<CMeasure> tool = CMeasure::Create(CMeasure::kLine);
        tool->SetStartPoint(0, 0);
        tool->SetOwner(owner);
        return doc->GetEntityManagerObject().AddEntity(std::move(tool), false);
    }
    bool Holds(const CEntity *entity) { return doc->GetEntityManagerObject().Contains(entity); }

    fixtures::FixtureResult fx;
    // Becomes null once the document is destroyed by anything other than TearDown, which the
    // self-close test relies on.
    QPointer<CLumiscopeDoc> doc;
    // Declared before views, so members are destroyed windows first and then the host they point
    // to.
    PostingHost hostOfAll;
    std::vector<std::unique_ptr<CLumiscopeView>> views;
};

} // namespace

TEST_F(ResultsWindowsTest, SideFilesAreReadOncePerModelByItsFirstWindow)
{
    OpenModel(kTwoLines);
    // Opening only marks the side files pending; nothing is read before a window exists.
    ASSERT_TRUE(doc->AreSideFilesPending());
    NewWindow();
    // The first window's initial update read both lines from the file beside the model.
    ASSERT_EQ(Mesh()->GetResultLines().size(), 2u);
    EXPECT_EQ(Mesh()->GetResultLines()[0]->GetName(), "first");
    EXPECT_FALSE(doc->AreSideFilesPending());
    // A second window on the model does not read the lines again.
    NewWindow();
    EXPECT_EQ(Mesh()->GetResultLines().size(), 2u);
}

TEST_F(ResultsWindowsTest, DamagedLinesFileIsReportedOnceAndTheWindowOpens)
{
    // A lines file whose version line says 7. The handler below answers No to every message and
    // keeps the texts.
    OpenModel(QByteArray("7\n1\n"));
    QStringList messages;
    QBX_MessageHandler previous
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              messages.append(text);
              return QMessageBox::No;
          });
    CLumiscopeView *view = NewWindow();
    // The second window must not report the damaged file again, so only one version message is
    // expected across both windows.
    NewWindow();
    QBX_SetMessageHandler(previous);
    const QStringList versionMessages = messages.filter("Expecting version 2");
    ASSERT_EQ(versionMessages.size(), 1);
    EXPECT_TRUE(versionMessages[0].endsWith("Found version:\n7"));
    // The refused file leaves the mesh with no lines, and the window still finishes its initial
    // update.
    EXPECT_TRUE(Mesh()->GetResultLines().empty());
    EXPECT_TRUE(view->m_bInitialised);
}

TEST_F(ResultsWindowsTest, ModelWithoutLinesFileOpensSilently)
{
    OpenModel();
    QStringList messages;
    QBX_MessageHandler previous
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              messages.append(text);
              return QMessageBox::No;
          });
    NewWindow();
    QBX_SetMessageHandler(previous);
    // A missing lines file is not reported: no message mentions one.
    EXPECT_TRUE(messages.filter("lines file").isEmpty());
    EXPECT_TRUE(Mesh()->GetResultLines().empty());
}

TEST_F(ResultsWindowsTest, ClosingASecondWindowTakesOnlyItsOwnQueries)
{
    OpenModel();
    CLumiscopeView *first = NewWindow();
    CLumiscopeView *second = NewWindow();
    CEntity *firstQuery = AddQuery(first);
    CEntity *secondQuery = AddQuery(second);
    CEntity *secondTool = AddTool(second);
    // The closing window's query is made the selected tool and the window is made the input view,
    // so the close must clear both.
    doc->SetSelectedTool(secondQuery);
    doc->SetInputView(second);

    CloseWindow(second);
    EXPECT_TRUE(Holds(firstQuery));
    EXPECT_FALSE(Holds(secondQuery));
    EXPECT_EQ(doc->GetSelectedTool(), nullptr);
    EXPECT_FALSE(doc->IsInputView(second));
    // The model's drawing tools stay, no longer tied to the closed window.
    ASSERT_TRUE(Holds(secondTool));
    EXPECT_EQ(secondTool->GetOwnerWindow(), nullptr);

    // The last window takes every query and drawing tool with it.
    CloseWindow(first);
    EXPECT_FALSE(Holds(firstQuery));
    EXPECT_FALSE(Holds(secondTool));
    EXPECT_NE(doc->GetPendingQuery(), nullptr);
}

TEST_F(ResultsWindowsTest, CloseRequestClosesTheModelWithoutDrawing)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    // Marked modified so the check below can show that the close request clears the flag.
    doc->SetModifiedFlag(true);
    doc->RequestClose();
    // The request is acted on at the next paint: that paint renders no scene, clears the modified
    // flag and posts a single close command to the host.
    view->grab();
    EXPECT_EQ(view->GetSceneRenderCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(hostOfAll.posted, std::vector<int> {QBX_Doc::kFileClose});
    // Asked once: a later paint cannot close whichever model is active by then.
    view->grab();
    EXPECT_EQ(hostOfAll.posted.size(), 1u);
}

TEST_F(ResultsWindowsTest, CloseRequestWithoutAFrameClosesTheWindowsOwnModel)
{
    OpenModel();
    // A host that refuses every posted command, so the window has no frame to route the close
    // through.
    struct LeavesRouting : PostingHost
    {
        bool PostCommand(QWidget *, int) override { return false; }
    } host;
    CLumiscopeView *view = NewWindow(&host);
    doc->RequestClose();
    view->grab();
    // The refused close leaves the document's deletion deferred; running events here lets it go
    // ahead.
    QCoreApplication::processEvents();
    // processEvents does not run deferred deletes by itself, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer going null shows the document was destroyed, and the window has dropped its own
    // pointer to it.
    EXPECT_TRUE(doc.isNull());
    EXPECT_EQ(view->GetLumiscopeDoc(), nullptr);
}

TEST_F(ResultsWindowsTest, PaintMakesTheWindowTheLastDrawnOne)
{
    OpenModel();
    CLumiscopeView *first = NewWindow();
    CLumiscopeView *second = NewWindow();
    // grab() paints the widget, and each paint records its window on the document as the last one
    // drawn.
    first->grab();
    EXPECT_EQ(doc->GetLastDrawnView(), first);
    second->grab();
    EXPECT_EQ(doc->GetLastDrawnView(), second);
}

TEST_F(ResultsWindowsTest, CoordinateLabelsAreOnUntilTheStoredChoiceSaysOtherwise)
{
    OpenModel();
    EXPECT_TRUE(NewWindow()->m_pTransform->GetShowCoordinateLabels());
    // The app object supplies the registry path that windows read the choice from.
    QBX_App app;
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(app.GetRegistryKeyPath(QBX_App::kKeyCoordinates), true));
        // Stores false as 0 under "show". The key is closed at the end of this block, before the
        // next window is made.
        ASSERT_TRUE(key.WriteBool(QStringLiteral("show"), 0));
    }
    // Only windows made after the write pick up the stored choice.
    EXPECT_FALSE(NewWindow()->m_pTransform->GetShowCoordinateLabels());
}

TEST_F(ResultsWindowsTest, UpdateForOneEntityRepaintsOnlyWhereItLies)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    // Shown and exposed so that paints arrive as real paint events, which the spy below can see.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();

    struct PaintSpy : QObject
    {
        QRegion painted;
        // Adds up the region of every paint event; returning false lets the window still handle
        // the paint.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy;
    view->installEventFilter(&spy);

    // A small tool near the middle of the model.
    auto tool = CMeasure::Create(CMeasure::kLine);
    CEntity *entity = tool.get();
    tool->SetStartPoint(0.5, 0.5);
    tool->SetEndPoint(0.6, 0.6);
    // Extents are computed before the tool is added, so its screen rect below is the small box
    // around its two points.
    tool->RecalcExtents();
    doc->GetEntityManagerObject().AddEntity(std::move(tool), false);
    QBX_PixelRect expected;
    entity->GetScreenRect(expected, *view->m_pTransform, view);
    // Kept under half the width so that a repaint of the whole window cannot pass for the partial
    // one.
    ASSERT_LT(expected.Width(), view->width() / 2);

    // The first paint zooms to the model and paints everything again.
    QCoreApplication::processEvents();
    spy.painted = QRegion();
    doc->GetEntityManagerObject().NotifyEntityChanged(entity);
    QCoreApplication::processEvents();
    ASSERT_FALSE(spy.painted.isEmpty());
    // Normalized puts the corners in order before conversion to a QRect, and the intersection
    // clips the rect to the window, which is the most Qt repaints.
    EXPECT_EQ(spy.painted.boundingRect(),
              expected.Normalized().ToQRect().intersected(view->rect()));
    EXPECT_NE(spy.painted.boundingRect(), view->rect());

    // An update without an entity repaints the whole window.
    spy.painted = QRegion();
    doc->UpdateAllViews(nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.painted.boundingRect(), view->rect());
    view->removeEventFilter(&spy);
}

TEST_F(ResultsWindowsTest, SavingToolsAndLinesWritesTheLinesFileBesideTheModel)
{
    OpenModel();
    CLumiscopeView *first = NewWindow();
    CLumiscopeView *second = NewWindow();
    {
        // The lines come from a file elsewhere, so a lines file beside the model exists only if
        // the save writes it.
        QFile file(path("lines.klf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTwoLines);
    }
    ASSERT_TRUE(Mesh()->ReadLinesFile(path("lines.klf")));
    // Counted from here, since opening the windows may already have refreshed titles.
    const int titleUpdates = hostOfAll.titleUpdates;
    first->SetToolsModified(true, true);
    // The modified flag is shared: setting it through one window shows in the other.
    EXPECT_TRUE(second->AreToolsModified());
    // Both windows show the change in their titles; setting it again changes nothing.
    EXPECT_EQ(hostOfAll.titleUpdates, titleUpdates + 2);
    first->SetToolsModified(true, true);
    // The flag is already set, so no title is refreshed again.
    EXPECT_EQ(hostOfAll.titleUpdates, titleUpdates + 2);

    ASSERT_TRUE(first->SaveToolsAndLines());
    EXPECT_FALSE(first->AreToolsModified());
    EXPECT_FALSE(second->AreToolsModified());
    // Without drawing tools only the lines file is written.
    EXPECT_FALSE(QFile::exists(first->GetToolsFilePath()));
    // A separate mesh, built with two null arguments, reads back the file the save wrote beside
    // the model and finds both lines.
    CResultsMesh copy {nullptr, nullptr};
    ASSERT_TRUE(copy.ReadLinesFile(LinesPath()));
    EXPECT_EQ(copy.GetResultLines().size(), 2u);
    EXPECT_EQ(first->GetLinesFilePath(), LinesPath());
}

TEST_F(ResultsWindowsTest, SharedBoundariesFollowEachWindowWhileSeveralAreOpen)
{
    OpenModel();
    CLumiscopeView *first = NewWindow();
    // With only one window open, nothing needs updating.
    EXPECT_FALSE(first->NeedsStageBoundaryUpdate());
    CLumiscopeView *second = NewWindow();
    EXPECT_TRUE(first->NeedsStageBoundaryUpdate());
    EXPECT_TRUE(second->NeedsStageBoundaryUpdate());
    // Once more after going back to one window, so that it takes its own stage again.
    CloseWindow(second);
    EXPECT_TRUE(first->NeedsStageBoundaryUpdate());
    // The second call in a row answers false, so asking clears the flag.
    EXPECT_FALSE(first->NeedsStageBoundaryUpdate());
}

TEST_F(ResultsWindowsTest, StressBlockShowsTheJointSetsOfTheUbiquitousJointQuantityOnly)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    CEnt_StressBlock *block = nullptr;
    CEntityManager &entities = doc->GetEntityManagerObject();
    // Takes the first stress block among the document's entities; the model is expected to have
    // one.
    for (int i = 0; i < entities.GetEntityCount() && !block; ++i)
        block = dynamic_cast<CEnt_StressBlock *>(entities.GetEntity(i));
    ASSERT_NE(block, nullptr);
    // The block takes the window's joint sets only when drawn, for the quantity then contoured,
    // hence a grab after each change of quantity.
    view->m_UbiqJoints.numSets = 2;
    view->m_UbiqJoints.sets[0].inclination = 30;
    view->m_UbiqJoints.sets[1].inclination = 120;
    view->SetContourQuantity(6019);
    view->grab();
    EXPECT_EQ(block->GetJointSetCount(), 2);
    view->SetContourQuantity(6011);
    view->grab();
    EXPECT_EQ(block->GetJointSetCount(), 0);
}

TEST_F(ResultsWindowsTest, GroundLevelTextFollowsTheWindowsSwitch)
{
    OpenModel();
    // Every opened model carries the text, with at least the model's own ground elevation.
    CGroundElevationText *ground = doc->GetGroundElevationText();
    ASSERT_NE(ground, nullptr);
    ASSERT_FALSE(ground->GetLines().empty());
    EXPECT_TRUE(ground->GetLines()[0].caption.startsWith("Ground Elevation : "));
    CLumiscopeView *view = NewWindow();
    view->grab();
    // The window's ground level switch is off by default, so the paint hides the text.
    EXPECT_FALSE(ground->IsVisible());
    view->m_ViewItems.m_bShowGroundLevel = true;
    // The changed switch takes effect on the paint after Invalidate(true).
    view->Invalidate(true);
    view->grab();
    EXPECT_TRUE(ground->IsVisible());
}

TEST_F(ResultsWindowsTest, BoltsShowByInstallationAndTheWindowsSwitches)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    // Adds a bolt with the given stage-in and stage-out 305, and returns the manager's pointer for
    // checks.
    auto add = [this](int stageIn) {
        auto bolt = std::make_unique<CResultsBolt>();
        bolt->SetStageIn(stageIn);
        bolt->SetStageOut(305);
        return static_cast<CResultsBolt *>(
            doc->GetEntityManagerObject().AddEntity(std::move(bolt), false));
    };
    CResultsBolt *installed = add(0);
    CResultsBolt *later = add(1);
    // With the window's default switches, the bolt installed at stage 0 shows and the one
    // installed at stage 1 does not.
    view->grab();
    EXPECT_TRUE(installed->IsVisible());
    EXPECT_FALSE(later->IsVisible());
    view->m_DisplaySettings.m_installed_items_only = false;
    view->Invalidate(true);
    view->grab();
    EXPECT_TRUE(later->IsVisible());
    // With bolts switched off, both are hidden whatever their stage.
    view->m_DisplaySettings.m_bolts = false;
    view->Invalidate(true);
    view->grab();
    EXPECT_FALSE(installed->IsVisible());
    EXPECT_FALSE(later->IsVisible());
}

TEST_F(ResultsWindowsTest, PiezometricLineShowsWhileAMaterialUsesItAtTheVisibleStage)
{
    OpenModel();
    CModelRecord *record = doc->GetModelRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->GetModelProperties().materials.empty());
    // The model record's first material is changed in place, so the window sees the new staged
    // line on its next paint.
    CMaterial &material = record->GetModelProperties().materials[0];
    CLumiscopeView *view = NewWindow();
    auto add = [this](int number) {
        auto line = std::make_unique<CPiezometricLineEntity>();
        line->SetLineNumber(number);
        return doc->GetEntityManagerObject().AddEntity(std::move(line), false);
    };
    CEntity *used = add(2);
    CEntity *unused = add(3);
    material.stagedPiezoLines = 0;
    material.SetStagePiezoLine(0, 2);
    view->grab();
    EXPECT_TRUE(used->IsVisible());
    EXPECT_FALSE(unused->IsVisible());
    view->m_DisplaySettings.m_bound_visible_piezos = false;
    view->Invalidate(true);
    view->grab();
    EXPECT_FALSE(used->IsVisible());
}

TEST_F(ResultsWindowsTest, ModelEntitiesFindTheModelRecordThroughTheWindowsTransform)
{
    OpenModel();
    ASSERT_NE(doc->GetModelRecord(), nullptr);
    CLumiscopeView *first = NewWindow();
    CLumiscopeView *second = NewWindow();
    EXPECT_EQ(FindModelRecord(first->m_pTransform), doc->GetModelRecord());
    EXPECT_EQ(FindModelRecord(second->m_pTransform), doc->GetModelRecord());
}

TEST_F(ResultsWindowsTest, ClickPicksADrawingToolAndDeleteDeletesIt)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    // The first paint fits the view to the model, so the transform used below maps points as they
    // are drawn.
    view->grab();
    auto line = CMeasure::Create(CMeasure::kLine);
    line->SetStartPoint(20, 20);
    line->SetEndPoint(60, 60);
    line->RecalcExtents();
    CEntity *tool = doc->GetEntityManagerObject().AddEntity(std::move(line), false);
    // World point (40, 40) lies halfway along the line from (20, 20) to (60, 60), so a click on
    // its pixel lands on the tool.
    const QPoint onTool = view->m_pTransform->WorldToScreen(QPointF(40, 40));

    view->DispatchEvent(401, onTool.x(), onTool.y(), 0);
    EXPECT_EQ(doc->GetSelectedTool(), tool);
    EXPECT_TRUE(tool->IsActive());
    EXPECT_EQ(tool->GetOwnerWindow(), view);
    EXPECT_EQ(doc->GetMouseMode(), 5009);

    view->SendDeleteKey();
    EXPECT_FALSE(Holds(tool));
    EXPECT_EQ(doc->GetSelectedTool(), nullptr);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    // Deleting a picked tool counts as a change to the window's tools.
    EXPECT_TRUE(view->AreToolsModified());
}

TEST_F(ResultsWindowsTest, ClickOnNothingLeavesTheIdleMode)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    view->grab();
    view->DispatchEvent(401, 2, 2, 0);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(doc->GetSelectedTool(), nullptr);
}

TEST_F(ResultsWindowsTest, PickedToolsGripFollowsTheMouseAndEscapePutsItBack)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    view->grab();
    auto line = CMeasure::Create(CMeasure::kLine);
    line->SetStartPoint(20, 20);
    line->SetEndPoint(60, 60);
    line->RecalcExtents();
    auto *tool
        = static_cast<CMeasure *>(doc->GetEntityManagerObject().AddEntity(std::move(line), false));
    // movedWorld is the world point of the rounded pixel. The grip is compared against it rather
    // than against (30, 10), which the pixel can only approximate.
    const QPoint start = view->m_pTransform->WorldToScreen(QPointF(20, 20));
    const QPoint moved = view->m_pTransform->WorldToScreen(QPointF(30, 10));
    const QPointF movedWorld = view->m_pTransform->ScreenToWorldPoint(moved);

    view->DispatchEvent(401, start.x(), start.y(), 0); // picks the tool
    view->DispatchEvent(402, start.x(), start.y(), 0);
    view->DispatchEvent(401, start.x(), start.y(), 0); // takes its start grip
    // Holding the grip puts the document in mode 5008.
    EXPECT_EQ(doc->GetMouseMode(), 5008);
    view->DispatchEvent(405, moved.x(), moved.y(), 0);
    // The grip goes to the snapped point: the mouse's point shown to the display's precision.
    EXPECT_NEAR(tool->GetVertex(0).x, movedWorld.x(), 5e-4);
    EXPECT_NEAR(tool->GetVertex(0).y, movedWorld.y(), 5e-4);
    view->DispatchEvent(402, moved.x(), moved.y(), 0);
    // Released: the tool stays picked.
    EXPECT_EQ(doc->GetMouseMode(), 5009);
    EXPECT_EQ(doc->GetSelectedTool(), tool);

    view->DispatchEvent(401, moved.x(), moved.y(), 0);
    view->DispatchEvent(405, start.x(), start.y(), 0);
    // Escape during this second drag cancels it: the vertex stays where the first drag left it,
    // and the tool is no longer active.
    view->SendEscapeKey();
    EXPECT_NEAR(tool->GetVertex(0).x, movedWorld.x(), 5e-4);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_FALSE(tool->IsActive());
}

TEST_F(ResultsWindowsTest, ZoomSlopeFitsTheSlopeBoundaryAndIsQuietWithoutOne)
{
    OpenModel();
    CLumiscopeView *view = NewWindow();
    view->grab();
    double x0, y0, x1, y1;
    // The world window before the command, as fitted to the model by the first paint.
    view->GetWorldWindow(x0, y0, x1, y1);
    // With no line of kind 4005 among the entities, the command leaves the window as it was; only
    // the x range is compared.
    view->onCommand(44312);
    double a0, b0, a1, b1;
    view->GetWorldWindow(a0, b0, a1, b1);
    EXPECT_DOUBLE_EQ(a0, x0);
    EXPECT_DOUBLE_EQ(a1, x1);

    auto slope = CMeasure::Create(CMeasure::kLine);
    slope->SetKind(4005);
    slope->SetStartPoint(10, 10);
    slope->SetEndPoint(30, 20);
    slope->RecalcExtents();
    doc->GetEntityManagerObject().AddEntity(std::move(slope), false);
    // Now the window fits the new line: it holds x 10 to 30 and is narrower than the model's
    // window.
    view->onCommand(44312);
    view->GetWorldWindow(a0, b0, a1, b1);
    EXPECT_LE(a0, 10);
    EXPECT_GE(a1, 30);
    EXPECT_LT(a1 - a0, x1 - x0);
}
