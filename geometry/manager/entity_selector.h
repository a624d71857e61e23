// A filter of entities by (kind, group, level) with wildcards, together with what to do with the
// entities it accepts (select, deselect or toggle; vertices, segments, whole entities or a pick)
// and how a rectangle takes them. The interaction states build one per selection gesture and the
// entity manager applies it.
#pragma once

#include "framework/draw/pixel_rect.h"

#include <vector>

class CEntity;
class CViewTransform;
class QBX_ViewWindow;

struct CEntityTriplet
{
    int kind = 22; // wildcard
    int group = 21; // wildcard
    int level = 20; // wildcard

    // Each field matches when it is its wildcard or equals the entity's value.
    bool Fits(const CEntity &entity) const;
};

class CEntitySelector
{
public:
    enum : int {
        kOperationSelect = 16,
        kOperationDeselect = 17,
        kOperationToggle = 18,
        kRegionOwnTest = 12,
        kRegionExtentsInside = 13,
        kRegionAll = 14,
        kMatchVertices = 59,
        kMatchSegments = 60,
        kMatchEntities = 61,
        kMatchPick = 62,
    };

    CEntitySelector() = default;
    virtual ~CEntitySelector() = default;

    void AddKind(int kind);
    // Note the argument order: level, kind, group.
    void AddTriplet(int level, int kind, int group);
    const std::vector<CEntityTriplet> &GetTriplets() const { return m_triplets; }

    // The setters ignore values outside their ranges.
    void SetMatchMode(int mode);
    int GetMatchMode() const { return m_matchMode; }
    void SetOperation(int operation);
    int GetOperation() const { return m_operation; }
    void SetRegionMode(int region);
    int GetRegionMode() const { return m_region; }
    void SetSelectionSet(int setId) { m_selectionSet = setId; }
    int GetSelectionSet() const { return m_selectionSet; }
    void SetKeepOne(bool keep) { m_keepOne = keep; }
    bool GetKeepOne() const { return m_keepOne; }
    void SetSegmentFilter(int filter) { m_segmentFilter = filter; }
    int GetSegmentFilter() const { return m_segmentFilter; }
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }

    // Stored with left <= right and top >= bottom.
    void SetRect(double left, double top, double right, double bottom);
    void GetRect(double &left, double &top, double &right, double &bottom) const;
    void SetPixelRect(const QBX_PixelRect &rect) { m_pixelRect = rect.Normalized(); }
    QBX_PixelRect GetPixelRect() const { return m_pixelRect; }
    void SetViewport(CViewTransform *viewport, QBX_ViewWindow *window);
    CViewTransform *GetViewport() const { return m_viewport; }
    QBX_ViewWindow *GetWindow() const { return m_window; }

    // Whether the entity fits a triplet and, by the match mode and region, is taken.
    virtual bool Matches(CEntity &entity) const;

private:
    std::vector<CEntityTriplet> m_triplets;
    bool m_keepOne = false;
    int m_selectionSet = 25;
    int m_operation = kOperationSelect;
    int m_region = kRegionAll;
    int m_matchMode = kMatchEntities;
    int m_segmentFilter = 126;
    double m_left = 0;
    double m_top = 0;
    double m_right = 0;
    double m_bottom = 0;
    QBX_PixelRect m_pixelRect;
    int m_index = -1;
    CViewTransform *m_viewport = nullptr;
    QBX_ViewWindow *m_window = nullptr;
};
