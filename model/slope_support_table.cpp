/*
 * Builds report text for slope support properties. GetRecord checks the index, and GetName and
 * GetDescription go through it, so an index outside the table gives empty text. Without the
 * detailed flag, GetDescription gives only the name. With it, the type name and force application
 * follow, then value lines chosen by type from fragments built in advance. Unit words come from
 * Units.
 */
#include "model/slope_support_table.h"

#include "framework/settings/number_format.h"
#include "model/project_settings.h"

namespace {

QString G(double v)
{
    return FormatDouble(QStringLiteral("%g"), v);
}

QString TypeName(int type)
{
    static const char *const names[] = {"End Anchored",
                                        "Grouted Tieback",
                                        "Soil Nail",
                                        "GeoTextile",
                                        "Grouted Tieback (with friction)",
                                        "Micro-Pile",
                                        "User Defined Support"};
    // The names follow the Type enum from 0 to 6; any other type gives an empty name.
    return type >= 0 && type <= 6 ? QString::fromLatin1(names[type]) : QString();
}

QString OrientationText(int orientation, double angle)
{
    // An orientation other than 0 to 3 leaves the caption with nothing after it.
    QString text = QStringLiteral("\nForce Orientation: ");
    switch (orientation) {
    case 0:
        return text + QStringLiteral("Parallel to Reinforcement");
    case 1:
        return text + QStringLiteral("Tangent to Slip Surface");
    case 2:
        return text + QStringLiteral("Bisector of Parallel and Tangent");
    case 3:
        return text + QStringLiteral("User-Defined Angle: ") + G(angle)
            + QStringLiteral(" degrees");
    default:
        return text;
    }
}

QString AnchorageText(int anchorage)
{
    static const char *const names[] = {"None", "Slope Face", "Embedded End", "Both Ends"};
    QString text = QStringLiteral("\nAnchorage: ");
    // An anchorage outside 0 to 3 leaves the caption bare.
    if (anchorage >= 0 && anchorage <= 3)
        text += QString::fromLatin1(names[anchorage]);
    return text;
}

} // namespace

const CSlopeSupportProperty *CSlopeSupportTable::GetRecord(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_records[std::size_t(index)];
}

QString CSlopeSupportTable::GetName(int index) const
{
    const CSlopeSupportProperty *record = GetRecord(index);
    return record ? record->name : QString();
}

CSlopeSupportTable::UnitWords CSlopeSupportTable::Units() const
{
    // Null settings or unit system 0 give metric words; any other unit system gives imperial ones.
    if (!m_settings || m_settings->GetUnitSystem() == 0)
        return {QStringLiteral("m"), QStringLiteral("KN"), QStringLiteral("KN/m"),
                QStringLiteral("KN/m2")};
    return {QStringLiteral("ft"), QStringLiteral("lb"), QStringLiteral("lb/ft"),
            QStringLiteral("lb/ft2")};
}

QString CSlopeSupportTable::GetDescription(int index, bool detailed) const
{
    const CSlopeSupportProperty *r = GetRecord(index);
    if (!r)
        return {};
    QString text = r->name;
    if (!detailed)
        return text;
    const UnitWords u = Units();
    // Each value becomes one line: ("Tensile Capacity", 50, "KN") gives "\nTensile Capacity: 50
    // KN".
    const auto value = [](const char *caption, double v, const QString &unit) {
        return QStringLiteral("\n") + QLatin1String(caption) + QStringLiteral(": ") + G(v)
            + QLatin1Char(' ') + unit;
    };
    // These fragments are built for every type; the switch below picks which of them, and in what
    // order, each type shows.
    const QString capacity = value("Out-of-Plane Spacing", r->outOfPlaneSpacing, u.length)
        + value("Tensile Capacity", r->tensileCapacity, u.force)
        + value("Plate Capacity", r->plateCapacity, u.force);
    // The percent form prints the whole-number percentage. The length form prints three decimals,
    // so 2.5 m reads "2.500 m".
    const QString bondLength = r->bondLengthInPercent
        ? QStringLiteral("\nBond length: %1 percent").arg(r->bondLengthPercentage)
        : QStringLiteral("\nBond length: ") + FormatDouble(QStringLiteral("%.3f"), r->bondLength)
            + QLatin1Char(' ') + u.length;
    QString bondStrength = value("Bond Strength", r->bondStrength, u.forcePerLength);
    if (!r->bondStrengthConstant)
        bondStrength += QStringLiteral("\n and Material Dependent");
    QString pullout = value("Pullout Strength Adhesion", r->pulloutAdhesion, u.stress)
        + QStringLiteral("\nPullout Strength Friction Angle: ") + G(r->pulloutFrictionAngle)
        + QStringLiteral(" degrees");
    if (!r->pulloutStrengthConstant)
        pullout += QStringLiteral("\n and Material Dependent");
    // A model other than 1 or 2 leaves the caption empty after the colon.
    QString shearModel = QStringLiteral("\nShear Strength Model: ");
    if (r->shearStrengthModel == 1)
        shearModel += QStringLiteral("Linear");
    else if (r->shearStrengthModel == 2)
        shearModel += QStringLiteral("Hyperbolic");

    text += QStringLiteral("\nSupport Type: ") + TypeName(r->type);
    // Force application is looked up by type; a type outside the array counts as active.
    const bool passive = r->type >= 0 && r->type < int(r->forceApplication.size())
        && r->forceApplication[std::size_t(r->type)] != 0;
    text += QStringLiteral("\nForce Application: ")
        + (passive ? QStringLiteral("Passive") : QStringLiteral("Active"));
    switch (r->type) {
    // End Anchored shows the tensile capacity under the caption "Anchor Capacity" and leaves out
    // plate capacity.
    case CSlopeSupportProperty::EndAnchored:
        text += value("Out-of-Plane Spacing", r->outOfPlaneSpacing, u.length)
            + value("Anchor Capacity", r->tensileCapacity, u.force);
        break;
    case CSlopeSupportProperty::GroutedTieback:
        text += capacity + bondLength + bondStrength;
        break;
    case CSlopeSupportProperty::SoilNail:
        text += capacity + bondStrength;
        break;
    case CSlopeSupportProperty::GeoTextile:
        text += OrientationText(r->forceOrientation, r->orientationAngle)
            + AnchorageText(r->anchorage) + shearModel
            + QStringLiteral("\nStrip Coverage: %1 percent").arg(r->stripCoverage)
            + value("Tensile Strength", r->tensileStrength, u.forcePerLength) + pullout;
        break;
    case CSlopeSupportProperty::GroutedTiebackWithFriction:
        // This type lists the bond length before the capacity lines, the reverse of the Grouted
        // Tieback order.
        text += bondLength + capacity + pullout + shearModel
            + value("Grout Diameter", r->groutDiameter, u.length);
        break;
    case CSlopeSupportProperty::MicroPile:
        text += value("Out-of-Plane Spacing", r->outOfPlaneSpacing, u.length)
            + value("Pile Shear Strength", r->pileShearStrength, u.force);
        break;
    case CSlopeSupportProperty::UserDefined:
        text += OrientationText(r->userForceOrientation, r->userOrientationAngle);
        break;
    // Any other type ends after the force application line, and its type name is empty.
    default:
        break;
    }
    return text;
}
