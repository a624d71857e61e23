#include "dialogs/show_coordinates_panel.h"

#include "dialogs/data_exchange.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/entity_selector.h"
#include "shell/colour_picker.h"
#include "shell/icon_button.h"
#include "views/results_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// A scratch selection set of the entity manager.
constexpr int kScratchSet = 26;
constexpr int kAnyLevel = 20;
constexpr int kAnyGroup = 21;
constexpr int kLeftButtonDown = 401;
constexpr int kLeftButtonUp = 402;
constexpr int kSetCursor = 412;
constexpr int kPickCursorResult = 50003;
constexpr int kExpandPixels = 190;

const char *const kRollupName = "Show Coordinates";

QString idName(int id)
{
    return QString::number(id);
}

template<typename T> T *named(T *widget, int id)
{
    widget->setObjectName(idName(id));
    return widget;
}

} // namespace

CEntityListPanelBase::CEntityListPanelBase(int templateId, QWidget *parent)
    : CModeless_Rollup_Dialog(templateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Show Coordinates"));
    QWidget *client = GetClientArea();

    m_list = named(new QListWidget(client), kCheckList);
    m_showAll = named(new CIconButton(QStringLiteral("&Show All"), client), kShowAll);
    m_clearAll = named(new CIconButton(QStringLiteral("&Clear All"), client), kClearAll);
    auto *note1 = new QLabel(QStringLiteral("1) You can also click on individual objects, on the "
                                            "screen, to show their coordinates"),
                             client);
    auto *note2 = new QLabel(QStringLiteral("2) The visible coordinates are also listed in the "
                                            "Infoviewer, for copying and saving"),
                             client);
    note1->setWordWrap(true);
    note2->setWordWrap(true);
    m_close = named(new QPushButton(QStringLiteral("Close"), client), kClose);
    m_more = named(new CHoverButton(client), kMore);
    m_more->setText(QStringLiteral("More >>"));
    m_more->SetDrawOptions(true, false);

    auto *group = named(new QGroupBox(QStringLiteral("Coordinate format"), client), kFormatGroup);
    auto *decimalsLabel
        = named(new QLabel(QStringLiteral("Number of &decimals:"), group), kDecimalsLabel);
    m_decimals = named(new QLineEdit(group), kDecimals);
    m_decimalsSpin = named(new CUpDownButtons(group), kDecimalsSpin);
    m_decimalsSpin->SetBuddy(m_decimals, 0, 10);
    decimalsLabel->setBuddy(m_decimals);
    auto *textLabel = named(new QLabel(QStringLiteral("&Text Color:"), group), kTextColourLabel);
    m_textColour = named(new CColourPicker(group), kTextColour);
    auto *backLabel
        = named(new QLabel(QStringLiteral("&Background Color:"), group), kBackgroundColourLabel);
    m_backgroundColour = named(new CColourPicker(group), kBackgroundColour);
    m_transparent
        = named(new QCheckBox(QStringLiteral("Tra&nsparent Background"), group), kTransparent);
    m_selectedVertices
        = named(new QCheckBox(QStringLiteral("&Coordinates on selected vertices"), client),
                kSelectedVertices);
    m_expandWidth = named(new QWidget(client), kExpandWidth);
    m_expandWidth->setFixedWidth(kExpandPixels);
    m_expandWidth->hide();

    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(decimalsLabel, 0, 0);
    auto *decimalsRow = new QHBoxLayout;
    decimalsRow->addWidget(m_decimals);
    decimalsRow->addWidget(m_decimalsSpin);
    groupLayout->addLayout(decimalsRow, 0, 1);
    groupLayout->addWidget(textLabel, 1, 0);
    groupLayout->addWidget(m_textColour, 1, 1);
    groupLayout->addWidget(backLabel, 2, 0);
    groupLayout->addWidget(m_backgroundColour, 2, 1);
    groupLayout->addWidget(m_transparent, 3, 0, 1, 2);

    auto *left = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showAll);
    buttons->addWidget(m_clearAll);
    left->addLayout(buttons);
    left->addWidget(m_list);
    left->addWidget(note1);
    left->addWidget(note2);
    auto *right = new QVBoxLayout;
    right->addWidget(group);
    right->addWidget(m_selectedVertices);
    right->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_more);
    bottom->addStretch();
    bottom->addWidget(m_close);
    auto *layout = new QGridLayout(client);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->addLayout(bottom, 1, 0, 1, 2);
    m_formatControls
        = {group,     decimalsLabel, m_decimals,         m_decimalsSpin, textLabel,
           backLabel, m_textColour,  m_backgroundColour, m_transparent,  m_selectedVertices};

    connect(m_list, &QListWidget::itemChanged, this, &CEntityListPanelBase::OnCheckListChanged);
    connect(m_showAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(m_more, &QPushButton::clicked, this, &CEntityListPanelBase::OnMore);
    connect(m_close, &QPushButton::clicked, this, [this] { DestroyWindow(); });
    connect(m_selectedVertices, &QCheckBox::clicked, this,
            &CEntityListPanelBase::OnSelectedVertices);
    connect(m_transparent, &QCheckBox::clicked, this, &CEntityListPanelBase::OnTransparent);
    connect(m_textColour, &CColourPicker::colourPicked, this,
            &CEntityListPanelBase::OnFormatChanged);
    connect(m_backgroundColour, &CColourPicker::colourPicked, this,
            &CEntityListPanelBase::OnFormatChanged);
    connect(m_decimals, &QLineEdit::textChanged, this, [this] {
        if (m_busy > 0)
            return;
        OnFormatChanged();
    });
}

