// What a start leaves for later: the first picture of a model does not wait for work that only
// some commands need.
#include "program_process.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace programprocess;

namespace {

// True once the second stage's results are converted below the runtime folder: the other stages
// convert only after the model's first picture is painted.
bool SecondStageConverted(const QString &runtimeFolder)
{
    QDirIterator it(runtimeFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!file.fileName().startsWith('.') && file.suffix().endsWith("02"))
            return true;
    }
    return false;
}

// The shared objects the process has mapped.
QByteArray MappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

using StartWorkTest = TempEnvironment;

// Finding the system's printers (the print support plugin, CUPS and its connection) waits until
// something prints, previews or sets up a page; the spreadsheet writer (and the cryptography
// library it needs) until a workbook is saved.
TEST_F(StartWorkTest, AStartWithAModelLoadsNoPrinterSupportSpreadsheetWriterOrNetwork)
{
    const auto fx = SmallArchive(path("model"));
    ASSERT_TRUE(fx.ok);
    QProcess process;
    Start(process, {fx.archiveFile});
    ASSERT_TRUE(WaitForInstanceSocket(process)) << process.readAll().toStdString();
    ASSERT_TRUE(WaitFor([&] { return SecondStageConverted(env().runtimeDir()); }))
        << process.readAll().toStdString();
    const QByteArray maps = MappedFiles(process.processId());
    Stop(process);
    ASSERT_TRUE(maps.contains("libQt6Widgets"));
    EXPECT_FALSE(maps.contains("/printsupport/")) << maps.toStdString();
    EXPECT_FALSE(maps.contains("libxlsxwriter")) << maps.toStdString();
    EXPECT_FALSE(maps.contains("libcrypto.so")) << maps.toStdString();
    // The channel between copies of the program is a plain local socket: no network library
    // (nor the Kerberos and proxy libraries it brings) is loaded for it.
    EXPECT_FALSE(maps.contains("libQt6Network")) << maps.toStdString();
    EXPECT_FALSE(maps.contains("libkrb5")) << maps.toStdString();
}
