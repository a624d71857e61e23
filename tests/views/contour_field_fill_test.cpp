// Solid bands filled from the field their pieces are cut from (sub-triangle by sub-triangle)
// give the very picture of the bands filled piece by piece: every element kind, several bands,
// values outside the range, deformed and shrunk contours, a view where most pieces are smaller
// than a pixel, one where they are many pixels wide and one between (elements a few rows high
// and elements that reach no pixel centre, some cut by the picture's sides), also from the
// elements' shapes a view keeps.
#include "../results/results_mesh_fixture.h"

#include "framework/view/view_transform.h"
#include "results/data_ids.h"
#include "results/result_request.h"
#include "results/result_set.h"
#include "results/result_set_parallel.h"
#include "support/temp_environment.h"
#include "views/results_view_scene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>

using namespace resultsmeshtest;

namespace {

struct Case
{
    const char *name;
    fixtures::ElementKind kind;
    int stage;
    int dataId;
    int bands;
    // The range as fractions of the automatic one (0, 1: the automatic range itself).
    double low = 0;
    double high = 1;
    bool deform = false;
    bool shrink = false;
    bool zoomed = false;
    // A window between the two: the mesh's larger elements a few rows high, the smaller ones
    // below a pixel, some cut by the picture's sides.
    bool halfway = false;
};

// Restores the fill and the stripe size that other tests use.
struct FillGuard
{
    std::size_t saved = CResultsViewScene::GetPiecesPerStripe();
    ~FillGuard()
    {
        CResultsViewScene::SetFillFromField(true);
        CResultsViewScene::SetPiecesPerStripe(saved);
        resultset::AssumeIdleCores(0);
    }
};

// The bands of the set filled over a white picture of the window's part of the world, through
// the scene's kept picture when a scene is given.
QImage Fill(const CResultSet &set, QSize size, QRectF window, CResultsViewScene *scene = nullptr,
           QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(size.width(), size.height());
    transform.SetWorldOrigin(window.left(), window.bottom());
    transform.SetWorldSize(window.width(), window.height());
    transform.SetDC(&painter);
    EXPECT_TRUE(scene ? scene->FillBandsKept(painter, set, transform)
                      : CResultsViewScene::FillBands(painter, set, transform));
    painter.end();
    return image;
}

// The bands of the set filled piece by piece and from the field, in one pass and in slices,
// give the same pixels and at least the given number of colours.
void ExpectSameFills(const CResultSet &set, QSize size, QRectF window, std::size_t minColours)
{
    for (const bool striped : {false, true}) {
        SCOPED_TRACE(striped ? "in slices" : "in one pass");
        resultset::AssumeIdleCores(striped ? 4 : 1);
        CResultsViewScene::SetPiecesPerStripe(striped ? 50 : std::size_t(1) << 40);
        CResultsViewScene::SetFillFromField(false);
        const QImage pieces = Fill(set, size, window);
        CResultsViewScene::SetFillFromField(true);
        const int before = CResultsViewScene::GetFieldFillCount();
        const QImage field = Fill(set, size, window);
        EXPECT_EQ(CResultsViewScene::GetFieldFillCount(), before + 1);
        // Filled into the kept picture, then laid from it.
        CResultsViewScene scene;
        const QImage keptFill = Fill(set, size, window, &scene);
        const QImage laid = Fill(set, size, window, &scene);
        EXPECT_EQ(scene.GetKeptFillCount(), 1);
        EXPECT_TRUE(keptFill == field);
        EXPECT_TRUE(laid == field);
        // Filled again into an image of another format (so not laid from the kept picture):
        // the second fill for the same window works out the elements' shapes and fills from
        // them, and the next one (in the first format) takes them as kept.
        const QImage built
            = Fill(set, size, window, &scene, QImage::Format_RGB32)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage fromShapes = Fill(set, size, window, &scene);
        const bool shapesLast = set.FieldShapeStamp() != 0;
        EXPECT_EQ(scene.GetFieldShapeBuilds(), shapesLast ? 1 : 0);
        EXPECT_EQ(scene.GetFieldShapeFills(), shapesLast ? 1 : 0);
        EXPECT_TRUE(built == field);
        EXPECT_TRUE(fromShapes == field);

        std::set<QRgb> colours;
        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                colours.insert(pieces.pixel(x, y));
                if (pieces.pixel(x, y) != field.pixel(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": pieces " << std::hex
                                  << pieces.pixel(x, y) << ", field " << field.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        // The case shows several bands and the white beside the mesh.
        EXPECT_GE(colours.size(), minColours);
    }
}

} // namespace

class ContourFieldFillTest : public TempEnvironment
{
};

TEST_F(ContourFieldFillTest, FillFromTheFieldGivesThePictureOfTheBandPieces)
{
    FillGuard guard;
    using fixtures::ElementKind;
    const Case cases[] = {
        {"tri6 sigma 1", ElementKind::Tri6, 2, dataid::kSigma1, 7},
        {"tri6 many bands zoomed", ElementKind::Tri6, 2, dataid::kSigma1, 24, 0, 1, false, false,
         true},
        {"tri6 values outside the range", ElementKind::Tri6, 2, dataid::kSigma3, 6, 0.2, 0.7},
        {"tri6 outside the range zoomed", ElementKind::Tri6, 2, dataid::kSigma3, 6, 0.25, 0.6,
         false, false, true},
        {"tri6 deformed", ElementKind::Tri6, 2, dataid::kSigma1, 7, 0, 1, true},
        {"tri6 deformed zoomed", ElementKind::Tri6, 2, dataid::kSigma1, 9, 0, 1, true, false,
         true},
        {"tri6 shrunk", ElementKind::Tri6, 2, dataid::kSigma1, 7, 0, 1, false, true},
        {"tri6 shrunk and deformed zoomed", ElementKind::Tri6, 2, dataid::kSigma1, 7, 0, 1, true,
         true, true},
        {"tri6 displacement", ElementKind::Tri6, 2, dataid::kTotalDisplacement, 8},
        {"tri6 in-situ stage", ElementKind::Tri6, 1, dataid::kSigma1, 5},
        {"tri3", ElementKind::Tri3, 2, dataid::kSigma1, 7},
        {"tri3 zoomed outside the range", ElementKind::Tri3, 2, dataid::kSigma1, 7, 0.1, 0.5,
         false, false, true},
        {"quad4", ElementKind::Quad4, 2, dataid::kSigma3, 7},
        {"quad4 shrunk zoomed", ElementKind::Quad4, 2, dataid::kSigma3, 7, 0, 1, false, true,
         true},
        {"quad8", ElementKind::Quad8, 2, dataid::kSigma1, 7},
        {"quad8 deformed zoomed", ElementKind::Quad8, 2, dataid::kMeanStress, 10, 0, 1, true,
         false, true},
        {"tri6 halfway", ElementKind::Tri6, 2, dataid::kSigma1, 7, 0, 1, false, false, false,
         true},
        {"tri6 shrunk halfway outside the range", ElementKind::Tri6, 2, dataid::kSigma3, 6, 0.2,
         0.7, false, true, false, true},
        {"quad8 halfway", ElementKind::Quad8, 2, dataid::kSigma1, 7, 0, 1, false, false, false,
         true},
        {"quad4 deformed halfway", ElementKind::Quad4, 2, dataid::kSigma3, 8, 0, 1, true, false,
         false, true},
    };
    int caseIndex = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::FixtureBuilder builder;
        builder.opening(c.kind, 600).kirschField(10, 0.5).stages(2);
        auto l = Load(builder, path(QStringLiteral("case%1").arg(caseIndex++)), 2);
        CResultsMesh &mesh = *l->mesh;
        CContourSettings &settings = l->settings;
        SetSolidBands(settings, c.bands);
        l->display.m_deform_contours = c.deform;
        l->display.m_shrink_contours = c.shrink;
        // Displacements of a few hundredths of the opening's radius.
        l->display.SetDeformationScale(c.deform ? 400 : 1);

        settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &l->view,
                                            c.stage, 0, c.dataId, QString(), false, c.stage - 1));
        if (c.low != 0 || c.high != 1) {
            const double minimum = settings.m_minimum, maximum = settings.m_maximum;
            settings.m_minimum = minimum + c.low * (maximum - minimum);
            settings.m_maximum = minimum + c.high * (maximum - minimum);
            ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings,
                                                &l->view, c.stage, 0, c.dataId, QString(), false,
                                                c.stage - 1));
        }
        const CResultSet *set = mesh.FindResultSet(&l->view);
        ASSERT_TRUE(set);

        // The whole mesh (its smallest elements, at the opening, far below a pixel), or a
        // little of it beside the opening, a few elements across.
        const QRectF extent = NodeExtent(l->fx.mesh);
        const double left = extent.left(), right = extent.right();
        const double bottom = extent.top(), top = extent.bottom();
        const double cx = (left + right) / 2, cy = (bottom + top) / 2;
        const double span = right - left;
        QRectF window(left - 0.02 * span, bottom - 0.02 * span, 1.04 * span, 1.04 * (top - bottom));
        QSize size(150, 150);
        if (c.zoomed) {
            window = QRectF(cx + 0.03 * span, cy - 0.07 * span, 0.13 * span, 0.09 * span);
            size = QSize(260, 180);
        } else if (c.halfway) {
            window = QRectF(cx - 0.31 * span, cy - 0.23 * span, 0.5 * span, 0.4 * span);
            size = QSize(300, 240);
        }

        ExpectSameFills(*set, size, window, c.stage == 1 ? 2 : 3);
    }
}

