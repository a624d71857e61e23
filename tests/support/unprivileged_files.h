// What an ordinary user may do with files, where the tests run as the superuser (who may write
// any file): while an UnprivilegedFiles lives, the thread that made it reaches files without the
// powers that pass over their permissions (its effective capabilities are put aside, and that
// thread's alone: the program's other threads go on as before). It stays the owner of the test's
// own files and folders, so it meets their permissions as an ordinary user meets those of his
// own, in whatever temporary folder the tests were given. Where the tests run as an ordinary
// user already, it changes nothing.
#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

class UnprivilegedFiles
{
public:
    UnprivilegedFiles()
    {
        if (!Read(m_saved))
            return;
        m_read = true;
        Capabilities none = m_saved;
        for (__user_cap_data_struct &set : none.sets)
            set.effective = 0;
        Capabilities now;
        m_set
            = Write(none) && Read(now) && now.sets[0].effective == 0 && now.sets[1].effective == 0;
    }
    ~UnprivilegedFiles()
    {
        if (m_read)
            Write(m_saved);
    }
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

    // False where the thread's powers over files could not be put aside.
    bool IsSet() const { return m_set; }

    // Whether the calling thread may write a file whatever its permissions say (the superuser's
    // power to pass over them).
    static bool WritesAnyFile() { return Has(CAP_DAC_OVERRIDE); }

    // Whether files may be given to another user (not where the tests run as an ordinary user).
    static bool GivesFilesAway() { return Has(CAP_CHOWN); }
    // Gives the file to the user "nobody", so that it is another user's.
    static bool GiveToAnotherUser(const QString &path)
    {
        const passwd *user = ::getpwnam("nobody");
        const std::pair<uid_t, gid_t> id
            = user ? std::pair(user->pw_uid, user->pw_gid) : std::pair(uid_t(65534), gid_t(65534));
        return ::lchown(QFile::encodeName(path).constData(), id.first, id.second) == 0;
    }

private:
    struct Capabilities
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct sets[2] {};
    };

    static bool Read(Capabilities &capabilities)
    {
        return ::syscall(SYS_capget, &capabilities.header, capabilities.sets) == 0;
    }
    static bool Write(Capabilities &capabilities)
    {
        return ::syscall(SYS_capset, &capabilities.header, capabilities.sets) == 0;
    }
    static bool Has(int capability)
    {
        Capabilities now;
        return Read(now) && (now.sets[capability / 32].effective & (1u << (capability % 32))) != 0;
    }

    Capabilities m_saved;
    bool m_read = false;
    bool m_set = false;
};
