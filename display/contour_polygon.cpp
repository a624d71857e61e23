/*
 * Cuts a mesh triangle into the piece that lies between two band levels, gives each point of the
 * piece its value on the triangle's plane, rounds contour ranges to readable intervals, and
 * implements the band piece array. ClipTriangleToBand walks the corners and edges in turn through
 * a PointCollector, and BuildContourPolygon packs the result into a zeroed record with the plane
 * values. A CLineRecordArray holds either records or a source with codes. Const reads of a coded
 * array make pieces on demand and leave it coded. Every access that writes, or hands out a record
 * to change, goes through Records, which turns the array into records once and drops the codes.
 */
#include "display/contour_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Collects the points of one clip with their "on the upper level" marks; never writes beyond the
// record's slots (the last one is kept for the closing repeat).
class PointCollector
{
public:
    explicit PointCollector(std::array<QPointF, CContourPolygon::kMaxPoints> &points)
        : m_points(points)
    {
    }

    // Points past the sixth are dropped without notice, so slot 6 always stays free for the repeat
    // that Close writes.
    void Add(QPointF p, bool onUpper)
    {
        if (m_count >= CContourPolygon::kMaxPoints - 1)
            return;
        m_points[m_count] = p;
        m_onUpper[m_count] = onUpper;
        ++m_count;
    }

    // Flags edge j (point j to j + 1) when both of its ends lie on the upper level. With no
    // points, point 0 is set to the origin so that the repeat is defined, and the result is 1.
    int Close(std::array<std::uint8_t, CContourPolygon::kMaxFlags> &edgeFlags)
    {
        if (m_count == 0) {
            m_points[0] = QPointF();
            m_onUpper[0] = false;
        }
        m_points[m_count] = m_points[0];
        m_onUpper[m_count] = m_onUpper[0];
        const int total = m_count + 1;
        for (int j = 0; j + 1 < total; ++j)
            edgeFlags[j] = m_onUpper[j] && m_onUpper[j + 1] ? 1 : 0;
        return total;
    }

private:
    // Points are written straight into the caller's array.
    std::array<QPointF, CContourPolygon::kMaxPoints> &m_points;
    std::array<bool, CContourPolygon::kMaxPoints> m_onUpper {};
    int m_count = 0;
};

// Callers pass only strict crossings, so va differs from vb and t lies strictly between 0 and 1;
// for example, va 0, vb 4 and level 1 give t 0.25.
QPointF PointAtLevel(QPointF a, QPointF b, double va, double vb, double level)
{
    const double t = (level - va) / (vb - va);
    return a + t * (b - a);
}

// The level crossings of the edge a-b: falling edges reach hi first, rising edges lo first.
void AddCrossings(PointCollector &out, QPointF a, QPointF b, double va, double vb, double lo,
                  double hi)
{
    // Strict comparisons leave a level met exactly at a corner to AddCorner, and an edge whose
    // ends have equal values has no crossing.
    if (va > vb) {
        if (vb < hi && hi < va)
            out.Add(PointAtLevel(a, b, va, vb, hi), true);
        if (vb < lo && lo < va)
            out.Add(PointAtLevel(a, b, va, vb, lo), false);
    } else if (va < vb) {
        if (va < lo && lo < vb)
            out.Add(PointAtLevel(a, b, va, vb, lo), false);
        if (va < hi && hi < vb)
            out.Add(PointAtLevel(a, b, va, vb, hi), true);
    }
}

// Both limits are included, and only a corner exactly at hi counts as on the upper level.
void AddCorner(PointCollector &out, QPointF p, double v, double lo, double hi)
{
    if (lo <= v && v <= hi)
        out.Add(p, v == hi);
}

} // namespace

int ClipTriangleToBand(QPointF c0, QPointF c1, QPointF c2, double v0, double v1, double v2,
                       double lo, double hi,
                       std::array<QPointF, CContourPolygon::kMaxPoints> &points,
                       std::array<std::uint8_t, CContourPolygon::kMaxFlags> &edgeFlags)
{
    // Flags past the last edge stay 0, since Close writes only total - 1 of them.
    edgeFlags.fill(0);
    PointCollector out(points);
    // Corners and crossings are added in walk order, so the points follow the triangle's boundary
    // in turn.
    AddCorner(out, c0, v0, lo, hi);
    AddCrossings(out, c0, c1, v0, v1, lo, hi);
    AddCorner(out, c1, v1, lo, hi);
    AddCrossings(out, c1, c2, v1, v2, lo, hi);
    AddCorner(out, c2, v2, lo, hi);
    AddCrossings(out, c2, c0, v2, v0, lo, hi);
    return out.Close(edgeFlags);
}

