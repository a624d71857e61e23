/*
 * Compares the results of two models, an old and a new one, and writes what differs into a
 * spreadsheet. CompareModels checks that both files exist and open, that their stage counts match
 * and that both have a results mesh; it then writes headings and runs each enabled comparison: the
 * range files once for all stages, then per stage the nodal statistics, liners, bolts and joints.
 * StartCursors must run before any Put. It sets up four cell cursors: main, and labels, values and
 * warnings two, three and six columns to its right. These cursors move down as Put writes, so each
 * column fills row by row. Each comparison returns true when it found a difference, and
 * CompareModels combines these into its result.
 */
#include "reports/model_folder_comparer.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/files/file_names.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_request.h"
#include "results/results_mesh.h"
#include "results/sample_set.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Comparing the node values of these data types evaluates the stress component as user data.
struct NodalExpression
{
    // Each entry pairs a data id with the stress expression that stands in for it.
    // AddNodalExpressions and MapNodalDataType both read this table.
    int dataId;
    const char *expression;
};
constexpr NodalExpression kNodalExpressions[] = {{5090, "sxx"}, {5091, "syy"}, {5092, "sxy"}};

// Without a model record this falls back on the document's stress-results flag. Otherwise a stress
// analysis is assumed when water and stress are both run, or when the groundwater method is
// anything but 5.
bool HasStressAnalysis(const CLumiscopeDoc &document)
{
    const CModelRecord *record = document.GetModelRecord();
    if (!record)
        return document.HasStressResults();
    const CGroundwaterSettings &groundwater = record->GetGroundwaterSettings();
    return groundwater.IsWaterAndStress() || groundwater.GetMethod() != 5;
}

// The range of the data type read from the model's range files; false when they give none.
bool GetRangeMinMax(const CLumiscopeDoc &document, int dataId, double &minimum, double &maximum)
{
    // The first range with a matching id wins, and any later duplicates are ignored. On false,
    // minimum and maximum are left untouched.
    for (const FixedRangeRecord &range : document.GetFixedRanges()) {
        if (range.dataId == dataId) {
            minimum = range.minimum;
            maximum = range.maximum;
            return true;
        }
    }
    return false;
}

// The user-data functions the node comparison evaluates come first in the document's list, so
// that a function of the user with the same title does not stand in for them.
void AddNodalExpressions(CLumiscopeDoc &document)
{
    // Each function is inserted at the front of the list, so after the loop the list begins with
    // the last table entry: "sxy", "syy", "sxx". Title and equation are the same text.
    // CompareModels calls this once on each opened document.
    CUserDataFunctionList &functions = document.GetUserFunctions();
    for (const NodalExpression &nodal : kNodalExpressions) {
        CUserDataFunction function;
        function.title = QString::fromLatin1(nodal.expression);
        function.equation = function.title;
        functions.insert(functions.begin(), function);
    }
}

} // namespace

// Uses the relative difference |old/new − 1|. Example with tolerance 0.01: old 10.5 and new 10
// give 0.05, which differs; old 10.05 and new 10 give 0.005, which does not. When new is within
// FLT_MIN of zero, dividing by it is avoided and only exact inequality counts.
bool DiffersBeyondTolerance(double oldValue, double newValue, double tolerance)
{
    if (std::abs(newValue) <= FLT_MIN)
        return oldValue != newValue;
    return std::abs(oldValue / newValue - 1) > tolerance;
}

int CModelFolderComparer::LinesToSkip(const QString &extension) const
{
    if (extension.isEmpty())
        return 0;
    const QChar first = extension.front().toLower();
    // The test ignores case, so "Rn1" and "u01" each give one line to skip. Any other first letter
    // gives zero.
    return first == QLatin1Char('u') || first == QLatin1Char('r') ? 1 : 0;
}

