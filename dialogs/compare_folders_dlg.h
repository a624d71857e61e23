// The options of the folder comparison: which stages, which support and which data types are
// compared, the ratio tolerance and whether differences are graphed. It edits its own copy of
// the settings, which the caller loads before and copies after OK.
#pragma once

#include "reports/compare_folders_settings.h"
#include "widgets/tips_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CCompareFoldersDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10020,
        kBolts = 16733,
        kLiners = 16734,
        kJoints = 16735,
        kSolidGroup = 16736,
        kDataTypeSet = 16737,
        kStagesLabel = 16761,
        kStages = 16738,
        kRangeFile = 16739,
        kQueriesFromFiles = 16740,
        kQueryBoundaries = 16741,
        kStatistics = 16742,
        kDivisions = 16743,
        kDefaults = 16603,
        kInstructions = 16058,
        kSupplementaryGroup = 16749,
        kGraph = 16750,
        kDetailed = 16751,
        kDataTypes = 16752,
        kTolerance = 16762,
    };
    static constexpr const char *kNumberMessage = "Please enter a number.";
    static constexpr const char *kDefaultsCaption = "Set Defaults for File Comparison";
    static const QString kInstructionsText;

    explicit CCompareFoldersDlg(QWidget *parent = nullptr);

    CCompareFoldersSettings &GetSettings() { return m_settings; }
    const CCompareFoldersSettings &GetSettings() const { return m_settings; }

    bool OnInitDialog() override;
    // Moves the settings into the controls (save false) or the controls into the settings;
    // false, with the message said and the tolerance field focused, when the tolerance is no
    // number.
    bool UpdateData(bool save);
    void accept() override;

    void OnInstructions();
    void OnDataTypes();
    void OnDefaults();

protected:
    void AddCustomTips() override;

private:
    CCompareFoldersSettings m_settings;
    QCheckBox *m_bolts = nullptr;
    QCheckBox *m_liners = nullptr;
    QCheckBox *m_joints = nullptr;
    QCheckBox *m_rangeFile = nullptr;
    QCheckBox *m_graph = nullptr;
    QCheckBox *m_detailed = nullptr;
    QComboBox *m_stages = nullptr;
    QLineEdit *m_tolerance = nullptr;
};
