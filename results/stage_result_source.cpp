/*
 * Passes the result cache's answers through, after two filters: a family the model has no results
 * for gives an empty path, and so does any file the cache records as failed to convert.
 */
#include "results/stage_result_source.h"

#include "results/result_cache.h"

CResultCacheSource::CResultCacheSource(CResultCache &cache, ResultRecordLayout layout,
                                       std::array<bool, kResultFamilyCount> families)
    : m_cache(cache)
    , m_layout(layout)
    , m_families(families)
{
}

bool CResultCacheSource::HasResults(ResultFamily family) const
{
    return m_families[static_cast<int>(family)];
}

// Failure is asked only after the wait, so a text file whose conversion failed during that wait
// also gives an empty path.
QString CResultCacheSource::EnsureStageCached(ResultFamily family, int fileNumber)
{
    // A file that failed to convert shows nothing: the document names it once.
    if (!HasResults(family) || !m_cache.EnsureStageCached(family, fileNumber)
        || !m_cache.Failure(family, fileNumber).isEmpty())
        return {};
    return m_cache.CachePath(family, fileNumber);
}

QString CResultCacheSource::ConvertedStageFile(ResultFamily family, int fileNumber,
                                               bool &pending) const
{
    pending = false;
    if (!HasResults(family))
        return {};
    // IsConverted sets pending. For a family without results, pending stays false, as set above.
    if (!m_cache.IsConverted(family, fileNumber, pending))
        return {};
    if (!m_cache.Failure(family, fileNumber).isEmpty())
        return {};
    return m_cache.CachePath(family, fileNumber);
}

bool CResultCacheSource::ConversionsRunning() const
{
    return m_cache.IsRunning();
}

bool CResultCacheSource::ReportStageFileFault(ResultFamily family, int fileNumber,
                                              const QString &why)
{
    m_cache.ReportFault(family, fileNumber, why);
    // The answer is whatever the cache records after the report, not a fixed true.
    return !m_cache.Failure(family, fileNumber).isEmpty();
}
