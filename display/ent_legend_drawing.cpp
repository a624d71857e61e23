// CEnt_Legend: laying out and drawing the legend box, titles, colour bar, labels and keys.
#include "display/ent_legend.h"

#include "display/button_face.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QBX_Colour kBlack = MakeColour(0, 0, 0);
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kDarkRed = MakeColour(128, 0, 0);
// Half the side of a yield marker, kept in inches so markers keep their physical size on any
// device.
constexpr double kMarkerHalfSizeInches = 0.05;
// Swatch pen width before ScaleForDevice converts it for the target device.
constexpr int kKeySwatchPixels = 3;
// Pen width of each contour line when line contours are keyed as lines.
constexpr int kLineContourPenPixels = 3;

// Same guard as in the label code: NaN gives 0, and values are clamped to ±INT_MAX before
// conversion.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

QPen SolidPen(const QColor &colour, int width = 1)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// One row of the yield state key: the swatch colour and its Latin-1 label text.
struct KeyRow
{
    QBX_Colour colour;
    const char *text;
};

} // namespace

CEnt_Legend::Pixels CEnt_Legend::ToPixels(const QPaintDevice &device) const
{
    // Both resolutions must be positive; Draw checks this before any call.
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    Pixels px;
    // Each inch size is multiplied by the resolution and truncated. The default height of 3.4 inch
    // at 96 dpi is 326.4, giving 326 pixels.
    px.height = TruncToInt(m_height * dpiY);
    px.width = TruncToInt(m_width * dpiX);
    px.left = TruncToInt(m_left * dpiX);
    px.top = TruncToInt(m_top * dpiY);
    px.barWidth = TruncToInt(m_barWidth * dpiX);
    px.labelGap = TruncToInt(m_labelGap * dpiX);
    px.leftMargin = TruncToInt(m_leftMargin * dpiX);
    px.topMargin = TruncToInt(m_topMargin * dpiY);
    px.bottomMargin = TruncToInt(m_bottomMargin * dpiY);
    px.yieldStateKeyHeight = TruncToInt(m_yieldStateKeyHeight * dpiY);
    px.yieldMarkerKeyHeight = TruncToInt(m_yieldMarkerKeyHeight * dpiY);
    return px;
}

const QFont &CEnt_Legend::LegendFont(QPainter &dc)
{
    // The font is recreated for the painter on every call. When it would be too small, the
    // painter's current font is used instead.
    m_font.CreateFont(dc, kFontPoints, 1.0, 0, 400, kFontFace, false);
    return m_font.IsTooSmall() ? dc.font() : m_font.GetFont();
}

const QFontMetrics &CEnt_Legend::LegendMetrics(QPainter &dc)
{
    if (!m_font.IsTooSmall())
        return m_font.GetMetrics(dc.device());
    // A device too coarse for the legend font writes with the painter's own font.
    m_fallbackMetrics.emplace(dc.font(), dc.device());
    return *m_fallbackMetrics;
}

void CEnt_Legend::DrawLabel(QPainter &dc, int x, int y, const QString &text, const QColor &colour)
{
    const QFontMetrics &metrics = LegendMetrics(dc);
    // Centring example: line height 14 and ascent 11 at y 100 give top 93 and baseline 104.
    const int top = y - metrics.height() / 2;
    dc.setPen(SolidPen(colour));
    dc.drawText(x, top + metrics.ascent(), text);
}

int CEnt_Legend::MeasureWidth(QPainter &dc, const Pixels &px, const std::vector<BarLabel> &labels,
                              int integerWidth)
{
    const QFontMetrics &metrics = LegendMetrics(dc);
    int widestLabel = 0;
    for (const BarLabel &label : labels) {
        // Labels are measured after decimal alignment, exactly as Draw writes them, so their
        // leading blanks count toward the width.
        const QString text = AlignDecimal(label.text, integerWidth);
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(text));
    }
    int widestOther = 0;
    // Key words sit in the label column beside the bar. Reference captions and titles start at the
    // left margin, so they are compared against the whole bar-plus-label span.
    if (m_yieldMarkerKey) {
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(QStringLiteral("Critical")));
        if (m_referenceStage >= 1) {
            widestOther = std::max(
                widestOther,
                metrics.horizontalAdvance(m_captionBefore + QStringLiteral(" or before")));
            widestOther
                = std::max(widestOther,
                           metrics.horizontalAdvance(m_captionAfter + QStringLiteral(" or after")));
        }
    }
    if (m_yieldStateKey)
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(QStringLiteral("Tension")));
    if (m_titlesShown) {
        for (const QString *title : {&m_titleLine1, &m_titleLine2, &m_titleLine3})
            widestOther = std::max(widestOther, metrics.horizontalAdvance(*title));
    }
    // The second label gap serves as the right margin.
    return px.leftMargin + std::max(px.barWidth + px.labelGap + widestLabel, widestOther)
        + px.labelGap;
}

