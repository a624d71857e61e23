// The model file's keyed sections of staged conditions: groundwater boundary conditions of nodes
// and edges, applied moments at liner nodes and liner hinges. A bad value, count or node number
// stops the section with the section error, whose text goes to the message sink; what was read
// before the error stays.

#include "framework/files/file_section.h"
#include "framework/files/value_line.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <array>

namespace {

// The position of a name in this table is the code stored in CGWBC::type, so "total head" reads as
// 1 and "vert infilt" as 6; moving an entry changes the meaning of every stored code.
constexpr std::array<const char *, 7> kTypeNames {"none", "total head",  "elev head",  "undefined",
                                                  "flow", "norm infilt", "vert infilt"};
// Codes for CGWBC::vth follow the same position rule: "none" 0, "vert" 1, "dist" 2.
constexpr std::array<const char *, 3> kVthNames {"none", "vert", "dist"};

// Outer white space is trimmed, then the name must match exactly, case included; a name not in the
// table reads as 0, the "none" entry of both tables, and is not an error.
template<std::size_t N>
int CodeOfName(const std::array<const char *, N> &names, const QString &text)
{
    const QString name = text.trimmed();
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    return 0;
}

// Stages a section may name: 1 to the stage count, never past the last mesh stage.
int StageLimit(int stageCount)
{
    // Example: 400 stages gives 305, so sub-sections "stage #1" to "stage #305" are read and
    // written to mesh stages 0 to 304; a negative count gives 0 and nothing is read.
    return std::clamp(stageCount, 0, kMaxStages);
}

int ReadNode(QBX_FileSection &section, const JXMesh &mesh, QByteArrayView key)
{
    int node = -1;
    section.ExchangeInt(key, node, true);
    // The number is checked as soon as it is read, so an unknown node stops the section with a
    // message naming it before any node table is indexed with it.
    if (!mesh.IsValidNode(node))
        section.RaiseError(QStringLiteral("Node %1 is not in the mesh.").arg(node));
    return node;
}

// The count of a list; a count the section cannot hold is an error.
int ReadCount(QBX_FileSection &section, QByteArrayView key)
{
    // A negative count stops the section here, before any caller reserves or resizes with it.
    const int count = section.ExchangeArrayCount(key, 0, true);
    if (count < 0)
        section.RaiseError(QStringLiteral("The count \"%1\" does not match the section.")
                               .arg(QString::fromLatin1(key.data(), key.size())));
    return count;
}

// A name from a table ("total head"), written bare or in quotes. Missing: the section error when
// required, else the fallback.
QString ReadName(QBX_FileSection &section, QByteArrayView key, bool required,
                 const QString &fallback)
{
    // When no value line has the key, ExchangeString raises the missing-key error for a required
    // name; for an optional one the fallback comes back, such as "none" for "vth".
    if (!section.FindValueLine(key)) {
        QString value = fallback;
        section.ExchangeString(key, value, required); // raises the "find" error when required
        return value;
    }
    QByteArrayView text;
    // The raw Latin-1 text of the line that FindValueLine left as current is used; if no value
    // text can be taken from it, the fallback is returned even for a required name.
    if (!QBX_ValueLine(section.GetLine(section.GetCurrentLine())).GetValueText(key, text))
        return fallback;
    // Only a matching pair of quotes is removed: "total head" in quotes becomes total head, while
    // a one-character value that is a single quote stays as it is.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.sliced(1, text.size() - 2);
    return QString::fromLatin1(text.data(), text.size());
}

void OpenRequired(QBX_FileSubSection &sub, QBX_FileSection &parent, const QString &what)
{
    // The error is raised on the parent because the sub-section itself never opened; the message
    // names the expected title, such as node 3.
    if (!sub.Open())
        parent.RaiseError(QStringLiteral("The sub-section \"%1\" is missing.").arg(what));
}

} // namespace

