// Pages of a tab control made from group boxes: each group box, with everything inside it, is
// one page; its caption becomes the tab's text and its frame is not drawn. The pages sit one over
// the other in an anchor widget, and only the selected tab's page is shown.
#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QGroupBox;
class QTabBar;
class QVBoxLayout;
class QWidget;

class QBX_TabPages
{
public:
    // Binds the pages to their anchor (where every page is placed) and the tab bar.
    void Init(QWidget *anchor, QTabBar *tabs);
    // Makes a page of the group box and inserts its tab; a box without a caption (or without an
    // anchor or tab bar) adds nothing. Returns the page's tab index, -1 when nothing was added.
    int AddPage(QGroupBox *box);
    // Shows the page of the tab index and hides all others; returns the number of pages.
    int ShowPage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    QGroupBox *GetPage(int index) const;

private:
    QPointer<QWidget> m_anchor;
    QPointer<QTabBar> m_tabs;
    QVBoxLayout *m_layout = nullptr;
    std::vector<QPointer<QGroupBox>> m_pages;
};
