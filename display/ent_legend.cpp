// CEnt_Legend: settings fed by the view, placement, stage captions and the label texts.
#include "display/ent_legend.h"

#include "framework/settings/number_format.h"

#include <QPaintDevice>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Single-precision epsilon and largest finite value. A fraction below minus epsilon counts as
// negative, and a minimum or maximum above the float maximum, such as infinity, gets no numeric
// label.
constexpr double kFloatEpsilon = 1.1920929e-7;
constexpr double kFloatMax = 3.4028235e38;
// The largest label step LabelStep tries, so at least every twentieth band boundary keeps a label.
constexpr int kMaxLabelStep = 20;
// A range narrower than this, relative to its values, holds one value: stage values pass through
// single precision, so a uniform field's extremes differ in their last float digits.
constexpr double kSingleValueTolerance = 1e-6;
// The most decimal places (or significant digits) labels get to tell their values apart.
constexpr int kMaxLabelPlaces = 12;

// NaN becomes 0, and the truncated value is clamped to ±INT_MAX before conversion, so huge
// products cannot overflow the int. For example, 0.29 inch at 96 dpi gives 27.84, which truncates
// to 27.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

// Tells numeric labels from word labels such as "tension" or "undefined".
bool HasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// "Stage" and the name in double quotes, unless the name is the default one of that stage.
QString StageCaption(const QString &name, int stage)
{
    // For stage 3, a name "stage 3" is returned unchanged because case is ignored, while
    // "Excavation" becomes Stage "Excavation".
    const QString defaultName = QStringLiteral("Stage %1").arg(stage);
    if (name.compare(defaultName, Qt::CaseInsensitive) == 0)
        return name;
    return QStringLiteral("Stage \"%1\"").arg(name);
}

} // namespace

CEnt_Legend::CEnt_Legend()
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetPenColor(MakeColour(192, 192, 192));
    SetExtentsClass(ExtentsClass::None);
    SetContextMenu(kContextMenuId, kContextMenuPopup);
}

CEnt_Legend::~CEnt_Legend() = default;

void CEnt_Legend::ApplyContourSettings(const CContourSettings &settings)
{
    // The whole settings object is copied, so later changes to the view's settings reach the
    // legend only through another call.
    m_settings = settings;
    // Placement goes through SetPlacement, so its range check also applies to the value from the
    // settings.
    SetPlacement(settings.m_legend_placement);
}

void CEnt_Legend::SetPlacement(int placement)
{
    // A value outside floating through bottom-right is dropped silently, and the previous
    // placement stays.
    if (placement >= contour::kLegendFloating && placement <= contour::kLegendBottomRight)
        m_placement = placement;
}

void CEnt_Legend::SetClientArea(int left, int top, int right, int bottom, int rulerWidth,
                                int rulerHeight)
{
    // These are device pixels. GetAnchorPoint uses the ruler sizes to keep a corner legend clear
    // of the rulers.
    m_clientArea = {left, top, right, bottom};
    m_rulerWidth = rulerWidth;
    m_rulerHeight = rulerHeight;
}

void CEnt_Legend::SetStageCaptions(bool yieldMarkerKey, int referenceStage, bool yieldStateKey,
                                   const QString &referenceName, const QString &nextName,
                                   bool criticalRow)
{
    m_yieldMarkerKey = yieldMarkerKey;
    m_referenceStage = referenceStage;
    m_yieldStateKey = yieldStateKey;
    m_criticalRow = criticalRow;
    m_captionBefore = referenceName;
    m_captionAfter = nextName;
    // Without a reference stage (below 1) both names are kept as given. With one, the reference
    // stage and the stage after it get captions, e.g. stages 2 and 3.
    if (referenceStage >= 1) {
        m_captionBefore = StageCaption(referenceName, referenceStage);
        m_captionAfter = StageCaption(nextName, referenceStage + 1);
    }
}

void CEnt_Legend::SetWorldAnchor(double x, double y)
{
    m_worldAnchorX = x;
    m_worldAnchorY = y;
}

void CEnt_Legend::SetRectInches(const QPaintDevice &device, const QBX_PixelRect &rect)
{
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    // A zero resolution would divide by zero, so the stored inches are left untouched.
    if (dpiX <= 0 || dpiY <= 0)
        return;
    const QBX_PixelRect r = rect.Normalized();
    // Example: a 77-pixel-wide rectangle at 96 dpi stores 0.802 inch.
    m_width = double(r.Width()) / dpiX;
    m_height = double(r.Height()) / dpiY;
    m_left = double(r.left) / dpiX;
    m_top = double(r.top) / dpiY;
}

QBX_PixelRect CEnt_Legend::GetRectPixels(const QPaintDevice &device) const
{
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    // There is no resolution check here; a zero resolution yields a zero-sized rectangle at the
    // origin.
    const int left = TruncToInt(m_left * dpiX);
    const int top = TruncToInt(m_top * dpiY);
    return {left, top, left + TruncToInt(m_width * dpiX), top + TruncToInt(m_height * dpiY)};
}

