// What the page layout asks of anything it can print: an item number, two flags and a fallback
// drawing (a one-pixel black frame) for items that draw nothing else.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

class QBX_PrintableItem
{
public:
    virtual ~QBX_PrintableItem() = default;

    virtual void DrawItemFrame(QPainter &painter, const QRect &rect) const
    {
        painter.save();
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }

    int m_itemNumber = -1;
    bool m_printable = true;
    bool m_selected = false;
};
