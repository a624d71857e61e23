// The clipboard texts of picked support and material queries, the material-query points read
// from a points-value file, and the document's user data functions.
#include "document/lumiscope_doc.h"

#include "framework/app/message_box.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "views/data_folders.h"

#include <QDir>

namespace {

constexpr int kPickSet = 24;
constexpr int kUserDataEquationsSettingsId = 9325;

// The liner table's view of the results mesh.
class MeshLinerSource : public ILinerTableSource
{
public:
    explicit MeshLinerSource(const CResultsMesh &mesh)
        : m_mesh(mesh)
        , m_support(mesh.GetSupport())
    {
    }

    int GetNumBeams() const override { return m_support.GetNumBeams(); }
    void GetBeamSource(int beam, int &kind, int &index) const override
    {
        m_support.GetBeamSource(beam, kind, index);
    }
    int GetNumBeamElements(int beam) const override { return m_support.GetNumBeamElements(beam); }
    int GetBeamLayerCount(int beam) const override
    {
        return m_support.GetBeamLayerCount(beam, nullptr);
    }
    bool IsBeamElementInstalled(int beam, int slot, int stage) const override
    {
        return m_support.IsBeamElementInstalled(beam, slot, stage);
    }
    int GetBeamElementType(int beam, int slot) const override
    {
        return m_support.GetBeamElementType(beam, slot);
    }
    // The results mesh does not tell joint layers of composite liners apart yet: every layer
    // counts as a liner layer.
    int GetCompositeLayerFlag(int, int, int) const override { return -1; }
    int GetLayerInterfaceFlag(int, int, int, int) const override { return -1; }
    double GetBeamElementDistance(int beam, int slot) const override
    {
        return m_support.GetBeamElementDistance(beam, slot);
    }
    double GetAxialForce(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementAxialForce(beam, slot, stage, layer);
    }
    double GetStartMoment(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementStartMoment(true, beam, slot, stage, layer);
    }
    double GetEndMoment(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementEndMoment(true, beam, slot, stage, layer);
    }
    double GetShearForce(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementShearForce(beam, slot, stage, layer);
    }
    double GetHoopForce(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementHoopForce(beam, slot, stage, layer);
    }
    double GetHoopMoment(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementHoopMoment(beam, slot, stage, layer);
    }
    int GetYieldCode(int beam, int slot, int stage, int layer) const override
    {
        return m_support.GetBeamElementYieldCode(beam, slot, stage, layer);
    }
    bool GetBeamElementNodes(int beam, int slot, int &a, int &b) const override
    {
        return m_support.GetBeamElementNodes(true, beam, slot, a, b);
    }
    bool GetNodeXY(int node, double &x, double &y) const override
    {
        return m_mesh.GetNodeXY(node, x, y, 0);
    }
    bool GetInterfaceResults(int beam, int slot, int stage, double &normalStress,
                             double &shearStress, double &normalDisplacement,
                             double &shearDisplacement) const override
    {
        const int id = m_support.GetBeamElementInterfaceId(beam, slot);
        if (m_support.FindBeamInterfaceById(id) < 0)
            return false;
        normalStress = m_support.GetInterfaceNormalStress(id, stage);
        shearStress = m_support.GetInterfaceShearStress(id, stage);
        normalDisplacement = m_support.GetInterfaceNormalDisplacement(id, stage);
        shearDisplacement = m_support.GetInterfaceShearDisplacement(id, stage);
        return true;
    }

private:
    const CResultsMesh &m_mesh;
    const CMeshSupport &m_support;
};

} // namespace

std::vector<CEntity *> CLumiscopeDoc::pickedEntities() const
{
    std::vector<CEntity *> picked;
    for (int i = 0; i < m_entities.GetEntityCount(); ++i) {
        CEntity *entity = m_entities.GetEntity(i);
        if (entity && entity->IsInSelectionSet(kPickSet))
            picked.push_back(entity);
    }
    return picked;
}

bool CLumiscopeDoc::putOnClipboard(const QString &text)
{
    if (text.isEmpty())
        return false;
    return CEntityManager::WriteClipboardText(text);
}

bool CLumiscopeDoc::CopyBoltsText(int stageIndex)
{
    return CopyBoltsTextForStages({stageIndex + 1});
}

bool CLumiscopeDoc::CopyBoltsTextForStages(const std::vector<int> &stages)
{
    QString text;
    for (int stage : stages) {
        for (CEntity *entity : pickedEntities()) {
            if (auto *bolt = dynamic_cast<CResultsBolt *>(entity))
                text += bolt->FormatBoltData(stage - 1, m_modelRecord) + QStringLiteral("\r\n\r\n");
        }
    }
    return putOnClipboard(text);
}

