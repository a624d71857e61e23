// A file written whole or not at all. The bytes go to a new file in the target's folder; every
// write, the flush to disk and the close are checked, and only when all of them succeeded does the
// new file take the target's name. Otherwise the target keeps its old contents. A symbolic link
// in the target's place is replaced by the new file: the file it points to is never written. A
// file its user may not write is not replaced, though its folder would let a rename replace it.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace platform {

// A folder of scratch files: files that live only as long as the program uses them (a document's
// result caches). A file saved there is still written whole or not at all, but it is not flushed
// to disk before it takes its name: nothing reads it after a crash. Marks last until unmarked.
void MarkScratchFolder(const QString &folder);
void UnmarkScratchFolder(const QString &folder);
bool IsInScratchFolder(const QString &path);

// Called on the committing thread with the target's path just before a file is flushed to disk:
// tests hold a flush there to see what waits for it. An empty hook takes the last one away.
void SetFlushHookForTesting(std::function<void(const QString &path)> hook);

class SaveFile : public QIODevice
{
public:
    explicit SaveFile(const QString &path);
    // A write that was not committed is discarded.
    ~SaveFile() override;
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // Only QIODevice::WriteOnly (with or without Truncate) is accepted. A folder, a pipe or a
    // device in the target's place is refused, and so is a file its user may not write.
    bool open(OpenMode mode) override;
    // Puts the written file in place of the target. False, with the reason alone in errorString()
    // (the caller names the file),
    // when any write failed or the file could not be flushed, closed or renamed.
    bool commit();
    // Removes the file being written; the target stays as it was.
    void cancelWriting();
    QString fileName() const { return m_path; }
    // The system's error number of the first failure (0 when none).
    int systemError() const { return m_systemError; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void Fail(int error);
    void Discard();

    QString m_path;
    QByteArray m_target; // the target's name as bytes
    QByteArray m_temporary; // the new file's name as bytes, empty when none
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_failed = false;
    bool m_scratch = false; // in a scratch folder: not flushed to disk
    int m_systemError = 0;
};

} // namespace platform

namespace platform {

// For writers that open a file by name themselves (a PDF printer): a new empty file beside the
// target for them to write, and then the check-and-rename that puts it in the target's place.
// The target is refused as SaveFile refuses it (a folder, a pipe, a device, a file its user may
// not write). The path of the new file, or empty with the reason in why.
QString CreateSiblingFile(const QString &target, QString *why);
// Flushes the written file to disk and renames it over the target, which is checked again; a file
// there passes its permissions on, a link there is replaced, not followed. On failure the written
// file is removed and the target stays as it was.
bool ReplaceWithSibling(const QString &written, const QString &target, QString *why);

} // namespace platform
