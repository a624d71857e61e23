// The user's private runtime folder: $XDG_RUNTIME_DIR, or else "QuillmooreTemp-<uid>" in the
// system temporary folder. It is used only when it is a real folder (not a link) owned by this
// user; a folder of ours with looser permissions is set back to 0700.
#pragma once

#include <QString>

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

} // namespace platform
