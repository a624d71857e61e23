// The settings file's ini form: files written by QSettings' own ini writer read alike, what the
// store writes reads alike there, values that are not plain text are never interpreted, and what
// the program does not change stays as it was written.
#include "platform/settings_document.h"
#include "platform/settings_store.h"

#include "temp_environment.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <sys/resource.h>

using platform::SettingsRoot;
using platform::SettingsStatus;
using platform::SettingsStore;
using platform::SettingsValue;

namespace {

const QString kKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Ini");
const QString kGroup = QStringLiteral("Software/Quillmoore/Vexelo 6.0/Lumiscope/Ini");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Value names and texts that need every kind of escape the file has.
const std::vector<std::pair<QString, QString>> &namedTexts()
{
    static const std::vector<std::pair<QString, QString>> texts = {
        {"plain", "plain text"},
        {"empty", ""},
        {"padded", "  padded, with \"quotes\", ; = and \\ "},
        {"at", "@starts with at\nsecond line\ttab\r"},
        {"two ats", "@@two"},
        {"variant", "@Variant(\\0\\0\\0\\x7f)"},
        {"unicode", QString::fromUtf8("h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93 \xF0\x9F\x98\x80")},
        {"hex after control",
         QString::fromUtf8("\x01"
                           "0f\x7F"
                           "a")},
        {"ends in a backslash", "C:\\Users\\"},
        {"brackets [x] # and ;", "[section] # not a comment = "},
        {QString::fromUtf8("k\xC3\xA9%y/slash\\back"), "%25 %U0041 stays"},
        {"General", "general"},
        {"quote", "\"quoted\""},
        {"comma", "a, b"},
    };
    return texts;
}

long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A value as QSettings' ini writer stores any streamable type: "@Variant(" and the bytes, each
// written as an escape.
QByteArray streamedValue(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << value;
    QByteArray written = "@Variant(";
    for (const char byte : bytes)
        written += "\\x" + QByteArray::number(uchar(byte), 16);
    return written + ")";
}

} // namespace

TEST_F(TempEnvironment, FileOfQtsIniWriterReadsAlike)
{
    // Written elsewhere first, so that what the store reads is the file and nothing Qt kept.
    const QString written = path("qt.ini");
    {
        QSettings qt(written, QSettings::IniFormat);
        for (const QString &level : QStringList {"Software", "Software/Quillmoore", kGroup})
            qt.setValue(level + "/%key", QString());
        for (const auto &[name, text] : namedTexts())
            qt.setValue(kGroup + "/" + SettingsStore::escapeKeyName(name), "sz:" + text);
        qt.setValue("rootvalue", "int:5");
        qt.setValue("General/%key", QString());
        qt.setValue("General/v", "int:6");
    }
    writeAll(SettingsStore::filePath(SettingsRoot::CurrentUser), readAll(written));

    SettingsStore store;
    for (const auto &[name, text] : namedTexts()) {
        SCOPED_TRACE(name.toStdString());
        const auto value = store.value(kKey, name);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->text, text);
    }
    EXPECT_EQ(store.valueNames(kKey)->size(), qsizetype(namedTexts().size()));
    EXPECT_EQ(store.value("", "rootvalue")->as32Bits(), 5u);
    EXPECT_EQ(store.value("General", "v")->as32Bits(), 6u);
    EXPECT_EQ(store.subKeyNames(""), (QStringList {"General", "Software"}));
}

TEST_F(TempEnvironment, FileTheStoreWritesReadsAlikeInQtsIniReader)
{
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        ASSERT_TRUE(store.createKey("General"));
        for (const auto &[name, text] : namedTexts())
            ASSERT_TRUE(store.setValue(kKey, name, SettingsValue::fromString(text)));
        ASSERT_TRUE(store.setValue("", "rootvalue", SettingsValue::fromInt(5)));
        ASSERT_TRUE(store.setValue("General", "v", SettingsValue::fromInt(6)));
    }
    const QString copy = path("copy.ini");
    writeAll(copy, readAll(SettingsStore::filePath(SettingsRoot::CurrentUser)));

    QSettings qt(copy, QSettings::IniFormat);
    EXPECT_EQ(qt.status(), QSettings::NoError);
    for (const auto &[name, text] : namedTexts()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(qt.value(kGroup + "/" + SettingsStore::escapeKeyName(name)),
                  QVariant(QString("sz:" + text)));
    }
    EXPECT_EQ(qt.value("rootvalue"), QVariant(QString("int:5")));
    EXPECT_EQ(qt.value("General/v"), QVariant(QString("int:6")));
}

