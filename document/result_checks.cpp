/*
 * Decides whether the stage result files beside a model can be shown, and records what those files
 * looked like. The first check compares a checksum in each stage file's first line with the model
 * file's CRC-32, and the fallback compares modification times. CheckResultFiles tries the stress
 * family by checksum, then the groundwater family, then the stress files by date, and returns
 * which families are present. FileSnapshot keeps existence, time, size and inode for a path.
 * CFileSnapshots keeps one for the model and one for each stage file, so a later comparison can
 * tell a rewritten or deleted file from an unchanged one.
 */
#include "result_checks.h"

#include "document/crc32.h"
#include "document/model_file_locator.h"
#include "platform/file_access.h"

#include <QFile>
#include <QLocale>

#include <charconv>

QString StageFileExtension(char family, int stage)
{
    // Stage 7 of family 'r' gives "r07", and stage 123 keeps all its digits as "r123".
    return QString(QChar::fromLatin1(family)) + QStringLiteral("%1").arg(stage, 2, 10, QChar('0'));
}

QString StageFilePath(const QString &modelPath, char family, int stage)
{
    // For example, "model.fea" with family 'r' and stage 3 becomes "model.r03".
    return modelPath.left(modelPath.size() - 3) + StageFileExtension(family, stage);
}

namespace {

// The value of a "# CRC <n>" first line; false when the line is not one.
bool readCrcLine(const QString &path, uint32_t &value)
{
    QFile file;
    // A file that cannot be opened reads as having no CRC line.
    if (!platform::OpenRegularFile(file, path))
        return false;
    // Only the first line is examined, reading at most 4096 bytes.
    QByteArray line = file.readLine(4096);
    // Both LF and CRLF endings are stripped before the length and the prefix are tested.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The prefix is matched without regard to case, so "# crc 123456" is accepted as well as "#
    // CRC 123456".
    if (line.size() < 8 || !line.left(5).toLower().startsWith("# crc"))
        return false;
    const QByteArray number = line.mid(5).trimmed();
    if (number.isEmpty())
        return false;
    // The number is parsed into a wide type so that a value above 32 bits is rejected rather than
    // wrapped.
    unsigned long long parsed = 0;
    const auto [end, error]
        = std::from_chars(number.constData(), number.constData() + number.size(), parsed);
    // The number is read as a whole; trailing text after it is ignored as a %u scan would.
    if (error != std::errc() || end == number.constData() || parsed > 0xFFFFFFFFull)
        return false;
    value = uint32_t(parsed);
    return true;
}

} // namespace

bool CheckResultsCRC(const CModelFileLocator &locator, const QString &modelFileName, char family,
                     int stageCount)
{
    // With no stages there is nothing that can disagree, so the family passes.
    if (stageCount < 1)
        return true;
    // The model's CRC is computed once. The first stage file that is missing, has no readable CRC
    // line or holds a different value fails the whole family.
    const uint32_t modelCrc = Crc32OfFile(locator.ResolvePath(modelFileName));
    for (int stage = 1; stage <= stageCount; ++stage) {
        uint32_t stored = 0;
        if (!readCrcLine(locator.ResolvePath(StageFilePath(modelFileName, family, stage)), stored)
            || stored != modelCrc)
            return false;
    }
    return true;
}

QString FormatFileTime(const QDateTime &time)
{
    const QLocale c = QLocale::c();
    const QDate date = time.date();
    const QTime clock = time.time();
    // Midnight and noon both show as 12, and 13:05:09 shows as 01:05:09; no AM or PM marker is
    // added.
    const int hour12 = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    // The C locale keeps the day and month names in English whatever the system locale is.
    return QStringLiteral("%1, %2 %3 at %4:%5:%6")
        .arg(c.dayName(date.dayOfWeek(), QLocale::LongFormat),
             c.monthName(date.month(), QLocale::LongFormat))
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(hour12, 2, 10, QChar('0'))
        .arg(clock.minute(), 2, 10, QChar('0'))
        .arg(clock.second(), 2, 10, QChar('0'));
}

