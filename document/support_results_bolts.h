// The bolt result files the compute engine writes per stage (letter x) and per strength-reduction
// stage (letter y): axial stress or force, shear force, rock and bolt displacement and the yield
// state of every bolt element. Parsed into one result entry per bolt element and stage.
#pragma once

#include <QByteArrayView>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Bolt kinds as the model file numbers them.
enum BoltResultKind : int {
    kBoltEndAnchored = 0,
    kBoltFullyBonded = 1,
    kBoltQueens = 2,
    kBoltShear = 3,
    kBoltTieback = 4,
};

// What the readers need of a bolt of the model.
struct BoltResultElementInput
{
    int number = 0; // element number in the bolt list
    int meshElement = 0;
    QPointF end;
};

struct BoltResultInput
{
    int kind = kBoltEndAnchored;
    int installStage = 0; // stage indices from 0; installed while install <= i < removal
    int removalStage = 0;
    QPointF first;
    double area = 0; // cross-section area of the bolt property
    std::vector<BoltResultElementInput> elements;
};

// The result of one bolt element in one stage, start and end of the element.
struct BoltResultEntry
{
    bool hasResult = false;
    double startDistance = 0, endDistance = 0;
    double startForce = 0, endForce = 0;
    double startStress = 0, endStress = 0;
    double startShear = 0, endShear = 0;
    double startRockDisplacement = 0, endRockDisplacement = 0;
    double startBoltDisplacement = 0, endBoltDisplacement = 0;
    int yieldCode = 0;
};

// Results by bolt, element and stage (stages first, then strength-reduction stages).
using BoltResultTable = std::vector<std::vector<std::vector<BoltResultEntry>>>;

// The lines of one open result file, read one after another by the kind readers.
class BoltResultCursor
{
public:
    explicit BoltResultCursor(QByteArrayView text)
        : m_text(text)
    {
    }
    // Drops the lines beginning with '#' at the current position.
    void SkipCommentLines();
    // The next line without its line end; false at the end of the text.
    bool NextLine(QByteArrayView &line);

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
};

// The field after the first field equal to name (names carry their colon), fields separated by
// blanks or tabs; false when the name is absent or nothing follows it.
bool GetBoltNamedValue(QByteArrayView line, QByteArrayView name, QByteArrayView &value);

// The kind readers: each reads the lines of its installed bolts of the stage and stops at the end
// of the text. results must have an entry per bolt, element and stage.
void ReadAnchoredBoltResults(BoltResultCursor &cursor, const std::vector<BoltResultInput> &bolts,
                             int stage, BoltResultTable &results);
void ReadBondedBoltResults(BoltResultCursor &cursor, const std::vector<BoltResultInput> &bolts,
                           int stage, BoltResultTable &results);
// Queens, shear and tieback bolts share one layout.
void ReadNodalBoltResults(BoltResultCursor &cursor, const std::vector<BoltResultInput> &bolts,
                          int stage, int kind, BoltResultTable &results);

// Reads every stage's file: stageFiles[i] for stage index i below the number of stages, then
// srfFiles. Bolts that stay to the last stage are extended through the strength-reduction stages
// (their removal stage is raised). Missing, empty-named or unreadable files leave the stage
// without results.
BoltResultTable ReadBoltResultFiles(std::vector<BoltResultInput> &bolts, int numStages,
                                    const QStringList &stageFiles, const QStringList &srfFiles);

// The quantities of a bolt result entry, in the order of its fields.
enum BoltQuantity : int {
    kBoltDistance = 0,
    kBoltAxialForce = 1,
    kBoltAxialStress = 2,
    kBoltShearForce = 3,
    kBoltRockDisplacement = 4,
    kBoltBoltDisplacement = 5,
};
constexpr int kBoltQuantityCount = 6;

// A quantity's value at the start or the end of an element.
double BoltQuantityValue(const BoltResultEntry &entry, int quantity, bool end);

// The values of a quantity along a bolt in a stage: every element's start value, then the last
// element's end value. Empty when the quantity is not one of the bolt's (anchored and bonded
// bolts have the first three only), the stage lies before installation or after removal, or an
// element has no result for the stage.
std::vector<double> BoltElementValues(const BoltResultInput &bolt,
                                      const std::vector<std::vector<BoltResultEntry>> &elements,
                                      int stage, int quantity);

// One point along a bolt with the values of every quantity (DBL_MAX for those the bolt lacks) and
// the mesh element it lies in (the bolt's end keeps the last element's).
struct BoltStagePoint
{
    int meshElement = 0;
    std::array<double, kBoltQuantityCount> values {};
};

// The points of a bolt in a stage; false (and no points) when its quantities do not all have the
// same number of values.
bool BoltStagePoints(const BoltResultInput &bolt,
                     const std::vector<std::vector<BoltResultEntry>> &elements, int stage,
                     std::vector<BoltStagePoint> &points);

// Yielded elements of a bolt in a stage; failed is set when an element's yield code is 2, 4 or 6.
int CountYieldedBoltElements(const std::vector<std::vector<BoltResultEntry>> &elements, int stage,
                             bool &failed);
