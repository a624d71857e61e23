// The metafile paint device: what a painter draws comes out as enhanced-metafile records that an
// outside converter (emf2svg-conv) turns into the same shapes and texts, and as a Windows
// metafile that wmf2svg reads. The converter refuses damaged input.
#include "platform/binary_bytes.h"
#include "platform/metafile/emf_paint_device.h"
#include "platform/metafile/wmf_converter.h"
#include "support/outside_reader.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

using platform::ReadLe32;

namespace {

QByteArray DrawSample(const QString &application = "Quillmoore")
{
    platform::EmfPaintDevice device(QSize(400, 300), 96);
    device.SetDescription(application, "Copy");
    QPainter painter(&device);
    // Two pieces of one contour band in one path, filled without an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    QPainterPath band;
    band.addPolygon(QPolygonF({{10, 10}, {100, 10}, {100, 80}, {10, 10}}));
    band.addPolygon(QPolygonF({{200, 10}, {300, 10}, {300, 80}, {200, 10}}));
    painter.drawPath(band);
    // A scaled drawing lands at its device position.
    painter.save();
    painter.scale(2, 2);
    painter.setBrush(QColor(0, 128, 0));
    painter.drawPolygon(QPolygonF({{20, 60}, {40, 60}, {40, 70}}));
    painter.restore();
    painter.setPen(QPen(QColor(0, 0, 255), 2));
    painter.drawLine(0, 200, 400, 200);
    painter.setPen(Qt::black);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(50, 250, "Sigma 1 [MPa]");
    painter.end();
    return device.GetEmf();
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

using MetafileTest = testsupport::TempEnvironment;

TEST_F(MetafileTest, HeaderCountsAgreeWithTheRecords)
{
    const QByteArray emf = DrawSample();
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(ReadLe32(emf, 0), 1u);
    EXPECT_EQ(ReadLe32(emf, 40), 0x464D4520u);
    EXPECT_EQ(ReadLe32(emf, 48), uint32_t(emf.size())) << "bytes in the header";
    // The frame is the picture's size in 0.01 mm at 96 dpi.
    EXPECT_EQ(int32_t(ReadLe32(emf, 32)), 10583);
    EXPECT_EQ(int32_t(ReadLe32(emf, 36)), 7938);
    // The description: application, picture, each ended by a zero, and a final zero.
    const uint32_t chars = ReadLe32(emf, 60);
    const uint32_t at = ReadLe32(emf, 64);
    ASSERT_LE(at + 2 * chars, uint32_t(emf.size()));
    QString description;
    for (uint32_t i = 0; i < chars; ++i)
        description += QChar(platform::ReadLe16(emf, at + 2 * i));
    EXPECT_EQ(description, QString("Quillmoore") + QChar(0) + "Copy" + QChar(0) + QChar(0));

    uint32_t records = 0;
    qsizetype offset = 0;
    uint32_t last = 0;
    while (offset + 8 <= emf.size()) {
        last = ReadLe32(emf, offset);
        const uint32_t size = ReadLe32(emf, offset + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        offset += size;
        ++records;
    }
    EXPECT_EQ(offset, emf.size());
    EXPECT_EQ(last, 14u) << "ends with the end record";
    EXPECT_EQ(records, ReadLe32(emf, 52));
}

TEST_F(MetafileTest, OutsideConverterFindsTheShapesAndTheText)
{
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    const QString emf = WriteFile(path("picture.emf"), DrawSample());
    ASSERT_FALSE(emf.isEmpty());
    const QString svgPath = path("picture.svg");
    const testsupport::ToolRun run
        = testsupport::RunTool("emf2svg-conv", {"-i", emf, "-o", svgPath});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString svg = ReadText(svgPath);
    ASSERT_FALSE(svg.isEmpty());
    // The picture's bounds, last pixel included.
    EXPECT_TRUE(svg.contains(R"(width="399.0000" height="299.0000")")) << svg.toStdString();
    // The band is one path of its two pieces, filled red.
    EXPECT_TRUE(svg.contains(QRegularExpression(
        R"re(<path d="M 10\.0000,10\.0000 L 100\.0000,10\.0000 L 100\.0000,80\.0000 L 10\.0000,10\.0000 Z M 200\.0000,10\.0000 L 300\.0000,10\.0000 L 300\.0000,80\.0000 L 200\.0000,10\.0000 Z "\s+fill="#FF0000")re")))
        << svg.toStdString();
    // The scaled triangle at twice its coordinates.
    EXPECT_TRUE(svg.contains(QRegularExpression(
        R"re(M 40\.0000,120\.0000 L 80\.0000,120\.0000 L 80\.0000,140\.0000[^"]*"\s+fill="#008000")re")))
        << svg.toStdString();
    EXPECT_TRUE(svg.contains(R"(M 0.0000,200.0000 L 400.0000,200.0000 " stroke="#0000FF")"));
    EXPECT_TRUE(svg.contains(QRegularExpression(
        R"re(x="50\.0000" y="250\.0000" font-size="16\.0000" ><!\[CDATA\[Sigma 1 \[MPa\]\]\]>)re")))
        << svg.toStdString();
}

TEST_F(MetafileTest, WindowsMetafileReadsBackWithItsShapesAndText)
{
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    QString error;
    const QByteArray wmf = platform::EmfToWmf(DrawSample(), &error);
    ASSERT_FALSE(wmf.isEmpty()) << error.toStdString();
    // The placeable header: key, the picture's 400 x 300 pixels at 96 to the inch, checksum.
    EXPECT_EQ(ReadLe32(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(platform::ReadLe16(wmf, 10), 400);
    EXPECT_EQ(platform::ReadLe16(wmf, 12), 300);
    EXPECT_EQ(platform::ReadLe16(wmf, 14), 96);
    uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= platform::ReadLe16(wmf, i);
    EXPECT_EQ(platform::ReadLe16(wmf, 20), checksum);
    // The metafile behind it.
    constexpr int kPlaceable = 22;
    EXPECT_EQ(platform::ReadLe16(wmf, kPlaceable), 1);
    EXPECT_EQ(ReadLe32(wmf, kPlaceable + 6) * 2, uint32_t(wmf.size() - kPlaceable))
        << "size in words";
    const QString wmfPath = WriteFile(path("picture.wmf"), wmf);
    const QString svgPath = path("picture.svg");
    const testsupport::ToolRun run = testsupport::RunTool("wmf2svg", {"-o", svgPath, wmfPath});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString svg = ReadText(svgPath);
    // wmf2svg writes one text element a character.
    QString text;
    const QRegularExpression character(R"re(\n\t>(.)</text>)re");
    for (auto match = character.globalMatch(svg); match.hasNext();)
        text += match.next().captured(1);
    EXPECT_EQ(text, "Sigma 1 [MPa]");
    // The band's two triangles in one red path: the second lies 190 to the right of the first.
    const QRegularExpression band(
        R"re(<path d="M([-\d.]+),([-\d.]+)L\s+([-\d.]+),[-\d.]+ [-\d.]+,([-\d.]+) [-\d.]+,[-\d.]+ ZM([-\d.]+),[-\d.]+L)re");
    const QRegularExpressionMatch found = band.match(svg);
    ASSERT_TRUE(found.hasMatch()) << svg.toStdString();
    // The reader sizes the picture from the placeable header and fits the drawing into it, so
    // the shapes keep their proportions along each axis: the first triangle 90 wide, the second
    // 190 further right.
    EXPECT_TRUE(svg.contains(R"(<svg width="400" height="300")")) << svg.left(300).toStdString();
    const double x0 = found.captured(1).toDouble();
    EXPECT_NEAR((found.captured(3).toDouble() - x0) / (found.captured(5).toDouble() - x0),
                90.0 / 190.0, 1e-3);
    EXPECT_GT(found.captured(4).toDouble(), found.captured(2).toDouble());
    EXPECT_TRUE(svg.contains("fill:red"));
    EXPECT_TRUE(svg.contains("stroke:blue"));

    // ImageMagick gives the picture its own size: 400 x 300 pixels at 96 dots per inch.
    REQUIRE_TOOL("identify", "imagemagick");
    const testsupport::ToolRun size
        = testsupport::RunTool("identify", {"-density", "96", "-format", "%w x %h", wmfPath});
    ASSERT_EQ(size.exitCode, 0) << size.errors.toStdString();
    EXPECT_EQ(size.output.trimmed(), "400 x 300");
}

TEST_F(MetafileTest, ConverterRefusesDamagedMetafiles)
{
    const QByteArray good = DrawSample();
    ASSERT_FALSE(platform::EmfToWmf(good).isEmpty());
    // The first polygon record: find it to damage its counts.
    qsizetype polygon = -1;
    for (qsizetype offset = ReadLe32(good, 4); offset + 8 <= good.size();
         offset += ReadLe32(good, offset + 4))
        if (ReadLe32(good, offset) == 8) {
            polygon = offset;
            break;
        }
    ASSERT_GT(polygon, 0);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut short", good.left(good.size() - 30)});
    QByteArray signature = good;
    platform::PutLe32(signature, 40, 0x12345678);
    cases.push_back({"wrong signature", signature});
    QByteArray recordSize = good;
    platform::PutLe32(recordSize, polygon + 4, 0x7FFFFFF0);
    cases.push_back({"record larger than the file", recordSize});
    QByteArray oddSize = good;
    platform::PutLe32(oddSize, polygon + 4, 6);
    cases.push_back({"record smaller than its header", oddSize});
    QByteArray points = good;
    platform::PutLe32(points, polygon + 8 + 20, 0x40000000);
    cases.push_back({"more points than the record holds", points});
    QByteArray lists = good;
    platform::PutLe32(lists, polygon + 8 + 16, 0x40000000);
    cases.push_back({"more polygons than the record holds", lists});
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(platform::EmfToWmf(c.bytes, &error).isEmpty()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}
