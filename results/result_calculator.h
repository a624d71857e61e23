// The element results of a stage averaged at the nodes of a mesh (stresses, strains, the yield
// state and the groundwater flow, each per material; see CNodalAverager), for the visible and
// the reference stage, with the nodes' pore pressures and positions; and every derived quantity
// evaluated from them at a node: principal and invariant stresses, strains, strength factors,
// the yielded percentage, gradients, discharge velocities and permeabilities.
//
// One calculator serves all nodes of a result set; a request names the node. Values are
// doubles; DBL_MAX is unset, and a quantity built from an unset value is unset.
#pragma once

#include "results/nodal_averager.h"
#include "results/result_request.h"
#include "results/strength_factor_numbers.h"
#include "results/ubiquitous_joint_settings.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class CModelRecord;
class CHydraulicProperties;

// Strength codes of the material lookup.
enum StrengthCode : int {
    kStrengthMohrCoulomb = 6031,
    kStrengthHoekBrown = 6032,
    kStrengthCamClay = 6034, // with Lambda
    kStrengthModifiedCamClay = 6035, // without Lambda
    kStrengthGeneralizedHoekBrown = 6036,
    kStrengthDruckerPrager = 8107,
};

// Material numbers at or above this carry no stress quantities at a node: sigma 1, sigma 3,
// sigma z, the principal direction, plane stresses and the strain measures are unset there.
constexpr int kFirstKeyWithoutStresses = 43;

// Strength parameters as the material lookup returns them (see GetMaterialStrength).
using StrengthParameters = std::array<double, 5>;

// The permeability that a material's hydraulic properties give at a pore pressure, in x or in y.
using PermeabilityFunction
    = double (*)(const CModelRecord &model, const CHydraulicProperties &properties,
                 double unitWeightOfWater, double porePressure, bool xDirection);

// Quantities averaged at the nodes.
enum class ResultQuantity {
    Sxx,
    Syy,
    Sxy,
    Szz,
    Yield,
    Exx,
    Eyy,
    Exy,
    Ezz,
    DischargeX,
    DischargeY,
    GradientX,
    GradientY,
};

class CResultCalculator
{
public:
    CResultCalculator();

    // Sets the node count; every sample, position and pore pressure is dropped.
    void Resize(int nodeCount);
    int GetNodeCount() const { return m_nodeCount; }

    // Filling. `group` false is the visible stage, true the reference stage.
    void ResetCurrent();
    void ResetReference();
    void AddStressSample(int node, double sxx, double syy, double sxy, double szz, int key,
                         bool yielded);
    void AddReferenceStressSample(int node, double sxx, double syy, double sxy, double szz, int key,
                                  bool yielded);
    void AddStrainSample(int node, double exx, double eyy, double exy, double ezz, int key);
    void AddReferenceStrainSample(int node, double exx, double eyy, double exy, double ezz,
                                  int key);
    void AddGroundwaterSample(int node, double dischargeX, double dischargeY, double gradientX,
                              double gradientY, int key);
    void AddReferenceGroundwaterSample(int node, double dischargeX, double dischargeY,
                                       double gradientX, double gradientY, int key);
    // Adds here, as one sample under targetKey, the finished groundwater means that sourceNode
    // holds under sourceKey (for a node without groundwater samples of its own).
    void CopyGroundwaterSamples(int node, int sourceNode, int targetKey, int sourceKey, bool group);
    // The key of the node's first discharge slot; -1 when it has none.
    int GetFirstDischargeKey(int node, bool group) const;
    bool HasNoDischargeSamples(int node, int key, bool group) const;
    void FinishCurrent();
    void FinishReference();
    // The means of one family, taken as soon as its samples are in (Finish* then leaves them).
    void FinishStresses(bool reference) { m_stress[reference ? 1 : 0].Finish(); }
    void FinishStrains(bool reference) { m_strain[reference ? 1 : 0].Finish(); }

