// CEnt_StressBlock: field stress values, block geometry, drawing and hit rectangles.
#include "display/ent_stress_block.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/pick_query.h"
#include "model/model_record.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFloatEpsilon = 1.1920929e-7;
constexpr double kFloatMin = 1.1754944e-38;
constexpr QBX_Colour kNavy = MakeColour(0, 0, 128);
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kDarkRed = MakeColour(128, 0, 0);
constexpr int kQueryContextMenu = 111;
constexpr int kQueryEditPick = 112;

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

int RoundToInt(double v)
{
    return TruncToInt(std::floor(v + 0.5));
}

QPen OnePixelPen(QBX_Colour colour)
{
    return QPen(QBrush(ColourToQColor(colour)), 1);
}

} // namespace

CEnt_StressBlock::CEnt_StressBlock()
{
    SetPenColor(kNavy);
    SetKind(kKind);
    SetLevel(kLevel);
    SetExtentsClass(ExtentsClass::None);
    // The named context menu is set only when no popup is set yet, so one that is already assigned
    // stays.
    if (GetContextMenuPopup() == kNoContextMenu)
        SetContextMenuByName(kContextMenuId, kContextMenuName);
}

CEnt_StressBlock::~CEnt_StressBlock() = default;

void CEnt_StressBlock::SetModelRecord(const CModelRecord *record)
{
    // A null record leaves the stresses, the coefficients and the kept record as they were.
    if (!record)
        return;
    m_modelRecord = record;
    const CModelSettings &settings = record->GetModelSettings();
    // For a field stress type other than constant or gravity, the stress mode and m_hasStress stay
    // unchanged.
    if (settings.GetFieldStressType() == CModelSettings::ConstantFieldStress) {
        SetConstantStresses(settings.constant.sigmaOne, settings.constant.sigmaThree,
                            settings.constant.angle);
    } else if (settings.GetFieldStressType() == CModelSettings::GravityFieldStress) {
        SetGravityRatio(settings.gravity.stressRatioInPlane);
    }
    // The coefficients are read for every stress type, so they replace any values given earlier
    // through SetSeismicCoefficients.
    settings.GetSeismicCoefficients(m_seismicHorizontal, m_seismicVertical);
}

void CEnt_StressBlock::SetConstantStresses(double major, double minor, double angleDegrees)
{
    m_majorStress = major;
    m_minorStress = minor;
    m_angle = angleDegrees;
    m_constantStress = true;
    m_hasStress = true;
}

// Only the ratio changes; the major and minor stresses keep their last values.
void CEnt_StressBlock::SetGravityRatio(double ratio)
{
    m_stressRatio = ratio;
    m_constantStress = false;
    m_hasStress = true;
}

void CEnt_StressBlock::SetJointSetLines(int count, const std::array<double, 3> &anglesDegrees)
{
    // A count out of range leaves both the count and the angles as before.
    if (count < 0 || count > 3)
        return;
    m_jointSetCount = count;
    m_jointSetAngles = anglesDegrees;
}

void CEnt_StressBlock::SetSeismicCoefficients(double horizontal, double vertical)
{
    m_seismicHorizontal = horizontal;
    m_seismicVertical = vertical;
}

// DBL_MAX is the value both coefficients start with, and it marks a coefficient that was never
// given.
bool CEnt_StressBlock::HasSeismicLoad() const
{
    return m_seismicHorizontal != DBL_MAX && m_seismicVertical != DBL_MAX
        && (m_seismicHorizontal != 0.0 || m_seismicVertical != 0.0);
}

