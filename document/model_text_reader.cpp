/*
 * Reads a model text file into the reader's tables and a mesh supplied by the caller. Construction
 * fills every property and stage table with defaults, builds the entity lists and opens the file.
 * ReadModel then reads the description, the mesh, the stage blocks and the interface section in
 * that order, and finishes the mesh by removing collapsed nodes, marking boundary edges and
 * assembling joints. Messages go through Report, with Fail and Warn adding the current line
 * number, and the stage getters return default entries for stages outside their tables.
 */
#include "document/model_text_reader.h"

#include "framework/settings/unit_system.h"
#include "platform/file_access.h"

#include <algorithm>

namespace {

// Packs red into bits 0 to 7, green into 8 to 15 and blue into 16 to 23; Rgb(1, 2, 3) is 0x030201.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8)
        | (static_cast<std::uint32_t>(b) << 16);
}

constexpr std::uint32_t kMaterialColours[]
    = {Rgb(230, 230, 250), Rgb(192, 220, 192), Rgb(204, 255, 255), Rgb(255, 204, 51),
       Rgb(255, 204, 204), Rgb(153, 255, 204), Rgb(255, 51, 153),  Rgb(50, 204, 204),
       Rgb(102, 102, 255), Rgb(255, 255, 153), Rgb(255, 128, 128), Rgb(192, 192, 255),
       Rgb(92, 255, 92),   Rgb(255, 192, 133), Rgb(16, 160, 64),   Rgb(192, 192, 120),
       Rgb(255, 224, 92),  Rgb(255, 32, 32),   Rgb(220, 160, 160), Rgb(128, 64, 0)};
constexpr std::uint32_t kBoltColours[] = {Rgb(0, 0, 255),   Rgb(0, 128, 0),   Rgb(128, 128, 128),
                                          Rgb(255, 157, 0), Rgb(0, 251, 255), Rgb(255, 255, 0)};
constexpr std::uint32_t kLinerColours[]
    = {Rgb(19, 172, 204), Rgb(170, 21, 202), Rgb(255, 157, 0), Rgb(145, 79, 103), Rgb(96, 140, 83)};
constexpr std::uint32_t kJointColours[]
    = {Rgb(255, 157, 0), Rgb(128, 128, 0), Rgb(171, 53, 192), Rgb(255, 255, 0), Rgb(0, 251, 255)};
constexpr std::uint32_t kStructuralColours[]
    = {Rgb(0, 128, 128), Rgb(255, 157, 0), Rgb(255, 255, 0), Rgb(128, 128, 255), Rgb(255, 104, 32)};

// Wraps the index around the table length: with the six bolt colours, index 7 gives entry 1.
template<std::size_t N> std::uint32_t CycleColour(const std::uint32_t (&cycle)[N], int index)
{
    return cycle[static_cast<std::size_t>(index) % N];
}

} // namespace

// Defaults and entity lists come before the file is opened. An empty path leaves the source
// closed, so ReadModel later reports that the file cannot be opened.
CModelTextReader::CModelTextReader(const QString &modelPath, CUnitSystem *units,
                                   IModelReaderMessageSink *messages)
    : m_modelPath(modelPath)
    , m_units(units)
    , m_messages(messages)
{
    SetDefaults();
    CreateEntityLists();
    if (!modelPath.isEmpty())
        m_source.Open(modelPath);
}

CModelTextReader::~CModelTextReader() = default;

