/*
 * Tests `QBX_UndoListPopup`, the drop-down list that lets the user pick how many undo or redo
 * steps to take. The fixture opens a popup filled with numbered action names next to a button span
 * on an owner widget. The tests then check the caption, the list box's row layout, scrolling, and
 * highlighting by mouse. They also check that the `Chosen` signal reports the command id and row
 * on Enter, and nothing on Escape.
 */
#include "framework/app/undo_list_popup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns names "Action 1" to "Action N".
QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("Action %1").arg(i + 1);
    return list;
}

class UndoListPopupTest : public ::testing::Test
{
protected:
    // The popup is held through a `QPointer`, which becomes null once the popup deletes itself
    // after a choice. The command id passed to `Show` comes back unchanged in `Chosen`.
    QBX_UndoListPopup *open(int count, bool undo = true)
    {
        popup = new QBX_UndoListPopup;
        popup->SetNames(names(count));
        EXPECT_TRUE(
            popup->Show(QPoint(10, 10), QPoint(40, 10), &owner, undo ? 57643 : 57644, undo));
        return popup;
    }
    void TearDown() override
    {
        // Only a popup that is still alive is closed, because after a choice the pointer is
        // already null.
        if (popup)
            popup->close();
    }

    QWidget owner;
    QPointer<QBX_UndoListPopup> popup;
};

TEST_F(UndoListPopupTest, CaptionCountsTheHighlightedActions)
{
    open(10);
    // Selecting row 2 highlights rows 0 to 2, so three actions are counted. One action uses the
    // singular word.
    EXPECT_EQ(popup->CaptionText(), "Undo 1 Action");
    popup->GetList().SetSelection(2);
    EXPECT_EQ(popup->CaptionText(), "Undo 3 Actions");
    popup->close();
    open(4, false);
    EXPECT_EQ(popup->CaptionText(), "Redo 1 Action");
}

TEST_F(UndoListPopupTest, FewNamesKeepSixRowsAndNoScrollBar)
{
    open(4);
    QBX_UndoListBox &list = popup->GetList();
    // With only four names, the list still keeps six rows of height, less one pixel. It shows no
    // scroll bar, and row 5 hits nothing.
    EXPECT_EQ(list.height() + 1, 6 * list.GetRowHeight());
    EXPECT_EQ(list.GetScrollBar(), nullptr);
    EXPECT_EQ(list.HitTest(5 * list.GetRowHeight()), -1);
}

TEST_F(UndoListPopupTest, ScrollingDownHighlightsTheLastVisibleRow)
{
    open(10);
    QBX_UndoListBox &list = popup->GetList();
    ASSERT_NE(list.GetScrollBar(), nullptr);
    // With 10 names and 6 visible rows, one line down puts row 1 on top and highlights row 6, the
    // last visible row. Bottom puts row 10 - 6 = 4 on top, a page down from there stays at 4, and
    // a line up highlights the new top row, 3.
    list.ScrollBy(QBX_UndoListBox::Scroll::LineDown);
    EXPECT_EQ(list.GetTopRow(), 1);
    EXPECT_EQ(list.GetHighlightedRow(), 6);
    list.ScrollBy(QBX_UndoListBox::Scroll::Bottom);
    EXPECT_EQ(list.GetTopRow(), 4);
    list.ScrollBy(QBX_UndoListBox::Scroll::PageDown);
    EXPECT_EQ(list.GetTopRow(), 4);
    list.ScrollBy(QBX_UndoListBox::Scroll::LineUp);
    EXPECT_EQ(list.GetHighlightedRow(), 3);
}

TEST_F(UndoListPopupTest, EnterReportsTheRowAndEscapeReportsNothing)
{
    open(10);
    QSignalSpy chosen(popup.data(), &QBX_UndoListPopup::Chosen);
    popup->GetList().SetSelection(2);
    QTest::keyClick(&popup->GetList(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 57643);
    EXPECT_EQ(chosen[0][1].toInt(), 2);
    // The popup deletes itself after the choice through a deferred delete, which only runs once
    // posted events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());

    open(10);
    QSignalSpy none(popup.data(), &QBX_UndoListPopup::Chosen);
    QTest::keyClick(&popup->GetList(), Qt::Key_Escape);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(UndoListPopupTest, MouseHighlightsDownToThePointer)
{
    open(10);
    QBX_UndoListBox &list = popup->GetList();
    // Two different rows: a move to the point the pointer already rests on (where an earlier
    // test in this process left it) sends no event.
    QTest::mouseMove(&list, QPoint(5, list.GetRowHeight() * 1 + 2));
    EXPECT_EQ(list.GetHighlightedRow(), 1);
    QTest::mouseMove(&list, QPoint(5, list.GetRowHeight() * 3 + 2));
    EXPECT_EQ(list.GetHighlightedRow(), 3);
}

} // namespace

namespace {

TEST_F(UndoListPopupTest, NearTheRightEdgeThePopupIsRightAlignedWithTheButton)
{
    // The owner fills the screen's available area, so that a button near its right edge is also
    // near the screen's edge.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    owner.setGeometry(work);
    owner.show();
    popup = new QBX_UndoListPopup;
    popup->SetNames(names(3));
    const QPoint buttonLeft(work.width() - 20, 30), buttonRight(work.width() - 2, 30);
    ASSERT_TRUE(popup->Show(buttonLeft, buttonRight, &owner, 57643, true));
    // Near the edge, the popup's right side lines up with the button's right end in global
    // coordinates. Away from the edge, the popup's top-left corner sits at the button's left end.
    EXPECT_EQ(popup->geometry().right(), owner.mapToGlobal(buttonRight).x());

    popup->close();
    popup = new QBX_UndoListPopup;
    popup->SetNames(names(3));
    ASSERT_TRUE(popup->Show(QPoint(10, 30), QPoint(30, 30), &owner, 57643, true));
    EXPECT_EQ(popup->geometry().topLeft(), owner.mapToGlobal(QPoint(10, 30)));
}

} // namespace
