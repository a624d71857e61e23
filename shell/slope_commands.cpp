/*
 * Implements the results view's slope commands through one handler registered with the results
 * views. The handler turns command ids into changes of the view's query options, surface filter
 * and support-force settings, changes of the document's slip-surface or wedge results, dialogs and
 * charts, and document mouse modes. Events in those modes come back through OnModeEvent, which
 * marks, adds, picks or deletes queries under the mouse. OnUpdateCommand derives each item's
 * enabled and checked state from the same state. Most changes end in Redraw, and ShowSlopeMenu
 * hides the slope menu and any surplus method items to suit the document.
 */
#include "shell/slope_commands.h"

#include "dialogs/slope_export_raw_data_dlg.h"
#include "dialogs/slope_filter_surfaces_dlg.h"
#include "dialogs/slope_graph_slice_data_dlg.h"
#include "dialogs/slope_multiple_circles_dlg.h"
#include "dialogs/slope_sf_along_slope_dlg.h"
#include "dialogs/support_force_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "resources/command_table.h"
#include "slope/prob_results.h"
#include "slope/slope_codes.h"
#include "slope/slope_records.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"
#include "views/results_view.h"
#include "views/results_view_commands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace slopecommands {

namespace {

// Repaints the window with a fresh back buffer, after a switch changed what the results draw.
void Redraw(CLumiscopeView &view)
{
    // The back buffer is dropped before the view is invalidated, so the repaint draws the changed
    // results instead of the cached picture. A view with no document just repaints.
    if (CLumiscopeDoc *document = view.GetLumiscopeDoc())
        document->GetEntityManagerObject().InvalidateBackBuffer();
    view.Invalidate(true);
}

void OnFilterSurfaces(CLumiscopeView &view, CTarnoResults &results)
{
    CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
    // The filter and the options are both copied first because the dialog edits the view's own
    // ones for its preview; a cancel puts both back.
    const CSurfaceFilter keptFilter = view.m_SurfaceFilter;
    const CTarnoQueryOptions keptOptions = options;
    // The filter is seen at work on all surfaces when neither list is shown.
    const bool showAll = !options.IsAllSurfaces() && !options.IsMinimumSurfaces();
    if (showAll) {
        options.SetAllSurfaces(true);
        Redraw(view);
    }
    CFilterSurfacesDlg dialog(&view);
    dialog.m_minimumAvailable = results.GetNumGrids() > 0;
    dialog.m_filter = view.m_SurfaceFilter;
    // The dialog gets pointers to the view's own filter and options plus a redraw callback, so
    // each change shows in the window while the dialog is open.
    dialog.Open(&results, {&view.m_SurfaceFilter, &options, [&view] { Redraw(view); }});
    // On OK the dialog's filter is kept, and the options stay as the preview left them, including
    // all surfaces turned on by the step above.
    if (CDoModal::Run(dialog) == CDoModal::kOk) {
        view.m_SurfaceFilter = dialog.m_filter;
    } else {
        view.m_SurfaceFilter = keptFilter;
        options = keptOptions;
    }
    Redraw(view);
}

void OnExportRawData(CLumiscopeView &view, CTarnoResults &results)
{
    CExportRawDataDlg dialog(&view);
    // The dialog works on the results and on the view's live query options. Grids, and single
    // groups counted for index 0, are passed as availability flags.
    dialog.m_results = &results;
    dialog.m_document = view.GetLumiscopeDoc();
    dialog.m_options = &view.m_TarnoQueryOptions;
    dialog.m_nonCircular = results.IsNonCircular();
    dialog.m_singleAvailable = results.GetNumSingleGroups(0) > 0;
    dialog.m_gridAvailable = results.GetNumGrids() > 0;
    dialog.Open();
    CDoModal::Run(dialog);
}

void OnGraphSFAlongSlope(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    // The view's current method sets both the dialog's fields and the chart that OK opens; the
    // chart kind and bin count come from the dialog.
    CGraphSFAlongSlopeDialog dialog(view.m_TarnoQueryOptions.GetMethod(), document, &view);
    dialog.ShowFields();
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    document->OpenSFAlongSlopeChart(dialog.GetChartKind(), dialog.GetBinCount(),
                                    view.m_TarnoQueryOptions.GetMethod());
}

// The Graph Slice Data dialog on the marked queries; "Create Plot" opens their slice-data chart.
void GraphMarkedQueries(CLumiscopeView &view, CTarnoResults &results)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    const CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
    CGraphSliceDataDlg dialog(&view);
    dialog.m_document = document;
    dialog.m_results = &results;
    dialog.m_options = &options;
    // The line-of-thrust choice is offered only when the results hold a line of thrust for the
    // view's method.
    dialog.m_includeThrustLine = results.HasLineOfThrust(options.GetMethod());
    dialog.Open();
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    const CGraphSliceDataDlg::Choices choices = dialog.GetChoices();
    CSliceChartRequest request;
    // The surfaces are read from the marked queries after OK, so the chart covers whatever marks
    // the caller set before opening the dialog.
    request.surfaces = results.GetMarkedQuerySurfaces(options);
    request.method = options.GetMethod();
    request.primary = choices.primary;
    request.secondary = choices.secondary;
    request.axis = choices.axis;
    request.useSecondary = choices.useSecondary;
    document->OpenSliceDataChart(request);
}

