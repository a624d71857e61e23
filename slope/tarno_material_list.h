// The materials of a slope-stability model and the text that describes one material: name,
// strength type, unit weight and strength parameters, its water conditions under the project's
// groundwater method, and for a groundwater analysis its hydraulic model.
#pragma once

#include "model/hydraulic_properties.h"

#include <QString>
#include <QStringList>

#include <vector>

class CProjectSettings;

struct CTarnoMaterial
{
    QString name;
    int strengthType = 0; // 0..12
    int waterSurface = 0; // 0 none, 1 the water table, 2 and up a piezometric line
    bool gridPorePressure = false;
    double unitWeight = 0;
    double cohesion = 0;
    double cohesion2 = 0;
    double frictionAngle = 0;
    double frictionAngle2 = 0;
    double angleFrom1 = 0;
    double customHu = 0;
    int huMode = 0; // 0 custom value, 1 automatically calculated
    double ru = 0;
    double m = 0;
    double s = 0;
    double a = 0;
    double ucs = 0;
    double jrc = 0;
    double jcs = 0;
    double phib = 0;
    double cohesionAtInfinity = 0;
    double phiAtZero = 0;
    double powerA = 0;
    double powerB = 0;
    double powerC = 0;
    double waviness = 0;
    int cohesionType = 0; // 0 constant, 1 function of depth, 2 below a datum
    double datum = 0;
    double cohesionChange = 0;
    double cutoff = 0;
    bool cutoffSet = false;
    double tauSigmaRatio = 0;
    bool used = false;
    double unsaturatedAngle = 0;
    CHydraulicProperties hydraulic;
};

class CTarnoMaterialList
{
public:
    static constexpr int kFullText = 118;

    std::vector<CTarnoMaterial> materials;
    const CProjectSettings *projectSettings = nullptr;
    bool waterTable = false;
    // The names of the project's user-defined hydraulic functions.
    QStringList userFunctions;

    int GetCount() const { return int(materials.size()); }
    QString GetName(int i) const { return materials.at(i).name; }
    bool IsUsed(int i) const { return materials.at(i).used; }
    const CHydraulicProperties &GetHydraulicProperties(int i) const
    {
        return materials.at(i).hydraulic;
    }
    QString GetStrengthTypeText(int i) const;
    // The full property text for request 118, the name alone for any other request; empty for
    // an index outside the list.
    QString GetPropertyText(int i, int request, bool typeFilter) const;
};
