/*
 * Lends out scratch selection slots through one process-wide array of busy flags: each constructor
 * marks the lowest free slot, the destructor clears it, and CountBusy counts the marked ones.
 */
#include "geometry/manager/temp_selection_set.h"

#include <algorithm>
#include <array>

namespace {

// User-interface thread only, like every selection operation.
std::array<bool, CTempSelectionSet::kSlotCount> &BusySlots()
{
    static std::array<bool, CTempSelectionSet::kSlotCount> busy {};
    return busy;
}

} // namespace

CTempSelectionSet::CTempSelectionSet()
{
    auto &busy = BusySlots();
    // With every slot busy the loop ends and m_slot stays -1.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!busy[std::size_t(slot)]) {
            busy[std::size_t(slot)] = true;
            m_slot = slot;
            return;
        }
    }
}

CTempSelectionSet::~CTempSelectionSet()
{
    if (m_slot >= 0)
        BusySlots()[std::size_t(m_slot)] = false;
}

int CTempSelectionSet::CountBusy()
{
    const auto &busy = BusySlots();
    return int(std::count(busy.begin(), busy.end(), true));
}
