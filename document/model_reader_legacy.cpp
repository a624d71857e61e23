// The legacy format of the model data: positional blocks after an "interface" line that has no
// "Version" line (or the version 1).
#include "document/model_text_reader.h"

#include "framework/files/windows_1252.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace {

// Reads integers separated by blanks or tabs that may run over several lines. Each instance starts
// with an empty line, so its first token comes from the next line of the file, and tokens left on
// its last line go unread once it is gone; callers make a fresh one per block.
struct LegacyTokens
{
    CModelLineSource &source;
    QByteArray line;
    qsizetype pos = 0;

    // The next integer, across lines; false at the end of the file or on a token that is not one.
    bool NextInt(int &value)
    {
        for (;;) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
                ++pos;
            if (pos < line.size())
                break;
            if (!source.ReadLine(line))
                return false;
            pos = 0;
        }
        // A token runs to the next blank or tab; pos moves past it even when it does not parse.
        qsizetype end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        const bool ok = ScanInt(QByteArrayView(line).sliced(pos, end - pos), value);
        pos = end;
        return ok;
    }
};

} // namespace

// Turns the end of the file into a failure that names the block being read.
bool CModelTextReader::ReadLegacyLine(QByteArray &line, const char *what)
{
    if (m_source.ReadLine(line))
        return true;
    return Fail(
        QStringLiteral("the file ends inside the %1 of the model data").arg(QLatin1String(what)));
}

bool CModelTextReader::ReadLegacyCount(int &count, const char *what)
{
    QByteArray line;
    if (!ReadLegacyLine(line, what))
        return false;
    if (!ScanInt(line, count))
        return Fail(QStringLiteral("the count of %1 is not a number").arg(QLatin1String(what)));
    return true;
}

// Reads n + 1 node numbers, not n: a count of 3 takes four nodes, possibly spread over several
// lines. Only the upper end is checked against m_lastNode. The list is cleared first, so after a
// failure it holds only the nodes read before it.
bool CModelTextReader::ReadLegacyNodeList(int n, std::vector<int> &nodes)
{
    nodes.clear();
    LegacyTokens tokens {m_source, {}, 0};
    for (int i = 0; i <= n; ++i) {
        int node = 0;
        if (!tokens.NextInt(node))
            return Fail(QStringLiteral("a node list ends early"));
        if (node > m_lastNode)
            return Fail(QStringLiteral("a boundary names node %1; the mesh has nodes 4 to %2")
                            .arg(node)
                            .arg(m_lastNode));
        nodes.push_back(node);
    }
    return true;
}

// Reads a count of boundaries, then for each one a node count and its node list, and appends one
// boundary of the given kind per entry, recording its index in added for the attribute block that
// follows. With storeAll, all n + 1 nodes become vertices; otherwise only the first n do, so a
// count of 3 reads four nodes and keeps three. A negative count reads no nodes.
bool CModelTextReader::ReadLegacyBoundaries(int kind, bool storeAll, std::vector<int> &added)
{
    int count = 0;
    if (!ReadLegacyCount(count, "boundaries"))
        return false;
    for (int b = 0; b < count; ++b) {
        int n = 0;
        if (!ReadLegacyCount(n, "boundary nodes"))
            return false;
        std::vector<int> nodes;
        if (n >= 0 && !ReadLegacyNodeList(n, nodes))
            return false;
        CModelBoundary boundary;
        boundary.kind = kind;
        const std::size_t stored
            = storeAll ? nodes.size() : std::min<std::size_t>(nodes.size(), std::max(n, 0));
        for (std::size_t i = 0; i < stored; ++i) {
            CModelBoundaryVertex vertex;
            vertex.node = nodes[i];
            // The coordinates come from m_mesh, which must be set before this block; negative node
            // numbers keep the default coordinates.
            if (vertex.node >= 0)
                m_mesh->GetNodeXY(vertex.node, vertex.x, vertex.y);
            boundary.vertices.push_back(vertex);
        }
        added.push_back(static_cast<int>(m_boundaries.size()));
        m_boundaries.push_back(std::move(boundary));
    }
    return true;
}

