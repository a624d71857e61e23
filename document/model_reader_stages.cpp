// The staged mesh sections: one block per stage, each closed by a line beginning with "solve".
#include "document/model_text_reader.h"

#include <algorithm>

namespace {

// The kinds of section a stage block can hold. The keyword tables map each keyword to one of
// these, and ReadStageSection switches on them.
enum StageSection {
    AnchoredBolts,
    BondedBolts,
    QueensBolts,
    ShearBolts,
    TiebackBolts,
    Joints,
    Beams,
    Delete,
    Tractions,
    Forces,
    Restraints,
    InfiniteNodes,
    Infinites,
    Springs,
    LoadCurve,
    Piezos,
    Grids,
    PorePressure,
    SetMaterials,
    NumberedMaterials,
};

struct StageKeyword
{
    const char *name;
    StageSection section;
};

// The keywords searched in stage 0. The search reports a 1-based position in this order, so
// reordering entries changes which section a keyword selects. Restraints, infinites, load curve,
// piezos and grids can appear only here.
constexpr StageKeyword kFirstStage[] = {
    {"anchored bolts", AnchoredBolts},
    {"bonded bolts", BondedBolts},
    {"queens bolts", QueensBolts},
    {"shear bolts", ShearBolts},
    {"joints", Joints},
    {"beams", Beams},
    {"delete", Delete},
    {"tractions", Tractions},
    {"restraints", Restraints},
    {"forces", Forces},
    {"nodes", InfiniteNodes},
    {"infinites", Infinites},
    {"springs", Springs},
    {"load curve", LoadCurve},
    {"piezos", Piezos},
    {"gwgrids", Grids},
    {"pore pressure", PorePressure},
    {"tieback bolts", TiebackBolts},
};

// The keywords searched in every stage after the first. "set" and "elements" appear only here.
constexpr StageKeyword kLaterStages[] = {
    {"forces", Forces},
    {"tractions", Tractions},
    {"set", SetMaterials},
    {"delete", Delete},
    {"elements", NumberedMaterials},
    {"beams", Beams},
    {"anchored bolts", AnchoredBolts},
    {"bonded bolts", BondedBolts},
    {"queens bolts", QueensBolts},
    {"shear bolts", ShearBolts},
    {"springs", Springs},
    {"pore pressure", PorePressure},
    {"joints", Joints},
    {"tieback bolts", TiebackBolts},
};

// Turns the search's 1-based position into a section. Zero, negative or out-of-range results give
// -1, which matches no case in ReadStageSection. For example, found 3 in kFirstStage gives
// QueensBolts.
template<std::size_t N> int FindKeywordSection(const StageKeyword (&table)[N], int found)
{
    return found >= 1 && found <= static_cast<int>(N) ? table[found - 1].section : -1;
}

// Reads x: and y: from the line, each defaulting to 0. With afterToken set, only the text from
// that token on is read, so the second point of an "and:" line comes from after "and:". A missing
// token gives an empty view and so the point (0, 0).
QPointF NamedPoint(const QByteArray &line, const QByteArray &afterToken = QByteArray())
{
    QByteArrayView text = line;
    if (!afterToken.isEmpty()) {
        const qsizetype at = line.indexOf(afterToken);
        text = at >= 0 ? text.sliced(at) : QByteArrayView();
    }
    double x = 0.0, y = 0.0;
    GetNamedDouble("x:", text, x);
    GetNamedDouble("y:", text, y);
    return {x, y};
}

// Only whether the token is found matters; the value read is thrown away.
bool HasToken(const QByteArray &line, QByteArrayView token)
{
    QByteArray value;
    return GetNamedValue(token, line, value);
}

} // namespace

// The next entry line of a section, or false at the line that ends it. A line that closes the
// stage ("solve") is left for the stage loop, so that a section ending on it never swallows
// the next stage.
bool CModelTextReader::NextEntry(QByteArray &line,
                                 const std::function<bool(const QByteArray &)> &isEntry)
{
    if (!m_source.ReadLine(line))
        return false;
    if (isEntry(line))
        return true;
    // Any other line that is not an entry is consumed here and is not seen again.
    if (line.startsWith("solve"))
        m_source.PushBack(line);
    return false;
}

