// Printing, print preview, Page Setup and the Help menu reached as a user reaches them: the File
// and Help menus and Ctrl+P on the real main window. Printed pages go to PDF files that outside
// readers (pdftotext, pdfinfo, pdftoppm of poppler-utils) read back.
#include "main_road_support.h"

#include "dialogs/page_setup_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "framework/print/preview_view.h"
#include "geometry/manager/entity_manager.h"
#include "reports/info_viewer.h"
#include "reports/print_layouts.h"
#include "shell/command_actions.h"
#include "shell/main_frame.h"
#include "tools/shape_tools.h"
#include "views/results_view.h"
#include "widgets/float_spin_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace mainroad;

namespace {

// Runs an outside reader on the file; its standard output.
QString ReadBack(const QString &program, const QStringList &arguments)
{
    const QString reader = QStandardPaths::findExecutable(program);
    EXPECT_FALSE(reader.isEmpty())
        << program.toStdString() << " is missing: run scripts/install-deps.sh";
    QProcess process;
    process.start(reader, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The printed fonts join "fi", "fl" and "ff" into single glyphs, which come back as ligature
    // characters: spelled out again, a path reads as it was printed.
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

// The first page rendered at the resolution (dots per inch).
QImage RenderFirstPage(const QString &pdf, int dpi, const QString &work)
{
    ReadBack("pdftoppm",
             {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, work});
    return QImage(work + ".png");
}

// Records the pages and addresses the commands open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened << url; }
};

class MainRoadPrintingTest : public MainRoadTest
{
protected:
    void TearDown() override
    {
        CDoModal::SetExecHook({});
        MainRoadTest::TearDown();
    }
    bool OpenModel()
    {
        const fixtures::FixtureResult fx
            = KirschTunnel(1200).title("Printed Tunnel").archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        return doc != nullptr;
    }
    QBX_PrintLayouts &Job() { return app->GetPrintLayouts(); }
    // The print dialog answers "print" into the PDF file.
    void PrintInto(const QString &pdf)
    {
        Job().SetPrintDialogRunner([pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }

    CLumiscopeView *View() const
    {
        return dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    }
    void ClickAt(double x, double y)
    {
        CLumiscopeView *view = View();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->GetTransform().WorldToScreen(x, y));
        QApplication::processEvents();
    }
    // File > Print Area > Set Print Area, then the two corners clicked on the window.
    CMeasure_PageBreak *PlacePrintArea(double x1, double y1, double x2, double y2)
    {
        EXPECT_TRUE(ChooseFromMenuWithMouse(44261));
        EXPECT_EQ(doc->GetMouseMode(), 5074);
        ClickAt(x1, y1);
        EXPECT_EQ(doc->GetMouseMode(), 5075);
        ClickAt(x2, y2);
        EXPECT_EQ(doc->GetMouseMode(), 5010);
        return dynamic_cast<CMeasure_PageBreak *>(View()->FindPrintAreaTool());
    }
    int CountTools(int kind) const
    {
        int count = 0;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i));
                tool && tool->GetToolKind() == kind)
                ++count;
        return count;
    }
    struct ItemState
    {
        bool enabled = false;
        bool checked = false;
    };
    // The item's state as the menus show it when they open.
    ItemState StateOf(int id)
    {
        CCommandActions &actions = MainFrame()->GetCommandActions();
        QAction *action = actions.Action(id);
        actions.Update(action);
        return {action->isEnabled(), action->isChecked()};
    }

    CLumiscopeDoc *doc = nullptr;
};

