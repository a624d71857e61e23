/*
 * Reads and derives the quantities of one slip surface's slices from parallel arrays, some indexed
 * by boundary and some by slice. It also turns them into chart points, export tables, a per-slice
 * report and base polylines. GetValue is the hub: it reads raw arrays through bounds-checked
 * accessors and derives the rest (angles, stresses, mobilized and seismic forces), returning
 * DBL_MAX wherever data is missing. The text and plot routines read their values through it.
 * GetLastIndex and GetPlotPoint give each quantity an index range and a horizontal position chosen
 * by the quantity's class. PickSlice sets the 1-based selectedSlice, which GetSelectedSliceBox and
 * GetSliceText read back as slice index selectedSlice - 1.
 */
#include "slope/slice_data.h"

#include "slope/slope_codes.h"
#include "slope/slope_titles.h"
#include "slope/tarno_results.h"

#include <algorithm>
#include <cmath>

using namespace SlopeCode;

namespace {
// Converts radians to degrees (180 / pi); used for the stored friction angle and for the atan2
// results below.
constexpr double kDegreesPerRadian = 57.29577951308232;
} // namespace

// A negative or out-of-range index yields DBL_MAX, the same "no value" marker that GetValue tests
// for, so callers never read past the array.
double CSliceData::BoundaryValue(const std::vector<double> &values, int i) const
{
    return i >= 0 && i < int(values.size()) ? values[i] : DBL_MAX;
}

// Behaves exactly like BoundaryValue; the name only marks that i counts slices, from 0 to n - 1.
double CSliceData::SliceValue(const std::vector<double> &values, int i) const
{
    return i >= 0 && i < int(values.size()) ? values[i] : DBL_MAX;
}

// Horizontal width of slice i, between boundaries i and i + 1; DBL_MAX unless both boundaries
// exist. With boundaryX {0, 2, 5}, Width(1) is 3 and Width(2) is DBL_MAX.
double CSliceData::Width(int i) const
{
    if (i < 0 || i + 1 >= int(boundaryX.size()))
        return DBL_MAX;
    return boundaryX[i + 1] - boundaryX[i];
}

// Straight-line length of slice i's base, from (boundaryX[i], baseY[i]) to the next boundary's
// base point; a run of 3 with a rise of 4 gives 5. Both arrays must hold index i + 1.
double CSliceData::BaseLength(int i) const
{
    if (i < 0 || i + 1 >= int(boundaryX.size()) || i + 1 >= int(baseY.size()))
        return DBL_MAX;
    const double rise = baseY[i + 1] - baseY[i];
    const double run = boundaryX[i + 1] - boundaryX[i];
    return std::sqrt(rise * rise + run * run);
}

