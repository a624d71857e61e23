/*
 * Keeps a four-number world window in step with one results window and zooms one or many results
 * windows to it, with named windows stored as subkeys in the settings. The numbers live in the
 * m_minX..m_maxY members and reach the edits only through DataToControls and come back only
 * through DataFromControls, so every handler that acts on typed input reads the controls first.
 * The attached window is held in a QPointer, so a closed window reads as null and the handlers
 * that need one do nothing. OnNameChosen shows a saved window and then runs OnZoom, and OnSave and
 * OnDelete rebuild the name list through ListNames.
 */
#include "dialogs/quick_zoom_dlg.h"

#include "dialogs/auto_format_name_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "views/results_view.h"
#include "widgets/data_exchange.h"
#include "widgets/icon_button.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives the widget its control id as its object name, for example id 7 becomes "7", so that the
// widget can be looked up by that id.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

const char *const kMaxXValue = "m_max_x";
const char *const kMinXValue = "m_min_x";
const char *const kMinYValue = "m_min_y";
const char *const kMaxYValue = "m_max_y";

// Snaps down to the next multiple of kResolution toward negative infinity: 12.3456 becomes
// floor(12345.6) × 0.001 = 12.345, and -1.2345 becomes floor(-1234.5) × 0.001 = -1.235.
double RoundDown(double value)
{
    return std::floor(value * 1000.0) * CQuickZoomDlg::kResolution;
}

// Every results window of the document, in the document's order.
std::vector<CLumiscopeView *> ResultsViewsOf(QBX_Doc *document)
{
    std::vector<CLumiscopeView *> views;
    // A null document gives an empty list, so the zoom loop does nothing for it.
    if (!document)
        return views;
    for (QBX_View *view : document->GetViews())
        if (auto *results = dynamic_cast<CLumiscopeView *>(view))
            views.push_back(results);
    return views;
}

} // namespace

// Until ReadViewLimits or a saved name fills them, the edits show the member defaults 0, 0, 20 and
// 20.
CQuickZoomDlg::CQuickZoomDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Quick Zoom"));
    auto *layout = new QVBoxLayout(GetClientArea());

    auto *window = new QGroupBox(QStringLiteral("Zoom Window"));
    auto *grid = new QGridLayout(window);
    const auto edit = [&](int id, const char *label, int row, int column) {
        auto *field = Named(new QLineEdit, id);
        grid->addWidget(new QLabel(QString::fromLatin1(label)), row, column);
        grid->addWidget(field, row, column + 1);
        return field;
    };
    m_minXEdit = edit(kMinX, "min x:", 0, 0);
    m_minYEdit = edit(kMinY, "min y:", 1, 0);
    m_maxXEdit = edit(kMaxX, "max x:", 0, 2);
    m_maxYEdit = edit(kMaxY, "max y:", 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Apply to:")), 2, 0);
    m_applyToList = Named(new QComboBox, kApplyTo);
    m_applyToList->addItems({QStringLiteral("Current View"),
                             QStringLiteral("All Views ( This File )"),
                             QStringLiteral("All Views ( All Files )")});
    grid->addWidget(m_applyToList, 2, 1, 1, 3);
    layout->addWidget(window);

    auto *buttons = new QHBoxLayout;
    auto *zoom = Named(new CIconButton(QStringLiteral("Zoom")), kZoom);
    zoom->setDefault(true);
    auto *done = Named(new CIconButton(QStringLiteral("Done")), kDone);
    buttons->addWidget(zoom);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);

    m_zoomTo = Named(new QGroupBox(QStringLiteral("Zoom To:")), kZoomToGroup);
    auto *saved = new QHBoxLayout(m_zoomTo);
    m_names = Named(new QComboBox, kNames);
    m_names->setInsertPolicy(QComboBox::InsertAlphabetically);
    saved->addWidget(m_names, 1);
    layout->addWidget(m_zoomTo);
    auto *savedButtons = new QHBoxLayout;
    auto *save = Named(new CIconButton(QStringLiteral("Save...")), kSave);
    m_deleteButton = Named(new CIconButton(QStringLiteral("Delete")), kDelete);
    savedButtons->addWidget(save);
    savedButtons->addWidget(m_deleteButton);
    savedButtons->addStretch();
    layout->addLayout(savedButtons);

    connect(zoom, &QPushButton::clicked, this, &CQuickZoomDlg::OnZoom);
    // Done closes the panel directly and skips the zoom and any reading of the edits.
    connect(done, &QPushButton::clicked, this, &CQuickZoomDlg::DestroyWindow);
    connect(save, &QPushButton::clicked, this, &CQuickZoomDlg::OnSave);
    connect(m_deleteButton, &QPushButton::clicked, this, &CQuickZoomDlg::OnDelete);
    connect(m_names, &QComboBox::activated, this, &CQuickZoomDlg::OnNameChosen);
    // The choice takes effect at once, so a later name pick zooms with it even before the next
    // DataFromControls.
    connect(m_applyToList, &QComboBox::activated, this, [this](int index) { m_applyTo = index; });

    DataToControls();
    ListNames();
}

