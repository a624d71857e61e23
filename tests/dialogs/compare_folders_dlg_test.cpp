// The options of the folder comparison: the controls show and take the settings, a tolerance
// that is no number keeps the dialog open, Data Types edits the checked list, Defaults restores
// or stores the defaults, and the settings travel through the registry.
#include "dialogs/compare_folders_dlg.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/registry_key.h"

#include "temp_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh QBX_App and an empty message list. SetUp and TearDown swap the message
// handler in and out, in reverse order around TempEnvironment, so message boxes raised by the
// dialog never block.
class CompareFoldersDlgTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        application.SetProductKey("Vexelo 6.0\\Lumiscope");
        // The handler answers every message box with Ok and records its text, so a test can
        // compare the exact messages shown. The previous handler is kept for TearDown.
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        // Clears any hook a test left behind. Hooks capture test locals such as asked or shown by
        // reference, and would dangle in a later test.
        CDoModal::SetExecHook({});
        QBX_SetMessageHandler(m_oldMessage);
        TempEnvironment::TearDown();
    }

    // Controls are found by object names that are their decimal ids, so id 1 finds the child named
    // "1", the OK button. A missing control is reported with its id, and a null pointer is
    // returned.
    template<typename T> static T *Control(CCompareFoldersDlg &dialog, int id)
    {
        T *control = dialog.findChild<T *>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Clicks the control; a check box on its box, which a wide layout may leave far from the
    // middle of the widget.
    static void Click(CCompareFoldersDlg &dialog, int id)
    {
        auto *button = Control<QAbstractButton>(dialog, id);
        const QPoint place = qobject_cast<QCheckBox *>(button) ? QPoint(6, button->height() / 2)
                                                               : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, place);
    }
    // The framework dialog that comes up next chooses the radio button named so and confirms.
    static void AnswerDefaults(const char *choice)
    {
        // The hook takes over the next framework dialog run through CDoModal instead of showing
        // it. Without a radio button of that name, the test fails and the dialog is cancelled.
        CDoModal::SetExecHook([choice](QDialog &dialog) {
            auto *button = dialog.findChild<QRadioButton *>(choice);
            EXPECT_NE(button, nullptr) << choice;
            if (!button)
                return CDoModal::kCancel;
            button->setChecked(true);
            return CDoModal::kOk;
        });
    }
    // Reads whatever the settings store holds into a fresh object. A stored 0 or 1 cannot give 7,
    // so a 7 after reading shows that nothing was stored; the first test checks this after OK.
    static CCompareFoldersSettings Stored()
    {
        CCompareFoldersSettings settings;
        settings.m_compare_bolts = 7; // stays when nothing is stored
        settings.Exchange(false);
        return settings;
    }

    QBX_App application;
    QStringList messages;

private:
    QBX_MessageHandler m_oldMessage;
};

} // namespace