bool CModelFolderComparer::IsDataTypeAvailable(int dataId, const CLumiscopeDoc &document)
{
    const bool stress = HasStressAnalysis(document);
    const bool finiteElement = document.IsFiniteElementGroundwater();
    const CResultsMesh *mesh = document.GetResultsMesh();
    const bool water = finiteElement || (mesh && mesh->HasStageValueLists());
    // Classifies the id by range; an id in none of the ranges is unavailable. Example: 6026 needs
    // stress and water, where water means finite element groundwater or a mesh with stage value
    // lists; 6028 needs water alone.
    auto in = [dataId](int first, int last) { return dataId >= first && dataId <= last; };
    if (in(5090, 5092) || in(6011, 6017) || dataId == 6019 || dataId == 6037 || dataId == 6038
        || dataId == 6044 || dataId == 6045)
        return stress;
    if (in(6020, 6024) || in(6039, 6043) || in(6048, 6051))
        return finiteElement;
    if (in(6025, 6027) || dataId == 6046 || dataId == 6047)
        return stress && water;
    if (dataId == 6028)
        return water;
    if (dataId == 6032)
        return stress && document.HasYieldResults();
    if (dataId == 6034 || dataId == 6035)
        return stress && (document.HasStrainFiles() || (mesh && mesh->HasStrainResults()));
    return false;
}

void CModelFolderComparer::MapNodalDataType(int dataId, int &mappedId, QString &expression)
{
    // Ids in the table become user data with their expression, so 5091 gives kUserData and "syy".
    // Any other id passes through unchanged, with an empty expression.
    mappedId = dataId;
    expression.clear();
    for (const NodalExpression &nodal : kNodalExpressions) {
        if (nodal.dataId == dataId) {
            mappedId = dataid::kUserData;
            expression = QString::fromLatin1(nodal.expression);
        }
    }
}

void CModelFolderComparer::StartCursors(CSpreadsheetExport &sheet, CCellRange &main)
{
    // Only the main range is kept by pointer, so the caller's range must outlive the comparison,
    // and every move of m_main shows in the caller's cursor. The other cursors are copies that
    // start on main's row. m_lastFixedRow remembers that starting row for NextFreeRow.
    m_sheet = &sheet;
    m_main = &main;
    m_labels = main;
    m_labels.MoveColumns(2);
    m_values = main;
    m_values.MoveColumns(3);
    m_warnings = main;
    m_warnings.MoveColumns(6);
    m_lastFixedRow = main.m_firstRow;
}

void CModelFolderComparer::Put(const QString &text, CCellRange &cursor, bool bold, int colour)
{
    // A colour of 0 leaves the cell uncoloured. Moving down one row after writing lets consecutive
    // Puts fill a column.
    if (colour)
        m_sheet->SetRangeColourIndex(colour, cursor);
    if (bold)
        m_sheet->SetRangeBold(true, cursor);
    m_sheet->SetRangeText(text, cursor);
    cursor.MoveRows(1);
}

void CModelFolderComparer::Put(double value, CCellRange &cursor, int colour)
{
    if (colour)
        m_sheet->SetRangeColourIndex(colour, cursor);
    m_sheet->SetRangeNumber(value, cursor);
    cursor.MoveRows(1);
}

void CModelFolderComparer::Warn(const QString &first, const QString &second)
{
    // The second text goes one column right of the warnings cursor, on the same row. It is written
    // before Put moves that cursor down.
    CCellRange next = m_warnings;
    next.MoveColumns(1);
    m_sheet->SetRangeText(second, next);
    Put(first, m_warnings);
}

int CModelFolderComparer::NextFreeRow() const
{
    // Returns the first row that no column has written to yet, and never less than one below the
    // starting row. Example: with labels at 20, values at 18, warnings at 22 and a start at 10, it
    // returns 22.
    return std::max(
        {m_labels.m_firstRow, m_values.m_firstRow, m_warnings.m_firstRow, m_lastFixedRow + 1});
}

