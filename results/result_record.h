// What a result set keeps per node besides the averaged element results: displacements, heads
// and pore pressures, the discharge for flow arrows, the last evaluated value of the displayed
// quantity and the principal-stress directions, and draws the node's displacement arrow, flow
// arrow and principal-direction cross. Every double starts unset (DBL_MAX).
#pragma once

#include "mesh/boxed_record.h"

#include <QPoint>
#include <QPointF>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>

class QPainter;

// Maps a world point to a pixel of the view (the view transform's world-to-screen mapping).
using WorldToPixel = std::function<QPoint(double x, double y)>;

// An arrow from the world point along the vector times scale, with the painter's pen; a head
// filled with the painter's brush when the arrow spans more than 3 pixels across or at least 4
// pixels down. Nothing for an unset or zero vector.
void DrawResultArrow(QPainter &painter, const WorldToPixel &toPixel, double x, double y, double vx,
                     double vy, double scale);

class CResultRecord
{
public:
    CResultRecord() = default;

    void SetDisplacement(double horizontal, double vertical);
    // Keeps the visible stage's displacements as the absolute ones, then subtracts the
    // reference stage's.
    void SubtractReferenceDisplacement(double referenceHorizontal, double referenceVertical);
    // The absolute displacements where set, else the displacements; component by component.
    void GetAbsoluteDisplacement(double &horizontal, double &vertical) const;
    // 6015 and 6037 horizontal, 6016 and 6038 vertical, 6017 total; DBL_MAX for other ids.
    double GetDisplacementValue(int dataId) const;
    double GetHorizontalDisplacement() const { return m_horizontalDisplacement; }
    double GetVerticalDisplacement() const { return m_verticalDisplacement; }
    // GetDisplacementValue(kTotalDisplacement), for walks over every node.
    double GetTotalDisplacement() const
    {
        const double h = m_horizontalDisplacement, v = m_verticalDisplacement;
        if (!(std::fabs(h) < DBL_MAX) || !(std::fabs(v) < DBL_MAX))
            return DBL_MAX;
        return std::sqrt(h * h + v * v);
    }

    // Slot set 0 is the visible stage, 1 the reference stage. The pore pressure is the
    // pressure head times the unit weight. Ignored for another slot set.
    void SetHeads(double totalHead, double pressureHead, double unitWeight, int slotSet);
    void SetReferencePorePressure(double value)
    {
        m_groundwater.Mutable().referencePorePressure = value;
    }
    // 6022 total head, 6023 pressure head, 6028 pore pressure; DBL_MAX for other ids and slot
    // sets.
    double GetHeadValue(int dataId, int slotSet) const;
    // The head value for a mode: 0 and 3 this record's visible value, 1 the reference record's
    // reference value, 2 their difference; DBL_MAX for other modes.
    double GetGroundwaterValue(int dataId, int mode, const CResultRecord &referenceRecord) const;
    bool HasNoHeads(int slotSet) const;
    double GetPorePressure() const { return m_groundwater.Get().porePressure; }
    double GetReferencePorePressure() const { return m_groundwater.Get().referencePorePressure; }

    void SetDischargeX(double value) { m_groundwater.Mutable().dischargeX = value; }
    void SetDischargeY(double value) { m_groundwater.Mutable().dischargeY = value; }
    double GetDischargeX() const { return m_groundwater.Get().dischargeX; }
    double GetDischargeY() const { return m_groundwater.Get().dischargeY; }

    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    // No quantity keeps a second value: always unset.
    double GetSecondValue() const { return DBL_MAX; }
    // Stores an evaluated value by data id; ids the record does not keep store nothing.
    void StoreValue(int dataId, double value);
    // Whether two data ids store their values in the same field.
    static bool StoresInSameField(int dataId, int otherId);
    // Unsets the field that StoreValue fills for the data id.
    void ClearStoredValue(int dataId);
    double GetHorizontalGradient() const { return m_groundwater.Get().horizontalGradient; }
    double GetVerticalGradient() const { return m_groundwater.Get().verticalGradient; }
    double GetTotalGradient() const { return m_groundwater.Get().totalGradient; }
    double GetHorizontalPermeability() const { return m_groundwater.Get().horizontalPermeability; }
    double GetVerticalPermeability() const { return m_groundwater.Get().verticalPermeability; }

