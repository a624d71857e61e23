// What an ordinary user may do with files, where the tests run as the superuser (who may write
// any file): while an UnprivilegedFiles lives, the thread that made it reaches files as the user
// "nobody" (its file-system identity only, and that thread's alone: the program's other threads
// go on as before). Where the tests run as an ordinary user already, it changes nothing.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

class UnprivilegedFiles
{
public:
    UnprivilegedFiles()
    {
        if (!IsSuperuser())
            return;
        ::setfsgid(UserId().second);
        ::setfsuid(UserId().first);
        // The call answers with the identity before it: asked again, it tells whether it took.
        m_switched = ::setfsuid(uid_t(-1)) == UserId().first;
    }
    ~UnprivilegedFiles()
    {
        if (!IsSuperuser())
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

    // False where the superuser's thread could not take the user's identity.
    bool IsSet() const { return !IsSuperuser() || m_switched; }

    static bool IsSuperuser() { return ::geteuid() == 0; }

    // Gives a file or folder below root (a folder of the test's own) to the user, and lets the
    // user pass through the folders from root down to it. Called before an UnprivilegedFiles is
    // made; nothing to do where the tests run as an ordinary user, who owns them already.
    static bool GiveToUser(const QString &path, const QString &root)
    {
        if (!IsSuperuser())
            return true;
        const QByteArray name = QFile::encodeName(path);
        if (::lchown(name.constData(), UserId().first, UserId().second) != 0)
            return false;
        const QString top = QFileInfo(root).absoluteFilePath();
        for (QString folder = QFileInfo(path).absolutePath();
             folder.startsWith(top) && folder.size() >= top.size();
             folder = QFileInfo(folder).absolutePath()) {
            const QByteArray encoded = QFile::encodeName(folder);
            struct stat status
            {
            };
            if (::stat(encoded.constData(), &status) != 0
                || ::chmod(encoded.constData(), (status.st_mode & 07777) | S_IXOTH) != 0)
                return false;
            if (folder.size() == top.size())
                break;
        }
        return true;
    }

private:
    static std::pair<uid_t, gid_t> UserId()
    {
        static const std::pair<uid_t, gid_t> id = [] {
            const passwd *user = ::getpwnam("nobody");
            return user ? std::pair(user->pw_uid, user->pw_gid)
                        : std::pair(uid_t(65534), gid_t(65534));
        }();
        return id;
    }

    bool m_switched = false;
};
