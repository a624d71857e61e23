// The drawing companion of every entity that writes labels or draws fixed-size symbols: one
// font, a symbol size in device pixels and an arrow shape. It draws anchored, rotated and
// multi-line text, arrows, restraint symbols and the water-table symbol through the view's
// transform, so the same code serves the screen, pictures and paper. Sizes are given in points
// and inches and follow the device resolution and the view's symbol scale (never above 1).
#pragma once

#include "framework/draw/colour_helpers.h"
#include "framework/draw/pixel_rect.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <climits>
#include <optional>

class CViewTransform;
class QPainter;
class QPaintDevice;

// Where text sits relative to its anchor point. Codes 0 to 5 are named placements; any other
// value combines the bits below.
namespace TextAnchor {
constexpr int Above = 0; // centred, bottom edge at the point
constexpr int Below = 1; // centred, top edge at the point
constexpr int RightOf = 2; // 2 pixels right of the point, vertically centred
constexpr int LeftOf = 3; // 2 pixels left of the point, vertically centred
constexpr int CentredOn = 4;
constexpr int TopLeftAt = 5;

constexpr int Left = 0x10; // left edge at the point
constexpr int Centre = 0x20;
constexpr int Right = 0x40; // right edge 2 pixels left of the point
constexpr int Top = 0x80;
constexpr int Middle = 0x100;
constexpr int Bottom = 0x200;
constexpr int KeepUpright = 0x400; // rotated text only

// The bits a code stands for (the named codes their equivalent bits; 5 has none).
int BitsOf(int code);
} // namespace TextAnchor

// The anchor bits that put text on the side of a point towards which a direction (radians,
// anticlockwise from the x axis) points.
int AnchorForDirection(double angleRadians);

class CTextStyle
{
public:
    static constexpr int kMinimumTextPixels = 6;
    static constexpr int kUnsetSymbolSize = INT_MAX;
    // Restraint symbol sides.
    static constexpr int kSideBelow = 0;
    static constexpr int kSideRight = 1;
    static constexpr int kSideAbove = 2;
    static constexpr int kSideLeft = 3;

    CTextStyle();
    virtual ~CTextStyle();
    CTextStyle(const CTextStyle &) = default;
    CTextStyle &operator=(const CTextStyle &) = default;

    // --- settings
    void SetAngle(double degrees);
    double GetAngle() const { return m_angle; }
    void SetBarbs(bool lower, bool upper);
    void SetTextOffset(bool on, int dx, int dy);
    bool HasTextOffset() const { return m_textOffsetOn; }
    // Symbol width and height in device pixels: inches x resolution x min(scale, 1), truncated.
    void SetSymbolSize(const QPainter &dc, double scale, double widthInches, double heightInches);
    void SetSymbolSizePixels(int width, int height);
    int GetSymbolWidth() const { return m_symbolWidth; }
    int GetSymbolHeight() const { return m_symbolHeight; }
    // Arrow shape, in symbol units; a shaft length of 0 draws arrow heads only.
    void SetShaftLength(double length) { m_shaftLength = length; }
    double GetShaftLength() const { return m_shaftLength; }
    void SetBarbLength(double length) { m_barbLength = length; }
    void SetNotchDepth(double depth) { m_notchDepth = depth; }
    void SetHeadAtStart(bool atStart) { m_headAtStart = atStart; }
    void SetHollow(bool hollow) { m_hollow = hollow; }
    QPoint GetLastArrowEnd() const { return m_lastArrowEnd; }

    // --- font
    // Font height h = trunc(trunc(points x resolution / -72) x min(scale, 1)). When the text
    // would be under 6 pixels high the style becomes too small and draws no text; the previous
    // font stays. The font is rebuilt only when its description or height changes.
    void CreateFont(const QPainter &dc, double points, double scale, int escapementTenths,
                    int weight, const QString &face, bool italic);
    const QFont &GetFont() const { return m_font; }
    bool IsTooSmall() const { return m_tooSmall; }
    // The height the font was created with (negative: the character height in pixels).
    int GetFontHeight() const { return m_fontHeight; }
    int GetEscapement() const { return m_escapement; }
    // How many times a font was built; a font asked for again with the same values is not.
    int GetFontBuildCount() const { return m_fontBuilds; }
    // The metrics of the style's font on a device, kept until the font or the device's
    // resolution changes.
    const QFontMetrics &GetMetrics(const QPaintDevice *device) const;
    // The extent of a text of one or more lines (line feeds) in the style's font.
    QSize MeasureText(const QPainter &dc, const QString &text) const;

    // --- text; each restores the painter's font, pen and background mode
    void DrawText(QPainter &dc, int x, int y, const QString &text, int anchor, QBX_Colour colour,
                  Qt::BGMode mode) const;
    void DrawTextAtWorldPoint(QPainter &dc, double x, double y, const CViewTransform &viewport,
                              const QString &text, int anchor, QBX_Colour colour,
                              Qt::BGMode mode) const;
    void DrawMultilineText(QPainter &dc, int x, int y, int angleTenths, const QString &text,
                           int anchor, QBX_Colour colour, Qt::BGMode mode) const;
    void DrawRotatedText(QPainter &dc, int x, int y, const QString &text, double angleRadians,
                         int anchor, QBX_Colour colour, Qt::BGMode mode) const;
    // Moves the top-left corner of a w x h box so that the box sits at the anchor, then applies
    // the text offset.
    void AnchorTextRect(int &x, int &y, int w, int h, int anchor) const;

