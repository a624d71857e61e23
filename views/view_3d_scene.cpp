/*
 * Turns one stage's results into flat float arrays for the renderer. Triangles are stored as x, y,
 * height, band coordinate; mesh and boundary segments as two x, y, z points. Build visits each
 * element once and emits its pieces for both the deformed surface, lifted by the effective scale,
 * and the original surface at height 0. While doing so it records the plan extents and the largest
 * absolute height, which Size combines. Band colours are listed one per band in the same order
 * that BandCoordinate indexes. C3DCamera frames those extents and builds the orthographic matrix
 * that Render uses.
 */
#include "views/view_3d_scene.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "results/result_set.h"
#include "results/results_mesh.h"

#include <QtMath>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The nodes of an element in the order of its outline (midside nodes between their corners).
int OutlineOrder(int nodeCount, const int *&order)
{
    // Returns the node count and points order at its table. Any other node count returns 0, and
    // that element then gets no mesh lines. For Tri6, the outline runs corner 0, midside 3, corner
    // 1, midside 4, corner 2, midside 5.
    static constexpr int kTri3[] = {0, 1, 2};
    static constexpr int kQuad4[] = {0, 1, 2, 3};
    static constexpr int kTri6[] = {0, 3, 1, 4, 2, 5};
    static constexpr int kQuad8[] = {0, 4, 1, 5, 2, 6, 3, 7};
    switch (nodeCount) {
    case 3:
        order = kTri3;
        return 3;
    case 4:
        order = kQuad4;
        return 4;
    case 6:
        order = kTri6;
        return 6;
    case 8:
        order = kQuad8;
        return 8;
    default:
        return 0;
    }
}

bool IsUnset(double value)
{
    // DBL_MAX of either sign marks a node with no result. NaN and infinities count as unset too.
    return value == DBL_MAX || value == -DBL_MAX || !std::isfinite(value);
}

QRgb BandColour(QBX_Colour colour, bool grayscale)
{
    // Red is in the lowest byte, green in the next, blue in the third. Grayscale uses Qt's qGray
    // weighting.
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    if (grayscale) {
        const int grey = qGray(r, g, b);
        return qRgb(grey, grey, grey);
    }
    return qRgb(r, g, b);
}

} // namespace

void C3DCamera::FrameRect(double left, double top, double right, double bottom)
{
    // Clears the rotations, pans the rectangle's centre to the origin and sets the distance to
    // minus the larger side. For example, x 0..10 and y 0..4 give pan (-5, -2) and distance -10,
    // which is then divided by kZoomStep three times.
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    m_fRotX = m_fRotY = m_fRotZ = 0;
    m_fPanX = float(-cx);
    m_fPanY = float(-cy);
    m_fDistance = float(-std::max(std::abs(left - right), std::abs(top - bottom)));
    m_Axes[0] = {cx, 0, 0};
    m_Axes[1] = {0, -cy, 0};
    for (int i = 0; i < 3; ++i)
        m_fDistance = float(m_fDistance * (1.0 / kZoomStep));
}

QMatrix4x4 C3DCamera::Matrix(QSize viewport, double sceneSize) const
{
    // A parallel projection: seen from straight above, the heights of the surface do not push
    // its points apart, so the plan keeps the model's proportions (a circular opening stays a
    // circle however its edge is lifted). The distance sets how much the window shows: as much
    // as a perspective of the field of view shows at the height 0.
    const double distance = std::abs(double(m_fDistance));
    // The depth range reaches the distance plus four scene sizes both ways. The size has a floor
    // of 1e-6, so the range never collapses.
    const double depth = distance + 4 * std::max(sceneSize, 1e-6);
    const double aspect
        = viewport.height() > 0 ? double(viewport.width()) / viewport.height() : 1.0;
    // Half the shown height is distance × tan(fov / 2). At distance 10 with a 60-degree field,
    // that is about 5.77, so about 11.5 units show from top to bottom.
    const double half
        = std::max(distance, 1e-9) * std::tan(qDegreesToRadians(double(kFieldOfView)) / 2);
    QMatrix4x4 projection;
    projection.ortho(float(-half * aspect), float(half * aspect), float(-half), float(half),
                     float(-depth), float(depth));
    QMatrix4x4 view;
    // QMatrix4x4 multiplies each step on the right, so points are scaled first, then panned, then
    // rotated about Z, Y and X, and finally pushed back by the distance. The rotations therefore
    // turn the scene about the panned origin.
    view.translate(0, 0, m_fDistance);
    view.rotate(m_fRotX, 1, 0, 0);
    view.rotate(m_fRotY, 0, 1, 0);
    view.rotate(m_fRotZ, 0, 0, 1);
    view.translate(m_fPanX, m_fPanY, 0);
    view.scale(m_fScaleX, m_fScaleY, m_fScaleZ);
    return projection * view;
}