// The print dialog starts with the layout's orientation (landscape for the results window), and
// the orientation chosen there is the one printed; the next print starts from the layout again.
TEST_F(MainRoadPrintingTest, PrintDialogsOrientationIsThePrintedOne)
{
    ASSERT_TRUE(OpenModel());
    const auto pageIsLandscape = [](const QString &pdf) {
        const QString info = ReadBack("pdfinfo", {pdf});
        const QRegularExpressionMatch size
            = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        EXPECT_TRUE(size.hasMatch()) << info.toStdString();
        return size.captured(1).toDouble() > size.captured(2).toDouble();
    };
    struct Case
    {
        const char *name;
        std::optional<QPageLayout::Orientation> chosen;
        bool landscape;
    };
    const Case cases[] = {{"portrait chosen", QPageLayout::Portrait, false},
                          {"left as it started", std::nullopt, true},
                          {"landscape chosen", QPageLayout::Landscape, true}};
    for (const Case &printCase : cases) {
        SCOPED_TRACE(printCase.name);
        const QString pdf = path(QString::fromLatin1(printCase.name) + ".pdf");
        std::optional<QPageLayout::Orientation> started;
        Job().SetPrintDialogRunner([&](QPrinter &printer) {
            started = printer.pageLayout().orientation();
            if (printCase.chosen)
                printer.setPageOrientation(*printCase.chosen);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
        EXPECT_EQ(started, QPageLayout::Landscape);
        EXPECT_EQ(pageIsLandscape(pdf), printCase.landscape);
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadPrintingTest, ResultsWindowPrintsItsPageLayoutFromFilePrint)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseStage(2));
    const QString pdf = path("model.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
    // One landscape page with the header, the footer and the legend.
    const QString info = ReadBack("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const QRegularExpressionMatch size
        = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()); // landscape
    const QString text = ReadBack("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Printed Tunnel")) << text.toStdString();
    EXPECT_TRUE(text.contains("Stage 2 (2 of 3)")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(doc->GetPathName()))) << text.toStdString();
    EXPECT_TRUE(text.contains("Sigma 1")) << text.toStdString();
    QStringList lines;
    for (const QString &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().contains("Printed Tunnel")); // the header is the first line
    EXPECT_TRUE(lines.last().contains(QDir::toNativeSeparators(doc->GetPathName())));

    // Rendered back at 50 dpi: the body band's frame runs three quarters of an inch (the half-inch
    // margin and the header's quarter inch) below the top, the model's contours fill the middle,
    // the header band holds no drawing.
    const QImage page = RenderFirstPage(pdf, 50, path("model"));
    ASSERT_FALSE(page.isNull());
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 100; };
    const int middle = page.width() / 2;
    int frameRow = -1;
    for (int y = 0; y < page.height() / 4 && frameRow < 0; ++y)
        if (dark(middle, y) && dark(middle + 20, y) && dark(middle - 20, y))
            frameRow = y;
    EXPECT_NEAR(frameRow, 37, 2); // 0.75 inch at 50 dpi
    // Beside the opening the rock is coloured by its band; the header band is white.
    const QColor rock = page.pixelColor(middle + page.width() / 8, page.height() / 2);
    EXPECT_GT(rock.saturation(), 100) << rock.name().toStdString();
    EXPECT_EQ(page.pixelColor(middle, 6), QColor(Qt::white));
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadPrintingTest, InfoViewerPrintsNumberedPagesWithCtrlP)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104)); // Analysis > Info Viewer
    QApplication::processEvents();
    auto *viewer = qobject_cast<CInfoViewer *>(app->GetActiveView());
    ASSERT_NE(viewer, nullptr);
    const QString pdf = path("report.pdf");
    PrintInto(pdf);
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+P")));
    QApplication::processEvents();
    const QString text = ReadBack("pdftotext", {"-layout", pdf, "-"});
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count)))
            << "page " << i + 1;
    EXPECT_TRUE(text.contains("Vexelo Analysis Information"));
    // Portrait, the Info Viewer's layout.
    const QString info = ReadBack("pdfinfo", {pdf});
    const QRegularExpressionMatch size
        = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadPrintingTest, PrintPreviewShowsThePagesAndClosesFromItsBar)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(57609)); // File > Print Preview
    QApplication::processEvents();
    QBX_PreviewView *preview = Job().GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(Job().IsPreviewShown());
    EXPECT_EQ(preview->GetPageCount(), 1);
    // A results window's preview has no page buttons.
    EXPECT_EQ(preview->findChild<QWidget *>("58114"), nullptr);
    auto *close = preview->findChild<QWidget *>("58112");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Job().IsPreviewShown());

    // The Info Viewer's preview counts its pages and has the page buttons.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104));
    QApplication::processEvents();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57609));
    QApplication::processEvents();
    preview = Job().GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->GetPageCount(), 2);
    EXPECT_NE(preview->findChild<QWidget *>("58114"), nullptr);
    preview->close();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// The margins' spin buttons step five millimetres (a quarter inch) at a time within the paper.