// In constant mode, c is the larger stress. The width is side*major/c, and the height is
// side*minor/c but never below a third of the side. With side 0.3 and the defaults 2 and 2.5, c is
// 2.5, so the block is 0.24 by 0.3; with stresses 10 and 1 it is 0.3 by 0.1. In gravity mode, a
// ratio k below 1 narrows the width, though not below 0.3 of the side, and k above 1 shortens the
// height: k 0.5 gives 0.15 by 0.3, and k 2 gives 0.3 by 0.15.
QPointF CEnt_StressBlock::GetBlockSizeInches() const
{
    const double s = m_blockSize;
    if (m_constantStress) {
        const double c = std::max(m_majorStress, m_minorStress);
        // The negated comparison makes a NaN largest stress also give an empty size.
        if (!(c >= kFloatEpsilon))
            return {0, 0};
        return {s * m_majorStress / c, s * std::max(m_minorStress / c, 1.0 / 3.0)};
    }
    const double k = m_stressRatio;
    double width = s;
    if (k <= 0.3)
        width = 0.3 * s;
    else if (k < 1.0)
        width = k * s;
    const double height = k >= 1.0 ? s / k : s;
    return {width, height};
}

double CEnt_StressBlock::GetBlockRotation() const
{
    return m_constantStress ? m_angle : 0.0;
}

// This is a square of the nominal side, not the drawn proportions. It is centred m_offsetRight
// inches left of the viewport's right edge and m_offsetTop inches below its top. At 96 dpi in a
// 1000-pixel-wide view it is left 1000-57-14 = 929, top 57-14 = 43, right 957, bottom 71. When
// printing, it moves by the viewport origin.
QBX_PixelRect CEnt_StressBlock::BlockRect(int dpiX, int dpiY, const CViewTransform &viewport,
                                          bool printing) const
{
    const int W = viewport.GetViewportSize().x();
    const int left = W - TruncToInt(dpiX * m_offsetRight) - TruncToInt(dpiX * m_blockSize / 2);
    const int top = TruncToInt(dpiY * m_offsetTop) - TruncToInt(dpiY * m_blockSize / 2);
    QBX_PixelRect rect {left, top, left + TruncToInt(dpiX * m_blockSize),
                        top + TruncToInt(dpiY * m_blockSize)};
    if (printing) {
        const QPoint origin = viewport.GetViewportOrigin();
        rect = {rect.left + origin.x(), rect.top + origin.y(), rect.right + origin.x(),
                rect.bottom + origin.y()};
    }
    return rect;
}

// The rectangle is a quarter inch wide and twice Y/2 high. It is left-aligned with the block, and
// its middle lies 1.5*Y below the block's bottom, or below the view's top when there is no stress.
// At 96 dpi, following the block example: X 24, Y 48, middle 71+72 = 143, giving {929, 119, 953,
// 167}.
QBX_PixelRect CEnt_StressBlock::SeismicRect(int dpiX, int dpiY, const CViewTransform &viewport,
                                            bool printing) const
{
    // The block is taken without the print shift, so the origin is added only once, below.
    const QBX_PixelRect block = BlockRect(dpiX, dpiY, viewport, false);
    const int X = TruncToInt(dpiX * 0.25);
    const int Y = TruncToInt(dpiY * 0.5);
    const int middle = (m_hasStress ? block.bottom : 0) + TruncToInt(1.5 * Y);
    QBX_PixelRect rect {block.left, middle - Y / 2, block.left + X, middle + Y / 2};
    if (printing) {
        const QPoint origin = viewport.GetViewportOrigin();
        rect = {rect.left + origin.x(), rect.top + origin.y(), rect.right + origin.x(),
                rect.bottom + origin.y()};
    }
    return rect;
}

QBX_PixelRect CEnt_StressBlock::GetBlockRect(const QPaintDevice &device,
                                             const CViewTransform &viewport) const
{
    return BlockRect(device.logicalDpiX(), device.logicalDpiY(), viewport, viewport.IsPrinting());
}

QBX_PixelRect CEnt_StressBlock::GetSeismicRect(const QPaintDevice &device,
                                               const CViewTransform &viewport) const
{
    return SeismicRect(device.logicalDpiX(), device.logicalDpiY(), viewport, viewport.IsPrinting());
}

// The query object and the viewport are not consulted.
bool CEnt_StressBlock::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    if (queryCode == kDataTipQuery || queryCode == kQueryContextMenu)
        return true;
    if (queryCode == kQueryEditPick)
        return IsEditable();
    return false;
}

