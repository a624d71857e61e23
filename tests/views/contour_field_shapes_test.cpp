// A view's fill from the field keeps what each element covers in pixels and, on the next fill
// with other values (another stage, quantity or formula, other elements drawn), only works out
// the values' bands: every such fill gives the very pixels of a fill made afresh, and a fill
// whose picture size, window or element positions changed works the shapes out again.
#include "../results/results_mesh_fixture.h"

#include "framework/view/view_transform.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_request.h"
#include "results/result_set.h"
#include "results/result_set_parallel.h"
#include "results/user_data_formula.h"
#include "support/temp_environment.h"
#include "views/results_view_scene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <sstream>
#include <string>

using namespace resultsmeshtest;

namespace {

// What a contour shows: the stage, the quantity (a formula for user data) and the drawing.
struct Shown
{
    int stage = 2;
    int dataId = dataid::kSigma1;
    const char *formula = nullptr;
    bool deform = false;
};

// Where the picture looks: fractions of the mesh's extent for the window's corner and size,
// and the picture's size.
struct Window
{
    double left = -0.02, bottom = -0.02, width = 1.04, height = 1.04;
    QSize size {150, 150};
};

struct Case
{
    const char *name;
    fixtures::ElementKind kind;
    Shown first, second;
    Window firstWindow, secondWindow;
    // Whether the second fill takes the shapes the first one kept.
    bool kept;
};

struct FillGuard
{
    std::size_t saved = CResultsViewScene::GetPiecesPerStripe();
    ~FillGuard()
    {
        CResultsViewScene::SetPiecesPerStripe(saved);
        resultset::AssumeIdleCores(0);
    }
};

QImage Fill(const CResultSet &set, const Window &w, QRectF extent, CResultsViewScene *scene)
{
    QImage image(w.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(w.size.width(), w.size.height());
    // The world origin is the window's top left corner (y grows upwards in the world).
    transform.SetWorldOrigin(extent.left() + w.left * extent.width(),
                             extent.top() + (w.bottom + w.height) * extent.height());
    transform.SetWorldSize(w.width * extent.width(), w.height * extent.height());
    transform.SetDC(&painter);
    EXPECT_TRUE(scene ? scene->FillBandsKept(painter, set, transform)
                      : CResultsViewScene::FillBands(painter, set, transform));
    painter.end();
    return image;
}

// How many pixels differ (every one for pictures of two sizes), with the first of them.
int DifferingPixels(const QImage &a, const QImage &b, std::string *first = nullptr)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && ++differing == 1 && first) {
                std::ostringstream text;
                text << "pixel " << x << ", " << y << ": " << std::hex << a.pixel(x, y) << " and "
                     << b.pixel(x, y);
                *first = text.str();
            }
        }
    }
    return differing;
}

// The opening of 600 six-noded triangles over three stages in solid bands of Sigma 1, and the
// window on part of it that the view shows.
struct ThreeStages
{
    std::unique_ptr<Loaded> l;
    QRectF extent;
    const Window view {0.19, 0.27, 0.5, 0.4, {300, 240}};

    explicit ThreeStages(const QString &folder)
    {
        fixtures::FixtureBuilder builder;
        builder.opening(fixtures::ElementKind::Tri6, 600)
            .kirschField(10, 0.5)
            .stages(3, {1.0, 1.0, 1.6});
        l = Load(builder, folder, 3);
        SetSolidBands(l->settings, 9);
        extent = NodeExtent(l->fx.mesh);
    }
    const CResultSet *Show(int stage)
    {
        EXPECT_TRUE(l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings,
                                                &l->view, stage, 0, dataid::kSigma1, QString(),
                                                false, stage - 1));
        return l->mesh->FindResultSet(&l->view);
    }
};

} // namespace

class ContourFieldShapesTest : public TempEnvironment
{
};

