/*
 * Tests a settings store that keeps backslash-separated keys and typed values in an INI file under
 * the config home that the TempEnvironment fixture provides. Most tests write through one
 * SettingsStore, let it go out of scope, and read through a new one, so each value makes a round
 * trip through the file. SettingsWriteHold objects defer the writes of stores that end while a
 * hold lives, and WaitForWrites is called before the file is inspected. Tests that need other
 * processes start this same program again with two environment variables and a filter that selects
 * only SettingsStoreHelperProcess.Run. finishHelper then takes the success line it prints as proof
 * that its body ran.
 */
#include "comma_decimal_locale.h"
#include "platform/settings_store.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSettings>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <sys/stat.h>

using platform::SettingsFont;
using platform::SettingsKind;
using platform::SettingsRoot;
using platform::SettingsStatus;
using platform::SettingsStore;
using platform::SettingsValue;

namespace {

// Several levels deep, so createKey has to make each missing level; later tests check that the
// parents still exist after this key is deleted.
const QString kKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Test");

// Compares the object representations, so -0.0 and 0.0 count as different values, where == would
// call them equal.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Only a pair of doubles is compared by bits. Any other pair, mixed kinds included, goes to
// SettingsValue's own operator==.
bool sameValue(const SettingsValue &a, const SettingsValue &b)
{
    if (a.kind == SettingsKind::Double && b.kind == SettingsKind::Double)
        return sameBits(a.real, b.real);
    return a == b;
}

// The store's folder may not exist yet in a fresh config home, so it is made first. An ASSERT
// inside a void helper returns only from the helper, so after a failed open the caller goes on
// with a recorded failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly | QFile::Truncate));
    file.write(bytes);
}

// The file's device and inode: a file put in the place of another, while the other still
// existed, differs from it.
using FileIdentity = std::pair<dev_t, ino_t>;
// Returns nullopt when stat fails, for example when no file is there, so comparing two results
// also tells a missing file from a present one.
std::optional<FileIdentity> identityOf(const QString &path)
{
    // Value-initialised, so the fields are zero even though only stat fills them.
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity(status.st_dev, status.st_ino);
}

// Runs this test program again as a helper process (see SettingsStoreHelperProcess below).
int runHelper(const QString &mode, const QString &configHome, QProcess &process)
{
    // Starts from the full environment of this process, so the child keeps everything else, and
    // adds the helper's mode and the config home it must use.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMISCOPE_SETTINGS_HELPER"), mode);
    environment.insert(QStringLiteral("LUMISCOPE_SETTINGS_HELPER_CONFIG"), configHome);
    process.setProcessEnvironment(environment);
    // Merged channels let finishHelper read stdout and stderr as one output for its checks and
    // failure messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs the current executable again, restricted to the helper test, which reads its mode from
    // the environment.
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=SettingsStoreHelperProcess.Run")});
    // 0 means started and -1 means not started; callers compare the result with 0, and the process
    // object stays with the caller for finishHelper.
    return process.waitForStarted() ? 0 : -1;
}

// What a helper prints when its body ran to the end without a failure: a filter that matches
// no test (a renamed helper) exits 0 too, and must not pass for a helper that did its work.
constexpr char kHelperDone[] = "settings helper done: ";

// Waits up to 60000 ms. A timeout or a crash reports whatever was printed and gives -1.
int finishHelper(QProcess &process)
{
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << process.readAll().toStdString();
        return -1;
    }
    // Read only after the process finished, so the output holds everything the helper printed, its
    // success line included.
    const QByteArray output = process.readAll();
    if (process.exitCode() != 0)
        ADD_FAILURE() << output.toStdString();
    else if (!output.contains(kHelperDone))
        ADD_FAILURE() << "the helper did not run to its end: " << output.toStdString();
    // The exit code is returned only when the success line is present. An exit code of 0 without
    // that line, as from a filter that matched nothing, gives -1 and fails the caller's ASSERT_EQ
    // against 0.
    return output.contains(kHelperDone) ? process.exitCode() : -1;
}

} // namespace

TEST_F(TempEnvironment, SettingsFileLivesUnderTheConfigHome)
{
    // The path is fixed relative to the fixture's config home, so other tests can find the file by
    // SettingsStore::filePath alone.
    EXPECT_EQ(SettingsStore::filePath(SettingsRoot::CurrentUser),
              env().configHome() + "/Quillmoore/registry.ini");
    {
        // Scoped, so the store ends before the file's existence is checked.
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(1)));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(QFileInfo::exists(env().configHome() + "/Quillmoore/registry.ini"));
}

// Some states are written on every open of a model: writing what the file holds already leaves
// the file as it is.
TEST_F(TempEnvironment, WritingTheValueAlreadyStoredLeavesTheFileUntouched)
{
    // The path is taken once, because the identity check compares the same path before and after
    // each store.
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "Ortho", SettingsValue::fromInt(1)));
        ASSERT_TRUE(store.flush());
    }
    // A write replaces the file with a new one, made while the old one still exists: the file's
    // identity tells a write from none, where two writes within one tick of the file system's
    // clock leave the same modification time.
    const std::optional<FileIdentity> written = identityOf(path);
    ASSERT_TRUE(written.has_value());
    {
        SettingsStore store;
        // The name differs from the stored one only in case, and names match without regard to
        // case. The data is the same 1, so nothing changes and the file must keep its identity.
        ASSERT_TRUE(store.setValue(kKey, "ortho", SettingsValue::fromInt(1)));
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(identityOf(path), written);
    {
        SettingsStore store;
        // The same name with new data does change the file, which shows that the unchanged
        // identity above was not a write that the check missed.
        ASSERT_TRUE(store.setValue(kKey, "Ortho", SettingsValue::fromInt(0)));
        ASSERT_TRUE(store.flush());
    }
    EXPECT_NE(identityOf(path), written);
    SettingsStore store;
    EXPECT_EQ(store.value(kKey, "Ortho")->as32Bits(), 0u);
    // A single name shows that the lower-case spelling did not add a second entry.
    EXPECT_EQ(store.valueNames(kKey)->size(), 1);
}

