// The folder comparison of computed models: a model whose files differ is opened from both
// folders and compared stage by stage (the range of each chosen data type, the data types at
// every node, the yielded liner elements, the bolts and the joints). Each difference becomes a
// block of cells to the right of the model's row; warnings go further right.
#pragma once

#include "framework/files/spreadsheet_export.h"
#include "reports/compare_folders_settings.h"
#include "reports/folder_comparer.h"

#include <QString>

#include <vector>

class CEntityManager;
class CLumiscopeDoc;
class CResultsMesh;
class CSampleSet;

// A difference of a statistic beyond the ratio tolerance: with a new value within FLT_MIN of 0,
// any difference at all.
bool DiffersBeyondTolerance(double oldValue, double newValue, double tolerance);

class CModelFolderComparer : public CFolderComparer
{
public:
    // 1 for the extensions starting with "u" or "r" (either case): their first line is left
    // out of the checksum.
    int LinesToSkip(const QString &extension) const override;
    bool CompareModels(const QString &oldPath, const QString &newPath, CSpreadsheetExport &sheet,
                       CCellRange &mainCursor) override;

    CCompareFoldersSettings &GetSettings() { return m_settings; }
    const CCompareFoldersSettings &GetSettings() const { return m_settings; }

    // Whether the document holds results of the data type.
    static bool IsDataTypeAvailable(int dataId, const CLumiscopeDoc &document);
    // The data type and user-data expression the node comparison evaluates for a data type.
    static void MapNodalDataType(int dataId, int &mappedId, QString &expression);

    // The comparisons of one model, writing at the cursors; each returns true for a difference
    // that counts.
    bool CompareRangeData(const CLumiscopeDoc &oldDoc, const CLumiscopeDoc &newDoc);
    bool CompareNodalData(CLumiscopeDoc &oldDoc, CLumiscopeDoc &newDoc, int stage);
    bool CompareLiners(const CResultsMesh &oldMesh, const CResultsMesh &newMesh, int stageCount);
    bool CompareBolts(const CEntityManager &oldEntities, const CEntityManager &newEntities,
                      int stage);
    bool CompareJoints(const CEntityManager &oldEntities, const CEntityManager &newEntities,
                       int stage);
    // A block naming the two values when they differ.
    bool CompareScalar(const QString &message, const QString &oldLabel, int oldValue,
                       const QString &newLabel, int newValue);
    // A block of the mean, standard deviation, minimum and maximum of both samples when any of
    // them differs beyond the tolerance, with the percentile table and its chart when graphing.
    bool CompareValueStatistics(const QString &name, CSampleSet &oldSet, CSampleSet &newSet,
                                int divisions, double tolerance);
    // Two cells down from the cursor, each the ratio new / old ("N.A." for an old value within
    // FLT_MIN of 0).
    void WriteRatio(double oldValue, double newValue, CCellRange &cursor, bool highlight);

    // The cursors of the model being compared (the main one is the caller's).
    void StartCursors(CSpreadsheetExport &sheet, CCellRange &main);

private:
    void CollectNodalValues(CSampleSet &oldSet, CSampleSet &newSet, CResultsMesh &oldMesh,
                            CResultsMesh &newMesh, int dataId, int stage);
    // Writes the text at the cursor and moves the cursor down.
    void Put(const QString &text, CCellRange &cursor, bool bold = false, int colour = 0);
    void Put(double value, CCellRange &cursor, int colour = 0);
    // The warning at the warnings cursor, its second part one column further right.
    void Warn(const QString &first, const QString &second);
    // The first row below everything written for the model.
    int NextFreeRow() const;

    CCompareFoldersSettings m_settings;
    CSpreadsheetExport *m_sheet = nullptr;
    CCellRange *m_main = nullptr;
    CCellRange m_labels;
    CCellRange m_values;
    CCellRange m_warnings;
    // The furthest row written at a cursor without moving it.
    int m_lastFixedRow = 0;
};