TEST_F(MainRoadPrintingTest, MarginSpinButtonsStepTheMargins)
{
    ASSERT_TRUE(OpenModel());
    CDoModal::SetExecHook([&](QDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton *>("16044"), Qt::LeftButton); // mm
        auto *left = dialog.findChild<QLineEdit *>("16142");
        auto *spin = dialog.findChild<CFloatSpinButtonCtrl *>("16150");
        EXPECT_NE(spin, nullptr);
        if (!spin)
            return CDoModal::kCancel;
        left->setText("0");
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(left->text(), "0");
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(left->text(), "10");
        QTest::mouseClick(dialog.findChild<QRadioButton *>("16046"), Qt::LeftButton); // inches
        auto *top = dialog.findChild<QLineEdit *>("16139");
        top->setText("1");
        QTest::mouseClick(dialog.findChild<CFloatSpinButtonCtrl *>("16147")->UpButton(),
                          Qt::LeftButton);
        EXPECT_EQ(top->text(), "1.25");
        QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
        return CDoModal::kOk;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(57605)); // File > Page Setup...
    CPageSetupValues values;
    Job().GetPageSetup(values);
    EXPECT_TRUE(values.inches);
    EXPECT_DOUBLE_EQ(values.top, 1.25);
    EXPECT_NEAR(values.left, 10 / 25.4, 0.01);
}