QBX_PixelRect CEnt_Legend::GetScreenRect(const QPaintDevice &device) const
{
    // Only the size comes from the stored inches here. An anchored legend takes its corner from
    // the client area, and a floating one takes its stored left and top through GetRectPixels.
    const int w = TruncToInt(m_width * device.logicalDpiX());
    const int h = TruncToInt(m_height * device.logicalDpiY());
    QPoint anchor;
    if (GetAnchorPoint(anchor, m_clientArea, w, h))
        return {anchor.x(), anchor.y(), anchor.x() + w, anchor.y() + h};
    return GetRectPixels(device);
}

bool CEnt_Legend::GetAnchorPoint(QPoint &point, const QBX_PixelRect &clientArea, int w, int h) const
{
    const QBX_PixelRect &c = clientArea;
    switch (m_placement) {
    case contour::kLegendTopLeft:
        // Left corners move right by the ruler width and bottom corners move up by the ruler
        // height; right corners use the area's right edge as is. For example, top-right with right
        // 800 and w 100 gives x 700.
        point = {c.left + m_rulerWidth, c.top};
        return true;
    case contour::kLegendBottomLeft:
        point = {c.left + m_rulerWidth, c.bottom - h - m_rulerHeight};
        return true;
    case contour::kLegendTopRight:
        point = {c.right - w, c.top};
        return true;
    case contour::kLegendBottomRight:
        point = {c.right - w, c.bottom - h - m_rulerHeight};
        return true;
    default:
        // Floating, like any other value, has no anchor, and callers then use the dragged
        // position.
        return false;
    }
}

bool CEnt_Legend::IsLinesMode() const
{
    return m_settings.m_contour_mode == contour::kModeLines;
}

QString CEnt_Legend::FormatValue(double value) const
{
    return FormatValue(value, m_settings.GetLegendNumberFormat());
}

QString CEnt_Legend::FormatValue(double value, const QString &format) const
{
    QString spaced = format;
    // When the range reaches below zero, non-negative values get a leading blank where negatives
    // carry a minus sign, so both line up. !(value < 0) also treats NaN as non-negative.
    if (m_settings.m_minimum < 0 && !(value < 0))
        spaced.prepend(QLatin1Char(' '));
    return FormatDouble(spaced, value);
}

QString CEnt_Legend::FormatLabel(double fraction) const
{
    return FormatLabel(fraction, m_settings.GetLegendNumberFormat());
}

QString CEnt_Legend::FormatLabel(double fraction, const QString &format) const
{
    // Strength factor mode names the ends of the bar: a fraction below zero (beyond float epsilon)
    // reads "tension", and exactly 1.0 reads "unbounded".
    if (m_strengthFactorMode) {
        if (fraction < -kFloatEpsilon)
            return QStringLiteral("tension");
        if (fraction == 1.0)
            return QStringLiteral("unbounded");
    }
    if (m_settings.m_minimum > kFloatMax || m_settings.m_maximum > kFloatMax)
        return QStringLiteral("undefined");
    // Linear interpolation: minimum -10, maximum 30 and fraction 0.25 give 0.
    const double value
        = m_settings.m_minimum + (m_settings.m_maximum - m_settings.m_minimum) * fraction;
    return FormatValue(value, format);
}

int CEnt_Legend::IntegerWidth(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // "-12.5" gives 3, and "100" gives 3.
    return int(point < 0 ? text.size() : point);
}

QString CEnt_Legend::AlignDecimal(const QString &text, int integerWidth)
{
    // Only numbers line up on their decimal point; a word label keeps its place at the bar.
    if (!HasDigit(text))
        return text;
    // Example: integer width 4 and "3.25" (width 1) get three blanks, giving "   3.25". A text
    // already that wide is returned unchanged.
    const int missing = integerWidth - IntegerWidth(text);
    if (missing <= 0)
        return text;
    return QString(missing, QLatin1Char(' ')) + text;
}

int CEnt_Legend::LabelStep(int barHeight, int bands, int textHeight)
{
    if (bands <= 0)
        return 0;
    int step = 0;
    // The tested spacing grows with k, so the last k that fits is the largest. Example: bar 100,
    // 20 bands, text 14: k = 3 gives 10 < 14 and k = 4 gives 15, so the step is 3.
    for (int k = 2; k <= kMaxLabelStep; ++k) {
        if (TruncToInt(double(k - 1) * barHeight / bands) < textHeight)
            step = k;
    }
    return step;
}

