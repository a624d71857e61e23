// The main road end to end: the application's own windows (main frame, child frame with its
// stage tabs, quantity combo, menus) opening generated models on the offscreen platform. The
// fixture starts the program, answers its file dialog and its questions, and snapshots the
// files a test gives it so that nothing outside the temporary folder is seen to change.
#pragma once

#include "dialogs/file_error_dlg.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "shell/lumiscope_app.h"
#include "widgets/file_dialog.h"

#include "recording_paint_device.h"
#include "temp_environment.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CLumiscopeDoc;
class CLumiscopeView;
class CMainFrame;
class CMaterialQuery;
class CMeasure;
class CZivavevView;
class QAction;
class QKeySequence;
class QMenu;
class QToolButton;

namespace mainroad {

// The example tunnel at test size: a circular opening of radius 5 m in a 100 m square, six-noded
// triangles, vertical stress p = 10 MPa, horizontal k p with k = 0.5, three stages (in situ,
// excavated, excavated with the field 1.5 times larger), a material boundary around the opening.
constexpr double kP = 10;
constexpr double kK = 0.5;
constexpr double kRadius = 5;
constexpr double kHalfWidth = 50;
constexpr int kStages = 3;
fixtures::FixtureBuilder KirschTunnel(int elements = 3000);

// What a file looked like: size, modification time and a digest of its bytes.
struct FileState
{
    qint64 size = 0;
    QDateTime modified;
    QByteArray digest;
    friend bool operator==(const FileState &, const FileState &) = default;
};
// Every regular file below the folder (recursively), by path.
std::map<QString, FileState> SnapshotFolder(const QString &folder);
// The sizes of the files below the folder (recursively; hidden ones not counted), added up.
qint64 FolderBytes(const QString &folder);

// Writes the fixture into the folder (a failure fails the test).
fixtures::FixtureResult SmallTunnel(fixtures::FixtureBuilder builder, const QString &folder);
QByteArray ReadAll(const QString &path);
// Rewrites the file, keeping its modification time (results stay newer than a model).
bool RewriteKeepingDate(const QString &path, const QByteArray &bytes);
// The small tunnel's model file, its text changed by edit (dated as before).
QString EditedModel(const QString &folder, const std::function<QByteArray(QByteArray)> &edit);

// Every action of the menu and its sub-menus whose command id is id; null when none.
QAction *FindCommandAction(QMenu *menu, int id);
// The actions from the menu's item down to the command's item (popups, then the item); empty
// when the menu does not hold the command.
QList<QAction *> CommandActionPath(QMenu *menu, int id);

// An item of a pop-up as it showed: command id (0 for a separator or a sub-menu), text and state.
struct PopupItem
{
    int id = 0;
    QString text;
    bool enabled = false;
    bool checked = false;
};
struct PopupShown
{
    bool shown = false;
    QString title;
    std::vector<PopupItem> items; // the pop-up's own items (sub-menus by their title, id 0)
    // The state of the item with the id; a default item (id 0) when the pop-up lacks it.
    PopupItem Item(int id) const;
    std::vector<int> Ids() const;
};
// Presses the right button on the widget at the client point, as a user does, and reads the
// pop-up that opens; it is closed without a choice. While it shows, whileShown runs.
PopupShown RightClickAndRead(QWidget *widget, QPoint point,
                             const std::function<void()> &whileShown = {});
// Rests the mouse on the widget at the client point, as a user does, and reads the data tip that
// shows; empty when none shows.
QString TipShownAt(QWidget *widget, QPoint point);
// Presses the right button on the widget at the client point and chooses the command from the
// pop-up (and the pop-ups below it) with the mouse; false when no pop-up led to it.
bool ChooseFromContextMenu(QWidget *widget, QPoint point, int id);

// Opens the tool button's drop-down menu as a user does, with a click on its arrow, and closes it
// again without a choice.
void OpenToolButtonDropDown(QToolButton *button);

// The document's finished material queries, in the entity manager's order.
std::vector<CMaterialQuery *> FinishedQueries(CLumiscopeDoc &doc);
// The document's drawing tools of the kind, in the entity manager's order.
std::vector<CMeasure *> ToolsOfKind(CLumiscopeDoc &doc, int kind);
// A finished query of the view from a to b, sampled at its two ends; null when none was made.
CMaterialQuery *AddTwoPointQuery(CLumiscopeView &view, QPointF a, QPointF b);
// Where a user finds the tunnel's installed support, in model coordinates: near the outer end of a
// bolt, clear of the lined opening, and on the lined opening halfway across the widest gap
// between the bolts, whose angle from the x axis is gapMiddle (radians).
struct SupportSpots
{
    bool found = false; // false (with a test failure saying why) when the bolts are not there
    QPointF onBolt;
    QPointF onLiner;
    double gapMiddle = 0;
};
SupportSpots FindSupportSpots(CLumiscopeDoc &doc);
// The middle of the element of the mesh's joint ring whose angle from the x axis is nearest the
// angle (radians), in model coordinates.
QPointF OnJointRing(const fixtures::FixtureMesh &mesh, double angle);
// The document's chart windows.
int ChartWindowCount(CLumiscopeDoc &doc);
// The texts the chart window's chart draws at the window's size, each with the box and the
// transform it was drawn with.
std::vector<testsupport::PaintCall> ChartTextsDrawn(const CZivavevView &chart);
// How far the point lies from the nearest of the mesh's nodes (a large value for none).
double DistanceToNearestNode(const fixtures::FixtureMesh &mesh, const std::vector<int> &nodes,
                             double x, double y);

// The quantity the window shows, worked out from a point's stress (compression positive).
using StressQuantity = std::function<double(const fixtures::Stress &)>;
double Sigma1Of(const fixtures::Stress &s);
double Sigma3Of(const fixtures::Stress &s);
// What the window must show at (x, y) in the stage, from the values the fixture wrote at the
// nodes (the closed-form field; the fixture writes no element step): the element of the stage
// that holds the point, its six-noded triangles cut into four at their midside nodes, and the
// straight blend of the three corners' values there. DBL_MAX where no element of the stage lies.
double ExpectedAt(const fixtures::FixtureResult &fx, int stage, double x, double y,
                  const StressQuantity &quantity);
// True when an element in the model at the stage uses the node (mesh index).
bool NodeInStage(const fixtures::FixtureResult &fx, int stage, int node);

class MainRoadTest : public TempEnvironment
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with an empty command line (main frame, menus, no window).
    CLumiscopeApp &StartApp();
    // File Open (Ctrl+O) with the dialog answering the path; the document opened, or null.
    CLumiscopeDoc *OpenThroughFileOpen(const QString &path);
    // Starts the program when it is not running, opens the path through File Open and returns the
    // results window it shows (null, with a test failure, when nothing opened); `doc` is the
    // document opened.
    CLumiscopeView *OpenResultsView(const QString &path, CLumiscopeDoc *&doc);
    // OpenResultsView, then View > Zoom All from the menu bar, so that the whole model fills the
    // window.
    CLumiscopeView *OpenZoomedResultsView(const QString &path, CLumiscopeDoc *&doc);
    // File > Export > Image... from the menu bar, the dialog answered with the enlargement factor
    // 2 and the file.
    void ExportImageAtTwiceTheSize(const QString &file);
    int FrameCount() const;
    CMainFrame *MainFrame() const;
    // The command's action in the menu bar the main frame shows now; null when none.
    QAction *MenuAction(int id) const;

