// Files the user writes from the real menus, into a folder where the disk fills up (a file size
// limit stands in for the full disk) and over symbolic links: a failed write keeps the old file
// and says so, a link in the file's place is replaced, never written through, and a file the user
// may not write is left alone. A save of the drawing tools that failed, or that the user stopped,
// leaves them unsaved: the window keeps its "*" and closing it asks about them again.
#include "file_size_limit.h"
#include "main_road_support.h"
#include "paint_counter.h"
#include "progress_watch.h"
#include "unprivileged_files.h"

#include "dialogs/add_iso_line_dlg.h"
#include "document/lumiscope_doc.h"
#include "platform/save_file.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "reports/print_layouts.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/child_frame.h"
#include "shell/lumiscope_app.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

using namespace mainroad;

namespace {

// Every file the program writes while it lives is cut at a few hundred bytes, as on a disk that
// is full.
constexpr rlim_t kFullDisk = 300;

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Holds the flush to disk of one file when its save gets there, until the test lets it go (or,
// where nothing does, for half a minute).
class FlushHold
{
public:
    explicit FlushHold(const QString &path)
    {
        platform::SetFlushHookForTesting([this, path](const QString &flushed) {
            if (flushed == path)
                Hold();
        });
    }
    ~FlushHold()
    {
        Release();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_inside; });
        lock.unlock();
        platform::SetFlushHookForTesting({});
    }
    FlushHold(const FlushHold &) = delete;
    FlushHold &operator=(const FlushHold &) = delete;

    bool Held() const
    {
        std::lock_guard lock(m_mutex);
        return m_inside;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Whether the flush was let go by the test, not by the half minute running out.
    bool ReleasedInTime() const
    {
        std::lock_guard lock(m_mutex);
        return m_releasedInTime;
    }

private:
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        m_inside = true;
        m_releasedInTime
            = m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        m_inside = false;
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_inside = false;
    bool m_released = false;
    bool m_releasedInTime = false;
};

struct WriteCase
{
    const char *name;
    const char *file; // beside the model
    const char *message; // what the user is told when the write fails
    bool saysWhy; // the message gives the reason
};

// The exports and the save of the tools, each given the way a user gives it.
const WriteCase kWrites[] = {
    {"value at all nodes", "nodes.csv", "Unable to write the nodal values", false},
    {"save tools", nullptr, "Unable to write the drawing tools", true},
    {"print to pdf", "page.pdf", "Unable to write", true},
    {"jpeg picture", "picture.jpg", "Unable to export the picture", true},
    {"bmp picture", "picture.bmp", "Unable to export the picture", true},
};

class MainRoadFailedWritesTest : public MainRoadTest
{
protected:
    bool Open()
    {
        const fixtures::FixtureResult fx = KirschTunnel(300).write(path("model"));
        if (!fx.ok)
            return false;
        view = OpenResultsView(fx.modelFile, doc);
        folder = QFileInfo(fx.modelFile).path();
        return view != nullptr;
    }
    QString Target(const WriteCase &write) const
    {
        return write.file ? folder + "/" + write.file : view->GetToolsFilePath();
    }
    // A rectangle from its toolbar button, so that there is a tool to save.
    void AddTool()
    {
        ASSERT_TRUE(ClickToolButton(44147));
        for (const QPoint &corner : {QPoint(-10, 10), QPoint(12, 20)})
            QTest::mouseClick(view, Qt::LeftButton, {},
                              view->GetTransform().WorldToScreen(corner.x(), corner.y()));
        doc->SetMouseMode(5010);
    }
    void Perform(const WriteCase &write)
    {
        const QString target = Target(write);
        const QString name = write.name;
        if (name == "value at all nodes") {
            dialogAnswer = {target};
            EXPECT_TRUE(ChooseFromMenuWithMouse(44318));
            dialogAnswer.clear();
        } else if (name == "save tools") {
            TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
        } else if (name == "print to pdf") {
            app->GetPrintLayouts().SetPrintDialogRunner([target](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(target);
                return true;
            });
            EXPECT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
        } else {
            // File > Export > Image, the user having already agreed to replace the file.
            AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(exports::kExportImage)); },
                        [&](QWidget *widget) {
                            auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                            ASSERT_NE(dialog, nullptr);
                            dialog->setOption(QFileDialog::DontConfirmOverwrite);
                            dialog->selectFile(target);
                            static_cast<QDialog *>(dialog)->accept();
                        });
        }
        QApplication::processEvents();
    }
    // No temporary file is left behind in the folder.
    QStringList Leftovers() const
    {
        return QDir(folder).entryList({"*.part-*"}, QDir::Files | QDir::Hidden);
    }
    QString WindowTitle() const
    {
        QMdiSubWindow *window = app->GetMdiArea()->activeSubWindow();
        return window ? window->windowTitle() : QString();
    }
    // Analysis > Iso-Lines > Add Iso-Line on stage 2, a click beside the opening, the dialog's
    // Add, and Escape to end the mode.
    void AddIsoLine()
    {
        ASSERT_TRUE(ChooseStage(2));
        ASSERT_TRUE(ChooseFromMenuWithMouse(44205));
        const QPoint at = view->GetTransform().WorldToScreen(6, 0);
        AnswerModal(
            [&] {
                QTest::mouseMove(view, at);
                QTest::mouseClick(view, Qt::LeftButton, {}, at);
                QApplication::processEvents();
            },
            [](QWidget *dialog) {
                ASSERT_NE(qobject_cast<CAddIsoLineDlg *>(dialog), nullptr);
                static_cast<QDialog *>(dialog)->accept();
            });
        TypeKeys(QKeySequence(Qt::Key_Escape));
        int lines = 0;
        for (const auto &line : doc->GetResultsMesh()->GetResultLines())
            lines += line->GetKind() == CResultLine::IsoLine;
        ASSERT_EQ(lines, 1);
    }
    // The tools are still unsaved: the window's title ends in "*", and File > Close asks about
    // them (answered No: the window closes).
    void ExpectToolsAskedForAtClose()
    {
        EXPECT_TRUE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
        messages.clear();
        ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_Doc::kFileClose));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(messages.contains(CChildFrame::kSaveToolsQuestion)) << Said().toStdString();
        EXPECT_EQ(FrameCount(), 0);
        view = nullptr;
        doc = nullptr;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
    QString folder;
};

