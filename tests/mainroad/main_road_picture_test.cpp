// Pictures on the example tunnel: "P&icture from file" of the menu bar loads each supported
// format centred in the window at its own size; a scaled picture follows the zoom; a transparent
// colour lets the model through; a picture file that is gone when the tools file is read back is
// reported and its tool kept, so that saving writes it again.
#include "main_road_support.h"

#include "dialogs/scale_dlgs.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "geometry/manager/entity_manager.h"
#include "tools/image_tool.h"
#include "views/results_view.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace mainroad;

namespace {

class MainRoadPictureTest : public MainRoadTest
{
protected:
    // Clears the dialog hook and puts back the file-dialog runner saved by the first ChoosePicture
    // before the base class tears down; if ChoosePicture never ran, m_oldRunner is still
    // default-constructed and that empty runner is what gets set.
    void TearDown() override
    {
        CDoModal::SetExecHook({});
        CKSFileDialog::SetRunner(m_oldRunner);
        MainRoadTest::TearDown();
    }
    CLumiscopeView *OpenTunnel()
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        // Null when the active results view is not a CLumiscopeView; each test asserts on it
        // before use.
        return dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    }
    // The next file dialog chooses the path (none: cancelled).
    void ChoosePicture(const QString &chosen)
    {
        // The lambda holds the path by value, so it still has it when a later menu command opens
        // the dialog; an empty path answers false, which the command takes as Cancel.
        const auto old = CKSFileDialog::SetRunner([chosen](CKSFileDialog &, QStringList &paths) {
            if (chosen.isEmpty())
                return false;
            paths = QStringList {chosen};
            return true;
        });
        // Only the runner in place before the first call is kept, so later calls never save one of
        // this fixture's own runners as the one to restore.
        if (!m_runnerSaved) {
            m_oldRunner = old;
            m_runnerSaved = true;
        }
    }
    // Walks the entity manager in index order and keeps only picture tools; the tests take the
    // last one as the newest.
    std::vector<CMeasure_Image *> Pictures()
    {
        std::vector<CMeasure_Image *> found;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *picture = dynamic_cast<CMeasure_Image *>(entities.GetEntity(i)))
                found.push_back(picture);
        return found;
    }
    QString SamplePicture(const QString &name, const char *format)
    {
        // A 40 x 20 white image with a red 20 x 10 block at (10, 5): its centre (20, 10) is red,
        // and a pixel near a corner is white.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(10, 5, 20, 10, QColor(200, 0, 0));
        painter.end();
        const QString file = path(name);
        EXPECT_TRUE(image.save(file, format));
        return file;
    }
    CLumiscopeDoc *doc = nullptr;

private:
    // The runner to restore in TearDown, valid once m_runnerSaved is true.
    CKSFileDialog::Runner m_oldRunner;
    bool m_runnerSaved = false;
};

