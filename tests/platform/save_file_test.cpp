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

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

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

// A rename over a file asks only the folder's permission: a save into a folder its user may write
// still leaves alone a file that user may not write, as a write in place would, and says why. A
// file the user may write is replaced and keeps its mode. The same holds for the writers that
// write a file beside the target themselves (a PDF printer).
TEST_F(SaveFileTest, AFileItsUserMayNotWriteIsNotReplaced)
{
    struct Case
    {
        const char *name;
        mode_t mode;
        bool othersFile; // another user's (where the tests may give files away)
        bool replaced;
    };
    const Case cases[] = {
        {"read-only file", 0444, false, false},
        {"file without any permission", 0000, false, false},
        {"another user's private file", 0600, true, false},
        {"file the user may write", 0644, false, true},
    };
    const QByteArray old = "the user's own drawing tools\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersFile && !UnprivilegedFiles::GivesFilesAway())
            continue;
        const QString folder = path(QStringLiteral("shared/%1").arg(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + "/tunnel.vxt";
        WriteBytes(target, old);
        if (c.othersFile) {
            ASSERT_TRUE(UnprivilegedFiles::GiveToAnotherUser(target));
        }
        const QByteArray name = QFile::encodeName(target);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);

        bool opened = false;
        bool committed = false;
        QString why;
        int error = 0;
        QString sibling;
        QString siblingWhy;
        {
            const UnprivilegedFiles user;
            ASSERT_TRUE(user.IsSet());
            SaveFile file(target);
            opened = file.open(QIODevice::WriteOnly);
            if (opened) {
                file.write("new tools");
                committed = file.commit();
            }
            why = file.errorString();
            error = file.systemError();
            if (committed)
                sibling = platform::CreateSiblingFile(target, &siblingWhy);
            else
                EXPECT_EQ(platform::CreateSiblingFile(target, &siblingWhy), QString());
            if (!sibling.isEmpty())
                EXPECT_TRUE(platform::ReplaceWithSibling(sibling, target, &siblingWhy))
                    << siblingWhy.toStdString();
        }
        struct stat status
        {
        };
        ASSERT_EQ(::stat(name.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        if (c.replaced) {
            EXPECT_TRUE(opened && committed) << why.toStdString();
            EXPECT_FALSE(sibling.isEmpty()) << siblingWhy.toStdString();
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(error, EACCES);
            EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EACCES)));
            EXPECT_EQ(siblingWhy, why);
            ASSERT_EQ(::chmod(name.constData(), 0600), 0); // to read it back
            EXPECT_EQ(ReadBytes(target), old);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {"tunnel.vxt"});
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
