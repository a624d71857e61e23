// Wedge results: systems of adjacent wedges analysed by the generalized wedge method, each with a
// factor of safety and per-wedge and inter-wedge force quantities, and the document's set of
// them with the list of queries the user placed.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class CTarnoWedgeSystem
{
public:
    static constexpr int kQuantityArrays = 23;
    static constexpr int kWedgeStride = 11;

    double factorOfSafety = 0;
    std::vector<CGeoPoint> vertices;
    // Run-length wedge list: -n opens a wedge of n vertex indices.
    std::vector<int> wedgePolygons;
    std::array<std::vector<double>, kQuantityArrays> quantities;
    int numberOfWedges = 0;

    double GetFactorOfSafety() const { return factorOfSafety; }
    bool HasValidFactorOfSafety() const { return factorOfSafety >= 0; }
    int GetNumWedges() const { return numberOfWedges; }
    int GetHitWedge() const { return m_hitWedge; }

    void ClearHitWedge();
    bool HitTestWedge(const CGeoPoint &point);
    // Left = smallest x, right = largest x, top = largest y, bottom = smallest y.
    bool GetHitWedgeExtents(double &left, double &top, double &right, double &bottom) const;
    QString GetWedgeDataText(bool tabbed, bool metric) const;
    void BuildSlipLine();
    void GetSlopeIntercepts(CGeoPoint &first, CGeoPoint &second);
    double GetDistanceSquared(const CGeoPoint &point, CGeoPoint &nearest);
    static int GetQuantityIndex(int code);
    int GetQuantityLastIndex(int code) const;
    double GetQuantityValue(int code, int position) const;
    // Vertical value and horizontal position of a chart point; the position is left as it is
    // for an unknown axis.
    void GetChartPoint(int code, int axis, int position, double &value, double &x) const;
    bool IsInWindow(const CGeoPoint &corner1, const CGeoPoint &corner2) const;

private:
    // Each wedge's vertex indices, in list order; indices outside the vertex array are dropped.
    std::vector<std::vector<int>> Wedges() const;

    std::vector<int> m_slipLine;
    bool m_slipLineBuilt = false;
    int m_hitWedge = -1;
    int m_hitPosition = -1;
};

struct CTarnoWedgeEntry
{
    CTarnoWedgeSystem *system = nullptr;
    bool temporary = false;
    bool query = false;
    bool marked = false;
    bool selected = false;
};

class CTarnoWedgeSet
{
public:
    std::vector<std::unique_ptr<CTarnoWedgeSystem>> systems;
    std::vector<CTarnoWedgeEntry> queries;

    CTarnoWedgeSystem *GetCurrent() const { return m_current; }
    void ClearCurrent();
    bool GetCurrentExtents(double &left, double &top, double &right, double &bottom) const;
    QString GetCurrentWedgeText(bool tabbed, bool metric) const;
    bool PickWedge(const CGeoPoint &point);
    // True when nothing was added.
    bool AddNearestQuery(const CGeoPoint &point, CGeoPoint &nearest, bool temporary);
    int CountQueries() const;
    int CountMarked() const;
    bool HasEntryFor(const CTarnoWedgeSystem *system) const;
    // True when the system's query entry is marked.
    bool IsMarked(const CTarnoWedgeSystem *system) const;
    void RemoveTemporary();
    void RemoveMarked();
    void MarkSelected();
    void ClearSelected();
    void MarkQueriedWedges(bool value, bool all);
    void MarkInWindow(const CGeoPoint &corner1, const CGeoPoint &corner2, bool toggle, bool all);
    CTarnoWedgeSystem *GetNextQuerySystem(const CTarnoWedgeSystem *after) const;
    void GetInterceptPoints(std::vector<CGeoPoint> &points, bool left, bool right) const;
    void GetFactorOfSafetyRange(double &low, double &high) const;

private:
    CTarnoWedgeSystem *m_current = nullptr;
};
