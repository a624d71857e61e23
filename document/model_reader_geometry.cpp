// Geometry, colour and keyed blocks of the current format.
#include "document/model_text_reader.h"

#include "document/region_triangles.h"

bool CModelTextReader::ReadGeometryInfo()
{
    // Files of version 5.9 and later describe the boundaries in the "v6 geometry" block.
    if (m_programVersion >= 5.9)
        return true;
    m_source.SkipCommentLines();
    QByteArray line;
    bool startNew = true;
    while (m_source.ReadLine(line)) {
        int kind = 0, last = 0, edgePoints = 0, endFlag = 0, v7 = 0, v8 = 0, end = 0;
        double x = 0.0, y = 0.0;
        // A vertex line holds at least seven values. With fewer, the boundary block ends, and that
        // line is not pushed back.
        const int n = ScanValues(line, "%d%d%lg,%lg%d%d%d%d%d",
                                 {&kind, &last, &x, &y, &edgePoints, &endFlag, &v7, &v8, &end});
        if (n < 7)
            break;
        // Edge point counts above one million are refused, since that many following lines are
        // read for the vertex.
        if (edgePoints < 0 || edgePoints > 1000000)
            return Fail(QStringLiteral("a boundary vertex has %1 edge points").arg(edgePoints));
        // A boundary starts at the first vertex and after any vertex whose "last" value was
        // nonzero. All other vertices join the last boundary.
        if (startNew || m_boundaries.empty()) {
            CModelBoundary boundary;
            boundary.kind = kind;
            // Seven values give end condition 0 and eight give 1. With all nine, the last value is
            // used.
            boundary.endCondition = n == 7 ? 0 : n == 8 ? 1 : end;
            m_boundaries.push_back(boundary);
        }
        CModelBoundary &boundary = m_boundaries.back();
        CModelBoundaryVertex vertex;
        vertex.corner = 1;
        // The corner number is one more than the count of earlier vertices in this boundary with a
        // nonzero corner.
        for (const CModelBoundaryVertex &v : boundary.vertices)
            vertex.corner += v.corner != 0 ? 1 : 0;
        vertex.divisions = edgePoints;
        vertex.endFlag = endFlag != 0 ? 1 : 0;
        vertex.userVertex = 1;
        vertex.x = x;
        vertex.y = y;
        // A vertex is matched to a mesh node only when a mesh with more than four nodes exists.
        // Otherwise node is -1.
        vertex.node = m_mesh && m_mesh->GetNumNodes() > 4 ? m_mesh->FindNodeAt(x, y, 4) : -1;
        boundary.vertices.push_back(vertex);
        double px = x, py = y;
        for (int i = 0; i < edgePoints; ++i) {
            // When the file ends inside the edge points, the boundary keeps the points read so far
            // and the read still succeeds.
            if (!m_source.ReadLine(line))
                return true;
            ScanValues(line, "%lg,%lg", {&px, &py});
            CModelBoundaryVertex point;
            point.userVertex = 0;
            point.x = px;
            point.y = py;
            point.node = m_mesh && m_mesh->GetNumNodes() > 4 ? m_mesh->FindNodeAt(px, py, 4) : -1;
            boundary.vertices.push_back(point);
        }
        startNew = last != 0;
    }
    return true;
}

bool CModelTextReader::ReadDiscretisationRegions()
{
    QByteArray line;
    const auto need = [&](const char *what) {
        if (m_source.ReadLine(line))
            return true;
        return Fail(QStringLiteral("the file ends inside the discretisation regions (%1)")
                        .arg(QLatin1String(what)));
    };
    // need reports the failure itself, so each caller only has to return false.
    if (!need("values"))
        return false;
    if (ScanValues(line, "%d %d", {&m_discValues[0], &m_discValues[1]}) != 2)
        return Fail(QStringLiteral("the discretisation values cannot be read"));
    int count = 0;
    if (!need("count"))
        return false;
    if (!ScanInt(line, count) || count < 0)
        return Fail(QStringLiteral("the count of discretisation regions cannot be read"));
    m_discRegions.clear();
    for (int r = 0; r < count; ++r) {
        if (!need("region"))
            return false;
        int kind = 0, points = 0;
        CDiscretisationRegion region;
        // Each region line holds its kind, an x,y position and its point count. A negative count
        // fails the read.
        if (ScanValues(line, "%d,%lg,%lg,%d", {&kind, &region.x, &region.y, &points}) != 4
            || points < 0)
            return Fail(QStringLiteral("a discretisation region line cannot be read"));
        // Kinds 1 and 2 are stored as 1002 and 1003. Every other kind becomes -1.
        region.kind = kind == 1 ? 1002 : kind == 2 ? 1003 : -1;
        for (int i = 0; i < points; ++i) {
            if (!need("point"))
                return false;
            double x = 0.0, y = 0.0;
            if (ScanValues(line, "%lg,%lg", {&x, &y}) != 2)
                return Fail(QStringLiteral("a discretisation region point cannot be read"));
            region.polygon.emplace_back(x, y);
        }
        m_discRegions.push_back(std::move(region));
    }
    return true;
}

