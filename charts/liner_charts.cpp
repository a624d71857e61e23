/*
 * Builds a liner chart: for each picked liner, each chosen stage and each layer it walks the
 * installed elements, reads the vertical and horizontal quantities through a CLinerChartSource,
 * and writes one point (two for the bending moment) per element into a fixed-size data group, with
 * node labels. CMeshLinerSource answers those reads from the mesh, turning stage numbers from 1
 * into stage indices from 0. Sets without any value stay hidden. Envelope outlines follow as
 * closed sets after every boundary's sets.
 */
#include "charts/liner_charts.h"

#include "mesh/mesh_support.h"

#include <algorithm>
#include <cfloat>

namespace {

// The one quantity whose Values gives a start and an end moment at two distances, so a chart that
// uses it takes two points per element.
constexpr int kBendingMoment = 6092;

// The four quantities that Values reads from an interface record instead of a liner element.
bool IsInterfaceQuantity(int quantity)
{
    return quantity >= 6096 && quantity <= 6099;
}

// DBL_MAX is the sources' "no value"; it becomes the chart's hole.
double Hole(double value)
{
    return value == DBL_MAX ? chart::kHoleValue : value;
}

QString StageName(const CLinerChartInput &input, int stage)
{
    // Without a naming function stage 3 is labelled "Stage 3".
    return input.stageName ? input.stageName(stage) : QStringLiteral("Stage %1").arg(stage);
}

} // namespace

// A liner outside the mesh's range has no elements, so the chart loops over it draw nothing.
int CMeshLinerSource::ElementCount(int liner) const
{
    return liner >= 0 && liner < m_mesh.GetNumBeams() ? m_mesh.GetNumBeamElements(liner) : 0;
}

int CMeshLinerSource::LayerCount(int liner) const
{
    return liner >= 0 && liner < m_mesh.GetNumBeams() ? m_mesh.GetBeamLayerCount(liner, nullptr)
                                                      : 0;
}

bool CMeshLinerSource::IsInstalled(int liner, int element, int stage) const
{
    // Stage numbers count from 1; the mesh counts stages from 0.
    return m_mesh.IsBeamElementInstalled(liner, element, stage - 1);
}

double CMeshLinerSource::Distance(int liner, int element) const
{
    return m_mesh.GetBeamElementDistance(liner, element);
}

void CMeshLinerSource::Nodes(int liner, int element, int &first, int &second) const
{
    // Preset so that a node the mesh does not write stays -1.
    first = second = -1;
    m_mesh.GetBeamElementNodes(true, liner, element, first, second);
}

int CMeshLinerSource::ElementType(int liner, int element) const
{
    return m_mesh.GetBeamElementType(liner, element);
}

int CMeshLinerSource::InterfaceId(int liner, int element) const
{
    return m_mesh.GetBeamElementInterfaceId(liner, element);
}

// A negative positive-side id marks an element that is not a structural interface. Layer 0 is then
// the liner, for liner quantities only. Layers 1 and 2 are the two joint sides, for interface
// quantities only, and need a side id above 0.
bool CMeshLinerSource::InterfaceSide(int liner, int element, int layer, bool interfaceQuantity,
                                     int &interfaceId) const
{
    const int positive = m_mesh.GetStructuralSideInterfaceId(liner, element, 1);
    if (positive < 0)
        return false; // not a structural interface
    if (layer == 0)
        return !interfaceQuantity;
    if (!interfaceQuantity || (layer != 1 && layer != 2))
        return false;
    const int side = layer == 1 ? positive : m_mesh.GetStructuralSideInterfaceId(liner, element, 2);
    if (side <= 0)
        return false;
    interfaceId = side;
    return true;
}

void CMeshLinerSource::Values(int quantity, int liner, int element, int stage, int layer,
                              int interfaceId, double &value1, double &value2, double &distance1,
                              double &distance2) const
{
    // All reads take the 0-based stage index.
    const int index = stage - 1;
    // A quantity not in the switch leaves both values as DBL_MAX, which the chart treats as no
    // value.
    value1 = value2 = DBL_MAX;
    distance1 = distance2 = m_mesh.GetBeamElementDistance(liner, element);
    switch (quantity) {
    case 6091:
        value1 = m_mesh.GetBeamElementAxialForce(liner, element, index, layer);
        break;
    case kBendingMoment:
        value1 = m_mesh.GetBeamElementStartMoment(true, liner, element, index, layer);
        value2 = m_mesh.GetBeamElementEndMoment(true, liner, element, index, layer);
        distance1 = m_mesh.GetBeamElementStartDistance(liner, element);
        distance2 = m_mesh.GetBeamElementEndDistance(liner, element);
        break;
    case 6093:
        value1 = m_mesh.GetBeamElementShearForce(liner, element, index, layer);
        break;
    case 6094:
        value1 = m_mesh.GetBeamElementHoopForce(liner, element, index, layer);
        break;
    case 6095:
        value1 = m_mesh.GetBeamElementHoopMoment(liner, element, index, layer);
        break;
    case 6096:
        value1 = m_mesh.GetInterfaceNormalStress(interfaceId, index);
        break;
    case 6097:
        value1 = m_mesh.GetInterfaceShearStress(interfaceId, index);
        break;
    case 6098:
        value1 = m_mesh.GetInterfaceNormalDisplacement(interfaceId, index);
        break;
    case 6099:
        value1 = m_mesh.GetInterfaceShearDisplacement(interfaceId, index);
        break;
    default:
        break;
    }
}

