// A bolt of an opened model with its results: per stage, one record per bolt element result
// point (distance from the head, axial force and stress, shear force, rock and bolt displacement)
// and one record per bolt element segment with its yield state; and the display state that the
// results view hands it before drawing (quantity, diagram style, value ranges, yield switches).
#pragma once

#include "model/support_bolts.h"
#include "model/support_view_data.h"

#include <array>
#include <cfloat>
#include <vector>

struct CBoltYieldSegment
{
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
    int yieldCode = 0; // 0 no, 1 yielded, 2 tension, 4 shear, 6 tension and shear
};

struct CBoltElementResult
{
    double distance = DBL_MAX;
    double axialForce = DBL_MAX;
    double axialStress = DBL_MAX;
    double shearForce = DBL_MAX;
    double rockDisplacement = DBL_MAX;
    double boltDisplacement = DBL_MAX;
    int elementNumber = -1;
};

// Property types whose results include shear force and the two displacements: cables, split
// sets and tiebacks.
bool BoltTypeHasBondResults(int type);

namespace BoltDataId {
inline constexpr int AxialForce = 6081;
inline constexpr int AxialStress = 6082;
inline constexpr int BoltDisplacement = 6083;
inline constexpr int RockDisplacement = 6084;
inline constexpr int ShearForce = 6085;
} // namespace BoltDataId

class CResultsBolt : public CSupport_Bolts
{
public:
    static constexpr int kUpperLevel = 6084;
    static constexpr int kContextMenu = 6011;
    static constexpr int kContextPopup = 5;

    CResultsBolt();
    ~CResultsBolt() override;

    // --- results; stages outside 0..304 are ignored
    void AddElementResult(int stage, double distance, double axialForce, double axialStress,
                          double shearForce, double rockDisplacement, double boltDisplacement,
                          int elementNumber);
    // A yield code other than 0, 1, 2, 4 or 6 is stored as 0.
    void AddYieldSegment(int stage, int yieldCode, double startX, double startY, double endX,
                         double endY);
    void ClearResults();
    // Count - 1; -1 for an empty stage or a stage outside the tables (no record to visit).
    int GetElementUpperBound(int stage) const;
    // The unset record for a stage or index outside the tables.
    CBoltElementResult GetElementResult(int stage, int k) const;
    int GetSegmentUpperBound(int stage) const;
    const CBoltYieldSegment &GetSegment(int stage, int k) const;
    // The value of record k of the quantity; DBL_MAX for another quantity or a missing record.
    double GetValue(int quantity, int k, int stage) const;
    // Lowers minimum / raises maximum over the set values of the shown quantity in the stages
    // first..last; the found flags tell which changed.
    void AccumulateRange(double &minimum, double &maximum, bool &foundMinimum, bool &foundMaximum,
                         int firstStage, int lastStage) const;

    // --- display state
    void SetValueRange(double stageMinimum, double stageMaximum, bool holdsStageMinimum,
                       bool holdsStageMaximum, double allMinimum, double allMaximum);
    void SetDiagramStyle(const CSupportDiagramStyle &style);
    const CSupportDiagramStyle &GetDiagramStyle() const { return m_style; }
    void SetQuantity(int quantity) { m_quantity = quantity; }
    int GetQuantity() const { return m_quantity; }
    void SetShowValues(bool show) { m_showValues = show; }
    bool GetShowValues() const { return m_showValues; }
    void SetSecondStage(int stage) { m_secondStage = stage; }
    void SetDisplayFlags(bool tensionYield, bool shearYield, bool number, bool elementNodes);

    // The "&Copy Bolt Data" text of the 0-based stage.
    QString FormatBoltData(int stage, const CModelRecord *model) const;

    // --- entity operations
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    int GetNumLevels() const override { return 2; }
    int GetLevelOfPart(int part) const override;
    void CopyFrom(const CEntity &other) override;
    std::unique_ptr<CSupport_Bolts> Clone() const override;

    void DrawYieldSegments(QPainter &dc, CViewTransform &viewport);
    void DrawSegmentsOfCode(QPainter &dc, CViewTransform &viewport, QBX_Colour colour, int stage,
                            int code);
    void DrawElementNodes(QPainter &dc, CViewTransform &viewport);
    void DrawValueDiagram(QPainter &dc, CViewTransform &viewport);
    // Labels at the result points; the stage extremes in their colours with unit and name.
    void DrawValueLabels(QPainter &dc, CViewTransform &viewport);
    void DrawNumber(QPainter &dc, CViewTransform &viewport);

private:
    bool IsValidStage(int stage) const { return stage >= 0 && stage < kStageSlots; }

    bool m_showValues = true;
    CSupportDiagramStyle m_style;
    double m_allMaximum = DBL_MAX;
    double m_allMinimum = DBL_MAX;
    double m_stageMaximum = DBL_MAX;
    double m_stageMinimum = DBL_MAX;
    bool m_holdsStageMinimum = false;
    bool m_holdsStageMaximum = false;
    int m_quantity = BoltDataId::AxialForce;
    bool m_showNumber = false;
    bool m_showTensionYield = false;
    bool m_showShearYield = false;
    int m_secondStage = 0;
    bool m_showElementNodes = false;
    std::unique_ptr<ISupportLabelBox> m_labelBox;
    std::array<std::vector<CBoltYieldSegment>, kStageSlots> m_segments;
    std::array<std::vector<CBoltElementResult>, kStageSlots> m_results;
};
