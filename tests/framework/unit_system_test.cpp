/*
 * Checks CUnitSystem end to end: the unit text for every system, quantity and label style, the
 * prefix and suffix decoration and its scoped override, system names and reading them back, and
 * the numeric helpers RoundToDecimals, CircleAreaFromDiameter, SmallAreaToArea and the Convert
 * methods. UnitOf and LabelOf turn a Quantity into a call of the matching accessor. Expected
 * rebuilds the wanted text from kNormal, with the per-style override maps laid over it. The
 * conversion tests are driven from kConversions, a table of member-function pointers with one
 * factor per system, so one loop covers every quantity.
 */
#include "framework/settings/unit_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The quantities in the column order of the label tables below.
enum Quantity {
    Length,
    VerySmallLength,
    OneOverLength,
    Area,
    VerySmallArea,
    Volume,
    MomentOfInertia,
    Force,
    Time,
    Pressure,
    Flux,
    FlowRate,
    Moment,
    HoopMoment,
    BondStrength,
    Stiffness,
    JointStiffness,
    UnitWeight,
    // QuantityCount is not a quantity. It sizes Row, so every row of kNormal and kNames must list
    // exactly one entry per enumerator above, in this order. It also bounds the quantity loop of
    // the first test.
    QuantityCount
};

using Row = std::array<const char *, QuantityCount>;

// Returns the undecorated unit through the plain accessor. The default branch, which gives an
// empty string, is reached only by QuantityCount, and the tests never pass it.
QString UnitOf(const CUnitSystem &u, Quantity q, int style)
{
    switch (q) {
    case Length:
        return u.LengthUnit(style);
    case VerySmallLength:
        return u.VerySmallLengthUnit(style);
    case OneOverLength:
        return u.OneOverLengthUnit(style);
    case Area:
        return u.AreaUnit(style);
    case VerySmallArea:
        return u.VerySmallAreaUnit(style);
    case Volume:
        return u.VolumeUnit(style);
    case MomentOfInertia:
        return u.MomentOfInertiaUnit(style);
    case Force:
        return u.ForceUnit(style);
    case Time:
        return u.TimeUnit(style);
    case Pressure:
        return u.PressureUnit(style);
    case Flux:
        return u.FluxUnit(style);
    case FlowRate:
        return u.FlowRateUnit(style);
    case Moment:
        return u.MomentUnit(style);
    case HoopMoment:
        return u.HoopMomentUnit(style);
    case BondStrength:
        return u.BondStrengthUnit(style);
    case Stiffness:
        return u.StiffnessUnit(style);
    case JointStiffness:
        return u.JointStiffnessUnit(style);
    case UnitWeight:
        return u.UnitWeightUnit(style);
    default:
        return {};
    }
}

// The decorated label operation of a quantity; volume and time have none.
bool LabelOf(const CUnitSystem &u, Quantity q, int style, QString &label)
{
    // The label written here carries any prefix and suffix. Comparing it with the bare expected
    // unit therefore holds only while the unit system has none set, as in the first test.
    switch (q) {
    case Length:
        label = u.GetLengthLabel(style);
        return true;
    case VerySmallLength:
        label = u.GetVerySmallLengthLabel(style);
        return true;
    case OneOverLength:
        label = u.GetOneOverLengthLabel(style);
        return true;
    case Area:
        label = u.GetAreaLabel(style);
        return true;
    case VerySmallArea:
        label = u.GetVerySmallAreaLabel(style);
        return true;
    case MomentOfInertia:
        label = u.GetMomentOfInertiaLabel(style);
        return true;
    case Force:
        label = u.GetForceLabel(style);
        return true;
    case Pressure:
        label = u.GetPressureLabel(style);
        return true;
    case Flux:
        label = u.GetFluxLabel(style);
        return true;
    case FlowRate:
        label = u.GetFlowRateLabel(style);
        return true;
    case Moment:
        label = u.GetMomentLabel(style);
        return true;
    case HoopMoment:
        label = u.GetHoopMomentLabel(style);
        return true;
    case BondStrength:
        label = u.GetBondStrengthLabel(style);
        return true;
    case Stiffness:
        label = u.GetStiffnessLabel(style);
        return true;
    case JointStiffness:
        label = u.GetJointStiffnessLabel(style);
        return true;
    case UnitWeight:
        label = u.GetUnitWeightLabel(style);
        return true;
    default:
        return false;
    }
}