void ClearQueryMarks(CTarnoResults &results)
{
    // Clears both marks on every query, whichever window owns it, so the next marking step starts
    // from none.
    for (CSlipSurfaceQuery &q : results.Queries())
        q.marked = q.globalMinimumMarked = 0;
}

// Graph Query: with one query under the method it is graphed at once; otherwise the user picks
// the queries in the graph-query mode.
void OnGraphQuery(CLumiscopeView &view, CTarnoResults &results)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    // Choosing Graph Query while already in its mode leaves the mode by setting mode 5010, as the
    // other mode-ending steps in this file do.
    if (document->GetMouseMode() == kGraphQueryMode) {
        document->SetMouseMode(5010);
        return;
    }
    const CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
    std::vector<int> available;
    // Collects, over both query kinds, the indices of queries that have a surface under the
    // current method. For example, one query plus one global minimum gives two entries.
    for (int kind : {SlopeCode::kQueryQuery, SlopeCode::kQueryGlobalMinimum}) {
        for (int i = results.NextQuery(options, -1, kind); i >= 0;
             i = results.NextQuery(options, i, kind))
            if (results.GetQueries()[std::size_t(i)].GetSurface(options.GetMethod()))
                available.push_back(i);
    }
    // Zero or several candidates both enter the graph-query mode so the user can pick; only
    // exactly one candidate is graphed at once.
    if (available.size() != 1) {
        document->SetMouseMode(kGraphQueryMode);
        return;
    }
    ClearQueryMarks(results);
    // An entry with its query flag set gets marked; any other entry gets globalMinimumMarked.
    CSlipSurfaceQuery &only = results.Queries()[std::size_t(available.front())];
    (only.query ? only.marked : only.globalMinimumMarked) = 1;
    Redraw(view);
    GraphMarkedQueries(view, results);
}

// A click of the graph-query mode marks the queries under it and graphs them.
void OnGraphQueryClick(CLumiscopeView &view, CTarnoResults &results, int x, int y)
{
    // A 3-pixel margin on each side makes the pick box: a click at (100, 50) spans screen points
    // (97, 47) to (103, 53). Both corners are then turned into world points.
    constexpr int kPickPixels = 3;
    const QPointF c1 = view.m_pTransform->ScreenToWorld(x - kPickPixels, y - kPickPixels);
    const QPointF c2 = view.m_pTransform->ScreenToWorld(x + kPickPixels, y + kPickPixels);
    ClearQueryMarks(results);
    results.MarkQueriesInBox(view.m_TarnoQueryOptions, {c1.x(), c1.y()}, {c2.x(), c2.y()}, false,
                             true, false);
    Redraw(view);
    // A click over no query keeps the mode so the user can click again. A hit leaves the mode
    // before the dialog opens.
    if (results.GetMarkedQuerySurfaces(view.m_TarnoQueryOptions).empty())
        return;
    view.GetLumiscopeDoc()->SetMouseMode(5010);
    GraphMarkedQueries(view, results);
}

// The surface the window's query that follows the mouse is on; null for none.
const CSlipSurface *FollowingQuerySurface(const CTarnoResults &results,
                                          const CTarnoQueryOptions &options)
{
    // Searching from -1 finds the first temporary query; its surface is the one under the options'
    // current method.
    const int i = results.NextQuery(options, -1, SlopeCode::kQueryTemporary);
    return i < 0 ? nullptr : results.GetQueries()[std::size_t(i)].GetSurface(options.GetMethod());
}

