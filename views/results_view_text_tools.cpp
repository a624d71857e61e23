// The text tools of a results window: the fields of dynamic text boxes worked out at their
// control points for this window's stage and quantity, and the contour labels' values and texts.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/settings/number_format.h"
#include "geometry/manager/entity_manager.h"
#include "results/data_ids.h"
#include "tools/covered_labels.h"
#include "tools/dynamic_text.h"
#include "tools/text_box_tool.h"
#include "views/dynamic_text_source.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>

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
        if (entities.GetEntity(i)->GetKind() != CMeasure::kToolEntityKind)
            continue;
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
    // The values are worked out when the labels' texts are next made, before the labels are
    // drawn: the refreshes of an open or of a stage switch then cost one pass over a file of
    // hundreds of thousands of labels, not one each.
    m_bContourLabelValuesStale = true;
}

void CLumiscopeView::EvaluateContourLabels(const std::vector<CMeasure_ContourLabels *> &labels)
{
    if (!GetResultsMesh()) {
        for (CMeasure_ContourLabels *label : labels)
            label->SetValue(DBL_MAX);
        return;
    }
    // The view's own result set is prepared once for every label.
    PrepareContourData(nullptr);
    const QString name = UserDataName();
    for (CMeasure_ContourLabels *label : labels) {
        const CGeoPoint p = label->GetStartPoint();
        label->SetValue(PreparedValueAtPoint(p.x, p.y, name));
    }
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
    const std::vector<CMeasure_ContourLabels *> labels
        = toolsOfKind<CMeasure_ContourLabels>(entities, CMeasure::kContourLabels);
    if (m_bContourLabelValuesStale) {
        m_bContourLabelValuesStale = false;
        EvaluateContourLabels(labels);
    }
    // The labels show the few levels of the legend: each level's text is made once and shared
    // by every label that shows it.
    const QString format = m_ContourSettings.GetLegendNumberFormat();
    const QString noData = QStringLiteral("No Data");
    std::unordered_map<std::uint64_t, QString> texts;
    for (CMeasure_ContourLabels *label : labels) {
        const double level = SnapContourLabelValue(label->GetValue());
        if (level == DBL_MAX) {
            if (label->GetText() != noData)
                label->SetText(noData);
            continue;
        }
        QString &text = texts[std::bit_cast<std::uint64_t>(level)];
        if (text.isNull())
            text = FormatDouble(format, level);
        if (label->GetText() != text)
            label->SetText(text);
    }
}

std::unique_ptr<CCoveredLabels> CLumiscopeView::CoverTextLabels(QPainter &painter)
{
    if (!m_pDoc)
        return nullptr;
    // The text boxes and contour labels in the order the entity manager draws them.
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CMeasure_TextBox *> labels;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        if (entity->GetKind() != CMeasure::kToolEntityKind || !entity->IsVisible()
            || !entity->IsSelectable())
            continue;
        if (auto *label = dynamic_cast<CMeasure_TextBox *>(entity))
            labels.push_back(label);
    }
    return std::make_unique<CCoveredLabels>(labels, painter, *m_pTransform);
}
