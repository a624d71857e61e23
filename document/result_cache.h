// The result cache of a document: a worker thread that converts every stage result text file
// into a cache file, one file at a time, the stage the user asked for first, then the stress,
// strain and groundwater files, lowest stage first. It ends by itself when every file is done.
// The interface thread asks for a stage and waits for it; closing the document stops the worker
// and joins it before any file is deleted.
#pragma once

#include "document/analysis_logs.h"
#include "document/result_cache_converter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct ResultCacheFiles
{
    ResultRecordLayout layout;
    // The text files of each family in list order (stress: r then f files; strain: u then v;
    // groundwater: w); an empty list leaves the family out.
    std::array<QStringList, kResultFamilyCount> textFiles;
    // The cache files' path without extension, unique in the temporary folder.
    QString baseName;
    // Set for a model from an archive: the text file names are then the archive's entry names,
    // and this makes an entry into a file just before the worker converts it (on the worker
    // thread): true with the file's path, or false with a message naming the entry. The worker
    // deletes the file once converted.
    std::function<bool(const QString &entry, QString &path, QString &error)> extractTextFile;
    // The model file's node and element counts; a stage file naming a number beyond them
    // fails its stage. Left at -1, numbers are not checked.
    ResultMeshCounts mesh;
};

// The cache extension of a list position: "cacher03", "cacheu12", "cachew01".
QString CacheExtension(ResultFamily family, int position);
// The list position of a stage tab: ordinary stages map to themselves, strength-reduction tabs
// (after the ordinary stages, in ascending factor order) to N + 1 + the factor's line in the list.
int CachePositionForStage(int stage, int numStages, const std::vector<SrfRecord> &sortedFactors);

class CResultCache
{
public:
    explicit CResultCache(ResultCacheFiles files);
    // Stops and joins the worker.
    ~CResultCache();
    CResultCache(const CResultCache &) = delete;
    CResultCache &operator=(const CResultCache &) = delete;

    // Every cache extension the files will use, for making a unique base name.
    static QStringList CacheExtensions(const std::array<QStringList, kResultFamilyCount> &files);

    void Start();
    // Asks the worker to finish the file it converts and stop, without waiting.
    void RequestStop();
    // Asks the worker to stop and waits for it.
    void Stop();
    bool IsRunning() const;

    // Returns once the position (from 1) of the family is converted, moving it ahead of the
    // others. whileWaiting, when given, is called about every 100 ms on the calling thread (for a
    // progress indication). False when the position can never be served: the family or position
    // does not exist, or the worker was stopped first.
    bool EnsureStageCached(ResultFamily family, int position,
                           const std::function<void()> &whileWaiting = {});
    // Moves a position ahead of the others without waiting for it.
    void Request(ResultFamily family, int position);
    // Called on the worker thread after each file, with the family and position converted.
    void SetConvertedCallback(std::function<void(ResultFamily, int)> callback);
    bool IsConverted(ResultFamily family, int position) const;
    QString CachePath(ResultFamily family, int position) const;
    // Why a converted position holds no usable results (its text file was missing, unreadable
    // or cut short, or the cache could not be written); empty when it converted cleanly.
    QString Failure(ResultFamily family, int position) const;
    // Deletes every cache file (the worker must be stopped).
    void DeleteCacheFiles();

private:
    struct Choice
    {
        int family = -1;
        int position = 0;
    };

    void run();
    Choice choose();
    bool validPosition(ResultFamily family, int position) const;

    ResultCacheFiles m_files;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<std::vector<unsigned char>, kResultFamilyCount> m_done;
    std::array<std::vector<QString>, kResultFamilyCount> m_failures;
    std::array<int, kResultFamilyCount> m_requests {-1, -1, -1};
    std::function<void(ResultFamily, int)> m_converted;
    bool m_stop = false;
    bool m_running = false;
    std::thread m_worker;
};
