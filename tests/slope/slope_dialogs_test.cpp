// The slope dialogs on generated slope results: each edits, refuses bad input and applies.
#include "dialog_controls.h"
#include "dialogs/slope_export_query_data_dlg.h"
#include "dialogs/slope_export_raw_data_dlg.h"
#include "dialogs/slope_filter_surfaces_dlg.h"
#include "dialogs/slope_graph_slice_data_dlg.h"
#include "dialogs/slope_multiple_circles_dlg.h"
#include "dialogs/slope_sf_along_slope_dlg.h"
#include "dialogs/slope_slice_data_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/slope_fixture.h"
#include "framework/app/message_box.h"
#include "slope/slice_data.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_results.h"
#include "temp_environment.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using dialogcontrols::Control;

namespace {

// Fixture shared by every test below. It builds a document from generated slope results and keeps
// a non-owning pointer to its surfaces. It records each message-box text instead of showing it. It
// also sets query options that the dialogs read.
class SlopeDialogs : public ::testing::Test
{
protected:
    // Each ASSERT here ends the test early if the fixture data cannot be built, so no test body
    // runs against a document without slope results.
    void SetUp() override
    {
        // The handlers found are put back afterwards: the test program's own fail a test that
        // meets a question or a file dialog nobody answers, where none would open a real modal
        // window and wait for a person.
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  // Tests count refusals by the size of this list and check the last wording, so
                  // every text is kept in order. Answering Ok lets the dialog carry on as if
                  // confirmed.
                  messages << text;
                  return QMessageBox::Ok;
              });
        // Setting an empty runner returns the one in place, and the next line restores it at once.
        // The net effect reads the current runner without changing it, so TearDown can restore it
        // after a test installs its own.
        m_oldRunner = CKSFileDialog::SetRunner({});
        CKSFileDialog::SetRunner(m_oldRunner);
        auto set = std::make_unique<CSlopeResultSet>();
        ASSERT_TRUE(set->Build(fixtures::MakeSlopeResults()));
        document.SetSlopeResults(std::move(set));
        // Taken from the document after the set was moved into it, so the pointer comes from what
        // the document holds, not from the local set.
        results = document.GetSlopeSurfaces();
        ASSERT_NE(results, nullptr);
        // Dialogs that need query options get this object; its analysis method shows up as "Bishop
        // simplified" in the export texts checked later.
        options.SetOwnerKey(3);
        options.SetMethod(0);
    }
    // Runs even when a test failed, so a runner installed by a test never leaks into the next one.
    void TearDown() override
    {
        QBX_SetMessageHandler(m_oldMessage);
        CKSFileDialog::SetRunner(m_oldRunner);
    }
    // Does nothing if no button has that id, so a missing control shows as a failed expectation
    // afterwards rather than a crash. Id 1 is the button that accepts or closes a dialog in these
    // tests.
    static void Click(QWidget &dialog, int id)
    {
        if (auto *button = Control<QAbstractButton>(dialog, id))
            button->click();
    }

    // Supplies paths under a temporary location for the model and export files.
    testsupport::ScopedTempEnvironment environment;
    CLumiscopeDoc document;
    // Not owned; valid while the document keeps the results set in SetUp.
    CTarnoResults *results = nullptr;
    CTarnoQueryOptions options;
    // Filled by the handler installed in SetUp.
    QStringList messages;

private:
    // Handlers in place before the test, put back by TearDown.
    QBX_MessageHandler m_oldMessage;
    CKSFileDialog::Runner m_oldRunner;
};

// Installing the results adds an entity of kind 8200 to the document. Clearing them removes that
// entity along with the surfaces.
TEST_F(SlopeDialogs, DocumentHoldsTheSlopeResultsAsAnEntity)
{
    EXPECT_TRUE(document.HasSlopeSurfaces());
    EXPECT_TRUE(document.HasSlopeWedges());
    EXPECT_NE(document.GetProbResults(), nullptr);
    EXPECT_TRUE(document.GetEntityManagerObject().ContainsKind(8200));
    // Passing null clears the results; this test does not touch the results pointer afterwards.
    document.SetSlopeResults(nullptr);
    EXPECT_FALSE(document.HasSlopeSurfaces());
    EXPECT_FALSE(document.GetEntityManagerObject().ContainsKind(8200));
}

