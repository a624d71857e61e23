// The drawing tools a user places on a results view (measures, arrows, text boxes, rectangles,
// circles, lines, axes, contour labels, pictures, page breaks, dimensions, polylines, polygons,
// pencil lines and water-level symbols): polyline entities of kind 6048 that carry their kind,
// the registry key of their kind's style defaults, their text and the few style values the
// document hands them while they are being drawn.
#pragma once

#include "geometry/entities/poly_line.h"

#include <QString>

#include <cstdint>
#include <memory>

class CTextFile;
class QBX_ViewWindow;

// The style values every drawing tool carries besides its line weight, dimension style, fill,
// circle flag and picture placement (kept by the tool itself), with their defaults.
struct CMeasureStyle
{
    int penLineStyle = 0;
    bool textOutline = true;
    std::uint32_t textColor = 0;
    int rotationDegreesCcw = 0;
    int dimTextFlag = 12231;
    bool dimensionUnits = false;
    bool exteriorLine = true;
    int convertToInches = 0;
    int numDecimalPlaces = 1;
    bool swapArrows = false;
    bool behindTextLine = false;
    bool extensionLine = false;
    bool dimensionPrimaryLine = false;
    QString fileName;
    QString pathName;
    int imageScaleStyle = 12201;
    bool moveLocked = false;
    bool transparent = false;
    std::uint32_t transparentColor = 0xFFFFFF;
    bool alpha = false;
    int alphaPercent = 20;
    double xAxisSpacing = 1.0;
    double yAxisSpacing = 1.0;
    bool axisSpacing = false;
    double arcBegin = 0.0;
    double arcEnd = 360.0;
    bool isArc = false;
    bool arrowAtHead = false;
    bool arrowAtTail = false;
    bool axisLeft = false;
    bool axisRight = false;
    bool axisTop = false;
    bool axisBottom = false;
    bool axisGlobalCoords = true;
    bool hatchedInterior = false;
    int hatchStyleIndex = 2;
    std::uint32_t fillColor = 0xFF0000;
    // The font of the tool's text (kinds with text only).
    int fontSize = 12;
    int fontWeight = 400;
    bool fontItalic = false;
    QString fontName = QStringLiteral("Arial");

    friend bool operator==(const CMeasureStyle &, const CMeasureStyle &) = default;
};

class CMeasure : public CPolyLine
{
public:
    enum : int {
        kToolEntityKind = 6048,
        kToolLevel = 6092,
        kBehindGeometryLevel = 4030,
    };
    // Tool kinds (12065 is none).
    enum Kind : int {
        kMeasure = 12050,
        kArrow = 12051,
        kTextBox = 12052,
        kRectangle = 12053,
        kCircle = 12054,
        kLine = 12055,
        kAxes = 12056,
        kContourLabels = 12057,
        kImage = 12058,
        kPageBreak = 12059,
        kDimLength = 12060,
        kDimAngle = 12061,
        kPolyLine = 12062,
        kPolyGon = 12063,
        kPencil = 12064,
        kWaterSymbol = 12066,
    };
    // Dimension styles of the length dimension.
    enum : int { kAlignedLength = 12101, kWidth = 12102, kHeight = 12103 };

    ~CMeasure() override;

    // The tool of the kind with its constructor defaults; null for 12065 and every other id.
    static std::unique_ptr<CMeasure> Create(int kind);
    static bool IsToolKind(int kind);
    // The word naming the kind in the drawing-tools file (empty for a page break), and the
    // kind of a word (0 for none).
    static QString FileWord(int kind);
    static int KindOfFileWord(const QString &word);
    // The kinds that carry text (and a font).
    static bool HasText(int kind);

    int GetToolKind() const { return m_toolKind; }
    // Ids outside the kinds leave the kind unchanged.
    bool SetToolKind(int kind);
    // The last part of the registry key of the kind's style defaults.
    QString GetDefaultsName() const { return m_defaultsName; }

    // The view the tool belongs to (null: every view); true when it changed.
    bool SetOwner(QBX_ViewWindow *view);
    void SetSettingsKey(const QString &key) { m_settingsKey = key; }
    QString GetSettingsKey() const { return m_settingsKey; }
    // Reads the kind's style defaults from the settings key followed by the defaults name;
    // nothing when either is empty or the key does not exist, and a missing value keeps the
    // tool's own.
    void LoadDefaults();
    void SetMetricUnits(bool metric) { m_metric = metric; }
    bool IsMetricUnits() const { return m_metric; }