CChartBuild BuildLinerChart(const CLinerChartInput &input, const CLinerChartSource &source)
{
    CChartBuild build;
    const int n = int(input.stages.size());
    if (n == 0)
        return build;
    const int vertical = input.chartKind;
    const int horizontal = input.graphDataKind;
    // If either axis is the bending moment, every element gives two points.
    const bool twoPoints = vertical == kBendingMoment || horizontal == kBendingMoment;
    const bool interfaceQuantity = IsInterfaceQuantity(vertical) || IsInterfaceQuantity(horizontal);

    // Room: every stage and layer of every picked boundary, one passed-over set after each
    // boundary, then one per envelope.
    int sets = 0;
    // Sizing example: a boundary whose liner has 3 layers, with 2 stages, takes 3*2+1 = 7 sets.
    // With 40 elements and two points each it needs 80 points. A 4-point envelope needs 5 points,
    // because it closes on its first point.
    int points = 0;
    for (const CLinerChartBoundary &boundary : input.boundaries) {
        const int layers = std::max(1, source.LayerCount(boundary.liner));
        sets += layers * n + 1;
        points = std::max(points, source.ElementCount(boundary.liner) * (twoPoints ? 2 : 1));
    }
    for (const CLinerChartEnvelope &envelope : input.envelopes)
        points = std::max(points, int(envelope.outline.size()) + 1);
    build.data = chart::DataGroup(sets + int(input.envelopes.size()), points);
    // Marks the sets that get data; the last loop shows only those.
    std::vector<bool> used(std::size_t(build.data.SetCount()), false);

    CTitleLists lists;
    int set = 0;
    std::vector<bool> keep;
    for (const CLinerChartBoundary &boundary : input.boundaries) {
        const int liner = boundary.liner;
        // A boundary without a liner only advances the set index.
        if (liner < 0) {
            ++set;
            continue;
        }
        const int layers = std::max(1, source.LayerCount(liner));
        for (int k = 0; k < n; ++k) {
            const int s = input.stages[std::size_t(k)];
            // Each stage and layer pair fills its own set; set moves forward even when the pair
            // has no data.
            for (int l = 0; l < layers; ++l, ++set) {
                build.series.emplace_back();
                CChartSeries &series = build.series.back();
                bool hasData = false;
                bool lastWasSide = false;
                // g is the point column within the set. An uninstalled element still advances it,
                // so its slot stays a hole.
                int g = 0;
                for (int e = 0; e < source.ElementCount(liner); ++e) {
                    if (!source.IsInstalled(liner, e, s)) {
                        ++g;
                        continue;
                    }
                    int interfaceId = source.InterfaceId(liner, e);
                    const bool side
                        = source.InterfaceSide(liner, e, l, interfaceQuantity, interfaceId);
                    // Records whether the last installed element was an interface side; the set's
                    // label depends on it.
                    lastWasSide = side;
                    int layer = -1;
                    // Only a liner with more than one layer reads a layer, and never for interface
                    // sides or interface quantities. Row 0 reads layer 0 when the element type is
                    // above 0, otherwise the element as a whole (-1).
                    if (layers > 1 && !interfaceQuantity && !side)
                        layer = l > 0 ? l : (source.ElementType(liner, e) > 0 ? 0 : -1);
                    double y1 = DBL_MAX, y2 = DBL_MAX, x1 = DBL_MAX, x2 = DBL_MAX;
                    source.Values(vertical, liner, e, s, layer, interfaceId, y1, y2, x1, x2);
                    // Any other vertical quantity sits at the element's own distance, and both
                    // points share y1.
                    if (vertical != kBendingMoment) {
                        x1 = x2 = source.Distance(liner, e);
                        y2 = y1;
                    }
                    // Any horizontal quantity other than 9090 replaces the distances with its own
                    // values. If the vertical is the bending moment, both ends take the first
                    // horizontal value; if only the horizontal is, both ends take y1.
                    if (horizontal != 9090) {
                        double h1 = DBL_MAX, h2 = DBL_MAX, d1 = 0, d2 = 0;
                        source.Values(horizontal, liner, e, s, layer, interfaceId, h1, h2, d1, d2);
                        x1 = h1;
                        x2 = horizontal == kBendingMoment ? h2 : h1;
                        if (vertical == kBendingMoment)
                            x2 = x1;
                        else if (horizontal == kBendingMoment)
                            y2 = y1;
                    }
                    // Under "Plot Selected Layer", layers that are not chosen become holes and do
                    // not count as data.
                    const bool filtered = layers > 1 && !input.plotAllLayers && layer != -1
                        && !source.IsLayerSelected(liner, e, layer);
                    if (filtered) {
                        x1 = x2 = y1 = y2 = chart::kHoleValue;
                    } else {
                        // Checked before Hole turns DBL_MAX into holes.
                        hasData = hasData || y1 != DBL_MAX || y2 != DBL_MAX;
                        x1 = Hole(x1);
                        x2 = Hole(x2);
                        y1 = Hole(y1);
                        y2 = Hole(y2);
                    }
                    int a = -1, b = -1;
                    source.Nodes(liner, e, a, b);
                    // The data group takes every point, holes included; the series keeps only
                    // complete pairs.
                    build.data.SetPoint(set, g, x1, y1);
                    if (!chart::IsHole(x1) && !chart::IsHole(y1)) {
                        series.m_x.push_back(x1);
                        series.m_y.push_back(y1);
                    }
                    if (twoPoints) {
                        build.data.SetPoint(set, g + 1, x2, y2);
                        if (!chart::IsHole(x2) && !chart::IsHole(y2)) {
                            series.m_x.push_back(x2);
                            series.m_y.push_back(y2);
                        }
                        // With two points per element each point is labelled with its own end
                        // node; INT_MAX fills the second node slot.
                        build.AddPointLabel(set, g, a, INT_MAX);
                        build.AddPointLabel(set, g + 1, b, INT_MAX);
                        g += 2;
                    } else {
                        build.AddPointLabel(set, g, a, b);
                        g += 1;
                    }
                }
                // A set with no value gets no colour and no label and stays hidden.
                if (hasData) {
                    used[std::size_t(set)] = true;
                    chart::SeriesStyle &style = build.data.sets[std::size_t(set)].style;
                    if (input.lineStyle == kLinesItemColour)
                        style.lineColour = boundary.colour;
                    else if (input.lineStyle == kLinesByStage)
                        style.lineColour = StageColour(s);
                    else if (input.lineStyle == kNoLines)
                        style.linePattern = chart::kLineNone;
                    static const char *const kSides[]
                        = {" liner", " positive side", " negative side"};
                    QString label = StageName(input, s);
                    // At an interface, row 0 is labelled as the liner and rows 1 and 2 as the
                    // positive and negative sides; other multi-layer rows are numbered from 1.
                    if (lastWasSide && l >= 0 && l <= 2)
                        label += QLatin1String(kSides[l]);
                    else if (layers > 1)
                        label += QStringLiteral(" Layer %1").arg(l + 1);
                    build.data.sets[std::size_t(set)].label = label;
                    series.m_name = label;
                    // Records the stage number for the title suffix built below.
                    lists.NoteTitleNumbers(INT_MAX, s);
                }
                series.m_lines = input.lineStyle != kNoLines;
            }
        }
        // Skips the one passed-over set that sizing left after each boundary.
        ++set;
    }
    // Drops the series of pairs that had no drawable point.
    build.series.erase(std::remove_if(build.series.begin(), build.series.end(),
                                      [](const CChartSeries &s) { return s.m_x.empty(); }),
                       build.series.end());

    // Envelopes take the sets after all boundary sets; an empty outline uses no set, and its room
    // stays hidden.
    if (input.showEnvelopes) {
        for (const CLinerChartEnvelope &envelope : input.envelopes) {
            if (envelope.outline.empty())
                continue;
            CChartSeries series;
            series.m_name = envelope.name;
            // Runs one step past the end, and i % size wraps back to the first point. A 4-point
            // outline is drawn with points 0,1,2,3,0, which closes it.
            for (std::size_t i = 0; i <= envelope.outline.size(); ++i) {
                const QPointF &p = envelope.outline[i % envelope.outline.size()];
                build.data.SetPoint(sets, int(i), p.x(), p.y());
                series.m_x.push_back(p.x());
                series.m_y.push_back(p.y());
            }
            used[std::size_t(sets)] = true;
            chart::DataSet &data = build.data.sets[std::size_t(sets)];
            data.label = envelope.name;
            data.style.lineWidth = 2;
            data.style.symbol = chart::kSymbolNone;
            build.series.push_back(series);
            ++sets;
        }
    }
    // Sets that were never filled, including the passed-over ones, are hidden.
    for (std::size_t i = 0; i < used.size(); ++i)
        build.data.sets[i].shown = used[i];
    build.titleSuffix = QStringLiteral("Liners") + lists.Suffix();
    build.built = true;
    return build;
}
