// The liner chart: liner forces, moments and interface results along each picked liner or
// against another liner quantity, one set per stage (and layer of a composite liner), with the
// closed outlines of the capacity envelopes that apply to the two quantities.
#pragma once

#include "charts/chart_build.h"

#include <QPointF>

#include <functional>

class CMeshSupport;

// The liner results a liner chart reads; stages are numbers from 1, layers -1 for the element as
// a whole.
class CLinerChartSource
{
public:
    virtual ~CLinerChartSource() = default;
    virtual int ElementCount(int liner) const = 0;
    virtual int LayerCount(int liner) const = 0;
    virtual bool IsInstalled(int liner, int element, int stage) const = 0;
    virtual double Distance(int liner, int element) const = 0;
    virtual void Nodes(int liner, int element, int &first, int &second) const = 0;
    virtual int ElementType(int liner, int element) const = 0;
    // The element's interface record id (0 for none).
    virtual int InterfaceId(int liner, int element) const { return 0; }
    // Whether the layer of the element is a side of a structural interface: layer 0 its liner
    // (for the liner quantities), layers 1 and 2 its positive and negative joint sides (for the
    // interface quantities). For a joint side `interfaceId` becomes that side's record.
    virtual bool InterfaceSide(int liner, int element, int layer, bool interfaceQuantity,
                               int &interfaceId) const
    {
        return false;
    }
    // The value of a quantity; for the bending moment (6092) the two end moments with the
    // distances of the two ends, for the others value1 alone; the interface quantities read the
    // interface record given. DBL_MAX for none.
    virtual void Values(int quantity, int liner, int element, int stage, int layer, int interfaceId,
                        double &value1, double &value2, double &distance1,
                        double &distance2) const = 0;
    // With "Plot Selected Layer": whether the layer of the element is the chosen one.
    virtual bool IsLayerSelected(int liner, int element, int layer) const { return layer <= 0; }
};

// The source over the mesh's liner records; stage numbers become the mesh's stage indices.
class CMeshLinerSource : public CLinerChartSource
{
public:
    explicit CMeshLinerSource(const CMeshSupport &mesh)
        : m_mesh(mesh)
    {
    }
    int ElementCount(int liner) const override;
    int LayerCount(int liner) const override;
    bool IsInstalled(int liner, int element, int stage) const override;
    double Distance(int liner, int element) const override;
    void Nodes(int liner, int element, int &first, int &second) const override;
    int ElementType(int liner, int element) const override;
    int InterfaceId(int liner, int element) const override;
    bool InterfaceSide(int liner, int element, int layer, bool interfaceQuantity,
                       int &interfaceId) const override;
    void Values(int quantity, int liner, int element, int stage, int layer, int interfaceId,
                double &value1, double &value2, double &distance1,
                double &distance2) const override;

private:
    const CMeshSupport &m_mesh;
};

struct CLinerChartBoundary
{
    int liner = -1; // the first liner of the boundary's source; -1: none
    chart::Colour colour = 0;
};

struct CLinerChartEnvelope
{
    QString name;
    std::vector<QPointF> outline; // in the chart's axes (swapped where the envelope was crosswise)
};

struct CLinerChartInput
{
    int chartKind = 6091;
    int graphDataKind = 9090;
    std::vector<int> stages;
    int lineStyle = kLinesByStage;
    bool plotAllLayers = false;
    bool showEnvelopes = false;
    std::function<QString(int)> stageName;
    std::vector<CLinerChartBoundary> boundaries;
    std::vector<CLinerChartEnvelope> envelopes; // the applying ones
};

CChartBuild BuildLinerChart(const CLinerChartInput &input, const CLinerChartSource &source);
