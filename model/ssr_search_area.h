// The search area of a strength reduction analysis: a closed, grey, dashed rectangle labelled
// "SSR Search Area" above its top-left corner. Dragging a corner keeps it a rectangle.
#pragma once

#include "geometry/entities/poly_line.h"
#include "model/model_entity_clone.h"

class CEnt_SSRzone : public CPolyLine, public IModelEntityClone
{
public:
    static constexpr int kContextMenu = 6011;

    CEnt_SSRzone();

    // The four corners (min x, min y), (max x, min y), (max x, max y), (min x, max y).
    void SetRectangle(double x1, double y1, double x2, double y2);
    // The label's size in tenths of a point for the view's symbol scale; no label below 50.
    static int LabelTenths(double symbolScale);
    QString GetDataTipText(const CViewTransform *viewport) const;

    QString GetTypeName(bool plural) const override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    bool SelectVertices(int operation, double top, double left, double bottom,
                        double right) override;
    bool MoveSelectedVertices(double dx, double dy) override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    std::unique_ptr<CEntity> CloneEntity() const override;

private:
    // Deselects every selected corner after the first; the first selected corner, or -1.
    int KeepFirstSelectedCorner();
};
