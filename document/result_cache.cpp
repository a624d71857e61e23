/*
 * Converts stage result text files to cache files on one worker thread, with all shared state
 * guarded by one mutex. choose() picks the next position under the lock. run() converts that
 * position outside the lock, then marks it done, stores any failure and wakes waiters through the
 * condition variable. Other threads steer the order by writing to m_requests, and wait for a
 * position in EnsureStageCached. The constructor sizes the done and failure arrays from the text
 * file lists, and Stop has to come before DeleteCacheFiles so that no conversion is still writing.
 */
#include "result_cache.h"

#include <QFile>

#include <chrono>

QString CacheExtension(ResultFamily family, int position)
{
    // The array is indexed by int(family), so its order has to follow the enumeration's. The
    // position is padded to at least two digits: position 3 of the first family gives "cacher03",
    // and position 123 keeps all three digits.
    static const char *const kExtensions[] = {"cacher", "cacheu", "cachew"};
    return QString::fromLatin1(kExtensions[int(family)])
        + QStringLiteral("%1").arg(position, 2, 10, QChar('0'));
}

int CachePositionForStage(int stage, int numStages, const std::vector<SrfRecord> &sortedFactors)
{
    // Ordinary stage numbers, including zero or negative ones, pass through unchanged. With 5
    // stages, tab 7 is factor index 7 - 5 - 1 = 1; if that factor's filePosition is 2, the result
    // is 5 + 1 + 2 = 8.
    if (stage <= numStages)
        return stage;
    const size_t factor = size_t(stage - numStages - 1);
    // A tab past the end of the factor list gives -1, which validPosition and the callers reject
    // as below 1.
    if (factor >= sortedFactors.size())
        return -1;
    return numStages + 1 + sortedFactors[factor].filePosition;
}

CResultCache::CResultCache(ResultCacheFiles files)
    : m_files(std::move(files))
{
    for (int family = 0; family < kResultFamilyCount; ++family) {
        // Each text file gets one flag, which stays 0 until the worker has handled it. The failure
        // texts run parallel to the flags, so every index check uses m_done's size.
        m_done[family].assign(size_t(m_files.textFiles[family].size()), 0);
        m_failures[family].resize(size_t(m_files.textFiles[family].size()));
    }
}

CResultCache::~CResultCache()
{
    Stop();
}

QStringList CResultCache::CacheExtensions(const std::array<QStringList, kResultFamilyCount> &files)
{
    QStringList extensions;
    for (int family = 0; family < kResultFamilyCount; ++family) {
        // Positions count from 1, just as CacheExtension and CachePath number them.
        for (int position = 1; position <= files[family].size(); ++position)
            extensions << CacheExtension(ResultFamily(family), position);
    }
    return extensions;
}

void CResultCache::Start()
{
    std::lock_guard lock(m_mutex);
    // A worker that has ended on its own stays joinable until Stop joins it, so no second worker
    // can start meanwhile. After Stop, m_stop stays set, so a new worker would leave its loop at
    // once.
    if (m_running || m_worker.joinable())
        return;
    m_running = true;
    m_worker = std::thread([this] { run(); });
}

void CResultCache::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        // The worker tests this flag under the same lock before each pick, so it cannot miss it. A
        // conversion already in progress still runs to the end.
        m_stop = true;
    }
    m_changed.notify_all();
}

void CResultCache::Stop()
{
    RequestStop();
    // Joining is what lets the destructor and DeleteCacheFiles assume that nothing is still
    // writing a cache file.
    if (m_worker.joinable())
        m_worker.join();
}

bool CResultCache::IsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool CResultCache::validPosition(ResultFamily family, int position) const
{
    const int index = int(family);
    // A family with 3 files accepts positions 1, 2 and 3 only; 0 and 4 are rejected.
    return index >= 0 && index < kResultFamilyCount && position >= 1
        && position <= int(m_done[index].size());
}

// Runs with m_mutex held. A requested position that is still pending wins, with families tried in
// enumeration order. Failing that, the first pending position of the first family that has one is
// taken. An invalid or already converted request is ignored.
CResultCache::Choice CResultCache::choose()
{
    Choice choice;
    for (int family = 0; family < kResultFamilyCount && choice.family < 0; ++family) {
        const int wanted = m_requests[family];
        if (wanted >= 1 && wanted <= int(m_done[family].size()) && !m_done[family][wanted - 1])
            choice = {family, wanted};
    }
    for (int family = 0; family < kResultFamilyCount && choice.family < 0; ++family) {
        for (size_t i = 0; i < m_done[family].size(); ++i) {
            if (!m_done[family][i]) {
                choice = {family, int(i) + 1};
                break;
            }
        }
    }
    // All requests are cleared after every pick, so a request steers only one choice;
    // EnsureStageCached writes its request again each time it wakes.
    m_requests = {-1, -1, -1};
    return choice;
}

