// Lists that show pictures instead of words: COwnerDrawListBox draws one swatch per entry of a
// colour auto-format (optionally with the entry's text beside it), COwnerDrawStyleCombo offers
// the auto-format patterns, CFillStyleComboBox fill samples (solid or one of the six hatches) and
// CLineStyleComboBox line samples (the pen styles), each drawn in its sample colour. The items of
// the sample lists carry no text; their names are their tool tips.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QComboBox>
#include <QListWidget>

#include <vector>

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

// Fill samples: each item a rectangle filled solid or with a hatch, on the sample background.
// An item's data is its hatch index (its style for a solid item).
class CFillStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum : int { kSolid = 0, kHatched = 2 };
    struct Record
    {
        int style = kSolid;
        QBX_Colour colour = 0x00FF00;
        int hatch = 0;
    };
    static constexpr int kItemHeight = 12;

    explicit CFillStyleComboBox(QWidget *parent = nullptr);

    void AddItem(int style, QBX_Colour colour, int hatch);
    // The six hatches 0..5 in green, then with includeSolid a solid green item.
    void AddHatchStyles(bool includeSolid);
    // Every item's colour; the samples are drawn again.
    void SetItemColor(QBX_Colour colour);
    void SetSampleBackColor(QBX_Colour colour);
    QBX_Colour GetSampleBackColor() const { return m_back; }
    // The item's record; a default record outside the list.
    Record GetRecord(int index) const;

    // Draws the sample of an item over the rectangle (as the list and the closed box show it).
    void PaintSample(QPainter &painter, const QRect &rect, int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Delegate;
    std::vector<Record> m_items;
    QBX_Colour m_back = 0xFFFFFF;
};

// Line samples: each item a horizontal line drawn with a pen of its style, width and colour.
// An item's data is its pen style.
class CLineStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    struct Record
    {
        int style = 0;
        int widthX = 1;
        int widthY = 1;
        QBX_Colour colour = 0x00FF00;
    };
    static constexpr int kItemHeight = 12;

    explicit CLineStyleComboBox(QWidget *parent = nullptr);

    void AddItem(int style, int widthX, int widthY, QBX_Colour colour);
    // Solid, dash, dot, dash-dot and dash-dot-dot, one pixel wide, in green.
    void AddLineStyles();
    void SetItemColor(QBX_Colour colour);
    void SetSampleBackColor(QBX_Colour colour);
    Record GetRecord(int index) const;

    void PaintSample(QPainter &painter, const QRect &rect, int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Delegate;
    std::vector<Record> m_items;
    QBX_Colour m_back = 0xFFFFFF;
};
