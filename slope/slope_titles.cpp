/*
 * Maps slope quantity ids and analysis error codes to display text through two fixed tables, each
 * searched linearly. kTitles pairs each id with a Latin-1 name and a unit kind, which SuffixText
 * turns into a metric or imperial suffix. kErrorTexts holds each code's message with "%s" marks,
 * where GetErrorCodeText puts a line break or a blank. kErrorCodes is filled from kErrorTexts at
 * static initialisation, so the statistics follow the table's order. The id lists fix the order in
 * which quantities are shown, and GetSliceQuantityClass sorts an id into per-boundary, per-slice
 * or no class.
 */
#include "slope/slope_titles.h"

#include "slope/slope_codes.h"

namespace {

// The unit kind of a quantity; SuffixText maps it to the bracketed suffix for the chosen unit
// system.
enum Suffix { None, Length, Stress, Force, Degrees };

struct TitleEntry
{
    int id;
    const char *name;
    Suffix suffix;
};

// Lookups stop at the first entry whose id matches. Ids with no entry here, such as 9093..9096 or
// 9134..9149, get an empty title.
constexpr TitleEntry kTitles[] = {
    {9090, "Distance", Length},
    {9091, "Slice number", None},
    {9092, "X coordinate", Length},
    {9097, "Y coordinate - Bottom", Length},
    {9098, "Y coordinate - Top", Length},
    {9099, "Thrust Line Elevation", Length},
    {9100, "Frictional Strength", Stress},
    {9101, "Cohesive Strength", Stress},
    {9102, "Base Normal Force", Force},
    {9103, "Base Friction Angle", Degrees},
    {9104, "Interslice Normal Force", Force},
    {9105, "Interslice Shear Force", Force},
    {9106, "Slice Weight", Force},
    {9107, "Pore Pressure", Stress},
    {9108, "M-Alpha", None},
    {9109, "Angle of Slice Base", Degrees},
    {9110, "Shear Strength", Stress},
    {9111, "Mobilized Shear Resistance", Stress},
    {9112, "Base Normal Stress", Stress},
    {9113, "Base Cohesion", Stress},
    {9114, "Interslice Resultant Force", Force},
    {9115, "Slice Weight / Slice Width", Stress},
    {9116, "Horizontal Seismic Force", Force},
    {9117, "Vertical Seismic Force", Force},
    {9118, "Resultant Seismic Force", Force},
    {9119, "Horiz. Seismic Force / Slice Width", Stress},
    {9120, "Interslice Force Angle", Degrees},
    {9121, "Base Shear Force", Force},
    {9122, "Left Side Normal Force", Force},
    {9123, "Right Side Normal Force", Force},
    {9124, "Left Side Shear Force", Force},
    {9125, "Right Side Shear Force", Force},
    {9126, "Left Side Resultant Force", Force},
    {9127, "Right Side Resultant Force", Force},
    {9128, "Left Side Force Angle", Degrees},
    {9129, "Right Side Force Angle", Degrees},
    {9130, "Slice Width", Length},
    {9131, "Base Length", Length},
    {9132, "Positive Pore Pressure", Stress},
    {9133, "Matric Suction", Stress},
    {9150, "SF along slope surface (left surface intercept)", None},
    {9151, "SF along slope surface (right surface intercept)", None},
    {9152, "SF along slope surface (left and right surface intercepts)", None},
};

// Each suffix starts with a blank so it can be appended straight to the name. Degrees reads the
// same in both unit systems, and None gives an empty string, as does any value outside the switch.
const char *SuffixText(Suffix suffix, bool metric)
{
    switch (suffix) {
    case Length:
        return metric ? " [m]" : " [ft]";
    case Stress:
        return metric ? " [KPa]" : " [psf]";
    case Force:
        return metric ? " [KN]" : " [lbs]";
    case Degrees:
        return " [degrees]";
    case None:
        break;
    }
    return "";
}

struct ErrorEntry
{
    int code;
    const char *text;
};

// Each text begins with its own code, and every "%s" is a place where a multi-line display breaks
// the line. The array is sized by kErrorCodeCount, and its order is also the order of kErrorCodes.
constexpr ErrorEntry kErrorTexts[kErrorCodeCount] = {
    {-98,
     "-98 = Both surface / slope intersection%spoints are above the tension crack "
     "elevation."},
    {-99,
     "-99 = Slip surface intersects an infinite%sstrength material. If infinite strength "
     "regions%sare defined for a model, a large number of%spotential slip surfaces may show "
     "this error code.%sThis is Normal."},
    {-100,
     "-100 = Both surface / slope intersections%sare on the same horizontal surface. In "
     "general, this%swill give a very high or infinite factor of safety (zero%sdriving "
     "force), if calculated."},
    {-101, "-101 = Only one (or zero)%ssurface / slope intersections."},
    {-102,
     "-102 = Two surface / slope intersections,%sbut resulting arc is actually outside soil "
     "region."},
    {-103,
     "-103 = Two surface / slope intersections,%sbut one or more surface / nonslope external "
     "polygon%sintersections lie between them. This usually occurs%swhen the slip surface "
     "extends past the bottom of the%ssoil region, but may also occur on a benched%sslope "
     "model with two sets of Slope Limits."},
    {-104,
     "-104 = Same as -102. Surface / nonslope%sintersections also exist, but these points lie "
     "outside%sthe arc defined by the two surface / slope intersections."},
    {-105, "-105 = More than two surface / slope%sintersections with no valid slip surface."},
    {-106,
     "-106 = Average slice width is less than%s0.0001 * (maximum horizontal extent of soil "
     "region).%sThis limitation is imposed to avoid numerical errors%swhich may result from "
     "too many slices, or too%ssmall a slip region."},
    {-107,
     "-107 = Total driving moment or%stotal driving force is negative. This will occur%sif "
     "the wrong failure direction is specified,%sor if high external or anchor loads are "
     "applied%sagainst the failure direction."},
    {-108,
     "-108 = Total driving moment%sor total driving force < 0.1. This is to%slimit the "
     "calculation of extremely high safety%sfactors if the driving force is very small%s(0.1 "
     "is an arbitrary number)."},
    {-109,
     "-109 = Soiltype for slice base not%slocated. This error should occur very rarely,%sif "
     "at all. It may occur if a very low number of%sslices is combined with certain soil "
     "geometries,%ssuch that the midpoint of a slice base is%sactually outside the soil "
     "region,even though%sthe slip surface is wholly within the soil region."},
    {-110,
     "-110 = The water table or a piezoline%sdoes not span the slip region for a given "
     "slip%ssurface, when Water Surfaces is specified as%sthe method of pore pressure "
     "calculation. If this%serror occurs, check that the water table or%spiezoline(s) span "
     "the appropriate soil cells."},
    {-111, "-111 = safety factor equation did not converge"},
    {-112,
     "-112 = The coefficient M-Alpha = cos(alpha)(1+tan(alpha)tan(phi)/F)%s< 0.2 for the "
     "final iteration of the safety factor calculation. This screens out%ssome slip surfaces "
     "which may not be valid in the context of the analysis, in%sparticular, deep seated "
     "slip surfaces with many high negative base angle%sslices in the passive zone."},
    {-113, "-113 = Surface intersects outside slope limits."},
    {-114, "-114 = Surface with Reverse Curvature."},
    {-115, "-115 = Surface too shallow, below the minimum depth."},
    {-200,
     "-200 = Factor of Safety = 0. Could%smean 0 Normal/Shear resistance along%spart of the "
     "slip surface"},
    {-500, "-500 = Cannot generate interslice force function"},
    {-1000,
     "-1000 = No valid slip surfaces are generated%sat a grid center. Unable to draw a "
     "surface."},
};

} // namespace

