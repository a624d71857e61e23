// The entity manager behind the framework document and its views.
#include "framework/app/doc.h"
#include "framework/view/view.h"
#include "geometry/manager/entity_manager.h"
#include "tests/geometry/manager_test_support.h"
#include "tests/support/temp_environment.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace managertest;
using Names_t = std::vector<std::string>;

namespace {

// Records the hint of every update the document sends to its views, in order, so a test can
// compare the whole sequence; the sending view is ignored.
class HintView : public QBX_View
{
public:
    explicit HintView(QBX_Doc *document)
        : QBX_View(document)
    {
    }
    void OnUpdate(QBX_View *, long hint) override { hints.push_back(hint); }
    std::vector<long> hints;
};

// Turns an entity address into the long hint value the views are expected to receive for that
// entity, going through std::intptr_t to get an integer from the pointer.
long HintOf(const CEntity *entity)
{
    return long(reinterpret_cast<std::intptr_t>(entity));
}

// The point collector of a tool entity, kept by the entity.
class ToolPoints : public QBX_ToolEntityInterface
{
public:
    // Every override is an inert stub; the test only compares this object's address with the
    // interface pointer that AddToolEntity returns.
    std::unique_ptr<QBX_DrawingToolInterface> MakeTool(QBX_ToolKind) const override
    {
        return nullptr;
    }
    void SetTool(std::unique_ptr<QBX_DrawingToolInterface>) override { }
    QBX_DrawingToolInterface *GetTool() const override { return nullptr; }
    std::unique_ptr<QBX_DrawingToolInterface> TakeTool() override { return nullptr; }
    void FinishOnce(bool) override { }
    void ClearFinishOnce() override { }
    void Reset() override { }
    void TakePoint(QPointF) override { }
    void Close() override { }
    void RemoveLastVertex() override { }
    void MoveLastVertex(QPointF) override { }
    int GetNumVertices() const override { return 0; }
    QPointF GetVertex(int) const override { return {}; }
    int GetNumAnchorPoints() const override { return 0; }
    QPointF GetAnchorPoint(int) const override { return {}; }
    bool IsSelectable() const override { return true; }
    void SetSelectable(bool) override { }
};

// Keeps its point collector as a member, so a maker can hand out a pointer into the entity that
// stays good while the manager holds the entity.
class ToolEntity : public ProbeEntity
{
public:
    ToolEntity()
        : ProbeEntity("tool entity")
    {
    }
    ToolPoints points;
};

} // namespace

class EntityManagerDocument : public TempEnvironment
{
};

TEST_F(EntityManagerDocument, ViewsAreToldWithTheEntityAsHint)
{
    QBX_Doc document;
    HintView view(&document);
    CEntityManager manager;
    manager.SetDocument(&document);
    ProbeEntity *shown = AddProbe(manager, "shown", 22, 20, true);
    auto hidden = std::make_unique<ProbeEntity>("hidden");
    hidden->Hide();
    manager.AddEntity(std::move(hidden), true);
    auto text = std::make_unique<ProbeEntity>("text");
    text->SetExtentsClass(51);
    manager.AddEntity(std::move(text), true);
    manager.SetGridState(CEntityManager::kGridToggle, false);
    // Four changes reach the manager, yet the views see three hints: the address of the shown
    // entity, then two zero hints.
    EXPECT_EQ(view.hints, (std::vector<long> {HintOf(shown), 0, 0}));

    // With the document detached, deleting every entity sends no hint, so the count stays at
    // three.
    manager.SetDocument(nullptr);
    manager.DeleteAllEntities();
    EXPECT_EQ(view.hints.size(), 3u);
}

