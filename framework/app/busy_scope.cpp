#include "framework/app/busy_scope.h"

#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

struct WaitingWork
{
    QPointer<QObject> context;
    int key = 0;
    std::function<void()> work;
};

struct BusyState
{
    int scopes = 0;
    bool flushPosted = false;
    bool flushing = false;
    std::vector<WaitingWork> waiting;
};

BusyState &State()
{
    static BusyState state;
    return state;
}

void Flush();

void PostFlush()
{
    BusyState &state = State();
    if (state.flushPosted || state.waiting.empty())
        return;
    state.flushPosted = true;
    QTimer::singleShot(0, [] { Flush(); });
}

// Runs the waiting work in the order it was asked for; work that starts a scope of its own (an
// open with its progress) ends it before the next runs. A flush that comes while something is
// busy again (a timer inside another command's progress) leaves the rest to that one's end, and
// one that comes inside a piece of work (its message box) leaves the rest to the loop that ran it.
void Flush()
{
    BusyState &state = State();
    state.flushPosted = false;
    if (state.flushing)
        return;
    state.flushing = true;
    while (!state.waiting.empty() && state.scopes == 0) {
        WaitingWork next = std::move(state.waiting.front());
        state.waiting.erase(state.waiting.begin());
        if (next.context && next.work)
            next.work();
    }
    state.flushing = false;
}

} // namespace

QBX_BusyScope::QBX_BusyScope()
{
    ++State().scopes;
}

QBX_BusyScope::~QBX_BusyScope()
{
    if (--State().scopes == 0)
        PostFlush();
}

bool QBX_BusyScope::IsBusy()
{
    return State().scopes > 0;
}

void QBX_BusyScope::RunWhenIdle(QObject *context, int key, std::function<void()> work)
{
    BusyState &state = State();
    for (const WaitingWork &waiting : state.waiting)
        if (waiting.context == context && waiting.key == key)
            return;
    state.waiting.push_back({context, key, std::move(work)});
    if (state.scopes == 0)
        PostFlush();
}

int QBX_BusyScope::WaitingCount()
{
    return int(State().waiting.size());
}
