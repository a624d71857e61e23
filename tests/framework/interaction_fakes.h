// Stand-ins for the objects above the framework that the interaction states talk to: a tool
// entity with the rubber-band vertex rules, tools that record what was done to them, an entity
// manager that snaps to the transform's plain mapping, the document host and the prompt line's
// controls.
#pragma once

#include "framework/view/interaction_services.h"
#include "framework/view/prompt_line_logic.h"
#include "framework/view/view_transform.h"

#include <QHash>

#include <memory>
#include <vector>

namespace interactiontest {

// Counts tools made and destroyed, so a test can compare the two to see whether tools were
// released.
struct ToolLog
{
    int created = 0;
    int destroyed = 0;
};

// A tool that only stores what the states set on it; TakeTool copies the entity's vertices and
// closed flag into it.
class FakeTool : public QBX_DrawingToolInterface
{
public:
    FakeTool(QBX_ToolKind kind, ToolLog *log)
        : kind(kind)
        , log(log)
    {
        // The log must outlive the tool, because the destructor writes to it too.
        ++log->created;
    }
    ~FakeTool() override { ++log->destroyed; }
    void SetBeingDrawn(bool drawing) override { beingDrawn = drawing; }
    void SetConstrain(bool c) override { constrain = c; }

    QBX_ToolKind kind;
    ToolLog *log;
    bool beingDrawn = false;
    bool constrain = false;
    bool closed = false;
    std::vector<QPointF> vertices;
};

// Keeps a rubber-band vertex list: each taken point is pushed twice, and the last copy is the
// moving end that follows the cursor.
class FakeToolEntity : public QBX_ToolEntityInterface
{
public:
    // A const method that still counts creations, hence the mutable log.
    std::unique_ptr<QBX_DrawingToolInterface> MakeTool(QBX_ToolKind kind) const override
    {
        return std::make_unique<FakeTool>(kind, &log);
    }
    void SetTool(std::unique_ptr<QBX_DrawingToolInterface> t) override { tool = std::move(t); }
    QBX_DrawingToolInterface *GetTool() const override { return tool.get(); }
    std::unique_ptr<QBX_DrawingToolInterface> TakeTool() override
    {
        // Drops the moving end before handing the outline over. Example: after taking A and B the
        // list is A, B, B, and the tool receives A, B.
        if (!vertices.empty())
            vertices.pop_back();
        if (auto *t = dynamic_cast<FakeTool *>(tool.get())) {
            t->vertices = vertices;
            t->closed = closed;
        }
        // Ownership passes to the caller, so GetTool returns null afterwards.
        return std::move(tool);
    }
    void FinishOnce(bool c) override
    {
        // Only the first call after ClearFinishOnce records the closed flag; later calls are
        // ignored.
        if (finishOnceDone)
            return;
        finishOnceDone = true;
        closed = c;
    }
    void ClearFinishOnce() override
    {
        finishOnceDone = false;
        closed = false;
    }
    void Reset() override
    {
        vertices.clear();
        ++resets;
    }
    void TakePoint(QPointF p) override
    {
        // Replaces the moving end with the fixed point and adds a fresh moving copy.
        if (vertices.size() >= 2)
            vertices.pop_back();
        vertices.push_back(p);
        vertices.push_back(p);
    }
    void Close() override
    {
        // Closing takes the first vertex as a new point, so A, B, B becomes A, B, A, A. With fewer
        // than two vertices nothing happens.
        if (vertices.size() >= 2)
            TakePoint(vertices.front());
    }
    void RemoveLastVertex() override
    {
        // Removes the last fixed vertex but keeps the moving end, so A, B, B becomes A, B. At
        // least three vertices are needed so the first point survives.
        if (vertices.size() >= 3)
            vertices.erase(vertices.end() - 2);
    }
    void MoveLastVertex(QPointF p) override
    {
        if (!vertices.empty())
            vertices.back() = p;
    }
    int GetNumVertices() const override { return int(vertices.size()); }
    QPointF GetVertex(int i) const override { return vertices.at(i); }
    // There is one anchor, the first vertex, as soon as any point is taken.
    int GetNumAnchorPoints() const override { return vertices.empty() ? 0 : 1; }
    QPointF GetAnchorPoint(int) const override { return vertices.front(); }
    bool IsSelectable() const override { return selectable; }
    void SetSelectable(bool s) override { selectable = s; }