TEST_F(EntityManagerDocument, ListsToolsAndSelectionThroughTheFrameworkInterface)
{
    CountingManager manager;
    QBX_EntityManagerBase &base = manager;
    // The tools list takes kind 1000, so arrow and box become tools while boundary, of kind 1002,
    // stays out; GetTools keeps them in add order.
    base.SetListKind(QBX_EntityManagerBase::kToolsList, 1000);
    ProbeEntity *arrow = AddProbe(manager, "arrow", 1000);
    AddProbe(manager, "boundary", 1002);
    ProbeEntity *box = AddProbe(manager, "box", 1000);

    const std::vector<QBX_SectionEntity *> tools = manager.GetTools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0], arrow);
    manager.AddTool(
        std::unique_ptr<QBX_SectionEntity>(std::make_unique<ProbeEntity>("read", 1000)));
    EXPECT_EQ(base.GetListCount(QBX_EntityManagerBase::kToolsList), 3);

    // Turning the list unselectable reaches its members, shown here on box.
    base.SetListSelectable(QBX_EntityManagerBase::kToolsList, false);
    EXPECT_FALSE(box->IsSelectable());
    base.SetInSelectionSet(arrow, 24, true);
    EXPECT_TRUE(base.IsInSelectionSet(arrow, 24));
    // Set 99 is refused, so arrow is not reported in it, unlike set 24 above.
    base.SetInSelectionSet(arrow, 99, true);
    EXPECT_FALSE(base.IsInSelectionSet(arrow, 99));

    manager.notified.clear();
    base.DeleteListEntities(QBX_EntityManagerBase::kToolsList);
    EXPECT_EQ(Names(manager), (Names_t {"boundary"}));
    // The three tools are deleted from the last added to the first, each reported once, and only
    // the kind 1002 entity is left.
    EXPECT_EQ(manager.notified, (Names_t {"read", "box", "arrow"}));
}

TEST_F(EntityManagerDocument, ToolEntityComesFromTheInstalledMaker)
{
    CEntityManager manager;
    // Without an installed maker no tool entity can be made.
    EXPECT_EQ(manager.AddToolEntity(3000), nullptr);
    CEntityManager::SetToolEntityMaker([] {
        return CEntityManager::ToolEntityParts {std::make_unique<ProbeEntity>("plain"), nullptr};
    });
    EXPECT_EQ(manager.AddToolEntity(3000), nullptr) << "an entity that cannot collect points";
    // The refused entity is not kept in the array either.
    EXPECT_EQ(manager.GetEntityCount(), 0);
    CEntityManager::SetToolEntityMaker([] {
        auto entity = std::make_unique<ToolEntity>();
        QBX_ToolEntityInterface *points = &entity->points;
        return CEntityManager::ToolEntityParts {std::move(entity), points};
    });
    QBX_ToolEntityInterface *tool = manager.AddToolEntity(3000);
    // The maker is installed on the class rather than on this manager, so it is removed here
    // before other tests run.
    CEntityManager::SetToolEntityMaker(nullptr);
    ASSERT_EQ(manager.GetEntityCount(), 1);
    EXPECT_EQ(manager.GetEntity(0)->GetLevel(), 3000);
    EXPECT_EQ(tool, &static_cast<ToolEntity *>(manager.GetEntity(0))->points);
}

TEST_F(EntityManagerDocument, PicksMenusAndExtentsForTheCadView)
{
    CEntityManager manager;
    TestView view;
    QBX_EntityManagerBase &base = manager;
    QRectF extents;
    ASSERT_TRUE(base.GetExtents(extents));
    // An empty manager reports the default square from (0, 0) to (20, 20).
    EXPECT_EQ(extents, QRectF(QPointF(0, 0), QPointF(20, 20)));

    ProbeEntity *entity = AddProbe(manager, "e");
    entity->SetBox(1, 9, 3, 2);
    entity->rectHit = true;
    ASSERT_TRUE(base.GetExtents(extents));
    // SetBox(1, 9, 3, 2) gives x from 1 to 3 and y from 2 to 9; in the framework rectangle the
    // smaller y, 2, is the top.
    EXPECT_EQ(extents.left(), 1);
    EXPECT_EQ(extents.right(), 3);
    EXPECT_EQ(extents.top(), 2);
    EXPECT_EQ(extents.bottom(), 9);

    const QPoint p = view.Pixel(2, 5);
    EXPECT_EQ(base.PickAt(p.x(), p.y(), view.viewport, 111, 21), entity);
    int menuId = 0, popup = 0;
    // A context menu is reported only once the entity has one set, and its id and popup index are
    // passed back.
    EXPECT_FALSE(base.GetContextMenuId(entity, menuId, popup));
    entity->SetContextMenu(500, 1);
    EXPECT_TRUE(base.GetContextMenuId(entity, menuId, popup));
    EXPECT_EQ(menuId, 500);
    EXPECT_EQ(popup, 1);

    // Tips are off at first, so the text stays empty until a tip mode is set.
    EXPECT_EQ(base.DataTipAt(p.x(), p.y(), view.viewport, 21), QString());
    base.SetDataTipMode(CEntityManager::kTipsMax, false);
    EXPECT_EQ(base.DataTipAt(p.x(), p.y(), view.viewport, 21), QStringLiteral("e tip 118"));
}
