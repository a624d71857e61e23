// The colour scale of a results view: how the values of the contoured quantity become band
// colours (mode, number of bands, range, scheme and colour generation) and how the legend shows
// the numbers. ComputeContourColours fills the band brushes that the band drawing and the legend
// use.
#pragma once

#include "display/contour_brush.h"

#include <QString>

#include <array>
#include <cfloat>

namespace contour {

// Contour modes.
constexpr int kModeOff = 6034;
constexpr int kModeLines = 6035;
constexpr int kModeFilled = 6036;
constexpr int kModeFilledWithLines = 6037;
constexpr int kModeMaterials = 8108;

// Colour generation methods (6037 here is not the contour mode of the same number).
constexpr int kMethodDistinctDos = 6037;
constexpr int kMethodInterpolate = 6038;
constexpr int kMethodAlternate = 6039;
constexpr int kMethodDistinct16 = 6040;
constexpr int kMethodDistinctKestrelix = 6041;

// Interpolations.
constexpr int kInterpolateRgb = 6042;
constexpr int kInterpolateHslAcute = 6043;
constexpr int kInterpolateHslObtuse = 6044;

// Built-in scheme ids.
constexpr int kScheme16Colour = 6045;
constexpr int kSchemeNone = 6046;
constexpr int kSchemeDos = 6047;
constexpr int kSchemeHotToCold = 6048;
constexpr int kSchemeHotSpots = 6049;
constexpr int kSchemePhotoE = 6050;
constexpr int kSchemeColdToHot = 6051;
constexpr int kSchemeBlackToWhite = 8001;
constexpr int kSchemeBlackLines = 8002;
constexpr int kSchemeKestrelix = 8003;

// Range modes.
constexpr int kRangeAutoStage = 8120;
constexpr int kRangeAutoAllStages = 8121;
constexpr int kRangeCustom = 8122;

// Range consistency between stages.
constexpr int kRangeConsistent = 8105;
constexpr int kRangeEachStage = 8106;

// Legend placement.
constexpr int kLegendFloating = 9160;
constexpr int kLegendTopLeft = 9161;
constexpr int kLegendBottomLeft = 9162;
constexpr int kLegendTopRight = 9163;
constexpr int kLegendBottomRight = 9164;

// Legend number formats.
constexpr int kFormatExponential = 12141;
constexpr int kFormatFixed = 12142;

// Size of the brush tables; at most this many bands get a brush.
constexpr int kMaxBands = 62;

inline const QString kHotToCold = QStringLiteral("Hot to Cold");

} // namespace contour

class CContourSettings
{
public:
    static constexpr int kDosColourCount = 7;
    static constexpr int k16ColourCount = 14;
    static constexpr int kKestrelixColourCount = 7;
    static const std::array<QBX_Colour, kDosColourCount> kDosColours;
    static const std::array<QBX_Colour, k16ColourCount> k16Colours;
    static const std::array<QBX_Colour, kKestrelixColourCount> kKestrelixColours;

    CContourSettings();

    // Applies a row of the built-in scheme table; 6046 and unknown ids change nothing. The scheme
    // name is left alone and no colours are computed.
    void SetScheme(int id);
    // The option dialogs know the same step by this name.
    void ApplyScheme(int id) { SetScheme(id); }

    // Fills m_brushes from the custom brushes or the colour method; reversed runs the distinct
    // tables backwards and exchanges the two end colours of an interpolation.
    void ComputeContourColours(bool reversed);
    // Turns one computed band colour into grey (bands 0..61).
    void ToGrey(int band);
    // Gives the bands plain greys that darken one step a band from the lowest value up, for
    // pictures in black and white: a colour's own grey may rise and fall along the scale.
    void ToValueGreys();

    void SetOutOfRangeColours(bool belowOn, bool aboveOn, bool betweenOn, QBX_Colour below,
                              QBX_Colour above, QBX_Colour between);
    bool IsBelowMinOn() const { return m_below_min_on; }
    bool IsAboveMaxOn() const { return m_above_max_on; }
    bool IsBetweenFillOn() const { return m_between_fill_on; }

