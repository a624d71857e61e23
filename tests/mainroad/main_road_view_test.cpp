// The engineer's main road through the program's own windows: open the example tunnel, choose
// Sigma 1, Sigma 3, Total Displacement and Strength Factor from the menus and the quantity combo,
// move between the stages with the stage tabs, and check what is painted against the closed-form
// field: the band colour under probe points, the legend, the boundaries and the data tip at the
// sidewall.
#include "main_road_support.h"

#include "dialogs/stage_settings_dlg.h"
#include "display/contour_settings.h"
#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/cad_view.h"
#include "results/data_ids.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "tests/results/closed_form_strength.h"
#include "views/results_view_link.h"

#include "pixel_probe.h"
#include "recording_paint_device.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

using namespace mainroad;

namespace {

constexpr int kViewWidth = 900;
constexpr int kViewHeight = 700;

// The closed-form value of a quantity at a point of a stage, as the viewer shows it.
using ExactValue
    = std::function<double(const fixtures::FixtureResult &, int stage, double x, double y)>;

double Sigma1(const fixtures::FixtureResult &fx, int stage, double x, double y)
{
    return fixtures::principalStresses(fixtures::stressAt(fx.stageField(stage), x, y)).sigma1;
}

double Sigma3(const fixtures::FixtureResult &fx, int stage, double x, double y)
{
    return fixtures::principalStresses(fixtures::stressAt(fx.stageField(stage), x, y)).sigma3;
}

double TotalDisplacement(const fixtures::FixtureResult &fx, int stage, double x, double y)
{
    const fixtures::Displacement u = fixtures::displacementAt(fx.stageField(stage), x, y);
    return std::hypot(u.ux, u.uy);
}

// The material of the element holding the point (1 or 2); 0 outside the mesh.
int MaterialAt(const fixtures::FixtureMesh &mesh, double x, double y)
{
    for (int e = 0; e < mesh.elementCount(); ++e) {
        const int *n = mesh.elementNodes(e);
        const fixtures::Point a = mesh.nodes[n[0] - 4], b = mesh.nodes[n[1] - 4],
                              c = mesh.nodes[n[2] - 4];
        const double d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const double d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
        const double d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive))
            return mesh.materials[e];
    }
    return 0;
}

double StrengthFactor(const fixtures::FixtureResult &fx, int stage, double x, double y)
{
    const fixtures::Stress s = fixtures::stressAt(fx.stageField(stage), x, y);
    const closedform::Principal3 p = closedform::SortedPrincipal(s.sxx, s.syy, s.sxy, s.szz);
    // Material 2, the ring around the opening, has half the cohesion.
    const double cohesion = fx.setup.strength.cohesion / (MaterialAt(fx.mesh, x, y) == 2 ? 2 : 1);
    const double phi = fx.setup.strength.frictionDegrees;
    return closedform::RadialFailureFactor(p, [&](double minor, double major) {
        return closedform::MohrCoulombStrength(minor, cohesion, phi) - major;
    });
}

// Probe points around the opening: a few radii and angles, none on the axes of symmetry only.
std::vector<QPointF> ProbePoints()
{
    std::vector<QPointF> points;
    for (double r : {1.6, 2.5, 4.0, 7.0})
        for (double degrees : {10.0, 50.0, 80.0, 130.0, 200.0, 290.0}) {
            const double a = degrees * std::numbers::pi / 180;
            points.emplace_back(r * kRadius * std::cos(a), r * kRadius * std::sin(a));
        }
    return points;
}

// The distance from p to the segment a-b.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

