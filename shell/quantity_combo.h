// The quantity combo of the main frame's toolbar: mirrors the list of contour quantities of the
// active results view and hands the user's choice back to it by position.
#pragma once

#include <QComboBox>
#include <QIcon>
#include <QStyledItemDelegate>

class CQuantityListLink;
class QBX_View;

// Draws a separator line under the items that end a group.
class CSeparatorItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

class CDataTypeComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum : int { kControlId = 16638, kToolBarButton = 44001 };
    static constexpr int kSeparatorRole = Qt::UserRole + 1;
    static constexpr const char *kToolTip = "Select Data to View";
    static constexpr const char *kErrorItem = "Error";

    explicit CDataTypeComboBox(QWidget *parent = nullptr);

    // The picture of a quantity: its number by data id (0 for an id it has none for), and the
    // 16 x 16 picture of the number.
    static int GetImageOfDataId(int dataId);
    static QIcon GetImage(int image);

    void SetItemSeparator(int index, bool separator);
    bool HasItemSeparator(int index) const;
    int GetItemDataId(int index) const;

    // Mirrors the active view: "Error" without a view or document, empty and disabled for a view
    // that shows no quantity (charts, the Info Viewer), else the view's list (kept when unchanged)
    // with its current entry selected.
    void FillFrom(QBX_View *activeView);
    // Hands the current selection to the results view; false when there is none to take it.
    bool PassSelectionTo(QBX_View *activeView) const;

Q_SIGNALS:
    // The combo takes the focus: the owner refills it from the active view.
    void focusGained();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool MatchesList(const CQuantityListLink &view) const;
};