bool CModelFolderComparer::CompareModels(const QString &oldPath, const QString &newPath,
                                         CSpreadsheetExport &sheet, CCellRange &mainCursor)
{
    StartCursors(sheet, mainCursor);
    const int row = mainCursor.m_firstRow;
    CCellRange labelsColumn;
    labelsColumn.SetCell(row, m_labels.m_firstColumn);
    const bool oldExists = FileExists(oldPath);
    const bool newExists = FileExists(newPath);
    // A missing file counts as a difference, so the call returns true. The messages go in column
    // 8, one under the other when both files are missing.
    if (!oldExists || !newExists) {
        CCellRange cursor;
        cursor.SetCell(row, 8);
        if (!oldExists)
            Put(QStringLiteral("Error - OLD file does not exist: ") + oldPath, cursor);
        if (!newExists)
            Put(QStringLiteral("Error - NEW file does not exist: ") + newPath, cursor);
        return true;
    }
    // The joint and nodal tolerances are replaced by the bolt tolerance before any comparison
    // runs, so that one value governs all three.
    m_settings.m_joint_tolerance = m_settings.m_bolt_tolerance;
    m_settings.m_nodal_tolerance = m_settings.m_bolt_tolerance;

    auto oldDoc = std::make_unique<CLumiscopeDoc>();
    std::unique_ptr<CLumiscopeDoc> newDoc;
    // The new document is opened only when the old one opened. A failure on either side leaves
    // newDoc null and produces the single error below.
    if (oldDoc->OnOpenDocument(oldPath)) {
        newDoc = std::make_unique<CLumiscopeDoc>();
        if (!newDoc->OnOpenDocument(newPath))
            newDoc.reset();
    }
    if (!newDoc) {
        sheet.SetRangeText(QStringLiteral("Error - Cannot Open Files"), labelsColumn);
        return true;
    }
    // The stage counts must match because the stage loop indexes both documents with the same
    // stage.
    const int stages = oldDoc->get_max_num_stages(false);
    if (stages != newDoc->get_max_num_stages(false)) {
        sheet.SetRangeText(
            QStringLiteral("Error - Doc::get_max_num_stages() returns different values"),
            labelsColumn);
        return true;
    }
    CResultsMesh *oldMesh = oldDoc->GetResultsMesh();
    CResultsMesh *newMesh = newDoc->GetResultsMesh();
    if (!oldMesh || !newMesh) {
        sheet.SetRangeText(QStringLiteral("Error - Mesh Not Present"), labelsColumn);
        return true;
    }
    // The stress expressions must be in both documents' function lists before CompareNodalData
    // evaluates them as user data.
    AddNodalExpressions(*oldDoc);
    AddNodalExpressions(*newDoc);

    sheet.SetRangeBold(true, m_labels);
    sheet.SetRangeText(QStringLiteral("  Differences"), m_labels);
    sheet.SetRangeBold(true, m_warnings);
    sheet.SetRangeText(QStringLiteral("  Warnings"), m_warnings);
    // Moves all four cursors below the header row, so the first heading starts under it.
    for (CCellRange *cursor : {m_main, &m_labels, &m_values, &m_warnings})
        cursor->MoveRows(1);

    bool different = false;
    // The range files hold one range per quantity for the whole analysis: compared once, under
    // a heading of their own rather than again under every stage's.
    auto heading = [this](const QString &text) {
        for (CCellRange *cursor : {m_main, &m_labels, &m_values, &m_warnings})
            cursor->MoveRows(1);
        Put(text, m_labels, true);
        m_values.MoveRows(1);
        Put(text, m_warnings, true);
    };
    if (m_settings.m_compare_solid_range_file) {
        heading(QStringLiteral("   All Stages"));
        if (CompareRangeData(*oldDoc, *newDoc))
            different = true;
    }
    // With the last-stage-only setting and 4 stages, only stage index 3 runs, under the heading
    // "Stage 4". With 0 stages, first is clamped to 0 and the loop does not run.
    const int first = m_settings.m_stages_to_check == CCompareFoldersSettings::kLastStageOnly
        ? std::max(stages - 1, 0)
        : 0;
    for (int stage = first; stage < stages; ++stage) {
        heading(QStringLiteral("   Stage %1").arg(stage + 1));
        if (m_settings.m_compare_solid_detailed && CompareNodalData(*oldDoc, *newDoc, stage))
            different = true;
        if (m_settings.m_compare_liners && CompareLiners(*oldMesh, *newMesh, stages))
            different = true;
        if (m_settings.m_compare_bolts
            && CompareBolts(oldDoc->GetEntityManagerObject(), newDoc->GetEntityManagerObject(),
                            stage))
            different = true;
        if (m_settings.m_compare_joints
            && CompareJoints(oldDoc->GetEntityManagerObject(), newDoc->GetEntityManagerObject(),
                             stage))
            different = true;
    }
    // The caller ends the model three rows below the main cursor: the next model starts below
    // every warning and header written for this one.
    mainCursor.MoveRows(std::max(0, NextFreeRow() - 3 - mainCursor.m_firstRow));
    return different;
}

