// The band pieces of a result set are made on the first read of a band list: solid bands filled
// from the field make none, and the pieces read later (for hatched bands, contour lines, another
// device) are those of a build read at once, never those of an earlier stage or quantity.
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
#include <cstring>
#include <vector>

using namespace resultsmeshtest;

namespace {

// Restores the fill and the slice sizes that other tests use.
struct Guard
{
    std::size_t savedStripe = CResultsViewScene::GetPiecesPerStripe();
    std::size_t savedSlice = CResultSet::GetElementsPerSlice();
    ~Guard()
    {
        CResultsViewScene::SetFillFromField(true);
        CResultsViewScene::SetPiecesPerStripe(savedStripe);
        CResultSet::SetElementsPerSlice(savedSlice);
        resultset::AssumeIdleCores(0);
    }
};

constexpr int kSize = 160;

// The bands of the set filled over a white picture of the whole mesh (the fill's outcome in
// filled).
QImage Fill(const CResultSet &set, const QRectF &window, bool *filled = nullptr)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kSize, kSize);
    transform.SetWorldOrigin(window.left(), window.bottom());
    transform.SetWorldSize(window.width(), window.height());
    transform.SetDC(&painter);
    const bool done = CResultsViewScene::FillBands(painter, set, transform);
    if (filled)
        *filled = done;
    painter.end();
    return image;
}

// Every piece of every band as records, band after band.
std::vector<std::vector<CContourPolygon>> Pieces(const CResultSet &set)
{
    std::vector<std::vector<CContourPolygon>> bands;
    for (const CLineRecordArray &band : set.GetBands())
        bands.emplace_back(band.begin(), band.end());
    return bands;
}

void ExpectSamePieces(const std::vector<std::vector<CContourPolygon>> &a,
                      const std::vector<std::vector<CContourPolygon>> &b)
{
    ASSERT_EQ(a.size(), b.size());
    std::size_t total = 0;
    for (std::size_t band = 0; band < a.size(); ++band) {
        ASSERT_EQ(a[band].size(), b[band].size()) << "band " << band;
        total += a[band].size();
        if (!a[band].empty()) {
            ASSERT_EQ(std::memcmp(a[band].data(), b[band].data(),
                                  a[band].size() * sizeof(CContourPolygon)),
                      0)
                << "band " << band;
        }
    }
    EXPECT_GT(total, 0u);
}

QRectF WholeMesh(const fixtures::FixtureResult &fx)
{
    const QRectF extent = NodeExtent(fx.mesh);
    const double left = extent.left(), right = extent.right();
    const double bottom = extent.top(), top = extent.bottom();
    const double span = std::max(right - left, top - bottom);
    return {left - 0.02 * span, bottom - 0.02 * span, 1.04 * span, 1.04 * span};
}

} // namespace

class ContourDeferredPiecesTest : public TempEnvironment
{
};

// A run of stage and quantity switches of one window, each followed by a solid fill from the
// field, by a read of the pieces, or by neither; whenever the pieces are read they equal those of
// a set loaded afresh for the same stage and quantity and read at once.
TEST_F(ContourDeferredPiecesTest, PiecesReadAfterSwitchesMatchAFreshBuild)
{
    Guard guard;
    resultset::AssumeIdleCores(4);
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, 600).kirschField(10, 0.5).stages(3);
    auto l = Load(builder, path("switches"), 3);
    CResultsMesh &mesh = *l->mesh;
    CContourSettings &settings = l->settings;
    SetSolidBands(settings, 9);
    const QRectF window = WholeMesh(l->fx);

    enum After { kNothing, kFieldFill, kRead };
    struct Step
    {
        int stage;
        int dataId;
        After after;
        std::size_t perSlice; // elements per slice of the build and the making
    };
    const Step steps[] = {
        {1, dataid::kSigma1, kFieldFill, 64},
        {2, dataid::kSigma1, kFieldFill, 64},
        {2, dataid::kSigma1, kRead, 64}, // nothing changed: the same set, read now
        {3, dataid::kSigma1, kRead, std::size_t(1) << 40},
        {3, dataid::kSigma3, kNothing, 64},
        {3, dataid::kMeanStress, kRead, 64},
        {1, dataid::kMeanStress, kFieldFill, 64},
        {1, dataid::kTotalDisplacement, kRead, std::size_t(1) << 40},
        {2, dataid::kStrengthFactor, kNothing, 64},
        {3, dataid::kSigma3, kFieldFill, 64},
        {3, dataid::kSigma1, kRead, 64},
    };
    int freshViews[std::size(steps)] = {};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        CResultSet::SetElementsPerSlice(step.perSlice);
        settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &l->view,
                                            step.stage, 0, step.dataId, QString(), false,
                                            step.stage - 1));
        const CResultSet *set = mesh.FindResultSet(&l->view);
        ASSERT_TRUE(set);
        if (step.after == kNothing)
            continue;
        if (step.after == kFieldFill) {
            // The fill from the field makes no piece.
            EXPECT_EQ(set->GetDeferredSource(), set);
            const int fills = CResultsViewScene::GetFieldFillCount();
            bool filled = false;
            Fill(*set, window, &filled);
            EXPECT_TRUE(filled);
            EXPECT_EQ(CResultsViewScene::GetFieldFillCount(), fills + 1);
            EXPECT_EQ(set->GetDeferredSource(), set);
            continue;
        }
        const std::vector<std::vector<CContourPolygon>> read = Pieces(*set);
        EXPECT_EQ(set->GetDeferredSource(), nullptr);

        CResultSet::SetElementsPerSlice(std::size_t(1) << 40);
        settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings,
                                            &freshViews[i], step.stage, 0, step.dataId, QString(),
                                            false, step.stage - 1));
        const CResultSet *fresh = mesh.FindResultSet(&freshViews[i]);
        ASSERT_TRUE(fresh);
        ASSERT_NO_FATAL_FAILURE(ExpectSamePieces(read, Pieces(*fresh)));
    }
}

