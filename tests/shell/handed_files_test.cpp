// Files handed to the program in numbers (on the command line, dropped on the main window, or
// sent by another program) that cannot be opened are told in one message that names the first of
// them and counts the others; a single one says the document's own message, as File Open does,
// and a model the user was asked about is not told again. Many files open in steps between which
// the window lives, each failed open freed at once. A second start whose running copy takes
// nothing names the files it could not hand over.
#include "shell/handed_files.h"
#include "shell/lumiscope_app.h"

#include "document/file_error_question.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/doc.h"
#include "framework/app/doc_template.h"
#include "framework/app/message_box.h"
#include "platform/instance_channel.h"
#include "widgets/file_dialog.h"

#include "said_messages.h"
#include "temp_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr int kFiles = 25;
const QString kProperty = QStringLiteral("Lumiscope 6.0");

// A document that cannot open anything, and says so; counts the ones alive.
class UnopenableDoc : public QBX_Doc
{
public:
    explicit UnopenableDoc(int &alive)
        : m_alive(alive)
    {
        ++m_alive;
    }
    ~UnopenableDoc() override { --m_alive; }
    bool OnOpenDocument(const QString &path) override
    {
        QBX_MessageBox(QStringLiteral("Cannot open %1.").arg(path));
        return false;
    }

private:
    int &m_alive;
};

class HandedFilesTest : public TempEnvironment
{
protected:
    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        TempEnvironment::TearDown();
    }

    CLumiscopeApp &MakeApp(const QStringList &arguments)
    {
        m_app = std::make_unique<CLumiscopeApp>();
        m_app->SetCommandLine(arguments);
        return *m_app;
    }

    // Files that cannot be opened, every other one missing and the others no model at all.
    QStringList Unopenable(int count)
    {
        QDir().mkpath(path("models"));
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString file = path(QStringLiteral("models/m%1.fea").arg(i, 3, 10, QChar('0')));
            if (i % 2 == 1) {
                QFile out(file);
                EXPECT_TRUE(out.open(QIODevice::WriteOnly));
                out.write("not a model\n");
            }
            files.append(file);
        }
        return files;
    }

    // A model file whose results were never computed: the File Error question is asked for it.
    QString ModelWithoutResults(const QString &name)
    {
        if (m_computed.isEmpty()) {
            const auto fx = fixtures::FixtureBuilder()
                                .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                                .linearField()
                                .stages(1)
                                .write(path("computed"));
            EXPECT_TRUE(fx.ok) << fx.error.toStdString();
            m_computed = fx.modelFile;
        }
        QDir().mkpath(path("models"));
        const QString file = path("models/" + name);
        EXPECT_TRUE(QFile::copy(m_computed, file));
        return file;
    }

    // The private folders of the documents alive.
    int DocumentFolders() const
    {
        int folders = 0;
        QDirIterator it(env().root(), {"doc-*"}, QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++folders;
        }
        return folders;
    }

    // Waits for a first message and then as long again as the program waits for more files.
    static void WaitForMessages(const testsupport::SaidMessages &messages)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.said.isEmpty(); }, 30000));
        QTest::qWait(int(2 * CHandedFiles::kQuietTime.count()));
    }

    std::unique_ptr<CLumiscopeApp> m_app;
    QString m_computed;
};

