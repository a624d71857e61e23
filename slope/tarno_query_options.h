// The slope switches of one results view or chart window (which surfaces and wedge systems are
// shown and queried, under which analysis method) and the rule that filters the drawn surfaces.
#pragma once

#include "slope/slope_codes.h"

#include <QString>

#include <climits>

class CTarnoQueryOptions
{
public:
    int GetOwnerKey() const { return m_ownerKey; }
    void SetOwnerKey(int key) { m_ownerKey = key; }
    bool IsAllSurfaces() const { return m_allSurfaces; }
    void SetAllSurfaces(bool on)
    {
        m_allSurfaces = on;
        if (on)
            m_minimumSurfaces = false;
    }
    bool IsMinimumSurfaces() const { return m_minimumSurfaces; }
    void SetMinimumSurfaces(bool on)
    {
        m_minimumSurfaces = on;
        if (on)
            m_allSurfaces = false;
    }
    bool IsGrid() const { return m_grid; }
    void SetGrid(bool on) { m_grid = on; }
    bool IsShowSlices() const { return m_showSlices; }
    void SetShowSlices(bool on) { m_showSlices = on; }
    bool IsGlobalMinimum() const { return m_globalMinimum; }
    void SetGlobalMinimum(bool on) { m_globalMinimum = on; }
    int GetMethod() const { return m_method; }
    void SetMethod(int method) { m_method = method; }
    // Results of fewer methods than the method index holds are shown under their first method,
    // so that they show before the user picks one.
    void FitMethod(int methodCount)
    {
        if (methodCount > 0 && (m_method < 0 || m_method >= methodCount))
            m_method = 0;
    }
    bool IsAllWedgeSystems() const { return m_allWedgeSystems; }
    void SetAllWedgeSystems(bool on) { m_allWedgeSystems = on; }
    bool IsShowGlobalMinimumWedgeSystem() const { return m_globalMinimumWedgeSystem; }
    void SetShowGlobalMinimumWedgeSystem(bool on) { m_globalMinimumWedgeSystem = on; }
    bool IsShowLineOfThrust() const { return m_lineOfThrust; }
    void SetShowLineOfThrust(bool on) { m_lineOfThrust = on; }

private:
    int m_ownerKey = 0;
    bool m_allSurfaces = false;
    bool m_minimumSurfaces = false;
    bool m_grid = true;
    bool m_showSlices = false;
    bool m_globalMinimum = true;
    bool m_reserved = false;
    int m_method = 1;
    bool m_allWedgeSystems = true;
    bool m_globalMinimumWedgeSystem = true;
    bool m_lineOfThrust = false;
};

class CSurfaceFilter
{
public:
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    double GetLimit() const { return m_limit; }
    void SetLimit(double limit) { m_limit = limit; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    int GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(int code) { m_errorCode = code; }
    // Stores the smaller value as the low end.
    void SetRange(double a, double b);
    void GetRange(double &low, double &high) const
    {
        low = m_rangeLow;
        high = m_rangeHigh;
    }
    // The range and limit modes; every other mode answers false.
    bool TestFactorOfSafety(double fs) const;
    QString GetCaption() const;

    friend bool operator==(const CSurfaceFilter &, const CSurfaceFilter &) = default;

private:
    double m_rangeLow = 0.5;
    double m_rangeHigh = 1.5;
    int m_mode = SlopeCode::kFilterAll;
    double m_limit = 2.0;
    int m_count = 10;
    int m_errorCode = INT_MAX;
};