    int GetLineWeight() const { return m_lineWeight; }
    // Values below 1 are ignored.
    void SetLineWeight(int weight);
    int GetDimensionStyle() const { return m_dimensionStyle; }
    // Keeps 12101 to 12103 only.
    void SetDimensionStyle(int style);
    bool IsImageBehindGeometry() const { return m_imageBehindGeometry; }
    // Also sets the level: behind the model when on.
    void SetImageBehindGeometry(bool behind);
    bool IsCircle() const { return m_isCircle; }
    bool IsFilled() const { return m_filled; }
    bool HasFill() const { return m_fillAllowed; }
    // Only while fill is allowed.
    void SetFilled(bool filled);
    // The rectangle family's square (or circle) constraint while Shift is held.
    void SetKeepSquare(bool keep) { m_keepSquare = keep; }
    bool IsKeepSquare() const { return m_keepSquare; }

    virtual void SetStartPoint(double x, double y) { SetVertexXY(0, x, y); }
    virtual void SetEndPoint(double x, double y) { SetVertexXY(1, x, y); }
    CGeoPoint GetStartPoint() const;
    CGeoPoint GetEndPoint() const;
    virtual void SetText(const QString &text) { m_text = text; }
    QString GetText() const { return m_text; }
    // Called when the document lets go of the tool the user was adding.
    virtual void EndCreation() { }
    // False for a tool that cannot be shown (a picture without its picture).
    virtual bool IsComplete() const { return true; }

    const CMeasureStyle &GetStyle() const { return m_style; }
    CMeasureStyle &GetStyle() { return m_style; }
    bool IsCircleFlag() const { return m_isCircle; }
    void SetCircleFlag(bool on) { m_isCircle = on; }

    // The tool's block of the drawing-tools file in the file's version, and reading it back:
    // false (the tool unchanged) when the file ends before the block does, or when a point is
    // not a pair of finite numbers (then why names the line).
    void WriteToToolsFile(CTextFile &file, int version);
    bool ReadFromToolsFile(CTextFile &file, int version, QString *why = nullptr);

    // Distance and direction (degrees, 0 to 360) from start to end point.
    double GetLength() const;
    double GetAngle() const;

    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;

protected:
    CMeasure();
    void SetDefaultsName(const QString &name) { m_defaultsName = name; }
    void SetFillAllowed(bool allowed) { m_fillAllowed = allowed; }

    bool m_isCircle = false;
    bool m_keepSquare = false;

private:
    CMeasureStyle m_style;
    int m_toolKind = kMeasure;
    QString m_defaultsName;
    QString m_settingsKey;
    QString m_text;
    bool m_metric = false;
    int m_lineWeight = 1;
    int m_dimensionStyle = kAlignedLength;
    bool m_imageBehindGeometry = false;
    bool m_filled = false;
    bool m_fillAllowed = false;
};

class CMeasure_TextBox : public CMeasure
{
public:
    CMeasure_TextBox();
};

// Rectangle, circle, axes, picture and page break: two opposite corners, optionally kept square.
class CMeasure_Rectangle : public CMeasure
{
public:
    CMeasure_Rectangle();
    // The end point after the square constraint.
    virtual CGeoPoint GetConstrainedEndPoint() const;
    // Stores the constrained end point and drops the constraint, so that the finished tool
    // keeps its shape.
    void EndCreation() override;
};

class CMeasure_Circle : public CMeasure_Rectangle
{
public:
    CMeasure_Circle();
};

class CMeasure_Line : public CMeasure
{
public:
    CMeasure_Line();
};

class CMeasure_ContourLabels : public CMeasure_TextBox
{
public:
    CMeasure_ContourLabels();
};

class CMeasure_Image : public CMeasure_Rectangle
{
public:
    CMeasure_Image();
    // On while the picture is being scaled by the user.
    void SetScaling(bool scaling) { m_scaling = scaling; }
    bool IsScaling() const { return m_scaling; }
    // Pictures are not loaded by this program: a picture tool has nothing to show.
    bool IsComplete() const override { return false; }

private:
    bool m_scaling = false;
};

class CMeasure_PageBreak : public CMeasure_Rectangle
{
public:
    CMeasure_PageBreak();
    // The end point keeps the proportions of a page's printable area.
    CGeoPoint GetConstrainedEndPoint() const override;
    static double PageAspect();
};

class CMeasure_PolyLine : public CMeasure_Line
{
public:
    CMeasure_PolyLine();
    QString GetLayerName(int part) const override { return QStringLiteral("Default"); }
};

class CMeasure_PolyGon : public CMeasure_PolyLine
{
public:
    CMeasure_PolyGon();
};

class CMeasure_Pencil : public CMeasure_PolyLine
{
public:
    CMeasure_Pencil();
};

class CMeasure_WaterSymbol : public CMeasure_Line
{
public:
    CMeasure_WaterSymbol();
};