bool CModelFolderComparer::CompareRangeData(const CLumiscopeDoc &oldDoc,
                                            const CLumiscopeDoc &newDoc)
{
    bool different = false;
    bool warned = false;
    for (const int id : CCompareFoldersSettings::kDataTypeIds) {
        if (!m_settings.IsDataTypeChecked(id))
            continue;
        const QString name = oldDoc.GetDataName(id, -1);
        double oldMin = 0, oldMax = 0, newMin = 0, newMax = 0;
        const bool oldHas = GetRangeMinMax(oldDoc, id, oldMin, oldMax);
        const bool newHas = GetRangeMinMax(newDoc, id, newMin, newMax);
        // Any checked type without a range on either side gets a warning and is skipped.
        if (!oldHas || !newHas) {
            const QString who = !oldHas && !newHas
                ? QStringLiteral("BOTH OLD and NEW .rn? files are")
                : !oldHas ? QStringLiteral("OLD .rn? file is")
                          : QStringLiteral("NEW .rn? file is");
            Warn(QStringLiteral("Warning: cannot use quick compare feature for ") + name,
                 who + QStringLiteral(" missing this data. Use nodal compare instead."));
            warned = true;
            continue;
        }
        // Ranges that agree within FLT_MIN at both ends write nothing.
        if (std::abs(oldMin - newMin) <= FLT_MIN && std::abs(oldMax - newMax) <= FLT_MIN)
            continue;
        // Moves main by the five label rows this block takes: the name plus four min and max rows.
        m_main->MoveRows(5);
        // The ratio column starts one column right of the values cursor, on the values row.
        CCellRange ratios = m_values;
        ratios.MoveColumns(1);
        Put(name, m_labels, true);
        Put(QStringLiteral("Min ") + name + QStringLiteral(" (old)"), m_labels);
        Put(QStringLiteral("Min ") + name + QStringLiteral(" (new)"), m_labels);
        Put(QStringLiteral("Max ") + name + QStringLiteral(" (old)"), m_labels);
        Put(QStringLiteral("Max ") + name + QStringLiteral(" (new)"), m_labels);
        Put(QStringLiteral("Min, Max Value"), m_values);
        for (const double value : {oldMin, newMin, oldMax, newMax})
            Put(value, m_values);
        Put(QStringLiteral("New/Old Ratio"), ratios);
        WriteRatio(oldMin, newMin, ratios, false);
        WriteRatio(oldMax, newMax, ratios, false);
        different = true;
    }
    if (warned)
        m_warnings.MoveRows(1);
    return different;
}

