// What the results mesh draws above the contours and the result lines it keeps: yield markers at
// the Gauss points of yielded elements, the deformed stage outline, water tables of a
// finite-element groundwater model and the deletion rules of result lines.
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

#include <cmath>

using namespace resultsmeshtest;

namespace {

// Resets the range held in the settings before every preparation, so a range left by an earlier
// call does not carry into this one. The last argument is stage - 1: the tests look up water table
// 0 after preparing stage 1 and water table 1 after stage 2.
bool Prepare(Loaded &l, int stage, int dataId)
{
    l.settings.ResetRange();
    return l.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l.settings, &l.view, stage,
                                      0, dataId, QString(), false, stage - 1);
}

// The viewport is always 400 by 400 pixels whatever the model size. The world origin sits at (0,
// height), the upper-left corner of the model rectangle.
void SetUpTransform(CViewTransform &transform, double width, double height)
{
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(400, 400);
    transform.SetWorldOrigin(0, height);
    transform.SetWorldSize(width, height);
}

} // namespace

class ResultsMeshDrawingTest : public TempEnvironment
{
};

TEST_F(ResultsMeshDrawingTest, YieldMarkersSitAtTheGaussPointsOfYieldedElements)
{
    // Pairs an element kind with the name used both for the trace and for the fixture path.
    struct Case
    {
        fixtures::ElementKind kind;
        const char *name;
    };
    // Tension across the left of the rectangle (sxx from -1 at x = 0 to 3 at x = 20), so that
    // its elements yield in tension and the others, with almost no cohesion, in shear.
    fixtures::LinearField field;
    field.sxx = {-1, 0.2, 0};
    for (const Case &c :
         {Case {fixtures::ElementKind::Quad4, "q4"}, Case {fixtures::ElementKind::Tri6, "t6"}}) {
        SCOPED_TRACE(c.name);
        auto l = Load(fixtures::FixtureBuilder()
                          .rectangle(c.kind, 4, 2, 20, 10)
                          .linearField(field)
                          .strength(0.05, 5),
                      path(c.name), 2);
        // Stage 1 with Sigma 1; the result set is then looked up by the view that preparation
        // used.
        ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
        CResultSet &set = *l->mesh->FindResultSet(&l->view);

        // Every Gauss point of a yielded element: the centroid of a 4-noded element, the
        // midpoints of corners 0-1, 1-2 and 2-0 of a 6-noded one.
        std::vector<QPointF> expected;
        // Tension and shear count Gauss points, while elements counts yielded elements, because
        // the mesh's yield count is per element.
        std::size_t tension = 0, shear = 0, elements = 0;
        for (int e = 0; e < l->fx.mesh.elementCount(); ++e) {
            // A zero code means the element has not yielded at stage 1, so it adds no markers.
            const int code = l->fx.setup.yieldCode(l->fx.mesh, e, 1);
            if (code == 0)
                continue;
            ++elements;
            const int *n = l->fx.mesh.elementNodes(e);
            std::vector<QPointF> points;
            // A Quad4 has a single point, the average of its four corners.
            if (c.kind == fixtures::ElementKind::Quad4) {
                double x = 0, y = 0;
                for (int i = 0; i < 4; ++i) {
                    x += l->fx.mesh.node(n[i]).x / 4;
                    y += l->fx.mesh.node(n[i]).y / 4;
                }
                points.emplace_back(x, y);
            } else {
                // The fixture runs corner, midside, corner, ...
                for (int j = 0; j < 3; ++j) {
                    // Corners are n[0], n[2] and n[4]. For j = 2 the index (2 * 2 + 2) % 6 = 0
                    // pairs n[4] with n[0], closing the third edge.
                    const fixtures::Point a = l->fx.mesh.node(n[2 * j]);
                    const fixtures::Point b = l->fx.mesh.node(n[(2 * j + 2) % 6]);
                    points.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
                }
            }
            // Each point carries its element's one mode.
            const int tensionBits = c.kind == fixtures::ElementKind::Quad4 ? 0x1 : 0x7;
            (code == tensionBits ? tension : shear) += points.size();
            // Points stay in element order, and the loop below compares them index by index with
            // the stored yield points.
            expected.insert(expected.end(), points.begin(), points.end());
        }
        // Both modes must occur, or the circle and X counts below could not be told apart.
        ASSERT_GT(tension, 0u);
        ASSERT_GT(shear, 0u);
        EXPECT_EQ(l->mesh->GetYieldCounts().GetYieldedMeshElements(1), int(elements));

        // With no painter and no transform the call still fills the yield points read next.
        set.DrawYieldMarkers(*l->mesh, nullptr, nullptr);
        ASSERT_EQ(set.GetYieldPoints().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(set.GetYieldPoints()[i].x(), expected[i].x(), 1e-9);
            EXPECT_NEAR(set.GetYieldPoints()[i].y(), expected[i].y(), 1e-9);
        }
        // Cleared so the drawing passes below do not start from the points already stored.
        set.ClearYieldPoints();

        // Drawn: a circle per tension marker while tension yield is shown, an X (two lines) per
        // shear marker while shear yield is shown, none otherwise.
        RecordingPaintDevice device(400, 400);
        CViewTransform transform;
        SetUpTransform(transform, 20, 10);
        // Both flags switch together, so the first pass expects every marker and the second none.
        for (bool shown : {true, false}) {
            // The device keeps recorded calls between passes, so each pass starts from an empty
            // record.
            device.clear();
            l->display.m_yield_in_tension = shown;
            l->display.m_yield_in_shear = shown;
            QPainter painter(&device);
            transform.SetDC(&painter);
            set.DrawYieldMarkers(*l->mesh, &painter, &transform);
            // The painter is ended before the recorded calls are counted.
            painter.end();
            EXPECT_EQ(device.callsOf(PaintCall::Kind::Ellipse).size(), shown ? tension : 0u);
            // Each shear X is two Lines calls, so three shear points give six.
            EXPECT_EQ(device.callsOf(PaintCall::Kind::Lines).size(), shown ? 2 * shear : 0u);
        }
    }
}

