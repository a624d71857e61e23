/*
 * Tests the hand-over of open commands from a new start of the program to a copy that is already
 * running, the private folder that holds the socket, and the launch of a sibling program.
 * MakeOpenCommand builds the command text and ParseOpenCommand reads it back. On the socket, each
 * command is framed by a 4-byte big-endian length, which these tests build by hand. InstanceServer
 * listens under a name and emits commandReceived once for each whole command, and
 * SendToRunningInstance connects to InstanceSocketPath for that name. Without XDG_RUNTIME_DIR the
 * socket folder falls back under the temp path, and SetOwnUserIdForTesting makes the checks treat
 * the process as another user until it is reset to nullopt.
 */
#include "platform/instance_channel.h"
#include "platform/private_folder.h"
#include "platform/sibling_program.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path with every character that could break quoting or the command's own closing.
const QString kAwkwardPath = QStringLiteral("/tmp/my models/a \"quoted\" name \")] (1).fea");

} // namespace

TEST(OpenCommand, RoundTripsAnyPath)
{
    // The four paths are a plain one, one with quotes and closing brackets, an empty one and a
    // non-ASCII one; each must come back unchanged from its own command.
    for (const QString &path : {QString("/m/tunnel.fea"), kAwkwardPath, QString(""),
                                QString::fromUtf8("/m/Übung ü.fez")}) {
        const auto parsed = platform::ParseOpenCommand(platform::MakeOpenCommand(path));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, path);
    }
    // Backslashes are not escaped: the Windows path appears exactly as given between the opening
    // and closing parts of the command.
    EXPECT_EQ(platform::MakeOpenCommand("C:\\m.fea"), "[open(\"C:\\m.fea\")]");
    // A missing bracket, a missing closing part and an empty string must each parse to no value.
    for (const QString &bad : {QString("open(\"x\")"), QString("[open(\"x\""), QString("")})
        EXPECT_FALSE(platform::ParseOpenCommand(bad).has_value()) << bad.toStdString();
}

using InstanceChannelTest = TempEnvironment;

TEST_F(InstanceChannelTest, RunningCopyReceivesTheCommandWhole)
{
    platform::InstanceServer server;
    // The name contains a space and a dot, but the socket test further down shows that the socket
    // path that InstanceSocketPath makes from such a name has no space.
    ASSERT_TRUE(server.listen("Lumiscope 6.0"));
    QSignalSpy received(&server, &platform::InstanceServer::commandReceived);
    const QString command = platform::MakeOpenCommand(kAwkwardPath);
    ASSERT_TRUE(platform::SendToRunningInstance("Lumiscope 6.0", command));
    // The count is checked first because the signal may already have fired while the send ran, and
    // in that case a later wait would find nothing new.
    ASSERT_TRUE(received.count() > 0 || received.wait(30000));
    EXPECT_EQ(received.at(0).at(0).toString(), command);
}

TEST_F(InstanceChannelTest, NobodyListeningIsReportedAndSecondServerRefused)
{
    // No server is listening on this name yet, so the send must report failure instead of silently
    // dropping the command.
    EXPECT_FALSE(platform::SendToRunningInstance("Vexelo_6", "[open(\"x\")]", 500));
    platform::InstanceServer first;
    ASSERT_TRUE(first.listen("Vexelo_6"));
    platform::InstanceServer second;
    // Only one server can hold a name; the second listen fails and must give a reason.
    EXPECT_FALSE(second.listen("Vexelo_6"));
    EXPECT_FALSE(second.errorString().isEmpty());
}