QPointF C3DCamera::Project(const QVector3D &world, QSize viewport, double sceneSize) const
{
    const QVector3D ndc = Matrix(viewport, sceneSize).map(world);
    // Maps normalised coordinates to pixels, flipping y because widget y runs downward. For
    // example, (0, 0) lands at the viewport's centre.
    return {(ndc.x() + 1) / 2 * viewport.width(), (1 - ndc.y()) / 2 * viewport.height()};
}

double C3DMeshScene::Size() const
{
    // Inverted extents mark a scene with no samples, and such a scene has size 1.
    if (extents[0] > extents[2])
        return 1;
    return std::max({extents[2] - extents[0], extents[3] - extents[1], height, 1e-9});
}

double C3DMeshScene::BandCoordinate(double value, const std::vector<double> &lower,
                                    const std::vector<double> &upper)
{
    const int levels = int(std::min(lower.size(), upper.size()));
    if (levels == 0)
        return 0.5;
    // The first band may be open below (strength factor): the second gives the step.
    const double step = levels > 1 ? upper[1] - lower[1] : upper[0] - lower[0];
    const double start = levels > 1 ? lower[1] - step : lower[0];
    // The negated test also rejects a step of zero, a negative step and NaN.
    if (!(step > 0))
        return 0.5;
    // A value on a band limit shows the band above it, as the contour bands draw it: lifted by a
    // thousandth of a band, well above the rounding of the interpolated coordinate.
    return ((value - start) / step + 1e-3) / levels;
}

