/*
 * Exercises a container that opens a ZIP archive, lists its entries, extracts them one at a time
 * into a given folder or serves them as streams read in pieces, and a locator that maps requested
 * paths onto those entries. Each test builds its own archive with minizip through writeArchive,
 * may corrupt it with damageArchive or patchFirstEntry, then drives the container or the locator
 * and inspects the extract folder. The fixture gives every test a fresh extract folder and one
 * archive path. The container must be opened before entries are listed, extracted or streamed, and
 * the tests expect its destructor to delete what it extracted.
 */
#include "document/model_file_locator.h"
#include "document/zip_container.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

namespace {

// One entry to write: the name is stored byte for byte, and method 0 writes the entry stored
// rather than deflated, which the checks below use to cover stored entries as well as deflated
// ones.
struct Entry
{
    QByteArray name;
    QByteArray data;
    int method = Z_DEFLATED;
};

// Writes a small archive with minizip so each test states exactly the entries it needs.
void writeArchive(const QString &path, const std::vector<Entry> &entries)
{
    // APPEND_STATUS_CREATE starts a new archive at the path; a failing ASSERT returns from this
    // helper only, but still marks the test failed.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Entry &entry : entries) {
        // Zero-initialised, so each entry carries a zero date and no attributes.
        zip_fileinfo info {};
        // Z_DEFAULT_COMPRESSION applies to deflated entries; with method 0 the data are stored as
        // given. No extra fields or comment are written.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, entry.method, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Writes the central directory; until then the file is not a readable archive.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Flips the archive's bytes from..to - 1 (those that lie in the file): damaged data.
void damageArchive(const QString &path, qsizetype from, qsizetype to)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Indices past the end are skipped, so a range may overrun a short file. XOR with a nonzero
    // constant changes every byte it touches, and the file keeps its length because the same
    // number of bytes is written back from offset 0.
    for (qsizetype i = from; i < to && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    file.seek(0);
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a comparison against an empty or
// missing path fails instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ZipContainerTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The trailing slash lets tests build paths by plain concatenation, as in extractFolder +
        // "keep.txt", and check that extracted paths start with the folder.
        extractFolder = path("extract/");
        QDir().mkpath(extractFolder);
        archive = path("model.fez");
    }

    QStringList extractedFiles() const
    {
        // Hidden files count too, so an extracted file whose name starts with a dot is not missed;
        // subfolders are not listed.
        return QDir(extractFolder).entryList(QDir::Files | QDir::Hidden);
    }

    QString extractFolder;
    QString archive;
};

} // namespace

TEST_F(ZipContainerTest, ListsEntriesInArchiveOrder)
{
    writeArchive(archive,
                 {{"tunnel.fea", "model"}, {"tunnel.r01", "stage 1"}, {"tunnel.w01", "gw"}});
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QStringList names;
    ASSERT_TRUE(zip.ReadEntryList(names));
    EXPECT_EQ(names, (QStringList {"tunnel.fea", "tunnel.r01", "tunnel.w01"}));
}

TEST_F(ZipContainerTest, ResolvesByFileNamePartAndExtractsOnce)
{
    writeArchive(archive, {{"tunnel.fea", "model"}, {"tunnel.r01", "stage 1"}});
    CModelFileLocator locator;
    auto zip = std::make_unique<CZipContainer>(extractFolder);
    ASSERT_TRUE(zip->Open(archive));
    locator.Attach(std::move(zip));

    // The requested folder and the Windows separators are ignored: only the file-name part
    // tunnel.r01 is looked up.
    const QString first = locator.ResolvePath("C:\\models\\old\\tunnel.r01");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith(extractFolder));
    EXPECT_TRUE(first.endsWith(".r01"));
    EXPECT_EQ(readAll(first), "stage 1");
    // A second request, from another folder and in upper case, returns the same path and extracts
    // nothing new, as the count of one file below shows.
    EXPECT_EQ(locator.ResolvePath("/elsewhere/TUNNEL.R01"), first);
    EXPECT_EQ(extractedFiles().size(), 1);
    // A name absent from the archive resolves to an empty string.
    EXPECT_TRUE(locator.ResolvePath("tunnel.r02").isEmpty());
}

