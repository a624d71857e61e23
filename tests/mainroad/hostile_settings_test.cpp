// Settings files and desktop files as a hostile or careless user leaves them, met by the running
// program: a session starts it, opens a model through File Open (its drawing aids' states are
// written once it has painted), closes the model and ends the program, which writes its lists
// and its window's place. Nothing hangs, nothing the user wrote is lost, and a message where one
// is due shows once, naming where the file is.
#include "main_road_support.h"

#include "fifo_watchdog.h"

#include "platform/settings_store.h"
#include "platform/spreadsheet/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

namespace {

using platform::SettingsStore;

QByteArray HandEdited()
{
    return "; Kept by hand: these lines stay as they are.\n"
           "# a comment of the other kind\n"
           "\n"
           "[Software]\n"
           "%25key=\n"
           "Quillmoore\\%25key=\n"
           "; the hand-made settings of a tool\n"
           "Quillmoore\\Tool\\%25key=\n"
           "Quillmoore\\Tool\\Width=int:3\n"
           "Quillmoore\\Tool\\Colours=red, green, blue\n"
           "\n"
           "[Empty Section]\n"
           "\n"
           "[Another Program]\n"
           "Picture=@Variant(\\0\\0\\0\\x7f)\n";
}

// Settings that read well, a million short keys in all, just under the size the store reads.
QByteArray NearTheLargestRead()
{
    QByteArray bytes = HandEdited() + "[Flood]\n";
    bytes.reserve(SettingsStore::kMaxFileBytes);
    for (int i = 0;; ++i) {
        const QByteArray line = "k" + QByteArray::number(i) + "=sz:v\n";
        if (bytes.size() + line.size() > SettingsStore::kMaxFileBytes - 100)
            break;
        bytes += line;
    }
    return bytes;
}

QByteArray BeyondTheLargestRead()
{
    QByteArray bytes = NearTheLargestRead();
    while (bytes.size() <= SettingsStore::kMaxFileBytes)
        bytes += "more=sz:v\n";
    return bytes;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// True when every line of `lines` is in `text`, in the same order.
bool HoldsLinesInOrder(const QByteArray &text, const QByteArray &lines)
{
    const QList<QByteArray> all = text.split('\n');
    qsizetype at = 0;
    for (const QByteArray &line : lines.split('\n')) {
        while (at < all.size() && all[at] != line)
            ++at;
        if (at == all.size())
            return false;
        ++at;
    }
    return true;
}

// Points an environment variable elsewhere while it lives.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class HostileSettingsTest : public MainRoadTest
{
protected:
    QString SettingsFile() const
    {
        return SettingsStore::filePath(platform::SettingsRoot::CurrentUser);
    }
    QStringList KeptAside() const
    {
        const QFileInfo file(SettingsFile());
        QStringList aside;
        for (const QString &name :
             QDir(file.path()).entryList({file.fileName() + ".unreadable-*"}, QDir::Files))
            aside << file.path() + "/" + name;
        return aside;
    }
    // Ends the program as its last window's close does.
    void EndProgram()
    {
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        app->ExitInstance();
        app.reset();
    }
    // A session of a user: start, the model opened and painted, the program ended.
    void RunSession(const QString &model)
    {
        StartApp();
        QCoreApplication::processEvents();
        CLumiscopeDoc *doc = nullptr;
        EXPECT_NE(OpenResultsView(model, doc), nullptr) << Said().toStdString();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        platform::SettingsWriteHold::WaitForWrites();
        QCoreApplication::processEvents();
        EndProgram();
    }
    QStringList SaidOfSettings() const { return messages.filter("settings"); }
};

} // namespace

// The settings file as a user may leave it. Each session starts, opens a model, writes its
// settings and ends; what is said of the file is said once, and names where the file is.
TEST_F(HostileSettingsTest, EverySettingsFileIsReadOrPutAsideOnceWithAMessageAndNeverLost)
{
    enum class Aside { None, Original };
    struct Case
    {
        const char *name;
        std::function<bool(const QString &path)> prepare;
        const char *said; // what the one message says; none when nullptr
        Aside aside;
        bool leftAsItWas; // the file's bytes after the session are those before
    };
    const Case cases[] = {
        {"a named pipe in place of the file", &testsupport::MakeFifo, "is not a regular file",
         Aside::None, true},
        {"comments, empty sections and values of other programs",
         [](const QString &path) { return WriteBytes(path, HandEdited()); }, nullptr, Aside::None,
         false},
        {"a line that is not settings",
         [](const QString &path) { return WriteBytes(path, HandEdited() + "not a setting\n"); },
         "could not be read as settings", Aside::Original, false},
        {"a file beyond the largest read",
         [](const QString &path) { return WriteBytes(path, BeyondTheLargestRead()); },
         "larger than 16 MB", Aside::Original, false},
        {"a file the session's settings would take beyond the largest read",
         [](const QString &path) { return WriteBytes(path, NearTheLargestRead()); },
         "would grow beyond 16 MB", Aside::None, true},
    };
    const auto fx = SmallTunnel(KirschTunnel(600), path("model"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString settings = SettingsFile();
        QDir(QFileInfo(settings).path()).removeRecursively();
        QDir().mkpath(QFileInfo(settings).path());
        ASSERT_TRUE(c.prepare(settings));
        const QByteArray before = testsupport::IsFifo(settings) ? QByteArray() : ReadAll(settings);
        messages.clear();
        {
            testsupport::FifoWatchdog watchdog({settings});
            RunSession(fx.modelFile);
            EXPECT_FALSE(watchdog.Fired()) << "the program waited on the pipe";
        }

        // Checked case by case to the end, so that every case a fault shows in is reported.
        const QStringList said = SaidOfSettings();
        const QStringList aside = KeptAside();
        const QString one = said.size() == 1 ? said[0] : QString();
        if (c.said) {
            EXPECT_EQ(said.size(), 1) << Said().toStdString();
            EXPECT_TRUE(one.contains(c.said)) << one.toStdString();
            EXPECT_TRUE(one.contains(QDir::toNativeSeparators(settings))) << one.toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << Said().toStdString();
        }
        if (c.aside == Aside::Original) {
            EXPECT_EQ(aside.size(), 1);
            const QString kept = aside.value(0);
            EXPECT_TRUE(!kept.isEmpty() && ReadAll(kept) == before);
            EXPECT_TRUE(!kept.isEmpty() && one.contains(QDir::toNativeSeparators(kept)))
                << one.toStdString();
        } else {
            EXPECT_TRUE(aside.isEmpty()) << aside.join(", ").toStdString();
        }
        if (testsupport::IsFifo(settings) || before.isEmpty()) {
            EXPECT_TRUE(testsupport::IsFifo(settings)) << "the pipe was replaced";
        } else if (c.leftAsItWas) {
            EXPECT_TRUE(ReadAll(settings) == before);
        } else {
            // Whatever the user wrote that still reads is there, with the session's settings.
            const QByteArray after = ReadAll(settings);
            EXPECT_LE(after.size(), SettingsStore::kMaxFileBytes);
            EXPECT_TRUE(after.contains("db_Ortho"));
            if (c.aside == Aside::None)
                EXPECT_TRUE(HoldsLinesInOrder(after, HandEdited())) << after.toStdString();
        }
    }
}

// Files of the desktop that name the programs for a workbook, each a named pipe in its turn (a
// desktop entry as a link to one, as the applications folder is searched): Plot in Excel finds
// no program in them and says where the workbook is, without waiting on the pipe.
TEST_F(HostileSettingsTest, PlotInExcelNeverWaitsOnAPipeAmongTheDesktopsFiles)
{
    const QString configDirs = path("system-config");
    const ScopedVariable dataDirs("XDG_DATA_DIRS", path("system-data"));
    const ScopedVariable configDirsVariable("XDG_CONFIG_DIRS", configDirs);
    const QString userApplications = env().dataHome() + "/applications";
    struct Case
    {
        const char *name;
        QString pipe;
        QString link; // a link to the pipe, where the program finds the file
    };
    const Case cases[] = {
        {"the user's associations", env().configHome() + "/mimeapps.list", {}},
        {"the system's associations", configDirs + "/mimeapps.list", {}},
        {"the associations beside the user's entries", userApplications + "/mimeapps.list", {}},
        {"a desktop entry", path("pipe"), userApplications + "/sheets.desktop"},
    };
    const auto fx = SmallTunnel(KirschTunnel(600).stages(3).loadSteps(3), path("model"));
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.modelFile), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382)); // Load Step Plot
    QStringList launched;
    const platform::DesktopOpener old = platform::SetDesktopLauncher([&](const QString &file) {
        launched << file;
        return true;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.pipe).path()));
        ASSERT_TRUE(testsupport::MakeFifo(c.pipe));
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
            ASSERT_TRUE(QFile::link(c.pipe, c.link));
        }
        messages.clear();
        {
            testsupport::FifoWatchdog watchdog({c.pipe});
            ASSERT_TRUE(ChooseFromMenuWithMouse(44183)); // Plot in Excel
            EXPECT_FALSE(watchdog.Fired()) << "Plot in Excel waited on the pipe";
        }
        EXPECT_TRUE(launched.isEmpty());
        ASSERT_EQ(messages.size(), 1) << Said().toStdString();
        EXPECT_TRUE(messages[0].contains(".xlsx")) << messages[0].toStdString();
        EXPECT_TRUE(testsupport::IsFifo(c.pipe));
        QFile::remove(c.pipe);
        if (!c.link.isEmpty())
            QFile::remove(c.link);
    }
    platform::SetDesktopLauncher(old);
}