QBX_PixelRect CEnt_Legend::PlacementArea(const CViewTransform &viewport) const
{
    if (!viewport.IsPrinting())
        return m_clientArea;
    // The printed area falls back from the output rect (all zero when unset) to the client area,
    // then to the viewport rect. The one-pixel inset keeps the border inside the page.
    QBX_PixelRect printed = m_outputRect;
    if (printed == QBX_PixelRect {})
        printed = m_clientArea;
    if (printed.Width() <= 0 || printed.Height() <= 0)
        printed = viewport.GetViewportRect();
    return {printed.left + 1, printed.top + 1, printed.right - 1, printed.bottom - 1};
}

QPoint CEnt_Legend::Position(QPainter &dc, CViewTransform &viewport, const QBX_PixelRect &area,
                             int width, int height) const
{
    QPoint point;
    if (GetAnchorPoint(point, area, width, height))
        return point;
    // On paper a floating legend follows its world anchor through the view transform; on screen it
    // uses the stored inch position.
    if (viewport.IsPrinting()) {
        point = viewport.WorldToScreen(m_worldAnchorX, m_worldAnchorY);
    } else {
        const Pixels px = ToPixels(*dc.device());
        point = {px.left, px.top};
    }
    // A floating legend stays whole inside the area and clear of the ruler: on paper its model
    // position may lie beyond the printed part of the model, and a window may have become
    // smaller than the place the legend was dragged to.
    if (area.Width() > 0 && area.Height() > 0) {
        const int right = area.right - width;
        const int bottom = area.bottom - m_rulerHeight - height;
        // min comes before max, so when the area is too small the left or top bound wins. For
        // example, left 0, right 300, width 400 and ruler 20 give right -100, so x becomes 20.
        point.setX(std::max(std::min(point.x(), right), area.left + m_rulerWidth));
        point.setY(std::max(std::min(point.y(), bottom), area.top));
    }
    return point;
}

void CEnt_Legend::DrawBackground(QPainter &dc, const CViewTransform &viewport,
                                 const QBX_PixelRect &box)
{
    // The fill is white on paper and in greyscale output, and the button face colour on screen;
    // the raised edge is drawn only on screen.
    const bool white
        = viewport.IsPrinting() || viewport.GetOutputMode() == QBX_OutputMode::Greyscale;
    dc.setPen(SolidPen(Qt::black));
    dc.setBrush(white ? QColor(Qt::white) : ButtonFaceColour());
    DrawPixelRect(dc, box);
    if (!viewport.IsPrinting())
        DrawRaisedEdge(dc, box);
}

void CEnt_Legend::DrawColourBar(QPainter &dc, const QBX_PixelRect &bar)
{
    const int n = m_settings.m_num_contours;
    const int barHeight = bar.Height();
    // Line contours are keyed as single lines only when the settings ask for it; otherwise they
    // show filled bands.
    const bool lineKey = IsLinesMode() && m_settings.IsLegendLinesForLineContours();
    for (int i = 0; i < n; ++i) {
        // Boundaries use the same truncated i / n × height as GetBarLabels, so the labels land on
        // them.
        const int top = bar.top + TruncToInt(double(i) / n * barHeight);
        const int bottom = bar.top + TruncToInt(double(i + 1) / n * barHeight);
        // With inverted slots, the top band shows the last brush.
        const int entry = m_settings.m_invert_legend_slots ? n - 1 - i : i;
        const ContourBrush &brush = m_settings.GetBandBrush(entry);
        const QColor colour = ColourToQColor(brush.colour);
        if (lineKey) {
            dc.setPen(SolidPen(colour, kLineContourPenPixels));
            const int middle = (top + bottom) / 2;
            // The line stays one pixel clear of each side, inside the outline drawn afterwards.
            DrawPixelLine(dc, {bar.left + 1, middle}, {bar.right - 1, middle});
            continue;
        }
        dc.setPen(SolidPen(colour));
        const std::optional<QBrush> fill = ToQBrush(brush);
        // A brush that ToQBrush cannot convert leaves the band unfilled.
        dc.setBrush(fill ? *fill : QBrush(Qt::NoBrush));
        DrawPixelRect(dc, {bar.left, top, bar.right, bottom});
        // Every boundary but the first gets a black separator; the top edge comes from the outline
        // drawn last.
        if (i > 0) {
            dc.setPen(SolidPen(Qt::black));
            DrawPixelLine(dc, {bar.left, top}, {bar.right, top});
        }
    }
}

