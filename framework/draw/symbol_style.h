// Named symbol styles and the items they draw. A style owns the pens, brushes and fonts of one
// look for one draw pass and draws, outlines and bounds one kind of item; entity code fills an
// item in world coordinates and hands it to the draw context under the style's name.
#pragma once

#include "framework/draw/colour_helpers.h"
#include "framework/draw/pixel_rect.h"

#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>

class QBX_DrawContext;
class QBX_HitOutline;
class QPainter;

class QBX_SymbolItem
{
public:
    QBX_SymbolItem() = default;
    virtual ~QBX_SymbolItem() = default;
    // Restores the item's defaults; derived items restore their own fields as well.
    virtual void Reset() { alternate = false; }

    // Draw with the dotted fill-colour pen and the alternate brush, labels in the fill colour.
    bool alternate = false;
};

class QBX_SymbolStyle
{
public:
    static constexpr double kLabelOffsetInches = 0.08;
    static constexpr int kMinimumLabelTenths = 50; // no labels below 5 points

    explicit QBX_SymbolStyle(const QString &name);
    virtual ~QBX_SymbolStyle();
    QBX_SymbolStyle(const QBX_SymbolStyle &) = delete;
    QBX_SymbolStyle &operator=(const QBX_SymbolStyle &) = delete;

    void SetColours(QBX_Colour line, QBX_Colour fill);
    void SetShowLabels(bool show) { m_showLabels = show; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    bool MatchesName(const QString &name) const { return m_name == name; }
    const QString &GetName() const { return m_name; }

    // Called by the draw context when the style is registered: maps the colours to the output
    // mode and makes the label font for the device and symbol scale.
    virtual void Prepare(QBX_DrawContext &context);
    virtual void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item);
    virtual void AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &item,
                            QBX_HitOutline &outline);
    virtual void GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &item,
                           QBX_PixelRect &bounds);

    QBX_Colour GetLineColour() const { return m_lineColour; }
    QBX_Colour GetFillColour() const { return m_fillColour; }
    bool IsLabelFontReady() const { return m_labelFontReady; }
    const QFont &GetLabelFont() const { return m_labelFont; }
    // The label font's size in tenths of a point, after the symbol scale.
    int GetLabelFontTenths() const { return m_labelFontTenths; }
    QPointF GetLabelOffset() const { return {m_labelOffsetX, m_labelOffsetY}; }
    int GetDecimals() const { return m_decimals; }

protected:
    // The painter's text state while a label is drawn.
    struct SavedText
    {
        QFont font;
        QPen pen;
        Qt::BGMode mode = Qt::TransparentMode;
    };
    // Selects the label font, the label colour (fill colour for alternate items) and an opaque
    // background.
    SavedText SelectLabelFont(QPainter &painter, bool alternate) const;
    static void RestoreText(QPainter &painter, const SavedText &saved);
    QString FormatLabel(double value) const;

private:
    QBX_Colour m_lineColour = 0;
    QBX_Colour m_fillColour = 0;
    bool m_labelFontReady = false;
    QFont m_labelFont;
    int m_labelFontTenths = 0;
    double m_labelOffsetX = 0;
    double m_labelOffsetY = 0;
    int m_decimals = 3;
    bool m_showLabels = true;
    double m_labelFontSize = 8.0; // points
    QBX_Colour m_lineColourAsSet = 0;
    QBX_Colour m_fillColourAsSet = 0;
    QString m_name;
};
