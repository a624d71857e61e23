// A private folder of another user, closed to everyone else as a folder of one's own would be,
// is never taken for the user's own: not as the runtime folder, not under the fixed name in the
// shared temporary folder, not as a folder made beside that name, not as a sub-folder.
#include "platform/private_folder.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// Plays another user of this machine: every folder this process makes belongs to a stranger as
// far as the program's checks go.
class OtherUsersFolderTest : public TempEnvironment
{
protected:
    void TearDown() override
    {
        platform::SetOwnUserIdForTesting(std::nullopt);
        TempEnvironment::TearDown();
    }
};

// Made by the real user with mode 0700: private, but not of the user the program plays.
QString MakeStrangersFolder(const QString &path)
{
    QDir().mkpath(path);
    chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

QString FixedFolder()
{
    return QDir::tempPath() + QStringLiteral("/QuillmooreTemp-%1").arg(platform::OwnUserId());
}

// The folder the program settles on for its private files.
QString RuntimeRoot()
{
    return platform::PrivateRuntimeRoot().path;
}

} // namespace

TEST_F(OtherUsersFolderTest, IsNeverTakenForTheUsersOwn)
{
    struct Case
    {
        const char *where;
        // Plants the stranger's folder and returns it.
        std::function<QString(const QString &runtime)> plant;
        // The folder the program uses there: the planted one when it took it.
        std::function<QString(const QString &planted)> used;
    };
    const Case cases[] = {
        {"the runtime folder", [](const QString &runtime) { return MakeStrangersFolder(runtime); },
         [](const QString &) { return RuntimeRoot(); }},
        {"the fixed name",
         [](const QString &) {
             qunsetenv("XDG_RUNTIME_DIR");
             return MakeStrangersFolder(FixedFolder());
         },
         [](const QString &) { return RuntimeRoot(); }},
        {"a folder beside the fixed name",
         [](const QString &) {
             qunsetenv("XDG_RUNTIME_DIR");
             QFile taken(FixedFolder());
             taken.open(QIODevice::WriteOnly);
             return MakeStrangersFolder(FixedFolder() + QStringLiteral("-000000"));
         },
         [](const QString &) { return RuntimeRoot(); }},
        {"a sub-folder",
         [](const QString &) { return MakeStrangersFolder(QDir::tempPath() + "/sub"); },
         [](const QString &planted) {
             return platform::EnsurePrivateFolder(planted).isEmpty() ? planted : QString();
         }},
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        platform::SetOwnUserIdForTesting(std::nullopt);
        qputenv("XDG_RUNTIME_DIR", runtime);
        const QString temp = QDir::tempPath();
        QDir(temp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp));
        platform::SetOwnUserIdForTesting(getuid() + 1);

        const QString planted = c.plant(QFile::decodeName(runtime));
        ASSERT_TRUE(QFileInfo(planted).isDir());
        EXPECT_NE(c.used(planted).toStdString(), planted.toStdString());
    }
}
