/*
 * Checks that the CRC-32 functions hash a text-mode view of their input: CRLF counts as LF,
 * everything from the first 0x1A byte on is ignored, and a lone CR is kept. Parameterised cases
 * write their bytes to a temporary file and hash it with Crc32OfFile, or with
 * Crc32OfFileAfterLines when lines are to be skipped first. Stream tests cover rewinding, a null
 * stream and a CRLF pair split across a 64 KiB read. Long generated texts are compared with zlib's
 * crc32 of a reference view built byte by byte.
 */
#include "document/crc32.h"

#include "temp_environment.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A skipLines of 0 selects Crc32OfFile; any other value selects Crc32OfFileAfterLines with that
// count.
struct CrcCase
{
    const char *name;
    QByteArray bytes;
    int skipLines;
    uint32_t expected;
};

// Lets gtest show a failing case by its name rather than by its bytes.
void PrintTo(const CrcCase &c, std::ostream *os)
{
    *os << c.name;
}

class Crc32Test : public TempEnvironment, public ::testing::WithParamInterface<CrcCase>
{
};

QByteArray longLine(int length)
{
    return QByteArray(length, 'x') + '\n';
}

// Cases that end up hashing the same bytes share the value of "abc", so CRLF, a trailing 0x1A with
// bytes after it, and skipped header lines each leave the plain result.
const CrcCase kCases[] = {
    {"EmptyFileIsZero", "", 0, 0x00000000u},
    {"ThreeLetters", "abc", 0, 0x352441C2u},
    {"CrLfCountsAsLf", "abc\r\n", 0, 0x4788814Eu},
    {"LfAlone", "abc\n", 0, 0x4788814Eu},
    {"BytesAfterEndOfFileMarkIgnored",
     QByteArray("abc\x1a"
                "garbage"),
     0, 0x352441C2u},
    {"LoneCrIsKept", "abc\r", 0, 0xD9EC14EDu},
    {"SkipOneLine", "# CRC 1\r\nabc", 1, 0x352441C2u},
    {"SkipMoreLinesThanHeldIsZero", "one\ntwo\n", 3, 0u},
    {"SkipThenHashLastLineWithoutEnd", "one\r\ntwo", 1, 0x11CA8A66u},
    // A 600-character line is read in two parts, so it counts as two lines.
    {"LongLineCountsTwice", longLine(600) + "abc", 2, 0x352441C2u},
};

} // namespace

TEST_P(Crc32Test, MatchesTextModeChecksum)
{
    const CrcCase &c = GetParam();
    const QString path = this->path("file.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The case bytes are written to the file unchanged; only the function under test applies any
    // text-mode treatment.
    file.write(c.bytes);
    file.close();
    if (c.skipLines == 0)
        EXPECT_EQ(Crc32OfFile(path), c.expected);
    else
        EXPECT_EQ(Crc32OfFileAfterLines(path, c.skipLines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Crc32Test, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Crc32, StreamIsRewoundAfterHashing)
{
    QByteArray bytes("abc");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Hashing from position 2 still covers all three bytes, since the expected value is that of
    // the whole "abc", and the position is back at 0 afterwards.
    buffer.seek(2);
    EXPECT_EQ(Crc32OfStream(&buffer), 0x352441C2u);
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(Crc32, MissingFileAndNullStream)
{
    // A file that cannot be opened gives 0, while a null stream gives 0xFFFFFFFF.
    EXPECT_EQ(Crc32OfFile("/nonexistent/model.fea"), 0u);
    EXPECT_EQ(Crc32OfFileAfterLines("/nonexistent/model.fea", 1), 0u);
    EXPECT_EQ(Crc32OfStream(nullptr), 0xFFFFFFFFu);
}

TEST(Crc32, CrLfSplitAcrossReadChunksStillCountsAsLf)
{
    // 64 KiB less one 'a' puts the CR last in the first 64 KiB and the LF first after it, so a
    // reader working in chunks of that size sees the pair split.
    QByteArray crlf(64 * 1024 - 1, 'a');
    crlf += "\r\n";
    QByteArray lf(64 * 1024 - 1, 'a');
    lf += "\n";
    QBuffer a(&crlf), b(&lf);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(Crc32OfStream(&a), Crc32OfStream(&b));
}

namespace {

// The text-mode view written the plain way, byte by byte.
QByteArray textModeView(const QByteArray &bytes)
{
    QByteArray out;
    // Stops at the first 0x1A and drops a CR only when an LF follows it; a CR at the very end or
    // just before 0x1A is kept.
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += bytes[i];
    }
    return out;
}

} // namespace

// Long inputs are hashed as their text-mode view wherever their CRs and end-of-file byte fall,
// chunk boundaries included.
TEST(Crc32, LongTextsMatchTheirTextModeView)
{
    QByteArray text;
    // Each line is at least 15 bytes long, so the text spans well over four 64 KiB chunks.
    for (int i = 0; i < 20000; ++i)
        text += "node " + QByteArray::number(i) + " 1.5 2.5\n";
    constexpr qsizetype kChunk = 64 * 1024;
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    QByteArray loneCrAtChunkEnd = text;
    loneCrAtChunkEnd[kChunk - 1] = '\r';
    QByteArray crlfOverChunkEnd = text;
    crlfOverChunkEnd.insert(kChunk - 1, '\r');
    QByteArray crBeforeEnd = text;
    // Places a CR followed by 0x1A inside the second chunk: the view keeps that CR and ends there.
    crBeforeEnd.insert(kChunk + 100, "\r\x1a");
    QByteArray crAtChunkEndThenEnd = text;
    crAtChunkEndThenEnd.insert(kChunk - 1, "\r\x1a");
    QByteArray crs = text;
    crs.replace("1.5", "\r\r1.5\r");
    const QByteArray inputs[] = {text, crlf, loneCrAtChunkEnd, crlfOverChunkEnd, crBeforeEnd,
                                 crAtChunkEndThenEnd, crs, text + "\r"};
    for (const QByteArray &input : inputs) {
        QByteArray bytes = input;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray view = textModeView(input);
        EXPECT_EQ(Crc32OfStream(&buffer),
                  uint32_t(crc32(0, reinterpret_cast<const Bytef *>(view.constData()),
                                 uInt(view.size()))))
            << &input - inputs;
    }
    // Confirms that the end byte really cut crBeforeEnd short, so that case does not just repeat
    // the plain text.
    EXPECT_NE(textModeView(crBeforeEnd), textModeView(text));
}
