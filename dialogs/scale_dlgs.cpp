/*
 * Builds the Scale Image and Scale dialogs in code and checks their input when the user accepts.
 * Each control gets its numeric id from the header as its object name through Named, so a control
 * can be found by that id. Scale Image is filled by SetValues before it is shown; on Scale it
 * reads the four coordinates, refuses points that are too close along either axis, and only then
 * stores them for GetPointA and GetPointB. Scale takes a CScaleContext through SetContext, uses it
 * in OnInitDialog for the tip text, and on OK writes the new scale and the Scale Model check back
 * into it.
 */
#include "dialogs/scale_dlgs.h"

#include "framework/app/message_box.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stores the id as the widget's object name and returns the same widget, so creating and naming
// fit in one expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// OK and Cancel under a dialog's controls, with their button ids and texts.
void AddButtons(QDialog *dialog, QVBoxLayout *layout, const QString &okText)
{
    auto *row = new QHBoxLayout;
    // Ids 1 and 2 mark OK and Cancel. OK is the default button, so Enter presses it.
    auto *ok = Named(new QPushButton(okText), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // QDialog::accept is virtual, so this connection runs a subclass's accept override, which can
    // refuse and keep the dialog open.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

// ---- Scale Image

CScaleImageDlg::CScaleImageDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Scale Image"));
    auto *layout = new QVBoxLayout(this);
    // Builds one titled group with x and y fields and returns the two edits through the reference
    // parameters, so each call sets the caller's members.
    auto addPoint = [&](const QString &title, int xId, int yId, QLineEdit *&x, QLineEdit *&y) {
        auto *group = new QGroupBox(title);
        auto *grid = new QGridLayout(group);
        x = Named(new QLineEdit, xId);
        y = Named(new QLineEdit, yId);
        grid->addWidget(new QLabel(QStringLiteral("x")), 0, 0);
        grid->addWidget(x, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("y")), 1, 0);
        grid->addWidget(y, 1, 1);
        layout->addWidget(group);
    };
    addPoint(QStringLiteral("New coordinates for A"), kAx, kAy, m_ax, m_ay);
    addPoint(QStringLiteral("New coordinates for B"), kBx, kBy, m_bx, m_by);
    auto *sizeGroup = new QGroupBox(QStringLiteral("Image Size"));
    auto *sizeLayout = new QVBoxLayout(sizeGroup);
    // Placeholder text until SetValues puts in the size.
    m_size = Named(new QLabel(QStringLiteral("the image size is inserted here")), kImageSize);
    sizeLayout->addWidget(m_size);
    layout->addWidget(sizeGroup);
    AddButtons(this, layout, QStringLiteral("Scale"));
}

void CScaleImageDlg::SetValues(QPointF a, QPointF b, int width, int height)
{
    // The incoming points are kept, so GetPointA and GetPointB return them unchanged if the dialog
    // is cancelled or refused.
    m_a = a;
    m_b = b;
    m_ax->setText(dataexchange::FormatDouble(a.x()));
    m_ay->setText(dataexchange::FormatDouble(a.y()));
    m_bx->setText(dataexchange::FormatDouble(b.x()));
    m_by->setText(dataexchange::FormatDouble(b.y()));
    // For a 640 by 480 picture this reads "Width: 640  Height: 480".
    m_size->setText(QString::asprintf("Width: %d  Height: %d", width, height));
}

void CScaleImageDlg::accept()
{
    // Bounded, so that the distance between the points stays finite.
    const auto read = [](QLineEdit *edit, double &value) {
        return dataexchange::ReadBoundedNumber(edit, dataexchange::kLargestCoordinate, value);
    };
    double ax = 0, ay = 0, bx = 0, by = 0;
    // The reads stop at the first field that is refused, and the stored points stay as they were.
    if (!read(m_ax, ax) || !read(m_ay, ay) || !read(m_bx, bx) || !read(m_by, by))
        return;
    // For example, A at (0, 0) and B at (0.0005, 10) is refused here, because |0 - 0.0005| is
    // below 0.001.
    if (std::abs(ax - bx) < kClosest) {
        QBX_MessageBox(QStringLiteral("Points are too close horizontally"));
        return;
    }
    if (std::abs(ay - by) < kClosest) {
        QBX_MessageBox(QStringLiteral("Points are too close vertically"));
        return;
    }
    // The points are stored only after every check has passed.
    m_a = QPointF(ax, ay);
    m_b = QPointF(bx, by);
    CTipsDialog::accept();
}

