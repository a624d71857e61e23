// The support properties of a slope model as the analysis-information report lists them: a name
// and a multi-line description per property, with unit words chosen by the project's unit
// system.
#pragma once

#include <QString>

#include <array>
#include <vector>

class CProjectSettings;

struct CSlopeSupportProperty
{
    enum Type : int {
        EndAnchored = 0,
        GroutedTieback = 1,
        SoilNail = 2,
        GeoTextile = 3,
        GroutedTiebackWithFriction = 4,
        MicroPile = 5,
        UserDefined = 6,
    };

    QString name;
    int type = EndAnchored;
    double bondLength = 0;
    int bondLengthPercentage = 0;
    bool bondLengthInPercent = false;
    std::array<int, 8> forceApplication {}; // by type: non-zero passive, zero active
    double outOfPlaneSpacing = 0;
    double tensileCapacity = 0;
    double plateCapacity = 0;
    bool bondStrengthConstant = true;
    double bondStrength = 0;
    int forceOrientation = 0;
    int anchorage = 0;
    double orientationAngle = 0;
    double pulloutAdhesion = 0;
    double pulloutFrictionAngle = 0;
    bool pulloutStrengthConstant = true;
    int stripCoverage = 0;
    double tensileStrength = 0;
    double pileShearStrength = 0;
    int shearStrengthModel = 0; // 1 linear, 2 hyperbolic
    double groutDiameter = 0;
    double userOrientationAngle = 0;
    int userForceOrientation = 0;
};

class CSlopeSupportTable
{
public:
    // settings may be null: metric unit words then.
    explicit CSlopeSupportTable(const CProjectSettings *settings = nullptr)
        : m_settings(settings)
    {
    }

    void SetRecords(std::vector<CSlopeSupportProperty> records) { m_records = std::move(records); }
    int GetCount() const { return int(m_records.size()); }
    // Null for an index outside 0..count-1.
    const CSlopeSupportProperty *GetRecord(int index) const;
    // Empty for an index outside the table.
    QString GetName(int index) const;
    // The name, and with the detailed flag the type, force application and the values of the
    // type; empty for an index outside the table.
    QString GetDescription(int index, bool detailed) const;

private:
    struct UnitWords
    {
        QString length;
        QString force;
        QString forcePerLength;
        QString stress;
    };
    UnitWords Units() const;

    std::vector<CSlopeSupportProperty> m_records;
    const CProjectSettings *m_settings = nullptr;
};
