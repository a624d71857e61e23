// The text box (kind 12052): a block of text at its anchor (vertex 0) that may hold dynamic
// fields, names between "<<" and ">>" that the results view works out at the control point
// (vertex 1) and fills in; a dynamic text box draws a leader from its text to its control point.
// The contour label (kind 12057) is a text box that shows the contour value at its point.
#pragma once

#include "tools/measure.h"
#include "tools/text_template.h"

#include <cfloat>
#include <memory>

class CMeasure_TextBox : public CMeasure
{
public:
    CMeasure_TextBox();

    // The tool's text is also the template of its fields; the substituted values are dropped.
    void SetText(const QString &text) override;
    // -1 for a text without fields.
    int GetLastFieldIndex() const;
    QString GetFieldName(int index) const;
    void SetFieldValue(int index, const QString &value);
    // Substitutes the values (when there is one per field) and marks them applied.
    void ApplyFieldValues();
    bool AreValuesApplied() const { return m_valuesApplied; }
    CGeoPoint GetControlPoint() const { return GetEndPoint(); }
    // The text drawn: the substituted text once values were applied, else the text itself.
    QString GetDisplayText() const;
    // The four world corners of the drawn text (top-left, top-right, bottom-right,
    // bottom-left); false when the text cannot be measured.
    bool GetOutline(const CViewTransform &viewport, CGeoPointArray &points);

    // The leader's style can be formatted once the fields show their values.
    bool HasLineStyle() const override { return m_valuesApplied; }
    bool HasColor() const override { return m_valuesApplied; }
    bool HasArrowAtHead() const override { return m_valuesApplied; }
    bool HasExteriorLine() const override { return m_valuesApplied; }

    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    void CopyFrom(const CEntity &other) override;

    static constexpr const char *kNoDataText
        = "No data at this location\r\n1) click on this text\r\n2) move the control point";

    // Whether the tool draws nothing but its text in its box, upright: not picked for editing
    // (no grips), not in the user's selection (no hatching), without a leader.
    bool DrawsPlainBox() const;
    // The device box Draw puts the text in, measured on the painter it draws with; false when
    // the text is too small to draw.
    bool MeasureDrawnBox(QPainter &dc, const CViewTransform &viewport, QBX_PixelRect &box);
    // The label style the tool measures and draws with (one shared by the tools read from one
    // file, or its own).
    const CLabelBox *DrawnLabelStyle() const { return &DrawingLabelStyle(); }

protected:
    bool IsDynamic() const { return GetLastFieldIndex() >= 0; }
    bool ShowsLeader() const { return IsDynamic() && (IsExteriorLine() || IsActive()); }
    // The display text's device box at the anchor (3-pixel margin); false when it cannot be
    // measured.
    bool MeasureBox(const CViewTransform &viewport, QBX_PixelRect &box, int angleTenths);
    // The rotation the text is drawn at, in tenths of a degree: whole turns are taken off, so
    // that any stored number of degrees gives a valid angle.
    int RotationTenths() const { return GetRotation() % 360 * 10; }

private:
    friend class CCoveredLabels;

    // The text as a template of its fields, made once the text holds a field marker or values
    // are given to it: the plain texts of hundreds of thousands of labels need none.
    CFieldTemplate &Fields();

    std::unique_ptr<CFieldTemplate> m_fields;
    bool m_valuesApplied = false;
    // While a picture is drawn: labels drawn after it paint over every pixel it would.
    bool m_covered = false;
};

class CMeasure_ContourLabels : public CMeasure_TextBox
{
public:
    CMeasure_ContourLabels();
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    void CopyFrom(const CEntity &other) override;

private:
    double m_value = DBL_MAX;
};

// Registers the text box and the contour label with the tool kinds.
void RegisterTextTools();