// Commands arrive whole however the bytes are split on the way, two in one piece arrive as two,
// and a length beyond any command ends the connection with nothing handed on.
TEST_F(InstanceChannelTest, CommandsInPiecesArriveWholeAndInOrder)
{
    platform::InstanceServer server;
    ASSERT_TRUE(server.listen("Lumiscope 6.0"));
    QSignalSpy received(&server, &platform::InstanceServer::commandReceived);
    const QByteArray first = platform::MakeOpenCommand(kAwkwardPath).toUtf8();
    const QByteArray second = platform::MakeOpenCommand("/m/b.fea").toUtf8();
    // Each command is prefixed by its byte count as four big-endian bytes, and the two framed
    // commands are joined into one buffer.
    QByteArray bytes;
    for (const QByteArray &text : {first, second}) {
        char header[4];
        qToBigEndian<quint32>(quint32(text.size()), header);
        bytes += QByteArray(header, 4) + text;
    }
    QLocalSocket sender;
    sender.connectToServer(platform::InstanceSocketPath("Lumiscope 6.0"));
    ASSERT_TRUE(sender.waitForConnected(1000));
    qsizetype from = 0;
    // The cuts split the stream into bytes 0–1 (half of the first header), bytes 2–6 (the rest of
    // that header and three bytes of text), and everything else, which includes the whole second
    // command.
    for (const qsizetype cut : {qsizetype(2), qsizetype(7), bytes.size()}) {
        sender.write(bytes.mid(from, cut - from));
        ASSERT_TRUE(sender.waitForBytesWritten(1000));
        from = cut;
        // The pause lets the server read each piece on its own before the next one arrives.
        QTest::qWait(20);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() >= 2; }, 30000));
    // Exactly two signals are expected: a partly received command must never be handed on early.
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toString(), QString::fromUtf8(first));
    EXPECT_EQ(received.at(1).at(0).toString(), QString::fromUtf8(second));

    QLocalSocket flooder;
    flooder.connectToServer(platform::InstanceSocketPath("Lumiscope 6.0"));
    ASSERT_TRUE(flooder.waitForConnected(1000));
    char header[4];
    // The announced length is one past the limit while only 64 bytes follow, so the server must
    // reject the connection on the header alone instead of waiting for the body.
    qToBigEndian<quint32>(quint32(platform::kMaxInstanceCommandBytes + 1), header);
    flooder.write(header, 4);
    flooder.write(QByteArray(64, 'x'));
    ASSERT_TRUE(flooder.waitForBytesWritten(1000));
    // The server runs in this thread: events are handled while waiting.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return flooder.state() == QLocalSocket::UnconnectedState; }, 30000));
    // The rejected connection adds no signal.
    EXPECT_EQ(received.count(), 2);
}

TEST_F(InstanceChannelTest, OversizedCommandIsNotSent)
{
    platform::InstanceServer server;
    ASSERT_TRUE(server.listen("kernrun 6.0"));
    // Each 'x' is one UTF-8 byte, so this text is one byte over the limit, and the send refuses it
    // even though a server is listening.
    EXPECT_FALSE(platform::SendToRunningInstance(
        "kernrun 6.0", QString(platform::kMaxInstanceCommandBytes + 1, 'x')));
}