// The point goes to screen pixels and is tested against the nominal block and seismic rectangles,
// using the screen's dpi on both axes and no print shift.
bool CEnt_StressBlock::ContainsPoint(const CViewTransform *viewport, double x, double y, bool) const
{
    if (!viewport || !viewport->GetWindow())
        return false;
    const QPoint p = viewport->WorldToScreen(x, y);
    const int dpi = viewport->GetScreenLogPixels();
    const QRect block = BlockRect(dpi, dpi, *viewport, false).ToQRect();
    if (block.contains(p))
        return true;
    return m_seismicShown && HasSeismicLoad()
        && SeismicRect(dpi, dpi, *viewport, false).ToQRect().contains(p);
}

void CEnt_StressBlock::Draw(QPainter &dc, CViewTransform &viewport)
{
    const QPaintDevice *device = dc.device();
    if (!device)
        return;
    // This check reads the major and minor stresses in both modes. When it fails, the seismic
    // symbol is not drawn either.
    const double c = std::max(m_majorStress, m_minorStress);
    if (!(c >= kFloatEpsilon))
        return;
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    const bool printing = viewport.IsPrinting();
    const QPointF size = GetBlockSizeInches();
    const double rotation = GetBlockRotation() * std::numbers::pi / 180.0;
    // m and t are the half width and half height in pixels of the proportional block.
    const int m = TruncToInt(dpiX * size.x() / 2);
    const int t = TruncToInt(dpiY * size.y() / 2);
    QPoint centre(viewport.GetViewportSize().x() - TruncToInt(dpiX * m_offsetRight),
                  TruncToInt(dpiY * m_offsetTop));
    if (printing)
        centre += viewport.GetViewportOrigin();
    const int h = centre.x();
    const int l = centre.y();

    dc.save();
    // Each joint set is a line through the centre, with half-length equal to the smaller half
    // side, at its angle counterclockwise from screen x. The sine is subtracted because screen y
    // grows downward, so 90 degrees runs from (h, l-L) to (h, l+L). These lines are not turned
    // with the block.
    if (m_jointSetCount > 0) {
        const int L = std::min(m, t);
        dc.setPen(QBX_StylizedPen(GetPenStyle(), GetPenWidth(), kRed));
        for (int i = 0; i < m_jointSetCount; ++i) {
            const double a = m_jointSetAngles[i] * std::numbers::pi / 180.0;
            const QPoint from(RoundToInt(h + L * std::cos(a)), RoundToInt(l - L * std::sin(a)));
            const QPoint to(RoundToInt(h - L * std::cos(a)), RoundToInt(l + L * std::sin(a)));
            DrawPixelLine(dc, from, to);
        }
    }

    const double cr = std::cos(rotation);
    const double sr = std::sin(rotation);
    // This turns a pixel point about the centre, counterclockwise on screen. At 90 degrees, a
    // point m to the right of the centre goes to m above it.
    const auto turned = [&](int x, int y) {
        const double dx = x - h;
        const double dy = y - l;
        return QPoint(RoundToInt(h + dx * cr + dy * sr), RoundToInt(l - dx * sr + dy * cr));
    };
    if (m_hasStress) {
        const QBX_Colour colour = viewport.MapOutputColour(GetPenColor());
        dc.setPen(QBX_StylizedPen(GetPenStyle(), GetPenWidth(), colour));
        dc.setBrush(Qt::NoBrush);
        // Before the turn, the major stress acts along x and the minor along y, so the width
        // matches the major stress.
        const QPoint corners[] = {turned(h - m, l + t), turned(h + m, l + t), turned(h + m, l - t),
                                  turned(h - m, l - t)};
        dc.drawPolygon(corners, 4);
        // The shafts reach out to three half widths from the right side and three half heights
        // above the top side.
        DrawPixelLine(dc, turned(h + m, l), turned(h + 3 * m, l));
        DrawPixelLine(dc, turned(h, l - t), turned(h, l - 3 * t));
        dc.setBrush(ColourToQColor(colour));
        // Each filled head has its tip on the block side and its base half a half-side further
        // out, so the arrow presses inward.
        const QPoint majorHead[] = {turned(h + m + m / 2, l - t / 2), turned(h + m, l),
                                    turned(h + m + m / 2, l + t / 2)};
        const QPoint minorHead[] = {turned(h + m / 2, l - t - t / 2), turned(h, l - t),
                                    turned(h - m / 2, l - t - t / 2)};
        dc.drawPolygon(majorHead, 3);
        dc.drawPolygon(minorHead, 3);
    }
    dc.restore();

    if (m_seismicShown && HasSeismicLoad())
        DrawSeismic(dc, viewport, SeismicRect(dpiX, dpiY, viewport, printing));
}

