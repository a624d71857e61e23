// Support results of the results mesh: the largest liner and interface values over all stages,
// and the force labels of nodal springs.
#include "results/results_mesh.h"

#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "mesh/liner_records.h"
#include "mesh/mesh_support.h"
#include "model/capacity_envelope_list.h"

#include <QPainter>

#include <cfloat>
#include <cmath>

namespace {

constexpr int kFirstLinerQuantity = 6091;
constexpr int kLastLinerQuantity = 6099;

// The maxima are kept in this order; the liner quantities map onto it.
enum Maximum {
    AxialForce,
    Moment,
    ShearForce,
    HoopForce,
    HoopMoment,
    InterfaceNormalStress,
    InterfaceNormalDisplacement,
    InterfaceShearStress,
    InterfaceShearDisplacement,
};

} // namespace

// Each maximum is reset to 0 and then raised to the largest absolute value of its kind over stages
// 0 to m_totalStageCount - 1. Both end moments of a beam feed the one Moment maximum. For example,
// axial forces of -12 and 7 leave 12.
void CResultsMesh::ComputeSupportMaxima() const
{
    m_supportMaxima.fill(0.0);
    auto widen = [&](Maximum which, double value) {
        // Because fabs drops the sign, a maximum never falls below its starting 0.
        m_supportMaxima[which] = std::max(m_supportMaxima[which], std::fabs(value));
    };
    const CMeshSupport &support = GetSupport();
    for (int stage = 0; stage < m_totalStageCount; ++stage) {
        for (int i = 0; i < support.GetNumLinerElements(); ++i) {
            const CBeamElement &e = support.GetBeamElement(i);
            widen(AxialForce, e.axialForce[stage]);
            widen(Moment, e.momentEnd1[stage]);
            widen(Moment, e.momentEnd2[stage]);
            widen(ShearForce, e.shearForce[stage]);
            widen(HoopForce, e.hoopForce[stage]);
            widen(HoopMoment, e.hoopMoment[stage]);
        }
        for (int i = 0; i < support.GetNumBeamInterfaces(); ++i) {
            // Interfaces are read by their id, not by their loop index.
            const int id = support.GetBeamInterfaceId(i);
            const std::pair<Maximum, double> values[] = {
                {InterfaceNormalStress, support.GetInterfaceNormalStress(id, stage)},
                {InterfaceShearStress, support.GetInterfaceShearStress(id, stage)},
                {InterfaceNormalDisplacement, support.GetInterfaceNormalDisplacement(id, stage)},
                {InterfaceShearDisplacement, support.GetInterfaceShearDisplacement(id, stage)},
            };
            for (const auto &[which, value] : values) {
                // A value of DBL_MAX or more counts as no value for that stage. A NaN also fails
                // the test, so neither can become a maximum.
                if (value < DBL_MAX)
                    widen(which, value);
            }
        }
    }
    // Later GetLinerQuantityMax calls reuse these maxima until the flag is set again.
    m_supportMaximaStale = false;
}

double CResultsMesh::GetLinerQuantityMax(int id) const
{
    // The nine accepted ids run from kFirstLinerQuantity to kLastLinerQuantity inclusive, one per
    // kOfQuantity entry. Any other id answers DBL_MAX without computing.
    if (id < kFirstLinerQuantity || id > kLastLinerQuantity)
        return DBL_MAX;
    if (m_supportMaximaStale)
        ComputeSupportMaxima();
    // The quantity order differs from the Maximum order in the interface entries, so this table
    // translates between them.
    static constexpr Maximum kOfQuantity[] = {
        AxialForce,
        Moment,
        ShearForce,
        HoopForce,
        HoopMoment,
        InterfaceNormalStress,
        InterfaceShearStress,
        InterfaceNormalDisplacement,
        InterfaceShearDisplacement,
    };
    // For example, id 6097 gives index 6, which reads the InterfaceShearStress maximum.
    return m_supportMaxima[kOfQuantity[id - kFirstLinerQuantity]];
}

