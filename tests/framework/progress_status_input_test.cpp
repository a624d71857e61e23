// The input a status-bar progress lets through while its work turns the event loop: a message box
// that opens meanwhile takes the user's answer (Esc closes the box, not the work), the Cancel of
// a progress begun inside another works, and everything else waits for the work.
#include "framework/app/app.h"
#include "framework/app/progress_bar.h"
#include "framework/app/progress_status.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// More reports than any of the tests' work needs: a work that gets there was never cancelled.
constexpr int kReportLimit = 400;

class ProgressInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock moves a second at each look: the bar and its Cancel button show at once.
        m_oldClock
            = CStatusBarProgress::SetClock([t = std::uint32_t(0)]() mutable { return t += 1000; });
        m_app.SetMainWindow(&main);
        main.resize(800, 600);
        other = new QPushButton(QStringLiteral("Something else"), &main);
        main.setCentralWidget(other);
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
        main.statusBar()->showMessage(QStringLiteral("Ready"));
        main.show();
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
    }
    void TearDown() override { CStatusBarProgress::SetClock(m_oldClock); }

    // Reports a growing fraction, each report turning the event loop, until the work is
    // cancelled; the number of reports made.
    static int Work(CStatusBarProgress &progress)
    {
        int reports = 0;
        while (reports < kReportLimit && progress.Report(std::min(0.99, (reports + 1) / 100.0)))
            ++reports;
        return reports;
    }

    // The Cancel button of the progress begun last.
    QToolButton *NewestCancelButton() const
    {
        const QList<QToolButton *> buttons = main.statusBar()->findChildren<QToolButton *>(
            QString::fromLatin1(CStatusBarProgress::kCancelButtonName));
        return buttons.isEmpty() ? nullptr : buttons.back();
    }

    // Clicks the newest Cancel button at the next turn of the event loop (inside a report).
    void ClickCancelSoon()
    {
        QTimer::singleShot(0, &main, [this] {
            QToolButton *cancel = NewestCancelButton();
            ASSERT_NE(cancel, nullptr);
            ASSERT_TRUE(cancel->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
    }

    QMainWindow main;
    QPushButton *other = nullptr;
    int otherClicks = 0;

private:
    QBX_App m_app;
    CProgressReporter::Clock m_oldClock;
};

TEST_F(ProgressInputTest, ABoxOpenedDuringTheWorkTakesTheUsersAnswerAndCancelWorksAfterIt)
{
    struct Case
    {
        const char *what;
        std::function<void(QMessageBox &)> answer;
    };
    const Case cases[] = {
        {"OK clicked",
         [](QMessageBox &box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }},
        {"Enter", [](QMessageBox &box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); }},
        {"Esc", [](QMessageBox &box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); }},
        // What the window manager does for Alt+F4 or the title bar's close button.
        {"window closed", [](QMessageBox &box) { box.windowHandle()->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        otherClicks = 0;
        CStatusBarProgress progress(QStringLiteral("Working..."), true);
        int result = -1;
        bool deaf = false;
        bool cancelledByTheBox = false;
        bool boxGone = false;
        // A message of something that came meanwhile, shown from inside a report.
        QTimer::singleShot(0, &main, [&] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Lumiscope"),
                            QStringLiteral("Something came meanwhile."), QMessageBox::Ok, &main);
            QTimer::singleShot(0, &box, [&] {
                c.answer(box);
                if (box.isVisible()) {
                    deaf = true;
                    box.hide();
                }
            });
            result = box.exec();
            cancelledByTheBox = progress.IsCancelled();
            boxGone = true;
            // The work goes on: a click elsewhere waits for it, the Cancel button stops it.
            QTimer::singleShot(0, other, [this] { QTest::mouseClick(other, Qt::LeftButton); });
            ClickCancelSoon();
        });
        const int reports = Work(progress);
        EXPECT_TRUE(boxGone);
        EXPECT_FALSE(deaf);
        EXPECT_EQ(result, QMessageBox::Ok);
        EXPECT_FALSE(cancelledByTheBox);
        EXPECT_TRUE(progress.IsCancelled());
        EXPECT_LT(reports, kReportLimit);
        EXPECT_EQ(otherClicks, 0);
    }
}

// An open's progress begun while a command's progress turns the event loop: its Cancel button
// stops the open, and the command's own Cancel works again once the open has ended.
TEST_F(ProgressInputTest, AProgressBegunInsideAnothersTakesItsOwnCancel)
{
    CStatusBarProgress outer(QStringLiteral("Querying All Nodes..."), true);
    int innerReports = -1;
    bool innerCancelled = false;
    bool outerCancelledByTheInner = false;
    QTimer::singleShot(0, &main, [&] {
        CStatusBarProgress inner(QStringLiteral("Reading File..."), true);
        ClickCancelSoon();
        innerReports = Work(inner);
        innerCancelled = inner.IsCancelled();
        outerCancelledByTheInner = outer.IsCancelled();
    });
    // The Cancel button of the command is clicked once the open has ended.
    bool clickScheduled = false;
    int outerReports = 0;
    while (outerReports < kReportLimit
           && outer.Report(std::min(0.99, (outerReports + 1) / 100.0))) {
        ++outerReports;
        if (innerReports >= 0 && !clickScheduled) {
            clickScheduled = true;
            ClickCancelSoon();
        }
    }
    EXPECT_TRUE(innerCancelled);
    EXPECT_LT(innerReports, kReportLimit);
    EXPECT_FALSE(outerCancelledByTheInner);
    EXPECT_TRUE(outer.IsCancelled());
    EXPECT_LT(outerReports, kReportLimit);
}

} // namespace