// Normal style (101), systems 1 to 8 and an unknown id (0), which keeps only separators.
const std::map<int, Row> kNormal = {
    {1,
     {"m", "mm", "1/m", "m2", "mm2", "m3", "m4", "tonnes", "s", "tonnes/m2", "m/s", "m3/s",
      "tonnes*m", "tonnes*m/m", "tonnes/m", "tonnes/m", "tonnes/m2/m", "tonnes/m3"}},
    {2,
     {"m", "mm", "1/m", "m2", "mm2", "m3", "m4", "MN", "s", "MPa", "m/s", "m3/s", "MN*m", "MN*m/m",
      "MN/m", "MN/m", "MPa/m", "MN/m3"}},
    {3,
     {"ft", "in", "1/ft", "ft2", "in2", "ft3", "ft4", "tons", "s", "tons/ft2", "ft/s", "ft3/s",
      "tons*ft", "tons*ft/ft", "tons/ft", "tons/ft", "tons/ft2/ft", "tons/ft3"}},
    {4,
     {"ft", "in", "1/ft", "ft2", "in2", "ft3", "ft4", "kips", "s", "ksf", "ft/s", "ft3/s",
      "kips*ft", "kips*ft/ft", "kips/ft", "kips/ft", "ksf/ft", "kips/ft3"}},
    {5,
     {"ft", "in", "1/ft", "ft2", "in2", "ft3", "ft4", "kips", "s", "ksi", "ft/s", "ft3/s",
      "kips*ft", "kips*ft/ft", "kips/ft", "kips/ft", "ksi/ft", "kips/ft3"}},
    {6,
     {"ft", "in", "1/ft", "ft2", "in2", "ft3", "ft4", "lbs", "s", "psf", "ft/s", "ft3/s", "lbs*ft",
      "lbs*ft/ft", "lbs/ft", "lbs/ft", "psf/ft", "lbs/ft3"}},
    {7,
     {"ft", "in", "1/ft", "ft2", "in2", "ft3", "ft4", "lbs", "s", "psi", "ft/s", "ft3/s", "lbs*ft",
      "lbs*ft/ft", "lbs/ft", "lbs/ft", "psi/ft", "lbs/ft3"}},
    {8,
     {"m", "mm", "1/m", "m2", "mm2", "m3", "m4", "kN", "s", "kPa", "m/s", "m3/s", "kN*m", "kN*m/m",
      "kN/m", "kN/m", "kPa/m", "kN/m3"}},
    {0,
     {"", "", "1/", "2", "2", "3", "4", "", "s", "/2", "/s", "3/s", "*", "*/", "/", "/", "/2/",
      "/3"}},
};

// Abbreviated style (100): only the force of systems 1 and 3 differs.
const std::map<int, std::map<Quantity, const char *>> kAbbreviatedChanges = {
    {1,
     {{Force, "t"},
      {Pressure, "t/m2"},
      {Moment, "t*m"},
      {HoopMoment, "t*m/m"},
      {BondStrength, "t/m"},
      {Stiffness, "t/m"},
      {JointStiffness, "t/m2/m"},
      {UnitWeight, "t/m3"}}},
    {3,
     {{Force, "t"},
      {Pressure, "t/ft2"},
      {Moment, "t*ft"},
      {HoopMoment, "t*ft/ft"},
      {BondStrength, "t/ft"},
      {Stiffness, "t/ft"},
      {JointStiffness, "t/ft2/ft"},
      {UnitWeight, "t/ft3"}}},
};

// Long style (102): pressure as force per length per length, and the long name of short tons.
const std::map<int, std::map<Quantity, const char *>> kLongChanges = {
    {1, {{Pressure, "tonnes/m/m"}, {JointStiffness, "tonnes/m/m/m"}}},
    {2, {{Pressure, "MN/m/m"}, {JointStiffness, "MN/m/m/m"}}},
    {3,
     {{Force, "short tons (2000 lbs)"},
      {Pressure, "tons/ft/ft"},
      {Moment, "short tons (2000 lbs)*ft"},
      {HoopMoment, "short tons (2000 lbs)*ft/ft"},
      {BondStrength, "short tons (2000 lbs)/ft"},
      {Stiffness, "short tons (2000 lbs)/ft"},
      {JointStiffness, "tons/ft/ft/ft"},
      {UnitWeight, "short tons (2000 lbs)/ft3"}}},
    {4, {{Pressure, "kips/ft/ft"}, {JointStiffness, "kips/ft/ft/ft"}}},
    {5, {{Pressure, "kips/ft/ft"}, {JointStiffness, "kips/ft/ft/ft"}}},
    {6, {{Pressure, "lbs/ft/ft"}, {JointStiffness, "lbs/ft/ft/ft"}}},
    {7, {{Pressure, "lbs/ft/ft"}, {JointStiffness, "lbs/ft/ft/ft"}}},
    {8, {{Pressure, "kN/m/m"}, {JointStiffness, "kN/m/m/m"}}},
    {0, {{Pressure, "//"}, {JointStiffness, "///"}}},
};

