// Bolt property record of the model's bolt property table. Defaults are Metric MPa values
// (forces in MN, small lengths in mm, small areas in mm2).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CBoltProperty
{
public:
    enum BoltType : int {
        EndAnchored = 0,
        FullyBonded = 1,
        PlainStrandCable = 2,
        SplitSet = 3, // Swellex / split set
        Tieback = 4,
    };
    enum BulgeType : int { GarfordBulb25mm = 1, NutCase21mm = 2 };

    // Bulge locations in percent of the cable length from its head; their count is the number
    // of bulges.
    const std::vector<double> &GetBulgeLocations() const { return m_bulgeLocations; }
    void SetBulgeLocations(const std::vector<double> &locations) { m_bulgeLocations = locations; }

    uint32_t colour = 0; // 0x00BBGGRR
    QString name;
    int boltType = EndAnchored;
    double boltDiameter = 19.0; // mm
    double boltModulus = 200000.0;
    double tensileCapacity = 0.1;
    double pretensioningForce = 0.0;
    double residualCapacityFullyBonded = 0.01;
    double residualCapacityEndAnchored = 0.0; // end anchored and tieback
    double residualCapacitySplitSet = 0.0;
    double outOfPlaneSpacing = 1.0;
    double boreholeDiameter = 48.0; // mm
    double cableDiameter = 19.0; // mm
    double cableModulus = 200000.0; // the bolt's modulus for a split set
    double cablePeak = 0.1;
    double waterCementRatio = 0.35;
    double cableOutOfPlaneSpacing = 1.0; // cable and split set
    bool facePlates = true;
    double splitSetBondStrength = 0.17;
    double shearStiffness = 100.0; // split set; bond shear stiffness of a tieback
    double tributaryArea = 232.5; // mm2
    double furtherForce = 0.0;
    bool furtherFlag = false;
    double furtherStiffness = 100.0;
    bool cableFurtherFlag = false;
    bool splitSetFurtherFlag = false;
    double splitSetPretensioningForce = 0.0;
    double splitSetTensileCapacity = 0.1;
    double tiebackBondStrength = 50.0;
    bool pretensionConstantInInstallStage = true;
    bool bondLengthAsPercentage = true;
    int bondLengthPercentage = 20;
    double bondLength = 1.0;
    bool hasBulges = false;
    int bulgeType = GarfordBulb25mm; // any other value names no bulge

private:
    std::vector<double> m_bulgeLocations = {25.0};
};
