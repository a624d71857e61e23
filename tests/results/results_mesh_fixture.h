// A results mesh filled straight from a fixture's mesh, with the fixture's stage files converted
// into cache files and served by a source that counts the files it hands out.
#pragma once

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "fixtures/fixture_builder.h"
#include "results/result_cache_converter.h"
#include "results/result_set.h"
#include "results/result_set_parallel.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace resultsmeshtest {

class CountingSource : public IStageResultSource
{
public:
    ResultRecordLayout layout;
    std::map<std::pair<int, int>, QString> paths; // (family, number) -> cache path
    int served = 0;
    std::map<ResultFamily, int> asked; // files asked for, by family

    bool HasResults(ResultFamily family) const override
    {
        for (const auto &entry : paths)
            if (entry.first.first == static_cast<int>(family))
                return true;
        return false;
    }
    QString EnsureStageCached(ResultFamily family, int number) override
    {
        ++asked[family];
        const auto it = paths.find({static_cast<int>(family), number});
        if (it == paths.end())
            return {};
        ++served;
        return it->second;
    }
    ResultRecordLayout GetRecordLayout() const override { return layout; }
    // The stress files numbered up to convertedAhead count as converted to the work of a result
    // set that works stage means out ahead; with aheadPending the others may still come. By
    // default none is (that work then has nothing to read).
    std::atomic<int> convertedAhead {0};
    std::atomic<bool> aheadPending {false};
    QString ConvertedStageFile(ResultFamily family, int number, bool &pending) const override
    {
        pending = false;
        if (number > convertedAhead) {
            pending = aheadPending;
            return {};
        }
        const auto it = paths.find({static_cast<int>(family), number});
        return it == paths.end() ? QString() : it->second;
    }
    // The files named as not fitting the model, as (family, number); with refuseFaults set,
    // such a file is given out no more, as the document's cache does.
    std::vector<std::pair<int, int>> faults;
    bool refuseFaults = false;
    bool ReportStageFileFault(ResultFamily family, int number, const QString &) override
    {
        faults.emplace_back(static_cast<int>(family), number);
        return refuseFaults && paths.erase({static_cast<int>(family), number}) > 0;
    }
};

// Fills the mesh with the fixture's nodes and elements; elements inside the opening are
// excavated from stage 2 on.
// The rectangle the fixture's nodes span (x from left, y from bottom).
inline QRectF NodeExtent(const fixtures::FixtureMesh &fm)
{
    double left = DBL_MAX, right = -DBL_MAX, bottom = DBL_MAX, top = -DBL_MAX;
    for (const fixtures::Point &p : fm.nodes) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return QRectF(left, bottom, right - left, top - bottom);
}

inline void FillMesh(JXMesh &mesh, const fixtures::FixtureMesh &fm)
{
    for (const fixtures::Point &p : fm.nodes)
        mesh.AddNode(p.x, p.y, false, false);
    for (int e = 0; e < fm.elementCount(); ++e) {
        const int *n = fm.elementNodes(e);
        const int material = fm.materials[e];
        switch (fm.kind) {
        case fixtures::ElementKind::Tri3:
            mesh.AddTriangle3(n[0], n[1], n[2], material, true);
            break;
        case fixtures::ElementKind::Tri6:
            // The fixture runs corner, midside, corner, ... around the element.
            mesh.AddTriangle6(n[0], n[2], n[4], n[1], n[3], n[5], material, true);
            break;
        case fixtures::ElementKind::Quad4:
            mesh.AddQuad4(n[0], n[1], n[2], n[3], material);
            break;
        case fixtures::ElementKind::Quad8:
            mesh.AddQuad8(n[0], n[2], n[4], n[6], n[1], n[3], n[5], n[7], material);
            break;
        }
    }
    mesh.BuildElementTable();
    for (int e = 0; e < fm.elementCount() && e < mesh.GetNumTableElements(); ++e) {
        if (fm.excavated[e])
            mesh.SetElementMaterialFromStage(e, 0, 1);
    }
}

// Converts every stage file of the fixture into a cache file; returns what failed (every stage
// file a fixture writes is good, so tests expect an empty list).
inline QStringList ConvertStages(const fixtures::FixtureResult &fx, CountingSource &source,
                                 const QString &folder)
{
    QStringList failures;
    source.layout.quadratic = fixtures::isQuadratic(fx.mesh.kind);
    QDir().mkpath(folder);
    auto convert = [&](const QStringList &files, ResultFamily family, const char *letter) {
        for (int i = 0; i < files.size(); ++i) {
            const QString cache = folder + QStringLiteral("/cache.%1%2").arg(letter).arg(i + 1);
            CResultCacheConverter converter(source.layout, files[i], cache);
            const CResultCacheConverter::Outcome outcome = converter.Convert(family);
            if (outcome.cacheWritten)
                source.paths[{static_cast<int>(family), i + 1}] = cache;
            else
                failures.append(files[i] + QStringLiteral(": ") + outcome.error);
        }
    };
    convert(fx.stressFiles, ResultFamily::Stress, "r");
    convert(fx.strainFiles, ResultFamily::Strain, "u");
    convert(fx.groundwaterFiles, ResultFamily::Groundwater, "w");
    return failures;
}

// A fixture written into the folder and loaded into a results mesh with its stages converted;
// `view` stands for a window (its address identifies the result set).
struct Loaded
{
    fixtures::FixtureResult fx;
    CountingSource source;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0;
};

inline std::unique_ptr<Loaded> Load(const fixtures::FixtureBuilder &builder, const QString &folder,
                                    int stages)
{
    auto loaded = std::make_unique<Loaded>();
    loaded->fx = builder.write(folder + "/model");
    EXPECT_TRUE(loaded->fx.ok) << loaded->fx.error.toStdString();
    const QStringList failures = ConvertStages(loaded->fx, loaded->source, folder + "/cache");
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    loaded->mesh = std::make_unique<CResultsMesh>(nullptr, &loaded->source);
    FillMesh(*loaded->mesh, loaded->fx.mesh);
    loaded->mesh->SetResultStageCount(stages);
    loaded->mesh->SetTotalStageCount(stages);
    loaded->mesh->SetDisplayOptions(&loaded->display);
    return loaded;
}

// Filled contours of that many solid bands in the DOS colour scheme.
inline void SetSolidBands(CContourSettings &settings, int bands)
{
    settings.SetScheme(contour::kSchemeDos);
    settings.m_num_contours = bands;
    settings.m_contour_mode = contour::kModeFilled;
    settings.ComputeContourColours(false);
}

// Counts on four idle cores (so that small slices do run side by side on a busy machine) and
// restores the slice size that other tests use.
struct SliceSizeGuard
{
    SliceSizeGuard() { resultset::AssumeIdleCores(4); }
    std::size_t saved = CResultSet::GetElementsPerSlice();
    ~SliceSizeGuard()
    {
        CResultSet::SetElementsPerSlice(saved);
        resultset::AssumeIdleCores(0);
    }
};

} // namespace resultsmeshtest
