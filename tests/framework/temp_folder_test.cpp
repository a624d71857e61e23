/*
 * Tests the application's temp-folder helpers in a scratch environment. The fixture sets a folder
 * name, asks for the folder and keeps its path. The tests check where the folder is made and with
 * which permissions, that a link in its place is refused, and how time-stamped names create files.
 * They also check what the cleaner deletes and leaves, and the string helpers for recovered and
 * bare file names.
 */
#include "framework/app/temp_folder.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class TempFolderTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        folder = GetTempFolder();
    }
    void TearDown() override
    {
        // The name is cleared before the base teardown, so no folder name carries into the next
        // test.
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    void touch(const QString &name)
    {
        QFile file(folder + '/' + name);
        // A failing ASSERT here returns only from touch; the test goes on with the file missing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList files() const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QString folder;
};

} // namespace

TEST_F(TempFolderTest, FolderIsPrivateAndBelowTheRuntimeFolder)
{
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, env().runtimeDir() + "/QuillmooreTempVexelLumiscope_6");
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // With the name cleared, GetTempFolder gives an empty path.
    SetTempFolderName({});
    EXPECT_TRUE(GetTempFolder().isEmpty());
}

TEST_F(TempFolderTest, FolderThatIsALinkIsRefused)
{
    const QString elsewhere = path("elsewhere");
    QDir().mkpath(elsewhere);
    SetTempFolderName("Linked");
    // The folder's path is taken by a link to a directory elsewhere, which GetTempFolder must not
    // accept.
    ASSERT_TRUE(QFile::link(elsewhere, env().runtimeDir() + "/Linked"));
    EXPECT_TRUE(GetTempFolder().isEmpty());
}

TEST_F(TempFolderTest, TimeStampedNamesNeverReuseAFile)
{
    const QString first = MakeTimeStampedName({"fea", "r01"});
    const QString second = MakeTimeStampedName({"fea", "r01"});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // Two calls in quick succession still yield distinct names, and each call creates one empty
    // file per extension.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first + ".fea"));
    EXPECT_TRUE(QFile::exists(first + ".r01"));
    EXPECT_EQ(QFileInfo(first).fileName().size(), 9); // HHMMSSmmm
    // An empty folder argument or a folder that does not exist yields an empty name.
    EXPECT_TRUE(MakeTimeStampedName({"x"}, {}).isEmpty());
    EXPECT_TRUE(MakeTimeStampedName({"x"}, path("no/such/folder")).isEmpty());
}

TEST_F(TempFolderTest, CleanerDeletesOnlyOurExtensionsUnlessAllFiles)
{
    for (const char *name : {"model.fea", "model.FEA", "model.fez", "model.feat", "keep.fea"})
        touch(name);
    // The extension match ignores case, so model.FEA goes too, but must be whole, so .fez and
    // .feat stay; keep.fea is spared by its listed base path.
    CleanTempFolder({folder + "/keep"}, false, {"fea"});
    EXPECT_EQ(files(), (QStringList {"keep.fea", "model.feat", "model.fez"}));

    const QString document = MakeDocumentFolder();
    ASSERT_FALSE(document.isEmpty());
    QFile inside(document + "/a.r01");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // With all files set, every entry goes, including the document folder and the file inside it.
    CleanTempFolder({}, true);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(TempFolderTest, CleanerNeverFollowsLinks)
{
    const QString outside = path("outside");
    QDir().mkpath(outside);
    QFile precious(outside + "/precious.fea");
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    ASSERT_TRUE(QFile::link(outside, folder + "/doc-link"));
    ASSERT_TRUE(QFile::link(outside + "/precious.fea", folder + "/link.fea"));
    // The folder holds a link to an outside directory and a link to a file there; after cleaning,
    // the target file must still exist.
    CleanTempFolder({}, true);
    EXPECT_TRUE(QFile::exists(outside + "/precious.fea"));
}

TEST(TempFolderNames, SuffixesAndFileNameParts)
{
    EXPECT_EQ(AddRecoveredSuffix("tunnel.fea"), "tunnel.fea (Recovered)");
    // The suffix is added only when the name does not already end with it; an occurrence in the
    // middle does not count.
    EXPECT_EQ(AddRecoveredSuffix("tunnel.fea (Recovered)"), "tunnel.fea (Recovered)");
    EXPECT_EQ(AddRecoveredSuffix("a (Recovered) b"), "a (Recovered) b (Recovered)");
    EXPECT_EQ(FileNamePart("C:\\temp\\123.fea"), "123.fea");
    EXPECT_EQ(FileNamePart("/tmp/x/123.fea"), "123.fea");
    // A path ending in a separator has no file name part and comes back whole.
    EXPECT_EQ(FileNamePart("/tmp/x/"), "/tmp/x/");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_TRUE(GetUserDomainSuffix("M").startsWith("M-"));
}
