#include "shell/quantity_combo.h"

#include "framework/app/doc.h"
#include "framework/view/view.h"
#include "views/results_view_link.h"

#include <QPainter>

void CSeparatorItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(CDataTypeComboBox::kSeparatorRole).toBool())
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const int y = option.rect.bottom();
    painter->drawLine(option.rect.left(), y, option.rect.right(), y);
    painter->restore();
}

CDataTypeComboBox::CDataTypeComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QString::number(kControlId));
    setToolTip(QString::fromLatin1(kToolTip));
    setItemDelegate(new CSeparatorItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    setFont(small);
}

void CDataTypeComboBox::SetItemSeparator(int index, bool separator)
{
    setItemData(index, separator, kSeparatorRole);
}

bool CDataTypeComboBox::HasItemSeparator(int index) const
{
    return itemData(index, kSeparatorRole).toBool();
}

int CDataTypeComboBox::GetItemDataId(int index) const
{
    return itemData(index).toInt();
}

bool CDataTypeComboBox::MatchesList(const CQuantityListLink &view) const
{
    const std::vector<CDataListEntry> list = view.GetDataList();
    if (count() != int(list.size()))
        return false;
    for (int i = 0; i < count(); ++i) {
        if (GetItemDataId(i) != list[size_t(i)].dataId || itemText(i) != list[size_t(i)].name)
            return false;
    }
    return true;
}

void CDataTypeComboBox::FillFrom(QBX_View *activeView)
{
    if (!activeView || !activeView->GetDocument()) {
        clear();
        addItem(QString::fromLatin1(kErrorItem));
        return;
    }
    auto *results = dynamic_cast<CQuantityListLink *>(activeView);
    if (!results) {
        clear();
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (!MatchesList(*results)) {
        clear();
        const std::vector<CDataListEntry> list = results->GetDataList();
        for (const CDataListEntry &entry : list) {
            addItem(entry.name, entry.dataId);
            if (entry.groupEnd)
                SetItemSeparator(count() - 1, true);
        }
    }
    const int current = results->GetCurrentDataListIndex();
    if (current >= 0 && current < count() && current != currentIndex())
        setCurrentIndex(current);
}

bool CDataTypeComboBox::PassSelectionTo(QBX_View *activeView) const
{
    auto *results = dynamic_cast<CQuantityListLink *>(activeView);
    if (!results || currentIndex() < 0)
        return false;
    results->SelectDataListItem(currentIndex(), count());
    return true;
}

void CDataTypeComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    Q_EMIT focusGained();
}
