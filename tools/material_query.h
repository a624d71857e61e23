// A material query: a line of one or more points placed on a results view to read the contoured
// quantity along it. It keeps sample points made from its vertices by its settings, the value and
// the four line stresses at each sample, and writes its samples as tab-separated text.
#pragma once

#include "display/label_box.h"
#include "geometry/entities/poly_line.h"
#include "tools/query_line_settings.h"

#include <QString>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

class CMeasure;

// One sample point of a query; every field is unset (DBL_MAX) until the view fills it.
struct CQuerySample
{
    double value = DBL_MAX;
    double x = DBL_MAX;
    double y = DBL_MAX;
    double shearStressTotal = DBL_MAX;
    double normalStressTotal = DBL_MAX;
    double shearStressEffective = DBL_MAX;
    double normalStressEffective = DBL_MAX;
};

class CMaterialQuery : public CPolyLine
{
public:
    enum : int {
        kQueryEntityKind = 6047,
        kPendingLevel = 6090,
        kFinishedLevel = 6091,
        kNewLevel = 6093,
    };
    // What GetExportText writes.
    enum ExportMode : int { kHeaderOnly = 0, kRowsOnly = 1, kHeaderAndRows = 2 };

    // With a label box of its own.
    CMaterialQuery();
    // With the label box it shares with other queries (its own when null).
    explicit CMaterialQuery(std::shared_ptr<CLabelBox> labelBox);
    ~CMaterialQuery() override;

    CQueryLineSettings &GetSettings() { return m_settings; }
    const CQueryLineSettings &GetSettings() const { return m_settings; }
    void SetSettings(const CQueryLineSettings &settings) { m_settings = settings; }

    // Rebuilds the sample points from the vertices by the settings' generation rule; values are
    // not computed here.
    void GenerateSamples();
    // The point at a fraction (0 to 1) of the line's length, walking its segments.
    CGeoPoint PointAtFraction(double fraction) const;

    int GetNumSamples() const { return int(m_samples.size()); }
    const CQuerySample &GetSample(int i) const { return m_samples[size_t(i)]; }
    CGeoPoint GetPoint(int i) const { return {m_samples[size_t(i)].x, m_samples[size_t(i)].y}; }
    double GetValue(int i) const { return m_samples[size_t(i)].value; }
    void SetValue(int i, double value) { m_samples[size_t(i)].value = value; }
    void SetStresses(int i, double shearTotal, double normalTotal, double shearEffective,
                     double normalEffective);

    // Tab-separated text of the samples: the header line, the rows, or both. The stage columns
    // appear with more than one stage, the reference stage column with a reference stage.
    void GetExportText(QString &text, int stage, int numStages, int referenceStage, int mode) const;

    // Gives back the room the vertex list kept for vertices that are gone (the point that
    // followed the mouse while the query was made): queries made by the hundred thousand keep
    // only their own points.
    void ReleaseSpareVertices() { m_vertices.shrink_to_fit(); }

    // Moves every vertex sideways by the distance: for an open line (byExtents) below or right
    // of it, for a closed boundary outward; flip takes the other side.
    void Offset(double distance, bool flip, bool byExtents);
    // The contour-label tool that stands for the query in the drawing-tools file, placed at the
    // query's first vertex; null when it could not be made. It is not drawn. Queries finished
    // with the same label style share one tool: it is placed again at each call, so a caller
    // uses it before asking another query for its tool.
    CMeasure *GetLabelTool() const;
    // The tool (shared or not) that carries the query's label style from now on; null is
    // ignored.
    void SetLabelTool(std::shared_ptr<CMeasure> tool);

    // The query answers the context-menu pick only.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The line, a cross at every sample with a value, the values and the ID number; a query made
    // in another window is not drawn.
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void DrawVertexMarkers(bool closed, QPainter &dc, CViewTransform &viewport) override;
    // The line or one of its labels touches the rectangle (labels only with a window).
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    // The query's own label box (one it shared becomes its own).
    CLabelBox &GetLabelBox();
    // The printf format of the value labels (the window's legend format); "%g" when empty.
    void SetNumberFormat(const QString &format) { m_numberFormat = format; }
    const QString &GetNumberFormat() const { return m_numberFormat; }
    // A value as its label shows it.
    QString ValueText(double value) const;

private:
    friend class CCoveredQueries;

    void samplesAtVertices();
    bool IsDrawnIn(const CViewTransform &viewport) const;
    // Value labels stand across lines that run mostly level (tenths of a degree).
    int ValueLabelAngle(int i) const;

    // A query made by the document is small: it shares its label box and label tool with other
    // queries (a query on every node of a big mesh makes hundreds of thousands of them), and its
    // samples are its points.
    std::shared_ptr<CLabelBox> m_labelBox;
    mutable std::shared_ptr<CMeasure> m_labelTool;

    CQueryLineSettings m_settings;
    std::vector<CQuerySample> m_samples;
    QString m_numberFormat;
    // While a picture is drawn: the parts that the labels drawn after them cover.
    enum CoveredPart : std::uint8_t { kCrossCovered = 1, kLabelCovered = 2 };
    std::uint8_t m_covered = 0;
};