    FakeTool *Tool() const { return dynamic_cast<FakeTool *>(tool.get()); }

    mutable ToolLog log;
    std::unique_ptr<QBX_DrawingToolInterface> tool;
    std::vector<QPointF> vertices;
    bool finishOnceDone = false;
    bool closed = false;
    bool selectable = false;
    int resets = 0;
};

// Snaps to exactly where the transform maps the pixel, and stores or counts every other call for
// tests to inspect.
class FakeEntityManager : public QBX_EntityManagerInterface
{
public:
    QPointF Snap(const QBX_SnapQuery &query) override
    {
        queries.push_back(query);
        // There is no object snapping: the result is the plain screen-to-world mapping.
        return query.transform->ScreenToWorldPoint(query.pixel);
    }
    void TrackHover(const CViewTransform *, QPoint) override { ++hovers; }
    bool UpdateObjectSnapMarker(const CViewTransform *, QPoint) override { return markerFound; }
    void ClearSnapMarker() override { ++markerClears; }
    void ResetSnapTracking() override { ++trackingResets; }
    void AddTool(std::unique_ptr<QBX_DrawingToolInterface> tool) override
    {
        added.push_back(std::move(tool));
    }
    bool ApplySelector(const QBX_SelectorSettings &selector) override
    {
        applied.push_back(selector);
        // Tests set selectionChanges to decide whether applying a selector reports a change.
        return selectionChanges;
    }
    void ClearSelectionSet(int set) override { clearedSets.push_back(set); }
    void ClearVertexSelections() override { ++vertexClears; }

    FakeTool *Added(std::size_t i) const { return dynamic_cast<FakeTool *>(added.at(i).get()); }

    std::vector<QBX_SnapQuery> queries;
    std::vector<std::unique_ptr<QBX_DrawingToolInterface>> added;
    std::vector<QBX_SelectorSettings> applied;
    std::vector<int> clearedSets;
    // Tests set markerFound to make UpdateObjectSnapMarker report a hit.
    bool markerFound = false;
    bool selectionChanges = true;
    int hovers = 0;
    int markerClears = 0;
    int trackingResets = 0;
    int vertexClears = 0;
};

// A control exists only while its id has an entry in texts.
class FakePromptControls : public QBX_PromptLineControls
{
public:
    bool HasControl(int id) const override { return texts.contains(id); }
    QString GetControlText(int id) const override { return texts.value(id); }
    void SetControlText(int id, const QString &text) override { texts[id] = text; }
    bool ControlHasFocus(int id) const override { return focus == id; }
    void FocusControl(int id) override { focus = id; }
    void ShowMode(int, int mode) override { shownMode = mode; }

    QHash<int, QString> texts;
    int focus = -1;
    int shownMode = -1;
};

// Edit 1, prompt 2, mode menu 3, mode button 4.
class FakePromptLine
{
public:
    FakePromptLine()
    {
        // Mode menu 3 gets no entry, so HasControl reports it absent.
        controls.texts = {{1, QString()}, {2, QString()}, {4, QString()}};
        logic.SetControlIds(1, 2, 3, 4);
    }
    void Type(const QString &text) { controls.texts[1] = text; }
    QString Input() const { return controls.texts.value(1); }
    QString Prompt() const { return controls.texts.value(2); }

    FakePromptControls controls;
    // Declared after controls, so the pointer it takes refers to a member that is already
    // constructed.
    QBX_PromptLineLogic logic {&controls};
};

// Hands out the fake prompt line and counts view refreshes.
class FakeHost : public QBX_InteractionHost
{
public:
    explicit FakeHost(QBX_PromptLineLogic *prompt)
        : prompt(prompt)
    {
    }
    void UpdateAllViews() override { ++viewUpdates; }
    QBX_PromptLineLogic *GetPromptLine() override { return prompt; }

    QBX_PromptLineLogic *prompt;
    int viewUpdates = 0;
};

} // namespace interactiontest
