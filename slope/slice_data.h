// The slices of one slip surface under one analysis method: slice boundaries, per-slice and
// per-boundary values, the quantities derived from them, the slice picked by the user, and the
// texts and drawing of the slices.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <cfloat>
#include <cstdint>
#include <vector>

class CPolygonClipper;
class CTarnoResults;
class CViewTransform;
class QPainter;

struct CSliceAnchorForce
{
    CGeoPoint point;
    CGeoPoint vector {DBL_MAX, DBL_MAX};

    void Draw(QPainter &dc, CViewTransform &viewport) const;
};

class CSliceData
{
public:
    const CPolygonClipper *soilClipper = nullptr;
    int method = 0;
    int selectedSlice = -1; // 1-based; -1 none
    double kh = 0;
    double kv = 0;
    double factorOfSafety = 0;
    // One value per boundary (n + 1 for n slices).
    std::vector<double> boundaryX;
    std::vector<double> topY;
    std::vector<double> baseY;
    std::vector<double> interSliceNormal;
    std::vector<double> interSliceShear;
    std::vector<double> thrustLine;
    std::vector<std::uint8_t> surfaceVertex; // the base point is a vertex of the slip surface
    // One value per slice.
    std::vector<double> frictionalStrength;
    std::vector<double> cohesiveStrength;
    std::vector<double> baseNormalForce;
    std::vector<double> baseFrictionAngle; // radians
    std::vector<double> sliceWeight;
    std::vector<double> porePressure;
    std::vector<double> mAlpha;
    std::vector<CSliceAnchorForce> anchorForces;

    int GetNumSlices() const { return boundaryX.size() > 1 ? int(boundaryX.size()) - 1 : 0; }
    // The analysis stored per-slice values for these slices.
    bool HasValues() const { return !sliceWeight.empty(); }

    // The value of a quantity at slice or boundary i (by the quantity's class); DBL_MAX for an
    // unknown quantity or an index without data.
    double GetValue(int id, int i) const;
    int GetLastIndex(int id) const;
    // The value and the horizontal position of point i of a quantity against an axis; false
    // (both DBL_MAX) for an axis or class without positions.
    bool GetPlotPoint(int id, int axis, int i, double &value, double &position) const;
    // The first and last boundary on the ground; nothing written unless the boundary and top
    // arrays agree and hold two values or more.
    void GetIntercepts(CGeoPoint &intercept1, CGeoPoint &intercept2) const;

    bool PickSlice(double x, double y, bool requireValues);
    // The selected slice's box, top-left and bottom-right in world terms.
    bool GetSelectedSliceBox(CGeoPoint &topLeft, CGeoPoint &bottomRight) const;

    QString GetInterceptText() const;
    QString GetTableText(int quantity, int axis, bool useSecondary, int secondary) const;
    QString GetSliceText(const CTarnoResults &results, bool tabbed) const;

    // Base polyline: the first boundary and every later boundary flagged as a surface vertex.
    std::vector<CGeoPoint> GetBasePolyline() const;
    // Every boundary's base point.
    std::vector<CGeoPoint> GetAllBasePoints() const;
    const std::vector<double> &GetSlidingMass();

    void Draw(QPainter &dc, CViewTransform &viewport, bool slices, bool hatch, bool fill,
              bool numbers, bool shearArrowDirection, bool focus, std::uint32_t colour,
              bool anchors);
    void DrawBase(QPainter &dc, CViewTransform &viewport) const;
    void DrawLineOfThrust(QPainter &dc, CViewTransform &viewport) const;
    void DrawBoundariesAndNumbers(QPainter &dc, CViewTransform &viewport, bool boundaries,
                                  bool numbers) const;
    void DrawSelectedSlice(QPainter &dc, CViewTransform &viewport, int slice,
                           bool shearArrowDirection, bool focus) const;

private:
    double Width(int i) const;
    double BaseLength(int i) const;
    double BoundaryValue(const std::vector<double> &values, int i) const;
    double SliceValue(const std::vector<double> &values, int i) const;
    std::vector<double> ClipToSoil(const std::vector<double> &polygon) const;

    bool m_outlineDone = false;
    std::vector<double> m_outline; // sliding mass, x, y pairs
};