// Every slot of each property table gets a numbered name, a colour from its cycle and default
// values, and only the indices set here change from what the assign gave. The stage tables are
// sized last, from the current stage count.
void CModelTextReader::SetDefaults()
{
    m_title = QStringLiteral("Vexelo - Finite Element Analysis of Excavations in Rock");
    m_materials.assign(kReaderMaxMaterials, {});
    for (int k = 0; k < kReaderMaxMaterials; ++k) {
        CMaterialData &m = m_materials[k];
        m.name = QStringLiteral("Material %1").arg(k + 1);
        m.colour = CycleColour(kMaterialColours, k);
        auto &v = m.values;
        v[2] = 0.027;
        v[4] = 20000;
        v[6] = 0.3;
        v[18] = v[19] = 35;
        v[20] = v[21] = 10.5;
        v[22] = 100;
        v[24] = v[25] = 1.0;
        v[26] = v[27] = 0.001;
        v[28] = v[29] = 0.5;
        v[31] = v[32] = 3.0;
        v[35] = 1.0;
        v[36] = 0.5;
        v[39] = 100;
        v[41] = v[42] = 1.0;
        v[43] = v[44] = 0.001;
        v[48] = 2.5;
        v[49] = 0.025;
        v[50] = 1.3;
        v[51] = 2.5;
        v[52] = 0.15;
        v[53] = 600;
        v[54] = 500;
        v[55] = 0.25;
        v[56] = 0.7;
        v[57] = 0.5;
        v[58] = 0.1013;
        v[59] = 0.9;
        v[60] = 600;
        v[61] = 0.2;
        v[66] = 2.61;
        v[67] = 0.2;
        v[70] = v[71] = v[73] = 1;
    }
    m_bolts.assign(kReaderMaxProperties, {});
    m_liners.assign(kReaderMaxProperties, {});
    m_joints.assign(kReaderMaxProperties, {});
    m_composites.assign(kReaderMaxProperties, {});
    m_structurals.assign(kReaderMaxProperties, {});
    for (int k = 0; k < kReaderMaxProperties; ++k) {
        CBoltPropertyData &b = m_bolts[k];
        b.name = QStringLiteral("Bolt %1").arg(k + 1);
        b.colour = CycleColour(kBoltColours, k);
        // The twelve values fill indices 2 to 13 of the bolt's values.
        const double boltValues[] = {19, 200000, 0.1, 0.01, 0, 1.0, 48, 19, 200000, 0.1, 0.35, 1.0};
        std::copy(std::begin(boltValues), std::end(boltValues), b.values.begin() + 2);
        b.values[14] = 1;
        b.values[21] = 50.0;
        b.values[22] = 1;
        b.values[23] = 20;
        b.values[24] = 1.0;
        b.area = CircleArea(0.019);
        b.derived.fill(1.0);

        CLinerPropertyData &l = m_liners[k];
        l.name = QStringLiteral("Liner %1").arg(k + 1);
        l.colour = CycleColour(kLinerColours, k);
        // The eleven values fill indices 1 to 11 of the liner's values.
        const double linerValues[] = {0.1, 30000, 0.2, 0, 30, 5, 5, 0, 1, 0, 0.02};
        std::copy(std::begin(linerValues), std::end(linerValues), l.values.begin() + 1);

        CJointPropertyData &j = m_joints[k];
        j.name = QStringLiteral("Joint %1").arg(k + 1);
        j.colour = CycleColour(kJointColours, k);
        j.values[1] = 100000;
        j.values[2] = 10000;
        j.values[3] = 0.1;
        j.values[7] = 35;
        j.values[8] = 90;
        j.values[9] = 9;
        j.values[10] = 35;
        j.values[13] = 20;
        j.values[16] = 10;
        j.values[18] = 20;
        j.values[20] = 0.9;
        j.values[21] = 0.5;
        j.values[22] = 0.1013;

        m_composites[k].SetName(QStringLiteral("Composite %1").arg(k + 1));
        // Composites take their colours from the bolt cycle.
        m_composites[k].SetColour(CycleColour(kBoltColours, k));
        m_structurals[k].SetName(QStringLiteral("Structural %1").arg(k + 1));
        m_structurals[k].SetColour(CycleColour(kStructuralColours, k));
    }
    m_fieldStress = {};
    // The global field stress starts with custom stress 1 and a first load split of 1.0, while
    // each material's own field stress starts with custom stress 0.
    m_fieldStress.customStress = 1;
    m_fieldStress.loadSplit[0] = 1.0;
    CFieldStressData materialStress;
    materialStress.customStress = 0;
    m_materialFieldStress.assign(kReaderMaxMaterials, materialStress);
    m_porePressures = std::make_unique<CPorePressureTable>();
    SizeStageTables();
}

