// What the interaction states ask of the objects above the framework: the drawing tool being
// added and the tool entity that collects its points (drawing-tools layer), the document's
// entity manager (geometry layer), and the document's views and the main frame's prompt line.
// Those layers implement these interfaces; the framework knows no entity or tool class.
#pragma once

#include <QPoint>
#include <QPointF>

#include <memory>
#include <vector>

class CViewTransform;
class QBX_PromptLineLogic;

// The drawing tools the tool states create. The dimension kinds map to the tools' own dimension
// codes (length 12101, width 12102, height 12103).
enum class QBX_ToolKind {
    TextBox,
    WaterLevel,
    Line,
    Arrow,
    Measure,
    Rectangle,
    Circle,
    Axes,
    PolyLine,
    PolyGon,
    DimAngle,
    DimLength,
    DimWidth,
    DimHeight,
};

// A drawing tool under construction.
class QBX_DrawingToolInterface
{
public:
    virtual ~QBX_DrawingToolInterface() = default;
    // Set while its tool state is active, cleared just before the tool is handed to the entity
    // manager.
    virtual void SetBeingDrawn(bool drawing) = 0;
    // Shift held while a rectangle or circle is dragged; other tools ignore it.
    virtual void SetConstrain(bool constrain) { }
};

// The polyline that shows the tool being added: the points entered so far followed by a moving
// end that follows the mouse. It holds at most one tool.
class QBX_ToolEntityInterface
{
public:
    virtual ~QBX_ToolEntityInterface() = default;

    // A new tool of that kind (null when the drawing-tools layer has none).
    virtual std::unique_ptr<QBX_DrawingToolInterface> MakeTool(QBX_ToolKind kind) const = 0;
    // Stores the tool under construction, deleting a previous one.
    virtual void SetTool(std::unique_ptr<QBX_DrawingToolInterface> tool) = 0;
    virtual QBX_DrawingToolInterface *GetTool() const = 0;
    // Drops the moving end, passes the collected vertices to the tool and gives it away.
    virtual std::unique_ptr<QBX_DrawingToolInterface> TakeTool() = 0;

    // Sets the closed flag on the first call after ClearFinishOnce only.
    virtual void FinishOnce(bool closed) = 0;
    virtual void ClearFinishOnce() = 0;
    // Empties the vertices.
    virtual void Reset() = 0;
    // Drops the moving end when there are at least two vertices, then appends the point twice:
    // the fixed vertex and the new moving end.
    virtual void TakePoint(QPointF point) = 0;
    // With at least two vertices, takes the first vertex as the next point.
    virtual void Close() = 0;
    // With at least three vertices, removes the vertex before the moving end.
    virtual void RemoveLastVertex() = 0;
    virtual void MoveLastVertex(QPointF point) = 0;
    virtual int GetNumVertices() const = 0;
    virtual QPointF GetVertex(int index) const = 0;
    // Rubber-band anchor points, from which snapping measures.
    virtual int GetNumAnchorPoints() const = 0;
    virtual QPointF GetAnchorPoint(int index) const = 0;
    virtual bool IsSelectable() const = 0;
    virtual void SetSelectable(bool selectable) = 0;

    // Entered points: every vertex but the moving end.
    int GetNumEnteredVertices() const;
    // The vertex before the moving end; (DBL_MAX, DBL_MAX) when none has been entered.
    QPointF GetLastEnteredVertex() const;
};

// The snap question of a click or move: the view, its pixel point and the points from which
// ortho and tracking snapping measure.
struct QBX_SnapQuery
{
    const CViewTransform *transform = nullptr;
    QPoint pixel;
    bool anchorFlag = true;
    bool segmentFlag = false;
    bool optionByte = true;
    bool rounding = true;
    double distance = 1000.0;
    std::vector<QPointF> referencePoints;
};

// The selection gesture of the picking states.
struct QBX_SelectorSettings
{
    struct Filter
    {
        int kind = 22; // any
        int group = 21; // any
        int level = 20; // any
    };
    static constexpr int OperationSelect = 16;
    static constexpr int OperationDeselect = 17;
    static constexpr int OperationToggle = 18;
    static constexpr int RegionOwnTest = 12;
    static constexpr int RegionExtentsInside = 13;
    static constexpr int RegionAll = 14;
    static constexpr int MatchVertices = 59;
    static constexpr int MatchSegments = 60;
    static constexpr int MatchEntities = 61;
    static constexpr int MatchPick = 62;

    std::vector<Filter> filters;
    int operation = OperationSelect;
    int region = RegionAll;
    int matchMode = MatchEntities;
    // World rectangle, left <= right and top >= bottom.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The document's entity manager as the interaction states use it.
class QBX_EntityManagerInterface
{
public:
    static constexpr int UserSelectionSet = 24;

    virtual ~QBX_EntityManagerInterface() = default;
    virtual QPointF Snap(const QBX_SnapQuery &query) = 0;
    virtual void TrackHover(const CViewTransform *transform, QPoint pixel) = 0;
    // True when an object-snap marker was found at the point.
    virtual bool UpdateObjectSnapMarker(const CViewTransform *transform, QPoint pixel) = 0;
    virtual void ClearSnapMarker() = 0;
    virtual void ResetSnapTracking() = 0;
    // Takes a finished drawing tool.
    virtual void AddTool(std::unique_ptr<QBX_DrawingToolInterface> tool) = 0;
    // True when the selection changed.
    virtual bool ApplySelector(const QBX_SelectorSettings &selector) = 0;
    virtual void ClearSelectionSet(int set) = 0;
    virtual void ClearVertexSelections() = 0;
};

// The document and the main frame as the interaction states use them.
class QBX_InteractionHost
{
public:
    virtual ~QBX_InteractionHost() = default;
    virtual void UpdateAllViews() = 0;
    // The main frame's prompt line; null when there is none.
    virtual QBX_PromptLineLogic *GetPromptLine() = 0;
};
