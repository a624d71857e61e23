// A rock bolt of the model: a straight bolt from its head (vertex 0) to its far end (vertex 1),
// with the index of its bolt property, the stages in which it is present and its number in the
// result files. It draws itself in its property's colour (faded where it is not installed), with
// the bonded length of tiebacks, face plates and cable bulges, and describes itself in data tips.
#pragma once

#include "geometry/entities/poly_line.h"
#include "model/model_entity_clone.h"
#include "model/model_entity_lists.h"

#include <memory>

class CBoltProperty;
class CModelRecord;
class CUnitSystem;
class QBX_FileSection;

class CSupport_Bolts : public CPolyLine, public IKeyedModelEntity, public IModelEntityClone
{
public:
    static constexpr int kKind = 1010;
    static constexpr int kLevel = 2011;
    static constexpr int kGroup = 80;
    // One past the last of the 305 stage slots: never removed.
    static constexpr int kNeverRemoved = 305;
    static constexpr int kStageSlots = 305;

    CSupport_Bolts();
    ~CSupport_Bolts() override;

    int Get_Bolt_Material_Type() const { return m_propertyIndex; }
    int Get_Stage_In() const { return m_stageIn; }
    int Get_Stage_Out() const { return m_stageOut; }
    int Get_Bolt_Index() const { return m_boltIndex; }
    void SetPropertyIndex(int index) { m_propertyIndex = index; }
    void SetStageIn(int stage) { m_stageIn = stage; }
    void SetStageOut(int stage) { m_stageOut = stage; }
    void SetBoltIndex(int index) { m_boltIndex = index; }

    // Present in the 0-based stage: stage in is not -1 and stage in <= stage < stage out.
    bool IsInstalled(int stage) const;
    static int GetViewStage(const CViewTransform *viewport);
    // The type of the bolt's property; 0 without a model record or for an index outside the
    // property table.
    int GetBoltPropertyType(const CModelRecord *model) const;
    // The bolt's property, or null.
    const CBoltProperty *FindProperty(const CModelRecord *model) const;

    // Exchanges one "bolt %d" sub-section: "stage in", "stage out", "property", "lumiscope id"
    // (all required), then the "vertices" point array.
    void Exchange(QBX_FileSection &section);
    // The bolt list's entry: Exchange.
    void ExchangeEntry(QBX_FileSection &section, int stageCount) override;

    // The data-tip text from the view's model record and units (empty without them or with a
    // property index outside the table); the polyline's vertex tip wins when it has one.
    QString GetBoltTipText(const CModelRecord &model, const CUnitSystem &units,
                           int dataTipMode) const;

    QString GetTypeName(bool plural) const override;
    void CopyFrom(const CEntity &other) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;

    // A copy of the same class with everything the bolt holds.
    virtual std::unique_ptr<CSupport_Bolts> Clone() const;
    std::unique_ptr<CEntity> CloneEntity() const override;

    // Pen and fill colour for the view's stage; returns the colour before output mapping (0
    // without a model record or property).
    QBX_Colour ApplyStageColours(CViewTransform &viewport);
    // Tiebacks: the bonded length at the far end in grey.
    void DrawBondLength(QPainter &dc, CViewTransform &viewport, int logicalWidth);
    // Face plates of cables and split sets, and the bulges of cables.
    void DrawPlatesAndBulges(QPainter &dc, CViewTransform &viewport, QBX_Colour colour);

    // The bolt line width of the view's display settings (1 without them).
    static int GetBoltLineWidth(const CViewTransform &viewport);

private:
    int m_propertyIndex = 0;
    int m_stageIn = 0;
    int m_stageOut = kNeverRemoved;
    int m_boltIndex = -1;
};

// The bolt property type names shown in data tips: " (End Anchored)" ... for types 0 to 4; empty
// for another type.
QString BoltTypeSuffix(int type);