// Reads the section keywords of each stage in turn until a stage's closing line. Stage 0 and later
// stages search different keyword tables. The function returns false only when a section reader
// fails, which only the tieback reader can do.
bool CModelTextReader::ReadStageBlocks()
{
    QByteArray line;
    for (int stage = 0; stage < m_numStages; ++stage) {
        // Records whether a section has already been read in this stage.
        bool anyBefore = false;
        for (;;) {
            ReportProgress();
            int section = -1;
            int found = 0;
            if (stage == 0) {
                // The names are taken in table order, so the position the search returns indexes
                // the same table.
                const char *names[std::size(kFirstStage)];
                for (std::size_t i = 0; i < std::size(kFirstStage); ++i)
                    names[i] = kFirstStage[i].name;
                found = m_source.FindOneOfKeywords(names, int(std::size(names)), line, "solve");
                section = FindKeywordSection(kFirstStage, found);
            } else {
                const char *names[std::size(kLaterStages)];
                for (std::size_t i = 0; i < std::size(kLaterStages); ++i)
                    names[i] = kLaterStages[i].name;
                found = m_source.FindOneOfKeywords(names, int(std::size(names)), line, "solve");
                section = FindKeywordSection(kLaterStages, found);
            }
            if (found == 0)
                return true; // the end of the file; the interface search reports it
            // A negative result ends this stage's loop and moves on to the next stage.
            if (found < 0)
                break;
            // A delete section that opens stage 0 is skipped without reading its entries.
            if (section == Delete && stage == 0 && !anyBefore)
                continue;
            anyBefore = true;
            if (!ReadStageSection(section, stage))
                return false;
        }
    }
    return true;
}

// Sends a section to its reader. Only the tieback reader reports failure. A section of -1 matches
// no case and counts as read.
bool CModelTextReader::ReadStageSection(int section, int stage)
{
    switch (section) {
    case AnchoredBolts:
        ReadAnchoredBolts(stage);
        break;
    case BondedBolts:
        ReadBondedBolts(stage);
        break;
    case QueensBolts:
        ReadSegmentBolts(stage, 2);
        break;
    case ShearBolts:
        ReadSegmentBolts(stage, 3);
        break;
    case TiebackBolts:
        return ReadTiebackBolts(stage);
    case Joints:
        ReadJointSection(stage);
        // The mesh's joint lists are built once stage 0's joints are read, before any later stage
        // refers to them.
        if (stage == 0)
            m_mesh->BuildJointLists();
        break;
    case Beams:
        ReadBeams(stage);
        break;
    case Delete:
        ReadDelete(stage);
        break;
    case Tractions:
        ReadTractions(stage);
        break;
    case Forces:
        ReadForces(stage);
        break;
    case Restraints:
        ReadRestraints();
        break;
    case InfiniteNodes:
        ReadInfiniteNodes();
        break;
    case Infinites:
        ReadInfiniteElements();
        break;
    case Springs:
        ReadSprings(stage);
        break;
    case LoadCurve:
        ReadLoadCurve();
        break;
    case Piezos:
        ReadPiezometricLines();
        break;
    case Grids:
        ReadGroundwaterGrid();
        break;
    case PorePressure:
        ReadPorePressure(stage);
        break;
    case SetMaterials:
        ReadElementSet(stage, false);
        break;
    case NumberedMaterials:
        ReadElementSet(stage, true);
        break;
    }
    return true;
}

// Checks a node with CheckNode. On failure it warns with the node and the mesh's last node, and
// the caller then passes over the entry.
bool CModelTextReader::CheckEntryNode(int node, const char *what)
{
    if (CheckNode(node))
        return true;
    Warn(QStringLiteral("%1 names node %2; the mesh has nodes 4 to %3; the entry is passed over")
             .arg(QLatin1String(what))
             .arg(node)
             .arg(m_lastNode));
    return false;
}

// Reads n:, fx: and fy: entries. Entries with a zero force or an invalid node are skipped. From
// stage 1 on, the previous stage's force at the node is added, so forces build up across stages.
// For example, 3 in stage 0 plus 5 in stage 1 sets 8 for stage 1 and every later stage.
void CModelTextReader::ReadForces(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "n:"); })) {
        int node = 0;
        double fx = 0.0, fy = 0.0;
        GetNamedInt("n:", line, node);
        GetNamedDouble("fx:", line, fx);
        GetNamedDouble("fy:", line, fy);
        if (!CheckEntryNode(node, "a force") || (fx == 0.0 && fy == 0.0))
            continue;
        double px = 0.0, py = 0.0;
        if (stage >= 1 && m_mesh->GetNodalForce(node, stage - 1, px, py)) {
            fx += px;
            fy += py;
        }
        for (int t = stage; t < m_numStages; ++t)
            m_mesh->SetNodalForce(node, t, fx, fy);
    }
}

