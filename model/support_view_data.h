// What bolts and joints with results read of the results view while they draw, describe
// themselves and copy their data: the view's stage and bolt line width (the view's display
// settings in data slot 0 implement ISupportDisplaySettings), the model record, the value
// diagram style of support values and the caption box of their labels. The views layer owns the
// real style and caption classes; it hands them down through these small forms.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QBrush>
#include <QString>

#include <functional>
#include <memory>

class CModelRecord;
class CViewTransform;
class QPainter;

class ISupportDisplaySettings
{
public:
    virtual ~ISupportDisplaySettings() = default;
    // The view's current stage, 0-based.
    virtual int GetSupportViewStage() const = 0;
    // The logical width of bolt lines.
    virtual int GetBoltLineWidth() const = 0;
};

// The display settings of the view (slot 0), or null.
const ISupportDisplaySettings *FindSupportDisplaySettings(const CViewTransform *viewport);
// The view's stage (0-based): from ISupportDisplaySettings, else from the model display options
// of slot 0; 0 without either.
int GetSupportViewStage(const CViewTransform *viewport);

// The model record of the view's document: from the finder when one is installed, else through
// the model data of slot 1 (FindModelRecord); null without either.
using SupportModelFinder = std::function<const CModelRecord *(const CViewTransform *viewport)>;
void SetSupportModelFinder(SupportModelFinder finder);
const CModelRecord *FindSupportModelRecord(const CViewTransform *viewport);

// The value diagram style of a kind of support as the results view gives it to each bolt and
// joint before drawing.
struct CSupportDiagramStyle
{
    bool shown = false; // the on switch (show value lines)
    bool peakValue = true;
    bool allValues = false;
    bool lines = false;
    bool bars = true;
    bool flipSide = false;
    QBX_Colour lineColour = MakeColour(75, 0, 130);
    double worldSize = 1.0;
    // The diagram height in world units for the view and device (the view's paper-millimetre
    // conversion); unset: worldSize.
    std::function<double(const CViewTransform &, const QPainter *)> worldSizeOf;
    // Sets the fill brush on the painter and returns the previous one; unset: no brush.
    std::function<QBrush(QPainter &, const CViewTransform &)> selectBrush;

    bool ShowsValues() const { return peakValue || allValues; }
    bool DrawsDiagram() const { return lines || bars; }
    bool ShowsAnything() const { return ShowsValues() || DrawsDiagram(); }
    double GetWorldSize(const CViewTransform &viewport, const QPainter *dc) const;
    QBrush SelectBrush(QPainter &dc, const CViewTransform &viewport) const;
};

// The framed caption box of bolt and joint labels.
class ISupportLabelBox
{
public:
    virtual ~ISupportLabelBox() = default;
    // angleTenths: turn in tenths of a degree; anchor: placement code.
    virtual void Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x,
                      double y, int angleTenths, QBX_Colour textColour, QBX_Colour boxColour,
                      int anchor)
        = 0;
};

// The views layer installs the factory of its caption box; without one a plain caption (the
// text in the text colour at the point) stands in.
using SupportLabelBoxFactory = std::function<std::unique_ptr<ISupportLabelBox>()>;
void SetSupportLabelBoxFactory(SupportLabelBoxFactory factory);
std::unique_ptr<ISupportLabelBox> CreateSupportLabelBox();

// Placement code of bolt and joint captions.
inline constexpr int kSupportLabelPlacement = 5;
// Results at or above the largest single-precision value are unset.
inline constexpr double kUnsetSupportValue = 3.4028234663852886e38;
// Lengths not above the smallest normal single-precision value count as zero.
inline constexpr double kSupportTinyLength = 1.1754943508222875e-38;
inline bool IsSetSupportValue(double v)
{
    return v < kUnsetSupportValue;
}
// Widens the range by a set value; both bounds are tested, since a value may be the first seen
// by each of them. Unset values are left out.
inline void AccumulateSupportRange(double v, double &minimum, double &maximum, bool &foundMinimum,
                                   bool &foundMaximum)
{
    if (!IsSetSupportValue(v))
        return;
    if (v < minimum) {
        minimum = v;
        foundMinimum = true;
    }
    if (v > maximum) {
        maximum = v;
        foundMaximum = true;
    }
}
