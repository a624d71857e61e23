// Files handed to the running program in numbers: by a second start or another program of the
// family over the single-instance channel, on the command line, or dropped on the main window.
// They wait in one queue and are opened one after another by one function that never runs inside
// itself, and never while another open or one of its messages is up: a file handed over while a
// message box is open waits until the open that showed it has returned, instead of opening inside
// that box's event loop (where its own box would open the next one, and so on without end); a file
// handed over while a command runs waits until the command has returned. A long queue is opened
// in steps, between which the event loop turns: the window repaints and takes the user's input.
// The plain messages of the files that could not be opened are told together, in one box; a file
// whose open asked the user a question about it is not told again.
#pragma once

#include "framework/app/busy_scope.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class CHandedFiles : public QObject
{
public:
    // Opens one file; false when it could not be opened (its messages say why).
    using Opener = std::function<bool(const QString &path)>;

    // A file the program could not open, and the messages its open showed.
    struct Failure
    {
        QString path;
        QStringList messages;
    };

    // Files waiting beyond these are not opened: they are told as failures.
    static constexpr int kMaxWaitingFiles = 65536;
    static constexpr qsizetype kMaxWaitingCharacters = 16 * 1024 * 1024;
    // The failures the message names (the others are counted), and the longest reason it shows.
    static constexpr int kNamedFailures = 10;
    static constexpr int kShortReason = 200;
    // Files keep coming while a second start hands them over one by one: the failures are told
    // once none has come for this long.
    static constexpr std::chrono::milliseconds kQuietTime {300};
    // A step of the opening opens files until it has taken this long (one file at least).
    static constexpr std::chrono::milliseconds kStepTime {20};

    explicit CHandedFiles(Opener opener);

    // Puts a file at the end of the queue.
    void Add(const QString &path);
    // Opens the waiting files now, a step of them at a time, unless an open or one of its
    // messages is under way (it then takes them up when it is done).
    void OpenWaiting();
    // The same once the event loop is back: for a caller that may not open files itself.
    void OpenWaitingLater();
    // Forgets the waiting files and the failures not yet told, and takes no more (the program
    // is ending).
    void Stop();

    int WaitingCount() const { return int(m_waiting.size()); }
    bool IsBusy() const { return m_holds > 0; }

    // While one lives, no handed file is opened and no failure is told: an open of the user's
    // own, or a message of one, is under way. The last to go takes up the waiting files. The
    // program counts as busy meanwhile, so that nothing waiting for an idle moment (the reload of
    // a changed model) runs inside an open's question.
    class Hold
    {
    public:
        explicit Hold(CHandedFiles &files);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        CHandedFiles &m_files;
        QBX_BusyScope m_busy;
    };

    // The message that tells the failures: how many, the first of them (each with its reason
    // where that is short) and how many more.
    static QString FailureReport(const std::vector<Failure> &named, int count);

private:
    // Keys of the work left for the program's next idle moment.
    static constexpr int kOpenWhenIdle = 1;
    static constexpr int kTellWhenIdle = 2;

    void openOne(const QString &path);
    void addFailure(Failure failure);
    void released();
    void tellFailures();

    Opener m_opener;
    std::deque<QString> m_waiting;
    qsizetype m_waitingCharacters = 0;
    int m_holds = 0;
    bool m_scheduled = false;
    bool m_stopped = false;
    // The first failures not yet told, and how many there are in all.
    std::vector<Failure> m_failures;
    int m_failureCount = 0;
    QTimer m_quiet;
};
