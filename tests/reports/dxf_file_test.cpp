// The DXF reader and writer: the entities become the expected chains, what the writer writes reads
// back (through our reader and through ezdxf), CR LF text reads like LF text, a missing coordinate
// does not join everything, and colours map to the index table without BYBLOCK.
#include "reports/dxf_file.h"
#include "support/outside_reader.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Builds a reader over the given text and collects every chain that NextPolyline yields, passing
// true only on the first call. The loop ends as soon as NextPolyline returns false. The one chain
// object is refilled on each call and copied into the vector by push_back.
std::vector<CDxfChain> ReadChains(const QString &text)
{
    CDxfFile reader;
    // Set before the text is given, as in the writer test. The file-based test instead attaches a
    // QFile without this call.
    reader.SetToClipboard(true);
    reader.GetSource().SetText(text);
    std::vector<CDxfChain> chains;
    CDxfChain chain;
    for (bool first = true; reader.NextPolyline(first, chain); first = false)
        chains.push_back(chain);
    return chains;
}

// Group pairs written the way other programs write them.
QString Pairs(std::initializer_list<std::pair<int, QString>> pairs)
{
    QString text;
    for (const auto &[code, value] : pairs)
        text += QString::number(code).rightJustified(3) + "\n" + value + "\n";
    return text;
}

QString Line(const char *layer, double x1, double y1, double x2, double y2)
{
    // A LINE with its layer under code 8, its start under 10/20 and its end under 11/21. No Z
    // codes are written.
    return Pairs({{0, "LINE"},
                  {8, layer},
                  {10, QString::number(x1)},
                  {20, QString::number(y1)},
                  {11, QString::number(x2)},
                  {21, QString::number(y2)}});
}

QString Vertex(double x, double y, double bulge = 0)
{
    // Vertices always carry layer "0". Code 42 is added only for a nonzero bulge, so the default
    // gives a straight segment to the next vertex.
    QString text
        = Pairs({{0, "VERTEX"}, {8, "0"}, {10, QString::number(x)}, {20, QString::number(y)}});
    if (bulge != 0)
        text += Pairs({{42, QString::number(bulge)}});
    return text;
}

} // namespace