TEST_F(ZipContainerTest, AfterCloseOnlyExtractedNamesResolve)
{
    writeArchive(archive, {{"tunnel.fea", "model"}, {"tunnel.r01", "stage 1"}});
    CModelFileLocator locator;
    // The locator owns the container after Attach; it is opened through Container().
    locator.Attach(std::make_unique<CZipContainer>(extractFolder));
    ASSERT_TRUE(locator.Container()->Open(archive));
    const QString model = locator.ResolvePath("tunnel.fea");
    // Closing keeps the files already extracted: tunnel.fea still resolves to the same path, while
    // tunnel.r01, never extracted, no longer resolves.
    locator.Container()->Close();
    EXPECT_EQ(locator.ResolvePath("tunnel.fea"), model);
    EXPECT_TRUE(locator.ResolvePath("tunnel.r01").isEmpty());
}

TEST_F(ZipContainerTest, NamesDifferingInCaseResolveToTheFirst)
{
    writeArchive(archive, {{"Tunnel.r01", "first"}, {"tunnel.R01", "second"}});
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QString path;
    // The lookup ignores case, so both entries match; the first in archive order, holding "first",
    // is the one extracted.
    ASSERT_TRUE(zip.ExtractEntry("tunnel.r01", path, true));
    EXPECT_EQ(readAll(path), "first");
}

TEST_F(ZipContainerTest, EntryNamesNeverBecomePaths)
{
    // A parent-relative name, an absolute name and one with backslash separators; each is listed
    // as it stands.
    writeArchive(archive,
                 {{"../../escape.fea", "outside"},
                  {"/etc/abs.r01", "absolute"},
                  {"dir\\..\\x.fea", "third"}});
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QStringList names;
    ASSERT_TRUE(zip.ReadEntryList(names));
    for (const QString &name : names) {
        QString path;
        ASSERT_TRUE(zip.ExtractEntry(name, path, true)) << name.toStdString();
        // Comparing the parent folder of the extracted file with that of a file name inside the
        // extract folder shows that each file lands directly in it, whatever its entry name says.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(extractFolder + "x").absolutePath());
    }
    EXPECT_EQ(extractedFiles().size(), 3);
    EXPECT_FALSE(QFile::exists(path("escape.fea")));
    // Nothing is written above the extract folder either.
    EXPECT_FALSE(QFile::exists(env().root() + "/escape.fea"));
}

TEST_F(ZipContainerTest, DestructorDeletesEveryExtractedFileAndOnlyThose)
{
    writeArchive(archive, {{"tunnel.fea", "model"}, {"tunnel.r01", "stage 1"}});
    // A file the container did not extract, so the test can show that the destructor spares it.
    QFile other(extractFolder + "keep.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    {
        CZipContainer zip(extractFolder);
        ASSERT_TRUE(zip.Open(archive));
        QString a, b;
        ASSERT_TRUE(zip.ExtractEntry("tunnel.fea", a, true));
        ASSERT_TRUE(zip.ExtractEntry("tunnel.r01", b, true));
        EXPECT_NE(a, b);
        EXPECT_EQ(extractedFiles().size(), 3);
    }
    // Leaving the scope destroys the container, which removes both extracted files and leaves
    // keep.txt.
    EXPECT_EQ(extractedFiles(), QStringList {"keep.txt"});
}

