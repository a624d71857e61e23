/*
 * CMeshView shows the results mesh in 3-D. It builds a scene from the document's mesh and its
 * settings, and keeps it until something marks it stale. It passes the scene with a camera matrix
 * to one of two canvases chosen at construction. C3DMeshCanvas draws through OpenGL and owns a
 * renderer tied to its context's lifetime; C3DImageCanvas paints an offscreen picture where OpenGL
 * widgets are unavailable. Both canvases let mouse events through, so the view turns drags and
 * wheel turns into camera changes and a repaint.
 */
#include "views/view_3d.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "resources/command_icons.h"
#include "results/results_mesh.h"
#include "views/bitmap_texture_buffer.h"
#include "views/results_view_host.h"
#include "views/view_3d_renderer.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A BMP file of the device-independent bitmap: the 14-byte file header before it.
QByteArray BmpFile(const QByteArray &dib)
{
    QByteArray file;
    // The whole file length: 14 header bytes plus the DIB. For example, a DIB of 1240 bytes gives
    // 1254.
    const quint32 size = quint32(14 + dib.size());
    // Pixel data is taken to start right after the file header and a 40-byte info header, at byte
    // 54.
    const quint32 offset = 14 + 40;
    file.append("BM", 2);
    // Little-endian, low byte first: 1254 (0x04E6) is written as E6 04 00 00.
    for (int i = 0; i < 4; ++i)
        file.append(char((size >> (8 * i)) & 0xFF));
    // The four reserved header bytes are zero.
    file.append(4, '\0');
    for (int i = 0; i < 4; ++i)
        file.append(char((offset >> (8 * i)) & 0xFF));
    return file + dib;
}

} // namespace

// ---- canvas

C3DMeshCanvas::C3DMeshCanvas(CMeshView &view)
    : QOpenGLWidget(&view)
    , m_view(view)
{
    setObjectName(QStringLiteral("MeshCanvas"));
    // Mouse events pass through to CMeshView, which does the rotating, panning and zooming.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

C3DMeshCanvas::~C3DMeshCanvas()
{
    // The base class destroys the context after this destructor: its signal must no longer
    // reach this object, which is then only partly there.
    QObject::disconnect(m_contextGoing);
    // Runs while the context still exists, so the renderer can free its GL objects with the
    // context current.
    ReleaseRenderer();
}

// May run twice, from the context signal and then from the destructor; the second call stops at
// the null check. GL objects are freed only while a valid context can be made current.
void C3DMeshCanvas::ReleaseRenderer()
{
    if (!m_renderer)
        return;
    if (context() && context()->isValid()) {
        makeCurrent();
        m_renderer->Release();
        doneCurrent();
    }
    m_renderer.reset();
}

void C3DMeshCanvas::initializeGL()
{
    // A new renderer is made for each context. If it fails, paintGL draws nothing and m_error
    // keeps the reason.
    m_renderer = std::make_unique<C3DMeshRenderer>();
    m_error.clear();
    if (!m_renderer->Initialise(&m_error))
        m_renderer.reset();
    // The context goes with the window (or when the canvas moves to another top-level window).
    QObject::disconnect(m_contextGoing);
    m_contextGoing = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                             &C3DMeshCanvas::ReleaseRenderer);
}

void C3DMeshCanvas::paintGL()
{
    if (!m_renderer)
        return;
    // Device pixels, not widget pixels: an 800×600 canvas at ratio 2 renders 1600×1200.
    const QSize size = QSize(width(), height()) * devicePixelRatio();
    m_renderer->Render(m_view.GetScene(), m_view.GetSceneMatrix(size), size);
}

// ---- image canvas