TEST(DxfReader, EntitiesBecomeChains)
{
    // A closed polyline of three vertices: four points, the last the first, closed.
    auto chains = ReadChains(Pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"}}) + Vertex(0, 0)
                             + Vertex(4, 0) + Vertex(4, 3) + Pairs({{0, "SEQEND"}}));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].points.size(), 4u);
    EXPECT_EQ(chains[0].points.back(), chains[0].points.front());
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].layer, "0");
    // The polyline's own layer names its first segment only; the vertices name the others.
    EXPECT_EQ(ReadChains(Pairs({{0, "POLYLINE"}, {8, "A"}, {66, "1"}}) + Vertex(0, 0) + Vertex(4, 0)
                         + Vertex(4, 3) + Pairs({{0, "SEQEND"}}))
                  .size(),
              2u);

    // Bulge 1 from (0,0) to (2,0): the half circle below the axis; -1 above it.
    for (const double bulge : {1.0, -1.0}) {
        // From (0,0) to (2,0) the half circle has centre (1,0) and radius 1, so every point is
        // checked at distance 1 from (1,0). Point 8, the middle of 17, must lie at y = -bulge: y =
        // -1 for bulge 1 and y = +1 for bulge -1.
        chains = ReadChains(Pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}}) + Vertex(0, 0, bulge)
                            + Vertex(2, 0) + Pairs({{0, "SEQEND"}}));
        ASSERT_EQ(chains.size(), 1u) << bulge;
        ASSERT_EQ(chains[0].points.size(), 17u) << "16 chords";
        for (const CGeoPoint &p : chains[0].points)
            EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1.0, 1e-9);
        EXPECT_NEAR(chains[0].points[8].y, -bulge, 1e-9);
    }

    // Layers join on their first 8 characters.
    EXPECT_EQ(ReadChains(Line("Contour_1", 0, 0, 1, 0) + Line("Contour_2", 1, 0, 2, 0)).size(), 1u);
    // "Wall" and "Roof" share no prefix, so two chains result even though the end of one is the
    // start of the other.
    EXPECT_EQ(ReadChains(Line("Wall", 0, 0, 1, 0) + Line("Roof", 1, 0, 2, 0)).size(), 2u);
    // Segments join only in their own direction.
    EXPECT_EQ(ReadChains(Line("0", 1, 0, 0, 0) + Line("0", 1, 0, 2, 0)).size(), 2u);
    // A chain grows at both ends in reading order.
    chains = ReadChains(Line("0", 1, 0, 2, 0) + Line("0", 2, 0, 3, 0) + Line("0", 0, 0, 1, 0));
    // The third line ends at (0,0)-(1,0), which is where the chain already starts, so it is put in
    // front. The result is one chain of four ordered points.
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].points, CGeoPointArray({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));

    // A circle with centre (5,5) and radius 2 gives a closed chain of 34 points. Its first point
    // lies at angle 0, so x = 5 + 2 = 7.
    chains = ReadChains(Pairs({{0, "CIRCLE"}, {8, "C"}, {10, "5"}, {20, "5"}, {40, "2"}}));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].points.size(), 34u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_NEAR(chains[0].points.front().x, 7, 1e-12);

    // The arc runs from 350 to 10 degrees, crossing 0, and has no layer code. The first point is
    // expected at -10 degrees, and point 8, in the middle of the 20-degree span, at 0 degrees,
    // where y is 0.
    chains
        = ReadChains(Pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "350"}, {51, "10"}}));
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0].points.size(), 17u);
    EXPECT_NEAR(std::atan2(chains[0].points.front().y, chains[0].points.front().x) * 180 / M_PI,
                -10, 1e-9);
    EXPECT_NEAR(chains[0].points[8].y, 0, 1e-9) << "through 0 degrees";
    // The same centre and angles, with the radius code written after the angle codes instead of
    // before them, are expected to give no chain at all.
    EXPECT_TRUE(
        ReadChains(Pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {50, "0"}, {51, "90"}, {40, "1"}}))
            .empty());

    // A POINT becomes an open chain holding the same point twice.
    chains = ReadChains(Pairs({{0, "POINT"}, {8, "P"}, {10, "3"}, {20, "4"}}));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].points, CGeoPointArray({{3, 4}, {3, 4}}));
    EXPECT_FALSE(chains[0].closed);

    // A closed LWPOLYLINE with a bulge on its last vertex closes with an arc.
    chains = ReadChains(Pairs({{0, "LWPOLYLINE"},
                               {8, "L"},
                               {90, "3"},
                               {70, "1"},
                               {10, "0"},
                               {20, "0"},
                               {10, "2"},
                               {20, "0"},
                               {10, "2"},
                               {20, "2"},
                               {42, "0.5"},
                               {0, "EOF"}}));
    ASSERT_EQ(chains.size(), 1u);
    // The three vertices, 15 inner points of the closing arc, and the first point repeated at the
    // end give 19 points.
    EXPECT_EQ(chains[0].points.size(), 3u + 15u + 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].layer, "L");
}

TEST(DxfReader, CrLfTextReadsLikeLfText)
{
    const QString lf = Line("0", 0, 0, 1, 0) + Line("0", 1, 0, 1, 1);
    QString crlf = lf;
    // Each LF becomes CR LF, which also covers the line end after each value.
    crlf.replace("\n", "\r\n");
    const auto a = ReadChains(lf);
    const auto b = ReadChains(crlf);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].points, b[0].points);
    // The layer is checked on the CR LF read, so no trailing CR may stay in the name.
    EXPECT_EQ(b[0].layer, "0");
}

TEST(DxfReader, MissingCoordinateDoesNotJoinEverything)
{
    // The last line lacks its end point: it is left out, and the two lines apart stay apart.
    const QString text = Line("0", 0, 0, 1, 0) + Line("0", 5, 5, 6, 5)
        + Pairs({{0, "LINE"}, {8, "0"}, {10, "9"}, {20, "9"}});
    // The two complete lines do not touch, since (1,0) is not (5,5), and the third LINE lacks
    // codes 11 and 21. The result is two chains of two points each.
    const auto chains = ReadChains(text);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].points.size(), 2u);
    EXPECT_EQ(chains[1].points.size(), 2u);
}

