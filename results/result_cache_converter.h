// Converts one stage result text file of the solver into a binary cache file (a token file), so
// that stage results are read back quickly and in one piece. The text is parsed in one buffered
// pass; records are written field by field, little-endian.
#pragma once

#include <QString>

class QIODevice;

#include <cstdint>

// Result families in the order the cache converts them.
enum class ResultFamily : int { Stress = 0, Strain = 1, Groundwater = 2 };
constexpr int kResultFamilyCount = 3;

// Element kind codes of the cache records.
enum ResultElementKind : int {
    kKindTriSolid = 0,
    kKindSolid = 1,
    kKindJoint = 2,
    kKindTimoshenkoBeam = 3,
    kKindTimoshenkoBeam3 = 4,
    kKindClassicalBeam = 5,
    kKindInfiniteSolid = 6,
    kKindSpring = 7,
    kKindTriWater = 8,
    kKindWater = 9,
    kKindBolt = 10, // strain-family bolt elements: left out of the cache
};

// The kinds whose records are continuum elements of the mesh (their points are its nodes).
inline bool IsContinuumKind(int kind)
{
    return kind == kKindTriSolid || kind == kKindSolid;
}

// How the records of a model's result files are laid out; the converter and every reader of the
// cache files take these numbers from here, so they always agree.
struct ResultRecordLayout
{
    bool quadratic = false;
    bool axisymmetric = false;

    // Points of an element of the kind.
    int PointsPerElement(int kind) const;
    // Values on each point line: 5 for beams of an axisymmetric model, else 4.
    int ValuesPerPoint(int kind) const;
    // Bytes of one point record in the cache: index, 4 zero bytes, the values.
    int PointRecordSize(int kind) const { return 8 + 8 * ValuesPerPoint(kind); }
};

// The cache file's section names.
namespace cachesection {
constexpr const char *kDisplacements = "displacements";
constexpr const char *kMaxNumNodes = "max_num_nodes";
constexpr const char *kStresses = "stresses";
constexpr const char *kStrains = "strains";
constexpr const char *kHeadAndPorePressures = "head_and_pore_pressures";
constexpr const char *kFluxes = "fluxes";
constexpr const char *kDischargeSections = "discharge_sections";
// After a stress or strain file's element records: how many marks follow, then for every
// kRecordMarkStep-th continuum element record its byte offset in the records' section (int64)
// and its element number (int32), so that readers split the records without walking them.
constexpr const char *kRecordMarks = "element_record_marks";
constexpr int kRecordMarkStep = 256;
} // namespace cachesection

// The mesh of the model file that a stage file's numbers must stay inside: nodes are numbered
// from kFirstModelNode (the numbers below it are the mesh's own and never a model's), elements
// from 1. A negative count leaves the upper bound of that kind of number unchecked.
struct ResultMeshCounts
{
    static constexpr int kFirstModelNode = 4;
    int nodes = -1;
    int elements = -1;

    bool HasNode(int node) const
    {
        return node >= kFirstModelNode && (nodes < 0 || node < kFirstModelNode + nodes);
    }
    bool HasElement(int element) const
    {
        return element >= 1 && (elements < 0 || element <= elements);
    }
};

class CResultCacheConverter
{
public:
    struct Outcome
    {
        bool textRead = false; // the text file was opened and read to its end
        bool cacheWritten = false; // the cache file is in place
        QString error; // for the user when either failed
    };

    CResultCacheConverter(ResultRecordLayout layout, QString textPath, QString cachePath,
                          ResultMeshCounts mesh = {});

    // Writes the cache file of the family. A text file that cannot be read still gives a cache
    // file holding the family's first section, empty, so readers find no records; the outcome
    // says what failed. A file that names a node or an element the mesh does not have, or that
    // holds no records at all (empty, or with lines that end in CR alone), fails the same way as
    // one cut short.
    Outcome Convert(ResultFamily family);
    // The same from a device open for reading instead of the file (the text path then only
    // names it in messages).
    Outcome Convert(ResultFamily family, QIODevice *text);

    // The element lines are read here and their numbers parsed on this many threads besides, in
    // pieces of about this many bytes of text; below two threads they are parsed here (by
    // default on a machine with fewer than four idle cores). One conversion of the process at a
    // time uses the threads (the others parse their own lines), so that the pieces in flight
    // stay few. Tests set small pieces.
    void SetPieceThreads(int threads) { m_pieceThreads = threads; }
    void SetPieceBytes(qsizetype bytes) { m_pieceBytes = bytes > 0 ? bytes : 1; }
    static int DefaultPieceThreads();

private:
    int m_pieceThreads = DefaultPieceThreads();
    qsizetype m_pieceBytes = qsizetype(128) << 10;
    ResultRecordLayout m_layout;
    ResultMeshCounts m_mesh;
    QString m_textPath;
    QString m_cachePath;
};
