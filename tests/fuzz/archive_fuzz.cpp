// libFuzzer target: any bytes as a model archive (.fez), opened, listed and unpacked as a model is
// opened from one: every entry extracted into the private folder and read again as a stream to
// its end. Whatever the central directory, the local headers, the deflated data, the sizes or the
// names say ("../", absolute paths, links), every extracted file lands in the extraction folder
// under a name of the container's own, and nothing is left there once the container is gone.
#include "document/zip_container.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {

// Entries looked at per input: enough for every seed, few enough to keep each run short.
constexpr int kMaxEntries = 24;

void ReadStream(CZipContainer &zip, const QString &entry)
{
    std::unique_ptr<CZipEntryStream> stream = zip.OpenEntryStream(entry);
    if (!stream) {
        if (zip.LastError().isEmpty())
            std::abort();
        return;
    }
    char buffer[4096];
    while (stream->read(buffer, sizeof buffer) > 0) { }
    stream->Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    const QString archive = fuzz::WriteInput(data, size, "fez");
    if (archive.isEmpty())
        return 0;
    const QString folder = fuzz::ScratchPath("unpacked");
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return 0;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    {
        CZipContainer zip(folder);
        if (zip.Open(archive)) {
            QStringList names;
            zip.ReadEntryList(names);
            for (qsizetype i = 0; i < names.size() && i < kMaxEntries; ++i) {
                QString path;
                if (zip.ExtractEntry(names[i], path, true)) {
                    const QFileInfo file(path);
                    if (file.canonicalPath() != canonicalFolder || !file.isFile()
                        || file.isSymLink())
                        std::abort();
                    // Found again without a second extraction.
                    QString again;
                    if (!zip.FindEntry(names[i], again) || again != path)
                        std::abort();
                } else if (zip.LastError().isEmpty()) {
                    std::abort();
                }
                ReadStream(zip, names[i]);
            }
        }
    }
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                              | QDir::System))
        std::abort();
    QDir(folder).removeRecursively();
    QFile::remove(archive);
    return 0;
}
