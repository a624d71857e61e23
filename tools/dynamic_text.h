// The values of the fields of a dynamic text box: what each field name means at a world point.
// The results view answers the questions the fields ask (document, model, material, nearby
// geometry) through CDynamicTextSource, so the vocabulary is tested without a window.
#pragma once

#include <QString>

#include <optional>

// The material of the element at a point in the view's stage.
struct CDynamicTextMaterial
{
    enum class Where { OutsideMesh, Excavated, Unknown, Found };
    Where where = Where::OutsideMesh;
    QString name;
    double modulus = 0.0;
    double cohesionPeak = 0.0;
    double cohesionResidual = 0.0;
    double frictionPeak = 0.0;
    double frictionResidual = 0.0;
};

class CDynamicTextSource
{
public:
    virtual ~CDynamicTextSource() = default;
    virtual QString DocumentTitle() const = 0;
    virtual QString DocumentPath() const = 0;
    // The view's stage, counted from 1.
    virtual int StageNumber() const = 0;
    // "project title", "analysis", "comments", "author" or "company" (lower case).
    virtual QString ProjectSummaryField(const QString &name) const = 0;
    // The entities' data-tip text with the data-tip mode 117 (minimum) or 118 (maximum).
    virtual QString DataTip(double x, double y, int mode) = 0;
    // The current quantity's value text at the point.
    virtual QString DataTipValue(double x, double y) = 0;
    virtual CDynamicTextMaterial MaterialAt(double x, double y) = 0;
    // The material's property text for the section bit 1, 2 or 4.
    virtual QString MaterialPropertiesText(double x, double y, int section) = 0;
    // The name of the first stage without the element at the point; empty for none.
    virtual QString ExcavationStageName(double x, double y) = 0;
    // The boundary end point within 12 pixels of the point.
    virtual std::optional<std::pair<double, double>> NearestVertex(double x, double y) = 0;
    // The nearest segment (its two ends x0, y0, x1, y1) when its nearest point lies within 12
    // pixels of the point.
    struct Segment
    {
        double x0, y0, x1, y1;
    };
    virtual std::optional<Segment> NearestSegment(double x, double y) = 0;
};

// The value of one field at (x, y): the names are compared without regard to case; a name
// nobody knows, or whose data is missing, gives the name itself.
QString ResolveDynamicField(CDynamicTextSource &source, double x, double y, const QString &field);

// The names the model knows (material, excavation stage, nearest vertex, project summary); the
// rest goes to ResolveCommonField.
QString ResolveModelField(CDynamicTextSource &source, double x, double y, const QString &field);
QString ResolveCommonField(CDynamicTextSource &source, double x, double y, const QString &field);

// The segment's angle to the horizontal in degrees (90 for a vertical one).
double SegmentAngleFromHorizontal(double dx, double dy);