void CResultsMesh::AddSpringResult(int node, int stage, double horizontal, double vertical)
{
    // The stored index is the size before push_back, which is the new entry's position. emplace
    // keeps an existing key, so a second result for the same node and stage is appended but never
    // looked up.
    m_springResultIndex.emplace(SpringKey(node, stage), m_springResults.size());
    m_springResults.push_back({stage, node, horizontal, vertical});
}

QString CResultsMesh::GetSpringLabelText(int node, int stageIndex) const
{
    if (m_springLabelMode == kSpringLabelNone)
        return {};
    // The lookup uses stageIndex + 1, so a result added with stage 1 answers stageIndex 0.
    const auto found = m_springResultIndex.find(SpringKey(node, stageIndex + 1));
    if (found == m_springResultIndex.end())
        return {};
    const SpringResult &result = m_springResults[found->second];
    // Any mode other than kSpringLabelNone and kSpringLabelFx shows Fy. The format keeps six
    // significant digits, so 1234.5678 becomes "Fx=1234.57".
    return m_springLabelMode == kSpringLabelFx
        ? QStringLiteral("Fx=%1").arg(result.horizontal, 0, 'g', 6)
        : QStringLiteral("Fy=%1").arg(result.vertical, 0, 'g', 6);
}

void CResultsMesh::DrawSpringLabel(QPainter &dc, const CViewTransform &viewport, int node)
{
    const QString text = GetSpringLabelText(node, GetCurrentStage());
    double x = 0, y = 0;
    // Nothing is drawn when there is no label text or the node's position cannot be read.
    if (text.isEmpty() || !JXMesh::GetNodeXY(node, x, y, 0))
        return;
    // A boxed label: green text on white with a 5-pixel margin.
    const QPoint p = viewport.WorldToScreen(x, y);
    // The text bounds grow by 5 pixels on each side and are centred on the node's screen point.
    QRect box = dc.fontMetrics().boundingRect(text).adjusted(-5, -5, 5, 5);
    box.moveCenter(p);
    // Saving and restoring keeps this pen and brush from reaching later drawing.
    dc.save();
    dc.setPen(ColourToQColor(viewport.MapOutputColour(MakeColour(0, 128, 0))));
    dc.setBrush(Qt::white);
    dc.drawRect(box);
    dc.drawText(box, Qt::AlignCenter, text);
    dc.restore();
}

void CResultsMesh::DrawLinerNodeNumbers(QPainter &dc, const CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    dc.save();
    QFont font(QStringLiteral("Arial"));
    // The 8-point size follows the symbol scale but never drops below 1 point; a scale of 0.05
    // gives 0.4, which is raised to 1.
    font.setPointSizeF(std::max(1.0, 8.0 * viewport.GetSymbolScale()));
    dc.setFont(font);
    const std::uint32_t colour = viewport.MapOutputColour(0x008000);
    // Red is taken from the lowest byte and blue from the third, so 0x008000 gives a green of 128.
    dc.setPen(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    for (int i = 0; i < support.GetNumLinerElements(); ++i) {
        const CBeamElement &element = support.GetBeamElement(i);
        // Only elements installed at the current stage are numbered.
        if (!element.IsInstalled(stage))
            continue;
        // A node shared by two elements is drawn twice, at the same place.
        for (const int node : {element.node1, element.node2}) {
            double x = 0, y = 0;
            if (!JXMesh::GetNodeXY(node, x, y, 0))
                continue;
            const QString text = QString::number(node);
            QRect box = dc.fontMetrics().boundingRect(text);
            box.moveCenter(viewport.WorldToScreen(x, y));
            // TextDontClip lets text wider than the box still show in full.
            dc.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        }
    }
    dc.restore();
}

bool CResultsMesh::IsLinerElementOutsideEnvelope(int element, int stage) const
{
    return IsLinerOutsideSelectedEnvelopes(m_capacityEnvelopes, *this, element, stage);
}
