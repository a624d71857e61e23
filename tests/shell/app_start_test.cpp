/*
 * Tests the application's start: emptying the temporary folder unless another running copy's
 * marker exists, a start with no arguments, the install step's desktop entry and MIME package, and
 * the single notice about a read-only settings file. The fixture records each message together
 * with whether the main window was visible at that moment, and sets the temporary folder name
 * before any app is created, so the test and the app use the same folder. Start builds the app
 * with an empty command line and requires InitInstance to succeed.
 */
#include "shell/lumiscope_app.h"

#include "framework/app/instance_marker.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"
#include "platform/settings_store.h"
#include "widgets/file_dialog.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class AppStartTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // What is said, and whether the main window stood when it was.
        m_oldHandler = QBX_SetMessageHandler([this](const QString &text, auto) {
            // A main window that exists and is visible at the moment of the message counts as
            // standing.
            m_said.append(text);
            m_windowStood.append(m_app && m_app->GetMainFrame()
                                 && m_app->GetMainFrame()->isVisible());
            return QMessageBox::Ok;
        });
        // Set before any app starts so that the app and the fixture both use this folder.
        SetTempFolderName(QStringLiteral("QuillmooreTempVexelLumiscope_6"));
        m_tempFolder = GetTempFolder();
    }
    void TearDown() override
    {
        if (m_app && m_app->GetMainFrame())
            delete m_app->GetMainFrame();
        m_app.reset();
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }

    QString MakeTempFile(const QString &name)
    {
        // Files are made directly inside the temporary folder.
        const QString file = m_tempFolder + QLatin1Char('/') + name;
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return file;
    }

    void Start()
    {
        m_app = std::make_unique<CLumiscopeApp>();
        m_app->SetCommandLine({});
        ASSERT_TRUE(m_app->InitInstance());
    }

    QString m_tempFolder;
    std::unique_ptr<CLumiscopeApp> m_app;
    QStringList m_said;
    QList<bool> m_windowStood;

private:
    QBX_MessageHandler m_oldHandler;
};

TEST_F(AppStartTest, FirstCopyEmptiesTheTemporaryFolder)
{
    ASSERT_FALSE(m_tempFolder.isEmpty());
    // One ordinary file and one the owner may only read; the first start removes both but keeps
    // the folder itself.
    const QString stale = MakeTempFile("120000000.fea");
    const QString readOnly = MakeTempFile("120000001.tmp");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    Start();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(readOnly));
    EXPECT_TRUE(QFileInfo(m_tempFolder).isDir());
}

TEST_F(AppStartTest, SecondCopyLeavesTheRunningCopysFilesAlone)
{
    ASSERT_FALSE(m_tempFolder.isEmpty());
    const QString inUse = MakeTempFile("120000000.fea");
    // The running copy's marker.
    const QBX_InstanceMarker running(QString::fromLatin1(CLumiscopeApp::kInstanceName));
    ASSERT_TRUE(running.IsMarked());
    Start();
    EXPECT_TRUE(QFileInfo::exists(inUse));
}

TEST_F(AppStartTest, StartWithoutArgumentsOpensNothing)
{
    Start();
    EXPECT_EQ(m_app->GetActiveView(), nullptr);
    EXPECT_NE(m_app->GetMainFrame(), nullptr);
}

// The types the MIME package declares, with their globs.
std::map<QString, QStringList> ReadMimePackage(const QString &file)
{
    std::map<QString, QStringList> types;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return types;
    QXmlStreamReader xml(&in);
    QString current;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Remembers the type of the current mime-type element so that each glob that follows joins
        // it; globs before any type are ignored.
        if (xml.name() == QLatin1String("mime-type"))
            current = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob") && !current.isEmpty())
            types[current].append(xml.attributes().value("pattern").toString());
    }
    // An XML error gives an empty map, so the size check fails instead of passing on half a file.
    return xml.hasError() ? std::map<QString, QStringList>() : types;
}

