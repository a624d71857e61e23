// What a results view tells the fields of dynamic text boxes: its document, its stage, the
// model's project summary and materials, the data tips, and the boundaries and segments near a
// point.
#pragma once

#include "tools/dynamic_text.h"

class CEntity;
class CLumiscopeView;

class CViewDynamicTextSource : public CDynamicTextSource
{
public:
    // The entity whose own segments the nearest-segment search skips (the text box itself).
    explicit CViewDynamicTextSource(CLumiscopeView &view, const CEntity *excluded = nullptr);

    QString DocumentTitle() const override;
    QString DocumentPath() const override;
    int StageNumber() const override;
    QString ProjectSummaryField(const QString &name) const override;
    QString DataTip(double x, double y, int mode) override;
    QString DataTipValue(double x, double y) override;
    CDynamicTextMaterial MaterialAt(double x, double y) override;
    QString MaterialPropertiesText(double x, double y, int section) override;
    QString ExcavationStageName(double x, double y) override;
    std::optional<std::pair<double, double>> NearestVertex(double x, double y) override;
    std::optional<Segment> NearestSegment(double x, double y) override;

private:
    // The model's 1-based material id at the point in the view's stage; -1 outside the mesh.
    int MaterialIdAt(double x, double y) const;

    CLumiscopeView &m_view;
    const CEntity *m_excluded;
};