// An open records the drawing aids' states, and its first picture does not wait for the disk:
// while a hold lives, a store that goes leaves its changes unwritten (this process sees them
// at once), and the end of the last hold writes them.
TEST_F(TempEnvironment, ChangesOfAStoreThatGoesDuringAHoldAreWrittenWhenTheHoldEnds)
{
    using platform::SettingsWriteHold;
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // Looks for the name in the raw bytes, so it sees only what has reached the disk, not what the
    // stores of this process hold.
    auto fileHolds = [&](const char *name) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(name);
    };
    {
        // No hold exists yet, so this store's end writes at once, as the next line checks.
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "Grid", SettingsValue::fromInt(1)));
    }
    ASSERT_TRUE(fileHolds("Grid"));
    // Two holds are nested, so the writes wait for the last one to end, not the first.
    auto outer = std::make_unique<SettingsWriteHold>();
    auto inner = std::make_unique<SettingsWriteHold>();
    {
        SettingsStore store;
        ASSERT_TRUE(store.setValue(kKey, "Ortho", SettingsValue::fromInt(1)));
        ASSERT_TRUE(store.setValue(kKey, "Grid", SettingsValue::fromInt(0)));
    }
    {
        SettingsStore store;
        ASSERT_TRUE(store.setValue(kKey, "Snap", SettingsValue::fromInt(1)));
    }
    // Neither name is on disk while the holds live, though both stores have already ended.
    EXPECT_FALSE(fileHolds("Ortho"));
    EXPECT_FALSE(fileHolds("Snap"));
    {
        // A new store in this process sees the kept changes, and Grid shows the later 0, not the 1
        // still in the file.
        SettingsStore store;
        EXPECT_EQ(store.value(kKey, "Ortho")->as32Bits(), 1u);
        EXPECT_EQ(store.value(kKey, "Grid")->as32Bits(), 0u);
    }
    // The outer hold still lives, so releasing the inner one writes nothing.
    inner.reset();
    EXPECT_FALSE(fileHolds("Snap"));
    outer.reset();
    // The write started by the last hold's end may run on another thread, so the test waits for it
    // before reading the file.
    SettingsWriteHold::WaitForWrites();
    EXPECT_TRUE(fileHolds("Ortho"));
    EXPECT_TRUE(fileHolds("Snap"));

    // Another process reads what the hold's end wrote.
    QSettings file(path, QSettings::IniFormat);
    // A reader other than the store parses the file as INI and finds a single top-level group.
    EXPECT_EQ(file.childGroups().size(), 1);
    SettingsStore store;
    EXPECT_EQ(store.value(kKey, "Grid")->as32Bits(), 0u);
    EXPECT_EQ(store.value(kKey, "Snap")->as32Bits(), 1u);
}

// The program's end waits for the writes, and writes what a hold still alive keeps.
TEST_F(TempEnvironment, WaitingForTheWritesWritesWhatALivingHoldKeeps)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // This hold is never released in the test body, so only WaitForWrites can write the kept
    // value.
    platform::SettingsWriteHold hold;
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "Ortho", SettingsValue::fromInt(1)));
    }
    // Nothing has been written yet, not even the key that createKey made.
    EXPECT_FALSE(QFileInfo::exists(path));
    platform::SettingsWriteHold::WaitForWrites();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Ortho"));
}

// An explicit flush during a hold writes at once.
TEST_F(TempEnvironment, AFlushDuringAHoldWritesAtOnce)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // The hold lives through the whole test, yet the flush puts the value on disk at once.
    platform::SettingsWriteHold hold;
    SettingsStore store;
    ASSERT_TRUE(store.createKey(kKey));
    ASSERT_TRUE(store.setValue(kKey, "Ortho", SettingsValue::fromInt(1)));
    ASSERT_TRUE(store.flush());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Ortho"));
}

TEST_F(TempEnvironment, ReadsNeverCreateTheFileOrAKey)
{
    {
        SettingsStore store;
        // Starts as Ok so the check below shows that value() set NotFound itself.
        SettingsStatus status = SettingsStatus::Ok;
        EXPECT_FALSE(store.keyExists(kKey));
        EXPECT_FALSE(store.value(kKey, "v", &status).has_value());
        EXPECT_EQ(status, SettingsStatus::NotFound);
        EXPECT_FALSE(store.subKeyNames(kKey).has_value());
        EXPECT_FALSE(store.valueNames(kKey).has_value());
        // setValue on a missing key fails rather than creating the key.
        EXPECT_FALSE(store.setValue(kKey, "v", SettingsValue::fromInt(1)));
        // A flush with nothing to write still reports success and makes no file.
        EXPECT_TRUE(store.flush());
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::filePath(SettingsRoot::CurrentUser)));
}

