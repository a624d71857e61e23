// The Stage Settings dialog: trackbar ranges, keeping the two stages apart, the scope controls,
// the equal-stages refusal and the animation time.
#include "dialogs/stage_settings_dlg.h"
#include "framework/app/message_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

// Replaces the application's message box for each test, so a refusal is recorded in messages and
// answered with Ok instead of waiting on a person; TearDown puts back the handler saved in m_old.
class StageSettingsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { QBX_SetMessageHandler(m_old); }

    // Controls carry their numeric id, written in decimal, as their object name; a missing control
    // gives null, which is why sliders are asserted before use.
    template<typename T> static T *Control(CStageSettingsDlg &dialog, int id)
    {
        return dialog.findChild<T *>(QString::number(id));
    }

    // Gives one name per stage, "Phase 1" up to "Phase <count>", so Values(6, 4, 2) shows "Phase
    // 4" as visible and "Phase 2" as reference; appliesToEnabled is set so the scope controls
    // follow the reference stage unless a test clears it.
    static CStageSettingsValues Values(int count, int visible, int reference)
    {
        CStageSettingsValues values;
        values.stageCount = count;
        values.visibleStage = visible;
        values.referenceStage = reference;
        values.appliesToEnabled = true;
        for (int i = 1; i <= count; ++i)
            values.stageNames << QStringLiteral("Phase %1").arg(i);
        return values;
    }

    QStringList messages;

private:
    QBX_MessageHandler m_old;
};

} // namespace

TEST_F(StageSettingsDlgTest, OneStageHasSinglePositionsAndNoReference)
{
    CStageSettingsDlg dialog;
    dialog.SetValues(Values(1, 1, 0));
    auto *visible = Control<QSlider>(dialog, CStageSettingsDlg::kVisibleSlider);
    auto *reference = Control<QSlider>(dialog, CStageSettingsDlg::kReferenceSlider);
    ASSERT_TRUE(visible && reference);
    EXPECT_EQ(visible->minimum(), 1);
    EXPECT_EQ(visible->maximum(), 1);
    EXPECT_EQ(reference->minimum(), 0);
    EXPECT_EQ(reference->maximum(), 0);
    // A reference of 0 is named "Not Used" instead of being looked up in stageNames.
    EXPECT_EQ(Control<QLabel>(dialog, CStageSettingsDlg::kReferenceName)->text(), "Not Used");
    EXPECT_EQ(Control<QLabel>(dialog, CStageSettingsDlg::kVisibleName)->text(), "Phase 1");
    EXPECT_EQ(dialog.windowTitle(), "Stage Settings");
}

// Trace from visible 4, reference 2: visible moved to 2 lands on the reference, which drops to 1;
// the reference moved to 3 then passes visible 2, which moves to 4.
TEST_F(StageSettingsDlgTest, TrackbarsAreKeptApart)
{
    CStageSettingsDlg dialog;
    dialog.SetValues(Values(6, 4, 2));
    auto *visible = Control<QSlider>(dialog, CStageSettingsDlg::kVisibleSlider);
    auto *reference = Control<QSlider>(dialog, CStageSettingsDlg::kReferenceSlider);

    // The visible stage dragged onto the reference pulls the reference down.
    visible->setValue(2);
    EXPECT_EQ(reference->value(), 1);
    // The reference dragged up to the visible stage pushes the visible stage up.
    reference->setValue(3);
    EXPECT_EQ(visible->value(), 4);
    int v = 0, r = 0;
    dialog.GetStages(v, r);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(Control<QLabel>(dialog, CStageSettingsDlg::kReferenceName)->text(), "Phase 3");

    // KeepApart is static, so its results for equal and unequal pairs are pinned here without a
    // dialog.
    EXPECT_EQ(CStageSettingsDlg::KeepApart(true, 3, 3, true), -1);
    EXPECT_EQ(CStageSettingsDlg::KeepApart(true, 2, 3, true), 1);
    EXPECT_EQ(CStageSettingsDlg::KeepApart(false, 3, 3, false), 4);
}

