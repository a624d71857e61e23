/*
 * Copies a zip archive entry by entry into a new archive and passes the bytes of the one named
 * entry through the caller's function. ReadCurrent decompresses each entry whole into memory. The
 * entry is then deflated again, and its DOS date is carried over. The custom deleters close both
 * archives on every early return.
 */
#include "platform/spreadsheet/zip_rewrite.h"

#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <memory>

namespace platform {

namespace {

// Entries of a workbook are small; anything larger than this is not one of ours.
constexpr uLong kMaxEntryBytes = 1u << 30;

struct UnzipCloser
{
    void operator()(void *file) const { unzClose(file); }
};
struct ZipCloser
{
    void operator()(void *file) const { zipClose(file, nullptr); }
};

// Entries over 1 GiB (1u << 30) are refused, so a size read from the archive cannot drive a huge
// allocation. The read has to return exactly the uncompressed size.
bool ReadCurrent(unzFile zip, const unz_file_info64 &info, QByteArray &bytes)
{
    if (info.uncompressed_size > kMaxEntryBytes || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    bytes.resize(qsizetype(info.uncompressed_size));
    // An empty entry is not read; read stays 0, which matches the size of 0.
    const int read
        = bytes.isEmpty() ? 0 : unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
    const bool ok = unzCloseCurrentFile(zip) == UNZ_OK && read == int(bytes.size());
    return ok;
}

} // namespace

bool RewriteZipEntry(const QString &source, const QString &target, const QString &entry,
                     const std::function<QByteArray(const QByteArray &)> &change)
{
    std::unique_ptr<void, UnzipCloser> in(unzOpen64(QFile::encodeName(source).constData()));
    if (!in)
        return false;
    std::unique_ptr<void, ZipCloser> out(
        zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE));
    if (!out)
        return false;
    bool found = false;
    for (int status = unzGoToFirstFile(in.get()); status == UNZ_OK;
         status = unzGoToNextFile(in.get())) {
        unz_file_info64 info {};
        // The size passed leaves the last byte as the terminator, so a longer name is cut at 1023
        // bytes.
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return false;
        QByteArray bytes;
        if (!ReadCurrent(in.get(), info, bytes))
            return false;
        if (QString::fromUtf8(name) == entry) {
            bytes = change(bytes);
            found = true;
        }
        zip_fileinfo zipInfo {};
        zipInfo.dosDate = info.dosDate;
        if (zipOpenNewFileInZip64(out.get(), name, &zipInfo, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0)
                != ZIP_OK
            || zipWriteInFileInZip(out.get(), bytes.constData(), unsigned(bytes.size())) != ZIP_OK
            || zipCloseFileInZip(out.get()) != ZIP_OK)
            return false;
    }
    // The pointer is released before closing so the deleter does not close it a second time, and
    // the result of the close counts. A source without the named entry still produces a full copy
    // but returns false.
    void *closing = out.release();
    return zipClose(closing, nullptr) == ZIP_OK && found;
}

} // namespace platform
