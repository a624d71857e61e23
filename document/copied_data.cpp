/*
 * Builds the tab-separated texts that go to the clipboard for material-query points and for the
 * liner tables of picked boundaries, and adapts a mesh's support data to the ILinerTableSource
 * interface that the liner table reads. FormatLinersText walks the picks and writes a boundary
 * word and a header for each. It then finds the matching liner by its source pair and appends one
 * row per installed element and layer of the requested stage. Rows end in CR LF and their columns
 * are separated by tabs. Missing values become blank columns, so later columns keep their place
 * under the header.
 */
#include "document/copied_data.h"

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <cfloat>
#include <cmath>

namespace {

// The title line opens the text and is repeated before each new group of points.
const QString kQueryRecordsTitle
    = QStringLiteral("Material Query (from file) \r\nPoint_x\tPoint_y\tDistance\tValue");
// Four tab-led blanks stand in for four value columns, so the columns after them stay under their
// headers.
const QString kNoValueColumns = QStringLiteral("\t \t \t \t ");

// Any kind other than these four gives an empty word, and that makes FormatLinersText return
// nothing at all.
QString boundaryWord(int entityKind)
{
    switch (entityKind) {
    case 1002:
        return QStringLiteral("Excavation");
    case 1003:
        return QStringLiteral("External Boundary");
    case 1004:
        return QStringLiteral("Stage Boundary");
    case 1005:
        return QStringLiteral("Material Boundary");
    default:
        return {};
    }
}

// The optional column groups are appended in the order in which linerRows appends their values.
QString linerHeader(const CLinerTableOptions &options)
{
    QString header = QStringLiteral(
        "\r\nLiner Elements\r\nStart_Node\tEnd_Node\tStart_Node_X\tStart_Node_Y\tEnd_Node_X\t"
        "End_Node_Y\tDistance\tAxial_force\tMoment_1\tMoment_2\tShear_force");
    if (options.axisymmetric)
        header += QStringLiteral("\tHoop_Force\tHoop_Moment");
    header += QStringLiteral("\tYielded");
    if (options.compositeLiners)
        header += QStringLiteral("\tComposite_Level");
    if (options.linerInterfaces)
        header += QStringLiteral(
            "\tJoint_Normal_Stress\tJoint_Shear_Stress\tJoint_Normal_Displacement\t"
            "Joint_Shear_Displacement");
    return header;
}

// A linear scan that returns the first liner whose source kind and index both match the pick, or
// -1 when none does.
int findLiner(const ILinerTableSource &source, const CLinerPick &pick)
{
    for (int beam = 0; beam < source.GetNumBeams(); ++beam) {
        int kind = -1;
        int index = -1;
        source.GetBeamSource(beam, kind, index);
        if (kind == pick.sourceKind && index == pick.sourceIndex)
            return beam;
    }
    return -1;
}

QString linerRows(const ILinerTableSource &source, int beam, int stage,
                  const CLinerTableOptions &options)
{
    QString rows;
    // A liner that reports no layers is still walked once, as a single layer.
    const int layers = std::max(source.GetBeamLayerCount(beam), 1);
    // The caller's stage counts from 1, while the source's stages count from 0.
    const int s = stage - 1;
    for (int d = 0; d < layers; ++d) {
        for (int k = 0; k < source.GetNumBeamElements(beam); ++k) {
            if (!source.IsBeamElementInstalled(beam, k, s))
                continue;
            const bool layered = source.GetBeamElementType(beam, k) > 0;
            int g = -1;
            // Chooses the layer index g. With several layers, a layered element is read per layer
            // (d = 0, 1, 2 give g = 0, 1, 2), and an unlayered one only at d = 0 with g = -1 for
            // the whole element. With one layer, g stays -1.
            if (layers > 1 && d > 0) {
                if (!layered)
                    continue;
                g = d;
            } else if (layers > 1 && layered) {
                g = 0;
            }
            // CMeshLinerTableSource always returns -1 here, so with that source no layer counts as
            // a joint layer.
            const bool jointLayer = source.GetCompositeLayerFlag(beam, k, d) == 1;
            const double distance = source.GetBeamElementDistance(beam, k);
            const double axial = source.GetAxialForce(beam, k, s, g);
            const double startMoment = source.GetStartMoment(beam, k, s, g);
            const double endMoment = source.GetEndMoment(beam, k, s, g);
            const double shear = source.GetShearForce(beam, k, s, g);
            const bool yielded = source.GetYieldCode(beam, k, s, g) > 0
                || (jointLayer && source.GetLayerInterfaceFlag(beam, k, s, d) == 1);
            // An element with none of its four results in this stage gives no row.
            if (axial == DBL_MAX && startMoment == DBL_MAX && endMoment == DBL_MAX
                && shear == DBL_MAX)
                continue;
            int a = 0;
            int b = 0;
            source.GetBeamElementNodes(beam, k, a, b);
            double ax = 0, ay = 0, bx = 0, by = 0;
            source.GetNodeXY(a, ax, ay);
            source.GetNodeXY(b, bx, by);
            rows += FormatInCLocale("\r\n%d\t%d\t%g\t%g\t%g\t%g\t%.3f", a, b, ax, ay, bx, by,
                                    distance);
            // Joint layers after the first show no forces, so their four columns are left blank.
            if (d > 0 && jointLayer)
                rows += kNoValueColumns;
            else
                rows += FormatInCLocale("\t%g\t%g\t%g\t%g", axial, startMoment, endMoment, shear);
            // Hoop values are read for the whole element (layer -1), so every layer's row repeats
            // them.
            if (options.axisymmetric)
                rows += FormatInCLocale("\t%g\t%g", source.GetHoopForce(beam, k, s, -1),
                                        source.GetHoopMoment(beam, k, s, -1));
            rows += yielded ? QStringLiteral("\tYes") : QStringLiteral("\tNo");
            // The composite level is written counting from 1: g = 0 becomes 1.
            if (layered)
                rows += FormatInCLocale("\t%d", g + 1);
            if (options.linerInterfaces) {
                // These DBL_MAX defaults make the interface columns blank when the element has no
                // interface record or when any of its four results is DBL_MAX.
                double normal = DBL_MAX, shearStress = DBL_MAX, normalDisp = DBL_MAX,
                       shearDisp = DBL_MAX;
                if (jointLayer
                    && source.GetInterfaceResults(beam, k, s, normal, shearStress, normalDisp,
                                                  shearDisp)
                    && normal != DBL_MAX && shearStress != DBL_MAX && normalDisp != DBL_MAX
                    && shearDisp != DBL_MAX)
                    rows += FormatInCLocale("\t%g\t%g\t%g\t%g", normal, shearStress, normalDisp,
                                            shearDisp);
                else
                    rows += kNoValueColumns;
            }
        }
    }
    return rows;
}

} // namespace