// Solid bands filled from the field of a deferred build give the picture of the pieces made at
// once; bands whose fill cannot come from the field (a hatched band, the fill from the field
// turned off, contour lines) make the pieces when they are drawn, with that picture too; many
// threads reading first at the same time make them once.
TEST_F(ContourDeferredPiecesTest, FillsThatNeedPiecesMakeThemAsABuildReadAtOnce)
{
    Guard guard;
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Quad8, 500).kirschField(10, 0.5).stages(2);
    auto l = Load(builder, path("fills"), 2);
    CResultsMesh &mesh = *l->mesh;
    CContourSettings &settings = l->settings;
    SetSolidBands(settings, 7);
    const QRectF window = WholeMesh(l->fx);
    // A window each (its address names its set).
    int views[5] = {};
    int eagerViews[4] = {};
    auto load = [&](int *view) {
        settings.ResetRange();
        EXPECT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, view, 2,
                                            0, dataid::kSigma1, QString(), false, 1));
        return mesh.FindResultSet(view);
    };

    enum Kind { kField, kHatched, kPiecesOff, kThreads };
    for (const Kind kind : {kField, kHatched, kPiecesOff, kThreads}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        resultset::AssumeIdleCores(4);
        CResultSet::SetElementsPerSlice(32);
        CResultsViewScene::SetPiecesPerStripe(40);
        ContourBrush saved = settings.m_brushes[3];
        if (kind == kHatched) {
            settings.m_brushes[3].style = ContourBrush::kHatched;
            settings.m_brushes[3].hatch = ContourBrush::kHatchCross;
        }
        CResultsViewScene::SetFillFromField(kind != kPiecesOff);
        // The eager set: pieces made straight after its build.
        const CResultSet *eager = load(&eagerViews[kind]);
        ASSERT_TRUE(eager);
        const std::vector<std::vector<CContourPolygon>> eagerPieces = Pieces(*eager);
        // The window's set: loaded for stage 1 first, then switched to stage 2 unread.
        settings.ResetRange();
        ASSERT_TRUE(mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings,
                                            &views[kind], 1, 0, dataid::kSigma1, QString(), false,
                                            0));
        const CResultSet *set = load(&views[kind]);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->GetDeferredSource(), set);

        if (kind == kThreads) {
            // The first reads from eight slices at once.
            std::vector<std::size_t> counts(8);
            resultset::AssumeIdleCores(8);
            resultset::ForEachSlice(8, 8, [&](int slice, std::size_t, std::size_t) {
                std::size_t count = 0;
                for (int band = 0; band < contour::kMaxBands; ++band)
                    count += set->GetBand((band + slice) % contour::kMaxBands).size();
                counts[std::size_t(slice)] = count;
            });
            for (std::size_t count : counts)
                EXPECT_EQ(count, counts[0]);
            EXPECT_GT(counts[0], 0u);
        } else {
            const QImage lazy = Fill(*set, window);
            EXPECT_EQ(set->GetDeferredSource(), kind == kField ? set : nullptr);
            // The eager set's picture filled piece by piece.
            CResultsViewScene::SetFillFromField(false);
            EXPECT_TRUE(lazy == Fill(*eager, window));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSamePieces(Pieces(*set), eagerPieces));
        settings.m_brushes[3] = saved;
    }

    // Contour lines read the pieces of the deferred build too.
    settings.m_contour_mode = contour::kModeLines;
    const CResultSet *set = load(&views[4]);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetDeferredSource(), set);
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kSize, kSize);
    transform.SetWorldOrigin(window.left(), window.bottom());
    transform.SetWorldSize(window.width(), window.height());
    transform.SetDC(&painter);
    set->Draw(painter, transform);
    painter.end();
    EXPECT_EQ(set->GetDeferredSource(), nullptr);
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 0);
}