    // The averagers of one family and group, for readers that fill them in slices side by side
    // (CNodalAverager::AddInline) and start a family again when that cannot keep the order of
    // the samples.
    CNodalAverager &StressAverager(bool reference) { return m_stress[reference ? 1 : 0]; }
    const CNodalAverager &GetStressAverager(bool reference) const
    {
        return m_stress[reference ? 1 : 0];
    }
    CNodalAverager &StrainAverager(bool reference) { return m_strain[reference ? 1 : 0]; }

    // Pore pressures read 0 until set.
    void SetPorePressure(int node, double value);
    void SetReferencePorePressure(int node, double value);
    // Here, so that the passes over every node take them in.
    double GetPorePressure(int node) const
    {
        if (node < 0 || node >= m_nodeCount)
            return DBL_MAX;
        return m_porePressure.empty() ? 0.0 : m_porePressure[static_cast<std::size_t>(node)];
    }
    // The pore pressures as GetPorePressure reads them, node by node, for passes over many
    // nodes: null while none is set; count gives how many there are.
    const double *GetPorePressures(std::size_t &count) const
    {
        count = m_porePressure.size();
        return m_porePressure.empty() ? nullptr : m_porePressure.data();
    }
    double GetReferencePorePressure(int node) const
    {
        if (node < 0 || node >= m_nodeCount)
            return DBL_MAX;
        return m_referencePorePressure.empty()
            ? 0.0
            : m_referencePorePressure[static_cast<std::size_t>(node)];
    }
    void SetPosition(int node, double x, double y);
    QPointF GetPosition(int node) const
    {
        return node >= 0 && node < m_nodeCount ? m_position[node] : QPointF();
    }

