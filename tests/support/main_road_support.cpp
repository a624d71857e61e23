/*
 * Drives the application through its real user interface for tests, and computes the values those
 * tests expect. It writes fixture models, starts the application, and opens files through a
 * recording file-dialog runner. It then reaches commands with synthetic mouse and key events on
 * menus, context pop-ups, toolbar buttons, the quantity combo and the stage tabs. A pop-up or a
 * modal dialog runs its own event loop while the click that opened it is still blocked, so timers
 * (PopupWalker, PopupShowReader's filter, AnswerModal) act from inside that loop. SetUp swaps the
 * message, file-error and file-dialog handlers for recorders, and TearDown ends the application
 * before it restores them. The member helpers dereference app, so StartApp or OpenResultsView must
 * run first.
 */
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "fixtures/support_fixture.h"
#include "framework/view/view.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/entity_manager.h"
#include "platform/chart/chart_widget.h"
#include "platform/file_access.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "resources/command_table.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "shell/status_bar.h"
#include "shell/toolbar_manager.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/query_line_settings.h"
#include "views/results_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace mainroad {

// Returns the builder without writing it, so a caller can change any setting before SmallTunnel
// writes it to a folder. Only the opening takes the element count.
fixtures::FixtureBuilder KirschTunnel(int elements)
{
    fixtures::FixtureBuilder builder;
    builder.name("tunnel")
        .title("Circular tunnel in a biaxial stress field")
        .opening(fixtures::ElementKind::Tri6, elements, kRadius, kHalfWidth)
        .materialBoundary()
        .kirschField(kP, kK)
        .elastic(20000, 0.25)
        .stages(kStages, {1, 1, 1.5})
        .strength(4, 30);
    return builder;
}

// Records the size, modification time and SHA-1 of every file under the folder and its subfolders,
// hidden and system files included, keyed by full path. Comparing two snapshots shows which files
// a step created, changed or removed.
std::map<QString, FileState> SnapshotFolder(const QString &folder)
{
    std::map<QString, FileState> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A pipe or a device among the inputs is never opened: reading it could wait forever.
        if (!platform::StatFile(path).regular)
            continue;
        // The digest stays empty when the file cannot be opened. The size and the time are still
        // recorded, so an unreadable file still counts as present.
        FileState state;
        const QFileInfo info(path);
        state.size = info.size();
        state.modified = info.lastModified();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(&file);
            state.digest = hash.result();
        }
        files[path] = state;
    }
    return files;
}

// Sums the sizes of the files under the folder, recursively. Without QDir::Hidden, hidden files
// are not listed and so are not counted, unlike in SnapshotFolder.
qint64 FolderBytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

// A write failure is recorded as a non-fatal failure that carries the builder's error text. The
// result is still returned, so a caller that goes on must check ok itself.
fixtures::FixtureResult SmallTunnel(fixtures::FixtureBuilder builder, const QString &folder)
{
    const auto fx = builder.write(folder);
    EXPECT_TRUE(fx.ok) << fx.error.toStdString();
    return fx;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, which looks the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool RewriteKeepingDate(const QString &path, const QByteArray &bytes)
{
    // The date is read before the file is opened, because truncating and writing it would move the
    // date.
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    // Fails on an open failure or on a short write. In either case the file may already be
    // truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    // Closed before the date is set, so the flush of this handle cannot move the date again
    // afterwards.
    file.close();
    // Setting a file time needs an open file, so the file is opened a second time just for that.
    QFile dated(path);
    return dated.open(QIODevice::ReadWrite)
        && dated.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Writes a 600-element tunnel and passes the model file's bytes through edit. It then writes the
// result back under the old date and returns the model's path.
QString EditedModel(const QString &folder, const std::function<QByteArray(QByteArray)> &edit)
{
    const auto fx = SmallTunnel(KirschTunnel(600), folder);
    EXPECT_TRUE(RewriteKeepingDate(fx.modelFile, edit(ReadAll(fx.modelFile))));
    return fx.modelFile;
}

QAction *FindCommandAction(QMenu *menu, int id)
{
    // The last action of the path is the command's own item; the others are the submenu items
    // above it.
    const QList<QAction *> path = CommandActionPath(menu, id);
    return path.isEmpty() ? nullptr : path.last();
}

// Searches depth first, in menu order, so the first match wins. An item with a submenu is never
// matched by id itself; only its submenu is searched. For example, a command one submenu down
// gives {submenu's item, command's item}, and a command directly in the menu gives {its item}. A
// null menu gives an empty list.
QList<QAction *> CommandActionPath(QMenu *menu, int id)
{
    if (!menu)
        return {};
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            QList<QAction *> below = CommandActionPath(action->menu(), id);
            if (!below.isEmpty()) {
                below.prepend(action);
                return below;
            }
        } else if (CommandIdOfAction(action) == id) {
            return {action};
        }
    }
    return {};
}

PopupItem PopupShown::Item(int id) const
{
    // Returns a default PopupItem when no item has the id. Every submenu item is recorded with id
    // 0, so Item(0) finds the first of them.
    for (const PopupItem &item : items)
        if (item.id == id)
            return item;
    return {};
}

std::vector<int> PopupShown::Ids() const
{
    std::vector<int> ids;
    // Leaves out items with id 0, which include every submenu item.
    for (const PopupItem &item : items)
        if (item.id != 0)
            ids.push_back(item.id);
    return ids;
}