void CResultCache::run()
{
    for (;;) {
        Choice choice;
        {
            std::lock_guard lock(m_mutex);
            // Stop is only seen between files, never in the middle of a conversion.
            if (m_stop)
                break;
            choice = choose();
            // When nothing is pending, the worker ends by itself and clears m_running below.
            if (choice.family < 0)
                break;
        }
        const ResultFamily family = ResultFamily(choice.family);
        QString text = m_files.textFiles[choice.family][choice.position - 1];
        QString extractionError;
        bool extracted = false;
        if (m_files.extractTextFile) {
            const QString entry = text;
            text.clear();
            // On success, text now holds the extracted file's path instead of the entry name.
            extracted = m_files.extractTextFile(entry, text, extractionError);
            if (!extracted)
                text.clear();
        }
        // An entry that cannot be extracted converts like a missing file (an empty cache) and
        // its stage fails with the extraction's message.
        auto outcome = CResultCacheConverter(m_files.layout, text,
                                             CachePath(family, choice.position), m_files.mesh)
                           .Convert(family);
        // Only a temporary extracted file is deleted; a text file named directly in the list stays
        // on disk.
        if (extracted)
            QFile::remove(text);
        // The extraction message replaces the converter's own error about the empty path.
        if (!extracted && m_files.extractTextFile) {
            outcome.textRead = false;
            outcome.error = extractionError;
        }
        {
            std::lock_guard lock(m_mutex);
            // The position is marked done even when it failed, so waiters stop waiting and Failure
            // can report the reason.
            m_done[choice.family][size_t(choice.position - 1)] = 1;
            if (!outcome.textRead || !outcome.cacheWritten)
                m_failures[choice.family][size_t(choice.position - 1)] = outcome.error;
        }
        m_changed.notify_all();
        // The callback is called only after the lock is released and the waiters have been woken.
        if (m_converted)
            m_converted(family, choice.position);
    }
    {
        std::lock_guard lock(m_mutex);
        // Clearing the flag and notifying afterwards lets EnsureStageCached waiters see that the
        // worker is gone and return false instead of waiting forever.
        m_running = false;
    }
    m_changed.notify_all();
}

bool CResultCache::EnsureStageCached(ResultFamily family, int position,
                                     const std::function<void()> &whileWaiting)
{
    std::unique_lock lock(m_mutex);
    if (!validPosition(family, position))
        return false;
    const int index = int(family);
    auto done = [&] { return m_done[index][size_t(position - 1)] != 0; };
    // Any file's completion or the 100 ms timeout ends a wait. For example, a caller waiting for
    // position 4 wakes when position 2 finishes, then checks again and waits again.
    while (!done()) {
        if (!m_running)
            return false;
        // The request is written again on each pass because choose() clears it after each pick.
        m_requests[index] = position;
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
        if (whileWaiting && !done()) {
            // The lock is dropped around the callback so that the worker can record its file
            // meanwhile, and so that the callback can call locking methods of this object without
            // blocking on the non-recursive mutex.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    m_requests[index] = -1;
    return true;
}

void CResultCache::Request(ResultFamily family, int position)
{
    std::lock_guard lock(m_mutex);
    if (validPosition(family, position))
        m_requests[int(family)] = position;
}

void CResultCache::SetConvertedCallback(std::function<void(ResultFamily, int)> callback)
{
    std::lock_guard lock(m_mutex);
    m_converted = std::move(callback);
}

bool CResultCache::IsConverted(ResultFamily family, int position) const
{
    std::lock_guard lock(m_mutex);
    return validPosition(family, position) && m_done[int(family)][size_t(position - 1)] != 0;
}

QString CResultCache::CachePath(ResultFamily family, int position) const
{
    // No lock is taken here: this only joins the base name with the formatted extension.
    return m_files.baseName + '.' + CacheExtension(family, position);
}

QString CResultCache::Failure(ResultFamily family, int position) const
{
    std::lock_guard lock(m_mutex);
    if (!validPosition(family, position))
        return {};
    return m_failures[int(family)][size_t(position - 1)];
}

void CResultCache::DeleteCacheFiles()
{
    // The names are built the same way CachePath builds them, for every position of every family,
    // converted or not. Removing a file that is absent just returns false.
    for (const QString &extension : CacheExtensions(m_files.textFiles))
        QFile::remove(m_files.baseName + '.' + extension);
}