C3DImageCanvas::C3DImageCanvas(CMeshView &view)
    : QWidget(&view)
    , m_view(view)
{
    setObjectName(QStringLiteral("MeshCanvas"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void C3DImageCanvas::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    m_error.clear();
    // Each paint renders a fresh offscreen picture at the widget's size; on failure, the
    // background and the error text are painted instead.
    const QImage picture = m_view.RenderPicture(size(), &m_error);
    if (!picture.isNull()) {
        painter.drawImage(0, 0, picture);
        return;
    }
    painter.fillRect(rect(), QColor::fromRgb(C3DMeshRenderer::kBackground));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("The 3-D picture needs OpenGL.\n") + m_error);
}

// ---- view

bool CMeshView::PlatformHasOpenGLWidgets()
{
    // Platforms with no OpenGL widget support get the image canvas.
    static const QStringList kWithout
        = {QStringLiteral("offscreen"), QStringLiteral("minimal"), QStringLiteral("minimalegl"),
           QStringLiteral("vnc"),       QStringLiteral("linuxfb"), QStringLiteral("vkkhrdisplay")};
    return !kWithout.contains(QGuiApplication::platformName());
}

CMeshView::CMeshView(QBX_Doc *document, QWidget *parent)
    : CCommonLumiscopeView(document, parent)
{
    // The camera is set before either canvas exists, so a first paint has a defined view.
    ResetCamera();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (PlatformHasOpenGLWidgets())
        m_pCanvas = new C3DMeshCanvas(*this);
    else
        m_pCanvas = new C3DImageCanvas(*this);
    layout->addWidget(m_pCanvas, 1);
    // Moves are delivered without a button held, so the host's cursor coordinates are updated on
    // every move.
    setMouseTracking(true);
}

CMeshView::~CMeshView() = default;

// Takes ownership and deletes the previous toolbar. Passing the current one again returns early,
// so it is not deleted.
void CMeshView::SetToolBar(QToolBar *toolBar)
{
    if (m_pToolBar == toolBar)
        return;
    delete m_pToolBar;
    m_pToolBar = toolBar;
    if (toolBar) {
        toolBar->setParent(this);
        // The window paints its own background; the toolbar keeps the application's look.
        toolBar->setPalette(QApplication::palette(toolBar));
        toolBar->setAutoFillBackground(true);
        // Index 0 puts the toolbar above the canvas.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, toolBar);
    }
    UpdateToolBar();
}

void CMeshView::UpdateToolBar()
{
    if (m_toolBarUpdater)
        m_toolBarUpdater();
}

void CMeshView::OnInitialUpdate()
{
    // The guard makes repeated calls do nothing after the first.
    if (m_initialUpdateDone)
        return;
    m_initialUpdateDone = true;
    QBX_ViewCAD::OnInitialUpdate();
    m_pDoc = qobject_cast<CLumiscopeDoc *>(GetDocument());
    // Through SetStage: a picture drawn before (the window shows itself while it is made) took
    // its contour range from stage 1.
    SetStage(std::clamp(m_openingStage, 1, GetNumStages(true)));
    RebuildStageTabs(m_nStage);
    SetContourQuantity(6011);
    // Walks up to the enclosing MDI frame, if there is one, to set its icon.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            frame->setWindowIcon(WindowIcon(kIcon));
            break;
        }
    }
    // Start looking down on the whole mesh, as Zoom Excavation frames the openings.
    const C3DMeshScene &scene = GetScene();
    // Framing is done only when extents[0] <= extents[2]; otherwise the camera keeps ResetCamera's
    // view.
    if (scene.extents[0] <= scene.extents[2])
        m_Camera.FrameRect(scene.extents[0], scene.extents[3], scene.extents[2], scene.extents[1]);
    Redraw();
    UpdateToolBar();
}

void CMeshView::InvalidateScene()
{
    m_sceneStale = true;
    Redraw();
}

void CMeshView::Invalidate(bool erase)
{
    Q_UNUSED(erase);
    // `erase` plays no part: both invalidations mark the scene stale and repaint.
    m_sceneStale = true;
    Redraw();
}

void CMeshView::Redraw()
{
    if (m_pCanvas)
        m_pCanvas->update();
}

void CMeshView::ApplyDisplaySettings()
{
    Invalidate(true);
    UpdateToolBar();
}

void CMeshView::paintEvent(QPaintEvent *event)
{
    // The canvas covers the window.
    Q_UNUSED(event);
}