    void SetSchemeName(const QString &name, bool builtIn);
    QString GetSchemeName() const { return m_scheme_name; }
    bool IsSchemeBuiltIn() const { return m_scheme_is_built_in; }

    // The range setters change nothing while the range is locked.
    void SetDataRange(double a, double b);
    void ResetRange();
    void ComputeIntervalFromRange();
    void ComputeMaximumFromInterval();
    void SetInterval(double interval) { m_interval = interval; }
    // The option dialogs' names of the two steps above.
    void ComputeInterval() { ComputeIntervalFromRange(); }
    void ComputeMaxFromInterval() { ComputeMaximumFromInterval(); }

    // A printf format for legend numbers: "%.Ne", "%.Nf" (N decimal places) or "%g".
    QString GetLegendNumberFormat() const;
    // Accepts only 12141 and 12142.
    void SetNumberFormat(int id);
    void SetNumPlaces(int places) { m_num_places = places; }
    void SetLegendPlacement(int placement) { m_legend_placement = placement; }
    int GetLegendPlacement() const { return m_legend_placement; }
    bool IsLegendLinesForLineContours() const { return m_legend_lines_for_line_contours; }
    void SetLegendLinesForLineContours(bool on) { m_legend_lines_for_line_contours = on; }
    bool IsLegendAutoWidth() const { return m_legend_auto_width; }

    // The colours of the two swatches of the contour options: the ends of a distinct table, or
    // the two end colours.
    QBX_Colour MinColourForDisplay() const;
    QBX_Colour MaxColourForDisplay() const;
    QBX_Colour GetMinimumColour() const { return MinColourForDisplay(); }
    QBX_Colour GetMaximumColour() const { return MaxColourForDisplay(); }

    // The brush of a band; band 0's brush for a band outside the table.
    const ContourBrush &GetBandBrush(int band) const;

    bool m_invert_legend_slots = false;
    int m_legend_placement = contour::kLegendFloating;
    QBX_Colour m_below_min_colour = 0x00FF00;
    QBX_Colour m_above_max_colour = 0xFFFF00;
    QBX_Colour m_between_fill_colour = 0x0000FF;
    bool m_below_min_on = false;
    bool m_above_max_on = false;
    bool m_between_fill_on = false;
    int m_num_places = 3;
    int m_number_format = contour::kFormatFixed;
    int m_range_mode = contour::kRangeAutoStage;
    int m_custom_last_index = 7;
    bool m_range_by_interval = false;
    double m_interval = 0.25;
    QString m_scheme_name = contour::kHotToCold;
    bool m_scheme_is_built_in = true;
    bool m_use_custom_brushes = false;
    bool m_grayscale = false;
    bool m_exponential_legend = false;
    int m_range_consistency = contour::kRangeConsistent;
    bool m_lock_range = false;
    bool m_custom_colours = false;
    int m_scheme_id = contour::kSchemeHotToCold;
    int m_contour_mode = contour::kModeFilled;
    int m_num_contours = 20;
    int m_colour_method = contour::kMethodInterpolate;
    int m_interpolation = contour::kInterpolateHslObtuse;
    QBX_Colour m_min_colour = 0xFF0000;
    QBX_Colour m_max_colour = 0x0000FF;
    double m_minimum = DBL_MAX;
    double m_maximum = DBL_MAX;
    std::array<ContourBrush, contour::kMaxBands> m_brushes {};
    std::array<ContourBrush, contour::kMaxBands> m_custom_brushes {};
    bool m_legend_lines_for_line_contours = false;
    bool m_legend_auto_width = true;

private:
    // The number of bands that get a brush: m_num_contours kept within 0..62.
    int BandCount() const;
    void InterpolateRgb();
    void InterpolateHslAcute() { InterpolateHsl(true); }
    void InterpolateHslObtuse() { InterpolateHsl(false); }
    void InterpolateHsl(bool acute);
    void FillDosColours(bool reversed);
    void Fill16Colours();
    void FillKestrelixColours(bool reversed);
    void FillAlternateColours();
};
