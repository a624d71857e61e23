// A report-style list with a tool tip of its own for each cell, shown while the mouse is over
// the cell's text (not its icon). A list has fewer than 100 columns: a cell's tip is kept under
// row x 100 + column.
#pragma once

#include <QHash>
#include <QTreeWidget>

class CTipListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    // The longest tip shown, in characters.
    static constexpr int kMaxTipLength = 80;

    explicit CTipListCtrl(QWidget *parent = nullptr);
    ~CTipListCtrl() override;

    bool SetCellTip(int row, int column, const QString &text);
    QString GetCellTip(int row, int column) const;
    void RemoveAllTips();
    // Empties the list and forgets every tip.
    bool DeleteAllItems();
    // Removes the row and the tips of its cells; false for a row that is not there.
    bool DeleteItem(int row);

    // The tip shown at a point of the list's viewport: the cell's tip (at most 80 characters)
    // when the point lies on the cell's text, else empty.
    QString TipAt(QPoint viewportPoint) const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    static int Key(int row, int column) { return row * 100 + column; }

    QHash<int, QString> m_tips;
};
