// The choice of where along a drawn line values are sampled or flow lines start, shared by the
// query and flow-line dialogs: evenly spaced along the whole line, at each vertex, or at each
// vertex and evenly along each segment, with the two counts.
#pragma once

#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CSampleLocationGroup
{
public:
    // Fills the group box; the texts end the evenly spaced and the per-segment rows.
    CSampleLocationGroup(QGroupBox *group, const QString &evenlyText, const QString &segmentsText,
                         int evenlySpaced, int segments);

    // Called with 6054, 6055 or 6056 when a choice is clicked.
    void OnChoice(const std::function<void(int location)> &chosen);
    // Shows the location; a line too short for anything but its vertices offers only them.
    void Show(int location, bool placementEditable);
    void FocusFirst(bool placementEditable);
    // The counts of the enabled fields within their ranges; false (said) when one is refused.
    bool ReadCounts(int &evenlySpaced, int &segments) const;

private:
    QRadioButton *m_evenly = nullptr;
    QRadioButton *m_vertices = nullptr;
    QRadioButton *m_segments = nullptr;
    QLineEdit *m_evenlyEdit = nullptr;
    QLineEdit *m_segmentsEdit = nullptr;
    QLabel *m_evenlyText = nullptr;
    QLabel *m_segmentsText = nullptr;
};
