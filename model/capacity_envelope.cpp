/*
 * Computes the capacity envelope of a reinforced concrete section as moment–axial force points for
 * one of four design codes. ComputeSectionForces gives the axial force and the moment for a
 * neutral axis depth c, from three steel layers and the concrete compression of the chosen code.
 * ComputeEnvelopeOutline sweeps c from 0 through the balanced depth to deep values for positive
 * moment, then back again with moments negated. ComputeCapacityEnvelope rescales the outline,
 * which is worked out in kips and kip-inches, to the model's unit system.
 */
#include "model/capacity_envelope.h"

#include "framework/settings/unit_system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace LinerQuantity {
int DataId(int quantity)
{
    // Quantities from AxialForce to HoopMoment map to consecutive data ids from a fixed base; any
    // other quantity has none (-1).
    return quantity >= AxialForce && quantity <= HoopMoment ? 6091 + quantity : -1;
}
} // namespace LinerQuantity

CRCSection CRCSection::ForCode(int code)
{
    // Starts from CRCSection's defaults and overrides parameters for CSA A23.3, Eurocode 2 and BS
    // 8110; ACI 318 and unknown codes keep the defaults.
    CRCSection s;
    switch (code) {
    case DesignCode::CSA_A23_3:
        s.beta1 = 0.9625;
        s.alpha1 = 0.8455;
        s.epsCu = 0.0035;
        s.phiC = 0.6;
        s.phiS = 0.85;
        break;
    case DesignCode::Eurocode2:
    case DesignCode::BS8110:
        s.fy = 52.173913043478265;
        s.epsCu = 0.0035;
        s.epsY = 0.0017991004497751126;
        break;
    default:
        break;
    }
    return s;
}

namespace {

// Outline parameters of each code.
struct OutlineSteps
{
    // The number of equal steps of c taken below the balanced depth.
    int firstSteps = 998;
    double upperDepth = 60.0; // the depth the positive upper steps reach
    double negativeUpperDepth = 60.0; // the same for the negative half
    // With capped set, positive axial force beyond the balanced point is limited to axialCap;
    // Eurocode 2 is uncapped.
    bool capped = true;
    double axialCap = 0.0;
};

OutlineSteps StepsFor(int code, const CRCSection &s)
{
    OutlineSteps steps;
    switch (code) {
    case DesignCode::ACI318:
        steps.upperDepth = steps.negativeUpperDepth = 3.0 * s.h;
        steps.axialCap = 771.4559999999999;
        break;
    case DesignCode::CSA_A23_3:
        steps.upperDepth = steps.negativeUpperDepth = 3.0 * s.h;
        steps.axialCap = 754.96704;
        break;
    case DesignCode::Eurocode2:
        steps.firstSteps = 999;
        steps.upperDepth = steps.negativeUpperDepth = 30.0 * s.h;
        steps.capped = false;
        break;
    case DesignCode::BS8110:
        steps.firstSteps = 999;
        steps.upperDepth = 20.0 * s.h;
        steps.negativeUpperDepth = 50.0 * s.h;
        steps.axialCap = 735.4434782608696;
        break;
    default:
        break;
    }
    return steps;
}

// Strain at the compression face: the ultimate strain, or for Eurocode 2 with the neutral axis
// below the section the strain that puts 0.002 at 3h/7 from the compression face.
double TopStrain(int code, const CRCSection &s, double c)
{
    // With c deeper than h, the face strain shrinks as c grows: at c = 2h it is 0.002·2/(2 −
    // 0.4286), about 0.00255.
    if (code == DesignCode::Eurocode2 && c > s.h)
        return 0.002 * c / (c - s.h * 0.42857142857142855);
    return s.epsCu;
}

// The forces of the three steel layers, compression positive.
std::array<double, 3> SteelForces(int code, const CRCSection &s, double c)
{
    std::array<double, 3> forces {};
    const double epsTop = TopStrain(code, s, c);
    for (std::size_t i = 0; i < 3; ++i) {
        double force;
        if (c == 0.0) {
            // c = 0 is the pure tension end, where every layer yields in tension.
            force = -s.fy * s.As[i];
        } else {
            // Layers above the neutral axis (d < c) are in compression. Strain grows linearly with
            // distance from the axis, and stress is Es times strain up to epsY and fy beyond it.
            const double sign = s.d[i] < c ? 1.0 : -1.0;
            const double strain = epsTop * std::abs(c - s.d[i]) / c;
            const double stress = strain > s.epsY ? s.fy : s.Es * strain;
            force = sign * stress * s.As[i];
        }
        if (code == DesignCode::CSA_A23_3)
            force *= s.phiS;
        forces[i] = force;
    }
    return forces;
}

double AciPhi(const CRCSection &s, double Pn)
{
    // A fixed phi unless phi varies. Before the balanced load is known, compression gets phi and
    // tension 0.9. After that, phi is 0.9 at or below zero load, phi at or above the transition,
    // and linear between them; for example, half the transition gives 0.8.
    if (!s.phiVaries)
        return s.phi;
    if (s.balancedAxial == CRCSection::kBalancedUnknown)
        return Pn > 0.0 ? s.phi : 0.9;
    if (Pn <= 0.0)
        return 0.9;
    if (Pn >= s.phiTransition)
        return s.phi;
    return 0.9 - 0.2 * Pn / s.phiTransition;
}

} // namespace

