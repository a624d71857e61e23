// The contour legend of a results view: a box at a corner of the view (or where the user
// dragged it) with up to three title lines, the colour bar of the contoured quantity labelled at
// the band boundaries, and optional keys for yielded elements and yield states. The view feeds
// it before every draw; all sizes are inches, so it keeps its physical size on paper.
#pragma once

#include "display/contour_settings.h"
#include "display/text_style.h"
#include "geometry/entities/entity.h"

#include <QFontMetrics>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

class QPaintDevice;

class CEnt_Legend : public CEntity
{
public:
    static constexpr int kKind = 6046;
    static constexpr int kLevel = 6098;
    static constexpr int kContextMenuId = 6011;
    static constexpr int kContextMenuPopup = 4;
    static constexpr double kFontPoints = 9;
    static inline const QString kFontFace = QStringLiteral("Courier New");
    // The text whose height is the legend's line height.
    static inline const QString kSampleLabel = QStringLiteral("8888.888");

    CEnt_Legend();
    ~CEnt_Legend() override;

    // --- fed by the view
    // Copies the view's contour settings and takes the placement from them.
    void ApplyContourSettings(const CContourSettings &settings);
    const CContourSettings &GetContourSettings() const { return m_settings; }
    // Accepts only 9160 to 9164.
    void SetPlacement(int placement);
    int GetPlacement() const { return m_placement; }
    void SetClientArea(int left, int top, int right, int bottom, int rulerWidth, int rulerHeight);
    QBX_PixelRect GetClientArea() const { return m_clientArea; }
    // The printed area in device pixels while printing (all zero: none); the view sets it from
    // its print layout before it prints.
    void SetOutputRect(const QBX_PixelRect &rect) { m_outputRect = rect; }
    void SetStageCaptions(bool yieldMarkerKey, int referenceStage, bool yieldStateKey,
                          const QString &referenceName, const QString &nextName, bool criticalRow);
    QString GetCaptionBefore() const { return m_captionBefore; }
    QString GetCaptionAfter() const { return m_captionAfter; }
    void SetTitleLine1(const QString &text) { m_titleLine1 = text; }
    void SetTitleLine2(const QString &text) { m_titleLine2 = text; }
    void SetTitleLine3(const QString &text) { m_titleLine3 = text; }
    bool AreTitlesShown() const { return m_titlesShown; }
    void SetTitlesShown(bool shown) { m_titlesShown = shown; }
    void SetStrengthFactorMode(bool on) { m_strengthFactorMode = on; }
    bool IsStrengthFactorMode() const { return m_strengthFactorMode; }
    void SetBackgroundBox(bool on) { m_backgroundBox = on; }
    void SetWorldAnchor(double x, double y);
    CGeoPoint GetWorldAnchor() const { return {m_worldAnchorX, m_worldAnchorY}; }
    void ResetLastWidth() { m_lastWidth = -1; }
    int GetLastWidth() const { return m_lastWidth; }

    // --- geometry
    // Stores the (normalised) device rectangle as inches; nothing when the device reports no
    // resolution.
    void SetRectInches(const QPaintDevice &device, const QBX_PixelRect &rect);
    QBX_PixelRect GetRectPixels(const QPaintDevice &device) const;
    // Where a legend of the stored size sits: at its anchor in the client area, or where it
    // was dragged to when floating.
    QBX_PixelRect GetScreenRect(const QPaintDevice &device) const;
    // The top-left corner of a legend of width w and height h in the client area; false for a
    // floating legend.
    bool GetAnchorPoint(QPoint &point, const QBX_PixelRect &clientArea, int w, int h) const;
    double GetWidthInches() const { return m_width; }
    double GetHeightInches() const { return m_height; }

    void Draw(QPainter &dc, CViewTransform &viewport) override;

    // --- label texts
    // The label of a fraction of the range, without decimal alignment, in the legend's number
    // format or the one given.
    QString FormatLabel(double fraction) const;
    QString FormatLabel(double fraction, const QString &format) const;
    // The text of a value: the legend's number format (or the one given), with one leading blank
    // for a value that is not negative when the minimum is.
    QString FormatValue(double value) const;
    QString FormatValue(double value, const QString &format) const;
    // The characters before the decimal point (the whole length without one).
    static int IntegerWidth(const QString &text);
    // Leading blanks that bring a number's decimal point to the given integer width; texts that
    // are not numbers ("tension", "undefined") stay as they are.
    static QString AlignDecimal(const QString &text, int integerWidth);
    // The label step of the colour bar: the largest k in 2..20 with
    // trunc((k - 1) x barHeight / bands) below the text height; 0 when none (every band).
    static int LabelStep(int barHeight, int bands, int textHeight);

