// CMaterialQuery: drawing with its values, ID number and sample crosses, picking by rectangle,
// the screen rectangle that takes in the labels, and the sideways offset along boundaries.
#include "tools/material_query.h"

#include "framework/draw/colour_helpers.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/entity_drawing.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <cmath>

namespace {

// Placement code 5: the label's top-left corner on the point.
constexpr int kTopLeftAtPoint = 5;
constexpr int kUprightTenths = 900;
constexpr QBX_Colour kLabelBackground = 0xFFFFFF;
constexpr QBX_Colour kIdColour = 0x0000FF;
constexpr int kCrossHalfSize = 3;
// Vectors not longer than this (2^-126) give no direction.
constexpr double kTinyLength = 1.1754943508222875e-38;
const QString kWidestValue = QStringLiteral("8888.888888");

// A label's number format taken apart once, for the hundreds of thousands of labels a picture of
// queries at every node writes with it: the text before and after its conversion, when that is a
// plain f, e or g with or without a precision, which std::to_chars writes as printf writes it in
// the C locale. Any other format is left to FormatDouble.
class CValueFormat
{
public:
    // The text of the value; empty when the format is not a plain one (or the value is not
    // finite).
    QString Format(const QString &format, double value)
    {
        if (format != m_format)
            Compile(format);
        if (!m_plain || !std::isfinite(value))
            return QString();
        char digits[kMostDigits];
        const std::to_chars_result written = m_precision < 0
            ? std::to_chars(digits, digits + kMostDigits, value, m_kind, 6)
            : std::to_chars(digits, digits + kMostDigits, value, m_kind, m_precision);
        if (written.ec != std::errc())
            return QString();
        QString text;
        text.reserve(m_before.size() + (written.ptr - digits) + m_after.size());
        text += m_before;
        text += QLatin1StringView(digits, written.ptr - digits);
        text += m_after;
        return text;
    }

private:
    // Large enough for any double in fixed notation with the largest precision taken here.
    static constexpr int kMostPrecision = 40;
    static constexpr int kMostDigits = 310 + kMostPrecision + 8;

    void Compile(const QString &format)
    {
        m_format = format;
        m_plain = false;
        m_before.clear();
        m_after.clear();
        m_precision = -1;
        bool converted = false;
        for (qsizetype i = 0; i < format.size();) {
            QString &literal = converted ? m_after : m_before;
            const QChar c = format[i++];
            if (c != QLatin1Char('%')) {
                literal += c;
                continue;
            }
            if (i < format.size() && format[i] == QLatin1Char('%')) {
                literal += QLatin1Char('%');
                ++i;
                continue;
            }
            if (converted)
                return;
            if (i < format.size() && format[i] == QLatin1Char('.')) {
                ++i;
                int precision = 0;
                int digits = 0;
                while (i < format.size() && format[i].isDigit() && format[i].unicode() < 128) {
                    precision = precision * 10 + (format[i++].unicode() - '0');
                    if (++digits > 2)
                        return;
                }
                m_precision = precision;
            }
            if (i < format.size() && format[i] == QLatin1Char('l'))
                ++i;
            if (i >= format.size())
                return;
            switch (format[i++].unicode()) {
            case 'f':
                m_kind = std::chars_format::fixed;
                break;
            case 'e':
                m_kind = std::chars_format::scientific;
                break;
            case 'g':
                m_kind = std::chars_format::general;
                break;
            default:
                return;
            }
            converted = true;
        }
        m_plain = converted && m_precision <= kMostPrecision;
    }

    QString m_format;
    bool m_plain = false;
    QString m_before;
    QString m_after;
    std::chars_format m_kind = std::chars_format::general;
    // -1: none given (6, as printf takes).
    int m_precision = -1;
};

} // namespace

QString CMaterialQuery::ValueText(double value) const
{
    static thread_local CValueFormat given;
    static thread_local CValueFormat general;
    if (!m_numberFormat.isEmpty()) {
        QString text = given.Format(m_numberFormat, value);
        if (text.isEmpty())
            text = FormatDouble(m_numberFormat, value);
        if (!text.isEmpty())
            return text;
    }
    QString text = general.Format(QStringLiteral("%g"), value);
    return text.isEmpty() ? FormatInCLocale("%g", value) : text;
}

