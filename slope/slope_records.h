// The records that the slip-surface results keep: one slip surface under one analysis method,
// one surface of the all-surfaces list with a factor of safety per method, a query entry, a
// slip-centre grid and a marker point of a value line.
#pragma once

#include "geometry/algorithms/geo_point.h"
#include "slope/slope_codes.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <vector>

class CSliceData;
class CViewTransform;
class QPainter;

// The geometry shared by slip surfaces and the circles of the all-surfaces list.
struct CSlipGeometry
{
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double endpoint1X = 0;
    double endpoint1Y = 0;
    double endpoint2X = 0;
    double endpoint2Y = 0;
    std::vector<CGeoPoint> points; // the surface's own vertices, when it has them
    double topY1 = DBL_MAX;
    double topY2 = DBL_MAX;
};

class CSlipSurface : public CSlipGeometry
{
public:
    double factorOfSafety = SlopeCode::kNoSurface;
    std::uint8_t skip = 0; // single surfaces with it set are not drawn as specific surfaces
    CSliceData *slices = nullptr; // owned by the results' slice-data list

    bool IsValid() const { return factorOfSafety >= 0; }
    // Squared distance from the point to the surface's reference point: its centre when set,
    // or a base vertex of its slices when one is nearer.
    double DistanceTo(double x, double y, CGeoPoint *reference = nullptr) const;
    // The segments centre-endpoint 1, centre-endpoint 2 and the slices' base polyline cross the
    // rectangle of the two corners.
    bool IsHitBy(const CGeoPoint &corner1, const CGeoPoint &corner2) const;
    // The two ends where the surface meets the ground: from its slices, else the endpoints at
    // their top y when both are set, else the endpoints.
    void GetSlopeIntercepts(CGeoPoint &left, CGeoPoint &right) const;
    // The arc with optional lines to the centre and vertical end lines; nothing for a grid
    // point without a surface (-1000).
    void DrawCircle(QPainter &dc, CViewTransform &viewport, bool linesToCentre, bool noArc,
                    bool vertical1, bool vertical2) const;
};

inline bool IsValidSlipResult(const CSlipSurface &surface)
{
    return surface.IsValid();
}

class CSlipCircle : public CSlipGeometry
{
public:
    std::array<double, SlopeCode::kMaxMethods> factorsOfSafety {};

    void DrawCircleSimple(QPainter &dc, CViewTransform &viewport, bool linesToCentre,
                          bool vertical1, bool vertical2, bool valid) const;
};

using CSlipSurfaceGroup = std::vector<CSlipSurface>;
using CSlipCircleGroup = std::vector<CSlipCircle>;

class CSlipSurfaceQuery
{
public:
    std::uint8_t selected = 0;
    std::uint8_t temporary = 0;
    std::uint8_t query = 0;
    std::uint8_t marked = 0;
    std::uint8_t globalMinimum = 0;
    std::uint8_t globalMinimumMarked = 0;
    int ownerKey = 0;

    void Clear() { *this = CSlipSurfaceQuery(); }
    void SetSurface(int method, CSlipSurface *surface)
    {
        if (method >= 0 && method < SlopeCode::kMaxMethods)
            m_surfaces[method] = surface;
    }
    CSlipSurface *GetSurface(int method) const
    {
        return method >= 0 && method < SlopeCode::kMaxMethods ? m_surfaces[method] : nullptr;
    }
    bool HoldsSurface(const CSlipSurface *surface) const;

private:
    std::array<CSlipSurface *, SlopeCode::kMaxMethods> m_surfaces {};
};

struct CValueMarkerPoint
{
    double x = DBL_MAX;
    double y = DBL_MAX;
    double value = DBL_MAX;
    int kind = -1; // 1, 2, 4, 8, 16 or 32
};

struct CSlipCentreGrid
{
    int rows = 0; // cells along the first grid direction
    int columns = 0; // cells along the second
    int reserved = 0;

    int GetNumPoints() const { return (rows + 1) * (columns + 1); }
};