    // One label of the colour bar: its fraction, its y offset below the bar's top and its text.
    struct BarLabel
    {
        double fraction = 0;
        int offset = 0;
        QString text;
    };
    // The labels of a bar of the given pixel height in the current settings and mode. No two
    // numbers read the same: the number format gets the decimal places that tell them apart, and
    // a range of one value has one label, beside the middle of the bar.
    std::vector<BarLabel> GetBarLabels(int barHeight, int textHeight) const;

private:
    // The inch sizes in device pixels.
    struct Pixels
    {
        int height = 0;
        int width = 0;
        int left = 0;
        int top = 0;
        int barWidth = 0;
        int labelGap = 0;
        int leftMargin = 0;
        int topMargin = 0;
        int bottomMargin = 0;
        int yieldStateKeyHeight = 0;
        int yieldMarkerKeyHeight = 0;
    };

    Pixels ToPixels(const QPaintDevice &device) const;
    const QFont &LegendFont(QPainter &dc);
    const QFontMetrics &LegendMetrics(QPainter &dc);
    int MeasureWidth(QPainter &dc, const Pixels &px, const std::vector<BarLabel> &labels,
                     int integerWidth);
    // The rectangle the legend stays inside: the client area on screen, the printed area (less a
    // pixel each side) on paper; empty when unknown.
    QBX_PixelRect PlacementArea(const CViewTransform &viewport) const;
    QPoint Position(QPainter &dc, CViewTransform &viewport, const QBX_PixelRect &area, int width,
                    int height) const;
    void DrawBackground(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &box);
    void DrawColourBar(QPainter &dc, const QBX_PixelRect &bar);
    void DrawYieldMarkerKey(QPainter &dc, const CViewTransform &viewport, const Pixels &px, int x0,
                            int bandTop, int bandHeight);
    void DrawYieldStateKey(QPainter &dc, const CViewTransform &viewport, const Pixels &px, int x0,
                           int bandTop, int bandHeight);
    // Writes a single line left-aligned and vertically centred on y.
    void DrawLabel(QPainter &dc, int x, int y, const QString &text, const QColor &colour);
    bool IsLinesMode() const;
    int MaxIntegerWidth(const std::vector<BarLabel> &labels) const;
    // Whether the range holds a single value (a uniform field).
    bool IsSingleValue() const;
    // The legend's number format with the fewest more places that make the labels' numbers
    // differ (the format itself when they do already).
    QString DistinctLabelFormat(const std::vector<BarLabel> &labels) const;

    double m_worldAnchorX = 0;
    double m_worldAnchorY = 0;
    QBX_PixelRect m_clientArea {};
    int m_rulerWidth = 0;
    int m_rulerHeight = 0;
    int m_placement = contour::kLegendFloating;
    bool m_yieldStateKey = false;
    int m_lastWidth = -1;
    bool m_titlesShown = true;
    QString m_titleLine1;
    QString m_titleLine2;
    QString m_titleLine3;
    int m_referenceStage = 0;
    QString m_captionBefore;
    QString m_captionAfter;
    bool m_yieldMarkerKey = false;
    bool m_strengthFactorMode = false;
    bool m_backgroundBox = true;
    double m_yieldStateKeyHeight = 0.6;
    double m_width = 0.8;
    double m_height = 3.4;
    double m_left = 0.29;
    double m_top = 0.05;
    double m_labelGap = 0.1;
    double m_yieldMarkerKeyHeight = 0.6;
    double m_barWidth = 0.4;
    double m_leftMargin = 0.1;
    double m_topMargin = 0.13;
    double m_bottomMargin = 0.13;
    CContourSettings m_settings;
    bool m_criticalRow = false;
    QBX_PixelRect m_outputRect {};
    CTextStyle m_font; // the legend font and its metrics, per device
    std::optional<QFontMetrics> m_fallbackMetrics;
};