TEST_F(MainRoadPrintingTest, PageSetupChangesTheLayoutAndItsDefaultsPersist)
{
    ASSERT_TRUE(OpenModel());
    CPageSetupValues start;
    Job().GetPageSetup(start);
    const double startTop = start.inches ? start.top * 25.4 : start.top; // in millimetres
    const QString startLeft
        = QString::number(start.inches ? start.left * 25.4 : start.left, 'f', 1);
    int runs = 0;
    CDoModal::SetExecHook([&](QDialog &dialog) {
        ++runs;
        if (dialog.objectName() == "defaults")
            return CDoModal::kOk; // "Save current settings as defaults"
        EXPECT_EQ(dialog.objectName(), "10066");
        EXPECT_EQ(dialog.windowTitle(), "Page Setup");
        auto *layouts = dialog.findChild<QComboBox *>("16050");
        EXPECT_EQ(layouts->currentText(), "Model View");
        QTest::mouseClick(dialog.findChild<QRadioButton *>("16044"), Qt::LeftButton); // mm
        auto *left = dialog.findChild<QLineEdit *>("16142");
        EXPECT_EQ(left->text(), startLeft);
        left->setText("25.4");
        auto *top = dialog.findChild<QLineEdit *>("16139");
        top->setText("100000"); // larger than the paper: not taken
        QTest::mouseClick(dialog.findChild<QRadioButton *>("16254"), Qt::LeftButton); // portrait
        QTest::mouseClick(dialog.findChild<QPushButton *>("16603"), Qt::LeftButton); // Defaults
        QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
        return CDoModal::kOk;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(57605)); // File > Page Setup...
    EXPECT_EQ(runs, 2);
    CPageSetupValues values;
    Job().GetPageSetup(values);
    EXPECT_FALSE(values.inches);
    EXPECT_TRUE(values.portrait);
    EXPECT_DOUBLE_EQ(values.left, 25.4);
    EXPECT_NEAR(values.top, startTop, 1e-9);
    // The stored defaults are what a new start reads.
    QBX_PrintLayouts again;
    again.SetRegistryBase(app->GetProgramRootKey() + "\\");
    again.ResetLayouts();
    again.GetPageSetup(values);
    EXPECT_FALSE(values.inches);
    EXPECT_TRUE(values.portrait);
    EXPECT_DOUBLE_EQ(values.left, 25.4);

    // A one-inch left margin moves the printed frame an inch from the paper's edge.
    const QString pdf = path("margin.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57607));
    const QImage page = RenderFirstPage(pdf, 50, path("margin"));
    ASSERT_FALSE(page.isNull());
    const int row = page.height() / 2;
    int frameColumn = -1;
    for (int x = 0; x < page.width() / 2 && frameColumn < 0; ++x)
        if (qGray(page.pixel(x, row)) < 100)
            frameColumn = x;
    EXPECT_NEAR(frameColumn, 50, 2);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// Cancel and Escape in Page Setup give the layout back as it was when the dialog opened, header
// and footer included; every caption with a key letter leads to its control, so that its "&"
// marks the key instead of showing.
TEST_F(MainRoadPrintingTest, PageSetupCancelKeepsTheLayoutAndCaptionsShowTheirKeys)
{
    ASSERT_TRUE(OpenModel());
    CPageSetupValues before;
    Job().GetPageSetup(before);
    QBX_PageText headerBefore;
    double heightBefore = 0;
    Job().GetHeaderFooter(true, headerBefore, heightBefore);
    QStringList captions;
    const auto checkCaptions = [&](QDialog &dialog) {
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->text().contains('&'))
                continue;
            captions << label->text();
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    };
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        CDoModal::SetExecHook([&](QDialog &dialog) {
            checkCaptions(dialog);
            if (dialog.objectName() == "10064") { // Define Header
                dialog.findChild<QLineEdit *>("16771")->setText("Changed header");
                QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
                return CDoModal::kOk;
            }
            EXPECT_NE(dialog.findChild<QPushButton *>("2"), nullptr) << "a Cancel button";
            QTest::mouseClick(dialog.findChild<QRadioButton *>("16044"), Qt::LeftButton); // mm
            QTest::mouseClick(dialog.findChild<QRadioButton *>(before.portrait ? "16252" : "16254"),
                              Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QCheckBox *>("16256"), Qt::LeftButton); // borders
            QTest::mouseClick(dialog.findChild<QPushButton *>("16048"), Qt::LeftButton); // Reset
            QTest::mouseClick(dialog.findChild<QPushButton *>("16765"), Qt::LeftButton); // Header
            CPageSetupValues changed;
            Job().GetPageSetup(changed);
            EXPECT_NE(changed.portrait, before.portrait) << "applied at once";
            if (escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                auto *cancel = dialog.findChild<QPushButton *>("2");
                if (cancel)
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }
            EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
            return CDoModal::kCancel;
        });
        ASSERT_TRUE(ChooseFromMenuWithMouse(57605)); // File > Page Setup...
        CPageSetupValues after;
        Job().GetPageSetup(after);
        EXPECT_EQ(after.portrait, before.portrait);
        EXPECT_EQ(after.inches, before.inches);
        EXPECT_DOUBLE_EQ(after.left, before.left);
        EXPECT_DOUBLE_EQ(after.top, before.top);
        EXPECT_DOUBLE_EQ(after.right, before.right);
        EXPECT_DOUBLE_EQ(after.bottom, before.bottom);
        EXPECT_EQ(after.bodyFrame, before.bodyFrame);
        QBX_PageText header;
        double height = 0;
        Job().GetHeaderFooter(true, header, height);
        EXPECT_EQ(header.GetLeftText(), headerBefore.GetLeftText());
        EXPECT_DOUBLE_EQ(height, heightBefore);
    }
    for (const char *caption : {"Layout for &View:", "&Left:", "&Font:", "C&olor:", "&Height:"})
        EXPECT_TRUE(captions.contains(caption)) << caption;
}

// New layouts keep a margin round the page, and the printed page holds the whole legend inside
// the margins and clear of the ruler, on every paper size in either orientation: the words of
// the printed page (pdftotext -bbox, in points) give the places.
TEST_F(MainRoadPrintingTest, PrintedPageHoldsTheWholeLegendInsideTheMargins)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseStage(2));
    CPageSetupValues values;
    Job().GetPageSetup(values);
    const double margin = values.inches ? 0.5 * 72 : 12.5 / 25.4 * 72;
    EXPECT_GT(values.left, 0);
    EXPECT_DOUBLE_EQ(values.left, values.top);
    EXPECT_DOUBLE_EQ(values.left, values.right);
    EXPECT_DOUBLE_EQ(values.left, values.bottom);
    const double ruler = 0.19 * 72;
    struct Paper
    {
        const char *name;
        QPageSize::PageSizeId size;
    };
    const Paper papers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter},
                            {"A3", QPageSize::A3}, {"A5", QPageSize::A5}};
    int run = 0;
    for (const Paper &paper : papers) {
        for (const bool portrait : {false, true}) {
            SCOPED_TRACE(std::string(paper.name) + (portrait ? " portrait" : " landscape"));
            CDoModal::SetExecHook([&](QDialog &dialog) {
                QTest::mouseClick(dialog.findChild<QRadioButton *>(portrait ? "16254" : "16252"),
                                  Qt::LeftButton);
                QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
                return CDoModal::kOk;
            });
            ASSERT_TRUE(ChooseFromMenuWithMouse(57605)); // File > Page Setup...
            CDoModal::SetExecHook({});
            const QString pdf = path(QStringLiteral("paper%1.pdf").arg(run++));
            const QPageSize::PageSizeId size = paper.size;
            Job().SetPrintDialogRunner([pdf, size](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                printer.setPageSize(QPageSize(size));
                return true;
            });
            ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
            const QString html = ReadBack("pdftotext", {"-bbox", pdf, "-"});
            const QRegularExpressionMatch page
                = QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(html);
            ASSERT_TRUE(page.hasMatch()) << html.toStdString();
            const double width = page.captured(1).toDouble();
            const double height = page.captured(2).toDouble();
            EXPECT_EQ(width < height, portrait);
            struct Word
            {
                QString text;
                QRectF box;
            };
            std::vector<Word> words;
            const QRegularExpression word(
                R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
            for (auto it = word.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                words.push_back({m.captured(5),
                                 QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(),
                                                m.captured(4).toDouble()))});
            }
            ASSERT_FALSE(words.empty());
            // Header, footer and legend texts keep out of the margins; the ruler's numbers,
            // centred on their ticks, may reach a little way past the drawing's edge, but none
            // comes near the paper's.
            static const QRegularExpression number("^-?[\\d.]+$");
            for (const Word &w : words) {
                const double room = number.match(w.text).hasMatch() ? margin / 2 : margin - 1;
                EXPECT_GE(w.box.left(), room) << w.text.toStdString();
                EXPECT_GE(w.box.top(), room) << w.text.toStdString();
                EXPECT_LE(w.box.right(), width - room) << w.text.toStdString();
                EXPECT_LE(w.box.bottom(), height - room) << w.text.toStdString();
            }
            // The legend's title is printed whole, right of the ruler's strip.
            const auto title = std::find_if(words.begin(), words.end(),
                                            [](const Word &w) { return w.text == "Sigma"; });
            ASSERT_NE(title, words.end()) << html.toStdString();
            EXPECT_GE(title->box.left(), margin + ruler);
        }
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadPrintingTest, HelpMenuShowsAboutAndOpensPages)
{
    ASSERT_TRUE(OpenModel());
    QStringList shown;
    CDoModal::SetExecHook([&](QDialog &dialog) {
        shown << dialog.windowTitle();
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            shown << label->text();
        return CDoModal::kOk;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(57664)); // Help > About Lumiscope...
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], "About Lumiscope");
    EXPECT_TRUE(shown.contains(QStringLiteral("Version: 6.000"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.filter(QRegularExpression("^Build date: \\w{3} [ \\d]\\d \\d{4} ")).size()
                == 1)
        << shown.join('|').toStdString();

    UrlCatcher catcher;
    ASSERT_TRUE(ChooseFromMenuWithKeys(44393)); // Quillmoore on the Web > Home Page
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].scheme(), "https");
    // Without the help folder beside the test program, Tutorials says that its page is missing
    // and opens nothing, and Help Topics says which page is missing.
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44448)); // Tutorials
    EXPECT_EQ(catcher.opened.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("WebHelp/Tutorials/Vexelo_Tutorials.htm"));
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57667));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Could not open help topic in default HTML browser:\n\n"));
    EXPECT_TRUE(messages[0].contains("WebHelp/Vexelo.htm"));
}

