// Twenty numbered places where a view or a document puts the objects that answer data queries
// (a view's display settings, a document's settings record); a query is offered to them in
// slot order until one answers it.
#pragma once

#include <QString>

#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>

// A request offered to the data objects of the slots; the object that answers fills the reply
// fields it knows and marks the query handled.
struct QBX_DataQuery
{
    QBX_DataQuery(int code, std::uint8_t kind)
        : code(code)
        , kind(kind)
    {
    }

    int intValue = INT_MAX;
    bool boolValue = true;
    double realValue = DBL_MAX;
    std::uint32_t colour = 0xFF00FF; // 0x00BBGGRR
    QString text;
    int code;
    std::uint8_t kind;
    bool handled = false;
};

// Base of the objects kept in data slots: settings records that may answer data queries. The
// base ignores every query.
class QBX_SettingsRecord
{
public:
    virtual ~QBX_SettingsRecord() = default;
    virtual void HandleDataQuery(QBX_DataQuery &query);
};

class QBX_DataSlotTable
{
public:
    static constexpr int kSlotCount = 20;

    // Stores the object (not owned) when the index is 0..19 and the slot is still empty;
    // otherwise does nothing.
    void SetSlot(QBX_SettingsRecord *object, int index);
    // The object of a slot; null when empty or outside 0..19.
    QBX_SettingsRecord *GetSlot(int index) const;
    // Offers the query to the objects of slots 0 to 19 in order; true as soon as one has
    // marked it handled.
    bool Dispatch(QBX_DataQuery &query) const;

private:
    std::array<QBX_SettingsRecord *, kSlotCount> m_slots {};
};
