/*
 * Converts the text results file of each stage and family into a cache file on a small pool of
 * worker threads, and lets callers wait for or prioritise one file. Each file has a state
 * (waiting, converting or done) guarded by m_mutex. Workers pick files through choose, which
 * serves explicit requests first, then the lead stage, then the rest stage by stage; finish marks
 * a file done and wakes every waiter on m_changed. Hold limits workers to the lead files of the
 * held families until Release. Stop, also called by the destructor, asks every worker to end and
 * joins it.
 */
#include "result_cache.h"

#include "results/stage_means_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <system_error>

// The family's name is followed by the position as two digits, so family 0 at position 3 gives
// "cacher03". family indexes the table directly, so it must be 0, 1 or 2.
QString CacheExtension(ResultFamily family, int position)
{
    static const char *const kExtensions[] = {"cacher", "cacheu", "cachew"};
    return QString::fromLatin1(kExtensions[int(family)])
        + QStringLiteral("%1").arg(position, 2, 10, QChar('0'));
}

// Stages up to numStages map to themselves. Stage numStages + 1 + k takes the k-th sorted factor
// record and lies past the stages by that record's file position: with 5 stages, stage 7 gives
// factor index 1, and a file position of 2 gives 8. The result is -1 when no such factor exists.
int CachePositionForStage(int stage, int numStages, const std::vector<SrfRecord> &sortedFactors)
{
    if (stage <= numStages)
        return stage;
    const size_t factor = size_t(stage - numStages - 1);
    if (factor >= sortedFactors.size())
        return -1;
    return numStages + 1 + sortedFactors[factor].filePosition;
}

namespace {

constexpr int kMaxWorkers = 4;

} // namespace

CResultCache::CResultCache(ResultCacheFiles files)
    : m_files(std::move(files))
{
    for (int family = 0; family < kResultFamilyCount; ++family) {
        // Every file starts waiting, with an empty failure text.
        m_state[family].assign(size_t(m_files.textFiles[family].size()), kWaiting);
        m_failures[family].resize(size_t(m_files.textFiles[family].size()));
    }
    int fileCount = 0;
    for (const QStringList &list : m_files.textFiles)
        fileCount += int(list.size());
    const int wanted = m_files.workers > 0 ? m_files.workers : DefaultWorkerCount();
    // The pool has no more workers than files, at least one even with no files, and at most
    // kMaxWorkers. For example, 10 files and 8 wanted workers give 4.
    m_workerCount = std::clamp(std::min(wanted, fileCount), 1, kMaxWorkers);
}

CResultCache::~CResultCache()
{
    Stop();
}

// hardware_concurrency may report 0, which the clamp turns into one worker.
int CResultCache::DefaultWorkerCount()
{
    // Beside the interface thread, which builds the mesh while the first stage converts.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxWorkers);
}

QStringList CResultCache::CacheExtensions(const std::array<QStringList, kResultFamilyCount> &files)
{
    QStringList extensions;
    for (int family = 0; family < kResultFamilyCount; ++family) {
        // Positions are 1-based, matching CachePath.
        for (int position = 1; position <= files[family].size(); ++position)
            extensions << CacheExtension(ResultFamily(family), position);
    }
    return extensions;
}

void CResultCache::Start()
{
    std::lock_guard lock(m_mutex);
    // Workers are started only once, so later calls do nothing.
    if (m_started)
        return;
    m_started = true;
    // m_activeWorkers counts only the threads that really started, so waiters can tell whether any
    // worker is left.
    for (int i = 0; i < m_workerCount; ++i) {
        try {
            m_workers.emplace_back([this] { run(); });
            ++m_activeWorkers;
        } catch (const std::system_error &) {
            // The workers that could be started do the work.
            break;
        }
    }
}

void CResultCache::Hold(const std::vector<ResultFamily> &leadFamilies)
{
    std::lock_guard lock(m_mutex);
    m_held = true;
    // A new Hold replaces the earlier set of lead families, and families out of range are ignored.
    m_heldLead.fill(false);
    for (const ResultFamily family : leadFamilies) {
        if (int(family) >= 0 && int(family) < kResultFamilyCount)
            m_heldLead[size_t(family)] = true;
    }
}

