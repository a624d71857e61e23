#include "dialogs/contour_scheme_list.h"

#include "dialogs/define_auto_format_dlg.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "views/contour_auto_format.h"
#include "views/contour_settings.h"

#include <QComboBox>
#include <QWidget>

namespace {

// The ids the two panels give their maximum and interval controls.
constexpr int kMaximumLabel = 16117;
constexpr int kMaximum = 16097;
constexpr int kIntervalLabel = 16351;
constexpr int kInterval = 16236;

} // namespace

CContourSchemeList::CContourSchemeList()
{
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

void EnableIntervalMode(QWidget &panel, bool on)
{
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
    if (number > 1 && number < 62)
        settings.m_num_contours = number;
    settings.ComputeContourColours(false);
    if (byInterval) {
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