// For each boundary just added, reads a corner node list and then the edge divisions. Ordinals 1,
// 2, 3 and on are given in list order to vertices at the listed node that have none yet. Division
// c, less one, then goes to every vertex with ordinal c. With pairs, each division is followed by
// a second integer that is skipped; allNodes decides whether all n + 1 listed nodes are used or
// only the first n.
bool CModelTextReader::ReadLegacyAttributes(const std::vector<int> &boundaries, bool pairs,
                                            bool allNodes)
{
    for (int index : boundaries) {
        CModelBoundary &boundary = m_boundaries[index];
        int n = 0;
        if (!ReadLegacyCount(n, "corner nodes"))
            return false;
        std::vector<int> nodes;
        if (n >= 0 && !ReadLegacyNodeList(n, nodes))
            return false;
        const std::size_t used
            = allNodes ? nodes.size() : std::min<std::size_t>(nodes.size(), std::max(n, 0));
        // Vertices without an ordinal by node, in list order, and vertices by ordinal.
        std::unordered_map<int, std::deque<int>> unnumbered;
        std::unordered_map<int, std::vector<int>> byOrdinal;
        for (int k = 0; k < static_cast<int>(boundary.vertices.size()); ++k) {
            const int corner = boundary.vertices[k].corner;
            if (corner == 0)
                unnumbered[boundary.vertices[k].node].push_back(k);
            else
                byOrdinal[corner].push_back(k);
        }
        // A node listed twice numbers the next free vertex at that node each time, since the deque
        // hands them out in order. Listed nodes with no free vertex are passed over without using
        // up an ordinal.
        int ordinal = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const auto it = unnumbered.find(nodes[i]);
            if (it == unnumbered.end() || it->second.empty())
                continue;
            const int k = it->second.front();
            it->second.pop_front();
            boundary.vertices[k].corner = ++ordinal;
            byOrdinal[ordinal].push_back(k);
        }
        // A fresh token reader starts at the line after the corner nodes, so the division count
        // never shares a line with them.
        LegacyTokens tokens {m_source, {}, 0};
        int m = 0;
        if (!tokens.NextInt(m))
            return Fail(QStringLiteral("the count of edge divisions is not a number"));
        // Divisions for ordinals that no vertex has are read and dropped: m = 3 with only ordinals
        // 1 and 2 reads the third and discards it.
        for (int c = 1; c <= m; ++c) {
            int divisions = 0, ignored = 0;
            if (!tokens.NextInt(divisions) || (pairs && !tokens.NextInt(ignored)))
                return Fail(QStringLiteral("an edge division is missing"));
            const auto it = byOrdinal.find(c);
            if (it == byOrdinal.end())
                continue;
            for (int k : it->second)
                boundary.vertices[k].divisions = divisions - 1;
        }
    }
    return true;
}