CSectionForces ComputeSectionForces(int code, const CRCSection &s, double c)
{
    const std::array<double, 3> F = SteelForces(code, s, c);
    const double half = s.h / 2.0;
    double steelN = 0.0;
    double steelM = 0.0; // about mid-depth
    for (std::size_t i = 0; i < 3; ++i) {
        steelN += F[i];
        // Each layer's moment is taken about mid-depth, with arm h/2 − d.
        steelM += F[i] * (half - s.d[i]);
    }
    CSectionForces out;
    switch (code) {
    case DesignCode::ACI318: {
        // The block depth beta1·c is limited to the section depth; acting at a/2 from the face,
        // the block has arm (h − a)/2 about mid-depth.
        const double a = std::min(s.beta1 * c, s.h);
        const double Cc = 0.85 * s.fc * a * s.b;
        double weighted = 0.0, yieldSum = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            weighted += (half - s.d[i]) * s.fy * s.As[i];
            yieldSum += s.fy * s.As[i];
        }
        // ACI takes steel moments about yp, found from the layer positions weighted by their yield
        // forces, rather than about mid-depth; phi then scales both N and M.
        const double yp = half - weighted / (0.85 * s.fc * s.b * s.h + yieldSum);
        double Mn = Cc * (s.h - a) / 2.0;
        for (std::size_t i = 0; i < 3; ++i)
            Mn += F[i] * (yp - s.d[i]);
        const double Pn = Cc + steelN;
        const double phi = AciPhi(s, Pn);
        out.N = phi * Pn;
        out.M = phi * Mn;
        break;
    }
    case DesignCode::CSA_A23_3: {
        const double a = std::min(s.beta1 * c, s.h);
        // CSA factors the block by alpha1 and phiC; its steel forces already carry phiS.
        const double Cc = s.alpha1 * s.phiC * s.fc * a * s.b;
        out.N = Cc + steelN;
        out.M = Cc * (s.h - a) / 2.0 + steelM;
        break;
    }
    case DesignCode::Eurocode2: {
        double Cc, Mc;
        // A neutral axis within the section uses fixed block factors. A deeper axis uses
        // closed-form terms built from the face strain that TopStrain gives.
        if (c <= s.h) {
            Cc = 0.459 * s.fc * s.b * c;
            Mc = Cc * (half - 0.416 * c);
        } else {
            const double epsTop = TopStrain(code, s, c);
            const double H = 0.002 / epsTop;
            const double Sm = 0.5667 * s.fc * (1.0 - H / 3.0);
            const double J = 500.0 * epsTop * (c - s.h) / c;
            const double K = 0.5667 * s.fc * J * (1.0 - J / 3.0);
            Cc = Sm * s.b * c - K * s.b * (c - s.h);
            Mc = s.b
                * (K * (c - s.h) * (c - half - (c - s.h) * (8.0 - 3.0 * J) / (12.0 - 4.0 * J))
                   + Sm * c * (half - c * (H * H - 4.0 * H + 6.0) / (12.0 - 4.0 * H)));
        }
        out.N = Cc + steelN;
        out.M = Mc + steelM;
        break;
    }
    case DesignCode::BS8110: {
        const double eps0 = 0.00024 * std::sqrt(0.6666666666666666 * s.fc);
        double Cc, Mc;
        if (c > s.h) {
            const double x0 = c * eps0 / s.epsCu;
            const double I = s.h - (c - x0);
            const double L
                = s.h < c - x0 ? 0.0 : s.b * I * I * I * (0.67 * s.fc) / (1.5 * x0 * x0) / 3.0;
            Cc = 0.44666666666666666 * s.fc * s.b * s.h - L;
            Mc = L * (half - 0.25 * I);
        } else {
            const double r = eps0 / s.epsCu;
            Cc = c * s.b * (s.epsCu - eps0 / 3.0) * 0.67 * s.fc / (1.5 * s.epsCu);
            Mc = Cc * (half - c * ((2.0 - r) * (2.0 - r) + 2.0) / (4.0 * (3.0 - r)));
        }
        out.N = Cc + steelN;
        out.M = Mc + steelM;
        break;
    }
    default:
        break;
    }
    return out;
}