// Reads edge tractions keyed by 1-based element and side. Outside solid analysis the end values
// share the entry line and elements are bounded by m_elementCount. In solid analysis the side is
// decremented, the end values come from the next line, and further lines follow that are skipped.
void CModelTextReader::ReadTractions(int stage)
{
    const bool midside = m_mesh->HasMidsideNodes();
    const bool solid = m_analysisType == AnalysisSolid;
    const int lastElement = solid ? m_lastElement : m_elementCount;
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "e:"); })) {
        int element = 0, side = 0, water = 0, reversed = 0;
        double q[4] = {0.0, 0.0, 0.0, 0.0};
        GetNamedInt("e:", line, element);
        GetNamedInt("side:", line, side);
        GetNamedDouble("qx1:", line, q[0]);
        GetNamedDouble("qy1:", line, q[1]);
        GetNamedInt("flag_water:", line, water);
        GetNamedInt("r_flag:", line, reversed);
        QByteArray endLine = line;
        if (solid) {
            --side;
            if (!m_source.ReadLine(endLine))
                return;
        }
        GetNamedDouble(midside ? "qx3:" : "qx2:", endLine, q[2]);
        GetNamedDouble(midside ? "qy3:" : "qy2:", endLine, q[3]);
        if (solid) {
            QByteArray skipped;
            // Six lines follow the end values when the mesh has midside nodes, and two when it
            // does not.
            for (int i = 0; i < (midside ? 6 : 2); ++i) {
                if (!m_source.ReadLine(skipped))
                    return;
            }
        }
        if (element < 1 || element > lastElement) {
            Warn(QStringLiteral("a traction names element %1, which the mesh does not have")
                     .arg(element));
            continue;
        }
        // A side below 1 or an all-zero load is dropped without a warning.
        if (side < 1 || (q[0] == 0.0 && q[1] == 0.0 && q[2] == 0.0 && q[3] == 0.0))
            continue;
        // A set r_flag swaps the start and end values before the traction is added.
        if (reversed != 0) {
            std::swap(q[0], q[2]);
            std::swap(q[1], q[3]);
        }
        m_mesh->AddEdgeTraction(element - 1, side, stage, q[0], q[1], q[2], q[3], water != 0);
    }
}

// Reads node restraints. An entry with neither tx: nor ty: is dropped before the node check, so it
// gives no warning. The type has bit 1 set when tx parses and bit 2 when ty parses; for example,
// only "tx: 0" gives type 1.
void CModelTextReader::ReadRestraints()
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "n:"); })) {
        int node = 0;
        GetNamedInt("n:", line, node);
        QByteArray txText, tyText;
        const bool hasTx = GetNamedValue("tx:", line, txText);
        const bool hasTy = GetNamedValue("ty:", line, tyText);
        if (!hasTx && !hasTy)
            continue;
        if (!CheckEntryNode(node, "a restraint"))
            continue;
        double tx = 0.0, ty = 0.0;
        const bool txParses = hasTx && ScanDouble(txText, tx);
        const bool tyParses = hasTy && ScanDouble(tyText, ty);
        const int type = (txParses ? 1 : 0) | (tyParses ? 2 : 0);
        m_mesh->SetNodeRestraint(node, type, tx, ty, 255);
    }
}

// Reads springs whose entries carry a leading id and a one-node list "[n]". If the list does not
// scan, the node stays -1 and the node check warns and skips the entry.
void CModelTextReader::ReadSprings(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "nodes:"); })) {
        int id = 0, node = -1;
        ScanInt(line, id);
        QByteArray nodes;
        GetNamedValue("nodes:", line, nodes);
        ScanValues(nodes, "[%d]", {&node});
        double kx = 0.0, ky = 0.0, fx = 0.0, fy = 0.0;
        GetNamedDouble("Kx:", line, kx);
        GetNamedDouble("Ky:", line, ky);
        GetNamedDouble("Fx:", line, fx);
        GetNamedDouble("Fy:", line, fy);
        if (!CheckEntryNode(node, "a spring"))
            continue;
        m_mesh->AddSpring(node, fx, fy, kx, ky, stage, m_numStages, id);
    }
}