// Any other style is the normal one without the force unit of tonnes and tons.
const std::map<int, std::map<Quantity, const char *>> kOtherStyleChanges = {
    {1,
     {{Force, ""},
      {Pressure, "/m2"},
      {Moment, "*m"},
      {HoopMoment, "*m/m"},
      {BondStrength, "/m"},
      {Stiffness, "/m"},
      {JointStiffness, "/m2/m"},
      {UnitWeight, "/m3"}}},
    {3,
     {{Force, ""},
      {Pressure, "/ft2"},
      {Moment, "*ft"},
      {HoopMoment, "*ft/ft"},
      {BondStrength, "/ft"},
      {Stiffness, "/ft"},
      {JointStiffness, "/ft2/ft"},
      {UnitWeight, "/ft3"}}},
};

// Quantity-name style text is the same for every system, unknown ids included, which is why
// Expected returns it before any system lookup.
const Row kNames
    = {"Length",    "Very Small Length", "One Over Length", "Area",        "Very Small Area",
       "Volume",    "Moment of Inertia", "Force",           "Time",        "Pressure",
       "Flux",      "Flow Rate",         "Moment",          "Hoop Moment", "Bond Strength",
       "Stiffness", "Joint Stiffness",   "Unit Weight"};

QString Expected(int id, Quantity q, int style)
{
    if (style == kUnitStyleQuantityName)
        return QString::fromUtf8(kNames[q]);
    // Stays null for the normal style, so the lookup below is skipped and kNormal answers
    // directly. Any other style that is not abbreviated or long, such as 104 or 99 in the loop
    // below, uses kOtherStyleChanges.
    const std::map<int, std::map<Quantity, const char *>> *changes = nullptr;
    if (style == kUnitStyleAbbreviated)
        changes = &kAbbreviatedChanges;
    else if (style == kUnitStyleLong)
        changes = &kLongChanges;
    else if (style != kUnitStyleNormal)
        changes = &kOtherStyleChanges;
    if (changes) {
        const auto system = changes->find(id);
        if (system != changes->end()) {
            const auto cell = system->second.find(q);
            if (cell != system->second.end())
                return QString::fromUtf8(cell->second);
        }
    }
    return QString::fromUtf8(kNormal.at(id)[q]);
}

// Nine ids, six styles and eighteen quantities give 972 checks of the plain unit. Every quantity
// except Volume and Time also gets a label check. Id 0 is built like any other system and must
// yield the separator-only row.
TEST(UnitSystemLabels, EverySystemQuantityAndStyleGivesItsUnit)
{
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
        const CUnitSystem units(id);
        for (int style : {100, 101, 102, 103, 104, 99}) {
            for (int q = 0; q < QuantityCount; ++q) {
                const auto quantity = Quantity(q);
                const QString expected = Expected(id, quantity, style);
                EXPECT_EQ(UnitOf(units, quantity, style), expected)
                    << "system " << id << " style " << style << " quantity " << q;
                QString label;
                if (LabelOf(units, quantity, style, label)) {
                    EXPECT_EQ(label, expected)
                        << "system " << id << " style " << style << " quantity " << q;
                }
            }
        }
    }
}

TEST(UnitSystemLabels, LabelsCarryPrefixAndSuffix)
{
    // System 4 has pressure "ksf" and joint stiffness "ksf/ft". Style 103 gives the quantity name,
    // decorated the same way, while PressureUnit stays bare.
    CUnitSystem units(4);
    units.SetPrefix("(");
    units.SetSuffix(")");
    EXPECT_EQ(units.GetPressureLabel(101), "(ksf)");
    EXPECT_EQ(units.GetJointStiffnessLabel(101), "(ksf/ft)"); // decorated once, not per part
    EXPECT_EQ(units.GetPressureLabel(103), "(Pressure)");
    EXPECT_EQ(units.PressureUnit(101), "ksf");
}

