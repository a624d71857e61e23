// Borrows one of the seven scratch selection sets (-3 to -9) for its lifetime. The sets are
// shared by every entity manager of the process. When all are lent out the object holds no set:
// IsValid is false and GetId answers kNoSet, which every selection operation of the entity
// manager refuses, so a caller that ignores the failure changes nothing.
#pragma once

class CTempSelectionSet
{
public:
    static constexpr int kSlotCount = 7;
    static constexpr int kNoSet = 0;

    CTempSelectionSet();
    ~CTempSelectionSet();
    CTempSelectionSet(const CTempSelectionSet &) = delete;
    CTempSelectionSet &operator=(const CTempSelectionSet &) = delete;

    [[nodiscard]] bool IsValid() const { return m_slot >= 0; }
    // -3 for slot 0 to -9 for slot 6; kNoSet when no set was free.
    int GetId() const { return m_slot >= 0 ? -m_slot - 3 : kNoSet; }
    // How many scratch sets are lent out now.
    static int CountBusy();

private:
    int m_slot = -1;
};
