/*
 * Chooses a chart's header and axis titles. MakeChartTitles starts from default titles and asks
 * ItemTitle for a title of the graph data kind. Only when that exists does it look up the chart
 * kind in kKinds for the header and vertical title. It then overrides the horizontal title for
 * certain chart and data kinds. Every unit label is read with kLabelStyle while a bracket override
 * holds for the whole call.
 */
#include "charts/chart_titles.h"

#include "framework/settings/unit_system.h"

namespace {

// The label style passed to every unit-system label call below.
constexpr int kLabelStyle = 101;

// The unit whose label follows a vertical title. Label maps each value to a label call, and None
// adds no label.
enum Unit { None, F, P, L, M, B, H, Q };

// One row of kKinds. yTail goes after the unit label, e.g. " (closing positive)". With a null
// yText, the vertical title is the header alone, without a unit.
struct KindTitles
{
    int kind;
    const char *header;
    const char *yText; // null: the header's text
    Unit unit;
    const char *yTail = "";
};

// Header and vertical title of every chart kind; the unit label follows the vertical text.
constexpr KindTitles kKinds[] = {
    {6011, "Sigma One", "Sigma One ", P},
    {6012, "Sigma Three", "Sigma Three ", P},
    {6013, "Sigma Z", "Sigma Z ", P},
    {6014, "Strength Factor", nullptr, None},
    {6015, "Absolute Horizontal Displacement", "Absolute Horizontal Displacement ", L},
    {6016, "Absolute Vertical Displacement", "Absolute Vertical Displacement ", L},
    {6017, "Total Displacement", "Total Displacement ", L},
    {6019, "Strength Factor with ubiquitous joints", nullptr, None},
    {6020, "Absolute Horizontal Discharge Velocity", "Absolute Horizontal Discharge Velocity ", Q},
    {6021, "Absolute Vertical Discharge Velocity", "Absolute Vertical Discharge Velocity ", Q},
    {6022, "Total Head", "Total Head ", L},
    {6023, "Pressure Head", "Pressure Head ", L},
    {6024, "Total Discharge Velocity", "Total Discharge Velocity ", Q},
    {6025, "Effective Sigma One", "Effective Sigma One ", P},
    {6026, "Effective Sigma Three", "Effective Sigma Three ", P},
    {6027, "Effective Sigma Z", "Effective Sigma Z ", P},
    {6028, "Pore Pressure", "Pore Pressure ", P},
    {6032, "Yielded Elements", "Elements Yielded [per-cent]", None},
    {6034, "Volumetric Strain", "Strain ", None},
    {6035, "Maximum Shear Strain", "Strain ", None},
    {6037, "Horizontal Displacement", "Horizontal Displacement ", L},
    {6038, "Vertical Displacement", "Vertical Displacement ", L},
    {6039, "Horizontal Hydraulic Gradient", nullptr, None},
    {6040, "Vertical Hydraulic Gradient", nullptr, None},
    {6041, "Total Hydraulic Gradient", nullptr, None},
    {6042, "Horizontal Permeability", "Horizontal Permeability", Q},
    {6043, "Vertical Permeability", "Vertical Permeability", Q},
    {6044, "Mean Stress", "Mean Stress ", P},
    {6045, "Deviatoric Stress", "Deviatoric Stress ", P},
    {6046, "Effective Mean Stress", "Effective Mean Stress ", P},
    {6047, "Effective Deviatoric Stress", "Effective Deviatoric Stress ", P},
    {6048, "Absolute Horizontal Hydraulic Gradient", nullptr, None},
    {6049, "Absolute Vertical Hydraulic Gradient", nullptr, None},
    {6050, "Horizontal Discharge Velocity", "Horizontal Discharge Velocity ", Q},
    {6051, "Vertical Discharge Velocity", "Vertical Discharge Velocity ", Q},
    {6081, "Axial Force", "Axial Force ", F},
    {6082, "Axial Stress", "Axial Stress ", P},
    {6083, "Bolt Displacement", "Displacement ", L},
    {6084, "Rock Displacement", "Displacement ", L},
    {6085, "Shear Force", "Shear Force ", F},
    {6086, "Rock & Bolt Displacement", "Displacement ", L},
    {6087, "Normal Stress", "Normal Stress ", P},
    {6096, "Normal Stress", "Normal Stress ", P},
    {6088, "Shear Stress", "Shear Stress ", P},
    {6097, "Shear Stress", "Shear Stress ", P},
    {6089, "Normal Displacement", "Normal Displacement ", L, " (closing positive)"},
    {6098, "Normal Displacement", "Normal Displacement ", L, " (closing positive)"},
    {6090, "Shear Displacement", "Shear Displacement ", L},
    {6099, "Shear Displacement", "Shear Displacement ", L},
    {6091, "Axial Force", "Axial Force ", F, " (compression positive)"},
    {6092, "Moment", "Moment ", M},
    {6093, "Shear Force", "Shear Force ", F},
    {6094, "Hoop Force ", "Hoop Force ", B},
    {6095, "Hoop Moment", "Hoop Moment ", H},
    {6197, "Normal Stress (total)", "Normal Stress (total) ", P},
    {6198, "Shear Stress (total)", "Shear Stress (total) ", P},
    {6199, "Normal Stress (effective)", "Normal Stress (effective) ", P},
    {6200, "Shear Stress (effective)", "Shear Stress (effective) ", P},
    {9154, "Maximum Displacement vs. Load Step", "Maximum Displacement ", L},
    {9155, "Convergence History", "Convergence", None},
};

// Returns the label in kLabelStyle; None, or any unlisted value, gives an empty string.
QString Label(const CUnitSystem &units, Unit unit)
{
    switch (unit) {
    case F:
        return units.GetForceLabel(kLabelStyle);
    case P:
        return units.GetPressureLabel(kLabelStyle);
    case L:
        return units.GetLengthLabel(kLabelStyle);
    case M:
        return units.GetMomentLabel(kLabelStyle);
    case B:
        return units.GetBondStrengthLabel(kLabelStyle);
    case H:
        return units.GetHoopMomentLabel(kLabelStyle);
    case Q:
        return units.GetFluxLabel(kLabelStyle);
    case None:
        break;
    }
    return {};
}

// The item title of a graph data kind; false for a kind that sets no titles.
bool ItemTitle(int dataKind, const CUnitSystem &units, QString &title)
{
    // Only the kinds listed here set a title; for any other kind the title is left unchanged.
    switch (dataKind) {
    case 6091:
        title = "Axial Force " + Label(units, F) + " (compression positive)";
        return true;
    case 6092:
        title = "Moment " + Label(units, M);
        return true;
    case 6093:
        title = "Shear Force " + Label(units, F);
        return true;
    case 6094:
        title = "Hoop Force " + Label(units, B);
        return true;
    case 6095:
        title = "Hoop Moment " + Label(units, H);
        return true;
    case 6096:
        title = "Normal Stress " + Label(units, P);
        return true;
    case 6097:
        title = "Shear Stress " + Label(units, P);
        return true;
    case 6098:
        title = "Normal Displacement " + Label(units, L) + " (closing positive)";
        return true;
    case 6099:
        title = "Shear Displacement " + Label(units, L);
        return true;
    case 9089:
        title = "Stage Number";
        return true;
    case 9090:
        title = "Distance " + Label(units, L);
        return true;
    case 9092:
        title = "Location (x coordinate)";
        return true;
    case 9093:
        title = "Location (y coordinate)";
        return true;
    default:
        return false;
    }
}

// Covers 6087–6090 and 6096–6099; for example, 6092 is not included.
bool IsJointLikeKind(int kind)
{
    return (kind >= 6087 && kind <= 6090) || (kind >= 6096 && kind <= 6099);
}

} // namespace

