// The display switches of the slope-stability results that every results view holds: search
// grid, surfaces, slices, boundaries, loading, water and text items, with the slice colour and
// hatch style, and the availability flags that say which items the results have.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class CTarnoDisplaySettings
{
public:
    // The stored switches, in the order of their profile keys.
    enum Switch : int {
        ScaleDisplayItems,
        DrawInFrontAnchors,
        DrawInFrontBoundaries,
        InvalidOnGrid,
        LinesToCenter,
        GridOutline,
        GridPoints,
        SfOnGrid,
        FocusWindows,
        DrawVertical1,
        MaterialColors,
        Slices,
        Hatch,
        Fill,
        SliceNumbers,
        WaterGridsValues,
        WaterGridsSymbols,
        SliceAnchorForces,
        BoundaryVertices,
        MaterialBoundaries,
        ExternalBoundary,
        TensionCrack,
        WaterTable,
        PiezoLines,
        SlopeLimits,
        Loads,
        Anchors,
        SpecificSurfaces,
        SurfaceCenters,
        WaterSymbols,
        SfTextOnQueries,
        TextOnLoads,
        SeismicBlock,
        SwitchCount
    };
    enum Availability : int {
        AvailSpecificSurfaces,
        AvailRotationCenters,
        AvailSeismic,
        AvailMaterialBoundaries,
        AvailTensionCrack,
        AvailWaterTable,
        AvailPiezoLines,
        AvailLoads,
        AvailSupport,
        AvailGrid,
        AvailWaterPressureGrid,
        AvailSearchObjects,
        AvailabilityCount
    };

    CTarnoDisplaySettings();
    virtual ~CTarnoDisplaySettings() = default;

    // Every switch, the slice colour and the hatch style back to the program defaults; the
    // availability flags are kept.
    void SetDefaults();
    static QString GetProfileKey(Switch key);

    bool Get(Switch key) const { return m_switches[key]; }
    // A boundary switch also turns the boundaries on.
    void Set(Switch key, bool on);
    bool IsAvailable(Availability flag) const { return m_available[flag]; }
    void SetAvailable(Availability flag, bool on) { m_available[flag] = on; }

    bool IsBoundariesShown() const { return m_boundariesShown; }
    // Off also clears the six boundary switches.
    void SetBoundaries(bool on);
    bool IsHideGeometry() const { return m_hideGeometry; }
    void SetHideGeometry(bool on) { m_hideGeometry = on; }
    bool IsSliceAnalysis() const { return m_sliceAnalysis; }
    void SetSliceAnalysis(bool on) { m_sliceAnalysis = on; }
    bool IsWedgeAnalysis() const { return m_wedgeAnalysis; }
    void SetWedgeAnalysis(bool on) { m_wedgeAnalysis = on; }
    std::uint32_t GetSliceColour() const { return m_sliceColour; }
    void SetSliceColour(std::uint32_t colour) { m_sliceColour = colour; }
    int GetHatchStyle() const { return m_hatchStyle; }
    void SetHatchStyle(int style) { m_hatchStyle = style; }

    // Writes the stored switches, "slice_color" and "hatch_style" under the key; false when the
    // key could not be opened.
    bool SaveToRegistry(const QString &key) const;

    friend bool operator==(const CTarnoDisplaySettings &, const CTarnoDisplaySettings &) = default;

private:
    std::array<bool, SwitchCount> m_switches {};
    std::array<bool, AvailabilityCount> m_available {};
    bool m_boundariesShown = true;
    bool m_hideGeometry = false;
    bool m_sliceAnalysis = true;
    bool m_wedgeAnalysis = false;
    bool m_optionsFileSwitch = false;
    std::uint32_t m_sliceColour = 0x00FFFF; // red 255, green 255, blue 0
    int m_hatchStyle = 3;
};
