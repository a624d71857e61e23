// The fields of dynamic text boxes worked out by a results window of the example tunnel: the
// document, the stage the window shows (chosen on its stage tabs), the material and the stage
// that excavates the point, and the coordinates; the Dynamic Text commands of Tools > Add Tool
// place a text box with their field where the user clicks.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "tools/text_box_tool.h"
#include "views/dynamic_text_source.h"
#include "views/results_view.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace mainroad;

namespace {

class MainRoadDynamicTextTest : public MainRoadTest
{
protected:
    CLumiscopeView *OpenTunnel()
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        return dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    }
    CLumiscopeDoc *doc = nullptr;
};

TEST_F(MainRoadDynamicTextTest, FieldsFollowTheWindowsStageAndThePoint)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    const CModelRecord *model = doc->GetModelRecord();
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(model->GetModelProperties().materials.empty());
    const QString rock = model->GetModelProperties().materials[0].name;

    CViewDynamicTextSource source(*view);
    auto field = [&](double x, double y, const char *name) {
        return ResolveDynamicField(source, x, y, QString::fromLatin1(name));
    };
    EXPECT_EQ(field(0, 0, "document name"), doc->GetTitle());
    EXPECT_EQ(field(0, 0, "document location"), doc->GetPathName());
    EXPECT_EQ(field(0, 0, "stage number"), QStringLiteral("1"));
    EXPECT_EQ(field(12.5, -3.25, "x,3"), QStringLiteral("12.500"));
    EXPECT_EQ(field(12.5, -3.25, "y"), QStringLiteral("-3.25"));

    // The opening is rock in the first stage and excavated from the second on.
    EXPECT_EQ(field(1, 1, "material name"), rock);
    EXPECT_EQ(field(1, 1, "excavation stage"), model->GetStageName(1));
    EXPECT_EQ(field(30, 30, "excavation stage"), QStringLiteral("Never"));
    EXPECT_EQ(field(500, 500, "material name"), QStringLiteral("material name"));

    ASSERT_TRUE(ChooseStage(2));
    EXPECT_EQ(field(0, 0, "stage number"), QStringLiteral("2"));
    EXPECT_EQ(field(1, 1, "material name"), QStringLiteral("Excavated"));
    EXPECT_EQ(field(30, 30, "material name"), rock);
}

TEST_F(MainRoadDynamicTextTest, DynamicTextCommandsPlaceTheirFieldAtTheClick)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    const QString rock = doc->GetModelRecord()->GetModelProperties().materials[0].name;
    struct Case
    {
        int command;
        double x, y;
        QString shown;
    };
    const Case cases[] = {
        {44406, 30, 30, rock},
        {44404, 12.5, -3.25, QStringLiteral(" (12.5, -3.25) ")},
        {44405, 12.5, -3.25, QStringLiteral(" (12.500, -3.250) ")},
        {44446, 1, 1, doc->GetModelRecord()->GetStageName(1)},
    };
    CEntityManager &entities = doc->GetEntityManagerObject();
    for (const Case &c : cases) {
        std::set<CEntity *> before;
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            before.insert(entities.GetEntity(i));
        ASSERT_TRUE(ChooseFromMenuWithMouse(c.command)) << c.command;
        EXPECT_EQ(doc->GetMouseMode(), 5029) << c.command;
        // Typed coordinates place the box exactly where the field is read.
        const QPoint at = view->GetTransform().WorldToScreen(c.x, c.y);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        CMeasure_TextBox *box = nullptr;
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *tool = dynamic_cast<CMeasure_TextBox *>(entities.GetEntity(i));
                tool && !before.count(tool))
                box = tool;
        ASSERT_NE(box, nullptr) << c.command;
        const CGeoPoint control = box->GetControlPoint();
        if (c.command == 44404 || c.command == 44405) {
            // The box shows the coordinates of the point it was placed on.
            CViewDynamicTextSource source(*view);
            const char *fx = c.command == 44404 ? "x" : "x,3";
            const char *fy = c.command == 44404 ? "y" : "y,3";
            EXPECT_EQ(box->GetDisplayText(),
                      " (" + ResolveDynamicField(source, control.x, control.y, fx) + ", "
                          + ResolveDynamicField(source, control.x, control.y, fy) + ") ");
        } else {
            EXPECT_EQ(box->GetDisplayText(), c.shown) << c.command;
        }
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

} // namespace
