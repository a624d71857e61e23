/*
 * Writes and reads DXF group pairs through a line source that either builds text in memory or
 * writes to an attached device. Writing is called in order: WriteHeader, WriteTables,
 * BeginEntities, one WritePolyline per polyline, then WriteEnd, each returning false once a line
 * could not be written. Reading goes through NextPolyline: its first call runs ReadSegments, which
 * turns LINE, POINT, POLYLINE, LWPOLYLINE, ARC and CIRCLE entities into straight segments, and
 * JoinSegments, which links segments whose ends coincide into chains; each call then hands out one
 * chain. Colours map both ways through one fixed 256-entry index table.
 */
#include "reports/dxf_file.h"

#include "geometry/algorithms/circle_arc.h"
#include "geometry/manager/entity_manager.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

// The colour index table: 0 to 9 and 250 to 255 as listed, 10 to 249 ten entries a hue (24 hues
// 15 degrees apart), five brightness levels each as the full colour and its pale tint.
std::array<uint32_t, 256> BuildIndexTable()
{
    // Colours are packed with red in the low byte and blue in the third, the order ColourIndex
    // unpacks.
    std::array<uint32_t, 256> table {};
    auto rgb = [](int r, int g, int b) {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
    };
    const int fixed[10][3]
        = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
           {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
    for (int i = 0; i < 10; ++i)
        table[size_t(i)] = rgb(fixed[i][0], fixed[i][1], fixed[i][2]);
    // Entries 250 to 255 are greys of rising brightness.
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        table[size_t(250 + i)] = rgb(greys[i], greys[i], greys[i]);
    const int levels[5] = {255, 189, 129, 104, 79};
    for (int hue = 0; hue < 24; ++hue) {
        // The hue's full colour at brightness 1: red, green and blue between 0 and 1.
        const double h = hue * 15.0 / 60.0;
        // The hue in sixths of the circle: hue 1 gives h = 0.25, sector 0 and f = 0.25, so red 1,
        // green 0.25 and blue 0.
        const int sector = int(h) % 6;
        const double f = h - std::floor(h);
        double r = 0, g = 0, b = 0;
        switch (sector) {
        case 0:
            r = 1;
            g = f;
            break;
        case 1:
            r = 1 - f;
            g = 1;
            break;
        case 2:
            g = 1;
            b = f;
            break;
        case 3:
            g = 1 - f;
            b = 1;
            break;
        case 4:
            r = f;
            b = 1;
            break;
        default:
            r = 1;
            b = 1 - f;
            break;
        }
        for (int level = 0; level < 5; ++level) {
            const double v = levels[level];
            // Each hue takes ten entries from 10 + hue x 10, even ones full colours and odd ones
            // tints; hue 1 at brightness 255 lands at 20 as (255, 63, 0).
            const size_t index = size_t(10 + hue * 10 + level * 2);
            table[index] = rgb(int(r * v), int(g * v), int(b * v));
            // The pale tint: two thirds of the way from the colour to its brightness in grey.
            auto pale = [v](double c) { return int(std::lround(v - (v - int(c * v)) / 3.0)); };
            // For hue 0 at 255, green 0 becomes 255 - 255 / 3 = 170, so entry 11 is (255, 170,
            // 170).
            table[index + 1] = rgb(pale(r), pale(g), pale(b));
        }
    }
    return table;
}

const std::array<uint32_t, 256> &IndexTable()
{
    // Built once on first use and shared after.
    static const std::array<uint32_t, 256> table = BuildIndexTable();
    return table;
}

QString Real(double value)
{
    char buffer[40];
    // Sixteen significant digits keep a double nearly exact; 0.5 is written as 0.5 and 1e20 as
    // 1e+20.
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    return QString::fromLatin1(buffer);
}

QString Integer(int value)
{
    char buffer[24];
    // Right-aligned in six columns, as the integer values in the tables are: 7 becomes five blanks
    // then 7.
    std::snprintf(buffer, sizeof buffer, "%6d", value);
    return QString::fromLatin1(buffer);
}

// The group code at the start of its line (leading blanks allowed); -1 when there is none.
int ParseCode(const QString &line)
{
    // A sign is taken only before the digits: " 10" gives 10, "+5" gives 5, and a line such as "x"
    // or "-" gives -1 because the empty or lone-sign text does not convert.
    const QString text = line.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    bool ok = false;
    const int code = text.left(end).toInt(&ok);
    return ok ? code : -1;
}

// A real at the start of the value; missing when there is none.
double ParseReal(const QString &value)
{
    const QByteArray text = value.trimmed().toLatin1();
    char *end = nullptr;
    // Text after the number is ignored: "1.5abc" gives 1.5. An infinite, overflowing or
    // not-a-number value counts as missing.
    const double number = std::strtod(text.constData(), &end);
    if (end == text.constData() || !std::isfinite(number))
        return CDxfFile::kMissing;
    return number;
}

int ParseInt(const QString &value)
{
    const double number = ParseReal(value);
    // A missing value reads as 0, and others are clamped to plus or minus 2e9 so the conversion
    // cannot overflow; "3.7" gives 3.
    return number == CDxfFile::kMissing ? 0 : int(std::clamp(number, -2e9, 2e9));
}

// Reads group pairs from the line source; one pair can be handed back.
class PairReader
{
public:
    explicit PairReader(CDxfLineSource &source)
        : m_source(source)
    {
    }
    // The next pair; false at the end of the text.
    bool Next(int &code, QString &value)
    {
        // A put-back pair is given once; PutBack can only repeat the last pair read.
        if (m_havePutBack) {
            m_havePutBack = false;
            code = m_code;
            value = m_value;
            return true;
        }
        QString codeLine;
        // A pair needs both lines; a code line with no value after it ends the text.
        if (!m_source.ReadLine(codeLine) || !m_source.ReadLine(value))
            return false;
        // A code line that does not parse gives -1, which matches no code the reader looks for.
        code = ParseCode(codeLine);
        m_code = code;
        m_value = value;
        return true;
    }
    // The next Next gives the pair just read again.
    void PutBack() { m_havePutBack = true; }
    // The value of the next pair with the code; found false at the end of the text.
    QString Search(int wanted, bool &found)
    {
        int code = 0;
        QString value;
        // Pairs before the wanted code are consumed and lost.
        while (Next(code, value))
            if (code == wanted) {
                found = true;
                return value;
            }
        found = false;
        return {};
    }
    double SearchReal(int wanted)
    {
        bool found = false;
        const QString value = Search(wanted, found);
        // A missing code and an unreadable value both give kMissing.
        return found ? ParseReal(value) : CDxfFile::kMissing;
    }
    QString SearchLayer()
    {
        bool found = false;
        const QString value = Search(8, found);
        // Without a layer pair the layer is empty.
        return found ? value : QString();
    }

private:
    CDxfLineSource &m_source;
    bool m_havePutBack = false;
    int m_code = 0;
    QString m_value;
};

constexpr int kCircleChords = 33;

bool IsEntity(const QString &name)
{
    return name == QLatin1String("LINE") || name == QLatin1String("POLYLINE")
        || name == QLatin1String("LWPOLYLINE") || name == QLatin1String("ARC")
        || name == QLatin1String("CIRCLE") || name == QLatin1String("POINT");
}

// The arc helpers give the n turned points followed by the end point itself: the last turned
// point, which lies on the end point up to rounding, is dropped, leaving n chords that end
// exactly at the end point.
void KeepChords(CGeoPointArray &arc, int n)
{
    // With n = 33, a circle's 35 points become 34, leaving 33 chords; any other size is kept as it
    // is.
    if (arc.size() == size_t(n) + 2)
        arc.erase(arc.end() - 2);
}

bool IsMissing(const CGeoPoint &p)
{
    // Either coordinate missing makes the whole point missing.
    return p.x == CDxfFile::kMissing || p.y == CDxfFile::kMissing;
}

} // namespace

