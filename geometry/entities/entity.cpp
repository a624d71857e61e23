/*
 * Base behaviour shared by entities: default style and state, setters that report whether a value
 * changed, selection-set membership kept as a small flag array, extents handed to an accumulator
 * or turned into a screen rectangle, and neutral defaults for picking and data tips. Most setters
 * go through StoreIfChanged, so their bool result tells whether the stored value actually changed;
 * SetExtentsClass always reports true. One module-wide reader, set by SetMenuResourceReader,
 * resolves popup names for every entity.
 */
#include "geometry/entities/entity.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/entities/pick_query.h"

namespace {

// Shared by all entities; while it is null, SetContextMenuByName stores kNoContextMenu.
CEntity::MenuResourceReader g_menuResourceReader = nullptr;

// Five zero ids, so GetDefaultContextMenuId gives 0 for every index, in range or not.
constexpr std::array<int, 5> kDefaultContextMenuIds {};
constexpr int kContextMenuOverride = 0;
// Pixels added on each side of the projected extents in GetScreenRect.
constexpr int kScreenRectMargin = 38;

// True only when the value differs; an equal value leaves the field untouched.
template<class T> bool StoreIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Defaults: visible, selectable, counted on both extent axes, pen style 0 width 1 colour 0,
// selected style 3 colour 0xFFFFFF, default level, no group, neither editable nor active.
CEntity::CEntity()
{
    SetSelectable(true);
    Show();
    SetExtentsClass(ExtentsClass::Both);
    SetPenStyle(0);
    SetSelectedPenStyle(3);
    SetPenWidth(1);
    SetPenColor(0);
    SetSelectedColor(0xFFFFFF);
    SetLevel(kDefaultLevel);
    SetGroup(kNoGroup);
    SetKind(EntityKind::Entity);
    m_editable = false;
    SetActive(false);
    m_showVertexCoordinates = false;
}

CEntity::~CEntity() = default;

bool CEntity::SetKind(int kind)
{
    return StoreIfChanged(m_kind, kind);
}

bool CEntity::SetLevel(int level)
{
    return StoreIfChanged(m_level, level);
}

bool CEntity::SetExtentsClass(int extentsClass)
{
    // Unlike the other setters, always reports a change, even when the class is unchanged.
    m_extentsClass = extentsClass;
    return true;
}

bool CEntity::SetPenColor(QBX_Colour colour)
{
    return StoreIfChanged(m_penColor, colour);
}

bool CEntity::SetFillColor(QBX_Colour colour)
{
    return StoreIfChanged(m_fillColor, colour);
}

bool CEntity::SetSelectedColor(QBX_Colour colour)
{
    return StoreIfChanged(m_selectedColor, colour);
}

bool CEntity::SetPenStyle(int style)
{
    return StoreIfChanged(m_penStyle, style);
}

bool CEntity::SetSelectedPenStyle(int style)
{
    return StoreIfChanged(m_selectedPenStyle, style);
}

bool CEntity::SetPenWidth(int width)
{
    return StoreIfChanged(m_penWidth, width);
}

bool CEntity::SetSelectedPenWidth(int width)
{
    return StoreIfChanged(m_selectedPenWidth, width);
}

bool CEntity::Show()
{
    return StoreIfChanged(m_visible, true);
}

bool CEntity::Hide()
{
    return StoreIfChanged(m_visible, false);
}

bool CEntity::SetSelectable(bool selectable)
{
    return StoreIfChanged(m_selectable, selectable);
}

bool CEntity::SetVerticesLocked(bool locked)
{
    return StoreIfChanged(m_verticesLocked, locked);
}

void CEntity::SetContextMenu(int resourceId, int popupIndex)
{
    m_contextMenuId = resourceId;
    m_contextMenuPopup = popupIndex;
}

// The popup index is the exact position of popupText in the list the reader gives for resourceId;
// a zero id, empty text, no reader or no match store kNoContextMenu, while the resource id is
// stored regardless.
void CEntity::SetContextMenuByName(int resourceId, const QString &popupText)
{
    int index = kNoContextMenu;
    if (resourceId != 0 && !popupText.isEmpty() && g_menuResourceReader) {
        const QStringList items = g_menuResourceReader(resourceId);
        const qsizetype found = items.indexOf(popupText);
        if (found >= 0)
            index = int(found);
    }
    SetContextMenu(resourceId, index);
}

void CEntity::SetMenuResourceReader(MenuResourceReader reader)
{
    g_menuResourceReader = reader;
}

int CEntity::GetDefaultContextMenuId(int index)
{
    if (index < 0 || index >= int(kDefaultContextMenuIds.size()))
        return 0;
    return kDefaultContextMenuIds[std::size_t(index)];
}

int CEntity::GetContextMenuOverride()
{
    return kContextMenuOverride;
}

// Maps a set id to its slot in m_selectionFlags: the three named sets take slots 0 to 2 and
// scratch ids from FirstScratch down to LastScratch take slot -setId. Any other id gives -1, which
// every caller treats as no membership and no change.
int CEntity::SelectionFlagIndex(int setId)
{
    switch (setId) {
    case SelectionSet::User:
        return 0;
    case SelectionSet::Second:
        return 1;
    case SelectionSet::Third:
        return 2;
    default:
        break;
    }
    if (setId <= SelectionSet::FirstScratch && setId >= SelectionSet::LastScratch)
        return -setId;
    return -1;
}

bool CEntity::IsInSelectionSet(int setId) const
{
    const int flag = SelectionFlagIndex(setId);
    return flag >= 0 && m_selectionFlags[std::size_t(flag)];
}

bool CEntity::AddToSelectionSet(int setId)
{
    const int flag = SelectionFlagIndex(setId);
    if (flag < 0)
        return false;
    return StoreIfChanged(m_selectionFlags[std::size_t(flag)], true);
}

bool CEntity::RemoveFromSelectionSet(int setId)
{
    const int flag = SelectionFlagIndex(setId);
    if (flag < 0)
        return false;
    return StoreIfChanged(m_selectionFlags[std::size_t(flag)], false);
}

// Toggle reports true whenever membership flips; an unknown operation or set reports false.
bool CEntity::ChangeSelection(int operation, int setId)
{
    switch (operation) {
    case SelectionOp::Add:
        return AddToSelectionSet(setId);
    case SelectionOp::Remove:
        return RemoveFromSelectionSet(setId);
    case SelectionOp::Toggle:
        return IsInSelectionSet(setId) ? RemoveFromSelectionSet(setId) : AddToSelectionSet(setId);
    default:
        return false;
    }
}

int CEntity::GetCursor(const CViewTransform &, QPoint)
{
    return CursorId::Arrow;
}

// An accumulator without the expected marker gets nothing. VerticalOnly adds only top and bottom,
// widening the vertical range alone; any other class adds nothing and returns false.
bool CEntity::AddToExtents(CExtentsAccumulator &accumulator) const
{
    if (accumulator.GetMarker() != CExtentsAccumulator::kMarker)
        return false;
    switch (GetExtentsClass()) {
    case ExtentsClass::Both:
    case ExtentsClass::BothDecorated:
        accumulator.AddX(GetLeft());
        accumulator.AddX(GetRight());
        accumulator.AddY(GetTop());
        accumulator.AddY(GetBottom());
        return true;
    case ExtentsClass::VerticalOnly:
        accumulator.AddY(GetTop());
        accumulator.AddY(GetBottom());
        return true;
    default:
        return false;
    }
}

bool CEntity::SetGroup(int group)
{
    return StoreIfChanged(m_group, group);
}

// Any side still at its sentinel, top and right at DBL_MAX, bottom and left at -DBL_MAX, counts as
// unset.
bool CEntity::HasUnsetExtents() const
{
    return m_top == DBL_MAX || m_bottom == -DBL_MAX || m_left == -DBL_MAX || m_right == DBL_MAX;
}

void CEntity::SetExtents(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void CEntity::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                            const QBX_ViewWindow *window) const
{
    // Unset extents give the window's whole client area, with right and bottom as left plus width
    // and top plus height; without a window rect is left as it was.
    if (HasUnsetExtents()) {
        if (window) {
            const QRect client = window->GetClientRect();
            rect = {client.left(), client.top(), client.left() + client.width(),
                    client.top() + client.height()};
        }
        return;
    }
    const QPoint topLeft = viewport.WorldToScreen(m_left, m_top);
    const QPoint bottomRight = viewport.WorldToScreen(m_right, m_bottom);
    // Example: extents projecting to (100, 50) and (200, 120) give (62, 12) to (238, 158).
    rect = {topLeft.x() - kScreenRectMargin, topLeft.y() - kScreenRectMargin,
            bottomRight.x() + kScreenRectMargin, bottomRight.y() + kScreenRectMargin};
}

// The view-aware lookup falls back to the plain one and ignores the transform.
CGeoPoint CEntity::GetNearestEndPointInView(const CViewTransform &, double x, double y) const
{
    return GetNearestEndPoint(x, y);
}

// By default no point is found: Unset comes back and isVertex and index are left as they were.
CGeoPoint CEntity::GetNearestPointOn(double, double, bool *, int *) const
{
    return CGeoPoint::Unset();
}

CGeoPoint CEntity::GetNearestPointOnInView(const CViewTransform &, double x, double y,
                                           bool *isVertex, int *index) const
{
    return GetNearestPointOn(x, y, isVertex, index);
}

bool CEntity::FindNearestSegment(double, double, int &, CGeoPoint &, CGeoPoint &, bool) const
{
    return false;
}

void CEntity::get_data_tip_text(double, double, int, CViewTransform *, QString &text)
{
    // A class without a data tip of its own shows none.
    text.clear();
}

bool CEntity::RespondsToQuery(const CPickQuery &query)
{
    return RespondsTo(&query, query.viewport, query.code);
}

QString CEntity::GetLayerName(int) const
{
    return QStringLiteral("Default Layer");
}

// Only the kind is filled; the point and flag lists are emptied and false comes back.
bool CEntity::FillAttributeRecord(CVertexAttributeRecord &record) const
{
    record.kind = m_kind;
    record.points.clear();
    record.labelFlags.clear();
    record.selectedFlags.clear();
    return false;
}

// Copies the base state field by field; copying from itself does nothing. Visibility and
// selectability go through their setters, the rest is assigned directly.
void CEntity::CopyFrom(const CEntity &other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_editable = other.m_editable;
    m_active = other.m_active;
    m_verticesLocked = other.m_verticesLocked;
    m_dragOriginX = other.m_dragOriginX;
    m_dragOriginY = other.m_dragOriginY;
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    m_selectionFlags = other.m_selectionFlags;
    if (other.m_visible)
        Show();
    else
        Hide();
    SetSelectable(other.m_selectable);
    m_showVertexNumbers = other.m_showVertexNumbers;
    m_showVertexCoordinates = other.m_showVertexCoordinates;
    m_ownerWindow = other.m_ownerWindow;
    m_contextMenuId = other.m_contextMenuId;
    m_contextMenuPopup = other.m_contextMenuPopup;
    m_kind = other.m_kind;
    m_group = other.m_group;
    m_level = other.m_level;
    m_extentsClass = other.m_extentsClass;
    m_penWidth = other.m_penWidth;
    m_penStyle = other.m_penStyle;
    m_selectedPenWidth = other.m_selectedPenWidth;
    m_selectedPenStyle = other.m_selectedPenStyle;
    m_selectedColor = other.m_selectedColor;
    m_penColor = other.m_penColor;
    m_fillColor = other.m_fillColor;
}
