/*
 * Tests CTokenFile, a sectioned binary file. An 11-byte magic and a 32-bit little-endian directory
 * offset form a 15-byte header, then the section data follows, then a closing directory of each
 * section's offset and name. Writers call BeginSection before each section's data and must Close
 * to replace the file; readers open it, find a section with FindSection and read values in order.
 * The tests pin the byte layout, reads bounded by a loaded section, refused modes and damaged
 * files, and keeping the old file on an unfinished or oversized write. They also cover appending,
 * memory use on damaged input and two threads working at once.
 */
#include "framework/files/token_file.h"

#include "temp_environment.h"

#include <QFile>
#include <QtEndian>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Overwrites four bytes at the given offset in little-endian order; the offset must leave four
// bytes within the array.
void PutInt(QByteArray &bytes, qsizetype at, std::int32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Writes sections A (three ints), B (a double and a name) and C (raw bytes).
void WriteThreeSections(const QString &path)
{
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, 0x1021));
    ASSERT_TRUE(file.BeginSection("A"));
    for (std::int32_t v : {1, -2, 300000})
        ASSERT_TRUE(file.WriteInt(v));
    ASSERT_TRUE(file.BeginSection("B"));
    ASSERT_TRUE(file.WriteDouble(-0.125));
    ASSERT_TRUE(file.WriteName("node table"));
    ASSERT_TRUE(file.BeginSection("C"));
    ASSERT_TRUE(file.WriteByte(0xAB));
    ASSERT_TRUE(file.WriteShort(-3));
    // Only the three letters are written, not the array's terminating zero.
    const char raw[] = "raw";
    ASSERT_TRUE(file.WriteBytes(raw, 3));
    ASSERT_TRUE(file.Close());
}

using TokenFileTest = TempEnvironment;

TEST_F(TokenFileTest, ThreeSectionsReadBackWithTheirNamesOffsetsAndData)
{
    const QString path = this->path("three.tok");
    WriteThreeSections(path);

    const QByteArray bytes = ReadBytes(path);
    EXPECT_EQ(bytes.left(11), QByteArray("DVTOKENFILE"));
    const std::int32_t directoryOffset = qFromLittleEndian<std::int32_t>(bytes.constData() + 11);
    // Data: A 12 bytes, B 8 + 4 + 10, C 1 + 2 + 3. Directory: count and three one-letter names.
    EXPECT_EQ(directoryOffset, 15 + 12 + 22 + 6);
    // The directory is a 4-byte count, then per entry a 4-byte offset, a 4-byte name length and
    // the one-letter name: 9 bytes each.
    EXPECT_EQ(bytes.size() - directoryOffset, 4 + 3 * 9);

    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    ASSERT_EQ(file.GetDirectory().size(), 3u);
    EXPECT_EQ(file.GetDirectory()[0].name, QByteArray("A"));
    // A starts right after the 15-byte header, B after A's 12 bytes at 27, and C after B's 22 at
    // 49.
    EXPECT_EQ(file.GetDirectory()[0].offset, 15);
    EXPECT_EQ(file.GetDirectory()[1].offset, 27);
    EXPECT_EQ(file.GetDirectory()[2].offset, 49);

    std::int32_t i = 0;
    // Passing true loads the section, so reads stop at its end.
    ASSERT_TRUE(file.FindSection("A", true));
    for (std::int32_t expected : {1, -2, 300000}) {
        ASSERT_TRUE(file.ReadInt(i));
        EXPECT_EQ(i, expected);
    }
    double d = 0;
    QByteArray name;
    ASSERT_TRUE(file.FindSection("B", true));
    ASSERT_TRUE(file.ReadDouble(d));
    ASSERT_TRUE(file.ReadName(name));
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(name, QByteArray("node table"));
    std::uint8_t b = 0;
    std::int16_t s = 0;
    char raw[3] = {};
    ASSERT_TRUE(file.FindSection("C", true));
    ASSERT_TRUE(file.ReadByte(b));
    ASSERT_TRUE(file.ReadShort(s));
    ASSERT_EQ(file.Read(raw, 3), 3);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(QByteArray(raw, 3), QByteArray("raw"));
    // The last section ends where the directory begins.
    EXPECT_FALSE(file.ReadByte(b));
    EXPECT_TRUE(file.Close());
}

