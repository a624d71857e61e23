/*
 * Lays out printed pages as a tree of layout items. A container splits its band along one axis
 * among its children, sized as fixed lengths, percentages or equal shares; a leaf hands its band
 * to a page element that the print job finds by id. Layout runs in count mode, where elements
 * paginate, and in draw mode, where they draw clipped inside their margin and may get a frame.
 * Lengths are in inches or millimetres and become device units through the printer's dots per
 * inch. Page layouts keep their margins and options in the settings registry, and page text draws
 * three expanded strings on one line.
 */
#include "framework/print/page_layout.h"

#include "framework/print/print_job.h"
#include "framework/settings/registry_key.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor ToQColor(uint32_t colour)
{
    // Colours are 0x00BBGGRR, with red in the low byte: 0x0000FF is red.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The most device units a length converts to: far beyond any page at any resolution, and far
// enough inside an int that sums of a few lengths do not overflow.
constexpr double kMaxDeviceUnits = 1 << 28;

} // namespace

bool QBX_LayoutItem::IsUsableLength(double length, bool inches)
{
    // The millimetre limit is the inch limit times 25.4.
    const double longest = inches ? kMaxLengthInches : kMaxLengthInches * 25.4;
    // NaN and infinities fail isfinite, and negative lengths are refused.
    return std::isfinite(length) && length >= 0 && length <= longest;
}

int QBX_LayoutItem::ToDeviceUnits(double length, bool inches, int dpi)
{
    // Example: 0.5 inch at 600 dpi gives 300 units; millimetres are first turned into inches.
    double value = length * dpi;
    if (!inches)
        value *= kInchesPerMillimetre;
    // NaN becomes 0 instead of passing through the clamp and the int conversion; infinities clamp
    // to plus or minus kMaxDeviceUnits.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -kMaxDeviceUnits, kMaxDeviceUnits));
}

void QBX_LayoutItem::ExchangeLength(CRegistryKey &key, const QString &name, double &length,
                                    bool inches)
{
    if (key.IsStoring()) {
        key.ExchangeDouble(name, length);
        return;
    }
    // The value is read into a copy, so a refused value leaves the current length in place.
    double read = length;
    // When no value can be read, the length keeps its value without a warning.
    if (!key.ExchangeDouble(name, read))
        return;
    if (QBX_LayoutItem::IsUsableLength(read, inches)) {
        length = read;
        return;
    }
    qWarning("The print setting \"%s\" of %s holds %g, which is no length on a page; %g is kept.",
             qUtf8Printable(name), qUtf8Printable(key.GetSubKey()), read, length);
}

// ---- QBX_PageElement

void QBX_PageElement::Paginate(QPainter &, const QRect &, QBX_PrintInfo &, QBX_PrintJob &) { }

void QBX_PageElement::DrawPage(QPainter &, const QRect &, QBX_PrintInfo &, QBX_PrintJob &) { }

void QBX_PageElement::EndPrinting() { }

void QBX_PageElement::DrawFrame(QPainter &painter, const QRect &band) const
{
    // save and restore keep the caller's pen and brush.
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // QRect's right() and bottom() are the last pixels inside the band, so the frame lies on the
    // band's edge pixels.
    const QPoint topRight(band.right(), band.top());
    const QPoint bottomRight(band.right(), band.bottom());
    const QPoint bottomLeft(band.left(), band.bottom());
    const QPoint topLeft(band.left(), band.top());
    painter.drawLine(topRight, bottomRight);
    painter.drawLine(bottomRight, bottomLeft);
    painter.drawLine(bottomLeft, topLeft);
    painter.drawLine(topLeft, topRight);
    painter.restore();
}

// ---- QBX_LayoutItem

void QBX_LayoutItem::Reset()
{
    // A reset item is a leaf with no element (-1) that takes a share of the space and measures in
    // inches (units 1).
    m_bContainer = false;
    m_nAxis = kAcross;
    m_nElementId = -1;
    m_nSizeKind = kShare;
    m_dSize = -1.0;
    m_bBorder = false;
    m_dMargin = 0;
    m_nUnits = 1;
}

