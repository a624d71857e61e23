// Checks that the stage result files next to a model belong to it: the "# CRC" line of each
// stage file against the model file's checksum, else the files' dates. Also the file snapshots
// by which a document notices that its files changed on disk.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

#include <vector>

class CModelFileLocator;

// Letters of the result file families.
constexpr char kStressFamily = 'r';
constexpr char kStrainFamily = 'u';
constexpr char kGroundwaterFamily = 'w';

// "r07", "r12": the family letter and the stage number with at least two digits.
QString StageFileExtension(char family, int stage);
// The model path without its last three characters, followed by the stage extension.
QString StageFilePath(const QString &modelPath, char family, int stage);

// True when every stage file 1..stageCount of the family opens with "# CRC <n>" where n is the
// model file's text-mode CRC-32. Files are found through the locator.
bool CheckResultsCRC(const CModelFileLocator &locator, const QString &modelFileName, char family,
                     int stageCount);

// True when the stage file is unusable, with the reason in message: missing, or older than the
// model. A model path not ending in ".fea" is unusable and leaves the message as it was.
bool CheckResultDates(const QString &modelPath, QString &message, const QString &stageExtension);

// The modification time as the File Error dialog shows it: "Monday, March 02 at 01:05:09".
QString FormatFileTime(const QDateTime &time);

struct ResultPresence
{
    bool usable = false;
    bool stress = false;
    bool strain = false;
    bool groundwater = false;
    bool groundwaterOnly = false;
};

// The check of a plain model file: the stress family by CRC, else the groundwater family by CRC,
// else the stress files by date. message receives the reason when the results are unusable.
ResultPresence CheckResultFiles(const CModelFileLocator &locator, const QString &modelFileName,
                                int stageCount, QString &message);

// What a file looked like when the document was opened: enough to notice a rewrite.
struct FileSnapshot
{
    QString path;
    bool exists = false;
    QDateTime modified;
    qint64 size = 0;
    quint64 inode = 0;

    static FileSnapshot Of(const QString &path);
    bool SameAs(const FileSnapshot &other) const;
};

class CFileSnapshots
{
public:
    // Entry 0 is the opened path, then every stage file of the families snapshotted.
    void Take(const QString &openedPath, int stageCount, bool stressFamily, bool groundwaterFamily);
    void Clear() { m_snapshots.clear(); }
    bool IsEmpty() const { return m_snapshots.empty(); }
    const std::vector<FileSnapshot> &Snapshots() const { return m_snapshots; }

    enum class State { Unchanged, Changed, Gone, Stale };
    // Compares every snapshot with the file on disk now (Unchanged, Changed or Gone: the opened
    // file was there when its snapshot was taken and is not now).
    State Compare() const;
    // Whether the opened file itself differs from its snapshot.
    bool OpenedFileChanged() const;

private:
    std::vector<FileSnapshot> m_snapshots;
};
