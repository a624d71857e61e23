/*
 * Draws a C3DMeshScene with a single shader program: contour triangles get their colour from a
 * one-row texture of band colours, looked up by each vertex's band coordinate, and mesh and
 * boundary lines get a flat colour. Initialise must succeed in the current context before Render
 * draws anything, and Release must run in that same context. Render clears the viewport, draws the
 * triangles pushed slightly back, then the mesh lines and then the boundary lines. RenderImage
 * creates its own context, off-screen surface and depth framebuffer, runs a temporary renderer
 * there and reads the result back.
 */
#include "views/view_3d_renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

namespace {

// GLSL that both OpenGL 2.1 and OpenGL ES 2 accept.
const char *kVertexShader = R"(
attribute vec3 position;
attribute float band;
uniform mat4 matrix;
varying float bandCoordinate;
void main()
{
    bandCoordinate = band;
    gl_Position = matrix * vec4(position, 1.0);
}
)";

// The renderer sets the float flag "textured" to 0 or 1. Textured fragments sample the middle of
// the single texture row at the band coordinate; other fragments take the flat colour.
const char *kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D bands;
uniform vec4 colour;
uniform float textured;
varying float bandCoordinate;
void main()
{
    if (textured > 0.5)
        gl_FragColor = texture2D(bands, vec2(bandCoordinate, 0.5));
    else
        gl_FragColor = colour;
}
)";

// These attribute slots are bound before linking in Initialise and used again by every
// glVertexAttribPointer call, so both places must agree.
constexpr int kPosition = 0;
constexpr int kBand = 1;

} // namespace

C3DMeshRenderer::C3DMeshRenderer() = default;

C3DMeshRenderer::~C3DMeshRenderer() = default;

bool C3DMeshRenderer::Initialise(QString *error)
{
    // A second call while a program exists returns at once and does not rebuild anything.
    if (m_program)
        return true;
    if (!QOpenGLContext::currentContext()) {
        if (error)
            *error = QStringLiteral("No OpenGL context is current.");
        return false;
    }
    // Resolves the GL entry points for the context that is current now, so it must come before any
    // gl call below.
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    program->bindAttributeLocation("position", kPosition);
    program->bindAttributeLocation("band", kBand);
    if (!program->link()) {
        if (error)
            *error = program->log();
        return false;
    }
    m_program = std::move(program);
    // There is one texture per program. Clearing m_uploaded makes the first UploadBands call
    // really upload.
    glGenTextures(1, &m_texture);
    m_uploaded.clear();
    return true;
}

void C3DMeshRenderer::Release()
{
    // If no context is current, the texture name is only dropped and no GL call is made.
    if (m_texture && QOpenGLContext::currentContext())
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_program.reset();
    m_uploaded.clear();
}

void C3DMeshRenderer::UploadBands(const std::vector<QRgb> &colours)
{
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The texture is bound before the cache check, so the triangles sample it even when the same
    // colours are already on the card.
    if (colours == m_uploaded && !m_uploaded.empty())
        return;
    std::vector<unsigned char> texels;
    texels.reserve(colours.size() * 4);
    for (const QRgb colour : colours)
        texels.insert(texels.end(),
                      {static_cast<unsigned char>(qRed(colour)),
                       static_cast<unsigned char>(qGreen(colour)),
                       static_cast<unsigned char>(qBlue(colour)), 255});
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture is band-count texels wide and one row high. With 5 bands, a coordinate of 0.3
    // falls in texel 1, which covers 0.2 to 0.4.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(colours.size()), 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    // Nearest filtering keeps band edges sharp. Clamping makes coordinates below 0 or above 1 show
    // the first or last band colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_uploaded = colours;
}

void C3DMeshRenderer::DrawLines(const std::vector<float> &lines, QRgb colour)
{
    if (lines.empty())
        return;
    m_program->setUniformValue("textured", 0.0f);
    m_program->setUniformValue("colour", QColor::fromRgb(colour));
    // With the band array off, the constant 0 gives the shader's band input a defined value while
    // lines use the flat colour.
    glDisableVertexAttribArray(kBand);
    glVertexAttrib1f(kBand, 0.0f);
    glEnableVertexAttribArray(kPosition);
    // The vertex data comes from client memory, with no buffer object. Each point has three floats
    // and each segment two points, so the vertex count is size / 3.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), lines.data());
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size() / 3));
    glDisableVertexAttribArray(kPosition);
}

void C3DMeshRenderer::Render(const C3DMeshScene &scene, const QMatrix4x4 &matrix, QSize viewport)
{
    // The viewport is set and cleared even when there is no program, so a failed initialisation
    // still produces a plain background.
    glViewport(0, 0, viewport.width(), viewport.height());
    glClearColor(qRed(kBackground) / 255.0f, qGreen(kBackground) / 255.0f,
                 qBlue(kBackground) / 255.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_program)
        return;
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a line pass the depth test at the same depth as the surface it lies on.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    m_program->bind();
    m_program->setUniformValue("matrix", matrix);
    m_program->setUniformValue("bands", 0);
    if (!scene.triangles.empty() && !scene.bandColours.empty()) {
        glActiveTexture(GL_TEXTURE0);
        UploadBands(scene.bandColours);
        m_program->setUniformValue("textured", 1.0f);
        // The lines drawn afterwards stay in front of the surface they lie on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        // Each vertex is interleaved as x, y, height, band: four floats, 16 bytes. The band
        // attribute starts three floats in.
        const GLsizei stride = 4 * sizeof(float);
        glEnableVertexAttribArray(kPosition);
        glEnableVertexAttribArray(kBand);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, scene.triangles.data());
        glVertexAttribPointer(kBand, 1, GL_FLOAT, GL_FALSE, stride, scene.triangles.data() + 3);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.triangles.size() / 4));
        glDisableVertexAttribArray(kBand);
        glDisableVertexAttribArray(kPosition);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    DrawLines(scene.meshLines, kMeshColour);
    DrawLines(scene.boundaryLines, kBoundaryColour);
    m_program->release();
    glDisable(GL_DEPTH_TEST);
}

QImage C3DMeshRenderer::RenderImage(const C3DMeshScene &scene, const QMatrix4x4 &matrix, QSize size,
                                    QString *error)
{
    // An empty size fails before any context is created.
    if (size.isEmpty()) {
        if (error)
            *error = QStringLiteral("The picture has no size.");
        return {};
    }
    QOpenGLContext context;
    // Uses the global share context's format when one exists, otherwise the default format.
    if (QOpenGLContext *shared = QOpenGLContext::globalShareContext())
        context.setFormat(shared->format());
    if (!context.create()) {
        if (error)
            *error = QStringLiteral("OpenGL is not available.");
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // If surface creation failed, it shows up here as makeCurrent failing.
    if (!context.makeCurrent(&surface)) {
        if (error)
            *error = QStringLiteral("OpenGL is not available.");
        return {};
    }
    QImage image;
    {
        // The framebuffer lives in this inner scope, so it is destroyed while the context is still
        // current, before doneCurrent.
        QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::Depth);
        if (target.isValid() && target.bind()) {
            C3DMeshRenderer renderer;
            // If Initialise fails, it fills in the error and the image stays null.
            if (renderer.Initialise(error)) {
                renderer.Render(scene, matrix, size);
                image = target.toImage(false);
            }
            // Released while the context is still current, because Release deletes the texture
            // only then.
            renderer.Release();
            target.release();
        } else if (error) {
            *error = QStringLiteral("No off-screen picture of that size can be made.");
        }
    }
    context.doneCurrent();
    // A null image is returned unchanged; any other image is converted to RGB32, which drops
    // alpha.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}