QString DesignCodeSuffix(int code)
{
    switch (code) {
    case DesignCode::ACI318:
        return QStringLiteral(": ACI 318 99");
    case DesignCode::CSA_A23_3:
        return QStringLiteral(": CSA A23.3 94");
    case DesignCode::Eurocode2:
        return QStringLiteral(": EuroCode 2");
    case DesignCode::BS8110:
        return QStringLiteral(": BS8110");
    default:
        // Unknown codes get an empty suffix.
        return {};
    }
}

bool CCapacityEnvelope::MatchAxes(int xDataId, int yDataId, bool &swapped) const
{
    // Only a selected envelope whose two quantities both have data ids can match; swapped tells
    // that the plot's axes are the reverse of the envelope's x and y.
    if (!selected)
        return false;
    const int x = LinerQuantity::DataId(xQuantity);
    const int y = LinerQuantity::DataId(yQuantity);
    if (x < 0 || y < 0)
        return false;
    if (xDataId == x && yDataId == y) {
        swapped = false;
        return true;
    }
    if (xDataId == y && yDataId == x) {
        swapped = true;
        return true;
    }
    return false;
}

void ComputeEnvelopeOutline(int code, CGeoPointArray &points)
{
    points.clear();
    // Unknown codes leave the outline empty.
    if (code < DesignCode::ACI318 || code > DesignCode::BS8110)
        return;

    const CRCSection reference = CRCSection::ForCode(code);
    CRCSection section = reference;
    const OutlineSteps steps = StepsFor(code, section);
    // cb is the balanced neutral axis depth, where the deepest layer d[2] reaches epsY just as the
    // face reaches epsCu. Below cb the sweep steps by cb/1000; above it, by a thousandth of the
    // distance from cb to the upper depth.
    const double cb = section.d[2] * section.epsCu / (section.epsCu + section.epsY);
    const double s1 = cb / 1000.0;
    const double upper = (steps.upperDepth - cb) / 1000.0;
    const double negativeUpper = (steps.negativeUpperDepth - cb) / 1000.0;
    const bool aci = code == DesignCode::ACI318;

    auto add = [&](const CSectionForces &f, bool negate, bool cap) {
        double N = f.N;
        if (cap && steps.capped && N > steps.axialCap)
            N = steps.axialCap;
        points.push_back(CGeoPoint(negate ? -f.M : f.M, N));
    };
    // ACI fixes the balanced axial load, and with it the phi transition, from the balanced
    // point computed while that load is still unknown.
    auto balance = [&](CRCSection &s) {
        const CSectionForces f = ComputeSectionForces(code, s, cb);
        s.balancedAxial = f.N;
        if (f.N <= s.phiTransition)
            s.phiTransition = f.N;
        return f;
    };

    // Points follow the outline in order: pure tension, steps up to cb, the balanced point, and
    // deep c with capped axial force. The mirrored negative half then comes back down, ending with
    // pure tension negated.
    add(ComputeSectionForces(code, section, 0.0), false, false);
    const CSectionForces balanced
        = aci ? balance(section) : ComputeSectionForces(code, section, cb);
    for (int i = 1; i <= steps.firstSteps; ++i)
        add(ComputeSectionForces(code, section, i * s1), false, false);
    add(balanced, false, false);
    for (int i = 1; i <= 998; ++i)
        add(ComputeSectionForces(code, section, cb + i * upper), false, true);
    // BS 8110 adds the axial cap at zero moment between the two halves.
    if (code == DesignCode::BS8110)
        points.push_back(CGeoPoint(0.0, steps.axialCap));

    CRCSection negative = section;
    CSectionForces negativeBalanced = balanced;
    // ACI recomputes the negative half's balanced point from the reference section, keeping the
    // transition found for the positive half.
    if (aci) {
        negative = reference;
        negative.phiTransition = section.phiTransition;
        negative.balancedAxial = CRCSection::kBalancedUnknown;
        negativeBalanced = balance(negative);
    }
    // The negative half runs in reverse order with negated moments and uses negativeUpper, and
    // unlike the positive sweep it ends at c = 0.
    for (int i = 999; i >= 1; --i)
        add(ComputeSectionForces(code, negative, cb + i * negativeUpper), true, true);
    add(negativeBalanced, true, false);
    for (int i = 999; i >= 0; --i)
        add(ComputeSectionForces(code, negative, i * s1), true, false);
}

