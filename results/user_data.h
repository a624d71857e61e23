// The user data functions: named formulas offered as contour quantities. They are kept in two
// stores: the functions file kvx.cfg, a hand-editable text file the program rewrites, and the
// settings, one sub-key per function named by its title. Reading rebuilds the list from both;
// saving writes file functions back to the file and every other function to the settings.
#pragma once

#include <QString>

#include <functional>
#include <vector>

struct CUserDataFunction
{
    enum Source : int {
        kNew = 0, // added in the User Data dialog, not saved yet
        kFile = 1, // read from the functions file
        kRegistry = 2, // read from the settings
    };
    int source = kNew;
    QString title;
    QString equation;
};

using CUserDataFunctionList = std::vector<CUserDataFunction>;
// Shows a reading problem to the user (one OK button); reading goes on afterwards.
using UserDataMessageSink = std::function<void(const QString &message)>;

// The name of the functions file.
inline const QString kUserFunctionsFileName = QStringLiteral("kvx.cfg");

// Appends the functions of the file (source 1), in file order. A missing or unreadable file adds
// nothing and shows nothing; a title line without its quotes or without an equation line after it
// is reported and the functions read so far stay.
void ReadUserFunctionsFile(const QString &path, CUserDataFunctionList &functions,
                           const UserDataMessageSink &report);
// Appends the functions stored under the settings key (source 2), in enumeration order; a
// function without a name or an equation is skipped, a missing key adds nothing.
void ReadUserFunctionsRegistry(const QString &keyPath, CUserDataFunctionList &functions);
// Deletes every function stored under the key.
void ClearUserFunctionsRegistry(const QString &keyPath);
// Replaces the stored functions by those of the list that did not come from the file. Equations
// longer than 254 characters are not stored. False when a function could not be stored.
bool WriteUserFunctionsRegistry(const QString &keyPath, const CUserDataFunctionList &functions);
// Writes the header and the file functions (source 1), numbered from 1. The old file stays
// whole when the new one cannot be written; false then.
bool WriteUserFunctionsFile(const QString &path, const CUserDataFunctionList &functions);
// The comment block at the top of the functions file, one entry per line.
const QStringList &UserFunctionsHeaderLines();