// Index i counts slices or boundaries depending on the quantity. Each derived case tests every
// operand with unset first, so one missing input makes the result DBL_MAX instead of arithmetic on
// DBL_MAX.
double CSliceData::GetValue(int id, int i) const
{
    const auto unset = [](double v) { return v == DBL_MAX; };
    switch (id) {
    case kBaseY:
        return BoundaryValue(baseY, i);
    case kTopY:
        return BoundaryValue(topY, i);
    case kThrustLine:
        return BoundaryValue(thrustLine, i);
    case kFrictionalStrength:
        return SliceValue(frictionalStrength, i);
    case kCohesiveStrength:
    // Both ids read the same cohesive-strength array.
    case kBaseCohesion:
        return SliceValue(cohesiveStrength, i);
    case kBaseNormalForce:
        return SliceValue(baseNormalForce, i);
    case kBaseFrictionAngle: {
        const double phi = SliceValue(baseFrictionAngle, i);
        // Stored in radians and returned in degrees, e.g. 0.5236 rad gives about 30.
        return unset(phi) ? DBL_MAX : phi * kDegreesPerRadian;
    }
    case kInterSliceNormal:
        return BoundaryValue(interSliceNormal, i);
    case kInterSliceShear:
        return BoundaryValue(interSliceShear, i);
    case kSliceWeight:
        return SliceValue(sliceWeight, i);
    case kPorePressure:
        return SliceValue(porePressure, i);
    case kMAlpha:
        return SliceValue(mAlpha, i);
    case kBaseAngle: {
        const double w = Width(i);
        if (unset(w) || i + 1 >= int(baseY.size()))
            return DBL_MAX;
        // Base inclination in degrees, positive where the base rises with x; a rise of 1 over a
        // width of 1 gives 45.
        return kDegreesPerRadian * std::atan2(baseY[i + 1] - baseY[i], w);
    }
    case kShearStrength: {
        const double c = SliceValue(cohesiveStrength, i), f = SliceValue(frictionalStrength, i);
        return unset(c) || unset(f) ? DBL_MAX : c + f;
    }
    case kMobilizedShear: {
        const double c = SliceValue(cohesiveStrength, i), f = SliceValue(frictionalStrength, i);
        // Strength divided by the factor of safety, e.g. a strength of 30 with a factor of safety
        // of 1.5 gives 20.
        return unset(c) || unset(f) ? DBL_MAX : (c + f) / factorOfSafety;
    }
    case kBaseNormalStress: {
        const double n = SliceValue(baseNormalForce, i), l = BaseLength(i);
        if (unset(n) || unset(l))
            return DBL_MAX;
        // Force per unit length of base; a base shorter than FLT_MIN returns the force itself
        // rather than dividing by nearly zero.
        return std::fabs(l) < FLT_MIN ? n : n / l;
    }
    case kInterSliceResultant: {
        const double e = BoundaryValue(interSliceNormal, i), x = BoundaryValue(interSliceShear, i);
        // Magnitude of the inter-slice force from its normal and shear components at boundary i.
        return unset(e) || unset(x) ? DBL_MAX : std::sqrt(e * e + x * x);
    }
    case kWeightPerWidth: {
        const double w = SliceValue(sliceWeight, i), b = Width(i);
        return unset(w) || unset(b) ? DBL_MAX : w / b;
    }
    case kHorizontalSeismic: {
        const double w = SliceValue(sliceWeight, i);
        return unset(w) ? DBL_MAX : w * kh;
    }
    case kVerticalSeismic: {
        const double w = SliceValue(sliceWeight, i);
        return unset(w) ? DBL_MAX : w * kv;
    }
    case kResultantSeismic: {
        const double w = SliceValue(sliceWeight, i);
        // Magnitude of the combined seismic force; a weight of 100 with kh 0.3 and kv 0.4 gives
        // sqrt(40² + 30²) = 50.
        return unset(w) ? DBL_MAX : std::sqrt((w * kv) * (w * kv) + (w * kh) * (w * kh));
    }
    case kHorizontalSeismicPerWidth: {
        const double w = SliceValue(sliceWeight, i), b = Width(i);
        return unset(w) || unset(b) ? DBL_MAX : w * kh / b;
    }
    case kInterSliceAngle: {
        const double e = BoundaryValue(interSliceNormal, i), x = BoundaryValue(interSliceShear, i);
        if (unset(e) || unset(x))
            return DBL_MAX;
        // atan2 gives -180..180. Folding by 180 keeps the result in -90..90, so a force with a
        // negative normal component reports the same line angle; e.g. 135 becomes -45.
        double angle = kDegreesPerRadian * std::atan2(x, e);
        if (angle < -90)
            angle += 180;
        else if (angle > 90)
            angle -= 180;
        return angle;
    }
    case kBaseShearForce: {
        const double c = SliceValue(cohesiveStrength, i), f = SliceValue(frictionalStrength, i);
        const double l = BaseLength(i);
        if (unset(c) || unset(f) || unset(l))
            return DBL_MAX;
        const double mobilized = (c + f) / factorOfSafety;
        // Mobilized shear stress times base length; a degenerate base falls back to the stress
        // itself, as kBaseNormalStress does.
        return std::fabs(l) < FLT_MIN ? mobilized : mobilized * l;
    }
    // The left side of slice i is boundary i and its right side is boundary i + 1, so these cases
    // delegate to the boundary quantities with a shifted index.
    case kLeftNormal:
        return GetValue(kInterSliceNormal, i);
    case kLeftShear:
        return GetValue(kInterSliceShear, i);
    case kLeftResultant:
        return GetValue(kInterSliceResultant, i);
    case kLeftAngle:
        return GetValue(kInterSliceAngle, i);
    case kRightNormal:
        return GetValue(kInterSliceNormal, i + 1);
    case kRightShear:
        return GetValue(kInterSliceShear, i + 1);
    case kRightResultant:
        return GetValue(kInterSliceResultant, i + 1);
    case kRightAngle:
        return GetValue(kInterSliceAngle, i + 1);
    case kSliceWidth:
        return Width(i);
    case kBaseLength:
        return BaseLength(i);
    case kPositivePorePressure: {
        const double u = SliceValue(porePressure, i);
        // Splits pore pressure by sign: this case keeps the positive part, the next keeps the
        // negative part (suction), and each gives 0 for the other sign.
        return unset(u) ? DBL_MAX : (u > 0 ? u : 0.0);
    }
    case kMatricSuction: {
        const double u = SliceValue(porePressure, i);
        return unset(u) ? DBL_MAX : (u < 0 ? u : 0.0);
    }
    default:
        return DBL_MAX;
    }
}

