/*
 * Lets the user choose which slope intercepts (left, right or both) to chart for one analysis
 * method, and whether to plot every point or only the minimum of each of m_bins bins. The public
 * fields m_left, m_right, m_filter and m_bins hold the choice. ShowFields copies them into the
 * widgets, accept validates and reads them back, and GetChartKind and GetBinCount pass them to the
 * caller. Copy and Plot in Excel work apart from those fields: CollectPoints reads the check boxes
 * directly and has CSlopeFSData build points from the document's slope surfaces for the clipboard
 * or a spreadsheet.
 */
#include "dialogs/slope_sf_along_slope_dlg.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/files/spreadsheet_export.h"
#include "geometry/manager/entity_manager.h"
#include "slope/slope_codes.h"
#include "slope/slope_fs_data.h"
#include "slope/tarno_results.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets a widget's numeric control id as its object name and returns the widget, so it can be
// created and named in one expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CGraphSFAlongSlopeDialog::CGraphSFAlongSlopeDialog(int method, CLumiscopeDoc *document,
                                                   QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_method(method)
    , m_document(document)
{
    setWindowTitle(QStringLiteral("Factor of safety along slope"));
    auto *layout = new QVBoxLayout(this);
    auto *data = new QGroupBox(QStringLiteral("Data to plot"));
    auto *dataLayout = new QVBoxLayout(data);
    m_leftBox = Named(new QCheckBox(QStringLiteral("Left Slope Intercept")), kLeft);
    m_rightBox = Named(new QCheckBox(QStringLiteral("Right Slope Intercept")), kRight);
    dataLayout->addWidget(m_leftBox);
    dataLayout->addWidget(m_rightBox);
    layout->addWidget(data);
    auto *filter = new QGroupBox(QStringLiteral("Filter Data"));
    auto *filterLayout = new QVBoxLayout(filter);
    m_all = Named(new QRadioButton(QStringLiteral("All Data")), kAllData);
    m_minimum = Named(new QRadioButton(QStringLiteral("Minimum value in each bin")), kMinimumInBin);
    filterLayout->addWidget(m_all);
    filterLayout->addWidget(m_minimum);
    auto *binsRow = new QHBoxLayout;
    m_binsLabel = Named(new QLabel(QStringLiteral("Number of bins:")), kBinsLabel);
    m_binsEdit = Named(new QLineEdit, kBins);
    binsRow->addWidget(m_binsLabel);
    binsRow->addWidget(m_binsEdit);
    filterLayout->addLayout(binsRow);
    layout->addWidget(filter);
    auto *buttons = new QHBoxLayout;
    auto *create = Named(new QPushButton(QStringLiteral("Create Plot")), 1);
    create->setDefault(true);
    create->setToolTip(QStringLiteral("Creates a chart of the data"));
    auto *excel = Named(new QPushButton(QStringLiteral("Plot in Excel")), kPlotInExcel);
    excel->setToolTip(
        QStringLiteral("Starts Microsoft Excel, copies the data, and creates a chart in excel"));
    auto *copy = Named(new QPushButton(QStringLiteral("Copy")), kCopy);
    copy->setToolTip(QStringLiteral(
        "Copies the data to the clipboard, in order to paste into another application"));
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    for (QPushButton *button : {create, excel, copy, cancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The radio buttons change only m_filter and the bins enabling; the bin count is read from the
    // edit box in accept and nowhere else.
    connect(m_all, &QRadioButton::clicked, this, [this] {
        m_filter = 0;
        EnableBins();
    });
    connect(m_minimum, &QRadioButton::clicked, this, [this] {
        m_filter = 1;
        EnableBins();
    });
    connect(create, &QPushButton::clicked, this, &CGraphSFAlongSlopeDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CGraphSFAlongSlopeDialog::reject);
    connect(copy, &QPushButton::clicked, this, &CGraphSFAlongSlopeDialog::OnCopy);
    connect(excel, &QPushButton::clicked, this, &CGraphSFAlongSlopeDialog::OnPlotInExcel);
    // With the field defaults, this shows both intercepts checked and the minimum-in-bin filter
    // with 20 bins.
    ShowFields();
}

void CGraphSFAlongSlopeDialog::ShowFields()
{
    m_leftBox->setChecked(m_left);
    m_rightBox->setChecked(m_right);
    m_all->setChecked(m_filter == 0);
    m_minimum->setChecked(m_filter == 1);
    m_binsEdit->setText(QString::number(m_bins));
    EnableBins();
}

void CGraphSFAlongSlopeDialog::EnableBins()
{
    m_binsLabel->setEnabled(m_filter == 1);
    m_binsEdit->setEnabled(m_filter == 1);
}

int CGraphSFAlongSlopeDialog::GetChartKind() const
{
    // Built from the stored flags, so it gives the last accepted or preset choice, not check-box
    // changes made since.
    return CSlopeFSData::SFAlongSlopeQuantity(m_left, m_right);
}

void CGraphSFAlongSlopeDialog::Preset(int kind, int bins)
{
    // Any kind other than the three listed clears both flags. With bins of -1 the all-data filter
    // is chosen and m_bins is kept. For example, Preset(kSFAlongLeft, 30) checks Left only and
    // selects the minimum filter with 30 bins.
    m_left = kind == SlopeCode::kSFAlongLeft || kind == SlopeCode::kSFAlongBoth;
    m_right = kind == SlopeCode::kSFAlongRight || kind == SlopeCode::kSFAlongBoth;
    m_filter = bins == -1 ? 0 : 1;
    if (bins != -1)
        m_bins = unsigned(bins);
    ShowFields();
}

void CGraphSFAlongSlopeDialog::accept()
{
    int bins = int(m_bins);
    // The bin count is checked only under the minimum filter, within 2 to 10000; on failure the
    // dialog stays open. Under the all-data filter the edit text is ignored and m_bins is left as
    // it was.
    if (m_filter == 1 && !dataexchange::ReadInt(m_binsEdit, 2, 10000, bins))
        return;
    // m_bins is stored before the intercept check, so a choice rejected for having no intercept
    // still keeps the new bin count.
    m_bins = unsigned(bins);
    m_left = m_leftBox->isChecked();
    m_right = m_rightBox->isChecked();
    if (!m_left && !m_right) {
        QBX_MessageBox(QStringLiteral("You must select at least one set of data"));
        return;
    }
    CTipsDialog::accept();
}

bool CGraphSFAlongSlopeDialog::CollectPoints(CSlopeFSData &data, std::vector<CGeoPoint> &points,
                                             bool &left, bool &right) const
{
    // Without a method (-1) or a document nothing is collected, and Copy and Plot in Excel do
    // nothing.
    if (m_method == -1 || !m_document)
        return false;
    // Reads the check boxes rather than m_left and m_right, so these buttons use choices not yet
    // accepted. No bin filter is applied here, so every point is written.
    left = m_leftBox->isChecked();
    right = m_rightBox->isChecked();
    data.SetDocument(m_document);
    data.SetMethod(m_method);
    data.SetResults(m_document->GetSlopeSurfaces());
    points = data.BuildPoints(left, right);
    return true;
}

void CGraphSFAlongSlopeDialog::OnCopy()
{
    CSlopeFSData data;
    std::vector<CGeoPoint> points;
    bool left = false, right = false;
    if (CollectPoints(data, points, left, right))
        CEntityManager::WriteClipboardText(data.GetSFAlongSlopeText(points, left, right));
}

void CGraphSFAlongSlopeDialog::OnPlotInExcel()
{
    CSlopeFSData data;
    std::vector<CGeoPoint> points;
    bool left = false, right = false;
    if (!CollectPoints(data, points, left, right))
        return;
    CSpreadsheetExport sheet;
    // The workbook is finished only when the export succeeds.
    if (data.ExportSFAlongSlope(sheet, points, left, right))
        sheet.Finish(m_workbookFolder);
}
