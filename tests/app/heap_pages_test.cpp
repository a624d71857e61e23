// The program's heap takes huge pages for the tables of a big model, also where the system gives
// them only on request: the first open of a model then faults in its tables by the 2 MB page.
#include "program_process.h"

#include "page_faults.h"
#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace programprocess;

namespace {

QByteArray FirstLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
}

// The kilobytes of the process's anonymous memory held in huge pages.
long AnonHugePagesKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("AnonHugePages:"))
            return line.mid(14).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

using HeapPagesTest = TempEnvironment;

TEST_F(HeapPagesTest, AModelsTablesLieInHugePagesWhereTheSystemGivesThemOnRequest)
{
#ifdef LUMISCOPE_HEAP_REPLACED
    GTEST_SKIP() << "measures glibc's heap, which AddressSanitizer replaces in this build";
#endif
    const QByteArray modes = FirstLine("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!modes.contains("[madvise]") && !modes.contains("[always]"))
        GTEST_SKIP() << "this system gives no huge pages: " << modes.toStdString();
    if (!qEnvironmentVariable("GLIBC_TUNABLES").isEmpty())
        GTEST_SKIP() << "the C library is already tuned from outside";

    const auto fx = fixtures::FixtureBuilder()
                        .opening(fixtures::ElementKind::Tri6, 20000)
                        .kirschField(10, 1)
                        .stages(2)
                        .archive()
                        .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    QProcess process;
    Start(process, {fx.archiveFile});
    // The open unpacks the model and builds its mesh and result tables, some tens of megabytes.
    const bool huge = WaitFor([&] {
        return process.state() != QProcess::Running || AnonHugePagesKb(process.processId()) > 0;
    });
    const long kb = AnonHugePagesKb(process.processId());
    Stop(process);
    EXPECT_TRUE(huge && kb > 0) << "huge pages " << kb << " kB; "
                                << process.readAll().toStdString();
}