// Rebuilds only when the scene is stale, and clears the flag first. A view with no mesh or no
// result set gets an empty scene. Later callers in the same paint get the cached scene.
const C3DMeshScene &CMeshView::GetScene()
{
    if (!m_sceneStale)
        return m_scene;
    m_sceneStale = false;
    m_scene = C3DMeshScene();
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return m_scene;
    mesh->SetDisplayOptions(&m_DisplaySettings);
    mesh->PrepareContourData(m_nRefStageAppliesTo, &m_UbiqJoints, &m_ContourSettings, this,
                             m_nStage, m_nRefStage, m_nDataType, UserDataName(), false,
                             m_nStage - 1);
    if (const CResultSet *set = mesh->FindResultSet(this))
        m_scene = C3DMeshScene::Build(*set, *mesh, &m_UbiqJoints, m_ContourSettings, m_3DSettings,
                                      m_DisplaySettings, m_bGrayscale);
    return m_scene;
}

QMatrix4x4 CMeshView::GetSceneMatrix(QSize viewport)
{
    return m_Camera.Matrix(viewport, GetScene().Size());
}

QImage CMeshView::RenderPicture(QSize size, QString *error)
{
    // An empty size, as OnCopy passes, means the canvas's current size.
    if (size.isEmpty())
        size = m_pCanvas ? m_pCanvas->size() : this->size();
    const C3DMeshScene &scene = GetScene();
    return C3DMeshRenderer::RenderImage(scene, m_Camera.Matrix(size, scene.Size()), size, error);
}

bool CMeshView::onCommand(int id)
{
    switch (id) {
    case kZoomIn:
        // Zoom in multiplies the distance by kZoomStep and zoom out by its reciprocal, so one of
        // each restores the distance, up to float rounding.
        m_Camera.m_fDistance *= float(C3DCamera::kZoomStep);
        Redraw();
        return true;
    case kZoomOut:
        m_Camera.m_fDistance *= float(1.0 / C3DCamera::kZoomStep);
        Redraw();
        return true;
    case kZoomExcavation:
        OnZoomExcavation();
        return true;
    case kCopy:
        OnCopy();
        return true;
    case k3DDisplayOptions:
        On3DDisplayOptions();
        return true;
    case kFileClose:
        CloseOwnWindow();
        return true;
    default:
        break;
    }
    // Commands not handled above go to the common view; the toolbar is refreshed only when that
    // view handled one.
    const bool handled = CCommonLumiscopeView::onCommand(id);
    if (handled)
        UpdateToolBar();
    return handled;
}

bool CMeshView::updateCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kZoomIn:
    case kZoomOut:
    case kZoomExcavation:
    case kCopy:
    case kFileClose:
        command.Enable(true);
        return true;
    case k3DDisplayOptions:
        // The options panel needs a document, so the command is disabled without one.
        command.Enable(m_pDoc != nullptr);
        return true;
    default:
        return CCommonLumiscopeView::updateCommand(command);
    }
}

void CMeshView::CloseOwnWindow()
{
    // Queued: the command may come from this window's own menu, still open on the stack.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(up)) {
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
            return;
        }
    }
}

int CMeshView::GetCurrentDataListIndex() const
{
    // Returns the position of the current data type in a fresh copy of the list, or -1 when it is
    // absent.
    const std::vector<CDataListEntry> list = GetDataList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].dataId == m_nDataType)
            return int(i);
    return -1;
}

void CMeshView::SelectDataListItem(int position, int listCount)
{
    const std::vector<CDataListEntry> list = GetDataList();
    // The caller's count must match the current list. A position taken from a list that has since
    // changed is ignored.
    if (listCount != int(list.size()) || position < 0 || position >= int(list.size()))
        return;
    SetContourQuantity(list[std::size_t(position)].dataId);
    UpdateToolBar();
}

void CMeshView::OnZoomExcavation()
{
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!GetExcavationExtents(left, top, right, bottom))
        return;
    m_Camera.FrameRect(left, top, right, bottom);
    Redraw();
}

