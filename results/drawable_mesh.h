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
class CTokenFile;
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

    // ---- mesh files: named-section token files holding the nodes, elements, mapped meshing
    // regions and restraints. Little-endian records; the frame nodes are never written.
    // Writes a new file (the old one stays until the new one is complete); false when it cannot
    // be written.
    virtual bool WriteMeshFile(const QString &path);
    // Reads a file into this mesh, which must be empty; false when the file does not open, a
    // section is missing or short, or a record names a node or stage outside the file's own.
    // What was read before a failure stays in the mesh.
    virtual bool ReadMeshFile(const QString &path);
    virtual void WriteNodesSection(CTokenFile &file);
    // The first stageCount (1 to 305) materials of every element.
    virtual void WriteElementsSection(CTokenFile &file, int stageCount);
    virtual void WriteMappedRegionsSection(CTokenFile &file);
    virtual void WriteRestraintsSection(CTokenFile &file);
    virtual bool ReadNodesSection(CTokenFile &file);
    virtual bool ReadElementsSection(CTokenFile &file);
    virtual bool ReadMappedRegionsSection(CTokenFile &file);
    virtual bool ReadRestraintsSection(CTokenFile &file);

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
    // ---- support element labels and markers
    // Both end nodes of every composite liner element, below the nodes, in the colour.
    virtual void DrawLinerNodeNumbers(QPainter &dc, CViewTransform &viewport, QColor colour);
    // Joint element i as base + 1 + i at its middle ("%d (temp)" for a joint with a removal
    // stage), while its removal stage lies above the current stage.
    virtual void DrawJointElementNumbers(QPainter &dc, CViewTransform &viewport, int base);
    // Liner elements installed in the current stage, numbered after the joints; composite
    // layers and interface sides by their own numbers with " (liner)", " (+ve)" or " (-ve)".
    virtual void DrawLinerElementLabels(QPainter &dc, CViewTransform &viewport, int base);
    // A circle and a cross 4 mm beside the middle of every installed liner element.
    virtual void DrawLinerMarkers(QPainter &dc, CViewTransform &viewport);
    virtual void DrawInfiniteNodeNumbers(QPainter &dc, CViewTransform &viewport);
    // Infinite element i numbered after the finite elements, at the mean of four of its nodes.
    virtual void DrawInfiniteElementNumbers(QPainter &dc, CViewTransform &viewport);
    // A red line of width 7 between the ends of every joint element still in place.
    virtual void DrawJointElements(QPainter &dc, CViewTransform &viewport);
    // Hatches and frames the elements that fail the quality test and marks the worst of each
    // criterion.
    virtual void DrawPoorQualityElements(QPainter &dc, CViewTransform &viewport);
    // Whether the main part draws symbols of its own besides the element pass (the poor-quality
    // elements here), so that it is drawn even when the element pass has nothing to show.
    virtual bool HasMainPartSymbols() const { return m_qualityDisplay; }
    // Whether the poor-quality elements are drawn with the main part.
    void SetQualityDisplay(bool on) { m_qualityDisplay = on; }
    bool GetQualityDisplay() const { return m_qualityDisplay; }
    virtual void DrawElementExtra(QPainter &dc, CViewTransform &viewport, int element) { }
    // Whether DrawElementExtra draws anything, so that the element pass walks the elements for it
    // even when it has nothing else to show.
    virtual bool HasElementExtras() const { return false; }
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
    bool m_qualityDisplay = false;
};