// The triangles have side g = 0.3 of the width (7 pixels for 24). Only absolute values are
// written, and the arrow direction shows the sign.
void CEnt_StressBlock::DrawSeismic(QPainter &dc, const CViewTransform &viewport,
                                   const QBX_PixelRect &rect)
{
    const int x0 = rect.left;
    const int y0 = rect.top;
    const int x1 = rect.right;
    const int y1 = rect.bottom;
    const int X = rect.Width();
    // Y repeats SeismicRect's height from this device's dpi, so the first swings of the wave reach
    // the rectangle's top and bottom.
    const int Y = TruncToInt(dc.device()->logicalDpiY() * 0.5);
    const int g = TruncToInt(0.3 * X);
    const QBX_Colour colour = viewport.MapOutputColour(kDarkRed);

    dc.save();
    dc.setPen(OnePixelPen(colour));
    dc.setBrush(ColourToQColor(colour));
    m_seismicFont.CreateFont(dc, 8, 1.0, 0, 400, QStringLiteral("Arial"), false);
    const auto writeCoefficient = [&](double value, int y) {
        m_seismicFont.DrawText(
            dc, x1, y, QStringLiteral("  ") + FormatDouble(QStringLiteral("%g"), std::abs(value)),
            TextAnchor::Left | TextAnchor::Middle, colour, Qt::TransparentMode);
    };
    // A magnitude not above kFloatMin counts as zero, so there is no arrow and no number.
    if (std::abs(m_seismicHorizontal) > kFloatMin) {
        const int top = y0;
        const QPoint right[] = {{x1, top + g / 2}, {x1 - g, top}, {x1 - g, top + g}};
        const QPoint left[] = {{x1 - g, top + g / 2}, {x1, top}, {x1, top + g}};
        // A positive value puts the tip on the right edge; a negative value puts it at x1 - g,
        // pointing left.
        dc.drawPolygon(m_seismicHorizontal > 0 ? right : left, 3);
        writeCoefficient(m_seismicHorizontal, top + g / 2);
    }
    if (std::abs(m_seismicVertical) > kFloatMin) {
        const int top = y1 - g;
        const QPoint up[] = {{x1 - g / 2, top}, {x1 - g, y1}, {x1, y1}};
        const QPoint down[] = {{x1 - g / 2, y1}, {x1 - g, top}, {x1, top}};
        dc.drawPolygon(m_seismicVertical > 0 ? up : down, 3);
        writeCoefficient(m_seismicVertical, top + g / 2);
    }

    // A wave decaying to the right.
    const double step = X / 14.0;
    const double amplitude = Y / 2.0;
    const int ym = (y0 + y1) / 2;
    QPolygon wave;
    double x = x0;
    wave << QPoint(x0, ym);
    // The wave takes fourteen steps of X/14. Each pass adds a point amplitude/i below the midline,
    // then one above, scaled by 0.8 for even i. With amplitude 24 the swings are 24 down, 24 up,
    // 12 down, 9.6 up, 8 down, 8 up.
    for (int i = 1; i <= 7; ++i) {
        x += step;
        wave << QPoint(TruncToInt(x), TruncToInt(ym + amplitude / i));
        x += step;
        const double down = amplitude / i * (i % 2 == 0 ? 0.8 : 1.0);
        wave << QPoint(TruncToInt(x), TruncToInt(ym - down));
    }
    dc.setBrush(Qt::NoBrush);
    dc.drawPolyline(wave);
    dc.restore();
}
