// The plain description of a set of slope-stability results from which the slope result objects
// are built: analysis methods, slip-centre grids, slip surfaces with their slices, the circles of
// the all-surfaces list, global minimums, wedge systems and probabilistic samples. Only standard
// types, so that any writer of slope results (the fixture generator among them) can fill it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace slope_input {

constexpr int kMaxMethods = 10;

struct Point
{
    double x = 0;
    double y = 0;
};

struct Method
{
    std::string name;
    bool lineOfThrust = false;
};

struct AnchorForce
{
    Point point;
    Point vector;
};

struct Slices
{
    int method = 0;
    double kh = 0;
    double kv = 0;
    double factorOfSafety = 0;
    std::vector<double> boundaryX, topY, baseY; // one per boundary
    std::vector<double> interSliceNormal, interSliceShear, thrustLine; // one per boundary
    std::vector<unsigned char> surfaceVertex; // one per boundary
    std::vector<double> frictionalStrength, cohesiveStrength, baseNormalForce;
    std::vector<double> baseFrictionAngle; // radians, one per slice
    std::vector<double> sliceWeight, porePressure, mAlpha; // one per slice
    std::vector<AnchorForce> anchorForces;
};

struct Geometry
{
    Point centre;
    double radius = 0;
    Point endpoint1;
    Point endpoint2;
    std::vector<Point> points;
    double topY1 = 1.7976931348623157e308;
    double topY2 = 1.7976931348623157e308;
};

struct Surface : Geometry
{
    double factorOfSafety = -1000.0;
    bool skip = false;
    int slices = -1; // index into Results::slices, -1 none
};

struct Circle : Geometry
{
    std::array<double, kMaxMethods> factorsOfSafety {};
};

struct Grid
{
    int rows = 0; // cells
    int columns = 0;
};

// A surface of a method's lists, by list (0 minimum, 1 single), group and index.
struct SurfaceRef
{
    int list = 0;
    int group = 0;
    int index = 0;
};

struct ValuePoint
{
    double x = 0;
    double y = 0;
    double value = 0;
    int kind = 1;
};

struct ValueLine
{
    std::vector<ValuePoint> points;
    std::array<int, 2> peaks {-1, -1};
};

struct WedgeSystem
{
    double factorOfSafety = 0;
    std::vector<Point> vertices;
    std::vector<int> wedgePolygons;
    std::array<std::vector<double>, 23> quantities;
    int numberOfWedges = 0;
};

struct Variable
{
    std::string name;
    std::string title;
    bool safetyFactor = false;
    std::vector<double> samples;
    std::array<std::vector<double>, kMaxMethods> methodFS; // variables with factors of safety
};

struct Results
{
    std::vector<Method> methods;
    bool metric = true;
    bool nonCircular = false;
    int outlineGroups = 0;
    bool sliceDataAvailable = false;
    bool anchorForcesAvailable = false;
    std::vector<Point> soilRegion; // closed polygon of the soil
    std::vector<Grid> grids;
    // Per method: the minimum-surface groups (one per grid, row by row) and the single groups.
    std::array<std::vector<std::vector<Surface>>, kMaxMethods> minimumGroups;
    std::array<std::vector<std::vector<Surface>>, kMaxMethods> singleGroups;
    std::vector<std::vector<Circle>> allCircles;
    std::vector<Slices> slices;
    std::vector<SurfaceRef> globalMinimums;
    std::vector<ValueLine> valueLines;
    double valueScale = 0;
    std::vector<WedgeSystem> wedgeSystems;
    std::vector<Variable> sampledVariables;
    std::vector<Variable> fsVariables;
    int probabilisticMethod = 0;
};

} // namespace slope_input
