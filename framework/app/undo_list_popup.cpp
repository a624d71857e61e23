/*
 * Shows the undo or redo names in a frameless popup window, with a caption counting the
 * highlighted steps. The popup holds the list box as a member. Show measures the font and sizes
 * and places the popup; the list's Create then parents the list, adds a scroll bar past six names
 * and takes focus. The highlight covers rows 0 to m_highlighted, and each change also repaints the
 * popup, whose caption depends on it. Accepting goes from Finish to Notify, which emits Chosen and
 * closes, and so deletes, the popup.
 */
#include "undo_list_popup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

// --- QBX_UndoListBox

QBX_UndoListBox::QBX_UndoListBox(QBX_UndoListPopup *popup)
    : QWidget(nullptr)
    , m_popup(popup)
{
    // Mouse tracking delivers moves without a pressed button, so hovering alone moves the
    // highlight.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool QBX_UndoListBox::Create(const QRect &rect, QWidget *parent)
{
    setParent(parent);
    setGeometry(rect);
    // The bar appears only past six names: 10 names give a range of 0 to 4, one value per possible
    // top row. It overlaps the list's right edge, in the width Show reserved for it.
    if (m_names.size() > kVisibleRows) {
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        m_scrollBar->setRange(0, MaxTop());
        m_scrollBar->setPageStep(kVisibleRows);
        m_scrollBar->setValue(0);
        const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        m_scrollBar->setGeometry(rect.width() - width, 0, width, rect.height());
        connect(m_scrollBar, &QScrollBar::valueChanged, this, &QBX_UndoListBox::ScrollTo);
    }
    m_topRow = 0;
    // Starting at row 0 makes the caption read "Undo 1 Action" as soon as the list opens.
    m_highlighted = 0;
    show();
    setFocus();
    return true;
}

void QBX_UndoListBox::SetSelection(int row)
{
    m_highlighted = row;
    update();
    if (m_popup)
        m_popup->repaint();
}

int QBX_UndoListBox::HitTest(int y) const
{
    // Rows count from the visible top: with row height 20 and top row 3, y 45 gives row 5.
    const int row = y / m_rowHeight + m_topRow;
    return row >= 0 && row < m_names.size() ? row : -1;
}

void QBX_UndoListBox::Finish(bool accept)
{
    if (!m_popup)
        return;
    if (accept)
        m_popup->Notify(m_highlighted);
    else
        m_popup->close();
}

void QBX_UndoListBox::ScrollBy(Scroll action)
{
    int position = m_topRow;
    switch (action) {
    case Scroll::LineUp:
        position -= 1;
        break;
    case Scroll::LineDown:
        position += 1;
        break;
    case Scroll::PageUp:
        position -= kVisibleRows;
        break;
    case Scroll::PageDown:
        position += kVisibleRows;
        break;
    case Scroll::Top:
        position = 0;
        break;
    case Scroll::Bottom:
        position = MaxTop();
        break;
    }
    ScrollTo(position);
}

void QBX_UndoListBox::ScrollTo(int position)
{
    // With six names or fewer MaxTop is 0, so nothing scrolls and the highlight stays.
    position = std::clamp(position, 0, MaxTop());
    if (position == m_topRow)
        return;
    const bool up = position < m_topRow;
    // Set before the bar is written back, so the valueChanged that setValue emits finds no change
    // and returns.
    m_topRow = position;
    if (m_scrollBar && m_scrollBar->value() != position)
        m_scrollBar->setValue(position);
    // Scrolling up highlights the new top row, and scrolling down the last visible one: 10 names
    // at top 4 highlight min(4 + 5, 9) = 9.
    SetSelection(up ? m_topRow : std::min(m_topRow + kVisibleRows - 1, int(m_names.size()) - 1));
}

void QBX_UndoListBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    if (m_highlighted >= m_topRow) {
        // The band starts at the top of the view and stops at the highlighted row or the view's
        // end. Top 2 with highlighted 4 paints 3 rows; a highlight above the view paints none.
        const int rows = std::min(m_highlighted, m_topRow + kVisibleRows - 1) - m_topRow + 1;
        painter.fillRect(QRect(0, 0, width(), rows * m_rowHeight), pal.color(QPalette::Highlight));
    }
    const int last = std::min(int(m_names.size()), m_topRow + kVisibleRows);
    for (int row = m_topRow; row < last; ++row) {
        const QRect cell(2, (row - m_topRow) * m_rowHeight + 1, width() - 4, m_rowHeight - 2);
        painter.setPen(row <= m_highlighted ? pal.color(QPalette::HighlightedText)
                                            : pal.color(QPalette::Text));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_names[row]);
    }
}

