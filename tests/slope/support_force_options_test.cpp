// The Support Force Options dialog: the Show Values dialog's twin for the anchor-force diagrams,
// with its own controls, size range and defaults.
#include "dialog_controls.h"
#include "dialogs/defaults_choice_dlg.h"
#include "dialogs/support_force_options_dlg.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "temp_environment.h"
#include "views/results_view_host.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using dialogcontrols::Control;
using dialogcontrols::Type;

namespace {

using Kind = CSupportValueSettings::StyleIndex;

// Each test starts with the liners style shown, a context that points at the fixture's settings
// and counts repaints, and message boxes answered Ok and recorded in messages; TearDown puts back
// the message handler and exec hook found in SetUp.
class SupportForceOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The restore-defaults test expects Common().m_shown to stay true after the other fields
        // are reset.
        settings.m_styles[Kind::kLiners].m_shown = true;
        context.settings = &settings;
        context.repaint = [this] { ++repaints; };
        // The handlers found are put back afterwards: the test program's own fails a test that
        // meets a question nobody answers, where none would open a real modal box.
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
        // Setting an empty hook returns the current one, and setting it straight back reads the
        // hook without changing it, so TearDown can restore whatever the test program installed.
        m_oldExecHook = CDoModal::SetExecHook({});
        CDoModal::SetExecHook(m_oldExecHook);
    }
    void TearDown() override
    {
        QBX_SetMessageHandler(m_oldMessage);
        CDoModal::SetExecHook(m_oldExecHook);
    }
    // A missing control is skipped silently, so a wrong id shows up only as failed expectations
    // afterwards.
    static void Click(QWidget &dialog, int id)
    {
        if (auto *button = Control<QAbstractButton>(dialog, id))
            button->click();
    }
    // Answers the defaults question with the radio of the given id (0: Cancel).
    static void AnswerDefaults(int radio)
    {
        // The hook checks the title, clicks the radio whose object name is the given number and
        // then the button named "1", and reports kOk only if the dialog ended accepted; without
        // that button the answer turns into a cancel.
        CDoModal::SetExecHook([radio](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Set Defaults for Support Forces");
            if (!radio)
                return int(CDoModal::kCancel);
            if (auto *button = dialog.findChild<QRadioButton *>(QString::number(radio)))
                button->click();
            if (auto *ok = dialog.findChild<QPushButton *>("1"))
                ok->click();
            return dialog.result() == QDialog::Accepted ? int(CDoModal::kOk)
                                                        : int(CDoModal::kCancel);
        });
    }

    testsupport::ScopedTempEnvironment environment;
    CSupportValueSettings settings;
    CShowValuesContext context;
    int repaints = 0;
    // Collects the text of each message box the dialog raises, so a test can count rejections.
    QStringList messages;

private:
    QBX_MessageHandler m_oldMessage;
    CDoModal::ExecHook m_oldExecHook;
};

TEST_F(SupportForceOptionsTest, OffersOnlyTheDiagramStyle)
{
    CSupportForceOptionsDlg dialog;
    dialog.SetContext(context);
    EXPECT_EQ(dialog.windowTitle(), "Support Force Options");
    // Only the controls for the anchor-force diagram remain; the rest of the Show Values layout is
    // hidden but still present.
    for (int id : {CShowValuesDlg::kBolts, CShowValuesDlg::kLinerQuantity,
                   CShowValuesDlg::kSelectSupportLayer, CShowValuesDlg::kNegativeColour,
                   CShowValuesDlg::kNegativeLabel, CShowValuesDlg::kPositiveLabel,
                   CShowValuesDlg::kPositiveColour, CShowValuesDlg::kSameSide,
                   CShowValuesDlg::kHatchStyleLabel})
        EXPECT_TRUE(Control<QWidget>(dialog, id)->isHidden()) << id;
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kDefaults)->isHidden());
    EXPECT_EQ(Control<QGroupBox>(dialog, CShowValuesDlg::kSizeGroup)->title(),
              "Size of largest value");
    EXPECT_EQ(Control<QCheckBox>(dialog, CShowValuesDlg::kPeakValues)->text(), "Min && Max Values");

    // The Show Values dialog keeps its own.
    CShowValuesDlg values;
    values.SetContext(context);
    // findChild is used here instead of Control because the Show Values dialog creates no Defaults
    // control at all.
    EXPECT_EQ(values.findChild<QWidget *>(QString::number(CShowValuesDlg::kDefaults)), nullptr);
    EXPECT_FALSE(Control<QWidget>(values, CShowValuesDlg::kNegativeColour)->isHidden());
}

