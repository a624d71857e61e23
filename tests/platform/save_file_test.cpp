// A file saved whole or not at all: a write that fails anywhere (here on a disk that fills up, as
// a file size limit makes it) leaves the old file as it was, a link in the file's place is
// replaced instead of written through, and a file its user may not write is not replaced.
#include "platform/save_file.h"

#include "file_size_limit.h"
#include "temp_environment.h"
#include "unprivileged_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

using platform::SaveFile;

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

using SaveFileTest = TempEnvironment;

TEST_F(SaveFileTest, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile)
{
    struct Case
    {
        const char *name;
        qsizetype written; // in one write
        int writes;
    };
    // Small writes that a buffer would hold until the close, and large ones that reach the disk
    // at once.
    const Case cases[] = {
        {"one small write", 5000, 1},
        {"many small writes", 100, 80},
        {"one large write", 200000, 1},
    };
    const QString target = path("folder/values.csv");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    const QByteArray old(10000, 'o');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(target, old);
        SaveFile file(target);
        bool committed = true;
        {
            FileSizeLimit full(4096);
            ASSERT_TRUE(full.IsSet());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < c.writes; ++i)
                file.write(QByteArray(c.written, 'n'));
            committed = file.commit();
        }
        EXPECT_FALSE(committed);
        EXPECT_FALSE(file.errorString().isEmpty());
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList {"values.csv"});
    }
}

TEST_F(SaveFileTest, ACommittedWriteReplacesTheFileAndKeepsItsPermissions)
{
    const QString target = path("kept.txt");
    WriteBytes(target, "old contents that are longer than the new");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    SaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("new"), 3);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// How a file is put in the target's place: by SaveFile, or by a writer that writes a file beside
// the target itself (a PDF printer). Whether it was, and else why not.
struct Written
{
    bool replaced = false;
    QString why;
    int error = 0; // the system's error number (SaveFile's own only)
};

Written SaveWith(const QString &target, const QByteArray &bytes)
{
    SaveFile file(target);
    Written written;
    written.replaced
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    written.why = file.errorString();
    written.error = file.systemError();
    return written;
}

Written WriteBeside(const QString &target, const QByteArray &bytes)
{
    Written written;
    const QString sibling = platform::CreateSiblingFile(target, &written.why);
    if (sibling.isEmpty())
        return written;
    QFile file(sibling);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        written.why = file.errorString();
    file.close();
    written.replaced = platform::ReplaceWithSibling(sibling, target, &written.why);
    return written;
}

const struct
{
    const char *name;
    Written (*write)(const QString &target, const QByteArray &bytes);
    bool givesSystemError;
} kWriters[] = {{"SaveFile", &SaveWith, true}, {"file written beside", &WriteBeside, false}};

