/*
 * Runs the modeless Show Coordinates panel, which turns vertex-coordinate display on or off per
 * entity kind and sets how the coordinate labels look. The check list holds one item per kind that
 * has selectable entities in the document. Each item is checked, unchecked or mixed from counts of
 * the entities showing coordinates, and toggling an item writes that choice to every entity of the
 * kind. The More button shows format controls whose changes go to the transform of each results
 * view of the document. Clicking or dragging on a view toggles the picked entities. The subclass
 * supplies the kind list, the views and the settings key.
 */
#include "dialogs/show_coordinates_panel.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/app.h"
#include "geometry/entities/entity.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/entity_selector.h"
#include "views/results_view.h"
#include "widgets/colour_picker.h"
#include "widgets/data_exchange.h"
#include "widgets/icon_button.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <map>

namespace {

// Stores the id as the widget's object name and returns the widget.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// HandlePick passes these to SelectEntities: kAnyLevel and kAnyGroup as its level and group, and
// kScratchSet as the selection set that it fills and then clears.
constexpr int kAnyLevel = 20;
constexpr int kAnyGroup = 21;
constexpr int kScratchSet = 26;

// Each kind's count of entities that show their coordinates and that do not, in one pass.
std::map<int, std::pair<int, int>> CountShown(const CEntityManager &entities)
{
    // With two bolts of which one shows its coordinates, counts[1010] ends as {1, 1}.
    std::map<int, std::pair<int, int>> counts;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        const CEntity *entity = entities.GetEntity(i);
        auto &[shown, hidden] = counts[entity->GetKind()];
        // The ternary picks which counter of the pair is incremented.
        ++(entity->GetShowVertexCoordinates() ? shown : hidden);
    }
    return counts;
}

} // namespace

// ---- CToggleCheckListBox

CToggleCheckListBox::CToggleCheckListBox(QWidget *parent)
    : QListWidget(parent)
{
}

void CToggleCheckListBox::AddCheckItem(const QString &text)
{
    auto *item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

Qt::CheckState CToggleCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem *entry = item(index);
    // An index outside the list reads as unchecked, and SetCheck ignores it.
    return entry ? entry->checkState() : Qt::Unchecked;
}

void CToggleCheckListBox::SetCheck(int index, Qt::CheckState state)
{
    if (QListWidgetItem *entry = item(index))
        entry->setCheckState(state);
}

void CToggleCheckListBox::Toggle(int index)
{
    QListWidgetItem *entry = item(index);
    if (!entry)
        return;
    // A mixed item becomes checked.
    const Qt::CheckState state = entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    entry->setCheckState(state);
    // itemToggled is emitted only here, so checks set from code through SetCheck never run
    // ApplyChecks.
    Q_EMIT itemToggled(index, state);
}

void CToggleCheckListBox::mousePressEvent(QMouseEvent *event)
{
    // A left press anywhere on an item toggles it, not only on the check box. The base handler
    // still runs first, so the current item and selection update as usual.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton)
        Toggle(index.row());
}