C3DMeshScene C3DMeshScene::Build(const CResultSet &set, const CResultsMesh &mesh,
                                 const CUbiquitousJointSettings *joints,
                                 const CContourSettings &contours, const C3DViewSettings &settings,
                                 const CDisplaySettings &display, bool grayscale)
{
    C3DMeshScene scene;
    const std::vector<double> &lower = set.GetBandLowerLimits();
    const std::vector<double> &upper = set.GetBandUpperLimits();
    // There is one colour per level, taken from the shorter limit list, and its index matches
    // BandCoordinate's.
    const int levels = int(std::min(lower.size(), upper.size()));
    for (int band = 0; band < levels; ++band)
        scene.bandColours.push_back(BandColour(contours.GetBandBrush(band).colour, grayscale));
    const bool haveBands = levels > 0;

    const double scale = settings.GetEffectiveScale();
    struct Surface
    {
        bool contours;
        bool mesh;
        double scale;
    };
    // The two surfaces are checked independently, so both can be emitted together. Contours also
    // need bands, and mesh lines need elements switched on in the display settings.
    const Surface surfaces[2] = {
        {settings.deformed_contours && haveBands, settings.deformed_mesh && display.m_elements,
         scale},
        {settings.original_contours && haveBands, settings.original_mesh && display.m_elements,
         0.0},
    };
    const bool boundaries = display.m_boundaries;
    // The surface that carries the boundaries: the deformed one when it is shown at all.
    const bool deformedShown = settings.deformed_contours || settings.deformed_mesh;
    // Boundaries follow the deformed heights whenever the deformed surface is shown at all, even
    // if only its mesh is on.
    const double boundaryScale = deformedShown ? scale : 0.0;
    std::vector<double> nodeValues;
    if (boundaries)
        nodeValues.assign(std::size_t(std::max(mesh.GetNumNodes(), 0)), DBL_MAX);

    double &left = scene.extents[0], &bottom = scene.extents[1], &right = scene.extents[2],
           &top = scene.extents[3];
    // The extents start inverted so that the first sample sets them. If no element is visited,
    // they stay inverted until the check at the end.
    left = bottom = DBL_MAX;
    right = top = -DBL_MAX;
    // Lines put an unset value at height 0, whereas a triangle with any unset corner is dropped
    // altogether.
    auto z = [](double value, double s) { return IsUnset(value) ? 0.0 : value * s; };

    set.VisitElements(
        mesh, joints,
        [&](int n, const std::int32_t *nodes, const CResultSet::NodeSample *samples,
            const double *values) {
            for (int i = 0; i < n; ++i) {
                left = std::min(left, samples[i].x);
                right = std::max(right, samples[i].x);
                bottom = std::min(bottom, samples[i].y);
                top = std::max(top, samples[i].y);
                // A node shared by several elements keeps the value from the last element visited.
                // Indices that are negative or beyond the node count are skipped.
                if (boundaries && nodes[i] >= 0 && std::size_t(nodes[i]) < nodeValues.size()
                    && !IsUnset(values[i]))
                    nodeValues[std::size_t(nodes[i])] = values[i];
            }
            const std::array<int, 3> *rows = nullptr;
            const int subTriangles = CResultSet::GetSubTriangles(n, rows);
            const int *order = nullptr;
            const int ring = OutlineOrder(n, order);
            for (const Surface &surface : surfaces) {
                if (surface.contours) {
                    for (int t = 0; t < subTriangles; ++t) {
                        const std::array<int, 3> &row = rows[t];
                        if (IsUnset(values[row[0]]) || IsUnset(values[row[1]])
                            || IsUnset(values[row[2]]))
                            continue;
                        for (int c : row) {
                            // The height also counts the original surface, whose heights are
                            // always 0, so only the deformed surface raises scene.height.
                            const double h = values[c] * surface.scale;
                            scene.height = std::max(scene.height, std::abs(h));
                            scene.triangles.insert(
                                scene.triangles.end(),
                                {float(samples[c].x), float(samples[c].y), float(h),
                                 float(BandCoordinate(values[c], lower, upper))});
                        }
                    }
                }
                if (surface.mesh) {
                    for (int i = 0; i < ring; ++i) {
                        // The modulo closes the ring by joining the last outline node back to the
                        // first.
                        const int a = order[i], b = order[(i + 1) % ring];
                        scene.meshLines.insert(scene.meshLines.end(),
                                               {float(samples[a].x), float(samples[a].y),
                                                float(z(values[a], surface.scale)),
                                                float(samples[b].x), float(samples[b].y),
                                                float(z(values[b], surface.scale))});
                    }
                }
            }
        });
    if (boundaries) {
        for (const CMeshNodePair &edge : set.GetStageBoundaryEdges()) {
            // Edges whose node numbers fall outside the node range are skipped.
            if (edge.start < 0 || edge.end < 0 || std::size_t(edge.start) >= nodeValues.size()
                || std::size_t(edge.end) >= nodeValues.size())
                continue;
            const CResultSet::NodeSample a = set.GetNodeSample(mesh, edge.start);
            const CResultSet::NodeSample b = set.GetNodeSample(mesh, edge.end);
            scene.boundaryLines.insert(
                scene.boundaryLines.end(),
                {float(a.x), float(a.y),
                 float(z(nodeValues[std::size_t(edge.start)], boundaryScale)), float(b.x),
                 float(b.y), float(z(nodeValues[std::size_t(edge.end)], boundaryScale))});
        }
    }
    // The extents stay inverted, so Size returns 1 for an empty scene.
    if (left > right)
        scene.extents = {1, 1, -1, -1};
    return scene;
}