TEST_F(HandedFilesTest, ManyFilesThatCannotBeOpenedAreToldInOneMessage)
{
    struct Case
    {
        const char *how;
        std::function<void(const QStringList &)> hand;
    };
    const Case cases[] = {
        {"on the command line",
         [this](const QStringList &files) { EXPECT_TRUE(MakeApp(files).InitInstance()); }},
        {"dropped on the main window",
         [this](const QStringList &files) {
             ASSERT_TRUE(MakeApp({}).InitInstance());
             QList<QUrl> urls;
             for (const QString &file : files)
                 urls.append(QUrl::fromLocalFile(file));
             m_app->OnDropFiles(urls);
         }},
        {"sent by another program",
         [this](const QStringList &files) {
             ASSERT_TRUE(MakeApp({}).InitInstance());
             for (const QString &file : files)
                 EXPECT_TRUE(m_app->OnDDECommand("[open(\"" + file + "\")]"));
         }},
    };
    const QStringList files = Unopenable(kFiles);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::SaidMessages messages;
        c.hand(files);
        WaitForMessages(messages);
        ASSERT_EQ(messages.said.size(), 1) << messages.said.join("\n---\n").toStdString();
        const QStringList lines = messages.said.front().split('\n');
        ASSERT_EQ(lines.size(), 2 + CHandedFiles::kNamedFailures + 1)
            << lines.join('\n').toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("%1 files could not be opened:").arg(kFiles));
        // The first files, each with the document's reason: a missing file and a file that is
        // no model.
        for (int i = 0; i < CHandedFiles::kNamedFailures; ++i)
            EXPECT_TRUE(lines[2 + i].startsWith("Unable to open input file: " + files[i] + " - "))
                << lines[2 + i].toStdString();
        EXPECT_TRUE(lines[3].contains("(\"stages:\")")) << lines[3].toStdString();
        EXPECT_EQ(lines.back(),
                  QStringLiteral("and %1 more.").arg(kFiles - CHandedFiles::kNamedFailures));
        EXPECT_TRUE(m_app->GetMdiArea()->subWindowList().isEmpty());
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A single file handed over says what it says when chosen in File Open, and says it alone.
TEST_F(HandedFilesTest, OneFileThatCannotBeOpenedSaysTheDocumentsOwnMessage)
{
    const QString missing = Unopenable(1).front();
    ASSERT_TRUE(MakeApp({}).InitInstance());
    QStringList fromMenu;
    {
        testsupport::SaidMessages messages;
        const CKSFileDialog::Runner old
            = CKSFileDialog::SetRunner([&](CKSFileDialog &, QStringList &chosen) {
                  chosen = {missing};
                  return true;
              });
        m_app->onCommand(CLumiscopeApp::kFileOpen);
        CKSFileDialog::SetRunner(old);
        fromMenu = messages.said;
    }
    ASSERT_EQ(fromMenu.size(), 1);
    EXPECT_TRUE(fromMenu.front().startsWith("Unable to open input file: " + missing + "\n"))
        << fromMenu.front().toStdString();

    testsupport::SaidMessages messages;
    EXPECT_TRUE(m_app->OnDDECommand("[open(\"" + missing + "\")]"));
    WaitForMessages(messages);
    EXPECT_EQ(messages.said, fromMenu);
}

