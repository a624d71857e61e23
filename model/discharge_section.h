// A discharge section: a polyline across the model along which the groundwater analysis reports
// the flow crossing each of its segments. Segment i (vertex i-1 to vertex i) has the discharge
// id first + i - 1; the results of each stage hand every value to the owning section.
#pragma once

#include "geometry/entities/poly_line.h"
#include "mesh/staged_value.h"

#include <vector>

class CEntityManager;
class QBX_FileSection;

// The discharge of one segment, per stage.
class CSegVertData_Discharge
{
public:
    CStagedValue<double> discharge {0.0};
};

class CDischargeSection : public CPolyLine
{
public:
    static constexpr int kKind = 1025;
    static constexpr int kLevel = 6085;
    static constexpr int kContextMenu = 6011;
    // The arrow in symbol units, pointing along +x with its tip at point kLabelAnchor.
    static const std::vector<CGeoPoint> &ArrowShape();
    static constexpr int kLabelAnchor = 3;

    CDischargeSection();
    ~CDischargeSection() override;

    // Keyed read or write: "lumiscopeer id" (required; reading makes it the first discharge id
    // too), "first discharge id" (optional), "vertices" (required).
    void Exchange(QBX_FileSection &section);

    int GetLumiscopeerId() const { return m_id; }
    int GetFirstDischargeId() const { return m_firstDischargeId; }
    bool OwnsDischargeId(int id) const;
    // Records the value of the segment with the discharge id from the stage on. False (nothing
    // recorded) for an id the section does not own.
    bool SetDischarge(int id, double value, int stage);
    bool HasResults() const { return m_hasResults; }
    // Segment i (1..last), or null.
    const CSegVertData_Discharge *GetSegmentData(int i) const;

    // The value in force at the stage, minus the one in force at the reference stage when that
    // is 0 or more (differential display).
    double GetSegmentDischarge(int i, int stage, int referenceStage) const;
    // Sum of the absolute segment discharges (the reports use this total).
    double GetTotalAbsoluteDischarge(int stage, int referenceStage) const;
    double GetTotalDischarge(int stage, int referenceStage) const
    {
        return GetTotalAbsoluteDischarge(stage, referenceStage);
    }
    // The same for the stage and differential reference stage of the view's display settings
    // (stage 0 without differential display when the view offers none).
    double GetSegmentDischarge(int i, const CViewTransform *viewport) const;
    double GetTotalDischarge(const CViewTransform *viewport) const;
    // The arrow direction (radians, world axes) of segment i: the segment angle plus pi/2 for a
    // discharge of 0 or more (flow to the left of the segment direction), minus pi/2 otherwise.
    double GetArrowAngle(int i, int stage, int referenceStage) const;
    // " %g " of |q| followed by the flow-rate unit label.
    static QString FormatArrowLabel(double q, const QString &flowRateLabel);
    const CGeoPointArray &GetSegmentMidpoints() const { return m_midpoints; }
    const std::vector<double> &GetSegmentAngles() const { return m_angles; }

    void SetShowValues(bool show) { m_showValues = show; }
    bool GetShowValues() const { return m_showValues; }

    // Data tip text of the section (after the polyline's own tip came out empty).
    QString MakeDataTip(int nearestSegment, int stage, int referenceStage, bool maximumMode,
                        const QString &flowRateLabel, const QString &lengthLabel) const;

    // Draws the polyline, the round end markers and, once the section has results and shows
    // values, the flow arrows and labels for the stage (and differential reference stage) of the
    // view's display settings.
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // The polyline's vertex tip, else the section's discharge tip for the view's stages.
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    // Draws the arrow and discharge label of every segment for the stage (and reference stage
    // of the differential display); nothing without results or while values are hidden.
    void DrawValues(QPainter &dc, CViewTransform &viewport, int stage, int referenceStage,
                    const QString &flowRateLabel) const;

    QString GetTypeName(bool plural) const override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void CopyFrom(const CEntity &other) override;

private:
    void ComputeSegmentGeometry();

    bool m_showValues = true;
    bool m_hasResults = false;
    CGeoPointArray m_midpoints;
    std::vector<double> m_angles;
    int m_id = -1;
    int m_firstDischargeId = -1;
    std::vector<CSegVertData_Discharge> m_segments; // entry i for segment i (0 unused)
};

// Sets the show-values flag of every discharge section of the manager.
void SetDischargeValuesShown(bool show, CEntityManager &manager);