TEST_F(ContourFieldShapesTest, FillsOnKeptShapesGiveThePicturesOfFreshFills)
{
    FillGuard guard;
    using fixtures::ElementKind;
    const Window whole;
    // The mesh's larger elements a few rows high, the smaller ones below a pixel, some cut by
    // the picture's sides.
    const Window halfway {0.19, 0.27, 0.5, 0.4, {300, 240}};
    const Window bigger {0.19, 0.27, 0.5, 0.4, {320, 230}};
    const Window panned {0.25, 0.3, 0.45, 0.38, {300, 240}};
    const Shown sigma1;
    Shown stage3 = sigma1;
    stage3.stage = 3;
    Shown inSitu = sigma1;
    inSitu.stage = 1;
    Shown sigma3 = sigma1;
    sigma3.dataId = dataid::kSigma3;
    // No value left of the middle: elements across it have nodes with and without one.
    Shown halfUnset = sigma1;
    halfUnset.dataId = dataid::kUserData;
    halfUnset.formula = "sqrt(x - middle) * s1";
    Shown deformed = sigma1;
    deformed.deform = true;
    Shown deformed3 = deformed;
    deformed3.stage = 3;
    const Case cases[] = {
        {"stage switch", ElementKind::Tri6, sigma1, stage3, halfway, halfway, true},
        {"stage switch whole mesh", ElementKind::Quad8, sigma1, stage3, whole, whole, true},
        {"quantity switch", ElementKind::Tri6, sigma1, sigma3, halfway, halfway, true},
        {"quantity switch quad4", ElementKind::Quad4, stage3, sigma3, halfway, halfway, true},
        {"values with unset nodes", ElementKind::Tri6, sigma1, halfUnset, halfway, halfway, true},
        {"unset nodes back to values", ElementKind::Quad8, halfUnset, stage3, halfway, halfway,
         true},
        {"a stage with the opening's elements", ElementKind::Tri6, sigma1, inSitu, halfway, halfway,
         true},
        {"a stage without them", ElementKind::Tri3, inSitu, sigma1, whole, whole, true},
        {"resized", ElementKind::Tri6, sigma1, stage3, halfway, bigger, false},
        {"panned and zoomed", ElementKind::Tri6, sigma1, stage3, halfway, panned, false},
        {"deformed", ElementKind::Tri6, deformed, deformed3, halfway, halfway, false},
        {"deformed then plain", ElementKind::Quad4, deformed, stage3, halfway, halfway, false},
    };
    int caseIndex = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::FixtureBuilder builder;
        builder.opening(c.kind, 600).kirschField(10, 0.5).stages(3, {1.0, 1.0, 1.6});
        auto l = Load(builder, path(QStringLiteral("case%1").arg(caseIndex++)), 3);
        CResultsMesh &mesh = *l->mesh;
        const QRectF extent = NodeExtent(l->fx.mesh);
        CModelRecord model;
        CUserDataFunctionList functions;
        CUserDataFunction function;
        function.title = QStringLiteral("formula");
        const double middle = (extent.left() + extent.right()) / 2;
        function.equation = QStringLiteral("sqrt(x - %1) * s1").arg(middle, 0, 'g', 17);
        functions.push_back(function);
        mesh.SetModelRecord(&model);
        mesh.SetUserDataEvaluator(CUserDataFormula::MakeEvaluator(mesh, functions));
        SetSolidBands(l->settings, 9);
        l->display.SetDeformationScale(400);

        // Another stage keeps the range, so that its larger values show in other bands.
        const Shown *shownLast = nullptr;
        auto show = [&](const Shown &shown) {
            l->display.m_deform_contours = shown.deform;
            if (!shownLast || shownLast->dataId != shown.dataId)
                l->settings.ResetRange();
            shownLast = &shown;
            const QString title = shown.formula ? QStringLiteral("formula") : QString();
            EXPECT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings,
                                                &l->view, shown.stage, 0, shown.dataId, title,
                                                false, shown.stage - 1));
            const CResultSet *set = mesh.FindResultSet(&l->view);
            EXPECT_TRUE(set);
            return set;
        };
        for (const bool striped : {false, true}) {
            SCOPED_TRACE(striped ? "in slices" : "in one pass");
            resultset::AssumeIdleCores(striped ? 4 : 1);
            CResultsViewScene::SetPiecesPerStripe(striped ? 50 : std::size_t(1) << 40);
            CResultsViewScene scene;
            shownLast = nullptr;
            // The first values, then the second (the shapes are worked out on this second fill
            // for the same window), then the first and the second in the second window: each
            // picture that of a fill made afresh, and no two of them alike.
            const struct
            {
                const Shown &shown;
                const Window &window;
            } steps[] = {{c.first, c.firstWindow},
                         {c.second, c.firstWindow},
                         {c.first, c.secondWindow},
                         {c.second, c.secondWindow}};
            QImage previous;
            int step = 0;
            for (const auto &s : steps) {
                SCOPED_TRACE(testing::Message() << "fill " << ++step);
                const CResultSet *set = show(s.shown);
                ASSERT_TRUE(set);
                const QImage kept = Fill(*set, s.window, extent, &scene);
                const QImage afresh = Fill(*set, s.window, extent, nullptr);
                std::string first;
                EXPECT_EQ(DifferingPixels(kept, afresh, &first), 0) << first;
                // Laid again from the picture the scene kept of this fill.
                EXPECT_EQ(DifferingPixels(Fill(*set, s.window, extent, &scene), afresh, &first), 0)
                    << first;
                EXPECT_GT(DifferingPixels(previous, afresh), 0);
                previous = afresh;
                // Deformed contours keep no shapes.
                if (s.shown.deform) {
                    EXPECT_EQ(scene.GetFieldShapeBytes(), 0u);
                }
            }
            // In one window: worked out by the second fill, taken by the last two; in two:
            // worked out by the second fill in each.
            const bool deformed = c.first.deform || c.second.deform;
            EXPECT_EQ(scene.GetFieldShapeBuilds(), deformed ? 0 : (c.kept ? 1 : 2));
            EXPECT_EQ(scene.GetFieldShapeFills(), deformed || !c.kept ? 0 : 2);
        }
    }
}

