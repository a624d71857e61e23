// The result cache of a document: worker threads that convert every stage result text file into
// a cache file, each file once: the file the user asks for first, the files of the stage shown
// first before any other (the other workers wait for them), then the rest in stage order (a
// stage's stress, strain and groundwater files before the next stage's). The workers end by
// themselves when every file is done. While the cache is held (from before Start until Release),
// the workers convert only the files asked for and the first stage's files of the families the
// first picture reads: a new window's first picture then does not share the cores with
// conversions it does not need. The interface thread asks for a stage and waits for it,
// whichever worker converts it; closing the document stops the workers and joins them before
// any file is deleted.
#pragma once

#include "results/analysis_logs.h"
#include "results/result_cache_converter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A stage text file read as a stream (an archive entry).
class IResultTextStream
{
public:
    virtual ~IResultTextStream() = default;
    virtual QIODevice *Device() = 0;
    // Reads what is left and checks it; false, with the message, when the text was not whole.
    virtual bool Finish(QString &error) = 0;
};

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
    // Set for a model from an archive instead of extractTextFile: gives an entry as a stream that
    // the worker converts straight from the archive, with no file in between (null, with a
    // message naming the entry, when it cannot be read). Once converted, the stream's Finish
    // says whether the entry was whole; a damaged entry fails its stage with that message.
    std::function<std::unique_ptr<IResultTextStream>(const QString &entry, QString &error)>
        openTextStream;
    // The model file's node and element counts; a stage file naming a number beyond them
    // fails its stage. Left at -1, numbers are not checked.
    ResultMeshCounts mesh;
    // When set, gives the counts instead, called once on the first worker that converts (other
    // workers wait for it): counting the model file's lines then keeps off the calling thread.
    std::function<ResultMeshCounts()> countMesh;
    // How many files are converted at once; 0 chooses from the machine's cores (1 to 4).
    // extractTextFile must be safe to call from that many threads at once.
    int workers = 0;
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
    // Until Release, converts only requested files and the first stage's files of these families.
    void Hold(const std::vector<ResultFamily> &leadFamilies);
    // Lets the workers convert every file.
    void Release();
    bool IsHeld() const;
    // Asks the workers to finish the files they convert and stop, without waiting.
    void RequestStop();
    // Asks the workers to stop and waits for them.
    void Stop();
    // The number of workers for files that leave it to the machine.
    static int DefaultWorkerCount();
    // The number of workers Start begins for these files.
    int WorkerCount() const { return m_workerCount; }
    bool IsRunning() const;

    // Returns once the position (from 1) of the family is converted, moving it ahead of the
    // others. whileWaiting, when given, is called about every 100 ms on the calling thread (for a
    // progress indication). False when the position can never be served: the family or position
    // does not exist, or the workers were stopped first.
    bool EnsureStageCached(ResultFamily family, int position,
                           const std::function<void()> &whileWaiting = {});
    // Moves a position ahead of the others without waiting for it.
    void Request(ResultFamily family, int position);
    // Called on the worker thread after each file, with the family and position converted
    // (possibly from several workers at once).
    void SetConvertedCallback(std::function<void(ResultFamily, int)> callback);
    // Called on the worker thread for a file that failed, with its message, before anyone
    // waiting for it is woken (possibly from several workers at once).
    void SetFailureCallback(std::function<void(ResultFamily, int, const QString &)> callback);
    bool IsConverted(ResultFamily family, int position) const;
    // The same, and when it is not, whether a worker may still convert it (pending).
    bool IsConverted(ResultFamily family, int position, bool &pending) const;
    QString CachePath(ResultFamily family, int position) const;
    // Why a converted position holds no usable results (its text file was missing, unreadable
    // or cut short, or the cache could not be written); empty when it converted cleanly.
    QString Failure(ResultFamily family, int position) const;
    // Names a converted file whose records a reader found wrong for the model, through the
    // failure callback ("The results file \"name\" " followed by why). From then on the file
    // counts as failed: Failure gives that message.
    void ReportFault(ResultFamily family, int position, const QString &why);
    // Deletes every cache file (the workers must be stopped).
    void DeleteCacheFiles();

private:
    struct Choice
    {
        int family = -1;
        int position = 0;
    };

    // The state of each file: waiting for a worker, being converted, converted.
    enum State : unsigned char { kWaiting, kConverting, kDone };

    void run();
    void convert(const Choice &choice);
    // Marks the file done with the conversion's outcome and tells the callbacks.
    void finish(const Choice &choice, const CResultCacheConverter::Outcome &outcome);
    Choice choose();
    // Whether a file of the lead position is not converted yet.
    bool leadPending() const;
    // Whether a file is still waiting for a worker (while held, a worker waits for a request or
    // the release instead of ending).
    bool anyWaiting() const;
    bool validPosition(ResultFamily family, int position) const;

    ResultCacheFiles m_files;
    int m_workerCount = 1;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<std::vector<unsigned char>, kResultFamilyCount> m_state;
    std::array<std::vector<QString>, kResultFamilyCount> m_failures;
    std::array<int, kResultFamilyCount> m_requests {-1, -1, -1};
    std::function<void(ResultFamily, int)> m_converted;
    std::function<void(ResultFamily, int, const QString &)> m_failed;
    // The position whose files are converted before any other's (requests aside): the first
    // stage, which a document shows first.
    int m_lead = 1;
    // While held, only the lead files of these families are converted unasked.
    bool m_held = false;
    std::array<bool, kResultFamilyCount> m_heldLead {};
    bool m_stop = false;
    bool m_started = false;
    int m_activeWorkers = 0;
    std::vector<std::thread> m_workers;
    std::once_flag m_meshCounted;
};
