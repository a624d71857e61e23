/*
 * Keeps record pointers it does not own in a fixed array. SetSlot fills a slot only once and
 * ignores later or out-of-range requests. Dispatch walks the slots upward from 0, skips empty
 * ones, and stops at the first record that sets handled.
 */
#include "framework/app/data_slot_table.h"

void QBX_SettingsRecord::HandleDataQuery(QBX_DataQuery &) { }

void QBX_DataSlotTable::SetSlot(QBX_SettingsRecord *object, int index)
{
    if (index < 0 || index >= kSlotCount || m_slots[std::size_t(index)])
        return;
    m_slots[std::size_t(index)] = object;
}

QBX_SettingsRecord *QBX_DataSlotTable::GetSlot(int index) const
{
    if (index < 0 || index >= kSlotCount)
        return nullptr;
    return m_slots[std::size_t(index)];
}

bool QBX_DataSlotTable::Dispatch(QBX_DataQuery &query) const
{
    for (QBX_SettingsRecord *object : m_slots) {
        if (!object)
            continue;
        object->HandleDataQuery(query);
        if (query.handled)
            return true;
    }
    return false;
}