TEST_F(SlopeDialogs, MultipleCirclesListsRadiusAndFactorOfSafety)
{
    CSlipSurface a, b;
    a.radius = 12.5;
    a.factorOfSafety = 1.2;
    b.radius = 14;
    b.factorOfSafety = 1.35;
    // The dialog gets pointers to a and b, which live in this scope for as long as the dialog.
    CMultipleCirclesDlg dialog({&a, &b});
    auto *list = Control<QComboBox>(dialog, CMultipleCirclesDlg::kCircles);
    ASSERT_EQ(list->count(), 2);
    // Radius is shown with three decimals and the factor of safety with five, e.g. 12.5 becomes
    // "12.500" and 1.2 becomes "1.20000".
    EXPECT_EQ(list->itemText(0), "Radius= 12.500,  SF= 1.20000");
    EXPECT_EQ(list->itemText(1), "Radius= 14.000,  SF= 1.35000");
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(1);
    // Item 1 is selected before accepting, so the chosen index reports the second surface, not the
    // default first one.
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChosenIndex(), 1);
}

TEST_F(SlopeDialogs, SFAlongSlopeOpensWithBothInterceptsAndTwentyBins)
{
    // The defaults are both intercepts checked, minimum-in-bin, and 20 bins.
    CGraphSFAlongSlopeDialog dialog(0, &document);
    EXPECT_TRUE(Control<QCheckBox>(dialog, CGraphSFAlongSlopeDialog::kLeft)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CGraphSFAlongSlopeDialog::kRight)->isChecked());
    EXPECT_TRUE(
        Control<QRadioButton>(dialog, CGraphSFAlongSlopeDialog::kMinimumInBin)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(dialog, CGraphSFAlongSlopeDialog::kBins)->text(), "20");
    // Choosing all data greys out the bin count. The count then comes back as -1 rather than the
    // 20 still in the field.
    Click(dialog, CGraphSFAlongSlopeDialog::kAllData);
    EXPECT_FALSE(Control<QLineEdit>(dialog, CGraphSFAlongSlopeDialog::kBins)->isEnabled());
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With both intercepts checked the chart kind is 9152; the next test shows right-only gives
    // 9151.
    EXPECT_EQ(dialog.GetChartKind(), 9152);
    EXPECT_EQ(dialog.GetBinCount(), -1);
}

TEST_F(SlopeDialogs, SFAlongSlopeRefusesBadChoices)
{
    CGraphSFAlongSlopeDialog dialog(0, &document);
    // A bin count of 1 is refused with exactly one message, and the dialog stays open.
    dialogcontrols::Type(dialog, CGraphSFAlongSlopeDialog::kBins, "1");
    Click(dialog, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    dialogcontrols::Type(dialog, CGraphSFAlongSlopeDialog::kBins, "30");
    // Unchecking both intercepts makes the dialog refuse even with a valid count of 30.
    Click(dialog, CGraphSFAlongSlopeDialog::kLeft);
    Click(dialog, CGraphSFAlongSlopeDialog::kRight);
    Click(dialog, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.back(), "You must select at least one set of data");
    // Re-checking only the right intercept is enough to accept, and the typed 30 is kept as the
    // bin count.
    Click(dialog, CGraphSFAlongSlopeDialog::kRight);
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChartKind(), 9151);
    EXPECT_EQ(dialog.GetBinCount(), 30);
}