mode_t ModeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// A rename over a file asks only the folder's permission: a save into a folder its user may write
// still leaves alone a file that user may not write, as a write in place would, and says why. The
// system is asked, for the user as it reaches files: a file the user may write is replaced and
// keeps its mode, though the user may not read it, and a file the superuser may write is replaced
// for the superuser. A link in the file's place is replaced, whatever the file it points to allows.
TEST_F(SaveFileTest, AFileItsUserMayNotWriteIsNotReplaced)
{
    enum Replaced { kNo, kYes, kWhereTheSuiteWritesAnyFile };
    struct Case
    {
        const char *name;
        mode_t mode;
        bool othersFile; // another user's (where the tests may give files away)
        bool linked; // a link in the target's place points to the file
        bool unprivileged; // saved without the powers of the superuser
        Replaced replaced;
    };
    const Case cases[] = {
        {"read-only file", 0444, false, false, true, kNo},
        {"file without any permission", 0000, false, false, true, kNo},
        {"another user's private file", 0600, true, false, true, kNo},
        {"file the user may write", 0644, false, false, true, kYes},
        {"file the user may write but not read", 0200, false, false, true, kYes},
        {"link to a read-only file", 0444, false, true, true, kYes},
        {"read-only file saved with the suite's own powers", 0444, false, false, false,
         kWhereTheSuiteWritesAnyFile},
    };
    const QByteArray old = "the user's own drawing tools\n";
    const QByteArray saved = "new tools";
    for (const Case &c : cases) {
        for (const auto &writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer.name);
            const QString folder = path(QStringLiteral("shared/%1/%2").arg(c.name, writer.name));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + "/tunnel.vxt";
            const QString file = c.linked ? folder + "/elsewhere.vxt" : target;
            WriteBytes(file, old);
            if (c.linked) {
                ASSERT_TRUE(QFile::link(file, target));
            }
            if (c.othersFile) {
                if (!UnprivilegedFiles::GivesFilesAway())
                    continue;
                ASSERT_TRUE(UnprivilegedFiles::GiveToAnotherUser(file));
            }
            const QByteArray name = QFile::encodeName(file);
            ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
            const bool replaced = c.replaced == kYes
                || (c.replaced == kWhereTheSuiteWritesAnyFile
                    && UnprivilegedFiles::WritesAnyFile());

            std::optional<UnprivilegedFiles> user;
            if (c.unprivileged) {
                user.emplace();
                ASSERT_TRUE(user->IsSet());
            }
            const Written written = writer.write(target, saved);
            user.reset();

            EXPECT_EQ(written.replaced, replaced) << written.why.toStdString();
            if (replaced) {
                EXPECT_TRUE(S_ISREG(ModeOf(target)));
                if (!c.linked) {
                    EXPECT_EQ(ModeOf(target) & 07777, c.mode);
                }
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
                EXPECT_EQ(ReadBytes(target), saved);
            } else {
                EXPECT_EQ(written.why, QString::fromLocal8Bit(std::strerror(EACCES)));
                if (writer.givesSystemError) {
                    EXPECT_EQ(written.error, EACCES);
                }
            }
            if (!replaced || c.linked) {
                EXPECT_EQ(ModeOf(file) & 07777, c.mode);
                ASSERT_EQ(::chmod(name.constData(), 0600), 0); // to read it back
                EXPECT_EQ(ReadBytes(file), old);
            }
            QStringList names {"tunnel.vxt"};
            if (c.linked)
                names.prepend("elsewhere.vxt");
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), names);
        }
    }
}

// A folder, a named pipe or a device node in the target's place is left as it is and the save
// says why, whichever way the file is written.
TEST_F(SaveFileTest, AFolderAPipeOrADeviceInTheTargetsPlaceIsRefusedAndKept)
{
    const QString notRegular = QStringLiteral(
        "It is not a regular file (a pipe, a device or a socket), so it is not written.");
    const struct
    {
        const char *name;
        mode_t type;
        QString why;
    } cases[] = {
        {"folder", S_IFDIR, QStringLiteral("It is a folder, not a file.")},
        {"named pipe", S_IFIFO, notRegular},
        // Made only where the tests may make device nodes (as the superuser).
        {"device node", S_IFCHR, notRegular},
    };
    for (const auto &c : cases) {
        for (const auto &writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer.name);
            const QString folder = path(QStringLiteral("odd/%1/%2").arg(c.name, writer.name));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + "/page.pdf";
            const QByteArray name = QFile::encodeName(target);
            const bool made = c.type == S_IFDIR
                ? ::mkdir(name.constData(), 0755) == 0
                : ::mknod(name.constData(), c.type | 0644, c.type == S_IFCHR ? makedev(1, 3) : 0)
                    == 0;
            if (!made && c.type == S_IFCHR)
                continue;
            ASSERT_TRUE(made) << std::strerror(errno);
            const Written written = writer.write(target, "%PDF-1.4\n%%EOF\n");
            EXPECT_FALSE(written.replaced);
            EXPECT_EQ(written.why, c.why);
            EXPECT_EQ(ModeOf(target) & S_IFMT, c.type);
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                             | QDir::NoDotAndDotDot),
                      QStringList {"page.pdf"});
        }
    }
}