// Text from the user may hold half of a UTF-16 pair (a name cut in two), which has no UTF-8 form,
// or end in a blank other than a space, which a reader trims unless quoted.
TEST_F(TempEnvironment, TextWithoutAPlainFormSurvivesTheFile)
{
    const QString texts[] = {
        QString(QChar(0xD800)) + "0z" + QChar(0xDC00) + QChar(0xDC00),
        QString::fromUtf8("ends in a no-break space\xC2\xA0"),
        QString::fromUtf8("\xE2\x80\xA8"),
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.createKey(kKey));
        for (const QString &text : texts)
            ASSERT_TRUE(store.setValue(kKey, text, SettingsValue::fromString(text)));
    }
    // Read from the file itself: a store of this process would share what the last one wrote.
    const platform::SettingsDocument read(
        readAll(SettingsStore::filePath(SettingsRoot::CurrentUser)));
    ASSERT_TRUE(read.isParsed());
    for (const QString &text : texts) {
        std::optional<QString> stored;
        EXPECT_TRUE(read.find(kGroup + "/" + SettingsStore::escapeKeyName(text), stored));
        EXPECT_EQ(stored, QString("sz:" + text));
    }
}

TEST_F(TempEnvironment, ValuesNotOfTextAreKeptAsWrittenAndNeverInterpreted)
{
    const QString path = SettingsStore::filePath(SettingsRoot::CurrentUser);
    const QByteArray foreign[] = {
        "list=a, b, \"c;d\"",
        "point=@Point(1 2)",
        "invalid=@Invalid()",
        "variant=" + streamedValue(QVariant(QStringList {"x", "y"})),
    };
    QByteArray bytes = "[Software]\n%25key=\n";
    for (const QByteArray &line : foreign)
        bytes += line + "\n";
    writeAll(path, bytes);
    {
        SettingsStore store;
        for (const char *name : {"list", "point", "invalid", "variant"}) {
            SettingsStatus status = SettingsStatus::Ok;
            EXPECT_FALSE(store.value("Software", name, &status).has_value()) << name;
            EXPECT_EQ(status, SettingsStatus::BadValue) << name;
        }
        ASSERT_TRUE(store.setValue("Software", "mine", SettingsValue::fromInt(1)));
    }
    const QByteArray rewritten = readAll(path);
    for (const QByteArray &line : foreign)
        EXPECT_TRUE(rewritten.contains("\n" + line + "\n")) << line.toStdString();
    EXPECT_EQ(SettingsStore().value("Software", "mine")->as32Bits(), 1u);
}

// A picture streamed into the file takes a few hundred kilobytes for 64 MB of pixels: reading the
// settings must not build it, however many the file holds.
TEST_F(TempEnvironment, StreamedPicturesInTheFileAreNotBuilt)
{
    QImage picture(4096, 4096, QImage::Format_ARGB32);
    picture.fill(0x12345678u);
    const QByteArray value = streamedValue(QVariant(picture));
    QByteArray bytes = "[Software]\n%25key=\nv=sz:text\n";
    for (int i = 0; i < 3; ++i)
        bytes += "picture" + QByteArray::number(i) + "=" + value + "\n";
    ASSERT_LT(bytes.size(), 4 << 20);
    writeAll(SettingsStore::filePath(SettingsRoot::CurrentUser), bytes);
    picture = QImage();

    const long before = peakResidentKiB();
    {
        SettingsStore store;
        EXPECT_EQ(store.value("Software", "v")->text, "text");
        for (const QString &name : store.valueNames("Software").value_or(QStringList()))
            store.value("Software", name);
        SettingsStatus status = SettingsStatus::Ok;
        EXPECT_FALSE(store.value("Software", "picture0", &status).has_value());
        EXPECT_EQ(status, SettingsStatus::BadValue);
    }
    EXPECT_LT(peakResidentKiB() - before, 48 * 1024) << "kibibytes more at the peak";
}
