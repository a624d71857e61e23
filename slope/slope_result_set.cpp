/*
 * Builds the result objects (slip-surface results, wedge set and probabilistic results) from a
 * plain slope_input::Results description. Build first validates method count, slice array lengths,
 * method and slice indices and grid sizes, and on a fault returns false with a message before
 * creating anything. It then fills a CTarnoResults, turning slice indices into pointers to slice
 * data the results own, and global-minimum references into pointers to surfaces in its groups. The
 * three parts are reset at the start, and each is kept only when the input has data for it.
 */
#include "slope/slope_result_set.h"

#include "model/project_settings.h"
#include "model/slope_support_table.h"
#include "slope/prob_results.h"
#include "slope/slice_data.h"
#include "slope/tarno_material_list.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"

#include <algorithm>
#include <cfloat>

namespace {

using namespace slope_input;

// Returns an empty string when the slice data is consistent, else a message for the first fault
// found.
QString CheckSlices(const Slices &s, int methods)
{
    const std::size_t b = s.boundaryX.size();
    if (s.method < 0 || s.method >= methods)
        return QStringLiteral("slice data names method %1, which the results do not have")
            .arg(s.method);
    // Optional arrays may be empty, but when present they need exactly n entries.
    const auto sameAs
        = [](const auto &values, std::size_t n) { return values.empty() || values.size() == n; };
    // Example: 5 boundaries need 5 tops and 5 bases, and each per-slice array needs 0 or 4
    // entries.
    if (b < 2 || s.topY.size() != b || s.baseY.size() != b)
        return QStringLiteral("slice data needs two boundaries or more with top and base y");
    if (!sameAs(s.interSliceNormal, b) || !sameAs(s.interSliceShear, b) || !sameAs(s.thrustLine, b)
        || !sameAs(s.surfaceVertex, b))
        return QStringLiteral("slice data has a boundary array of the wrong length");
    const std::size_t n = b - 1;
    for (const std::vector<double> *values :
         {&s.frictionalStrength, &s.cohesiveStrength, &s.baseNormalForce, &s.baseFrictionAngle,
          &s.sliceWeight, &s.porePressure, &s.mAlpha}) {
        if (!sameAs(*values, n))
            return QStringLiteral("slice data has a slice array of the wrong length");
    }
    return {};
}

void CopyGeometry(const Geometry &from, CSlipGeometry &to)
{
    to.centreX = from.centre.x;
    to.centreY = from.centre.y;
    to.radius = from.radius;
    to.endpoint1X = from.endpoint1.x;
    to.endpoint1Y = from.endpoint1.y;
    to.endpoint2X = from.endpoint2.x;
    to.endpoint2Y = from.endpoint2.y;
    // Points are appended to whatever the target holds; the callers here pass freshly made
    // objects.
    for (const Point &p : from.points)
        to.points.push_back({p.x, p.y});
    to.topY1 = from.topY1;
    to.topY2 = from.topY2;
}

std::unique_ptr<CSliceData> MakeSlices(const Slices &s)
{
    auto slices = std::make_unique<CSliceData>();
    slices->method = s.method;
    slices->kh = s.kh;
    slices->kv = s.kv;
    slices->factorOfSafety = s.factorOfSafety;
    slices->boundaryX = s.boundaryX;
    slices->topY = s.topY;
    slices->baseY = s.baseY;
    slices->interSliceNormal = s.interSliceNormal;
    slices->interSliceShear = s.interSliceShear;
    slices->thrustLine = s.thrustLine;
    slices->surfaceVertex.assign(s.surfaceVertex.begin(), s.surfaceVertex.end());
    slices->frictionalStrength = s.frictionalStrength;
    slices->cohesiveStrength = s.cohesiveStrength;
    slices->baseNormalForce = s.baseNormalForce;
    slices->baseFrictionAngle = s.baseFrictionAngle;
    slices->sliceWeight = s.sliceWeight;
    slices->porePressure = s.porePressure;
    slices->mAlpha = s.mAlpha;
    for (const AnchorForce &a : s.anchorForces)
        slices->anchorForces.push_back({{a.point.x, a.point.y}, {a.vector.x, a.vector.y}});
    return slices;
}

// Stores the message only when the caller asked for one, and always returns false, so each failure
// is a single return.
bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

CSlopeResultSet::CSlopeResultSet() = default;
CSlopeResultSet::~CSlopeResultSet() = default;

bool CSlopeResultSet::Build(const Results &input, QString *error)
{
    // All three parts are cleared first, so an early failure leaves none from an earlier Build.
    surfaces.reset();
    wedges.reset();
    probabilistic.reset();
    const int methods = int(input.methods.size());
    // The per-method arrays of the input have kMaxMethods slots, so more methods cannot be placed.
    if (methods > kMaxMethods)
        return Fail(error, QStringLiteral("more than 10 analysis methods"));
    for (const Slices &s : input.slices) {
        const QString fault = CheckSlices(s, methods);
        if (!fault.isEmpty())
            return Fail(error, fault);
    }
    // -1 means no slice data; any index from 0 to one below the slice count is accepted.
    const auto checkSurface
        = [&](const Surface &s) { return s.slices >= -1 && s.slices < int(input.slices.size()); };
    for (int m = 0; m < kMaxMethods; ++m) {
        // Surfaces in a slot past the declared methods are refused, since the build loop below
        // only reads the first methods slots and would drop them.
        if (m >= methods && (!input.minimumGroups[m].empty() || !input.singleGroups[m].empty()))
            return Fail(error,
                        QStringLiteral("surfaces for method %1, which the results do not "
                                       "have")
                            .arg(m));
        for (const auto *lists : {&input.minimumGroups[m], &input.singleGroups[m]}) {
            for (const std::vector<Surface> &group : *lists) {
                for (const Surface &s : group) {
                    if (!checkSurface(s))
                        return Fail(error,
                                    QStringLiteral("a surface names slice data %1, which "
                                                   "the results do not have")
                                        .arg(s.slices));
                }
            }
        }
    }
    for (const Grid &g : input.grids) {
        // Grids with a negative size or more than 10000 cells in either direction fail.
        if (g.rows < 0 || g.columns < 0 || g.rows > 10000 || g.columns > 10000)
            return Fail(error, QStringLiteral("a slip-centre grid has a bad size"));
    }

    auto results = std::make_unique<CTarnoResults>();
    QStringList names;
    std::vector<bool> thrust;
    for (const Method &method : input.methods) {
        names << QString::fromStdString(method.name);
        thrust.push_back(method.lineOfThrust);
    }
    results->SetMethods(names, thrust);
    results->SetMetric(input.metric);
    results->SetNonCircular(input.nonCircular, input.outlineGroups);
    results->SetSliceDataAvailable(input.sliceDataAvailable);
    results->SetAnchorForcesAvailable(input.anchorForcesAvailable);
    std::vector<double> soil;
    // top ends as the highest y of the soil polygon.
    double top = -DBL_MAX;
    for (const Point &p : input.soilRegion) {
        soil.push_back(p.x);
        soil.push_back(p.y);
        top = std::max(top, p.y);
    }
    // Six numbers make three points, the fewest for a polygon; with fewer, the clipper is not set.
    if (soil.size() >= 6) {
        results->SoilClipper().SetClipPolygon(soil);
        results->SoilClipper().SetTop(top);
    }
    for (const Grid &g : input.grids)
        results->Grids().push_back({g.rows, g.columns, 0});
    std::vector<CSliceData *> slices;
    for (const Slices &s : input.slices)
        slices.push_back(results->AddSliceData(MakeSlices(s)));
    const auto makeSurface = [&](const Surface &from) {
        CSlipSurface to;
        CopyGeometry(from, to);
        to.factorOfSafety = from.factorOfSafety;
        to.skip = from.skip;
        // -1 gives a null pointer; every other index was range-checked in the validation pass.
        to.slices = from.slices >= 0 ? slices[from.slices] : nullptr;
        return to;
    };
    for (int m = 0; m < methods; ++m) {
        for (const std::vector<Surface> &group : input.minimumGroups[m]) {
            CSlipSurfaceGroup built;
            for (const Surface &s : group)
                built.push_back(makeSurface(s));
            results->MinimumGroups(m).push_back(std::move(built));
        }
        for (const std::vector<Surface> &group : input.singleGroups[m]) {
            CSlipSurfaceGroup built;
            for (const Surface &s : group)
                built.push_back(makeSurface(s));
            results->SingleGroups(m).push_back(std::move(built));
        }
    }
    for (const std::vector<Circle> &group : input.allCircles) {
        CSlipCircleGroup built;
        for (const Circle &c : group) {
            CSlipCircle circle;
            CopyGeometry(c, circle);
            circle.factorsOfSafety = c.factorsOfSafety;
            built.push_back(std::move(circle));
        }
        results->AllCircleGroups().push_back(std::move(built));
    }
    // Each reference is resolved in every method. A method whose lists lack that group or index
    // gets a null slot rather than a failure.
    for (const SurfaceRef &ref : input.globalMinimums) {
        std::array<CSlipSurface *, kMaxMethods> found {};
        for (int m = 0; m < methods; ++m) {
            auto &groups = ref.list == 0 ? results->MinimumGroups(m) : results->SingleGroups(m);
            if (ref.group >= 0 && ref.group < int(groups.size()) && ref.index >= 0
                && ref.index < int(groups[ref.group].size()))
                found[m] = &groups[ref.group][ref.index];
        }
        results->AddGlobalMinimum(found);
    }
    for (const ValueLine &line : input.valueLines) {
        auto built = std::make_unique<CSurfaceValueLine>();
        for (const ValuePoint &p : line.points)
            built->points.push_back({p.x, p.y, p.value, p.kind});
        built->peaks = line.peaks;
        built->splitNeeded = true;
        results->AddValueLine(std::move(built));
    }
    results->SetValueScale(input.valueScale);
    // Called once groups, circles, global minimums and value lines are all in place.
    results->FinishLoading();
    // Without methods the built results are discarded and surfaces stays empty.
    if (methods > 0)
        surfaces = std::move(results);

    if (!input.wedgeSystems.empty()) {
        wedges = std::make_unique<CTarnoWedgeSet>();
        for (const WedgeSystem &w : input.wedgeSystems) {
            auto system = std::make_unique<CTarnoWedgeSystem>();
            system->factorOfSafety = w.factorOfSafety;
            for (const Point &p : w.vertices)
                system->vertices.push_back({p.x, p.y});
            system->wedgePolygons = w.wedgePolygons;
            system->quantities = w.quantities;
            system->numberOfWedges = w.numberOfWedges;
            wedges->systems.push_back(std::move(system));
        }
    }

    if (!input.sampledVariables.empty() || !input.fsVariables.empty()) {
        probabilistic = std::make_unique<CProbResults>();
        probabilistic->defaultChartData.method = input.probabilisticMethod;
        // Copies names, title, flag and samples, then fits the variable to the values
        // GetValidValues picks from its samples.
        const auto fill = [](CProbVariable &to, const Variable &from) {
            to.name = QString::fromStdString(from.name);
            to.title = QString::fromStdString(from.title);
            to.safetyFactor = from.safetyFactor;
            to.samples = from.samples;
            std::vector<double> valid;
            to.GetValidValues(valid);
            to.Fit(valid);
        };
        for (const Variable &v : input.sampledVariables) {
            auto variable = std::make_unique<CProbVariable>();
            fill(*variable, v);
            probabilistic->sampled.push_back(std::move(variable));
        }
        for (const Variable &v : input.fsVariables) {
            auto variable = std::make_unique<CProbVariableFS>();
            fill(*variable, v);
            variable->methodFS = v.methodFS;
            probabilistic->variablesFS.push_back(std::move(variable));
        }
        // A chart opens on the first factor-of-safety variable (histogram, cumulative), against
        // the first input variable (scatter), and on every variable with factors of safety
        // (sensitivity).
        CProbChartData &defaults = probabilistic->defaultChartData;
        for (int i = 0; i < int(input.sampledVariables.size()); ++i) {
            const bool fs = input.sampledVariables[std::size_t(i)].safetyFactor;
            // The first factor-of-safety variable becomes the first chart variable, and the first
            // other variable becomes the second.
            if (fs && defaults.firstChartVariable < 0)
                defaults.firstChartVariable = i;
            if (!fs && defaults.secondChartVariable < 0)
                defaults.secondChartVariable = i;
        }
        // With any sampled variables, a choice still below zero falls back to index 0; e.g. when
        // every variable is a factor of safety, secondChartVariable becomes 0.
        if (!input.sampledVariables.empty()) {
            defaults.firstChartVariable = std::max(defaults.firstChartVariable, 0);
            defaults.secondChartVariable = std::max(defaults.secondChartVariable, 0);
        }
        // Every factor-of-safety variable index is listed, in input order.
        for (int i = 0; i < int(input.fsVariables.size()); ++i)
            defaults.chartVariables.push_back(i);
    }
    return true;
}