TEST_F(MainRoadPictureTest, PictureFromFileLoadsEachFormatCentredAtItsOwnSize)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    // Goes up by one for each format loaded, so each pass checks that exactly one tool was added.
    int expected = 0;
    for (const auto &[name, format] : {std::pair {"red.bmp", "bmp"}, std::pair {"red.png", "png"},
                                       std::pair {"red.jpg", "jpg"}}) {
        SCOPED_TRACE(name);
        ChoosePicture(SamplePicture(QString::fromLatin1(name), format));
        ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
        ++expected;
        const auto pictures = Pictures();
        ASSERT_EQ(int(pictures.size()), expected);
        CMeasure_Image *picture = pictures.back();
        EXPECT_EQ(picture->GetImageSize(), QSize(40, 20));
        EXPECT_EQ(picture->GetStyle().fileName, QString::fromLatin1(name));
        const QPoint topLeft = view->GetTransform().WorldToScreen(picture->GetStartPoint().x,
                                                                  picture->GetStartPoint().y);
        // Centred at its own size means the top-left sits half the spare room in: in an 800 x 600
        // view that is (380, 290); 1 pixel allows for rounding.
        EXPECT_NEAR(topLeft.x(), (view->width() - 40) / 2, 1);
        EXPECT_NEAR(topLeft.y(), (view->height() - 20) / 2, 1);
        EXPECT_EQ(doc->GetMouseMode(), 5010);
    }
    // Cancelled and unreadable choices leave no tool behind.
    ChoosePicture(QString());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
    QFile broken(path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ChoosePicture(path("broken.jpg"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
    EXPECT_EQ(int(Pictures().size()), expected);
    EXPECT_TRUE(Said().contains("Unable to load image file: " + path("broken.jpg")))
        << Said().toStdString();
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(MainRoadPictureTest, ScaledPictureFollowsTheZoomAndLetsTheTransparentColourThrough)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    ChoosePicture(SamplePicture(QStringLiteral("red.png"), "png"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
    ASSERT_EQ(Pictures().size(), 1u);
    CMeasure_Image *picture = Pictures()[0];
    view->repaint(); // the first drawing shows the picture at its own size
    // Stretched between its corners: its pixel size follows the zoom.
    picture->GetStyle().imageScaleStyle = CMeasure_Image::kScaleWithDrawing;
    const CGeoPoint s = picture->GetStartPoint();
    const CGeoPoint e = picture->GetEndPoint();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44005)); // Zoom In
    const QPoint a = view->GetTransform().WorldToScreen(s.x, s.y);
    const QPoint b = view->GetTransform().WorldToScreen(e.x, e.y);
    // Before the zoom the picture was 40 pixels wide, so any width above that shows it grew with
    // the drawing.
    EXPECT_GT(std::abs(b.x() - a.x()), 40);

    QImage shown = view->grab().toImage();
    // The middle between the screen corners falls in the red block, since the block is centred in
    // the image.
    const QPoint redCentre((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    EXPECT_EQ(shown.pixelColor(redCentre).red(), 200);
    // The white border of the picture: opaque white, then see-through with white transparent.
    const QPoint border(a.x() + 1, a.y() + 1);
    EXPECT_EQ(shown.pixelColor(border), QColor(Qt::white));
    picture->GetStyle().transparent = true;
    // The transparent colour starts as white, so turning transparency on alone is enough for the
    // white margin to show the model.
    EXPECT_EQ(picture->GetStyle().transparentColor, 0xFFFFFFu);
    view->Invalidate(true);
    shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(redCentre).red(), 200);
    EXPECT_NE(shown.pixelColor(border), QColor(Qt::white));
}

TEST_F(MainRoadPictureTest, MissingPictureIsReportedAndItsToolKeptInTheToolsFile)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    const QString file = SamplePicture(QStringLiteral("gone.bmp"), "bmp");
    ChoosePicture(file);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
    ASSERT_EQ(Pictures().size(), 1u);
    // The tools file is written while the image still exists; removing the image afterwards makes
    // the read-back miss it.
    ASSERT_TRUE(doc->SaveToolsFile(view, true)) << Said().toStdString();
    const QString tools = view->GetToolsFilePath();
    ASSERT_TRUE(QFile::exists(tools)) << tools.toStdString();
    ASSERT_TRUE(QFile::remove(file));

    CLumiscopeDoc *document = doc;
    const int before = int(Pictures().size());
    // The import adds its tools beside the picture already open, so the count rises by one even
    // though the file is gone.
    ASSERT_TRUE(document->ImportToolsFile(view, tools));
    EXPECT_EQ(int(Pictures().size()), before + 1);
    // The message gives the bare file name, then the full path it was first loaded from.
    EXPECT_TRUE(Said().contains("Unable to load image file: gone.bmp\nTried to load from same "
                                "location as the tools file\nand from: "
                                + file))
        << Said().toStdString();
}

TEST_F(MainRoadPictureTest, ScalePictureMovesTwoMarkedPointsWhereTheyAreClicked)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    ChoosePicture(SamplePicture(QStringLiteral("red.png"), "png"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44191));
    ASSERT_EQ(Pictures().size(), 1u);
    CMeasure_Image *picture = Pictures()[0];
    view->repaint(); // drawn at its own size: 40 x 20 pixels
    // Screen position of a world point, used for the picture's corners.
    const auto corner
        = [&](const CGeoPoint &p) { return view->GetTransform().WorldToScreen(p.x, p.y); };
    const QPoint origin = corner(picture->GetStartPoint());
    ASSERT_EQ(corner(picture->GetEndPoint()) - origin, QPoint(40, 20));

    // Picked, then Tools > Scale Picture; the old marks 30 x 10 pixels apart go 60 x 20 apart.
    QTest::mouseClick(view, Qt::LeftButton, {}, origin + QPoint(20, 10));
    ASSERT_EQ(doc->GetMouseMode(), 5009);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44192));
    EXPECT_EQ(doc->GetMouseMode(), 5063);
    QString sizeText;
    // Reads the size label, then presses the button named "1" and reports the dialog's own result,
    // so an OK that does not accept the dialog is seen as Cancel.
    CDoModal::SetExecHook([&sizeText](QDialog &dialog) {
        dialog.show();
        if (auto *size = dialog.findChild<QLabel *>(QString::number(CScaleImageDlg::kImageSize)))
            sizeText = size->text();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted ? CDoModal::kOk : CDoModal::kCancel;
    });
    // The first two clicks mark points 30 x 10 pixels apart, the last two put them 60 x 20 apart:
    // a factor of 2 both ways.
    const QPoint clicks[] = {origin + QPoint(5, 5), origin + QPoint(35, 15),
                             origin + QPoint(55, 45), origin + QPoint(115, 65)};
    // Corners before scaling; the widths derived from them are the base for the factor of 2.
    const CGeoPoint start0 = picture->GetStartPoint();
    const CGeoPoint end0 = picture->GetEndPoint();
    for (const QPoint &click : clicks)
        QTest::mouseClick(view, Qt::LeftButton, {}, click);
    QApplication::processEvents();
    EXPECT_EQ(sizeText, QStringLiteral("Width: 40  Height: 20"));
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(picture->GetImageScaleStyle(), CMeasure::kScaleWithDrawing);
    // Twice the size both ways.
    const CGeoPoint start = picture->GetStartPoint();
    const CGeoPoint end = picture->GetEndPoint();
    const double width0 = end0.x - start0.x;
    const double height0 = end0.y - start0.y;
    // The tolerance scales with the width, so it holds whatever the world units per pixel are.
    EXPECT_NEAR(end.x - start.x, 2 * width0, 1e-9 * std::fabs(width0));
    EXPECT_NEAR(end.y - start.y, 2 * height0, 1e-9 * std::fabs(height0));
}

} // namespace
