#include "widgets/owner_draw_lists.h"

#include "display/auto_format.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The sample rectangle of an item: the item less a small margin, the left part when the text
// is shown beside it.
QRect SampleRect(const QRect &item, bool withText)
{
    QRect sample = item.adjusted(2, 2, -2, -2);
    if (withText)
        sample.setWidth(std::min(sample.width(), 40));
    return sample;
}

void PaintPattern(QPainter &painter, const QRect &rect, int pattern, QBX_Colour colour)
{
    ContourBrush brush = CAutoFormat::PatternToBrush(pattern);
    brush.colour = colour;
    if (const std::optional<QBrush> fill = ToQBrush(brush)) {
        painter.setPen(Qt::black);
        painter.setBrush(*fill);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// Fills the item with the selection or the list colour; true for a selected item.
bool FillItemBackground(QPainter &painter, const QStyleOptionViewItem &option)
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter.fillRect(option.rect,
                     option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    return selected;
}

} // namespace

class COwnerDrawListBox::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(COwnerDrawListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        const bool selected = FillItemBackground(*painter, option);
        const CAutoFormat *format = m_list->GetAutoFormat();
        const bool withText = m_list->GetShowText();
        if (format && index.row() < format->GetEntryCount()) {
            painter->setPen(Qt::black);
            format->DrawSwatch(*painter, SampleRect(option.rect, withText), index.row());
            if (withText) {
                painter->setPen(
                    option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
                painter->drawText(option.rect.adjusted(46, 0, 0, 0), Qt::AlignVCenter,
                                  CAutoFormat::PatternName(format->GetEntryPattern(index.row())));
            }
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(40, 18));
    }

private:
    COwnerDrawListBox *m_list;
};

COwnerDrawListBox::COwnerDrawListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new Delegate(this));
}

class COwnerDrawStyleCombo::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(COwnerDrawStyleCombo *combo)
        : QStyledItemDelegate(combo)
        , m_combo(combo)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        FillItemBackground(*painter, option);
        PaintPattern(*painter, SampleRect(option.rect, false), index.row(),
                     m_combo->GetSampleColour());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(60, 18));
    }

private:
    COwnerDrawStyleCombo *m_combo;
};

COwnerDrawStyleCombo::COwnerDrawStyleCombo(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new Delegate(this));
}

void COwnerDrawStyleCombo::FillPatterns()
{
    clear();
    for (int pattern = 0; pattern < autoformat::kPatternCount; ++pattern)
        addItem(CAutoFormat::PatternName(pattern));
}

void COwnerDrawStyleCombo::SetSampleColour(QBX_Colour colour)
{
    m_colour = colour;
    update();
}

void COwnerDrawStyleCombo::paintEvent(QPaintEvent *event)
{
    (void)event;
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintPattern(painter, field.adjusted(2, 2, -2, -2), currentIndex(), m_colour);
}