TEST_F(SlopeDialogs, SFAlongSlopeCopiesTheRightInterceptsSortedByX)
{
    CGraphSFAlongSlopeDialog dialog(0, &document);
    // Both start checked, so one click on the left box leaves only the right intercept.
    Click(dialog, CGraphSFAlongSlopeDialog::kLeft); // right only
    Click(dialog, CGraphSFAlongSlopeDialog::kCopy);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "SF along slope surface (right surface intercept)");
    EXPECT_EQ(lines[1], "Analysis Method: Bishop simplified");
    EXPECT_EQ(lines[2], "All data");
    EXPECT_EQ(lines[3], "x_coordinate\tSF");
    // Four header lines plus 20 data rows, and splitting on the trailing newline adds one empty
    // string: 4 + 20 + 1 = 25.
    EXPECT_EQ(lines.size(), 4 + 20 + 1);
    // Starting far below any coordinate lets the first row pass. Each later row must not be left
    // of the one before.
    double previous = -1e300;
    for (int i = 4; i < 24; ++i) {
        const double x = lines[i].section('\t', 0, 0).toDouble();
        EXPECT_GE(x, previous);
        previous = x;
    }
}

TEST_F(SlopeDialogs, FilterSurfacesAppliesRefusesAndKeepsTheRangeInOrder)
{
    CSurfaceFilter viewFilter;
    CTarnoQueryOptions viewOptions;
    int repaints = 0;
    CFilterSurfacesDlg dialog;
    // Presetting mode 9202 with count 25 before Open makes the dialog start on "lowest" with the
    // count field enabled and the limit field disabled.
    dialog.m_filter.SetMode(9202);
    dialog.m_filter.SetCount(25);
    // The repaint callback is counted, so the tests can tell whether an apply reached the view's
    // filter and options.
    dialog.Open(results, {&viewFilter, &viewOptions, [&] { ++repaints; }});
    EXPECT_TRUE(Control<QRadioButton>(dialog, CFilterSurfacesDlg::kLowest)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(dialog, CFilterSurfacesDlg::kCount)->text(), "25");
    EXPECT_TRUE(Control<QLineEdit>(dialog, CFilterSurfacesDlg::kCount)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(dialog, CFilterSurfacesDlg::kLimit)->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(dialog, CFilterSurfacesDlg::kErrorCode)->isEnabled());

    // A count of 0 is refused: one message is recorded and the view is not repainted.
    dialogcontrols::Type(dialog, CFilterSurfacesDlg::kCount, "0");
    Click(dialog, CFilterSurfacesDlg::kApply);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(messages.size(), 1u);

    // The count is made valid again so that only the range decides the next apply.
    dialogcontrols::Type(dialog, CFilterSurfacesDlg::kCount, "5");
    Click(dialog, CFilterSurfacesDlg::kRange);
    // The range is typed backwards, low 1.5 and high 0.5. The applied filter stores it as 0.5 to
    // 1.5, and the caption reads "from 0.500 to 1.500".
    dialogcontrols::Type(dialog, CFilterSurfacesDlg::kRangeLow, "1.5");
    dialogcontrols::Type(dialog, CFilterSurfacesDlg::kRangeHigh, "0.5");
    Click(dialog, CFilterSurfacesDlg::kApply);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(viewFilter.GetMode(), 9204);
    double low, high;
    viewFilter.GetRange(low, high);
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 1.5);
    // Applying the filter also switches the view options to minimum surfaces.
    EXPECT_TRUE(viewOptions.IsMinimumSurfaces());
    EXPECT_EQ(viewFilter.GetCaption(), "Surfaces with a factor of safety from 0.500 to 1.500");

    Click(dialog, CFilterSurfacesDlg::kErrorCode);
    auto *combo = Control<QComboBox>(dialog, CFilterSurfacesDlg::kErrorCombo);
    // The grid's -101 belongs to a minimum surface, which the statistics leave out.
    ASSERT_EQ(combo->count(), 2);
    // isVisibleTo checks visibility relative to the dialog, which is never shown on screen in the
    // test.
    EXPECT_TRUE(Control<QLabel>(dialog, CFilterSurfacesDlg::kErrorText)->isVisibleTo(&dialog));
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SlopeDialogs, ExportRawDataStoresChoicesAndCopies)
{
    {
        CExportRawDataDlg dialog;
        // These members must be set before Open, which reads them to set up the controls.
        dialog.m_nonCircular = true;
        dialog.m_gridAvailable = true;
        // Single-surface export is offered only when group 0 has single groups.
        dialog.m_singleAvailable = results->GetNumSingleGroups(0) > 0;
        dialog.m_results = results;
        dialog.m_document = &document;
        dialog.m_options = &options;
        dialog.Open();
        auto *centre = Control<QCheckBox>(dialog, CExportRawDataDlg::kCentre);
        // With m_nonCircular set, the centre box and the copied header say Axis rather than
        // Center.
        EXPECT_EQ(centre->text(), "Axis Location");
        EXPECT_FALSE(Control<QCheckBox>(dialog, CExportRawDataDlg::kRadius)->isEnabled());
        EXPECT_FALSE(Control<QCheckBox>(dialog, CExportRawDataDlg::kRadius)->isChecked());
        Click(dialog, CExportRawDataDlg::kSingle); // minimum surfaces only
        Click(dialog, CExportRawDataDlg::kCopy);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        // Twelve lines in the copy, with the column header at index 2.
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[2], "Axis_x\tAxis_y\tFactor_of_Safety");
    }
    // The first dialog is destroyed at the closing brace. This fresh one leaves the availability
    // flags unset, so the single box starts disabled and the radius box stays unchecked.
    CExportRawDataDlg again;
    again.m_results = results;
    again.m_document = &document;
    again.m_options = &options;
    again.Open();
    EXPECT_FALSE(Control<QCheckBox>(again, CExportRawDataDlg::kRadius)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(again, CExportRawDataDlg::kSingle)->isEnabled());
}