const std::array<int, 27> kSlopeQuantityList
    = {9103, 9113, 9109, 9106, 9100, 9101, 9110, 9111, 9121, 9102, 9112, 9107, 9132, 9133,
       9104, 9105, 9114, 9120, 9116, 9117, 9118, 9119, 9115, 9108, 9099, 9097, 9098};

// Follows kSlopeQuantityList except in three ways. Slice Width and Base Length (9130, 9131) come
// after Base Cohesion. The four interslice ids 9104, 9105, 9114 and 9120 are replaced by the
// left-side ids 9122..9128 and then the right-side ids 9123..9129. Ids 9119 and 9115 are left out.
// That turns 27 ids into 31.
const std::array<int, 31> kSlopeSliceTextList = {
    9103, 9113, 9130, 9131, 9109, 9106, 9100, 9101, 9110, 9111, 9121, 9102, 9112, 9107, 9132, 9133,
    9122, 9124, 9126, 9128, 9123, 9125, 9127, 9129, 9116, 9117, 9118, 9108, 9099, 9097, 9098};

// The ids of Distance, Slice number and X coordinate, all in kTitles.
const std::array<int, 3> kSlopeAxisList = {9090, 9091, 9092};

// Built once at static initialisation by copying the code of each kErrorTexts entry at the same
// index, so kErrorCodes[0] is -98 and kErrorCodes[20] is -1000.
const std::array<int, kErrorCodeCount> kErrorCodes = [] {
    std::array<int, kErrorCodeCount> codes {};
    for (int i = 0; i < kErrorCodeCount; ++i)
        codes[i] = kErrorTexts[i].code;
    return codes;
}();

// Returns the first kTitles match. For example, id 9100 with unit, name and metric gives
// "Frictional Strength [KPa]", and the same call with metric false gives "Frictional Strength
// [psf]".
QString GetSlopeDataTitle(int id, bool withUnit, bool withName, bool metric)
{
    for (const TitleEntry &entry : kTitles) {
        if (entry.id != id)
            continue;
        // With withName false and withUnit true the result is only the suffix, leading blank
        // included, such as " [KN]". With both false, a known id gives an empty string just as an
        // unknown id does.
        QString title = withName ? QString::fromLatin1(entry.name) : QString();
        if (withUnit)
            title += QString::fromLatin1(SuffixText(entry.suffix, metric));
        return title;
    }
    return {};
}

int GetSliceQuantityClass(int id)
{
    // These seven ids are checked before the range test, because they also fall inside 9097..9133
    // and would otherwise be classed per slice.
    switch (id) {
    case 9097:
    case 9098:
    case 9099:
    case 9104:
    case 9105:
    case 9114:
    case 9120:
        return SlopeCode::kClassPerBoundary;
    default:
        break;
    }
    // Any other id in the range, such as 9100 or 9131, is per slice, even when kTitles has no
    // entry for it. Ids such as 9090 or 9150 fall through to kClassNone.
    if (id >= 9097 && id <= 9133)
        return SlopeCode::kClassPerSlice;
    return SlopeCode::kClassNone;
}

QString GetErrorCodeText(int code, bool multiLine)
{
    // Linear search by code; a code outside the table gives an empty string.
    for (const ErrorEntry &entry : kErrorTexts) {
        if (entry.code == code) {
            QString text = QString::fromLatin1(entry.text);
            // Every "%s" is replaced. For example, -101 in single-line form reads "-101 = Only one
            // (or zero) surface / slope intersections." A text with no marks, such as -111, is
            // returned unchanged.
            text.replace(QLatin1String("%s"),
                         multiLine ? QStringLiteral("\n") : QStringLiteral(" "));
            return text;
        }
    }
    return {};
}
