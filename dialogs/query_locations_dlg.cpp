/*
 * Builds two query dialogs that edit copies of their value structs and hand them back on OK.
 * CQueryLocationsDlg lets a CSampleLocationGroup show the location choice and counts, and keeps
 * the draw flags in m_values. Each choice goes into m_values, and Refresh redraws the widgets from
 * it. CQueryBoundaryDlg chooses between sampling on the boundary and an offset to one of two
 * sides, loads and stores the offset distance under an optional registry key, and enables the
 * offset row only for a side. Both dialogs refuse a bad count or distance in accept, which then
 * keeps the dialog open.
 */
#include "dialogs/query_locations_dlg.h"

#include "dialogs/sample_location_group.h"
#include "framework/settings/registry_key.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Location that Refresh forces when placement cannot be edited.
constexpr int kAtVertices = 6054;

template<typename Widget> Widget *Named(Widget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QDialogButtonBox *OkCancel(QDialog *dialog)
{
    // Builds the OK/Cancel box with object names "1" and "2" and wires it to the dialog's accept
    // and reject; the pointer to a virtual member means an overridden accept runs on OK.
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

CQueryLocationsDlg::CQueryLocationsDlg(const CQueryLocationsValues &values, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_values(values)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Specify Query Locations"));
    auto *layout = new QVBoxLayout(this);
    auto *group = Named(new QGroupBox(QStringLiteral("Generate Values")), kGroup);
    // The group object builds the location controls inside the group box, seeded with the current
    // counts.
    m_locations = std::make_unique<CSampleLocationGroup>(
        group, QStringLiteral("locations, evenly spaced along the ENTIRE poly-line"),
        QStringLiteral("points evenly spaced along EACH SEGMENT"), values.numEvenlySpaced,
        values.numSegments);
    layout->addWidget(group);
    m_showValues = Named(new QCheckBox(QStringLiteral("Show queried values")), kShowValues);
    m_showIds = Named(new QCheckBox(QStringLiteral("Show ID Number")), kShowIds);
    layout->addWidget(m_showValues);
    layout->addWidget(m_showIds);
    layout->addWidget(OkCancel(this));

    // Each choice or toggle is stored in m_values before Refresh, which redraws all the widgets
    // from it.
    m_locations->OnChoice([this](int location) {
        m_values.generationLocation = location;
        Refresh();
    });
    connect(m_showValues, &QCheckBox::clicked, this, [this](bool on) {
        m_values.drawValues = on;
        Refresh();
    });
    connect(m_showIds, &QCheckBox::clicked, this, [this](bool on) {
        m_values.drawIndices = on;
        Refresh();
    });
    Refresh();
    m_locations->FocusFirst(m_values.placementEditable);
}

CQueryLocationsDlg::~CQueryLocationsDlg() = default;

void CQueryLocationsDlg::Refresh()
{
    // When placement is not editable, the location is reset to kAtVertices whatever was chosen.
    if (!m_values.placementEditable)
        m_values.generationLocation = kAtVertices;
    m_locations->Show(m_values.generationLocation, m_values.placementEditable);
    m_showValues->setChecked(m_values.drawValues);
    m_showIds->setChecked(m_values.drawIndices);
}

void CQueryLocationsDlg::accept()
{
    int evenly = m_values.numEvenlySpaced;
    int segments = m_values.numSegments;
    // Counts start from the stored values; if ReadCounts fails, the dialog stays open and m_values
    // is unchanged.
    if (!m_locations->ReadCounts(evenly, segments))
        return;
    m_values.numEvenlySpaced = evenly;
    m_values.numSegments = segments;
    QDialog::accept();
}

// ---- Query Boundary Location

CQueryBoundaryDlg::CQueryBoundaryDlg(const CQueryBoundaryValues &values, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_values(values)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(values.caption.isEmpty() ? QStringLiteral("Query Boundary Location")
                                            : values.caption);
    // 0.1 is the distance when no key is set, the key cannot be opened, or the value is missing.
    m_values.distance = 0.1;
    if (!m_values.registryKey.isEmpty()) {
        CRegistryKey key;
        if (key.Open(m_values.registryKey, false))
            m_values.distance = key.ReadDouble(QString::fromLatin1(kOffsetValue), 0.1);
    }
    auto *layout = new QVBoxLayout(this);
    m_on = Named(new QRadioButton(QStringLiteral("On the Boundary")), kOnBoundary);
    m_first = Named(new QRadioButton(values.firstSide.isEmpty()
                                         ? QStringLiteral("Offset above the boundary")
                                         : values.firstSide),
                    kFirstSide);
    m_second = Named(new QRadioButton(values.secondSide.isEmpty()
                                          ? QStringLiteral("Offset below the boundary")
                                          : values.secondSide),
                     kSecondSide);
    layout->addWidget(m_on);
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    // Without text for the second side, that choice is hidden and disabled, leaving two choices.
    if (values.secondSide.isEmpty()) {
        m_second->setEnabled(false);
        m_second->hide();
    }
    auto *row = new QHBoxLayout;
    m_offsetLabel = Named(new QLabel(QStringLiteral("Offset distance:")), kOffsetLabel);
    m_offset = Named(new QLineEdit(dataexchange::FormatDouble(m_values.distance)), kOffsetEdit);
    m_unit
        = Named(new QLabel(values.lengthUnit.isEmpty() ? QStringLiteral("[m]") : values.lengthUnit),
                kOffsetUnit);
    row->addWidget(m_offsetLabel);
    row->addWidget(m_offset);
    row->addWidget(m_unit);
    layout->addLayout(row);
    layout->addWidget(OkCancel(this));
    const auto choose = [this](int location) {
        m_values.location = location;
        Refresh();
    };
    connect(m_on, &QRadioButton::clicked, this, [choose] { choose(0); });
    connect(m_first, &QRadioButton::clicked, this, [choose] { choose(1); });
    connect(m_second, &QRadioButton::clicked, this, [choose] { choose(2); });
    // The dialog opens with On the Boundary chosen, whatever location the caller passed.
    m_values.location = 0;
    Refresh();
}

void CQueryBoundaryDlg::Refresh()
{
    m_on->setChecked(m_values.location == 0);
    m_first->setChecked(m_values.location == 1);
    m_second->setChecked(m_values.location == 2);
    // The distance widgets are enabled only for an offset choice, 1 or 2.
    const bool offset = m_values.location != 0;
    m_offsetLabel->setEnabled(offset);
    m_offset->setEnabled(offset);
    m_unit->setEnabled(offset);
}

void CQueryBoundaryDlg::accept()
{
    double distance = m_values.distance;
    // The distance must lie between 0.001 and 10,000,000, and it is checked even when On the
    // Boundary is chosen; if it fails, the dialog stays open.
    if (!dataexchange::ReadDouble(m_offset, 0.001, 10000000, distance))
        return;
    m_values.distance = distance;
    // The accepted distance is saved under the key, so the next dialog opened with the same key
    // starts from it.
    if (!m_values.registryKey.isEmpty()) {
        CRegistryKey key;
        if (key.Open(m_values.registryKey, true))
            key.WriteDouble(QString::fromLatin1(kOffsetValue), distance);
    }
    QDialog::accept();
}

void CQueryLocationsDlg::AddCustomTips()
{
    // Attaches hover tips to controls found by their numeric object names.
    SetControlTip(kEvenlySpacedRadio, QStringLiteral("Sample the results at points evenly spaced along the query"));
    SetControlTip(kAtEachVertex, QStringLiteral("Sample the results at each vertex of the query"));
    SetControlTip(kSegmentRadio, QStringLiteral("Sample the results at points on each segment of the query"));
    SetControlTip(kShowValues, QStringLiteral("Write the values beside the query on the model"));
    SetControlTip(kShowIds, QStringLiteral("Write the query's number beside it on the model"));
}

void CQueryBoundaryDlg::AddCustomTips()
{
    SetControlTip(kOnBoundary, QStringLiteral("Sample the results on the boundary itself"));
    SetControlTip(kFirstSide, QStringLiteral("Sample the results at an offset on one side of the boundary"));
    SetControlTip(kSecondSide, QStringLiteral("Sample the results at an offset on the other side of the boundary"));
    SetControlTip(kOffsetEdit, QStringLiteral("How far from the boundary the results are sampled"));
}