TEST_F(TokenFileTest, FileWithoutSectionsHoldsTheHeaderAndAnEmptyDirectory)
{
    const QString path = this->path("empty.tok");
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeWrite));
    ASSERT_TRUE(file.Close());
    // The 19 bytes are the magic, a directory offset of 15 pointing just past the header, and a
    // zero entry count.
    EXPECT_EQ(ReadBytes(path), QByteArray("DVTOKENFILE\x0F\0\0\0\0\0\0\0", 19));
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    EXPECT_TRUE(file.GetDirectory().empty());
    EXPECT_FALSE(file.FindSection("A", true));
}

TEST_F(TokenFileTest, OnlyReadWriteAndAppendModesOpen)
{
    const QString path = this->path("modes.tok");
    WriteThreeSections(path);
    CTokenFile file;
    // Mode values 2 and 3 are refused and leave the file closed, while 0 opens.
    EXPECT_FALSE(file.Open(path, 2));
    EXPECT_FALSE(file.Open(path, 3));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Open(path, 0));
}

TEST_F(TokenFileTest, LookupWrapsAroundAndComparesLetterCase)
{
    const QString path = this->path("lookup.tok");
    WriteThreeSections(path);
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    // Finding A after B succeeds, so the search carries on past the end and back to the start.
    EXPECT_TRUE(file.FindSection("B", false));
    EXPECT_TRUE(file.FindSection("A", false));
    // Names compare with case, so a does not find A.
    EXPECT_FALSE(file.FindSection("a", false));
    EXPECT_FALSE(file.FindSection("D", true));
}

TEST_F(TokenFileTest, LoadedSectionEndsReadsAtItsEnd)
{
    const QString path = this->path("ends.tok");
    WriteThreeSections(path);
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    std::int32_t value = 7;
    ASSERT_TRUE(file.FindSection("A", true));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file.ReadInt(value));
    value = 7;
    // A failed read leaves the target untouched and the loaded remainder at 0.
    EXPECT_FALSE(file.ReadInt(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(file.GetLoadedRemaining(), 0);

    // Without loading, reads go on into the next section's bytes.
    ASSERT_TRUE(file.FindSection("A", false));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file.ReadInt(value));
    double next = 0;
    // Found without loading, the fourth read takes the first eight bytes of section B, the double
    // -0.125.
    EXPECT_TRUE(file.ReadDouble(next));
    EXPECT_EQ(next, -0.125);
}

TEST_F(TokenFileTest, LoadedEmptySectionFailsEveryRead)
{
    const QString path = this->path("empty-section.tok");
    {
        CTokenFile file;
        ASSERT_TRUE(file.Open(path, CTokenFile::kModeWrite));
        ASSERT_TRUE(file.BeginSection("empty"));
        ASSERT_TRUE(file.BeginSection("full"));
        ASSERT_TRUE(file.WriteInt(5));
        ASSERT_TRUE(file.Close());
    }
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    std::int32_t value = 0;
    // Loading a section with no bytes makes the first read fail, while the unloaded position is
    // the start of full, whose 5 is read.
    ASSERT_TRUE(file.FindSection("empty", true));
    EXPECT_FALSE(file.ReadInt(value));
    ASSERT_TRUE(file.FindSection("empty", false));
    EXPECT_TRUE(file.ReadInt(value)); // from the file: the next section's bytes
    EXPECT_EQ(value, 5);
}

