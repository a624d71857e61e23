/*
 * Holds the colour scale of a contour plot and builds its band brushes. SetScheme picks a colour
 * method, end colours and band count from a built-in row. ComputeContourColours then writes
 * m_brushes from m_custom_brushes, from one of three fixed tables, by alternating the two end
 * colours, or by interpolating between them in RGB or HSL, and greys the result when m_grayscale
 * is set. So the scheme or field changes must come before ComputeContourColours, and GetBandBrush
 * only reads what the last computation left.
 */
#include "display/contour_settings.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

const std::array<QBX_Colour, CContourSettings::kDosColourCount> CContourSettings::kDosColours
    = {0x02C0C0C0, 0x0254FCFC, 0x0200A800, 0x02A8A800, 0x02A80000, 0x02A800A8, 0x020000A8};

const std::array<QBX_Colour, CContourSettings::k16ColourCount> CContourSettings::k16Colours
    = {0x000080, 0x0000FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x800000,
       0xFF0000, 0x800080, 0xFF00FF, 0x808000, 0xFFFF00, 0x808080, 0xC0C0C0};

const std::array<QBX_Colour, CContourSettings::kKestrelixColourCount>
    CContourSettings::kKestrelixColours
    = {0xFF0000, 0xFFFF00, 0x64FF64, 0x4C9900, 0x00FFFF, 0x0079FF, 0x0000FF};

namespace {

// Every band colour from the table, cyclically: forwards from the first entry or backwards from
// the last one.
void WalkTable(std::array<ContourBrush, contour::kMaxBands> &brushes,
               std::span<const QBX_Colour> table, bool reversed)
{
    const int size = int(table.size());
    // Fills all 62 brushes, not only the bands in use, wrapping with the modulus. For example, the
    // 7-entry Dos table reversed gives band 0 entry 6, band 6 entry 0 and band 7 entry 6 again.
    // Only the colour changes; style and hatch stay as they were.
    for (int j = 0; j < contour::kMaxBands; ++j) {
        const int k = j % size;
        brushes[j].colour = table[reversed ? size - 1 - k : k];
    }
}

} // namespace

CContourSettings::CContourSettings()
{
    // The name is set first because SetScheme never touches it. The scheme then supplies the
    // method and end colours that ComputeContourColours needs, so the brushes are filled before
    // any use.
    SetSchemeName(contour::kHotToCold, true);
    SetScheme(contour::kSchemeHotToCold);
    ComputeContourColours(false);
    m_number_format = contour::kFormatFixed;
    m_num_places = 3;
    m_legend_placement = contour::kLegendFloating;
}

void CContourSettings::SetScheme(int id)
{
    using namespace contour;
    // Each case sets only the fields its method reads: the distinct tables leave the end colours
    // and m_interpolation as they were, and Alternate leaves m_interpolation as it was.
    switch (id) {
    case kScheme16Colour:
        m_colour_method = kMethodDistinct16;
        m_num_contours = 14;
        break;
    case kSchemeDos:
        m_colour_method = kMethodDistinctDos;
        m_num_contours = 7;
        break;
    case kSchemeHotToCold:
        m_colour_method = kMethodInterpolate;
        m_interpolation = kInterpolateHslObtuse;
        m_min_colour = 0xFF0000;
        m_max_colour = 0x0000FF;
        m_num_contours = 20;
        break;
    case kSchemeHotSpots:
        m_colour_method = kMethodInterpolate;
        m_interpolation = kInterpolateRgb;
        m_min_colour = 0xFFFFFF;
        m_max_colour = 0x0000FF;
        m_num_contours = 24;
        break;
    case kSchemePhotoE:
        m_colour_method = kMethodAlternate;
        m_min_colour = 0xF0FBFF;
        m_max_colour = 0x000000;
        m_num_contours = 10;
        break;
    case kSchemeColdToHot:
        m_colour_method = kMethodInterpolate;
        m_interpolation = kInterpolateHslObtuse;
        m_min_colour = 0x0000FF;
        m_max_colour = 0xFF0000;
        m_num_contours = 20;
        break;
    case kSchemeBlackToWhite:
        m_colour_method = kMethodInterpolate;
        m_interpolation = kInterpolateRgb;
        m_min_colour = 0xFFFFFF;
        m_max_colour = 0x000000;
        m_num_contours = 7;
        break;
    case kSchemeBlackLines:
        m_colour_method = kMethodAlternate;
        m_min_colour = 0x000000;
        m_max_colour = 0x000000;
        m_num_contours = 24;
        break;
    case kSchemeKestrelix:
        m_colour_method = kMethodDistinctKestrelix;
        m_num_contours = 7;
        break;
    default:
        // Returning before the assignment keeps m_scheme_id at the last scheme that was applied.
        return;
    }
    m_scheme_id = id;
}

int CContourSettings::BandCount() const
{
    return std::clamp(m_num_contours, 0, contour::kMaxBands);
}