// As the mouse moves in the add-query mode, a query follows it on the surface nearest to it,
// with its factor of safety written beside it while "Text during Query" is on; the window is
// drawn again only when that surface changes.
void OnAddQueryMove(CLumiscopeView &view, CTarnoResults &results, int x, int y)
{
    const CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
    // The surface is compared by address before and after the call, so a move that stays on the
    // same surface does not redraw.
    const CSlipSurface *before = FollowingQuerySurface(results, options);
    const QPointF world = view.m_pTransform->ScreenToWorld(x, y);
    CGeoPoint location;
    bool ok = true;
    results.AddQueryAt(options, {world.x(), world.y()}, location, true, ok);
    if (FollowingQuerySurface(results, options) != before)
        Redraw(view);
}

// Results of wedge systems alone: in the add-query mode the wedge system nearest to the mouse
// follows it and a click queries it; in the slice-query mode a click picks the wedge under it of
// a queried system and shows its data.
void OnWedgeModeEvent(CLumiscopeView &view, CTarnoWedgeSet &wedges, int mode, int code, int x,
                      int y)
{
    // Only mouse moves and left-button presses are handled. The move flag tells AddNearestQuery
    // which of the two it is getting.
    const bool move = code == resultsview::kMouseMove;
    if (!move && code != resultsview::kLeftButtonDown)
        return;
    const QPointF world = view.m_pTransform->ScreenToWorld(x, y);
    if (mode == kAddQueryMode) {
        CGeoPoint nearest;
        wedges.AddNearestQuery({world.x(), world.y()}, nearest, move);
    } else if (mode == kSliceQueryMode && !move) {
        // In the slice-query mode a move does nothing; after a click's pick the option roll-ups
        // are updated. Events in other modes are ignored here.
        wedges.PickWedge({world.x(), world.y()});
        view.UpdateOptionRollups();
    }
}

// The context menu's Graph Query: the query under the menu is graphed alone.
void GraphSelectedQuery(CLumiscopeView &view, CTarnoResults &results)
{
    // Marks are cleared first, so only what CommitSelection(true) marks is graphed. With no marked
    // surface under the view's options, no dialog opens.
    ClearQueryMarks(results);
    results.CommitSelection(true);
    Redraw(view);
    if (!results.GetMarkedQuerySurfaces(view.m_TarnoQueryOptions).empty())
        GraphMarkedQueries(view, results);
}

bool HasProbChart(const CLumiscopeDoc *document, int kind)
{
    // A null document or missing probability results gives false. The percent-of-range kind needs
    // variablesFS; every other kind needs sampled.
    const CProbResults *prob = document ? document->GetProbResults() : nullptr;
    if (!prob)
        return false;
    return kind == SlopeCode::kProbPercentOfRange ? !prob->variablesFS.empty()
                                                  : !prob->sampled.empty();
}

int ProbChartKind(int command)
{
    // Any id other than the four plot commands gives 0, which HasProbChart treats like the
    // non-sensitivity kinds.
    switch (command) {
    case kScatterPlot:
        return SlopeCode::kProbScatter;
    case kCumulativePlot:
        return SlopeCode::kProbCumulative;
    case kHistogramPlot:
        return SlopeCode::kProbHistogram;
    case kSensitivityPlot:
        return SlopeCode::kProbPercentOfRange;
    default:
        return 0;
    }
}

void OnSupportForceOptions(CLumiscopeView &view, const CTarnoResults &results)
{
    // Results without anchor forces get only the message; no setting changes.
    if (!results.HasAnchorForces()) {
        QBX_MessageBox(QStringLiteral("You must re-compute this file to see Anchor Forces\n(this "
                                      "file was computed with version 3 of Tarno\nwhich did not "
                                      "output anchor forces)"));
        return;
    }
    // The settings and the shown flag are kept so a cancel can restore them. The forces are shown
    // while the dialog is open.
    const CSupportValueSettings kept = view.m_SupportForceSettings;
    const bool keptShown = view.m_bShowSupportForces;
    view.m_bShowSupportForces = true;
    // The forces are drawn in the liners' style, the one the dialog edits.
    view.m_SupportForceSettings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
    Redraw(view);
    // The context points at the view's own settings and redraws on each change, so edits show at
    // once and stay as edited on OK.
    CShowValuesContext context;
    context.settings = &view.m_SupportForceSettings;
    context.repaint = [&view] { Redraw(view); };
    CSupportForceOptionsDlg dialog(&view);
    dialog.SetDefaultsKey(CLumiscopeDoc::BuildSettingsKey(settingskeys::kShowValuesSettings));
    dialog.SetContext(context);
    if (CDoModal::Run(dialog) != CDoModal::kOk) {
        view.m_SupportForceSettings = kept;
        view.m_bShowSupportForces = keptShown;
    }
    Redraw(view);
}

