// A document closed while the work on its cache is under way (means files of its stages being
// written in the background) waits for that work and leaves nothing in the temporary folder: no
// file, no folder, no thread that could make one later.
#include "../results/held_means_writers.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/temp_folder.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "results/stage_means_ahead.h"

#include "document_open_environment.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;
using meanstest::HeldMeansWriters;

namespace {

class DocClosedCacheTest : public DocumentOpenEnvironment
{
protected:
    // Everything below the temporary folder, files and folders.
    QStringList TempEntries() const
    {
        QStringList entries;
        QDirIterator it(GetTempFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        return entries;
    }
};

// No stage is worked out ahead (a mesh whose node windows would take more passes than one gets
// none): every stage's means file is written by the load of the stage.
struct NoMeansAhead
{
    NoMeansAhead() { stagemeans::CAheadWorker::SetWindows(1, 1, 1); }
    ~NoMeansAhead() { stagemeans::CAheadWorker::SetWindows(11, 32, 4); }
};

} // namespace

TEST_F(DocClosedCacheTest, ClosedWhileItsMeansFilesAreWrittenItLeavesNothingBehind)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri6, 300)
                        .kirschField(10, 0.5)
                        .stages(3)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    HeldMeansWriters held;
    NoMeansAhead noneAhead;
    {
        CLumiscopeDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
        CResultsMesh &mesh = *doc.GetResultsMesh();
        CContourSettings settings;
        CDisplaySettings display;
        int view = 0;
        mesh.SetDisplayOptions(&display);
        auto load = [&](int stage) {
            settings.ResetRange();
            return mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, stage,
                                           0, dataid::kSigma1, QString(), false, stage - 1);
        };
        // The first stage's means file is left to its thread by the load of the second, whose
        // own file is being written too when the document closes.
        ASSERT_TRUE(load(1));
        ASSERT_TRUE(held.WaitReached(1));
        ASSERT_TRUE(load(2));
        ASSERT_TRUE(held.WaitReached(2));
        ASSERT_FALSE(TempEntries().isEmpty());
    }
    EXPECT_EQ(held.Inside(), 0);
    EXPECT_EQ(held.GivenUp(), 2);
    EXPECT_EQ(meanstest::LiveMeansWriters(), 0);
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(", ").toStdString();
}