TEST_F(ZipContainerTest, BadArchivesAreRefusedWithAMessage)
{
    CZipContainer zip(extractFolder);
    // A missing file fails and leaves a message; an empty file and 5000 bytes of non-archive data
    // are refused too.
    EXPECT_FALSE(zip.Open(path("missing.fez")));
    EXPECT_FALSE(zip.LastError().isEmpty());

    QFile empty(path("empty.fez"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(zip.Open(path("empty.fez")));

    QFile garbage(path("garbage.fez"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, 'g'));
    garbage.close();
    EXPECT_FALSE(zip.Open(path("garbage.fez")));
    QString extracted;
    // After a failed Open no entry can be extracted, and the output path stays empty.
    EXPECT_FALSE(zip.ExtractEntry("x.fea", extracted, true));
    EXPECT_TRUE(extracted.isEmpty());
}

TEST_F(ZipContainerTest, DamagedEntryDataIsRefusedAndLeavesNoFile)
{
    const QByteArray data(20000, 'a');
    // 20000 repeated bytes plus a tail compress well, yet the deflated data still reach past
    // offset 60, so the damaged range lies inside them.
    writeArchive(archive, {{"tunnel.fea", data + QByteArray("tail of the model")}});
    // Bytes inside the compressed data (after the 30-byte local header and the name).
    damageArchive(archive, 45, 60);

    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QString path;
    // The damage is found while extracting; the call fails, keeps path empty and leaves no file in
    // the folder.
    EXPECT_FALSE(zip.ExtractEntry("tunnel.fea", path, true));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(zip.LastError().isEmpty());
    EXPECT_TRUE(extractedFiles().isEmpty());
}

TEST_F(ZipContainerTest, ExtractByExtensionTakesTheFirstMatch)
{
    writeArchive(archive, {{"a.txt", "a"}, {"tunnel.FEA", "model"}, {"other.fea", "other"}});
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QString path;
    // The extension is given without the dot and matched regardless of case; a.txt is skipped, and
    // tunnel.FEA, the first of the two .fea entries, wins over other.fea.
    ASSERT_TRUE(zip.ExtractByExtension("fea", path));
    EXPECT_EQ(readAll(path), "model");
}

TEST_F(ZipContainerTest, EntryNamesOfAnyLengthAreListedWhole)
{
    // Lengths on either side of 1024 and up to 65535, the most a ZIP name-length field can hold;
    // each name must come back at full length.
    const QByteArray lengths[] = {QByteArray(1023, 'a'), QByteArray(1024, 'b'),
                                  QByteArray(40000, 'c'), QByteArray(65535, 'd')};
    std::vector<Entry> entries;
    for (const QByteArray &name : lengths)
        entries.push_back({name, "x"});
    writeArchive(archive, entries);
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QStringList names;
    ASSERT_TRUE(zip.ReadEntryList(names));
    ASSERT_EQ(names.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(names[i], QString::fromLatin1(lengths[i]));
}

TEST_F(ZipContainerTest, NamesInAFolderResolveWholeBeforeByTheirFileNamePart)
{
    writeArchive(archive,
                 {{"sub/tunnel.fea", "model"},
                  {"sub/tunnel.r01", "in the folder"},
                  {"tunnel.log", "at the top"}});
    CModelFileLocator locator;
    locator.Attach(std::make_unique<CZipContainer>(extractFolder));
    ASSERT_TRUE(locator.Container()->Open(archive));
    // The whole request sub/tunnel.r01 matches an entry name exactly.
    EXPECT_EQ(readAll(locator.ResolvePath("sub/tunnel.r01")), "in the folder");
    // No entry is named sub/tunnel.log, so its file-name part tunnel.log is looked up and the
    // top-level entry answers.
    EXPECT_EQ(readAll(locator.ResolvePath("sub/tunnel.log")), "at the top");
    // The file-name part tunnel.r01 is compared with whole entry names, and none is just
    // tunnel.r01, so an entry inside a folder is reached only by its full name.
    EXPECT_EQ(locator.ResolvePath("C:\\models\\tunnel.r01"), "");
}

// Many entries that each pass the check of a single entry still cannot unpack to more than the
// allowance and a hundred times the archive's size.
TEST_F(ZipContainerTest, WhatOneArchiveUnpacksToIsBounded)
{
    constexpr int kEntries = 40;
    // Forty entries of 2 << 20 = 2097152 zero bytes each: zeros deflate to a tiny fraction of
    // their size, so the archive is small while its entries together unpack far past the bound.
    const QByteArray zeros(2 << 20, '\0');
    std::vector<Entry> entries;
    for (int i = 0; i < kEntries; ++i)
        entries.push_back({"m.x" + QByteArray::number(i + 10), zeros});
    writeArchive(archive, entries);
    const quint64 archiveSize = quint64(QFileInfo(archive).size());
    CModelFileLocator locator;
    locator.Attach(std::make_unique<CZipContainer>(extractFolder));
    ASSERT_TRUE(locator.Container()->Open(archive));
    int extracted = 0;
    for (int i = 0; i < kEntries; ++i)
        extracted += locator.ResolvePath(QStringLiteral("m.x%1").arg(i + 10)).isEmpty() ? 0 : 1;
    const quint64 bound = CZipContainer::kUnpackedAllowance
        + CZipContainer::kMaxTotalCompressionRatio * archiveSize;
    // Extraction stops at the last whole entry that still fits: the accepted entries stay within
    // the bound, and one more would exceed it.
    EXPECT_LE(quint64(extracted) * zeros.size(), bound);
    EXPECT_GT(quint64(extracted + 1) * zeros.size(), bound);
    EXPECT_TRUE(locator.Container()->LastError().contains("unpacks to far more than it holds"));
    qint64 written = 0;
    for (const QFileInfo &file : QDir(extractFolder).entryInfoList(QDir::Files))
        written += file.size();
    // The bytes on disk equal the accepted entries exactly, so the refused entry left no partial
    // file.
    EXPECT_EQ(written, qint64(extracted) * zeros.size());
}

TEST_F(ZipContainerTest, PipeInPlaceOfAnArchiveIsRefusedWithoutWaiting)
{
    // A FIFO at the archive's path: opening one for reading blocks until a writer appears, so Open
    // has to check the file type and return at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
    CZipContainer zip(extractFolder);
    EXPECT_FALSE(zip.Open(archive));
    EXPECT_TRUE(zip.LastError().contains("It is not a regular file"))
        << zip.LastError().toStdString();
}

TEST_F(ZipContainerTest, EntryStreamsGiveTheDataAndRefuseDamagedOrMissingEntries)
{
    const QByteArray data = QByteArray(300000, 'a') + QByteArray("tail of the stage file");
    writeArchive(archive, {{"stage1.s01", data}, {"stage2.s02", data}});
    {
        CZipContainer zip(extractFolder);
        ASSERT_TRUE(zip.Open(archive));
        // A missing entry gives no stream and sets the container's message.
        EXPECT_EQ(zip.OpenEntryStream("missing.s03"), nullptr);
        EXPECT_FALSE(zip.LastError().isEmpty());
        std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream("stage2.s02");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->readAll(), data);
        // Finish returning true means the whole entry arrived and passed its check.
        EXPECT_TRUE(stream->Finish());
        stream.reset();
        // A stream read only in part is read to its end and checked by Finish.
        stream = zip.OpenEntryStream("stage1.s01");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->read(10), QByteArray(10, 'a'));
        EXPECT_TRUE(stream->Finish());
        // Streams inflate in memory and leave no files in the extract folder.
        EXPECT_TRUE(extractedFiles().isEmpty());
    }

    // The first entry's compressed data damaged (after the 30-byte local header and the name).
    damageArchive(archive, 45, 60);
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream("stage1.s01");
    // The damage may be found when the stream opens or only while reading; either way it is
    // reported, by a null stream with a message or by a failing Finish that names the entry.
    if (stream) {
        EXPECT_NE(stream->readAll(), data);
        EXPECT_FALSE(stream->Finish());
        EXPECT_TRUE(stream->LastError().contains("stage1.s01"));
    } else {
        EXPECT_FALSE(zip.LastError().isEmpty());
    }
    stream.reset();
    // The archive's other entry still reads.
    stream = zip.OpenEntryStream("stage2.s02");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readAll(), data);
    EXPECT_TRUE(stream->Finish());
    EXPECT_TRUE(extractedFiles().isEmpty());
}