    // Component values of a request (stage, difference, effective or total).
    double GetValue(const CResultRequest &request, ResultQuantity quantity) const
    {
        double value = DBL_MAX;
        GetValues(request, quantity, 1, &value);
        return value;
    }
    // The values of `count` quantities of one family from `first` on, in order, each as
    // GetValue gives it (the node's slots are looked up once).
    void GetValues(const CResultRequest &request, ResultQuantity first, int count,
                   double *values) const
    {
        // The usual request, answered here: stresses of the visible stage, unadjusted.
        const int column = static_cast<int>(first);
        const bool visibleOnly = request.mode == kModeVisible
            || request.mode == kModeDisplacementsOnly
            || (request.mode == kModeDifference && request.referenceKey < 1);
        if (visibleOnly && first <= ResultQuantity::Yield
            && column + count <= m_stress[0].GetWidth()
            && (request.adjustment == kAdjustTotal || request.adjustment == kAdjustNone)) {
            const double *means = m_stress[0].Find(request.node, request.key);
            for (int i = 0; i < count; ++i)
                values[i] = means ? means[column + i] : DBL_MAX;
            return;
        }
        GetValuesOf(request, first, count, values);
    }
    double GetSxx(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Sxx); }
    double GetSyy(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Syy); }
    double GetSxy(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Sxy); }
    double GetSzz(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Szz); }
    double GetExx(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Exx); }
    double GetEyy(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Eyy); }
    double GetExy(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Exy); }
    double GetEzz(const CResultRequest &r) const { return GetValue(r, ResultQuantity::Ezz); }
    double GetGradientX(const CResultRequest &r) const
    {
        return GetValue(r, ResultQuantity::GradientX);
    }
    double GetGradientY(const CResultRequest &r) const
    {
        return GetValue(r, ResultQuantity::GradientY);
    }
    double GetDischargeX(const CResultRequest &r) const
    {
        return GetValue(r, ResultQuantity::DischargeX);
    }
    double GetDischargeY(const CResultRequest &r) const
    {
        return GetValue(r, ResultQuantity::DischargeY);
    }
    double GetYieldFraction(const CResultRequest &r) const
    {
        return GetValue(r, ResultQuantity::Yield);
    }
    double GetGradient(const CResultRequest &request) const;
    double GetDischarge(const CResultRequest &request) const;

    double GetYieldPercentage(const CResultRequest &request) const;
    double GetVolumetricStrain(const CResultRequest &request) const;
    // The same with the limit applied to the reference key.
    double GetReferenceVolumetricStrain(const CResultRequest &request) const;
    double GetMaxShearStrain(const CResultRequest &request, bool axisymmetric) const;
    // The same without the key limit.
    double GetMaxShearStrainUnlimited(const CResultRequest &request, bool axisymmetric) const;
    // DBL_MAX without a model record or a permeability function.
    double GetPermeability(const CResultRequest &request, const CModelRecord *model,
                           double porePressure, double referencePorePressure, bool xDirection,
                           PermeabilityFunction permeability) const;

    // Stress mechanics (compression positive; angles of the user in degrees).
    // Replaces sxx by sigma 1, syy by sigma 3 and sxy by the direction of sigma 1 in degrees in
    // [0, 180); true (direction 0) when the state counts as isotropic.
    static bool ComputePrincipalStresses2D(double &sxx, double &syy, double &sxy);
    double GetSigma1(const CResultRequest &request) const;
    double GetSigma3(const CResultRequest &request) const;
    double GetSigmaZ(const CResultRequest &request) const;
    // Degrees; FLT_MAX when isotropic.
    double GetPrincipalDirection(const CResultRequest &request) const;
    // Shear and normal stress on a plane along the direction at the angle (radians).
    void GetPlaneStresses(const CResultRequest &request, double angle, double &shear,
                          double &normal) const;
    static void ComputeInvariants(double sx, double sy, double sz, double txy, double tyz,
                                  double tzx, double &i1, double &j2, double &lodeAngle,
                                  double *mean = nullptr);
    double GetMeanStress(const CResultRequest &request) const;
    double GetDeviatoricStress(const CResultRequest &request) const;

    // Strength factors; stage indices count from 0.
    double GetStrengthFactor(const CResultRequest &request, const CModelRecord &model, int stage,
                             int referenceStage) const;
    double GetCurrentStrengthFactor(const CResultRequest &request, const CModelRecord &model,
                                    int stage) const;
    double GetReferenceStrengthFactor(const CResultRequest &request, const CModelRecord &model,
                                      int referenceStage) const;
    // The strength code of material `material` (from 1) with its peak or residual parameters
    // at the point and stage; 0 with all parameters 0 for a material the model does not have.
    static int GetMaterialStrength(const CModelRecord &model, int material, bool residual,
                                   int stage, QPointF point, StrengthParameters &parameters);
    static double ComputeStrengthFactor(double sxx, double syy, double sxy, double szz, int code,
                                        const StrengthParameters &parameters);
    // What ComputeStrengthFactor works out of the stresses before it meets the criterion, so
    // that the peak and the residual factor of one state share it: the invariants, and the
    // cosine and sine of the Lode angle from the principal stresses (no trigonometry).
    struct StrengthInvariants
    {
        bool unset = true; // a stress was unset: every factor is unset
        double i1 = 0.0;
        double sqrtJ2 = 0.0;
        double cosLode = 1.0;
        double sinLode = 0.0;
        double sigmaMin = 0.0;
        // The principal stresses (sigma 1, sigma 3, sigma z), for the Lode angle itself.
        double principal[3] {};
    };
    static StrengthInvariants ComputeStrengthInvariants(double sxx, double syy, double sxy,
                                                        double szz);
    // ComputeStrengthFactor from the invariants of the state.
    static double StrengthFactorOf(const StrengthInvariants &invariants, int code,
                                   const StrengthParameters &parameters);
    // The peak factor and, for a yielded fraction above 0, its blend with the residual one, as
    // a stage's strength factor is made of them.
    static double BlendedStrengthFactor(const StrengthInvariants &invariants, double yielded,
                                        int peakCode, const StrengthParameters &peak,
                                        int residualCode, const StrengthParameters &residual);
    static double StrengthFactorFromInvariants(double i1, double sqrtJ2, double lodeAngle,
                                               double sigmaMin, int code,
                                               const StrengthParameters &parameters);
    // The same with the Lode angle given by its cosine and sine (any code but the generalized
    // Hoek-Brown one, whose root finding takes the angle).
    static double StrengthFactorFromLode(double i1, double sqrtJ2, double cosLode, double sinLode,
                                         double sigmaMin, int code,
                                         const StrengthParameters &parameters);
    double GetUbiquitousJointStrengthFactor(const CResultRequest &request,
                                            const CModelRecord &model,
                                            const CUbiquitousJointSettings &joints, int stage,
                                            int referenceStage) const;
    double GetJointStrengthFactor(const CResultRequest &request,
                                  const CUbiquitousJointSettings &joints, int set) const;

    // Bytes held by the node data.
    std::size_t GetMemoryBytes() const;

