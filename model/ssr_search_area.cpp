/*
 * Implements a search-area entity kept as an axis-aligned rectangle. SetRectangle rebuilds the
 * four corners in a fixed order from any two opposite points. Selecting and moving rely on
 * KeepFirstSelectedCorner, so at most one corner stays selected. After a move, the rectangle is
 * rebuilt from that corner and its opposite, and the moved corner is reselected. Draw labels the
 * area above its top-left corner when the symbol scale is large enough.
 */
#include "model/ssr_search_area.h"

#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/pick_query.h"
#include "model/model_entity_codes.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

CEnt_SSRzone::CEnt_SSRzone()
{
    SetKind(ModelKind::SSRSearchArea);
    SetPenColor(MakeColour(128, 128, 128));
    SetPenWidth(1);
    SetPenStyle(1);
    SetSelectedColor(MakeColour(255, 0, 0));
    SetSelectedPenStyle(1);
    SetClosed(true);
    SetLevel(ModelLevel::SSRSearchArea);
    SetContextMenuByName(kContextMenu, QStringLiteral("SSRzone"));
}

void CEnt_SSRzone::SetRectangle(double x1, double y1, double x2, double y2)
{
    const double left = std::min(x1, x2);
    const double right = std::max(x1, x2);
    const double bottom = std::min(y1, y2);
    const double top = std::max(y1, y2);
    // The fixed corner order puts opposite corners two indices apart, which MoveSelectedVertices
    // relies on.
    SetVertexPoints(CGeoPointArray({{left, bottom}, {right, bottom}, {right, top}, {left, top}}));
    RecalcExtents();
}

int CEnt_SSRzone::LabelTenths(double symbolScale)
{
    // Rounds to the nearest tenth: a scale of 1.0 gives 90, and 0.55 gives 50, the smallest size
    // that still draws a label.
    return int(symbolScale * 90.0 + 0.5);
}

QString CEnt_SSRzone::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("SSR Search Areas") : QStringLiteral("SSR Search Area");
}

QString CEnt_SSRzone::GetDataTipText(const CViewTransform *viewport) const
{
    QString text = GetTypeName(false);
    // Extents are added only in the maximum data-tip mode; otherwise the text is the type name.
    if (!viewport || viewport->GetDataTipMode() != kDataTipModeMax)
        return text;
    const int decimals = viewport->GetCoordinateLabelStyle().decimals;
    const auto number = [decimals](double v) { return FormatNumber(v, decimals, false); };
    return text
        + QStringLiteral("\nExtents: [%1, %2]  -  [%3, %4]")
              .arg(number(GetLeft()), number(GetTop()), number(GetRight()), number(GetBottom()));
}

void CEnt_SSRzone::get_data_tip_text(double, double, int, CViewTransform *viewport, QString &text)
{
    text = GetDataTipText(viewport);
}

bool CEnt_SSRzone::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    if (!query || !viewport)
        return false;
    QPointF a;
    QPointF b;
    viewport->GetPickWindow(query->point, a, b);
    // The pick window's corners may come in any order, so they are sorted into top, left, bottom
    // and right first.
    if (!IsInRect(std::max(a.y(), b.y()), std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                  std::max(a.x(), b.x()), viewport, nullptr))
        return false;
    switch (queryCode) {
    case kQueryDataTip:
        return true;
    case kQueryContextMenu:
        return GetContextMenuPopup() != kNoContextMenu;
    case kQueryEdit:
        return IsEditable();
    default:
        return false;
    }
}

int CEnt_SSRzone::KeepFirstSelectedCorner()
{
    int first = -1;
    for (int i = 0; i < GetNumVertices(); ++i) {
        if (!IsVertexSelected(i))
            continue;
        if (first < 0)
            first = i;
        else
            SetVertexSelected(i, false);
    }
    return first;
}

bool CEnt_SSRzone::SelectVertices(int, double top, double left, double bottom, double right)
{
    // The operation argument is ignored and the base always toggles. If the earlier corner is
    // still selected after the toggle, it is dropped, so picking another corner moves the
    // selection rather than adding to it.
    const int earlier = KeepFirstSelectedCorner();
    if (!CPolyLine::SelectVertices(SelectionOp::Toggle, top, left, bottom, right))
        return false;
    if (earlier >= 0 && IsVertexSelected(earlier))
        SetVertexSelected(earlier, false);
    KeepFirstSelectedCorner();
    return true;
}

bool CEnt_SSRzone::MoveSelectedVertices(double dx, double dy)
{
    const bool moved = CPolyLine::MoveSelectedVertices(dx, dy);
    // Only a four-vertex shape is rebuilt as a rectangle.
    if (GetNumVertices() != 4)
        return moved;
    const int corner = KeepFirstSelectedCorner();
    if (corner < 0)
        return moved;
    const CPolyVertex p = GetVertex(corner);
    // The opposite corner pairs are 0 with 2 and 1 with 3.
    const CPolyVertex q = GetVertex(corner < 2 ? corner + 2 : corner - 2);
    SetRectangle(p.x, p.y, q.x, q.y);
    // SetRectangle reorders the corners, so the dragged corner may change index and is found again
    // by its coordinates. Dragging corner 0 past the right edge makes it the new bottom-right
    // corner, index 1.
    for (int i = 0; i < 4; ++i) {
        const CPolyVertex v = GetVertex(i);
        if (CGeoPoint(v.x, v.y).IsEqual(CGeoPoint(p.x, p.y))) {
            SetVertexSelected(i, true);
            break;
        }
    }
    return moved;
}

void CEnt_SSRzone::Draw(QPainter &dc, CViewTransform &viewport)
{
    CPolyLine::Draw(dc, viewport);
    const int tenths = LabelTenths(viewport.GetSymbolScale());
    // Below 50 tenths only the outline is drawn.
    if (tenths < 50)
        return;
    const QBX_Colour colour = IsInSelectionSet(SelectionSet::User)
        ? GetSelectedColor()
        : viewport.MapOutputColour(GetPenColor());
    dc.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(tenths / 10.0);
    dc.setFont(font);
    dc.setPen(ColourToQColor(colour));
    dc.setBackgroundMode(Qt::TransparentMode);
    const QString name = GetTypeName(false);
    // The text box is moved up by its height, so its bottom-left lands on the screen position of
    // the top-left corner and the label sits just above the rectangle.
    const QPoint corner = viewport.WorldToScreen(GetLeft(), GetTop());
    QRect box = QFontMetrics(font, dc.device()).boundingRect(name);
    box.moveTopLeft(corner);
    box.translate(0, -box.height());
    dc.drawText(box, Qt::TextSingleLine, name);
    dc.restore();
}

std::unique_ptr<CEntity> CEnt_SSRzone::CloneEntity() const
{
    auto copy = std::make_unique<CEnt_SSRzone>();
    // The clone starts as a default entity and takes every state through CopyFrom.
    copy->CopyFrom(*this);
    return copy;
}