TEST_F(ResultsMeshDrawingTest, UpperLevelDrawsTheDeformedOutlineWhenAsked)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                      .linearField()
                      .noYield(),
                  path("outline"), 2);
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    // The prepared set's stage boundary edges are the reference for the outline count.
    const std::size_t edges = l->mesh->FindResultSet(&l->view)->GetStageBoundaryEdges().size();
    ASSERT_GT(edges, 0u);

    RecordingPaintDevice device(400, 400);
    CViewTransform transform;
    SetUpTransform(transform, 20, 10);
    // The deformed outline is expected when drawing at the upper level.
    transform.SetCurrentLevel(CResultsMesh::kUpperLevel);
    // Counts segments only in width-3 pens; a Lines call holds point pairs, so eight points are
    // four segments.
    auto thickLines = [&] {
        std::size_t count = 0;
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Lines))
            if (call.pen.width() == 3)
                count += call.points.size() / 2;
        return count;
    };
    for (bool on : {false, true}) {
        device.clear();
        l->display.m_deform_boundaries = on;
        QPainter painter(&device);
        transform.SetDC(&painter);
        l->mesh->Draw(painter, transform);
        painter.end();
        // With deformed boundaries on there is one thick segment per stage boundary edge,
        // otherwise none.
        EXPECT_EQ(thickLines(), on ? edges : 0u);
    }
}