void CToggleCheckListBox::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the current row and is not passed on to the base handler.
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        Toggle(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- CEntityListPanelBase

CEntityListPanelBase::CEntityListPanelBase(QWidget *parent, const QString &rollupName)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(rollupName);
    auto *layout = new QHBoxLayout(GetClientArea());

    auto *left = new QVBoxLayout;
    auto *all = new QHBoxLayout;
    auto *showAll = Named(new CIconButton(QStringLiteral("&Show All")), kShowAll);
    auto *clearAll = Named(new CIconButton(QStringLiteral("&Clear All")), kClearAll);
    all->addWidget(showAll);
    all->addWidget(clearAll);
    left->addLayout(all);
    m_list = Named(new CToggleCheckListBox, kList);
    left->addWidget(m_list);
    auto *notes = new QLabel(
        QStringLiteral("1) You can also click on individual objects, on the screen, to show their "
                       "coordinates\n2) The visible coordinates are also listed in the "
                       "Infoviewer, for copying and saving"));
    notes->setWordWrap(true);
    left->addWidget(notes);
    auto *bottom = new QHBoxLayout;
    m_close = Named(new QPushButton(QStringLiteral("Close")), kClose);
    m_more = Named(new QPushButton(QStringLiteral("More >>")), kMore);
    // The checked state of More is the expanded state that SetExpanded keeps in step.
    m_more->setCheckable(true);
    // Not auto-default, so Enter does not press More.
    m_more->setAutoDefault(false);
    bottom->addWidget(m_close);
    bottom->addWidget(m_more);
    bottom->addStretch();
    left->addLayout(bottom);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *format = Named(new QGroupBox(QStringLiteral("Coordinate format")), kFormatGroup);
    auto *grid = new QGridLayout(format);
    auto *decimalsLabel = Named(new QLabel(QStringLiteral("Number of &decimals:")), kDecimalsLabel);
    m_decimals = Named(new QLineEdit, kDecimals);
    m_decimalsSpin = Named(new CUpDownButtons, kDecimalsSpin);
    // The up-down buttons keep the decimals between 0 and kMaxDecimals.
    m_decimalsSpin->SetBuddy(m_decimals, 0, kMaxDecimals);
    auto *textLabel = Named(new QLabel(QStringLiteral("&Text Color:")), kTextColourLabel);
    m_textColour = Named(new CColourPicker, kTextColour);
    auto *backLabel
        = Named(new QLabel(QStringLiteral("&Background Color:")), kBackgroundColourLabel);
    m_backgroundColour = Named(new CColourPicker, kBackgroundColour);
    m_transparent = Named(new QCheckBox(QStringLiteral("Tra&nsparent Background")), kTransparent);
    grid->addWidget(decimalsLabel, 0, 0);
    grid->addWidget(m_decimals, 0, 1);
    grid->addWidget(m_decimalsSpin, 0, 2);
    grid->addWidget(textLabel, 1, 0);
    grid->addWidget(m_textColour, 1, 1);
    grid->addWidget(backLabel, 2, 0);
    grid->addWidget(m_backgroundColour, 2, 1);
    grid->addWidget(m_transparent, 3, 0, 1, 3);
    right->addWidget(format);
    m_selectedVertices = Named(new QCheckBox(QStringLiteral("&Coordinates on selected vertices")),
                               kSelectedVertices);
    right->addWidget(m_selectedVertices);
    right->addStretch();
    layout->addLayout(right);
    // These controls are shown only while the panel is expanded.
    m_formatControls
        = {format,    decimalsLabel, m_decimals,         m_decimalsSpin, textLabel,
           backLabel, m_textColour,  m_backgroundColour, m_transparent,  m_selectedVertices};

    connect(showAll, &QPushButton::clicked, this, [this] { SetAll(Qt::Checked); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SetAll(Qt::Unchecked); });
    // Any single toggle re-applies the state of every non-mixed item.
    connect(m_list, &CToggleCheckListBox::itemToggled, this, [this] { ApplyChecks(); });
    connect(m_more, &QPushButton::clicked, this, [this] { SetExpanded(m_more->isChecked()); });
    connect(m_close, &QPushButton::clicked, this, &CEntityListPanelBase::DestroyWindow);
    connect(m_textColour, &CColourPicker::colourPicked, this,
            &CEntityListPanelBase::OnFormatChanged);
    connect(m_backgroundColour, &CColourPicker::colourPicked, this,
            &CEntityListPanelBase::OnFormatChanged);
    connect(m_transparent, &QCheckBox::clicked, this, &CEntityListPanelBase::OnFormatChanged);
    // m_busy is above zero while RefreshChecks writes the decimals field, so the views' own style
    // is not sent back to them as if the user had edited it.
    connect(m_decimals, &QLineEdit::textChanged, this, [this] {
        if (m_busy == 0)
            OnFormatChanged();
    });
    connect(m_selectedVertices, &QCheckBox::clicked, this,
            &CEntityListPanelBase::OnSelectedVertices);
}

CEntityListPanelBase::~CEntityListPanelBase() = default;

bool CEntityListPanelBase::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    m_names.clear();
    m_kinds.clear();
    // The kind list is rebuilt on every initialisation and then cut down to the kinds present.
    // List row i and m_kinds[i] therefore always name the same kind.
    BuildKindList(m_names, m_kinds);
    RemoveAbsentKinds(m_names);
    m_list->clear();
    for (const QString &name : m_names)
        m_list->AddCheckItem(name);
    RefreshChecks();
    m_more->setChecked(false);
    SetExpanded(false);
    LoadState();
    // From here on, typing in the decimals field updates the views.
    m_busy = 0;
    return true;
}

void CEntityListPanelBase::RemoveAbsentKinds(QStringList &names)
{
    CLumiscopeView *view = GetActiveView();
    if (!view || !view->GetLumiscopeDoc())
        return;
    const CEntityManager &entities = view->GetLumiscopeDoc()->GetEntityManagerObject();
    std::vector<int> selectable;
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (const CEntity *entity = entities.GetEntity(i); entity->IsSelectable())
            selectable.push_back(entity->GetKind());
    // Sorted so binary_search can be used; repeated kinds do no harm.
    std::sort(selectable.begin(), selectable.end());
    // Walks backwards so that erasing keeps the lower indexes valid and names stays aligned with
    // m_kinds.
    for (int i = int(m_kinds.size()) - 1; i >= 0; --i)
        if (!std::binary_search(selectable.begin(), selectable.end(), m_kinds[i])) {
            m_kinds.erase(m_kinds.begin() + i);
            names.removeAt(i);
        }
}

