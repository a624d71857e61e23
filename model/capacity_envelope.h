// Axial force / bending moment interaction diagrams of a reinforced-concrete reference section
// for four design codes, the capacity envelopes that liner forces are checked against. Every
// liner gets the reference section's envelope; it is worked out in kips and inches and drawn in
// the model's force and length units.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <array>

class CLinerProperty;
class CUnitSystem;

// Design codes of an envelope.
namespace DesignCode {
inline constexpr int ACI318 = 2;
inline constexpr int CSA_A23_3 = 3;
inline constexpr int Eurocode2 = 4;
inline constexpr int BS8110 = 5;
} // namespace DesignCode

// Liner quantities an envelope's axes show, and the data ids of the results views.
namespace LinerQuantity {
inline constexpr int AxialForce = 0;
inline constexpr int Moment = 1;
inline constexpr int ShearForce = 2;
inline constexpr int HoopForce = 3;
inline constexpr int HoopMoment = 4;
// The data id of a quantity code; -1 for any other code.
int DataId(int quantity);
} // namespace LinerQuantity

// The section and design values of the sectional calculation of one code.
struct CRCSection
{
    double fc = 3.0; // concrete strength
    double beta1 = 0.85; // stress-block depth factor
    double alpha1 = 0.0; // stress-block intensity factor (CSA)
    double fy = 60.0; // steel yield strength
    double epsCu = 0.003; // ultimate concrete strain
    double Es = 29000.0; // steel modulus
    double epsY = 0.0020689655172413794; // steel yield strain
    double phi = 0.7; // strength reduction factor (ACI)
    bool phiVaries = true; // ACI
    double phiTransition = 154.2857142857143; // ACI: axial load T where phi reaches its minimum
    double balancedAxial = kBalancedUnknown; // ACI
    double phiC = 0.0; // concrete resistance factor (CSA)
    double phiS = 0.0; // steel resistance factor (CSA)
    double b = 18.0;
    double h = 20.0;
    std::array<double, 3> As {3.0, 2.0, 3.0};
    std::array<double, 3> d {2.5, 10.0, 17.5}; // from the compression face

    static constexpr double kBalancedUnknown = -1000.0;

    // The reference section of a design code (codes without a calculation get the ACI values),
    // in kips and inches: 18 x 20 in, 3 ksi concrete, 60 ksi steel in three layers.
    static CRCSection ForCode(int code);
};

// Axial force (compression positive) and moment of the section for a neutral-axis depth c.
struct CSectionForces
{
    double N = 0.0;
    double M = 0.0;
};
CSectionForces ComputeSectionForces(int code, const CRCSection &section, double c);

class CCapacityEnvelope
{
public:
    bool selected = false;
    int linerProperty = 0; // index in the model's liner property table, from 0
    QString name;
    int xQuantity = LinerQuantity::Moment;
    int yQuantity = LinerQuantity::AxialForce;
    int designCode = DesignCode::ACI318;
    CGeoPointArray outline; // closed, points (M, N)

    // Selected and matching the two data ids, straight (swapped false) or crosswise (true).
    bool MatchAxes(int xDataId, int yDataId, bool &swapped) const;
    // Selected and of that liner property.
    bool IsForProperty(int index) const { return selected && linerProperty == index; }
};

// The name suffix of a design code (": ACI 318 99" ...); empty for another code.
QString DesignCodeSuffix(int code);

// Fills the outline with the reference section's interaction diagram for the design code, in
// kips and kip-inches (any other code leaves it empty).
void ComputeEnvelopeOutline(int code, CGeoPointArray &outline);

// Fills the envelope's outline for its design code: the reference section's, in the unit
// system's force and moment units (as computed where the system has none). The outline does not
// depend on the liner property. False only without an envelope.
bool ComputeCapacityEnvelope(CCapacityEnvelope *envelope, const CLinerProperty *property,
                             const CUnitSystem &units);