CQuickZoomDlg::~CQuickZoomDlg() = default;

QString CQuickZoomDlg::ZoomsKey()
{
    return CLumiscopeDoc::BuildSettingsKey(settingskeys::kQuickZooms);
}

QString CQuickZoomDlg::ZoomWhatKey()
{
    // A sibling of the zoom windows' key, so that it is never listed among the names.
    return ZoomsKey() + QString::fromLatin1(kZoomWhat);
}

// A stored apply-to choice is used only when the key opens; otherwise the panel starts on the
// current view.
bool CQuickZoomDlg::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    CRegistryKey key;
    m_applyTo = key.Open(ZoomWhatKey(), false) ? key.ReadInt(QString::fromLatin1(kZoomWhat), 0)
                                               : kCurrentView;
    // A stored value outside 0..2 would give the combo an invalid index, so it falls back to the
    // current view.
    if (m_applyTo < kCurrentView || m_applyTo > kAllViewsAllFiles)
        m_applyTo = kCurrentView;
    m_applyToList->setCurrentIndex(m_applyTo);
    LoadState();
    return true;
}

void CQuickZoomDlg::SetView(CLumiscopeView *view)
{
    m_view = view;
}

void CQuickZoomDlg::ReadViewLimits()
{
    // Without an attached window the previous numbers remain, but the name list and the edits are
    // still refreshed.
    if (m_view) {
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        m_view->GetWorldWindow(xmin, ymin, xmax, ymax);
        m_minX = RoundDown(xmin);
        m_minY = RoundDown(ymin);
        m_maxX = RoundDown(xmax);
        m_maxY = RoundDown(ymax);
    }
    ListNames();
    DataToControls();
}

void CQuickZoomDlg::DataToControls()
{
    m_minXEdit->setText(dataexchange::FormatDouble(m_minX));
    m_minYEdit->setText(dataexchange::FormatDouble(m_minY));
    m_maxXEdit->setText(dataexchange::FormatDouble(m_maxX));
    m_maxYEdit->setText(dataexchange::FormatDouble(m_maxY));
    m_applyToList->setCurrentIndex(m_applyTo);
}

bool CQuickZoomDlg::DataFromControls()
{
    // Bounded, so that the window's width and height stay finite.
    const auto read = [](QLineEdit *edit, double &value) {
        return dataexchange::ReadBoundedNumber(edit, dataexchange::kLargestCoordinate, value);
    };
    // The fields are parsed into copies so that one refused field leaves all four members as they
    // were; the || chain stops at the first refusal.
    double minX = m_minX, minY = m_minY, maxX = m_maxX, maxY = m_maxY;
    if (!read(m_minXEdit, minX) || !read(m_minYEdit, minY) || !read(m_maxXEdit, maxX)
        || !read(m_maxYEdit, maxY))
        return false;
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    m_applyTo = m_applyToList->currentIndex();
    return true;
}

void CQuickZoomDlg::ListNames()
{
    // Subkeys are sorted case-insensitively, so "alpha" comes before "Beta".
    m_names->clear();
    CRegistryKey key;
    QStringList names;
    if (key.Open(ZoomsKey(), false))
        key.EnumSubKeys(names);
    names.sort(Qt::CaseInsensitive);
    m_names->addItems(names);
    // With no saved names, the list, its group and Delete are disabled, so there is nothing to
    // choose or remove.
    const bool any = m_names->count() > 0;
    m_names->setEnabled(any);
    m_zoomTo->setEnabled(any);
    m_deleteButton->setEnabled(any);
}