// ---- line source

bool CDxfLineSource::Append(const QString &text)
{
    // In text mode the text is only collected and never fails.
    if (m_textMode) {
        m_text += text;
        return true;
    }
    // Once a write has failed every later Append fails too, so a drawing stops at its first failed
    // line.
    if (!m_file || m_fileFailed)
        return false;
    QString lines = text;
    // Files get CR LF line ends and Latin-1 bytes; characters outside Latin-1 are not kept as they
    // were.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = lines.toLatin1();
    if (m_file->write(bytes) != bytes.size())
        m_fileFailed = true;
    return !m_fileFailed;
}

void CDxfLineSource::SetText(const QString &text)
{
    m_text = text;
    // Reading restarts at the beginning of the new text, and a put-back line is dropped.
    m_position = -1;
    m_havePutBack = false;
}

void CDxfLineSource::PutBack(const QString &line)
{
    m_putBack = line;
    m_havePutBack = true;
}

bool CDxfLineSource::ReadLine(QString &line)
{
    if (m_havePutBack) {
        m_havePutBack = false;
        line = m_putBack;
        return true;
    }
    if (m_text.isEmpty())
        return false;
    // m_position is the index of the last line feed consumed, -1 before the first line. For "a\nb"
    // the first call gives "a" and sets it to 1; the second finds no feed, gives "b" and empties
    // the text; the third returns false.
    const qsizetype feed = m_text.indexOf(QLatin1Char('\n'), m_position + 1);
    if (feed < 0) {
        // The rest after the last line feed is a last line; a text without any gives none.
        if (m_position < 0) {
            m_text.clear();
            return false;
        }
        line = m_text.mid(m_position + 1);
        m_text.clear();
        m_position = -1;
    } else {
        line = m_text.mid(m_position + 1, feed - m_position - 1);
        m_position = feed;
    }
    // Text from another program may end its lines with CR LF.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return true;
}