TEST(UnitSystemLabels, OverrideRestoresThePreviousDecoration)
{
    CUnitSystem units(2);
    units.SetPrefix("<");
    {
        // Each override replaces both prefix and suffix for its lifetime and puts back what was
        // set when it was made. So the inner one shows no "[", and the end of the outer one
        // restores the "<" prefix with its empty suffix.
        CUnitLabelOverride brackets(&units, "[", "]");
        EXPECT_EQ(units.GetLengthLabel(101), "[m]");
        {
            CUnitLabelOverride inner(&units, "", " units");
            EXPECT_EQ(units.GetLengthLabel(101), "m units");
        }
        EXPECT_EQ(units.GetLengthLabel(101), "[m]");
    }
    EXPECT_EQ(units.GetLengthLabel(101), "<m");
    CUnitLabelOverride none(nullptr, "[", "]"); // no unit system: nothing happens
}

// One row of the system table. largeStresses is checked against both the member
// UsesLargeStressUnits and the free IsLargeStressSystem, which must agree.
struct SystemCase
{
    int id;
    const char *name;
    const char *description;
    bool metric;
    bool largeStresses;
};

// Ids outside 1 to 8 (here 0, 9 and -1) have an empty name and description and are not metric, yet
// they still count as large-stress systems.
TEST(UnitSystemNames, TableOfSystems)
{
    const SystemCase cases[] = {
        {1, "Metric Tonnes", "Metric, stress as tonnes/m2", true, true},
        {2, "Metric MPa", "Metric, stress as MPa", true, true},
        {3, "Imperial tons", "Imperial, stress as tons/ft2", false, true},
        {4, "Imperial ksf", "Imperial, stress as ksf", false, true},
        {5, "Imperial ksi", "Imperial, stress as ksi", false, true},
        {6, "Imperial psf", "Imperial, stress as psf", false, false},
        {7, "Imperial psi", "Imperial, stress as psi", false, false},
        {8, "Metric kPa", "Metric, stress as kPa", true, false},
        {0, "", "", false, true},
        {9, "", "", false, true},
        {-1, "", "", false, true},
    };
    for (const auto &c : cases) {
        const CUnitSystem units(c.id);
        EXPECT_EQ(GetUnitSystemName(c.id), c.name) << c.id;
        EXPECT_EQ(GetUnitSystemDescription(c.id), c.description) << c.id;
        EXPECT_EQ(units.IsMetric(), c.metric) << c.id;
        EXPECT_EQ(units.UsesLargeStressUnits(), c.largeStresses) << c.id;
        EXPECT_EQ(IsLargeStressSystem(c.id), c.largeStresses) << c.id;
    }
}

// With true, ExchangeName writes the current system's name into the string; after switching to id
// 0 it writes the empty name.
TEST(UnitSystemNames, StoringWritesTheNameOfTheSystem)
{
    CUnitSystem units(8);
    QString name;
    units.ExchangeName(true, name);
    EXPECT_EQ(name, "Metric kPa");
    units.SetSystem(0);
    units.ExchangeName(true, name);
    EXPECT_EQ(name, "");
}

// With false, ExchangeName looks for an exact, case-sensitive match. Every object starts at 99, so
// an unrecognised name shows as 99. Only six names are accepted: the ksi and psi names that
// GetUnitSystemName produces do not select 5 or 7, and neither a different case nor a trailing
// space matches. The string itself is left as given.
TEST(UnitSystemNames, ReadingSelectsOnlySixSystemsByExactName)
{
    const struct
    {
        const char *name;
        int expected;
    } cases[] = {
        {"Metric MPa", 2},    {"Metric kPa", 8},    {"Metric Tonnes", 1},
        {"Imperial tons", 3}, {"Imperial ksf", 4},  {"Imperial psf", 6},
        {"Imperial psi", 99}, {"Imperial ksi", 99}, // not recognised when read
        {"metric kpa", 99},   {"Metric kPa ", 99},  {"", 99},
    };
    for (const auto &c : cases) {
        CUnitSystem units(99);
        QString name = c.name;
        units.ExchangeName(false, name);
        EXPECT_EQ(units.GetSystem(), c.expected) << c.name;
        EXPECT_EQ(name, c.name);
    }
}