void QBX_LayoutItem::SetUnits(bool inches, bool recurse, bool convert)
{
    const int units = inches ? 1 : 0;
    // Lengths are rescaled only on a real change of unit; the size is a length only for kFixed,
    // while percentages and shares stay as they are. Millimetres from inches multiply by 25.4: a
    // 2-inch margin becomes 50.8.
    if (convert && units != m_nUnits) {
        const double factor = inches ? kInchesPerMillimetre : 25.4;
        if (m_nSizeKind == kFixed)
            m_dSize *= factor;
        m_dMargin *= factor;
    }
    m_nUnits = units;
    // Without recurse the children keep their own unit flag.
    if (recurse)
        for (QBX_LayoutItem &child : m_aChildren)
            child.SetUnits(inches, recurse, convert);
}

void QBX_LayoutItem::SetLeaf(int elementId, int sizeKind, double size)
{
    m_bContainer = false;
    m_nElementId = elementId;
    m_nSizeKind = sizeKind;
    m_dSize = size;
}

void QBX_LayoutItem::SetContainer(int axis, int sizeKind, double size)
{
    m_bContainer = true;
    m_nAxis = axis;
    m_nSizeKind = sizeKind;
    m_dSize = size;
}

void QBX_LayoutItem::AddChild(const QBX_LayoutItem &item)
{
    m_aChildren.push_back(item);
    // The child takes the parent's unit flag without any conversion, so its numbers are read in
    // the parent's unit.
    m_aChildren.back().m_nUnits = m_nUnits;
}

QRect QBX_LayoutItem::ShrinkByMargin(const QRect &band, int dpiX, int dpiY) const
{
    const bool inches = m_nUnits != 0;
    const int dx = ToDeviceUnits(m_dMargin, inches, dpiX);
    const int dy = ToDeviceUnits(m_dMargin, inches, dpiY);
    const QRect shrunk = band.adjusted(dx, dy, -dx, -dy);
    // A margin over half the band inverts the rectangle; an empty one is returned then, so the
    // leaf draws only its frame.
    return shrunk.isValid() ? shrunk : QRect();
}