// Highest valid index for the quantity's class with b boundaries: b - 1 for boundary quantities, b
// - 2 for slice quantities and b - 3 for class none. Any other class gives -1, so loops over
// 0..last run zero times. For example, 5 boundaries give 4, 3 and 2.
int CSliceData::GetLastIndex(int id) const
{
    const int b = int(boundaryX.size());
    switch (GetSliceQuantityClass(id)) {
    case kClassNone:
        return b - 3;
    case kClassPerSlice:
        return b - 2;
    case kClassPerBoundary:
        return b - 1;
    default:
        return -1;
    }
}

// Fills value from GetValue and position from the axis and the quantity's class.
bool CSliceData::GetPlotPoint(int id, int axis, int i, double &value, double &position) const
{
    value = GetValue(id, i);
    position = DBL_MAX;
    const int b = int(boundaryX.size());
    const auto x = [&](int k) { return boundaryX[k]; };
    switch (GetSliceQuantityClass(id)) {
    case kClassNone:
        // Class-none points sit at the inner boundaries i + 1, measured from boundary 1 on the
        // distance axis; that origin needs boundary 1 to exist, so fewer than two boundaries are
        // rejected.
        if (i + 1 >= b || i + 1 < 0 || (axis == kAxisDistance && b < 2))
            return false;
        if (axis == kAxisDistance)
            position = x(i + 1) - x(1);
        else if (axis == kAxisX)
            position = x(i + 1);
        break;
    case kClassPerSlice:
        if (i < 0 || i + 1 >= b)
            return false;
        if (axis == kAxisDistance)
            position = (x(i) + x(i + 1)) / 2 - (x(0) + x(1)) / 2;
        else if (axis == kAxisSliceNumber)
            position = i + 1;
        else if (axis == kAxisX)
            position = (x(i) + x(i + 1)) / 2;
        break;
    case kClassPerBoundary:
        if (i < 0 || i >= b)
            return false;
        if (axis == kAxisDistance)
            position = x(i) - x(0);
        else if (axis == kAxisX)
            position = x(i);
        break;
    }
    // An axis that the class does not handle leaves position at DBL_MAX; value is then blanked
    // too, so callers see both unset.
    if (position == DBL_MAX)
        value = DBL_MAX;
    return position != DBL_MAX;
}

// On a size mismatch the outputs are left untouched, so callers must initialise them first.
void CSliceData::GetIntercepts(CGeoPoint &intercept1, CGeoPoint &intercept2) const
{
    if (boundaryX.size() != topY.size() || boundaryX.size() < 2)
        return;
    intercept1 = {boundaryX.front(), topY.front()};
    intercept2 = {boundaryX.back(), topY.back()};
}

// Stores the 1-based number of the slice whose column contains (x, y); selectedSlice is unchanged
// on a miss. n is clamped by all three arrays so that index i + 1 stays in range in each.
bool CSliceData::PickSlice(double x, double y, bool requireValues)
{
    if (requireValues && !HasValues())
        return false;
    const int n = std::min({GetNumSlices(), int(baseY.size()) - 1, int(topY.size()) - 1});
    for (int i = 0; i < n; ++i) {
        // The scan runs left to right and returns on the first hit, so a point on a shared
        // boundary picks the lower-numbered slice.
        if (x < boundaryX[i] || x > boundaryX[i + 1])
            continue;
        // The vertical test uses a box spanned by the lowest and highest of these corner values,
        // not the exact quadrilateral of the slice.
        const double low = std::min({baseY[i], baseY[i + 1], topY[i + 1]});
        const double high = std::max({baseY[i], topY[i], topY[i + 1]});
        if (y >= low && y <= high) {
            selectedSlice = i + 1;
            return true;
        }
    }
    return false;
}

bool CSliceData::GetSelectedSliceBox(CGeoPoint &topLeft, CGeoPoint &bottomRight) const
{
    const int i = selectedSlice;
    // Slice number i lies between boundaries i - 1 and i, so both arrays must hold index i.
    if (i < 1 || i > GetNumSlices() || i >= int(topY.size()) || i >= int(baseY.size()))
        return false;
    double left = boundaryX[i - 1], right = boundaryX[i];
    double top = std::max(topY[i - 1], topY[i]);
    double bottom = std::min(baseY[i - 1], baseY[i]);
    // The swaps keep topLeft left of and above bottomRight even when x decreases or a top value
    // lies below a base value.
    if (left > right)
        std::swap(left, right);
    if (top < bottom)
        std::swap(top, bottom);
    topLeft = {left, top};
    bottomRight = {right, bottom};
    return true;
}

QString CSliceData::GetInterceptText() const
{
    // Both points start at (0, 0), so the text shows zeros when GetIntercepts writes nothing.
    CGeoPoint a {0, 0}, b {0, 0};
    GetIntercepts(a, b);
    return QString::asprintf("Surface_Intercept_1\t%g\t%g\nSurface_Intercept_2\t%g\t%g\n", a.x, a.y,
                             b.x, b.y);
}