QString TipShownAt(QWidget *widget, QPoint point)
{
    // The mouse is moved and events are processed once. Then the top-level widgets are searched
    // for Qt's visible tooltip label, and an empty string is returned when there is none.
    QTest::mouseMove(widget, point);
    QApplication::processEvents();
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(shown);
        if (label && shown->objectName() == "qtooltip_label" && shown->isVisible())
            return label->text();
    }
    return {};
}

namespace {

// How long a right click may take to show its pop-up on a loaded machine: it may open after the
// press and the release have returned (from a queued event), not only while they run. The waits
// end as soon as the pop-up has been seen.
constexpr int kPopupWaitMs = 30000;

// The item of the open popup on the way to the command: the command's item or the popup below
// that holds it. Items are looked up once the popup is open: some are made as it opens.
QAction *NextOnTheWay(QMenu *popup, int id)
{
    const QList<QAction *> path = CommandActionPath(popup, id);
    // The first action of the path is the one to click in this popup. After it, the next popup
    // opens or the command runs.
    return path.isEmpty() ? nullptr : path.first();
}

// Walks the popups that open while it lives down to the command: a popup runs its own event
// loop, so a timer clicks, every 10 ms, the open popup's item on the way (a submenu's item opens
// the popup below). A popup that does not lead to an enabled item is closed once the timer has
// found none for more than the patience (in ticks of 10 ms).
class PopupWalker
{
public:
    PopupWalker(int id, int patienceTicks)
    {
        // The timer starts in the constructor, so it is already running when the blocking click
        // that opens the popup is sent.
        m_timer.setInterval(10);
        // The lambda captures this, which is why copying is deleted.
        QObject::connect(&m_timer, &QTimer::timeout, [this, id, patienceTicks] {
            auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Stays true once any popup has been open at a tick.
            m_seen = m_seen || popup;
            QAction *next = popup ? NextOnTheWay(popup, id) : nullptr;
            if (!next || !next->isEnabled()) {
                // Every tick without a usable item counts, including the ticks before any popup
                // opens, and the count is never reset. With a patience of 50, half a second of
                // waiting for the popup uses it up, and the first popup seen after that without an
                // enabled item is closed at once.
                if (++m_ticks > patienceTicks && popup)
                    popup->close();
                return;
            }
            const QPoint centre = popup->actionGeometry(next).center();
            // The mouse is moved onto the item before the click, as a real mouse would be.
            QTest::mouseMove(popup, centre);
            QTest::mouseClick(popup, Qt::LeftButton, {}, centre);
            // Only a click on an item without a submenu counts; a submenu item just opens the
            // popup below.
            m_chosen = m_chosen || !next->menu();
        });
        m_timer.start();
    }
    PopupWalker(const PopupWalker &) = delete;
    PopupWalker &operator=(const PopupWalker &) = delete;

    void Stop() { m_timer.stop(); }
    // Whether the command's item was clicked.
    bool Chosen() const { return m_chosen; }
    // Whether a popup was open at a tick.
    bool Seen() const { return m_seen; }

private:
    // A member, so the timer stops and disconnects when the walker goes out of scope.
    QTimer m_timer;
    int m_ticks = 0;
    bool m_chosen = false;
    bool m_seen = false;
};

// Reads the first pop-up menu that shows while it lives, at its Show event: its items are set
// before it shows, and a pop-up read then is read even when it is gone again before a timer could
// look at it.
class PopupShowReader : public QObject
{
public:
    // The filter is installed on the application, so it sees the events of every object. The
    // destructor removes it.
    PopupShowReader() { qApp->installEventFilter(this); }
    ~PopupShowReader() override { qApp->removeEventFilter(this); }
    PopupShowReader(const PopupShowReader &) = delete;
    PopupShowReader &operator=(const PopupShowReader &) = delete;

    // Filled once, from the first pop-up shown; later pop-ups leave it as it is.
    PopupShown shown;
    QPointer<QMenu> popup; // the pop-up read, while it lives

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Always returns false, so the filter never consumes the event and the pop-up still shows
        // normally.
        if (event->type() != QEvent::Show || shown.shown)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        // Only a menu shown as its own window counts, which is how a pop-up shows.
        if (!menu || !menu->isWindow())
            return false;
        popup = menu;
        shown.shown = true;
        shown.title = menu->title();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            PopupItem item;
            // A submenu item gets id 0, so Ids leaves it out and a test cannot mistake it for a
            // command.
            item.id = action->menu() ? 0 : CommandIdOfAction(action);
            item.text = action->text();
            item.enabled = action->isEnabled();
            // An item that is not checkable is recorded as unchecked, whatever its checked state.
            item.checked = action->isCheckable() && action->isChecked();
            shown.items.push_back(item);
        }
        return false;
    }
};

} // namespace