private:
    // GetValues for every request.
    void GetValuesOf(const CResultRequest &request, ResultQuantity first, int count,
                     double *values) const;
    const CNodalAverager &Averager(ResultQuantity quantity, bool reference, int &column) const;
    CNodalAverager &Group(int family, bool reference);
    const CNodalAverager &Group(int family, bool reference) const;
    // Blended peak and residual factor of a stage for a request of mode 0 or 1.
    double StageStrengthFactor(const CResultRequest &request, const CModelRecord &model, int key,
                               int stage) const;
    double MaxShearStrain(const CResultRequest &request, bool axisymmetric) const;

    int m_nodeCount = 0;
    // Stress (sxx, syy, sxy, szz, yield), strain (exx, eyy, exy, ezz) and groundwater
    // (discharge x, y, gradient x, y) averagers; [0] visible, [1] reference.
    std::array<CNodalAverager, 2> m_stress;
    std::array<CNodalAverager, 2> m_strain;
    std::array<CNodalAverager, 2> m_groundwater;
    std::vector<double> m_porePressure; // empty until set
    std::vector<double> m_referencePorePressure; // empty until set
    std::vector<QPointF> m_position;
};

// The stress quantities of the visible stage evaluated node by node for a stage without a
// reference stage (requests of mode kModeVisible with reference key 0, each node its own
// reference node), giving the values EvaluateNodeValue gives for them, with what the nodes share
// (the materials' strength parameters) worked out once. The calculator and the model must
// outlive it and stay as they are while it is used; threads may evaluate side by side.
class CVisibleStressEvaluator
{
public:
    // False when the quantity is not evaluated here (or needs a model that is missing).
    bool Prepare(int dataId, const CResultCalculator &calculator, const CModelRecord *model,
                 int stage);
    // The value at the node (within the calculator's nodes) under the key.
    double Value(int node, int key) const;
    // For the nodes begin..end - 1: the key of the node's first stress samples (INT_MIN for a
    // node without samples) and the value under it (DBL_MAX under a key below 1, which no drawn
    // element has).
    void EvaluateNodes(int begin, int end, std::int32_t *keys, double *values) const;

private:
    enum class Kind { Sigma1, Sigma3, SigmaZ, Mean, Deviatoric, StrengthFactor };
    // The peak and residual strength of a material in the stage; perPoint when they vary with
    // the node's position (looked up at each node then).
    struct MaterialStrength
    {
        bool perPoint = true;
        int peakCode = 0;
        int residualCode = 0;
        StrengthParameters peak {};
        StrengthParameters residual {};
        // A fixed Mohr-Coulomb strength, with what its factor's formula takes from it: the
        // cohesion times the friction angle's cosine, that sine and the least sigma min
        // (minus the tensile strength) that gives a factor.
        struct MohrCoulombTerms
        {
            bool known = false;
            double cohesionCos = 0.0;
            double frictionSin = 0.0;
            double tensionLimit = 0.0;
        };
        MohrCoulombTerms peakTerms;
        MohrCoulombTerms residualTerms;
    };
    static MaterialStrength::MohrCoulombTerms MohrCoulombTermsOf(int code,
                                                                 const StrengthParameters &p);
    // The value at the node under the key from the node's means under it.
    template<Kind K, bool Effective>
    [[gnu::always_inline]] inline double Compute(int node, int key, const double *means) const;
    template<Kind K, bool Effective>
    void EvaluateNodesOf(int begin, int end, std::int32_t *keys, double *values) const;
    double StrengthFactor(int node, int key, const double *stresses) const;
    // The strength of a material (key) whose parameters do not vary with the position; null
    // for one that does or is missing.
    const MaterialStrength *FixedStrength(int key) const
    {
        const bool known = key >= 1 && key <= static_cast<int>(m_strengths.size())
            && !m_strengths[static_cast<std::size_t>(key) - 1].perPoint;
        return known ? &m_strengths[static_cast<std::size_t>(key) - 1] : nullptr;
    }
    // The factor of a node whose material's parameters are looked up at its position.
    double PointStrengthFactor(int node, int key,
                               const CResultCalculator::StrengthInvariants &invariants,
                               double yielded) const;
    // Gives each node from begin to end its material key and its value: a node without
    // samples gets the key INT_MIN and no value (DBL_MAX), a node of no material no value, and
    // any other node what body(node, key, its means) puts in values, in node order.
    template<typename Body>
    void ForEachNodeWithMeans(int begin, int end, std::int32_t *keys, double *values,
                              Body &&body) const
    {
        const std::int16_t *slotKeys = m_stress->InlineKeys();
        const std::int32_t *counts = m_stress->InlineCounts();
        const double *means = m_stress->InlineValues();
        const auto width = static_cast<std::size_t>(m_stress->GetWidth());
        const int slotEnd = counts ? std::min(end, m_stress->GetNodeCount()) : begin;
        for (int node = begin; node < slotEnd; ++node) {
            if (counts[node] == 0) {
                keys[node] = INT_MIN;
                values[node] = DBL_MAX;
                continue;
            }
            const int key = slotKeys[node];
            keys[node] = key;
            if (key < 1)
                values[node] = DBL_MAX;
            else
                body(node, key, means + static_cast<std::size_t>(node) * width);
        }
        for (int node = std::max(begin, slotEnd); node < end; ++node) {
            keys[node] = INT_MIN;
            values[node] = DBL_MAX;
        }
    }
    // What a node's strength factor is worked out from: its means' normal stresses less its
    // pore pressure (unset when either is), its shear stress and its yielded fraction.
    void StrengthStressesOf(int node, const double *nodeMeans, double stresses[5]) const
    {
        const double pore = m_calculator->GetPorePressure(node);
        const bool poreUnset = strengthnumbers::IsUnset(pore);
        auto effective = [pore, poreUnset](double stress) {
            return strengthnumbers::IsUnset(stress) || poreUnset ? DBL_MAX : stress - pore;
        };
        stresses[0] = effective(nodeMeans[0]);
        stresses[1] = effective(nodeMeans[1]);
        stresses[2] = nodeMeans[2];
        stresses[3] = effective(nodeMeans[3]);
        stresses[4] = nodeMeans[4];
    }
    // EvaluateNodesOf for the strength factor, beside the factor's own functions (which it
    // takes in as its own code).
    void StrengthFactorsOf(int begin, int end, std::int32_t *keys, double *values) const;
    // The same with the Mohr-Coulomb factors of several nodes worked out side by side
    // (result_calculator_lanes.cpp; false when the processor cannot: StrengthFactorsOf then
    // serves).
    bool LaneStrengthFactorsOf(int begin, int end, std::int32_t *keys, double *values) const;

    Kind m_kind = Kind::Sigma1;
    bool m_effective = false;
    const CResultCalculator *m_calculator = nullptr;
    const CNodalAverager *m_stress = nullptr;
    const CModelRecord *m_model = nullptr;
    int m_stage = 0;
    std::vector<MaterialStrength> m_strengths; // per material from 1
};

// Root finding for the generalized Hoek-Brown factor: the residual F(x) of the failure value x
// of sqrt(J2), the bracket search and the bisection (DBL_MAX when the root is not bracketed).
struct CGeneralizedHoekBrownRoot
{
    double m = 0.0;
    double s = 0.0;
    double compressiveStrength = 0.0;
    double a = 0.5;
    double i1 = 0.0;
    double lodeAngle = 0.0;
};
double GeneralizedHoekBrownResidual(const CGeneralizedHoekBrownRoot &setup, double x);
void BracketRoot(const CGeneralizedHoekBrownRoot &setup, double &x1, double &x2);
double BisectRoot(const CGeneralizedHoekBrownRoot &setup, double x1, double x2);