bool CEntityListPanelBase::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    m_kindNames.clear();
    m_kinds.clear();
    BuildKindList();
    RemoveAbsentKinds();
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const QString &name : m_kindNames) {
            auto *item = new QListWidgetItem(name, m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    RefreshChecks();
    m_more->SetChecked(false);
    OnMore();
    LoadState();
    m_busy = 0;
    return true;
}

void CEntityListPanelBase::RemoveAbsentKinds()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (!GetActiveView(&transform, &entities) || !entities)
        return;
    std::map<int, std::pair<bool, bool>> present; // kind -> (any, any selectable)
    for (int i = 0; i < entities->GetEntityCount(); ++i) {
        const CEntity *entity = entities->GetEntity(i);
        if (!entity)
            continue;
        auto &[any, selectable] = present[entity->GetKind()];
        any = true;
        selectable = selectable || entity->IsSelectable();
    }
    for (int i = int(m_kinds.size()) - 1; i >= 0; --i) {
        const auto [any, selectable] = present[m_kinds[std::size_t(i)]];
        const bool keep = std::find(m_keepKinds.begin(), m_keepKinds.end(), m_kinds[std::size_t(i)])
            != m_keepKinds.end();
        if (selectable || (any && keep))
            continue;
        m_kinds.erase(m_kinds.begin() + i);
        m_kindNames.removeAt(i);
    }
}

void CEntityListPanelBase::RefreshChecks()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (!GetActiveView(&transform, &entities) || !entities || !transform)
        return;
    ++m_busy;
    std::map<int, std::pair<int, int>> counts; // kind -> (entities, showing)
    for (int i = 0; i < entities->GetEntityCount(); ++i) {
        const CEntity *entity = entities->GetEntity(i);
        if (!entity)
            continue;
        auto &[all, showing] = counts[entity->GetKind()];
        ++all;
        showing += entity->GetShowVertexCoordinates() ? 1 : 0;
    }
    {
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count() && i < int(m_kinds.size()); ++i) {
            const auto [all, showing] = counts[m_kinds[std::size_t(i)]];
            if (all == 0)
                continue;
            m_list->item(i)->setCheckState(showing == 0         ? Qt::Unchecked
                                               : showing == all ? Qt::Checked
                                                                : Qt::PartiallyChecked);
        }
    }
    m_selectedVertices->setChecked(transform->GetShowVertexCoordinates());
    const QBX_CoordinateLabelStyle style = transform->GetCoordinateLabelStyle();
    m_decimals->setText(QString::number(style.decimals));
    m_textColour->SetColour(style.foreground);
    m_backgroundColour->SetColour(style.background);
    m_transparent->setChecked(style.transparent);
    m_backgroundColour->setEnabled(!style.transparent);
    --m_busy;
}