// Another program (a file server) holds the file open for reading with a lease, and is told
// when someone opens it for writing so that it can let go. A save asks whether the file may be
// written without opening it: the file is replaced, and its holder is not disturbed.
TEST_F(SaveFileTest, AFileHeldOpenWithAReadLeaseIsReplacedAndTheLeaseIsNotBroken)
{
    // The holder is told by the signal SIGIO, counted here while the test runs.
    static volatile sig_atomic_t breaks = 0;
    struct Notices
    {
        Notices()
        {
            struct sigaction count
            {
            };
            count.sa_handler = [](int) { breaks = breaks + 1; };
            sigemptyset(&count.sa_mask);
            installed = ::sigaction(SIGIO, &count, &before) == 0;
        }
        ~Notices()
        {
            if (installed)
                ::sigaction(SIGIO, &before, nullptr);
        }
        struct sigaction before
        {
        };
        bool installed = false;
    } notices;
    ASSERT_TRUE(notices.installed);
    for (const auto &writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const QString target = path(QStringLiteral("leased/%1/model.vxt").arg(writer.name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        WriteBytes(target, "served tools\n");
        const int held = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        breaks = 0;
        if (::fcntl(held, F_SETLEASE, F_RDLCK) != 0) {
            const int error = errno;
            ::close(held);
            if (error == EINVAL)
                GTEST_SKIP() << "the file system of the temporary folder keeps no leases";
            FAIL() << std::strerror(error);
        }

        const Written written = writer.write(target, "new tools");

        // While a lease is being broken, its holder is told the lease it must go down to.
        EXPECT_EQ(::fcntl(held, F_GETLEASE), F_RDLCK);
        EXPECT_EQ(breaks, 0);
        ::fcntl(held, F_SETLEASE, F_UNLCK);
        ::close(held);
        EXPECT_TRUE(written.replaced) << written.why.toStdString();
        EXPECT_EQ(ReadBytes(target), "new tools");
    }
}

TEST_F(SaveFileTest, ALinkInTheTargetsPlaceIsReplacedAndWhatItPointsToIsKept)
{
    const QString outside = path("elsewhere/notes.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
    WriteBytes(outside, "the user's notes");
    const QString target = path("model.vxt");
    ASSERT_TRUE(QFile::link(outside, target));
    SaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tools");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(ReadBytes(outside), "the user's notes");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(ReadBytes(target), "tools");
}

TEST_F(SaveFileTest, AFolderOrANamelessTargetIsRefusedAndACancelLeavesNothing)
{
    ASSERT_TRUE(QDir().mkpath(path("a folder")));
    SaveFile folder(path("a folder"));
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    SaveFile nameless(QString {});
    EXPECT_FALSE(nameless.open(QIODevice::WriteOnly));
    const QString target = path("cancelled.txt");
    {
        SaveFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace

TEST_F(SaveFileTest, ScratchFoldersHoldTheFilesBelowThemOnlyWhileMarked)
{
    const QString scratch = path("doc-1");
    QDir().mkpath(scratch + "/sub");
    platform::MarkScratchFolder(scratch + "/");
    const struct
    {
        QString path;
        bool scratch;
    } cases[] = {
        {scratch + "/a.cacher01", true},
        {scratch + "/sub/a.fea", true},
        {scratch + "/../doc-1/b.fea", true},
        {scratch, false}, // the folder itself
        {path("doc-10/a.cacher01"), false}, // a name that only begins like it
        {path("doc-/a.cacher01"), false},
        {path("kept.txt"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::IsInScratchFolder(c.path), c.scratch) << c.path.toStdString();

    // A scratch file is still written whole and takes its name.
    const QString target = scratch + "/a.cacher01";
    SaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("cache"), 5);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(ReadBytes(target), "cache");
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files | QDir::Hidden).size(), 1);

    platform::UnmarkScratchFolder(scratch);
    EXPECT_FALSE(platform::IsInScratchFolder(target));
}
