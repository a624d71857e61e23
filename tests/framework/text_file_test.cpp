// The text file's reading of line ends: CR LF and LF end a line, and a carriage return that ends
// no line is noticed, so that readers can name files whose lines end in CR alone.
#include "framework/files/text_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TextFile, CarriageReturnsThatEndNoLineAreNoticed)
{
    const struct
    {
        QByteArray bytes;
        QList<QByteArray> lines;
        bool bare;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, false},   {"a\nb", {"a", "b"}, false},
        {"a\r\r\nb\n", {"a\r", "b"}, false}, {"\r\n\r\n", {"", ""}, false},
        {"a\rb\n", {"a\rb"}, true},          {"a\r", {"a\r"}, false},
        {"a\nb\rc", {"a", "b\rc"}, true},    {"a\r\rb\r\n", {"a\r\rb"}, true},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toPercentEncoding().constData());
        const QString path = folder.filePath(QStringLiteral("lines.txt"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        CTextFile file;
        ASSERT_TRUE(file.OpenRead(path));
        QList<QByteArray> lines;
        QByteArrayView line;
        while (file.ReadLine(line))
            lines.append(line.toByteArray());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(file.HasBareCarriageReturns(), c.bare);
    }
}

} // namespace
