// The colour button of the dialogs: a push button that shows its colour as a swatch and lets the
// user choose another in the colour dialog; colourPicked tells the owner when the choice ended
// with a new colour.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QPushButton>

class CColourPicker : public QPushButton
{
    Q_OBJECT
public:
    explicit CColourPicker(QWidget *parent = nullptr);

    QBX_Colour GetColour() const { return m_colour; }
    void SetColour(QBX_Colour colour);
    // Opens the colour dialog on the current colour; true when a colour was chosen.
    bool ChooseColour();

Q_SIGNALS:
    void colourPicked(QBX_Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBX_Colour m_colour = 0;
};