void CEnt_Legend::DrawYieldMarkerKey(QPainter &dc, const CViewTransform &viewport, const Pixels &px,
                                     int x0, int bandTop, int bandHeight)
{
    const bool reference = m_referenceStage >= 1;
    // Three rows, or six with a reference stage, split the key into rows + 1 pitches. Example: 115
    // pixels with a reference stage give pitch 16, marker rows at 16, 32 and 48, and captions at
    // 69 and 92.
    const int rows = reference ? 6 : 3;
    const int pitch = bandHeight / (rows + 1);
    const int cx = x0 + px.barWidth / 2;
    const int textX = x0 + px.barWidth + px.labelGap;
    const QPoint half
        = CViewTransform::InchesToDevicePixels(&dc, kMarkerHalfSizeInches, kMarkerHalfSizeInches);
    const int hx = half.x();
    const int hy = half.y();
    const QColor black = ColourToQColor(viewport.MapOutputColour(kBlack));
    const QPen markerPen = SolidPen(ColourToQColor(viewport.MapOutputColour(kRed)));

    int y = bandTop + pitch;
    dc.setPen(markerPen);
    dc.setBrush(Qt::NoBrush);
    // A red cross marks shear, a circle marks tension and a plus marks critical rows, each sized
    // by the inch half-size.
    DrawPixelLine(dc, {cx - hx, y - hy}, {cx + hx, y + hy});
    DrawPixelLine(dc, {cx - hx, y + hy}, {cx + hx, y - hy});
    // Text colours pass through MapOutputColour, so the output mode's colour mapping applies to
    // the key.
    DrawLabel(dc, textX, y, QStringLiteral("Shear"), black);

    y = bandTop + 2 * pitch;
    dc.setPen(markerPen);
    DrawPixelEllipse(dc, {cx - hx, y - hy, cx + hx, y + hy});
    DrawLabel(dc, textX, y, QStringLiteral("Tension"), black);

    // When off, the critical row leaves its pitch empty rather than moving the captions.
    if (m_criticalRow) {
        y = bandTop + 3 * pitch;
        dc.setPen(markerPen);
        DrawPixelLine(dc, {cx - hx, y}, {cx + hx, y});
        DrawPixelLine(dc, {cx, y - hy}, {cx, y + hy});
        DrawLabel(dc, textX, y, QStringLiteral("Critical"), black);
    }
    // The captions start at the left margin rather than the label column: red for the stage after
    // the reference, dark red for the reference stage and before.
    if (reference) {
        DrawLabel(dc, x0, bandTop + TruncToInt(0.6 * bandHeight),
                  m_captionAfter + QStringLiteral(" or after"),
                  ColourToQColor(viewport.MapOutputColour(kRed)));
        DrawLabel(dc, x0, bandTop + TruncToInt(0.8 * bandHeight),
                  m_captionBefore + QStringLiteral(" or before"),
                  ColourToQColor(viewport.MapOutputColour(kDarkRed)));
    }
}

void CEnt_Legend::DrawYieldStateKey(QPainter &dc, const CViewTransform &viewport, const Pixels &px,
                                    int x0, int bandTop, int bandHeight)
{
    // Current-stage swatches use full-intensity colours; the reference rows use the same hues at
    // half intensity.
    static constexpr KeyRow kRows[] = {
        {MakeColour(0, 255, 255), "Shear"},
        {MakeColour(255, 255, 0), "Tension"},
        {MakeColour(255, 0, 255), "Both"},
    };
    static constexpr KeyRow kReferenceRows[] = {
        {MakeColour(0, 128, 128), "Shear"},
        {MakeColour(128, 128, 0), "Tension"},
        {MakeColour(128, 0, 128), "Both"},
    };
    const bool reference = m_referenceStage >= 1;
    const int rows = reference ? 6 : 3;
    const int pitch = bandHeight / (rows + 1);
    const int textX = x0 + px.barWidth + px.labelGap;
    // The swatch pen width is converted for the device by the view transform.
    const int swatchWidth = viewport.ScaleForDevice(&dc, kKeySwatchPixels);
    const QColor black = ColourToQColor(viewport.MapOutputColour(kBlack));
    const auto drawRow = [&](const KeyRow &row, int k) {
        const int y = bandTop + k * pitch;
        dc.setPen(SolidPen(ColourToQColor(viewport.MapOutputColour(row.colour)), swatchWidth));
        DrawPixelLine(dc, {x0, y}, {x0 + px.barWidth, y});
        DrawLabel(dc, textX, y, QString::fromLatin1(row.text), black);
    };
    // Rows 1 to 3 sit one pitch apart below the key's top, and rows 4 to 6 follow with a reference
    // stage.
    for (int k = 0; k < 3; ++k)
        drawRow(kRows[k], k + 1);
    if (reference) {
        for (int k = 0; k < 3; ++k)
            drawRow(kReferenceRows[k], k + 4);
    }
}

