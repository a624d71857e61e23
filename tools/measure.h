// The base of the drawing tools a user places on a results view (measures, arrows, text boxes,
// rectangles, circles, lines, axes, contour labels, pictures, page breaks, dimensions, polylines,
// polygons, pencil lines and water-level symbols): polyline entities of kind 6048 that carry
// their kind, the registry key of their kind's style defaults, their text, one record of style
// values and the capability flags that say which of those values the kind uses.
//
// A kind is a subclass with its own file; it registers its constructor with RegisterKind (see
// tools/tool_kinds.cpp), and CMeasure::Create, the document and the tools-file reader make tools
// through that table only.
#pragma once

#include "display/label_box.h"
#include "framework/view/interaction_services.h"
#include "geometry/entities/poly_line.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CToolsFileLines;
class QBX_FileSection;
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

// Which style values a kind uses; the Format Tool enables its controls from them.
struct CMeasureCapabilities
{
    bool startEditable = true;
    bool endEditable = true;
    bool lineStyle = true;
    bool colour = true;
    bool exteriorLine = false;
    bool fill = false;
    bool hatch = false;
    bool arrows = false;
    bool arc = false;
    bool axes = false;
    bool axisSpacing = false;
    bool text = false;
    bool rotation = false;
    bool dimensionLine = false;
    bool extensionLines = false;
    bool objectLine = false;
    bool image = false;
    bool transparency = false;

    friend bool operator==(const CMeasureCapabilities &, const CMeasureCapabilities &) = default;
};

// A tool's style values, which the tools alike of one tools file share until one of them
// changes (it then takes a copy of its own): a file of hundreds of thousands of labels keeps one.
class CToolStyleValues
{
public:
    CToolStyleValues()
        : m_values(std::make_shared<CMeasureStyle>())
    {
    }
    const CMeasureStyle &operator*() const { return *m_values; }
    const CMeasureStyle *operator->() const { return m_values.get(); }
    // The values to change, this tool's own.
    CMeasureStyle &Edit()
    {
        if (m_values.use_count() > 1)
            m_values = std::make_shared<CMeasureStyle>(*m_values);
        return *m_values;
    }
    // Takes the other's values when they are equal; true when both hold the same values.
    bool Share(const CToolStyleValues &other)
    {
        if (m_values != other.m_values && *m_values == *other.m_values)
            m_values = other.m_values;
        return m_values == other.m_values;
    }

private:
    std::shared_ptr<CMeasureStyle> m_values;
};

// The values of a tools-file block, in the groups through which they reach a tool (each group
// goes to one virtual setter, so each kind takes the values it uses).
struct CToolCommonValues
{
    double arcBegin = 0;
    double arcEnd = 0;
    bool isArc = false;
    bool isCircle = false;
    bool arrowAtHead = false;
    bool arrowAtTail = false;
    bool axisLeft = true;
    bool axisRight = false;
    bool axisTop = false;
    bool axisBottom = true;
    bool axisGlobalCoords = true;
    bool hatchedInterior = false;
    int hatchStyleIndex = 0;
    bool filled = false;
    int lineWeight = 0;
    std::uint32_t fillColor = 0xFF0000;
    std::uint32_t entityColor = 0x800000;
    CGeoPoint start {0, 0};
    CGeoPoint end {10, 10};
    int fontSize = 12;
    int fontWeight = 400;
    bool fontItalic = false;
    QString fontName;
    QString text;
};

struct CToolImageValues
{
    QString fileName;
    QString pathName;
    int imageScaleStyle = 12202;
    bool moveLocked = false;
    bool transparent = false;
    bool alpha = false;
    std::uint32_t transparentColor = 0xFFFFFF;
    int alphaPercent = 20;
    bool behindGeometry = false;
};

struct CToolDimensionGeometry
{
    // Vertices 2 and up.
    CGeoPointArray extraVertices;
    bool extensionLine = false;
    bool primaryLine = false;
    int dimensionStyle = 12101;
};

struct CToolDimensionFormat
{
    int convertToInches = 0;
    bool swapArrows = false;
    int numDecimalPlaces = 0;
    bool behindTextLine = false;
};

struct CToolTextOptions
{
    int rotationDegreesCcw = 0;
    int dimTextFlag = 0;
    bool dimensionUnits = false;
    bool exteriorLine = false;
};