void CEntityListPanelBase::RefreshChecks()
{
    CLumiscopeView *view = GetActiveView();
    if (!view || !view->GetLumiscopeDoc())
        return;
    ++m_busy;
    const auto counts = CountShown(view->GetLumiscopeDoc()->GetEntityManagerObject());
    for (int i = 0; i < int(m_kinds.size()); ++i) {
        const auto found = counts.find(m_kinds[i]);
        // A kind with no entities now keeps its check as it is.
        if (found == counts.end())
            continue;
        const auto [shown, hidden] = found->second;
        // For a kind, counts {0, 3} give unchecked, {3, 0} checked and {1, 2} mixed.
        m_list->SetCheck(i,
                         shown == 0        ? Qt::Unchecked
                             : hidden == 0 ? Qt::Checked
                                           : Qt::PartiallyChecked);
    }
    const CViewTransform &transform = view->GetTransform();
    m_selectedVertices->setChecked(transform.GetShowVertexCoordinates());
    const QBX_CoordinateLabelStyle style = transform.GetCoordinateLabelStyle();
    m_decimals->setText(QString::asprintf("%d", style.decimals));
    m_textColour->SetColour(style.foreground);
    m_backgroundColour->SetColour(style.background);
    m_transparent->setChecked(style.transparent);
    // A transparent background disables the background colour picker.
    m_backgroundColour->setEnabled(!style.transparent);
    --m_busy;
}

void CEntityListPanelBase::ApplyChecks()
{
    CLumiscopeView *view = GetActiveView();
    if (!view || !view->GetLumiscopeDoc())
        return;
    std::map<int, bool> wanted;
    for (int i = 0; i < int(m_kinds.size()); ++i) {
        const Qt::CheckState state = m_list->GetCheck(i);
        // Mixed items leave their entities alone, so each of those entities keeps its own setting.
        if (state != Qt::PartiallyChecked)
            wanted[m_kinds[i]] = state == Qt::Checked;
    }
    CEntityManager &entities = view->GetLumiscopeDoc()->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        if (const auto found = wanted.find(entity->GetKind()); found != wanted.end())
            entity->SetShowVertexCoordinates(found->second);
    }
    UpdateViews();
}

void CEntityListPanelBase::SetAll(Qt::CheckState state)
{
    // SetCheck emits no itemToggled, so ApplyChecks runs once, after every item is set.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->SetCheck(i, state);
    ApplyChecks();
}

void CEntityListPanelBase::UpdateViews()
{
    for (CLumiscopeView *view : GetResultViews())
        view->Invalidate(true);
}

void CEntityListPanelBase::OnFormatChanged()
{
    QBX_CoordinateLabelStyle style;
    int decimals = 0;
    // Typed text that is not a whole number counts as none, as an empty field does.
    style.decimals = dataexchange::ParseInt(m_decimals->text().trimmed(), decimals) ? decimals : 0;
    style.foreground = m_textColour->GetColour();
    style.background = m_backgroundColour->GetColour();
    style.transparent = m_transparent->isChecked();
    // Fields and picker are both read before the enabled state changes. The background colour is
    // kept in the style even when transparency hides it.
    m_backgroundColour->setEnabled(!style.transparent);
    // The same style goes to every results view of the document, not only the active one.
    for (CLumiscopeView *view : GetResultViews()) {
        view->GetTransform().SetCoordinateLabelStyle(style);
        view->Invalidate(true);
    }
}

void CEntityListPanelBase::OnSelectedVertices()
{
    for (CLumiscopeView *view : GetResultViews()) {
        view->GetTransform().SetShowVertexCoordinates(m_selectedVertices->isChecked());
        view->Invalidate(true);
    }
}

void CEntityListPanelBase::SetExpanded(bool expand)
{
    // The button's check and text are kept in step even when the state does not change.
    m_more->setChecked(expand);
    m_more->setText(expand ? QStringLiteral("Less <<") : QStringLiteral("More >>"));
    // An unchanged state skips the relayout.
    if (expand == m_expanded)
        return;
    m_expanded = expand;
    for (QWidget *control : m_formatControls)
        control->setVisible(expand);
    // Resizes the panel to fit the controls now shown or hidden.
    adjustSize();
    update();
}

