// The Show Values record of a results view: a value diagram style for each support kind (bolts,
// joints, liners, springs), the quantity shown for each kind and which kinds the model has. The
// liner style is the common one: getters read it and loading copies it over the other three.
#pragma once

#include "display/value_diagram_style.h"

#include <array>

class CSupportValueSettings : public CFillStyle
{
public:
    enum StyleIndex { kBolts = 0, kJoints = 1, kLiners = 2, kSprings = 3 };

    CSupportValueSettings() = default;

    void SetPeakValue(bool on);
    void SetAllValues(bool on);
    void SetLines(bool on);
    void SetBars(bool on);
    void SetFlipSide(bool on);
    void SetHatched(bool on);
    void SetSolid(bool on);
    void SetFillColour(QBX_Colour colour);
    void SetLineColour(QBX_Colour colour);
    void SetHatchStyle(int style);
    void SetSizeInWorldCoords(bool on);
    void SetPaperSizeMm(int mm);
    void SetWorldSize(double size);

    bool IsPeakValue() const { return Common().m_peak_value; }
    bool IsAllValues() const { return Common().m_all_values; }
    bool IsLines() const { return Common().m_lines; }
    bool IsBars() const { return Common().m_bars; }
    bool IsFlipSide() const { return Common().m_flip_side; }
    bool IsHatched() const { return Common().IsHatched(); }
    bool IsFilled() const { return Common().IsSolid(); }
    int GetHatchStyle() const { return Common().GetHatchStyle(); }
    QBX_Colour GetFillColour() const { return Common().GetFillColour(); }
    bool IsSizeInWorldCoords() const { return Common().m_size_is_world_coords; }
    int GetPaperSizeMm() const { return Common().m_size_om_paper_mm; }

    void SetPresence(bool bolts, bool joints, bool liners, bool springs, bool supportLayers);
    void SetBoltQuantity(int id) { m_bolt_quantity = id; }
    void SetJointQuantity(int id) { m_joint_quantity = id; }
    void SetLinerQuantity(int id) { m_liner_quantity = id; }
    // The quantity shown for the kind, and whether the model has that kind.
    int &Quantity(StyleIndex kind);
    int Quantity(StyleIndex kind) const
    {
        return const_cast<CSupportValueSettings *>(this)->Quantity(kind);
    }
    bool Has(StyleIndex kind) const;

    // The liner style is written; reading it is followed by copying it over the other styles.
    bool SaveToRegistry(const QString &key) const;
    void LoadFromRegistry(const QString &key);

    const CValueDiagramStyle &Common() const { return m_styles[kLiners]; }

    std::array<CValueDiagramStyle, 4> m_styles {};
    int m_bolt_quantity = 6081;
    int m_joint_quantity = 6087;
    int m_liner_quantity = 6091;
    int m_spring_quantity = 8100;
    bool m_has_bolts = false;
    bool m_has_joints = false;
    bool m_has_liners = false;
    bool m_has_springs = false;
    bool m_has_support_layers = false;
};
