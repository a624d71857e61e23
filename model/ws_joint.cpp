/*
 * Draws a joint boundary with its results on two levels: the upper level shows only the value
 * labels, while the base level shows the boundary, the yielded elements, the value diagram and the
 * number. The results travel with copies, and the empty entity made for clones is a CWSJoint.
 */
#include "model/ws_joint.h"

#include "framework/view/view_transform.h"
#include "model/bound_external.h"

CWSJoint::CWSJoint()
{
    SetSelectedColor(0);
    SetContextMenu(kContextMenu, kContextPopup);
}

void CWSJoint::SetDiagramStyle(const CSupportDiagramStyle &style)
{
    m_results.SetDiagramStyle(style);
    SetExtentsClass(style.ShowsAnything() ? ExtentsClass::BothDecorated : ExtentsClass::Both);
}

bool CWSJoint::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    return BoundaryRespondsTo(*this, query, viewport, queryCode);
}

int CWSJoint::GetLevelOfPart(int part) const
{
    // Part 1 sits on the upper level with the value labels; every other part lies on the
    // boundary's own level.
    return part == 1 ? CJointResults::kUpperLevel : GetLevel();
}

void CWSJoint::Draw(QPainter &dc, CViewTransform &viewport)
{
    // On the upper level nothing of the boundary is drawn, and the labels appear only when the
    // style shows values.
    if (viewport.GetCurrentLevel() == CJointResults::kUpperLevel) {
        if (m_results.GetDiagramStyle().ShowsValues())
            m_results.DrawValueLabels(dc, viewport);
        return;
    }
    CBound_Joint::Draw(dc, viewport);
    if (m_results.ShowsYield()) {
        m_results.DrawYieldedElements(dc, viewport, GetPenWidth());
        // The boundary's outline shows selection only without yield; draw it over the elements.
        if (IsInSelectionSet(SelectionSet::User))
            CPolyLine::DrawSelected(IsClosed(), dc, viewport);
    }
    if (m_results.GetShowValues() && m_results.GetDiagramStyle().DrawsDiagram())
        m_results.DrawValueDiagram(dc, viewport);
    if (m_results.GetShowNumber())
        m_results.DrawNumber(dc, viewport, GetJointIndex());
}

void CWSJoint::CopyFrom(const CEntity &other)
{
    CBound_Joint::CopyFrom(other);
    const auto *joint = dynamic_cast<const CWSJoint *>(&other);
    // Copying from itself or from another entity type keeps the current results, so only the base
    // part is copied then.
    if (joint && joint != this)
        m_results = joint->m_results;
}

std::unique_ptr<CVexeloMeshablePoly> CWSJoint::CreateEmpty() const
{
    return std::make_unique<CWSJoint>();
}
