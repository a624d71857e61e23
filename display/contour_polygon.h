// The piece of a mesh triangle that lies in one contour band, as a fixed-size record, with the
// clipping that makes it, the value on a triangle's plane and the rounding of a contour range.
#pragma once

#include <QPointF>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// A band piece: at most 6 points with the closing repeat of point 0 (7 slots), an edge flag per
// edge (set: the edge lies on the band's upper level, so it is a contour line) and the value of
// the quantity at each point. Laid out as the 184-byte record the band lists keep.
struct CContourPolygon
{
    static constexpr int kMaxPoints = 7;
    static constexpr int kMaxFlags = 14;

    double m_points[kMaxPoints][2]; // x, y
    std::uint8_t m_edge_flags[kMaxFlags];
    std::int8_t m_count; // points including the closing repeat
    std::uint8_t m_padding;
    double m_values[kMaxPoints];

    QPointF Point(int j) const { return {m_points[j][0], m_points[j][1]}; }
    // The point count kept within the record, so that a damaged count never reads past it.
    int SafeCount() const
    {
        return m_count < 0 ? 0 : (m_count > kMaxPoints ? kMaxPoints : m_count);
    }
};
static_assert(sizeof(CContourPolygon) == 184);

// Makes band pieces again from codes: a builder that keeps its pieces as codes (each naming
// what the piece is made of, 8 bytes instead of a 184-byte record) gives its band lists itself
// as their source. A code must give the same record on every call until the builder builds
// again.
class CContourPieceSource
{
public:
    virtual ~CContourPieceSource() = default;
    // The record of the piece.
    virtual void MakePiece(std::uint64_t code, CContourPolygon &piece) const = 0;
    // The piece's points with the closing repeat (the record's points and count, as SafeCount
    // gives it); returns the count.
    virtual int MakePoints(std::uint64_t code,
                           double (&points)[CContourPolygon::kMaxPoints][2]) const = 0;

    // One element of the field the pieces are cut from: its points as the pieces are drawn
    // (deformed, shrunk), the value at each, its sub-triangles as rows of point indices and
    // which of them have a piece at all (bit t: sub-triangle t has a value at every corner).
    struct FieldElement
    {
        static constexpr int kMaxPoints = 8;
        int pointCount = 0;
        int triangleCount = 0;
        std::uint32_t drawnTriangles = 0;
        const std::array<int, 3> *triangles = nullptr;
        // The element's outline as one or two convex polygons of point indices (an element
        // whose values all lie in one band is filled as its outline).
        int outlineCount = 0;
        const int *outlineSizes = nullptr;
        const std::array<int, 6> *outlines = nullptr;
        double x[kMaxPoints];
        double y[kMaxPoints];
        double values[kMaxPoints];
    };
    // How many elements the field has (0: the source gives no field, and its pieces are only
    // to be read as pieces).
    virtual std::size_t FieldElementCount() const { return 0; }
    // The drawn elements among first..end - 1 in order, written to out (room for end - first);
    // returns how many were written. Elements that have no piece are left out.
    virtual std::size_t FieldElements(std::size_t /*first*/, std::size_t /*end*/,
                                      FieldElement * /*out*/) const
    {
        return 0;
    }
    // Whether the elements' shapes last: a stamp that stays the same while every element of
    // the field keeps its points (as the pieces are drawn) in every state it is drawn in, and
    // is never given again once they may have changed; 0 when they do not last (they move
    // with the values, as deformed or shrunk pieces do).
    virtual std::uint64_t FieldShapeStamp() const { return 0; }
    // The shapes of the elements first..end - 1, one record each (values left alone): its
    // points, sub-triangles and outline as FieldElements gives them in any state that draws
    // it, drawnTriangles with every sub-triangle; pointCount 0 for an element never drawn.
    virtual void FieldShapes(std::size_t /*first*/, std::size_t /*end*/,
                             FieldElement * /*out*/) const
    {
    }
    // The values of the field's elements in one table: element e's values
    // (FieldElement::kMaxPoints of them, those of its points first; an unset one is no number
    // or beyond the largest double) start at values + e * FieldElement::kMaxPoints, and it is
    // drawn now when counts[e] > 0. Elements from count on have none. They stay valid until
    // the source changes.
    struct FieldValueTable
    {
        const double *values = nullptr;
        const std::int8_t *counts = nullptr;
        std::size_t count = 0;
    };
    virtual FieldValueTable FieldValues() const { return {}; }
    // The points of one element drawn now, as FieldElements gives them (room for kMaxPoints).
    virtual void FieldPoints(std::size_t /*element*/, double * /*x*/, double * /*y*/) const {}
    // The band limits the pieces were cut at, band by band (ascending, each band's upper limit
    // the next one's lower); returns the count of bands.
    virtual int FieldLevels(const double *&lower, const double *&upper) const
    {
        lower = upper = nullptr;
        return 0;
    }
};

// A growable array of band polygon records. It holds either the records themselves or, when a
// builder filled it with codes (AssignCodes), the codes of its pieces with their source; reading
// a coded array gives the records the source makes. Every write, and every access that hands
// out a record to change, first turns a coded array into records; so does a copy.
class CLineRecordArray
{
public:
    // Reads records by value.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CContourPolygon;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = CContourPolygon;

