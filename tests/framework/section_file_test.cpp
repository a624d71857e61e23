/*
 * Tests for QBX_SectionFile, which writes a file as a "$$$:" header followed by registered
 * sections and reads it back through the same exchange methods. Each test subclass overrides
 * ExchangeHeader, RegisterSections and ExchangeSection, while ValueHandler serves section "A" as
 * an external handler. The tests cover the exact bytes written, parsing the version number, the
 * error texts left by failed reads and writes, skipping repeated sections, and keeping an old file
 * whole when a write aborts.
 */
#include "framework/files/section_file.h"

#include "section_test_support.h"
#include "temp_environment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace sectiontest;

namespace {

// Serves one section with a value x; can be told to fail or to raise the section error.
class ValueHandler : public QBX_SectionHandler
{
public:
    // Records the section's line count before exchanging, so the repeat test can see lines build
    // up across two reads of the same section.
    bool ExchangeSection(bool reading, QBX_FileSection &section, QString &errorText) override
    {
        ++calls;
        lineCounts.push_back(section.GetLineCount());
        // failText is empty by default, which lets the section file put its own message in place
        // of the handler's.
        if (fail) {
            errorText = failText;
            return false;
        }
        // In the read tests, a missing x (only y present) or a non-numeric x under this call makes
        // ReadSections fail with the section message.
        section.ExchangeInt("x", x, true);
        return true;
    }

    int x = 0;
    int calls = 0;
    bool fail = false;
    QString failText;
    std::vector<int> lineCounts;
};

// A file that accepts its header (a version value) and serves section "B" itself.
class TestSectionFile : public QBX_SectionFile
{
public:
    bool ExchangeHeader(bool reading, QBX_FileSection &header) override
    {
        double version = GetVersion();
        // Passing false lets a bare "$$$:" header with no version line be accepted, as the
        // read-failure cases show by failing later, in section A.
        header.ExchangeDouble("version", version, false);
        headerVersion = version;
        return true;
    }
    bool ExchangeSection(bool reading, QBX_FileSection &section, QString &) override
    {
        section.ExchangeString("name", name, true);
        return true;
    }
    void RegisterSections(bool reading) override
    {
        // The registration order gives the order of sections in the written file, with A before B
        // in the expected bytes.
        RegisterSection(reading, "A start", "A end", &handler, 7);
        // With no handler, section B is served by this file's own ExchangeSection, which is how
        // name is read back.
        RegisterSection(reading, "B start", "B end", nullptr);
    }