namespace {

constexpr double kMetresPerInch = 0.0254;

// What one kip and one kip-inch are in the unit system's force and moment units (its force unit
// times its length unit); false for a system without units.
bool EnvelopeScaleFor(const CUnitSystem &units, double &perKip, double &perKipInch)
{
    // The program's own kip, so that a model in kips gets the reference figures as they stand.
    const double mnPerKip = 1.0 / CUnitSystem(kUnitsImperialKsf).ConvertForce(1.0, -1);
    // One kip in the program's base force unit, taken as the inverse of the imperial system's kip
    // conversion, is converted to the target system.
    const double force = units.ConvertForce(mnPerKip, -1);
    const double length = units.ConvertLength(kMetresPerInch, -1);
    // Zero, negative, infinite or NaN factors mean the system has no usable units.
    if (!(force > 0.0 && force < DBL_MAX && length > 0.0 && length < DBL_MAX))
        return false;
    perKip = force;
    perKipInch = force * length;
    return true;
}

} // namespace

bool ComputeCapacityEnvelope(CCapacityEnvelope *envelope, const CLinerProperty *,
                             const CUnitSystem &units)
{
    if (!envelope)
        return false;
    // The outline is rebuilt on every call. Without usable units it stays in kip-inches (x) and
    // kips (y), and the call still returns true.
    ComputeEnvelopeOutline(envelope->designCode, envelope->outline);
    double perKip = 1.0;
    double perKipInch = 1.0;
    if (!EnvelopeScaleFor(units, perKip, perKipInch))
        return true;
    for (CGeoPoint &p : envelope->outline) {
        p.x *= perKipInch;
        p.y *= perKip;
    }
    return true;
}