// Builds tab-separated rows. kAllSliceData gives one row per slice: distance, x, slice number and
// every per-slice quantity in kSlopeQuantityList order. kAllInterSliceData does the same per
// boundary. Any other quantity gives position and value against axis, plus the secondary quantity
// when asked.
QString CSliceData::GetTableText(int quantity, int axis, bool useSecondary, int secondary) const
{
    QString text;
    if (quantity == kAllSliceData) {
        const int last = GetLastIndex(kSliceWeight);
        for (int i = 0; i <= last; ++i) {
            double value, position;
            GetPlotPoint(kSliceWeight, kAxisDistance, i, value, position);
            text += QString::asprintf("%g\t", position);
            GetPlotPoint(kSliceWeight, kAxisX, i, value, position);
            text += QString::asprintf("%g\t", position);
            text += QString::asprintf("%d\t", i + 1);
            for (int id : kSlopeQuantityList) {
                if (GetSliceQuantityClass(id) == kClassPerSlice)
                    text += QString::asprintf("%g\t", GetValue(id, i));
            }
            text += QLatin1Char('\n');
        }
        return text;
    }
    if (quantity == kAllInterSliceData) {
        const int last = GetLastIndex(kInterSliceNormal);
        for (int i = 0; i <= last; ++i) {
            // last is never above boundaryX.size() - 1, so this direct indexing stays in range.
            text += QString::asprintf("%g\t%g\t", boundaryX[i] - boundaryX[0], boundaryX[i]);
            for (int id : kSlopeQuantityList) {
                if (GetSliceQuantityClass(id) == kClassPerBoundary)
                    text += QString::asprintf("%g\t", GetValue(id, i));
            }
            text += QLatin1Char('\n');
        }
        return text;
    }
    const int last = GetLastIndex(quantity);
    for (int i = 0; i <= last; ++i) {
        double value, position;
        // A position the axis cannot give is printed as the DBL_MAX number itself.
        GetPlotPoint(quantity, axis, i, value, position);
        if (useSecondary)
            text += QString::asprintf("%g\t%g\t%g\n", position, value, GetValue(secondary, i));
        else
            text += QString::asprintf("%g\t%g\n", position, value);
    }
    return text;
}

// Report of the selected slice: a header with number, method name and factor of safety, then one
// name, value and unit line per quantity in kSlopeSliceTextList. Fields are separated by tabs or
// by spaces, and the text is empty with no selection.
QString CSliceData::GetSliceText(const CTarnoResults &results, bool tabbed) const
{
    const int number = selectedSlice;
    if (number < 1)
        return {};
    QString text = QString::asprintf(tabbed ? "Slice number:\t%d" : "Slice number: %d", number);
    text += tabbed ? QStringLiteral("\t") : QStringLiteral(" ");
    text += QLatin1Char('(') + results.GetMethodName(method) + QStringLiteral(")\r\n");
    text += QString::asprintf(tabbed ? "Factor of safety:\t%g" : "Factor of safety: %g",
                              factorOfSafety);
    // Seismic lines are dropped when both coefficients are zero, and the thrust line when the
    // method has none.
    const bool seismic = kh != 0 || kv != 0;
    for (int id : kSlopeSliceTextList) {
        if (id == kThrustLine && !results.HasLineOfThrust(method))
            continue;
        if ((id == kHorizontalSeismic || id == kVerticalSeismic || id == kResultantSeismic)
            && !seismic)
            continue;
        const QString name = results.GetSliceDataTitle(id, false, true);
        const QString unit = results.GetSliceDataTitle(id, true, false);
        // selectedSlice is 1-based while GetValue indices start at 0.
        const QString value = QString::asprintf("%g", GetValue(id, number - 1));
        text += QStringLiteral("\r\n") + name
            + (tabbed ? QStringLiteral(":\t") : QStringLiteral(": ")) + value
            + (tabbed ? QStringLiteral("\t") : QStringLiteral(" ")) + unit;
    }
    return text;
}

std::vector<CGeoPoint> CSliceData::GetBasePolyline() const
{
    std::vector<CGeoPoint> points;
    const int n = int(std::min(boundaryX.size(), baseY.size()));
    for (int i = 0; i < n; ++i) {
        // Boundary 0 is always kept; a later boundary is kept only when flagged, and a missing
        // flag counts as false.
        const bool vertex = i < int(surfaceVertex.size()) && surfaceVertex[i];
        if (i == 0 || vertex)
            points.push_back({boundaryX[i], baseY[i]});
    }
    return points;
}

std::vector<CGeoPoint> CSliceData::GetAllBasePoints() const
{
    std::vector<CGeoPoint> points;
    const int n = int(std::min(boundaryX.size(), baseY.size()));
    for (int i = 0; i < n; ++i)
        points.push_back({boundaryX[i], baseY[i]});
    return points;
}
