/*
 * Keeps one page layout for each of three view kinds: model view, info viewer and chart view. Each
 * kind also has its own header and footer texts, band heights, show flags and body frame flag.
 * SetDefaults fills these from a table, ExchangeLayout overlays or stores the registry values, and
 * BuildLayoutTree turns them into a vertical tree of header, body and footer. The tree must be
 * rebuilt after any band or frame change. All arrays are indexed by kind, and the layout list is
 * expected to hold the kinds in that same order, as ResetLayouts adds them.
 */
#include "reports/print_layouts.h"

#include "framework/settings/registry_key.h"

#include <QPrinter>

namespace {

// These are indexed by kind: 0 model view, 1 info viewer, 2 chart view. The same order is used by
// kDefaults and kElementOfKind.
const char *const kLayoutNames[] = {"Model View", "Info Viewer", "Chart View"};

struct LayoutDefaults
{
    bool portrait;
    const char *header[3];
    const char *footer[3];
    bool bodyFrame;
};

const LayoutDefaults kDefaults[] = {
    {false,
     {"$ProjectTitle", "", "$StageName ($StageNumber of $NumberOfStages)"},
     {"$PathAndFilename", "", "$DateTimePrinted"},
     true},
    {true,
     {"$ProjectTitle", "", "Page $CurrentPage of $NumberOfPages"},
     {"$PathAndFilename", "", "$DateTimePrinted"},
     false},
    {false, {"", "$ProjectTitle", ""}, {"$PathAndFilename", "", "$DateTimePrinted"}, true},
};

constexpr double kBandHeightInches = 0.25;
// The two band heights are the same length: 0.25 in × 25.4 = 6.35 mm.
constexpr double kBandHeightMillimetres = 6.35;
// Page margins of a new layout: header, footer and drawing keep clear of the paper's edge, where
// most printers cannot print anyway.
constexpr double kPageMarginInches = 0.5;
constexpr double kPageMarginMillimetres = 12.5;

} // namespace

QBX_PrintLayouts::QBX_PrintLayouts()
{
    for (int kind = 0; kind < kViewKinds; ++kind) {
        // Every header and footer gets its element id and the shared field table once, at
        // construction.
        QBX_PageText &header = m_aHeader[std::size_t(kind)];
        QBX_PageText &footer = m_aFooter[std::size_t(kind)];
        header.m_nId = QBX_PageElement::kHeaderElement;
        footer.m_nId = QBX_PageElement::kFooterElement;
        header.SetFieldTable(&m_Fields);
        footer.SetFieldTable(&m_Fields);
    }
}

int QBX_PrintLayouts::ViewKindOf(int elementId)
{
    switch (elementId) {
    case QBX_PageElement::kReportElement:
        return kInfoViewer;
    case QBX_PageElement::kChartElement:
        return kChartView;
    default:
        // Any other id, including the -1 used for no element, selects the model view layout.
        return kModelView;
    }
}

int QBX_PrintLayouts::CurrentKind() const
{
    // An index out of range is treated as the model view, so the arrays are never indexed outside
    // 0 to 2.
    return m_nCurrentLayout >= 0 && m_nCurrentLayout < kViewKinds ? m_nCurrentLayout : kModelView;
}

void QBX_PrintLayouts::SetDefaults(QBX_PageLayout &layout, int kind)
{
    const std::size_t k = std::size_t(kind);
    const LayoutDefaults &defaults = kDefaults[k];
    // The layout is reset first, so nothing from a previous layout survives the defaults.
    layout.Reset();
    layout.SetName(QString::fromLatin1(kLayoutNames[k]));
    layout.SetPortrait(defaults.portrait);
    layout.m_nUnits = m_bLocaleInches ? 1 : 0;
    const double margin = m_bLocaleInches ? kPageMarginInches : kPageMarginMillimetres;
    layout.SetMargins(margin, margin, margin, margin);
    for (QBX_PageText *text : {&m_aHeader[k], &m_aFooter[k]}) {
        text->ResetStyle();
        const char *const *parts = text == &m_aHeader[k] ? defaults.header : defaults.footer;
        text->SetLeftText(QString::fromLatin1(parts[0]));
        text->SetCenterText(QString::fromLatin1(parts[1]));
        text->SetRightText(QString::fromLatin1(parts[2]));
    }
    const double height = m_bLocaleInches ? kBandHeightInches : kBandHeightMillimetres;
    m_adHeaderHeight[k] = m_adFooterHeight[k] = height;
    m_abShowHeader[k] = m_abShowFooter[k] = true;
    m_abBodyBorder[k] = defaults.bodyFrame;
}

