// The finite-element mesh as an entity that draws itself in a results view: element outlines,
// material fills, midside markers, element and node numbers and marked nodes, with the display
// switches the results view sets before drawing. The Vexelo mesh, the generated mesh and the
// results mesh derive from it; it is never built by itself.
#pragma once

#include "mesh/jx_mesh.h"

#include <QColor>
#include <QFont>

#include <array>
#include <climits>
#include <vector>

class QPainter;
class CViewTransform;

// Index of the value in an ascending array; -1 when absent or the array is empty.
int FindInSortedIntArray(const std::vector<int> &values, int value);

class CDrawableMesh : public JXMesh
{
public:
    static constexpr int kSolidHatch = INT_MAX;
    static constexpr int kDefaultHighestBrush = 20;

    // The level shared by the node numbers and marked nodes of every mesh; the document sets it.
    static int s_labelLevel;

    // Display switches, in their order; most are set by the results view before drawing.
    struct Switches
    {
        bool subclass1 = true;
        bool subclass2 = false;
        bool shrinkElements = false;
        bool nodeNumbers = false;
        bool elementNumbers = false;
        bool subclass3 = false;
        bool subclass4 = true;
        bool subclass5 = true;
        bool subclass6 = false;
        bool subclass7 = true;
        bool subclass8 = false;
        bool subclass9 = false;
        int midsideMarkers = 0;
        bool materialFill = false;
        bool elementOutlines = true;
        bool elementExtras = false;
        bool insideExcavationElements = true;
        bool deletedElements = false;
        bool subclass10 = false;
    };

    ~CDrawableMesh() override;

    int GetNumLevels() const override { return 2; }
    // Part 0: the mesh's own level; any other part: the shared label level.
    int GetLevelOfPart(int part) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Counts the poor elements of the element table by criterion and samples the distributions
    // of minimum angle, maximum angle and side ratio from the worst element on.
    void GetQualityStatistics(CMeshQualityStatistics &statistics) const override;

    // Material brush slots 0..highest: colour and hatch (kSolidHatch for solid). A slot above
    // the highest grows the table, new slots taking the colour of slot (index modulo the old
    // highest index); a negative slot is ignored.
    void SetMaterialBrush(int slot, QColor colour, int hatch);
    int GetHighestBrushIndex() const { return m_highestBrush; }
    QColor GetMaterialColour(int slot) const;
    int GetMaterialHatch(int slot) const;
    // The brush slot of a material id (modulo the number of slots).
    int GetBrushSlot(int material) const;
    // Recreates the brushes for the transform's output colour mode when it changed.
    void RecreateBrushes(const CViewTransform &viewport);

    Switches &GetSwitches() { return m_switches; }
    const Switches &GetSwitches() const { return m_switches; }
    std::vector<int> &GetMarkedNodes() { return m_markedNodes; }
    const std::vector<int> &GetUsedMaterials() const { return m_usedMaterials; }

    // The live list elements' per-stage materials taken from the element of the other mesh that
    // holds each element's centroid; the used-material set is refilled from the other mesh.
    void CopyStageMaterialsFrom(JXMesh &other);

    // ---- drawing steps (virtual so that subclasses replace single steps)
    virtual void DrawMainPart(QPainter &dc, CViewTransform &viewport);
    virtual void DrawLabelPart(QPainter &dc, CViewTransform &viewport);
    // The element pass: outlines, fills, midside markers and element numbers; with labelPass,
    // the node numbers.
    virtual bool DrawElements(QPainter &dc, CViewTransform &viewport, int markerHalfWidth,
                              int markerHalfHeight, QColor nodeNumberColour,
                              QColor elementNumberColour, bool labelPass);
    virtual void DrawMarkedNodes(QPainter &dc, CViewTransform &viewport);
    // A number centred on 3 or 4 screen corners; kind 0 "%d", 1 "%d (temp)", 2 "%d (+ve)",
    // 3 "%d (-ve)".
    virtual void DrawElementLabel(QPainter &dc, int number, const std::array<QPoint, 4> &points,
                                  bool fourCorners, int kind);
    virtual void DrawStageBoxes(QPainter &dc, CViewTransform &viewport) { }
    virtual void DrawElementExtra(QPainter &dc, CViewTransform &viewport, int element) { }
    virtual bool DrawCachedElements(QPainter &dc, CViewTransform &viewport) { return false; }

protected:
    CDrawableMesh();

    std::vector<int> m_markedNodes;
    std::vector<int> m_usedMaterials;
    std::array<int, 2> m_labelMargins {-1, -1};
    int m_highestBrush = kDefaultHighestBrush;
    std::vector<QColor> m_materialColours;
    std::vector<int> m_materialHatches;
    int m_brushOutputMode = -1;
    Switches m_switches;
};
