#include "widgets/framed_button.h"

#include <QPainter>

CFramedButton::CFramedButton(QWidget *parent)
    : CIconButton(parent)
{
}

CFramedButton::CFramedButton(const QString &text, QWidget *parent)
    : CIconButton(text, parent)
{
}

bool CFramedButton::IsFramed() const
{
    return m_hover || isDown();
}

void CFramedButton::paintEvent(QPaintEvent *event)
{
    CIconButton::paintEvent(event);
    if (!IsFramed())
        return;
    // The icon button fills its face with the button-face colour; the frame replaces the raised
    // or sunken edge it drew around it.
    QPainter painter(this);
    DrawBackground(painter, rect());
}

void CFramedButton::DrawBackground(QPainter &painter, const QRect &rect) const
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(pen);
    painter.setBrush(brush);
}

void CFramedButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    CIconButton::enterEvent(event);
}

void CFramedButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    CIconButton::leaveEvent(event);
}
