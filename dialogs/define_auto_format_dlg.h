// The "Define Auto Format" dialog: edits a colour auto-format (two end colours with a blending
// method, or a list of custom colour-and-pattern entries, the number of contours and the mode)
// and saves it as a qaf file; GetName gives the saved file's name without folder and extension.
// The auto-format is the caller's (usually a copy): the dialog changes it as the user works.
#pragma once

#include "widgets/tips_dialog.h"

#include "framework/draw/colour_helpers.h"

class CAutoFormat;
class CColourPicker;
class COwnerDrawListBox;
class COwnerDrawStyleCombo;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CDefineAutoFormatDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10036,
        kInterpolate = 16331,
        kMinColourLabel = 16336,
        kMaxColourLabel = 16335,
        kMinColour = 16344,
        kMaxColour = 16345,
        kMethodLabel = 16333,
        kMethod = 16332,
        kCustom = 16343,
        kEntries = 16339,
        kEntryColourLabel = 16349,
        kEntryColour = 16346,
        kPatternLabel = 16340,
        kPattern = 16341,
        kAdd = 16347,
        kDelete = 16348,
        kNumber = 16342,
        kMode = 16352,
        kAboveMaxCheck = 16464,
        kBelowMinCheck = 16465,
        kBetweenFillCheck = 16477,
        kAboveMaxColour = 16466,
        kBelowMinColour = 16467,
        kBetweenFillColour = 16021,
        kSave = 16334,
        kCancel = 2,
    };
    static constexpr int kMinContours = 2;
    static constexpr int kMaxContours = 60;
    static constexpr QBX_Colour kDefaultEntryColour = 0xFF8000;

    CDefineAutoFormatDlg(CAutoFormat *format, QWidget *parent = nullptr);
    ~CDefineAutoFormatDlg() override;

    bool OnInitDialog() override;
    void EnableControls();
    // Writes the qaf file of the controls' values; false when the file could not be written.
    bool WriteAutoFormatFile(const QString &path);
    // The name of the saved file.
    QString GetName() const { return m_name; }

    void OnSave();

private:
    void OnAdd();
    void OnDelete();
    void OnEntrySelected();
    void OnPatternChanged();
    void OnEntryColourPicked(QBX_Colour colour);
    void SetNumberToEntries();

    CAutoFormat *m_format;
    QString m_name;
    QRadioButton *m_interpolate = nullptr;
    QRadioButton *m_custom = nullptr;
    CColourPicker *m_minColour = nullptr;
    CColourPicker *m_maxColour = nullptr;
    CColourPicker *m_entryColour = nullptr;
    CColourPicker *m_aboveColour = nullptr;
    CColourPicker *m_belowColour = nullptr;
    CColourPicker *m_betweenColour = nullptr;
    QCheckBox *m_aboveCheck = nullptr;
    QCheckBox *m_belowCheck = nullptr;
    QCheckBox *m_betweenCheck = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_number = nullptr;
    QComboBox *m_mode = nullptr;
    COwnerDrawListBox *m_entries = nullptr;
    COwnerDrawStyleCombo *m_pattern = nullptr;
    std::vector<QWidget *> m_interpolationGroup;
    std::vector<QWidget *> m_customGroup;
};