void CContourSettings::ComputeContourColours(bool reversed)
{
    using namespace contour;
    const int bands = BandCount();
    if (m_use_custom_brushes) {
        // The custom entries are used in turn; the index also starts over at the end of the
        // table, whatever the last index says.
        int k = 0;
        for (int j = 0; j < bands; ++j) {
            // With the default last index 7, k runs 0 to 8 and then starts over, so entries 0 to 8
            // repeat in turn.
            if (k - 1 > m_custom_last_index || k >= kMaxBands)
                k = 0;
            m_brushes[j] = m_custom_brushes[k];
            ++k;
        }
    } else {
        // Style and hatch are reset only on this path and only for the bands in use; custom
        // brushes keep their own.
        for (int j = 0; j < bands; ++j) {
            m_brushes[j].style = ContourBrush::kSolid;
            m_brushes[j].hatch = ContourBrush::kHatchDiagonalCross;
        }
        switch (m_colour_method) {
        case kMethodDistinctDos:
            FillDosColours(reversed);
            break;
        case kMethodDistinct16:
            Fill16Colours();
            break;
        case kMethodDistinctKestrelix:
            FillKestrelixColours(reversed);
            break;
        case kMethodAlternate:
            FillAlternateColours();
            break;
        case kMethodInterpolate:
            // Swapping before and swapping back after lets the interpolators always run from
            // m_min_colour to m_max_colour, while the stored end colours end up as they were.
            if (reversed)
                std::swap(m_min_colour, m_max_colour);
            if (m_interpolation == kInterpolateRgb)
                InterpolateRgb();
            else if (m_interpolation == kInterpolateHslAcute)
                InterpolateHslAcute();
            else if (m_interpolation == kInterpolateHslObtuse)
                InterpolateHslObtuse();
            if (reversed)
                std::swap(m_min_colour, m_max_colour);
            break;
        default:
            break;
        }
    }
    // Greying comes last, so it covers custom brushes and every method alike, but only the bands
    // in use.
    if (m_grayscale) {
        for (int j = 0; j < bands; ++j)
            ToGrey(j);
    }
}

// Each channel steps by (end − start)/n and is truncated; band 0 gets start and band n−1 gets end.
// For Black to White with n = 7, the red step is about −36.43, so bands 1, 3 and 5 get 219, 146
// and 73, and band 6 gets 0. Band 0 is written even when n is 0, and for n over 62 the loop stops
// at band 61 with no end band.
void CContourSettings::InterpolateRgb()
{
    const int n = m_num_contours;
    const QBX_Colour start = m_min_colour;
    const QBX_Colour end = m_max_colour;
    m_brushes[0].colour = start;
    if (n >= 1) {
        const double dr = double(RedOf(end) - RedOf(start)) / n;
        const double dg = double(GreenOf(end) - GreenOf(start)) / n;
        const double db = double(BlueOf(end) - BlueOf(start)) / n;
        for (int j = 1; j <= n - 2 && j < contour::kMaxBands; ++j) {
            const int r = RedOf(start) + int(std::trunc(j * dr));
            const int g = GreenOf(start) + int(std::trunc(j * dg));
            const int b = BlueOf(start) + int(std::trunc(j * db));
            // Only the inner bands carry the kPaletteRelative flag; the two end bands keep the end
            // colours exactly as given.
            m_brushes[j].colour = MakeColour(r, g, b) | kPaletteRelative;
        }
    }
    if (n >= 1 && n <= contour::kMaxBands)
        m_brushes[n - 1].colour = end;
}

void CContourSettings::InterpolateHsl(bool acute)
{
    const int n = m_num_contours;
    const QBX_Colour start = m_min_colour;
    const QBX_Colour end = m_max_colour;
    double h0 = 0, s0 = 0, l0 = 0, h1 = 0, s1 = 0, l1 = 0;
    RgbToHsl(start, h0, s0, l0);
    RgbToHsl(end, h1, s1, l1);

    // Hue is handled as a fraction of the colour circle, with 1.0 a full turn, as the 1.0 −
    // distance step shows.
    const double delta = h1 - h0;
    double direction = delta >= 0 ? 1.0 : -1.0;
    double distance = std::abs(delta);
    // Acute takes the shorter way round the colour circle, obtuse the longer.
    if (acute ? distance > 0.5 : distance < 0.5) {
        direction = -direction;
        distance = 1.0 - distance;
    }

    m_brushes[0].colour = start;
    if (n >= 1) {
        const double hueStep = direction * distance / n;
        const double saturationStep = (s1 - s0) / n;
        const double lightnessStep = (l1 - l0) / n;
        for (int j = 1; j <= n - 2 && j < contour::kMaxBands; ++j) {
            double h = h0 + j * hueStep;
            if (h < 1.0)
                h += 1.0;
            if (h > 1.0)
                h -= 1.0;
            const double s = s0 + j * saturationStep;
            const double l = l0 + j * lightnessStep;
            m_brushes[j].colour = HslToRgb(h, s, l) | kPaletteRelative;
        }
    }
    if (n >= 1 && n <= contour::kMaxBands)
        m_brushes[n - 1].colour = end;
}

void CContourSettings::FillDosColours(bool reversed)
{
    WalkTable(m_brushes, kDosColours, reversed);
}