TEST_F(MainRoadPrintingTest, DialogHelpPagesComeFromTheTable)
{
    ASSERT_TRUE(OpenModel());
    auto *frame = qobject_cast<CMainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHelpTopic(10040), "vexelo_lumiscope\\Legend_Options.htm");
    messages.clear();
    EXPECT_EQ(frame->GetHelpTopic(12345), "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "Help Topic Missing for ID: 12345\nPlease contact Quillmoore "
              "Technical Support with this information");
}

// The print area is placed with two clicks after File > Print Area > Set Print Area; the printed
// page then shows the area alone, as large as the band allows: the opening of radius 5 fills
// half of a 20 m area's width, and nothing is printed beside the area.
TEST_F(MainRoadPrintingTest, PrintAreaPlacedWithTheMouseLimitsThePrintedPage)
{
    ASSERT_TRUE(OpenModel());
    EXPECT_FALSE(StateOf(44262).enabled); // Clear Print Area
    EXPECT_FALSE(StateOf(44263).enabled); // Show Print Area
    CMeasure_PageBreak *area = PlacePrintArea(-10, -10, 10, 10);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(StateOf(44262).enabled);
    EXPECT_TRUE(StateOf(44263).enabled);
    EXPECT_TRUE(StateOf(44263).checked);
    const CGeoPoint start = area->GetStartPoint();
    const CGeoPoint end = area->GetConstrainedEndPoint();
    const double areaWidth = std::fabs(end.x - start.x);
    const double areaHeight = std::fabs(end.y - start.y);
    ASSERT_NEAR(areaWidth, 20, 1); // the clicks may snap to a mesh node
    ASSERT_NEAR(areaHeight, areaWidth, 1e-9); // square with the built-in page values
    const double centreX = (start.x + end.x) / 2;

    // Stage 2: the opening is excavated and prints white.
    ASSERT_TRUE(ChooseStage(2));
    const QString pdf = path("area.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
    const QImage page = RenderFirstPage(pdf, 50, path("area"));
    ASSERT_FALSE(page.isNull());
    auto coloured = [&](int x, int y) { return page.pixelColor(x, y).saturation() > 100; };
    // The middle row: the coloured rock runs from the area's left edge to the opening and from
    // the opening to the right edge; the band beside the area stays white.
    const int row = page.height() / 2;
    int left = -1, right = -1;
    for (int x = 0; x < page.width(); ++x)
        if (coloured(x, row)) {
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    const int span = right - left;
    EXPECT_NEAR((left + right) / 2.0, page.width() / 2.0, 3); // centred in the band
    EXPECT_GT(left, page.width() / 10);
    EXPECT_EQ(page.pixelColor(left - 3, row), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(right + 3, row), QColor(Qt::white));
    // The opening's white run on the middle row: its diameter over the area's width, where the
    // whole model would give it a tenth of the width.
    const double scale = span / areaWidth;
    const int opening = int(std::lround(left + (0 - (centreX - areaWidth / 2)) * scale));
    ASSERT_FALSE(coloured(opening, row));
    int openLeft = opening, openRight = opening;
    while (openLeft > left && !coloured(openLeft - 1, row))
        --openLeft;
    while (openRight < right && !coloured(openRight + 1, row))
        ++openRight;
    EXPECT_NEAR(openRight - openLeft, 2 * kRadius * scale, 4);
    EXPECT_NEAR((openLeft + openRight) / 2.0, opening, 2);

    // Set Print Area again removes the old area before the new one is placed.
    CMeasure_PageBreak *second = PlacePrintArea(20, 20, 30, 30);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountTools(CMeasure::kPageBreak), 1);
    EXPECT_NEAR(second->GetStartPoint().x, 20, 1);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// The print area's pop-up hides and clears it; File > Print Area > Show Print Area shows it
// again; a double click on it opens Page Setup.
TEST_F(MainRoadPrintingTest, PrintAreaPopupHidesAndClearsAndDoubleClickOpensPageSetup)
{
    ASSERT_TRUE(OpenModel());
    CMeasure_PageBreak *area = PlacePrintArea(10, 10, 30, 30);
    ASSERT_NE(area, nullptr);
    CLumiscopeView *view = View();
    const CGeoPoint start = area->GetStartPoint();
    const CGeoPoint end = area->GetConstrainedEndPoint();
    // A point on the area's left edge, half way up.
    const QPoint onEdge = view->GetTransform().WorldToScreen(start.x, (start.y + end.y) / 2);

    const PopupShown popup = RightClickAndRead(view, onEdge);
    ASSERT_TRUE(popup.shown);
    EXPECT_EQ(popup.Ids(), (std::vector<int> {44264, 44265, 44266}));
    EXPECT_TRUE(popup.Item(44265).enabled);
    EXPECT_TRUE(popup.Item(44265).checked);
    EXPECT_TRUE(popup.Item(44266).enabled);

    ASSERT_TRUE(ChooseFromContextMenu(view, onEdge, 44265)); // Hide Print Area
    EXPECT_FALSE(area->IsVisible());
    EXPECT_FALSE(StateOf(44263).checked);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44263)); // Show Print Area
    EXPECT_TRUE(area->IsVisible());
    EXPECT_TRUE(StateOf(44263).checked);

    int pageSetups = 0;
    CDoModal::SetExecHook([&](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), "10066");
        ++pageSetups;
        return CDoModal::kCancel;
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, onEdge);
    QTest::mouseDClick(view, Qt::LeftButton, {}, onEdge);
    QTest::mouseRelease(view, Qt::LeftButton, {}, onEdge);
    QApplication::processEvents();
    EXPECT_EQ(pageSetups, 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(View()->FindPrintAreaTool(), area); // Cancel keeps the area

    // The pop-up's Page Setup opens the same dialog.
    ASSERT_TRUE(ChooseFromContextMenu(view, onEdge, 44264));
    EXPECT_EQ(pageSetups, 2);

    ASSERT_TRUE(ChooseFromContextMenu(view, onEdge, 44266)); // Clear Print Area
    EXPECT_EQ(View()->FindPrintAreaTool(), nullptr);
    EXPECT_EQ(CountTools(CMeasure::kPageBreak), 0);
    EXPECT_FALSE(StateOf(44262).enabled);
    EXPECT_FALSE(StateOf(44263).enabled);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// With a drawing tool selected, Ctrl+C copies the tool one step (7.5 mm right, 15 mm up on the
// screen) further for every copy; Duplicate of its pop-up copies it one step away.
TEST_F(MainRoadPrintingTest, CtrlCAndDuplicateCopyTheSelectedTool)
{
    ASSERT_TRUE(OpenModel());
    CLumiscopeView *view = View();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44147)); // Rectangle
    ClickAt(10, 10);
    ClickAt(20, 30);
    ASSERT_EQ(CountTools(CMeasure::kRectangle), 1);
    CMeasure *original = nullptr;
    CEntityManager &entities = doc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i));
            tool && tool->GetToolKind() == CMeasure::kRectangle)
            original = tool;
    ASSERT_NE(original, nullptr);
    const CGeoPoint origin = original->GetStartPoint();
    // One step in world lengths on the screen, each rounded down to a thousandth.
    const CViewTransform &transform = view->GetTransform();
    const double perPixelX
        = std::fabs(transform.ScreenToWorld(100, 0).x() - transform.ScreenToWorld(0, 0).x())
        / 100.0;
    const double perPixelY
        = std::fabs(transform.ScreenToWorld(0, 100).y() - transform.ScreenToWorld(0, 0).y())
        / 100.0;
    auto step = [&](double mm, int dpi, double perPixel) {
        return std::floor(int(dpi * mm / 25.4) * perPixel * 1000.0) / 1000.0;
    };
    auto copyAt = [&](int n) {
        return CGeoPoint(origin.x + step(7.5 * n, view->logicalDpiX(), perPixelX),
                         origin.y + step(15.0 * n, view->logicalDpiY(), perPixelY));
    };
    auto findAt = [&](const CGeoPoint &p) {
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i)); tool
                && tool->GetToolKind() == CMeasure::kRectangle
                && std::fabs(tool->GetStartPoint().x - p.x) < 1e-9
                && std::fabs(tool->GetStartPoint().y - p.y) < 1e-9)
                return tool;
        return static_cast<CMeasure *>(nullptr);
    };
    // Without a selected tool Ctrl+C copies the picture and adds no tool.
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+C")));
    QApplication::processEvents();
    EXPECT_EQ(CountTools(CMeasure::kRectangle), 1);

    const QPoint onEdge = transform.WorldToScreen(10, 20);
    QTest::mouseClick(view, Qt::LeftButton, {}, onEdge);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetMouseMode(), 5009);
    ASSERT_EQ(doc->GetSelectedTool(), original);
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+C")));
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+C")));
    QApplication::processEvents();
    EXPECT_EQ(CountTools(CMeasure::kRectangle), 3);
    CMeasure *first = findAt(copyAt(1));
    CMeasure *second = findAt(copyAt(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->IsActive());
    // The copy keeps the original's size (the clicks snapped to the mesh).
    EXPECT_NEAR(first->GetEndPoint().x - first->GetStartPoint().x,
                original->GetEndPoint().x - origin.x, 1e-9);
    EXPECT_NEAR(first->GetEndPoint().y - first->GetStartPoint().y,
                original->GetEndPoint().y - origin.y, 1e-9);

    // Duplicate from the pop-up of the original: one step, whatever the paste counter says.
    TypeKeys(QKeySequence(Qt::Key_Escape));
    QApplication::processEvents();
    ASSERT_TRUE(ChooseFromContextMenu(view, onEdge, 44282));
    EXPECT_EQ(CountTools(CMeasure::kRectangle), 4);
    int atFirstStep = 0;
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i)); tool
            && tool->GetToolKind() == CMeasure::kRectangle
            && std::fabs(tool->GetStartPoint().x - copyAt(1).x) < 1e-9
            && std::fabs(tool->GetStartPoint().y - copyAt(1).y) < 1e-9)
            ++atFirstStep;
    EXPECT_EQ(atFirstStep, 2);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

} // namespace

#include "main_road_printing_test.moc"
