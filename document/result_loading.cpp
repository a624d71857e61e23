// The document's reading of stage support results and range files while a model is loaded.
#include "lumiscope_doc.h"

#include "document/result_checks.h"
#include "framework/app/message_box.h"
#include "framework/files/token_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>

bool CLumiscopeDoc::ReadCachedResults(const SupportMeshCounts &mesh,
                                      const std::function<void(int)> &progress)
{
    const int tabs = get_max_num_stages(true);
    m_stageSupport.assign(size_t(std::max(tabs, 0)), StageSupportResults());
    m_stageSupportPending.assign(m_stageSupport.size(), 0);
    m_stageSupportMesh = mesh;
    if (!m_cache)
        return tabs <= 0;
    // Without joints, liners, liner interfaces or springs the caches hold nothing the open needs:
    // no stresses to store, no joint or interface to take displacements. The stages convert in
    // the background; a stage's displacements are read when its boundary measures are asked for.
    if (!mesh.supportElements && JointsWithResults().empty()) {
        std::fill(m_stageSupportPending.begin(), m_stageSupportPending.end(), 1);
        if (progress && tabs > 0)
            progress(tabs);
        return true;
    }
    for (int stage = 1; stage <= tabs; ++stage) {
        if (!ReadStageSupportFromCache(stage, mesh, true))
            return false;
        if (progress)
            progress(stage);
    }
    return true;
}

bool CLumiscopeDoc::ReadStageSupportFromCache(int stage, const SupportMeshCounts &mesh,
                                              bool reportFailure,
                                              const std::vector<std::uint8_t> *keptNodes)
{
    const int position = CachePositionForStage(stage, m_numStages, m_srfList);
    const QString cachePath = m_cache->CachePath(ResultFamily::Stress, position);
    CTokenFile cache;
    // A stage whose text file was missing has a cache without records: it reads as a stage
    // without support results. The open reports such stages before this is reached.
    if (position < 1 || !m_cache->EnsureStageCached(ResultFamily::Stress, position)
        || !cache.Open(cachePath, CTokenFile::kModeRead)) {
        if (reportFailure)
            QBX_MessageBox(QStringLiteral("Unable to open cached results file \"%1\"")
                               .arg(QDir::toNativeSeparators(cachePath)));
        return false;
    }
    ReadStageSupportResults(stage, cache, mesh, keptNodes);
    cache.Close();
    return true;
}

void CLumiscopeDoc::EnsureStageSupportRead(int stage, const std::vector<std::uint8_t> *keptNodes)
{
    if (stage < 1 || stage > int(m_stageSupportPending.size())
        || !m_stageSupportPending[size_t(stage - 1)] || !m_cache)
        return;
    m_stageSupportPending[size_t(stage - 1)] = 0;
    // A stage that cannot be had keeps no displacements; showing the stage reports it.
    if (!ReadStageSupportFromCache(stage, m_stageSupportMesh, false, keptNodes))
        m_stageSupport[size_t(stage - 1)].stage = stage;
}

void CLumiscopeDoc::ReadStageSupportResults(int stage, CTokenFile &cache,
                                            const SupportMeshCounts &mesh,
                                            const std::vector<std::uint8_t> *keptNodes)
{
    if (stage < 1 || stage > int(m_stageSupport.size()))
        return;
    m_stageSupport[size_t(stage - 1)]
        = ReadStageSupportRecords(cache, stage, {m_quadratic, m_axisymmetric}, mesh, keptNodes);
}

bool CLumiscopeDoc::ReadRangeFile(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    const std::vector<FixedRangeRecord> ranges = ::ReadRangeFile(path);
    m_fixedRanges.insert(m_fixedRanges.end(), ranges.begin(), ranges.end());
    return true;
}

void CLumiscopeDoc::ReadRangeFiles()
{
    m_fixedRanges.clear();
    const QString base = m_modelFileName.left(m_modelFileName.size() - 3);
    if (m_stressResults) {
        m_fixedRanges = StandardFixedRanges();
        ReadRangeFile(m_locator->ResolvePath(base + QStringLiteral("rng")));
    }
    if (m_feGroundwater)
        ReadRangeFile(m_locator->ResolvePath(base + QStringLiteral("rnw")));
}

QStringList CLumiscopeDoc::SupportResultFiles(bool strengthReduction) const
{
    QStringList files;
    if (!m_locator)
        return files;
    if (!strengthReduction) {
        for (int stage = 1; stage <= m_numStages; ++stage)
            files << m_locator->ResolvePath(StageFilePath(m_modelFileName, 'x', stage));
        return files;
    }
    for (const SrfRecord &record : m_srfList)
        files << m_locator->ResolvePath(
            StageFilePath(m_modelFileName, 'y', record.filePosition + 1));
    return files;
}