TEST_F(SlopeDialogs, ExportRawDataSavesBesideTheModel)
{
    CExportRawDataDlg dialog;
    dialog.m_gridAvailable = true;
    dialog.m_results = results;
    dialog.m_document = &document;
    dialog.m_options = &options;
    // The proposed file name is built from this model path with a .txt suffix.
    dialog.m_modelPath = environment.path("model.fea");
    dialog.Open();
    QString proposed;
    const QString target = environment.path("raw.txt");
    // Replaces the file dialog: it records the proposed name and answers with the target as if a
    // person picked it. TearDown restores the previous runner.
    CKSFileDialog::SetRunner([&](CKSFileDialog &file, QStringList &chosen) {
        proposed = file.GetFileName();
        chosen = {target};
        return true;
    });
    Click(dialog, CExportRawDataDlg::kSave);
    EXPECT_TRUE(proposed.endsWith("model.txt"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // m_nonCircular is left unset here, so the header names Center columns. The file uses CRLF
    // line ends and starts with a blank line.
    EXPECT_TRUE(
        bytes.startsWith("\r\nRaw Data for Minimum Circle Results\r\nCenter_x\tCenter_y\t"));
}

TEST_F(SlopeDialogs, ExportQueryDataRemembersTheChoice)
{
    {
        CExportQueryDataDlg dialog;
        dialog.m_interSliceText = "inter";
        dialog.m_sliceText = "slice";
        dialog.m_document = &document;
        dialog.Open();
        // A fresh dialog starts on the inter-slice text.
        EXPECT_TRUE(Control<QRadioButton>(dialog, CExportQueryDataDlg::kInterSlice)->isChecked());
        Click(dialog, CExportQueryDataDlg::kSlice);
        Click(dialog, CExportQueryDataDlg::kCopy);
        // The copy holds exactly the chosen text, with nothing added.
        EXPECT_EQ(QApplication::clipboard()->text(), "slice");
    }
    // Built with no texts or document, yet it opens on the slice choice made in the destroyed
    // dialog above, so the choice is kept outside the dialog object.
    CExportQueryDataDlg again;
    again.Open();
    EXPECT_TRUE(Control<QRadioButton>(again, CExportQueryDataDlg::kSlice)->isChecked());
}

TEST_F(SlopeDialogs, GraphSliceDataOffersTheThrustLineOnlyWhenAsked)
{
    CGraphSliceDataDlg dialog;
    dialog.m_results = results;
    dialog.m_document = &document;
    dialog.m_options = &options;
    dialog.Open();
    auto *primary = Control<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
    // Without m_includeThrustLine the list has 26 entries, none of them the thrust line.
    EXPECT_EQ(primary->count(), 26);
    EXPECT_EQ(primary->findText("Thrust Line Elevation"), -1);
    CGraphSliceDataDlg withThrust;
    withThrust.m_results = results;
    // The second dialog has only results and the flag, and Open still fills the lists.
    withThrust.m_includeThrustLine = true;
    withThrust.Open();
    EXPECT_NE(Control<QComboBox>(withThrust, CGraphSliceDataDlg::kPrimary)
                  ->findText("Thrust Line Elevation"),
              -1);
}

TEST_F(SlopeDialogs, GraphSliceDataStoresAndRestoresTheChoice)
{
    {
        CGraphSliceDataDlg dialog;
        dialog.m_results = results;
        dialog.m_document = &document;
        dialog.m_options = &options;
        dialog.Open();
        auto *primary = Control<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
        // setCurrentIndex does not emit activated, so the signal is sent by hand. This runs the
        // dialog's handler that refills the axis and secondary lists for the new quantity.
        primary->setCurrentIndex(primary->findText("Slice Weight"));
        Q_EMIT primary->activated(primary->currentIndex());
        auto *axis = Control<QComboBox>(dialog, CGraphSliceDataDlg::kAxis);
        EXPECT_EQ(axis->count(), 3); // a per-slice quantity also has the slice number
        // Index 1 is "Slice number", the entry that only a per-slice quantity adds.
        axis->setCurrentIndex(1);
        Click(dialog, CGraphSliceDataDlg::kUseSecondary);
        auto *secondary = Control<QComboBox>(dialog, CGraphSliceDataDlg::kSecondary);
        EXPECT_TRUE(secondary->isEnabled());
        EXPECT_EQ(secondary->itemText(0), "Base Shear Force");
        secondary->setCurrentIndex(secondary->findText("Base Normal Force"));
        Click(dialog, 1);
        // The stored codes are 9106 for Slice Weight, 9091 for the slice-number axis and 9102 for
        // Base Normal Force.
        const CGraphSliceDataDlg::Choices c = dialog.GetChoices();
        EXPECT_EQ(c.primary, 9106);
        EXPECT_EQ(c.axis, 9091);
        EXPECT_EQ(c.secondary, 9102);
        EXPECT_TRUE(c.useSecondary);
    }
    // A new dialog with only results restores all four choices made above.
    CGraphSliceDataDlg again;
    again.m_results = results;
    again.Open();
    EXPECT_EQ(Control<QComboBox>(again, CGraphSliceDataDlg::kPrimary)->currentText(),
              "Slice Weight");
    EXPECT_EQ(Control<QComboBox>(again, CGraphSliceDataDlg::kAxis)->currentText(), "Slice number");
    EXPECT_TRUE(Control<QCheckBox>(again, CGraphSliceDataDlg::kUseSecondary)->isChecked());
    EXPECT_EQ(Control<QComboBox>(again, CGraphSliceDataDlg::kSecondary)->currentText(),
              "Base Normal Force");
}

TEST_F(SlopeDialogs, GraphSliceDataWithoutSecondaryDisablesTheCheckBox)
{
    CGraphSliceDataDlg dialog;
    dialog.m_results = results;
    dialog.Open();
    auto *primary = Control<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
    primary->setCurrentIndex(primary->findText("M-Alpha"));
    // Emitted by hand for the same reason as in the previous test; M-Alpha has no secondary
    // quantity, so both controls are disabled.
    Q_EMIT primary->activated(primary->currentIndex());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CGraphSliceDataDlg::kUseSecondary)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(dialog, CGraphSliceDataDlg::kSecondary)->isEnabled());
}

