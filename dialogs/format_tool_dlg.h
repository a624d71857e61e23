// The Format Tool dialog: the style and position of one drawing tool (head and tail, lock, line,
// fill and hatch, arrows, arc, axes, dimension options, text, rotation and picture options).
// Each group is enabled only when the tool's kind uses it. Apply writes the values into the tool
// (optionally copying the style to every tool of its kind), Cancel puts back what the dialog
// found when it opened, Defaults stores the style (or the kind's built-in style) as the kind's
// defaults.
#pragma once

#include "widgets/tips_dialog.h"

#include <QScrollArea>

#include <cstdint>
#include <map>

class CColourPicker;
class CLumiscopeDoc;
class CLumiscopeView;
class CMeasure;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The values the dialog edits, as the controls show them.
struct CFormatToolValues
{
    double headX = 0, headY = 0, tailX = 0, tailY = 0;
    bool lock = false;
    std::uint32_t lineColour = 0xFF0000;
    bool lineShown = false;
    int weightIndex = -1;
    int lineStyle = 0;
    bool fill = false;
    std::uint32_t fillColour = 0x00FF00;
    bool hatch = false;
    int hatchIndex = -1;
    bool arc = false;
    double arcFrom = 0, arcTo = 0;
    bool atHead = false, atTail = false;
    bool top = false, left = false, bottom = false, right = false;
    bool customSpacing = false;
    double spacingX = 1.0, spacingY = 1.0;
    int coordinateChoice = -1;
    bool objectLine = false, extensionLines = false, dimensionLine = false, units = false;
    int decimals = 0;
    int customText = 12231;
    bool outline = false;
    std::uint32_t textColour = 0xFFFF00;
    int rotation = 0;
    bool transparent = false;
    std::uint32_t transparentColour = 0xFFFFFF;
    bool alpha = false;
    int alphaPercent = 20;
    bool behind = false;
    int scalingIndex = -1;

    friend bool operator==(const CFormatToolValues &, const CFormatToolValues &) = default;
};

// A scroll area that asks for the whole size of what it holds; the dialog bounds it by the
// screen.
class CContentScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

class CFormatToolDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10029,
        kHeadX = 16246,
        kHeadY = 16249,
        kTailX = 16247,
        kTailY = 16248,
        kLock = 16442,
        kLineColour = 16651,
        kLine = 16593,
        kWeight = 16251,
        kStyle = 16620,
        kFill = 16250,
        kFillColour = 16780,
        kHatch = 16255,
        kHatchList = 16253,
        kArc = 16277,
        kArcFrom = 16279,
        kArcTo = 16278,
        kAtHead = 16275,
        kAtTail = 16274,
        kTop = 16310,
        kLeft = 16311,
        kBottom = 16313,
        kRight = 16312,
        kCustomSpacing = 16047,
        kSpacingX = 16045,
        kSpacingY = 16433,
        kLocalCoords = 16314,
        kGlobalCoords = 16315,
        kObjectLine = 16534,
        kExtensionLines = 16533,
        kDimensionLine = 16538,
        kUnits = 16633,
        kDecimals = 16557,
        kCustomText = 16594,
        kFont = 16262,
        kOutline = 16618,
        kTextColour = 16652,
        kRotation = 16599,
        kTransparent = 16437,
        kTransparentColour = 16654,
        kAlpha = 16438,
        kAlphaPercent = 16439,
        kBehind = 16456,
        kScaling = 16444,
        kApplyToAll = 16605,
        kApply = 16257,
        kDefaults = 16276,
        kEditText = 16592,
        kLineGroup = 16445,
        kArcGroup = 16281,
        kRotationGroup = 16600,
        kDecimalsSpin = 16558,
        kRotationSpin = 16601,
        kAlphaSpin = 16440,
        kPercentLabel = 16441,
    };

    explicit CFormatToolDlg(QWidget *parent = nullptr);

    void SetView(CLumiscopeView *view) { m_view = view; }
    void SetDocument(CLumiscopeDoc *document) { m_document = document; }
    void SetTool(CMeasure *tool) { m_tool = tool; }

    bool OnInitDialog() override;
    void LoadFromTool();
    void ApplyToTool(const CFormatToolValues &values);
    void SaveSnapshot() { m_snapshot = m_values; }
    void RestoreSnapshot() { ApplyToTool(m_snapshot); }
    const CFormatToolValues &GetValues() const { return m_values; }

    // Reads and checks the controls; false (with the range message) when one is out of range.
    bool UpdateFromControls();
    void OnApply();
    void OnDefaults();
    void OnFont();
    void OnEditText();
    void accept() override;
    void reject() override;

    // The groups, scrolled when the screen is too small for all of them.
    QScrollArea *GetGroupsArea() const { return m_scroll; }

private:
    // As large as the groups ask, within the screen's free area.
    void FitToScreen();
    QWidget *Item(int id) const;
    // The control with its caption and the static texts and arrow buttons beside it.
    void SetItemEnabled(int id, bool on);
    QCheckBox *Check(int id) const;
    QLineEdit *Edit(int id) const;
    void ToControls();
    void EnableControls();
    void OnHatchClicked();
    void OnFillClicked();
    void OnArcClicked();
    // An arc has no fill or hatch: filling or hatching turns the arc off.
    void UncheckArc();
    void ToggleArcFields();
    void OnCustomSpacingClicked();
    void OnTransparentClicked();
    void OnAlphaClicked();
    void OnCustomTextChanged();
    // The hatch samples take the fill colour, the line samples the line colour.
    void OnColourChanged();
    void UpdateFillColourButton();
    void ApplyAndUpdate(const CFormatToolValues &values);
    void ApplyToAll();

    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    CLumiscopeView *m_view = nullptr;
    CLumiscopeDoc *m_document = nullptr;
    CMeasure *m_tool = nullptr;
    CFormatToolValues m_values;
    CFormatToolValues m_snapshot;
    std::map<int, QWidget *> m_items;
    std::map<int, QWidget *> m_labels;
    std::multimap<int, QWidget *> m_notes;
};
