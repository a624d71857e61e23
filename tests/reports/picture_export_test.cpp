// Picture export through the command and its Save dialog: JPEG at every factor and at a pixel
// size (read by Qt and djpeg), BMP equal to the window's picture, EMF and WMF whose contour
// polygons and legend text an outside converter finds; the size choice is remembered.
#include "export_app_fixture.h"

#include "framework/draw/colour_helpers.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "support/outside_reader.h"
#include "support/pixel_probe.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>

namespace {

// Answers the Save dialog: the file, and either a factor or a pixel size.
std::function<void(QWidget *)> Choose(const QString &file, int factor, QSize pixels = {})
{
    return [=](QWidget *widget) {
        auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        if (pixels.isEmpty()) {
            auto *factorRadio = dialog->findChild<QRadioButton *>("16061");
            QTest::mouseClick(factorRadio, Qt::LeftButton);
            auto *list = dialog->findChild<QComboBox *>("16067");
            list->setCurrentIndex(factor - 1);
            Q_EMIT list->activated(factor - 1);
        } else {
            QTest::mouseClick(dialog->findChild<QRadioButton *>("16062"), Qt::LeftButton);
            for (const auto &[name, value] :
                 {std::pair {"16069", pixels.width()}, std::pair {"16065", pixels.height()}}) {
                auto *edit = dialog->findChild<QLineEdit *>(name);
                edit->selectAll();
                QTest::keyClicks(edit, QString::number(value));
            }
        }
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept();
    };
}

// The width and height djpeg reads from the file's header.
QSize DjpegSize(const QString &file)
{
    const testsupport::ToolRun run = testsupport::RunTool("djpeg", {"-pnm", file});
    if (run.exitCode != 0)
        return {};
    const QStringList header = run.output.left(40).split(QRegularExpression("\\s+"));
    return header.size() > 3 && header[0] == "P6" ? QSize(header[1].toInt(), header[2].toInt())
                                                  : QSize();
}

QString ReadText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(ExportAppTest, JpegAtEveryFactorAndAtAPixelSize)
{
    REQUIRE_TOOL("djpeg", "libjpeg-turbo-progs");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    const QSize window = ResizeWindow(*view, QSize(260, 180));
    for (int factor = 1; factor <= 6; ++factor) {
        const QString file = path(QString("factor%1.jpg").arg(factor));
        WithModal([] { RouteFrameCommand(exports::kExportImage); }, Choose(file, factor));
        const QSize expected = window * factor;
        EXPECT_EQ(QImageReader(file).size(), expected) << factor;
        EXPECT_EQ(DjpegSize(file), expected) << factor;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // A pixel size stretches the two axes apart; the choice is remembered for the next export.
    const QString stretched = path("stretched.jpg");
    WithModal([] { RouteFrameCommand(exports::kExportImage); },
              Choose(stretched, 1, QSize(1000, 300)));
    EXPECT_EQ(DjpegSize(stretched), QSize(1000, 300));
    bool checked = false;
    WithModal([] { RouteFrameCommand(exports::kExportImage); },
              [&](QWidget *widget) {
                  auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_TRUE(dialog->findChild<QRadioButton *>("16062")->isChecked());
                  EXPECT_EQ(dialog->findChild<QLineEdit *>("16069")->text(), "1000");
                  EXPECT_EQ(dialog->findChild<QLineEdit *>("16065")->text(), "300");
                  EXPECT_TRUE(dialog->selectedNameFilter().startsWith("JPEG"));
                  checked = true;
                  dialog->reject();
              });
    EXPECT_TRUE(checked);

    // A width below 10 is refused with the range message and keeps the dialog open.
    WithModal([] { RouteFrameCommand(exports::kExportImage); },
              [&](QWidget *widget) {
                  auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                  ASSERT_NE(dialog, nullptr);
                  auto *width = dialog->findChild<QLineEdit *>("16069");
                  width->selectAll();
                  QTest::keyClicks(width, "9");
                  dialog->selectFile(path("small.jpg"));
                  static_cast<QDialog *>(dialog)->accept();
                  EXPECT_TRUE(dialog->isVisible());
                  dialog->reject();
              });
    EXPECT_EQ(messages, QStringList({"Please enter an integer between 10 and 65500."}));
    EXPECT_FALSE(QFile::exists(path("small.jpg")));
}

TEST_F(ExportAppTest, BitmapIsTheWindowsPicture)
{
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    ResizeWindow(*view, QSize(300, 200));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString file = path("picture.bmp");
    WithModal([] { RouteFrameCommand(exports::kExportImagePopup); }, Choose(file, 1));
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const QByteArray header = bytes.read(54);
    EXPECT_EQ(header.left(2), "BM");
    const QImage written = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), shown.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            differing
                += testsupport::colorsNear(written.pixelColor(x, y), shown.pixelColor(x, y), 0) ? 0
                                                                                                : 1;
    EXPECT_EQ(differing, 0);
}

// An enlarged picture is the window's picture with more pixels: at factor 2 the legend, its
// texts and the lines are twice as large, so that the picture halved again looks like the window's
// (a legend left at the window's size would fill a quarter of its place).
TEST_F(ExportAppTest, EnlargedBitmapGrowsTextsLegendAndLinesWithIt)
{
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    const QSize window = ResizeWindow(*view, QSize(420, 380));
    const QString single = path("single.bmp");
    const QString doubled = path("doubled.bmp");
    WithModal([] { RouteFrameCommand(exports::kExportImage); }, Choose(single, 1));
    WithModal([] { RouteFrameCommand(exports::kExportImage); }, Choose(doubled, 2));
    const QImage one = QImage(single).convertToFormat(QImage::Format_RGB32);
    const QImage two = QImage(doubled).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(one.size(), window);
    ASSERT_EQ(two.size(), window * 2);
    // The window's size again; the transform is the window's after the export.
    EXPECT_EQ(view->GetTransform().GetViewportSize(), QPoint(window.width(), window.height()));
    // Block by block (8 x 8 window pixels) the two pictures have the same mean grey.
    const auto mean = [](const QImage &image, const QRect &block) {
        double sum = 0;
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / (block.width() * block.height());
    };
    int blocks = 0, differing = 0;
    for (int y = 0; y + 8 <= window.height(); y += 8)
        for (int x = 0; x + 8 <= window.width(); x += 8, ++blocks) {
            const QRect block(x, y, 8, 8);
            const double a = mean(one, block);
            const double b = mean(two, QRect(block.topLeft() * 2, block.size() * 2));
            differing += std::fabs(a - b) > 30 ? 1 : 0;
        }
    EXPECT_LT(differing, blocks / 50) << differing << " of " << blocks << " blocks differ";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(ExportAppTest, MetafilesCarryTheContourPolygonsAndTheLegend)
{
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    ResizeWindow(*view, QSize(400, 300));
    const QString emf = path("picture.emf");
    const QString wmf = path("picture.wmf");
    // A factor is not used for metafiles: they take the window's size.
    WithModal([] { RouteFrameCommand(exports::kExportImage); }, Choose(emf, 4));
    WithModal([] { RouteFrameCommand(exports::kExportImage); }, Choose(wmf, 4));
    ASSERT_TRUE(QFile::exists(emf));
    ASSERT_TRUE(QFile::exists(wmf));

    // The band colours of the view's legend.
    QSet<QString> bands;
    const CContourSettings &settings = view->m_ContourSettings;
    for (int band = 0; band < settings.m_num_contours; ++band)
        bands << ColourToQColor(settings.GetBandBrush(band).colour).name().toUpper();

    ASSERT_EQ(testsupport::RunTool("emf2svg-conv", {"-i", emf, "-o", path("emf.svg")}).exitCode, 0);
    const QString emfSvg = ReadText(path("emf.svg"));
    QSet<QString> filled;
    const QRegularExpression fill(R"re(<path d="M [^"]+Z[^"]*"\s+fill="(#[0-9A-F]{6})")re");
    for (auto it = fill.globalMatch(emfSvg); it.hasNext();)
        filled << it.next().captured(1);
    EXPECT_GE((filled & bands).size(), 5) << "contour bands filled as polygons";
    EXPECT_TRUE(emfSvg.contains("Sigma 1")) << "the legend's title";

    ASSERT_EQ(testsupport::RunTool("wmf2svg", {"-o", path("wmf.svg"), wmf}).exitCode, 0);
    const QString wmfSvg = ReadText(path("wmf.svg"));
    const int polygons = int(wmfSvg.count(QRegularExpression("<path d=\"M[^\"]+Z")))
        + int(wmfSvg.count("<polygon"));
    EXPECT_GE(polygons, 5);
    QString text;
    const QRegularExpression character(R"re(\n\t>(.)</text>)re");
    for (auto it = character.globalMatch(wmfSvg); it.hasNext();)
        text += it.next().captured(1);
    EXPECT_TRUE(text.contains("Sigma 1MPa")) << text.toStdString();
}

// A name whose extension is none of the picture types is written as the type chosen in the
// dialog, also on a first export with no type remembered.
TEST_F(ExportAppTest, OtherExtensionIsWrittenAsTheChosenType)
{
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    ResizeWindow(*view, QSize(200, 150));
    const struct
    {
        const char *file;
        int filter; // 0 keeps the dialog's first type
        QByteArray magic;
    } cases[] = {{"first.png", 0, "\xFF\xD8"}, {"second.pic", 2, "BM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(c.file);
        WithModal([] { RouteFrameCommand(exports::kExportImage); },
                  [&](QWidget *widget) {
                      auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                      ASSERT_NE(dialog, nullptr);
                      if (c.filter > 0)
                          dialog->selectNameFilter(dialog->nameFilters().value(c.filter - 1));
                      dialog->selectFile(file);
                      static_cast<QDialog *>(dialog)->accept();
                  });
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.read(2), c.magic);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}
