// The text tools of a results window: the fields of dynamic text boxes worked out at their
// control points for this window's stage and quantity, and the contour labels' values and texts.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/settings/number_format.h"
#include "geometry/manager/entity_manager.h"
#include "results/data_ids.h"
#include "tools/dynamic_text.h"
#include "tools/text_box_tool.h"
#include "views/dynamic_text_source.h"

#include <cfloat>
#include <cmath>

namespace {

// The user's selection: the text box being worked out sits in it, so that the nearest-segment
// search passes over its own leader.
constexpr int kUserSelection = 24;
constexpr int kSelect = 16;
constexpr int kDeselect = 17;
// A level this close to zero, relative to the range, is zero.
const double kLevelResidue = std::ldexp(1.0, -23);

template<typename Tool> std::vector<Tool *> toolsOfKind(CEntityManager &entities, int kind)
{
    std::vector<Tool *> tools;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        auto *tool = dynamic_cast<Tool *>(entities.GetEntity(i));
        if (tool && tool->GetToolKind() == kind && tool->GetLevel() == CMeasure::kToolLevel)
            tools.push_back(tool);
    }
    return tools;
}

} // namespace

int CLumiscopeView::RefreshDynamicText(bool redraw)
{
    if (!m_pDoc)
        return 0;
    if (redraw)
        PrepareScene(nullptr);
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    int refreshed = 0;
    for (CMeasure_TextBox *box : toolsOfKind<CMeasure_TextBox>(entities, CMeasure::kTextBox)) {
        if (box->GetLastFieldIndex() < 0)
            continue;
        const CGeoPoint point = box->GetControlPoint();
        const bool selected = box->IsInSelectionSet(kUserSelection);
        if (!selected)
            entities.ChangeEntitySelection(box, kSelect, kUserSelection);
        CViewDynamicTextSource source(*this, box);
        for (int i = 0; i <= box->GetLastFieldIndex(); ++i)
            box->SetFieldValue(i,
                               ResolveDynamicField(source, point.x, point.y, box->GetFieldName(i)));
        if (!selected)
            entities.ChangeEntitySelection(box, kDeselect, kUserSelection);
        box->ApplyFieldValues();
        ++refreshed;
    }
    UpdateAllContourLabels();
    if (redraw && refreshed > 0)
        Invalidate(true);
    return refreshed;
}

void CLumiscopeView::UpdateContourLabelValue(CMeasure_ContourLabels &label)
{
    const CGeoPoint point = label.GetStartPoint();
    label.SetValue(GetValueAtPoint(point.x, point.y));
}

void CLumiscopeView::UpdateAllContourLabels()
{
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (CMeasure_ContourLabels *label :
         toolsOfKind<CMeasure_ContourLabels>(entities, CMeasure::kContourLabels))
        UpdateContourLabelValue(*label);
}

double CLumiscopeView::SnapContourLabelValue(double value) const
{
    if (value == DBL_MAX)
        return value;
    double minimum = m_ContourSettings.m_minimum;
    const double maximum = m_ContourSettings.m_maximum;
    const int count = m_ContourSettings.m_num_contours;
    if (minimum == DBL_MAX || maximum == DBL_MAX || count < 1)
        return DBL_MAX;
    const bool strength
        = m_nDataType == dataid::kStrengthFactor || m_nDataType == dataid::kUbiquitousJointsFactor;
    double step = (maximum - minimum) / count;
    // The strength factor's 0 to 6 range has its levels one step lower.
    if (strength && minimum == 0 && maximum == 6 && count > 1) {
        step = (maximum - minimum) / (count - 1);
        minimum -= step;
    }
    if (value < minimum)
        return DBL_MAX;
    if (value > maximum)
        return strength ? maximum : DBL_MAX;
    if (step <= 0)
        return minimum;
    const double k = std::trunc((value - minimum) / step);
    const double lower = minimum + k * step;
    const double upper = minimum + (k + 1) * step;
    double level = value - lower <= upper - value ? lower : upper;
    if (std::abs(level) < std::abs(maximum - minimum) * kLevelResidue)
        return 0;
    if (strength && level > maximum)
        level = maximum;
    return level;
}

void CLumiscopeView::UpdateContourLabelTexts()
{
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    const QString format = m_ContourSettings.GetLegendNumberFormat();
    for (CMeasure_ContourLabels *label :
         toolsOfKind<CMeasure_ContourLabels>(entities, CMeasure::kContourLabels)) {
        const double level = SnapContourLabelValue(label->GetValue());
        label->SetText(level == DBL_MAX ? QStringLiteral("No Data") : FormatDouble(format, level));
    }
}
