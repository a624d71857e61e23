// A stage file written for a smaller mesh that a window first meets as its reference stage: it
// is named like one met as the stage itself, and, refused by the source, the stage relative to it
// is shown as it is relative to a reference stage whose file could not be read.
#include "results_mesh_fixture.h"

#include "results/data_ids.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

using namespace resultsmeshtest;

namespace {

fixtures::FixtureBuilder Tunnel(int elements)
{
    fixtures::FixtureBuilder builder;
    builder.opening(fixtures::ElementKind::Tri6, elements, 5, 50)
        .materialBoundary()
        .kirschField(10, 0.5)
        .stages(3, {1, 1, 1.5});
    return builder;
}

bool PrepareRelative(Loaded &l, int stage, int reference)
{
    return l.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l.settings, &l.view, stage,
                                      reference, dataid::kSigma1, QString(), false, stage - 1);
}

} // namespace

class ResultSetForeignFileTest : public TempEnvironment
{
};

TEST_F(ResultSetForeignFileTest, ReferenceStageFileOfASmallerMeshIsRefusedAsAFailedOne)
{
    constexpr int kReference = 2;
    const std::pair<int, int> referenceFile {static_cast<int>(ResultFamily::Stress), kReference};
    // The model with the reference stage's stress file of a smaller model in its place.
    auto foreign = Load(Tunnel(2000), path("foreign"), 3);
    const auto smaller = Tunnel(1400).write(path("smaller"));
    ASSERT_TRUE(smaller.ok) << smaller.error.toStdString();
    const QString cache = path("smaller/cache.r2");
    CResultCacheConverter converter(foreign->source.layout, smaller.stressFiles[kReference - 1],
                                    cache);
    ASSERT_TRUE(converter.Convert(ResultFamily::Stress).cacheWritten);
    foreign->source.paths[referenceFile] = cache;
    foreign->source.refuseFaults = true;
    // The same model whose reference stage's stress file could not be read.
    auto failed = Load(Tunnel(2000), path("failed"), 3);
    failed->source.paths.erase(referenceFile);

    ASSERT_TRUE(PrepareRelative(*foreign, 3, kReference));
    ASSERT_TRUE(PrepareRelative(*failed, 3, kReference));
    const std::vector<std::pair<int, int>> named {referenceFile};
    EXPECT_EQ(foreign->source.faults, named);
    EXPECT_EQ(foreign->settings.m_minimum, failed->settings.m_minimum);
    EXPECT_EQ(foreign->settings.m_maximum, failed->settings.m_maximum);
    for (const QPointF p :
         {QPointF(5.3, 0), QPointF(7, 0), QPointF(0, 8), QPointF(11, 3), QPointF(45, 40)}) {
        EXPECT_EQ(foreign->mesh->GetValueAtPoint(p.x(), p.y(), nullptr, QString()),
                  failed->mesh->GetValueAtPoint(p.x(), p.y(), nullptr, QString()))
            << p.x() << ", " << p.y();
    }
}