void QBX_PrintLayouts::BuildLayoutTree(QBX_PageLayout &layout, int kind) const
{
    const std::size_t k = std::size_t(kind);
    static const int kElementOfKind[]
        = {QBX_PageElement::kResultsViewElement, QBX_PageElement::kReportElement,
           QBX_PageElement::kChartElement};
    QBX_LayoutItem body;
    body.SetLeaf(kElementOfKind[k], QBX_LayoutItem::kShare, -1.0);
    body.SetBorder(m_abBodyBorder[k]);
    // The band margin is 0.06 when the layout is in inches and 1.5 when it is in millimetres.
    const double margin = layout.GetUnits() ? 0.06 : 1.5;
    QBX_LayoutItem header;
    header.SetLeaf(QBX_PageElement::kHeaderElement, QBX_LayoutItem::kFixed, m_adHeaderHeight[k]);
    header.SetMargin(margin);
    QBX_LayoutItem footer;
    footer.SetLeaf(QBX_PageElement::kFooterElement, QBX_LayoutItem::kFixed, m_adFooterHeight[k]);
    footer.SetMargin(margin);
    // The children are rebuilt from scratch on each call, so hidden bands simply drop out of the
    // tree.
    layout.RemoveAllChildren();
    layout.m_bContainer = true;
    layout.m_nAxis = QBX_LayoutItem::kDown;
    if (m_abShowHeader[k])
        layout.AddChild(header);
    layout.AddChild(body);
    if (m_abShowFooter[k])
        layout.AddChild(footer);
    layout.SetUnits(layout.GetUnits(), true, false);
}

void QBX_PrintLayouts::ExchangeLayout(QBX_PageLayout &layout, int kind, bool storing)
{
    const std::size_t k = std::size_t(kind);
    // The body frame flag travels through the layout's own border so the registry exchange can
    // store or load it. The layout border is then cleared, because the frame is drawn by the body
    // item in BuildLayoutTree.
    layout.m_bBorder = m_abBodyBorder[k];
    layout.ExchangeRegistry(storing, m_strKey);
    if (!storing)
        m_abBodyBorder[k] = layout.m_bBorder;
    layout.m_bBorder = false;
    const QString base = m_strKey + QLatin1Char('\\') + layout.GetName();
    struct Band
    {
        const char *name;
        bool &shown;
        double &height;
        QBX_PageText &text;
    };
    const Band bands[] = {
        {"\\Header", m_abShowHeader[k], m_adHeaderHeight[k], m_aHeader[k]},
        {"\\Footer", m_abShowFooter[k], m_adFooterHeight[k], m_aFooter[k]},
    };
    for (const Band &band : bands) {
        CRegistryKey key;
        // A band key that cannot be opened is skipped. When loading, that band keeps its defaults.
        if (!key.Open(base + QLatin1String(band.name), storing))
            continue;
        key.SetStoring(storing);
        key.ExchangeBool(QStringLiteral("Print"), band.shown);
        QBX_LayoutItem::ExchangeLength(key, QStringLiteral("Height"), band.height,
                                       layout.GetUnits());
        band.text.ExchangeRegistry(key);
    }
}

void QBX_PrintLayouts::ResetLayouts()
{
    RemoveAllLayouts();
    for (int kind = 0; kind < kViewKinds; ++kind) {
        QBX_PageLayout layout;
        SetDefaults(layout, kind);
        // Stored values are loaded over the defaults before the tree is built, so the tree
        // reflects what the user saved.
        ExchangeLayout(layout, kind, false);
        BuildLayoutTree(layout, kind);
        AddLayout(layout);
    }
    SelectLayout(0, false);
}

void QBX_PrintLayouts::SaveLayouts()
{
    // The loop uses the list position as the kind, which relies on the kind order set up by
    // ResetLayouts.
    for (int kind = 0; kind < GetLayoutCount() && kind < kViewKinds; ++kind) {
        QBX_PageLayout layout;
        GetLayout(kind, layout);
        ExchangeLayout(layout, kind, true);
    }
}

void QBX_PrintLayouts::SaveCurrentLayout()
{
    QBX_PageLayout layout;
    if (GetLayout(CurrentKind(), layout))
        ExchangeLayout(layout, CurrentKind(), true);
}

void QBX_PrintLayouts::ResetCurrentLayout(bool deleteStored)
{
    const int kind = CurrentKind();
    QBX_PageLayout layout;
    SetDefaults(layout, kind);
    BuildLayoutTree(layout, kind);
    SetLayout(kind, layout);
    if (!deleteStored)
        return;
    CRegistryKey key;
    const QString name = layout.GetName();
    const QString base = m_strKey + QLatin1Char('\\') + name;
    // The Header and Footer subkeys are deleted before the layout's own key, which contains them.
    key.DeleteSubKey(base, QStringLiteral("Header"));
    key.DeleteSubKey(base, QStringLiteral("Footer"));
    key.DeleteSubKey(m_strKey, name);
}

void QBX_PrintLayouts::SetElements(QBX_PageElement *element)
{
    QBX_PrintJob::SetElements(element);
    if (!element)
        return;
    const std::size_t k = std::size_t(ViewKindOf(element->m_nId));
    // The current kind's header and footer are appended after the base class has set up the
    // elements.
    m_aElements.push_back(&m_aHeader[k]);
    m_aElements.push_back(&m_aFooter[k]);
}

