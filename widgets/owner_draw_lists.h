// Lists that show pictures of the colour auto-formats: COwnerDrawListBox draws one swatch per
// entry of an auto-format (optionally with the entry's text beside it), COwnerDrawStyleCombo
// offers the entry patterns, each drawn as a sample in the sample colour.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QComboBox>
#include <QListWidget>

class CAutoFormat;

class COwnerDrawListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit COwnerDrawListBox(QWidget *parent = nullptr);
    // The auto-format whose entries the lines show, line for entry (not owned).
    void SetAutoFormat(const CAutoFormat *format) { m_format = format; }
    const CAutoFormat *GetAutoFormat() const { return m_format; }
    void SetShowText(bool show) { m_showText = show; }
    bool GetShowText() const { return m_showText; }

private:
    class Delegate;
    const CAutoFormat *m_format = nullptr;
    bool m_showText = false;
};

class COwnerDrawStyleCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit COwnerDrawStyleCombo(QWidget *parent = nullptr);
    void SetAutoFormat(const CAutoFormat *format) { m_format = format; }
    // Adds the pattern names in pattern order.
    void FillPatterns();
    void SetSampleColour(QBX_Colour colour);
    QBX_Colour GetSampleColour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Delegate;
    const CAutoFormat *m_format = nullptr;
    QBX_Colour m_colour = 0xFF0000;
};