TEST_F(SupportForceOptionsTest, WithoutDiagramTheDrawingControlsAreGreyed)
{
    CSupportForceOptionsDlg dialog;
    dialog.SetContext(context);
    // With bars on, every drawing control is enabled except possibly 16253; after bars go off, all
    // of them, 16253 included, must be greyed.
    const int drawing[] = {16515, 16512, 16501, 16513, 16517, 16516, 16510, 16250, 16255, 16253};
    ASSERT_TRUE(Control<QCheckBox>(dialog, CShowValuesDlg::kBars)->isChecked());
    for (int id : drawing)
        EXPECT_TRUE(Control<QWidget>(dialog, id)->isEnabled() || id == 16253) << id;
    // Bars off with lines already off leaves no diagram to draw.
    Click(dialog, CShowValuesDlg::kBars); // bars off, lines were off
    EXPECT_FALSE(settings.Common().m_bars);
    for (int id : drawing)
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    // A size typed now is not applied.
    Type(dialog, CShowValuesDlg::kMm, "25");
    Click(dialog, CShowValuesDlg::kApply);
    // The size stays at its default of 10 because the greyed box is not read on Apply.
    EXPECT_EQ(settings.Common().m_size_om_paper_mm, 10);
}

TEST_F(SupportForceOptionsTest, MillimetresUpTo1000)
{
    CSupportForceOptionsDlg dialog;
    dialog.SetContext(context);
    // 1001 is one over the limit: Apply keeps the old 10 and shows exactly one message.
    Type(dialog, CShowValuesDlg::kMm, "1001");
    Click(dialog, CShowValuesDlg::kApply);
    EXPECT_EQ(settings.Common().m_size_om_paper_mm, 10);
    EXPECT_EQ(messages.size(), 1);
    // 1000 is accepted, copied into every style and followed by at least one repaint.
    Type(dialog, CShowValuesDlg::kMm, "1000");
    Click(dialog, CShowValuesDlg::kApply);
    EXPECT_EQ(settings.Common().m_size_om_paper_mm, 1000);
    for (const CValueDiagramStyle &style : settings.m_styles)
        EXPECT_EQ(style.m_size_om_paper_mm, 1000);
    EXPECT_GT(repaints, 0);
}

TEST_F(SupportForceOptionsTest, DefaultsRestoreOrStoreTheStyle)
{
    const QString key = "Software\\Test\\SupportForces";
    // These differ from the defaults, so each answer below can be told apart by what lands in the
    // settings and in the registry under key.
    settings.SetLines(true);
    settings.SetPaperSizeMm(30);
    settings.m_liner_quantity = 6093;
    CSupportForceOptionsDlg dialog;
    dialog.SetDefaultsKey(key);
    dialog.SetContext(context);

    // Cancel leaves the lines on and writes nothing, so a fresh load from the key still gives the
    // default size of 10.
    AnswerDefaults(0);
    Click(dialog, CShowValuesDlg::kDefaults);
    EXPECT_TRUE(settings.Common().m_lines);
    CSupportValueSettings stored;
    stored.LoadFromRegistry(key);
    EXPECT_EQ(stored.Common().m_size_om_paper_mm, 10) << "Cancel stores nothing";

    // Make Default writes the current style to the key: lines on and 30 mm.
    AnswerDefaults(CDefaultsChoiceDlg::kMakeDefault);
    Click(dialog, CShowValuesDlg::kDefaults);
    stored.LoadFromRegistry(key);
    EXPECT_TRUE(stored.Common().m_lines);
    EXPECT_EQ(stored.Common().m_size_om_paper_mm, 30);

    // Restore resets the style to a default-constructed CValueDiagramStyle, sets m_liner_quantity
    // from 6093 to 6091, refreshes the size box to 10, and also writes the defaults back under the
    // key, overwriting the 30 mm stored just before.
    AnswerDefaults(CDefaultsChoiceDlg::kRestoreDefaults);
    Click(dialog, CShowValuesDlg::kDefaults);
    const CValueDiagramStyle defaults;
    EXPECT_EQ(settings.Common().m_lines, defaults.m_lines);
    EXPECT_EQ(settings.Common().m_size_om_paper_mm, defaults.m_size_om_paper_mm);
    EXPECT_TRUE(settings.Common().m_shown);
    EXPECT_EQ(settings.m_liner_quantity, 6091);
    EXPECT_EQ(Control<QLineEdit>(dialog, CShowValuesDlg::kMm)->text(), "10");
    stored.LoadFromRegistry(key);
    EXPECT_EQ(stored.Common().m_lines, defaults.m_lines);
    EXPECT_EQ(stored.Common().m_size_om_paper_mm, defaults.m_size_om_paper_mm);
}

} // namespace
