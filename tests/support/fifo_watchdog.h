// Keeps a test from hanging on a named pipe it put where the program reads a file. Should the
// program still wait on one of the pipes when the watchdog's patience runs out, the watchdog
// opens that pipe for writing and closes it again, so that the waiting read ends (with nothing
// read) and the test goes on to report the wait. The patience only bounds a wait that would
// otherwise never end; nothing is timed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Makes a named pipe at the path (its folder must exist); false when it cannot.
inline bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool IsFifo(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

class FifoWatchdog
{
public:
    explicit FifoWatchdog(QStringList pipes,
                          std::chrono::seconds patience = std::chrono::seconds(30))
        : m_pipes(std::move(pipes))
        , m_thread([this, patience] { Watch(patience); })
    {
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    // True once the program was found waiting on a pipe.
    bool Fired() const { return m_fired; }

private:
    void Watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
            return;
        while (!m_done) {
            for (const QString &pipe : m_pipes) {
                // Opens only when a reader waits on the pipe.
                if (!IsFifo(pipe))
                    continue;
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_fired = true;
                    ::close(fd);
                }
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; });
        }
    }

    const QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired {false};
    std::thread m_thread;
};

} // namespace testsupport