// Reads liner elements. An entry needs a leading number and the type:, material: and nodes:
// tokens. A material not starting with "beam" is skipped silently. l_beam2c3 entries list three
// nodes, with the last as the far end, and others list two. Only the first and last nodes are
// checked, and the property must be between 1 and kReaderMaxProperties.
void CModelTextReader::ReadBeams(int stage)
{
    QByteArray line;
    const auto isEntry = [](const QByteArray &l) {
        int number = 0;
        return ScanInt(l, number) && HasToken(l, "type:") && HasToken(l, "material:")
            && HasToken(l, "nodes:");
    };
    while (NextEntry(line, isEntry)) {
        int number = 0;
        ScanInt(line, number);
        QByteArray type, material, nodes;
        GetNamedValue("type:", line, type);
        GetNamedValue("material:", line, material);
        GetNamedValue("nodes:", line, nodes);
        if (!material.startsWith("beam"))
            continue;
        int property = 0;
        ScanValues(material, "beam%d", {&property});
        int n[3] = {-1, -1, -1};
        int last = -1;
        if (type.startsWith("l_beam2c3")) {
            if (ScanValues(nodes, "[%d,%d,%d]", {&n[0], &n[1], &n[2]}) == 3)
                last = n[2];
        } else if (ScanValues(nodes, "[%d,%d]", {&n[0], &n[1]}) == 2) {
            last = n[1];
        }
        if (!CheckEntryNode(n[0], "a liner element") || !CheckEntryNode(last, "a liner element"))
            continue;
        if (property < 1 || property > kReaderMaxProperties) {
            Warn(QStringLiteral("a liner element names liner property %1; the entry is passed over")
                     .arg(property));
            continue;
        }
        m_mesh->AddLinerElement(n[0], last, property, stage, number);
    }
}

// Sets element materials for the stage. In numbered mode ("elements") an entry starts with the
// element number; otherwise it carries element:. Materials are read as "rockN" or
// "elasticSSR_rockN". Material 0 is accepted, and elements are 1-based on file.
void CModelTextReader::ReadElementSet(int stage, bool numbered)
{
    QByteArray line;
    const auto readMaterial = [](const QByteArray &l, int &material) {
        QByteArray value;
        if (!GetNamedValue("material:", l, value))
            return false;
        if (value.startsWith("elasticSSR_"))
            return ScanValues(value, "elasticSSR_rock%d", {&material}) == 1;
        return ScanValues(value, "rock%d", {&material}) == 1;
    };
    const auto isEntry = [&](const QByteArray &l) {
        int number = 0, material = 0;
        if (numbered)
            return ScanInt(l, number) && readMaterial(l, material);
        return HasToken(l, "element:");
    };
    while (NextEntry(line, isEntry)) {
        int element = 0, material = 0;
        const bool hasNumber
            = numbered ? ScanInt(line, element) : GetNamedInt("element:", line, element);
        if (!hasNumber || !readMaterial(line, material))
            continue;
        if (material < 0 || material > kReaderMaxMaterials) {
            Warn(QStringLiteral("element %1 is given material %2; the entry is passed over")
                     .arg(element)
                     .arg(material));
            continue;
        }
        if (element < 1 || !m_mesh->SetElementMaterialFromStage(element - 1, material, stage))
            Warn(QStringLiteral("the mesh has no element %1; the entry is passed over")
                     .arg(element));
    }
}