TEST_F(InstanceChannelTest, SocketLivesInThePrivateRuntimeFolder)
{
    const QString socket = platform::InstanceSocketPath("Lumiscope 6.0");
    // With the session runtime folder set, the socket lies inside it.
    EXPECT_TRUE(socket.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    EXPECT_FALSE(socket.contains(' '));
}

using PrivateFolderTest = TempEnvironment;

TEST_F(PrivateFolderTest, LinksAndLooseFoldersAreHandled)
{
    const QString target = path("target");
    QDir().mkpath(target);
    const QString link = path("link");
    ASSERT_TRUE(QFile::link(target, link));
    // A link, even one pointing to a real folder, is refused, and the refusal comes back as a
    // non-empty message.
    EXPECT_FALSE(platform::EnsurePrivateFolder(link).isEmpty());

    const QString loose = path("loose");
    QDir().mkpath(loose);
    // A folder open to everyone is accepted (empty message), but only after its mode has been
    // narrowed to 0700, as the stat below checks.
    chmod(QFile::encodeName(loose).constData(), 0777);
    EXPECT_TRUE(platform::EnsurePrivateFolder(loose).isEmpty());
    struct stat info
    {
    };
    stat(QFile::encodeName(loose).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder that does not exist yet is created and accepted.
    EXPECT_TRUE(platform::EnsurePrivateFolder(path("fresh")).isEmpty());
    EXPECT_EQ(platform::PrivateRuntimeRoot().path, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

namespace {

// The system temporary folder as a console login or a cron job finds it: no runtime folder of
// the session, so the program falls back to a fixed name that another user may have taken.
class SharedTempFolderTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // Without the runtime folder, PrivateRuntimeRoot must fall back to the fixed name under
        // the temp path.
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        // The played user id is reset so that later tests see the real one.
        platform::SetOwnUserIdForTesting(std::nullopt);
        TempEnvironment::TearDown();
    }
    // Another user of this machine, as the program's checks see it.
    void playAnotherUser() { platform::SetOwnUserIdForTesting(getuid() + 1); }
    static QString fixedFolder()
    {
        // The fixed name carries the user id as the program sees it, so a played user gets a
        // different name than the real one.
        return QDir::tempPath() + QStringLiteral("/QuillmooreTemp-%1").arg(platform::OwnUserId());
    }
    static QString oldSocketName() { return QDir::tempPath() + "/quillmoore-Lumiscope_6.0.sock"; }
    // The fixed folder name taken by a link to a folder anyone may write, as another user can.
    void takeFixedNameWithALink()
    {
        const QString open = path("open to all");
        QDir().mkpath(open);
        chmod(QFile::encodeName(open).constData(), 0777);
        ASSERT_TRUE(QFile::link(open, fixedFolder()));
    }
};

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    // lstat reports a link itself rather than its target, so a planted link is seen, and compared,
    // as the link.
    lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

// Sends one framed command over a plain socket, as any program could.
void sendRaw(QLocalSocket &socket, const QByteArray &text)
{
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    socket.write(header, 4);
    socket.write(text);
    socket.waitForBytesWritten(1000);
}

} // namespace

TEST_F(SharedTempFolderTest, TakenFixedNameGivesAFreshFolderOfTheUsersOwn)
{
    enum class Taken { ByLink, ByOpenFolder, ByFile, ByAnotherUser };
    for (const Taken taken :
         {Taken::ByLink, Taken::ByOpenFolder, Taken::ByFile, Taken::ByAnotherUser}) {
        SCOPED_TRACE(int(taken));
        platform::SetOwnUserIdForTesting(std::nullopt);
        const QString temp = QDir::tempPath();
        // The temp folder is emptied each round so folders from an earlier case cannot satisfy a
        // later one.
        QDir(temp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp));
        if (taken == Taken::ByAnotherUser)
            playAnotherUser();
        const QString fixed = fixedFolder();
        if (taken == Taken::ByLink) {
            takeFixedNameWithALink();
        } else if (taken == Taken::ByFile) {
            QFile file(fixed);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            // Made by the real user: to a program playing another one, it is a stranger's.
            ASSERT_TRUE(QDir().mkdir(fixed));
            // For ByOpenFolder the mode 0777 makes the folder unfit; for ByAnotherUser the owner
            // is the real user, which differs from the played id.
            chmod(QFile::encodeName(fixed).constData(), 0777);
        }
        const mode_t before = modeOf(fixed);

        const platform::PrivateFolder root = platform::PrivateRuntimeRoot();
        ASSERT_FALSE(root.path.isEmpty()) << root.error.toStdString();
        EXPECT_TRUE(root.error.isEmpty());
        // The fallback folder is the fixed name followed by a dash and a suffix.
        EXPECT_TRUE(root.path.startsWith(fixed + '-')) << root.path.toStdString();
        EXPECT_TRUE(S_ISDIR(modeOf(root.path)));
        EXPECT_EQ(modeOf(root.path) & 0777, 0700u);
        EXPECT_EQ(modeOf(fixed), before) << "what another user made is left alone";
        // A second call must find the same folder instead of making another one.
        EXPECT_EQ(platform::PrivateRuntimeRoot().path, root.path);
        if (taken != Taken::ByAnotherUser) {
            // A second copy of the program finds the same folder.
            platform::SetOwnUserIdForTesting(std::nullopt);
            EXPECT_EQ(platform::PrivateRuntimeRoot().path, root.path);
        }
    }
}

TEST_F(SharedTempFolderTest, ListenerOnTheOldSharedNameHearsNothing)
{
    takeFixedNameWithALink();
    QLocalServer stranger;
    // A stranger's server holds the shared socket name that sits directly in the temp folder.
    ASSERT_TRUE(stranger.listen(oldSocketName())) << stranger.errorString().toStdString();

    const QString command = platform::MakeOpenCommand("/home/u/secret/confidential_project.fea");
    // The send must fail, because the program's socket is not that shared name.
    EXPECT_FALSE(platform::SendToRunningInstance("Lumiscope 6.0", command, 500));
    platform::InstanceServer own;
    ASSERT_TRUE(own.listen("Lumiscope 6.0")) << own.errorString().toStdString();
    EXPECT_NE(platform::InstanceSocketPath("Lumiscope 6.0"), oldSocketName());
    QSignalSpy received(&own, &platform::InstanceServer::commandReceived);
    ASSERT_TRUE(platform::SendToRunningInstance("Lumiscope 6.0", command));
    ASSERT_TRUE(received.count() > 0 || received.wait(30000));
    // The stranger must never have been connected to, so the confidential path never reached it.
    EXPECT_FALSE(stranger.waitForNewConnection(100));
}

TEST_F(SharedTempFolderTest, ListenerOfAnotherUserIsNotToldThePath)
{
    playAnotherUser();
    // While another user is played, the socket path is computed as that user's and lies where the
    // real user can listen first.
    const QString socketPath = platform::InstanceSocketPath("Lumiscope 6.0");
    ASSERT_FALSE(socketPath.isEmpty());
    QLocalServer stranger; // runs as the real user: another one to the program
    ASSERT_TRUE(stranger.listen(socketPath)) << stranger.errorString().toStdString();

    EXPECT_FALSE(platform::SendToRunningInstance(
        "Lumiscope 6.0", platform::MakeOpenCommand("/home/u/secret.fea"), 500));
    // A connection may be made, but no command bytes may be written to a socket owned by someone
    // else.
    if (stranger.waitForNewConnection(200)) {
        QLocalSocket *heard = stranger.nextPendingConnection();
        heard->waitForReadyRead(200);
        EXPECT_EQ(heard->bytesAvailable(), 0);
    }
    // The program starts on its own, as if no other copy ran.
    platform::InstanceServer own;
    // The start must still be able to listen even though the stranger's server is there.
    EXPECT_TRUE(own.listen("Lumiscope 6.0")) << own.errorString().toStdString();
}

TEST_F(SharedTempFolderTest, CommandFromAnotherUserIsIgnored)
{
    playAnotherUser();
    platform::InstanceServer own;
    ASSERT_TRUE(own.listen("Lumiscope 6.0")) << own.errorString().toStdString();
    QSignalSpy received(&own, &platform::InstanceServer::commandReceived);

    QLocalSocket stranger; // the real user: another one to the program
    stranger.connectToServer(platform::InstanceSocketPath("Lumiscope 6.0"));
    ASSERT_TRUE(stranger.waitForConnected(1000));
    // The frame is written directly, bypassing SendToRunningInstance, and the server must drop it
    // because the peer's user differs from the played one.
    sendRaw(stranger, "[open(\"/tmp/planted.fea\")]");
    EXPECT_FALSE(received.wait(500));
    EXPECT_EQ(received.count(), 0);
}

using SiblingProgramTest = TempEnvironment;

TEST_F(SiblingProgramTest, FakeEngineReceivesThePathAsOneArgument)
{
    const QString output = path("arguments.txt");
    const QString script = path("kernrun");
    ASSERT_TRUE(WriteProgram(
        script,
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
            .arg(output)
            .toUtf8()));

    // The script writes each argument on its own line, so the expected text proves that the
    // awkward path arrived as one argument, followed by -i.
    const auto launch
        = platform::HandToSiblingProgram("kernrun", kAwkwardPath, "kernrun 6.0", true, script);
    ASSERT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::Started)
        << launch.error.toStdString();
    QFile result(output);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.exists() && result.size() > 0; }, 30000));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), kAwkwardPath + "\n-i\n");
}

TEST_F(SiblingProgramTest, MissingProgramGivesAMessage)
{
    const auto launch
        = platform::HandToSiblingProgram("no-such-modeller-xyz", "/m/a.fea", "Vexelo_6", false);
    EXPECT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::Failed);
    EXPECT_TRUE(launch.error.contains("no-such-modeller-xyz"));
}

TEST_F(SiblingProgramTest, RunningCopyGetsTheCommandInsteadOfASecondStart)
{
    platform::InstanceServer modeller;
    ASSERT_TRUE(modeller.listen("Vexelo_6"));
    QSignalSpy received(&modeller, &platform::InstanceServer::commandReceived);
    const auto launch
        = platform::HandToSiblingProgram("no-such-modeller-xyz", "/m/a b.fea", "Vexelo_6", false);
    EXPECT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::SentToRunningCopy);
    ASSERT_TRUE(received.count() > 0 || received.wait(30000));
    EXPECT_EQ(received.at(0).at(0).toString(), "[open(\"/m/a b.fea\")]");
}
