// Marks the program busy while a command or a long piece of work runs. What would close, reopen or
// open documents under it (the reload of models changed on disk, files handed over by other
// programs) asks to run when the program is idle again instead of inside the work's event loop.
#pragma once

#include <QObject>

#include <functional>

class QBX_BusyScope
{
public:
    QBX_BusyScope();
    ~QBX_BusyScope();
    QBX_BusyScope(const QBX_BusyScope &) = delete;
    QBX_BusyScope &operator=(const QBX_BusyScope &) = delete;

    // True while a scope lives.
    static bool IsBusy();

    // Runs the work once no scope lives: from the event loop after the last one has gone, or,
    // when none lives now, from the event loop at its next turn. Work whose context object has
    // gone is dropped. Work asked for again under the same context and key before it ran runs
    // once.
    static void RunWhenIdle(QObject *context, int key, std::function<void()> work);

    // Work still waiting (for tests).
    static int WaitingCount();
};