bool CModelFolderComparer::CompareNodalData(CLumiscopeDoc &oldDoc, CLumiscopeDoc &newDoc, int stage)
{
    // Both meshes must exist; CompareModels checks this before calling. They share a local display
    // settings object only while this runs and are reset to null before returning, so neither mesh
    // keeps a pointer to it.
    CResultsMesh &oldMesh = *oldDoc.GetResultsMesh();
    CResultsMesh &newMesh = *newDoc.GetResultsMesh();
    CDisplaySettings display;
    oldMesh.SetDisplayOptions(&display);
    newMesh.SetDisplayOptions(&display);
    bool different = false;
    bool warned = false;
    for (const CNamedEntry &entry : m_settings.m_data_types.Items()) {
        if (!entry.checked)
            continue;
        const int id = entry.value;
        const QString name = GetDataNameById(id);
        const bool oldHas = IsDataTypeAvailable(id, oldDoc);
        const bool newHas = IsDataTypeAvailable(id, newDoc);
        // A type that either document lacks gets a warning instead of statistics.
        if (!oldHas || !newHas) {
            const QString who = !oldHas && !newHas ? QStringLiteral("BOTH OLD and NEW files do")
                : !oldHas                          ? QStringLiteral("OLD file does")
                                                   : QStringLiteral("NEW file does");
            Warn(QStringLiteral("Warning: cannot use nodal compare feature for ") + name,
                 who + QStringLiteral(" not have this analysis data."));
            warned = true;
            continue;
        }
        CSampleSet oldSet;
        CSampleSet newSet;
        CollectNodalValues(oldSet, newSet, oldMesh, newMesh, id, stage);
        if (CompareValueStatistics(name, oldSet, newSet, m_settings.m_nodal_divisions,
                                   m_settings.m_nodal_tolerance))
            different = true;
    }
    if (warned)
        m_warnings.MoveRows(1);
    oldMesh.SetDisplayOptions(nullptr);
    newMesh.SetDisplayOptions(nullptr);
    return different;
}

void CModelFolderComparer::CollectNodalValues(CSampleSet &oldSet, CSampleSet &newSet,
                                              CResultsMesh &oldMesh, CResultsMesh &newMesh,
                                              int dataId, int stage)
{
    int id = dataId;
    QString expression;
    MapNodalDataType(dataId, id, expression);
    // Each mesh keeps the result set of this comparison under its own key.
    CContourSettings oldContours;
    CContourSettings newContours;
    const int oldKey = 0;
    const int newKey = 0;
    oldMesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &oldContours, &oldKey, stage + 1, 0,
                               id, expression, false, stage);
    newMesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &newContours, &newKey, stage + 1, 0,
                               id, expression, false, stage);
    // The four frame nodes are no model nodes.
    for (int node = 4; node < oldMesh.GetNumNodes(); ++node) {
        double x = 0, y = 0;
        if (!oldMesh.GetNodeXY(node, x, y))
            continue;
        const double oldValue = oldMesh.GetValueAtPoint(x, y, nullptr, expression);
        const double newValue = newMesh.GetValueAtPoint(x, y, nullptr, expression);
        if (oldValue == DBL_MAX || newValue == DBL_MAX)
            continue;
        oldSet.AddValue(oldValue);
        newSet.AddValue(newValue);
    }
}

void CModelFolderComparer::WriteRatio(double oldValue, double newValue, CCellRange &cursor,
                                      bool highlight)
{
    // Colour index 3 is used when highlight is set. When old is within FLT_MIN of zero, "N.A." is
    // written in place of new/old. Example: old 2 and new 3 give 1.5.
    const int colour = highlight ? 3 : 0;
    for (int k = 0; k < 2; ++k) {
        if (std::abs(oldValue) <= FLT_MIN)
            Put(QStringLiteral("N.A."), cursor, false, colour);
        else
            Put(newValue / oldValue, cursor, colour);
    }
}