bool CMeshSupport::ReadGroundwaterBCs(QBX_FileSection &section, int stageCount)
{
    // Either sub-section may be absent; an error in the edge part leaves the nodal conditions
    // already written in place.
    try {
        {
            // The inner braces end the nodal sub-section before the edge sub-section is
            // constructed, so the two never exist at the same time.
            QBX_FileSubSection nodal(section, "nodal GWBCs");
            if (nodal.Open()) {
                ReadNodalGWBCs(nodal, stageCount);
                nodal.Close();
            }
        }
        QBX_FileSubSection edges(section, "edge GWBCs");
        if (edges.Open()) {
            ReadEdgeGWBCs(edges, stageCount);
            edges.Close();
        }
    } catch (const QBX_FileSectionException &error) {
        ReportSectionError(error.FormatMessage(true, true));
        return false;
    }
    return true;
}

void CMeshSupport::ReadNodalGWBCs(QBX_FileSection &section, int stageCount)
{
    struct Entry
    {
        int node;
        CGWBC condition;
    };
    // File stages count from 1 and mesh stages from 0, hence s - 1 below; the stages are read in
    // ascending order, which the from-this-stage-on writes need, since each write drops every
    // later change of that node.
    for (int s = 1; s <= StageLimit(stageCount); ++s) {
        QBX_FileSubSection stage(section, "stage #%d", s);
        if (!stage.Open())
            continue;
        const int count = ReadCount(stage, "num nodes changed");
        // All entries of a stage are gathered before any node changes, so an error inside a stage
        // leaves that whole stage unapplied while earlier stages stay applied.
        std::vector<Entry> entries;
        entries.reserve(count);
        for (int j = 0; j < count; ++j) {
            QBX_FileSubSection sub(stage, "node %d", j);
            OpenRequired(sub, stage, QStringLiteral("node %1").arg(j));
            Entry entry {};
            entry.node = ReadNode(sub, m_mesh, "id");
            entry.condition.type = CodeOfName(kTypeNames, ReadName(sub, "type", true, {}));
            sub.ExchangeDouble("val", entry.condition.value, true);
            bool seep = false;
            sub.ExchangeBool("seep", seep, true);
            entry.condition.seep = seep ? 1 : 0;
            // The vth name is optional and defaults to "none", code 0.
            entry.condition.vth = CodeOfName(kVthNames, ReadName(sub, "vth", false, "none"));
            sub.Close();
            entries.push_back(entry);
        }
        stage.Close();
        // Each write keeps the condition from this stage until a later file stage changes it; a
        // node listed twice in one stage ends with its last entry, since the second write drops
        // the first one's change at the same stage.
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        for (const Entry &entry : entries)
            nodes[entry.node].MutableExtras().groundwater.SetAtStage(s - 1, true, entry.condition);
    }
}

void CMeshSupport::ReadEdgeGWBCs(QBX_FileSection &section, int stageCount)
{
    struct Entry
    {
        int head;
        int tail;
        CGWBC condition;
    };
    for (int s = 1; s <= StageLimit(stageCount); ++s) {
        QBX_FileSubSection stage(section, "stage #%d", s);
        if (!stage.Open())
            continue;
        const int count = ReadCount(stage, "num edges changed");
        std::vector<Entry> entries;
        entries.reserve(count);
        for (int j = 0; j < count; ++j) {
            QBX_FileSubSection sub(stage, "edge %d", j);
            OpenRequired(sub, stage, QStringLiteral("edge %1").arg(j));
            Entry entry {};
            entry.head = ReadNode(sub, m_mesh, "node head");
            // Both ends must be mesh nodes; whether they share an edge is only tested when the
            // entries are applied.
            entry.tail = ReadNode(sub, m_mesh, "node tail");
            entry.condition.type = CodeOfName(kTypeNames, ReadName(sub, "type", true, {}));
            sub.ExchangeDouble("val", entry.condition.value, true);
            bool seep = false;
            sub.ExchangeBool("seep", seep, true);
            entry.condition.seep = seep ? 1 : 0;
            sub.Close();
            entries.push_back(entry);
        }
        stage.Close();
        for (Entry &entry : entries) {
            // head and tail are local copies handed to the lookup; the direction test below uses
            // head as it stands after the call.
            int head = entry.head;
            int tail = entry.tail;
            CMeshEdge *edge = nullptr;
            // A node pair with no edge between them is skipped without an error, unlike an unknown
            // node, which stops the section.
            if (!m_mesh.FindEdgeAcrossLinkedNodes(head, tail, edge) || !edge)
                continue;
            // The edge keeps its value for the direction from its node B to its node A.
            if (head != edge->nodeB)
                entry.condition.value = -entry.condition.value;
            edge->MutableExtras().groundwater.SetAtStage(s - 1, true, entry.condition);
        }
    }
}