TEST_F(ResultsMeshDrawingTest, WaterTableFollowsZeroPressureHeadAndKeepsTheBands)
{
    const fixtures::GroundwaterField field;
    // Four by ten triangles over 20 by 50, with two stages so that a second water table can be
    // made later.
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 10, 20, 50)
                      .linearField()
                      .groundwater(fixtures::Groundwater::WithStress, field)
                      .stages(2),
                  path("water"), 2);
    l->mesh->SetAnalysisKinds(true, 5);
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    const CResultLine *table = l->mesh->GetWaterTable(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), QStringLiteral("Water Table"));
    // The water table is not deletable, which the deletion checks at the end depend on.
    EXPECT_FALSE(table->IsDeletable());
    int flagged = 0;
    for (const CContourPolygon &record : table->m_segments) {
        // Consecutive points k and k + 1 form an edge. Only flagged edges must lie at zero
        // pressure head, so unflagged edges are not checked.
        for (int k = 0; k + 1 < record.SafeCount(); ++k) {
            if (!record.m_edge_flags[k])
                continue;
            ++flagged;
            for (const QPointF p : {record.Point(k), record.Point(k + 1)})
                EXPECT_NEAR(field.pressureHead(p.x(), p.y()), 0.0, 1e-9);
        }
    }
    EXPECT_GT(flagged, 0);

    // The tip over the line names it; away from it there is none. A pick anchors on it.
    CViewTransform transform;
    SetUpTransform(transform, 20, 50);
    QString tip;
    // The probe's height comes from the field's total head at x = 10, and the expected tip shows
    // the point is on the water table.
    EXPECT_TRUE(l->mesh->GetResultLineTip(QPointF(10, field.totalHead(10, 0)), transform, tip));
    EXPECT_EQ(tip, QStringLiteral("Water Table"));
    tip.clear();
    EXPECT_FALSE(l->mesh->GetResultLineTip(QPointF(10, 10), transform, tip));
    // A one-unit box around x = 10, from y = 39 to 40, which the pick must hit.
    EXPECT_TRUE(l->mesh->PickResultLine(QPointF(9.5, 39.0), QPointF(10.5, 40.0), dataid::kSigma1,
                                        false, false, CResultLine::AnyKind, true));
    EXPECT_TRUE(table->IsPicked());
    // The picked line as one polyline along the water table, for graphs.
    ASSERT_TRUE(l->mesh->BuildPickedPolylineFromPicks());
    // The single picked water table gives one part.
    EXPECT_EQ(l->mesh->GetNumParts(), 1);
    CGeoPointArray polyline;
    ASSERT_TRUE(l->mesh->GetPoints(nullptr, polyline));
    ASSERT_GE(polyline.size(), 2u);
    for (const CGeoPoint &p : polyline)
        EXPECT_NEAR(field.pressureHead(p.x, p.y), 0.0, 1e-9);
    // Clearing the picked polyline drops its parts back to zero.
    l->mesh->ClearPickedPolyline();
    EXPECT_EQ(l->mesh->GetNumParts(), 0);
    // The main load's Sigma 1 bands are there, and a second preparation makes no second table.
    const CResultSet &set = *l->mesh->FindResultSet(&l->view);
    // Building the water table does not change the set's own quantity.
    EXPECT_EQ(set.GetDataId(), dataid::kSigma1);
    std::size_t pieces = 0;
    for (const CLineRecordArray &band : set.GetBands())
        pieces += band.size();
    EXPECT_GT(pieces, 0u);
    // Preparing the same stage again must not add a second table for it.
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    EXPECT_EQ(l->mesh->GetResultLines().size(), 1u);

    // Deleting walks from the last line back and stops at a water table.
    CResultLine *iso
        = l->mesh->AddResultLine(nullptr, QStringLiteral("iso"), 1.0, dataid::kSigma1, QString(), 2,
                                 0xFF, QString(), CResultLine::IsoLine, 0);
    ASSERT_NE(iso, nullptr);
    ASSERT_TRUE(Prepare(*l, 2, dataid::kSigma1));
    ASSERT_NE(l->mesh->GetWaterTable(1), nullptr);
    ASSERT_EQ(l->mesh->GetResultLines().size(), 3u);
    // With every line selected, the last line is stage 2's water table. Deletion stops there and
    // removes nothing, even though a deletable line is selected.
    EXPECT_TRUE(l->mesh->SelectResultLines(true, CResultLine::AnyKind));
    EXPECT_TRUE(l->mesh->HasDeletableSelection());
    l->mesh->DeleteSelectedLines();
    EXPECT_EQ(l->mesh->GetResultLines().size(), 3u);
    l->mesh->SelectResultLines(false, CResultLine::AnyKind);
    // With only the iso line selected, it is removed and the two tables stay.
    l->mesh->SelectResultLines(true, CResultLine::IsoLine);
    l->mesh->DeleteSelectedLines();
    EXPECT_EQ(l->mesh->GetResultLines().size(), 2u);
    EXPECT_FALSE(l->mesh->HasResultLines(CResultLine::IsoLine));
}

