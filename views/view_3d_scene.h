// What the 3-D window draws, worked out without a window: the camera that the mouse drives and
// the scene built from a result set (contoured surfaces with their band coordinate, mesh lines
// and boundaries as vertex arrays, and the band colours of the colour scale as texels).
#pragma once

#include "views/view_3d_settings.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QRgb>
#include <QSize>
#include <QVector3D>

#include <array>
#include <vector>

class CContourSettings;
class CDisplaySettings;
class CResultSet;
class CResultsMesh;
class CUbiquitousJointSettings;

// The camera: three rotation angles (degrees), a pan offset and a viewing distance along the
// line of sight, all in world units, and the speeds at which mouse drags change them.
struct C3DCamera
{
    std::array<std::array<double, 3>, 3> m_Axes {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    float m_fRotX = 0;
    float m_fRotY = 0;
    float m_fRotZ = 0;
    bool m_bRotateAboutY = true;
    float m_fPanX = 0;
    float m_fPanY = 0;
    float m_fDistance = -5.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;
    float m_fPanSpeed = 0.02f;
    float m_fRotateSpeed = 1.0f / 3.0f;

    void ResetCamera() { *this = C3DCamera(); }
    // Looks straight down on the rectangle (left, top, right, bottom), centred, from as far as
    // its larger side (the axes keep the centre), then three steps further out.
    void FrameRect(double left, double top, double right, double bottom);
    // The parallel projection and the view of the camera on a viewport of the size (one scale on
    // both axes); depth covers a scene of the size given.
    QMatrix4x4 Matrix(QSize viewport, double sceneSize) const;
    // The pixel (top-left origin) where a world point appears.
    QPointF Project(const QVector3D &world, QSize viewport, double sceneSize) const;

    static constexpr double kZoomStep = 0.9;
    static constexpr float kFieldOfView = 45.0f;
};

struct C3DMeshScene
{
    // x, y, z and the band coordinate of each vertex, three vertices a triangle.
    std::vector<float> triangles;
    // x, y, z of each end, two ends a segment.
    std::vector<float> meshLines;
    std::vector<float> boundaryLines;
    // One texel per contour band, in band order.
    std::vector<QRgb> bandColours;
    // The mesh's extents: left, bottom, right, top; empty when left > right.
    std::array<double, 4> extents {1, 1, -1, -1};
    // The largest height of the surfaces (absolute).
    double height = 0;

    bool IsEmpty() const { return triangles.empty() && meshLines.empty() && boundaryLines.empty(); }
    // The larger of the extents' sides and the height; 1 for an empty scene.
    double Size() const;

    // The band coordinate of a value for bands of these limits: bands are even steps, so the
    // coordinate is linear in the value and texel k covers band k.
    static double BandCoordinate(double value, const std::vector<double> &lower,
                                 const std::vector<double> &upper);
    // The surfaces of the set's loaded stage: the deformed one lifted by the value times the
    // effective scale, the original one flat, each with contours and mesh lines as the
    // settings say; the stage outline as boundaries when the display settings show them.
    static C3DMeshScene Build(const CResultSet &set, const CResultsMesh &mesh,
                              const CUbiquitousJointSettings *joints,
                              const CContourSettings &contours, const C3DViewSettings &settings,
                              const CDisplaySettings &display, bool grayscale);
};
