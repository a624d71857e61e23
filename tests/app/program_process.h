// Starting the real program in a process of its own, with the test's private settings and
// runtime folders, and watching what it does from outside: its instance socket (made once the
// main window stands and its menus are built) and the folders it opens models into.
#pragma once

#include "fixtures/fixture_builder.h"
#include "platform/instance_channel.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>

namespace programprocess {

// The window property the program's instance socket is named after.
inline const QString kWindowProperty = QStringLiteral("Lumiscope 6.0");

inline void Start(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(LUMISCOPE_EXECUTABLE, arguments);
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
}

inline void Stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
}

// Waits (for another process, so by polling) until the condition holds; false on time-out.
inline bool WaitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Whether a program listens on the local socket at the path, as the system's table of local
// sockets tells: the socket's file is made a moment before its program listens on it, and a
// program stopped in that moment refuses every connection (a second start then opens its files
// itself and stays).
inline bool ListensOn(const QString &socket)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // Each line: number, references, protocol, flags, type, state, inode, path. A listening
    // socket has the flag 0x10000.
    const QByteArray ending = ' ' + QFile::encodeName(socket);
    for (const QByteArray &line : table.readAll().split('\n')) {
        bool read = false;
        const unsigned flags = line.simplified().split(' ').value(3).toUInt(&read, 16);
        if (line.endsWith(ending) && read && (flags & 0x10000u) != 0)
            return true;
    }
    return false;
}

// Waits until a running program listens on its instance socket.
inline bool WaitForInstanceSocket(QProcess &process)
{
    const QString socket = platform::InstanceSocketPath(kWindowProperty);
    return WaitFor([&] { return ListensOn(socket) || process.state() != QProcess::Running; })
        && ListensOn(socket);
}

// The model files ("*.fea") the program has unpacked below the runtime folder, in the folders
// it keeps for open models ("doc-*").
inline QStringList OpenedModelFiles(const QString &runtimeFolder)
{
    QStringList found;
    QDirIterator it(runtimeFolder, {"*.fea"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).absolutePath().section('/', -1).startsWith("doc-"))
            found.append(file);
    }
    return found;
}

// A small model archive with its results: opening it unpacks it into a folder of its own.
inline fixtures::FixtureResult SmallArchive(const QString &folder)
{
    const auto fx = fixtures::FixtureBuilder()
                        .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                        .linearField()
                        .stages(2)
                        .archive()
                        .write(folder);
    EXPECT_TRUE(fx.ok) << fx.error.toStdString();
    return fx;
}

} // namespace programprocess
