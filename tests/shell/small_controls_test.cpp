// The small controls of the dialogs: the list with a tip per cell, the picture with transparent
// magenta, and the value bins of the histograms.
#include "shell/tip_list_ctrl.h"
#include "shell/value_binner.h"
#include "widgets/picture_static.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ValueBinner, CountsValuesIntoEqualBinsWithTheMaximumInTheLast)
{
    CValueBinner binner;
    binner.SetBinCount(5);
    binner.SetRange(0, 10);
    const std::pair<double, int> cases[] = {
        {0, 0}, {1.99, 0}, {2, 1}, {9.999, 4}, {10, 4}, {10.5, -2}, {-0.1, -1}, {std::nan(""), -1},
    };
    for (const auto &[value, bin] : cases)
        EXPECT_EQ(binner.GetBin(value), bin) << value;
}

TEST(ValueBinner, AValueJustBelowTheMaximumStaysInTheLastBin)
{
    CValueBinner binner;
    binner.SetBinCount(3);
    binner.SetRange(0, 0.1);
    // (x - minimum) / ((maximum - minimum) / 3) rounds up to 3 here.
    EXPECT_EQ(binner.GetBin(std::nextafter(0.1, 0.0)), 2);
    // Without bins or range nothing is counted.
    CValueBinner empty;
    EXPECT_EQ(empty.GetBin(0), CValueBinner::kBelow);
}

class TipListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.setColumnCount(4);
        for (int row = 0; row < 4; ++row) {
            auto *item = new QTreeWidgetItem(&list);
            for (int column = 0; column < 4; ++column)
                item->setText(column, QStringLiteral("cell %1 %2").arg(row).arg(column));
        }
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        list.topLevelItem(0)->setIcon(3, QIcon(icon));
        list.resize(600, 200);
        list.show();
    }
    // A point on the cell's text and one on its icon, in viewport coordinates.
    QPoint TextOf(int row, int column) const
    {
        const QRect cell = list.visualItemRect(list.topLevelItem(row));
        const int left = list.header()->sectionViewportPosition(column);
        return QPoint(left + list.header()->sectionSize(column) - 20, cell.center().y());
    }
    QPoint IconOf(int row, int column) const
    {
        const QRect cell = list.visualItemRect(list.topLevelItem(row));
        const int left = list.header()->sectionViewportPosition(column);
        return QPoint(left + 8, cell.center().y());
    }

    CTipListCtrl list;
};

TEST_F(TipListTest, ATipShowsOverItsCellsTextButNotItsIcon)
{
    EXPECT_TRUE(list.SetCellTip(0, 3, QStringLiteral("the page number")));
    EXPECT_EQ(list.TipAt(TextOf(0, 3)), "the page number");
    EXPECT_EQ(list.TipAt(IconOf(0, 3)), QString());
    EXPECT_EQ(list.TipAt(TextOf(0, 2)), QString());
    EXPECT_EQ(list.TipAt(TextOf(1, 3)), QString());
}

TEST_F(TipListTest, TipsGoWithTheirRowsAndAreCutTo80Characters)
{
    list.SetCellTip(2, 0, QStringLiteral("a"));
    list.SetCellTip(2, 1, QString(100, QLatin1Char('x')));
    list.SetCellTip(1, 1, QStringLiteral("b"));
    EXPECT_EQ(list.TipAt(TextOf(2, 1)).size(), 80);
    EXPECT_TRUE(list.DeleteItem(2));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list.GetCellTip(2, column), QString()) << column;
    EXPECT_EQ(list.GetCellTip(1, 1), "b");
    EXPECT_FALSE(list.DeleteItem(7));

    EXPECT_TRUE(list.DeleteAllItems());
    auto *item = new QTreeWidgetItem(&list);
    item->setText(1, QStringLiteral("new"));
    EXPECT_EQ(list.GetCellTip(1, 1), QString());
    EXPECT_EQ(list.TipAt(TextOf(0, 1)), QString());
}

TEST(PictureStatic, MagentaLetsTheBackgroundShowThrough)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    picture.setPixelColor(0, 0, QColor(255, 0, 255));
    picture.setPixelColor(7, 7, QColor(255, 0, 255));

    QWidget dialog;
    dialog.setAutoFillBackground(true);
    QPalette colours = dialog.palette();
    colours.setColor(QPalette::Window, QColor(10, 200, 10));
    dialog.setPalette(colours);
    dialog.resize(20, 20);
    CPictureStatic label(&dialog);
    label.SetPicture(picture);
    label.resize(8, 8);
    const QImage shown = dialog.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 200, 10));
    EXPECT_EQ(shown.pixelColor(7, 7), QColor(10, 200, 10));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(0, 0, 255));
}

} // namespace