TEST_F(TokenFileTest, UnfinishedOrOversizedWriteLeavesTheOldFile)
{
    const QString path = this->path("keep.tok");
    WriteThreeSections(path);
    const QByteArray original = ReadBytes(path);
    {
        CTokenFile file;
        ASSERT_TRUE(file.Open(path, CTokenFile::kModeWrite));
        ASSERT_TRUE(file.BeginSection("X"));
        ASSERT_TRUE(file.WriteInt(1));
        // Destroyed without Close, as by a writer that stops half-way.
    }
    // Without Close, the earlier file stays byte for byte as it was.
    EXPECT_EQ(ReadBytes(path), original);

    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeWrite));
    // With the 15-byte header, the first 40-byte block reaches 55 bytes, within 64. The second
    // would reach 95, so it fails, and every later write, BeginSection and Close fail too, with
    // the old file kept.
    file.SetMaxFileSize(64);
    ASSERT_TRUE(file.BeginSection("X"));
    const QByteArray block(40, 'x');
    EXPECT_TRUE(file.WriteBytes(block.constData(), block.size()));
    EXPECT_FALSE(file.WriteBytes(block.constData(), block.size()));
    EXPECT_FALSE(file.WriteInt(1));
    EXPECT_FALSE(file.BeginSection("Y"));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(TokenFileTest, AppendKeepsTheOldSectionsAndAddsNewOnes)
{
    const QString path = this->path("append.tok");
    WriteThreeSections(path);
    {
        CTokenFile file;
        // Append keeps A, B and C and adds D, giving four directory entries.
        ASSERT_TRUE(file.Open(path, CTokenFile::kModeAppend));
        ASSERT_TRUE(file.BeginSection("D"));
        ASSERT_TRUE(file.WriteInt(44));
        ASSERT_TRUE(file.Close());
    }
    CTokenFile file;
    ASSERT_TRUE(file.Open(path, CTokenFile::kModeRead));
    ASSERT_EQ(file.GetDirectory().size(), 4u);
    std::int32_t value = 0;
    ASSERT_TRUE(file.FindSection("D", true));
    ASSERT_TRUE(file.ReadInt(value));
    EXPECT_EQ(value, 44);
    EXPECT_FALSE(file.ReadInt(value));
    ASSERT_TRUE(file.FindSection("A", true));
    ASSERT_TRUE(file.ReadInt(value));
    EXPECT_EQ(value, 1);
}

// Damaged copies of the three-section file, each of which must be refused on opening.
struct Corruption
{
    const char *label;
    void (*damage)(QByteArray &bytes);
};

// 15 header bytes plus the 40 data bytes of WriteThreeSections. At this offset comes the entry
// count, then the first entry's offset (+4), name length (+8) and name (+12), and the second
// entry's offset at +13.
constexpr qsizetype kDirectory = 55; // directory offset of the three-section file

// Each entry damages one field (the magic, the directory offset, the entry count, a name length or
// a section offset) or cuts bytes; 14 for the second offset puts it below the first one's 15.
const Corruption kCorruptions[] = {
    {"wrong magic", [](QByteArray &b) { b[0] = 'X'; }},
    {"shorter than the header", [](QByteArray &b) { b.truncate(14); }},
    {"directory offset 0 of an unfinished writer", [](QByteArray &b) { PutInt(b, 11, 0); }},
    {"directory offset inside the header", [](QByteArray &b) { PutInt(b, 11, 5); }},
    {"directory offset past the end", [](QByteArray &b) { PutInt(b, 11, 0x7FFFFFF0); }},
    {"negative directory offset", [](QByteArray &b) { PutInt(b, 11, -20); }},
    {"negative entry count", [](QByteArray &b) { PutInt(b, kDirectory, -1); }},
    {"huge entry count", [](QByteArray &b) { PutInt(b, kDirectory, 0x7FFFFFFF); }},
    {"count beyond the directory", [](QByteArray &b) { PutInt(b, kDirectory, 4); }},
    {"huge name length", [](QByteArray &b) { PutInt(b, kDirectory + 8, 0x7FFFFFF0); }},
    {"negative name length", [](QByteArray &b) { PutInt(b, kDirectory + 8, -5); }},
    {"section offset past the directory", [](QByteArray &b) { PutInt(b, kDirectory + 4, 5000); }},
    {"huge section offset", [](QByteArray &b) { PutInt(b, kDirectory + 13, 0x7FFFFFFF); }},
    {"negative section offset", [](QByteArray &b) { PutInt(b, kDirectory + 13, -1); }},
    {"section offsets out of order", [](QByteArray &b) { PutInt(b, kDirectory + 13, 14); }},
    {"directory cut short", [](QByteArray &b) { b.chop(3); }},
};

// Writes every damaged file; returns their paths.
QStringList WriteCorruptions(const TempEnvironment &test, const QString &dir)
{
    const QString good = dir + "/good.tok";
    WriteThreeSections(good);
    const QByteArray original = ReadBytes(good);
    QStringList paths;
    int n = 0;
    for (const Corruption &c : kCorruptions) {
        QByteArray bytes = original;
        c.damage(bytes);
        const QString path = dir + QString("/bad%1.tok").arg(n++);
        WriteBytes(path, bytes);
        paths << path;
    }
    return paths;
}