TEST_F(ResultsMeshDrawingTest, DeformationScaleComesFromTheFactorTheFixedRangeOrTheStageRange)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                      .linearField()
                      .noYield(),
                  path("scales"), 2);
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    CViewTransform transform;
    SetUpTransform(transform, 20, 10);
    l->display.m_has_displacements = true;
    l->display.m_deform_mesh = true;

    // Mode 0: the user's factor.
    l->display.m_deformation_scaling = 0;
    l->display.m_deformation_scale_factor = 3.5;
    l->mesh->UpdateVectorScales(nullptr, transform, dataid::kSigma1);
    EXPECT_EQ(l->display.GetDeformationScale(), 3.5);

    // Mode 1: the fixed range of Total Displacement.
    l->display.m_deformation_scaling = 1;
    // Fixed range 0 to 2: the scale is the world length of the millimetre deformation factor
    // divided by the maximum, 2.
    l->mesh->AddFixedRange(dataid::kTotalDisplacement, 0.0, 2.0, false);
    l->mesh->UpdateVectorScales(nullptr, transform, dataid::kSigma1);
    const double length
        = transform.MillimetresToWorld(nullptr, l->display.m_deformation_factor_mm, 0).x();
    EXPECT_DOUBLE_EQ(l->display.GetDeformationScale(), length / 2.0);

    // The stage's range of the view's set: 30 pixels over the largest value.
    double minimum = DBL_MAX, maximum = DBL_MAX;
    const double scale = l->mesh->GetVectorScaleRange(dataid::kTotalDisplacement, &l->view,
                                                      transform, minimum, maximum);
    ASSERT_NE(maximum, DBL_MAX);
    // Thirty pixels in world units over the largest magnitude. For example, 3 world units and a
    // maximum of -1.5 give 2.
    EXPECT_DOUBLE_EQ(scale, transform.PixelsToWorldLength(30) / std::fabs(maximum));
    double rawMinimum = 0, rawMaximum = 0;
    EXPECT_TRUE(l->mesh->GetDataRange(1, 0, dataid::kTotalDisplacement, QString(), minimum, maximum,
                                      &rawMinimum, &rawMaximum));
    // The address of a local int is a view the mesh has no set for, so the scale falls back to
    // 1.0.
    int unknownView = 0;
    EXPECT_EQ(l->mesh->GetVectorScaleRange(dataid::kTotalDisplacement, &unknownView, transform,
                                           minimum, maximum),
              1.0);
}