TEST_F(TempEnvironment, EveryKindKeepsItsTypeAndValueThroughTheFile)
{
    // The face holds a comma and quotes, and the height is negative, so the stored form of a font
    // must escape its separators and keep signs.
    SettingsFont font;
    font.face = QStringLiteral("Times, New \"Roman\"");
    font.height = -13;
    font.weight = 700;
    font.italic = true;
    font.underline = true;
    font.charset = 161;
    font.escapement = 900;

    // Covers the limits of each kind: both ends of int32, all bits of a dword, a colour with a
    // high byte set, doubles from denormal to infinity including -0.0, strings with separators,
    // newline, tab, non-ASCII and 1000 characters, text that looks like a stored form, and empty
    // and non-empty binary.
    const std::vector<SettingsValue> values = {
        SettingsValue::fromInt(0),
        SettingsValue::fromInt(-1),
        SettingsValue::fromInt(std::numeric_limits<std::int32_t>::min()),
        SettingsValue::fromInt(std::numeric_limits<std::int32_t>::max()),
        SettingsValue::fromDword(0xFFFFFFFFu),
        SettingsValue::fromColour(0x00FF8040u),
        SettingsValue::fromColour(0x02000000u),
        SettingsValue::fromDouble(0.1),
        SettingsValue::fromDouble(-0.0),
        SettingsValue::fromDouble(1234567.890625),
        SettingsValue::fromDouble(std::numeric_limits<double>::max()),
        SettingsValue::fromDouble(-std::numeric_limits<double>::max()),
        SettingsValue::fromDouble(std::numeric_limits<double>::denorm_min()),
        SettingsValue::fromDouble(std::numeric_limits<double>::infinity()),
        SettingsValue::fromString(QString()),
        SettingsValue::fromString(QStringLiteral("  padded, with \"quotes\", ; = and \\ ")),
        SettingsValue::fromString(QStringLiteral("@starts with at\nsecond line\ttab")),
        SettingsValue::fromString(QStringLiteral("Ünïcödé σ₁ – 応力")),
        SettingsValue::fromString(QString(1000, QLatin1Char('x'))),
        SettingsValue::fromString(QStringLiteral("int:5")),
        SettingsValue::fromExpandString(QStringLiteral("%TEMP%\\Quillmoore")),
        SettingsValue::fromBinary(QByteArray()),
        SettingsValue::fromBinary(QByteArray("\x00\x01\xFE\xFF", 4)),
        SettingsValue::fromFont(font),
    };

    // Numbers must not follow the user's locale (a comma-decimal one here).
    std::optional<CommaDecimalLocale> comma(std::in_place);
    {
        // Each value is stored under its index as its name, and the store's end writes them all.
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(store.setValue(kKey, QString::number(i), values[i]));
    }
    {
        SettingsStore store;
        for (size_t i = 0; i < values.size(); ++i) {
            // The trace carries the encoded form, so a failure names the value that did not come
            // back.
            SCOPED_TRACE(values[i].encode().toStdString());
            const auto read = store.value(kKey, QString::number(i));
            ASSERT_TRUE(read.has_value());
            // sameValue compares doubles by bits, so -0.0 must come back as -0.0 and not as 0.0.
            EXPECT_TRUE(sameValue(*read, values[i])) << read->encode().toStdString();
        }
    }
    // The NaN check below goes through encode and decode without the file. isnan accepts any NaN
    // bit pattern, so it is kept apart from the bit-exact loop above.
    comma.reset();

    const auto nan = SettingsValue::decode(
        SettingsValue::fromDouble(std::numeric_limits<double>::quiet_NaN()).encode());
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(nan->real));
}

// Each entry is a stored form that decode must refuse: no tag, an unknown tag, empty, non-numeric
// or out-of-range numbers, a comma decimal, bad hex or a bad length for binary and colour, a font
// with too few or badly typed fields, and a tag written in upper case.
TEST(SettingsValueDecode, DamagedStoredFormsAreRefused)
{
    const char *damaged[] = {
        "",
        "no tag at all",
        "unknown:1",
        "int:",
        "int:seven",
        "int:99999999999",
        "int:1.5",
        "dword:-1",
        "colour:123",
        "colour:0xZZ",
        "colour:0x1FFFFFFFF",
        "double:",
        "double:1,5",
        "double:1.5x",
        "binary:abc",
        "binary:zz",
        "font:1,2,3",
        "font:-12,400,2,0,0,0,Arial",
        "font:-12,bold,0,0,0,0,Arial",
        "SZ:upper-case tag",
    };
    // The text is streamed with each failure, so the message shows which form was accepted.
    for (const char *text : damaged)
        EXPECT_FALSE(SettingsValue::decode(QString::fromUtf8(text)).has_value()) << text;
}