TEST_F(ContourFieldShapesTest, KeptShapesOfAFineMeshStaySmall)
{
    // Most elements of the whole mesh reach no pixel centre: their shapes cost a byte each.
    FillGuard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 4000).kirschField(10, 0.5).stages(2);
    auto l = Load(builder, path(QStringLiteral("fine")), 2);
    SetSolidBands(l->settings, 9);
    ASSERT_TRUE(l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &l->view,
                                            2, 0, dataid::kSigma1, QString(), false, 1));
    const CResultSet *set = l->mesh->FindResultSet(&l->view);
    ASSERT_TRUE(set);
    CResultsViewScene scene;
    const QRectF extent = NodeExtent(l->fx.mesh);
    Fill(*set, Window {}, extent, &scene);
    EXPECT_EQ(scene.GetFieldShapeBuilds(), 0);
    // Other values for the same window work the shapes out.
    l->settings.m_maximum *= 0.8;
    ASSERT_TRUE(l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &l->view,
                                            2, 0, dataid::kSigma1, QString(), false, 1));
    Fill(*set, Window {}, extent, &scene);
    EXPECT_EQ(scene.GetFieldShapeBuilds(), 1);
    EXPECT_GT(scene.GetFieldShapeBytes(), 0u);
    EXPECT_LT(scene.GetFieldShapeBytes(), 40 * set->FieldElementCount() + 4096);
}