// Copies the picture both as an image and as a BMP file built from the texture's DIB, with a wait
// cursor around the rendering. A failed copy shows a message only when the renderer gave error
// text.
bool CMeshView::OnCopy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const QImage picture = RenderPicture(QSize(), &error);
    CTexture texture;
    // A null picture skips the texture conversion, which leaves the DIB empty.
    const bool made = !picture.isNull() && texture.SetFromImage(picture);
    const QByteArray dib = made ? texture.CreateDIB() : QByteArray();
    if (!dib.isEmpty()) {
        auto *data = new QMimeData;
        data->setImageData(picture);
        data->setData(QStringLiteral("image/bmp"), BmpFile(dib));
        // The clipboard takes ownership of the mime data.
        clipboard->setMimeData(data);
    }
    QGuiApplication::restoreOverrideCursor();
    if (dib.isEmpty()) {
        if (!error.isEmpty())
            QBX_MessageBox(QStringLiteral("The 3-D picture could not be copied.\n") + error);
        return false;
    }
    return true;
}

void CMeshView::On3DDisplayOptions()
{
    if (m_pDoc && m_pHost)
        m_pHost->ShowOptionPanel(this, k3DDisplayOptionsPanel);
}

void CMeshView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The right button drives zoom here alone and is accepted. Left and middle presses also reach
    // the base view.
    switch (event->button()) {
    case Qt::LeftButton:
        m_ptLeftLast = point;
        m_bLeftDrag = true;
        break;
    case Qt::MiddleButton:
        m_ptMiddleLast = point;
        m_bMiddleDrag = true;
        break;
    case Qt::RightButton:
        m_ptRightLast = point;
        m_bRightDrag = true;
        event->accept();
        return;
    default:
        break;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        QBX_ViewCAD::mousePressEvent(event);
}

void CMeshView::mouseReleaseEvent(QMouseEvent *event)
{
    // Every drag flag is cleared on any release, whichever button was let go.
    m_bLeftDrag = m_bMiddleDrag = m_bRightDrag = false;
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        QBX_ViewCAD::mouseReleaseEvent(event);
    else
        event->accept();
}

void CMeshView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    C3DCamera &c = m_Camera;
    if (m_bLeftDrag) {
        // Horizontal motion turns about Y or Z, as m_bRotateAboutY picks; vertical motion turns
        // about X. All three last points move together, so switching buttons mid-drag does not
        // jump.
        float &angle = c.m_bRotateAboutY ? c.m_fRotY : c.m_fRotZ;
        angle += c.m_fRotateSpeed * float(p.x() - m_ptLeftLast.x());
        c.m_fRotX += c.m_fRotateSpeed * float(p.y() - m_ptLeftLast.y());
        m_ptLeftLast = m_ptMiddleLast = m_ptRightLast = p;
        Redraw();
    } else if (m_bMiddleDrag) {
        c.m_fPanX += 3 * c.m_fPanSpeed * float(p.x() - m_ptMiddleLast.x());
        // The y difference is reversed, so dragging up gives a positive pan.
        c.m_fPanY += 3 * c.m_fPanSpeed * float(m_ptMiddleLast.y() - p.y());
        m_ptMiddleLast = p;
        Redraw();
    } else if (m_bRightDrag) {
        // Dragging up adds 7 × m_fPanSpeed per pixel to the distance.
        c.m_fDistance += 7 * c.m_fPanSpeed * float(m_ptRightLast.y() - p.y());
        m_ptRightLast = p;
        Redraw();
    }
    if (m_pHost)
        m_pHost->SetCursorCoordinates(DBL_MAX, DBL_MAX);
    QBX_ViewCAD::mouseMoveEvent(event);
}

void CMeshView::wheelEvent(QWheelEvent *event)
{
    // The turn as the signed 16-bit value a wheel message carries.
    const int delta = static_cast<qint16>(event->angleDelta().y());
    m_Camera.m_fDistance
        = float(m_Camera.m_fDistance * std::pow(C3DCamera::kZoomStep, delta / 120.0));
    Redraw();
    event->accept();
}