// What a reader of a tools file keeps from one block to the next, so that blocks much like the
// one before cost little (a file of queries holds a contour label at every node, alike but for
// its point): the texts read last with the bytes they were read from (picture file and path names,
// font name, a one-line text), shared by the blocks that repeat them, and the last block read in
// full with its values.
struct CToolsFileBlock;
struct CToolsFileReading
{
    enum Slot { kFileName, kPathName, kFontName, kText, kSlots };
    QByteArray bytes[kSlots];
    QString texts[kSlots];
    std::shared_ptr<CToolsFileBlock> lastBlock;
};

// What a writer of a tools file keeps from one block to the next: the last tool written and its
// block with where its two points lie in it, so that the same tool written again at once (the
// label tool that queries share, placed at each query's point in turn) gives that block with its
// new points instead of being written value by value again.
struct CToolsFileWriting
{
    const void *tool = nullptr;
    int version = 0;
    QByteArray block;
    qsizetype startAt = 0;
    qsizetype afterStart = 0;
    qsizetype endAt = 0;
    qsizetype afterEnd = 0;
};

class CMeasure : public CPolyLine, public QBX_DrawingToolInterface
{
public:
    enum : int {
        kToolEntityKind = 6048,
        kToolLevel = 6092,
        kBehindGeometryLevel = 4030,
        kToolsMenu = 6011,
        kGripHalfSize = 3,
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
    // How a dimension joins the tool's text to its value.
    enum : int {
        kDimTextLeft = 12230,
        kDimTextNone = 12231,
        kDimTextRight = 12232,
        kDimTextReplace = 12233
    };
    // Picture scaling.
    enum : int { kOriginalSize = 12201, kScaleWithDrawing = 12202 };

    using Maker = std::function<std::unique_ptr<CMeasure>()>;

    ~CMeasure() override;

    // --- kinds
    // The tool of the kind with its constructor defaults; null for 12065 and every other id.
    static std::unique_ptr<CMeasure> Create(int kind);
    // Makes the constructor of a kind known (replacing an earlier one).
    static void RegisterKind(int kind, Maker maker);
    static bool IsToolKind(int kind);
    // The word naming the kind in the drawing-tools file (empty for a page break), and the
    // kind of a word (0 for none).
    static QString FileWord(int kind);
    static int KindOfFileWord(const QString &word);
    // The kinds that carry text (and a font).
    static bool HasText(int kind);
    // The plural that completes the Format Tool's "Apply to all" caption (empty for a page
    // break).
    static QString CategoryName(int kind);

    int GetToolKind() const { return m_toolKind; }
    // Ids outside the kinds leave the kind unchanged.
    bool SetToolKind(int kind);
    QString GetCategoryName() const { return CategoryName(m_toolKind); }
    // The last part of the registry key of the kind's style defaults.
    QString GetDefaultsName() const { return m_defaultsName; }
    const CMeasureCapabilities &GetCapabilities() const { return m_caps; }

    // The view the tool belongs to (null: every view); true when it changed.
    bool SetOwner(QBX_ViewWindow *view);
    void SetSettingsKey(const QString &key) { m_settingsKey = key; }
    QString GetSettingsKey() const { return m_settingsKey; }
    void SetMetricUnits(bool metric) { m_metric = metric; }
    bool IsMetricUnits() const { return m_metric; }

    // --- style defaults of the kind, under the settings key followed by the defaults name
    // Nothing when either is empty or the key does not exist; a missing value keeps the tool's.
    void LoadDefaults();
    void SaveDefaults() const;
    // Every style value of the other tool but its text, picture names, dimension style, lock,
    // square constraint, kind, keys and capabilities; the level stays as it is.
    void CopyStyleFrom(const CMeasure &other);