bool CheckResultDates(const QString &modelPath, QString &message, const QString &stageExtension)
{
    if (!modelPath.endsWith(QStringLiteral(".fea"), Qt::CaseInsensitive))
        return true;
    const platform::FileStatus model = platform::StatFile(modelPath);
    if (!model.exists) {
        message = QStringLiteral("Unable to open input file: ") + modelPath;
        // A missing model file also makes the results unusable, with its own message.
        return true;
    }
    const QString resultPath = modelPath.left(modelPath.size() - 3) + stageExtension;
    const platform::FileStatus result = platform::StatFile(resultPath);
    if (!result.exists) {
        message = QStringLiteral("Unable to open results file:\r\n") + resultPath
            + QStringLiteral("\r\nYou must run Compute before you can use Lumiscope to "
                             "view the results.\r\n");
        return true;
    }
    // Equal times count as current; only a result file strictly older than the model fails.
    if (!(result.modified < model.modified)) {
        message.clear();
        return false;
    }
    message = QStringLiteral("ERROR: Results file is older than the input file.\r\n")
        + QStringLiteral("\r\nInput file: ") + modelPath
        + QStringLiteral("\r\nwas modified on:\r\n") + FormatFileTime(model.modified)
        + QStringLiteral("\r\n\r\n") + QStringLiteral("Results file: ") + resultPath
        + QStringLiteral("\r\nwas modified on:\r\n") + FormatFileTime(result.modified)
        + QStringLiteral("\r\n\r\n") + QStringLiteral("YOU MUST COMPUTE THIS FILE AGAIN\r\n");
    return true;
}

ResultPresence CheckResultFiles(const CModelFileLocator &locator, const QString &modelFileName,
                                int stageCount, QString &message)
{
    ResultPresence presence;
    // A stress CRC match means stress and strain results, and it wins even when the groundwater
    // files would also match.
    if (CheckResultsCRC(locator, modelFileName, kStressFamily, stageCount)) {
        presence = {true, true, true, false, false};
        message.clear();
        return presence;
    }
    if (CheckResultsCRC(locator, modelFileName, kGroundwaterFamily, stageCount)) {
        // Fields in order: usable, stress, strain, groundwater, groundwaterOnly.
        presence = {true, false, false, true, true};
        message.clear();
        return presence;
    }
    // The first stage whose stress file is missing or out of date stops the check. presence is
    // then returned all false, with the reason in message.
    for (int stage = 1; stage <= stageCount; ++stage) {
        if (CheckResultDates(modelFileName, message, StageFileExtension(kStressFamily, stage)))
            return presence;
    }
    message.clear();
    // When every stress file is dated no older than the model, the result is the same as a stress
    // CRC match.
    presence = {true, true, true, false, false};
    return presence;
}

FileSnapshot FileSnapshot::Of(const QString &path)
{
    FileSnapshot snapshot;
    snapshot.path = path;
    const platform::FileStatus status = platform::StatFile(path);
    // A missing file keeps only its path, so two snapshots of a missing file compare equal.
    if (!status.exists)
        return snapshot;
    snapshot.exists = true;
    snapshot.modified = status.modified;
    snapshot.size = status.size;
    snapshot.inode = status.inode;
    return snapshot;
}

bool FileSnapshot::SameAs(const FileSnapshot &other) const
{
    // The path itself is not compared, only what was found on disk.
    return exists == other.exists && modified == other.modified && size == other.size
        && inode == other.inode;
}

void CFileSnapshots::Take(const QString &openedPath, int stageCount, bool stressFamily,
                          bool groundwaterFamily)
{
    // Every stage file is watched, not only the last one: a rerun that rewrites some stages is
    // noticed too.
    m_snapshots.assign(1, FileSnapshot::Of(openedPath));
    auto snapshotFamily = [&](char family) {
        for (int stage = 1; stage <= stageCount; ++stage)
            m_snapshots.push_back(FileSnapshot::Of(StageFilePath(openedPath, family, stage)));
    };
    if (stressFamily)
        snapshotFamily(kStressFamily);
    if (groundwaterFamily)
        snapshotFamily(kGroundwaterFamily);
}

bool CFileSnapshots::OpenedFileChanged() const
{
    // With no snapshots, or an empty first path, this reports no change.
    return !m_snapshots.empty() && !m_snapshots[0].path.isEmpty()
        && !FileSnapshot::Of(m_snapshots[0].path).SameAs(m_snapshots[0]);
}

CFileSnapshots::State CFileSnapshots::Compare() const
{
    State state = State::Unchanged;
    for (size_t i = 0; i < m_snapshots.size(); ++i) {
        const FileSnapshot &snapshot = m_snapshots[i];
        // Entries with an empty path are skipped instead of being looked up.
        if (snapshot.path.isEmpty())
            continue;
        const FileSnapshot now = FileSnapshot::Of(snapshot.path);
        // Only the opened file itself being gone is told; a stage file that disappears or
        // appears is a change, as while the solver rewrites its results. A file already known
        // to be gone that comes back is a change as well.
        if (i == 0 && !now.exists && snapshot.exists)
            return State::Gone;
        // The loop continues after a change, but Gone can only come from entry 0, so from here the
        // result can only be Changed.
        if (!now.SameAs(snapshot))
            state = State::Changed;
    }
    return state;
}