// Delete Query's mode: a click marks or unmarks the window's queries under it, "*" marks them
// all, Enter deletes the marked ones and Escape unmarks them and ends the mode.
void OnDeleteQueryEvent(CLumiscopeView &view, CTarnoResults &results, int code, int x, int y)
{
    // Marking, unmarking and deleting touch only queries carrying this window's owner key.
    const int key = view.m_TarnoQueryOptions.GetOwnerKey();
    switch (code) {
    case resultsview::kLeftButtonDown: {
        QPointF a, b;
        // The transform gives the pick window around the click, whose corners feed
        // MarkQueriesInBox.
        view.m_pTransform->GetPickWindow(QPoint(x, y), a, b);
        results.MarkQueriesInBox(view.m_TarnoQueryOptions, {a.x(), a.y()}, {b.x(), b.y()}, true,
                                 false, true);
        break;
    }
    case resultsview::kAsterixKey:
        results.MarkViewQueries(key, true);
        break;
    case resultsview::kEnterKey:
        results.RemoveMarkedViewQueries(key);
        break;
    case resultsview::kEscapeKey:
        results.MarkViewQueries(key, false);
        if (CLumiscopeDoc *document = view.GetLumiscopeDoc())
            document->SetMouseMode(5010);
        break;
    default:
        // Any other code returns without a redraw.
        return;
    }
    Redraw(view);
}

void OnDeleteQueryMode(CLumiscopeView &view, CTarnoResults *results)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    // The marks start afresh in the mode and go with it.
    if (results)
        results->MarkViewQueries(view.m_TarnoQueryOptions.GetOwnerKey(), false);
    // A toggle: choosing Delete Query while in its mode sets 5010, otherwise the mode is entered.
    document->SetMouseMode(document->GetMouseMode() == kDeleteQueryMode ? 5010 : kDeleteQueryMode);
}

// The context menu's Delete Query: the window's query under the menu goes; queries marked for
// something else stay.
void OnDeleteSelectedQuery(CTarnoResults &results, int key)
{
    // Only entries with the query flag set are removed, so a selected global minimum stays. A
    // selected query of another window also stays because its owner key differs.
    std::erase_if(results.Queries(), [key](const CSlipSurfaceQuery &q) {
        return q.selected && q.query && q.ownerKey == key;
    });
}

// The context menu's Delete Query on wedge systems held alone: the query under the menu goes; the
// queries another command marked stay.
void OnDeleteSelectedWedgeQuery(CTarnoWedgeSet &wedges)
{
    // Removes the selected query entries, then clears the selection so nothing stays selected
    // afterwards.
    std::erase_if(wedges.queries,
                  [](const CTarnoWedgeEntry &entry) { return entry.selected && entry.query; });
    wedges.ClearSelected();
}

bool HasSelectedWedgeQuery(const CTarnoWedgeSet *wedges)
{
    // A null set, or a set with no selected query entry, gives false.
    if (!wedges)
        return false;
    for (const CTarnoWedgeEntry &entry : wedges->queries)
        if (entry.selected && entry.query)
            return true;
    return false;
}

