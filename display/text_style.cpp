// CTextStyle: settings, the font and its metrics, anchoring and text drawing.
#include "display/text_style.h"

#include "framework/view/view_transform.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Truncates towards zero and clamps to plus or minus INT_MAX, so overflowing or infinite sizes
// stay in range; NaN gives 0. For example, 1e12 gives INT_MAX and -3.7 gives -3.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

// A missing device gives resolution 0, which makes symbol and font sizes 0; CreateFont then counts
// the font as too small.
int DeviceDpiX(const QPaintDevice *device)
{
    return device ? device->logicalDpiX() : 0;
}

int DeviceDpiY(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() : 0;
}

// The lines of a text as the system's text drawing splits them: at line feeds, a carriage
// return before a line feed dropped.
QStringList SplitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

namespace TextAnchor {

int BitsOf(int code)
{
    // Named codes map to the bits their placement matches, so AnchorTextRect can apply the text
    // offset the same way for both kinds of code. TopLeftAt has no bits, so it gets no offset.
    switch (code) {
    case Above:
        return Centre | Bottom;
    case Below:
        return Centre | Top;
    case RightOf:
        return Left | Middle;
    case LeftOf:
        return Right | Middle;
    case CentredOn:
        return Centre | Middle;
    case TopLeftAt:
        return 0;
    default:
        return code;
    }
}

} // namespace TextAnchor

int AnchorForDirection(double angleRadians)
{
    using namespace TextAnchor;
    // Eight 45-degree sectors, starting at the +x direction and going anticlockwise. Each entry
    // puts the text on the side the direction points to: along +x the text's left edge sits at the
    // point, so the text lies to its right.
    static constexpr int kBySector[8] = {
        Left | Middle,  Left | Bottom, Centre | Bottom, Right | Bottom,
        Right | Middle, Right | Top,   Centre | Top,    Left | Top,
    };
    // NaN or infinite angles fall back to the first sector.
    if (!std::isfinite(angleRadians))
        return kBySector[0];
    double a = std::fmod(angleRadians, 2 * kPi);
    if (a < 0)
        a += 2 * kPi;
    // Adding pi/8 centres each sector on its direction. For a = 100 degrees, (100 + 22.5) / 45 =
    // 2.72, which is sector 2, Centre|Bottom, so the text sits above the point. The % 8 folds
    // angles just under 2pi back into sector 0.
    const int sector = int(std::floor((a + kPi / 8) / (kPi / 4))) % 8;
    return kBySector[sector];
}

CTextStyle::CTextStyle()
{
    // The member defaults hold sine 0 and cosine 1, which do not match the 10-degree default
    // angle; this call recomputes them.
    SetAngle(10.0);
}

CTextStyle::~CTextStyle() = default;

void CTextStyle::SetAngle(double degrees)
{
    m_angle = degrees;
    m_sine = std::sin(degrees * kPi / 180.0);
    m_cosine = std::cos(degrees * kPi / 180.0);
}

void CTextStyle::SetBarbs(bool lower, bool upper)
{
    m_lowerBarb = lower;
    m_upperBarb = upper;
}

void CTextStyle::SetTextOffset(bool on, int dx, int dy)
{
    m_textOffsetOn = on;
    m_textOffsetX = dx;
    m_textOffsetY = dy;
}

void CTextStyle::SetSymbolSize(const QPainter &dc, double scale, double widthInches,
                               double heightInches)
{
    // The symbol scale can shrink symbols but never enlarge them.
    const double s = std::min(scale, 1.0);
    m_symbolWidth = TruncToInt(widthInches * DeviceDpiX(dc.device()) * s);
    m_symbolHeight = TruncToInt(heightInches * DeviceDpiY(dc.device()) * s);
}

void CTextStyle::SetSymbolSizePixels(int width, int height)
{
    m_symbolWidth = width;
    m_symbolHeight = height;
}