bool CLumiscopeDoc::CopyJointsText()
{
    QString text;
    for (CEntity *entity : pickedEntities()) {
        if (auto *joint = dynamic_cast<CWSJoint *>(entity))
            text += joint->GetJointDataText() + QStringLiteral("\r\n\r\n");
    }
    return putOnClipboard(text);
}

bool CLumiscopeDoc::CopyJointsTextForStages(const std::vector<int> &stages)
{
    QString text;
    for (int stage : stages) {
        for (CEntity *entity : pickedEntities()) {
            if (auto *joint = dynamic_cast<CWSJoint *>(entity))
                text += joint->FormatJointData(stage) + QStringLiteral("\r\n\r\n");
        }
    }
    return putOnClipboard(text);
}

bool CLumiscopeDoc::CopyLinersText(int stage)
{
    return putOnClipboard(FormatLinersText(stage));
}

bool CLumiscopeDoc::CopyLinersTextForStages(const std::vector<int> &stages)
{
    QString text;
    for (int stage : stages)
        text += FormatLinersText(stage);
    return putOnClipboard(text);
}

QString CLumiscopeDoc::FormatLinersText(int stage) const
{
    if (!m_resultsMesh)
        return {};
    std::vector<CLinerPick> picks;
    for (const CEntity *entity : pickedEntities()) {
        CLinerPick pick;
        pick.entityKind = entity->GetKind();
        GetSupportSource(entity, pick.sourceKind, pick.sourceIndex);
        picks.push_back(pick);
    }
    CLinerTableOptions options;
    options.axisymmetric = m_axisymmetric;
    options.compositeLiners = m_resultsMesh->HasCompositeLiners();
    options.linerInterfaces = m_resultsMesh->HasBeamInterfaces();
    options.multipleStages = get_max_num_stages(false) > 1;
    if (options.multipleStages && m_modelRecord)
        options.stageName = m_modelRecord->GetStageName(stage - 1);
    return ::FormatLinersText(MeshLinerSource(*m_resultsMesh), picks, stage, options);
}

bool CLumiscopeDoc::CopyQueriesText(int dataId, int userIndex, int stage, int referenceStage)
{
    return putOnClipboard(FormatQueriesText(dataId, userIndex, stage, referenceStage));
}

QString CLumiscopeDoc::FormatQueriesText(int dataId, int userIndex, int stage,
                                         int referenceStage) const
{
    QString text;
    std::vector<const CMaterialQuery *> queries;
    for (const CEntity *entity : pickedEntities()) {
        if (auto *query = dynamic_cast<const CMaterialQuery *>(entity))
            queries.push_back(query);
    }
    if (!queries.empty()) {
        const int stages = get_max_num_stages(true);
        text = GetDataName(dataId, userIndex) + QStringLiteral("\r\n");
        QString part;
        queries.front()->GetExportText(part, stage, stages, referenceStage,
                                       CMaterialQuery::kHeaderOnly);
        text += part;
        for (const CMaterialQuery *query : queries) {
            query->GetExportText(part, stage, stages, referenceStage, CMaterialQuery::kRowsOnly);
            text += part;
        }
        text += QStringLiteral("\r\n\r\n");
    }
    if (!m_queryRecords.empty())
        text += FormatQueryRecordsText();
    return text;
}

// ---- material-query points of a points-value file

void CLumiscopeDoc::AddQueryRecord(double x, double y, double value)
{
    CQueryRecord record;
    record.x = x;
    record.y = y;
    record.value = value;
    record.group = m_queryGroup;
    m_queryRecords.push_back(record);
}

void CLumiscopeDoc::ClearQueryRecords()
{
    m_queryRecords.clear();
    m_queryRecords.shrink_to_fit();
    m_queryGroup = 0;
}

// ---- user data functions

QString CLumiscopeDoc::GetUserFunctionsFilePath(bool forWriting) const
{
    const QString userFile = GetUserDataFolder() + QLatin1Char('/') + kUserFunctionsFileName;
    if (forWriting)
        return userFile;
    const QString found = FindDataFile(kUserFunctionsFileName);
    return found.isEmpty() ? userFile : found;
}

void CLumiscopeDoc::ReadUserFunctionsFile()
{
    m_userFunctions.clear();
    ::ReadUserFunctionsFile(GetUserFunctionsFilePath(false), m_userFunctions,
                            [](const QString &message) { QBX_MessageBox(message); });
    ReadUserFunctionsRegistry(BuildSettingsKey(kUserDataEquationsSettingsId), m_userFunctions);
}

bool CLumiscopeDoc::SaveUserFunctions()
{
    const bool stored = WriteUserFunctionsRegistry(BuildSettingsKey(kUserDataEquationsSettingsId),
                                                   m_userFunctions);
    const QString path = GetUserFunctionsFilePath(true);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WriteUserFunctionsFile(path, m_userFunctions)) {
        QBX_MessageBox(QStringLiteral("Unable to write the user data functions to\n") + path);
        return false;
    }
    return stored;
}
