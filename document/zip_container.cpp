#include "zip_container.h"

#include "framework/app/temp_folder.h"
#include "platform/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTime>

#include <unzip.h>

namespace {

unzFile handle(void *archive)
{
    return static_cast<unzFile>(archive);
}

// Entry names are UTF-8 when the archive says so, otherwise taken byte for byte.
QString decodeEntryName(QByteArrayView name, uLong flags)
{
    constexpr uLong kUtf8NameFlag = 0x800;
    return (flags & kUtf8NameFlag) ? QString::fromUtf8(name) : QString::fromLatin1(name);
}

// The archive is read through a stream of our own opening: a regular file only, opened without
// blocking, whatever bytes its name holds.
voidpf openRegularArchive(voidpf, const void *name, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return platform::OpenRegularStream(*static_cast<const QString *>(name));
}

// The extension of an entry name, reduced to characters that are safe in a file name.
QString safeExtension(const QString &entryName)
{
    QString name = entryName;
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return {};
    QString extension;
    for (const QChar c : name.mid(dot + 1)) {
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == '_' || c == '-')
            extension += c;
    }
    return extension.left(16);
}

} // namespace

CZipContainer::CZipContainer(QString extractFolder)
    : m_extractFolder(std::move(extractFolder))
{
}

CZipContainer::~CZipContainer()
{
    Close();
    deleteExtractedFiles();
}

bool CZipContainer::Open(const QString &path, int mode)
{
    Close();
    if (mode == 0) {
        deleteExtractedFiles();
        m_unpackedBytes = m_packedBytes = 0;
    }
    m_lastError.clear();
    QString why;
    std::FILE *probe = platform::OpenRegularStream(path, &why);
    if (!probe) {
        m_lastError = QStringLiteral("The file %1 cannot be opened: %2")
                          .arg(platform::DisplayFileName(path), why);
        return false;
    }
    std::fclose(probe);
    zlib_filefunc64_def functions {};
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openRegularArchive;
    m_archive = unzOpen2_64(&path, &functions);
    if (!m_archive) {
        m_lastError = QStringLiteral("The file %1 is not a readable zip archive.")
                          .arg(platform::DisplayFileName(path));
        return false;
    }
    m_archivePath = path;
    m_archiveSize = uint64_t(std::max<qint64>(platform::StatFile(path).size, 0));
    return true;
}

bool CZipContainer::listEntries()
{
    m_listed = false;
    m_entryNames.clear();
    if (!m_archive)
        return false;
    unz_global_info64 info {};
    bool ok = unzGetGlobalInfo64(handle(m_archive), &info) == UNZ_OK;
    QStringList names;
    // A stored name is at most 65535 bytes long: the buffer holds any of them whole.
    std::vector<char> name(size_t(1) << 16);
    for (int status = ok ? unzGoToFirstFile(handle(m_archive)) : UNZ_ERRNO; ok && status == UNZ_OK;
         status = unzGoToNextFile(handle(m_archive))) {
        unz_file_info64 fileInfo {};
        if (unzGetCurrentFileInfo64(handle(m_archive), &fileInfo, name.data(), uLong(name.size()),
                                    nullptr, 0, nullptr, 0)
                != UNZ_OK
            || fileInfo.size_filename >= name.size()) {
            ok = false;
            break;
        }
        names << decodeEntryName(QByteArrayView(name.data(), qsizetype(fileInfo.size_filename)),
                                 fileInfo.flag);
        if (uint64_t(names.size()) > info.number_entry) {
            ok = false;
            break;
        }
    }
    if (!ok || uint64_t(names.size()) != info.number_entry) {
        m_lastError
            = QStringLiteral("The entries of the archive %1 cannot be listed.").arg(m_archivePath);
        return false;
    }
    m_entryNames = names;
    m_listed = true;
    return true;
}

bool CZipContainer::ReadEntryList(QStringList &names)
{
    if (!m_listed && !listEntries()) {
        names.clear();
        return false;
    }
    names = m_entryNames;
    return !m_entryNames.isEmpty();
}

bool CZipContainer::FindEntry(const QString &entryName, QString &path) const
{
    for (const auto &[name, extracted] : m_extracted) {
        if (name.compare(entryName, Qt::CaseInsensitive) == 0) {
            path = extracted;
            return true;
        }
    }
    return false;
}