std::vector<CEnt_Legend::BarLabel> CEnt_Legend::GetBarLabels(int barHeight, int textHeight) const
{
    std::vector<BarLabel> labels;
    const int n = m_settings.m_num_contours;
    if (n <= 0)
        return labels;
    const bool lines = IsLinesMode();
    const bool inverted = m_settings.m_invert_legend_slots;
    // Strength factor fractions spread over n - 1 intervals; the max with 1 avoids dividing by
    // zero for a single band.
    const double sfDivisor = std::max(1, n - 1);
    const int step = LabelStep(barHeight, n, textHeight);
    const auto bandTop = [&](int i) { return TruncToInt(double(i) / n * barHeight); };
    for (int i = 0; i < n; ++i) {
        // Band 0 always gets a label, and a step of 0 labels every band.
        if (i != 0 && step != 0 && i % step != 0)
            continue;
        double fraction = 0;
        // Example with n = 5, filled and not inverted: i = 0 gives -0.25, shown as "tension", and
        // i = 4 gives 0.75. The closing label at the bottom is 1.0, "unbounded".
        if (m_strengthFactorMode) {
            if (inverted)
                fraction = (n - 1 - i) / sfDivisor;
            else
                fraction = (lines ? i : i - 1) / sfDivisor;
        } else {
            // Filled mode labels band tops with i / n, and lines mode labels band middles with (i
            // + 1) / n. For n = 4 filled this gives 0, 0.25, 0.5, 0.75 and a closing 1.0;
            // inversion runs from 1 down to 0.
            if (inverted)
                fraction = double(n - i) / n;
            else
                fraction = double(lines ? i + 1 : i) / n;
        }
        // bandTop truncates exactly as DrawColourBar does, so labels sit on the drawn boundaries.
        const int offset = lines ? (bandTop(i) + bandTop(i + 1)) / 2 : bandTop(i);
        labels.push_back({fraction, offset});
    }
    // Filled bands have n + 1 boundaries, so filled mode adds a label at the bar's bottom.
    // Inverted strength factor mode puts -0.2 there, which reads "tension".
    if (!lines) {
        double fraction = 1.0;
        if (inverted)
            fraction = m_strengthFactorMode ? -0.2 : 0.0;
        labels.push_back({fraction, barHeight});
    }
    // The labels are replaced after the loop, so a uniform field shows one mid-bar label whatever
    // the step.
    if (IsSingleValue()) {
        labels = {{0.0, barHeight / 2}};
        labels.front().text = FormatLabel(0.0);
        return labels;
    }
    const QString format = DistinctLabelFormat(labels);
    for (BarLabel &label : labels)
        label.text = FormatLabel(label.fraction, format);
    return labels;
}

bool CEnt_Legend::IsSingleValue() const
{
    const double low = m_settings.m_minimum, high = m_settings.m_maximum;
    // Strength factor mode is never single-valued. NaN or ends beyond the float maximum fail these
    // comparisons and are treated as a real range.
    if (m_strengthFactorMode || !(low <= kFloatMax) || !(high <= kFloatMax))
        return false;
    // The tolerance is relative to the larger magnitude, with a floor of 1e-6 absolute. Low 5 and
    // high 5.000001 differ by 1e-6, which is within 5e-6, so they count as one value.
    const double scale = std::max({1.0, std::abs(low), std::abs(high)});
    return std::abs(high - low) <= kSingleValueTolerance * scale;
}

QString CEnt_Legend::DistinctLabelFormat(const std::vector<BarLabel> &labels) const
{
    const QString format = m_settings.GetLegendNumberFormat();
    // The precision of the format's conversion: "%.3f" has 3, a bare "%g" 6 digits.
    static const QRegularExpression conversion(QStringLiteral("%(\\.(\\d+))?([eEfFgG])"));
    // Only the first conversion is considered, and a format without one is returned as given.
    const QRegularExpressionMatch match = conversion.match(format);
    if (!match.hasMatch())
        return format;
    const int given = match.captured(2).isEmpty() ? 6 : match.captured(2).toInt();
    auto distinct = [&](const QString &candidate) {
        QSet<QString> seen;
        for (const BarLabel &label : labels) {
            const QString text = FormatLabel(label.fraction, candidate);
            // Only duplicates that contain digits count, so repeated words such as "tension" never
            // force more places.
            if (HasDigit(text) && seen.contains(text))
                return false;
            seen.insert(text);
        }
        return true;
    };
    if (distinct(format))
        return format;
    // Example: "%.2f" makes 0.001 and 0.004 both "0.00", so "%.3f" is tried, tells them apart and
    // is returned. If twelve places still collide, the original format is kept.
    for (int places = given + 1; places <= kMaxLabelPlaces; ++places) {
        QString candidate = format;
        candidate.replace(match.capturedStart(), match.capturedLength(),
                          QStringLiteral("%.%1%2").arg(places).arg(match.captured(3)));
        if (distinct(candidate))
            return candidate;
    }
    return format;
}

int CEnt_Legend::MaxIntegerWidth(const std::vector<BarLabel> &labels) const
{
    int widest = 0;
    // Word labels are skipped, so their length never pushes the numbers to the right.
    for (const BarLabel &label : labels) {
        const QString &text = label.text;
        if (HasDigit(text))
            widest = std::max(widest, IntegerWidth(text));
    }
    return widest;
}