    // --- style values
    int GetLineWeight() const { return m_lineWeight; }
    // Values below 1 are ignored.
    void SetLineWeight(int weight);
    int GetPenLineStyle() const { return m_style->penLineStyle; }
    void SetPenLineStyle(int style) { m_style.Edit().penLineStyle = style; }
    int GetDimensionStyle() const { return m_dimensionStyle; }
    // Keeps 12101 to 12103 only.
    void SetDimensionStyle(int style);
    int GetDimTextFlag() const { return m_style->dimTextFlag; }
    // Keeps 12230 to 12233 only.
    void SetDimTextFlag(int flag);
    bool IsImageBehindGeometry() const { return m_imageBehindGeometry; }
    // Also sets the level: behind the model when on.
    void SetImageBehindGeometry(bool behind);
    int GetImageScaleStyle() const { return m_style->imageScaleStyle; }
    // Keeps 12201 and 12202 only.
    void SetImageScaleStyle(int style);
    int GetHatchStyleIndex() const { return m_style->hatchStyleIndex; }
    // Keeps 0 to 5 only.
    void SetHatchStyleIndex(int index);
    bool IsHatchedInterior() const { return m_style->hatchedInterior; }
    void SetHatchedInterior(bool on) { m_style.Edit().hatchedInterior = on; }
    bool IsCircle() const { return m_isCircle; }
    bool IsFilled() const { return m_filled; }
    bool HasFill() const { return m_caps.fill; }
    bool HasHatch() const { return m_caps.hatch; }
    // Only while fill is allowed.
    void SetFilled(bool filled);
    std::uint32_t GetFillColor() const { return m_style->fillColor; }
    void SetFillColor(std::uint32_t colour) { m_style.Edit().fillColor = colour; }
    bool IsArrowAtHead() const { return m_style->arrowAtHead; }
    bool IsArrowAtTail() const { return m_style->arrowAtTail; }
    void SetArrowAtHead(bool on) { m_style.Edit().arrowAtHead = on; }
    void SetArrowAtTail(bool on) { m_style.Edit().arrowAtTail = on; }
    bool IsExteriorLine() const { return m_style->exteriorLine; }
    void SetExteriorLine(bool on) { m_style.Edit().exteriorLine = on; }
    int GetRotation() const { return m_style->rotationDegreesCcw; }
    void SetRotation(int degrees) { m_style.Edit().rotationDegreesCcw = degrees; }
    void GetArcRange(double &begin, double &end) const;
    void SetArcRange(double begin, double end);
    bool IsArc() const { return m_style->isArc; }
    void SetArc(bool on) { m_style.Edit().isArc = on; }
    void GetAxisSpacing(double &x, double &y) const;
    void SetAxisSpacingValues(double x, double y);
    bool IsMoveLocked() const { return GetVerticesLocked(); }
    void SetMoveLocked(bool locked) { SetVerticesLocked(locked); }
    // The rectangle family's square (or circle) constraint while Shift is held.
    void SetKeepSquare(bool keep) { m_keepSquare = keep; }
    bool IsKeepSquare() const { return m_keepSquare; }
    // The style values to read, and to change (this tool's own from then on).
    const CMeasureStyle &GetStyle() const { return *m_style; }
    CMeasureStyle &GetStyle() { return m_style.Edit(); }
    // Takes the style values of the other tool when they are equal (as tools alike read from one
    // file); true when both hold the same values.
    bool ShareStyleOf(const CMeasure &other) { return m_style.Share(other.m_style); }
    bool IsCircleFlag() const { return m_isCircle; }
    void SetCircleFlag(bool on) { m_isCircle = on; }
    // The caption style of the tool: its text font and its arrow heads. Tools read from one file
    // may share one (ShareLabelStyleOf); the non-const accessor gives the tool a style of its own
    // first, so that a change reaches this tool only.
    CLabelBox &GetLabelStyle();
    const CLabelBox &GetLabelStyle() const { return *m_labelStyle; }
    // Takes the label style of the other tool, when both are text boxes or contour labels of one
    // kind whose styles hold the same font (and nothing else of their own, as tools just read from
    // one file): a file of hundreds of thousands of labels then measures and draws them with one
    // style, one font and one cache of laid-out texts instead of one each. False when it did not.
    bool ShareLabelStyleOf(const CMeasure &other);
    bool SharesLabelStyleWith(const CMeasure &other) const
    {
        return m_labelStyle == other.m_labelStyle;
    }