    // Unsets every value and makes the record active with no linked node, as a new record is;
    // the memory of its groundwater values and directions is kept for the next values.
    void Reset();

    // Degrees of the major principal stress; FLT_MAX when isotropic.
    void SetPrincipalDirections(double total, double effective);
    double GetPrincipalDirection(bool effective) const
    {
        return effective ? m_directions.Get().effective : m_directions.Get().total;
    }

    // The displacement arrow of a displacement data id: horizontal only for 6015 and 6037,
    // vertical only for 6016 and 6038, both components otherwise.
    void DrawDisplacementVector(QPainter &painter, const WorldToPixel &toPixel, QPointF point,
                                int dataId, double scale) const;
    // The flow arrow: horizontal only for 6020 and 6050, vertical only for 6021 and 6051.
    void DrawDischargeVector(QPainter &painter, const WorldToPixel &toPixel, QPointF point,
                             int dataId, double scale) const;
    // A cross along the principal directions (half-lengths in pixels), or a white square for an
    // isotropic node.
    void DrawPrincipalDirections(QPainter &painter, const WorldToPixel &toPixel, QPointF point,
                                 int majorHalfLength, int minorHalfLength, bool effective) const;

    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }
    int GetLinkedNode() const { return m_linkedNode; }
    void SetLinkedNode(int node) { m_linkedNode = node; }

private:
    // The values only groundwater results give, kept apart so that a stress model's records stay
    // small: a record gets them when the first of them is set.
    struct Groundwater
    {
        double horizontalGradient = DBL_MAX;
        double verticalGradient = DBL_MAX;
        double totalGradient = DBL_MAX;
        double horizontalPermeability = DBL_MAX;
        double verticalPermeability = DBL_MAX;
        double porePressure = DBL_MAX;
        double referencePorePressure = DBL_MAX;
        double dischargeX = DBL_MAX;
        double dischargeY = DBL_MAX;
        double totalHead = DBL_MAX;
        double pressureHead = DBL_MAX;
        double referenceTotalHead = DBL_MAX;
        double referencePressureHead = DBL_MAX;
    };
    // The field StoreValue fills for a data id: in the record, in its groundwater values, or
    // none (both null) for ids the record does not keep.
    struct StoredField
    {
        double CResultRecord::*record = nullptr;
        double Groundwater::*groundwater = nullptr;
        friend bool operator==(const StoredField &, const StoredField &) = default;
    };
    static StoredField StoredMember(int dataId);
    // The principal directions, worked out only for pictures that draw them, kept apart too.
    struct Directions
    {
        double total = DBL_MAX;
        double effective = DBL_MAX;
    };

    double m_value = DBL_MAX;
    double m_horizontalDisplacement = DBL_MAX;
    double m_verticalDisplacement = DBL_MAX;
    double m_absoluteHorizontal = DBL_MAX;
    double m_absoluteVertical = DBL_MAX;
    CBoxed<Groundwater> m_groundwater;
    CBoxed<Directions> m_directions;
    int32_t m_linkedNode = -1;
    uint8_t m_active = 1;

public:
    // StoreValue for many records and one data id, the field it fills worked out once.
    class ValueStorer
    {
    public:
        explicit ValueStorer(int dataId);
        // Whether storing changes a record at all (ids the record does not keep store nothing).
        bool StoresAnything() const { return m_field.record || m_field.groundwater; }
        void Store(CResultRecord &record, double value) const
        {
            if (m_field.record)
                record.*m_field.record = value;
            else if (m_field.groundwater)
                record.m_groundwater.Mutable().*m_field.groundwater = value;
        }

    private:
        StoredField m_field;
    };
};
