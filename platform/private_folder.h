// The user's private runtime folder: $XDG_RUNTIME_DIR, or else "QuillmooreTemp-<uid>" in the
// system temporary folder. A folder is used only when it is a real folder (not a link) owned by
// this user that no one else may enter. When another user (or anything else) holds the fixed
// name in the shared temporary folder, a folder of a name no one can guess is made beside it
// ("QuillmooreTemp-<uid>-XXXXXX") and every copy of the program of this user finds and shares it.
#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace platform {

struct PrivateFolder
{
    QString path; // empty when no safe folder could be had
    QString error; // why, for the user
};

PrivateFolder PrivateRuntimeRoot();

// Makes (or checks) a sub-folder of a private folder with mode 0700, refusing links and folders
// of other users. Returns the error text, empty on success.
QString EnsurePrivateFolder(const QString &path);

// True when the path is a real folder (not a link) owned by this user, with no access for the
// group or others.
bool IsPrivateFolder(const QString &path);

// The user whose folders and peers are trusted: the real user, unless a test plays another one
// (which also forgets the folder made for the last user).
uid_t OwnUserId();
void SetOwnUserIdForTesting(std::optional<uid_t> uid);

} // namespace platform