bool CZipContainer::ExtractEntry(const QString &entryName, QString &path, bool remember)
{
    path.clear();
    if (FindEntry(entryName, path))
        return true;
    if (!m_archive) {
        m_lastError = QStringLiteral("The archive is not open.");
        return false;
    }
    if (!locateEntry(entryName))
        return false;
    if (!extractCurrentEntry(entryName, path)) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The entry %1 cannot be extracted.").arg(entryName);
        path.clear();
        return false;
    }
    if (remember)
        m_extracted.emplace_back(entryName, path);
    return true;
}

bool CZipContainer::locateEntry(const QString &entryName)
{
    if (!m_listed && !listEntries())
        return false;
    const qsizetype index = [&] {
        for (qsizetype i = 0; i < m_entryNames.size(); ++i) {
            if (m_entryNames[i].compare(entryName, Qt::CaseInsensitive) == 0)
                return i;
        }
        return qsizetype(-1);
    }();
    if (index < 0) {
        m_lastError = QStringLiteral("The archive has no entry %1.").arg(entryName);
        return false;
    }
    int status = unzGoToFirstFile(handle(m_archive));
    for (qsizetype i = 0; i < index && status == UNZ_OK; ++i)
        status = unzGoToNextFile(handle(m_archive));
    if (status != UNZ_OK) {
        m_lastError = QStringLiteral("The entry %1 cannot be extracted.").arg(entryName);
        return false;
    }
    return true;
}

bool CZipContainer::checkEntrySize(const QString &entryName, uint64_t size, uint64_t packed)
{
    packed = std::max<uint64_t>(packed, 1);
    if (size > kMaxEntrySize
        || (size > (uint64_t(16) << 20) && size / packed > kMaxCompressionRatio)) {
        m_lastError = QStringLiteral("The entry %1 is implausibly large (%2 bytes) and was not "
                                     "extracted.")
                          .arg(entryName)
                          .arg(size);
        return false;
    }
    return true;
}

std::unique_ptr<CZipEntryStream> CZipContainer::OpenEntryStream(const QString &entryName)
{
    m_lastError.clear();
    if (!m_archive) {
        m_lastError = QStringLiteral("The archive is not open.");
        return nullptr;
    }
    if (!locateEntry(entryName))
        return nullptr;
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(handle(m_archive), &info, nullptr, 0, nullptr, 0, nullptr, 0)
        != UNZ_OK) {
        m_lastError = QStringLiteral("The entry %1 cannot be extracted.").arg(entryName);
        return nullptr;
    }
    if (!checkEntrySize(entryName, info.uncompressed_size, info.compressed_size))
        return nullptr;
    if (unzOpenCurrentFile(handle(m_archive)) != UNZ_OK) {
        m_lastError = QStringLiteral("The entry %1 of the archive is damaged and cannot be "
                                     "extracted.")
                          .arg(entryName);
        return nullptr;
    }
    std::unique_ptr<CZipEntryStream> stream(
        new CZipEntryStream(m_archive, entryName, info.uncompressed_size));
    stream->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return stream;
}

