// The fields of dynamic text boxes worked out by a results window of the example tunnel: the
// document, the stage the window shows (chosen on its stage tabs), the material and the stage
// that excavates the point, and the coordinates.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "model/model_record.h"
#include "views/dynamic_text_source.h"
#include "views/results_view.h"

#include <QApplication>

#include <gtest/gtest.h>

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

} // namespace
