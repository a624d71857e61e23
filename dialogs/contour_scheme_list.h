// What the two contour panels share: the colour schemes they offer (the built-in ones, then the
// auto-format files), the switch between a range given by its maximum and one given by its
// interval, and the step that puts the panel's numbers into the contour settings.
#pragma once

#include "display/auto_format.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class CContourSettings;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

class CContourSchemeList
{
public:
    // At most this many auto-format files are listed.
    static constexpr int kMaxAutoFormatFiles = 49;

    CContourSchemeList();
    ~CContourSchemeList();

    // Empties the list and fills it with the built-in names and the auto-format files.
    void Fill(QComboBox &combo) const;
    // The scheme of the list's selection; null when there is none or its file cannot be read
    // (then the reason is shown).
    const CAutoFormat *Selected(const QComboBox &combo);
    // Whether the item at the index is a built-in scheme.
    bool IsBuiltIn(int index) const { return index >= 0 && index < int(m_builtIn.size()); }
    // Edits a copy of the selected scheme in the "Define Auto Format" dialog; true when a scheme
    // was saved, listed again and selected.
    bool Define(QComboBox &combo, QWidget *parent);

private:
    std::vector<std::unique_ptr<CAutoFormat>> m_builtIn;
    CAutoFormat m_fileScheme;
};

namespace contourpanel {

// One button of the "Mode" group: its control id, its text and the contour mode it stands for.
struct ModeChoice
{
    int id;
    const char *text;
    int mode;
};

// The "Mode" group: a radio button for each choice, named by its id; each button goes into
// `buttons` with its mode.
QGroupBox *BuildModeGroup(std::initializer_list<ModeChoice> choices,
                          std::vector<std::pair<QRadioButton *, int>> &buttons);

// The "Auto-Format" group: the scheme list and its "Define Auto Format..." button.
QGroupBox *BuildAutoFormatGroup(QComboBox *&schemes, QPushButton *&define);

// Interval mode enables the interval and disables the maximum (the panel's controls named by
// their ids).
void EnableIntervalMode(QWidget &panel, bool on);

// Puts the number of levels (when 2 to 61) and the range into the settings and recomputes their
// colours: by interval the maximum follows from the minimum and the interval, otherwise the
// interval from the minimum and the maximum; the one that follows is written back.
void ApplyRange(CContourSettings &settings, int number, bool byInterval, double minimum,
                double &maximum, double &interval);

} // namespace contourpanel