TEST_F(ContourFieldShapesTest, APictureOfAnotherSizeInBetweenLeavesTheShapes)
{
    FillGuard guard;
    resultset::AssumeIdleCores(1);
    ThreeStages t(path(QStringLiteral("between")));
    const Window picture {0.19, 0.27, 0.5, 0.4, {600, 480}};
    CResultsViewScene scene;
    const CResultSet *set = t.Show(2);
    ASSERT_TRUE(set);
    Fill(*set, t.view, t.extent, &scene);
    Fill(*t.Show(3), t.view, t.extent, &scene);
    EXPECT_EQ(scene.GetFieldShapeBuilds(), 1);
    Fill(*set, picture, t.extent, &scene);
    const QImage kept = Fill(*t.Show(2), t.view, t.extent, &scene);
    EXPECT_EQ(scene.GetFieldShapeBuilds(), 1);
    EXPECT_EQ(scene.GetFieldShapeFills(), 1);
    std::string first;
    EXPECT_EQ(DifferingPixels(kept, Fill(*set, t.view, t.extent, nullptr), &first), 0) << first;
}

TEST_F(ContourFieldShapesTest, KeptShapesServeFillsOnAnyNumberOfIdleCores)
{
    // The machine's other work changes how many slices a fill takes: the shapes worked out on
    // eight serve fills on fewer and on a number that does not divide eight.
    FillGuard guard;
    CResultsViewScene::SetPiecesPerStripe(50);
    ThreeStages t(path(QStringLiteral("cores")));
    CResultsViewScene scene;
    resultset::AssumeIdleCores(8);
    Fill(*t.Show(2), t.view, t.extent, &scene);
    Fill(*t.Show(3), t.view, t.extent, &scene);
    ASSERT_EQ(scene.GetFieldShapeBuilds(), 1);
    int fills = 0;
    for (const int cores : {3, 1, 5, 2, 8}) {
        SCOPED_TRACE(testing::Message() << cores << " idle cores");
        resultset::AssumeIdleCores(cores);
        const CResultSet *set = t.Show(fills % 2 == 0 ? 2 : 3);
        ASSERT_TRUE(set);
        const QImage kept = Fill(*set, t.view, t.extent, &scene);
        EXPECT_EQ(scene.GetFieldShapeBuilds(), 1);
        EXPECT_EQ(scene.GetFieldShapeFills(), ++fills);
        std::string first;
        EXPECT_EQ(DifferingPixels(kept, Fill(*set, t.view, t.extent, nullptr), &first), 0) << first;
    }
}

TEST_F(ContourFieldShapesTest, EachSliceHoldsOnlyTheRowsItsElementsReach)
{
    // The opening's elements run ring by ring from the middle outwards: the slices of the
    // inner rings reach a few rows of the picture, and their rasters hold only those, on the
    // first fill (rows made as they are reached) and on fills from kept shapes alike, with the
    // pixels of a fill in one pass.
    FillGuard guard;
    CResultsViewScene::SetPiecesPerStripe(50);
    resultset::AssumeIdleCores(8);
    ThreeStages t(path(QStringLiteral("rows")));
    const Window whole {-0.02, -0.02, 1.04, 1.04, {320, 320}};
    CResultsViewScene scene;
    const CResultSet *set = t.Show(2);
    ASSERT_TRUE(set);
    const int slices = resultset::SliceCount(set->FieldElementCount(), 50);
    ASSERT_GE(slices, 4);
    const std::size_t everyRow = std::size_t(slices) * (320 * 320 + 16);
    for (const int stage : {2, 3, 2}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        const QImage kept = Fill(*t.Show(stage), whole, t.extent, &scene);
        EXPECT_LT(CResultsViewScene::GetFieldRasterBytes(), everyRow * 3 / 4);
        resultset::AssumeIdleCores(1);
        std::string first;
        EXPECT_EQ(DifferingPixels(kept, Fill(*t.Show(stage), whole, t.extent, nullptr), &first), 0)
            << first;
        resultset::AssumeIdleCores(8);
    }
    EXPECT_EQ(scene.GetFieldShapeBuilds(), 1);
    EXPECT_EQ(scene.GetFieldShapeFills(), 1);
}