CChartTitles MakeChartTitles(int chartKind, int graphDataKind, CUnitSystem &units,
                             const QString &userDataName)
{
    // The override lasts the whole call, so every Label below comes in brackets.
    const CUnitLabelOverride brackets(&units, QStringLiteral("["), QStringLiteral("]"));
    CChartTitles titles;
    // These defaults are what a data kind without an item title returns: header "Axial Force", a
    // stage or distance horizontal title, an empty vertical title, and set false.
    titles.header = QStringLiteral("Axial Force");
    titles.xTitle
        = graphDataKind == 9089 ? QStringLiteral("Stage Number") : "Distance " + Label(units, L);
    QString item;
    if (!ItemTitle(graphDataKind, units, item))
        return titles;
    titles.set = true;
    // For data kinds 6091–6099, the horizontal axis names the item itself; data kind 6092 gives
    // "Moment " followed by the moment label.
    if (graphDataKind >= 6091 && graphDataKind <= 6099)
        titles.xTitle = item;

    // Two chart kinds take the user data name as their vertical title. Others are found by a
    // linear search of kKinds where the first row wins. A chart kind missing from the table keeps
    // the header "Axial Force" and an empty vertical title.
    if (chartKind == 6018 || chartKind == 6029) {
        titles.header = QStringLiteral("User Data");
        titles.yTitle = userDataName;
    } else {
        for (const KindTitles &row : kKinds) {
            if (row.kind != chartKind)
                continue;
            titles.header = QString::fromLatin1(row.header);
            // Kind 6089, for example, gives "Normal Displacement ", then the length label, then "
            // (closing positive)".
            titles.yTitle = row.yText ? QString::fromLatin1(row.yText) + Label(units, row.unit)
                    + QString::fromLatin1(row.yTail)
                                      : titles.header;
            break;
        }
    }
    // These overrides come after the table lookup, so they win over the data kind's horizontal
    // title set above.
    if (IsJointLikeKind(chartKind))
        titles.xTitle = item;
    if (chartKind == 9154)
        titles.xTitle = QStringLiteral("Load Step");
    if (chartKind == 9155)
        titles.xTitle = QStringLiteral("Iteration Number");

    // Both kinds must lie in 6091–6095, which keeps the index in the range 0–4. Chart 6092 with
    // data 6091 gives "Moment vs. Axial Force".
    if (chartKind >= 6091 && chartKind <= 6095 && graphDataKind >= 6091 && graphDataKind <= 6095) {
        static const char *const kNames[]
            = {"Axial Force", "Moment", "Shear Force", "Hoop Force ", "Hoop Moment"};
        titles.header
            += QStringLiteral(" vs. ") + QString::fromLatin1(kNames[graphDataKind - 6091]);
    }
    return titles;
}

// "Sigma One" with an empty suffix stays "Sigma One"; with the suffix "A" it becomes "Sigma One -
// A".
QString MakeChartWindowTitle(const QString &dataName, const QString &titleSuffix)
{
    return titleSuffix.isEmpty() ? dataName : dataName + QStringLiteral(" - ") + titleSuffix;
}