// The context menu's Graph Query on wedge systems held alone: the query under the menu is marked
// alone and, once the user has chosen the quantities, its slice data are graphed. The choice
// offers the slope data titles; copying and exporting from it need slip-surface results.
void GraphSelectedWedgeQuery(CLumiscopeView &view, CTarnoWedgeSet &wedges)
{
    // Marking comes first; if nothing is marked afterwards, no dialog opens.
    wedges.MarkQueriedWedges(false, true);
    wedges.MarkSelected();
    if (wedges.CountMarked() == 0)
        return;
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    CSliceChartRequest request;
    // The dialog offers the quantities by their titles, which carry no unit.
    CTarnoResults titles;
    // The dialog gets no document and an empty results object. Only its four choice fields are set
    // on the request here.
    CGraphSliceDataDlg dialog(&view);
    dialog.m_results = &titles;
    dialog.m_options = &view.m_TarnoQueryOptions;
    dialog.Open();
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    const CGraphSliceDataDlg::Choices choices = dialog.GetChoices();
    request.primary = choices.primary;
    request.secondary = choices.secondary;
    request.axis = choices.axis;
    request.useSecondary = choices.useSecondary;
    document->OpenSliceDataChart(request);
}

// "Method": the method item's text is the name of the analysis method, "&" kept as text.
void UpdateMethodItem(const CTarnoResults *results, const CTarnoQueryOptions &options,
                      QBX_CommandUI &command)
{
    // The offset from kFirstMethod is the method index. With three methods, ids from
    // kFirstMethod+3 upwards are disabled and unchecked, and the radio mark sits on the view's
    // method.
    const int method = command.id - kFirstMethod;
    const bool held = results && method < results->GetNumMethods();
    command.Enable(held);
    command.SetRadio(held && options.GetMethod() == method);
    if (held) {
        QString name = results->GetMethodName(method);
        // Doubling each & keeps it as text, so a name such as "A&B" shows as written instead of
        // marking B as a mnemonic.
        command.SetText(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
}

// Several valid circles at the centre a query lands on: the user picks the one to query in the
// "Multiple circles at this location" dialog over the window.
void InstallCircleChooser(CLumiscopeView &view, CTarnoResults *results)
{
    if (!results)
        return;
    // The chooser is installed again before each command and mode event. If the window is gone
    // when the results call the chooser, the QPointer passes null as the dialog's window.
    const QPointer<CLumiscopeView> owner(&view);
    results->SetCircleChooser([owner](const std::vector<const CSlipSurface *> &circles) {
        return CMultipleCirclesDlg::Choose(circles, owner.data());
    });
}

class CSlopeCommandHandler : public CResultsViewCommandHandler
{
public:
    bool OnCommand(CLumiscopeView &view, int id) override
    {
        // Ids outside the slope set return false so other handlers can take them. A slope id on a
        // document with no slope results is taken and ignored.
        if (!IsSlopeCommand(id))
            return false;
        CLumiscopeDoc *document = view.GetLumiscopeDoc();
        if (!HasSlopeResults(document))
            return true;
        view.m_bInContextMenu = false;
        CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
        CTarnoResults *results = document->GetSlopeSurfaces();
        InstallCircleChooser(view, results);
        // An index the results do not hold changes nothing but still redraws; for example, with
        // two methods kFirstMethod+2 is ignored.
        if (id >= kFirstMethod && id <= kLastMethod) {
            if (results && id - kFirstMethod < results->GetNumMethods())
                options.SetMethod(id - kFirstMethod);
            Redraw(view);
            return true;
        }
        // Toggles and the query edits break to the redraw at the end. Dialogs, mode switches and
        // charts return at once and leave any redraw to their own code.
        switch (id) {
        case kMinimumSurfaces:
            options.SetMinimumSurfaces(!options.IsMinimumSurfaces());
            break;
        case kAllSurfaces:
            options.SetAllSurfaces(!options.IsAllSurfaces());
            break;
        case kGlobalMinimum:
            options.SetGlobalMinimum(!options.IsGlobalMinimum());
            break;
        case kAllWedgeSystems:
            options.SetAllWedgeSystems(!options.IsAllWedgeSystems());
            break;
        case kGlobalMinimumWedgeSystem:
            options.SetShowGlobalMinimumWedgeSystem(!options.IsShowGlobalMinimumWedgeSystem());
            break;
        case kShowSlices:
        case kShowSlicesPopup:
            options.SetShowSlices(!options.IsShowSlices());
            break;
        case kShowLineOfThrust:
        case kShowLineOfThrustPopup:
            options.SetShowLineOfThrust(!options.IsShowLineOfThrust());
            break;
        case kQueryInvalidSurfaces:
            if (results)
                results->SetQueryInvalidSurfaces(!results->IsQueryInvalidSurfaces());
            // Returns without a redraw.
            return true;
        case kTextDuringQuery:
            // The text of a query that follows the mouse shows or goes at once.
            if (results)
                results->SetTextDuringQuery(!results->IsTextDuringQuery());
            break;
        case kFilterSurfaces:
            if (results)
                OnFilterSurfaces(view, *results);
            return true;
        case kExportRawData:
            if (results)
                OnExportRawData(view, *results);
            return true;
        case kGraphSFAlongSlope:
            OnGraphSFAlongSlope(view);
            return true;
        case kContourOptions:
            view.ShowTarnoContourOptions();
            return true;
        case kDisplayOptions:
            view.ShowTarnoDisplayOptions();
            return true;
        case kSupportForceOptions:
            if (results)
                OnSupportForceOptions(view, *results);
            return true;
        case kQuerySliceData:
            view.ShowSliceDataPanel();
            // The slice-data panel is shown before the mode is set.
            document->SetMouseMode(kSliceQueryMode);
            return true;
        case kAddQuery:
            // A toggle like Delete Query's: in the mode it sets 5010, otherwise it enters the
            // add-query mode.
            document->SetMouseMode(document->GetMouseMode() == kAddQueryMode ? 5010
                                                                             : kAddQueryMode);
            return true;
        case kGraphQuery:
            if (results)
                OnGraphQuery(view, *results);
            return true;
        case kScatterPlot:
        case kCumulativePlot:
        case kHistogramPlot:
        case kSensitivityPlot:
            document->OpenProbChart(ProbChartKind(id));
            return true;
        case kDeleteQuery:
            OnDeleteQueryMode(view, results);
            break;
        case kAddQueryPopup:
            if (results)
                results->ReaddSelectedQueries(options, false);
            break;
        case kDeleteQueryPopup:
            if (results)
                OnDeleteSelectedQuery(*results, options.GetOwnerKey());
            else if (CTarnoWedgeSet *wedges = document->GetSlopeWedges())
                OnDeleteSelectedWedgeQuery(*wedges);
            break;
        case kGraphQueryPopup:
            if (results)
                GraphSelectedQuery(view, *results);
            else if (CTarnoWedgeSet *wedges = document->GetSlopeWedges())
                GraphSelectedWedgeQuery(view, *wedges);
            return true;
        case kAddQueryAndGraph:
            // The surface under the menu becomes a query of the window, and is graphed.
            if (results) {
                // The re-add runs before GraphSelectedQuery, which then clears marks and commits
                // the selection.
                results->ReaddSelectedQueries(options, true);
                GraphSelectedQuery(view, *results);
            }
            return true;
        default:
            return true;
        }
        // Reached by the toggles, Text during Query, Delete Query and the Add and Delete Query
        // popups.
        Redraw(view);
        return true;
    }

    bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) override
    {
        if (!IsSlopeCommand(command.id))
            return false;
        const CLumiscopeDoc *document = view.GetLumiscopeDoc();
        const CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
        // True whenever the document holds wedge systems, with or without slip surfaces.
        const bool wedges = document && document->HasSlopeWedges();
        // Wedge systems are queried and picked where no slip surfaces are.
        const bool wedgesAlone = wedges && !results;
        const CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
        if (command.id >= kFirstMethod && command.id <= kLastMethod) {
            UpdateMethodItem(results, options, command);
            return true;
        }
        switch (command.id) {
        case kMinimumSurfaces:
            // Minimum surfaces need at least one grid in the results.
            command.Enable(results && results->GetNumGrids() > 0);
            command.SetCheck(results && options.IsMinimumSurfaces());
            break;
        case kAllSurfaces:
            command.Enable(results != nullptr);
            command.SetCheck(results && options.IsAllSurfaces());
            break;
        case kGlobalMinimum:
            command.Enable(results != nullptr);
            command.SetCheck(results && options.IsGlobalMinimum());
            break;
        case kAllWedgeSystems:
            command.Enable(wedges);
            command.SetCheck(wedges && options.IsAllWedgeSystems());
            break;
        case kGlobalMinimumWedgeSystem:
            command.Enable(wedges);
            command.SetCheck(wedges && options.IsShowGlobalMinimumWedgeSystem());
            break;
        case kShowSlices:
        case kShowSlicesPopup:
            command.Enable(results && results->IsSliceDataAvailable());
            command.SetCheck(results && options.IsShowSlices());
            break;
        case kShowLineOfThrust:
        case kShowLineOfThrustPopup:
            command.Enable(results && results->HasLineOfThrust(options.GetMethod()));
            command.SetCheck(results && options.IsShowLineOfThrust());
            break;
        case kQueryInvalidSurfaces:
            command.Enable(results != nullptr);
            command.SetCheck(results && results->IsQueryInvalidSurfaces());
            break;
        case kTextDuringQuery:
            command.Enable(results != nullptr);
            command.SetCheck(results && results->IsTextDuringQuery());
            break;
        case kFilterSurfaces:
        case kExportRawData:
        case kSupportForceOptions:
            command.Enable(results != nullptr);
            break;
        case kQuerySliceData:
            // Enabled when slice data exist or when wedges are alone; checked while the document
            // is in the slice-query mode.
            command.Enable((results && results->IsSliceDataAvailable()) || wedgesAlone);
            command.SetCheck((results || wedgesAlone)
                             && document->GetMouseMode() == kSliceQueryMode);
            break;
        case kAddQuery:
            command.Enable(results || wedgesAlone);
            command.SetCheck((results || wedgesAlone) && document->GetMouseMode() == kAddQueryMode);
            break;
        case kDeleteQuery:
            command.Enable(results != nullptr);
            command.SetCheck(results && document->GetMouseMode() == kDeleteQueryMode);
            break;
        case kAddQueryPopup:
            command.Enable(results != nullptr);
            break;
        case kDeleteQueryPopup:
            // With slip surfaces this depends only on no global minimum being selected; without
            // them it needs a selected wedge query.
            command.Enable(results
                               ? results->NoGlobalMinimumSelected()
                               : wedgesAlone && HasSelectedWedgeQuery(document->GetSlopeWedges()));
            break;
        case kGraphQueryPopup:
            command.Enable(results
                               ? results->IsSliceDataAvailable()
                               : wedgesAlone && HasSelectedWedgeQuery(document->GetSlopeWedges()));
            break;
        case kAddQueryAndGraph:
            command.Enable(results && results->IsSliceDataAvailable());
            break;
        case kGraphSFAlongSlope:
        case kContourOptions:
        case kDisplayOptions:
            command.Enable(HasSlopeResults(document));
            break;
        case kGraphQuery:
            command.Enable(results && results->IsSliceDataAvailable());
            command.SetCheck(results && document->GetMouseMode() == kGraphQueryMode);
            break;
        case kScatterPlot:
        case kCumulativePlot:
        case kHistogramPlot:
        case kSensitivityPlot:
            // Each plot is enabled from the data that its chart kind needs.
            command.Enable(HasProbChart(document, ProbChartKind(command.id)));
            break;
        default:
            break;
        }
        return true;
    }

    // A click of the slice-query mode picks the slice under it and shows its data; a click of
    // the add-query mode queries the surface nearest to it; a click of the graph-query mode
    // graphs the queries under it. Escape ends each of them.
    bool OnModeEvent(CLumiscopeView &view, int mode, int code, int x, int y) override
    {
        // The same four modes as TakesMode; any other mode is left to the next handler.
        if (mode != kSliceQueryMode && mode != kAddQueryMode && mode != kGraphQueryMode
            && mode != kDeleteQueryMode)
            return false;
        CLumiscopeDoc *document = view.GetLumiscopeDoc();
        CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
        InstallCircleChooser(view, results);
        // The delete mode handles all its own codes. Without results or a transform, only Escape
        // does anything, and it ends the mode.
        if (mode == kDeleteQueryMode) {
            if (results && view.m_pTransform)
                OnDeleteQueryEvent(view, *results, code, x, y);
            else if (document && code == resultsview::kEscapeKey)
                document->SetMouseMode(5010);
            return true;
        }
        // Escape is checked before the transform, so the other modes can be left even without one.
        if (code == resultsview::kEscapeKey) {
            if (document)
                document->SetMouseMode(5010);
            return true;
        }
        if (!view.m_pTransform)
            return true;
        // Without slip surfaces the events go to the wedge set when there is one; otherwise they
        // are taken and dropped.
        if (!results) {
            if (CTarnoWedgeSet *wedges = document ? document->GetSlopeWedges() : nullptr)
                OnWedgeModeEvent(view, *wedges, mode, code, x, y);
            return true;
        }
        // Moves matter only in the add-query mode; after this step, only left-button presses do
        // anything.
        if (mode == kAddQueryMode && code == resultsview::kMouseMove) {
            OnAddQueryMove(view, *results, x, y);
            return true;
        }
        if (code != resultsview::kLeftButtonDown)
            return true;
        const QPointF world = view.m_pTransform->ScreenToWorld(x, y);
        if (mode == kGraphQueryMode) {
            // The graph-query click works from the screen point because it builds its own pick
            // box.
            OnGraphQueryClick(view, *results, x, y);
            return true;
        }
        if (mode == kSliceQueryMode) {
            // After a slice pick the option roll-ups are updated; both branches end with a redraw.
            results->PickSlice({world.x(), world.y()}, view.m_TarnoQueryOptions);
            view.UpdateOptionRollups();
        } else {
            CGeoPoint location;
            bool ok = true;
            // The same call as the mouse-move path, with the flag false for a click.
            results->AddQueryAt(view.m_TarnoQueryOptions, {world.x(), world.y()}, location, false,
                                ok);
        }
        Redraw(view);
        return true;
    }

    bool TakesMode(int mode) const override
    {
        // Must list the same modes as OnModeEvent's filter.
        return mode == kSliceQueryMode || mode == kAddQueryMode || mode == kGraphQueryMode
            || mode == kDeleteQueryMode;
    }

private:
    static bool IsSlopeCommand(int id)
    {
        // The method range plus this list must cover every case of OnCommand and OnUpdateCommand.
        // An id missing here never reaches either method.
        if (id >= kFirstMethod && id <= kLastMethod)
            return true;
        switch (id) {
        case kMinimumSurfaces:
        case kAllSurfaces:
        case kShowSlices:
        case kGlobalMinimum:
        case kFilterSurfaces:
        case kAllWedgeSystems:
        case kGlobalMinimumWedgeSystem:
        case kGraphSFAlongSlope:
        case kContourOptions:
        case kDisplayOptions:
        case kQueryInvalidSurfaces:
        case kExportRawData:
        case kTextDuringQuery:
        case kShowLineOfThrust:
        case kShowSlicesPopup:
        case kShowLineOfThrustPopup:
        case kSupportForceOptions:
        case kQuerySliceData:
        case kAddQuery:
        case kGraphQuery:
        case kScatterPlot:
        case kCumulativePlot:
        case kHistogramPlot:
        case kSensitivityPlot:
        case kDeleteQuery:
        case kAddQueryPopup:
        case kDeleteQueryPopup:
        case kGraphQueryPopup:
        case kAddQueryAndGraph:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void InstallSlopeCommands()
{
    // The handler is a function-local static that lives until exit; each call registers the same
    // object again.
    static CSlopeCommandHandler handler;
    resultsview::AddCommandHandler(&handler);
}

bool HasSlopeResults(const CLumiscopeDoc *document)
{
    // Either kind of slope result counts; a null document gives false.
    return document && (document->HasSlopeSurfaces() || document->HasSlopeWedges());
}

void ShowSlopeMenu(QMenu *menu, const CLumiscopeDoc *document)
{
    if (!menu)
        return;
    const QString title = QString::fromLatin1(kSlopeMenuTitle);
    const CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
    const int methods = results ? results->GetNumMethods() : 0;
    // Only top-level actions whose submenu title matches kSlopeMenuTitle are touched. The whole
    // slope menu is hidden when the document has no slope results.
    for (QAction *action : menu->actions()) {
        if (!action->menu() || action->menu()->title() != title)
            continue;
        action->setVisible(HasSlopeResults(document));
        for (QAction *item : action->menu()->actions()) {
            QMenu *sub = item->menu();
            // The method submenu is recognised by its first action's command id being
            // kFirstMethod, not by its title.
            if (!sub || sub->actions().isEmpty()
                || CommandIdOfAction(sub->actions().front()) != kFirstMethod)
                continue;
            // With two methods, the submenu shows kFirstMethod and kFirstMethod+1 and hides the
            // rest. With no slip surfaces, methods is 0 and the submenu item itself is hidden.
            item->setVisible(methods > 0);
            for (QAction *method : sub->actions())
                method->setVisible(CommandIdOfAction(method) - kFirstMethod < methods);
        }
    }
}

} // namespace slopecommands