TEST(SettingsValueWidth, ReadersTakeOnlyDataOfTheirWidth)
{
    // Reads the int's bits without its sign, so -2 gives 0xFFFFFFFE.
    EXPECT_EQ(SettingsValue::fromInt(-2).as32Bits(), 0xFFFFFFFEu);
    EXPECT_EQ(SettingsValue::fromDword(7).as32Bits(), 7u);
    EXPECT_EQ(SettingsValue::fromColour(0x123456).as32Bits(), 0x123456u);
    // Binary data of exactly four bytes is taken, the first byte lowest, so 01 02 00 00 gives
    // 0x201. Two bytes give no value.
    EXPECT_EQ(SettingsValue::fromBinary(QByteArray("\x01\x02\x00\x00", 4)).as32Bits(), 0x201u);
    EXPECT_FALSE(SettingsValue::fromBinary(QByteArray("\x01\x02", 2)).as32Bits());
    // Doubles and strings are not reinterpreted as 32-bit data, even when the text is a number.
    EXPECT_FALSE(SettingsValue::fromDouble(1.0).as32Bits());
    EXPECT_FALSE(SettingsValue::fromString("1").as32Bits());
    EXPECT_EQ(SettingsValue::fromDouble(2.5).asDouble(), 2.5);
    // asDouble takes a double or eight bytes of binary data; an int or four bytes give no value.
    EXPECT_EQ(SettingsValue::fromBinary(QByteArray("\0\0\0\0\0\0\x04\x40", 8)).asDouble(), 2.5);
    EXPECT_FALSE(SettingsValue::fromInt(1).asDouble());
    EXPECT_FALSE(SettingsValue::fromBinary(QByteArray(4, '\0')).asDouble());
}

TEST_F(TempEnvironment, NamesMatchWithoutRegardToCaseAndKeepTheCaseTheyWereCreatedWith)
{
    SettingsStore store;
    ASSERT_TRUE(store.createKey("Software\\Quillmoore\\DataTips"));
    // Differs from the first path only in case, so it reuses the existing levels and adds only
    // Snap.
    ASSERT_TRUE(store.createKey("SOFTWARE\\quillmoore\\Snap"));
    // The existing level keeps the spelling of the first createKey, not the upper-case one given
    // later.
    EXPECT_EQ(store.subKeyNames("software"), QStringList {"Quillmoore"});
    EXPECT_EQ(store.subKeyNames("Software\\QUILLMOORE"), QStringList({"DataTips", "Snap"}));

    ASSERT_TRUE(store.setValue("software\\quillmoore\\datatips", "State",
                               SettingsValue::fromString("Off")));
    // Matches the existing State, so the name keeps its first spelling while the data becomes Max.
    ASSERT_TRUE(store.setValue("Software\\Quillmoore\\DataTips", "STATE",
                               SettingsValue::fromString("Max")));
    EXPECT_EQ(store.valueNames("Software\\Quillmoore\\DataTips"), QStringList {"State"});
    EXPECT_EQ(store.value("Software\\Quillmoore\\DataTips", "state")->text, "Max");
}

// However many names a key holds, one spelled in another case is found, and the first of its
// spellings is taken; a name of no spelling is not. Keys and values of escaped names too.
TEST_F(TempEnvironment, NamesMatchWithoutRegardToCaseAmongManyNames)
{
    // Hand-written bytes, with 300 values and 300 sub-keys, to check lookups among many names
    // rather than a few.
    QByteArray bytes = "[Software]\n%25key=\nQuillmoore\\%25key=\n";
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "Quillmoore\\Value" + n + "=int:" + n + "\nQuillmoore\\Key" + n
            + "\\%25key=\nQuillmoore\\Key" + n + "\\v=int:" + n + "\n";
    }
    // VALUE7 is added after Value7 in the file, yet by character code it sorts before it, and its
    // 1007 is the value expected below. The other two lines hold names in escaped form.
    bytes += "Quillmoore\\VALUE7=int:1007\nQuillmoore\\100%25%2525=int:100\n"
             "Quillmoore\\a%252Fb\\%25key=\n";
    writeFile(SettingsStore::filePath(SettingsRoot::CurrentUser), bytes);
    SettingsStore store;
    const QString key = "software\\QUILLMOORE";
    for (const int i : {0, 123, 299}) {
        SCOPED_TRACE(i);
        const QString n = QString::number(i);
        EXPECT_EQ(store.value(key, "value" + n)->as32Bits(), std::uint32_t(i));
        EXPECT_TRUE(store.keyExists(key + "\\KEY" + n));
        EXPECT_EQ(store.value(key + "\\kEy" + n, "V")->as32Bits(), std::uint32_t(i));
    }
    EXPECT_EQ(store.value(key, "value7")->as32Bits(), 1007u) << "VALUE7 comes before Value7";
    // The value name is given unescaped and found from its escaped form in the file.
    EXPECT_EQ(store.value(key, "100%%")->as32Bits(), 100u);
    EXPECT_TRUE(store.keyExists(key + "\\A/B"));
    SettingsStatus status = SettingsStatus::Ok;
    // 300 is one past the names written, so the lookup fails with NotFound rather than matching a
    // nearby name.
    EXPECT_FALSE(store.value(key, "value300", &status).has_value());
    EXPECT_EQ(status, SettingsStatus::NotFound);
    EXPECT_FALSE(store.keyExists(key + "\\Key300"));
    // Value1 is a value, not a key, so keyExists does not find it.
    EXPECT_FALSE(store.keyExists(key + "\\Value1"));
}