void QBX_PrintLayouts::SelectLayoutFor(QBX_PageElement *element)
{
    SelectLayout(ViewKindOf(element ? element->m_nId : -1), true);
}

void QBX_PrintLayouts::GetPageSetup(CPageSetupValues &values) const
{
    values.previewShown = IsPreviewShown();
    values.layoutIndex = m_nCurrentLayout;
    QBX_PageLayout layout;
    if (!GetLayout(m_nCurrentLayout, layout))
        return;
    const std::size_t k = std::size_t(CurrentKind());
    values.portrait = layout.IsPortrait();
    values.inches = layout.GetUnits();
    layout.GetMargins(values.left, values.top, values.right, values.bottom);
    values.bodyFrame = m_abBodyBorder[k];
    values.showHeader = m_abShowHeader[k];
    values.showFooter = m_abShowFooter[k];
}

void QBX_PrintLayouts::ApplyPageSetup(const CPageSetupValues &values, bool apply)
{
    const int index = values.layoutIndex;
    QBX_PageLayout layout;
    // An index outside the three kinds, or one with no layout, changes nothing.
    if (index < 0 || index >= kViewKinds || !GetLayout(index, layout))
        return;
    const std::size_t k = std::size_t(index);
    layout.RemoveAllChildren();
    layout.SetPortrait(values.portrait);
    layout.SetMargins(values.left, values.top, values.right, values.bottom);
    // When the units change, the band heights are converted as well. Going to millimetres, 0.25 in
    // × 25.4 = 6.35 mm.
    if (values.inches != layout.GetUnits()) {
        layout.SetUnits(values.inches, true, true);
        const double factor = values.inches ? QBX_LayoutItem::kInchesPerMillimetre : 25.4;
        m_adHeaderHeight[k] *= factor;
        m_adFooterHeight[k] *= factor;
    }
    m_abShowHeader[k] = values.showHeader;
    m_abShowFooter[k] = values.showFooter;
    m_abBodyBorder[k] = values.bodyFrame;
    BuildLayoutTree(layout, index);
    SetLayout(index, layout);
    SelectLayout(index, apply);
    if (apply)
        RefreshPreview();
}

QBX_PrintLayouts::State QBX_PrintLayouts::SaveState() const
{
    State state;
    state.layouts = m_aLayouts;
    state.currentLayout = m_nCurrentLayout;
    state.bodyBorder = m_abBodyBorder;
    state.header = m_aHeader;
    state.footer = m_aFooter;
    state.showHeader = m_abShowHeader;
    state.showFooter = m_abShowFooter;
    state.headerHeight = m_adHeaderHeight;
    state.footerHeight = m_adFooterHeight;
    state.paper = GetPrinter().pageLayout();
    return state;
}

void QBX_PrintLayouts::RestoreState(const State &state)
{
    m_aLayouts = state.layouts;
    m_nCurrentLayout = state.currentLayout;
    m_abBodyBorder = state.bodyBorder;
    m_aHeader = state.header;
    m_aFooter = state.footer;
    m_abShowHeader = state.showHeader;
    m_abShowFooter = state.showFooter;
    m_adHeaderHeight = state.headerHeight;
    m_adFooterHeight = state.footerHeight;
    // After the copies, every text is pointed at this object's field table.
    for (QBX_PageText *text :
         {&m_aHeader[0], &m_aHeader[1], &m_aHeader[2], &m_aFooter[0], &m_aFooter[1], &m_aFooter[2]})
        text->SetFieldTable(&m_Fields);
    GetPrinter().setPageLayout(state.paper);
    RefreshPreview();
}

void QBX_PrintLayouts::GetHeaderFooter(bool isHeader, QBX_PageText &text, double &height) const
{
    const std::size_t k = std::size_t(CurrentKind());
    text = isHeader ? m_aHeader[k] : m_aFooter[k];
    height = isHeader ? m_adHeaderHeight[k] : m_adFooterHeight[k];
}

void QBX_PrintLayouts::SetHeaderFooter(bool isHeader, const QBX_PageText &text, double height)
{
    const std::size_t k = std::size_t(CurrentKind());
    QBX_PageText &target = isHeader ? m_aHeader[k] : m_aFooter[k];
    // The target keeps its own element id, so the incoming text cannot turn a header into a
    // footer.
    const int id = target.m_nId;
    target = text;
    target.m_nId = id;
    target.SetFieldTable(&m_Fields);
    (isHeader ? m_adHeaderHeight[k] : m_adFooterHeight[k]) = height;
    QBX_PageLayout layout;
    // The tree is rebuilt because the band height may have changed.
    if (GetLayout(int(k), layout)) {
        BuildLayoutTree(layout, int(k));
        SetLayout(int(k), layout);
    }
}