// Every case agrees with floor(value times 10^n plus 0.5) divided by 10^n. For example, -2.5 gives
// floor(-2.0) = -2, -1.25 with n = 1 gives floor(-12.0)/10 = -1.2, and 2.4999 gives floor(2.9999)
// = 2. A negative n returns the value untouched, 4503599627370497 (2^52 + 1) has no fraction to
// round, and NaN comes back as NaN.
TEST(RoundToDecimals, HalvesRoundUpward)
{
    const struct
    {
        double value;
        int n;
        double expected;
    } cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -2.0},
        {0.5, 0, 1.0},
        {-0.5, 0, 0.0},
        {1.25, 1, 1.3},
        {-1.25, 1, -1.2},
        {1.005, -1, 1.005},
        {1.005, -7, 1.005},
        {2.4999, 0, 2.0},
        {123.456, 2, 123.46},
        {0.125, 2, 0.13},
        {1234.5678, 7, 1234.5678},
        {0.123456789, 8, 0.12345679},
        {5e-9, 8, 1e-8},
        {7.0, 0, 7.0},
        {1e300, 5, 1e300}, // beyond 2^52 after scaling: nothing left to round
        {1.5, 400, 1.5}, // the scale is infinite
        {4503599627370497.0, 0, 4503599627370497.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.n), c.expected) << c.value << ' ' << c.n;
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
}

// A quarter of pi times the diameter squared: diameter 2 gives exactly pi, and 0 gives 0.
TEST(CircleArea, QuarterPiTimesDiameterSquared)
{
    EXPECT_DOUBLE_EQ(CircleAreaFromDiameter(2.0), M_PI);
    EXPECT_EQ(CircleAreaFromDiameter(0.0), 0.0);
}

// Metric systems divide by 1e6 (2,500,000 mm2 is 2.5 m2) and imperial ones by 144 (288 in2 is 2
// ft2). An unknown id returns DBL_MAX instead of a value.
TEST(SmallAreaToArea, DividesBySquareMetreOrSquareFoot)
{
    EXPECT_DOUBLE_EQ(CUnitSystem(2).SmallAreaToArea(2500000.0), 2.5);
    EXPECT_DOUBLE_EQ(CUnitSystem(8).SmallAreaToArea(1.0), 1e-6);
    EXPECT_DOUBLE_EQ(CUnitSystem(1).SmallAreaToArea(1.0), 1e-6);
    EXPECT_DOUBLE_EQ(CUnitSystem(3).SmallAreaToArea(288.0), 2.0);
    EXPECT_DOUBLE_EQ(CUnitSystem(7).SmallAreaToArea(144.0), 1.0);
    EXPECT_EQ(CUnitSystem(0).SmallAreaToArea(1.0), DBL_MAX);
    EXPECT_EQ(CUnitSystem(9).SmallAreaToArea(1.0), DBL_MAX);
}

using Conversion = double (CUnitSystem::*)(double, int) const;

// One conversion under test: its name for failure messages, the method called through
// units.*convert, and the factor each system should apply.
struct ConversionRow
{
    const char *name;
    Conversion convert;
    // Factors of systems 1 to 8; 0 marks "returned unchanged, without rounding".
    std::array<double, 8> factors;
};

// Feet per metre, since a foot is exactly 0.3048 m.
const double kFt = 1.0 / 0.3048;
// All force factors are units per MN. System 2, labelled MN, keeps values, and system 8, labelled
// kN, has factor 1000. kTonnes divides 1000 by standard gravity, kKips is a thousandth of kLbs,
// and kTons is half of kKips because a short ton is 2000 lbs.
const double kTonnes = 1000.0 / 9.80665;
const double kLbs = 224808.938817056;
const double kKips = kLbs * 0.001;
const double kTons = kKips / 2.0;
// Square inches per square metre, used for the ksi and psi factors.
const double kIn2PerM2 = 39.370078740157474 * 39.370078740157474;

