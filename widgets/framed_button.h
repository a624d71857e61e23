// An icon button whose face becomes a filled box with a thin black frame while the mouse is over
// it or while it is pressed; otherwise it looks like any icon button. Used for the "Create Plot",
// "Plot in Excel" and "Copy" buttons of the "Graph Slice Data" dialog.
#pragma once

#include "widgets/icon_button.h"

class CFramedButton : public CIconButton
{
    Q_OBJECT
public:
    explicit CFramedButton(QWidget *parent = nullptr);
    explicit CFramedButton(const QString &text, QWidget *parent = nullptr);

    bool IsHovered() const { return m_hover; }
    // True while the framed background shows: hovered or pressed.
    bool IsFramed() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The framed box: the button-face colour inside a one-pixel black frame.
    void DrawBackground(QPainter &painter, const QRect &rect) const;

private:
    bool m_hover = false;
};
