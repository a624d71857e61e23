// The file dialogs as a user meets them, the real dialogs on the real main window: File > Open
// lists the archives the program opens, and every export's save dialog starts beside the model,
// wherever the program was started and wherever the last file dialog was left.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/command_box.h"
#include "shell/main_frame.h"
#include "views/results_view.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

constexpr int kExportImage = 44130;
constexpr int kExportDxf = 44365; // a result line's pop-up

class MainRoadFileDialogsTest : public MainRoadTest
{
protected:
    // From now on the program's own file dialogs come up, not the answers of the fixture.
    static void UseRealDialogs() { CKSFileDialog::SetRunner({}); }

    // The folder the save dialog shows when the choice brings it up; it is cancelled.
    static std::string FolderShownBy(const std::function<void()> &choice)
    {
        UseRealDialogs();
        QString folder = QStringLiteral("(no file dialog)");
        AnswerModal(choice, [&](QWidget *widget) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget))
                folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            static_cast<QDialog *>(widget)->reject();
        });
        QApplication::processEvents();
        return folder.toStdString();
    }
    static std::string FolderOf(const QString &file)
    {
        return QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath().toStdString();
    }
};

} // namespace

// The type list reads as the program describes it, and the files it shows are the models and
// their archives, ".zip" ones too.
TEST_F(MainRoadFileDialogsTest, FileOpenListsModelsAndBothKindsOfArchive)
{
    StartApp();
    UseRealDialogs();
    const QString folder = path("models");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"a.fea", "b.fez", "c.zip", "d.txt", "e.vxt"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList types;
    QStringList listed;
    AnswerModal([&] { TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_O)); },
                [&](QWidget *widget) {
                    auto *dialog = qobject_cast<QFileDialog *>(widget);
                    ASSERT_NE(dialog, nullptr);
                    if (auto *combo = dialog->findChild<QComboBox *>("fileTypeCombo"))
                        for (int i = 0; i < combo->count(); ++i)
                            types << combo->itemText(i);
                    dialog->setDirectory(folder);
                    auto *list = dialog->findChild<QListView *>("listView");
                    ASSERT_NE(list, nullptr);
                    const auto rows = [list] { return list->model()->rowCount(list->rootIndex()); };
                    // The folder is read in the background; give it time to list its files.
                    QTest::qWaitFor([&] { return rows() >= 3; }, 5000);
                    QTest::qWait(100);
                    for (int row = 0; row < rows(); ++row)
                        listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
                    dialog->reject();
                });
    EXPECT_EQ(types, QStringList({"All Vexelo Files (*.fea; *.fez)"}));
    listed.sort();
    EXPECT_EQ(listed, QStringList({"a.fea", "b.fez", "c.zip"}));
}

// Export Image of the results window and of a chart window start in the model's folder.
TEST_F(MainRoadFileDialogsTest, PictureExportsStartBesideTheModel)
{
    const fixtures::FixtureResult fx = SmallTunnel(KirschTunnel(1200).loadSteps(3), path("model"));
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenResultsView(fx.modelFile, doc);
    ASSERT_NE(view, nullptr);
    const std::string beside = FolderOf(fx.modelFile);
    ASSERT_NE(beside, QFileInfo(QDir::currentPath()).canonicalFilePath().toStdString());

    EXPECT_EQ(FolderShownBy([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(kExportImage)); }), beside);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44382)); // Graph > Load Step Plot
    ASSERT_NE(app->GetActiveView(), view) << Said().toStdString();
    EXPECT_EQ(FolderShownBy([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(kExportImage)); }), beside);
}

// Export DXF... of a result line's pop-up starts in the model's folder.
TEST_F(MainRoadFileDialogsTest, DxfExportStartsBesideTheModel)
{
    const fixtures::FixtureResult fx
        = SmallTunnel(fixtures::FixtureBuilder()
                          .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
                          .linearField()
                          .groundwater(fixtures::Groundwater::Only),
                      path("flow"));
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenZoomedResultsView(fx.modelFile, doc);
    ASSERT_NE(view, nullptr);
    // A flow line from the left side.
    AnswerModal([this] { ChooseFromMenuWithMouse(44227); }, // Add Flow Line
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    ASSERT_EQ(doc->GetMouseMode(), 5073);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->GetTransform().WorldToScreen(2, 5));
    ActivateMainWindow();
    MainFrame()->GetCommandBox()->setFocus();
    QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetMouseMode(), 5010);
    const CResultLine &line = *doc->GetResultsMesh()->GetResultLines().back();
    ASSERT_GT(line.m_segments.size(), 5u);
    const QPointF at = line.m_segments[line.m_segments.size() / 2].Point(0);

    EXPECT_EQ(FolderShownBy([&] {
                  EXPECT_TRUE(ChooseFromContextMenu(
                      view, view->GetTransform().WorldToScreen(at.x(), at.y()), kExportDxf));
              }),
              FolderOf(fx.modelFile));
}
