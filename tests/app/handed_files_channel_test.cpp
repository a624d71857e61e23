// The running program handed a few hundred files that cannot be opened over its single-instance
// channel, as a second start of "lumiscope *.fea" in a folder of missing and broken models hands
// them over: its message boxes open one at a time, never one inside the event loop of another,
// and the message names the files. A path holding a NUL opens nothing.
#include "shell/lumiscope_app.h"

#include "framework/app/doc.h"
#include "framework/app/doc_template.h"
#include "framework/app/message_box.h"
#include "platform/instance_channel.h"

#include "temp_environment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QString kProperty = QStringLiteral("Lumiscope 6.0");
constexpr int kFiles = 300;

// Answers the program's message boxes as a person would, the one in front first, and notes how
// many dialogs were open at once at most and what the boxes said.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(5);
    }

    int mostOpenAtOnce = 0;
    QStringList said;

    // How many files the boxes so far have said could not be opened.
    int FilesTold() const
    {
        static const QRegularExpression count(QStringLiteral("^(\\d+) files could not be opened"));
        int files = 0;
        for (const QString &text : said) {
            const QRegularExpressionMatch match = count.match(text);
            files += match.hasMatch() ? match.captured(1).toInt() : 1;
        }
        return files;
    }

private:
    void look()
    {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<QDialog *>(widget) && widget->isVisible();
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said.append(box->text());
            box->done(QMessageBox::Ok);
        }
    }

    QTimer m_timer;
};

// A document that records the files it was asked to open, and opens each.
class RecordingDoc : public QBX_Doc
{
public:
    explicit RecordingDoc(QStringList &opened)
        : m_opened(opened)
    {
    }
    bool OnOpenDocument(const QString &path) override
    {
        m_opened.append(path);
        return true;
    }

private:
    QStringList &m_opened;
};

class HandedFilesChannelTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The boxes are shown, as to a person: the answerer answers them.
        m_testHandler = QBX_SetMessageHandler({});
    }
    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        QBX_SetMessageHandler(m_testHandler);
        TempEnvironment::TearDown();
    }

    CLumiscopeApp &StartApp()
    {
        m_app = std::make_unique<CLumiscopeApp>();
        m_app->SetCommandLine({});
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }

    std::unique_ptr<CLumiscopeApp> m_app;
    QBX_MessageHandler m_testHandler;
};

TEST_F(HandedFilesChannelTest, HundredsOfFilesThatCannotBeOpenedShowOneBoxAtATime)
{
    QDir().mkpath(path("models"));
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        files.append(path(QStringLiteral("models/m%1.fea").arg(i, 3, 10, QChar('0'))));
        // Every other file is there but no model.
        if (i % 2 == 1) {
            QFile broken(files.back());
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a model\n");
        }
    }
    CLumiscopeApp &app = StartApp();
    BoxAnswerer answerer;

    // Another process hands the files over one by one, as a second start does.
    std::atomic<int> sent {0};
    std::atomic<bool> done {false};
    std::thread sender([&] {
        for (const QString &file : files)
            sent += platform::SendToRunningInstance(kProperty, platform::MakeOpenCommand(file),
                                                    10000);
        done = true;
    });
    const bool told
        = QTest::qWaitFor([&] { return done && answerer.FilesTold() >= kFiles; }, 60000);
    sender.join();
    ASSERT_TRUE(told) << answerer.FilesTold() << " files told";
    EXPECT_EQ(sent, kFiles);
    QTest::qWait(500);

    EXPECT_EQ(answerer.mostOpenAtOnce, 1);
    // One box tells them, or a few one after the other where the sender paused: not one a file.
    EXPECT_EQ(answerer.FilesTold(), kFiles);
    EXPECT_LE(answerer.said.size(), 10);
    ASSERT_FALSE(answerer.said.isEmpty());
    const QString &first = answerer.said.front();
    EXPECT_TRUE(first.contains(files.front())) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression("\nand \\d+ more\\.$"))) << first.toStdString();
    EXPECT_TRUE(app.GetMdiArea()->subWindowList().isEmpty());
    EXPECT_NE(app.GetMainFrame(), nullptr);
}

// A path cut at a NUL would name another file: the command is refused whole, and the next
// command is still taken.
TEST_F(HandedFilesChannelTest, PathHoldingANulOpensNothing)
{
    const QString model = path("models/model.fea");
    const QString other = path("models/other.fea");
    CLumiscopeApp &app = StartApp();
    QStringList opened;
    app.GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([&] {
        return new RecordingDoc(opened);
    });
    BoxAnswerer answerer;
    ASSERT_TRUE(platform::SendToRunningInstance(
        kProperty, platform::MakeOpenCommand(model + QChar(0) + QStringLiteral("/../x.fea"))));
    ASSERT_TRUE(platform::SendToRunningInstance(kProperty, platform::MakeOpenCommand(other)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 30000));
    QTest::qWait(100);
    EXPECT_EQ(opened, QStringList({other}));
    EXPECT_TRUE(answerer.said.isEmpty()) << answerer.said.join('\n').toStdString();
}

} // namespace
