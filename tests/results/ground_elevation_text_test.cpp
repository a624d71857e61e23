// Ground elevation lines: one for the model, one per material with its own field stress.

#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "results/ground_elevation_text.h"
#include "tests/framework/fake_view_window.h"
#include "tests/support/recording_paint_device.h"

#include "comma_decimal_locale.h"

#include <QPainter>

#include <gtest/gtest.h>


namespace {

using testsupport::PaintCall;

// A 500 x 400 pixel view at 10 pixels per world unit: world y on pixel 400 - 10 y.
struct ElevationView
{
    // The window is 500 pixels wide and the device 600, so lines that end at x 500 span the
    // window's client area, not the device.
    ElevationView()
        : window(500, 400)
        , device(600, 400, 96)
    {
        viewport.Attach(&window, &units, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        // Origin (0, 40) and size 50 x 40 over a 500 x 400 viewport give 10 pixels per unit, so
        // elevation 12.5 lands on pixel 400 - 125 = 275.
        viewport.SetWorldOrigin(0, 40);
        viewport.SetWorldSize(50, 40);
    }
    // The painter is attached only for this one Draw and detached afterwards, so the view never
    // holds a painter that has gone out of scope.
    void Draw(CGroundElevationText &text, bool printing)
    {
        QPainter painter(&device);
        viewport.SetDC(&painter, printing);
        text.Draw(painter, viewport);
        viewport.SetDC(nullptr, false);
    }
    FakeViewWindow window;
    CUnitSystem units;
    CViewTransform viewport;
    testsupport::RecordingPaintDevice device;
};

CModelRecord *AddRecord(CEntityManager &manager)
{
    auto record = std::make_unique<CModelRecord>();
    // The model line is drawn at 12.5. Of the three materials, only Clay has its own field stress;
    // Rock sets an elevation but leaves the flag off, so it must get no line, and Sand follows the
    // model.
    record->GetModelSettings().gravity.groundSurfaceElevation = 12.5;
    auto &materials = record->GetModelProperties().materials;
    materials.resize(3);
    materials[0].name = QStringLiteral("Sand");
    materials[1].name = QStringLiteral("Clay");
    materials[1].SetCustomFieldStress(true);
    materials[1].customGravityStress.groundSurfaceElevation = 3.25;
    materials[2].name = QStringLiteral("Rock");
    materials[2].customGravityStress.groundSurfaceElevation = 99.0; // not its own field stress
    // The manager takes ownership of the record; the pointer returned is only used while the
    // manager lives.
    return static_cast<CModelRecord *>(manager.AddEntity(std::move(record), false));
}

TEST(GroundElevationText, WithoutModelRecordDrawsNothing)
{
    CEntityManager manager;
    CGroundElevationText text(&manager);
    EXPECT_EQ(text.GetModelRecord(), nullptr);
    EXPECT_EQ(text.GetKind(), 1012);
    EXPECT_EQ(text.GetLevel(), 2014);
    ElevationView view;
    view.Draw(text, false);
    EXPECT_TRUE(view.device.calls().empty());
    // A null manager must also draw nothing.
    CGroundElevationText noManager(nullptr);
    view.Draw(noManager, false);
    EXPECT_TRUE(view.device.calls().empty());
}

TEST(GroundElevationText, ModelLineAndOneLinePerMaterialWithItsOwnFieldStress)
{
    CEntityManager manager;
    const CModelRecord *record = AddRecord(manager);
    CGroundElevationText text(&manager);
    ASSERT_EQ(text.GetModelRecord(), record);
    ElevationView view;
    view.Draw(text, false);

    const auto lines = view.device.callsOf(PaintCall::Kind::Lines);
    // Two lines: the model at 12.5 and Clay at 3.25, which put y at 275 and 400 - 32.5 = 367.5.
    ASSERT_EQ(lines.size(), 2u);
    const double expectedY[] = {400 - 125, 400 - 32.5};
    for (std::size_t i = 0; i < 2; ++i) {
        const QPolygonF points = lines[i].devicePoints();
        ASSERT_EQ(points.size(), 2);
        // Across the whole client area of the window.
        EXPECT_DOUBLE_EQ(points[0].x(), 0.0);
        EXPECT_DOUBLE_EQ(points[1].x(), 500.0);
        EXPECT_NEAR(points[0].y(), expectedY[i], 1.0);
        EXPECT_DOUBLE_EQ(points[0].y(), points[1].y());
        EXPECT_EQ(lines[i].pen.style(), Qt::DashDotLine);
        EXPECT_EQ(lines[i].pen.color(), QColor(192, 192, 192));
    }
    // Captions have two decimals, and a material's caption adds its name after "for".
    EXPECT_EQ(view.device.texts(),
              QStringList({"Ground Elevation : 12.50", "Ground Elevation : 3.25 for Clay"}));
    const auto texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Below its line, 0.3 inch and 5 pixels in from the left edge.
    const QPointF at = texts[0].transform.map(texts[0].rect.topLeft());
    EXPECT_GT(at.y(), expectedY[0]);
    // 0.3 inch at 96 dpi is 28.8 pixels; adding 5 and allowing one pixel of slack gives the lower
    // bound.
    EXPECT_GE(at.x(), 5 + 0.3 * 96 - 1);
    EXPECT_EQ(texts[0].pen.color(), QColor(192, 192, 192));
    EXPECT_EQ(texts[0].font.pixelSize(), 14);
}

TEST(GroundElevationText, PrintedCaptionsAreBlackTenPointsAcrossTheViewport)
{
    CEntityManager manager;
    AddRecord(manager);
    CGroundElevationText text(&manager);
    ElevationView view;
    // The viewport starts at x 40 and is 300 wide, so printed lines run from 40 to 340 and follow
    // the viewport, not the window.
    view.viewport.SetViewportOrigin(40, 0);
    view.viewport.SetViewportSize(300, 400);
    view.Draw(text, true);
    const auto lines = view.device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].devicePoints()[0].x(), 40.0);
    EXPECT_DOUBLE_EQ(lines[0].devicePoints()[1].x(), 340.0);
    const auto texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].pen.color(), QColor(Qt::black));
    EXPECT_EQ(texts[0].font.pointSize(), 10);
}

TEST(GroundElevationText, CaptionsUseADecimalPointInAnyLocale)
{
    std::vector<CGroundElevationText::Line> lines;
    {
        // The comma separator holds only in this scope; the lines are copied out inside it and
        // checked afterwards, so the captions were formatted while the comma was active.
        const CommaDecimalLocale comma;
        ASSERT_TRUE(comma.cLibraryComma());
        CEntityManager manager;
        AddRecord(manager);
        CGroundElevationText text(&manager);
        lines = text.GetLines();
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].caption, QStringLiteral("Ground Elevation : 12.50"));
    EXPECT_DOUBLE_EQ(lines[1].elevation, 3.25);
}

} // namespace
