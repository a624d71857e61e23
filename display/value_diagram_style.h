// How the values of one kind of support (bolts, joints, liners, springs) are drawn along it as a
// diagram: bars or lines, labels, size, side, and the fill of the diagram. Remembered in the
// settings tree under the Show Values key.
#pragma once

#include "display/fill_style.h"

#include <QString>

class CViewTransform;
class QPainter;

class CValueDiagramStyle : public CFillStyle
{
public:
    CValueDiagramStyle() = default;

    void SetLines(bool on) { m_lines = on; }
    void SetBars(bool on) { m_bars = on; }
    void SetWorldSize(double size) { m_size_world_coords = size; }

    // The size of the largest value in world units: the size in model units, or the size in
    // millimetres on the painter's device converted through the transform.
    double GetWorldSize(const CViewTransform &transform, const QPainter *painter) const;

    bool ShowsValues() const { return m_peak_value || m_all_values; }
    bool DrawsDiagram() const { return m_lines || m_bars; }
    bool ShowsAnything() const { return ShowsValues() || DrawsDiagram(); }

    // The key is the Show Values settings key. Save creates it; a key that does not open leaves
    // the settings tree or the style unchanged. Save returns false when a write fails.
    bool SaveToRegistry(const QString &key) const;
    void LoadFromRegistry(const QString &key);

    bool m_same_side = false;
    bool m_size_is_world_coords = false;
    int m_size_om_paper_mm = 10;
    double m_size_world_coords = 1.0;
    bool m_shown = false;
    bool m_peak_value = true;
    bool m_all_values = false;
    bool m_lines = false;
    bool m_bars = true;
    bool m_flip_side = false;
};
