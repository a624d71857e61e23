// The opening checks of a document run against generated models and archives.
#include "document/crc32.h"
#include "document/model_file_locator.h"
#include "document/result_checks.h"
#include "document/zip_container.h"
#include "fixtures/fixture_builder.h"
#include "results/model_header.h"

#include "temp_environment.h"

#include <QDir>

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

using OpeningChecksTest = TempEnvironment;

TEST_F(OpeningChecksTest, GeneratedModelPassesEveryHeaderAndResultCheck)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri6, 300)
                        .kirschField(10, 0.5)
                        .stages(3)
                        .write(path("plain"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();

    int stages = 0;
    ASSERT_TRUE(ReadNumStages(fx.modelFile, stages));
    EXPECT_EQ(stages, 3);
    int nodes = 0;
    bool quadratic = false;
    // Tri6 elements give 6 as the node count read back and set the quadratic flag.
    ASSERT_TRUE(ReadNumElements(fx.modelFile, nodes, quadratic));
    EXPECT_EQ(nodes, 6);
    EXPECT_TRUE(quadratic);
    // The flag starts true, so reading false afterwards shows that ReadAnalysisOptions wrote it.
    bool axisymmetric = true;
    EXPECT_TRUE(ReadAnalysisOptions(fx.modelFile, axisymmetric));
    EXPECT_FALSE(axisymmetric);

    // The checksum the fixture recorded when writing must match the file as it is read now.
    EXPECT_EQ(Crc32OfFile(fx.modelFile), fx.modelCrc);
    // No container is attached to this locator, unlike the one in the archive test below.
    CModelFileLocator plain;
    QString message;
    const ResultPresence presence = CheckResultFiles(plain, fx.modelFile, stages, message);
    EXPECT_TRUE(presence.usable);
    EXPECT_TRUE(presence.stress);
}

TEST_F(OpeningChecksTest, ResultFaultsAreCaughtByTheChecks)
{
    const auto wrong = FixtureBuilder()
                           .rectangle(ElementKind::Tri3, 4, 2)
                           .stages(2)
                           .wrongCrc(2)
                           .olderStage(2)
                           .write(path("wrong"));
    ASSERT_TRUE(wrong.ok);
    CModelFileLocator plain;
    QString message;
    // Stage 2 has both a wrong checksum and an older date, and the message that leads is the one
    // about age.
    EXPECT_FALSE(CheckResultFiles(plain, wrong.modelFile, 2, message).usable);
    EXPECT_TRUE(message.startsWith("ERROR: Results file is older than the input file.\r\n"));

    const auto missing = FixtureBuilder()
                             .rectangle(ElementKind::Quad4, 4, 2)
                             .stages(2)
                             .missingStage(2)
                             .write(path("missing"));
    ASSERT_TRUE(missing.ok);
    // The same message string is reused. The new text must lead it, so the first call's message
    // does not stay in front.
    EXPECT_FALSE(CheckResultFiles(plain, missing.modelFile, 2, message).usable);
    EXPECT_TRUE(message.startsWith("Unable to open results file:\r\n"));
}

TEST_F(OpeningChecksTest, ArchiveEntriesExtractAndResolveIncludingDotDotNames)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Quad8, 4, 2)
                        .stages(2)
                        .archive()
                        .archiveDotDotEntry()
                        .write(path("zipped"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    const QString extractFolder = path("extract/");
    QDir().mkpath(extractFolder);
    CModelFileLocator locator;
    // From here the locator owns the container, and entries are extracted under extractFolder.
    locator.Attach(std::make_unique<CZipContainer>(extractFolder));
    ASSERT_TRUE(locator.Container()->Open(fx.archiveFile));
    QStringList names;
    ASSERT_TRUE(locator.Container()->ReadEntryList(names));
    // The entry list comes back in the order and spelling the fixture wrote, the dot-dot entry
    // included.
    EXPECT_EQ(names, fx.archiveEntries);
    QString modelEntry;
    for (const QString &name : names) {
        QString extracted;
        ASSERT_TRUE(locator.Container()->ExtractEntry(name, extracted, true)) << name.toStdString();
        // Every extracted path starts with the extract folder, including the path for the dot-dot
        // entry.
        EXPECT_TRUE(extracted.startsWith(extractFolder));
        // The first entry ending in .fea, in any letter case, is taken as the model.
        if (name.endsWith(".fea", Qt::CaseInsensitive) && modelEntry.isEmpty())
            modelEntry = name;
    }
    ASSERT_FALSE(modelEntry.isEmpty());
    int stages = 0;
    // ResolvePath turns the entry name into the extracted path that the header reader can open.
    ASSERT_TRUE(ReadNumStages(locator.ResolvePath(modelEntry), stages));
    EXPECT_EQ(stages, 2);
    EXPECT_TRUE(CheckResultsCRC(locator, modelEntry, kStressFamily, stages));
    // No file with escape in its name appears in the environment folder above extract/, so no
    // entry was written outside that folder.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files).filter("escape").size(), 0);
}