    ValueHandler handler;
    QString name;
    double headerVersion = 0;
};

using SectionFileTest = TempEnvironment;

TEST_F(SectionFileTest, WritesHeaderAndRegisteredSectionsInOrderAndReadsThemBack)
{
    const QString file = path("doc.txt");
    TestSectionFile writer;
    writer.SetVersion(QStringLiteral("2.034"));
    writer.handler.x = 42;
    writer.name = QStringLiteral("tunnel");
    ASSERT_TRUE(writer.WriteSections(file)) << qPrintable(writer.GetErrorText());
    EXPECT_TRUE(writer.GetErrorText().isEmpty());
    // Lines end in CRLF, values are indented two spaces as "key: value", strings are quoted, and
    // every header and section is followed by a blank line.
    EXPECT_EQ(ReadBytes(file),
              QByteArray("$$$:\r\n"
                         "  version: 2.034\r\n"
                         "\r\n"
                         "A start:\r\n"
                         "  x: 42\r\n"
                         "A end:\r\n"
                         "\r\n"
                         "B start:\r\n"
                         "  name: \"tunnel\"\r\n"
                         "B end:\r\n"
                         "\r\n"));

    TestSectionFile reader;
    ASSERT_TRUE(reader.ReadSections(file)) << qPrintable(reader.GetErrorText());
    // An exact double comparison holds because the same text "2.034" is parsed on both sides.
    EXPECT_EQ(reader.headerVersion, 2.034);
    EXPECT_EQ(reader.handler.x, 42);
    EXPECT_EQ(reader.name, QStringLiteral("tunnel"));
    EXPECT_TRUE(reader.GetErrorText().isEmpty());
}

TEST_F(SectionFileTest, VersionIsTheNumberAtTheStartOfTheText)
{
    QBX_SectionFile file;
    // With no version set, the default is 6.0.
    EXPECT_EQ(file.GetVersion(), 6.0);
    // Leading spaces and any text after the number are ignored.
    file.SetVersion(QStringLiteral(" 2.034 beta"));
    EXPECT_EQ(file.GetVersion(), 2.034);
    file.SetVersion(QStringLiteral("beta"));
    // Text with no leading number gives 0.
    EXPECT_EQ(file.GetVersion(), 0.0);
}

TEST_F(SectionFileTest, ReadFailuresLeaveTheirMessages)
{
    struct Case
    {
        const char *label;
        QByteArray text;
        QString error;
    };
    const QString general = QStringLiteral(
        "Error reading file. The file maybe corrupt or in use by another application");
    // An empty file and a file without a header get the general message, while a bad value inside
    // a section names the section's start line.
    const Case cases[] = {
        {"empty file", "", general},
        {"no header", "\r\n\r\nA start:\r\n  x: 1\r\nA end:\r\n", general},
        {"section error", "$$$:\r\n\r\nA start:\r\n  y: 1\r\nA end:\r\n",
         QStringLiteral("Error occurred while reading file in section:\nA start")},
        {"malformed value", "$$$:\r\n\r\nA start:\r\n  x: one\r\nA end:\r\n",
         QStringLiteral("Error occurred while reading file in section:\nA start")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = path("bad.txt");
        WriteBytes(file, c.text);
        // A fresh reader each time keeps one case's error text from carrying over into the next.
        TestSectionFile reader;
        EXPECT_FALSE(reader.ReadSections(file));
        EXPECT_EQ(reader.GetErrorText(), c.error);
    }

    TestSectionFile reader;
    EXPECT_FALSE(reader.ReadSections(path("missing.txt")));
    EXPECT_EQ(reader.GetErrorText(), QStringLiteral("Could not open file for reading"));
}

TEST_F(SectionFileTest, DefaultHeaderHandlerRefusesEveryFile)
{
    const QString file = path("doc.txt");
    // The header is well formed, so the failure can only come from the base class's header
    // handling.
    WriteBytes(file, "$$$:\r\n\r\n");
    QBX_SectionFile reader;
    EXPECT_FALSE(reader.ReadSections(file));
    EXPECT_EQ(reader.GetErrorText(),
              QStringLiteral(
                  "Error reading file. The file maybe corrupt or in use by another application"));
}

TEST_F(SectionFileTest, FailingHandlerWithoutTextGetsTheSectionMessage)
{
    const QString file = path("doc.txt");
    // The padded title still matches "A start", and the message quotes the raw line with its
    // spaces.
    WriteBytes(file, "$$$:\r\n\r\n  A start:  \r\n  x: 1\r\nA end:\r\n");
    TestSectionFile reader;
    reader.handler.fail = true;
    EXPECT_FALSE(reader.ReadSections(file));
    EXPECT_EQ(reader.GetErrorText(),
              QStringLiteral("Data could not be read from file section "
                             "'  A start:  '.\nFile reading canceled"));

    TestSectionFile own;
    own.handler.fail = true;
    own.handler.failText = QStringLiteral("The tools could not be read.");
    EXPECT_FALSE(own.ReadSections(file));
    // A handler that sets its own text has it passed through unchanged.
    EXPECT_EQ(own.GetErrorText(), QStringLiteral("The tools could not be read."));
}

TEST_F(SectionFileTest, SecondOccurrenceOfASectionIsSkippedUnlessRepeatsAreAllowed)
{
    const QString file = path("doc.txt");
    // Lines ending in LF alone are accepted, and the unknown line between the blocks is skipped.
    WriteBytes(file,
               "$$$:\n\n"
               "A start:\n  x: 1\nA end:\n\n"
               "unknown line\n"
               "A start:\n  x: 2\nA end:\n\n");
    TestSectionFile once;
    ASSERT_TRUE(once.ReadSections(file));
    EXPECT_EQ(once.handler.calls, 1);
    // With repeats off, the second block is passed over, so x keeps the first value, 1.
    EXPECT_EQ(once.handler.x, 1);

    TestSectionFile repeated;
    repeated.SetRepeatSections(true);
    ASSERT_TRUE(repeated.ReadSections(file));
    EXPECT_EQ(repeated.handler.calls, 2);
    // The second read appends to the lines of the first.
    EXPECT_EQ(repeated.handler.lineCounts, std::vector<int>({1, 2}));
}

TEST_F(SectionFileTest, FailedOpenForWritingReportsTheSystemError)
{
    // A folder that cannot be made: its parent is a file.
    WriteBytes(path("blocker"), "x");
    TestSectionFile writer;
    EXPECT_FALSE(writer.WriteSections(path("blocker") + "/doc.txt"));
    const QString error = writer.GetErrorText();
    // Only the fixed frame of the message is checked, because the system's own text and code vary.
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Windows returned the following error while trying to save file:\n\n")))
        << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("\n\nSystem Error Code:  "))) << qPrintable(error);
    EXPECT_TRUE(error.endsWith(QLatin1Char('\n')));
}

TEST_F(SectionFileTest, AbortedWriteLeavesTheOldFileWhole)
{
    // A handler that raises the section error while the file is being written.
    class ThrowingHandler : public QBX_SectionHandler
    {
    public:
        bool ExchangeSection(bool, QBX_FileSection &section, QString &) override
        {
            section.RaiseError(QStringLiteral("cannot write"));
        }
    };
    class ThrowingFile : public TestSectionFile
    {
    public:
        void RegisterSections(bool reading) override
        {
            RegisterSection(reading, "A start", "A end", &thrower);
        }
        ThrowingHandler thrower;
    };

    const QString file = path("doc.txt");
    WriteBytes(file, "old contents\r\n");
    ThrowingFile writer;
    EXPECT_FALSE(writer.WriteSections(file));
    // An error raised while writing is reported with the same section text that reading uses.
    EXPECT_EQ(writer.GetErrorText(),
              QStringLiteral("Error occurred while reading file in section:\nA start"));
    EXPECT_EQ(ReadBytes(file), QByteArray("old contents\r\n"));
    // The old contents remain, and no other file is left behind in the folder.
    EXPECT_EQ(QDir(path(".")).entryList(QDir::Files), QStringList({"doc.txt"}));
}

} // namespace
