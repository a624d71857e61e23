#include "results/result_set_parallel.h"

#include <condition_variable>
#include <mutex>

namespace resultset {

namespace {

// Worker threads kept for the passes in slices: starting a thread for every slice of every pass
// costs a stage switch a few milliseconds. One pass at a time uses them; the workers sleep
// between passes and are stopped when the program ends.
class SliceWorkers
{
public:
    // At most this many workers are kept (a pass with more slices starts its own threads).
    static constexpr int kMaxWorkers = 15;

    ~SliceWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
    }

    bool Run(int slices, const std::function<void(int)> &run)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_busy || m_stopping || slices - 1 > kMaxWorkers)
                return false;
            try {
                while (static_cast<int>(m_workers.size()) < slices - 1)
                    m_workers.emplace_back([this] { Work(); });
            } catch (const std::system_error &) {
                if (static_cast<int>(m_workers.size()) < slices - 1)
                    return false;
            }
            m_busy = true;
            m_run = &run;
            m_slices = slices;
            m_next = 1; // slice 0 is this thread's
            m_running = 0;
        }
        m_wake.notify_all();
        run(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        // This thread takes the slices that no worker has taken yet.
        while (m_next < m_slices) {
            const int slice = m_next++;
            lock.unlock();
            run(slice);
            lock.lock();
        }
        m_done.wait(lock, [this] { return m_running == 0; });
        m_busy = false;
        m_run = nullptr;
        return true;
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || (m_busy && m_next < m_slices); });
            if (m_stopping)
                return;
            const int slice = m_next++;
            const std::function<void(int)> *run = m_run;
            ++m_running;
            lock.unlock();
            (*run)(slice);
            lock.lock();
            if (--m_running == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
    bool m_busy = false; // a pass runs; the fields below describe it
    const std::function<void(int)> *m_run = nullptr;
    int m_slices = 0;
    int m_next = 0; // the next slice not yet taken
    int m_running = 0; // slices taken by workers and not yet done
};

} // namespace

bool RunOnSliceWorkers(int slices, const std::function<void(int)> &run)
{
    static SliceWorkers workers;
    return workers.Run(slices, run);
}

} // namespace resultset