QString FormatQueryRecordsText(const std::vector<CQueryRecord> &records)
{
    // Records of group 0 share this opening title, and each change of group adds a blank line and
    // a new title.
    QString text = QStringLiteral("\r\n") + kQueryRecordsTitle;
    double distance = 0;
    int group = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const CQueryRecord &record = records[i];
        // The distance is the running length along the polyline: points (0,0), (3,4) and (3,10)
        // give 0, 5 and 11.
        if (i > 0)
            distance += std::hypot(record.x - records[i - 1].x, record.y - records[i - 1].y);
        // The step to the first point of a new group has just been added above, so resetting here
        // starts that point at 0.
        if (record.group != group) {
            group = record.group;
            distance = 0;
            text += QStringLiteral("\r\n\r\n") + kQueryRecordsTitle;
        }
        // DBL_MAX marks a point for which the file gave no value.
        if (record.value == DBL_MAX)
            text += FormatInCLocale("\r\n%.3f\t%.3f\t%.3f\tNoValue", record.x, record.y, distance);
        else
            text += FormatInCLocale("\r\n%.3f\t%.3f\t%.3f\t%.5f", record.x, record.y, distance,
                                    record.value);
    }
    return text;
}

QString FormatLinersText(const ILinerTableSource &source, const std::vector<CLinerPick> &picks,
                         int stage, const CLinerTableOptions &options)
{
    QString text;
    for (const CLinerPick &pick : picks) {
        const QString word = boundaryWord(pick.entityKind);
        // One pick of an unknown kind discards the whole text, including the tables already
        // written for earlier picks.
        if (word.isEmpty())
            return {};
        text += word;
        // The stage name is added only for multi-stage models.
        if (options.multipleStages)
            text += QStringLiteral(" on stage ") + options.stageName;
        text += linerHeader(options);
        const int beam = findLiner(source, pick);
        // A pick with no matching liner still gets its word and header, but no rows.
        if (beam >= 0)
            text += linerRows(source, beam, stage, options);
        text += QStringLiteral("\r\n\r\n");
    }
    return text;
}