int PlaneValueAt(const double xs[3], const double ys[3], const double values[3], double x, double y,
                 double &value)
{
    // Newell's sums give the normal of the plane through the corners (x, y, value); nz is twice
    // the signed plan area. For example, corners (0,0) (1,0) (0,1) with values 0 1 0 give nx -1,
    // ny 0 and nz 1, so (0.5, 0) gets 0.5.
    double nx = 0, ny = 0, nz = 0;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        nx += (ys[k] - ys[next]) * (values[k] + values[next]);
        ny += (values[k] - values[next]) * (xs[k] + xs[next]);
        nz += (xs[k] - xs[next]) * (ys[k] + ys[next]);
    }
    if (nz == 0) {
        value = 0;
        return 0;
    }
    value = values[0] - (nx * (x - xs[0]) + ny * (y - ys[0])) / nz;
    return 1;
}

void NiceContourRange(double &minimum, double &maximum, double &interval, int bands)
{
    // No rounding without bands or with a range that is no pair of numbers.
    if (bands < 1 || !std::isfinite(minimum) || !std::isfinite(maximum)) {
        // The range is left as it is; the interval is its plain share per band, or 0 without
        // bands.
        interval = bands >= 1 ? (maximum - minimum) / bands : 0.0;
        return;
    }
    if (maximum < minimum)
        std::swap(minimum, maximum);

    // The tolerance is relative, with a floor of 1e-9. A range such as 5..5 (tolerance 1e-8) is
    // widened by it on each side instead of reaching the log of a zero step below.
    const double tolerance = std::max((std::abs(minimum) + std::abs(maximum)) * 1e-9, 1e-9);
    const double step = (maximum - minimum) / bands;
    if (std::abs(step) < tolerance) {
        maximum += tolerance;
        minimum -= tolerance;
        interval = (maximum - minimum) / bands;
        return;
    }

    const double low = minimum, high = maximum;
    const double e = std::log10(step);
    // This is the power of ten at or just below the step; under 1, trunc(e - 0.99999) acts as a
    // floor, so a step of 0.25 gives power -1.
    const double power = step < 1.0 ? std::trunc(e - 0.99999) : std::trunc(e);
    const double magnitude = std::pow(10.0, power);
    // k is the next multiple of one half strictly above step / magnitude: 2.5 gives 3, and 2.4
    // gives 2.5.
    const double k = std::trunc(2.0 * step / magnitude + 1.0) * 0.5;
    interval = k * magnitude;
    // The minimum goes down to a multiple of the interval; for negative values the 0.9999 makes
    // trunc act about as a floor. For example, 0..10 in 4 bands gives step 2.5, interval 3,
    // minimum 0 and top 12.
    minimum = minimum >= 0 ? interval * std::trunc(minimum / interval)
                           : interval * std::trunc(minimum / interval - 0.9999);
    double top = minimum + bands * interval;
    while (top < maximum) {
        interval += magnitude;
        top = minimum + bands * interval;
    }
    maximum = top;
    // Each widening step above adds a whole magnitude to every band, so the top may pass the
    // largest value by more than a band, and the legend then shows bands no value reaches.
    // Such a range is rounded on a finer unit instead: the minimum down to it and the interval
    // up to it, the unit small enough (bands units at most one interval) for the top band to
    // hold the largest value and the bottom band the smallest.
    if (top - interval < high)
        return;
    // For example, -0.9..10 in 10 bands first gives interval 1.5 over -1.5..13.5, whose top band
    // starts at 12. Here step 1.09 gives unit 0.1, the minimum stays -0.9, and ceil(10.9) = 11
    // units give interval 1.1 and a top of 10.1.
    const double unit = std::pow(10.0, std::floor(std::log10(step / bands)));
    // The slack stops a value already on a multiple of the unit from being pushed one unit further
    // by rounding error.
    const double slack = 1e-9;
    minimum = std::min(unit * std::floor(low / unit + slack), low);
    const double units = std::ceil((high - minimum) / (bands * unit) - slack);
    interval = std::max(units, 1.0) * unit;
    maximum = minimum + bands * interval;
    // One more unit covers a top that rounding left just short of the largest value.
    if (maximum < high) {
        interval += unit;
        maximum = minimum + bands * interval;
    }
}

