// The prompt label of the main frame's command bar: navy text in the control's own font until
// the first prompt is set, then the prompt in bold in the colour the frame chose.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QLabel>

class CPromptLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr QBX_Colour kDefaultSetColour = 0x0000C0;
    static constexpr QBX_Colour kInitialColour = 0x800000; // navy

    explicit CPromptLabel(QWidget *parent = nullptr);

    void SetTextColour(QBX_Colour colour);
    QBX_Colour GetTextColour() const { return m_setColour; }
    void SetText(const QString &text);
    bool IsTextSet() const { return m_textSet; }

    // The colour and font the label draws its text in now.
    QColor DrawnColour() const;
    QFont DrawnFont() const;

private:
    void ApplyLook();

    QBX_Colour m_setColour = kDefaultSetColour;
    QBX_Colour m_initialColour = kInitialColour;
    bool m_textSet = false;
    bool m_bold = true;
    bool m_underline = false;
    QFont m_controlFont;
};