// Pi over four times the diameter squared; a diameter of 0.019 gives about 0.00028353.
double CModelTextReader::CircleArea(double diameter)
{
    return diameter * diameter * 0.785398163397448279;
}

// Sizes every per-stage table for the stage count clamped to 1 to kMaxStages, so a count of 0
// still gives one stage. Each call reassigns the tables and drops what they held. Every material's
// load split starts with {1.0, 1} in the first stage and default entries after it.
void CModelTextReader::SizeStageTables()
{
    const int stages = std::clamp(m_numStages, 1, kMaxStages);
    CLoadSplitEntry first {1.0, 1};
    m_materialStageFactors.assign(kReaderMaxMaterials, std::vector<CMaterialStageFactors>(stages));
    m_groundwaterStageFactors.assign(kReaderMaxMaterials,
                                     std::vector<CHydraulicStageFactors>(stages));
    std::vector<CLoadSplitEntry> split(stages);
    split[0] = first;
    m_loadSplit.assign(kReaderMaxMaterials, split);
    m_jointStageFactors.assign(kReaderMaxProperties, std::vector<CJointStageFactors>(stages));
    m_stagedLiners.assign(kReaderMaxProperties, std::vector<CLinerPropertyData>(stages));
}

void CModelTextReader::Report(IModelReaderMessageSink::Severity severity,
                              const QString &message) const
{
    if (m_messages)
        m_messages->ReportModelRead(severity, message);
}

// Always returns false so callers can write return Fail(...). When the source holds a read error,
// only that error is reported and message is dropped.
bool CModelTextReader::Fail(const QString &message) const
{
    // A line that could not be read explains every refusal after it.
    const QString readError = m_source.GetReadError();
    if (!readError.isEmpty()) {
        Report(IModelReaderMessageSink::Severity::Error, readError);
        return false;
    }
    QString text = QStringLiteral("Line %1 of the model file: %2")
                       .arg(m_source.GetLineNumber())
                       .arg(message);
    // At the end of the file, the source's description of the early end is appended when it has
    // one.
    if (m_source.ReachedEnd()) {
        const QString earlyEnd = m_source.DescribeEarlyEnd();
        if (!earlyEnd.isEmpty())
            text += QStringLiteral(". ") + earlyEnd;
    }
    Report(IModelReaderMessageSink::Severity::Error, text);
    return false;
}

void CModelTextReader::Warn(const QString &message) const
{
    Report(
        IModelReaderMessageSink::Severity::Warning,
        QStringLiteral("Line %1 of the model file: %2").arg(m_source.GetLineNumber()).arg(message));
}

void CModelTextReader::ReportProgress()
{
    if (m_progress)
        m_progress->ReportPosition(m_source.GetPosition(), m_source.GetLength());
}

// Returns true with the next line, or reports that the file ends inside the named section.
bool CModelTextReader::ReadLineOrFail(QByteArray &line, const char *what)
{
    if (m_source.ReadLine(line))
        return true;
    return Fail(QStringLiteral("the file ends inside the %1 section").arg(QLatin1String(what)));
}