bool CMaterialQuery::IsDrawnIn(const CViewTransform &viewport) const
{
    const QBX_ViewWindow *owner = GetOwnerWindow();
    return !owner || owner == viewport.GetWindow();
}

int CMaterialQuery::ValueLabelAngle(int i) const
{
    const int n = GetNumSamples();
    if (n < 2)
        return 0;
    const CQuerySample &s = m_samples[size_t(i)];
    const CQuerySample &neighbour = i + 1 < n ? m_samples[size_t(i + 1)] : m_samples[size_t(i - 1)];
    return std::abs(neighbour.x - s.x) > std::abs(neighbour.y - s.y) ? kUprightTenths : 0;
}

void CMaterialQuery::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (m_covered == (kCrossCovered | kLabelCovered) || !IsDrawnIn(viewport))
        return;
    // A query of one point that has no value on the stage shown (a node of ground excavated by
    // then) would be a marker with nothing to read: it draws nothing until a stage gives it one.
    if (GetNumVertices() == 1 && GetNumSamples() == 1 && m_samples.front().value == DBL_MAX)
        return;
    const bool selected = IsInSelectionSet(SelectionSet::User);
    const bool cross = !(m_covered & kCrossCovered);
    if (!selected && cross)
        CPolyLine::Draw(dc, viewport);
    const QBX_Colour labelColour = selected ? GetSelectedColor() : GetPenColor();
    if (m_settings.GetDrawValues() && !(m_covered & kLabelCovered)) {
        // A label anchored on the same pixel as the next one, and turned the same way, is drawn
        // over by it: only the last of such a run is drawn (a query of thousands of points a
        // pixel apart drew thousands of hidden labels).
        const int n = GetNumSamples();
        int next = 0;
        const auto nextWithValue = [&](int from) {
            while (from < n && m_samples[size_t(from)].value == DBL_MAX)
                ++from;
            return from;
        };
        for (int i = nextWithValue(0); i < n; i = next) {
            next = nextWithValue(i + 1);
            const CQuerySample &s = m_samples[size_t(i)];
            const int angle = ValueLabelAngle(i);
            if (next < n) {
                const CQuerySample &after = m_samples[size_t(next)];
                if (viewport.WorldToScreen(after.x, after.y) == viewport.WorldToScreen(s.x, s.y)
                    && ValueLabelAngle(next) == angle)
                    continue;
            }
            m_labelBox->Draw(dc, viewport, ValueText(s.value), s.x, s.y, angle, labelColour,
                             kLabelBackground, kTopLeftAtPoint);
        }
    }
    if (m_settings.GetDrawIndices() && GetNumSamples() >= 2) {
        const CQuerySample &last = m_samples.back();
        m_labelBox->Draw(dc, viewport, FormatInCLocale("%d", m_settings.GetQueryId()), last.x,
                         last.y, 0, viewport.MapOutputColour(kIdColour), kLabelBackground,
                         kTopLeftAtPoint);
    }
    if (selected && cross)
        CPolyLine::Draw(dc, viewport);
}

void CMaterialQuery::DrawVertexMarkers(bool closed, QPainter &dc, CViewTransform &viewport)
{
    if (GetNumVertices() == 1) {
        CPolyLine::DrawVertexMarkers(closed, dc, viewport);
        return;
    }
    const bool selected = IsInSelectionSet(SelectionSet::User);
    QPainter::RenderHints hints = dc.renderHints();
    dc.save();
    QPen pen(
        ColourToQColor(viewport.MapOutputColour(selected ? GetSelectedColor() : GetFillColor())));
    pen.setWidth(1);
    dc.setPen(pen);
    for (const CQuerySample &s : m_samples) {
        if (s.value == DBL_MAX)
            continue;
        const QPoint c = viewport.WorldToScreen(s.x, s.y);
        DrawCrossMarker(dc, c.x(), c.y(), kCrossHalfSize);
    }
    dc.restore();
    dc.setRenderHints(hints);
}

