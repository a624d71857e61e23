// Points the user's settings, data, runtime and temporary folders at a fresh folder for the
// lifetime of a test, and puts the old values back afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "leftovers.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace testsupport {

class ScopedTempEnvironment
{
public:
    ScopedTempEnvironment();
    ~ScopedTempEnvironment();
    ScopedTempEnvironment(const ScopedTempEnvironment &) = delete;
    ScopedTempEnvironment &operator=(const ScopedTempEnvironment &) = delete;

    // The fresh root folder; config/, data/, runtime/ and tmp/ lie below it.
    QString root() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + "/config"; }
    QString dataHome() const { return m_dir.path() + "/data"; }
    QString runtimeDir() const { return m_dir.path() + "/runtime"; }
    QString tempDir() const { return m_dir.path() + "/tmp"; }
    // A path below a work folder of the test's own (created on demand).
    QString path(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::pair<bool, QByteArray>> m_saved;
};

// The folders of a fixture stay until the fixture goes, after the members of the fixtures built on
// it (a document, a results cache) that may still write into them from threads of their own; then
// the windows and documents the test left (an application object goes without its windows) end,
// and only then do the folders go.
class TempEnvironment : public ::testing::Test
{
protected:
    ~TempEnvironment() override;
    void SetUp() override;
    void TearDown() override { }

    const ScopedTempEnvironment &env() const { return *m_env; }
    QString path(const QString &relative) const { return m_env->path(relative); }

private:
    std::unique_ptr<DocumentsAlive> m_documents;
    std::unique_ptr<ScopedTempEnvironment> m_env;
};

// Writes a small program of the test's own (a shell script, say) that only its owner may read,
// change and run; false when it cannot be written.
bool WriteProgram(const QString &file, const QByteArray &text);

} // namespace testsupport

using testsupport::ScopedTempEnvironment;
using testsupport::TempEnvironment;
using testsupport::WriteProgram;