namespace {

// Fields of an entry's record, as offsets into its local header and into its central directory
// record.
struct HeaderField
{
    int local;
    int central;
};
// Offsets of the CRC-32, the compressed size and the uncompressed size in the ZIP local file
// header and in the central directory record; each field is four bytes, little-endian.
constexpr HeaderField kCrcField {14, 16};
constexpr HeaderField kPackedSizeField {18, 20};
constexpr HeaderField kSizeField {22, 24};

// Assembles four little-endian bytes starting at at: bytes 01 02 03 04 give 0x04030201.
quint32 readField(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Rewrites one field of the archive's first entry in both its headers, so that they still agree.
void patchFirstEntry(const QString &archive, HeaderField field, qint64 delta)
{
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The first entry's local header sits at offset 0, and the first central directory signature
    // found is taken as that entry's record.
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    for (const qsizetype at : {qsizetype(field.local), central + field.central}) {
        // The sum wraps to 32 bits: a field of 150 with delta -200 becomes 0xFFFFFFCE.
        const quint32 value = quint32(qint64(readField(bytes, at)) + delta);
        // Written back little-endian, low byte first.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    }
    file.seek(0);
    file.write(bytes);
}

// Text like a model's or a stage file's: it compresses, but not to nothing.
QByteArray sampleText(int lines)
{
    QByteArray text;
    // For i = 2 the line reads "node 2 0.7400 3000": i * 0.37 with four decimals, then (i % 97) *
    // 1500 in g format; the repeated words compress while the numbers keep the result far from
    // empty.
    for (int i = 0; i < lines; ++i)
        text += "node " + QByteArray::number(i) + ' ' + QByteArray::number(i * 0.37, 'f', 4) + ' '
            + QByteArray::number(i % 97 * 1.5e3, 'g', 6) + '\n';
    return text;
}

} // namespace

// Every way an entry's data can disagree with what the archive declares is found both when the
// entry is extracted (whole, in memory) and when it is read as a stream (in pieces), with the
// same message; stored and empty entries read whole.
TEST_F(ZipContainerTest, EntriesAreCheckedAgainstWhatTheArchiveDeclares)
{
    // Twelve thousand lines give a deflated entry long enough for the 200-byte cut below.
    const QByteArray text = sampleText(12000);
    // Every failing case, whether extracted or streamed, must give exactly this message.
    const QString damaged
        = "The entry tunnel.fea of the archive is damaged and cannot be extracted.";
    struct Case
    {
        const char *what;
        QByteArray data;
        int method;
        HeaderField field;
        qint64 delta;
        bool whole;
    };
    // Adding 1 or 0x10000 spoils the CRC, -200 shortens the declared compressed size, and 100,
    // -100 or 10 shift the declared uncompressed size; a delta of 0 leaves the archive as written.
    const Case cases[] = {
        {"intact", text, Z_DEFLATED, kCrcField, 0, true},
        {"stored", text, 0, kCrcField, 0, true},
        {"empty", {}, Z_DEFLATED, kCrcField, 0, true},
        {"empty and stored", {}, 0, kCrcField, 0, true},
        {"damaged CRC", text, Z_DEFLATED, kCrcField, 1, false},
        {"damaged CRC, stored", text, 0, kCrcField, 0x10000, false},
        {"cut", text, Z_DEFLATED, kPackedSizeField, -200, false},
        {"cut, stored", text, 0, kPackedSizeField, -200, false},
        {"declared bigger", text, Z_DEFLATED, kSizeField, 100, false},
        {"declared smaller", text, Z_DEFLATED, kSizeField, -100, false},
        {"declared bigger, stored", text, 0, kSizeField, 100, false},
        {"empty, declared bigger", {}, Z_DEFLATED, kSizeField, 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh archive file.
        QFile::remove(archive);
        // A second entry follows, so damage to the first must not spoil reading it.
        writeArchive(archive, {{"tunnel.fea", c.data, c.method}, {"tunnel.r01", "after"}});
        // Both headers are patched alike, so the fault shows only when the data are compared with
        // what the headers declare.
        if (c.delta != 0)
            patchFirstEntry(archive, c.field, c.delta);
        {
            CZipContainer zip(extractFolder);
            ASSERT_TRUE(zip.Open(archive));
            QString path;
            // whole says whether the first entry is expected to come out intact.
            EXPECT_EQ(zip.ExtractEntry("tunnel.fea", path, true), c.whole);
            if (c.whole) {
                EXPECT_EQ(readAll(path), c.data);
            } else {
                EXPECT_TRUE(path.isEmpty());
                EXPECT_EQ(zip.LastError(), damaged);
                EXPECT_TRUE(extractedFiles().isEmpty());
            }
            // The other entry still reads.
            ASSERT_TRUE(zip.ExtractEntry("tunnel.r01", path, false));
            EXPECT_EQ(readAll(path), "after");
            // Removed so that the folder is empty again before the next case is checked.
            QFile::remove(path);
        }
        // A fresh container reads the same entry as a stream, which must reach the same verdict.
        CZipContainer zip(extractFolder);
        ASSERT_TRUE(zip.Open(archive));
        std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream("tunnel.fea");
        // Opening succeeds in every case; the faults are found only while reading or at Finish.
        ASSERT_NE(stream, nullptr) << zip.LastError().toStdString();
        const QByteArray read = stream->readAll();
        EXPECT_EQ(stream->Finish(), c.whole);
        if (c.whole) {
            EXPECT_EQ(read, c.data);
        } else {
            EXPECT_EQ(stream->LastError(), damaged);
            // Once damaged, it stays so.
            EXPECT_EQ(stream->read(10), QByteArray());
            EXPECT_FALSE(stream->Finish());
        }
    }
}

// An entry whose data would run past the end of the archive is refused before anything is read.
TEST_F(ZipContainerTest, AnEntryLongerThanTheArchiveIsRefused)
{
    writeArchive(archive, {{"tunnel.fea", sampleText(2000)}});
    // Adding 1 << 20 to the declared compressed size of a 2000-line entry puts its end past the
    // end of the file.
    patchFirstEntry(archive, kPackedSizeField, 1 << 20);
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    QString path;
    EXPECT_FALSE(zip.ExtractEntry("tunnel.fea", path, true));
    EXPECT_EQ(zip.LastError(),
              "The entry tunnel.fea of the archive is damaged and cannot be extracted.");
    // The stream is refused at opening, with the same message, rather than failing part way.
    EXPECT_EQ(zip.OpenEntryStream("tunnel.fea"), nullptr);
    EXPECT_EQ(zip.LastError(),
              "The entry tunnel.fea of the archive is damaged and cannot be extracted.");
}

// A stream inflates ahead of its reader, piece by piece: reads of any size, across the pieces'
// boundaries, give the entry as it is; a stream closed while pieces wait, or before any read,
// closes at once; an entry damaged far into its data still fails the read that reaches it.
TEST_F(ZipContainerTest, EntryStreamsReadAheadGiveTheEntryWhateverTheReadSizes)
{
    const QByteArray data = sampleText(120000); // megabytes: many pieces
    // 3 << 20 = 3145728 bytes.
    ASSERT_GT(data.size(), 3 << 20);
    writeArchive(archive, {{"stage1.s01", data}, {"stage2.s02", data}});
    CZipContainer zip(extractFolder);
    ASSERT_TRUE(zip.Open(archive));
    // Reads of 4 MiB, 131072, 131073 and 4093 bytes, each followed by a 7-byte read, so reads
    // start at uneven offsets.
    for (const qint64 size : {qint64(1) << 22, qint64(131072), qint64(131073), qint64(4093)}) {
        std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream("stage1.s01");
        ASSERT_NE(stream, nullptr);
        QByteArray read;
        for (;;) {
            const QByteArray part = stream->read(size);
            // An empty read marks the end of the entry.
            if (part.isEmpty())
                break;
            read += part;
            // Odd sizes between the regular ones.
            read += stream->read(7);
        }
        EXPECT_EQ(read.size(), data.size()) << size;
        EXPECT_TRUE(read == data) << size;
        EXPECT_TRUE(stream->Finish());
        // A finished stream gives nothing more.
        EXPECT_EQ(stream->read(10), QByteArray());
    }
    {
        // Destroyed at the end of this block with most of the entry unread.
        std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream("stage2.s02");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->read(5), data.left(5));
    }
    // The temporary stream is destroyed before any read; that it opens at all shows the earlier
    // stream closed.
    EXPECT_NE(zip.OpenEntryStream("stage2.s02"), nullptr);

    // Damage in the middle of the first entry's compressed data.
    const qsizetype middle = readAll(archive).indexOf("stage2.s02") / 2;
    damageArchive(archive, middle, middle + 64);
    CZipContainer damaged(extractFolder);
    ASSERT_TRUE(damaged.Open(archive));
    std::unique_ptr<CZipEntryStream> stream = damaged.OpenEntryStream("stage1.s01");
    ASSERT_NE(stream, nullptr);
    const QByteArray read = stream->readAll();
    // Data read before the damage are returned, but the read stops short of the entry's size.
    EXPECT_LT(read.size(), data.size());
    EXPECT_FALSE(stream->Finish());
    EXPECT_TRUE(stream->LastError().contains("stage1.s01"));
    EXPECT_EQ(stream->read(10), QByteArray());
}