bool CMaterialQuery::IsInRect(double top, double left, double bottom, double right,
                              const CViewTransform *viewport, const QBX_ViewWindow *window)
{
    if (window && GetOwnerWindow() && window != GetOwnerWindow())
        return false;
    if (CPolyLine::IsInRect(top, left, bottom, right, viewport, window))
        return true;
    if ((!m_settings.GetDrawValues() && !m_settings.GetDrawIndices()) || !window || !viewport)
        return false;
    // Labels are measured as the window draws them.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter dc(&probe);
    const double corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const auto hit = [&](const QString &text, double x, double y, int angle) {
        for (const auto &corner : corners)
            if (m_labelBox->HitTest(corner[0], corner[1], dc, *viewport, text, x, y, angle,
                                    kTopLeftAtPoint))
                return true;
        return false;
    };
    if (m_settings.GetDrawValues()) {
        for (int i = 0; i < GetNumSamples(); ++i) {
            const CQuerySample &s = m_samples[size_t(i)];
            if (s.value != DBL_MAX && hit(ValueText(s.value), s.x, s.y, ValueLabelAngle(i)))
                return true;
        }
    }
    if (m_settings.GetDrawIndices() && GetNumSamples() >= 2) {
        const CQuerySample &last = m_samples.back();
        return hit(FormatInCLocale("%d", m_settings.GetQueryId()), last.x, last.y, 0);
    }
    return false;
}

void CMaterialQuery::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                   const QBX_ViewWindow *window) const
{
    CPolyLine::GetScreenRect(rect, viewport, window);
    // The widest value label the query may draw, measured with the label font.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(kWidestValue);
    const int height = metrics.height();
    rect.left -= width;
    rect.right += width;
    rect.top -= height;
    rect.bottom += height;
}

void CMaterialQuery::Offset(double distance, bool flip, bool byExtents)
{
    const int n = GetNumVertices();
    if (n == 0)
        return;
    double side = -1;
    if (byExtents) {
        const bool horizontal = std::abs(GetTop() - GetBottom()) < std::abs(GetLeft() - GetRight());
        const CPolyVertex first = GetVertex(0);
        const CPolyVertex last = GetVertex(n - 1);
        const double a = horizontal ? first.x : first.y;
        const double b = horizontal ? last.x : last.y;
        if ((a >= b && !flip) || (a < b && flip))
            side = 1;
    } else {
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const CPolyVertex previous = GetVertex(i == 0 ? n - 1 : i - 1);
            const CPolyVertex v = GetVertex(i);
            sum += (previous.x - v.x) * (previous.y + v.y);
        }
        if (sum <= 0)
            side = 1;
        if (flip)
            side = -side;
    }
    const auto normal = [&](int from, int to) {
        const CPolyVertex a = GetVertex(from);
        const CPolyVertex b = GetVertex(to);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        CGeoPoint result {-side * dy, side * dx};
        const double length = std::hypot(dx, dy);
        if (length > kTinyLength) {
            result.x *= distance / length;
            result.y *= distance / length;
        }
        return result;
    };
    std::vector<CGeoPoint> offsets(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CGeoPoint incoming = normal(i == 0 ? 0 : i - 1, i);
        const CGeoPoint outgoing = normal(i, i + 1 < n ? i + 1 : 0);
        if (i == 0) {
            offsets[0] = outgoing;
        } else if (i == n - 1 && byExtents) {
            offsets[size_t(i)] = incoming;
        } else {
            CGeoPoint mean {(incoming.x + outgoing.x) / 2, (incoming.y + outgoing.y) / 2};
            const double length = std::hypot(mean.x, mean.y);
            if (length > kTinyLength) {
                mean.x *= distance / length;
                mean.y *= distance / length;
            } else {
                mean = {0, 0};
            }
            offsets[size_t(i)] = mean;
        }
    }
    for (int i = 0; i < n; ++i) {
        CPolyVertex v = GetVertex(i);
        v.x += offsets[size_t(i)].x;
        v.y += offsets[size_t(i)].y;
        SetVertexAt(i, v);
    }
}
