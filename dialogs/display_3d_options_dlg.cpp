/*
 * A modeless panel that edits its own copies of the 3D view settings and the display settings.
 * Attach names the targets and the view, and LoadFromSettings copies the targets in and sets the
 * controls; Attach has to come first. Every check-box click, trackbar release or scale edit
 * changes the copies. OnApply then rereads the scale field, writes both copies back to the targets
 * and asks the view to redraw. Done applies once more and closes the panel only if that apply
 * succeeds.
 */
#include "dialogs/display_3d_options_dlg.h"

#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "views/view_3d.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The trackbar's 0 to 100 positions times this step give scales from 0 to 10; position 37 is 3.7.
constexpr double kTrackbarStep = 0.1;
// The greatest scale the field takes: a hundred times the trackbar's greatest with x 1000, and
// small enough that a value times the scale stays a finite height in the picture's floats.
constexpr double kLargestScale = 1e6;

// %g keeps six significant digits, so 2.5 shows as "2.5" and 0.1234567 as "0.123457".
QString FormatScale(double value)
{
    return QString::asprintf("%g", value);
}

} // namespace

C3DDisplayOptionsDlg::C3DDisplayOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, false)
{
    setWindowTitle(QStringLiteral("3D Display Options"));
    auto *layout = new QVBoxLayout(GetClientArea());
    // Each box is named by its id, so Box(id) can find it, and each click reaches OnCheck with
    // that id.
    auto addBox = [this](QLayout *to, int id, const char *text) {
        auto *box = new QCheckBox(QString::fromLatin1(text));
        box->setObjectName(QString::number(id));
        to->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
    };

    auto *scale = new QGroupBox(QStringLiteral("Scale Factor"));
    auto *scaleLayout = new QVBoxLayout(scale);
    addBox(scaleLayout, kScaleX1000, "Scale Factor x 1000 ( for displacement plots)");
    m_trackbar = new QSlider(Qt::Horizontal);
    m_trackbar->setObjectName(QString::number(kTrackbar));
    m_trackbar->setRange(0, 100);
    scaleLayout->addWidget(m_trackbar);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(QStringLiteral("Scale factor:")));
    m_scaleEdit = new QLineEdit(QStringLiteral("1"));
    m_scaleEdit->setObjectName(QString::number(kScaleEdit));
    scaleRow->addWidget(m_scaleEdit);
    scaleLayout->addLayout(scaleRow);
    layout->addWidget(scale);
    connect(m_trackbar, &QSlider::sliderReleased, this, &C3DDisplayOptionsDlg::OnTrackbarReleased);
    // Keys and clicks beside the handle move it without a drag: they count as a release.
    connect(m_trackbar, &QSlider::actionTriggered, this, [this](int action) {
        // actionTriggered comes before the slider takes its new value. Queuing the call lets
        // OnTrackbarReleased read the value after a page or arrow step has moved the handle.
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, &C3DDisplayOptionsDlg::OnTrackbarReleased,
                                      Qt::QueuedConnection);
    });
    connect(m_scaleEdit, &QLineEdit::editingFinished, this, &C3DDisplayOptionsDlg::OnScaleEdited);

    auto *contours = new QGroupBox(QStringLiteral("Contours"));
    auto *contourLayout = new QVBoxLayout(contours);
    addBox(contourLayout, kDeformedContours, "Deformed Contours");
    addBox(contourLayout, kOriginalContours, "Original Contours");
    addBox(contourLayout, kDeformedMesh, "Deformed Mesh");
    addBox(contourLayout, kOriginalMesh, "Original Mesh");
    layout->addWidget(contours);

    auto *mesh = new QGroupBox(QStringLiteral("Mesh"));
    auto *meshLayout = new QVBoxLayout(mesh);
    addBox(meshLayout, kBoundaries, "Boundaries");
    addBox(meshLayout, kElements, "Elements");
    layout->addWidget(mesh);

    // The button is hidden and never auto-default, so Enter always goes to Done; it can still run
    // OnApply when clicked.
    auto *apply = new QPushButton(QStringLiteral("Invisible apply button"));
    apply->setObjectName(QString::number(kApply));
    apply->setAutoDefault(false);
    apply->hide();
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QString::number(kDone));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &C3DDisplayOptionsDlg::OnOK);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(apply);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
}

QCheckBox *C3DDisplayOptionsDlg::Box(int id) const
{
    // Returns null for an id that has no box; every id read in RefreshControls is created in the
    // constructor.
    return findChild<QCheckBox *>(QString::number(id));
}

void C3DDisplayOptionsDlg::Attach(C3DViewSettings *settings, CDisplaySettings *display,
                                  CMeshView *view)
{
    // Only the pointers are stored here. The copies stay as they were until LoadFromSettings.
    m_pTargetSettings = settings;
    m_pTargetDisplay = display;
    m_view = view;
}

void C3DDisplayOptionsDlg::LoadFromSettings()
{
    if (m_pTargetSettings)
        m_settings = *m_pTargetSettings;
    if (m_pTargetDisplay)
        m_display = *m_pTargetDisplay;
    // The trackbar shows the window's scale, so that the panel never applies a scale the user
    // did not choose.
    const double position = std::round(m_settings.deformation_scale / kTrackbarStep);
    // For example, a scale of 2.34 puts the handle at 23, and a scale of 50 gives 500, which is
    // clamped to 100.
    m_trackbar->setValue(int(std::clamp(position, 0.0, 100.0)));
    RefreshControls();
}

