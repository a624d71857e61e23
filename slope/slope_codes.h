// Numbers with a fixed meaning across the slope-stability results: entity level and kind, slice
// quantity ids and their classes, surface filter modes, query kinds and method limits.
#pragma once

namespace SlopeCode {

constexpr int kMaxMethods = 10;
constexpr double kNoSurface = -1000.0; // factor of safety of a grid point without any surface

constexpr int kResultsLevel = 6070;
// Wedge queries are picked above the model's boundaries (6074), which their slip lines often
// follow: a right click on a query the user placed offers that query's commands.
constexpr int kWedgePickLevel = 6078;
constexpr int kContourLevel = 4040;
constexpr int kResultsKind = 8200;
constexpr int kResultsExtentsClass = 53;
constexpr int kContextMenuResource = 6011;
constexpr int kContextMenuPopup = 20; // "TarnoContours"

// Slice quantity classes.
constexpr int kClassNone = 9140;
constexpr int kClassPerSlice = 9141;
constexpr int kClassPerBoundary = 9142;

// Slice table selections of the exports.
constexpr int kAllAxes = 9080;
constexpr int kAllSliceData = 9082;
constexpr int kAllInterSliceData = 9083;

// Horizontal axes.
constexpr int kAxisDistance = 9090;
constexpr int kAxisSliceNumber = 9091;
constexpr int kAxisX = 9092;

// Slice quantities.
constexpr int kBaseY = 9097;
constexpr int kTopY = 9098;
constexpr int kThrustLine = 9099;
constexpr int kFrictionalStrength = 9100;
constexpr int kCohesiveStrength = 9101;
constexpr int kBaseNormalForce = 9102;
constexpr int kBaseFrictionAngle = 9103;
constexpr int kInterSliceNormal = 9104;
constexpr int kInterSliceShear = 9105;
constexpr int kSliceWeight = 9106;
constexpr int kPorePressure = 9107;
constexpr int kMAlpha = 9108;
constexpr int kBaseAngle = 9109;
constexpr int kShearStrength = 9110;
constexpr int kMobilizedShear = 9111;
constexpr int kBaseNormalStress = 9112;
constexpr int kBaseCohesion = 9113;
constexpr int kInterSliceResultant = 9114;
constexpr int kWeightPerWidth = 9115;
constexpr int kHorizontalSeismic = 9116;
constexpr int kVerticalSeismic = 9117;
constexpr int kResultantSeismic = 9118;
constexpr int kHorizontalSeismicPerWidth = 9119;
constexpr int kInterSliceAngle = 9120;
constexpr int kBaseShearForce = 9121;
constexpr int kLeftNormal = 9122;
constexpr int kRightNormal = 9123;
constexpr int kLeftShear = 9124;
constexpr int kRightShear = 9125;
constexpr int kLeftResultant = 9126;
constexpr int kRightResultant = 9127;
constexpr int kLeftAngle = 9128;
constexpr int kRightAngle = 9129;
constexpr int kSliceWidth = 9130;
constexpr int kBaseLength = 9131;
constexpr int kPositivePorePressure = 9132;
constexpr int kMatricSuction = 9133;

// Factor of safety along the slope.
constexpr int kSFAlongLeft = 9150;
constexpr int kSFAlongRight = 9151;
constexpr int kSFAlongBoth = 9152;

// Charts of the probabilistic samples.
constexpr int kProbScatter = 9156;
constexpr int kProbCumulative = 9157;
constexpr int kProbPercentOfRange = 9159;
constexpr int kProbHistogram = 9160;

constexpr bool IsSFAlongSlopeChart(int kind)
{
    return kind >= kSFAlongLeft && kind <= kSFAlongBoth;
}
constexpr bool IsProbChart(int kind)
{
    return kind == kProbScatter || kind == kProbCumulative || kind == kProbPercentOfRange
        || kind == kProbHistogram;
}
// A chart of slice data has the kind of its primary quantity.
constexpr bool IsSliceDataChart(int kind)
{
    return kind >= kBaseY && kind <= kMatricSuction;
}
// The charts of slope results, shown by the strength-reduction chart window.
constexpr bool IsSlopeChart(int kind)
{
    return IsSFAlongSlopeChart(kind) || IsProbChart(kind) || IsSliceDataChart(kind);
}

// Surface filter modes.
constexpr int kFilterAll = 9201;
constexpr int kFilterLowest = 9202;
constexpr int kFilterErrorCode = 9203;
constexpr int kFilterRange = 9204;
constexpr int kFilterBelow = 9205;

// Query kinds of the drawing and iteration.
constexpr int kQueryTemporary = 1;
constexpr int kQueryQuery = 16;
constexpr int kQueryMarked = 256;
constexpr int kQueryGlobalMinimum = 4096;
constexpr int kQueryGlobalMinimumMarked = 65536;

// Data-tip modes of the view that the slope results read.
constexpr int kDataTipMaximum = 118;

} // namespace SlopeCode
