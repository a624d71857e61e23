// The user data functions: the functions file, the settings store and saving back to both.
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "results/user_data.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class UserDataTest : public TempEnvironment
{
protected:
    // Message boxes are routed to the messages list and answered with Ok, so no dialog waits for
    // input. TearDown puts the previous handler back before the base teardown runs.
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_oldHandler
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }

    // The file is always named kvx.cfg, which the expected messages quote.
    QString writeFile(const QByteArray &text)
    {
        const QString file = path("kvx.cfg");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    // Reports from the reader go into the same messages list as message boxes.
    CUserDataFunctionList read(const QByteArray &text)
    {
        CUserDataFunctionList functions;
        ReadUserFunctionsFile(writeFile(text), functions,
                              [this](const QString &message) { messages << message; });
        return functions;
    }
    // Builds the header as the writer emits it, each line in Latin-1 followed by CRLF, so a saved
    // file can be compared byte for byte.
    static QByteArray header()
    {
        QByteArray text;
        for (const QString &line : UserFunctionsHeaderLines())
            text += line.toLatin1() + "\r\n";
        return text;
    }

    QStringList messages;

private:
    QBX_MessageHandler m_oldHandler;
};

// Settings key under which the registry tests write and read functions.
const QString kKey = QStringLiteral("Software\\Test\\UserDataEquations");

} // namespace

TEST_F(UserDataTest, HeaderAloneHoldsNoFunctions)
{
    EXPECT_TRUE(read(header()).empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UserDataTest, EquationLineFollowsItsTitleAcrossComments)
{
    // Lines starting with "*" between a title and its equation are skipped. The equation is
    // everything after the "=", including the leading space.
    const CUserDataFunctionList functions
        = read("option_1_title = \"A\"\r\n* one\r\n* two\r\noption_1 = sxx\r\n");
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].source, CUserDataFunction::kFile);
    EXPECT_EQ(functions[0].title, "A");
    EXPECT_EQ(functions[0].equation, " sxx");
}

TEST_F(UserDataTest, AssignmentInAFormulaStaysOneFunctionThroughSaveAndRead)
{
    // Only the first "=" splits the line, so "x = sxx" stays one equation.
    const CUserDataFunctionList functions = read("option_1_title = \"B\"\noption_1 = x = sxx\n");
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].equation, " x = sxx");
    EXPECT_EQ(functions[0].title, "B");
    // Written and read again, it is still the one function.
    const QString file = path("again.cfg");
    ASSERT_TRUE(WriteUserFunctionsFile(file, functions));
    CUserDataFunctionList again;
    ReadUserFunctionsFile(file, again, {});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].equation, " x = sxx");
}

TEST_F(UserDataTest, PlainTextBetweenPairsEndsTheReading)
{
    const CUserDataFunctionList functions
        = read("option_1_title = \"A\"\noption_1 =s1\nsomething else\n"
               "option_2_title = \"B\"\noption_2 =s3\n");
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].equation, "s1");
}

TEST_F(UserDataTest, BrokenTitleAndMissingEquationAreReported)
{
    // The second title lacks its quotes. The first pair is still kept, and the failure is reported
    // with the line and the file name.
    CUserDataFunctionList functions = read("option_1_title = \"A\"\noption_1 =s1\n"
                                           "option_2_title = B\n");
    ASSERT_EQ(functions.size(), 1u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to read line:\noption_2_title = B\nin file kvx.cfg");

    messages.clear();
    functions = read("option_1_title = \"A\"\n* nothing follows\n");
    EXPECT_TRUE(functions.empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "Unable to read equation following:\noption_1_title = \"A\"\nin "
              "file kvx.cfg");
}

TEST_F(UserDataTest, MissingFileAddsNothingAndSaysNothing)
{
    CUserDataFunctionList functions;
    ReadUserFunctionsFile(path("none/kvx.cfg"), functions,
                          [this](const QString &message) { messages << message; });
    EXPECT_TRUE(functions.empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UserDataTest, SettingsKeepEveryFunctionNotFromTheFile)
{
    const CUserDataFunctionList functions = {
        {CUserDataFunction::kFile, "FromFile", "s1"},
        {CUserDataFunction::kNew, "Ratio a/b", "s1/s3"},
        {CUserDataFunction::kRegistry, "Long", QString(255, 'x')},
        {CUserDataFunction::kRegistry, "Old", "sxx"},
    };
    {
        // A function stored before is replaced, not kept.
        CRegistryKey stale;
        // A subkey from an earlier write, which the next write is expected to replace.
        ASSERT_TRUE(stale.Open(kKey + "\\Gone", true));
        stale.WriteString("equation", "1");
    }
    EXPECT_TRUE(WriteUserFunctionsRegistry(kKey, functions));
    CUserDataFunctionList read;
    ReadUserFunctionsRegistry(kKey, read);
    // The file function is not written to the settings. Two functions come back, each marked as
    // from the registry, and the 255-character one is not among them.
    ASSERT_EQ(read.size(), 2u);
    QStringList titles;
    for (const CUserDataFunction &function : read) {
        EXPECT_EQ(function.source, CUserDataFunction::kRegistry);
        titles << function.title;
    }
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Old", "Ratio a/b"}));
}

TEST_F(UserDataTest, SavedFileHoldsTheHeaderAndFileFunctionsRenumbered)
{
    // Only the file functions are saved, numbered from 1 in list order, with each equation written
    // straight after the "=".
    const CUserDataFunctionList functions = {
        {CUserDataFunction::kNew, "New", "s1"},
        {CUserDataFunction::kFile, "First", " sxx"},
        {CUserDataFunction::kFile, "Second", "s3*2"},
    };
    const QString file = path("out/kvx.cfg");
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(WriteUserFunctionsFile(file, functions));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(),
              header()
                  + "option_1_title = \"First\"\r\noption_1 = sxx\r\n"
                    "option_2_title = \"Second\"\r\noption_2 =s3*2\r\n");
    in.close();

    CUserDataFunctionList again;
    ReadUserFunctionsFile(file, again, {});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].equation, " sxx");
    EXPECT_EQ(again[1].title, "Second");
}

TEST_F(UserDataTest, DocumentSavesNewFunctionsToTheSettingsAndReadsThemBack)
{
    CLumiscopeDoc doc;
    // The new function is saved to the settings and also creates the file at
    // GetUserFunctionsFilePath(true). Reading it back gives a registry function.
    doc.GetUserFunctions().push_back({CUserDataFunction::kNew, "Mine", "s1-s3"});
    EXPECT_TRUE(doc.SaveUserFunctions());
    EXPECT_TRUE(QFile::exists(doc.GetUserFunctionsFilePath(true)));
    doc.ReadUserFunctionsFile();
    ASSERT_EQ(doc.GetUserFunctions().size(), 1u);
    EXPECT_EQ(doc.GetUserFunctions()[0].source, CUserDataFunction::kRegistry);
    // Both data-name lookups shown build their text from the function's title.
    EXPECT_EQ(doc.GetDataName(6018, 0), "User Data - Mine");
    QString line1, line2, units;
    doc.GetDataNameLines(6029, 0, line1, line2, units);
    EXPECT_EQ(line2, "Mine");
}