bool CZipContainer::extractCurrentEntry(const QString &entryName, QString &path)
{
    m_lastError.clear();
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(handle(m_archive), &info, nullptr, 0, nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return false;
    const uint64_t size = info.uncompressed_size;
    const uint64_t packed = std::max<uint64_t>(info.compressed_size, 1);
    if (!checkEntrySize(entryName, size, info.compressed_size))
        return false;
    // What one archive unpacks to in all is bounded too: many small entries that each pass the
    // check above cannot fill the private folder.
    if (m_unpackedBytes + size > kUnpackedAllowance
            + kMaxTotalCompressionRatio * std::max(m_archiveSize, m_packedBytes + packed)) {
        m_lastError = QStringLiteral("The archive %1 unpacks to far more than it holds; the entry "
                                     "%2 (%3 bytes) was not extracted.")
                          .arg(platform::DisplayFileName(m_archivePath), entryName)
                          .arg(size);
        return false;
    }
    const QStorageInfo storage(m_extractFolder);
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && size + (uint64_t(16) << 20) > uint64_t(storage.bytesAvailable())) {
        m_lastError = QStringLiteral("There is not enough free space to extract %1 (%2 bytes).")
                          .arg(entryName)
                          .arg(size);
        return false;
    }

    // The entry's name never becomes a path: the file gets a fresh time-stamped name and keeps
    // only the entry's extension.
    QString extension = safeExtension(entryName);
    if (extension.isEmpty())
        extension = QStringLiteral("bin");
    const QString base = MakeTimeStampedName({extension}, m_extractFolder);
    path = base.isEmpty() ? QString() : base + '.' + extension;
    QFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (!path.isEmpty())
            QFile::remove(path);
        path.clear();
        m_lastError = QStringLiteral("No file can be created in %1.").arg(m_extractFolder);
        return false;
    }
    if (unzOpenCurrentFile(handle(m_archive)) != UNZ_OK) {
        out.close();
        QFile::remove(path);
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    uint64_t written = 0;
    bool ok = true;
    for (;;) {
        const int count
            = unzReadCurrentFile(handle(m_archive), buffer.data(), unsigned(buffer.size()));
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        written += uint64_t(count);
        // The declared size is what the free-space check allowed: never write past it.
        if (written > size || out.write(buffer.data(), count) != count) {
            ok = false;
            break;
        }
    }
    // Closing checks the entry's CRC, which also catches encrypted or damaged data.
    if (unzCloseCurrentFile(handle(m_archive)) != UNZ_OK)
        ok = false;
    if (!out.flush())
        ok = false;
    out.close();
    if (!ok || written != size) {
        QFile::remove(path);
        m_lastError = QStringLiteral("The entry %1 of the archive is damaged and cannot be "
                                     "extracted.")
                          .arg(entryName);
        return false;
    }
    m_unpackedBytes += size;
    m_packedBytes += packed;
    return true;
}

bool CZipContainer::ExtractByExtension(const QString &extension, QString &path)
{
    QStringList names;
    if (!ReadEntryList(names))
        return false;
    for (const QString &name : names) {
        const qsizetype dot = name.lastIndexOf('.');
        if (dot >= 0 && name.mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
            return ExtractEntry(name, path, true);
    }
    return false;
}

void CZipContainer::Close()
{
    if (m_archive)
        unzClose(handle(m_archive));
    m_archive = nullptr;
    m_listed = false;
    m_entryNames.clear();
}

void CZipContainer::deleteExtractedFiles()
{
    for (const auto &[name, path] : m_extracted) {
        if (QFileInfo::exists(path))
            QFile::remove(path);
    }
    m_extracted.clear();
}

// ---- entry streams

CZipEntryStream::CZipEntryStream(void *archive, QString entryName, std::uint64_t size)
    : m_archive(archive)
    , m_entryName(std::move(entryName))
    , m_size(size)
{
}

CZipEntryStream::~CZipEntryStream()
{
    if (m_entryOpen)
        unzCloseCurrentFile(handle(m_archive));
}

bool CZipEntryStream::closeEntry(bool whole)
{
    if (!m_entryOpen)
        return !m_failed;
    m_entryOpen = false;
    // Closing checks the entry's CRC, which also catches encrypted or damaged data.
    const bool crc = unzCloseCurrentFile(handle(m_archive)) == UNZ_OK;
    if (!whole || !crc || m_read != m_size) {
        m_failed = true;
        m_error = QStringLiteral("The entry %1 of the archive is damaged and cannot be extracted.")
                      .arg(m_entryName);
        setErrorString(m_error);
    }
    return !m_failed;
}

qint64 CZipEntryStream::readData(char *data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    if (m_atEnd || maxSize <= 0)
        return 0;
    const unsigned ask = unsigned(std::min<qint64>(maxSize, qint64(1) << 30));
    const int count = unzReadCurrentFile(handle(m_archive), data, ask);
    if (count < 0) {
        closeEntry(false);
        return -1;
    }
    m_read += uint64_t(count);
    // The declared size is what the size checks allowed: never read past it.
    if (m_read > m_size) {
        closeEntry(false);
        return -1;
    }
    if (count == 0) {
        m_atEnd = true;
        return closeEntry(true) ? 0 : -1;
    }
    return count;
}

bool CZipEntryStream::Finish()
{
    std::vector<char> rest(256 * 1024);
    while (!m_failed && !m_atEnd) {
        if (read(rest.data(), qint64(rest.size())) < 0)
            break;
    }
    return !m_failed;
}
