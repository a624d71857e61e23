// Helpers of the entity manager tests: a view of 200 x 200 pixels showing world x 0..20 and
// y 20..0 (a world point (x, y) lands on pixel (10 x, 10 (20 - y))), a probe entity whose
// answers to picking, snapping and drawing are set by the test, and a manager that counts its
// view notifications.
#pragma once

#include "framework/view/view_transform.h"
#include "geometry/entities/entity.h"
#include "geometry/manager/entity_manager.h"
#include "tests/framework/fake_view_window.h"

#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace managertest {

struct TestView
{
    TestView()
        : window(200, 200)
    {
        viewport.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        viewport.SetWorldOrigin(0, 20);
        viewport.SetWorldSize(20, 20);
    }
    QPoint Pixel(double x, double y) const { return viewport.WorldToScreen(x, y); }

    FakeViewWindow window;
    CViewTransform viewport;
};

// A segment entity with scripted answers. Draw records "name@level" in the trace and fills its
// extents on the painter in its colour.
class ProbeEntity : public CEntity
{
public:
    explicit ProbeEntity(std::string entityName = "e", int kind = 22, int level = 20)
        : name(std::move(entityName))
    {
        SetKind(kind);
        SetLevel(level);
        SetSegment(0, 0, 1, 1);
    }

    void SetSegment(double ax, double ay, double bx, double by)
    {
        x1 = ax;
        y1 = ay;
        x2 = bx;
        y2 = by;
        SetExtents(std::min(ax, bx), std::max(ay, by), std::max(ax, bx), std::min(ay, by));
    }
    void SetBox(double left, double top, double right, double bottom)
    {
        SetExtents(left, top, right, bottom);
    }

    bool RespondsTo(const CPickQuery *, CViewTransform *, int) override { return responds; }
    bool IsInRect(double, double, double, double, const CViewTransform *,
                  const QBX_ViewWindow *) override
    {
        return rectHit;
    }
    bool ContainsPoint(const CViewTransform *, double, double, bool) const override
    {
        return contains;
    }
    bool PickInPixelRect(const QBX_PixelRect &, CViewTransform &viewport) override
    {
        pickedWithPainter = viewport.GetDC() != nullptr;
        return pixelHit;
    }
    void get_data_tip_text(double, double, int, CViewTransform *viewport, QString &text) override
    {
        text = QString::fromStdString(name)
            + QStringLiteral(" tip %1").arg(viewport->GetDataTipMode());
    }
    int GetNumLevels() const override { return 1 + int(partLevels.size()); }
    int GetLevelOfPart(int part) const override
    {
        return part >= 1 && part <= int(partLevels.size()) ? partLevels[std::size_t(part - 1)]
                                                           : GetLevel();
    }
    bool HasExtraPickLevels() const override { return extraPick; }
    CGeoPoint GetNearestEndPoint(double x, double y) const override
    {
        const double d1 = (x - x1) * (x - x1) + (y - y1) * (y - y1);
        const double d2 = (x - x2) * (x - x2) + (y - y2) * (y - y2);
        return d1 <= d2 ? CGeoPoint(x1, y1) : CGeoPoint(x2, y2);
    }
    CGeoPoint GetNearestPointOn(double x, double y, bool *, int *) const override
    {
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - x1) * dx + (y - y1) * dy) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return {x1 + t * dx, y1 + t * dy};
    }
    bool FindNearestSegment(double, double, int &index, CGeoPoint &start, CGeoPoint &end,
                            bool) const override
    {
        index = 0;
        start = {x1, y1};
        end = {x2, y2};
        return true;
    }
    int CountSelectedVertices() const override { return selectedVertices; }
    int GetNumAnchorPoints() const override { return int(anchors.size()); }
    CGeoPoint GetAnchorPoint(int index) const override { return anchors[std::size_t(index)]; }
    bool FillAttributeRecord(CVertexAttributeRecord &record) const override
    {
        record.points = {{x1, y1}, {x2, y2}};
        record.labelFlags = {1, 1};
        record.selectedFlags = {0, 1};
        return true;
    }
    void Draw(QPainter &dc, CViewTransform &viewport) override
    {
        if (trace)
            trace->push_back(name + "@" + std::to_string(viewport.GetCurrentLevel()));
        const QPoint a = viewport.WorldToScreen(GetLeft(), GetTop());
        const QPoint b = viewport.WorldToScreen(GetRight(), GetBottom());
        dc.fillRect(QRect(a, b), colour);
    }

    std::string name;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool responds = true;
    bool rectHit = false;
    bool contains = false;
    bool pixelHit = false;
    bool pickedWithPainter = false;
    bool extraPick = false;
    int selectedVertices = 0;
    std::vector<int> partLevels;
    std::vector<CGeoPoint> anchors;
    std::vector<std::string> *trace = nullptr;
    QColor colour = Qt::blue;
};

// Counts what the manager tells the views: entity hints by name, "*" for all views.
class CountingManager : public CEntityManager
{
public:
    void NotifyEntityChanged(CEntity *entity) override
    {
        const auto *probe = dynamic_cast<ProbeEntity *>(entity);
        notified.push_back(entity ? (probe ? probe->name : std::string("?")) : std::string("*"));
    }
    std::vector<std::string> notified;
};

inline ProbeEntity *AddProbe(CEntityManager &manager, std::string name, int kind = 22,
                             int level = 20, bool notify = false)
{
    auto entity = std::make_unique<ProbeEntity>(std::move(name), kind, level);
    return static_cast<ProbeEntity *>(manager.AddEntity(std::move(entity), notify));
}

inline std::vector<std::string> Names(const CEntityManager &manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        names.push_back(static_cast<ProbeEntity *>(manager.GetEntity(i))->name);
    return names;
}

inline std::vector<std::string> Names(const std::vector<CEntity *> &entities)
{
    std::vector<std::string> names;
    for (CEntity *entity : entities)
        names.push_back(static_cast<ProbeEntity *>(entity)->name);
    return names;
}

} // namespace managertest