TEST(DxfReader, HostileTextGivesNoChainAndNoHang)
{
    // The inputs are: empty text; a single line; blank lines only; a POLYLINE that stops after
    // group code 8 with no value; a non-numeric group code "x"; and a VERTEX whose 1e400 is beyond
    // the range of a double. Each must give no chain, and the loop must end.
    for (const QString &text : {QString(), QString("no line feed"), QString("\n\n\n"),
                                QString("  0\nPOLYLINE\n  8\n"), QString("x\nLINE\n0\nARC\n"),
                                Pairs({{0, "POLYLINE"}, {70, "1"}, {0, "VERTEX"}, {10, "1e400"}})})
        EXPECT_TRUE(ReadChains(text).empty()) << text.toStdString();
}

TEST(DxfWriter, PolylineReadsBackWithItsPoints)
{
    // The values test precision: 1/3 never terminates, 2.5e-7 is small, and 12345.678901234567
    // carries seventeen significant digits. With a relative tolerance of 1e-15 (1e-16 for 0.1),
    // the writer must keep nearly every digit of a double.
    const CGeoPointArray points = {{0.1, 0.2}, {1.0 / 3.0, 2.5e-7}, {12345.678901234567, -9.75}};
    CDxfFile writer;
    writer.SetToClipboard(true);
    // The writer is called in order: header (bounds (-1,-2) to (3,4)), tables, entities, polyline,
    // end. && stops at the first call that returns false.
    ASSERT_TRUE(writer.WriteHeader(-1, -2, 3, 4) && writer.WriteTables() && writer.BeginEntities()
                && writer.WritePolyline(points, 0x0000FF, "Default") && writer.WriteEnd());
    const QString text = writer.GetSource().GetText();
    EXPECT_TRUE(text.startsWith("  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n 10\n-1\n 20\n-2\n"));
    EXPECT_TRUE(text.endsWith("  0\nENDSEC\n  0\nEOF\n"));
    // 0x0000FF has its low byte set, which is red in the packing IndexColour uses. Red is written
    // under code 62 as index 1, right-justified in six columns.
    EXPECT_TRUE(text.contains("  0\nPOLYLINE\n  8\nDefault\n 62\n     1\n")) << "red is index 1";
    const auto chains = ReadChains(text);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].layer, "Default");
    ASSERT_EQ(chains[0].points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(chains[0].points[i].x, points[i].x, std::abs(points[i].x) * 1e-15);
        EXPECT_NEAR(chains[0].points[i].y, points[i].y, std::abs(points[i].y) * 1e-15);
    }
}

TEST(DxfWriter, ColoursMapToTheIndexTable)
{
    // Colours are packed with red in the low byte, then green, then blue. Both white and black map
    // to 7, as does the dark grey 0x101010, while 0x808080 maps to 9 and 0x333333 to 250.
    struct Case
    {
        uint32_t colour;
        int index;
    } cases[] = {{0xFFFFFF, 7}, {0x000000, 7}, {0x0000FF, 1}, {0x00FFFF, 2},  {0x00FF00, 3},
                 {0xFF0000, 5}, {0x808080, 9}, {0x101010, 7}, {0x333333, 250}};
    for (const Case &c : cases)
        EXPECT_EQ(CDxfFile::ColourIndex(c.colour), c.index) << std::hex << c.colour;
    // Telling rows of the table (red, green, blue).
    struct Row
    {
        int index, r, g, b;
    } rows[] = {{8, 65, 65, 65},     {11, 255, 170, 170}, {12, 189, 0, 0},     {13, 189, 126, 126},
                {15, 129, 86, 86},   {17, 104, 69, 69},   {19, 79, 53, 53},    {20, 255, 63, 0},
                {21, 255, 191, 170}, {250, 51, 51, 51},   {254, 190, 190, 190}};
    // Each table row is packed as r | g << 8 | b << 16; index 12 (189, 0, 0), for example, gives
    // 0x0000BD.
    for (const Row &row : rows)
        EXPECT_EQ(CDxfFile::IndexColour(row.index),
                  uint32_t(row.r) | (uint32_t(row.g) << 8) | (uint32_t(row.b) << 16))
            << row.index;
}