TEST_F(TokenFileTest, DamagedFilesAreRefusedOnOpening)
{
    // Paths come back in the order of kCorruptions, so index i labels path i.
    const QStringList paths = WriteCorruptions(*this, env().root());
    CTokenFile file;
    // The good file opens first, so each refused open below must also drop the directory it had.
    ASSERT_TRUE(file.Open(env().root() + "/good.tok", CTokenFile::kModeRead));
    ASSERT_EQ(file.GetDirectoryOffset(), kDirectory);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(kCorruptions[i].label);
        EXPECT_FALSE(file.Open(paths[i], CTokenFile::kModeRead));
        EXPECT_TRUE(file.GetDirectory().empty());
        EXPECT_FALSE(file.FindSection("A", true));
        // Append mode reads the same directory and must refuse the damaged file too.
        EXPECT_FALSE(file.Open(paths[i], CTokenFile::kModeAppend));
    }
}

// The address space in use by this process, from /proc.
qint64 AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0;
    statm >> pages;
    // The first field of statm is the total program size in pages, here counted as 4096 bytes
    // each.
    return pages * 4096;
}

// Opens every damaged file in a process whose address space may grow by 64 MB only: an attempt to
// allocate for a damaged count or length ends the process with an uncaught std::bad_alloc. Exits
// with 0 when every file was refused.
[[noreturn]] void OpenUnderMemoryLimit(const QStringList &paths)
{
    // Both limits are set to current use plus 64 MB; exit code 3 if they cannot be set, which the
    // test reads as failure since it expects 0.
    const rlim_t limit = static_cast<rlim_t>(AddressSpaceInUse() + 64 * 1024 * 1024);
    rlimit rl;
    rl.rlim_cur = limit;
    rl.rlim_max = limit;
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        std::_Exit(3);
    int accepted = 0;
    for (const QString &path : paths) {
        CTokenFile file;
        // A file counts as accepted when it opens or, having failed to open, still finds a
        // section.
        if (file.Open(path, CTokenFile::kModeRead) || file.FindSection("A", true))
            ++accepted;
    }
    // _Exit ends the child at once, without destructors or atexit handlers.
    std::_Exit(accepted == 0 ? 0 : 1);
}

TEST_F(TokenFileTest, DamagedFilesAreRefusedWithoutLargeAllocations)
{
    const QStringList paths = WriteCorruptions(*this, env().root());
    // The threadsafe style runs the death test in a freshly started copy of the test binary
    // instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenUnderMemoryLimit(paths), ::testing::ExitedWithCode(0), "");
}

TEST_F(TokenFileTest, TwoThreadsWriteAndReadTheirOwnFiles)
{
    // Each thread writes and reads back only its own file: 20 rounds of 5 sections of 1000 ints.
    const auto work = [this](int seed, bool *ok) {
        const QString path = this->path(QString("thread%1.tok").arg(seed));
        bool good = true;
        for (int round = 0; round < 20 && good; ++round) {
            CTokenFile writer;
            good = writer.Open(path, CTokenFile::kModeWrite);
            for (int s = 0; s < 5 && good; ++s) {
                good = writer.BeginSection(QByteArray::number(s));
                // The formula keeps every value distinct: s * 1000 + i < 5000 and round * 10000 <
                // 200000, so seed 2, round 3, section 4, int 5 gives 2034005.
                for (int i = 0; i < 1000 && good; ++i)
                    good = writer.WriteInt(seed * 1000000 + round * 10000 + s * 1000 + i);
            }
            good = good && writer.Close();
            CTokenFile reader;
            good = good && reader.Open(path, CTokenFile::kModeRead);
            for (int s = 0; s < 5 && good; ++s) {
                good = reader.FindSection(QByteArray::number(s), true);
                std::int32_t value = 0;
                for (int i = 0; i < 1000 && good; ++i)
                    good = reader.ReadInt(value)
                        && value == seed * 1000000 + round * 10000 + s * 1000 + i;
                // After 1000 ints, the loaded section must refuse one more read.
                good = good && !reader.ReadInt(value);
            }
        }
        *ok = good;
    };
    bool ok1 = false, ok2 = false;
    std::thread first(work, 1, &ok1);
    std::thread second(work, 2, &ok2);
    first.join();
    second.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

} // namespace