// Reads the positional legacy blocks in a fixed order, skipping comment lines before each one.
// Each block's layout depends on counts read earlier or already held by the reader (m_numBolts,
// m_numLiners, m_numJoints, m_numStages), so reading stops at the first failure. Boundaries are
// read against nodes already in m_mesh, and all their corners are put in order at the end.
bool CModelTextReader::ReadLegacyModel()
{
    QByteArray line;
    // 1. Materials.
    m_source.SkipCommentLines();
    // Exactly ten material lines are read, whatever the model holds. Each line gives up to 13
    // numbers; the first six go to fixed slots of values, and the first three of these are reduced
    // by one.
    for (int m = 0; m < 10; ++m) {
        if (!ReadLegacyLine(line, "materials"))
            return false;
        double l[13];
        const int n = ScanNumberList(line, "%d%d%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%d", l, 13);
        auto &v = m_materials[m].values;
        const int targets[6] = {3, 14, 15, 2, 4, 6};
        for (int i = 0; i < std::min(n, 6); ++i)
            v[targets[i]] = i < 3 ? l[i] - 1 : l[i];
        // The 13th number is a code recoded 0 to 3, 1 to 0, 2 to 2 and 3 to 1. With only 12
        // numbers it counts as 3 and becomes 1; with fewer than 12, slot 1 is not set.
        double code = n >= 13 ? l[12] : 3;
        if (n >= 12) {
            const double recoded[] = {3, 0, 2, 1};
            if (code >= 0 && code <= 3 && code == std::floor(code))
                code = recoded[static_cast<int>(code)];
            v[1] = code;
        }
        const int group0[6] = {16, 20, 18, 21, 19, 17};
        const int group1[6] = {22, 24, 26, 25, 27, 23};
        // Numbers 7 to 12 go to one of two slot orders, picked by slot 15 (the third number less
        // one); any other value there drops them.
        const int *group = v[15] == 0 ? group0 : v[15] == 1 ? group1 : nullptr;
        for (int i = 6; group && i < std::min(n, 12); ++i)
            v[group[i - 6]] = l[i];
        const double e = v[4];
        const double nu = v[6];
        // Slot 3 (the first number less one) being non-zero means a second line follows with up to
        // six more values. Otherwise the missing values are filled from e and nu, with slot 5 set
        // to e / (2(1 + nu)), so e = 10000 and nu = 0.25 give 4000.
        if (v[3] != 0) {
            if (!ReadLegacyLine(line, "materials"))
                return false;
            double a[6];
            const int read = ScanNumberList(line, "%lg%lg%lg%lg%lg%lg", a, 6);
            const int slots[6] = {9, 10, 11, 12, 5, 7};
            for (int i = 0; i < read; ++i)
                v[slots[i]] = a[i];
            v[8] = e;
            v[13] = nu;
        } else {
            v[8] = v[9] = v[10] = e;
            v[11] = v[12] = v[13] = nu;
            v[5] = e / (2 * (1 + nu));
            v[7] = 0;
        }
    }
    // 2. Bolt properties.
    m_source.SkipCommentLines();
    // One line per bolt property. A line of 7 numbers and a line of 10 numbers are laid out
    // differently, and the 7-number form skips its second number. Any other count leaves the
    // values unchanged but still recomputes the area. d(k) writes values[k + 1], so d(1) is
    // values[2].
    for (int b = 0; b < m_numBolts; ++b) {
        if (!ReadLegacyLine(line, "bolt properties"))
            return false;
        double v[10];
        const int n = ScanNumberList(line, "%lg%lg%lg%lg%lg%lg%lg%lg%d%d", v, 10);
        CBoltPropertyData &bolt = m_bolts[b];
        auto d = [&](int k) -> double & { return bolt.values[k + 1]; };
        if (n == 7) {
            d(1) = d(8) = v[0];
            d(2) = d(9) = v[2];
            d(6) = d(12) = v[3];
            d(3) = d(10) = v[4];
            d(4) = v[5];
            d(5) = v[6];
        } else if (n == 10) {
            d(7) = v[0];
            d(1) = d(8) = v[1];
            d(2) = d(9) = v[2];
            d(3) = d(10) = v[3];
            d(4) = v[4];
            d(5) = v[5];
            d(11) = v[6];
            d(6) = d(12) = v[7];
            bolt.values[14] = v[8] != 0 ? 1 : 0;
            bolt.type = static_cast<int>(v[9]);
            bolt.values[1] = bolt.type;
        }
        // Type 2 takes the diameter from d(8) and the other types from d(1); the area is that
        // diameter squared times a fixed factor.
        const double diameter = bolt.type == 2 ? d(8) : d(1);
        bolt.area = diameter * diameter * 7.853981633974483e-7;
    }
    // 3. Field stress.
    m_source.SkipCommentLines();
    if (!ReadLegacyLine(line, "field stress"))
        return false;
    // The first integer picks the layout and is stored less one. Type 1 has four values plus up to
    // two load split values; any other type has six values plus up to two. A line whose first
    // token is not an integer is still consumed and leaves the field stress unchanged.
    int type = 0;
    if (ScanInt(line, type)) {
        m_fieldStress.type = type - 1;
        if (type == 1) {
            double v[6];
            const int n = ScanNumberList(line, "%*d%lg%lg%lg%lg%lg%lg", v, 6);
            for (int i = 0; i < std::min(n, 4); ++i)
                m_fieldStress.values[i] = v[i];
            for (int i = 4; i < n; ++i)
                m_fieldStress.loadSplit[i - 4] = v[i];
            // Axisymmetric models copy the first value into the third and zero the fourth,
            // whatever the file says.
            if (m_analysisType == AnalysisAxisymmetric) {
                m_fieldStress.values[2] = m_fieldStress.values[0];
                m_fieldStress.values[3] = 0;
            }
        } else {
            double v[8];
            const int n = ScanNumberList(line, "%*d%lg%lg%lg%lg%lg%lg%lg%lg", v, 8);
            for (int i = 0; i < std::min(n, 6); ++i)
                m_fieldStress.values[4 + i] = v[i];
            for (int i = 6; i < n; ++i)
                m_fieldStress.loadSplit[i - 6] = v[i];
        }
    }
    // 4 to 9. Boundaries and their corner attributes.
    std::vector<int> added;
    m_source.SkipCommentLines();
    // The four boundary blocks come in a fixed order as kinds 1, 0, 3 and 4, each followed by its
    // attribute block. Kinds 0 and 3 read division pairs, and kinds 3 and 4 keep all n + 1 nodes,
    // both as vertices and as corners.
    if (!ReadLegacyBoundaries(1, false, added))
        return false;
    m_source.SkipCommentLines();
    if (!ReadLegacyAttributes(added, false, false))
        return false;
    // added is cleared so each attribute block walks only the boundaries read just before it.
    added.clear();
    m_source.SkipCommentLines();
    if (!ReadLegacyBoundaries(0, false, added))
        return false;
    m_source.SkipCommentLines();
    if (!ReadLegacyAttributes(added, true, false))
        return false;
    added.clear();
    m_source.SkipCommentLines();
    if (!ReadLegacyBoundaries(3, true, added))
        return false;
    m_source.SkipCommentLines();
    if (!ReadLegacyAttributes(added, true, true))
        return false;
    added.clear();
    m_source.SkipCommentLines();
    if (!ReadLegacyBoundaries(4, true, added))
        return false;
    m_source.SkipCommentLines();
    if (!ReadLegacyAttributes(added, false, true))
        return false;
    // 10. Bolts.
    m_source.SkipCommentLines();
    int count = 0;
    if (!ReadLegacyCount(count, "bolts"))
        return false;
    std::multimap<double, int> boltsByX;
    for (int i = 0; i < count; ++i) {
        if (!ReadLegacyLine(line, "bolts"))
            return false;
        int kind = 0, property = 0, install = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (ScanValues(line, "%d%d%d%lg%lg%lg%lg", {&kind, &property, &install, &x1, &y1, &x2, &y2})
            != 7)
            return Fail(QStringLiteral("a bolt line does not hold 7 values"));
        // Two points match when both coordinates differ by less than the tolerance scaled by the
        // size of the first point, but never by less than the tolerance itself. With a tolerance
        // of 1e-6 and x = 1000, the margin is 1e-3.
        const auto same = [this](double a, double b, double c, double d) {
            const double t = m_coordinateTolerance;
            const double h = std::max({t, std::fabs(a * t), std::fabs(b * t)});
            return std::fabs(a - c) < h && std::fabs(b - d) < h;
        };
        // Earlier bolts by the x of their first end; only those within reach are compared.
        const double reach = std::max({m_coordinateTolerance, std::fabs(x1 * m_coordinateTolerance),
                                       std::fabs(y1 * m_coordinateTolerance)});
        bool duplicate = false;
        for (auto it = boltsByX.lower_bound(x1 - reach);
             it != boltsByX.end() && it->first <= x1 + reach && !duplicate; ++it) {
            const CModelBolt &bolt = m_modelBolts[it->second];
            duplicate = same(x1, y1, bolt.first.x(), bolt.first.y())
                && same(x2, y2, bolt.second.x(), bolt.second.y());
        }
        // A bolt that matches an earlier one at both ends, in the same order, is dropped and never
        // enters the index; bolts with their ends reversed are not matched.
        if (duplicate)
            continue;
        boltsByX.emplace(x1, static_cast<int>(m_modelBolts.size()));
        CModelBolt bolt;
        bolt.type = kind;
        bolt.property = property;
        // Install stages are stored less one. Every legacy bolt gets the removal stage m_numStages
        // and the group 1.
        bolt.installStage = install - 1;
        bolt.group = 1;
        bolt.removalStage = m_numStages;
        bolt.first = QPointF(x1, y1);
        bolt.second = QPointF(x2, y2);
        m_modelBolts.push_back(bolt);
    }
    // 11 and 12. Skipped blocks, then the liner properties.
    m_source.SkipCommentLines();
    if (!ReadLegacyLine(line, "skipped blocks"))
        return false;
    // The two counts add up to a number of blocks, each a count line followed by that many lines,
    // all read and thrown away. One more counted block follows before the liner properties.
    int a = 0, b = 0;
    if (ScanValues(line, "%d%d", {&a, &b}) != 2)
        return Fail(QStringLiteral("the two block counts are not numbers"));
    for (int i = 0; i < a + b; ++i) {
        int k = 0;
        if (!ReadLegacyCount(k, "skipped lines"))
            return false;
        for (int j = 0; j < k; ++j) {
            if (!ReadLegacyLine(line, "skipped lines"))
                return false;
        }
    }
    m_source.SkipCommentLines();
    int skipped = 0;
    if (!ReadLegacyCount(skipped, "skipped lines"))
        return false;
    for (int j = 0; j < skipped; ++j) {
        if (!ReadLegacyLine(line, "skipped lines"))
            return false;
    }
    for (int l = 0; l < m_numLiners; ++l) {
        if (!ReadLegacyLine(line, "liner properties"))
            return false;
        double v[8];
        // Each liner line must yield eight values, the first an integer stored less one; the
        // skipped fields take no slot in v.
        if (ScanNumberList(line, "%d%*d%lg%lg%lg%lg%lg%lg%*lg%*lg%*lg%lg%*d", v, 8) != 8)
            return Fail(QStringLiteral("a liner property line does not hold 8 values"));
        auto &values = m_liners[l].values;
        values[4] = v[0] - 1;
        values[2] = v[1];
        values[3] = v[2];
        values[1] = v[3];
        values[6] = v[4];
        values[7] = v[5];
        values[8] = v[6];
        values[5] = v[7];
    }
    // Names come one line per liner after all the liner property lines: the trimmed line, decoded
    // from Windows-1252.
    for (int l = 0; l < m_numLiners; ++l) {
        if (!ReadLegacyLine(line, "liner names"))
            return false;
        m_liners[l].name = DecodeWindows1252(TrimBytes(line));
    }
    // 13 to 15. Names and an ignored line.
    m_source.SkipCommentLines();
    // Ten material names follow, matching the ten material lines, then one name per bolt property
    // and then one line that is read and ignored.
    for (int m = 0; m < 10; ++m) {
        if (!ReadLegacyLine(line, "material names"))
            return false;
        m_materials[m].name = DecodeWindows1252(TrimBytes(line));
    }
    m_source.SkipCommentLines();
    for (int i = 0; i < m_numBolts; ++i) {
        if (!ReadLegacyLine(line, "bolt names"))
            return false;
        m_bolts[i].name = DecodeWindows1252(TrimBytes(line));
    }
    m_source.SkipCommentLines();
    if (!ReadLegacyLine(line, "model data"))
        return false;
    // 16. Joints.
    m_source.SkipCommentLines();
    int joints = 0;
    if (!ReadLegacyCount(joints, "joints"))
        return false;
    // Joint boundaries keep all n + 1 listed nodes as vertices.
    if (joints > 0) {
        std::vector<int> jointBoundaries;
        for (int j = 0; j < joints; ++j) {
            int n = 0;
            if (!ReadLegacyCount(n, "joint nodes"))
                return false;
            std::vector<int> nodes;
            if (n >= 0 && !ReadLegacyNodeList(n, nodes))
                return false;
            CModelBoundary boundary;
            boundary.kind = 2;
            for (int node : nodes) {
                CModelBoundaryVertex vertex;
                vertex.node = node;
                if (node >= 0)
                    m_mesh->GetNodeXY(node, vertex.x, vertex.y);
                boundary.vertices.push_back(vertex);
            }
            jointBoundaries.push_back(static_cast<int>(m_boundaries.size()));
            m_boundaries.push_back(std::move(boundary));
        }
        m_source.SkipCommentLines();
        // Each joint has two end lines of two integers each. Only the first number of the second
        // line is kept, as the first vertex's divisions less one. The first and last vertices
        // become corners 1 and 2, or corner 1 when there is a single vertex.
        for (int index : jointBoundaries) {
            int first[2] = {}, second[2] = {};
            if (!ReadLegacyLine(line, "joint ends")
                || ScanValues(line, "%d%d", {&first[0], &first[1]}) != 2)
                return Fail(QStringLiteral("a joint end line does not hold 2 values"));
            if (!ReadLegacyLine(line, "joint ends")
                || ScanValues(line, "%d%d", {&second[0], &second[1]}) != 2)
                return Fail(QStringLiteral("a joint end line does not hold 2 values"));
            auto &vertices = m_boundaries[index].vertices;
            if (!vertices.empty()) {
                vertices.front().corner = 1;
                vertices.back().corner = vertices.size() > 1 ? 2 : 1;
                vertices.front().divisions = second[0] - 1;
            }
        }
        // Joints are chained before their properties are read, which can lower the number of
        // kind-2 boundaries.
        ChainLegacyJoints();
        m_source.SkipCommentLines();
        for (int j = 0; j < m_numJoints; ++j) {
            if (!ReadLegacyLine(line, "joint properties"))
                return false;
            double v[12];
            // Each property line must give twelve numbers: the fourth, fifth and twelfth are
            // integers, and the sixth to eleventh go to values 5 to 10.
            if (ScanNumberList(line, "%lg%lg%lg%d%d%lg%lg%lg%lg%lg%lg%d", v, 12) != 12)
                return Fail(QStringLiteral("a joint property line does not hold 12 values"));
            CJointPropertyData &joint = m_joints[j];
            joint.values[1] = v[0];
            joint.values[2] = v[1];
            joint.values[3] = v[2];
            joint.i1 = static_cast<int>(v[3]);
            joint.i2 = static_cast<int>(v[4]);
            for (int i = 0; i < 6; ++i)
                joint.values[5 + i] = v[5 + i];
            joint.i3 = static_cast<int>(v[11]);
        }
        for (int j = 0; j < m_numJoints; ++j) {
            if (!ReadLegacyLine(line, "joint names"))
                return false;
            m_joints[j].name = DecodeWindows1252(TrimBytes(line));
        }
    }
    // 17. Mesh setup.
    m_source.SkipCommentLines();
    if (!ReadLegacyLine(line, "mesh setup"))
        return false;
    // Seven leading fields are skipped; the next four integers and two doubles fill the mesh setup
    // arrays.
    ScanValues(line, "%*d%*d%*d%*d%*lg%*d%*d%d%d%d%d%lg%lg",
               {&m_meshSetupInts[0], &m_meshSetupInts[1], &m_meshSetupInts[2], &m_meshSetupInts[3],
                &m_meshSetupDoubles[0], &m_meshSetupDoubles[1]});
    // Corner ordering runs once over every boundary, joints included, after all blocks are in.
    for (CModelBoundary &boundary : m_boundaries)
        OrderBoundaryCorners(boundary);
    return true;
}