// ---- writing

CDxfFile::~CDxfFile() = default;

bool CDxfFile::LoadClipboardText(const QString &formatName)
{
    // True only when the clipboard had non-empty text in that format; reading then starts at its
    // beginning.
    m_source.SetText(CEntityManager::ReadClipboardText(formatName));
    return !m_source.GetText().isEmpty();
}

bool CDxfFile::Line(const QString &code, const QString &value)
{
    // Each pair is two lines, the code and then the value.
    return m_source.Append(code + QLatin1Char('\n') + value + QLatin1Char('\n'));
}

bool CDxfFile::WriteHeader(double xmin, double ymin, double xmax, double ymax)
{
    // The header holds only the extents, with z written as 0.
    bool ok = Line("  0", "SECTION") && Line("  2", "HEADER");
    ok = ok && Line("  9", "$EXTMIN") && Line(" 10", Real(xmin)) && Line(" 20", Real(ymin))
        && Line(" 30", "0.0");
    ok = ok && Line("  9", "$EXTMAX") && Line(" 10", Real(xmax)) && Line(" 20", Real(ymax))
        && Line(" 30", "0.0");
    return ok && Line("  0", "ENDSEC");
}

bool CDxfFile::WriteTables()
{
    static const char *const kPairs[][2]
        = {{"  0", "SECTION"},    {"  2", "TABLES"}, {"  0", "TABLE"},      {"  2", "LTYPE"},
           {" 70", "     1"},     {"  0", "LTYPE"},  {"  2", "CONTINUOUS"}, {" 70", "    64"},
           {"  3", "Solid line"}, {" 72", "    65"}, {" 73", "     0"},     {" 40", "0.0"},
           {"  0", "ENDTAB"},     {"  0", "TABLE"},  {"  2", "LAYER"},      {" 70", "     2"},
           {"  0", "LAYER"},      {"  2", "0"},      {" 70", "     0"},     {" 62", "     7"},
           {"  6", "CONTINUOUS"}, {"  0", "ENDTAB"}, {"  0", "TABLE"},      {"  2", "STYLE"},
           {" 70", "     1"},     {"  0", "STYLE"},  {"  2", "STANDARD"},   {" 70", "     0"},
           {" 40", "0.0"},        {" 41", "1.0"},    {" 50", "0.0"},        {" 71", "     0"},
           {" 42", "0.2"},        {"  3", "txt"},    {"  4", ""},           {"  0", "ENDTAB"},
           {"  0", "ENDSEC"}};
    // Written verbatim, stopping at the first line that fails.
    for (const auto &pair : kPairs)
        if (!Line(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1])))
            return false;
    return true;
}

bool CDxfFile::BeginEntities()
{
    return Line("  0", "SECTION") && Line("  2", "ENTITIES");
}