    // --- symbols, in the colour mapped by the transform's output mode
    QPoint DrawArrow(QPainter &dc, double x, double y, double sine, double cosine,
                     const CViewTransform &viewport, QBX_Colour colour);
    QPoint DrawArrowAtAngle(QPainter &dc, double x, double y, double angleRadians,
                            const CViewTransform &viewport, QBX_Colour colour);
    QPoint DrawSizedArrowAtAngle(QPainter &dc, double x, double y, double angleRadians,
                                 const CViewTransform &viewport, QBX_Colour colour, double scale,
                                 double widthInches, double heightInches);
    QPoint DrawArrowTowards(QPainter &dc, double x1, double y1, double x2, double y2,
                            const CViewTransform &viewport, QBX_Colour colour);
    // A height other than -1 sets the symbol size first; both -1 scale the symbol to the device
    // distance between the points; only the height -1 keeps the current size.
    QPoint DrawSizedArrowTowards(QPainter &dc, double x1, double y1, double x2, double y2,
                                 const CViewTransform &viewport, QBX_Colour colour, double scale,
                                 double widthInches, double heightInches);
    void DrawRollerSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                          int side, QBX_Colour colour) const;
    void DrawPinSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport, int side,
                       QBX_Colour colour) const;
    void DrawSpringSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                          int side, QBX_Colour colour, bool xSpring, bool ySpring) const;
    void DrawNodeCircle(QPainter &dc, double x, double y, const CViewTransform &viewport,
                        bool filled, QBX_Colour penColour, QBX_Colour fillColour,
                        int penStyle) const;
    // An empty label draws none.
    void DrawWaterSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                         QBX_Colour colour, double rotationDegrees, double labelAngleDegrees,
                         const QString &label);
    void DrawWaterSymbolSized(QPainter &dc, double x, double y, const CViewTransform &viewport,
                              QBX_Colour colour, double rotationDegrees, double labelAngleDegrees,
                              const QString &label, double scale, double sizeInches);
    QBX_PixelRect GetWaterSymbolRect(double x, double y, const CViewTransform &viewport) const;
    // A filled arrowhead at the middle of the segment (world points), pointing from start to
    // end: its length is `points` at the device's resolution times min(symbolScale, 1) times
    // factor. A segment that is a single pixel on the device draws nothing.
    void DrawLabelAlongLine(double points, QPainter &dc, QPointF start, QPointF end,
                            const CViewTransform &viewport, QBX_Colour colour, double symbolScale,
                            double factor) const;

private:
    struct FontKey
    {
        int height = 0;
        int escapement = 0;
        int weight = 0;
        QString face;
        bool italic = false;
        friend bool operator==(const FontKey &, const FontKey &) = default;
    };
    struct MetricsCache
    {
        int dpiX = 0;
        int dpiY = 0;
        int fontBuild = -1;
        std::optional<QFontMetrics> metrics;
        // The widths of the one-line texts measured with these metrics (a view draws the same
        // few labels at many places).
        QHash<QString, int> widths;
        // The glyphs of the one-line texts drawn with them, as the painter lays a text out:
        // laying out a short label is most of what drawing it costs.
        struct LaidOutLine
        {
            qreal ascent = 0;
            QList<QGlyphRun> runs;
        };
        QHash<QString, LaidOutLine> lines;
    };

    // Draws the lines of a text with their top-left cell corner at (x, y), rotated by the
    // font's escapement, each line one line height further across the text direction.
    void DrawLines(QPainter &dc, int x, int y, const QString &text, int escapementTenths) const;
    // Draws a line of text with the painter's font from its glyphs laid out once, its baseline
    // starting at (x, baseline); false (nothing drawn) where drawText must draw it.
    bool DrawKeptGlyphs(QPainter &dc, int x, int baseline, const QString &line) const;
    void DrawGroundLine(QPainter &dc, QPoint from, QPoint to) const;

    bool m_lowerBarb = true;
    bool m_upperBarb = true;
    bool m_headAtStart = true;
    bool m_tooSmall = false;
    double m_angle = 10.0;
    double m_sine = 0;
    double m_cosine = 1;
    double m_barbLength = 0.2;
    double m_notchDepth = 0.15;
    double m_shaftLength = 2.0;
    QPoint m_lastArrowEnd {0, 0};
    int m_symbolWidth = kUnsetSymbolSize;
    int m_symbolHeight = kUnsetSymbolSize;
    QFont m_font;
    bool m_hasFont = false;
    FontKey m_fontKey;
    int m_fontHeight = 0;
    int m_escapement = 0;
    int m_fontBuilds = 0;
    mutable MetricsCache m_metrics;
    bool m_hollow = false;
    bool m_textOffsetOn = false;
    int m_textOffsetX = 0;
    int m_textOffsetY = 0;
};