bool CQuickZoomDlg::OnZoom()
{
    // Refused input or a closed window stops the zoom before any checks or messages.
    if (!DataFromControls() || !m_view)
        return false;
    const char *refused = nullptr;
    // Equal limits fall through to the size checks: min x 0 and max x 0.0005 give a width of
    // 0.0005, below 0.001, so "x size is too small" is shown.
    if (m_minX > m_maxX)
        refused = "x min must be less than x max";
    else if (m_minY > m_maxY)
        refused = "y min must be less than y max";
    else if (m_maxX - m_minX < kResolution)
        refused = "x size is too small";
    else if (m_maxY - m_minY < kResolution)
        refused = "y size is too small";
    if (refused) {
        QBX_MessageBox(QString::fromLatin1(refused));
        return false;
    }
    std::vector<CLumiscopeView *> views;
    // The "All Views" cases collect every results window, so the window that is followed is zoomed
    // along with the others.
    switch (m_applyTo) {
    case kAllViewsThisFile:
        views = ResultsViewsOf(m_view->GetLumiscopeDoc());
        break;
    case kAllViewsAllFiles:
        for (QBX_Doc *document : QBX_Doc::GetAllDocuments())
            for (CLumiscopeView *view : ResultsViewsOf(document))
                views.push_back(view);
        break;
    // Covers kCurrentView and any other value, so only the followed window is zoomed.
    default:
        views.push_back(m_view);
        break;
    }
    for (CLumiscopeView *view : views)
        view->ZoomToWorldRect(m_minX, m_minY, m_maxX, m_maxY, false);
    // The apply-to choice is remembered only after a zoom that passed the checks.
    CRegistryKey key;
    key.SetStoring(true);
    if (key.Open(ZoomWhatKey(), true))
        key.WriteInt(QString::fromLatin1(kZoomWhat), m_applyTo);
    return true;
}

void CQuickZoomDlg::OnNameChosen()
{
    const QString name = m_names->currentText();
    if (name.isEmpty())
        return;
    CRegistryKey key;
    if (key.Open(ZoomsKey() + QLatin1Char('\\') + name, false)) {
        // The current numbers serve as defaults, so a missing value keeps what was shown before.
        m_maxX = key.ReadDouble(QString::fromLatin1(kMaxXValue), m_maxX);
        m_minX = key.ReadDouble(QString::fromLatin1(kMinXValue), m_minX);
        m_minY = key.ReadDouble(QString::fromLatin1(kMinYValue), m_minY);
        m_maxY = key.ReadDouble(QString::fromLatin1(kMaxYValue), m_maxY);
    }
    // Must come before OnZoom, which reads the edits again through DataFromControls; otherwise it
    // would zoom to the old text.
    DataToControls();
    OnZoom();
}

void CQuickZoomDlg::OnSave()
{
    if (!m_view || !DataFromControls())
        return;
    QString proposed;
    // The proposed name is the document title up to its last dot, so "site.v2.lsm" becomes
    // "site.v2"; a title without a dot is used whole.
    if (CLumiscopeDoc *document = m_view->GetLumiscopeDoc()) {
        proposed = document->GetTitle();
        const int dot = proposed.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            proposed.truncate(dot);
    }
    CNewAutoFormatNameDlg dialog(this, QStringLiteral("Save Quick Zoom Location"));
    dialog.SetName(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.GetName();
    CRegistryKey key;
    key.SetStoring(true);
    if (key.Open(ZoomsKey() + QLatin1Char('\\') + name, true)) {
        key.WriteDouble(QString::fromLatin1(kMaxXValue), m_maxX);
        key.WriteDouble(QString::fromLatin1(kMinXValue), m_minX);
        key.WriteDouble(QString::fromLatin1(kMinYValue), m_minY);
        key.WriteDouble(QString::fromLatin1(kMaxYValue), m_maxY);
    }
    ListNames();
    // Selects the first entry that begins with the saved name; in the case-insensitive order,
    // "Pit" comes before "Pit East".
    for (int i = 0; i < m_names->count(); ++i)
        if (m_names->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
            m_names->setCurrentIndex(i);
            break;
        }
}

void CQuickZoomDlg::OnDelete()
{
    const QString name = m_names->currentText();
    if (name.isEmpty())
        return;
    CRegistryKey key;
    // The open must succeed before the subkey is removed; either failure shows the message, and
    // the list is rebuilt in both cases.
    if (!key.Open(ZoomsKey(), false) || !key.DeleteSubKey(ZoomsKey(), name))
        QBX_MessageBox(QStringLiteral("Error occured while trying to remove the entry"));
    ListNames();
}

CLumiscopeView *CQuickZoomDlg::GetView() const
{
    // Null once the followed window has been destroyed, because m_view is a QPointer.
    return m_view.data();
}