TEST_F(MainRoadFailedWritesTest, AWriteThatFailsKeepsTheOldFileAndSaysSo)
{
    ASSERT_TRUE(Open());
    AddTool();
    for (const WriteCase &write : kWrites) {
        SCOPED_TRACE(write.name);
        const QString target = Target(write);
        const QByteArray old(10000, 'o');
        ASSERT_TRUE(WriteBytes(target, old));
        messages.clear();
        {
            FileSizeLimit full(kFullDisk);
            ASSERT_TRUE(full.IsSet());
            Perform(write);
        }
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_TRUE(Said().contains(write.message)) << Said().toStdString();
        EXPECT_EQ(Leftovers(), QStringList());
    }
}

TEST_F(MainRoadFailedWritesTest, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough)
{
    ASSERT_TRUE(Open());
    AddTool();
    const QString outside = path("elsewhere/notes.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
    const QByteArray notes = "the user's own notes\n";
    ASSERT_TRUE(WriteBytes(outside, notes));
    for (const WriteCase &write : kWrites) {
        SCOPED_TRACE(write.name);
        const QString target = Target(write);
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(outside, target));
        messages.clear();
        Perform(write);
        EXPECT_EQ(ReadBytes(outside), notes);
        const QFileInfo written(target);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_GT(written.size(), 0) << Said().toStdString();
        EXPECT_EQ(Leftovers(), QStringList());
    }
}

