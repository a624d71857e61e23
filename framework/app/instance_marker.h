// Tells whether another running copy of this program belongs to the same user. Every copy holds
// a shared lock on one file in the user's private runtime folder for its life; a start that can
// have that lock alone finds no other copy running. The system lets a copy's lock go when the copy
// ends, however it ends, so no lock outlives its copy. It never stops a second copy from running.
#pragma once

#include <QString>

#include <functional>
#include <future>
#include <memory>

class QBX_InstanceMarker
{
public:
    // The name is made per user with GetUserDomainSuffix. When no other copy runs, whenAlone runs
    // before this copy's mark is shared: a copy that starts meanwhile waits in its own marking
    // until that work is done, and has made no file of its own that the work could meet.
    explicit QBX_InstanceMarker(const QString &name, const std::function<void()> &whenAlone = {});
    // The same, made on a thread of its own (whenAlone runs there): the start need not wait for
    // the work done alone. The name and the folder are found here, in the caller's thread.
    static std::future<std::unique_ptr<QBX_InstanceMarker>>
    MakeAside(const QString &name, std::function<void()> whenAlone = {});
    ~QBX_InstanceMarker();
    QBX_InstanceMarker(const QBX_InstanceMarker &) = delete;
    QBX_InstanceMarker &operator=(const QBX_InstanceMarker &) = delete;

    // Whether another live copy held its mark when this one was made (or whether that could not
    // be told). The start-up cleaning of the temporary folder runs only when this is false.
    bool OtherInstanceRunning() const { return m_otherRunning; }
    // Whether this copy holds its mark.
    bool IsMarked() const { return m_descriptor >= 0; }

private:
    struct Place;
    QBX_InstanceMarker(const Place &place, const std::function<void()> &whenAlone);

    int m_descriptor = -1;
    bool m_otherRunning = true;
};