bool CModelFolderComparer::CompareValueStatistics(const QString &name, CSampleSet &oldSet,
                                                  CSampleSet &newSet, int divisions,
                                                  double tolerance)
{
    // Returns false and writes nothing when either set is empty or there are no divisions.
    if (oldSet.GetCount() < 1 || newSet.GetCount() < 1 || divisions < 1)
        return false;
    struct Statistic
    {
        double oldValue;
        double newValue;
        bool differs;
    };
    const Statistic statistics[] = {
        {oldSet.GetMean(), newSet.GetMean(), false},
        {oldSet.GetStdDev(), newSet.GetStdDev(), false},
        {oldSet.GetMin(), newSet.GetMin(), false},
        {oldSet.GetMax(), newSet.GetMax(), false},
    };
    bool any = false;
    std::vector<bool> differs;
    for (const Statistic &statistic : statistics) {
        differs.push_back(
            DiffersBeyondTolerance(statistic.oldValue, statistic.newValue, tolerance));
        any = any || differs.back();
    }
    // Nothing is written unless at least one of mean, standard deviation, min or max differs
    // beyond the tolerance.
    if (!any)
        return false;

    // Moves main by the nine rows the block takes: the name plus eight label rows.
    m_main->MoveRows(9);
    CCellRange ratios = m_values;
    ratios.MoveColumns(1);
    Put(name, m_labels, true);
    Put(QStringLiteral("Min, Max Value"), m_values);
    Put(QStringLiteral("New/Old Ratio"), ratios);
    for (const char *label : {"mean (old)", "mean (new)", "std dev (old)", "std dev (new)",
                              "min (old)", "min (new)", "max (old)", "max (new)"})
        Put(QString::fromLatin1(label), m_labels);
    for (size_t k = 0; k < std::size(statistics); ++k) {
        // Only the statistics that differ get colour index 3, in both their old and new values.
        const int colour = differs[k] ? 3 : 0;
        Put(statistics[k].oldValue, m_values, colour);
        Put(statistics[k].newValue, m_values, colour);
        WriteRatio(statistics[k].oldValue, statistics[k].newValue, ratios, differs[k]);
    }

    if (m_settings.m_graph_differences) {
        // The percentile table from the smallest value (k = 0) to the largest (k = divisions),
        // old values in the values column and new ones beside them.
        auto percentile = [divisions](CSampleSet &set, int k) {
            const int n = set.GetCount();
            // Rounds to the nearest index. Example: n = 100 and divisions = 4 give index 25 for k
            // = 1; k = 4 gives 100, which is clamped to 99.
            const int index = int(std::floor(double(k) * n / divisions + 0.5));
            return set.GetSortedValue(std::clamp(index, 0, n - 1));
        };
        CCellRange chart;
        // The chart covers divisions + 1 rows and two columns, starting at the values cursor's
        // current row: the old and new percentiles.
        chart.Init(m_values.m_firstRow, m_values.m_firstColumn, m_values.m_firstRow + divisions,
                   m_values.m_firstColumn + 1);
        for (int k = 0; k <= divisions; ++k) {
            m_main->MoveRows(2);
            Put(percentile(oldSet, k), m_values);
            Put(percentile(newSet, k), ratios);
        }
        // The labels go on below the table.
        m_labels.MoveRows(divisions + 1);
        m_sheet->AddChart(chart, false, name, QString(), QString(),
                          CSpreadsheetExport::kGalleryLine, 4, CSpreadsheetExport::kLegendRight,
                          true, false);
    }
    return true;
}

bool CModelFolderComparer::CompareScalar(const QString &message, const QString &oldLabel,
                                         int oldValue, const QString &newLabel, int newValue)
{
    // Writes nothing when the two integers are equal. Otherwise main moves three rows, for the
    // message and the two labels, and the values column skips the message row so each value sits
    // beside its label.
    if (oldValue == newValue)
        return false;
    m_main->MoveRows(3);
    Put(message, m_labels, true);
    m_values.MoveRows(1);
    Put(oldLabel, m_labels);
    Put(double(oldValue), m_values, 3);
    Put(newLabel, m_labels);
    Put(double(newValue), m_values, 3);
    return true;
}