class MainRoadViewTest : public MainRoadTest
{
protected:
    // Opens the tunnel in a results window sized kViewWidth x kViewHeight; false when it did not
    // open in a results view.
    bool OpenTunnel()
    {
        fx = KirschTunnel().archive().write(path("example"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        if (!doc)
            return false;
        view = qobject_cast<QBX_ViewCAD *>(app->GetActiveResultsView());
        link = dynamic_cast<CResultsViewLink *>(view);
        frame = qobject_cast<CChildFrame *>(app->GetMdiArea()->currentSubWindow());
        EXPECT_NE(frame, nullptr);
        if (!view || !link || !frame)
            return false;
        QMainWindow *main = app->GetMainFrame();
        // A maximised window keeps the screen's size: the offscreen screen is small.
        main->showNormal();
        for (int i = 0; i < 3 && view->size() != QSize(kViewWidth, kViewHeight); ++i) {
            const QSize missing = QSize(kViewWidth, kViewHeight) - view->size();
            main->resize(main->size() + missing);
            if (!frame->isMaximized())
                frame->resize(frame->size() + missing);
            QApplication::processEvents();
        }
        EXPECT_EQ(view->size(), QSize(kViewWidth, kViewHeight));
        return true;
    }

    // Paints the view as the screen would and returns the picture.
    QImage Paint()
    {
        QApplication::processEvents();
        return view->grab().toImage();
    }

    int CurrentDataId() const
    {
        const std::vector<CDataListEntry> list = link->GetDataList();
        const int index = link->GetCurrentDataListIndex();
        return index >= 0 && index < int(list.size()) ? list[size_t(index)].dataId : 0;
    }

    // Chooses the command from the menu bar.
    void ChooseFromMenu(int command) { ASSERT_TRUE(ChooseFromMenuWithMouse(command)); }

    void ChooseFromCombo(const QString &name) { ASSERT_TRUE(ChooseQuantityFromCombo(name)); }

    // Chooses Stage Settings from the stage tabs' context menu, sets the visible stage in the
    // dialog and presses OK.
    void ChooseStageFromTabMenu(int stage)
    {
        bool chosen = false, answered = false;
        auto answerDialog = [&answered, stage] {
            auto *dialog = qobject_cast<CStageSettingsDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            CStageSettingsValues values = dialog->GetValues();
            values.visibleStage = stage;
            dialog->SetValues(values);
            dialog->accept();
            answered = true;
        };
        QTimer::singleShot(0, [&chosen, answerDialog] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *action = FindCommandAction(menu, 44022);
            if (!action)
                return;
            chosen = true;
            QTimer::singleShot(0, answerDialog);
            const QPoint place = menu->actionGeometry(action).center();
            QTest::mouseMove(menu, place);
            QTest::mouseClick(menu, Qt::LeftButton, {}, place);
        });
        // Never left waiting on a menu or dialog the answers above did not reach.
        QTimer::singleShot(5000, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        CStageTabWnd *tabs = frame->GetStageTabs();
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
        QApplication::processEvents();
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(answered);
    }

    void ChooseStageTab(int stage) { ASSERT_TRUE(ChooseStage(stage)); }

    // Moves the mouse over the view to the point, as a user does, and returns the text of the
    // tool tip shown then (empty when none shows).
    // The screen point of a world point.
    QPoint Screen(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }

    // Whether the screen point lies within px pixels of a boundary of the model.
    bool NearBoundary(QPoint point, double px) const
    {
        for (const fixtures::Boundary &boundary : fx.mesh.boundaries) {
            const size_t count = boundary.vertices.size();
            // Every segment, the closing one included.
            for (size_t i = 0; i < count; ++i) {
                const fixtures::Point &from = boundary.vertices[(i + count - 1) % count];
                const fixtures::Point &to = boundary.vertices[i];
                if (SegmentDistance(point, Screen(from.x, from.y), Screen(to.x, to.y)) < px)
                    return true;
            }
        }
        return false;
    }

    // Checks the band colour at every probe point against the legend's colour of the band
    // holding the closed-form value (or a neighbouring band when the value lies near an edge).
    void CheckBands(const QImage &picture, int stage, const ExactValue &exact, double relative,
                    bool strengthScale)
    {
        ASSERT_NE(doc->GetLegend(), nullptr);
        const CContourSettings &scale = doc->GetLegend()->GetContourSettings();
        const double low = scale.m_minimum, high = scale.m_maximum;
        ASSERT_NE(low, DBL_MAX);
        ASSERT_NE(high, DBL_MAX);
        ASSERT_LT(low, high);
        const int bands = scale.m_num_contours;
        ASSERT_GT(bands, 1);
        // Bands split the range evenly; the strength factor on its fixed 0..6 scale has a band
        // below 0 ("tension") and its last band open above ("unbounded").
        const bool strength = strengthScale && low == 0 && high == 6;
        const double step = strength ? (high - low) / (bands - 1) : (high - low) / bands;
        const double start = strength ? low - step : low;
        auto bandOf = [&](double v) {
            return std::clamp(int(std::floor((v - start) / step)), 0, bands - 1);
        };
        int probed = 0;
        for (const QPointF &world : ProbePoints()) {
            const QPoint p = Screen(world.x(), world.y());
            if (!QRect(0, 0, picture.width(), picture.height())
                     .adjusted(200, 30, -30, -60)
                     .contains(p)
                || NearBoundary(p, 6))
                continue;
            const double v = exact(fx, stage, world.x(), world.y());
            const double tolerance = relative * std::abs(v) + 0.02 * (high - low);
            std::set<int> allowed;
            for (int b = bandOf(v - tolerance); b <= bandOf(v + tolerance); ++b)
                allowed.insert(b);
            const QColor seen
                = testsupport::dominantColor(picture, QRect(p - QPoint(2, 2), QSize(5, 5)));
            bool match = false;
            QStringList expected;
            for (int b : allowed) {
                const QColor colour = ColourToQColor(scale.GetBandBrush(b).colour);
                match = match || testsupport::colorsNear(seen, colour, 10);
                expected << QStringLiteral("band %1 %2").arg(b).arg(colour.name());
            }
            EXPECT_TRUE(match) << "at (" << world.x() << ", " << world.y() << ") value " << v
                               << " range " << low << ".." << high << " seen "
                               << seen.name().toStdString() << " expected "
                               << expected.join(", ").toStdString();
            ++probed;
        }
        EXPECT_GE(probed, 12);
    }

    // Draws the view into a recording device: filled contour bands in several legend colours,
    // the legend naming the quantity, and the excavation and external boundaries must be there.
    void CheckContoursLegendAndBoundaries(const QString &quantity, size_t minimumBands)
    {
        RecordingPaintDevice device(view->width(), view->height());
        {
            QPainter painter(&device);
            view->OnDraw(painter);
        }
        const CContourSettings &scale = doc->GetLegend()->GetContourSettings();
        std::set<QBX_Colour> bandColours;
        for (int b = 0; b < scale.m_num_contours; ++b)
            bandColours.insert(ColourToQColor(scale.GetBandBrush(b).colour).rgb() & 0xFFFFFF);
        std::set<QRgb> filled;
        int nearCircle = 0, nearSquare = 0;
        const QPoint centre = Screen(0, 0);
        const double radius = Screen(kRadius, 0).x() - centre.x();
        const QPoint corner = Screen(kHalfWidth, kHalfWidth);
        for (const PaintCall &call : device.calls()) {
            if ((call.kind == PaintCall::Kind::Path || call.kind == PaintCall::Kind::Polygon)
                && call.brush.style() == Qt::SolidPattern
                && bandColours.count(call.brush.color().rgb() & 0xFFFFFF))
                filled.insert(call.brush.color().rgb() & 0xFFFFFF);
            if (call.kind == PaintCall::Kind::Text || call.brush.style() != Qt::NoBrush)
                continue;
            for (const QPointF &p : call.devicePoints()) {
                nearCircle
                    += std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius) < 1.5;
                nearSquare += std::hypot(p.x() - corner.x(), p.y() - corner.y()) < 1.5;
            }
        }
        EXPECT_GE(filled.size(), minimumBands) << "contour bands are not drawn";
        // The legend's title may go out word by word; displacements are labelled in
        // exponential notation.
        EXPECT_TRUE(device.texts().join(' ').contains(quantity))
            << "legend title missing: " << device.texts().join("|").toStdString();
        int numbers = 0;
        for (const QString &text : device.texts())
            numbers += QRegularExpression("^\\s*-?\\d+[.,]\\d+(e[-+]\\d+)?\\s*$")
                           .match(text)
                           .hasMatch();
        // A uniform field's legend writes its one value once; another has a label per band edge.
        if (minimumBands == 1)
            EXPECT_EQ(numbers, 1) << device.texts().join("|").toStdString();
        else
            EXPECT_GE(numbers, 5) << "legend labels missing: "
                                  << device.texts().join("|").toStdString();
        EXPECT_GE(nearCircle, 16) << "excavation boundary missing";
        EXPECT_GE(nearSquare, 1) << "external boundary missing";
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    QBX_ViewCAD *view = nullptr;
    CResultsViewLink *link = nullptr;
    CChildFrame *frame = nullptr;
};

TEST_F(MainRoadViewTest, QuantitiesAndStagesFromMenusComboAndTabsPaintTheClosedFormField)
{
    ASSERT_TRUE(OpenTunnel()) << "the example did not open in a results view";

    // The first picture: stage tabs for the three stages, Sigma 1 in the combo and the view.
    ASSERT_EQ(frame->GetStageTabs()->count(), kStages);
    CDataTypeComboBox *combo = MainFrame()->GetQuantityCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Sigma 1");
    EXPECT_EQ(CurrentDataId(), dataid::kSigma1);
    for (const char *name : {"Sigma 3", "Total Displacement", "Strength Factor"})
        EXPECT_GE(combo->findText(name), 0) << name;

    struct Step
    {
        const char *how;
        std::function<void()> choose;
        int dataId;
        QString name;
        int stage;
        ExactValue exact;
        double relative; // the discretisation error allowed, relative to the value
    };
    const Step steps[] = {
        {"first picture", [] {}, dataid::kSigma1, "Sigma 1", 1, Sigma1, 0.01},
        {"stage tab 2", [this] { ChooseStageTab(2); }, dataid::kSigma1, "Sigma 1", 2, Sigma1, 0.03},
        {"combo Sigma 3", [this] { ChooseFromCombo("Sigma 3"); }, dataid::kSigma3, "Sigma 3", 2,
         Sigma3, 0.03},
        {"combo Total Displacement", [this] { ChooseFromCombo("Total Displacement"); },
         dataid::kTotalDisplacement, "Total Displacement", 2, TotalDisplacement, 0.03},
        {"stage tab 3", [this] { ChooseStageTab(3); }, dataid::kTotalDisplacement,
         "Total Displacement", 3, TotalDisplacement, 0.03},
        {"combo Strength Factor", [this] { ChooseFromCombo("Strength Factor"); },
         dataid::kStrengthFactor, "Strength Factor", 3, StrengthFactor, 0.05},
        {"combo Sigma 1", [this] { ChooseFromCombo("Sigma 1"); }, dataid::kSigma1, "Sigma 1", 3,
         Sigma1, 0.03},
        {"stage tabs menu Stage Settings stage 2", [this] { ChooseStageFromTabMenu(2); },
         dataid::kSigma1, "Sigma 1", 2, Sigma1, 0.03},
        {"combo Sigma 1 on stage 1",
         [this] {
             ChooseStageTab(1);
             ChooseFromCombo("Sigma 1");
         },
         dataid::kSigma1, "Sigma 1", 1, Sigma1, 0.01},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.how);
        step.choose();
        EXPECT_EQ(CurrentDataId(), step.dataId);
        EXPECT_EQ(combo->currentText(), step.name);
        EXPECT_EQ(frame->GetStageTabs()->currentIndex(), step.stage - 1);
        const QImage picture = Paint();
        CheckBands(picture, step.stage, step.exact, step.relative,
                   step.dataId == dataid::kStrengthFactor);
        // Stage 1 holds the uniform in-situ field: one band.
        CheckContoursLegendAndBoundaries(step.name, step.stage == 1 ? 1 : 5);
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadViewTest, DataTipAtTheSidewallReadsTheKirschConcentration)
{
    ASSERT_TRUE(OpenTunnel()) << "the example did not open in a results view";
    doc->SetDataTipMode(119);
    Paint();
    // Zoom Excavation (F6) brings the opening close enough to point just inside the sidewall.
    ChooseFromMenu(44087);
    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        ChooseStageTab(stage);
        Paint();
        // The mouse comes from elsewhere in the rock and rests just inside the sidewall, where
        // the tangential stress is p (3 - k), times the stage's scale; the tip reads
        // "Sigma 1 = <value> MPa" and the point.
        const QPoint wall = Screen(kRadius, 0) + QPoint(2, 0);
        EXPECT_FALSE(TipShownAt(view, wall + QPoint(0, 40)).isEmpty());
        const QString tip = TipShownAt(view, wall);
        const QString number = QStringLiteral("(-?[0-9]+[.,][0-9]+)");
        const QRegularExpressionMatch match
            = QRegularExpression("^Sigma 1 = " + number + " MPa\\n\\(x,y\\)= \\(" + number + ", "
                                 + number + "\\)$")
                  .match(tip);
        ASSERT_TRUE(match.hasMatch()) << tip.toStdString();
        auto read = [&](int i) { return match.captured(i).replace(',', '.').toDouble(); };
        const double value = read(1);
        // The tip names the world point under the mouse, to its display precision.
        const QPointF point = view->GetTransform().ScreenToWorldPoint(wall);
        EXPECT_NEAR(read(2), point.x(), 1e-3);
        EXPECT_NEAR(read(3), point.y(), 1e-3);
        EXPECT_GT(point.x(), kRadius);
        EXPECT_LT(point.x(), kRadius * 1.02);
        const double exact = Sigma1(fx, stage, point.x(), point.y());
        const double concentration = fx.setup.stageScale(stage) * kP * (3 - kK);
        EXPECT_NEAR(exact, concentration, 0.02 * concentration);
        // Interpolated between nodes that hold the closed form: within 0.11 % at this point.
        EXPECT_NEAR(value, exact, 2e-3 * exact) << tip.toStdString();
    }
}

} // namespace