// Metric systems 1, 2 and 8 keep geometric quantities (factor 0). System 2 keeps every quantity,
// which makes its MPa and MN units the base the factors convert from. Pressure in system 5 divides
// kips by square inches, giving ksi.
const ConversionRow kConversions[] = {
    {"length", &CUnitSystem::ConvertLength, {0, 0, kFt, kFt, kFt, kFt, kFt, 0}},
    {"very small length",
     &CUnitSystem::ConvertVerySmallLength,
     {0, 0, 1 / 25.4, 1 / 25.4, 1 / 25.4, 1 / 25.4, 1 / 25.4, 0}},
    {"area",
     &CUnitSystem::ConvertArea,
     {0, 0, kFt *kFt, kFt *kFt, kFt *kFt, kFt *kFt, kFt *kFt, 0}},
    {"very small area",
     &CUnitSystem::ConvertVerySmallArea,
     {0, 0, 1 / 645.16, 1 / 645.16, 1 / 645.16, 1 / 645.16, 1 / 645.16, 0}},
    {"moment of inertia",
     &CUnitSystem::ConvertMomentOfInertia,
     {0, 0, std::pow(kFt, 4), std::pow(kFt, 4), std::pow(kFt, 4), std::pow(kFt, 4),
      std::pow(kFt, 4), 0}},
    {"force", &CUnitSystem::ConvertForce, {kTonnes, 0, kTons, kKips, kKips, kLbs, kLbs, 1000}},
    {"pressure",
     &CUnitSystem::ConvertPressure,
     {kTonnes, 0, kTons / (kFt * kFt), kKips / (kFt * kFt), kKips / kIn2PerM2, kLbs / (kFt * kFt),
      kLbs / kIn2PerM2, 1000}},
    {"unit weight",
     &CUnitSystem::ConvertUnitWeight,
     {kTonnes, 0, kTons / std::pow(kFt, 3), kKips / std::pow(kFt, 3), kKips / std::pow(kFt, 3),
      kLbs / std::pow(kFt, 3), kLbs / std::pow(kFt, 3), 1000}},
    // MPa/m into each system's pressure per length: kPa/m is 1000 MPa/m, psf/ft and psi/ft the
    // psf and psi factors divided by feet per metre.
    {"joint stiffness",
     &CUnitSystem::ConvertJointStiffness,
     {kTonnes, 0, kTons / std::pow(kFt, 3), kKips / std::pow(kFt, 3), kKips / kIn2PerM2 / kFt,
      kLbs / std::pow(kFt, 3), kLbs / kIn2PerM2 / kFt, 1000}},
    {"force per length",
     &CUnitSystem::ConvertForcePerLength,
     {kTonnes, 0, kTons / kFt, kKips / kFt, kKips / kFt, kLbs / kFt, kLbs / kFt, 1000}},
};

// Each non-zero factor is checked twice: at 3 decimals against the same half-up rounding, and at
// 12 decimals as a ratio within 1e-9, which tests the factor itself. A zero factor demands
// bit-exact equality, showing that a kept value is not rounded even though 3 decimals were asked.
// For example, system 8 returns length 1.2345678 as it is.
TEST(UnitConversions, EachSystemScalesByItsFactorOrKeepsTheValue)
{
    const double value = 1.2345678;
    for (const auto &row : kConversions) {
        for (int id = 1; id <= 8; ++id) {
            const CUnitSystem units(id);
            const double factor = row.factors[id - 1];
            const double converted = (units.*row.convert)(value, 3);
            if (factor == 0.0) {
                EXPECT_EQ(converted, value) << row.name << " system " << id;
                continue;
            }
            EXPECT_DOUBLE_EQ(converted, std::floor(value * factor * 1000 + 0.5) / 1000)
                << row.name << " system " << id;
            // The unrounded factor, to the precision the values are known.
            EXPECT_NEAR((units.*row.convert)(1.0, 12) / factor, 1.0, 1e-9)
                << row.name << " system " << id;
        }
    }
}