TEST_F(SlopeDialogs, GraphSliceDataExportsTheMarkedQueries)
{
    CGeoPoint location;
    bool ok;
    // Adds a query at the point (12, 18). The returned location and ok flag are not checked.
    results->AddQueryAt(options, {12, 18}, location, false, ok);
    // The box from (-100, 100) to (100, -100) surrounds the query just added, so it is marked for
    // export.
    results->MarkQueriesInBox(options, {-100, 100}, {100, -100}, false, true, false);
    CGraphSliceDataDlg dialog;
    dialog.m_results = results;
    dialog.m_document = &document;
    dialog.m_options = &options;
    QString inter, slice;
    // Captures both export texts instead of writing them anywhere.
    dialog.m_exportRunner = [&](const QString &a, const QString &b) {
        inter = a;
        slice = b;
    };
    dialog.Open();
    Click(dialog, CGraphSliceDataDlg::kExportAll);
    EXPECT_TRUE(inter.startsWith("Analysis Method: Bishop simplified\n\nSF\t1.2\n"));
    // The view's query and the global minimum hold the same surface: two blocks.
    EXPECT_EQ(slice.count("Surface_Intercept_1"), 2);
    EXPECT_EQ(slice.count("\nDistance [m]\tX coordinate [m]\tSlice number\t"), 2);
}

} // namespace