bool CMeshSupport::ReadBeamMomentBCs(QBX_FileSection &section, int stageCount)
{
    try {
        // Entries below the count keep their fields until their sub-section rewrites them, and a
        // missing sub-section leaves its entry as it was; new entries start with id -1, unstaged,
        // every factor 1.
        const int count = ReadCount(section, "num beam moments");
        m_moments.resize(count);
        const int stages = StageLimit(stageCount);
        for (int i = 0; i < count; ++i) {
            QBX_FileSubSection sub(section, "node %d", i);
            if (!sub.Open())
                continue;
            CBeamMomentBC &bc = m_moments[i];
            bc.id = ReadNode(sub, m_mesh, "id");
            sub.ExchangeDouble("moment", bc.moment, true);
            bool staged = false;
            sub.ExchangeBool("staged", staged, true);
            bc.staged = staged ? 1 : 0;
            if (staged) {
                std::vector<double> factors;
                // This sub-section is opened only to require that "factors" exists and to carry
                // the error below; the values themselves are read from sub.
                QBX_FileSubSection check(sub, "factors");
                OpenRequired(check, sub, QStringLiteral("factors"));
                sub.ExchangeDoubleArray("factors", factors, true);
                // A list shorter than the stage count, or an empty one, stops the section; the
                // empty test matters when stages is 0, where it keeps factors[0] below in range.
                if (static_cast<int>(factors.size()) < stages || factors.empty())
                    check.RaiseError(QStringLiteral("The moment of node %1 has %2 stage factors "
                                                    "for %3 stages.")
                                         .arg(bc.id)
                                         .arg(factors.size())
                                         .arg(stages));
                // Every one of the kMaxStages slots is filled, and slots past the stage count
                // repeat the last stage's factor. Example: 3 stages with factors {1, 0.5, 0.2, 9}
                // give slots 1, 0.5, 0.2 and then 0.2 in every later slot; the 9 is never used.
                for (int s = 0; s < kMaxStages; ++s)
                    bc.factors[s] = factors[std::min(s, std::max(stages, 1) - 1)];
            }
            sub.Close();
        }
    } catch (const QBX_FileSectionException &error) {
        ReportSectionError(error.FormatMessage(true, true));
        return false;
    }
    return true;
}

bool CMeshSupport::ReadBeamHingeBCs(QBX_FileSection &section, int stageCount)
{
    try {
        const int count = ReadCount(section, "num beam hinges");
        // Entries below the count keep their fields until their sub-section rewrites them; a
        // missing sub-section leaves its entry unchanged.
        m_hinges.resize(count);
        for (int i = 0; i < count; ++i) {
            QBX_FileSubSection sub(section, "node %d", i);
            if (!sub.Open())
                continue;
            CBeamHingeBC &bc = m_hinges[i];
            bc.id = ReadNode(sub, m_mesh, "id");
            sub.ExchangeInt("install stage", bc.installStage, true);
            bool removed = false;
            sub.ExchangeBool("is removed", removed, true);
            bc.isRemoved = removed ? 1 : 0;
            // The remove stage is required even for a hinge that is not removed; IsActive ignores
            // it in that case.
            sub.ExchangeInt("remove stage", bc.removeStage, true);
            sub.Close();
        }
    } catch (const QBX_FileSectionException &error) {
        ReportSectionError(error.FormatMessage(true, true));
        return false;
    }
    return true;
}