TEST_F(CompareFoldersDlgTest, ControlsShowTheSettingsAndTakeTheUsersChanges)
{
    // The settings are set before show(), so the checks below prove that the controls are filled
    // from the settings when the dialog shows. The values 1 and 2 give the two texts of the stages
    // list.
    for (const int stages : {1, 2}) {
        CCompareFoldersDlg dialog;
        dialog.GetSettings().m_stages_to_check = stages;
        dialog.GetSettings().m_compare_joints = 0;
        dialog.GetSettings().m_bolt_tolerance = 0.25;
        dialog.show();
        auto *combo = Control<QComboBox>(dialog, CCompareFoldersDlg::kStages);
        EXPECT_EQ(combo->currentText(),
                  stages == 1 ? "Compare Last Stage Only" : "Compare All Stages");
        EXPECT_EQ(Control<QLineEdit>(dialog, CCompareFoldersDlg::kTolerance)->text(), "0.25");
        EXPECT_FALSE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kJoints)->isChecked());
        // Bolts, range file and the detailed check box are not set here, so they show the values a
        // new settings object starts with.
        EXPECT_TRUE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kBolts)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kRangeFile)->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kDetailed)->isChecked());
        EXPECT_FALSE(Control<QComboBox>(dialog, CCompareFoldersDlg::kDataTypeSet)->isVisible());
    }

    CCompareFoldersDlg dialog;
    dialog.show();
    // Each click toggles its box: bolts goes from checked to unchecked, and graph and detailed go
    // from off to on, as the values taken after OK show.
    Click(dialog, CCompareFoldersDlg::kBolts);
    Click(dialog, CCompareFoldersDlg::kGraph);
    Click(dialog, CCompareFoldersDlg::kDetailed);
    auto *combo = Control<QComboBox>(dialog, CCompareFoldersDlg::kStages);
    combo->setCurrentIndex(combo->findText("Compare Last Stage Only"));
    QLineEdit *tolerance = Control<QLineEdit>(dialog, CCompareFoldersDlg::kTolerance);
    // Without the selection, the typed text would join the default 0.01 into "0.010.05", which is
    // no number.
    tolerance->selectAll();
    QTest::keyClicks(tolerance, "0.05");
    // Id 1 is the OK button. Liners were never touched and keep their 1.
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CCompareFoldersSettings &taken = dialog.GetSettings();
    EXPECT_EQ(taken.m_compare_bolts, 0);
    EXPECT_EQ(taken.m_graph_differences, 1);
    EXPECT_EQ(taken.m_compare_solid_detailed, 1);
    EXPECT_EQ(taken.m_compare_liners, 1);
    EXPECT_EQ(taken.m_stages_to_check, CCompareFoldersSettings::kLastStageOnly);
    EXPECT_EQ(taken.m_bolt_tolerance, 0.05);
    EXPECT_EQ(Stored().m_compare_bolts, 7) << "OK stores nothing";
}

TEST_F(CompareFoldersDlgTest, ToleranceThatIsNoNumberKeepsTheDialogOpen)
{
    CCompareFoldersDlg dialog;
    dialog.show();
    QLineEdit *tolerance = Control<QLineEdit>(dialog, CCompareFoldersDlg::kTolerance);
    // Letters, an empty field and a second decimal point are each rejected. messages is cleared
    // for each text, so each must bring exactly one message, and the tolerance keeps its default
    // 0.01.
    for (const char *text : {"abc", "", "0.0.1"}) {
        messages.clear();
        tolerance->setText(text);
        Click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible()) << text;
        EXPECT_EQ(messages, QStringList({CCompareFoldersDlg::kNumberMessage})) << text;
        EXPECT_EQ(dialog.GetSettings().m_bolt_tolerance, 0.01) << text;
    }
    // Defaults... takes the controls first, and stops at the same message.
    bool asked = false;
    CDoModal::SetExecHook([&asked](QDialog &) {
        asked = true;
        return CDoModal::kCancel;
    });
    // The field still holds "0.0.1" from the last pass of the loop.
    Click(dialog, CCompareFoldersDlg::kDefaults);
    EXPECT_FALSE(asked);
}

TEST_F(CompareFoldersDlgTest, DataTypesListsTheTwentyThreeTypesAndKeepsTheChecks)
{
    CCompareFoldersDlg dialog;
    dialog.show();
    QStringList shown;
    // The hook stands in for the list dialog. It collects the row texts, unchecks rows 0 and 13
    // and returns Ok, so the dialog must take the unchecked rows back into the settings.
    CDoModal::SetExecHook([&shown](QDialog &list) {
        EXPECT_EQ(list.windowTitle(), "Data Types to Compare");
        auto *items = list.findChild<QListWidget *>("items");
        for (int row = 0; row < items->count(); ++row)
            shown << items->item(row)->text();
        items->item(0)->setCheckState(Qt::Unchecked);
        items->item(13)->setCheckState(Qt::Unchecked);
        return CDoModal::kOk;
    });
    Click(dialog, CCompareFoldersDlg::kDataTypes);
    ASSERT_EQ(shown.size(), 23);
    EXPECT_EQ(shown.first(), "sxx");
    EXPECT_EQ(shown[6], "Mean Stress ");
    EXPECT_EQ(shown[13], "Total Head");
    EXPECT_EQ(shown.last(), "Vertical Permeability");
    const CCompareFoldersSettings &settings = dialog.GetSettings();
    // Rows 0 and 13 read back as types 5090 and 6022, while 5091, left alone, stays checked.
    EXPECT_FALSE(settings.IsDataTypeChecked(5090));
    EXPECT_FALSE(settings.IsDataTypeChecked(6022));
    EXPECT_TRUE(settings.IsDataTypeChecked(5091));
}