// With equalStagesAllowed the reference may equal the visible stage, so 3 stays 3; accept still
// refuses the pair until the scope entry whose item data is 4991 is chosen.
TEST_F(StageSettingsDlgTest, EqualStagesNeedDisplacementsOnly)
{
    CStageSettingsDlg dialog;
    CStageSettingsValues values = Values(5, 3, 1);
    values.equalStagesAllowed = true;
    dialog.SetValues(values);
    Control<QSlider>(dialog, CStageSettingsDlg::kReferenceSlider)->setValue(3);
    EXPECT_EQ(Control<QSlider>(dialog, CStageSettingsDlg::kVisibleSlider)->value(), 3);

    dialog.accept();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "Visible stage cannot be the same as the reference stage\nif you select "
              "the \"All Data Types\" setting for \"affects data types\"");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    auto *scope = Control<QComboBox>(dialog, CStageSettingsDlg::kScopeCombo);
    scope->setCurrentIndex(scope->findData(4991));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetValues().appliesTo, 4991);
    EXPECT_EQ(dialog.GetValues().visibleStage, 3);
    EXPECT_EQ(dialog.GetValues().referenceStage, 3);
}

// A reference of 0 disables the scope combo and its note, and 1 enables the combo and its label;
// appliesToEnabled false keeps the combo disabled even at reference 1.
TEST_F(StageSettingsDlgTest, ScopeControlsNeedAReferenceStageAndAStressAnalysis)
{
    CStageSettingsDlg dialog;
    dialog.SetValues(Values(4, 3, 0));
    auto *scope = Control<QComboBox>(dialog, CStageSettingsDlg::kScopeCombo);
    auto *note = Control<QLabel>(dialog, CStageSettingsDlg::kScopeNote);
    EXPECT_FALSE(scope->isEnabled());
    EXPECT_FALSE(note->isEnabled());
    Control<QSlider>(dialog, CStageSettingsDlg::kReferenceSlider)->setValue(1);
    EXPECT_TRUE(scope->isEnabled());
    EXPECT_TRUE(Control<QLabel>(dialog, CStageSettingsDlg::kScopeLabel)->isEnabled());

    CStageSettingsDlg groundwater;
    CStageSettingsValues values = Values(4, 3, 1);
    values.appliesToEnabled = false;
    groundwater.SetValues(values);
    EXPECT_FALSE(Control<QComboBox>(groundwater, CStageSettingsDlg::kScopeCombo)->isEnabled());
}

TEST_F(StageSettingsDlgTest, AnimationTimeIsShownAndCheckedInSeconds)
{
    CStageSettingsDlg dialog;
    CStageSettingsValues values = Values(3, 2, 0);
    values.animationSeconds = 0.5;
    dialog.SetValues(values);
    auto *time = Control<QLineEdit>(dialog, CStageSettingsDlg::kAnimationTime);
    EXPECT_EQ(time->text(), "0.5");

    time->setText("1.2345");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.GetValues().animationSeconds, 1.2345);
    // int() truncates, so 1.2345 seconds gives 1234 milliseconds rather than a rounded value.
    EXPECT_EQ(int(dialog.GetValues().animationSeconds * 1000.0), 1234);

    struct Case
    {
        const char *text;
        bool accepted;
    };
    // The accepted range is 0 to 200 inclusive; "1,5" fails because a comma is not read as a
    // decimal mark, and "3e1" passes as 30.
    const Case cases[] = {{"0", true},    {"200", true}, {"200.5", false}, {"-1", false},
                          {"abc", false}, {"", false},   {"1,5", false},   {"3e1", true}};
    for (const Case &c : cases) {
        double seconds = -1;
        EXPECT_EQ(CStageSettingsDlg::ParseSeconds(QString::fromLatin1(c.text), seconds), c.accepted)
            << c.text;
    }

    // The range is also checked on accept: 250 keeps a fresh dialog open, and the range message is
    // the latest one recorded.
    CStageSettingsDlg refused;
    refused.SetValues(values);
    Control<QLineEdit>(refused, CStageSettingsDlg::kAnimationTime)->setText("250");
    refused.accept();
    EXPECT_NE(refused.result(), QDialog::Accepted);
    EXPECT_EQ(messages.last(), "Please enter a number between 0 and 200.");
}