// A file written by hand or by another program may hold groups without the entry that marks a
// key: such a group is a key all the same, found in any case and written to like any other.
TEST_F(TempEnvironment, GroupsWithoutTheirKeyMarkerAreKeysAllTheSame)
{
    const QString file = SettingsStore::filePath(SettingsRoot::CurrentUser);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Group written in QSettings' slash form with the space percent-escaped, and with no key
        // marker on any level.
        out.write("[Software/Quillmoore/Vexelo%206.0/Lumiscope/DataTips]\n"
                  "DataTipState=sz:Off\n");
    }
    const QString key = "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\DataTips";
    {
        SettingsStore store;
        // Levels that exist only as parts of the group path still count as keys.
        EXPECT_TRUE(store.keyExists("software\\quillmoore"));
        EXPECT_TRUE(store.keyExists(key.toUpper()));
        EXPECT_EQ(store.subKeyNames("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope"),
                  QStringList {"DataTips"});
        ASSERT_TRUE(store.value(key.toLower(), "datatipstate").has_value());
        EXPECT_EQ(store.value(key, "DataTipState")->text, "Off");
        // Written through a lower-case path, it lands in the existing group rather than a new one,
        // as the names reread below show.
        ASSERT_TRUE(store.setValue(key.toLower(), "SnapState", SettingsValue::fromString("Grid")));
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again;
    EXPECT_EQ(again.valueNames(key), QStringList({"DataTipState", "SnapState"}));
    EXPECT_EQ(again.value(key, "snapstate")->text, "Grid");
}

TEST_F(TempEnvironment, EmptyNamesBetweenSeparatorsAreIgnored)
{
    SettingsStore store;
    // Leading, trailing and doubled backslashes give empty names, which are dropped, leaving the
    // two levels A and B.
    ASSERT_TRUE(store.createKey("\\A\\\\B\\"));
    EXPECT_TRUE(store.keyExists("A\\B"));
    EXPECT_EQ(store.subKeyNames(""), QStringList {"A"});
    // The empty path is the root, which always exists.
    EXPECT_TRUE(store.keyExists(""));
}

TEST_F(TempEnvironment, EscapedTextNeverNestsKeysAndNamesComeBackUnchanged)
{
    // Each text holds a separator, a percent escape, a word INI may treat specially, or INI
    // punctuation.
    const QStringList texts = {"a/b",   "a\\b", "\\",   "/",        "%2F",     "%5C",
                               "100 %", "%25",  "%key", "%default", "General", "x=y;[z]"};
    SettingsStore store;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString name = SettingsStore::escapeKeyName(text);
        // An escaped name holds no separator, so it can never be split into nested keys.
        EXPECT_FALSE(name.contains('\\'));
        EXPECT_FALSE(name.contains('/'));
        EXPECT_EQ(SettingsStore::unescapeKeyName(name), text);

        // Each text gets its own parent, named by its index, so subKeyNames below must list
        // exactly one name.
        const QString parent = kKey + "\\" + QString::number(texts.indexOf(text));
        ASSERT_TRUE(store.createKey(parent + "\\" + name));
        EXPECT_EQ(store.subKeyNames(parent), QStringList {name});
        // The escaped name made one level with no children, not a chain of levels.
        EXPECT_EQ(store.subKeyNames(parent + "\\" + name), QStringList {});

        // Value names are any text at all, '\' and '/' included.
        ASSERT_TRUE(store.setValue(parent, text, SettingsValue::fromString(text)));
        EXPECT_EQ(store.valueNames(parent), QStringList {text});
        EXPECT_EQ(store.value(parent, text)->text, text);
    }
    // The empty string is a valid value name, distinct from having no value.
    ASSERT_TRUE(store.setValue(kKey, QString(), SettingsValue::fromInt(3)));
    EXPECT_EQ(store.value(kKey, QString())->as32Bits(), 3u);
    EXPECT_TRUE(store.valueNames(kKey)->contains(QString()));
}

TEST_F(TempEnvironment, DeletingAKeyNeedsItToExistWithoutSubKeys)
{
    SettingsStore store;
    ASSERT_TRUE(store.createKey(kKey + "\\Child"));
    ASSERT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(1)));
    // Fails because the key still has a sub-key; values alone do not block deletion, as the later
    // successful delete shows.
    EXPECT_FALSE(store.deleteKey(kKey));
    EXPECT_FALSE(store.deleteKey(kKey + "\\Missing"));
    // The root cannot be deleted.
    EXPECT_FALSE(store.deleteKey(""));
    EXPECT_TRUE(store.deleteKey(kKey + "\\Child"));
    EXPECT_TRUE(store.deleteKey(kKey));
    EXPECT_FALSE(store.keyExists(kKey));
    // Only the deleted key goes, and its parent stays.
    EXPECT_TRUE(store.keyExists("Software\\Quillmoore"));
    // The value went with the deleted key, so there is nothing left to remove.
    EXPECT_FALSE(store.removeValue(kKey, "v"));
}

// A key may hold a value and a sub-key of one name: each goes alone.
TEST_F(TempEnvironment, AValueAndASubKeyOfOneNameAreRemovedApart)
{
    // The same setup is run twice, removing the value in one round and deleting the sub-key in the
    // other.
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value ? "the value removed" : "the sub-key deleted");
        {
            SettingsStore store;
            ASSERT_TRUE(store.createKey(kKey + "\\Same"));
            ASSERT_TRUE(store.setValue(kKey, "Same", SettingsValue::fromInt(1)));
            ASSERT_TRUE(store.setValue(kKey + "\\Same", "inside", SettingsValue::fromInt(2)));
            // The store ends at the brace, so the checks below use a new store.
            ASSERT_TRUE(value ? store.removeValue(kKey, "Same") : store.deleteKey(kKey + "\\Same"));
        }
        SettingsStore store;
        EXPECT_EQ(store.value(kKey, "Same").has_value(), !value);
        EXPECT_EQ(store.keyExists(kKey + "\\Same"), value);
        EXPECT_EQ(store.value(kKey + "\\Same", "inside").has_value(), value);
        // Removed so that the second round starts without the first round's key.
        QFile::remove(SettingsStore::filePath(SettingsRoot::CurrentUser));
    }
}

