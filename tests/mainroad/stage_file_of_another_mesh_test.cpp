// A stage file that does not fit the model's mesh, put in place of the model's own as a user
// copies a file between folders (it keeps the other model's check line, and its date is later
// than the model's, so the results are accepted): the file is named once, and its stage is shown
// as a stage whose file could not be read, with no contours and an undefined legend, in every
// window that shows it, while the stages whose files fit are drawn as before.
#include "main_road_support.h"

#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "results/result_set.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "views/results_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

using namespace mainroad;

namespace {

// The stress records of the elements numbered from `first` on left out: the file of a mesh with
// the same nodes and fewer elements.
QByteArray WithoutElementsFrom(const QByteArray &text, int first)
{
    // An element record opens with its number, its yield code and its kind.
    const QRegularExpression header(QStringLiteral("\n%1 -?\\d+ [a-z]+\r?\n").arg(first));
    const qsizetype cut = QString::fromLatin1(text).indexOf(header);
    return cut < 0 ? QByteArray() : text.left(cut + 1);
}

int BandPieces(const CLumiscopeDoc &doc, const CLumiscopeView &view)
{
    const CResultSet *set = doc.GetResultsMesh()->FindResultSet(&view);
    int pieces = 0;
    for (int band = 0; set && band < set->GetNumLevels(); ++band)
        pieces += static_cast<int>(set->GetBand(band).size());
    return pieces;
}

} // namespace

TEST_F(MainRoadTest, StageFileThatDoesNotFitTheMeshIsNotDrawn)
{
    struct Case
    {
        const char *name;
        int stage; // whose file is replaced
        // The replacing file's text, from the model's own file and the folder of a smaller model.
        std::function<QByteArray(const QByteArray &own, const QString &smaller)> file;
    };
    auto smallerModelsFile = [](int stage) {
        return [stage](const QByteArray &, const QString &smaller) {
            return ReadAll(smaller + QStringLiteral("/tunnel.r%1").arg(stage, 2, 10, QChar('0')));
        };
    };
    const Case cases[] = {
        {"a later stage of a smaller model", 2, smallerModelsFile(2)},
        {"the last stage of a smaller model", 3, smallerModelsFile(3)},
        {"the first stage of a smaller model", 1, smallerModelsFile(1)},
        {"the same nodes with fewer elements", 2,
         [](const QByteArray &own, const QString &) { return WithoutElementsFrom(own, 1500); }},
    };
    StartApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QString::fromLatin1(c.name).replace(' ', '_'));
        const auto fx = SmallTunnel(KirschTunnel(2000), folder + "/model");
        const auto smaller = SmallTunnel(KirschTunnel(1400), folder + "/smaller");
        const QString target = fx.stressFiles[c.stage - 1];
        const QByteArray text = c.file(ReadAll(target), folder + "/smaller");
        ASSERT_FALSE(text.isEmpty());
        ASSERT_NE(text, ReadAll(target));
        {
            QFile stage(target);
            ASSERT_TRUE(stage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(stage.write(text), text.size());
        }
        messages.clear();
        fileErrors.clear();
        CLumiscopeDoc *doc = nullptr;
        CLumiscopeView *view = OpenResultsView(fx.modelFile, doc);
        ASSERT_NE(view, nullptr) << Said().toStdString();
        const int other = c.stage == 1 ? 2 : 1;
        ASSERT_TRUE(ChooseStage(other));
        ASSERT_TRUE(ChooseStage(c.stage));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^The results file \".*\\.r0%1\" has no values for \\d+ of "
                                       "the \\d+ elements of the stage: it was written for a "
                                       "smaller mesh\\.$")
                            .arg(c.stage))
                        .match(Said())
                        .hasMatch())
            << Said().toStdString();

        // Not drawn, as a stage whose file could not be read; shown again, the same, without a
        // second message; the other stages are drawn.
        auto expectNotDrawn = [&](CLumiscopeView *shown) {
            shown->grab();
            QCoreApplication::processEvents();
            EXPECT_EQ(BandPieces(*doc, *shown), 0);
            EXPECT_EQ(shown->m_ContourSettings.m_maximum, DBL_MAX);
            ASSERT_NE(doc->GetLegend(), nullptr);
            EXPECT_EQ(doc->GetLegend()->FormatLabel(0.5), "undefined");
            for (const double r : {kRadius + 0.3, kRadius + 2.0, kRadius + 6.0, kHalfWidth - 1.0})
                EXPECT_EQ(shown->GetValueAtPoint(r, 0.0), DBL_MAX) << "at x = " << r;
        };
        expectNotDrawn(view);
        ASSERT_TRUE(ChooseStage(other));
        view->grab();
        EXPECT_GT(BandPieces(*doc, *view), 0);
        EXPECT_NE(view->GetValueAtPoint(kRadius + 2.0, 0.0), DBL_MAX);
        ASSERT_TRUE(ChooseStage(c.stage));
        expectNotDrawn(view);
        // A second window on the model shows the stage the same way.
        ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
        auto *second = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, view);
        ASSERT_TRUE(ChooseStage(other));
        ASSERT_TRUE(ChooseStage(c.stage));
        expectNotDrawn(second);
        EXPECT_EQ(messages.size() + fileErrors.size(), 1) << Said().toStdString();
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