bool CModelTextReader::ReadColours()
{
    enum { Materials, Joints, Bolts, Liners, Composites, Structurals, KindCount };
    const char *const names[KindCount]
        = {"materials", "joints", "bolts", "liners", "composites", "structurals"};
    bool listed[KindCount] = {};
    QByteArray line;
    // Structurals are not needed to finish, so the loop ends once the other five lists have been
    // read, whether or not a structurals list came.
    const auto required = [&] {
        return listed[Materials] && listed[Liners] && listed[Joints] && listed[Composites]
            && listed[Bolts];
    };
    while (!required()) {
        if (!m_source.ReadLine(line))
            return Fail(QStringLiteral("the file ends inside the colour lists"));
        const QByteArray lower = line.toLower();
        int kind = -1;
        // The kinds are tried in the order of names on the lowercased line, and the first match
        // wins.
        for (int k = 0; k < KindCount && kind < 0; ++k) {
            if (lower.contains(names[k]))
                kind = k;
        }
        if (kind < 0)
            return Fail(QStringLiteral("a colour list line names no kind of record"));
        // The list length comes from counts set earlier, not from the file. Colour lines are
        // stored by their position i, and the index read from the line is not used to place them.
        const int counts[KindCount] = {m_numMaterials, m_numJoints,     m_numBolts,
                                       m_numLiners,    m_numComposites, m_numStructurals};
        for (int i = 0; i < counts[kind]; ++i) {
            if (!m_source.ReadLine(line))
                return Fail(QStringLiteral("the file ends inside the colour lists"));
            int index = 0, r = 0, g = 0, b = 0;
            if (ScanValues(line, "%d%d%d%d", {&index, &r, &g, &b}) != 4)
                return Fail(
                    QStringLiteral("a colour line does not hold an index and three colour values"));
            // Each component is kept to its low eight bits, with red in the lowest byte and blue
            // in the third. For example, r 255, g 128, b 0 gives 0x0080FF.
            const std::uint32_t colour = static_cast<std::uint32_t>(r & 0xFF)
                | (static_cast<std::uint32_t>(g & 0xFF) << 8)
                | (static_cast<std::uint32_t>(b & 0xFF) << 16);
            switch (kind) {
            case Materials:
                m_materials[i].colour = colour;
                break;
            case Joints:
                m_joints[i].colour = colour;
                break;
            case Bolts:
                m_bolts[i].colour = colour;
                break;
            case Liners:
                m_liners[i].colour = colour;
                break;
            case Composites:
                m_composites[i].SetColour(colour);
                break;
            case Structurals:
                m_structurals[i].SetColour(colour);
                break;
            }
        }
        // When a kind's list appears again, it is read again and overwrites the earlier colours.
        listed[kind] = true;
    }
    return true;
}

bool CModelTextReader::ReadBoltBulges()
{
    QByteArray line;
    if (!m_source.ReadLine(line))
        return Fail(QStringLiteral("the file ends inside the bolt bulges"));
    int count = 0;
    // When the line has no "num_bolts:" value, count stays 0 and no further lines are read.
    GetNamedInt("num_bolts:", line, count);
    for (int e = 0; e < count; ++e) {
        if (!m_source.ReadLine(line))
            return Fail(QStringLiteral("the file ends inside the bolt bulges"));
        int bulges = 0, property = 0, type = 1;
        GetNamedInt("num_bulges:", line, bulges);
        GetNamedInt("bolt_property:", line, property);
        GetNamedInt("bulge_type:", line, type);
        // A bolt property outside 1 to m_numBolts changes no bolt.
        if (property < 1 || property > m_numBolts)
            continue;
        CBoltPropertyData &bolt = m_bolts[property - 1];
        bolt.bulgeType = type;
        for (int i = 0; i < bulges; ++i) {
            if (!m_source.ReadLine(line))
                return Fail(QStringLiteral("the file ends inside the bolt bulges"));
            double value = 0.0;
            // A bulge line without a readable value, or with a value equal to the largest double,
            // is not stored.
            if (!GetNamedDouble("bulge:", line, value)
                || value == std::numeric_limits<double>::max())
                continue;
            // Bulges already held by the bolt are replaced only when the first bulge line gives a
            // value.
            if (i == 0)
                bolt.bulges.clear();
            bolt.hasBulges = true;
            bolt.bulges.push_back(value);
        }
    }
    return true;
}

bool CModelTextReader::ReadMaterialsMesh(const QByteArray &line)
{
    Q_UNUSED(line);
    QBX_FileSection section(true, "materials mesh start", "materials mesh end");
    ReadKeyedSection(section);
    QString error;
    // The region triangles are sized by stage, so m_numStages must already be set when this runs.
    if (!ExchangeRegionTriangles(section, m_regionTriangles, m_numStages, &error))
        return Fail(error);
    return true;
}

void CModelTextReader::ReadProjectSummary()
{
    QBX_FileSection section(true, "project summary text start", "project summary text end");
    ReadKeyedSection(section);
    section.SetIgnoreMissing(true);
    // The four names fill m_summary[0] to m_summary[3] in this order.
    const char *names[] = {"analysis", "author", "comments", "company"};
    for (int i = 0; i < 4; ++i)
        section.ExchangeString(names[i], m_summary[i], false);
}

void CModelTextReader::ReadExteriorBoundaryCondition(const QByteArray &line)
{
    Q_UNUSED(line);
    // The end marker is empty, unlike the two-marker sections above.
    QBX_FileSection section(true, "default exterior boundary condition", "");
    ReadKeyedSection(section);
    // When the section names "pinned", that value is read, starting from the current setting.
    // Otherwise the setting follows the mesh: pinned when the mesh's exterior boundary condition
    // is 0, and not pinned without a mesh.
    if (section.FindValueLine("pinned")) {
        bool pinned = m_exteriorPinned;
        section.ExchangeBool("pinned", pinned, false);
        m_exteriorPinned = pinned;
    } else {
        m_exteriorPinned = m_mesh && m_mesh->GetExteriorBoundaryCondition() == 0;
    }
}
