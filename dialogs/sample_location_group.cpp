/*
 * Builds the three placement choices for generated locations inside a group box the caller
 * supplies: evenly spaced at a count, at each vertex, or at each vertex plus a count per segment.
 * Clicks go to the caller's callback through OnChoice as location codes. The caller then passes
 * the chosen code back to Show, which sets the checks and enables only the matching count field.
 * ReadCounts validates only the count fields that are enabled.
 */
#include "dialogs/sample_location_group.h"

#include "widgets/data_exchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kAtVertices = 6054;
constexpr int kAlongSegments = 6055;
constexpr int kEvenlySpaced = 6056;
// Upper limit for both typed counts.
constexpr int kMaxCount = 10000;

enum ControlId : int {
    kEvenlySpacedRadio = 16127,
    kEvenlySpacedEdit = 16128,
    kEvenlySpacedText = 16215,
    kAtEachVertex = 16125,
    kSegmentRadio = 16130,
    kSegmentEdit = 16129,
    kSegmentText = 16216,
};

// Stores the control id as the object name so the widget can be found by its id.
template<typename Widget> Widget *Named(Widget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CSampleLocationGroup::CSampleLocationGroup(QGroupBox *group, const QString &evenlyText,
                                           const QString &segmentsText, int evenlySpaced,
                                           int segments)
{
    auto *grid = new QGridLayout(group);
    m_evenly = Named(new QRadioButton(QStringLiteral("At")), kEvenlySpacedRadio);
    m_evenlyEdit = Named(new QLineEdit(QString::number(evenlySpaced)), kEvenlySpacedEdit);
    m_evenlyText = Named(new QLabel(evenlyText), kEvenlySpacedText);
    m_vertices = Named(new QRadioButton(QStringLiteral("At each vertex")), kAtEachVertex);
    m_segments = Named(new QRadioButton(QStringLiteral("At each vertex, and at ")), kSegmentRadio);
    m_segmentsEdit = Named(new QLineEdit(QString::number(segments)), kSegmentEdit);
    m_segmentsText = Named(new QLabel(segmentsText), kSegmentText);
    grid->addWidget(m_evenly, 0, 0);
    grid->addWidget(m_evenlyEdit, 0, 1);
    grid->addWidget(m_evenlyText, 0, 2);
    grid->addWidget(m_vertices, 1, 0, 1, 3);
    grid->addWidget(m_segments, 2, 0);
    grid->addWidget(m_segmentsEdit, 2, 1);
    grid->addWidget(m_segmentsText, 2, 2);
}

void CSampleLocationGroup::OnChoice(const std::function<void(int location)> &chosen)
{
    // Each call adds new connections; callbacks from earlier calls stay connected.
    QObject::connect(m_evenly, &QRadioButton::clicked, [chosen] { chosen(kEvenlySpaced); });
    QObject::connect(m_vertices, &QRadioButton::clicked, [chosen] { chosen(kAtVertices); });
    QObject::connect(m_segments, &QRadioButton::clicked, [chosen] { chosen(kAlongSegments); });
}

void CSampleLocationGroup::Show(int location, bool placementEditable)
{
    // "At each vertex" stays enabled in every case, so a locked placement can still choose it.
    for (QWidget *w : {static_cast<QWidget *>(m_evenly), static_cast<QWidget *>(m_evenlyText),
                       static_cast<QWidget *>(m_segments), static_cast<QWidget *>(m_segmentsText)})
        w->setEnabled(placementEditable);
    m_evenly->setChecked(location == kEvenlySpaced);
    m_vertices->setChecked(location == kAtVertices);
    m_segments->setChecked(location == kAlongSegments);
    // The count fields follow the location alone, not placementEditable.
    m_evenlyEdit->setEnabled(location == kEvenlySpaced);
    m_segmentsEdit->setEnabled(location == kAlongSegments);
}

void CSampleLocationGroup::FocusFirst(bool placementEditable)
{
    if (placementEditable) {
        m_evenlyEdit->setFocus();
        m_evenlyEdit->selectAll();
    } else {
        // When placement can't be edited, the vertex choice is the only one Show leaves enabled.
        m_vertices->setFocus();
    }
}

bool CSampleLocationGroup::ReadCounts(int &evenlySpaced, int &segments) const
{
    // An evenly spaced count must be from 2 to 10000. A disabled field is skipped and leaves its
    // output as it was.
    if (m_evenlyEdit->isEnabled()
        && !dataexchange::ReadInt(m_evenlyEdit, 2, kMaxCount, evenlySpaced))
        return false;
    // A segment count must be from 1 to 10000 and is checked only when its field is enabled.
    return !m_segmentsEdit->isEnabled()
        || dataexchange::ReadInt(m_segmentsEdit, 1, kMaxCount, segments);
}