// The reader and the closer both exist before the press, because the pop-up's loop may start
// inside the press or the release. The closer's first tick after the Show ends the wait:
// whileShown runs and the pop-up is closed, or, when the pop-up has already gone, that is noted.
// The read copy is returned, with shown false when nothing opened.
PopupShown RightClickAndRead(QWidget *widget, QPoint point, const std::function<void()> &whileShown)
{
    PopupShowReader reader;
    // The pop-up runs its own event loop: a timer closes it from there, once it has shown (and
    // whileShown has run while it shows).
    bool done = false;
    // Set when the pop-up had been read but was no longer visible at the closer's tick, so
    // whileShown never ran.
    bool goneBeforeClosed = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Does nothing before the Show, and nothing after the first handled tick.
        if (!reader.shown.shown || done)
            return;
        QMenu *popup = reader.popup;
        if (popup && popup->isVisible()) {
            if (whileShown)
                whileShown();
            popup->close();
        } else {
            goneBeforeClosed = true;
        }
        done = true;
    });
    closer.start();
    QTest::mousePress(widget, Qt::RightButton, {}, point);
    QTest::mouseRelease(widget, Qt::RightButton, {}, point);
    // A non-fatal expectation, so a missing pop-up still returns what was read, with shown false.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kPopupWaitMs)) << "no pop-up opened";
    // What whileShown checks needs the pop-up open.
    EXPECT_FALSE(goneBeforeClosed && whileShown) << "the pop-up closed before it could be used";
    closer.stop();
    // Lets the closed pop-up's pending events finish before the caller goes on.
    QApplication::processEvents();
    return reader.shown;
}

bool ChooseFromContextMenu(QWidget *widget, QPoint point, int id)
{
    // A patience of 50 ticks of 10 ms: a pop-up that leads nowhere is closed after about half a
    // second.
    PopupWalker walker(id, 50);
    QTest::mousePress(widget, Qt::RightButton, {}, point);
    QTest::mouseRelease(widget, Qt::RightButton, {}, point);
    // Waits for the pop-up (it may open once the click has returned) until it has closed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return walker.Chosen() || (walker.Seen() && !QApplication::activePopupWidget()); },
        kPopupWaitMs))
        << "no pop-up opened, or it stayed open";
    walker.Stop();
    QApplication::processEvents();
    // False when the command's item was never clicked, including when the pop-up was closed for
    // having no enabled item.
    return walker.Chosen();
}

void MainRoadTest::SetUp()
{
    TempEnvironment::SetUp();
    // Every message box text is recorded in messages and answered No. The old handler is kept for
    // TearDown.
    m_oldMessage = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::No;
    });
    // Every file error is recorded in fileErrors and answered Cancel.
    m_oldFileError = SetFileErrorHandler([this](const QString &message) {
        fileErrors << message;
        return int(CFileErrorDlg::kCancel);
    });
    // Every file dialog is counted. The dialog takes dialogAnswer as the chosen files and is
    // accepted only when dialogAnswer is not empty, so with no answer set it is cancelled.
    m_oldRunner = CKSFileDialog::SetRunner([this](CKSFileDialog &, QStringList &chosen) {
        ++dialogShown;
        chosen = dialogAnswer;
        return !dialogAnswer.isEmpty();
    });
}

void MainRoadTest::TearDown()
{
    // The application is ended before the handlers are restored, so messages raised while its
    // windows close still go to the recorders rather than to real dialogs.
    if (app) {
        if (QMdiArea *area = app->GetMdiArea())
            area->closeAllSubWindows();
        // The closed windows and documents go now, with their application, not in a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app->ExitInstance();
        app.reset();
    }
    // Lock Zoom is one switch of the whole program, kept past its windows: the next test starts
    // with it off, as a new start of the program does.
    CViewTransform().SetLinkedViewSync(false);
    // Restored in the reverse order of SetUp.
    CKSFileDialog::SetRunner(m_oldRunner);
    SetFileErrorHandler(m_oldFileError);
    QBX_SetMessageHandler(m_oldMessage);
    TempEnvironment::TearDown();
}

CLumiscopeApp &MainRoadTest::StartApp()
{
    app = std::make_unique<CLumiscopeApp>();
    // Sets an empty command line before InitInstance. A failed InitInstance is only recorded, and
    // the application is kept and returned.
    app->SetCommandLine({});
    EXPECT_TRUE(app->InitInstance());
    return *app;
}

CLumiscopeView *MainRoadTest::OpenResultsView(const QString &path, CLumiscopeDoc *&doc)
{
    // Starts the application when no test started it, so a test may begin with this call.
    if (!app)
        StartApp();
    doc = OpenThroughFileOpen(path);
    EXPECT_NE(doc, nullptr) << Said().toStdString();
    CLumiscopeView *view
        = doc ? qobject_cast<CLumiscopeView *>(app->GetActiveResultsView()) : nullptr;
    QApplication::processEvents();
    return view;
}

CLumiscopeView *MainRoadTest::OpenZoomedResultsView(const QString &path, CLumiscopeDoc *&doc)
{
    CLumiscopeView *view = OpenResultsView(path, doc);
    if (!view)
        return nullptr;
    // Chosen through the menu bar, as a user would, rather than by calling the view.
    EXPECT_TRUE(ChooseFromMenuWithMouse(44003)); // zoom all
    QApplication::processEvents();
    return view;
}

void MainRoadTest::ExportImageAtTwiceTheSize(const QString &file)
{
    AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(exports::kExportImage)); },
                [&](QWidget *widget) {
                    // ASSERT inside the lambda returns only from the lambda. The dialog then stays
                    // open, and the failure is reported.
                    auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                    ASSERT_NE(dialog, nullptr);
                    auto *list = dialog->findChild<QComboBox *>("16067");
                    ASSERT_NE(list, nullptr);
                    list->setCurrentIndex(1);
                    // setCurrentIndex does not emit activated, which Qt emits only for a user's
                    // choice, so it is emitted by hand for whatever listens to it.
                    Q_EMIT list->activated(1);
                    dialog->selectFile(file);
                    static_cast<QDialog *>(dialog)->accept();
                });
}