void CEntityListPanelBase::HandlePick(CLumiscopeView &view, int code, int x, int y)
{
    using namespace resultsview;
    // Other mouse codes are ignored.
    if (code != kLeftButtonDown && code != kMouseMove && code != kLeftButtonUp)
        return;
    CViewTransform &transform = view.GetTransform();
    // Press and move only track the drag rectangle; the pick happens on release.
    if (code != kLeftButtonUp) {
        transform.TrackDragRect(code, view, x, y);
        return;
    }
    // A click becomes the pick box around the point, a drag its rectangle.
    const QBX_WorldRect box = transform.GetDragOrPickBox(code, view, x, y);
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return;
    CEntityManager &entities = document->GetEntityManagerObject();
    entities.ClearSelectionSet(kScratchSet);
    // The corners are normalised whatever the drag direction: a drag from (5, 1) to (2, 4) gives
    // top 4, bottom 1, left 2, right 5.
    const double top = std::max(box.top, box.bottom), bottom = std::min(box.top, box.bottom);
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    int hit = 0;
    // One SelectEntities call per listed kind, so only kinds in the list can be picked. The hits
    // are toggled into the scratch set.
    for (const int kind : m_kinds)
        hit += entities.SelectEntities(CEntitySelector::kRegionOwnTest,
                                       CEntitySelector::kOperationToggle, top, left, bottom, right,
                                       kAnyLevel, kind, kAnyGroup, kScratchSet, &transform, &view);
    // If nothing was picked, the checks and views stay as they are.
    if (hit == 0)
        return;
    // Each picked entity flips its own setting, so one drag can turn some entities on and others
    // off.
    for (CEntity *entity = entities.GetFirstSelected(kScratchSet); entity;
         entity = entities.GetNextSelected(kScratchSet))
        entity->SetShowVertexCoordinates(!entity->GetShowVertexCoordinates());
    // Cleared again so the scratch set is empty for the next pick.
    entities.ClearSelectionSet(kScratchSet);
    // The checks are refreshed because a pick can turn a kind's item mixed.
    RefreshChecks();
    UpdateViews();
}

void CEntityListPanelBase::OnDestroy()
{
    // The label style of the active view is saved under the subclass's settings key before the
    // panel goes.
    if (CLumiscopeView *view = GetActiveView())
        view->GetTransform().SaveCoordinateLabelStyle(GetSettingsKey());
    SetExpanded(false);
    CModeless_Rollup_Dialog::OnDestroy();
}

// ---- CEntityListPanel

CEntityListPanel::CEntityListPanel(QWidget *parent)
    : CEntityListPanelBase(parent, QString::fromLatin1(kRollupName))
{
    setWindowTitle(QStringLiteral("Show Coordinates"));
}

void CEntityListPanel::BuildKindList(QStringList &names, std::vector<int> &kinds)
{
    // Each list text is paired with its kind, and the table order is the list order.
    const std::pair<const char *, int> table[] = {
        {"External Boundary", 1003},
        {"Excavation Boundaries", 1002},
        {"Stage Boundaries", 1004},
        {"Material Boundaries", 1005},
        {"Structural Interface Boundaries", 1006},
        {"Joint Boundaries", 1007},
        {"Bolts", 1010},
        {"Piezo Lines", 1014},
        {"Discharge Sections", 1025},
        {"SSR Zone", 1026},
    };
    for (const auto &[name, kind] : table) {
        names << QString::fromLatin1(name);
        kinds.push_back(kind);
    }
}

std::vector<CLumiscopeView *> CEntityListPanel::GetResultViews()
{
    std::vector<CLumiscopeView *> views;
    CLumiscopeView *active = m_view.data();
    // With no view, or a view without a document, no views are returned, and format changes and
    // repaints reach nothing.
    if (!active || !active->GetLumiscopeDoc())
        return views;
    for (QBX_View *view : active->GetLumiscopeDoc()->GetViews())
        if (auto *results = dynamic_cast<CLumiscopeView *>(view))
            views.push_back(results);
    return views;
}

QString CEntityListPanel::GetSettingsKey()
{
    QBX_App *app = QBX_App::GetApp();
    // Without an application object the key is empty.
    return app ? app->GetRegistryKeyPath(QBX_App::kKeyCoordinates) : QString();
}

void CEntityListPanel::PostNcDestroy()
{
    // The mouse mode is reset only if the document is still in show-coordinates mode, so a mode
    // chosen meanwhile is kept.
    if (CLumiscopeView *view = m_view.data())
        if (CLumiscopeDoc *document = view->GetLumiscopeDoc();
            document && document->GetMouseMode() == mousemode::kShowCoordinates)
            document->SetMouseMode(mousemode::kNone);
    CEntityListPanelBase::PostNcDestroy();
}

void CEntityListPanel::SetView(CLumiscopeView *view)
{
    m_view = view;
}

CLumiscopeView *CEntityListPanel::GetView() const
{
    return m_view.data();
}

CLumiscopeView *CEntityListPanel::GetActiveView()
{
    // The active view is the view set through SetView, or null once it is gone.
    return m_view.data();
}
