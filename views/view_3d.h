// The 3-D mesh window: the results of one stage drawn as a surface over the mesh, lifted by the
// contoured quantity times a scale and coloured by the window's colour scale, seen through a
// camera that the mouse turns (left drag), pans (middle drag) and moves nearer or farther (right
// drag, wheel, the zoom commands). It draws with OpenGL into a canvas that fills the window and
// copies its picture rendered off-screen.
#pragma once

#include "views/results_view.h"
#include "views/view_3d_scene.h"
#include "views/view_3d_settings.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>

#include <memory>

class C3DMeshRenderer;
class CMeshView;
class QToolBar;

// The OpenGL canvas of a 3-D window; the window takes its mouse input.
class C3DMeshCanvas : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit C3DMeshCanvas(CMeshView &view);
    ~C3DMeshCanvas() override;

    // The reason OpenGL could not draw; empty while it draws.
    QString GetError() const { return m_error; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void ReleaseRenderer();

    CMeshView &m_view;
    std::unique_ptr<C3DMeshRenderer> m_renderer;
    QString m_error;
    // The context's "about to be destroyed" signal to ReleaseRenderer.
    QMetaObject::Connection m_contextGoing;
};

// The canvas on platforms whose windows cannot hold an OpenGL widget (the offscreen and
// frame-buffer platforms): each paint renders the picture off-screen and shows the image, or
// says why there is none.
class C3DImageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit C3DImageCanvas(CMeshView &view);

    QString GetError() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CMeshView &m_view;
    QString m_error;
};

// The window offers the quantities of the results window but the user functions (their formulas
// are checked by the results window only) to the toolbar's quantity combo.
class CMeshView : public CCommonLumiscopeView, public CQuantityListLink
{
    Q_OBJECT
public:
    enum Command : int {
        kZoomIn = 44005,
        kZoomOut = 44004,
        kZoomExcavation = 44087,
        kCopy = 57634,
        k3DDisplayOptions = 44165,
        // File > Close of the window's own menu: this window, not the model with all its windows.
        kFileClose = 57602,
    };
    enum : int { k3DDisplayOptionsPanel = 10032, kIcon = 8007, kToolBar = 6024 };

    explicit CMeshView(QBX_Doc *document, QWidget *parent = nullptr);
    ~CMeshView() override;

    // The stage the window opens on: the one the window it was opened from shows. Stage 1
    // unless set before the initial update; a stage the model lacks gives its last.
    void SetOpeningStage(int stage) { m_openingStage = stage; }
    void OnInitialUpdate() override;
    // The window draws only through its canvas.
    void OnDraw(QPainter &painter) override { Q_UNUSED(painter); }

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;
    void Invalidate(bool erase) override;

    void ResetCamera() { m_Camera.ResetCamera(); }
    C3DCamera &GetCamera() { return m_Camera; }
    const C3DCamera &GetCamera() const { return m_Camera; }
    // The scene of the window's stage, quantity and settings, built again when stale.
    const C3DMeshScene &GetScene();
    QMatrix4x4 GetSceneMatrix(QSize viewport);
    // The picture of the window rendered off-screen at the size (the canvas's size when empty);
    // null (with the reason) when OpenGL is not available.
    QImage RenderPicture(QSize size = QSize(), QString *error = nullptr);
    // The canvas: an OpenGL widget, or an image canvas where the platform has none.
    QWidget *GetCanvas() const { return m_pCanvas; }
    // Whether the platform's windows can hold an OpenGL widget.
    static bool PlatformHasOpenGLWidgets();
    // The 3-D toolbar shown above the canvas; the window does not own the actions.
    void SetToolBar(QToolBar *toolBar);
    QToolBar *GetToolBar() const { return m_pToolBar; }
    // Asked after every command and stage change to refresh the toolbar's buttons.
    void SetToolBarUpdater(std::function<void()> updater) { m_toolBarUpdater = std::move(updater); }

    // --- CQuantityListLink
    std::vector<CDataListEntry> GetDataList() const override { return BuildQuantityList(false); }
    int GetCurrentDataListIndex() const override;
    void SelectDataListItem(int position, int listCount) override;

    void OnZoomExcavation();
    // Copies the picture to the clipboard as a device-independent bitmap (and as an image);
    // false, after a message, when there is no picture.
    bool OnCopy();
    void On3DDisplayOptions();
    void CloseOwnWindow();
    // The panel applied: the window draws its records again.
    void ApplyDisplaySettings();

    // Members, with the names the 3-D window's code uses.
    bool m_bLeftDrag = false;
    bool m_bMiddleDrag = false;
    bool m_bRightDrag = false;
    QPoint m_ptLeftLast;
    QPoint m_ptRightLast;
    QPoint m_ptMiddleLast;
    C3DCamera m_Camera;
    C3DViewSettings m_3DSettings;

protected:
    void InvalidateScene() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void Redraw();
    void UpdateToolBar();

    QWidget *m_pCanvas = nullptr;
    QToolBar *m_pToolBar = nullptr;
    std::function<void()> m_toolBarUpdater;
    C3DMeshScene m_scene;
    bool m_sceneStale = true;
    bool m_initialUpdateDone = false;
    int m_openingStage = 1;
};
