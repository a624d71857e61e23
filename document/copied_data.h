// The tab-separated texts that copy picked support and material queries to the clipboard for a
// spreadsheet: the liner table of picked boundaries and the table of material-query points read
// from a points-value file. The document gathers what is picked; these functions only format.
#pragma once

#include "framework/settings/number_format.h"

#include <QString>

#include <vector>

class CMeshSupport;
class JXMesh;

// One point of a material query read from a points-value file.
struct CQueryRecord
{
    double x = 0;
    double y = 0;
    double value = 0; // DBL_MAX: the file said "NoValue"
    int group = 0; // the polyline of the file the point belongs to
    int reserved = 0;
};

// The table of the file's query points: a title and column line, then one row per point with
// the distance along its polyline; each new polyline gets its own title and starts at 0.
QString FormatQueryRecordsText(const std::vector<CQueryRecord> &records);

// What the liner table reads of the mesh and its stage results, in the mesh's terms: liners by
// index, their elements by slot, stages from 0, layer -1 for the element as a whole.
class ILinerTableSource
{
public:
    virtual ~ILinerTableSource() = default;
    virtual int GetNumBeams() const = 0;
    virtual void GetBeamSource(int beam, int &kind, int &index) const = 0;
    virtual int GetNumBeamElements(int beam) const = 0;
    virtual int GetBeamLayerCount(int beam) const = 0;
    virtual bool IsBeamElementInstalled(int beam, int slot, int stage) const = 0;
    virtual int GetBeamElementType(int beam, int slot) const = 0;
    // 1 when the layer of the element is a joint layer of its composite liner.
    virtual int GetCompositeLayerFlag(int beam, int slot, int layer) const = 0;
    // 1 when the joint layer's interface yielded in the stage.
    virtual int GetLayerInterfaceFlag(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetBeamElementDistance(int beam, int slot) const = 0;
    virtual double GetAxialForce(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetStartMoment(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetEndMoment(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetShearForce(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetHoopForce(int beam, int slot, int stage, int layer) const = 0;
    virtual double GetHoopMoment(int beam, int slot, int stage, int layer) const = 0;
    virtual int GetYieldCode(int beam, int slot, int stage, int layer) const = 0;
    virtual bool GetBeamElementNodes(int beam, int slot, int &a, int &b) const = 0;
    // Undeformed coordinates of a mesh node.
    virtual bool GetNodeXY(int node, double &x, double &y) const = 0;
    // The four results of the element's interface record in the stage; false without one.
    virtual bool GetInterfaceResults(int beam, int slot, int stage, double &normalStress,
                                     double &shearStress, double &normalDisplacement,
                                     double &shearDisplacement) const = 0;
};

// The liner table's view of a mesh and its liner results. Joint layers of composite liners are
// not told apart yet: every layer counts as a liner layer.
class CMeshLinerTableSource : public ILinerTableSource
{
public:
    explicit CMeshLinerTableSource(const JXMesh &mesh);
    int GetNumBeams() const override;
    void GetBeamSource(int beam, int &kind, int &index) const override;
    int GetNumBeamElements(int beam) const override;
    int GetBeamLayerCount(int beam) const override;
    bool IsBeamElementInstalled(int beam, int slot, int stage) const override;
    int GetBeamElementType(int beam, int slot) const override;
    int GetCompositeLayerFlag(int, int, int) const override { return -1; }
    int GetLayerInterfaceFlag(int, int, int, int) const override { return -1; }
    double GetBeamElementDistance(int beam, int slot) const override;
    double GetAxialForce(int beam, int slot, int stage, int layer) const override;
    double GetStartMoment(int beam, int slot, int stage, int layer) const override;
    double GetEndMoment(int beam, int slot, int stage, int layer) const override;
    double GetShearForce(int beam, int slot, int stage, int layer) const override;
    double GetHoopForce(int beam, int slot, int stage, int layer) const override;
    double GetHoopMoment(int beam, int slot, int stage, int layer) const override;
    int GetYieldCode(int beam, int slot, int stage, int layer) const override;
    bool GetBeamElementNodes(int beam, int slot, int &a, int &b) const override;
    bool GetNodeXY(int node, double &x, double &y) const override;
    bool GetInterfaceResults(int beam, int slot, int stage, double &normalStress,
                             double &shearStress, double &normalDisplacement,
                             double &shearDisplacement) const override;

private:
    const JXMesh &m_mesh;
    const CMeshSupport &m_support;
};

// One picked boundary: its entity kind and the liner source pair it stands for.
struct CLinerPick
{
    int entityKind = 0;
    int sourceKind = -1;
    int sourceIndex = -1;
};

struct CLinerTableOptions
{
    bool axisymmetric = false;
    bool compositeLiners = false;
    bool linerInterfaces = false;
    // Empty for a one-stage model; else the name of the stage, written after "on stage".
    QString stageName;
    bool multipleStages = false;
};

// The liner table of the picked boundaries for stage `stage` (from 1). Empty when nothing is
// picked or when a pick is no excavation, external, stage or material boundary.
QString FormatLinersText(const ILinerTableSource &source, const std::vector<CLinerPick> &picks,
                         int stage, const CLinerTableOptions &options);
