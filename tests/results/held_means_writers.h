// Holds the threads that write means files in the background at the last moment of their work:
// each file written whole waits, just before it gets its name, until it is given up. A test then
// ends the file's owner (a writer, a results mesh, a document) while its work is under way, and
// sees whether any writing thread is left and whether any file is left or appears.
#pragma once

#include "results/stage_means_file.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace meanstest {

class HeldMeansWriters
{
public:
    HeldMeansWriters()
    {
        stagemeans::CBackgroundWriter::SetNamingHook(
            [this](const std::function<bool()> &givenUp) { Hold(givenUp); });
    }
    // Lets go of the threads still held (files nobody gave up) and waits until they have left,
    // before the hook goes.
    ~HeldMeansWriters()
    {
        std::unique_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_inside == 0; });
        lock.unlock();
        stagemeans::CBackgroundWriter::SetNamingHook({});
    }
    HeldMeansWriters(const HeldMeansWriters &) = delete;
    HeldMeansWriters &operator=(const HeldMeansWriters &) = delete;

    // Waits until that many files in all have reached their naming (false after a minute: the
    // work never got there).
    bool WaitReached(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1),
                                  [&] { return m_reached >= count; });
    }
    // Threads held now.
    int Inside() const
    {
        std::lock_guard lock(m_mutex);
        return m_inside;
    }
    // Threads that left because their file was given up.
    int GivenUp() const
    {
        std::lock_guard lock(m_mutex);
        return m_givenUp;
    }

private:
    void Hold(const std::function<bool()> &givenUp)
    {
        std::unique_lock lock(m_mutex);
        ++m_inside;
        ++m_reached;
        m_changed.notify_all();
        // Whether the file is given up is the writer's to tell: asked every few milliseconds.
        while (!m_released) {
            lock.unlock();
            const bool up = givenUp();
            lock.lock();
            if (up) {
                ++m_givenUp;
                break;
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(2));
        }
        --m_inside;
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inside = 0;
    int m_reached = 0;
    int m_givenUp = 0;
    bool m_released = false;
};

// The threads of this process that write means files (they carry the name "means-writer").
inline int LiveMeansWriters()
{
    int live = 0;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + '/' + task + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "means-writer")
            ++live;
    }
    return live;
}

// The means files, whole or partial, below the folder.
inline QStringList MeansFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.means*")}, QDir::Files | QDir::Hidden);
}

} // namespace meanstest
