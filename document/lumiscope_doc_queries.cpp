// The document's material queries made in bulk, and the label tool a finished query takes.
#include "document/lumiscope_doc.h"

#include "geometry/manager/temp_selection_set.h"
#include "tools/material_query.h"
#include "tools/measure.h"

namespace {

constexpr int kSortByLevel = 72;
constexpr int kEditToolsSettingsId = 9306;

} // namespace

std::shared_ptr<CMeasure> CLumiscopeDoc::makeQueryLabelTool() const
{
    std::shared_ptr<CMeasure> tool = CMeasure::Create(CMeasure::kContourLabels);
    if (!tool)
        return nullptr;
    tool->SetGroup(0);
    // The contour labels' style defaults, under the drawing tools' key.
    tool->SetSettingsKey(BuildSettingsKey(kEditToolsSettingsId));
    tool->LoadDefaults();
    return tool;
}

void CLumiscopeDoc::BeginQueryBatch()
{
    if (m_queryBatch)
        return;
    m_queryBatch = true;
    m_queryBatchSettled = false;
    m_queryBatchCounter = m_queryCounter;
    m_queryBatchLabelTool = makeQueryLabelTool();
}

void CLumiscopeDoc::SettleQueryBatch()
{
    if (!m_queryBatch || m_queryBatchSettled)
        return;
    m_queryBatchSettled = true;
    if (m_pendingQuery)
        m_pendingQuery->SetLevel(CMaterialQuery::kPendingLevel);
    m_entities.SortEntities(kSortByLevel);
}

void CLumiscopeDoc::EndQueryBatch(bool keep, QBX_View *drawnBy)
{
    if (!m_queryBatch)
        return;
    const bool settled = m_queryBatchSettled;
    m_queryBatch = false;
    m_queryBatchSettled = false;
    m_queryBatchLabelTool.reset();
    if (m_pendingQuery)
        m_pendingQuery->SetLevel(CMaterialQuery::kPendingLevel);
    if (!keep) {
        // The batch's queries are the finished ones numbered after the counter it began with;
        // they go in one pass over the entities.
        CTempSelectionSet doomed;
        std::vector<CEntity *> taken;
        for (int i = 0; i < m_entities.GetEntityCount(); ++i) {
            auto *query = dynamic_cast<CMaterialQuery *>(m_entities.GetEntity(i));
            if (!query || query == m_pendingQuery
                || query->GetSettings().GetQueryId() <= m_queryBatchCounter)
                continue;
            if (doomed.IsValid())
                m_entities.ChangeEntitySelection(query, CEntityManager::kSelect, doomed.GetId());
            else
                taken.push_back(query);
        }
        if (doomed.IsValid())
            m_entities.DeleteSelected(doomed.GetId(), false);
        for (CEntity *query : taken)
            m_entities.DeleteEntity(query, false);
        RestoreQueryCounter(m_queryBatchCounter);
        ResetQueryCounterIfNoQueries();
        // A view that drew the batch's queries draws again without them.
        drawnBy = nullptr;
    }
    // Taking entities out keeps the order of the others.
    if (!settled)
        m_entities.SortEntities(kSortByLevel);
    UpdateAllViews(drawnBy, 0);
}
