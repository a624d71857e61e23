// The drop-down under the Undo and Redo toolbar buttons: the action names (most recent first)
// and a caption counting the highlighted ones ("Undo 3 Actions"). Moving the mouse highlights
// every name from the top down to the one under the pointer; a click or Enter reports that many
// steps, Escape closes without a choice.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QScrollBar;
class QBX_UndoListPopup;

class QBX_UndoListBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 6;
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

    explicit QBX_UndoListBox(QBX_UndoListPopup *popup);

    void SetNames(const QStringList &names) { m_names = names; }
    bool Create(const QRect &rect, QWidget *parent);
    // Highlights rows 0 to row.
    void SetSelection(int row);
    // The row at a y position of the list; -1 beyond the last name.
    int HitTest(int y) const;
    void Finish(bool accept);
    void ScrollBy(Scroll action);
    void ScrollTo(int position);

    int GetTopRow() const { return m_topRow; }
    int GetHighlightedRow() const { return m_highlighted; }
    int GetRowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height) { m_rowHeight = std::max(1, height); }
    QScrollBar *GetScrollBar() const { return m_scrollBar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int MaxTop() const { return std::max(0, int(m_names.size()) - kVisibleRows); }

    QBX_UndoListPopup *m_popup;
    QStringList m_names;
    int m_topRow = 0;
    int m_rowHeight = 16;
    int m_highlighted = -1;
    QScrollBar *m_scrollBar = nullptr;
};

class QBX_UndoListPopup : public QWidget
{
    Q_OBJECT
public:
    QBX_UndoListPopup();
    ~QBX_UndoListPopup() override;

    void SetNames(const QStringList &names);
    // Opens the pop-up at the position (the button's bottom-left corner in the owner's
    // coordinates); when it would reach past the right edge of the screen, its right edge is put
    // on the alternative position (the button's bottom-right corner).
    bool Show(QPoint position, QPoint alternative, QWidget *owner, int commandId, bool undo);
    // Reports the choice: row + 1 steps of the command.
    void Notify(int row);

    QString CaptionText() const;
    QBX_UndoListBox &GetList() { return m_list; }
    int GetCommandId() const { return m_commandId; }

Q_SIGNALS:
    void Chosen(int commandId, int row);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_undo = true;
    int m_commandId = 0;
    QStringList m_names;
    int m_listWidth = 0;
    int m_listHeight = 0;
    int m_captionHeight = 0;
    QBX_UndoListBox m_list;
};
