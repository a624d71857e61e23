// Where a result set gets a stage's cache files from: the document's result cache, which
// converts the solver's text files in the background and blocks until the asked file exists.
#pragma once

#include "results/result_cache_converter.h"

#include <QString>

#include <array>

class CResultCache;

class IStageResultSource
{
public:
    virtual ~IStageResultSource() = default;
    // Whether the model has results of the family at all (the r, u and w files).
    virtual bool HasResults(ResultFamily family) const = 0;
    // Waits until the cache file of the family's file number (from 1) exists and returns its
    // path; empty when it never will, or when its text file failed to convert.
    virtual QString EnsureStageCached(ResultFamily family, int fileNumber) = 0;
    // How the records of the cache files are laid out.
    virtual ResultRecordLayout GetRecordLayout() const = 0;
    // Without waiting for it or moving it ahead of the others: the cache file of the family's
    // file number when it is converted cleanly; empty otherwise, with pending set when it may
    // still be converted. Called from any thread.
    virtual QString ConvertedStageFile(ResultFamily, int /*fileNumber*/, bool &pending) const
    {
        pending = false;
        return {};
    }
    // Whether stage files are still being converted (or waiting to be). Called from any thread;
    // allocates nothing.
    virtual bool ConversionsRunning() const { return false; }
    // Tells the user that a converted file's records do not fit the model (why completes
    // "The results file ... "). True when the source gives the file out no more from then on
    // (EnsureStageCached is empty for it, as for a file that failed to convert); false when the
    // stage is shown with what the file holds.
    virtual bool ReportStageFileFault(ResultFamily, int /*fileNumber*/, const QString & /*why*/)
    {
        return false;
    }
};

// The source over a document's result cache.
class CResultCacheSource : public IStageResultSource
{
public:
    CResultCacheSource(CResultCache &cache, ResultRecordLayout layout,
                       std::array<bool, kResultFamilyCount> families);

    bool HasResults(ResultFamily family) const override;
    QString EnsureStageCached(ResultFamily family, int fileNumber) override;
    ResultRecordLayout GetRecordLayout() const override { return m_layout; }
    QString ConvertedStageFile(ResultFamily family, int fileNumber, bool &pending) const override;
    bool ConversionsRunning() const override;
    // The cache counts the file as failed from then on: no window reads it again.
    bool ReportStageFileFault(ResultFamily family, int fileNumber, const QString &why) override;

private:
    CResultCache &m_cache;
    ResultRecordLayout m_layout;
    std::array<bool, kResultFamilyCount> m_families;
};