void CContourSettings::Fill16Colours()
{
    WalkTable(m_brushes, k16Colours, false);
}

void CContourSettings::FillKestrelixColours(bool reversed)
{
    WalkTable(m_brushes, kKestrelixColours, reversed);
}

void CContourSettings::FillAlternateColours()
{
    // Even bands get m_min_colour and odd bands get m_max_colour over all 62 brushes, so Black
    // Lines gives every band black.
    for (int j = 0; j < contour::kMaxBands; ++j)
        m_brushes[j].colour = j % 2 == 0 ? m_min_colour : m_max_colour;
}

void CContourSettings::ToGrey(int band)
{
    if (band < 0 || band >= contour::kMaxBands)
        return;
    const QBX_Colour colour = m_brushes[band].colour;
    // The weights add up to 1, so the truncated sum stays within 0..255. Multiplying by 0x010101
    // copies it into all three bytes, so 128 becomes 0x808080.
    const int grey
        = int(std::trunc(0.30 * RedOf(colour) + 0.59 * GreenOf(colour) + 0.11 * BlueOf(colour)))
        & 0xFF;
    m_brushes[band].colour = QBX_Colour(grey) * 0x010101u;
}

void CContourSettings::ToValueGreys()
{
    // Both ends stay clear of the white paper and of black lines and texts.
    constexpr double kLightest = 225.0;
    constexpr double kDarkest = 25.0;
    const int bands = BandCount();
    for (int j = 0; j < bands; ++j) {
        // For example, 5 bands give shares 0, 0.25, 0.5, 0.75 and 1, so greys 225, 175, 125, 75
        // and 25; a single band gets 225.
        const double share = bands > 1 ? double(j) / (bands - 1) : 0.0;
        const int grey = int(std::lround(kLightest - (kLightest - kDarkest) * share));
        m_brushes[j].colour = QBX_Colour(grey) * 0x010101u;
        m_brushes[j].style = ContourBrush::kSolid;
    }
}

void CContourSettings::SetOutOfRangeColours(bool belowOn, bool aboveOn, bool betweenOn,
                                            QBX_Colour below, QBX_Colour above, QBX_Colour between)
{
    m_below_min_on = belowOn;
    m_above_max_on = aboveOn;
    m_between_fill_on = betweenOn;
    m_below_min_colour = below;
    m_above_max_colour = above;
    m_between_fill_colour = between;
}

void CContourSettings::SetSchemeName(const QString &name, bool builtIn)
{
    m_scheme_name = name;
    m_scheme_is_built_in = builtIn;
}

void CContourSettings::SetDataRange(double a, double b)
{
    if (m_lock_range)
        return;
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
}

void CContourSettings::ResetRange()
{
    if (m_lock_range)
        return;
    m_minimum = DBL_MAX;
    m_maximum = DBL_MAX;
}

void CContourSettings::ComputeIntervalFromRange()
{
    // For example, a range of 0..10 with 20 contours gives 0.5; with no contours the interval
    // stays as it was.
    if (m_num_contours >= 1)
        m_interval = (m_maximum - m_minimum) / m_num_contours;
}

void CContourSettings::ComputeMaximumFromInterval()
{
    // This is the inverse of ComputeIntervalFromRange: minimum 0, 20 contours and the default
    // interval 0.25 give a maximum of 5.
    m_maximum = m_num_contours * m_interval + m_minimum;
}

QString CContourSettings::GetLegendNumberFormat() const
{
    // The places come from the settings tree; keep the format within what printf takes.
    const int places = std::clamp(m_num_places, 0, 30);
    if (m_number_format == contour::kFormatExponential)
        return QStringLiteral("%.%1e").arg(places);
    if (m_number_format == contour::kFormatFixed)
        return QStringLiteral("%.%1f").arg(places);
    return QStringLiteral("%g");
}

void CContourSettings::SetNumberFormat(int id)
{
    if (id == contour::kFormatExponential || id == contour::kFormatFixed)
        m_number_format = id;
}

QBX_Colour CContourSettings::MinColourForDisplay() const
{
    // For Alternate and Interpolate the swatches show the stored end colours, not the brushes,
    // which may be reversed or greyed.
    switch (m_colour_method) {
    case contour::kMethodDistinctDos:
        return kDosColours.front();
    case contour::kMethodDistinct16:
        return k16Colours.front();
    case contour::kMethodDistinctKestrelix:
        return kKestrelixColours.front();
    default:
        return m_min_colour;
    }
}

QBX_Colour CContourSettings::MaxColourForDisplay() const
{
    switch (m_colour_method) {
    case contour::kMethodDistinctDos:
        return kDosColours.back();
    case contour::kMethodDistinct16:
        return k16Colours.back();
    case contour::kMethodDistinctKestrelix:
        return kKestrelixColours.back();
    default:
        return m_max_colour;
    }
}

const ContourBrush &CContourSettings::GetBandBrush(int band) const
{
    if (band < 0 || band >= contour::kMaxBands)
        return m_brushes[0];
    return m_brushes[band];
}
