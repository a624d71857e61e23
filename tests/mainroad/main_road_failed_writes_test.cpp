// Files the user writes from the real menus, into a folder where the disk fills up (a file size
// limit stands in for the full disk) and over symbolic links: a failed write keeps the old file
// and says so, and a link in the file's place is replaced, never written through.
#include "file_size_limit.h"
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "reports/print_layouts.h"
#include "shell/lumiscope_app.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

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

struct WriteCase
{
    const char *name;
    const char *file; // beside the model
    const char *message; // what the user is told when the write fails
};

// The exports and the save of the tools, each given the way a user gives it.
const WriteCase kWrites[] = {
    {"value at all nodes", "nodes.csv", "Unable to write the nodal values"},
    {"save tools", nullptr, "Unable to write the drawing tools"},
    {"print to pdf", "page.pdf", "Unable to write"},
    {"jpeg picture", "picture.jpg", "Unable to export the picture"},
    {"bmp picture", "picture.bmp", "Unable to export the picture"},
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

} // namespace
