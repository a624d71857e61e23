// Hands a model file to another program of the family: to its running copy through the
// instance channel, or else by starting it with an argument list (never through a shell).
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct SiblingLaunch
{
    enum class Outcome { SentToRunningCopy, Started, Failed };
    Outcome outcome = Outcome::Failed;
    QString error; // for the user when Failed
};

// The program to start: the configured path when one is set, else the name next to this
// program, else the name found on the PATH; empty when none exists.
QString FindSiblingProgram(const QString &name, const QString &configuredPath = {});

// Sends "[open("path")]" to the running copy that listens under windowProperty, or starts the
// program with the path (and "-i" with the engine switch) as separate arguments.
SiblingLaunch HandToSiblingProgram(const QString &name, const QString &path,
                                   const QString &windowProperty, bool engineSwitch,
                                   const QString &configuredPath = {});

} // namespace platform