// Joins joint boundaries end to start. When a later joint's first node is the current joint's last
// node, the shared last vertex is dropped, the later vertices are appended, the later joint is
// erased, and the corners are renumbered in order. Joint A with nodes 5, 6, 7 (corners 1, 0, 2)
// and joint B with 7, 8 (corners 1, 2) become 5, 6, 7, 8 with corners 1, 0, 2, 3. The scan
// restarts after x, so a chain of any length folds into its first joint.
void CModelTextReader::ChainLegacyJoints()
{
    for (std::size_t x = 0; x < m_boundaries.size(); ++x) {
        CModelBoundary &joint = m_boundaries[x];
        if (joint.kind != 2 || joint.vertices.empty())
            continue;
        for (std::size_t y = x + 1; y < m_boundaries.size();) {
            CModelBoundary &next = m_boundaries[y];
            if (next.kind != 2 || next.vertices.empty()
                || next.vertices.front().node != m_boundaries[x].vertices.back().node) {
                ++y;
                continue;
            }
            // The boundary is fetched by index, and after the erase only indexes are used, since
            // the erase moves the later boundaries.
            CModelBoundary &target = m_boundaries[x];
            // The vertices are copied because erasing next below destroys them.
            std::vector<CModelBoundaryVertex> appended = next.vertices;
            target.vertices.pop_back();
            target.vertices.insert(target.vertices.end(), appended.begin(), appended.end());
            m_boundaries.erase(m_boundaries.begin() + static_cast<std::ptrdiff_t>(y));
            int ordinal = 0;
            for (CModelBoundaryVertex &vertex : m_boundaries[x].vertices) {
                if (vertex.corner != 0)
                    vertex.corner = ++ordinal;
            }
            y = x + 1;
        }
    }
}

