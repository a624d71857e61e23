// Opening without waiting for the bulk of the results: an archive's stage files are extracted only
// when the result cache converts them, and a model without support elements reads its stages'
// support results only when they are asked for.
#include "dialogs/file_error_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "temp_environment.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Each test runs with handlers that collect, instead of show, what the document would report. File
// errors go to fileErrors and message box texts go to messages, so a failure can print them and a
// test can search them.
class OpenDeferredResultsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The temporary folder gets this fixed name for the duration of the test. TearDown sets an
        // empty name again before the base TearDown runs.
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        // The handler installed before is kept so that TearDown can put it back. Every file error
        // is only recorded and gets the same fixed answer.
        m_oldFileError = SetFileErrorHandler([this](const QString &message) {
            fileErrors << message;
            return 9260;
        });
        // Each message box answers Ok at once, so opening never blocks on a button and the text
        // stays available to the assertions.
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        SetFileErrorHandler(m_oldFileError);
        QBX_SetMessageHandler(m_oldMessage);
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }
    // The suffixes of the files in the temporary folder, lower-cased.
    QStringList tempSuffixes() const
    {
        QStringList suffixes;
        // Subdirectories and hidden files are walked too, so a stage file left anywhere under the
        // temporary folder still counts.
        QDirIterator it(GetTempFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            suffixes << QFileInfo(it.next()).suffix().toLower();
        return suffixes;
    }
    QStringList fileErrors;
    QStringList messages;

private:
    FileErrorHandler m_oldFileError;
    QBX_MessageHandler m_oldMessage;
};

TEST_F(OpenDeferredResultsTest, ArchiveStageFilesAreExtractedOnlyToBeConvertedThenDeleted)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri6, 4, 2)
                        .stages(3)
                        .logs(true)
                        .archive()
                        .write(path("lazy"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    {
        CLumiscopeDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(fx.archiveFile)) << messages.join("\n").toStdString();
        // Both families are converted for stages 1 to 3, six calls in all. Each call must succeed,
        // and on failure why holds the reason.
        for (ResultFamily family : {ResultFamily::Stress, ResultFamily::Strain}) {
            for (int stage = 1; stage <= 3; ++stage) {
                QString why;
                EXPECT_TRUE(doc.EnsureStageCached(stage, family, &why)) << why.toStdString();
            }
        }
        const QStringList suffixes = tempSuffixes();
        // The model and the side files stay extracted; no stage text file is left once its cache
        // is written.
        EXPECT_TRUE(suffixes.contains("fea"));
        EXPECT_TRUE(suffixes.contains("log"));
        EXPECT_TRUE(suffixes.contains("cacher03"));
        EXPECT_TRUE(suffixes.contains("cacheu03"));
        for (const char *stageFile : {"r01", "r02", "r03", "u01", "u03"})
            EXPECT_FALSE(suffixes.contains(stageFile)) << stageFile;
    }
    // The inner block has ended, so the document is destroyed here. It must have removed
    // everything it extracted or cached, the model and logs included.
    EXPECT_TRUE(tempSuffixes().isEmpty()) << tempSuffixes().join(' ').toStdString();
}

TEST_F(OpenDeferredResultsTest, ArchiveWithoutAStageEntryNamesTheEntry)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Quad4, 4, 2)
                        .stages(3)
                        .missingStage(2)
                        .archive()
                        .write(path("gap"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    {
        CLumiscopeDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(fx.archiveFile));
    }
    // The missing entry may be named through either handler, so both collections are searched
    // together.
    const QString shown = (messages + fileErrors).join('\n');
    EXPECT_TRUE(shown.contains(".r02")) << shown.toStdString();
    // A failed open still leaves nothing behind in the temporary folder.
    EXPECT_TRUE(tempSuffixes().isEmpty());
}

TEST_F(OpenDeferredResultsTest, WithoutSupportElementsStageDisplacementsAreReadWhenAskedFor)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri3, 400)
                        .kirschField(10, 0.5)
                        .stages(2)
                        .write(path("plain"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    // Straight after opening there is one support result per stage, but the second one has no
    // displacements yet.
    ASSERT_EQ(doc.GetStageSupportResults().size(), 2u);
    EXPECT_TRUE(doc.GetStageSupportResults()[1].displacements.empty());

    // Asking for index 1 fills only that entry, and it reports stage 2: the index counts from zero
    // and the stage from one. Index 0 stays empty.
    doc.UpdateStageSupportRecords(1);
    EXPECT_EQ(doc.GetStageSupportResults()[1].stage, 2);
    EXPECT_FALSE(doc.GetStageSupportResults()[1].displacements.empty());
    EXPECT_TRUE(doc.GetStageSupportResults()[0].displacements.empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

} // namespace