bool CDxfFile::WritePolyline(const CGeoPointArray &points, uint32_t colour, const QString &layer)
{
    // Fewer than two points write nothing and count as success.
    if (points.size() < 2)
        return true;
    // The nearest index colour to the entity's colour, in six columns.
    const QString index = Integer(ColourIndex(colour));
    // The 66 pair announces that VERTEX entities follow, ended by SEQEND; every vertex repeats the
    // layer and the colour.
    bool ok = Line("  0", "POLYLINE") && Line("  8", layer) && Line(" 62", index)
        && Line(" 40", "0") && Line(" 41", "0") && Line(" 66", "     1");
    for (const CGeoPoint &p : points)
        ok = ok && Line("  0", "VERTEX") && Line("  8", layer) && Line(" 62", index)
            && Line(" 10", Real(p.x)) && Line(" 20", Real(p.y)) && Line(" 30", "0");
    return ok && Line("  0", "SEQEND") && Line("  8", layer);
}

bool CDxfFile::WriteEnd()
{
    return Line("  0", "ENDSEC") && Line("  0", "EOF");
}

uint32_t CDxfFile::IndexColour(int index)
{
    // Out-of-range indices are clamped: -4 gives entry 0, 300 entry 255.
    return IndexTable()[size_t(std::clamp(index, 0, 255))];
}