CLumiscopeDoc *MainRoadTest::OpenThroughFileOpen(const QString &path)
{
    // The recording runner hands this path to the dialog that Ctrl+O opens. It is cleared straight
    // after, so a later dialog is cancelled.
    dialogAnswer = {path};
    const int shown = dialogShown;
    const int frames = FrameCount();
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_O));
    dialogAnswer.clear();
    EXPECT_EQ(dialogShown, shown + 1);
    // Success is judged by a new MDI frame. For example, one frame before and two after gives the
    // active view's document, while an error or a file that opens no frame gives null.
    if (FrameCount() == frames)
        return nullptr;
    QBX_View *view = app->GetActiveResultsView();
    return view ? dynamic_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
}

int MainRoadTest::FrameCount() const
{
    QMdiArea *area = app ? app->GetMdiArea() : nullptr;
    // Zero when the application or its MDI area does not exist.
    return area ? int(area->subWindowList().size()) : 0;
}

CMainFrame *MainRoadTest::MainFrame() const
{
    return app ? qobject_cast<CMainFrame *>(app->GetMainFrame()) : nullptr;
}

QAction *MainRoadTest::MenuAction(int id) const
{
    if (!app || !app->GetMainFrame())
        return nullptr;
    // Unlike MenuBarPathOpening, no popup is filled first, so items that a popup makes as it opens
    // are not found here.
    for (QAction *top : app->GetMainFrame()->menuBar()->actions())
        if (QAction *found = FindCommandAction(top->menu(), id))
            return found;
    return nullptr;
}

} // namespace mainroad

namespace mainroad {

namespace {

// The menu bar's title and the path below it to the command; empty when the bar has none.
QList<QAction *> MenuBarPath(QMenuBar *bar, int id)
{
    // The first top menu that leads to the command wins, and its title action becomes the first
    // entry of the path.
    for (QAction *top : bar->actions()) {
        QList<QAction *> below = CommandActionPath(top->menu(), id);
        if (!below.isEmpty()) {
            below.prepend(top);
            return below;
        }
    }
    return {};
}

// The path to an item a popup makes as it opens (the window list, recent files): the popups are
// filled as if opened, to learn which title to click.
QList<QAction *> MenuBarPathOpening(QMenuBar *bar, int id)
{
    QList<QAction *> path = MenuBarPath(bar, id);
    if (!path.isEmpty())
        return path;
    // aboutToShow is emitted on every top menu, and only when the plain search fails, so their
    // handlers add the items they make on opening.
    for (QAction *top : bar->actions())
        if (QMenu *menu = top->menu())
            Q_EMIT menu->aboutToShow();
    return MenuBarPath(bar, id);
}

// The popup the menu bar or a menu shows now; null when none.
QMenu *OpenPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The popup open after a click, waited for as long as a loaded machine may need; null when none
// opened.
QMenu *AwaitPopup()
{
    // The result of the wait is not used: whatever popup is open when the wait ends, or null after
    // the timeout, is returned.
    QTest::qWaitFor([] { return OpenPopup() != nullptr; }, kPopupWaitMs);
    return OpenPopup();
}

// What held the windows when a click opened no popup: the active window, a modal one and a popup
// of another kind, to tell a swallowed click from a slow one.
std::string WindowsAtTheClick()
{
    // Gives the class name and the quoted window title, or "none" for a null widget.
    auto name = [](const QWidget *w) {
        return w ? (QString::fromLatin1(w->metaObject()->className()) + " \"" + w->windowTitle()
                    + "\"")
                       .toStdString()
                 : std::string("none");
    };
    return "active window " + name(QApplication::activeWindow()) + ", modal "
        + name(QApplication::activeModalWidget()) + ", popup "
        + name(QApplication::activePopupWidget());
}

} // namespace

void MainRoadTest::ActivateWindowOf(QWidget *view)
{
    if (!app || !app->GetMdiArea())
        return;
    // Activates every sub-window that contains the view. A view outside every sub-window leaves
    // the active one as it is.
    for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList())
        if (window->isAncestorOf(view))
            app->GetMdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
}

void MainRoadTest::SwitchSnapWithPane(bool on)
{
    auto *view = app ? qobject_cast<CLumiscopeView *>(app->GetActiveResultsView()) : nullptr;
    // MainFrame() is dereferenced before the null checks, so an application must be running.
    CStatusPane *pane = MainFrame()->GetMainStatusBar()->GetPane(CMainFrame::kSnapPane);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(pane, nullptr);
    const CEntityManager &entities = view->GetLumiscopeDoc()->GetEntityManagerObject();
    auto isOn = [&] { return entities.GetSnapMode() == QBX_EntityManagerBase::kSnapMega; };
    // At most two clicks, each followed by event processing. A pane that does not reach the wanted
    // mode by then fails the assertion below instead of looping.
    for (int i = 0; i < 2 && isOn() != on; ++i) {
        QTest::mouseClick(pane, Qt::LeftButton, {}, pane->rect().center());
        QApplication::processEvents();
    }
    ASSERT_EQ(isOn(), on);
}