// Refuses a null mesh, an unopened file and a reader already used; only the last refusal is
// silent. Sections kept from an earlier read are reset before reading starts.
bool CModelTextReader::ReadModel(IModelReaderMesh *mesh, IModelReadProgress *progress,
                                 bool readPorePressure)
{
    Q_UNUSED(readPorePressure); // the results always read them
    if (!mesh) {
        Report(IModelReaderMessageSink::Severity::Error, QStringLiteral("No mesh to fill."));
        return false;
    }
    if (!m_source.IsOpen()) {
        QString text = QStringLiteral("Unable to open input file: %1")
                           .arg(platform::DisplayFileName(m_modelPath));
        if (!m_source.GetOpenError().isEmpty())
            text += QLatin1Char('\n') + m_source.GetOpenError();
        Report(IModelReaderMessageSink::Severity::Error, text);
        return false;
    }
    if (m_consumed)
        return false;
    m_consumed = true;
    m_mesh = mesh;
    m_progress = progress;
    m_mesh->ClearNodeLookup();
    m_geometrySection.reset();
    m_boltSection.reset();
    m_tractionSection.reset();
    m_dischargeSection.reset();

    ReportProgress();
    if (!ReadModelDescription())
        return false;
    ReportProgress();
    // The mesh block is read only when the description says one is present.
    if (m_meshPresent && !ReadTextMesh())
        return false;
    if (m_mesh->GetNumNodes() > 0) {
        // The element table exists only while the stage blocks are read and is freed even when
        // they fail.
        m_mesh->BuildElementTable();
        const bool staged = ReadStageBlocks();
        m_mesh->FreeElementTable();
        if (!staged)
            return false;
    }
    ReportProgress();
    if (!ReadInterfaceSection())
        return false;
    // Files from 5.9 on carry the keyed geometry block, whose boundaries replace those of the
    // interface section.
    if (m_programVersion >= 5.9)
        ConvertGeometryEntities();
    if (m_mesh->GetNumNodes() > 0) {
        // Collapsed nodes go before boundary edges are marked and joints are built, so both see
        // the final node numbering.
        RemoveCollapsedNodes();
        m_mesh->MarkBoundaryEdges();
        // Nodes from 4 up that have a restraint but no staged boundary are set again with the same
        // restraint and 255 as the last argument.
        for (int node = 4; node < m_mesh->GetNumNodes(); ++node) {
            double ux = 0.0, uy = 0.0;
            const int type = m_mesh->GetNodeRestraint(node, ux, uy);
            if (type > 0 && !m_mesh->HasNodeStagedBoundary(node))
                m_mesh->SetNodeRestraint(node, type, ux, uy, 255);
        }
        BuildJoints();
        m_mesh->ClearNodeLookup();
    }
    ReportProgress();
    return true;
}

// After the "interface" keyword, an optional version line picks the reader: "Version 2.0" selects
// the current format with 2.0, and "Version" without a number gives 0.0, also the current format.
// Any other line is pushed back and selects the legacy reader with 1.0.
bool CModelTextReader::ReadInterfaceSection()
{
    QByteArray line;
    if (!m_source.FindKeyword("interface", line))
        return Fail(QStringLiteral("the \"interface\" section is missing"));
    if (!ReadLineOrFail(line, "interface"))
        return false;
    m_interfaceVersion = 1.0;
    if (line.startsWith("Version")) {
        double version = 1.0;
        if (ScanValues(line, "%*s %lg", {&version}) == 1)
            m_interfaceVersion = version;
        else
            m_interfaceVersion = 0.0; // a "Version" line without a number: not the legacy form
    } else {
        m_source.PushBack(line);
    }
    // Sized again here, since the stage count is known by now.
    SizeStageTables();
    const bool read = m_interfaceVersion == 1.0 ? ReadLegacyModel() : ReadCurrentFormat();
    if (!read)
        return false;
    if (m_mesh->GetNumNodes() > 0)
        AddBoundariesToMesh();
    return true;
}

// For files before 5.9, each boundary's vertex nodes go to the mesh: kind 0 as the external
// boundary, kind 1 as an excavation, and any other kind split into runs at negative node numbers.
void CModelTextReader::AddBoundariesToMesh()
{
    // Boundaries of version 5.9 files are the geometry entities; the model builder adds them
    // with the entity lists. Older files give node lists here.
    if (m_programVersion >= 5.9)
        return;
    for (CModelBoundary &boundary : m_boundaries) {
        std::vector<int> nodes;
        for (const CModelBoundaryVertex &v : boundary.vertices)
            nodes.push_back(v.node);
        if (boundary.kind == 0) {
            m_mesh->SetExternalBoundaryNodes(nodes);
        } else if (boundary.kind == 1) {
            m_mesh->AddExcavationBoundaryNodes(nodes);
        } else {
            // Runs of one node are dropped, and meshIndex keeps the index of the last run added.
            // Example: nodes 5, 6, -1, 7, -1, 8, 9 add 5-6 and 8-9, and meshIndex comes from 8-9.
            std::vector<int> run;
            auto flush = [&] {
                if (run.size() > 1)
                    boundary.meshIndex = m_mesh->AddInternalBoundaryNodes(run, boundary.kind);
                run.clear();
            };
            for (int node : nodes) {
                if (node < 0)
                    flush();
                else
                    run.push_back(node);
            }
            flush();
        }
    }
}

