// What the means-file tests share: a three-stage model whose elements change material, and the
// bit-for-bit comparison of a set against one loaded afresh from the point records.
#pragma once

#include "results_mesh_fixture.h"

#include "results/nodal_averager.h"
#include "results/stage_means_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace meanstest {

using resultsmeshtest::Loaded;

// Both averagers hold the same slots and means, bit for bit.
inline void ExpectSameAverager(const CNodalAverager &a, const CNodalAverager &b)
{
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.IsFinished(), b.IsFinished());
    ASSERT_EQ(a.GetOverflowSlotCount(), b.GetOverflowSlotCount());
    for (int node = 0; node < a.GetNodeCount(); ++node) {
        ASSERT_EQ(a.GetFirstKey(node), b.GetFirstKey(node)) << "node " << node;
        ASSERT_EQ(a.GetOverflowCount(node), b.GetOverflowCount(node)) << "node " << node;
        for (int key = 0; key <= 3; ++key) {
            ASSERT_EQ(a.FindSlot(node, key), b.FindSlot(node, key)) << "node " << node;
            const double *ma = a.Find(node, key), *mb = b.Find(node, key);
            ASSERT_EQ(ma == nullptr, mb == nullptr) << "node " << node;
            if (ma) {
                ASSERT_EQ(std::memcmp(ma, mb, sizeof(double) * a.GetWidth()), 0)
                    << "node " << node << " key " << key;
            }
        }
    }
}

// The element nodes' values a set shows, in order.
inline std::vector<double> ShownValues(CResultsMesh &mesh, CResultSet &set)
{
    std::vector<double> values;
    set.VisitElements(mesh, nullptr,
                      [&](int n, const std::int32_t *, const CResultSet::NodeSample *,
                          const double *v) { values.insert(values.end(), v, v + n); });
    return values;
}

// The set holds what the set fresh, loaded from the point records, holds.
inline void ExpectSameAsFresh(Loaded &l, CResultSet &set, CResultSet &fresh)
{
    EXPECT_EQ(fresh.GetStageMeansReads(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAverager(set.GetCalculator().GetStressAverager(false),
                                               fresh.GetCalculator().GetStressAverager(false)));
    EXPECT_EQ(set.GetElementYieldRecords(), fresh.GetElementYieldRecords());
    EXPECT_EQ(ShownValues(*l.mesh, set), ShownValues(*l.mesh, fresh));
}

// A Kirsch opening across a material boundary over three stages (its node numbers shuffled, when
// asked); some elements take another material from the second stage and others are excavated in
// the third.
inline std::unique_ptr<Loaded>
LoadThreeStages(const QString &folder, fixtures::ElementKind kind = fixtures::ElementKind::Tri6,
                bool shuffled = false)
{
    fixtures::FixtureBuilder builder;
    builder.opening(kind, 1200)
        .materialBoundary()
        .shuffledNodes(shuffled)
        .kirschField(10, 0.5)
        .strength(1, 30)
        .stages(3);
    std::unique_ptr<Loaded> loaded = resultsmeshtest::Load(builder, folder, 3);
    CResultsMesh &mesh = *loaded->mesh;
    for (int e = 0; e < mesh.GetNumTableElements(); ++e) {
        if (e % 5 == 0)
            mesh.SetElementMaterialFromStage(e, 2, 1);
        if (e % 7 == 0)
            mesh.SetElementMaterialFromStage(e, 0, 2);
    }
    return loaded;
}

inline QString MeansPath(Loaded &l, int stage)
{
    return stagemeans::PathFor(l.source.paths.at({static_cast<int>(ResultFamily::Stress), stage}));
}

} // namespace meanstest
