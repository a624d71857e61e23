// Records attached to the vertices (or the segments ending at them) of a polyline, and the
// per-vertex data arrays that hold them. The meaning of a record's fields belongs to the classes
// that fill them; here they are only made, copied and destroyed. Copying a record copies its
// arrays and gives the copy its own held object of the same class.
#pragma once

#include "framework/app/object_holder.h"
#include "geometry/algorithms/geo_point.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <vector>

class QBX_SegVertRecord
{
public:
    explicit QBX_SegVertRecord(int recordTag = 0)
        : tag(recordTag)
    {
    }

    CGeoPointArray *GetValues() { return &points; }
    const CGeoPointArray *GetValues() const { return &points; }
    QBX_ObjectHolder *GetDataHolder() { return &holder; }
    const QBX_ObjectHolder *GetDataHolder() const { return &holder; }

    int tag = 0;
    int value = 33023;
    int code = INT_MAX; // unset
    int count = 0;
    std::array<double, 3> values {DBL_MAX, DBL_MAX, DBL_MAX}; // unset
    CGeoPointArray points;
    std::vector<std::int32_t> integers;
    std::vector<double> reals;
    std::vector<std::uint8_t> bytes;
    // Declared last so that it is destroyed first, before the arrays.
    QBX_ObjectHolder holder;
};

using QBX_SegVertRecordArray = std::vector<QBX_SegVertRecord>;

// One kind of per-vertex or per-segment data of a polyline: one record per vertex. The tag
// (0 = unused) and the slot index (40 until assigned) are each set once.
class CVertexDataArray
{
public:
    static constexpr int kUnassignedSlot = 40;

    int GetTag() const { return m_tag; }
    // Stored only while the tag is still 0.
    void SetTag(int tag)
    {
        if (m_tag == 0)
            m_tag = tag;
    }
    int GetSlotIndex() const { return m_slotIndex; }
    // Stored only while the slot index is still unassigned.
    void SetSlotIndex(int slot)
    {
        if (m_slotIndex == kUnassignedSlot)
            m_slotIndex = slot;
    }
    bool IsPerSegment() const { return m_perSegment; }
    void SetPerSegment(bool perSegment) { m_perSegment = perSegment; }
    bool IsUsed() const { return m_tag != 0; }

    QBX_SegVertRecordArray &Records() { return m_records; }
    const QBX_SegVertRecordArray &Records() const { return m_records; }

private:
    QBX_SegVertRecordArray m_records;
    int m_tag = 0;
    int m_slotIndex = kUnassignedSlot;
    bool m_perSegment = false;
};
