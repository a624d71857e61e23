// Flow arrows of result lines (the middle arrow of a new flow line, arrows at a point and at the
// anchor of a pick, their deletion) and the line commands of the mesh's context menu.
#include "results_mesh_fixture.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "fixtures/fields.h"
#include "framework/view/view_transform.h"
#include "results/data_ids.h"
#include "support/recording_paint_device.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace resultsmeshtest;

namespace {

struct Arrow
{
    QPointF start, end;
    std::uint32_t colour;
    double points, factor;
};

// A flow line along +x through a 20 x 50 groundwater model, a 400 x 400 view over it and a flow
// arrow painter that records what it is asked to draw.
struct FlowFixture
{
    fixtures::FixtureResult fx;
    CountingSource source;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    CViewTransform viewport;
    int view = 0;
    CResultLine *line = nullptr;
    std::vector<Arrow> drawn;

    explicit FlowFixture(const QString &folder)
    {
        const fixtures::GroundwaterField field;
        fx = fixtures::FixtureBuilder()
                 .rectangle(fixtures::ElementKind::Tri3, 4, 10, 20, 50)
                 .linearField()
                 .groundwater(fixtures::Groundwater::WithStress, field)
                 .write(folder + "/model");
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        const QStringList failures = ConvertStages(fx, source, folder + "/cache");
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        mesh = std::make_unique<CResultsMesh>(nullptr, &source);
        FillMesh(*mesh, fx.mesh);
        mesh->SetResultStageCount(2);
        mesh->SetTotalStageCount(2);
        mesh->SetDisplayOptions(&display);
        settings.ResetRange();
        EXPECT_TRUE(mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 1,
                                             0, dataid::kSigma1, QString(), false, 0));
        line = mesh->AddFlowLine(2, 25, true, QString(), nullptr, 1, 0xFF0000, DBL_MAX, 0);
        viewport.SetViewportOrigin(0, 0);
        viewport.SetViewportSize(400, 400);
        viewport.SetWorldOrigin(0, 50);
        viewport.SetWorldSize(50, 50);
        SetFlowArrowPainter([this](QPainter &, const CViewTransform &, QPointF start, QPointF end,
                                   std::uint32_t colour, double points, double, double factor) {
            drawn.push_back({start, end, colour, points, factor});
        });
    }
    ~FlowFixture() { SetFlowArrowPainter({}); }

    void Draw()
    {
        drawn.clear();
        RecordingPaintDevice device(400, 400);
        QPainter painter(&device);
        mesh->DrawResultLines(painter, viewport, dataid::kSigma1, 0);
    }
};

} // namespace

class ResultLineArrowsTest : public TempEnvironment
{
};

TEST_F(ResultLineArrowsTest, NewFlowLineGetsOneArrowOnItsMiddleRecord)
{
    FlowFixture f(path("middle"));
    ASSERT_NE(f.line, nullptr);
    const auto &records = f.line->m_segments;
    const CContourPolygon &middle = records[(records.size() - 1) / 2];
    f.Draw();
    ASSERT_EQ(f.drawn.size(), 1u);
    EXPECT_EQ(f.drawn[0].start, middle.Point(0));
    EXPECT_EQ(f.drawn[0].end, middle.Point(1));
    EXPECT_EQ(f.drawn[0].colour, 0xFF0000u);
    EXPECT_EQ(f.drawn[0].points, 17.0);
    EXPECT_EQ(f.drawn[0].factor, 0.65);
    EXPECT_FALSE(f.line->HasMiddleArrow());
    f.Draw(); // the arrow is kept, not added again
    EXPECT_EQ(f.drawn.size(), 1u);
}

TEST_F(ResultLineArrowsTest, ArrowsAtAPointAtTheAnchorAndTheirDeletion)
{
    FlowFixture f(path("anchor"));
    ASSERT_NE(f.line, nullptr);
    f.Draw();
    // Far from the line on screen: no arrow; on it: an arrow on the nearest segment.
    EXPECT_FALSE(f.mesh->AddFlowArrowAt(f.viewport, QPointF(10, 40)));
    EXPECT_TRUE(f.mesh->AddFlowArrowAt(f.viewport, QPointF(15.05, 25.0)));
    ASSERT_EQ(f.line->GetArrows().size(), 2u);
    EXPECT_LE(f.line->GetArrows()[1].first.x(), 15.05);
    EXPECT_GE(f.line->GetArrows()[1].second.x(), 15.05);

    // A pick sets the anchor; a selected line marked for an anchor arrow gets it when drawn.
    QPointF c1, c2;
    f.viewport.GetPickWindow(f.viewport.WorldToScreen(QPointF(5, 25)), c1, c2);
    ASSERT_TRUE(
        f.mesh->PickResultLine(c1, c2, dataid::kSigma1, false, false, CResultLine::AnyKind, true));
    f.line->SetSelected(true);
    f.mesh->MarkArrowsAtAnchors();
    EXPECT_FALSE(f.line->IsSelected());
    f.Draw();
    ASSERT_EQ(f.line->GetArrows().size(), 3u);
    const auto &anchorArrow = f.line->GetArrows()[2];
    EXPECT_LE(anchorArrow.first.x(), 5.0 + 1e-9);
    EXPECT_GE(anchorArrow.second.x(), 5.0 - 1e-9);
    double ax = 0, ay = 0;
    EXPECT_FALSE(f.line->GetArrowAnchor(ax, ay));

    // A selected line is drawn in white, arrows included; deleting its arrows deselects it.
    f.line->SetSelected(true);
    f.Draw();
    ASSERT_EQ(f.drawn.size(), 3u);
    EXPECT_EQ(f.drawn[0].colour, 0xFFFFFFu);
    f.mesh->DeleteFlowArrows();
    EXPECT_FALSE(f.line->IsSelected());
    EXPECT_TRUE(f.line->GetArrows().empty());
    f.Draw();
    EXPECT_TRUE(f.drawn.empty());
}

TEST_F(ResultLineArrowsTest, ContextMenuKeepsOnlyTheCommandsOfThePickedLinesKind)
{
    FlowFixture f(path("menu"));
    ASSERT_NE(f.line, nullptr);
    f.mesh->PrepareContextMenu();
    EXPECT_EQ(f.mesh->GetRemovedContextCommands(),
              (std::vector<int> {44362, 44226, 44334, 44397, 44398, 44335, 44336}));
    f.line->SetPicked(true, 5, 25);
    f.mesh->PrepareContextMenu();
    EXPECT_EQ(f.mesh->GetRemovedContextCommands(), (std::vector<int> {44362, 44226, 44335, 44336}));
}