TEST(UnitConversions, PublishedFactorsAgree)
{
    EXPECT_NEAR(CUnitSystem(3).ConvertPressure(1, 4), 10.4427, 1e-9);
    EXPECT_NEAR(CUnitSystem(4).ConvertPressure(1, 4), 20.8854, 1e-9);
    EXPECT_NEAR(CUnitSystem(5).ConvertPressure(1, 6), 0.145038, 1e-12);
    EXPECT_NEAR(CUnitSystem(6).ConvertPressure(1, 1), 20885.4, 1e-9);
    EXPECT_NEAR(CUnitSystem(7).ConvertPressure(1, 3), 145.038, 1e-9);
    EXPECT_NEAR(CUnitSystem(3).ConvertUnitWeight(1, 5), 3.18294, 1e-9);
    EXPECT_NEAR(CUnitSystem(4).ConvertUnitWeight(1, 5), 6.36588, 1e-9);
    EXPECT_NEAR(CUnitSystem(5).ConvertJointStiffness(1, 7), 0.0442075, 1e-12);
    EXPECT_NEAR(CUnitSystem(6).ConvertJointStiffness(1, 2), 6365.88, 1e-9);
    EXPECT_NEAR(CUnitSystem(7).ConvertJointStiffness(1, 4), 44.2075, 1e-9);
    EXPECT_NEAR(CUnitSystem(3).ConvertForcePerLength(1, 4), 34.2609, 1e-9);
    EXPECT_NEAR(CUnitSystem(4).ConvertForcePerLength(1, 4), 68.5218, 1e-9);
    EXPECT_NEAR(CUnitSystem(1).ConvertForce(1, 6), 101.971621, 1e-9);
    EXPECT_NEAR(CUnitSystem(3).ConvertForce(1, 6), 112.404469, 1e-9);
}

TEST(UnitConversions, BaseSystemReturnsValueWithoutRounding)
{
    // System 2 pressure stays 1.5 at 0 decimals, while system 8 turns 1.23456 MPa into 1234.56 kPa
    // and rounds it to 1235. Metric length is kept, and imperial 1 m is 3.28 ft, rounded to 3; -1
    // decimals returns the raw kFt.
    EXPECT_EQ(CUnitSystem(2).ConvertPressure(1.5, 0), 1.5);
    EXPECT_EQ(CUnitSystem(8).ConvertPressure(1.23456, 0), 1235.0);
    EXPECT_EQ(CUnitSystem(8).ConvertLength(1.23456, 0), 1.23456);
    EXPECT_EQ(CUnitSystem(3).ConvertLength(1.0, 0), 3.0);
    EXPECT_EQ(CUnitSystem(3).ConvertLength(1.0, -1), kFt); // negative decimals: no rounding
}

TEST(UnitConversions, JointStiffnessUsesThePhysicalFactorInSmallStressSystems)
{
    // System 8 scales 100000 MPa/m by 1000 to 1e8 kPa/m. Systems 6 and 7 give 6365.88 and 44.2075,
    // which round to 6366 and 44 at 0 decimals.
    EXPECT_EQ(CUnitSystem(2).ConvertJointStiffness(100000, 0), 100000.0);
    EXPECT_EQ(CUnitSystem(8).ConvertJointStiffness(100000, 0), 100000000.0);
    // 1 MPa/m is 20885.4 psf per metre, 6365.9 psf/ft, 145.038 psi per metre, 44.2 psi/ft.
    EXPECT_EQ(CUnitSystem(6).ConvertJointStiffness(1, 0), 6366.0);
    EXPECT_EQ(CUnitSystem(7).ConvertJointStiffness(1, 0), 44.0);
}

TEST(UnitConversions, UnknownSystemGivesDblMax)
{
    // Ids 0, 9 and -3 make every row of kConversions and both shared helpers return DBL_MAX,
    // whatever the value.
    for (int id : {0, 9, -3}) {
        const CUnitSystem units(id);
        for (const auto &row : kConversions)
            EXPECT_EQ((units.*row.convert)(1.0, 2), DBL_MAX) << row.name << " system " << id;
        EXPECT_EQ(units.ConvertIfImperial(1.0, 2, 3.0), DBL_MAX);
        EXPECT_EQ(units.ConvertBySystem(1.0, 2, {1, 1, 1, 1, 1, 1, 1}), DBL_MAX);
    }
}

TEST(UnitConversions, SharedStepsPickTheFactorOfTheSystem)
{
    // The expectations imply the seven entries are taken for systems 8, 1, 3, 4, 5, 6 and 7 in
    // that order, so each result names the entry used, while system 2 keeps 1.0. ConvertIfImperial
    // multiplies only in imperial systems: 1.5 becomes 3.0 there and stays 1.5 in metric ones.
    const CUnitSystem::Factors factors = {8, 1, 3, 4, 5, 6, 7};
    for (int id = 1; id <= 8; ++id) {
        const CUnitSystem units(id);
        EXPECT_EQ(units.ConvertBySystem(1.0, 0, factors), id == 2 ? 1.0 : double(id)) << id;
        EXPECT_EQ(units.ConvertIfImperial(1.5, 0, 2.0), units.IsMetric() ? 1.5 : 3.0) << id;
    }
}

} // namespace