std::vector<CMaterialQuery *> FinishedQueries(CLumiscopeDoc &doc)
{
    std::vector<CMaterialQuery *> queries;
    CEntityManager &entities = doc.GetEntityManagerObject();
    // Queries are returned in the entity manager's order, so the newest one is last only if new
    // entities are appended.
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *q = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i));
            q && q->GetLevel() == CMaterialQuery::kFinishedLevel)
            queries.push_back(q);
    return queries;
}

std::vector<CMeasure *> ToolsOfKind(CLumiscopeDoc &doc, int kind)
{
    std::vector<CMeasure *> tools;
    CEntityManager &entities = doc.GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i));
            tool && tool->GetToolKind() == kind)
            tools.push_back(tool);
    return tools;
}

CMaterialQuery *AddTwoPointQuery(CLumiscopeView &view, QPointF a, QPointF b)
{
    CLumiscopeDoc *doc = view.GetLumiscopeDoc();
    if (!doc)
        return nullptr;
    // The count of finished queries before the new one, to tell whether finishing added a query.
    const std::size_t before = FinishedQueries(*doc).size();
    doc->SetFirstQueryPoint(a.x(), a.y());
    doc->AddQueryPoint(b.x(), b.y());
    // The second point is given twice, after the first point.
    doc->AddQueryPoint(b.x(), b.y());
    doc->SetQuerySampling(CQueryLineSettings::kAtEachVertex, 0);
    doc->SetPendingQueryOwner(&view);
    doc->FinishPendingQuery(true);
    view.RefreshQueryEntities();
    view.Invalidate(true);
    QApplication::processEvents();
    const std::vector<CMaterialQuery *> queries = FinishedQueries(*doc);
    // The new query is taken to be the last one. Null when finishing added no finished query.
    return queries.size() > before ? queries.back() : nullptr;
}

double DistanceToNearestNode(const fixtures::FixtureMesh &mesh, const std::vector<int> &nodes,
                             double x, double y)
{
    // Stays 1e300 when nodes is empty.
    double nearest = 1e300;
    for (const int node : nodes)
        nearest = std::min(nearest, std::hypot(x - mesh.node(node).x, y - mesh.node(node).y));
    return nearest;
}

double Sigma1Of(const fixtures::Stress &s)
{
    return fixtures::principalStresses(s).sigma1;
}

double Sigma3Of(const fixtures::Stress &s)
{
    return fixtures::principalStresses(s).sigma3;
}

// Interpolates the quantity linearly within the first active element that contains (x, y). A Tri6
// element is split into its three corner triangles and its middle triangle. Its node order is
// corner, midside, corner, midside, corner, midside, so the corners are n[0], n[2] and n[4].
// DBL_MAX means that no active element contains the point.
double ExpectedAt(const fixtures::FixtureResult &fx, int stage, double x, double y,
                  const StressQuantity &quantity)
{
    // Non-fatal: when the elements write different values at a node, the result takes those of the
    // first containing element.
    EXPECT_EQ(fx.setup.elementStep, 0.0) << "the elements write different values at a node";
    const fixtures::FixtureMesh &mesh = fx.mesh;
    EXPECT_TRUE(mesh.kind == fixtures::ElementKind::Tri3
                || mesh.kind == fixtures::ElementKind::Tri6);
    const fixtures::FieldSetup field = fx.stageField(stage);
    const auto valueAt = [&](int node) {
        const fixtures::Point &p = mesh.node(node);
        return quantity(fixtures::stressAt(field, p.x, p.y));
    };
    // Corner, midside, corner, ... as the model file lists them.
    const bool quadratic = mesh.kind == fixtures::ElementKind::Tri6;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        if (!fx.setup.elementActive(mesh, e, stage))
            continue;
        const int *n = mesh.elementNodes(e);
        std::vector<std::array<int, 3>> triangles;
        if (quadratic)
            triangles
                = {{n[0], n[1], n[5]}, {n[1], n[2], n[3]}, {n[5], n[3], n[4]}, {n[1], n[3], n[5]}};
        else
            triangles = {{n[0], n[1], n[2]}};
        for (const std::array<int, 3> &t : triangles) {
            const fixtures::Point &a = mesh.node(t[0]), &b = mesh.node(t[1]), &c = mesh.node(t[2]);
            // The weights are ratios of signed areas, so the orientation of the triangle does not
            // matter. For a(0,0), b(1,0), c(0,1) and the point (0.25, 0.25): area = 1, wa = 0.5625
            // − 0.0625 = 0.5, wb = 0.0625 + 0.1875 = 0.25 and wc = 0.25.
            const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            const double wa = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
            const double wb = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
            const double wc = 1 - wa - wb;
            // A point on an edge or a vertex, even after rounding, still counts as inside. It then
            // takes the first triangle that holds it.
            constexpr double kOnEdge = -1e-9;
            if (wa >= kOnEdge && wb >= kOnEdge && wc >= kOnEdge)
                return wa * valueAt(t[0]) + wb * valueAt(t[1]) + wc * valueAt(t[2]);
        }
    }
    return DBL_MAX;
}