void CEntityListPanelBase::ApplyChecks()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (!GetActiveView(&transform, &entities) || !entities)
        return;
    std::map<int, bool> show;
    for (int i = 0; i < m_list->count() && i < int(m_kinds.size()); ++i) {
        const Qt::CheckState state = m_list->item(i)->checkState();
        if (state != Qt::PartiallyChecked)
            show[m_kinds[std::size_t(i)]] = state == Qt::Checked;
    }
    for (int i = 0; i < entities->GetEntityCount(); ++i) {
        CEntity *entity = entities->GetEntity(i);
        if (!entity)
            continue;
        const auto found = show.find(entity->GetKind());
        if (found != show.end())
            entity->SetShowVertexCoordinates(found->second);
    }
    UpdateAllViews();
}

void CEntityListPanelBase::UpdateAllViews()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (CLumiscopeView *view = GetActiveView(&transform, &entities))
        if (CLumiscopeDoc *document = view->GetLumiscopeDoc())
            document->UpdateAllViews();
}

void CEntityListPanelBase::OnCheckListChanged(QListWidgetItem *)
{
    if (m_busy > 0)
        return;
    ApplyChecks();
}

void CEntityListPanelBase::SetAllChecks(bool checked)
{
    {
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    ApplyChecks();
}

void CEntityListPanelBase::OnFormatChanged()
{
    QBX_CoordinateLabelStyle style;
    style.decimals = m_decimals->text().trimmed().toInt();
    style.foreground = m_textColour->GetColour();
    style.background = m_backgroundColour->GetColour();
    style.transparent = m_transparent->isChecked();
    for (CLumiscopeView *view : GetResultViews()) {
        view->GetTransform().SetCoordinateLabelStyle(style);
        view->Invalidate(true);
    }
}

void CEntityListPanelBase::OnTransparent()
{
    m_backgroundColour->setEnabled(!m_transparent->isChecked());
    OnFormatChanged();
}

void CEntityListPanelBase::OnSelectedVertices()
{
    for (CLumiscopeView *view : GetResultViews()) {
        view->GetTransform().SetShowVertexCoordinates(m_selectedVertices->isChecked());
        view->Invalidate(true);
    }
}

void CEntityListPanelBase::OnMore()
{
    const bool on = m_more->IsChecked();
    m_more->setText(on ? QStringLiteral("Less <<") : QStringLiteral("More >>"));
    SetExpanded(on);
}

void CEntityListPanelBase::SetExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    for (QWidget *control : m_formatControls)
        control->setVisible(expanded);
    const int change = expanded ? m_expandWidth->width() : -m_expandWidth->width();
    m_close->move(m_close->x() + change, m_close->y());
    resize(std::max(width() + change, minimumSizeHint().width()), height());
    adjustSize();
    update();
}