void QBX_UndoListBox::mouseMoveEvent(QMouseEvent *event)
{
    const int row = HitTest(event->position().toPoint().y());
    if (row >= 0 && row != m_highlighted)
        SetSelection(row);
}

void QBX_UndoListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Release accepts whatever is highlighted, even when the pointer is below the last name.
    if (event->button() == Qt::LeftButton)
        Finish(true);
}

void QBX_UndoListBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(true);
        break;
    case Qt::Key_Escape:
        Finish(false);
        break;
    case Qt::Key_Up:
        ScrollBy(Scroll::LineUp);
        break;
    case Qt::Key_Down:
        ScrollBy(Scroll::LineDown);
        break;
    case Qt::Key_PageUp:
        ScrollBy(Scroll::PageUp);
        break;
    case Qt::Key_PageDown:
        ScrollBy(Scroll::PageDown);
        break;
    case Qt::Key_Home:
        ScrollBy(Scroll::Top);
        break;
    case Qt::Key_End:
        ScrollBy(Scroll::Bottom);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- QBX_UndoListPopup

QBX_UndoListPopup::QBX_UndoListPopup()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_list(this)
{
    // Closing deletes the popup, so it must be created with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
}

// An owner keeps the pop-up in a QPointer, which clears itself when the pop-up goes; the
// pop-up never writes into its owner, which may be gone before a deferred delete runs.
QBX_UndoListPopup::~QBX_UndoListPopup() = default;

void QBX_UndoListPopup::SetNames(const QStringList &names)
{
    m_names = names;
    m_list.SetNames(names);
}

bool QBX_UndoListPopup::Show(QPoint position, QPoint alternative, QWidget *owner, int commandId,
                             bool undo)
{
    m_undo = undo;
    m_commandId = commandId;
    const QFontMetrics metrics(font());
    const QString sample = QStringLiteral("Some Undo Action");
    int widest = metrics.horizontalAdvance(sample);
    for (const QString &name : m_names)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    const int rowHeight = metrics.height() + 4;
    // The width is the widest name (at least the sample's), 4 for the text inset, the scroll bar's
    // width, and 6 more.
    m_listWidth = widest + 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    m_listHeight = rowHeight * QBX_UndoListBox::kVisibleRows;
    m_captionHeight = metrics.height() + 6;

    QRect popup(position, QSize(m_listWidth + 6, m_listHeight + m_captionHeight + 9));
    if (owner) {
        // The popup is a top-level window, so the owner-relative position is mapped to global
        // coordinates; without an owner it is used as it stands.
        popup.moveTopLeft(owner->mapToGlobal(position));
        const QScreen *screen = owner->screen();
        const QRect work = screen ? screen->availableGeometry() : QRect();
        if (work.isValid() && popup.right() >= work.right())
            popup.moveRight(owner->mapToGlobal(alternative).x());
    }
    setGeometry(popup);
    show();
    // Set before Create shows the list, so the first paint and hit tests use the font's height
    // instead of the default 16.
    m_list.SetRowHeight(rowHeight);
    return m_list.Create(QRect(3, 3, m_listWidth, m_listHeight - 1), this);
}

void QBX_UndoListPopup::Notify(int row)
{
    // Emit before close, since close deletes the popup.
    Q_EMIT Chosen(m_commandId, row);
    close();
}

QString QBX_UndoListPopup::CaptionText() const
{
    // Before Create the highlight is -1, giving a count of 0 and no caption.
    const int count = m_list.GetHighlightedRow() + 1;
    if (count < 1)
        return {};
    // Highlighted row 2 of an undo list gives "Undo 3 Actions"; row 0 gives "Undo 1 Action".
    return QStringLiteral("%1 %2 Action%3")
        .arg(m_undo ? QStringLiteral("Undo") : QStringLiteral("Redo"))
        .arg(count)
        .arg(count > 1 ? QStringLiteral("s") : QString());
}

void QBX_UndoListPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    // Shrunk by one so the right and bottom lines fall inside; light top-left and dark
    // bottom-right edges draw a raised frame.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    const QString caption = CaptionText();
    if (caption.isEmpty())
        return;
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(QRect(QPoint(3, m_listHeight + 6),
                           QPoint(m_listWidth + 2, m_listHeight + m_captionHeight + 5)),
                     Qt::AlignCenter | Qt::TextSingleLine, caption);
}
