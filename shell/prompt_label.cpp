/*
 * Derives the label's colour and font from whether SetText has been called, and applies them again
 * through the palette and font after each change.
 */
#include "shell/prompt_label.h"

CPromptLabel::CPromptLabel(QWidget *parent)
    : QLabel(parent)
    , m_controlFont(font())
{
    ApplyLook();
}

void CPromptLabel::SetTextColour(QBX_Colour colour)
{
    m_setColour = colour;
    ApplyLook();
}

void CPromptLabel::SetText(const QString &text)
{
    m_textSet = true;
    setText(text);
    ApplyLook();
}

QColor CPromptLabel::DrawnColour() const
{
    return ColourToQColor(m_textSet ? m_setColour : m_initialColour);
}

QFont CPromptLabel::DrawnFont() const
{
    // Starts from the font captured at construction, since ApplyLook replaces the widget's font.
    QFont drawn = m_controlFont;
    if (m_textSet && (m_bold || m_underline)) {
        drawn.setWeight(m_bold ? QFont::Bold : QFont::Normal);
        drawn.setUnderline(m_underline);
    }
    return drawn;
}

void CPromptLabel::ApplyLook()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, DrawnColour());
    setPalette(colours);
    setFont(DrawnFont());
    update();
}
