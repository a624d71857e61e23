// A view's ubiquitous-joint settings, as the strength factor with ubiquitous joints reads them.
#pragma once

#include <array>

// Slip criteria of the joint sets.
constexpr int kJointBartonBandis = 6030;
constexpr int kJointMohrCoulomb = 6031;

struct CUbiquitousJointSet
{
    double jrc = 0.0;
    double jcs = 0.0;
    double frictionAngle = 0.0; // degrees
    double cohesion = 0.0;
    double inclination = 0.0; // degrees, counter-clockwise from the positive x axis
};

struct CUbiquitousJointSettings
{
    bool includeRock = false; // "Joints and rock": the rock's own factor also limits the result
    std::array<CUbiquitousJointSet, 3> sets;
    int criterion = kJointBartonBandis;
    int numSets = 1; // 1 to 3
};