// Reads element numbers to remove in this stage. A number is tried in turn as a mesh element (set
// to material 0), then a bolt, a joint element, a spring and a liner element. A warning is given
// only when none of them takes it.
void CModelTextReader::ReadDelete(int stage)
{
    QByteArray line;
    const int lastElement = m_lastElement;
    // The entry's number, read once: the test of the entry reads it.
    int number = 0;
    // The test stores the scanned number in the captured variable, which the loop body then uses.
    // A number above the last element ends the section.
    const auto isEntry = [lastElement, &number](const QByteArray &l) {
        number = 0;
        return ReadElementEntryNumber(l, number) && number <= lastElement;
    };
    while (NextEntry(line, isEntry)) {
        if (number >= 1 && number <= m_elementCount
            && m_mesh->SetElementMaterialFromStage(number - 1, 0, stage))
            continue;
        if (SetBoltRemovalStageByElement(number, stage))
            continue;
        if (SetJointElementRemovalStage(number, stage))
            continue;
        if (m_mesh->SetSpringRemovalStage(number, stage))
            continue;
        if (!m_mesh->SetLinerElementInstalled(number, stage, false, true))
            Warn(QStringLiteral("no element %1 to delete").arg(number));
    }
}

// Reads joint elements: six nodes for ljoint_element, four otherwise. A material not starting with
// "joint" marks an interface, which adds no joint and only queues nodes for removal. Without a
// material the property defaults to 1. In later stages only the install stage of an existing id is
// set.
void CModelTextReader::ReadJointSection(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "nodes:"); })) {
        CModelJointElement element;
        ScanInt(line, element.id);
        QByteArray type, material, nodes;
        GetNamedValue("type:", line, type);
        const bool hasMaterial = GetNamedValue("material:", line, material);
        GetNamedValue("nodes:", line, nodes);
        auto &n = element.nodes;
        const bool six = type == "ljoint_element";
        const int read = six
            ? ScanValues(nodes, "[%d,%d,%d,%d,%d,%d]", {&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]})
            : ScanValues(nodes, "[%d,%d,%d,%d]", {&n[0], &n[1], &n[2], &n[3]});
        if (read != (six ? 6 : 4)) {
            Warn(QStringLiteral(
                "a joint element's node list does not match its type; the entry is passed over"));
            continue;
        }
        bool valid = true;
        for (int i = 0; i < read && valid; ++i)
            valid = CheckEntryNode(n[i], "a joint element");
        if (!valid)
            continue;
        int property = 1;
        const bool isInterface = hasMaterial && !material.startsWith("joint");
        if (hasMaterial && !isInterface)
            ScanValues(material, "joint%d", {&property});
        if (isInterface) {
            // Each node is paired with the node across from it. A node distinct from its partner
            // and with no linked nodes is queued for removal.
            const auto collapse = [&](int node, int partner) {
                if (node != partner && !m_mesh->HasLinkedNodes(node))
                    AddNodeToRemove(node);
            };
            collapse(n[2], n[1]);
            collapse(n[3], n[0]);
            if (six)
                collapse(n[5], n[4]);
            continue;
        }
        if (property < 1 || property > kReaderMaxProperties) {
            Warn(QStringLiteral("a joint element names joint property %1; the entry is passed over")
                     .arg(property));
            continue;
        }
        if (stage > 0) {
            SetJointElementInstallStage(element.id, stage);
            continue;
        }
        element.property = property;
        element.installStage = 0;
        element.removalStage = m_numStages;
        // Nodes are marked only when the reader accepts the joint: the first four as false and the
        // two extra nodes of a six-node element as true. The mesh element below is added in either
        // case.
        if (AddJointElement(element) >= 0) {
            for (int i = 0; i < 4; ++i)
                m_mesh->MarkJointNode(n[i], false);
            if (six) {
                m_mesh->MarkJointNode(n[4], true);
                m_mesh->MarkJointNode(n[5], true);
            }
        }
        m_mesh->AddJointElement(element.id, property - 1, n);
    }
}

// Replaces the infinite elements with the listed nodes. An entry needs a leading number and y:. An
// entry line without x: ends the section, and that line is consumed.
void CModelTextReader::ReadInfiniteNodes()
{
    m_mesh->ClearInfiniteElements();
    QByteArray line;
    const auto isEntry = [](const QByteArray &l) {
        int number = 0;
        return ScanInt(l, number) && HasToken(l, "y:");
    };
    while (NextEntry(line, isEntry)) {
        int number = 0;
        ScanInt(line, number);
        double x = 0.0, y = 0.0;
        const bool hasX = GetNamedDouble("x:", line, x);
        GetNamedDouble("y:", line, y);
        if (!hasX)
            break;
        m_mesh->AddInfiniteNode(number, x, y);
    }
}