TEST_F(ContourFieldFillTest, NodesOnLevelsAndEdgesThroughPixelCentresKeepTheirBands)
{
    // A field linear in x on a rectangle of 10 by 5 cells, one pixel per metre with the cells'
    // edges through pixel centres: every node value of the cells' corners lies on a level, so
    // pixels on an edge between two levels, and on the mesh's outline, are ties.
    FillGuard guard;
    using fixtures::ElementKind;
    struct LevelCase
    {
        ElementKind kind;
        int bands;
        double maximum;
    };
    const LevelCase cases[] = {
        {ElementKind::Quad4, 12, 15},  {ElementKind::Quad4, 10, 12.5},
        {ElementKind::Tri3, 12, 15},   {ElementKind::Tri3, 5, 12.5},
        {ElementKind::Tri6, 12, 15},   {ElementKind::Quad8, 12, 15},
        {ElementKind::Quad8, 20, 12.5},
    };
    int caseIndex = 0;
    for (const LevelCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex);
        fixtures::LinearField linear;
        linear.ux = {0, 0.125, 0};
        fixtures::FixtureBuilder builder;
        builder.rectangle(c.kind, 10, 5).linearField(linear).stages(1);
        auto l = Load(builder, path(QStringLiteral("levels%1").arg(caseIndex++)), 1);
        CContourSettings &settings = l->settings;
        SetSolidBands(settings, c.bands);
        settings.m_minimum = 0;
        settings.m_maximum = c.maximum;
        ASSERT_TRUE(l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings,
                                                &l->view, 1, 0, dataid::kHorizontalDisplacement,
                                                QString(), false, 0));
        const CResultSet *set = l->mesh->FindResultSet(&l->view);
        ASSERT_TRUE(set);
        ExpectSameFills(*set, QSize(120, 60), QRectF(-10.5, -5.5, 120, 60), 4);
    }
}
