// The bolt and joint charts: one set per picked item and chosen stage along the item, bolt
// capacity lines with captions, and joint lines broken at gaps between elements and at
// elements without values.
#pragma once

#include "charts/chart_build.h"

#include <functional>

struct CBoltChartElement
{
    double distance = 0;
    double axialForce = 0;
    double axialStress = 0;
    double shearForce = 0;
    double rockDisplacement = 0;
    double boltDisplacement = 0;
};

struct CBoltChartBolt
{
    int number = 1; // as the user sees it
    int type = 0; // 0 End Anchored ... 4 Tieback
    int property = 0; // index of the bolt property
    QString propertyName;
    chart::Colour colour = 0;
    // The capacities chosen by the bolt type, and the cross-section area in the stress unit's
    // area (0: unknown).
    double peakCapacity = 0;
    double residualCapacity = 0;
    double stressArea = 0;
    // elements[k]: the elements in the k-th chosen stage (empty: none in that stage).
    std::vector<std::vector<CBoltChartElement>> elements;
};

struct CBoltChartInput
{
    int chartKind = 6081;
    std::vector<int> stages;
    int lineStyle = kLinesByStage;
    bool showCapacities = true;
    std::function<QString(int)> stageName;
    std::function<bool(int)> hasDefaultStageName;
    QString forceLabel; // "[MN]"
    QString pressureLabel;
    std::vector<CBoltChartBolt> bolts;
};

CChartBuild BuildBoltChart(const CBoltChartInput &input);

struct CJointChartElement
{
    double distance = 0;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    // Per chosen stage: normal stress, shear stress, normal and shear displacement; DBL_MAX for
    // none.
    struct Values
    {
        double normalStress = 0, shearStress = 0, normalDisplacement = 0, shearDisplacement = 0;
    };
    std::vector<Values> stages;
};

struct CJointChartJoint
{
    int number = 1;
    chart::Colour colour = 0;
    std::vector<CJointChartElement> elements;
};

struct CJointChartInput
{
    int chartKind = 6087;
    int graphDataKind = 9090;
    std::vector<int> stages;
    int lineStyle = kLinesByStage;
    std::function<QString(int)> stageName;
    std::vector<CJointChartJoint> joints;
};

CChartBuild BuildJointChart(const CJointChartInput &input);