int CDxfFile::ColourIndex(uint32_t colour)
{
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    auto distance = [&](uint32_t entry) {
        const int dr = r - int(entry & 0xFF), dg = g - int((entry >> 8) & 0xFF),
                  db = b - int((entry >> 16) & 0xFF);
        return dr * dr + dg * dg + db * db;
    };
    // Index 0 is never returned: entry 7 is also measured against entry 0, so black gets 7 at
    // distance 0. Ties go to the lower index, since only a smaller distance replaces the best.
    int best = 1;
    int bestDistance = INT_MAX;
    for (int index = 1; index < 256; ++index) {
        int d = distance(IndexColour(index));
        if (index == 7)
            d = std::min(d, distance(IndexColour(0)));
        if (d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    return best;
}

// ---- reading

std::vector<CDxfFile::Segment> CDxfFile::ReadSegments()
{
    std::vector<Segment> segments;
    // The flag is reset on every read.
    m_passedSegmentLimit = false;
    PairReader pairs(m_source);
    auto add = [&](CGeoPoint a, CGeoPoint b, const QString &layer) {
        // With m_maxSegments zero there is no limit. At the limit the flag is set, the main loop
        // stops and the segments are cleared at the end, so a read past the limit gives none. Only
        // kept segments count toward it.
        if (m_maxSegments > 0 && segments.size() >= m_maxSegments) {
            m_passedSegmentLimit = true;
            return;
        }
        // A segment with a missing coordinate is left out: its -1e30 would set the joining
        // tolerance so large that every end point coincided.
        if (IsMissing(a) || IsMissing(b))
            return;
        // So is one that an arc of a huge radius took beyond the largest number.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x)
            || !std::isfinite(b.y))
            return;
        segments.push_back({a, b, layer});
    };
    auto addChords = [&](const CGeoPointArray &points, const QString &layer) {
        // n points give n - 1 segments, each from a point to the next.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            add(points[i], points[i + 1], layer);
    };
    auto addBulgeSegment = [&](CGeoPoint a, CGeoPoint b, double bulge, const QString &layer) {
        // A straight segment when there is no bulge or an end is missing; add then drops one with
        // a missing end.
        if (bulge == 0.0 || IsMissing(a) || IsMissing(b)) {
            add(a, b, layer);
            return;
        }
        CGeoPointArray arc;
        ArcFromBulge(a, b, bulge, kChordsPerArc, arc);
        KeepChords(arc, kChordsPerArc);
        addChords(arc, layer);
    };

    int code = 0;
    QString value;
    while (!m_passedSegmentLimit && pairs.Next(code, value)) {
        // Only a code-0 pair naming one of the six entity kinds starts an entity; every other pair
        // is passed over.
        if (code != 0 || !IsEntity(value))
            continue;
        const QString name = value;
        if (name == QLatin1String("LINE")) {
            const QString layer = pairs.SearchLayer();
            // The coordinates are searched in this order; one not found consumes the rest of the
            // text and gives kMissing, so the segment is dropped.
            const double x1 = pairs.SearchReal(10), y1 = pairs.SearchReal(20);
            const double x2 = pairs.SearchReal(11), y2 = pairs.SearchReal(21);
            add({x1, y1}, {x2, y2}, layer);
        } else if (name == QLatin1String("POINT")) {
            const QString layer = pairs.SearchLayer();
            const double x = pairs.SearchReal(10), y = pairs.SearchReal(20);
            // A point becomes a segment of zero length, which JoinSegments keeps as a chain of two
            // equal points.
            add({x, y}, {x, y}, layer);
        } else if (name == QLatin1String("POLYLINE")) {
            const QString layer = pairs.SearchLayer();
            bool closed = false;
            bool seenVertex = false;
            double bulge = 0;
            // Scans to the next VERTEX or SEQEND, taking the closed flag before the first
            // vertex and the bulge of the vertex just read; empty at the end of the text.
            auto nextVertex = [&]() -> QString {
                int c = 0;
                QString v;
                while (pairs.Next(c, v)) {
                    if (c == 0 && (v == QLatin1String("VERTEX") || v == QLatin1String("SEQEND")))
                        return v;
                    // An odd flag value before the first vertex marks the polyline closed: 1 or 9
                    // closes it, 8 does not.
                    if (c == 70 && !seenVertex && ParseInt(v) % 2)
                        closed = true;
                    // The bulge applies to the segment leaving the vertex just read; a value that
                    // is not a number counts as none.
                    if (c == 42 && seenVertex)
                        bulge = ParseReal(v) == kMissing ? 0.0 : ParseReal(v);
                }
                return {};
            };
            if (nextVertex() != QLatin1String("VERTEX"))
                continue; // no vertex: reading goes on after SEQEND (or ends)
            seenVertex = true;
            const double firstX = pairs.SearchReal(10);
            const double firstY = pairs.SearchReal(20);
            const CGeoPoint first(firstX, firstY);
            // Reset so the next scan gives the first vertex's own bulge for the first segment.
            bulge = 0;
            QString next = nextVertex();
            // A polyline with a single vertex adds nothing.
            if (next != QLatin1String("VERTEX"))
                continue;
            QString vertexLayer = pairs.SearchLayer();
            const double secondX = pairs.SearchReal(10);
            const double secondY = pairs.SearchReal(20);
            CGeoPoint previous(secondX, secondY);
            // The first segment takes the polyline's layer; later ones take the layer of the
            // vertex they end at.
            addBulgeSegment(first, previous, bulge, layer);
            QString lastLayer = layer;
            for (;;) {
                bulge = 0;
                next = nextVertex();
                if (next == QLatin1String("VERTEX")) {
                    vertexLayer = pairs.SearchLayer();
                    const double x = pairs.SearchReal(10);
                    const double y = pairs.SearchReal(20);
                    const CGeoPoint p(x, y);
                    addBulgeSegment(previous, p, bulge, vertexLayer);
                    lastLayer = vertexLayer;
                    previous = p;
                    continue;
                }
                // A closed polyline ends with a segment back to the first vertex, bent by the last
                // vertex's bulge and on the last layer used.
                if (next == QLatin1String("SEQEND") && closed)
                    addBulgeSegment(previous, first, bulge, lastLayer);
                break;
            }
            if (next.isEmpty())
                break; // the end of the text ends the polyline and the reading
        } else {
            // LWPOLYLINE, ARC and CIRCLE: the whole entity into points.
            QString layer = QStringLiteral("0");
            CGeoPointArray points;
            double x = kMissing, y = kMissing;
            double radius = kMissing, start = kMissing, end = kMissing;
            // The bulge read after the latest vertex, waiting to bend the segment to the next
            // vertex.
            double pending = 0;
            bool closed = false;
            const bool lw = name == QLatin1String("LWPOLYLINE");
            // ARC stops after its end angle (51) and CIRCLE after its radius (40); LWPOLYLINE
            // reads until the next entity's code 0.
            const int last = name == QLatin1String("ARC") ? 51
                : name == QLatin1String("CIRCLE")         ? 40
                                                          : -1;
            int c = 0;
            QString v;
            while (pairs.Next(c, v)) {
                if (c == 0) {
                    // Handed back so the main loop reads the next entity's name.
                    pairs.PutBack(); // the next entity
                    break;
                }
                if (c == 8)
                    layer = v;
                else if (c == 10)
                    x = ParseReal(v);
                else if (c == 20) {
                    y = ParseReal(v);
                    // Each code 20 completes a vertex with the latest code 10, so vertices are
                    // kept in reading order.
                    if (lw) {
                        const CGeoPoint p(x, y);
                        if (pending != 0.0 && !points.empty() && !IsMissing(points.back())
                            && !IsMissing(p)) {
                            CGeoPointArray arc;
                            ArcFromBulge(points.back(), p, pending, kChordsPerArc, arc);
                            KeepChords(arc, kChordsPerArc);
                            // The arc's first and last points are skipped, as the previous vertex
                            // and p stand for them.
                            for (size_t i = 1; i + 1 < arc.size(); ++i)
                                points.push_back(arc[i]);
                        }
                        points.push_back(p);
                        pending = 0;
                    }
                } else if (c == 40)
                    radius = ParseReal(v);
                else if (c == 50)
                    start = ParseReal(v);
                else if (c == 51)
                    end = ParseReal(v);
                else if (c == 42 && lw)
                    pending = ParseReal(v) == kMissing ? 0.0 : ParseReal(v);
                else if (c == 70 && lw && ParseInt(v) % 2)
                    closed = true;
                if (c == last)
                    break;
            }
            if (lw) {
                // A closed outline gets its closing arc when the last vertex has a bulge, and then
                // its first point again.
                if (closed && points.size() >= 2) {
                    if (pending != 0.0) {
                        CGeoPointArray arc;
                        ArcFromBulge(points.back(), points.front(), pending, kChordsPerArc, arc);
                        KeepChords(arc, kChordsPerArc);
                        for (size_t i = 1; i + 1 < arc.size(); ++i)
                            points.push_back(arc[i]);
                    }
                    points.push_back(points.front());
                }
            } else if (name == QLatin1String("ARC")) {
                // Points are made only when centre, radius and both angles were read; otherwise
                // the arc adds no segments.
                if (x != kMissing && y != kMissing && radius != kMissing && start != kMissing
                    && end != kMissing)
                    ArcFromCentre({x, y}, radius, start, end, kChordsPerArc, points);
                KeepChords(points, kChordsPerArc);
            } else if (x != kMissing && y != kMissing && radius != kMissing) {
                // The circle runs from the rightmost point through the leftmost and back to the
                // rightmost.
                const std::array<CGeoPoint, 3> through = {
                    CGeoPoint(x + radius, y), CGeoPoint(x - radius, y), CGeoPoint(x + radius, y)};
                ArcThroughThreePoints(through, kCircleChords, points);
                KeepChords(points, kCircleChords);
            }
            addChords(points, layer);
        }
    }
    // Past the limit the read returns nothing.
    if (m_passedSegmentLimit)
        segments.clear();
    return segments;
}

std::vector<CDxfChain> CDxfFile::JoinSegments(const std::vector<Segment> &segments) const
{
    std::vector<CDxfChain> chains;
    if (segments.empty())
        return chains;
    // The tolerance scales with the largest coordinate, at least 1: with every coordinate within
    // 1000 and one at 1000, it is 1000 x kToleranceFactor.
    double largest = 1.0;
    for (const Segment &s : segments)
        largest = std::max({largest, std::abs(s.start.x), std::abs(s.start.y), std::abs(s.end.x),
                            std::abs(s.end.y)});
    const double tolerance = kToleranceFactor * largest;
    auto coincide = [tolerance](const CGeoPoint &a, const CGeoPoint &b) {
        return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
    };

    // The unused segments by the grid cell of their start and of their end, per layer name (its
    // first 8 characters), each cell's segments in reading order.
    using Cell = std::tuple<QString, int64_t, int64_t>;
    // Cells are one tolerance wide, so two coinciding points lie in the same or neighbouring
    // cells, and firstNear need look only at the 3 x 3 cells around a point. Segments join only
    // when the first 8 characters of their layer names match.
    auto cellOf = [tolerance](const QString &layer, const CGeoPoint &p) {
        return Cell(layer.left(8), int64_t(std::floor(p.x / tolerance)),
                    int64_t(std::floor(p.y / tolerance)));
    };
    std::map<Cell, std::set<size_t>> byStart, byEnd;
    for (size_t i = 0; i < segments.size(); ++i) {
        byStart[cellOf(segments[i].layer, segments[i].start)].insert(i);
        byEnd[cellOf(segments[i].layer, segments[i].end)].insert(i);
    }
    std::vector<bool> used(segments.size(), false);
    // A joined segment leaves both indexes, so it is never offered again.
    auto take = [&](size_t i) {
        used[i] = true;
        byStart[cellOf(segments[i].layer, segments[i].start)].erase(i);
        byEnd[cellOf(segments[i].layer, segments[i].end)].erase(i);
    };
    // The first unused segment at or after from whose given end coincides with the point.
    auto firstNear = [&](std::map<Cell, std::set<size_t>> &index, bool atStart,
                         const QString &layer, const CGeoPoint &p, size_t from) {
        size_t best = segments.size();
        const auto [name, cx, cy] = cellOf(layer, p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = index.find(Cell(name, cx + dx, cy + dy));
                if (found == index.end())
                    continue;
                // Within each cell the search starts at from and stops once past the best so far;
                // the smallest index over the nine cells wins.
                for (auto it = found->second.lower_bound(from);
                     it != found->second.end() && *it < best; ++it) {
                    const Segment &s = segments[*it];
                    if (coincide(atStart ? s.start : s.end, p)) {
                        best = *it;
                        break;
                    }
                }
            }
        return best;
    };

    size_t seed = 0;
    for (;;) {
        // Each chain starts from the first unused segment in reading order, so every segment ends
        // up in exactly one chain.
        while (seed < segments.size() && used[seed])
            ++seed;
        if (seed >= segments.size())
            break;
        const Segment &first = segments[seed];
        take(seed);
        std::vector<CGeoPoint> front; // points before the head, nearest last
        std::vector<CGeoPoint> back = {first.start, first.end};
        CGeoPoint head = first.start;
        CGeoPoint tail = first.end;
        int count = 1;
        bool grown = true;
        // Passes over the segments in reading order: within a pass the next segment looked at
        // is the first one after the last joined that touches the tail (by its start) or the
        // head (by its end).
        // A chain whose ends meet (also a point) grows no further.
        while (grown && !coincide(head, tail)) {
            grown = false;
            size_t position = 0;
            for (;;) {
                // Segments are never reversed: one joins the tail only by its start and the head
                // only by its end.
                const size_t atTail = firstNear(byStart, true, first.layer, tail, position);
                const size_t atHead = firstNear(byEnd, false, first.layer, head, position);
                const size_t next = std::min(atTail, atHead);
                if (next >= segments.size())
                    break;
                const Segment &s = segments[next];
                // When one segment fits both ends it goes on the tail.
                if (next == atTail && coincide(s.start, tail)) {
                    back.push_back(s.end);
                    tail = s.end;
                } else {
                    front.push_back(s.start);
                    head = s.start;
                }
                take(next);
                ++count;
                grown = true;
                // The next look starts after the segment just joined; a pass that joins nothing
                // ends the growing.
                position = next + 1;
                if (coincide(head, tail))
                    break;
            }
        }
        CDxfChain chain;
        // The head's points were gathered outward, so they are reversed before the tail's.
        chain.points.assign(front.rbegin(), front.rend());
        chain.points.insert(chain.points.end(), back.begin(), back.end());
        chain.layer = first.layer;
        // A single segment is never closed; four segments of a square, A to B, B to C, C to D, D
        // to A, give the points A, B, C, D, A and are closed.
        chain.closed = count > 1 && coincide(head, tail);
        chains.push_back(std::move(chain));
    }
    return chains;
}

bool CDxfFile::NextPolyline(bool first, CDxfChain &chain)
{
    if (first) {
        // Reading and joining happen once, on the first call; later calls only hand out chains.
        m_chains = JoinSegments(ReadSegments());
        m_nextChain = 0;
    }
    if (m_nextChain >= m_chains.size()) {
        // After the last chain the list is emptied, so later calls without first also return
        // false.
        m_chains.clear();
        m_nextChain = 0;
        return false;
    }
    // Chains are moved out, so each is handed out once.
    chain = std::move(m_chains[m_nextChain++]);
    return true;
}
