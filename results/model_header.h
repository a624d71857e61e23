// Readers of the few model-file lines a document needs before the full model is read: the stage
// count, the element kind, the analysis options, the strength-reduction switch and the
// groundwater method. Each reads the file (already resolved to a path on disk) line by line.
#pragma once

#include <QString>

#include <QByteArrayView>

// Stages a model may have: kMaxStages, shared with the mesh's per-stage tables.
#include "mesh/staged_value.h"

// Analysis types of the "option:" line.
enum AnalysisType : int {
    AnalysisPlaneStrain = 0,
    AnalysisPlaneStress = 1,
    AnalysisAxisymmetric = 2,
    AnalysisSolid = 3,
};

// The analysis type that an "option:" line names by its last word ("strain", "stress",
// "solid3", "axisymmetric"), trailing blanks and carriage returns ignored, without case; -1 when
// it names none. Every reader of the line decides the same way.
int AnalysisTypeFromOptionLine(QByteArrayView line);
// Number of nodes listed between the first '[' (not the first character) and the next ']' of an
// element line; 0 when the line has no such list.
int ElementLineNodeCount(QByteArrayView line);
// 3, 4, 6 or 8 nodes are plane elements; 6 and 8 have midside nodes.
inline bool IsPlaneElementNodeCount(int nodes)
{
    return nodes == 3 || nodes == 4 || nodes == 6 || nodes == 8;
}
inline bool IsQuadraticNodeCount(int nodes)
{
    return nodes == 6 || nodes == 8;
}

// The count after "stages:" (the first such line, trimmed, compared without case). False when
// the file cannot be read, no such line exists, or the count is not a number in 1..305; why then
// says which, naming the line where one is to blame.
bool ReadNumStages(const QString &modelPath, int &stages, QString *why = nullptr);

// The nodes of an element from the first element line that follows an "elements:" line and lists
// 3, 4, 6 or 8 nodes in brackets; quadratic for 6 and 8. False at the end of the file, with the
// reason in why.
bool ReadNumElements(const QString &modelPath, int &nodesPerElement, bool &quadratic,
                     QString *why = nullptr);

// The element kind as ReadNumElements gives it and whether the groundwater analysis is a
// finite-element one, as ReadGroundwaterSetup gives it, read in one quick pass. False, with
// ReadNumElements's reason in why, when no element line has a known node count.
struct ModelFileLayout
{
    int nodesPerElement = 0;
    bool quadratic = false;
    bool finiteElementGroundwater = false;
};
bool ReadModelFileLayout(const QString &modelPath, ModelFileLayout &layout, QString *why = nullptr);

// True when the "option:" line of the description block names an axisymmetric analysis.
bool ReadAnalysisOptions(const QString &modelPath, bool &axisymmetric);

// Whether the description block switches the strength-reduction analysis on, and then the
// number of strength-reduction stages: the data lines of the srf file next to the model.
bool ReadAnalysisHeader(const QString &modelPath, const QString &srfPath, bool &strengthReduction,
                        int &srfStages);

// True for a finite-element groundwater analysis ("gw_type: Finite Element Analysis" after the
// "groundwater setup:" line).
bool ReadGroundwaterSetup(const QString &modelPath, bool &finiteElement);

// The number of node lines ("x:" and "y:") after the "nodes:" line and of element lines
// ("nodes:") after the "elements:" line that follows it, as the model reader takes them in: the
// mesh that stage result files must stay inside. False, with both counts untouched, when the
// file cannot be read or has no such lists.
bool ReadMeshCounts(const QString &modelPath, int &nodes, int &elements);
