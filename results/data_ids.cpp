/*
 * Maps data ids to display names, title lines and unit kinds. Contour quantities live in
 * kContours, which findContour searches linearly, and their rows supply the name, both title lines
 * and both unit kinds. Other quantities have only a one-line name, in a hash built on first use.
 * The two user data ids appear in neither table, so the functions that take a title handle them
 * before any lookup.
 */
#include "data_ids.h"

#include <QHash>

namespace {

// One contour quantity: its one-line name, its two title lines (line2 is empty when the title fits
// on one line), the unit kind shown in the title, and the unit kind shown after values in data
// tips.
struct ContourRow
{
    int id;
    const char *name;
    const char *line1;
    const char *line2;
    DataUnitKind titleUnits;
    DataUnitKind label;
};

using U = DataUnitKind;

// The 35 rows are in ascending id order, though findContour does not depend on that. The two
// permeability rows are the only ones whose title unit (Flux) differs from their label unit
// (None).
constexpr ContourRow kContours[] = {
    {6011, "Sigma 1", "Sigma 1", "", U::Pressure, U::Pressure},
    {6012, "Sigma 3", "Sigma 3", "", U::Pressure, U::Pressure},
    {6013, "Sigma Z", "Sigma Z", "", U::Pressure, U::Pressure},
    {6014, "Strength Factor", "Strength Factor", "", U::None, U::None},
    {6015, "Horizontal Displacement (abs)", "Absolute Horizontal", "Displacement", U::Length,
     U::Length},
    {6016, "Vertical Displacement (abs)", "Absolute Vertical", "Displacement", U::Length,
     U::Length},
    {6017, "Total Displacement", "Total", "Displacement", U::Length, U::Length},
    {6019, "Strength Factor with Ubiquitous Joints", "Ubiquitous", "Joints", U::None, U::None},
    {6020, "Horizontal Discharge Velocity (abs)", "Absolute Horizontal", "Discharge Velocity",
     U::Flux, U::Flux},
    {6021, "Vertical Discharge Velocity (abs)", "Absolute Vertical", "Discharge Velocity", U::Flux,
     U::Flux},
    {6022, "Total Head", "Total Head", "", U::Length, U::Length},
    {6023, "Pressure Head", "Pressure Head", "", U::Length, U::Length},
    {6024, "Total Discharge Velocity", "Total", "Discharge Velocity", U::Flux, U::Flux},
    {6025, "Effective Sigma 1", "Effective", "Sigma 1", U::Pressure, U::Pressure},
    {6026, "Effective Sigma 3", "Effective", "Sigma 3", U::Pressure, U::Pressure},
    {6027, "Effective Sigma Z", "Effective", "Sigma Z", U::Pressure, U::Pressure},
    {6028, "Pore Pressure", "Pore Pressure", "", U::Pressure, U::Pressure},
    {6032, "Yielded Elements", "Yielded", "Elements", U::Percent, U::Percent},
    {6034, "Volumetric Strain", "Volumetric", "Strain", U::None, U::None},
    {6035, "Maximum Shear Strain", "Maximum", "Shear Strain", U::None, U::None},
    {6037, "Horizontal Displacement", "Horizontal", "Displacement", U::Length, U::Length},
    {6038, "Vertical Displacement", "Vertical", "Displacement", U::Length, U::Length},
    {6039, "Horizontal Hydraulic Gradient", "Horizontal", "Hydraulic Gradient", U::None, U::None},
    {6040, "Vertical Hydraulic Gradient", "Vertical", "Hydraulic Gradient", U::None, U::None},
    {6041, "Total Hydraulic Gradient", "Total", "Hydraulic Gradient", U::None, U::None},
    {6042, "Horizontal Permeability", "Horizontal", "Permeability", U::Flux, U::None},
    {6043, "Vertical Permeability", "Vertical", "Permeability", U::Flux, U::None},
    {6044, "Mean Stress ", "Mean Stress", "", U::Pressure, U::Pressure},
    {6045, "Deviatoric Stress", "Deviatoric Stress", "", U::Pressure, U::Pressure},
    {6046, "Effective Mean Stress", "Effective", "Mean Stress", U::Pressure, U::Pressure},
    {6047, "Effective Deviatoric Stress", "Effective", "Deviatoric Stress", U::Pressure,
     U::Pressure},
    {6048, "Horizontal Hydraulic Gradient (abs)", "Absolute Horizontal", "Hydraulic Gradient",
     U::None, U::None},
    {6049, "Vertical Hydraulic Gradient (abs)", "Absolute Vertical", "Hydraulic Gradient", U::None,
     U::None},
    {6050, "Horizontal Discharge Velocity", "Horizontal", "Discharge Velocity", U::Flux, U::Flux},
    {6051, "Vertical Discharge Velocity", "Vertical", "Discharge Velocity", U::Flux, U::Flux},
};

// The function-local static is built once, on the first call. Some names repeat under different
// ids, for example "Axial Force" at 6081 and 6091, so a name alone does not identify an id.
const QHash<int, const char *> &otherNames()
{
    static const QHash<int, const char *> names = {
        {5090, "sxx"},
        {5091, "syy"},
        {5092, "sxy"},
        {6081, "Axial Force"},
        {6082, "Axial Stress"},
        {6083, "Bolt Displacement"},
        {6084, "Rock Displacement"},
        {6085, "Shear Force"},
        {6086, "Rock & Bolt Displacement"},
        {6087, "Normal Stress"},
        {6088, "Shear Stress"},
        {6089, "Joint Normal Displacement"},
        {6090, "Joint Shear Displacement"},
        {6091, "Axial Force"},
        {6092, "Moment"},
        {6093, "Shear Force"},
        {6094, "Hoop Force"},
        {6095, "Hoop Moment"},
        {6096, "Normal Stress"},
        {6097, "Shear Stress"},
        {6098, "Joint Normal Displacement"},
        {6099, "Joint Shear Displacement"},
        {6197, "Normal Stress (total)"},
        {6198, "Shear Stress (total)"},
        {6199, "Normal Stress (effective)"},
        {6200, "Shear Stress (effective)"},
        {9153, "Shear Strength Reduction"},
        {9154, "Load vs. Displacement"},
        {9155, "Convergence Plot"},
    };
    return names;
}

// A linear scan that returns null for ids outside the contour table, including 6018 and 6029.
const ContourRow *findContour(int id)
{
    for (const ContourRow &row : kContours) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace

bool IsUserDataId(int id)
{
    return id == dataid::kUserData || id == dataid::kUserDataAlternate;
}

// Looks in the contour table first and then the hash; value() gives its default for unknown ids,
// so these, and the user data ids, come back empty.
QString GetDataNameById(int id)
{
    if (const ContourRow *row = findContour(id))
        return QString::fromLatin1(row->name);
    return QString::fromLatin1(otherNames().value(id, ""));
}

QString GetDataName(int id, const QString *userDataTitle)
{
    // A null title gives "User Data - " with nothing after it.
    if (IsUserDataId(id))
        return QStringLiteral("User Data - ") + (userDataTitle ? *userDataTitle : QString());
    return GetDataNameById(id);
}

DataNameLines GetDataNameLines(int id, const QString *userDataTitle)
{
    DataNameLines lines;
    // For user data, units stay None, and line2 stays empty when no title is given.
    if (IsUserDataId(id)) {
        lines.line1 = QStringLiteral("User Data");
        if (userDataTitle)
            lines.line2 = *userDataTitle;
        return lines;
    }
    // Ids found only in the hash get empty lines and None units. Example: 6015 gives "Absolute
    // Horizontal" and "Displacement" with Length units.
    if (const ContourRow *row = findContour(id)) {
        lines.line1 = QString::fromLatin1(row->line1);
        lines.line2 = QString::fromLatin1(row->line2);
        lines.units = row->titleUnits;
    }
    return lines;
}

DataUnitKind GetDataUnitLabelKind(int id)
{
    const ContourRow *row = findContour(id);
    // Ids outside the contour table, including user data, show no unit.
    return row ? row->label : DataUnitKind::None;
}
