/*
 * Runs a modeless rollup panel that shows the text of the slice or wedge currently picked in a
 * results window. Attach supplies a View of the window it serves: its results or wedge set, plus
 * callbacks for zoom, hiding geometry and closing. Until Attach is called, the text is empty and
 * the buttons do nothing. UpdateText refreshes the display. Copy briefly swaps in the
 * tab-separated form to put it on the clipboard, then restores the plain form.
 */
#include "dialogs/slope_slice_data_dlg.h"

#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTarnoSliceDataDlg::CTarnoSliceDataDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Slice Data"));
    auto *layout = new QVBoxLayout(GetClientArea());
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QString::number(kText));
    m_text->setReadOnly(true);
    layout->addWidget(m_text);
    // Describes each action button by its control id, caption, tooltip and handler, so one loop
    // can build them all.
    struct ButtonEntry
    {
        int id;
        const char *text;
        const char *tip;
        void (CTarnoSliceDataDlg::*handler)();
    };
    const ButtonEntry entries[] = {
        {kCopy, "Copy",
         "Copies the data to the clipboard, in order to paste into another application",
         &CTarnoSliceDataDlg::OnCopy},
        {kZoom, "Zoom", "Zooms to display the slice centered in the window",
         &CTarnoSliceDataDlg::OnZoom},
        {kHideGeometry, "Hide Geometry", "Hides everything except the slice you select",
         &CTarnoSliceDataDlg::OnHideGeometry},
        {kShowGeometry, "Show Geometry",
         "Displays the original geometry that was hidden by using \"Hide Geometry\"",
         &CTarnoSliceDataDlg::OnShowGeometry},
    };
    auto *buttons = new QHBoxLayout;
    for (const ButtonEntry &entry : entries) {
        auto *button = new QPushButton(QString::fromLatin1(entry.text));
        button->setObjectName(QString::number(entry.id));
        button->setToolTip(QString::fromLatin1(entry.tip));
        // Auto-default is turned off so Enter goes to Done, the only default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, entry.handler);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("1"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &CTarnoSliceDataDlg::OnOK);
    layout->addWidget(done);
}

void CTarnoSliceDataDlg::Attach(const View &view)
{
    m_view = view;
    m_attached = true;
}

QString CTarnoSliceDataDlg::GetDataText(bool tabbed) const
{
    if (!m_attached)
        return {};
    // When both are set, the slip-surface results win over the wedges. Only the wedge text takes
    // the metric flag.
    if (m_view.results)
        return m_view.results->GetCurrentSliceText(tabbed);
    if (m_view.wedges)
        return m_view.wedges->GetCurrentWedgeText(tabbed, m_view.metric);
    return {};
}

namespace {

// The edit box takes line feeds alone.
QString ForDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void CTarnoSliceDataDlg::UpdateText()
{
    m_text->setPlainText(ForDisplay(GetDataText(false)));
}

void CTarnoSliceDataDlg::OnCopy()
{
    // Tab-separated text is put in the box so the select-and-copy places that form on the
    // clipboard. UpdateText then puts back the plain form.
    m_text->setPlainText(ForDisplay(GetDataText(true)));
    m_text->selectAll();
    m_text->ensureCursorVisible();
    m_text->copy();
    UpdateText();
}

void CTarnoSliceDataDlg::OnZoom()
{
    if (m_attached && m_view.zoomToSlice)
        m_view.zoomToSlice();
}

void CTarnoSliceDataDlg::OnHideGeometry()
{
    // Hiding needs a current slice in the results, so a view with wedges only cannot hide
    // geometry. Showing has no such check, so hidden geometry can always be brought back.
    if (m_attached && m_view.results && m_view.results->HasCurrentSlice()
        && m_view.setGeometryHidden)
        m_view.setGeometryHidden(true);
}

void CTarnoSliceDataDlg::OnShowGeometry()
{
    if (m_attached && m_view.setGeometryHidden)
        m_view.setGeometryHidden(false);
}

void CTarnoSliceDataDlg::OnOK()
{
    // The serving window's close callback runs before the panel is destroyed; Cancel takes this
    // same path.
    if (m_view.onClose)
        m_view.onClose();
    DestroyWindow();
}
