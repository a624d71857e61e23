// The entity manager behind the interaction states' interface.
#include "framework/view/interaction_services.h"
#include "geometry/manager/entity_manager.h"
#include "tests/geometry/manager_test_support.h"

#include <gtest/gtest.h>

using namespace managertest;
using Names_t = std::vector<std::string>;

namespace {

// Both an entity and a drawing tool, so AddTool can keep it in the entity array.
class ToolProbe : public ProbeEntity, public QBX_DrawingToolInterface
{
public:
    ToolProbe()
        : ProbeEntity("tool")
    {
    }
    void SetBeingDrawn(bool) override { }
};

// A drawing tool that is no entity; AddTool keeps nothing for it, as for nullptr.
class PlainTool : public QBX_DrawingToolInterface
{
public:
    void SetBeingDrawn(bool) override { }
};

} // namespace

TEST(EntityManagerInteraction, SelectionGestureActsOnTheUserSelection)
{
    CountingManager manager;
    ProbeEntity *line = AddProbe(manager, "line", 2);
    AddProbe(manager, "point", 3);
    QBX_EntityManagerInterface &services = manager;
    QBX_SelectorSettings settings;
    // The filter takes kind 2, so only line is toggled into set 24 and reported.
    settings.filters.push_back({2, 21, 20});
    settings.operation = QBX_SelectorSettings::OperationToggle;
    EXPECT_TRUE(services.ApplySelector(settings));
    EXPECT_TRUE(line->IsInSelectionSet(24));
    EXPECT_EQ(manager.CountSelected(24), 1);
    EXPECT_EQ(manager.notified, (Names_t {"line"}));
    services.ClearSelectionSet(24);
    EXPECT_EQ(manager.CountSelected(24), 0);
}

TEST(EntityManagerInteraction, SnapQueryAndFinishedTools)
{
    CountingManager manager;
    TestView view;
    manager.SetSnapMode(CEntityManager::kSnapMega);
    manager.SetGridState(CEntityManager::kGridHidden, false);
    AddProbe(manager, "s")->SetSegment(5, 5, 15, 5);
    QBX_EntityManagerInterface &services = manager;
    QBX_SnapQuery query;
    query.transform = &view.viewport;
    query.pixel = view.Pixel(5.3, 5.3);
    // Snapping at (5.3, 5.3) with the grid hidden lands on the segment end (5, 5) and sets an end
    // marker.
    EXPECT_EQ(services.Snap(query), QPointF(5, 5));
    EXPECT_EQ(manager.GetSnapMarkerKind(), CEntityManager::kMarkEnd);
    services.ClearSnapMarker();
    EXPECT_EQ(manager.GetSnapMarkerKind(), 0);

    manager.notified.clear();
    services.AddTool(std::make_unique<ToolProbe>());
    // ToolProbe joins the array next to s and is reported.
    ASSERT_EQ(manager.GetEntityCount(), 2);
    EXPECT_EQ(manager.notified, (Names_t {"tool"}));
    services.AddTool(std::make_unique<PlainTool>());
    services.AddTool(nullptr);
    // Neither a tool that is no entity nor nullptr changes the count.
    EXPECT_EQ(manager.GetEntityCount(), 2);
}