// Holds references to the mesh and its support, so the mesh must outlive this source.
CMeshLinerTableSource::CMeshLinerTableSource(const JXMesh &mesh)
    : m_mesh(mesh)
    , m_support(mesh.GetSupport())
{
}

int CMeshLinerTableSource::GetNumBeams() const
{
    return m_support.GetNumBeams();
}

void CMeshLinerTableSource::GetBeamSource(int beam, int &kind, int &index) const
{
    m_support.GetBeamSource(beam, kind, index);
}

int CMeshLinerTableSource::GetNumBeamElements(int beam) const
{
    return m_support.GetNumBeamElements(beam);
}

int CMeshLinerTableSource::GetBeamLayerCount(int beam) const
{
    return m_support.GetBeamLayerCount(beam, nullptr);
}

bool CMeshLinerTableSource::IsBeamElementInstalled(int beam, int slot, int stage) const
{
    return m_support.IsBeamElementInstalled(beam, slot, stage);
}

int CMeshLinerTableSource::GetBeamElementType(int beam, int slot) const
{
    return m_support.GetBeamElementType(beam, slot);
}

double CMeshLinerTableSource::GetBeamElementDistance(int beam, int slot) const
{
    return m_support.GetBeamElementDistance(beam, slot);
}

double CMeshLinerTableSource::GetAxialForce(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementAxialForce(beam, slot, stage, layer);
}

// Moments and nodes follow the liner's direction.
double CMeshLinerTableSource::GetStartMoment(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementStartMoment(true, beam, slot, stage, layer);
}

double CMeshLinerTableSource::GetEndMoment(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementEndMoment(true, beam, slot, stage, layer);
}

double CMeshLinerTableSource::GetShearForce(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementShearForce(beam, slot, stage, layer);
}

double CMeshLinerTableSource::GetHoopForce(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementHoopForce(beam, slot, stage, layer);
}

double CMeshLinerTableSource::GetHoopMoment(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementHoopMoment(beam, slot, stage, layer);
}

int CMeshLinerTableSource::GetYieldCode(int beam, int slot, int stage, int layer) const
{
    return m_support.GetBeamElementYieldCode(beam, slot, stage, layer);
}

bool CMeshLinerTableSource::GetBeamElementNodes(int beam, int slot, int &a, int &b) const
{
    return m_support.GetBeamElementNodes(true, beam, slot, a, b);
}

bool CMeshLinerTableSource::GetNodeXY(int node, double &x, double &y) const
{
    return m_mesh.GetNodeXY(node, x, y, 0);
}

bool CMeshLinerTableSource::GetInterfaceResults(int beam, int slot, int stage, double &normalStress,
                                                double &shearStress, double &normalDisplacement,
                                                double &shearDisplacement) const
{
    const int id = m_support.GetBeamElementInterfaceId(beam, slot);
    // Without an interface record, false is returned and the outputs are left untouched; linerRows
    // then writes blank columns.
    if (m_support.FindBeamInterfaceById(id) < 0)
        return false;
    normalStress = m_support.GetInterfaceNormalStress(id, stage);
    shearStress = m_support.GetInterfaceShearStress(id, stage);
    normalDisplacement = m_support.GetInterfaceNormalDisplacement(id, stage);
    shearDisplacement = m_support.GetInterfaceShearDisplacement(id, stage);
    return true;
}
