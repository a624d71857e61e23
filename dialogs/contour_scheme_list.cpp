/*
 * Holds the built-in auto-format schemes, each loaded once in the constructor. Fill lists their
 * names first and then up to kMaxAutoFormatFiles scheme files. Selected returns a built-in scheme
 * by row. For any other row it loads the named file into m_fileScheme, so the pointer from one
 * call holds only until the next one. The contourpanel helpers build the controls that the panels
 * share and derive the second end of a contour range.
 */
#include "dialogs/contour_scheme_list.h"

#include "dialogs/define_auto_format_dlg.h"
#include "display/contour_auto_format.h"
#include "display/contour_settings.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "widgets/icon_button.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The ids the two panels give their maximum and interval controls.
constexpr int kMaximumLabel = 16117;
constexpr int kMaximum = 16097;
constexpr int kIntervalLabel = 16351;
constexpr int kInterval = 16236;
constexpr int kAutoFormatGroup = 16213;
constexpr int kSchemeCombo = 16155;
constexpr int kDefineAutoFormat = 16350;

template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CContourSchemeList::CContourSchemeList()
{
    // The built-ins are kept in list order, and Fill puts them first, so a row index below their
    // count maps straight to m_builtIn.
    for (int id : CAutoFormat::BuiltInSchemeIds()) {
        auto scheme = std::make_unique<CAutoFormat>();
        scheme->LoadBuiltInScheme(id);
        m_builtIn.push_back(std::move(scheme));
    }
}

CContourSchemeList::~CContourSchemeList() = default;

void CContourSchemeList::Fill(QComboBox &combo) const
{
    combo.clear();
    for (const auto &scheme : m_builtIn)
        combo.addItem(scheme->GetName());
    combo.addItems(ListAutoFormatFiles(kMaxAutoFormatFiles));
}

const CAutoFormat *CContourSchemeList::Selected(const QComboBox &combo)
{
    const int index = combo.currentIndex();
    if (index < 0)
        return nullptr;
    if (IsBuiltIn(index))
        return m_builtIn[index].get();
    CAutoFormat scheme;
    QString message;
    // When loading fails, any message is shown and no scheme is returned.
    if (!LoadAutoFormatScheme(scheme, combo.itemText(index), false, &message)) {
        if (!message.isEmpty())
            QBX_MessageBox(message);
        return nullptr;
    }
    m_fileScheme = scheme;
    return &m_fileScheme;
}

bool CContourSchemeList::Define(QComboBox &combo, QWidget *parent)
{
    const CAutoFormat *selected = Selected(combo);
    if (!selected)
        return false;
    // The dialog edits a copy, so the stored scheme is not touched. On OK the list is filled again
    // and the row with the dialog's name is selected; false if no row has that name.
    CAutoFormat copy = *selected;
    CDefineAutoFormatDlg dialog(&copy, parent);
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return false;
    Fill(combo);
    const int index = combo.findText(dialog.GetName());
    if (index < 0)
        return false;
    combo.setCurrentIndex(index);
    return true;
}

namespace contourpanel {

QGroupBox *BuildModeGroup(std::initializer_list<ModeChoice> choices,
                          std::vector<std::pair<QRadioButton *, int>> &buttons)
{
    auto *group = new QGroupBox(QStringLiteral("Mode"));
    auto *layout = new QVBoxLayout(group);
    for (const ModeChoice &choice : choices) {
        auto *button = Named(new QRadioButton(QString::fromLatin1(choice.text)), choice.id);
        layout->addWidget(button);
        // Buttons are appended to the caller's vector, which is not cleared first.
        buttons.emplace_back(button, choice.mode);
    }
    return group;
}

QGroupBox *BuildAutoFormatGroup(QComboBox *&schemes, QPushButton *&define)
{
    auto *group = Named(new QGroupBox(QStringLiteral("Auto-Format")), kAutoFormatGroup);
    auto *layout = new QVBoxLayout(group);
    schemes = Named(new QComboBox, kSchemeCombo);
    layout->addWidget(schemes);
    auto *button
        = Named(new CIconButton(QStringLiteral("Define Auto Format...")), kDefineAutoFormat);
    button->setAutoDefault(false);
    layout->addWidget(button);
    define = button;
    return group;
}

void EnableIntervalMode(QWidget &panel, bool on)
{
    // The interval controls and the maximum controls are always set to opposite states. Any id
    // with no matching child is skipped.
    for (int id : {kIntervalLabel, kInterval})
        if (auto *control = panel.findChild<QWidget *>(QString::number(id)))
            control->setEnabled(on);
    for (int id : {kMaximumLabel, kMaximum})
        if (auto *control = panel.findChild<QWidget *>(QString::number(id)))
            control->setEnabled(!on);
}

void ApplyRange(CContourSettings &settings, int number, bool byInterval, double minimum,
                double &maximum, double &interval)
{
    // A count outside 2 to 61 keeps the setting's current count.
    if (number > 1 && number < 62)
        settings.m_num_contours = number;
    settings.ComputeContourColours(false);
    if (byInterval) {
        // In interval mode the range first gets a placeholder width of 10. ComputeMaxFromInterval
        // then replaces the maximum, which is passed back through maximum. In the other mode the
        // interval is derived from minimum and maximum and passed back through interval.
        settings.SetDataRange(minimum, minimum + 10.0);
        settings.SetInterval(interval);
        settings.ComputeMaxFromInterval();
        maximum = settings.m_maximum;
    } else {
        settings.SetDataRange(minimum, maximum);
        settings.ComputeInterval();
        interval = settings.m_interval;
    }
}

} // namespace contourpanel