bool NodeInStage(const fixtures::FixtureResult &fx, int stage, int node)
{
    // An active element that lists the node puts the node in the stage.
    const int perElement = fixtures::nodesPerElement(fx.mesh.kind);
    for (int e = 0; e < fx.mesh.elementCount(); ++e) {
        if (!fx.setup.elementActive(fx.mesh, e, stage))
            continue;
        const int *n = fx.mesh.elementNodes(e);
        if (std::find(n, n + perElement, node) != n + perElement)
            return true;
    }
    return false;
}

SupportSpots FindSupportSpots(CLumiscopeDoc &doc)
{
    SupportSpots spots;
    CEntityManager &entities = doc.GetEntityManagerObject();
    // GetList(9) is read as the bolts, as the messages say. The function returns early, with found
    // still false, on an empty list, on a non-polyline entity or on a polyline of fewer than two
    // vertices.
    EXPECT_GT(entities.GetListCount(9), 0) << "no bolts";
    if (entities.GetListCount(9) == 0)
        return spots;
    std::vector<double> angles;
    for (CEntity *entity : entities.GetList(9)) {
        const auto *bolt = dynamic_cast<const CPolyLine *>(entity);
        EXPECT_NE(bolt, nullptr) << "an entity of the bolts is no polyline";
        if (!bolt)
            return spots;
        EXPECT_GE(bolt->GetNumVertices(), 2);
        if (bolt->GetNumVertices() < 2)
            return spots;
        const CPolyVertex a = bolt->GetVertex(0), b = bolt->GetVertex(bolt->GetLastIndex());
        angles.push_back(std::atan2(a.y, a.x));
        // 90% of the way from the first vertex to the last. It is overwritten for each bolt, so
        // the last bolt in the list is the one kept.
        spots.onBolt = QPointF(a.x + 0.9 * (b.x - a.x), a.y + 0.9 * (b.y - a.y));
    }
    std::sort(angles.begin(), angles.end());
    // The first angle plus 2π closes the circle, so the gap between the last bolt and the first is
    // also measured. angles is not empty here, because an empty list returned earlier.
    angles.push_back(angles.front() + 2 * M_PI);
    double gap = 0;
    // Takes the middle of the widest gap, and the first of equal gaps. For bolts at 0, π/2 and π
    // the gaps are π/2, π/2 and π, so gapMiddle = 3π/2. A single bolt gives a gap of 2π, with its
    // middle opposite the bolt.
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        if (angles[i + 1] - angles[i] > gap) {
            gap = angles[i + 1] - angles[i];
            spots.gapMiddle = (angles[i] + angles[i + 1]) / 2;
        }
    spots.onLiner
        = QPointF(kRadius * std::cos(spots.gapMiddle), kRadius * std::sin(spots.gapMiddle));
    spots.found = true;
    return spots;
}

QPointF OnJointRing(const fixtures::FixtureMesh &mesh, double angle)
{
    const std::vector<int> ring = fixtures::jointNodes(mesh);
    EXPECT_GE(ring.size(), 8u) << "no joint ring";
    QPointF onJoint;
    double best = 1e300;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const fixtures::Point &a = mesh.node(ring[k]);
        // The modulo pairs the last node with the first, so the segment that closes the ring is
        // also tried.
        const fixtures::Point &b = mesh.node(ring[(k + 1) % ring.size()]);
        const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
        // remainder wraps the difference into [−π, π], so angles on either side of ±π compare
        // correctly.
        const double off = std::abs(std::remainder(std::atan2(y, x) - angle, 2 * M_PI));
        if (off < best) {
            best = off;
            onJoint = QPointF(x, y);
        }
    }
    // The midpoint of the segment closest in angle. (0, 0) when the ring is empty.
    return onJoint;
}

int ChartWindowCount(CLumiscopeDoc &doc)
{
    int charts = 0;
    for (QBX_View *v : doc.GetViews())
        charts += dynamic_cast<CZivavevView *>(v) != nullptr;
    return charts;
}

std::vector<testsupport::PaintCall> ChartTextsDrawn(const CZivavevView &chart)
{
    const QSize size = chart.GetChart()->size();
    testsupport::RecordingPaintDevice device(size.width(), size.height());
    QPainter painter(&device);
    // Draws the chart at its widget's size into a device that records each paint call.
    chart.GetChart()->DrawTo(painter, QRectF(QPointF(0, 0), size));
    // The painter is ended before the calls are read, so it no longer writes to the device.
    painter.end();
    return device.callsOf(testsupport::PaintCall::Kind::Text);
}

CZivavevView *MainRoadTest::GraphAllBolts(CLumiscopeView *view, QPoint empty)
{
    // The && short-circuits: Select All is not tried when the menu command fails.
    const bool selected = ChooseFromMenuWithMouse(44043) // Graph > Graph Bolt Data
        && ChooseFromContextMenu(view, empty, 44071); // Select All
    EXPECT_TRUE(selected) << "the bolts of the bolt chart were not all selected";
    if (!selected)
        return nullptr;
    AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(view, empty, 44070)); }, // Graph Selected
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QApplication::processEvents();
    // Null when the active view is not a chart.
    return dynamic_cast<CZivavevView *>(app->GetActiveView());
}

