// Draws a 3-D mesh scene with OpenGL 2.1 / OpenGL ES 2 calls into the current context: the
// contoured surfaces textured with the band colours (one texel per band, nearest sampling, so a
// band boundary falls where the value crosses the band limit), then the mesh lines and the
// boundaries. It also renders a scene off-screen into an image, for copies and prints.
#pragma once

#include "views/view_3d_scene.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QString>

#include <memory>

class QOpenGLShaderProgram;

class C3DMeshRenderer : protected QOpenGLFunctions
{
public:
    C3DMeshRenderer();
    ~C3DMeshRenderer();
    C3DMeshRenderer(const C3DMeshRenderer &) = delete;
    C3DMeshRenderer &operator=(const C3DMeshRenderer &) = delete;

    // Builds the program in the current context; false (with the reason) when it cannot.
    bool Initialise(QString *error = nullptr);
    bool IsInitialised() const { return m_program != nullptr; }
    // Draws the scene over a cleared viewport of the size, in the current context.
    void Render(const C3DMeshScene &scene, const QMatrix4x4 &matrix, QSize viewport);
    // Frees the program and the texture; the context they were made in must be current.
    void Release();

    static constexpr QRgb kBackground = 0xFFFFFFFF;
    static constexpr QRgb kMeshColour = 0xFF404040;
    static constexpr QRgb kBoundaryColour = 0xFF000000;

    // The scene drawn off-screen into an image of the size, in a context of its own; a null
    // image (with the reason) when no OpenGL context can be had.
    static QImage RenderImage(const C3DMeshScene &scene, const QMatrix4x4 &matrix, QSize size,
                              QString *error = nullptr);

private:
    void UploadBands(const std::vector<QRgb> &colours);
    void DrawLines(const std::vector<float> &lines, QRgb colour);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    GLuint m_texture = 0;
    std::vector<QRgb> m_uploaded;
};