TEST_F(TempEnvironment, DamagedSettingsFileGivesDefaultsAndIsRewrittenOnTheNextSave)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // Each entry is a different kind of corruption; none may hold a readable v or w under the top
    // key.
    const QByteArray damaged[] = {
        QByteArray("\x00\xFF\xFE\x01garbage\x00\n\x7F\x80", 13),
        QByteArray("[Software\nv=int:1x\n[[[\n=\n==\n\\\\\n"),
        QByteArray("[Software]\n%25key=\nv=sz:a, b\nw=@Variant(\\0\\0\\0\\x7f\\0\\0)\n"),
        QByteArray("[Software]\n%25key=\nv=int:12abc\nw=\"unterminated\n"),
        QByteArray(100000, '[') + QByteArray(100000, 'x'),
        QByteArray("\xEF\xBB\xBF[Software]\n%25key=\nv=colour:0x\xC3\x28\n"),
    };
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        writeFile(path, bytes);
        {
            SettingsStore store;
            SettingsStatus status = SettingsStatus::Ok;
            EXPECT_FALSE(store.value("Software", "v", &status).has_value());
            EXPECT_FALSE(store.value("Software", "w").has_value());
            // The results are not checked: listing must simply return on damaged input.
            store.subKeyNames("");
            store.valueNames("Software");
            ASSERT_TRUE(store.createKey(kKey));
            ASSERT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(9)));
            // The next save replaces the damaged content, so the reread below finds the new value.
            EXPECT_TRUE(store.flush());
        }
        SettingsStore reread;
        ASSERT_TRUE(reread.value(kKey, "v").has_value());
        EXPECT_EQ(reread.value(kKey, "v")->as32Bits(), 9u);
        // Removed so that each round starts from its own damaged bytes alone.
        QFile::remove(path);
    }
}

TEST_F(TempEnvironment, SettingsThatDoNotParseAreKeptAsideBeforeTheFileIsWrittenAgain)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // The bytes come from a fixed seed, so each run makes the same garbage and the kept copy can
    // be compared byte for byte.
    QByteArray garbage(65536, '\0');
    quint32 seed = 1;
    for (char &byte : garbage) {
        seed = seed * 1103515245u + 12345u;
        byte = char((seed >> 16) & 0xFF);
    }
    writeFile(path, garbage);
    const auto keptAside = [&] {
        return QDir(QFileInfo(path).path())
            .entryList({QFileInfo(path).fileName() + ".unreadable-*"}, QDir::Files);
    };
    {
        SettingsStore reader;
        // The reader reads the garbage first, before any write replaces it.
        reader.value("Software", "v");
        SettingsStore writer;
        ASSERT_TRUE(writer.createKey(kKey));
        // Nothing is moved while only reading.
        EXPECT_EQ(keptAside(), QStringList());
        ASSERT_TRUE(writer.setValue(kKey, "v", SettingsValue::fromInt(9)));
        EXPECT_TRUE(writer.flush());
        // A second store that read the same file writes after the first: the new file stays.
        ASSERT_TRUE(reader.setValue(kKey, "w", SettingsValue::fromInt(4)));
        EXPECT_TRUE(reader.flush());
    }
    const QStringList aside = keptAside();
    // Exactly one kept-aside copy, holding the original garbage unchanged.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).path() + "/" + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    SettingsStore reread;
    EXPECT_EQ(reread.value(kKey, "v")->as32Bits(), 9u);
    EXPECT_EQ(reread.value(kKey, "w")->as32Bits(), 4u);
}