namespace {

TEST_F(SlopeDialogs, SliceDataPanelShowsCopiesAndHidesGeometry)
{
    // Created without a parent.
    auto *panel = new CTarnoSliceDataDlg(nullptr);
    // hidden starts at -1 so the test can tell a hide request that never came from one made with
    // false (0).
    int hidden = -1, zooms = 0, closes = 0;
    CTarnoSliceDataDlg::View view;
    view.results = results;
    view.zoomToSlice = [&] { ++zooms; };
    view.setGeometryHidden = [&](bool hide) { hidden = hide; };
    view.onClose = [&] { ++closes; };
    // Before Attach there is no view, and the text is empty.
    EXPECT_EQ(panel->GetDataText(false), "");
    panel->Attach(view);
    panel->UpdateText();
    auto *text = Control<QPlainTextEdit>(*panel, CTarnoSliceDataDlg::kText);
    EXPECT_EQ(text->toPlainText(), "Click on a slice to view slice data");
    Click(*panel, CTarnoSliceDataDlg::kHideGeometry);
    // Hiding needs a picked slice, so this click leaves the callback uncalled, while showing below
    // works without one.
    EXPECT_EQ(hidden, -1); // no slice yet
    Click(*panel, CTarnoSliceDataDlg::kShowGeometry);
    EXPECT_EQ(hidden, 0);

    CGeoPoint location;
    bool ok;
    results->AddQueryAt(options, {12, 18}, location, false, ok);
    // Slices of the first surface in the first minimum group, which the query just added makes
    // current.
    const CSliceData &slices = *results->MinimumGroups(0)[0][0].slices;
    // The pick point is the middle of slice 1. For example, boundaries at 10 and 12 give x = 11,
    // and a top of 20 over a base of 16 gives y = 18.
    ASSERT_TRUE(results->PickSlice(
        {(slices.boundaryX[0] + slices.boundaryX[1]) / 2, (slices.topY[1] + slices.baseY[1]) / 2},
        options));
    panel->UpdateText();
    // The display text separates fields with spaces. The copy below uses tabs between label and
    // value.
    EXPECT_TRUE(text->toPlainText().startsWith("Slice number: 1 (Bishop simplified)\n"));
    Click(*panel, CTarnoSliceDataDlg::kCopy);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        "Slice number:\t1\t(Bishop simplified)\nFactor of safety:\t1.2"));
    EXPECT_TRUE(text->toPlainText().startsWith("Slice number: 1 (")); // the display text again
    Click(*panel, CTarnoSliceDataDlg::kHideGeometry);
    EXPECT_EQ(hidden, 1);
    Click(*panel, CTarnoSliceDataDlg::kZoom);
    EXPECT_EQ(zooms, 1);
    // Id 1 on this panel calls the view's onClose callback exactly once.
    Click(*panel, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(SlopeDialogs, SliceDataPanelOfWedges)
{
    CTarnoSliceDataDlg panel(nullptr);
    CTarnoSliceDataDlg::View view;
    // Only wedges are attached, so the prompt asks for a wedge instead of a slice.
    view.wedges = document.GetSlopeWedges();
    panel.Attach(view);
    EXPECT_EQ(panel.GetDataText(false), "Click on a wedge to view wedge data");
}

} // namespace
