// Reads a model archive: lists its entries and extracts an entry on request into a file of its
// own in the document's private folder. Entry names never become paths: each extracted file gets
// a fresh time-stamped name that keeps only the entry's extension. Every extracted file is
// deleted when the container is destroyed.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class CZipContainer
{
public:
    // Entries larger than this, or compressed more than kMaxCompressionRatio times, are refused.
    static constexpr uint64_t kMaxEntrySize = uint64_t(8) << 30;
    static constexpr uint64_t kMaxCompressionRatio = 1000;
    // All that one container extracts stays below this allowance plus kMaxTotalCompressionRatio
    // times the archive's size: far more than text results ever unpack to.
    static constexpr uint64_t kUnpackedAllowance = uint64_t(16) << 20;
    static constexpr uint64_t kMaxTotalCompressionRatio = 100;

    // extractFolder: the private folder that receives the extracted files (it must exist).
    explicit CZipContainer(QString extractFolder);
    ~CZipContainer();
    CZipContainer(const CZipContainer &) = delete;
    CZipContainer &operator=(const CZipContainer &) = delete;

    // Closes any open archive; mode 0 first deletes the files extracted so far. Then opens the
    // archive for reading.
    bool Open(const QString &path, int mode = 0);
    bool ReadEntryList(QStringList &names);
    bool FindEntry(const QString &entryName, QString &path) const;
    bool ExtractEntry(const QString &entryName, QString &path, bool remember);
    bool ExtractByExtension(const QString &extension, QString &path);
    void Close();
    bool IsOpen() const { return m_archive != nullptr; }

    // Why the last Open, ReadEntryList or extraction failed, for the user.
    QString LastError() const { return m_lastError; }
    QString ExtractFolder() const { return m_extractFolder; }

private:
    bool listEntries();
    bool extractCurrentEntry(const QString &entryName, QString &path);
    void deleteExtractedFiles();

    QString m_extractFolder;
    void *m_archive = nullptr;
    QString m_archivePath;
    uint64_t m_archiveSize = 0;
    uint64_t m_unpackedBytes = 0; // written by the extractions so far
    uint64_t m_packedBytes = 0; // their compressed sizes
    bool m_listed = false;
    QStringList m_entryNames;
    std::vector<std::pair<QString, QString>> m_extracted;
    QString m_lastError;
};
