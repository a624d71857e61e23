// Settings the file cannot take: a read-only file (made so before the start or while the program
// runs), a read-only folder, a link into a folder that cannot be written, a full disk (as a limit
// on the size of the files the process writes shows it: the new file, or already the lock). The
// changes stay for the session and are written once the file can take them; the file stays as it
// was, and the user is told once, naming the file and why.
#include "platform/settings_store.h"

#include "file_size_limit.h"
#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::SettingsRoot;
using platform::SettingsStore;
using platform::SettingsValue;

namespace {

const QString kKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Test");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool canMakeFileIn(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// A folder no file can be made in while it lives: without write permission, and immutable for a
// user the permissions do not stop (root may set that flag). Put back when it goes.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(QString folder)
        : m_folder(std::move(folder))
    {
        setMode(m_folder, 0555);
        if (canMakeFileIn(m_folder))
            m_immutable = setImmutable(true);
    }
    ~UnwritableFolder()
    {
        if (m_immutable)
            setImmutable(false);
        setMode(m_folder, 0755);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool holds() const { return !canMakeFileIn(m_folder); }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QString m_folder;
    bool m_immutable = false;
};

// Settings as a session before wrote them: the key, a value, and enough lines that a write past
// a few kilobytes fails on the full disk.
QByteArray writeEarlierSettings()
{
    SettingsStore store;
    EXPECT_TRUE(store.createKey(kKey));
    EXPECT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(1)));
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(
            store.setValue(kKey, QStringLiteral("line %1").arg(i),
                           SettingsValue::fromString(QStringLiteral("of the earlier session"))));
    EXPECT_TRUE(store.flush());
    return readAll(SettingsStore::filePath(SettingsRoot::CurrentUser));
}

// Where a case's settings lie: the file, its folder, and a folder elsewhere that a link may
// lead to.
struct SettingsPaths
{
    QString path;
    QString folder;
    QString elsewhere;
};

struct UnsavedCase
{
    const char *name;
    // Makes the file unable to take changes, until what it returns goes; false when this user
    // cannot be stopped so.
    std::function<bool(const SettingsPaths &, std::optional<UnwritableFolder> &)> prepare;
    QString said;
    bool throughLink = false; // the settings are in the file a link names
    bool readOnlyAfterTheRead = false;
    rlim_t fullDisk = 0; // the bytes a file may take; 0 for no limit
};

bool nothing(const SettingsPaths &, std::optional<UnwritableFolder> &)
{
    return true;
}

const UnsavedCase kCases[] = {
    {"a read-only file",
     [](const SettingsPaths &at, std::optional<UnwritableFolder> &) {
         return setMode(at.path, 0444);
     },
     "is read-only."},
    {"a file made read-only while the program runs", nothing, "is read-only.", false, true},
    {"a read-only folder",
     [](const SettingsPaths &at, std::optional<UnwritableFolder> &unwritable) {
         return unwritable.emplace(at.folder).holds();
     },
     "is in a folder that cannot be written: "},
    {"a link into a folder that cannot be written",
     [](const SettingsPaths &at, std::optional<UnwritableFolder> &unwritable) {
         QDir().mkpath(at.elsewhere);
         return QFile::rename(at.path, at.elsewhere + "/registry.ini")
             && QFile::link(at.elsewhere + "/registry.ini", at.path)
             && unwritable.emplace(at.elsewhere).holds();
     },
     "is in a folder that cannot be written: ", true},
    {"a full disk", nothing, "cannot be written: File too large.", false, false, 4096},
    {"a disk too full for the writers' lock", nothing, "cannot be written: ", false, false, 1},
};

void PrintTo(const UnsavedCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsUnsavedTest : public TempEnvironment, public testing::WithParamInterface<UnsavedCase>
{
};

} // namespace

TEST_P(SettingsUnsavedTest, ChangesTheFileCannotTakeAreToldOnceAndKeptForALaterWrite)
{
    const UnsavedCase &c = GetParam();
    const QString home = path(QStringLiteral("settings"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    SettingsPaths at;
    at.path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    at.folder = QFileInfo(at.path).path();
    at.elsewhere = home + "/elsewhere";
    const QByteArray before = writeEarlierSettings();
    const QString file = c.throughLink ? at.elsewhere + "/registry.ini" : at.path;
    platform::TakeSettingsNotices();
    std::optional<UnwritableFolder> unwritable;
    if (!c.readOnlyAfterTheRead && !c.prepare(at, unwritable)) {
        // Only where this user writes every folder and the flag cannot be set either.
        GTEST_SKIP() << "this user may write every folder, and no folder can be made immutable "
                        "here, so the settings cannot be stopped from being written";
    }
    {
        std::optional<FileSizeLimit> full;
        SettingsStore store;
        ASSERT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(101)));
        if (c.readOnlyAfterTheRead) {
            ASSERT_TRUE(setMode(at.path, 0444));
        }
        if (c.fullDisk) {
            ASSERT_TRUE(full.emplace(c.fullDisk).IsSet());
        }
        EXPECT_FALSE(store.flush());
        // The session goes on with its settings, and a later change is not told again.
        EXPECT_EQ(store.value(kKey, "v")->as32Bits(), 101u);
        ASSERT_TRUE(store.createKey(kKey + "\\Later"));
        EXPECT_FALSE(store.flush());
        SettingsStore other;
        EXPECT_TRUE(other.keyExists(kKey + "\\Later"));
    }
    const QStringList said = platform::TakeSettingsNotices();
    EXPECT_EQ(said.size(), 1) << said.join("\n---\n").toStdString();
    const QString one = said.value(0);
    EXPECT_TRUE(one.startsWith("The settings could not be saved: the settings file\n"
                               + QDir::toNativeSeparators(at.path) + "\n"))
        << one.toStdString();
    EXPECT_TRUE(one.contains(c.said)) << one.toStdString();
    EXPECT_TRUE(one.contains(QDir::toNativeSeparators(file))) << one.toStdString();
    EXPECT_TRUE(readAll(file) == before);

    // Once the file can take them, the session's changes reach it.
    unwritable.reset();
    setMode(file, 0644);
    {
        SettingsStore store;
        ASSERT_TRUE(store.setValue(kKey, "w", SettingsValue::fromInt(7)));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(platform::TakeSettingsNotices().isEmpty());
    const QByteArray after = readAll(file);
    EXPECT_TRUE(after.contains("v=int:101")) << after.toStdString();
    EXPECT_TRUE(after.contains("Test\\Later\\%25key=")) << after.toStdString();
    EXPECT_TRUE(after.contains("w=int:7")) << after.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stops, SettingsUnsavedTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<UnsavedCase> &info) {
                             // The case's words run together: "aReadOnlyFile".
                             QString name;
                             bool capital = false;
                             for (const QChar ch : QString::fromLatin1(info.param.name)) {
                                 if (!ch.isLetterOrNumber()) {
                                     capital = true;
                                     continue;
                                 }
                                 name += capital ? ch.toUpper() : ch;
                                 capital = false;
                             }
                             return name.toStdString();
                         });
