// A model file deleted or moved away while its window shows it, as a careless user (or another
// program) does: when the main window is next activated the user is told once, naming the file,
// and the window stays with everything the open read.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

TEST_F(MainRoadTest, AModelFileDeletedOrMovedAwayIsNamedOnceAndItsWindowStays)
{
    struct Case
    {
        const char *what;
        bool archive;
        // Takes the opened file away; the folder of the model's files is given.
        std::function<void(const QString &opened, const QString &folder)> takeAway;
    };
    const Case cases[] = {
        {"model file deleted", false,
         [](const QString &opened, const QString &) { ASSERT_TRUE(QFile::remove(opened)); }},
        {"model file moved", false,
         [](const QString &opened, const QString &folder) {
             ASSERT_TRUE(QFile::rename(opened, folder + "/elsewhere.fea"));
         }},
        {"folder moved", false,
         [](const QString &, const QString &folder) {
             ASSERT_TRUE(QDir().rename(folder, folder + "-moved"));
         }},
        {"archive deleted", true,
         [](const QString &opened, const QString &) { ASSERT_TRUE(QFile::remove(opened)); }},
    };
    StartApp();
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QStringLiteral("case%1").arg(++run));
        const auto fx
            = SmallTunnel(c.archive ? KirschTunnel(600).archive() : KirschTunnel(600), folder);
        const QString opened = c.archive ? fx.archiveFile : fx.modelFile;
        messages.clear();
        fileErrors.clear();
        QPointer<CLumiscopeDoc> doc = OpenThroughFileOpen(opened);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        // Every stage converted: the results read from here on are the program's own copies.
        for (int stage = 1; stage <= kStages; ++stage)
            ASSERT_TRUE(doc->EnsureStageCached(stage, ResultFamily::Stress));
        ASSERT_EQ(FrameCount(), 1);
        ASSERT_TRUE(Said().isEmpty()) << Said().toStdString();

        c.takeAway(opened, QFileInfo(opened).absolutePath());
        // The user switches to another program and back, twice.
        for (int i = 0; i < 2; ++i) {
            QApplication::setActiveWindow(nullptr);
            ActivateMainWindow();
        }
        ASSERT_EQ(messages.size(), 1) << Said().toStdString();
        EXPECT_EQ(messages[0],
                  QStringLiteral("The model file %1 is no longer there: it was "
                                 "deleted or moved since it was opened.\n\nThe window "
                                 "goes on showing the model and its results as they "
                                 "were opened.")
                      .arg(QDir::toNativeSeparators(opened)));
        ASSERT_FALSE(doc.isNull());
        EXPECT_FALSE(doc->IsClosing());
        EXPECT_EQ(FrameCount(), 1);
        // What the open read is still shown: another stage, with nothing more said.
        EXPECT_TRUE(ChooseStage(2));
        EXPECT_EQ(messages.size(), 1) << Said().toStdString();
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
