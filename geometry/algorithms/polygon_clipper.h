#pragma once

// Intersection of two polygons given as flat x, y coordinate arrays: the part of a subject
// polygon inside a clip polygon, as closed result polygons. A second mode clips the clip polygon
// to the strip above a base segment AB and between the vertical lines through A and B.

#include "geometry/algorithms/geo_point.h"

#include <string>
#include <vector>

class CPolygonClipperBase
{
public:
    virtual ~CPolygonClipperBase() = default;
};

class CPolygonClipper : public CPolygonClipperBase
{
public:
    enum ClipMode : int { PolygonMode = 0, StripMode = 1 };

    CPolygonClipper() = default;
    ~CPolygonClipper() override;

    // Takes x0, y0, x1, y1, ...; 0 (nothing changed) for fewer than three points. The polygon is
    // closed by repeating its first point when needed, and polygon mode is selected.
    int SetSubjectPolygon(const std::vector<double> &xy);
    // The clip polygon, in the same form and with the same rules; the mode is not changed.
    int SetClipPolygon(const std::vector<double> &xy);
    // The base segment of the strip; selects strip mode.
    void SetStrip(const CGeoPoint &a, const CGeoPoint &b);
    int GetMode() const { return m_mode; }
    // The y above the clip polygon up to which callers close their subject polygons.
    void SetTop(double top) { m_top = top; }
    double GetTop() const { return m_top; }

    // Replaces the results by those of clipping in the current mode. 1 when the clipping ran
    // (it may have found no polygon); 0 when it could not start (an empty polygon, a strip of no
    // height) or ran out of memory, the latter also setting the error flag and text.
    int Clip();

    int GetNumResults() const { return static_cast<int>(m_results.size()); }
    // Result polygon index as closed x, y pairs; 0 (out untouched) for an index out of range.
    int GetResultPolygon(int index, std::vector<double> &out) const;
    void ClearResults();

    bool HasError() const { return m_error; }
    // The message of the last failure, naming the step that could not get its memory.
    const std::string &GetErrorText() const { return m_errorText; }

private:
    struct Piece
    {
        CGeoPoint a;
        CGeoPoint b;
    };
    using Polygon = std::vector<CGeoPoint>; // closed: the last point repeats the first
    using Chain = std::vector<CGeoPoint>;

    int ClipPolygons(const Polygon &p, const Polygon &q);
    int ClipToStrip(const Polygon &region, const Polygon &q);
    static void GetCrossingParameters(const CGeoPoint &a, const CGeoPoint &b,
                                      const Polygon &polygon, std::vector<double> &parameters);
    static bool IsMidpointInside(const Piece &piece, const Polygon &polygon);
    static Chain ExtractChain(const std::vector<Piece> &pieces, std::vector<char> &used,
                              double tolerance);
    bool ClipEdgeToStrip(const CGeoPoint &p0, const CGeoPoint &p1, const Polygon &region,
                         Piece &piece) const;
    bool IsInsideStrip(const CGeoPoint &p) const;
    double BaseY(double x) const;

    double m_top = 0.0;
    std::string m_errorText;
    bool m_error = false;
    std::vector<double> m_subject;
    std::vector<double> m_clip;
    std::vector<Chain> m_results;
    CGeoPoint m_stripA;
    CGeoPoint m_stripB;
    int m_mode = PolygonMode;

    // Working state of one clipping: the step whose memory is being taken (for the error text)
    // and, in strip mode, the ordered base points and the tolerance.
    int m_allocationStep = -1;
    CGeoPoint m_left;
    CGeoPoint m_right;
    double m_stripTolerance = 0.0;
};