// What stands in a file's place, for every writer: a file its user may not write (made
// read-only) and a named pipe are left as they are, and the message says why; a file the user may
// write is replaced and keeps its permissions.
TEST_F(MainRoadFailedWritesTest, EveryWriterReplacesOnlyAFileItsUserMayWrite)
{
    struct Case
    {
        const char *what;
        mode_t type;
        mode_t mode;
        QString why; // the reason given where the file is left; empty where it is replaced
    };
    // The file replaced comes last: the tools are saved only while they have changes.
    const Case cases[] = {
        {"read-only file", S_IFREG, 0444, QString::fromLocal8Bit(std::strerror(EACCES))},
        {"named pipe", S_IFIFO, 0600, QStringLiteral("It is not a regular file")},
        {"file the user may write", S_IFREG, 0600, QString()},
    };
    ASSERT_TRUE(Open());
    AddTool();
    const QByteArray old(10000, 'o');
    for (const Case &c : cases) {
        for (const WriteCase &write : kWrites) {
            SCOPED_TRACE(std::string(c.what) + ", " + write.name);
            const QString target = Target(write);
            const QByteArray name = QFile::encodeName(target);
            QFile::remove(target);
            if (c.type == S_IFIFO)
                ASSERT_EQ(::mkfifo(name.constData(), c.mode), 0);
            else
                ASSERT_TRUE(WriteBytes(target, old));
            ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
            messages.clear();
            {
                const UnprivilegedFiles user;
                ASSERT_TRUE(user.IsSet());
                Perform(write);
            }
            struct stat status
            {
            };
            ASSERT_EQ(::lstat(name.constData(), &status), 0);
            EXPECT_EQ(status.st_mode & S_IFMT, c.type);
            EXPECT_EQ(status.st_mode & 07777, c.mode);
            if (!c.why.isEmpty()) {
                EXPECT_TRUE(Said().contains(write.message)) << Said().toStdString();
                if (write.saysWhy) {
                    EXPECT_TRUE(Said().contains(c.why)) << Said().toStdString();
                }
            } else {
                EXPECT_EQ(messages, QStringList());
            }
            if (c.type == S_IFREG) {
                ASSERT_EQ(::chmod(name.constData(), 0600), 0); // to read it back
                EXPECT_EQ(ReadBytes(target) == old, !c.why.isEmpty());
            }
            EXPECT_EQ(Leftovers(), QStringList());
            QFile::remove(target);
        }
    }
}

// Ctrl+S with a drawing tool whose file cannot be written: the message names the file and says
// why (the disk is full; the folder cannot be written), the old file stays whole with no
// temporary file beside it, and the tools stay unsaved.
TEST_F(MainRoadFailedWritesTest, AToolsSaveThatFailsSaysWhyAndLeavesTheToolsUnsaved)
{
    struct Case
    {
        const char *what;
        int error; // the system's reason
    };
    const Case cases[] = {{"full disk", EFBIG}, {"read-only folder", EACCES}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open());
        AddTool();
        const QString target = view->GetToolsFilePath();
        const QByteArray old(10000, 'o');
        ASSERT_TRUE(WriteBytes(target, old));
        const QByteArray folderName = QFile::encodeName(folder);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(folderName.constData(), &status), 0);
        messages.clear();
        if (c.error == EACCES) {
            ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
            {
                const UnprivilegedFiles user;
                ASSERT_TRUE(user.IsSet());
                TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
            }
            ::chmod(folderName.constData(), status.st_mode & 07777);
        } else {
            FileSizeLimit full(kFullDisk);
            ASSERT_TRUE(full.IsSet());
            TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
        }
        QApplication::processEvents();
        // (Stage files converted meanwhile may be cut by the full disk as well.)
        const QString expected = QStringLiteral("Unable to write the drawing tools to\n") + target
            + QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(c.error)) + QLatin1Char('.');
        EXPECT_TRUE(messages.contains(expected)) << Said().toStdString();
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Leftovers(), QStringList());
        ExpectToolsAskedForAtClose();
    }
}

// Ctrl+S, and Cancel clicked while the written tools file is flushed to disk (the test holds the
// flush, as a slow disk would): the window is still painted before the flush is let go, but a key
// and a click sent to it meanwhile do nothing (Page Down would show the next stage, the click on
// the rectangle's corner would select it). The save then ends as any save does, the file in
// place and the "*" gone.
TEST_F(MainRoadFailedWritesTest, ACancelWhileTheToolsFileIsFlushedKeepsTheWindowPainted)
{
    ASSERT_TRUE(Open());
    AddTool();
    const QString target = view->GetToolsFilePath();
    ASSERT_TRUE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    const int stage = view->m_nStage;
    const QPoint onTool = view->GetTransform().WorldToScreen(-10, 10);
    messages.clear();
    FlushHold flush(target);
    testsupport::PaintCounter paints(view);
    int paintsAfterCancel = -1;
    bool inputSent = false;
    {
        ProgressWatch watch;
        watch.CancelWhen([&] { return flush.Held(); });
        // After the click, the view is asked to repaint; a paint that comes lets the flush go.
        watch.OnLook([&](int) {
            if (!watch.CancelClicked())
                return;
            if (!inputSent && flush.Held()) {
                inputSent = true;
                QTest::keyClick(view, Qt::Key_PageDown);
                QTest::mouseClick(view, Qt::LeftButton, {}, onTool);
            }
            if (paintsAfterCancel < 0)
                paintsAfterCancel = paints.paints;
            else if (paints.paints > paintsAfterCancel)
                flush.Release();
            view->update();
        });
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
        QApplication::processEvents();
        EXPECT_TRUE(watch.CancelClicked());
    }
    EXPECT_TRUE(flush.ReleasedInTime()) << "the window was not painted after the Cancel";
    EXPECT_EQ(messages, QStringList());
    EXPECT_TRUE(ReadBytes(target).startsWith("*****************TOOLS FILE"));
    EXPECT_EQ(Leftovers(), QStringList());
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    ASSERT_TRUE(inputSent);
    EXPECT_EQ(view->m_nStage, stage);
    EXPECT_EQ(doc->GetSelectedTool(), nullptr);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    // The same key and click once the save has ended reach the window.
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::mouseClick(view, Qt::LeftButton, {}, onTool);
    QApplication::processEvents();
    EXPECT_NE(view->m_nStage, stage);
    EXPECT_NE(doc->GetSelectedTool(), nullptr);
}

