/*
 * Moves the XDG settings, data and runtime folders and TMPDIR into one fresh temporary folder,
 * saving each old value first so that the destructor can put it back. The fixture's destructor
 * ends any documents the test left before it drops that environment, so the folders go last.
 * WriteProgram puts an owner-only program file at a given path.
 */
#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

// Each pair holds an environment variable and the name of the subfolder that it points to.
const char *const kVariables[][2] = {
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"TMPDIR", "tmp"},
};

} // namespace

ScopedTempEnvironment::ScopedTempEnvironment()
    : m_dir(QDir::tempPath() + "/lumiscope-env-XXXXXX")
{
    for (const auto &entry : kVariables) {
        const QByteArray name(entry[0]);
        // Both whether the variable was set and its value are saved, so that a variable set to an
        // empty value comes back set, not unset.
        m_saved[name] = {qEnvironmentVariableIsSet(entry[0]), qgetenv(entry[0])};
        const QString folder = m_dir.path() + '/' + QString::fromLatin1(entry[1]);
        QDir().mkpath(folder);
        // Only the owner may read, write or enter the folder.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(entry[0], folder.toLocal8Bit());
    }
    QDir().mkpath(m_dir.path() + "/work");
}

ScopedTempEnvironment::~ScopedTempEnvironment()
{
    // The QTemporaryDir member removes the folder only after this body has restored the variables.
    for (const auto &[name, saved] : m_saved) {
        if (saved.first)
            qputenv(name.constData(), saved.second);
        else
            qunsetenv(name.constData());
    }
}

TempEnvironment::~TempEnvironment()
{
    // m_documents is null when SetUp never ran, and then there is nothing to end.
    if (m_documents) {
        DeleteLeftoverWindows();
        m_documents->EndNewDocuments();
    }
    m_env.reset();
}

void TempEnvironment::SetUp()
{
    m_documents = std::make_unique<DocumentsAlive>();
    m_env = std::make_unique<ScopedTempEnvironment>();
}

QString ScopedTempEnvironment::path(const QString &relative) const
{
    const QString full = m_dir.path() + "/work/" + relative;
    // The parent folder of the relative path is created, so "a/b/c.txt" yields an existing
    // work/a/b.
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

bool WriteProgram(const QString &file, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile program(file);
    // A short write counts as failure, as does a failed open.
    if (!program.open(QIODevice::WriteOnly) || program.write(text) != text.size())
        return false;
    program.close();
    return program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
}

} // namespace testsupport