// Reads infinite elements. Once an inq_element is seen, every later entry in the section is read
// as six-node. Only the first half of the nodes is checked. Each is linked to its mirror in the
// list: 0 to 5, 1 to 4, 2 to 3, or 0 to 3, 1 to 2 for four nodes.
void CModelTextReader::ReadInfiniteElements()
{
    QByteArray line;
    bool sixNoded = false;
    while (NextEntry(
        line, [](const QByteArray &l) { return HasToken(l, "type:") && HasToken(l, "nodes:"); })) {
        QByteArray type, nodes;
        GetNamedValue("type:", line, type);
        GetNamedValue("nodes:", line, nodes);
        if (type == "inq_element")
            sixNoded = true;
        int n[6] = {-1, -1, -1, -1, -1, -1};
        if (sixNoded) {
            if (ScanValues(nodes, "[%d,%d,%d,%d,%d,%d]", {&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]})
                != 6)
                continue;
            if (!CheckEntryNode(n[0], "an infinite element")
                || !CheckEntryNode(n[1], "an infinite element")
                || !CheckEntryNode(n[2], "an infinite element"))
                continue;
            m_mesh->AddInfiniteElement(std::span<const int>(n, 6));
            m_mesh->LinkInfiniteNode(n[0], n[5]);
            m_mesh->LinkInfiniteNode(n[1], n[4]);
            m_mesh->LinkInfiniteNode(n[2], n[3]);
        } else {
            if (ScanValues(nodes, "[%d,%d,%d,%d]", {&n[0], &n[1], &n[2], &n[3]}) != 4)
                continue;
            if (!CheckEntryNode(n[0], "an infinite element")
                || !CheckEntryNode(n[1], "an infinite element"))
                continue;
            m_mesh->AddInfiniteElement(std::span<const int>(n, 4));
            m_mesh->LinkInfiniteNode(n[0], n[3]);
            m_mesh->LinkInfiniteNode(n[1], n[2]);
        }
    }
}

// Reads one line for steps:. If it holds no steps: and begins with "solve", it is pushed back for
// the stage loop; any other line is consumed.
void CModelTextReader::ReadLoadCurve()
{
    QByteArray line;
    if (!m_source.ReadLine(line))
        return;
    if (!GetNamedInt("steps:", line, m_loadSteps) && line.startsWith("solve"))
        m_source.PushBack(line);
}

// Starts a bolt from two lines. The first line gives the number, element and start point; the
// second gives the end point, material and group. The property is made 0-based, so "bolt3" gives
// 2. Without a material it is -1 for type 4 and 0 for other types. The function fails only when
// the second line cannot be read.
bool CModelTextReader::ReadBoltStart(const QByteArray &first, int stage, int type,
                                     const char *materialPattern, CModelBolt &bolt)
{
    QByteArray second;
    if (!m_source.ReadLine(second))
        return false;
    CModelBoltElement element;
    ScanInt(first, element.number);
    GetNamedInt("element:", first, element.meshElement);
    element.start = NamedPoint(first);
    element.end = NamedPoint(second);
    int property = 0;
    QByteArray material;
    const bool hasMaterial = GetNamedValue("material:", second, material)
        && ScanValues(material, materialPattern, {&property}) == 1;
    bolt.property = hasMaterial ? property - 1 : -1;
    if (!hasMaterial && type != 4)
        bolt.property = 0;
    GetNamedInt("group:", second, bolt.group);
    bolt.type = type;
    bolt.installStage = stage;
    bolt.removalStage = m_numStages;
    bolt.first = element.start;
    bolt.second = element.end;
    bolt.elements.push_back(element);
    return true;
}

// Allows properties from -1 to kReaderMaxProperties - 1. An accepted bolt is moved into
// m_modelBolts, so the caller's bolt must not be used afterwards.
bool CModelTextReader::AcceptBolt(CModelBolt &bolt)
{
    if (bolt.property < -1 || bolt.property >= kReaderMaxProperties) {
        Warn(QStringLiteral("a bolt names bolt property %1; the bolt is passed over")
                 .arg(bolt.property + 1));
        return false;
    }
    m_modelBolts.push_back(std::move(bolt));
    return true;
}