// Rebuilds the vertex order by walking the old order: it takes the first vertex with ordinal 1,
// then the next one after it with ordinal 2, and so on. After each corner it places the vertices
// that followed the corner with the previous ordinal (the highest ordinal for corner 1), as many
// as that corner's divisions, and then sets the new corner's divisions to the number placed.
// Vertices not placed this way are not kept.
void CModelTextReader::OrderBoundaryCorners(CModelBoundary &boundary)
{
    const auto &old = boundary.vertices;
    int highest = 0;
    for (const CModelBoundaryVertex &v : old)
        highest = std::max(highest, v.corner);
    // First vertex of each ordinal.
    std::unordered_map<int, std::size_t> firstOfOrdinal;
    for (std::size_t k = 0; k < old.size(); ++k) {
        if (old[k].corner != 0)
            firstOfOrdinal.emplace(old[k].corner, k);
    }
    std::vector<CModelBoundaryVertex> ordered;
    int expected = 1;
    // With old vertices c1 (divisions 1), x, c2 (divisions 0): corner 1 gets the zero vertices
    // after c2, and corner 2 gets x, the one vertex after c1. The result is c1, c2, x, with
    // divisions 0 and 1.
    for (std::size_t k = 0; k < old.size(); ++k) {
        if (old[k].corner != expected)
            continue;
        ordered.push_back(old[k]);
        const std::size_t cornerAt = ordered.size() - 1;
        const int previous = expected == 1 ? highest : expected - 1;
        int placed = 0;
        const auto found = firstOfOrdinal.find(previous);
        if (found != firstOfOrdinal.end()) {
            const std::size_t p = found->second;
            for (int i = 1; i <= old[p].divisions && p + i < old.size(); ++i) {
                ordered.push_back(old[p + i]);
                ++placed;
            }
        }
        ordered[cornerAt].divisions = placed;
        ++expected;
    }
    boundary.vertices = std::move(ordered);
}
