/*
 * Tests the path helpers, which treat only the last path component as the file name, the recursive
 * extension search and the existence helpers, and CExtensionItem, whose open actions go through a
 * replaceable opener. The fixture installs an opener that records local file paths and reports
 * success, so each test compares exactly which files or folders would have been opened; the
 * previous opener is put back afterwards.
 */
#include "framework/files/file_names.h"

#include "framework/app/doc.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(FileNamesTest, ChangeFileExtensionLooksOnlyAtTheFileName)
{
    // Each row is path, extension and expected result; dots in folder names are not an extension,
    // and a one-character name and the empty path come back unchanged.
    const struct
    {
        const char *path;
        const char *extension;
        const char *expected;
    } cases[] = {
        {"model.fea", "cacher", "model.cacher"},
        {"model.", "fea", "model.fea"},
        {"model", "fea", "model.fea"},
        {"/home/u/.local/m/model", "fea", "/home/u/.local/m/model.fea"},
        {"/data/my.dir/model", "fea", "/data/my.dir/model.fea"},
        {"/data/my.dir/model.fez", "fea", "/data/my.dir/model.fea"},
        {"m", "fea", "m"},
        {"", "fea", ""},
    };
    // Streaming the path names the failing row.
    for (const auto &c : cases)
        EXPECT_EQ(ChangeFileExtension(c.path, c.extension), QString(c.expected)) << c.path;
}

TEST(FileNamesTest, ExtensionsAndNamesOfPaths)
{
    EXPECT_EQ(GetFileExtension("/a/model.fea"), "fea");
    // The dot in "a.b" belongs to the folder, so there is no extension to return or remove.
    EXPECT_EQ(GetFileExtension("/a.b/model"), "");
    EXPECT_EQ(RemoveFileExtension("/a/model.fea"), "/a/model");
    EXPECT_EQ(RemoveFileExtension("/a.b/model"), "/a.b/model");
    // Extensions are compared ignoring case.
    EXPECT_TRUE(HasFileExtension("MODEL.FEA", "fea"));
    EXPECT_FALSE(HasFileExtension("model.fez", "fea"));
    EXPECT_EQ(GetFileNameFromPath("/a/b/model.fea"), "model.fea");
    // A path ending in a separator has an empty file name.
    EXPECT_EQ(GetFileNameFromPath("/a/b/"), "");
    EXPECT_EQ(GetFileNameFromPath("model.fea"), "model.fea");
}

TEST(FileNamesTest, NumberedNamesHaveTwoDigitsUpToNine)
{
    // Numbers below 10 get a leading zero; 12 is used as is.
    EXPECT_EQ(MakeNumberedName("r", 5), "r05");
    EXPECT_EQ(MakeNumberedName("r", 0), "r00");
    EXPECT_EQ(MakeNumberedName("r", 12), "r12");
}

using FileSearchTest = TempEnvironment;

TEST_F(FileSearchTest, FindsFilesRecursivelyAndNothingInAMissingFolder)
{
    const QString root = path("search");
    QDir().mkpath(root + "/sub/deeper");
    // Four of these end in fea in some letter case; c.txt does not.
    for (const char *name : {"/a.fea", "/b.FEA", "/c.txt", "/sub/d.fea", "/sub/deeper/e.fea"}) {
        QFile file(root + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList found;
    FindFilesWithExtension(root, "fea", found);
    // b.FEA is counted, so matching ignores case, and the files in both subfolders are found.
    EXPECT_EQ(found.size(), 4);
    EXPECT_TRUE(found.contains(root + "/sub/deeper/e.fea"));
    EXPECT_FALSE(found.contains(root + "/c.txt"));

    QStringList none;
    // A missing folder adds nothing and raises no error.
    FindFilesWithExtension(root + "/missing", "fea", none);
    EXPECT_TRUE(none.isEmpty());

    EXPECT_TRUE(FileExists(root + "/a.fea"));
    DeleteFileIfExists(root + "/a.fea");
    EXPECT_FALSE(FileExists(root + "/a.fea"));
    // Deleting a file that is already gone is allowed.
    DeleteFileIfExists(root + "/a.fea");
}

class ExtensionItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetOpener returns the opener it replaces; keeping it lets TearDown restore it, so this
        // recording lambda, which captures this, does not outlive the fixture.
        m_old = CExtensionItem::SetOpener([this](const QUrl &url) {
            m_opened.append(url.toLocalFile());
            return true;
        });
    }
    void TearDown() override { CExtensionItem::SetOpener(m_old); }

    QStringList m_opened;
    CExtensionItem::Opener m_old;
};

TEST_F(ExtensionItemTest, TextEditorOpensTheDocumentOrItsCompanionFile)
{
    QBX_Doc document;
    document.SetPathName("/models/run/model.fea");
    // "notepad" opens the document itself and "notepad log" its companion with extension log; any
    // other item opens nothing.
    EXPECT_TRUE(CExtensionItem(&document, "notepad").OpenInTextEditor());
    EXPECT_TRUE(CExtensionItem(&document, "notepad log").OpenInTextEditor());
    EXPECT_FALSE(CExtensionItem(&document, "calc").OpenInTextEditor());
    EXPECT_EQ(m_opened, QStringList({"/models/run/model.fea", "/models/run/model.log"}));

    QBX_Doc noDot;
    noDot.SetPathName("/models/run/model");
    // Without an extension no companion name is formed and the document path is returned as it is.
    EXPECT_EQ(CExtensionItem(&noDot, "notepad log").TextEditorFile(), "/models/run/model");
    QBX_Doc untitled;
    // A document without a path opens nothing.
    EXPECT_FALSE(CExtensionItem(&untitled, "notepad").OpenInTextEditor());
}

TEST_F(ExtensionItemTest, ListedExtensionOpensTheCompanionFile)
{
    QBX_Doc document;
    document.SetPathName("/models/model.fea");
    // The item's extension is matched against the list ignoring case, and the companion opened
    // ends in .log.
    EXPECT_TRUE(CExtensionItem(&document, "LOG").OpenIfListed({"txt", "log"}));
    EXPECT_FALSE(CExtensionItem(&document, "csv").OpenIfListed({"txt", "log"}));
    // An empty list never matches.
    EXPECT_FALSE(CExtensionItem(&document, "log").OpenIfListed({}));
    EXPECT_EQ(m_opened, QStringList({"/models/model.log"}));
}

TEST_F(ExtensionItemTest, FolderOfTheDocumentIsShown)
{
    QBX_Doc document;
    document.SetPathName("/models/run/model.fea");
    // Only the folder item opens anything, and it opens the document's directory.
    EXPECT_TRUE(CExtensionItem(&document, "folder").OpenFolder());
    EXPECT_FALSE(CExtensionItem(&document, "notepad").OpenFolder());
    QBX_Doc untitled;
    EXPECT_FALSE(CExtensionItem(&untitled, "folder").OpenFolder());
    EXPECT_EQ(m_opened, QStringList({"/models/run"}));
}

} // namespace
