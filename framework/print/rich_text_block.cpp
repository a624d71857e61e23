/*
 * Keeps its own copy of a rich text, laid out per paint device and band size, and treats each
 * band-high slice of the layout as one page. Pages are counted by walking every line's vertical
 * position and noting the character where each new page index begins. Paginate counts only when no
 * starts are kept or a preview's layout changed, and DrawPage shifts and clips the painter so one
 * slice fills the band.
 */
#include "framework/print/rich_text_block.h"

#include "framework/print/print_job.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

QBX_RichTextBlock::QBX_RichTextBlock()
    : m_text(std::make_unique<QTextDocument>())
{
}

QBX_RichTextBlock::~QBX_RichTextBlock() = default;

void QBX_RichTextBlock::SetText(const QTextDocument &text)
{
    // The clone has no paint device or page size yet, so the cached layout key is cleared to make
    // the next LayOut set them.
    m_text.reset(text.clone());
    m_aPageStarts.clear();
    m_laidOutDevice = nullptr;
    m_laidOutSize = QSizeF();
}

int QBX_RichTextBlock::GetTextLength() const
{
    // characterCount includes the closing paragraph separator, so an empty document counts 1 and
    // this gives 0.
    return std::max(0, m_text->characterCount() - 1);
}

void QBX_RichTextBlock::LayOut(QPaintDevice *device, const QSizeF &band)
{
    if (m_laidOutDevice == device && m_laidOutSize == band)
        return;
    m_text->documentLayout()->setPaintDevice(device);
    QTextFrameFormat format = m_text->rootFrame()->frameFormat();
    // A zero root-frame margin puts the first line at the band's top and page 1 at document y 0.
    format.setMargin(0);
    m_text->rootFrame()->setFrameFormat(format);
    m_text->setPageSize(band);
    m_laidOutDevice = device;
    m_laidOutSize = band;
}

std::vector<int> QBX_RichTextBlock::PageStartsOfLayout() const
{
    std::vector<int> starts;
    const double pageHeight = m_laidOutSize.height();
    // A zero height would divide by zero below; empty text has no pages.
    if (pageHeight <= 0 || GetTextLength() == 0)
        return starts;
    QAbstractTextDocumentLayout *layout = m_text->documentLayout();
    int lastPage = -1;
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        const int count = lines ? lines->lineCount() : 0;
        // A block without lines is still visited once, at its own top with text offset 0.
        for (int i = 0; i < std::max(count, 1); ++i) {
            const double y = top + (count > 0 ? lines->lineAt(i).y() : 0.0);
            // Band height 500 and a line at y 1040 give floor(2.08) = index 2, the third page.
            const int page = int(std::floor(y / pageHeight));
            if (page > lastPage) {
                lastPage = page;
                const int start = block.position() + (count > 0 ? lines->lineAt(i).textStart() : 0);
                // A start at the end of the text, as from a trailing empty block, adds no page.
                if (start < GetTextLength())
                    starts.push_back(start);
            }
        }
    }
    return starts;
}

void QBX_RichTextBlock::CountPages(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                                   QBX_PrintJob &job)
{
    LayOut(painter.device(), band.size());
    m_aPageStarts = PageStartsOfLayout();
    const int pages = int(m_aPageStarts.size());
    // The first element of a job sets the page count, at least 1; later ones only raise it.
    if (job.IsPageCountSet()) {
        info.maxPage = std::max(info.maxPage, pages);
    } else {
        info.maxPage = std::max(pages, 1);
        job.SetPageCountSet(true);
    }
    if (info.preview)
        info.currentPage = std::max(info.currentPage, 1);
}

void QBX_RichTextBlock::Paginate(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                                 QBX_PrintJob &job)
{
    if (!m_bPaginates)
        return;
    // Outside preview the pages once counted stay; a preview counts again when the text or the
    // band changed, so that its pages follow an edited text or a turned page.
    const bool sameLayout = m_laidOutDevice == painter.device() && m_laidOutSize == band.size();
    if (!m_aPageStarts.empty() && (!info.preview || sameLayout)) {
        if (!job.IsPageCountSet()) {
            info.maxPage = std::max(int(m_aPageStarts.size()), 1);
            job.SetPageCountSet(true);
        }
        return;
    }
    CountPages(painter, band, info, job);
}

void QBX_RichTextBlock::DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                                 QBX_PrintJob &)
{
    LayOut(painter.device(), band.size());
    // An element that does not paginate always draws the first band-high slice.
    const int page = m_bPaginates ? info.currentPage : 1;
    if (page < 1 || (m_bPaginates && page > int(PageStartsOfLayout().size())))
        return;
    const double height = band.height();
    // Band height 400 and page 3 give the document slice from y 800 to 1200.
    const QRectF visible(0, (page - 1) * height, band.width(), height);
    painter.save();
    // The shift moves document y 800 to the band's top, and the clip keeps neighbouring pages out.
    painter.translate(band.left(), band.top() - visible.top());
    painter.setClipRect(visible, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = visible;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_text->documentLayout()->draw(&painter, context);
    painter.restore();
}