void CResultCache::Release()
{
    {
        std::lock_guard lock(m_mutex);
        // A Release without a Hold wakes nobody.
        if (!m_held)
            return;
        m_held = false;
    }
    m_changed.notify_all();
}

bool CResultCache::IsHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void CResultCache::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        // Workers finish the file they hold and then leave their wait loop. Nothing is joined
        // here.
        m_stop = true;
    }
    m_changed.notify_all();
}

void CResultCache::Stop()
{
    RequestStop();
    // On a second call the threads are no longer joinable and are skipped.
    for (std::thread &worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

bool CResultCache::IsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_activeWorkers > 0;
}

bool CResultCache::validPosition(ResultFamily family, int position) const
{
    const int index = int(family);
    return index >= 0 && index < kResultFamilyCount && position >= 1
        && position <= int(m_state[index].size());
}

// True while any family still has its file at position m_lead not done. A family with fewer files
// than m_lead does not count, and m_lead below 1 gives false.
bool CResultCache::leadPending() const
{
    for (const auto &states : m_state) {
        if (m_lead >= 1 && m_lead <= int(states.size()) && states[size_t(m_lead - 1)] != kDone)
            return true;
    }
    return false;
}

bool CResultCache::anyWaiting() const
{
    for (const auto &states : m_state) {
        if (std::find(states.begin(), states.end(), kWaiting) != states.end())
            return true;
    }
    return false;
}

// Called with m_mutex held. The file it returns is marked converting so that no other worker takes
// it, and a family of -1 means there is nothing to take.
CResultCache::Choice CResultCache::choose()
{
    Choice choice;
    for (int family = 0; family < kResultFamilyCount && choice.family < 0; ++family) {
        // Explicit requests come first, lowest family first. A request is consumed once taken,
        // while a request for a file already converting or done stays in place.
        const int wanted = m_requests[family];
        if (wanted >= 1 && wanted <= int(m_state[family].size())
            && m_state[family][size_t(wanted - 1)] == kWaiting) {
            choice = {family, wanted};
            m_requests[family] = -1;
        }
    }
    // While held: the first stage's files of the families held for, and nothing else unasked.
    if (choice.family < 0 && m_held) {
        for (int family = 0; family < kResultFamilyCount && choice.family < 0; ++family) {
            const auto &states = m_state[family];
            if (m_heldLead[family] && m_lead >= 1 && m_lead <= int(states.size())
                && states[size_t(m_lead - 1)] == kWaiting)
                choice = {family, m_lead};
        }
        if (choice.family >= 0)
            m_state[choice.family][size_t(choice.position - 1)] = kConverting;
        return choice;
    }
    // The files of the stage shown first, before any other: until they are done, a worker
    // without one of them waits rather than slow them down.
    const bool lead = choice.family < 0 && leadPending();
    for (int family = 0; family < kResultFamilyCount && lead && choice.family < 0; ++family) {
        if (m_lead <= int(m_state[family].size())
            && m_state[family][size_t(m_lead - 1)] == kWaiting)
            choice = {family, m_lead};
    }
    // Then stage by stage, so that the files a stage needs are ready together.
    size_t longest = 0;
    for (const auto &states : m_state)
        longest = std::max(longest, states.size());
    // Positions are walked in order and families within each position, so two families give the
    // order (0,1), (1,1), (0,2), (1,2), and so on.
    for (size_t i = 0; i < longest && choice.family < 0 && !lead; ++i) {
        for (int family = 0; family < kResultFamilyCount; ++family) {
            if (i < m_state[family].size() && m_state[family][i] == kWaiting) {
                choice = {family, int(i) + 1};
                break;
            }
        }
    }
    if (choice.family >= 0)
        m_state[choice.family][size_t(choice.position - 1)] = kConverting;
    return choice;
}

void CResultCache::run()
{
    for (;;) {
        Choice choice;
        {
            std::unique_lock lock(m_mutex);
            while (!m_stop) {
                choice = choose();
                // Nothing to take while the first stage's files convert on other workers, or
                // while the cache is held with files left: wait for them (or for a request or
                // the release).
                if (choice.family >= 0 || (!leadPending() && (!m_held || !anyWaiting())))
                    break;
                m_changed.wait(lock);
            }
        }
        // A worker ends when nothing is left to take or a stop was asked. Each leaving worker
        // notifies, so that EnsureStageCached sees m_activeWorkers reach 0.
        if (choice.family < 0)
            break;
        // The conversion runs without the lock, so other workers and waiters carry on.
        convert(choice);
    }
    {
        std::lock_guard lock(m_mutex);
        --m_activeWorkers;
    }
    m_changed.notify_all();
}

void CResultCache::convert(const Choice &choice)
{
    // The mesh is counted once, by the first worker to convert. Any other worker blocks in
    // call_once until it is done, and then the count is shared.
    if (m_files.countMesh)
        std::call_once(m_meshCounted, [this] { m_files.mesh = m_files.countMesh(); });
    const ResultFamily family = ResultFamily(choice.family);
    QString text = m_files.textFiles[choice.family][choice.position - 1];
    QString extractionError;
    bool extracted = false;
    if (m_files.openTextStream) {
        // Straight from the archive: an entry that cannot be read converts like a missing file
        // (an empty cache), and a damaged one fails its stage with the archive's message.
        const QString entry = text;
        std::unique_ptr<IResultTextStream> stream = m_files.openTextStream(entry, extractionError);
        CResultCacheConverter converter(m_files.layout, stream ? entry : QString(),
                                        CachePath(family, choice.position), m_files.mesh);
        CResultCacheConverter::Outcome outcome
            = stream ? converter.Convert(family, stream->Device()) : converter.Convert(family);
        // A stream that opened but fails to finish also marks the text as unread, and the
        // archive's error replaces the converter's.
        if (!stream || !stream->Finish(extractionError)) {
            outcome.textRead = false;
            outcome.error = extractionError;
        }
        finish(choice, outcome);
        return;
    }
    if (m_files.extractTextFile) {
        const QString entry = text;
        // text receives the path of the extracted file, which is removed after the conversion.
        text.clear();
        extracted = m_files.extractTextFile(entry, text, extractionError);
        if (!extracted)
            text.clear();
    }
    // An entry that cannot be extracted converts like a missing file (an empty cache) and its
    // stage fails with the extraction's message.
    auto outcome = CResultCacheConverter(m_files.layout, text, CachePath(family, choice.position),
                                         m_files.mesh)
                       .Convert(family);
    if (extracted)
        QFile::remove(text);
    if (!extracted && m_files.extractTextFile) {
        outcome.textRead = false;
        outcome.error = extractionError;
    }
    finish(choice, outcome);
}

void CResultCache::finish(const Choice &choice, const CResultCacheConverter::Outcome &outcome)
{
    const ResultFamily family = ResultFamily(choice.family);
    // A file has failed when its text could not be read or its cache could not be written.
    const bool failed = !outcome.textRead || !outcome.cacheWritten;
    std::function<void(ResultFamily, int, const QString &)> onFailure;
    std::function<void(ResultFamily, int)> onConverted;
    {
        std::lock_guard lock(m_mutex);
        // The callbacks are copied under the lock and called outside it, so a callback can call
        // into the cache without deadlocking on m_mutex.
        onFailure = m_failed;
        onConverted = m_converted;
    }
    // The failure is passed on before a waiter can see the file done.
    if (failed && onFailure)
        onFailure(family, choice.position, outcome.error);
    {
        std::lock_guard lock(m_mutex);
        // A failed file is done too; only its failure text sets it apart.
        m_state[choice.family][size_t(choice.position - 1)] = kDone;
        if (failed)
            m_failures[choice.family][size_t(choice.position - 1)] = outcome.error;
    }
    m_changed.notify_all();
    // The converted callback runs for failed files as well, after the waiters are woken.
    if (onConverted)
        onConverted(family, choice.position);
}

bool CResultCache::EnsureStageCached(ResultFamily family, int position,
                                     const std::function<void()> &whileWaiting)
{
    std::unique_lock lock(m_mutex);
    if (!validPosition(family, position))
        return false;
    const int index = int(family);
    auto done = [&] { return m_state[index][size_t(position - 1)] == kDone; };
    auto converting = [&] { return m_state[index][size_t(position - 1)] == kConverting; };
    // Returns false when no worker is left, or when a stop was asked before a worker took the
    // file.
    while (!done()) {
        // A file a worker has taken is finished even when a stop was asked for.
        if (m_activeWorkers == 0 || (m_stop && !converting()))
            return false;
        // A request is set only for a file that is still waiting, and it replaces any earlier
        // request of the family.
        if (!converting() && m_requests[index] != position) {
            m_requests[index] = position;
            // A worker waiting for the first stage's files takes it.
            m_changed.notify_all();
        }
        // The wait is bounded, so whileWaiting runs about every 100 ms even without a
        // notification.
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
        if (whileWaiting && !done()) {
            // The lock is dropped around whileWaiting so that workers can finish files meanwhile.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    // Clears a request that choose did not consume, so that it does not linger.
    if (m_requests[index] == position)
        m_requests[index] = -1;
    return true;
}

void CResultCache::Request(ResultFamily family, int position)
{
    {
        std::lock_guard lock(m_mutex);
        // This overwrites any earlier request of the family, and workers see it on their next
        // choose.
        if (validPosition(family, position))
            m_requests[int(family)] = position;
    }
    m_changed.notify_all();
}

void CResultCache::SetConvertedCallback(std::function<void(ResultFamily, int)> callback)
{
    std::lock_guard lock(m_mutex);
    m_converted = std::move(callback);
}

void CResultCache::SetFailureCallback(
    std::function<void(ResultFamily, int, const QString &)> callback)
{
    std::lock_guard lock(m_mutex);
    m_failed = std::move(callback);
}

bool CResultCache::IsConverted(ResultFamily family, int position) const
{
    std::lock_guard lock(m_mutex);
    return validPosition(family, position) && m_state[int(family)][size_t(position - 1)] == kDone;
}

bool CResultCache::IsConverted(ResultFamily family, int position, bool &pending) const
{
    std::lock_guard lock(m_mutex);
    pending = false;
    if (!validPosition(family, position))
        return false;
    if (m_state[int(family)][size_t(position - 1)] == kDone)
        return true;
    // pending tells whether waiting could still see the file done: a worker is alive and no stop
    // was asked.
    pending = m_activeWorkers > 0 && !m_stop;
    return false;
}

void CResultCache::ReportFault(ResultFamily family, int position, const QString &why)
{
    std::function<void(ResultFamily, int, const QString &)> onFailure;
    QString message;
    {
        std::lock_guard lock(m_mutex);
        if (!validPosition(family, position))
            return;
        onFailure = m_failed;
        // The message is "The results file" followed by the quoted path in native separators and
        // then why.
        message
            = QStringLiteral("The results file \"%1\" %2")
                  .arg(QDir::toNativeSeparators(m_files.textFiles[int(family)][position - 1]), why);
        // Values that do not fit the model are no values of it: the file is as good as one that
        // could not be read, for every window and every later request.
        QString &failure = m_failures[int(family)][size_t(position - 1)];
        // Only the first failure of a file is kept, but each later fault still reaches the
        // callback.
        if (failure.isEmpty())
            failure = message;
    }
    if (onFailure)
        onFailure(family, position, message);
}

QString CResultCache::CachePath(ResultFamily family, int position) const
{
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
    // Removes every cache file the text files could have made, whether converted or not;
    // QFile::remove just returns false for a missing file.
    for (const QString &extension : CacheExtensions(m_files.textFiles))
        QFile::remove(m_files.baseName + '.' + extension);
    // The means that result sets keep beside the stress files.
    for (int position = 1; position <= m_files.textFiles[int(ResultFamily::Stress)].size();
         ++position)
        QFile::remove(stagemeans::PathFor(CachePath(ResultFamily::Stress, position)));
}
