/*
 * A push button whose click opens the colour dialog; a chosen colour goes through SetColour, which
 * stores it and repaints the swatch, and then colourPicked is emitted.
 */
#include "widgets/colour_picker.h"

#include "framework/app/module_dialogs.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>

CColourPicker::CColourPicker(QWidget *parent)
    : QPushButton(parent)
{
    setMinimumSize(36, 20);
    connect(this, &QPushButton::clicked, this, [this] { ChooseColour(); });
}

void CColourPicker::SetColour(QBX_Colour colour)
{
    // Only the low 24 bits are kept, so 0xFF123456 is stored as 0x123456.
    m_colour = colour & 0x00FFFFFF;
    update();
}

bool CColourPicker::ChooseColour()
{
    QColorDialog dialog(ColourToQColor(m_colour), this);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    if (CDoModal::Run(dialog) != CDoModal::kOk || !dialog.currentColor().isValid())
        return false;
    SetColour(QColorToColour(dialog.currentColor()));
    Q_EMIT colourPicked(m_colour);
    return true;
}

void CColourPicker::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.fillRect(swatch,
                     isEnabled() ? ColourToQColor(m_colour) : palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    // Shrunk by one pixel so that the outline's right and bottom edges fall inside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