    // The user's ways to a command, through the real widgets. Each is false (with a test failure
    // saying why) when the way does not exist or the item is disabled.
    // Clicks the menu bar's title, then the popups down to the item.
    bool ChooseFromMenuWithMouse(int id);
    // Opens the menu bar's popup with Alt and its mnemonic, walks to the item with the arrow
    // keys (Right opens a popup) and presses Return.
    bool ChooseFromMenuWithKeys(int id);
    // Clicks the command's toolbar button.
    bool ClickToolButton(int id);
    // Opens the drop-down of the toolbar button by its arrow and clicks the command in it (and in
    // the popups below it).
    bool ChooseFromDropDown(int buttonId, int id);
    // Picks the quantity in the toolbar's combo: a click opens its list, the arrow keys walk to
    // the name and Return takes it.
    bool ChooseQuantityFromCombo(const QString &name);
    // Clicks the active results window's stage tab of the stage (counted from 1).
    bool ChooseStage(int stage);
    // Types the text into the command box and presses Enter there, as a user does at a prompt;
    // an empty text is Enter alone.
    void TypeInCommandBox(const QString &text);
    // Types the keys into the focus widget of the main window (the main window when none).
    void TypeKeys(const QKeySequence &keys);
    // Graph > Graph Bolt Data from the menu bar, then Select All and Graph Selected (its dialog
    // accepted) from the view's pop-up at the point, which lies off the model: the chart window of
    // all the bolts, or null when a step failed (with a test failure saying which).
    CZivavevView *GraphAllBolts(CLumiscopeView *view, QPoint empty);
    // Makes the main window the active window, as a user's click on it does.
    void ActivateMainWindow();
    // File > Exit from the menu bar, every "Save Drawing Tools" question answered with the button
    // (any other with No); the program is then started again, as a user does. The questions
    // about drawing tools that were asked.
    QStringList ExitAndStartAgain(QMessageBox::StandardButton answer);
    // Makes the window holding the view the active child window, as a user's click on it does.
    void ActivateWindowOf(QWidget *view);
    // Tools > Add Tool > Line and two clicks across the model at y = 12 (x from -20 to 20) in the
    // results window, then Escape: a drawing tool not yet saved. False (with a test failure) when
    // the model did not get the one line or the window's tools are not marked changed.
    bool AddUnsavedLine(CLumiscopeView *view);
    // Clicks the status bar's SNAP pane until snapping (of the active window's model) is as
    // wanted, as a user does: a model opens with snapping on.
    void SwitchSnapWithPane(bool on);
    // Every message and File Error question seen so far, joined.
    QString Said() const { return (messages + fileErrors).join("\n"); }
    // The toolbar button of the command, visible and enabled as the window's idle update leaves
    // it; null (with a test failure saying why) otherwise.
    QToolButton *ClickableToolButton(int id);

    std::unique_ptr<CLumiscopeApp> app;
    QStringList messages; // message boxes
    QStringList fileErrors; // File Error questions (answered Cancel)
    QStringList dialogAnswer; // what the file dialog chooses next
    int dialogShown = 0;

private:
    QBX_MessageHandler m_oldMessage;
    FileErrorHandler m_oldFileError;
    CKSFileDialog::Runner m_oldRunner;
};

// Runs the choice and answers the first modal dialog that comes up while it runs.
void AnswerModal(const std::function<void()> &choice, const std::function<void(QWidget *)> &answer);

} // namespace mainroad