using DxfOutsideReaderTest = testsupport::TempEnvironment;

TEST_F(DxfOutsideReaderTest, EzdxfReadsOurFileAndWeReadEzdxfs)
{
    REQUIRE_PYTHON_MODULE("ezdxf", "python3-ezdxf");
    // Ours, written to a file with CR LF line ends, read by ezdxf.
    const QString ours = path("ours.dxf");
    {
        // The block ends before ezdxf runs, so the QFile destructor has closed the file and its
        // text is complete on disk.
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CDxfFile writer;
        writer.GetSource().AttachFile(&file);
        ASSERT_TRUE(writer.WriteHeader(0, 0, 10, 10) && writer.WriteTables()
                    && writer.BeginEntities()
                    && writer.WritePolyline({{1, 1}, {2.5, 1}, {2.5, 4}}, 0x000000, "Default")
                    && writer.WriteEnd());
    }
    // Prints JSON holding each modelspace entity's type, layer, colour and vertex coordinates,
    // plus the first two values of $EXTMIN.
    const testsupport::ToolRun read = testsupport::RunPython(R"py(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
out = []
for e in doc.modelspace():
    out.append({'type': e.dxftype(), 'layer': e.dxf.layer, 'color': e.dxf.color,
                'points': [[v.dxf.location.x, v.dxf.location.y] for v in e.vertices]})
print(json.dumps({'entities': out, 'extmin': list(doc.header['$EXTMIN'])[:2]}))
)py",
                                                             {ours});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(read.output.toUtf8()).object();
    const QJsonArray entities = dump["entities"].toArray();
    ASSERT_EQ(entities.size(), 1);
    const QJsonObject polyline = entities[0].toObject();
    EXPECT_EQ(polyline["type"].toString(), "POLYLINE");
    EXPECT_EQ(polyline["layer"].toString(), "Default");
    // The polyline was written with colour 0x000000.
    EXPECT_EQ(polyline["color"].toInt(), 7) << "black is the foreground colour, not BYBLOCK";
    const QJsonArray points = polyline["points"].toArray();
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points[1].toArray()[0].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(points[2].toArray()[1].toDouble(), 4.0);

    // Written by ezdxf (R2000: LWPOLYLINE with a bulge, LINE, CIRCLE), read by us.
    const QString theirs = path("theirs.dxf");
    // The LWPOLYLINE's first vertex has start and end width 0 and bulge 1. That makes the segment
    // from (0,0) to (2,0) a half circle, then a straight segment runs to (2,3). The circle has no
    // layer attribute.
    const testsupport::ToolRun write = testsupport::RunPython(R"py(
import sys, ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0), (2, 3)], format='xyseb', dxfattribs={'layer': 'Wall'})
msp.add_line((10, 0), (11, 0), dxfattribs={'layer': 'Roof'})
msp.add_circle((20, 0), 1)
doc.saveas(sys.argv[1])
)py",
                                                              {theirs});
    ASSERT_EQ(write.exitCode, 0) << write.errors.toStdString();
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 bytes.
    const auto chains = ReadChains(QString::fromLatin1(file.readAll()));
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains[0].layer, "Wall");
    // The count is the first vertex, 15 inner points of the half circle, then (2,0) and (2,3).
    // Point 8 is the middle of the half circle at y = -1, as with bulge 1 in the POLYLINE case.
    EXPECT_EQ(chains[0].points.size(), 1u + 15u + 2u) << "the bulge's inner points";
    EXPECT_NEAR(chains[0].points[8].y, -1.0, 1e-9);
    // The Roof line stays its own chain, apart from the Wall chain.
    EXPECT_EQ(chains[1].points, CGeoPointArray({{10, 0}, {11, 0}}));
    EXPECT_EQ(chains[2].points.size(), 34u);
    EXPECT_TRUE(chains[2].closed);
}