QStringList MainRoadTest::ExitAndStartAgain(QMessageBox::StandardButton answer)
{
    QStringList asked;
    // Answers the Save Drawing Tools question with answer and every other question No. Every
    // question asked is recorded.
    const QBX_MessageHandler old
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              asked << text;
              return text.contains("Save Drawing Tools") ? answer : QMessageBox::No;
          });
    EXPECT_TRUE(ChooseFromMenuWithMouse(57665)); // Exit
    QApplication::processEvents();
    // The handler captures asked by reference, so it is replaced before asked goes out of scope.
    QBX_SetMessageHandler(old);
    // A main frame that is still visible means the exit was stopped. The questions asked are
    // printed to show why.
    EXPECT_FALSE(MainFrame()->isVisible()) << asked.join("\n").toStdString();
    // Ends the application the way TearDown does, then starts a new one. The result holds each
    // Save Drawing Tools question that was asked, possibly none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->ExitInstance();
    app.reset();
    StartApp();
    return asked.filter("Save Drawing Tools");
}

void MainRoadTest::ActivateMainWindow()
{
    QMainWindow *main = app ? app->GetMainFrame() : nullptr;
    if (!main)
        return;
    main->show();
    main->activateWindow();
    // Set explicitly, so synthetic keys and clicks reach the main window even when the window
    // system has not activated it.
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
}

bool MainRoadTest::AddUnsavedLine(CLumiscopeView *view)
{
    auto *doc = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
    const size_t before = doc ? ToolsOfKind(*doc, CMeasure::kLine).size() : 0;
    ActivateWindowOf(view);
    if (!ChooseFromMenuWithMouse(44148)) // Tools > Add Tool > Line
        return false;
    for (const double x : {-20.0, 20.0}) {
        // Two clicks at world points (−20, 12) and (20, 12), turned into screen points by the
        // view's own transform.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->GetTransform().WorldToScreen(x, 12));
        QApplication::processEvents();
    }
    // Escape ends the tool after its two points.
    TypeKeys(QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(doc && ToolsOfKind(*doc, CMeasure::kLine).size() == before + 1)
        << Said().toStdString();
    EXPECT_TRUE(view->AreToolsOrLinesChanged());
    // True only when exactly one line was added and the view reports unsaved tools or lines.
    return doc && ToolsOfKind(*doc, CMeasure::kLine).size() == before + 1
        && view->AreToolsOrLinesChanged();
}

bool MainRoadTest::ChooseFromMenuWithMouse(int id)
{
    ActivateMainWindow();
    QMenuBar *bar = app->GetMainFrame()->menuBar();
    // Items that a popup makes as it opens are found too, because the popups are filled first when
    // needed.
    const QList<QAction *> path = MenuBarPathOpening(bar, id);
    EXPECT_FALSE(path.isEmpty()) << "the menu bar has no item " << id;
    if (path.isEmpty())
        return false;
    // A click on the centre of the title opens the first popup.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()).center());
    // At most eight levels of submenu. Each level waits for its popup, clicks the next item on the
    // way, and stops after clicking an item without a submenu.
    for (int depth = 0; depth < 8; ++depth) {
        QMenu *popup = AwaitPopup();
        EXPECT_NE(popup, nullptr) << "no popup open on the way to " << id << "; "
                                  << WindowsAtTheClick();
        if (!popup)
            return false;
        QAction *next = NextOnTheWay(popup, id);
        EXPECT_NE(next, nullptr) << "the open popup does not lead to " << id;
        EXPECT_TRUE(next && next->isEnabled()) << "item " << id << " is disabled";
        if (!next || !next->isEnabled()) {
            // Escape closes the open popup, so no popup stays open after a failure.
            QTest::keyClick(popup, Qt::Key_Escape);
            return false;
        }
        const QRect place = popup->actionGeometry(next);
        QTest::mouseMove(popup, place.center());
        QTest::mouseClick(popup, Qt::LeftButton, {}, place.center());
        if (!next->menu())
            break;
    }
    QApplication::processEvents();
    return true;
}

bool MainRoadTest::ChooseFromMenuWithKeys(int id)
{
    ActivateMainWindow();
    QMainWindow *main = app->GetMainFrame();
    const QList<QAction *> path = MenuBarPathOpening(main->menuBar(), id);
    EXPECT_FALSE(path.isEmpty()) << "the menu bar has no item " << id;
    if (path.isEmpty())
        return false;
    const QString title = path.first()->text();
    // The mnemonic is the letter after the first '&'. For example, "&File" gives Alt+f.
    const qsizetype amp = title.indexOf(QLatin1Char('&'));
    EXPECT_GE(amp, 0) << "the title " << title.toStdString() << " has no mnemonic";
    if (amp < 0 || amp + 1 >= title.size())
        return false;
    QTest::keyClick(main, title.at(amp + 1).toLower().toLatin1(), Qt::AltModifier);
    for (int depth = 0; depth < 8; ++depth) {
        // Opened by keys, so the popup is looked for at once, without the wait that a click needs.
        QMenu *popup = OpenPopup();
        EXPECT_NE(popup, nullptr) << "the keys did not open a popup on the way to " << id;
        if (!popup)
            return false;
        QAction *next = NextOnTheWay(popup, id);
        EXPECT_NE(next, nullptr) << "the open popup does not lead to " << id;
        if (!next)
            return false;
        // The arrow keys walk the enabled items only: a disabled target is never reached.
        for (int step = 0; step < 200 && popup->activeAction() != next; ++step)
            QTest::keyClick(popup, Qt::Key_Down);
        EXPECT_EQ(popup->activeAction(), next) << "the arrow keys do not reach " << id;
        if (popup->activeAction() != next) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return false;
        }
        // Right opens the submenu on the way, and Return runs the command.
        QTest::keyClick(popup, next->menu() ? Qt::Key_Right : Qt::Key_Return);
        if (!next->menu())
            break;
    }
    QApplication::processEvents();
    return true;
}