        const_iterator() = default;
        const_iterator(const CLineRecordArray *array, std::size_t index)
            : m_array(array)
            , m_index(index)
        {
        }
        CContourPolygon operator*() const { return (*m_array)[m_index]; }
        CContourPolygon operator[](difference_type n) const { return (*m_array)[m_index + n]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        const_iterator &operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --m_index;
            return old;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_index += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_index -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return static_cast<difference_type>(a.m_index)
                - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index == b.m_index;
        }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index <=> b.m_index;
        }

    private:
        const CLineRecordArray *m_array = nullptr;
        std::size_t m_index = 0;
    };
    using value_type = CContourPolygon;
    using size_type = std::size_t;
    using iterator = CContourPolygon *;

    CLineRecordArray() = default;
    CLineRecordArray(const CLineRecordArray &other);
    CLineRecordArray &operator=(const CLineRecordArray &other);
    CLineRecordArray(CLineRecordArray &&other) noexcept = default;
    CLineRecordArray &operator=(CLineRecordArray &&other) noexcept = default;

    std::size_t size() const { return m_source ? m_codes.size() : m_records.size(); }
    bool empty() const { return size() == 0; }
    void clear();
    void swap(CLineRecordArray &other) noexcept;

    // Records.
    void reserve(std::size_t count);
    std::size_t capacity() const { return m_source ? m_codes.capacity() : m_records.capacity(); }
    void shrink_to_fit()
    {
        m_codes.shrink_to_fit();
        m_records.shrink_to_fit();
    }
    void push_back(const CContourPolygon &piece);
    // A zeroed record at the end.
    CContourPolygon &emplace_back();
    void pop_back();
    CContourPolygon operator[](std::size_t i) const;
    CContourPolygon &operator[](std::size_t i);
    CContourPolygon front() const { return (*this)[0]; }
    CContourPolygon &front() { return (*this)[0]; }
    CContourPolygon back() const { return (*this)[size() - 1]; }
    CContourPolygon &back() { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    iterator begin() { return Records().data(); }
    iterator end() { return Records().data() + Records().size(); }
    // The records in one block; a coded array is turned into records first (not while other
    // threads read the array).
    const CContourPolygon *data() const;
    CContourPolygon *data() { return Records().data(); }

    // The points of piece i with the closing repeat, without making its whole record.
    int Points(std::size_t i, double (&points)[CContourPolygon::kMaxPoints][2]) const;

    // Codes. Makes the array hold count codes of the source (the contents are left to the
    // caller, through Codes()); storage is kept from fill to fill and given back only when far
    // too large.
    std::uint64_t *AssignCodes(const CContourPieceSource *source, std::size_t count);
    bool IsCoded() const { return m_source != nullptr; }
    // The source of a coded array's pieces; null for an array of records.
    const CContourPieceSource *Source() const { return m_source; }
    const std::uint64_t *Codes() const { return m_codes.data(); }

    // Bytes held by the records or codes.
    std::size_t GetMemoryBytes() const;

private:
    // A copy of the records, made from the codes when the array is coded.
    std::vector<CContourPolygon> MakeRecords() const;
    // The records, made from the codes first when the array is coded.
    std::vector<CContourPolygon> &Records() const;

    // Turning a coded array into records changes no record it reads, so a const array may.
    mutable const CContourPieceSource *m_source = nullptr;
    mutable std::vector<std::uint64_t> m_codes;
    mutable std::vector<CContourPolygon> m_records;
};

// The part of the triangle c0 c1 c2 (values v0 v1 v2) whose value lies in lo..hi (both included,
// exact comparisons), walked along the edges c0-c1, c1-c2, c2-c0. Writes the points with the
// closing repeat and the edge flags; returns the number of points written, the repeat included
// (1 when nothing of the triangle lies in the band).
int ClipTriangleToBand(QPointF c0, QPointF c1, QPointF c2, double v0, double v1, double v2,
                       double lo, double hi,
                       std::array<QPointF, CContourPolygon::kMaxPoints> &points,
                       std::array<std::uint8_t, CContourPolygon::kMaxFlags> &edgeFlags);

// How many points clipping a triangle with these corner values to lo..hi collects (as
// ClipTriangleToBand does, at most 6): the corners within the band (both limits included) and
// the strict level crossings of its edges. Fewer than 2 keep no piece; fewer than 3 cover no
// area.
inline int ClipPointCount(const double v[3], double lo, double hi)
{
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const double a = v[i], b = v[(i + 1) % 3];
        count += lo <= a && a <= hi;
        if (a > b)
            count += (b < hi && hi < a) + (b < lo && lo < a);
        else if (a < b)
            count += (a < lo && lo < b) + (a < hi && hi < b);
    }
    return count < CContourPolygon::kMaxPoints - 1 ? count : CContourPolygon::kMaxPoints - 1;
}

// The value at (x, y) on the plane through the three corners' values; 1 with the value, or 0 and
// value 0 when the corners are collinear in the plan.
int PlaneValueAt(const double xs[3], const double ys[3], const double values[3], double x, double y,
                 double &value);

// Rounds the range outwards to a readable interval that covers it with the given number of bands.
void NiceContourRange(double &minimum, double &maximum, double &interval, int bands);

// The results mesh knows the two steps above by these names.
inline int InterpolateOnTrianglePlane(const double xs[3], const double ys[3],
                                      const double values[3], double x, double y, double &value)
{
    return PlaneValueAt(xs, ys, values, x, y, value);
}
inline void RoundContourRange(double &minimum, double &maximum, double &interval, int bands)
{
    NiceContourRange(minimum, maximum, interval, bands);
}

// Clips the triangle to the band and fills the record (points, flags, count and the plane value
// at each point). True when the piece is worth keeping: more than 2 points.
bool BuildContourPolygon(const QPointF corners[3], const double values[3], double lo, double hi,
                         CContourPolygon &piece);