void C3DDisplayOptionsDlg::RefreshControls()
{
    Box(kScaleX1000)->setChecked(m_settings.scale_x1000);
    Box(kDeformedContours)->setChecked(m_settings.deformed_contours);
    Box(kOriginalContours)->setChecked(m_settings.original_contours);
    Box(kDeformedMesh)->setChecked(m_settings.deformed_mesh);
    Box(kOriginalMesh)->setChecked(m_settings.original_mesh);
    Box(kBoundaries)->setChecked(m_display.m_boundaries);
    Box(kElements)->setChecked(m_display.m_elements);
    // The field is rewritten from the copy each time, so it is the text OnApply reads back next.
    m_scaleEdit->setText(FormatScale(m_settings.GetEffectiveScale()));
}

void C3DDisplayOptionsDlg::OnCheck(int id)
{
    switch (id) {
    case kScaleX1000:
        // Each case flips the flag in the copy rather than reading the box; RefreshControls then
        // sets the boxes from the copy.
        m_settings.scale_x1000 = !m_settings.scale_x1000;
        break;
    case kDeformedContours:
        m_settings.deformed_contours = !m_settings.deformed_contours;
        break;
    case kOriginalContours:
        m_settings.original_contours = !m_settings.original_contours;
        break;
    case kDeformedMesh:
        m_settings.deformed_mesh = !m_settings.deformed_mesh;
        break;
    case kOriginalMesh:
        m_settings.original_mesh = !m_settings.original_mesh;
        break;
    case kBoundaries:
        m_display.m_boundaries = !m_display.m_boundaries;
        // Turning boundaries off also clears the four flags that depend on them. Turning
        // boundaries back on leaves those flags off.
        if (!m_display.m_boundaries) {
            m_display.m_discretizations = false;
            m_display.m_vertices = false;
            m_display.m_yielded_joints = false;
            m_display.m_joint_numbers = false;
        }
        break;
    case kElements:
        m_display.m_elements = !m_display.m_elements;
        if (!m_display.m_elements) {
            m_display.m_midside_nodes = false;
            m_display.m_shrink_elements = false;
            m_display.m_deform_mesh = false;
        }
        break;
    // An unknown id changes nothing and applies nothing.
    default:
        return;
    }
    // The field is refreshed before OnApply because OnApply takes the scale from the field text.
    // After x 1000 is toggled, the old text would be read with the wrong factor.
    RefreshControls();
    OnApply();
}

void C3DDisplayOptionsDlg::OnTrackbarReleased()
{
    // Position 42 gives a scale of 4.2. RefreshControls must write it into the field first, or
    // OnApply would read the old text back over it.
    m_settings.deformation_scale = m_trackbar->value() * kTrackbarStep;
    RefreshControls();
    OnApply();
}

bool C3DDisplayOptionsDlg::ReadScaleField(double &scale) const
{
    bool ok = false;
    const double shown = m_scaleEdit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(shown) || shown < 0 || shown > kLargestScale)
        return false;
    // With x 1000 on, the field holds a thousand times the stored scale: a field of 2500 stores
    // 2.5. On failure scale is left unwritten.
    scale = m_settings.scale_x1000 ? shown / 1000.0 : shown;
    return true;
}

void C3DDisplayOptionsDlg::OnScaleEdited()
{
    double scale = 0;
    // Unreadable text is skipped quietly here; OnApply reports it at the next apply.
    if (!ReadScaleField(scale))
        return;
    // An unchanged value applies nothing, so leaving the field without editing does not redraw the
    // view.
    if (scale == m_settings.deformation_scale)
        return;
    m_settings.deformation_scale = scale;
    // The slider's signals stay quiet while its handle is moved to match the typed scale.
    const QSignalBlocker blocker(m_trackbar);
    // For example, 3.27 puts the handle at 33, and 50 is clamped to 100.
    m_trackbar->setValue(int(std::clamp(std::round(scale / kTrackbarStep), 0.0, 100.0)));
    OnApply();
}

bool C3DDisplayOptionsDlg::OnApply()
{
    // An empty or unreadable scale field would otherwise flatten the picture.
    double scale = 0;
    // Returning false keeps Done from closing the panel while the field is refused.
    if (!ReadScaleField(scale)) {
        QBX_MessageBox(QString::fromLatin1(kNoScale));
        m_scaleEdit->setFocus();
        return false;
    }
    m_settings.deformation_scale = scale;
    // Without a view and both targets, the changes stay in the dialog's copies and the apply still
    // counts as done.
    if (!m_view || !m_pTargetSettings || !m_pTargetDisplay)
        return true;
    *m_pTargetSettings = m_settings;
    *m_pTargetDisplay = m_display;
    m_view->ApplyDisplaySettings();
    // If a focus callback is set, it runs after each change that reached the view.
    if (m_focusCommandBox)
        m_focusCommandBox();
    return true;
}

void C3DDisplayOptionsDlg::OnOK()
{
    // A refused scale field keeps the panel open with the focus on that field.
    if (OnApply())
        DestroyWindow();
}

CMeshView *C3DDisplayOptionsDlg::GetView() const
{
    // The view last given to Attach; null before any Attach.
    return m_view;
}