bool BuildContourPolygon(const QPointF corners[3], const double values[3], double lo, double hi,
                         CContourPolygon &piece)
{
    std::array<QPointF, CContourPolygon::kMaxPoints> points;
    std::array<std::uint8_t, CContourPolygon::kMaxFlags> flags;
    const int count = ClipTriangleToBand(corners[0], corners[1], corners[2], values[0], values[1],
                                         values[2], lo, hi, points, flags);
    // Zeroing first leaves the unused point and value slots and the padding byte at 0.
    std::memset(&piece, 0, sizeof piece);
    piece.m_count = std::int8_t(count);
    std::copy(flags.begin(), flags.end(), piece.m_edge_flags);
    const double xs[3] = {corners[0].x(), corners[1].x(), corners[2].x()};
    const double ys[3] = {corners[0].y(), corners[1].y(), corners[2].y()};
    for (int j = 0; j < count; ++j) {
        piece.m_points[j][0] = points[j].x();
        piece.m_points[j][1] = points[j].y();
        // Each point, the repeat included, gets its value on the corners' plane; with the corners
        // collinear in plan, the values are 0.
        PlaneValueAt(xs, ys, values, points[j].x(), points[j].y(), piece.m_values[j]);
    }
    // The count includes the repeat, so 3 already means two collected points.
    return count > 2;
}

// ---- band piece arrays

CLineRecordArray::CLineRecordArray(const CLineRecordArray &other)
    : m_records(other.MakeRecords())
{
}

// The records are made before this array is emptied, so a throw while making them leaves it
// unchanged. The copy always holds records, even when made from a coded array.
CLineRecordArray &CLineRecordArray::operator=(const CLineRecordArray &other)
{
    if (this != &other) {
        std::vector<CContourPolygon> records = other.MakeRecords();
        clear();
        m_records = std::move(records);
    }
    return *this;
}

std::vector<CContourPolygon> CLineRecordArray::MakeRecords() const
{
    if (!m_source)
        return m_records;
    std::vector<CContourPolygon> records(m_codes.size());
    for (std::size_t i = 0; i < m_codes.size(); ++i)
        m_source->MakePiece(m_codes[i], records[i]);
    return records;
}

// Converts a coded array in place, once. The swap with an empty vector gives the codes' storage
// back, which clear alone would keep. A const data() call lands here too, so this must not run
// while other threads read.
std::vector<CContourPolygon> &CLineRecordArray::Records() const
{
    if (m_source) {
        m_records = MakeRecords();
        m_source = nullptr;
        std::vector<std::uint64_t>().swap(m_codes);
    }
    return m_records;
}

void CLineRecordArray::clear()
{
    // The array returns to holding records, and vector capacities are kept.
    m_source = nullptr;
    m_codes.clear();
    m_records.clear();
}

void CLineRecordArray::swap(CLineRecordArray &other) noexcept
{
    std::swap(m_source, other.m_source);
    m_codes.swap(other.m_codes);
    m_records.swap(other.m_records);
}

void CLineRecordArray::reserve(std::size_t count)
{
    Records().reserve(count);
}

void CLineRecordArray::push_back(const CContourPolygon &piece)
{
    Records().push_back(piece);
}

CContourPolygon &CLineRecordArray::emplace_back()
{
    CContourPolygon &piece = Records().emplace_back();
    std::memset(&piece, 0, sizeof piece);
    return piece;
}

void CLineRecordArray::pop_back()
{
    Records().pop_back();
}

// A coded array makes the asked piece on each call without turning itself into records.
CContourPolygon CLineRecordArray::operator[](std::size_t i) const
{
    if (!m_source)
        return m_records[i];
    CContourPolygon piece;
    m_source->MakePiece(m_codes[i], piece);
    return piece;
}

CContourPolygon &CLineRecordArray::operator[](std::size_t i)
{
    return Records()[i];
}

const CContourPolygon *CLineRecordArray::data() const
{
    return Records().data();
}

// A coded array asks the source for the points only. Records copy SafeCount points, so a damaged
// count copies at most 7.
int CLineRecordArray::Points(std::size_t i, double (&points)[CContourPolygon::kMaxPoints][2]) const
{
    if (m_source)
        return m_source->MakePoints(m_codes[i], points);
    const CContourPolygon &piece = m_records[i];
    const int count = piece.SafeCount();
    std::memcpy(points, piece.m_points, sizeof(double) * 2 * std::size_t(count));
    return count;
}

std::uint64_t *CLineRecordArray::AssignCodes(const CContourPieceSource *source, std::size_t count)
{
    // Record storage is released entirely. Code storage is released only when its capacity exceeds
    // 4 * count + 4096 (above 8096 for 1000 codes) and is otherwise reused. Old codes survive the
    // resize, so the caller must write all count of them.
    std::vector<CContourPolygon>().swap(m_records);
    if (m_codes.capacity() > 4 * count + 4096)
        std::vector<std::uint64_t>().swap(m_codes);
    m_codes.resize(count);
    m_source = source;
    return m_codes.data();
}

std::size_t CLineRecordArray::GetMemoryBytes() const
{
    // Capacities are counted, not sizes, so reserved but unused storage is included.
    return m_codes.capacity() * sizeof(std::uint64_t)
        + m_records.capacity() * sizeof(CContourPolygon);
}