TEST_F(CompareFoldersDlgTest, DefaultsRestoresOrStoresTheSettings)
{
    CCompareFoldersDlg dialog;
    // The third data type is unchecked before show(). Saving must store it unchecked as type 5092,
    // and restoring must check it again.
    dialog.GetSettings().m_data_types.Items()[2].checked = false;
    dialog.show();
    Click(dialog, CCompareFoldersDlg::kJoints);
    Click(dialog, CCompareFoldersDlg::kRangeFile);
    auto *combo = Control<QComboBox>(dialog, CCompareFoldersDlg::kStages);
    combo->setCurrentIndex(0);
    Control<QLineEdit>(dialog, CCompareFoldersDlg::kTolerance)->setText("0.5");

    // Keeping the current values stores them as the defaults.
    AnswerDefaults("save");
    Click(dialog, CCompareFoldersDlg::kDefaults);
    // The stored values equal the edited controls, so Defaults took the controls before storing.
    // Bolts, left alone, stays 1.
    CCompareFoldersSettings stored = Stored();
    EXPECT_EQ(stored.m_compare_joints, 0);
    EXPECT_EQ(stored.m_compare_solid_range_file, 0);
    EXPECT_EQ(stored.m_compare_bolts, 1);
    EXPECT_EQ(stored.m_stages_to_check, CCompareFoldersSettings::kLastStageOnly);
    EXPECT_EQ(stored.m_bolt_tolerance, 0.5);
    EXPECT_FALSE(stored.IsDataTypeChecked(5092));
    EXPECT_TRUE(stored.IsDataTypeChecked(5091));

    // Restoring resets every control, checks every data type and stores the defaults.
    AnswerDefaults("restore");
    Click(dialog, CCompareFoldersDlg::kDefaults);
    EXPECT_TRUE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kJoints)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CCompareFoldersDlg::kRangeFile)->isChecked());
    EXPECT_EQ(combo->currentText(), "Compare All Stages");
    EXPECT_EQ(Control<QLineEdit>(dialog, CCompareFoldersDlg::kTolerance)->text(), "0.01");
    EXPECT_TRUE(dialog.GetSettings().IsDataTypeChecked(5092));
    stored = Stored();
    EXPECT_EQ(stored.m_compare_joints, 1);
    EXPECT_EQ(stored.m_stages_to_check, CCompareFoldersSettings::kAllStages);
    EXPECT_EQ(stored.m_bolt_tolerance, 0.01);
    EXPECT_TRUE(stored.IsDataTypeChecked(5092));
}

TEST_F(CompareFoldersDlgTest, InstructionsSayHowToPrepareTheFolders)
{
    CCompareFoldersDlg dialog;
    dialog.show();
    Click(dialog, CCompareFoldersDlg::kInstructions);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Instructions:\n\n   1) Make two folders"));
    EXPECT_TRUE(messages[0].endsWith("must be identical for all stages\n"));
}

TEST(CompareFoldersSettings, UnreadableValuesKeepTheFieldsAndUnknownNamesAreIgnored)
{
    ScopedTempEnvironment scope;
    const QString key = "Software\\Quillmoore\\Test\\Moonstraps";
    {
        CRegistryKey write;
        ASSERT_TRUE(write.Open(key + "\\CompareFolders", true));
        write.WriteString("m_bolt_tolerance", "not a number");
        write.WriteInt("m_stages_to_check", 1);
        CRegistryKey data;
        ASSERT_TRUE(data.Open(key + "\\CompareFoldersData", true));
        data.WriteString("Sigma 1", "0");
        data.WriteString("Nonsense", "0");
    }
    CCompareFoldersSettings settings;
    // The unreadable tolerance leaves the field at 0.01 and the stage 1 is taken. "Sigma 1" with
    // "0" unchecks type 6011 but not 6012, and the unknown name adds no item to the 23.
    settings.Exchange(false, key);
    EXPECT_EQ(settings.m_bolt_tolerance, 0.01);
    EXPECT_EQ(settings.m_stages_to_check, 1);
    EXPECT_FALSE(settings.IsDataTypeChecked(6011));
    EXPECT_TRUE(settings.IsDataTypeChecked(6012));
    EXPECT_EQ(settings.m_data_types.Items().size(), 23u);
}