TEST_F(TempEnvironment, UnreadableSettingsFileGivesDefaultsAndIsNeverReplaced)
{
    // A folder where the file should be cannot be read, even by root.
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    // A folder in place of the file cannot be read as a file, even by root, which file permissions
    // alone would not guarantee.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    {
        SettingsStore store;
        SettingsStatus status = SettingsStatus::Ok;
        EXPECT_FALSE(store.isReadable());
        // The root is reported as existing even though nothing could be read.
        EXPECT_TRUE(store.keyExists(""));
        EXPECT_FALSE(store.value("", "v", &status).has_value());
        EXPECT_EQ(status, SettingsStatus::Unreadable);
        // Writes are refused, so the unreadable path is never replaced.
        EXPECT_FALSE(store.createKey(kKey));
        EXPECT_FALSE(store.setValue("", "v", SettingsValue::fromInt(1)));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

namespace {

// Collects the warnings logged while it lives.
class WarningLog
{
public:
    // Keeps the previous handler and restores it on destruction. Warnings are collected, not
    // passed on, while the log lives.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    // A static list is shared by every WarningLog, so a test clears it before use.
    static QStringList &lines()
    {
        static QStringList logged;
        return logged;
    }

private:
    // Only warnings are kept; other message types are dropped.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines().append(text);
    }
    QtMessageHandler m_previous = nullptr;
};

// The usual settings with a value under kKey, then a group of its own that takes the file past
// the size that is read.
QByteArray writeOversizedFile(const QString &path)
{
    {
        SettingsStore store;
        EXPECT_TRUE(store.createKey(kKey));
        EXPECT_TRUE(store.setValue(kKey, "v", SettingsValue::fromInt(5)));
        EXPECT_TRUE(store.flush());
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // A separate group is added after the usual content, so the store's own value sits in the part
    // of the file below the size limit.
    QByteArray bytes = file.readAll() + "\n[Flood]\n";
    file.close();
    bytes.reserve(SettingsStore::kMaxFileBytes + 4096);
    // Stops at the first size above kMaxFileBytes, so the file is always larger than the limit, by
    // at most one line.
    for (int i = 0; bytes.size() <= SettingsStore::kMaxFileBytes; ++i)
        bytes += "key" + QByteArray::number(i) + "=sz:a value of the flood\n";
    writeFile(path, bytes);
    return bytes;
}

} // namespace

TEST_F(TempEnvironment, OversizedSettingsFileIsKeptAsideUnreadAndTheStoreStartsEmpty)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    const QByteArray bytes = writeOversizedFile(path);
    WarningLog::lines().clear();
    {
        WarningLog log;
        SettingsStore store;
        // Too large to read is not reported as unreadable: the store starts empty and accepts
        // writes.
        EXPECT_TRUE(store.isReadable());
        // Even kKey, within the first part of the file, is not found, so the oversized file was
        // not partly read.
        EXPECT_FALSE(store.keyExists(kKey));
        EXPECT_FALSE(store.value(kKey, "v").has_value());
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "w", SettingsValue::fromInt(7)));
        EXPECT_TRUE(store.flush());
    }
    const QStringList aside
        = QDir(QFileInfo(path).path())
              .entryList({QFileInfo(path).fileName() + ".unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).path() + "/" + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == bytes);
    // One warning names the kept-aside file, so the log tells where the old settings went.
    EXPECT_EQ(WarningLog::lines().filter(aside.front()).size(), 1) << "the log names where it is";
    // The new file holds only what this store wrote, far below the oversized content.
    EXPECT_LT(QFileInfo(path).size(), 4096);
    SettingsStore reread;
    EXPECT_EQ(reread.value(kKey, "w")->as32Bits(), 7u);
}

TEST_F(TempEnvironment, OversizedSettingsFileThatCannotBeKeptAsideIsNeitherReadNorReplaced)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    const QByteArray bytes = writeOversizedFile(path);
    const QString folder = QFileInfo(path).path();
    // With the write bit gone from the folder, the file cannot be renamed aside.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root or some file systems allow the rename anyway; the probe detects that, restores the name
    // and the folder's permissions, and skips the test.
    if (QFile::rename(path, path + ".probe")) {
        QFile::rename(path + ".probe", path);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "a read-only folder is writable to this user";
    }
    {
        SettingsStore store;
        // The file can be neither read nor kept aside, so the store reports it as unreadable and
        // refuses writes.
        EXPECT_FALSE(store.isReadable());
        EXPECT_FALSE(store.value(kKey, "v").has_value());
        EXPECT_FALSE(store.createKey(kKey));
        EXPECT_FALSE(store.removeValue("", "v"));
        EXPECT_TRUE(store.flush());
    }
    // Write permission is restored before the size check, so the fixture can clean up the folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The same size shows the oversized file was left in place.
    EXPECT_EQ(QFileInfo(path).size(), bytes.size());
}

TEST_F(TempEnvironment, SeparateRootsLiveInSeparateFiles)
{
    {
        // A store opened on another root; its createKey must not show up under CurrentUser.
        SettingsStore machine(SettingsRoot::LocalMachine);
        ASSERT_TRUE(machine.createKey(kKey));
    }
    SettingsStore user(SettingsRoot::CurrentUser);
    EXPECT_FALSE(user.keyExists(kKey));
    EXPECT_TRUE(QFileInfo::exists(SettingsStore::filePath(SettingsRoot::LocalMachine)));
}

TEST_F(TempEnvironment, AStoreSeesWhatAnotherProcessFlushedAfterItsNextFlush)
{
    SettingsStore store;
    ASSERT_TRUE(store.createKey(kKey));
    // The key is on disk before the helper starts, and this store holds its own view of the file.
    ASSERT_TRUE(store.flush());
    // The helper has not run yet, so no value named writer0 exists.
    EXPECT_FALSE(store.value(kKey, "writer0").has_value());

    QProcess process;
    // The helper is told to write as writer0, and its last store, which ends without a flush, sets
    // writer0 to done.
    ASSERT_EQ(runHelper("writer0", env().configHome(), process), 0);
    ASSERT_EQ(finishHelper(process), 0);

    // This store sees the helper's values only after its own next flush.
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.value(kKey, "writer0").has_value());
    EXPECT_EQ(store.value(kKey, "writer0")->text, "done");
}