// ---- Scale

CScaleDlg::CScaleDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Scale"));
    auto *layout = new QVBoxLayout(this);
    auto *currentGroup = Named(new QGroupBox(QStringLiteral("Current Scale")), kCurrentGroup);
    auto *currentRow = new QHBoxLayout(currentGroup);
    currentRow->addWidget(Named(new QLabel(QStringLiteral("1 :")), kCurrentLabel));
    m_current = Named(new QLineEdit, kCurrentScale);
    m_current->setReadOnly(true);
    currentRow->addWidget(m_current);
    layout->addWidget(currentGroup);
    m_scaleModel = Named(new QCheckBox(QStringLiteral("Scale Model")), kScaleModel);
    layout->addWidget(m_scaleModel);
    auto *newGroup = Named(new QGroupBox, kNewGroup);
    auto *newRow = new QHBoxLayout(newGroup);
    newRow->addWidget(Named(new QLabel(QStringLiteral("1 :")), kNewLabel));
    m_newScale = Named(new QLineEdit, kNewScale);
    newRow->addWidget(m_newScale);
    layout->addWidget(newGroup);
    auto *important = new QGroupBox(QStringLiteral("Important"));
    auto *importantLayout = new QVBoxLayout(important);
    auto *note = Named(
        new QLabel(QStringLiteral(
            "Due to variations in monitor and video card settings, scale shown on the screen is "
            "only approximate. Scale on the printed paper is typically quite good ( Be sure to "
            "verify the scale if you intend to use the output as scale drawings )")),
        kImportant);
    note->setWordWrap(true);
    importantLayout->addWidget(note);
    layout->addWidget(important);
    AddButtons(this, layout, QStringLiteral("OK"));
    // The new-scale field is enabled only while Scale Model is checked. clicked fires only on user
    // clicks, so SetContext sets the enabled state itself.
    connect(m_scaleModel, &QCheckBox::clicked, this,
            [this] { m_newScale->setEnabled(m_scaleModel->isChecked()); });
}

void CScaleDlg::SetContext(CScaleContext &context)
{
    // The context is kept by pointer, so it must outlive the dialog; accept writes the results
    // straight into it.
    m_context = &context;
    m_current->setText(dataexchange::FormatDouble(context.currentScale));
    m_newScale->setText(dataexchange::FormatDouble(context.newScale));
    m_scaleModel->setChecked(context.scaleModel);
    m_newScale->setEnabled(context.scaleModel);
}

QString CScaleDlg::ScaleTip(bool metric, double scale)
{
    // In metric the scale counts centimetres, and dividing by 100 gives metres. At scale 500 the
    // tip reads "5 metres (500 centimetres) in the model will be 1 centimetre on the printed
    // page".
    if (metric)
        return QString::asprintf("At the current scale,\n%g %s (%g %s)\nin the model will be\n1 "
                                 "%s on the printed page",
                                 scale * 0.01, "metres", scale, "centimetres", "centimetre");
    // The first unit is empty here, so at scale 48 the text reads "48  (48 inches)".
    return QString::asprintf(
        "At the current scale,\n%g %s (%g %s)\nin the model will be\n1 %s on the printed page",
        scale, "", scale, "inches", "inch");
}

bool CScaleDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    // If no context was set before initialisation, the scale controls get no tip.
    if (m_context)
        Tips().SetControlTips(ScaleTip(m_context->metric, m_context->currentScale),
                              {kNewScale, kNewLabel, kNewGroup, kCurrentScale, kCurrentLabel,
                               kCurrentGroup, kScaleModel});
    return true;
}

void CScaleDlg::accept()
{
    double scale = 0;
    // A value outside kMinScale to kMaxScale keeps the dialog open, and nothing is written to the
    // context.
    if (!dataexchange::ReadDouble(m_newScale, kMinScale, kMaxScale, scale))
        return;
    if (m_context) {
        m_context->newScale = scale;
        m_context->scaleModel = m_scaleModel->isChecked();
    }
    CTipsDialog::accept();
}
