// A settings file edited by hand or written by another program, written again by the store: every
// line the program does not change stays as it stood (comments, empty sections, values of other
// kinds, the line breaks and the byte-order mark), and the file is never written larger than the
// store reads.
#include "platform/settings_store.h"

#include "fifo_watchdog.h"
#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::SettingsRoot;
using platform::SettingsStore;
using platform::SettingsValue;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

const QString kTool = QStringLiteral("Software\\Quillmoore\\Tool");

} // namespace

TEST_F(TempEnvironment, AWriteKeepsEveryLineItDoesNotChange)
{
    const QByteArray before = "; Kept by hand\n"
                              "# another kind of comment\n"
                              "top=sz:before any section\n"
                              "[Software]\n"
                              "%25key=\n"
                              "Quillmoore\\%25key=\n"
                              "; the tool's settings\n"
                              "Quillmoore\\Tool\\%25key=\n"
                              "Quillmoore\\Tool\\Colour=colour:0x000000FF\n"
                              "Quillmoore\\Tool\\List=a, b, c\n"
                              "Quillmoore\\Tool\\Gone=int:1\n"
                              "  Quillmoore\\Tool\\Twice = int:1\n"
                              "\n"
                              "[Empty Section]\n"
                              "\n"
                              "[Other Program]   ; trailing words\n"
                              "Picture=@Variant(\\0\\0\\0\\x7f)\n"
                              "\n"
                              "[Software]\n"
                              "Quillmoore\\Tool\\Twice=int:2\n"
                              "; the end\n";
    // A key written twice takes its later line; new keys go to the last section of their group.
    const QByteArray after = "; Kept by hand\n"
                             "# another kind of comment\n"
                             "top=sz:changed\n"
                             "[Software]\n"
                             "%25key=\n"
                             "Quillmoore\\%25key=\n"
                             "; the tool's settings\n"
                             "Quillmoore\\Tool\\%25key=\n"
                             "Quillmoore\\Tool\\Colour=colour:0x0000FF00\n"
                             "Quillmoore\\Tool\\List=a, b, c\n"
                             "  Quillmoore\\Tool\\Twice = int:1\n"
                             "\n"
                             "[Empty Section]\n"
                             "\n"
                             "[Other Program]   ; trailing words\n"
                             "Picture=@Variant(\\0\\0\\0\\x7f)\n"
                             "\n"
                             "[Software]\n"
                             "Quillmoore\\Tool\\Twice=int:3\n"
                             "Quillmoore\\New\\%25key=\n"
                             "Quillmoore\\Tool\\Width=int:4\n"
                             "; the end\n"
                             "\n"
                             "[Fresh]\n"
                             "%25key=\n"
                             "Key\\%25key=\n";
    struct Case
    {
        const char *name;
        QByteArray head; // before the first line
        QByteArray lineBreak;
    };
    const Case cases[] = {
        {"line feeds", {}, "\n"},
        {"carriage returns and line feeds", {}, "\r\n"},
        {"a byte-order mark", "\xEF\xBB\xBF", "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
        const auto form = [&](QByteArray text) { return c.head + text.replace("\n", c.lineBreak); };
        ASSERT_TRUE(writeAll(path, form(before)));
        {
            SettingsStore store;
            ASSERT_TRUE(store.setValue(kTool, "colour", SettingsValue::fromColour(0xFF00)));
            ASSERT_TRUE(store.removeValue(kTool, "Gone"));
            ASSERT_TRUE(store.setValue(kTool, "Twice", SettingsValue::fromInt(3)));
            ASSERT_TRUE(store.setValue(kTool, "Width", SettingsValue::fromInt(4)));
            ASSERT_TRUE(store.createKey("Software\\Quillmoore\\New"));
            ASSERT_TRUE(store.createKey("Fresh\\Key"));
            ASSERT_TRUE(store.setValue("", "top", SettingsValue::fromString("changed")));
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(readAll(path), form(after));
        // Read again from the file, as the next start does.
        SettingsStore reread;
        EXPECT_EQ(reread.value(kTool, "Twice")->as32Bits(), 3u);
        EXPECT_FALSE(reread.value(kTool, "Gone").has_value());
        EXPECT_TRUE(reread.keyExists("fresh\\key"));
        EXPECT_EQ(reread.value("", "TOP")->text, "changed");
        QFile::remove(path);
    }
}

// The largest file the store reads is the largest it writes: changes that would take the file
// past it are not saved, and the file stays as it was, still read.
TEST_F(TempEnvironment, AWriteNeverTakesTheFileBeyondTheLargestRead)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    const QByteArray line = "w=sz:" + QByteArray(1000, 'x') + "\n";
    for (const qint64 room : {qint64(line.size()), qint64(line.size()) - 1}) {
        SCOPED_TRACE(room);
        // Lines of the setting k up to the size wanted, a comment filling the rest.
        const qint64 size = SettingsStore::kMaxFileBytes - room;
        const QByteArray k = "k=sz:" + QByteArray(1000, 'k') + "\n";
        QByteArray bytes = "[Software]\n%25key=\n";
        while (bytes.size() + k.size() + 2 <= size)
            bytes += k;
        bytes += QByteArray(size - bytes.size() - 1, ';') + "\n";
        ASSERT_EQ(bytes.size(), SettingsStore::kMaxFileBytes - room);
        ASSERT_TRUE(writeAll(path, bytes));
        const bool fits = room >= line.size();
        {
            SettingsStore store;
            ASSERT_TRUE(
                store.setValue("Software", "w", SettingsValue::fromString(QString(1000, 'x'))));
            EXPECT_EQ(store.flush(), fits);
        }
        const QByteArray written = readAll(path);
        EXPECT_LE(written.size(), SettingsStore::kMaxFileBytes);
        EXPECT_EQ(written == bytes, !fits);
        SettingsStore reread;
        EXPECT_TRUE(reread.isReadable());
        EXPECT_TRUE(reread.value("Software", "k").has_value());
        QFile::remove(path);
    }
}

// A named pipe where the settings file belongs is never waited on, read or replaced: the store
// goes on with nothing in it and writes nothing.
TEST_F(TempEnvironment, ANamedPipeInPlaceOfTheSettingsFileIsLeftAlone)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(testsupport::MakeFifo(path));
    testsupport::FifoWatchdog watchdog({path});
    {
        SettingsStore store;
        EXPECT_FALSE(store.isReadable());
        EXPECT_FALSE(store.keyExists(kTool));
        EXPECT_FALSE(store.createKey(kTool));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_FALSE(watchdog.Fired()) << "the store waited on the pipe";
    EXPECT_TRUE(testsupport::IsFifo(path));
}