// Reads bonded bolts as type 1. A type: line starts a two-line bolt, and each element: line after
// it extends the last bolt's far end. Elements that follow a rejected bolt are dropped, and end of
// file ends the section.
void CModelTextReader::ReadBondedBolts(int stage)
{
    QByteArray line;
    bool lastAccepted = false;
    while (NextEntry(line, [](const QByteArray &l) {
        return HasToken(l, "type:") || HasToken(l, "element:");
    })) {
        if (HasToken(line, "type:")) {
            CModelBolt bolt;
            if (!ReadBoltStart(line, stage, 1, "bolt%d", bolt))
                return;
            lastAccepted = AcceptBolt(bolt);
            continue;
        }
        if (!lastAccepted || m_modelBolts.empty())
            continue;
        CModelBoltElement element;
        ScanInt(line, element.number);
        GetNamedInt("element:", line, element.meshElement);
        element.start = NamedPoint(line);
        element.end = NamedPoint(line, "and:");
        m_modelBolts.back().second = element.end;
        m_modelBolts.back().elements.push_back(element);
    }
}

// Reads anchored bolts as type 0, one two-line bolt per type: line, always with group 0.
void CModelTextReader::ReadAnchoredBolts(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "type:"); })) {
        CModelBolt bolt;
        if (!ReadBoltStart(line, stage, 0, "bolt%d", bolt))
            return;
        bolt.group = 0;
        AcceptBolt(bolt);
    }
}

// Reads tieback bolts as type 4. Each group: line is followed by a two-line bolt start, then a
// line with numofsbolts: and an optional material that replaces the property. That many element
// lines are then read with no token test. End of file mid-entry returns false, which stops
// ReadStageBlocks.
bool CModelTextReader::ReadTiebackBolts(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) { return HasToken(l, "group:"); })) {
        int group = 0;
        GetNamedInt("group:", line, group);
        QByteArray first;
        CModelBolt bolt;
        if (!m_source.ReadLine(first) || !ReadBoltStart(first, stage, 4, "tieback%d", bolt))
            return false;
        bolt.group = group;
        QByteArray countLine;
        if (!m_source.ReadLine(countLine))
            return false;
        int count = 0;
        GetNamedInt("numofsbolts:", countLine, count);
        if (count >= 1) {
            int property = 0;
            QByteArray material;
            if (GetNamedValue("material:", countLine, material)
                && ScanValues(material, "tieback%d", {&property}) == 1)
                bolt.property = property - 1;
            for (int i = 0; i < count; ++i) {
                QByteArray elementLine;
                if (!m_source.ReadLine(elementLine))
                    return false;
                CModelBoltElement element;
                GetNamedInt("element:", elementLine, element.meshElement);
                element.start = NamedPoint(elementLine);
                element.end = NamedPoint(elementLine, "and:");
                bolt.second = element.end;
                bolt.elements.push_back(element);
            }
        }
        AcceptBolt(bolt);
    }
    return true;
}

// Reads one-line bolt headers as type 2 or 3, which ReadStageSection passes for queens and shear
// bolts. The element: lines after a header become that bolt's elements. Each element takes the
// header's number, the first element sets the start, and each element moves the far end.
void CModelTextReader::ReadSegmentBolts(int stage, int type)
{
    QByteArray line;
    bool lastAccepted = false;
    int number = 0;
    while (NextEntry(line, [](const QByteArray &l) {
        return HasToken(l, "type:") || HasToken(l, "element:");
    })) {
        if (HasToken(line, "type:")) {
            CModelBolt bolt;
            number = 0;
            ScanInt(line, number);
            int property = 0;
            QByteArray material;
            if (GetNamedValue("material:", line, material))
                ScanValues(material, "bolt%d", {&property});
            // A header without a readable material leaves property 0, which becomes -1.
            bolt.property = property - 1;
            GetNamedInt("group:", line, bolt.group);
            bolt.type = type;
            bolt.installStage = stage;
            bolt.removalStage = m_numStages;
            lastAccepted = AcceptBolt(bolt);
            continue;
        }
        if (!lastAccepted || m_modelBolts.empty())
            continue;
        CModelBolt &bolt = m_modelBolts.back();
        CModelBoltElement element;
        element.number = number;
        GetNamedInt("element:", line, element.meshElement);
        element.start = NamedPoint(line);
        element.end = NamedPoint(line, "and:");
        if (bolt.elements.empty())
            bolt.first = element.start;
        bolt.second = element.end;
        bolt.elements.push_back(element);
    }
}