// A drawing tool and an iso-line, saved with Ctrl+S in a folder the user may write, where the
// tools file is one the user may not write (made read-only, or without any permission so that the
// open passed it over): the file is left byte for byte with no temporary file beside it, the
// message names it and says why, the lines are saved and the tools stay unsaved.
TEST_F(MainRoadFailedWritesTest, AToolsFileItsUserMayNotWriteIsNotReplaced)
{
    const mode_t modes[] = {0444, 0000};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Open());
        AddTool();
        AddIsoLine();
        const QString target = view->GetToolsFilePath();
        const QString lines = view->GetLinesFilePath();
        const QByteArray old = "*****************TOOLS FILE*****************\r\n"
                               "* another user's drawing tools\r\n";
        ASSERT_TRUE(WriteBytes(target, old));
        const QByteArray name = QFile::encodeName(target);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        messages.clear();
        {
            const UnprivilegedFiles user;
            ASSERT_TRUE(user.IsSet());
            TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
            QApplication::processEvents();
        }
        EXPECT_EQ(messages,
                  QStringList {"Unable to write the drawing tools to\n" + target + '\n'
                               + QString::fromLocal8Bit(std::strerror(EACCES)) + '.'})
            << Said().toStdString();
        struct stat status
        {
        };
        ASSERT_EQ(::stat(name.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        ASSERT_EQ(::chmod(name.constData(), 0600), 0); // to read it back
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Leftovers(), QStringList());
        EXPECT_TRUE(QFileInfo(lines).isFile());
        ExpectToolsAskedForAtClose();
        QFile::remove(target);
        QFile::remove(lines);
    }
}

// A drawing tool and an iso-line, saved with Ctrl+S where the tools file cannot be written (a
// folder stands in its place) but the lines file can: the lines are saved, the tools are not,
// and the window keeps its "*" for them.
TEST_F(MainRoadFailedWritesTest, SavedLinesDoNotMarkToolsThatFailedAsSaved)
{
    ASSERT_TRUE(Open());
    AddTool();
    AddIsoLine();
    const QString tools = view->GetToolsFilePath();
    const QString lines = view->GetLinesFilePath();
    ASSERT_TRUE(QDir().mkdir(tools));
    messages.clear();
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    QApplication::processEvents();
    EXPECT_TRUE(messages.contains("Unable to write the drawing tools to\n" + tools
                                  + "\nIt is a folder, not a file."))
        << Said().toStdString();
    EXPECT_TRUE(QFileInfo(lines).isFile());
    EXPECT_TRUE(QFileInfo(tools).isDir());
    ExpectToolsAskedForAtClose();
    QDir().rmdir(tools);
}

// Query All Nodes and a drawing tool, and Ctrl+S stopped with the Cancel of its progress: the old
// tools file stays whole, no temporary file is left, nothing more is said, and the tools stay
// unsaved.
TEST_F(MainRoadFailedWritesTest, AToolsSaveStoppedWithCancelLeavesTheOldFileAndTheToolsUnsaved)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query > Query All Nodes
    AddTool();
    const QString target = view->GetToolsFilePath();
    const QByteArray old(10000, 'o');
    ASSERT_TRUE(WriteBytes(target, old));
    messages.clear();
    {
        ProgressWatch watch(0);
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
        QApplication::processEvents();
        ASSERT_TRUE(watch.CancelClicked());
    }
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Leftovers(), QStringList());
    ExpectToolsAskedForAtClose();
}

} // namespace
