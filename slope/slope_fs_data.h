// Slope results of one analysis method in two forms: the factor of safety along the slope (the x
// where each surface or wedge system meets the slope, with its factor of safety) and the slice
// data of the queried surfaces; each written as tab-separated text or into a workbook.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <vector>

class CSlipSurface;
class CSpreadsheetExport;
class CTarnoResults;
class CTarnoWedgeSet;

// Where the factors of safety along the slope come from: the slip surfaces of the results or,
// without surfaces, the wedge systems (the document holding the slope results).
class ISlopeResultsSource
{
public:
    virtual ~ISlopeResultsSource() = default;
    virtual CTarnoResults *GetSlopeSurfaces() const = 0;
    virtual CTarnoWedgeSet *GetSlopeWedges() const = 0;
};

class CSlopeFSData
{
public:
    static constexpr int kNoMethod = -10;

    std::vector<CSlipSurface *> surfaces; // the queried surfaces, not owned

    virtual ~CSlopeFSData() = default;
    void SetResults(CTarnoResults *results) { m_results = results; }
    void SetDocument(const ISlopeResultsSource *document) { m_document = document; }
    void SetMethod(int method) { m_method = method; }

    // Collects the requested sides sorted by x; with both, every point ends in the left list.
    void Build(int method, bool left, bool right, std::vector<CGeoPoint> &leftPoints,
               std::vector<CGeoPoint> &rightPoints) const;
    // The points of the chosen intercepts in the list that is used: the left list when the left
    // intercept is chosen or neither is (with both it holds every point), else the right list.
    std::vector<CGeoPoint> BuildPoints(bool left, bool right) const;
    // With a bin count of 1 or more, the point of lowest factor of safety in each of that many
    // equal-width bins between the smallest and the largest x, empty bins dropped, in the order
    // of the bins; otherwise every point.
    static std::vector<CGeoPoint> MinimumPerBin(const std::vector<CGeoPoint> &points, int bins);
    QString GetSFAlongSlopeText(const std::vector<CGeoPoint> &points, bool left, bool right) const;
    // False when there is nothing to write.
    bool ExportSFAlongSlope(CSpreadsheetExport &sheet, const std::vector<CGeoPoint> &points,
                            bool left, bool right) const;
    QString GetSliceDataText(int primary, int axis, int secondary, bool useSecondary) const;
    bool ExportSliceData(CSpreadsheetExport &sheet, int primary, int axis, int secondary,
                         bool useSecondary) const;

    static int SFAlongSlopeQuantity(bool left, bool right);
    // The default name of a saved text: the model path with its last three characters made
    // "txt" ("txt" alone for a path of two characters or fewer).
    static QString DefaultTextFileName(const QString &modelPath);
    // Writes the text in the program's text mode (CR LF line ends, Windows-1252); the old file
    // stays as it was when the write fails.
    static bool WriteTextFile(const QString &path, const QString &text);

private:
    CTarnoResults *m_results = nullptr;
    const ISlopeResultsSource *m_document = nullptr;
    int m_method = kNoMethod;
};