QToolButton *MainRoadTest::ClickableToolButton(int id)
{
    ActivateMainWindow();
    auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
    QToolButton *button = nullptr;
    // The first toolbar that has a button for the id wins.
    if (frame)
        for (QBX_ToolBar *bar : frame->GetToolBarManager().GetToolBars())
            if (!button)
                button = bar->FindButton(id);
    EXPECT_NE(button, nullptr) << "no toolbar button " << id;
    if (!button)
        return nullptr;
    // The buttons' states as the window's idle update leaves them before a user can click: the
    // update may have run last while a menu popup, not the main window, was active.
    frame->UpdateToolBarButtons();
    EXPECT_TRUE(button->isVisible() && button->isEnabled()) << "button " << id << " is off";
    if (!button->isVisible() || !button->isEnabled())
        return nullptr;
    return button;
}

bool MainRoadTest::ClickToolButton(int id)
{
    QToolButton *button = ClickableToolButton(id);
    if (!button)
        return false;
    // A drop-down button runs its command from the part left of the arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    QApplication::processEvents();
    return true;
}

bool MainRoadTest::ChooseFromDropDown(int buttonId, int id)
{
    QToolButton *button = ClickableToolButton(buttonId);
    if (!button)
        return false;
    // A busy machine may open the menu and its submenus late: give up after 5 s.
    PopupWalker walker(id, 500);
    // Three pixels from the right edge, on the arrow, which opens the menu instead of running the
    // command.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() - 3, button->height() / 2));
    // The click has returned, so the menus are closed. The walker is stopped before its result is
    // read.
    walker.Stop();
    QApplication::processEvents();
    EXPECT_TRUE(walker.Chosen()) << "the drop-down of " << buttonId << " did not lead to " << id;
    return walker.Chosen();
}

bool MainRoadTest::ChooseQuantityFromCombo(const QString &name)
{
    CDataTypeComboBox *combo = MainFrame() ? MainFrame()->GetQuantityCombo() : nullptr;
    EXPECT_NE(combo, nullptr);
    if (!combo)
        return false;
    ActivateMainWindow();
    // The click opens the combo's list. Its items are then walked with arrow keys, as a user
    // would.
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    EXPECT_TRUE(list->isVisible()) << "the combo's list did not open";
    const int index = combo->findText(name);
    EXPECT_GE(index, 0) << name.toStdString() << " is not in the combo";
    if (!list->isVisible() || index < 0)
        return false;
    // Steps from the current row toward the target. For example, from row 2 to row 5 takes three
    // presses of Down. At most 200 steps are sent.
    for (int step = 0; step < 200 && list->currentIndex().row() != index; ++step)
        QTest::keyClick(list, list->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), index);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    // Success is judged by the combo's own index after Return commits the row.
    return combo->currentIndex() == index;
}

bool MainRoadTest::ChooseStage(int stage)
{
    auto *frame
        = app ? qobject_cast<CChildFrame *>(app->GetMdiArea()->currentSubWindow()) : nullptr;
    CStageTabWnd *tabs = frame ? frame->GetStageTabs() : nullptr;
    EXPECT_NE(tabs, nullptr) << "no stage tabs in the active window";
    if (!tabs)
        return false;
    // Tabs count from the frame's first stage. For example, with a first stage of 1, stage 3 is
    // tab 2.
    const int index = stage - frame->GetFirstStage();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), index);
    return tabs->currentIndex() == index;
}

void MainRoadTest::TypeInCommandBox(const QString &text)
{
    ActivateMainWindow();
    MainFrame()->GetCommandBox()->setFocus();
    // With empty text, only Return is pressed.
    if (!text.isEmpty())
        QTest::keyClicks(MainFrame()->GetCommandBox(), text);
    QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
    QApplication::processEvents();
}

void MainRoadTest::TypeKeys(const QKeySequence &keys)
{
    ActivateMainWindow();
    QMainWindow *main = app->GetMainFrame();
    QWidget *target = QApplication::focusWidget();
    // Keys go to the focused widget when it is in the main window, and to the main window
    // otherwise.
    if (!target || target->window() != main)
        target = main;
    // Each key combination of the sequence is sent in order. Ctrl+O is one combination.
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination key = keys[i];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    QApplication::processEvents();
}

void AnswerModal(const std::function<void()> &choice, const std::function<void(QWidget *)> &answer)
{
    // A zero-interval timer fires from inside the event loop of the modal dialog that choice
    // opens. It answers the first active modal widget once and then stops.
    QTimer timer;
    bool answered = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || answered)
            return;
        answered = true;
        timer.stop();
        answer(dialog);
    });
    timer.start(0);
    choice();
    // Fails when choice returned without any modal dialog showing while it ran.
    EXPECT_TRUE(answered) << "no dialog came up";
}

void OpenToolButtonDropDown(QToolButton *button)
{
    // Fires once the event loop runs, which happens inside the drop-down's own loop after the
    // click opens it. It closes the drop-down, so the click can return.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() - 3, button->height() / 2));
    QApplication::processEvents();
}

} // namespace mainroad