TEST_F(ResultsMeshDrawingTest, FlowLineFollowsTheDischargeAndStopsInsideTheMesh)
{
    const fixtures::GroundwaterField field; // discharge along +x only
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 10, 20, 50)
                      .linearField()
                      .groundwater(fixtures::Groundwater::WithStress, field),
                  path("flow"), 2);
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    // The flow line starts at (2, 25), inside the 20 by 50 mesh.
    const CResultLine *line
        = l->mesh->AddFlowLine(2, 25, true, QString(), nullptr, 1, 0xFF0000, DBL_MAX, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetName(), QStringLiteral("Flow Line"));
    EXPECT_TRUE(line->HasMiddleArrow());
    const double step = l->mesh->GetDefaultFlowStep();
    // The diagonal is hypot(20, 50) = 53.8516…. Times 100 this rounds to 5385, and 5385 / 10000 is
    // a step of 0.5385.
    EXPECT_DOUBLE_EQ(step, std::round(std::hypot(20.0, 50.0) * 100) / 10000);
    // From x = 2 to 20 at 0.5385 per step is about 33 segments, well over ten.
    ASSERT_GT(line->m_segments.size(), 10u);
    QPointF previous(2, 25);
    for (const CContourPolygon &segment : line->m_segments) {
        EXPECT_EQ(segment.m_count, 2);
        EXPECT_EQ(segment.m_edge_flags[0], 1);
        // Segments chain: each starts where the previous ended, stays at y = 25 and advances one
        // step in x.
        EXPECT_NEAR(segment.Point(0).x(), previous.x(), 1e-9);
        EXPECT_NEAR(segment.Point(1).y(), 25.0, 1e-9);
        EXPECT_NEAR(segment.Point(1).x() - segment.Point(0).x(), step, 1e-9);
        previous = segment.Point(1);
    }
    EXPECT_LE(previous.x(), 20.0);
    // Tracing ends inside the mesh, less than two steps short of the right edge at x = 20.
    EXPECT_GT(previous.x(), 20.0 - 2 * step);
    // The set keeps its own quantity, and a start outside the mesh traces nothing.
    EXPECT_EQ(l->mesh->FindResultSet(&l->view)->GetDataId(), dataid::kSigma1);
    // x = 30 lies beyond the mesh width of 20, so no line is made.
    EXPECT_EQ(l->mesh->AddFlowLine(30, 25, true, QString(), nullptr, 1, 0, DBL_MAX, 0), nullptr);
}

TEST_F(ResultsMeshDrawingTest, YieldLineWrapsTheMarkersInTheBox)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Quad4, 4, 2, 20, 10)
                      .linearField()
                      .strength(0.05, 5),
                  path("yieldline"), 2);
    ASSERT_TRUE(Prepare(*l, 1, dataid::kSigma1));
    CResultSet &set = *l->mesh->FindResultSet(&l->view);
    // Collects the marker positions without drawing, and clears them so the yield line starts from
    // none.
    set.DrawYieldMarkers(*l->mesh, nullptr, nullptr);
    const std::vector<QPointF> markers = set.GetYieldPoints();
    set.ClearYieldPoints();
    // At least three markers, so the wrapping chain can enclose an area.
    ASSERT_GE(markers.size(), 3u);

    // The box from (-1, -1) to (21, 11) takes in the whole 20 by 10 mesh.
    const CResultLine *line = l->mesh->AddYieldLine(
        QPointF(-1, -1), QPointF(21, 11), dataid::kSigma1, QStringLiteral("yield"), 0xFF, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->m_segments.size(), 3u);
    // A closed chain with every marker on its inner side or on it.
    for (std::size_t i = 0; i < line->m_segments.size(); ++i) {
        const CContourPolygon &s = line->m_segments[i];
        // The last segment's successor is the first, which checks that the chain is closed.
        const CContourPolygon &next = line->m_segments[(i + 1) % line->m_segments.size()];
        EXPECT_EQ(s.Point(1), next.Point(0));
        const QPointF a = s.Point(0), b = s.Point(1);
        for (const QPointF &m : markers) {
            // The z of (b - a) × (m - a) is at least zero when m is left of or on the segment. For
            // a = (0, 0), b = (1, 0) and m = (0.5, 1) it is 1.
            const double cross
                = (b.x() - a.x()) * (m.y() - a.y()) - (b.y() - a.y()) * (m.x() - a.x());
            EXPECT_GE(cross, -1e-9);
        }
    }
    // A box without markers gives an empty line that is still kept.
    const std::size_t lines = l->mesh->GetResultLines().size();
    // This box lies far outside the mesh, so it contains no markers.
    const CResultLine *empty = l->mesh->AddYieldLine(QPointF(100, 100), QPointF(101, 101),
                                                     dataid::kSigma1, QString(), 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->m_segments.empty());
    EXPECT_EQ(l->mesh->GetResultLines().size(), lines + 1);
}
