#include "fixtures/fixture_builder.h"
#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "shell/lumiscope_app.h"
#include "views/results_view.h"

#include "pixel_probe.h"
#include "recording_paint_device.h"
#include "temp_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

#include <gtest/gtest.h>

using TempEnvironmentTest = TempEnvironment;

TEST_F(TempEnvironmentTest, UserFoldersPointIntoTheTestsOwnFolder)
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        EXPECT_TRUE(value.startsWith(env().root())) << name;
        EXPECT_TRUE(QDir(value).exists()) << name;
    }
}

TEST(TempEnvironmentRestore, OldValuesComeBackAfterwards)
{
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    {
        ScopedTempEnvironment env;
        EXPECT_NE(qgetenv("XDG_CONFIG_HOME"), before);
    }
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
}

TEST(RecordingPaintDevice, LogsShapesWithPenBrushAndTransform)
{
    RecordingPaintDevice device(200, 100, 96);
    {
        QPainter painter(&device);
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::blue);
        painter.translate(10, 20);
        painter.drawPolygon(QPolygonF({{0, 0}, {10, 0}, {0, 10}}));
        painter.drawLine(QPointF(1, 1), QPointF(5, 5));
        painter.drawText(QPointF(3, 4), "Sigma 1");
    }
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(polygons[0].brush.color(), QColor(Qt::blue));
    EXPECT_EQ(polygons[0].devicePoints().first(), QPointF(10, 20));
    ASSERT_EQ(device.callsOf(PaintCall::Kind::Lines).size(), 1u);
    EXPECT_EQ(device.texts(), QStringList {"Sigma 1"});
    EXPECT_EQ(device.logicalDpiX(), 96);
}

TEST(PixelProbe, FindsColoursAndCounts)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 10, 10), QColor(250, 0, 0));
    }
    EXPECT_TRUE(testsupport::colorsNear(testsupport::colorAt(image, {2, 2}), Qt::red, 8));
    EXPECT_FALSE(testsupport::colorAt(image, {30, 2}).isValid());
    EXPECT_EQ(testsupport::countPixels(image, Qt::white), 100);
    EXPECT_EQ(testsupport::dominantColor(image, QRect(0, 0, 12, 10)), QColor(250, 0, 0));
}

namespace {

// A fixture that leaves what the export tests left: its model's window open after its
// application object went, with the other stages converting on threads of their own.
class LeavesItsModelOpen : public TempEnvironment
{
public:
    void TestBody() override { }
    using TempEnvironment::env;
    using TempEnvironment::SetUp;
    using TempEnvironment::TearDown;

    void OpenAndLeave()
    {
        const fixtures::FixtureResult fx = fixtures::FixtureBuilder()
                                               .rectangle(fixtures::ElementKind::Tri6, 8, 4, 40, 20)
                                               .linearField()
                                               .stages(3)
                                               .write(path("model"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        auto app = std::make_unique<CLumiscopeApp>();
        app->SetCommandLine({fx.modelFile});
        ASSERT_TRUE(app->InitInstance());
        auto *view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        ASSERT_NE(view, nullptr);
        view->grab(); // the first picture lets the other stages convert
    }
};

} // namespace

// What a test leaves running ends before its folders go: nothing writes into them afterwards
// (a settings write would make them again) and nothing of it speaks up in a later test.
TEST(TempEnvironmentEnd, ModelLeftOpenEndsBeforeTheFoldersGo)
{
    QStringList messages;
    const QBX_MessageHandler old
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              messages << text;
              return QMessageBox::Ok;
          });
    const std::size_t documents = QBX_Doc::GetAllDocuments().size();
    QString root;
    {
        LeavesItsModelOpen test;
        test.SetUp();
        root = test.env().root();
        test.OpenAndLeave();
        test.TearDown();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(QBX_Doc::GetAllDocuments().size(), documents);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QBX_SetMessageHandler(old);
}

// The child of a death test started anew ends with exit(), never returning to remove folders:
// it makes no home of its own in the temporary folder (what the test made before the statement it
// makes again, here inside the parent's folder, which goes with it).
TEST(TestMain, DeathTestChildMakesNoHomeOfItsOwn)
{
    QTemporaryDir temp(QDir::tempPath() + "/lumiscope-death-XXXXXX");
    ASSERT_TRUE(temp.isValid());
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    const QStringList homes = QDir(temp.path()).entryList({"lumiscope-test-*"}, QDir::AllEntries);
    EXPECT_TRUE(homes.isEmpty()) << homes.join(' ').toStdString();
}
