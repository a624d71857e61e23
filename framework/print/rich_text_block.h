// A formatted text that is also a page element: it splits itself into pages for the band it is
// given and draws any one page into it (the Info Viewer's printed report).
#pragma once

#include "framework/print/page_layout.h"

#include <QSizeF>

#include <memory>
#include <vector>

class QPaintDevice;
class QTextDocument;

class QBX_RichTextBlock : public QBX_PageElement
{
public:
    QBX_RichTextBlock();
    ~QBX_RichTextBlock() override;

    // The text to print (a copy is kept); the counted pages are dropped.
    void SetText(const QTextDocument &text);
    int GetTextLength() const;
    const std::vector<int> &GetPageStarts() const { return m_aPageStarts; }

    void Paginate(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;
    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;
    void EndPrinting() override { m_aPageStarts.clear(); }

    // Counts the pages for the band in one pass over the text's lines, so the count always
    // ends, and sets the print dialog's last page.
    void CountPages(QPainter &painter, const QRect &band, QBX_PrintInfo &info, QBX_PrintJob &job);

private:
    void LayOut(QPaintDevice *device, const QSizeF &band);
    // The character position at which each page of the current layout begins.
    std::vector<int> PageStartsOfLayout() const;

    std::unique_ptr<QTextDocument> m_text;
    std::vector<int> m_aPageStarts;
    QPaintDevice *m_laidOutDevice = nullptr;
    QSizeF m_laidOutSize;
};