// A model without usable results asks the File Error question when it is handed over, as it does
// when chosen in File Open; whatever the answer, it is not told again among the files that could
// not be opened.
TEST_F(HandedFilesTest, ModelAskedAboutIsNotToldAgainAmongTheFailures)
{
    // The compute engine and the modeller run: the answers hand the model to them.
    platform::InstanceServer engine;
    platform::InstanceServer modeller;
    ASSERT_TRUE(engine.listen("kernrun 6.0"));
    ASSERT_TRUE(modeller.listen("Vexelo_6"));
    QSignalSpy toEngine(&engine, &platform::InstanceServer::commandReceived);
    QSignalSpy toModeller(&modeller, &platform::InstanceServer::commandReceived);
    const QString withoutResults = ModelWithoutResults("without results.fea");
    const QStringList unopenable = Unopenable(3);
    const QStringList handed = {unopenable[0], withoutResults, unopenable[1], unopenable[2]};
    ASSERT_TRUE(MakeApp({}).InitInstance());

    struct Case
    {
        const char *answer;
        int code;
        int toEngine;
        int toModeller;
    };
    const Case cases[] = {
        {"Run Compute", FileErrorAnswer::kRunCompute, 1, 0},
        {"Open Modeler", FileErrorAnswer::kOpenModeler, 1, 1},
        {"Cancel", FileErrorAnswer::kCancel, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        int asked = 0;
        const FileErrorHandler old = SetFileErrorHandler([&](const QString &) {
            ++asked;
            return c.code;
        });
        testsupport::SaidMessages messages;
        for (const QString &file : handed)
            ASSERT_TRUE(
                platform::SendToRunningInstance(kProperty, platform::MakeOpenCommand(file)));
        WaitForMessages(messages);
        SetFileErrorHandler(old);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(messages.said.size(), 1) << messages.said.join("\n---\n").toStdString();
        const QString &said = messages.said.front();
        EXPECT_TRUE(said.startsWith("3 files could not be opened:\n\n")) << said.toStdString();
        EXPECT_FALSE(said.contains("without results")) << said.toStdString();
        EXPECT_EQ(toEngine.count(), c.toEngine);
        EXPECT_EQ(toModeller.count(), c.toModeller);
    }
}

// Files handed over in numbers open a step at a time, and the event loop turns between the steps:
// the window repaints and takes the user's input while the rest wait. Each open that fails is gone,
// with its private folder, before the next one starts.
TEST_F(HandedFilesTest, ManyFilesOpenInStepsBetweenWhichTheWindowLives)
{
    constexpr int kModels = 12;
    QStringList files;
    for (int i = 0; i < kModels; ++i)
        files.append(ModelWithoutResults(QStringLiteral("model %1.fea").arg(i)));
    ASSERT_TRUE(MakeApp({}).InitInstance());
    // Each turn of the event loop fires the timer.
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(0);
    // Each open takes longer than a step: the question about its results is read and answered.
    std::vector<int> turnsAtQuestion;
    std::vector<int> foldersAtQuestion;
    const FileErrorHandler old = SetFileErrorHandler([&](const QString &) {
        turnsAtQuestion.push_back(turns);
        foldersAtQuestion.push_back(DocumentFolders());
        std::this_thread::sleep_for(CHandedFiles::kStepTime + 5ms);
        return FileErrorAnswer::kCancel;
    });
    testsupport::SaidMessages messages;
    for (const QString &file : files)
        ASSERT_TRUE(platform::SendToRunningInstance(kProperty, platform::MakeOpenCommand(file)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(turnsAtQuestion.size()) == kModels; }, 60000));
    QTest::qWait(int(2 * CHandedFiles::kQuietTime.count()));
    SetFileErrorHandler(old);

    ASSERT_EQ(int(turnsAtQuestion.size()), kModels);
    for (int i = 1; i < kModels; ++i)
        EXPECT_GT(turnsAtQuestion[size_t(i)], turnsAtQuestion[size_t(i - 1)]) << i;
    EXPECT_EQ(foldersAtQuestion, std::vector<int>(kModels, 1));
    EXPECT_EQ(DocumentFolders(), 0);
    EXPECT_TRUE(messages.said.isEmpty()) << messages.said.join("\n---\n").toStdString();
}

// Files that fail one after the other within a step do not pile up: each document that could
// not open is freed before the next file opens.
TEST_F(HandedFilesTest, EachFailedOpenIsFreedBeforeTheNextFileOpens)
{
    constexpr int kHanded = 2000;
    QStringList files;
    for (int i = 0; i < kHanded; ++i)
        files.append(path(QStringLiteral("models/m%1.fea").arg(i)));
    CLumiscopeApp &app = MakeApp(files);
    int alive = 0;
    int mostAlive = 0;
    int made = 0;
    app.GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([&] {
        ++made;
        auto *document = new UnopenableDoc(alive);
        mostAlive = std::max(mostAlive, alive);
        return document;
    });
    testsupport::SaidMessages messages;
    ASSERT_TRUE(app.InitInstance());
    WaitForMessages(messages);
    EXPECT_EQ(made, kHanded);
    EXPECT_EQ(mostAlive, 1);
    EXPECT_EQ(alive, 0);
    ASSERT_EQ(messages.said.size(), 1);
    EXPECT_TRUE(messages.said.front().startsWith(
        QStringLiteral("%1 files could not be opened:\n\nCannot open %2.\n")
            .arg(kHanded)
            .arg(files[0])))
        << messages.said.front().toStdString();
}