void CModelTextReader::GetSeismicSettings(double &horizontal, double &vertical, bool &enabled,
                                          int &value) const
{
    horizontal = m_seismic[0];
    vertical = m_seismic[1];
    // The stored flag counts as enabled only when positive.
    enabled = m_seismicEnabled > 0;
    value = m_seismicValue;
}

// Returns whether the search zone is on; the four coordinates are copied either way.
bool CModelTextReader::GetSSRZone(double &a, double &b, double &c, double &d) const
{
    a = m_ssrZone[0];
    b = m_ssrZone[1];
    c = m_ssrZone[2];
    d = m_ssrZone[3];
    return m_ssrZoneOn != 0;
}

void CModelTextReader::GetCompositeNodeRange(int &first, int &last) const
{
    first = m_compositeNodeRange[0];
    last = m_compositeNodeRange[1];
}

void CModelTextReader::GetDiscretisationValues(int &first, int &second) const
{
    first = m_discValues[0];
    second = m_discValues[1];
}

// These stage getters check only the stage: outside the table they give a default entry, while i
// must be a valid index.
CLinerPropertyData CModelTextReader::GetStagedLinerProperty(int i, int stage) const
{
    const auto &stages = m_stagedLiners[i];
    return stage >= 0 && stage < static_cast<int>(stages.size()) ? stages[stage]
                                                                 : CLinerPropertyData();
}

CJointStageFactors CModelTextReader::GetJointStageFactors(int i, int stage) const
{
    const auto &stages = m_jointStageFactors[i];
    return stage >= 0 && stage < static_cast<int>(stages.size()) ? stages[stage]
                                                                 : CJointStageFactors();
}

CMaterialStageFactors CModelTextReader::GetMaterialStageFactors(int i, int stage) const
{
    const auto &stages = m_materialStageFactors[i];
    return stage >= 0 && stage < static_cast<int>(stages.size()) ? stages[stage]
                                                                 : CMaterialStageFactors();
}

// Out of range, a reference to the shared default is returned.
const CHydraulicStageFactors &CModelTextReader::GetGroundwaterStageFactors(int i, int stage) const
{
    const auto &stages = m_groundwaterStageFactors[i];
    return stage >= 0 && stage < static_cast<int>(stages.size())
        ? stages[stage]
        : CHydraulicStageFactors::Default();
}

CLoadSplitEntry CModelTextReader::GetLoadSplitFactor(int i, int stage) const
{
    const auto &stages = m_loadSplit[i];
    return stage >= 0 && stage < static_cast<int>(stages.size()) ? stages[stage]
                                                                 : CLoadSplitEntry();
}

// Bounded by the number of composites read, not by the table size, so default slots beyond that
// count are refused.
bool CModelTextReader::GetCompositeLiner(int i, CCompositeLiner &out) const
{
    if (i < 0 || i >= m_numComposites)
        return false;
    out = m_composites[i];
    return true;
}

bool CModelTextReader::GetStructuralProperty(int i, CCompositeLiner &out) const
{
    if (i < 0 || i >= m_numStructurals)
        return false;
    out = m_structurals[i];
    return true;
}

// Only the first call hands over the table; later calls return nullptr.
std::unique_ptr<CPorePressureTable> CModelTextReader::DetachPorePressureTable()
{
    if (m_porePressureDetached)
        return nullptr;
    m_porePressureDetached = true;
    return std::move(m_porePressures);
}

// Ignored for a reader made without a path.
void CModelTextReader::SetSupportResultsFlag(bool on)
{
    if (!m_modelPath.isEmpty())
        m_supportResults = on;
}