void QBX_LayoutItem::Layout(QPainter &painter, int mode, const QRect &band, QBX_PrintInfo &info,
                            QBX_PrintJob &job) const
{
    // Empty or inverted bands, such as those of zero-length children, stop here.
    if (!band.isValid())
        return;
    QBX_PrinterMetrics metrics;
    job.GetPrinterMetrics(metrics);
    if (m_bContainer) {
        LayoutChildren(painter, mode, band, info, job, metrics.m_nDpiX, metrics.m_nDpiY);
        return;
    }
    if (m_nElementId == -1)
        return;
    QBX_PageElement *element = job.FindElement(m_nElementId);
    if (!element)
        return;
    // In count mode the element paginates on the whole band, with no margin and no clipping.
    if (mode == kCount) {
        element->Paginate(painter, band, info, job);
        return;
    }
    const QRect shrunk = ShrinkByMargin(band, metrics.m_nDpiX, metrics.m_nDpiY);
    if (shrunk.isValid()) {
        painter.save();
        // Intersecting with an existing clip keeps the element inside its parent's clip as well.
        painter.setClipRect(shrunk, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        element->DrawPage(painter, shrunk, info, job);
        painter.restore();
    }
    // The frame goes on the full band, outside the margin.
    if (m_bBorder)
        element->DrawFrame(painter, band);
}

void QBX_LayoutItem::LayoutChildren(QPainter &painter, int mode, const QRect &band,
                                    QBX_PrintInfo &info, QBX_PrintJob &job, int dpiX,
                                    int dpiY) const
{
    const bool down = m_nAxis == kDown;
    // Fixed lengths are placed first, then percentages of the full band, then equal shares of what
    // is left; each step takes from rest, so the lengths never sum past the band.
    const int full = down ? band.height() : band.width();
    const int dpi = down ? dpiY : dpiX;
    const std::size_t count = m_aChildren.size();
    std::vector<int> lengths(count, 0);
    int rest = full;
    // Once rest reaches 0, any later fixed child keeps length 0.
    for (std::size_t i = 0; i < count && rest > 0; ++i) {
        if (m_aChildren[i].m_nSizeKind != kFixed)
            continue;
        const int length
            = std::min(ToDeviceUnits(m_aChildren[i].m_dSize, m_nUnits != 0, dpi), rest);
        lengths[i] = std::max(length, 0);
        rest -= lengths[i];
    }
    for (std::size_t i = 0; i < count && rest > 0; ++i) {
        if (m_aChildren[i].m_nSizeKind != kPercent)
            continue;
        const int length
            = std::min(ToDeviceUnits(full * m_aChildren[i].m_dSize * 0.01, true, 1), rest);
        lengths[i] = std::max(length, 0);
        rest -= lengths[i];
    }
    const auto shares
        = std::count_if(m_aChildren.begin(), m_aChildren.end(),
                        [](const QBX_LayoutItem &c) { return c.m_nSizeKind == kShare; });
    if (rest > 0 && shares > 0) {
        const int each = rest / int(shares);
        int extra = rest % int(shares);
        for (std::size_t i = 0; i < count; ++i) {
            if (m_aChildren[i].m_nSizeKind != kShare)
                continue;
            // The first rest % shares children get one unit extra: 10 units among 3 shares gives
            // 4, 3, 3.
            lengths[i] = each + (extra > 0 ? 1 : 0);
            if (extra > 0)
                --extra;
        }
    }
    // Children are placed in list order from the band's top or left edge; a zero-length child gets
    // an inverted span, which its Layout ignores.
    int position = down ? band.top() : band.left();
    for (std::size_t i = 0; i < count; ++i) {
        QRect span = band;
        if (down) {
            span.setTop(position);
            span.setBottom(position + lengths[i] - 1);
        } else {
            span.setLeft(position);
            span.setRight(position + lengths[i] - 1);
        }
        position += lengths[i];
        m_aChildren[i].Layout(painter, mode, span, info, job);
    }
    // The container frame is drawn after the children, so it lies over them; a temporary element
    // supplies DrawFrame.
    if (mode == kDraw && m_bBorder && count > 0)
        QBX_PageElement().DrawFrame(painter, band);
}

// ---- QBX_PageLayout

QBX_PageLayout::QBX_PageLayout(int axis, const QString &name)
{
    // The qualified call runs this class's Reset, which resets the base item first.
    QBX_PageLayout::Reset();
    m_nAxis = axis;
    m_strName = name;
}

void QBX_PageLayout::Reset()
{
    QBX_LayoutItem::Reset();
    m_strName.clear();
    m_dMarginLeft = m_dMarginTop = m_dMarginRight = m_dMarginBottom = 0;
    m_bPortrait = false;
    // A reset page layout is a container, unlike a reset item.
    m_bContainer = true;
    m_nAxis = kAcross;
    m_nSizeKind = kShare;
    m_dSize = -1.0;
}

void QBX_PageLayout::SetUnits(bool inches, bool recurse, bool convert)
{
    // The page margins convert here; the base call then converts the size, the item margin and,
    // with recurse, the children.
    if (convert && (inches ? 1 : 0) != m_nUnits) {
        const double factor = inches ? kInchesPerMillimetre : 25.4;
        m_dMarginLeft *= factor;
        m_dMarginTop *= factor;
        m_dMarginRight *= factor;
        m_dMarginBottom *= factor;
    }
    QBX_LayoutItem::SetUnits(inches, recurse, convert);
}

void QBX_PageLayout::GetMargins(double &left, double &top, double &right, double &bottom) const
{
    left = m_dMarginLeft;
    top = m_dMarginTop;
    right = m_dMarginRight;
    bottom = m_dMarginBottom;
}

void QBX_PageLayout::SetMargins(double left, double top, double right, double bottom)
{
    m_dMarginLeft = left;
    m_dMarginTop = top;
    m_dMarginRight = right;
    m_dMarginBottom = bottom;
}

bool QBX_PageLayout::ExchangeRegistry(bool storing, const QString &baseKey)
{
    CRegistryKey key;
    // Each layout has its own subkey under baseKey, named after the layout.
    if (!key.Open(baseKey + QLatin1Char('\\') + m_strName, storing))
        return false;
    key.SetStoring(storing);
    key.ExchangeBool(QStringLiteral("Print Borders"), m_bBorder);
    key.ExchangeFlag(QStringLiteral("Measure In Inches"), m_nUnits);
    // Once the unit flag is read, the units are set without conversion, so the margins read next
    // are taken in that unit and checked against its limit.
    if (!storing)
        SetUnits(m_nUnits == 1, false, false);
    key.ExchangeBool(QStringLiteral("Portrait Orientation"), m_bPortrait);
    const std::pair<const char *, double *> margins[] = {
        {"Margin Left", &m_dMarginLeft},
        {"Margin Top", &m_dMarginTop},
        {"Margin Right", &m_dMarginRight},
        {"Margin Bottom", &m_dMarginBottom},
    };
    for (const auto &[name, margin] : margins)
        ExchangeLength(key, QString::fromLatin1(name), *margin, GetUnits());
    return true;
}

// ---- QBX_PageText

void QBX_PageText::ResetStyle()
{
    m_strFontName = QStringLiteral("Tahoma");
    m_nFontSize = 8;
    m_bBold = false;
    m_bItalic = false;
    m_nCharSet = 1;
    m_crColor = 0;
    m_strLeft.clear();
    m_strCenter.clear();
    m_strRight.clear();
}

void QBX_PageText::SetFont(const QString &name, int size, bool bold, bool italic, int charSet,
                           uint32_t colour)
{
    m_strFontName = name;
    m_nFontSize = size;
    m_bBold = bold;
    m_bItalic = italic;
    // The character set is cut to a byte: 257 is stored as 1.
    m_nCharSet = uint8_t(charSet);
    m_crColor = colour;
}

void QBX_PageText::GetFont(QString &name, int &size, bool &bold, bool &italic, int &charSet,
                           uint32_t &colour) const
{
    name = m_strFontName;
    size = m_nFontSize;
    bold = m_bBold;
    italic = m_bItalic;
    charSet = m_nCharSet;
    colour = m_crColor;
}

void QBX_PageText::ExchangeRegistry(CRegistryKey &key)
{
    key.ExchangeString(QStringLiteral("Font Name"), m_strFontName);
    key.ExchangeInt(QStringLiteral("Font Size"), m_nFontSize);
    key.ExchangeBool(QStringLiteral("Bold"), m_bBold);
    key.ExchangeBool(QStringLiteral("Italic"), m_bItalic);
    // The character set passes through an int for the registry and goes back to a byte.
    int charSet = m_nCharSet;
    key.ExchangeInt(QStringLiteral("Character Set"), charSet);
    m_nCharSet = uint8_t(charSet);
    key.ExchangeColour(QStringLiteral("Color"), m_crColor);
    key.ExchangeString(QStringLiteral("Left Text"), m_strLeft);
    key.ExchangeString(QStringLiteral("Center Text"), m_strCenter);
    key.ExchangeString(QStringLiteral("Right Text"), m_strRight);
}

void QBX_PageText::DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                            QBX_PrintJob &)
{
    auto expand
        = [&](const QString &text) { return m_pFields ? m_pFields->Expand(text, &info) : text; };
    const QString left = expand(m_strLeft);
    const QString center = expand(m_strCenter);
    const QString right = expand(m_strRight);
    QFont font(m_strFontName);
    // A font size below 1 is drawn at 1 point.
    font.setPointSizeF(std::max(1, m_nFontSize));
    font.setWeight(m_bBold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_bItalic);
    painter.save();
    // The font is resolved for the painter's device, so point sizes match the printer's
    // resolution.
    painter.setFont(QFont(font, painter.device()));
    painter.setPen(ToQColor(m_crColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    // All three strings share the same band, so long strings can overlap.
    painter.drawText(band, flags | Qt::AlignLeft, left);
    painter.drawText(band, flags | Qt::AlignHCenter, center);
    painter.drawText(band, flags | Qt::AlignRight, right);
    painter.restore();
}

// ---- CPrintAreaFrame

void CPrintAreaFrame::Draw(QPainter &painter, const QRect &rect) const
{
    // Nothing is drawn when the frame is hidden on paper or the rectangle is empty.
    if (!m_bShowOnPaper || !rect.isValid())
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the 1-pixel outline on the rectangle's own pixels.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}
