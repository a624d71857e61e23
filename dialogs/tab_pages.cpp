#include "dialogs/tab_pages.h"

#include <QGroupBox>
#include <QTabBar>
#include <QVBoxLayout>

void QBX_TabPages::Init(QWidget *anchor, QTabBar *tabs)
{
    m_anchor = anchor;
    m_tabs = tabs;
    m_layout = nullptr;
    if (!anchor)
        return;
    m_layout = qobject_cast<QVBoxLayout *>(anchor->layout());
    if (!m_layout && !anchor->layout()) {
        m_layout = new QVBoxLayout(anchor);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
}

int QBX_TabPages::AddPage(QGroupBox *box)
{
    if (!m_tabs || !m_layout || !box)
        return -1;
    const QString caption = box->title();
    if (caption.isEmpty())
        return -1;
    const int index = GetPageCount();
    // The box's frame and caption give way to the tab.
    box->setTitle(QString());
    box->setFlat(true);
    box->setProperty("tabPage", true);
    box->setStyleSheet(
        QStringLiteral("QGroupBox[tabPage=\"true\"] { border: none; margin-top: 0; }"));
    m_layout->addWidget(box);
    m_pages.emplace_back(box);
    m_tabs->insertTab(index, caption);
    return index;
}

int QBX_TabPages::ShowPage(int index)
{
    // The anchor keeps room for the largest page, so that the dialog keeps its size whichever
    // tab is chosen.
    QSize largest;
    for (const QPointer<QGroupBox> &page : m_pages)
        if (page)
            largest = largest.expandedTo(page->sizeHint());
    if (m_anchor)
        m_anchor->setMinimumSize(largest);
    // The other pages go first: a page shown while another is still visible would stack both in
    // the anchor's layout and grow the dialog to their sum.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[size_t(i)] && i != index)
            m_pages[size_t(i)]->setVisible(false);
    if (QGroupBox *page = GetPage(index))
        page->setVisible(true);
    return GetPageCount();
}

QGroupBox *QBX_TabPages::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)].data() : nullptr;
}