void CTextStyle::CreateFont(const QPainter &dc, double points, double scale, int escapementTenths,
                            int weight, const QString &face, bool italic)
{
    const double s = std::min(scale, 1.0);
    // The height is negative, the character-height form. For example, 10 points at 96 dpi gives
    // trunc(960 / -72) = -13, and scale 0.5 then gives -6, which is still drawn. Scale 0.4 gives
    // -5, which is too small.
    const int whole = TruncToInt(points * DeviceDpiY(dc.device()) / -72.0);
    const int height = TruncToInt(whole * s);
    // Returns before the kept font is touched, so the previous font stays ready for when the zoom
    // grows again.
    if (height >= -(kMinimumTextPixels - 1)) {
        m_tooSmall = true;
        return;
    }
    m_tooSmall = false;
    const FontKey key {height, escapementTenths, weight, face, italic};
    // A request equal to the last build keeps both the font and the build count, so metrics,
    // widths and glyph runs cached against that count stay valid.
    if (m_hasFont && key == m_fontKey)
        return;

    QFont font(face);
    font.setPixelSize(-height);
    // A weight of 0 or less means normal (400); other weights are clamped into Qt's 1 to 1000
    // range.
    font.setWeight(QFont::Weight(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    m_font = font;
    m_fontKey = key;
    m_hasFont = true;
    m_fontHeight = height;
    m_escapement = escapementTenths;
    // The new count makes GetMetrics rebuild its metrics at their next use.
    ++m_fontBuilds;
}

const QFontMetrics &CTextStyle::GetMetrics(const QPaintDevice *device) const
{
    const int dpiX = DeviceDpiX(device);
    const int dpiY = DeviceDpiY(device);
    // Rebuilds when there are no metrics yet, when the device resolution differs, or when the font
    // was rebuilt since. Rebuilding also drops the kept widths and glyph runs, which depend on
    // both.
    if (!m_metrics.metrics || m_metrics.dpiX != dpiX || m_metrics.dpiY != dpiY
        || m_metrics.fontBuild != m_fontBuilds) {
        if (device)
            m_metrics.metrics.emplace(m_font, device);
        else
            m_metrics.metrics.emplace(m_font);
        m_metrics.dpiX = dpiX;
        m_metrics.dpiY = dpiY;
        m_metrics.fontBuild = m_fontBuilds;
        m_metrics.widths.clear();
        m_metrics.lines.clear();
    }
    return *m_metrics.metrics;
}

QSize CTextStyle::MeasureText(const QPainter &dc, const QString &text) const
{
    const QFontMetrics &metrics = GetMetrics(dc.device());
    // Only single-line texts use the width table. A trailing carriage return goes through
    // SplitLines, so it is dropped the same way drawing drops it.
    if (!text.contains(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r'))) {
        // Kept to a bound, so that a view of many different labels does not grow it for ever.
        constexpr qsizetype kMaxKept = 4096;
        auto found = m_metrics.widths.constFind(text);
        if (found == m_metrics.widths.cend()) {
            // When the bound is reached, the whole table is dropped rather than single entries.
            if (m_metrics.widths.size() >= kMaxKept)
                m_metrics.widths.clear();
            found = m_metrics.widths.insert(text, metrics.horizontalAdvance(text));
        }
        return {*found, metrics.height()};
    }
    const QStringList lines = SplitLines(text);
    // The width is the widest line and the height is one line height per line. For example,
    // "ab\ncdef" at a line height of 15 is the advance of "cdef" by 30.
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, int(lines.size()) * metrics.height()};
}

void CTextStyle::AnchorTextRect(int &x, int &y, int w, int h, int anchor) const
{
    using namespace TextAnchor;
    // Integer halves of the negated sizes, truncated towards zero.
    const int halfW = -w / 2;
    const int halfH = -h / 2;
    // Named codes place the box directly, and the two side placements leave a 2-pixel gap. For bit
    // codes, Left and Top need no move because (x, y) is already the top-left corner; Centre wins
    // over Right, and Middle over Bottom. For example, CentredOn with w = 41 and h = 15 moves x by
    // -20 and y by -7.
    switch (anchor) {
    case Above:
        x += halfW;
        y -= h;
        break;
    case Below:
        x += halfW;
        break;
    case RightOf:
        x += 2;
        y += halfH;
        break;
    case LeftOf:
        x -= w + 2;
        y += halfH;
        break;
    case CentredOn:
        x += halfW;
        y += halfH;
        break;
    case TopLeftAt:
        break;
    default:
        if (anchor & Centre)
            x += halfW;
        else if (anchor & Right)
            x -= w + 2;
        if (anchor & Middle)
            y += halfH;
        else if (anchor & Bottom)
            y -= h;
        break;
    }
    if (!m_textOffsetOn)
        return;
    // The offset pushes the text further from its anchor along the bits it uses: Right anchors
    // move left, Left anchors right, Bottom anchors up and Top anchors down. Centre, Middle and
    // TopLeftAt are not moved on that axis.
    const int bits = BitsOf(anchor);
    if (bits & Right)
        x -= m_textOffsetX;
    else if (bits & Left)
        x += m_textOffsetX;
    if (bits & Bottom)
        y -= m_textOffsetY;
    else if (bits & Top)
        y += m_textOffsetY;
}

bool CTextStyle::DrawKeptGlyphs(QPainter &dc, int x, int baseline, const QString &line) const
{
    // Only where the glyphs give the very pixels drawText gives: painted into pixels (other
    // devices keep the text as text), no background box, untransformed, and printable Latin-1
    // characters only (no direction of their own).
    const QPaintEngine *engine = dc.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster
        || dc.backgroundMode() != Qt::TransparentMode || dc.layoutDirection() == Qt::RightToLeft
        || !dc.worldTransform().isIdentity() || line.isEmpty())
        return false;
    for (const QChar c : line) {
        if (c.unicode() > 0xFF || !c.isPrint())
            return false;
    }
    auto found = m_metrics.lines.constFind(line);
    if (found == m_metrics.lines.cend()) {
        // Kept to a bound, so that a view of many different labels does not grow it for ever.
        constexpr qsizetype kMaxKept = 4096;
        // When the bound is reached, all kept lines are dropped at once.
        if (m_metrics.lines.size() >= kMaxKept)
            m_metrics.lines.clear();
        // The line is laid out once, in the painter's current font on this device. Its runs are
        // reused until the next metrics rebuild clears the table.
        QTextLayout layout(line, dc.font(), dc.device());
        layout.beginLayout();
        const QTextLine laid = layout.createLine();
        layout.endLayout();
        MetricsCache::LaidOutLine kept;
        // A layout that produced no valid line keeps ascent 0.
        kept.ascent = laid.isValid() ? laid.ascent() : 0;
        kept.runs = layout.glyphRuns();
        found = m_metrics.lines.insert(line, std::move(kept));
    }
    for (const QGlyphRun &run : found->runs)
        dc.drawGlyphRun(QPointF(x, baseline - found->ascent), run);
    return true;
}

void CTextStyle::DrawLines(QPainter &dc, int x, int y, const QString &text,
                           int escapementTenths) const
{
    const QFontMetrics &metrics = GetMetrics(dc.device());
    const int lineHeight = metrics.height();
    const int ascent = metrics.ascent();
    // The escapement, in tenths of a degree, is turned into radians. Each further line steps one
    // line height along (sin a, cos a), which is straight down for a = 0. For example, at a line
    // height of 15, the third line (k = 2) starts 30 pixels below the first.
    const double a = escapementTenths / 10.0 * kPi / 180.0;
    const QStringList lines = SplitLines(text);
    for (int k = 0; k < lines.size(); ++k) {
        const int px = x + TruncToInt(k * lineHeight * std::sin(a));
        const int py = y + TruncToInt(k * lineHeight * std::cos(a));
        // Upright lines try the kept glyphs first and fall back to drawText with the baseline at
        // py + ascent.
        if (escapementTenths == 0) {
            if (!DrawKeptGlyphs(dc, px, py + ascent, lines[k]))
                dc.drawText(px, py + ascent, lines[k]);
            continue;
        }
        dc.save();
        dc.translate(px, py);
        // The angle is negated because escapement turns anticlockwise, while Qt's rotate turns
        // clockwise on a y-down device.
        dc.rotate(-escapementTenths / 10.0);
        dc.drawText(0, ascent, lines[k]);
        dc.restore();
    }
}

void CTextStyle::DrawText(QPainter &dc, int x, int y, const QString &text, int anchor,
                          QBX_Colour colour, Qt::BGMode mode) const
{
    // A style marked too small draws nothing, whatever the text.
    if (m_tooSmall)
        return;
    dc.save();
    dc.setFont(m_font);
    dc.setPen(ColourToQColor(colour));
    dc.setBackgroundMode(mode);
    // The box is measured and anchored as upright, even when the escapement rotates the lines.
    const QSize size = MeasureText(dc, text);
    AnchorTextRect(x, y, size.width(), size.height(), anchor);
    DrawLines(dc, x, y, text, m_escapement);
    dc.restore();
}

void CTextStyle::DrawTextAtWorldPoint(QPainter &dc, double x, double y,
                                      const CViewTransform &viewport, const QString &text,
                                      int anchor, QBX_Colour colour, Qt::BGMode mode) const
{
    const QPoint p = viewport.WorldToScreen(x, y);
    // The colour goes through the transform's output mapping before drawing.
    DrawText(dc, p.x(), p.y(), text, anchor, viewport.MapOutputColour(colour), mode);
}

void CTextStyle::DrawMultilineText(QPainter &dc, int x, int y, int angleTenths, const QString &text,
                                   int anchor, QBX_Colour colour, Qt::BGMode mode) const
{
    if (m_tooSmall)
        return;
    dc.save();
    dc.setFont(m_font);
    dc.setPen(ColourToQColor(colour));
    dc.setBackgroundMode(mode);
    const QSize size = MeasureText(dc, text);
    AnchorTextRect(x, y, size.width(), size.height(), anchor);
    // Same as DrawText, except that the rotation comes from the caller's angle instead of the
    // font's escapement.
    DrawLines(dc, x, y, text, angleTenths);
    dc.restore();
}

void CTextStyle::DrawRotatedText(QPainter &dc, int x, int y, const QString &text,
                                 double angleRadians, int anchor, QBX_Colour colour,
                                 Qt::BGMode mode) const
{
    if (m_tooSmall)
        return;
    const QFontMetrics &metrics = GetMetrics(dc.device());
    // Measured as a single line, without the width table.
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    int left = 0;
    int top = 0;
    AnchorTextRect(left, top, w, h, anchor);

    double angle = angleRadians;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Turns a box offset about (x, y) on a y-down device and adds 0.5 before truncating. At 90
    // degrees, offset (10, 0) lands at (x, y - 10).
    const auto rotated = [&](int dx, int dy) {
        return QPoint(TruncToInt(x + dx * c + dy * s + 0.5), TruncToInt(y - dx * s + dy * c + 0.5));
    };
    QPoint start = rotated(left, top);
    // Between 90 and 270 degrees the text would read upside down. It is then started from the
    // rotated far corner of its box and turned by a further 180 degrees; for example, 180 degrees
    // becomes 0, starting at the bottom-right corner.
    if (anchor & TextAnchor::KeepUpright) {
        angle = std::fmod(angle, 2 * kPi);
        if (angle < 0)
            angle += 2 * kPi;
        if (angle > kPi / 2 && angle < 3 * kPi / 2) {
            start = rotated(left + w - 1, top + h - 1);
            angle -= kPi;
        }
    }
    // Truncated to tenths of a degree, so a turn under 0.1 degree draws unrotated.
    const int escapement = TruncToInt(angle * 180.0 / kPi * 10.0);

    dc.save();
    dc.setFont(m_font);
    dc.setPen(ColourToQColor(colour));
    dc.setBackgroundMode(mode);
    dc.translate(start);
    if (escapement != 0)
        dc.rotate(-escapement / 10.0);
    dc.drawText(0, metrics.ascent(), text);
    dc.restore();
}