// The keys of the [Desktop Entry] group of a desktop file.
std::map<QString, QString> ReadDesktopEntry(const QString &file)
{
    std::map<QString, QString> entry;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    // A group header switches the group; only keys of [Desktop Entry] are kept, lines without '=',
    // lines starting with '=' and comment lines are skipped, and a repeated key keeps its last
    // value.
    for (const QString &line : QString::fromUtf8(in.readAll()).split('\n')) {
        if (line.startsWith('['))
            inGroup = line.trimmed() == "[Desktop Entry]";
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals > 0 && !line.startsWith('#'))
            entry[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return entry;
}

TEST_F(AppStartTest, InstallPutsTheDesktopEntryAndTheModelTypesInPlace)
{
    const QString cmake = QStandardPaths::findExecutable("cmake");
    ASSERT_FALSE(cmake.isEmpty()) << "cmake is not on the path";
    // The build's own install script, copied so that its list of installed files goes to this
    // test's folder: "cmake --install" would rewrite the build folder's install_manifest.txt,
    // which other runs of this test read and write at the same time.
    const QString binary = QStringLiteral(LUMISCOPE_BINARY_DIR);
    QFile original(binary + "/cmake_install.cmake");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray script = original.readAll();
    // The script must contain this exact line; it is rewritten so the manifest goes to this test's
    // folder instead of the build folder.
    const QByteArray manifest = "file(WRITE \"" + binary.toUtf8() + "/${CMAKE_INSTALL_MANIFEST}\"";
    ASSERT_TRUE(script.contains(manifest));
    script.replace(manifest,
                   "file(WRITE \"" + path("manifest").toUtf8() + "/${CMAKE_INSTALL_MANIFEST}\"");
    const QString copy = path("cmake_install.cmake");
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
    copied.write(script);
    copied.close();
    const QFileInfo buildManifest(binary + "/install_manifest.txt");
    // Existence and modification time are noted so that afterwards the build folder's manifest can
    // be shown untouched.
    const bool manifestBefore = buildManifest.exists();
    const QDateTime manifestDate = buildManifest.lastModified();

    const QString prefix = path("prefix");
    QProcess install;
    // -P runs the copied script directly, installing under a prefix inside the test's folder.
    install.start(cmake, {"-DCMAKE_INSTALL_PREFIX=" + prefix, "-P", copy});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("manifest") + "/install_manifest.txt"));
    const QFileInfo buildManifestAfter(binary + "/install_manifest.txt");
    EXPECT_EQ(buildManifestAfter.exists(), manifestBefore);
    EXPECT_EQ(buildManifestAfter.lastModified(), manifestDate);

    EXPECT_TRUE(QFileInfo(prefix + "/bin/lumiscope").isExecutable());
    // The command starts the program that lies beside it.
    EXPECT_TRUE(QFileInfo(prefix + "/bin/lumiscope.bin").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix + "/share/icons/hicolor/scalable/apps/lumiscope.svg"));
    // The example model goes to the data folder the installed program looks in.
    if (QFileInfo::exists(QStringLiteral(LUMISCOPE_BINARY_DIR) + "/examples/tunnel.fez")) {
        EXPECT_TRUE(QFileInfo::exists(prefix + "/share/lumiscope/Examples/tunnel.fez"));
    }

    const std::map<QString, QStringList> types
        = ReadMimePackage(prefix + "/share/mime/packages/lumiscope.xml");
    // Exactly two types, each with a single glob.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types.at("application/x-vexelo-model"), QStringList({"*.fea"}));
    EXPECT_EQ(types.at("application/x-vexelo-archive"), QStringList({"*.fez"}));

    const std::map<QString, QString> desktop
        = ReadDesktopEntry(prefix + "/share/applications/lumiscope.desktop");
    EXPECT_EQ(desktop.at("Type"), "Application");
    EXPECT_EQ(desktop.at("Exec"), "lumiscope %F");
    // Split and sorted so that the order in the desktop file doesn't matter.
    QStringList declared = desktop.at("MimeType").split(';', Qt::SkipEmptyParts);
    declared.sort();
    EXPECT_EQ(declared,
              QStringList({"application/x-vexelo-archive", "application/x-vexelo-model"}));

    // The system's own MIME database tool reads the package.
    const QString updater = QStandardPaths::findExecutable("update-mime-database");
    ASSERT_FALSE(updater.isEmpty())
        << "update-mime-database is missing: run scripts/install-deps.sh";
    QProcess update;
    update.start(updater, {prefix + "/share/mime"});
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    QFile globs(prefix + "/share/mime/globs2");
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(globs.readAll());
    // globs2 lines read weight:type:pattern, so each pattern must sit under its own type.
    EXPECT_TRUE(text.contains(":application/x-vexelo-model:*.fea")) << text.toStdString();
    EXPECT_TRUE(text.contains(":application/x-vexelo-archive:*.fez")) << text.toStdString();
}

} // namespace

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the program says of a settings file that cannot take the session's settings: once, over
// the window while it stands, however often the settings are written; the file is left as it was.
TEST_F(AppStartTest, SettingsAReadOnlyFileCannotTakeAreToldOnceOverTheWindow)
{
    const QString path = platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser);
    const QString key = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Notice Test");
    {
        CRegistryKey earlier;
        ASSERT_TRUE(earlier.Open(key, true));
        // A first write makes sure the file exists and has contents to compare with at the end.
        ASSERT_TRUE(earlier.WriteInt(QStringLiteral("Count"), 0));
    }
    const QByteArray before = ReadAll(path);
    ASSERT_FALSE(before.isEmpty());
    // The user keeps the file as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);

    Start();
    QCoreApplication::processEvents();
    // A setting saved again and again in the session, each time written at once.
    for (int count = 1; count <= 3; ++count) {
        {
            CRegistryKey session;
            ASSERT_TRUE(session.Open(key, true));
            session.WriteInt(QStringLiteral("Count"), count);
        }
        QCoreApplication::processEvents();
    }
    // Three failed writes and still only one message.
    ASSERT_EQ(m_said.size(), 1) << m_said.join("\n---\n").toStdString();
    EXPECT_TRUE(m_windowStood[0]);
    EXPECT_EQ(m_said[0],
              "The settings could not be saved: the settings file\n"
                  + QDir::toNativeSeparators(path) + "\nis read-only. It was left as it was.");
    // The session goes on with its settings.
    {
        CRegistryKey session;
        ASSERT_TRUE(session.Open(key, false));
        // The session keeps the last value written, 3, even though the file did not take it.
        EXPECT_EQ(session.ReadInt(QStringLiteral("Count"), -1), 3);
    }

    // The end writes the window's place and the lists: nothing more is said.
    m_app->ExitInstance();
    EXPECT_EQ(m_said.size(), 1) << m_said.join("\n---\n").toStdString();
    // The file must be byte for byte what it was before the start.
    EXPECT_TRUE(ReadAll(path) == before);
}
