// The drawing grid of a CAD view: shown flag, spacing in world units (origin 0), style and
// colour, its nearest node and its drawing. Every style is drawn in one batched call.
#pragma once

#include "framework/app/entity_manager_base.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/geo_point.h"

#include <cstdint>

class QPainter;

class CDrawingGrid
{
public:
    enum : int {
        kLines = QBX_EntityManagerBase::kGridLines,
        kDots = QBX_EntityManagerBase::kGridDots,
        kCrosses = QBX_EntityManagerBase::kGridCrosses,
    };
    // A grid step shorter than this on screen draws no grid.
    static constexpr double kMinStepPixels = 6.0;

    bool shown = true;
    double spacingX = 1.0;
    double spacingY = 1.0;
    int style = kDots;
    std::uint32_t colour = 0; // 0x00BBGGRR

    // The nearest node; a coordinate exactly halfway between two nodes goes to the lower one.
    CGeoPoint NearestNode(double x, double y) const;
    // Draws the nodes or lines that cover the world window (left, top, right, bottom). A window
    // that is not finite is limited to what the viewport shows.
    void Draw(QPainter &dc, const CViewTransform &viewport, QBX_WorldRect window) const;
};