// A running copy of the program whose event loop stands still until it is released: its
// listener lives in a thread of its own, which waits.
class StandingCopy
{
public:
    StandingCopy()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_listener = std::make_unique<platform::InstanceServer>();
                m_listening = m_listener->listen(kProperty);
                QObject::connect(m_listener.get(), &platform::InstanceServer::commandReceived,
                                 [this] { ++received; });
            },
            Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(&m_context, [this] { m_release.acquire(); });
    }
    ~StandingCopy()
    {
        Release();
        QMetaObject::invokeMethod(
            &m_context, [this] { m_listener.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool IsListening() const { return m_listening; }
    void Release()
    {
        if (!std::exchange(m_released, true))
            m_release.release();
    }
    // Waits until the copy's event loop has turned after its release.
    void WaitForATurn()
    {
        QMetaObject::invokeMethod(
            &m_context, [] {}, Qt::BlockingQueuedConnection);
    }

    std::atomic<int> received {0};

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<platform::InstanceServer> m_listener;
    bool m_listening = false;
    QSemaphore m_release;
    bool m_released = false;
};

// A second start whose running copy takes none of its files for the whole patience (the copy
// stands still) names the files it did not hand over and ends; the copy, moving again, does not
// open them behind the user's back.
TEST_F(HandedFilesTest, SecondStartNamesTheFilesACopyStandingStillDidNotTake)
{
    StandingCopy running;
    ASSERT_TRUE(running.IsListening());
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files.append(path(QStringLiteral("models/m%1.fea").arg(i)));
    testsupport::SaidMessages messages;
    CLumiscopeApp &second = MakeApp(files);
    second.SetHandOverPatience(1s);
    EXPECT_FALSE(second.InitInstance());
    EXPECT_TRUE(second.HandedToRunningInstance());
    QStringList expected = {"The running copy of Lumiscope has not answered for 1 second: it may "
                            "be busy. These 12 files were not handed over to it:",
                            ""};
    expected += files.mid(0, CHandedFiles::kNamedFailures);
    expected << "and 2 more."
             << ""
             << "Open them there once it answers again.";
    ASSERT_EQ(messages.said.size(), 1);
    EXPECT_EQ(messages.said.front().split('\n'), expected);
    running.Release();
    for (int turn = 0; turn < 10; ++turn) {
        running.WaitForATurn();
        QTest::qWait(20);
    }
    EXPECT_EQ(running.received, 0);
}

// Files that keep coming while the queue is full are not kept: they are told as failures.
TEST_F(HandedFilesTest, FilesBeyondTheQueuesBoundAreToldAndNotKept)
{
    int opened = 0;
    CHandedFiles files([&](const QString &) {
        ++opened;
        return true;
    });
    testsupport::SaidMessages messages;
    {
        const CHandedFiles::Hold busy(files);
        for (int i = 0; i < CHandedFiles::kMaxWaitingFiles + 3; ++i)
            files.Add(QStringLiteral("/m/%1.fea").arg(i));
        files.OpenWaiting();
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(files.WaitingCount(), CHandedFiles::kMaxWaitingFiles);
    }
    // They open in steps between which the event loop turns.
    files.OpenWaiting();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == CHandedFiles::kMaxWaitingFiles; }, 60000));
    EXPECT_EQ(opened, CHandedFiles::kMaxWaitingFiles);
    WaitForMessages(messages);
    ASSERT_EQ(messages.said.size(), 1);
    EXPECT_TRUE(messages.said.front().startsWith("3 files could not be opened:\n\n/m/65536.fea: "
                                                 "Too many files are waiting to be opened.\n"))
        << messages.said.front().toStdString();
}

TEST(HandedFilesReport, ShortReasonsAreShownAndLongOnesLeftOut)
{
    const QString longReason(CHandedFiles::kShortReason + 1, 'x');
    const std::vector<CHandedFiles::Failure> failures = {
        {"/m/a.fea", {"Unable to open input file: /m/a.fea\r\nThe file is empty."}},
        {"/m/b.fea", {"The model could not be read (code 3)."}},
        {"/m/c.fea", {longReason}},
        {"/m/d.fea", {}},
        {"/m/e.fea", {"First.", "Second\nand third."}},
    };
    EXPECT_EQ(CHandedFiles::FailureReport(failures, 7),
              "7 files could not be opened:\n\n"
              "Unable to open input file: /m/a.fea - The file is empty.\n"
              "/m/b.fea: The model could not be read (code 3).\n"
              "/m/c.fea\n"
              "/m/d.fea\n"
              "/m/e.fea: First. - Second - and third.\n"
              "and 2 more.");
}

} // namespace