    // --- virtual operations of every kind
    virtual void SetStartPoint(double x, double y) { SetVertexXY(0, x, y); }
    virtual void SetEndPoint(double x, double y) { SetVertexXY(1, x, y); }
    virtual CGeoPoint GetStartPoint() const;
    virtual CGeoPoint GetEndPoint() const;
    // The setters through which a tools file reaches a tool, in the order the reader calls
    // them. The base keeps every value, so that a tool writes back what it read; kinds add
    // what their geometry needs.
    virtual void SetCommonProperties(const CToolCommonValues &values);
    virtual void SetAxisSpacing(double x, double y, bool on);
    virtual void SetImageProperties(const CToolImageValues &values);
    virtual void SetDimensionGeometry(const CToolDimensionGeometry &values);
    virtual void SetDimensionFormat(const CToolDimensionFormat &values);
    virtual void SetTextOptions(const CToolTextOptions &values);
    virtual void SetLineAndTextStyle(int penLineStyle, int textOutline, std::uint32_t textColour);
    virtual void SetThirdPoint(double x, double y) { SetVertexXY(2, x, y); }
    // False for a tool that cannot be shown (a picture without its picture).
    virtual bool IsComplete() const { return true; }
    virtual bool HasLineStyle() const { return m_caps.lineStyle; }
    virtual bool HasColor() const { return m_caps.colour; }
    virtual bool HasArrowAtHead() const { return m_caps.arrows; }
    virtual bool HasArrowAtTail() const { return m_caps.arrows; }
    virtual bool HasExteriorLine() const { return m_caps.exteriorLine; }
    // Called when the document lets go of the tool the user was adding.
    virtual void EndCreation() { }
    virtual void SetText(const QString &text) { m_text = text; }
    QString GetText() const { return m_text; }
    // While true, a kind draws nothing.
    virtual bool IsDrawingSuppressed() const { return false; }
    // A solid line from start to end point in the selected colour and width.
    virtual void DrawStraightLine(QPainter &dc, CViewTransform &viewport);

    // --- the framework's view of a tool being added
    void SetBeingDrawn(bool drawing) override { m_inProgress = drawing; }
    bool IsBeingDrawn() const { return m_inProgress; }
    void SetConstrain(bool constrain) override { SetKeepSquare(constrain); }

    // --- entity operations shared by the kinds
    void SetActive(bool active) override;
    int GetNumAnchorPoints() const override;
    CGeoPoint GetAnchorPoint(int index) const override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void CopyFrom(const CEntity &other) override;

    // --- tools file
    // The tool's block of the drawing-tools file in the file's version, appended to the bytes,
    // and reading it back: false (the tool unchanged) when the file ends before the block does,
    // or when a point is not a pair of finite numbers (then why names the line). What a reader
    // keeps between blocks lets a block like the one before take its values and texts.
    void WriteToToolsFile(QByteArray &out, int version, CToolsFileWriting *writing = nullptr);
    bool ReadFromToolsFile(CToolsFileLines &lines, int version, QString *why = nullptr,
                           CToolsFileReading *reading = nullptr);
    // The same record in a keyed section of the document's own file (reading non-zero reads
    // it): false for a kind without a file word (the page break), and when reading a section
    // whose vertices are fewer than two or not finite (the tool unchanged, errorText says why).
    bool LoadFromSection(int reading, QBX_FileSection &section, QString *errorText) override;

    // --- geometry helpers
    // Distance and direction (degrees, 0 to 360) from start to end point.
    double GetLength() const;
    double GetAngle() const;
    // The arrow heads at the start and end points that the tool's flags ask for.
    void DrawArrowHeads(QPainter &dc, CViewTransform &viewport);

protected:
    CMeasure();
    // The label style as it is (shared or not), for measuring and drawing: the drawing sets every
    // flag of the box it draws with before it draws.
    CLabelBox &DrawingLabelStyle() const { return *m_labelStyle; }
    void SetDefaultsName(const QString &name) { m_defaultsName = name; }
    void SetContextPopup(const QString &popup);
    CMeasureCapabilities &Capabilities() { return m_caps; }
    void SetFillAllowed(bool allowed) { m_caps.fill = allowed; }
    // The pen colour, or the selected colour while the tool is in the user's selection.
    std::uint32_t GetCurrentColour() const;
    // Grips of half-size 3 at the world points, while the tool is active.
    void DrawGrips(QPainter &dc, const CViewTransform &viewport,
                   const std::vector<CGeoPoint> &points) const;
    // Sets the entity's pen style and width to the tool's for one drawing, and back.
    class ToolPenScope
    {
    public:
        explicit ToolPenScope(CMeasure &tool);
        ~ToolPenScope();
        ToolPenScope(const ToolPenScope &) = delete;
        ToolPenScope &operator=(const ToolPenScope &) = delete;

    private:
        CMeasure &m_tool;
        int m_style;
        int m_width;
    };

    bool m_isCircle = false;
    bool m_keepSquare = false;

private:
    CToolStyleValues m_style;
    CMeasureCapabilities m_caps;
    std::shared_ptr<CLabelBox> m_labelStyle;
    int m_toolKind = kMeasure;
    QString m_defaultsName;
    QString m_settingsKey;
    QString m_text;
    bool m_metric = false;
    int m_lineWeight = 1;
    int m_dimensionStyle = kAlignedLength;
    bool m_imageBehindGeometry = false;
    bool m_filled = false;
    bool m_inProgress = false;
};