bool CEntityListPanelBase::HandlePick(CLumiscopeView &view, int code, int x, int y, int &result)
{
    CViewTransform &transform = view.GetTransform();
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (code == kSetCursor) {
        result = kPickCursorResult;
        return true;
    }
    if (!document)
        return false;
    const QBX_PixelRect drag = transform.TrackDragRect(code, view, x, y);
    if (code != kLeftButtonUp)
        return code == kLeftButtonDown;
    QBX_WorldRect world;
    QBX_PixelRect pixels = drag;
    if (drag.left == drag.right && drag.top == drag.bottom) {
        world = transform.GetWorldPickBox(x, y);
        pixels = transform.GetPickRect(QPoint(x, y));
    } else {
        world = transform.PixelRectToWorld(drag.left, drag.top, drag.right, drag.bottom);
    }
    CEntityManager &entities = document->GetEntityManagerObject();
    CEntitySelector selector;
    selector.SetOperation(CEntitySelector::kOperationToggle);
    selector.SetViewport(&transform, &view);
    selector.SetMatchMode(CEntitySelector::kMatchEntities);
    selector.SetSelectionSet(kScratchSet);
    selector.SetRect(world.left, world.top, world.right, world.bottom);
    selector.SetPixelRect(pixels);
    selector.SetRegionMode(CEntitySelector::kRegionOwnTest);
    for (const int kind : m_kinds)
        selector.AddTriplet(kAnyLevel, kind, kAnyGroup);
    entities.ClearSelectionSet(kScratchSet);
    entities.ApplySelector(selector);
    bool any = false;
    for (CEntity *entity = entities.GetFirstSelected(kScratchSet); entity;
         entity = entities.GetNextSelected(kScratchSet)) {
        entity->SetShowVertexCoordinates(!entity->GetShowVertexCoordinates());
        any = true;
    }
    entities.ClearSelectionSet(kScratchSet);
    if (any) {
        RefreshChecks();
        document->UpdateAllViews();
    }
    return true;
}

void CEntityListPanelBase::OnDestroy()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (GetActiveView(&transform, &entities) && transform)
        transform->SaveCoordinateLabelStyle(GetSettingsKey());
    m_more->SetChecked(false);
    OnMore();
    CModeless_Rollup_Dialog::OnDestroy();
}

// ---- CEntityListPanel

CEntityListPanel::CEntityListPanel(QWidget *parent, ViewFinder activeView)
    : CEntityListPanelBase(kTemplateId, parent)
    , m_activeView(std::move(activeView))
{
}

void CEntityListPanel::BuildKindList()
{
    static const std::pair<const char *, int> kinds[] = {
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
    for (const auto &[name, kind] : kinds) {
        m_kindNames.append(QString::fromLatin1(name));
        m_kinds.push_back(kind);
    }
}

CLumiscopeView *CEntityListPanel::GetActiveView(CViewTransform **transform,
                                                CEntityManager **entities)
{
    CLumiscopeView *view = m_activeView ? m_activeView() : nullptr;
    CLumiscopeDoc *document = view ? view->GetLumiscopeDoc() : nullptr;
    if (!document)
        return nullptr;
    if (transform)
        *transform = &view->GetTransform();
    if (entities)
        *entities = &document->GetEntityManagerObject();
    return view;
}

std::vector<CLumiscopeView *> CEntityListPanel::GetResultViews()
{
    std::vector<CLumiscopeView *> views;
    CLumiscopeView *active = GetActiveView(nullptr, nullptr);
    if (!active)
        return views;
    for (QBX_View *view : active->GetLumiscopeDoc()->GetViews())
        if (auto *results = dynamic_cast<CLumiscopeView *>(view))
            views.push_back(results);
    return views;
}

QString CEntityListPanel::GetSettingsKey() const
{
    const QBX_App *app = QBX_App::GetApp();
    return app ? app->GetRegistryKeyPath(QBX_App::kKeyCoordinates) : QString();
}

void CEntityListPanel::PostNcDestroy()
{
    CViewTransform *transform = nullptr;
    CEntityManager *entities = nullptr;
    if (CLumiscopeView *view = GetActiveView(&transform, &entities)) {
        CLumiscopeDoc *document = view->GetLumiscopeDoc();
        if (document->GetMouseMode() == kMouseMode)
            document->SetMouseMode(5010);
    }
    CEntityListPanelBase::PostNcDestroy();
}