TEST_F(TempEnvironment, AWriteKeepsAnotherWritersChangeThatLeftSizeAndTimeAlike)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "a", SettingsValue::fromInt(1)));
    }
    SettingsStore store;
    ASSERT_EQ(store.value(kKey, "a")->as32Bits(), 1u);

    // Another writer changes the file within the same millisecond, to the same size.
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.contains("a=int:1"));
    // Same length, so the file's size is unchanged too.
    bytes.replace("a=int:1", "a=int:2");
    writeFile(path, bytes);
    ASSERT_TRUE(file.open(QFile::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    // Size and modification time now both match what the store last saw, although the content
    // differs.
    ASSERT_EQ(QFileInfo(path).lastModified(), modified);

    ASSERT_TRUE(store.setValue(kKey, "b", SettingsValue::fromInt(3)));
    ASSERT_TRUE(store.flush());
    // The store's flush kept the other writer's 2 for a, and its own b.
    EXPECT_EQ(store.value(kKey, "a")->as32Bits(), 2u);
    EXPECT_EQ(store.value(kKey, "b")->as32Bits(), 3u);
}

TEST_F(TempEnvironment, ProcessesWritingAtTheSameTimeKeepEachOthersValues)
{
    // The four helpers run at the same time, each doing ten separate create, set and flush cycles.
    constexpr int writers = 4;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < writers; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        ASSERT_EQ(
            runHelper(QStringLiteral("writer%1").arg(i), env().configHome(), *processes.back()), 0);
    }
    // Started together, waited for in order, so their writes can overlap.
    for (auto &process : processes)
        ASSERT_EQ(finishHelper(*process), 0);

    SettingsStore store;
    for (int i = 0; i < writers; ++i) {
        for (int n = 0; n < 10; ++n) {
            const auto value = store.value(kKey, QStringLiteral("writer%1-%2").arg(i).arg(n));
            ASSERT_TRUE(value.has_value()) << i << " " << n;
            // Each helper writes index*100+n, for example 304 for writer3 in its fifth cycle, so a
            // swapped or lost value shows up.
            EXPECT_EQ(value->as32Bits(), static_cast<std::uint32_t>(i * 100 + n));
        }
    }
}

// Not a test of its own: the body of the helper processes started by the tests above.
TEST(SettingsStoreHelperProcess, Run)
{
    const QString mode = qEnvironmentVariable("LUMISCOPE_SETTINGS_HELPER");
    // Skipped in a normal run; only a process started by runHelper has the mode set.
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a helper process";
    // Points the helper's stores at the parent test's config home, so both processes use one file.
    qputenv("XDG_CONFIG_HOME", qgetenv("LUMISCOPE_SETTINGS_HELPER_CONFIG"));

    ASSERT_TRUE(mode.startsWith("writer"));
    // Skips the six letters of writer, so writer3 gives 3.
    const int index = mode.mid(6).toInt();
    for (int n = 0; n < 10; ++n) {
        // A new store each cycle, so each cycle reads, changes and flushes the file on its own.
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, QStringLiteral("%1-%2").arg(mode).arg(n),
                                   SettingsValue::fromInt(index * 100 + n)));
        ASSERT_TRUE(store.flush());
    }
    SettingsStore store;
    ASSERT_TRUE(store.setValue(kKey, mode, SettingsValue::fromString("done")));
    // The success line is printed only when no assertion failed, and finishHelper treats its
    // absence as a failure.
    if (!HasFailure())
        std::printf("%s%s\n", kHelperDone, qPrintable(mode));
    // Flushed so the line reaches the merged output before the process ends.
    std::fflush(stdout);
}

// Two threads change one value in turn and each writes at once: the file must end with the last
// value set. A writer that waited for the other one must not write back a value it took before
// the other replaced it (the stores of a session write from the interface thread and from the
// thread that writes what a hold kept).
TEST_F(TempEnvironment, AWriterThatWaitedNeverWritesBackAReplacedValue)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.setValue(kKey, "Turn", SettingsValue::fromInt(0)));
    }
    // The mutex orders the increments and the read-back checks, while flushes run outside it and
    // can overlap between the threads.
    std::mutex order;
    int last = 0;
    // Counts read-backs that did not give the last value set, whichever thread set it.
    std::atomic<int> stale = 0;
    auto writer = [&] {
        for (int i = 0; i < 150; ++i) {
            SettingsStore store;
            {
                std::lock_guard lock(order);
                // Setting under the lock makes last and the stored value move together; with 150
                // turns per thread, last ends at 300.
                store.setValue(kKey, "Turn", SettingsValue::fromInt(++last));
            }
            store.flush();
            // Every value set is the one read until the next is set, written or not.
            std::lock_guard lock(order);
            // A new store reads what the file and the session hold now, and must give the newest
            // value even when the other thread's flush has not finished.
            const auto read = SettingsStore().value(kKey, "Turn");
            if (!read || read->as32Bits() != std::uint32_t(last))
                ++stale;
        }
    };
    std::thread first(writer);
    std::thread second(writer);
    first.join();
    second.join();
    // Waits for any write still running before the raw file is read.
    platform::SettingsWriteHold::WaitForWrites();
    EXPECT_EQ(stale, 0) << "times a value set was read back as an older one";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Searches the raw bytes for the Turn entry; 6 is the length of the backslash, Turn and =.
    const qsizetype at = bytes.indexOf("\\Turn=");
    ASSERT_GE(at, 0);
    const qsizetype end = bytes.indexOf('\n', at);
    // For last 300, the text after the marker up to the newline must be int:300.
    EXPECT_EQ(bytes.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed().toStdString(),
              "int:" + std::to_string(last));
    SettingsStore store;
    EXPECT_EQ(store.value(kKey, "Turn")->as32Bits(), std::uint32_t(last));
}