void CEnt_Legend::Draw(QPainter &dc, CViewTransform &viewport)
{
    const QPaintDevice *device = dc.device();
    // Without a device or a positive resolution nothing is drawn and the painter is not touched.
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0)
        return;
    const Pixels px = ToPixels(*device);
    // save and restore bracket the font, pen, brush and background mode changes made below.
    dc.save();
    dc.setFont(LegendFont(dc));
    dc.setBackgroundMode(Qt::TransparentMode);
    // The metrics are taken after setFont, so a fallback describes the font now in use.
    const int lineHeight = LegendMetrics(dc).height();

    std::vector<const QString *> titles;
    int topMargin = px.topMargin;
    if (m_titlesShown) {
        // Empty title lines take no space; each shown title pushes the bar down by one line
        // height.
        for (const QString *title : {&m_titleLine1, &m_titleLine2, &m_titleLine3}) {
            if (!title->isEmpty()) {
                titles.push_back(title);
                topMargin += lineHeight;
            }
        }
    }
    // With a reference stage the keys have twice the rows, so they get twice the height.
    const int keyScale = m_referenceStage >= 1 ? 2 : 1;
    const int markerKeyHeight = m_yieldMarkerKey ? px.yieldMarkerKeyHeight * keyScale : 0;
    const int stateKeyHeight = m_yieldStateKey ? px.yieldStateKeyHeight * keyScale : 0;
    // A legend in a window (or on a page) smaller than itself gets shorter rather than cut off.
    const QBX_PixelRect area = PlacementArea(viewport);
    int height = px.height;
    // Example: a 326-pixel legend in a 300-pixel area with a 20-pixel ruler shrinks to 280. An
    // empty area keeps the stored height.
    if (area.Width() > 0 && area.Height() > 0)
        height = std::max(0, std::min(height, area.Height() - m_rulerHeight));
    // The bar gets what remains after titles, margins and keys. It may be zero or negative, and
    // the labels are then built for a zero-height bar.
    const int barHeight = height - topMargin - px.bottomMargin - markerKeyHeight - stateKeyHeight;

    const std::vector<BarLabel> labels = GetBarLabels(std::max(barHeight, 0), lineHeight);
    const int integerWidth = MaxIntegerWidth(labels);
    // Auto width measures the texts; otherwise the stored width is used.
    const int width
        = m_settings.IsLegendAutoWidth() ? MeasureWidth(dc, px, labels, integerWidth) : px.width;
    // The width actually used stays available through GetLastWidth.
    m_lastWidth = width;

    const QPoint position = Position(dc, viewport, area, width, height);
    const QBX_PixelRect box {position.x(), position.y(), position.x() + width,
                             position.y() + height};
    if (m_backgroundBox)
        DrawBackground(dc, viewport, box);

    const int x0 = box.left + px.leftMargin;
    // Keys stack at the bottom of the box: the marker key lowest, with the state key directly
    // above it.
    if (m_yieldMarkerKey)
        DrawYieldMarkerKey(dc, viewport, px, x0, box.bottom - markerKeyHeight, markerKeyHeight);
    if (m_yieldStateKey)
        DrawYieldStateKey(dc, viewport, px, x0, box.bottom - markerKeyHeight - stateKeyHeight,
                          stateKeyHeight);

    // The first title is centred half the plain top margin plus half a line below the box top.
    int titleY = box.top + px.topMargin / 2 + lineHeight / 2;
    for (const QString *title : titles) {
        DrawLabel(dc, x0, titleY, *title, Qt::black);
        titleY += lineHeight;
    }

    // The bar and labels are skipped when there is no room or no contours.
    if (barHeight > 0 && m_settings.m_num_contours > 0) {
        const QBX_PixelRect bar {x0, box.top + topMargin, x0 + px.barWidth,
                                 box.top + topMargin + barHeight};
        DrawColourBar(dc, bar);
        const int labelX = bar.right + px.labelGap;
        for (const BarLabel &label : labels) {
            // All labels share the widest integer part, so their decimal points line up.
            DrawLabel(dc, labelX, bar.top + label.offset, AlignDecimal(label.text, integerWidth),
                      Qt::black);
        }
        dc.setPen(SolidPen(Qt::black));
        dc.setBrush(Qt::NoBrush);
        // The outline is drawn after the bands, so it lies over their fills.
        DrawPixelRect(dc, bar);
    }
    dc.restore();
}
