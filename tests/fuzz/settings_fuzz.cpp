// libFuzzer target: any bytes as the settings file, read as the program reads it at start-up:
// every key and value below the root is listed and read (to a bounded depth and count). What the
// file's reader takes from the bytes, written and read again, is what it took the first time.
#include "fuzz_support.h"
#include "platform/settings_ini.h"
#include "platform/settings_store.h"
#include "settings_input.h"

#include <QBuffer>
#include <QFileInfo>

#include <cstdlib>

namespace {

void Walk(platform::SettingsStore &store, const QString &path, int depth, int &budget)
{
    if (depth > 8 || --budget < 0)
        return;
    if (const auto values = store.valueNames(path)) {
        for (const QString &name : *values) {
            if (--budget < 0)
                return;
            store.value(path, name);
        }
    }
    if (const auto keys = store.subKeyNames(path)) {
        for (const QString &key : *keys)
            Walk(store, path.isEmpty() ? key : path + QLatin1Char('\\') + key, depth + 1, budget);
    }
}

// Stops the run (a crash libFuzzer reports with the input) when a write loses what was read.
void CheckRoundTrip(const std::uint8_t *data, std::size_t size)
{
    QBuffer input;
    input.setData(fuzz::Bytes(data, size));
    input.open(QIODevice::ReadOnly);
    // Lines that are not settings are left out of the map; the rest must still come back.
    QSettings::SettingsMap read;
    platform::ReadSettingsIni(input, read);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    if (!platform::WriteSettingsIni(written, read))
        std::abort();
    written.close();
    written.open(QIODevice::ReadOnly);
    QSettings::SettingsMap reread;
    if (!platform::ReadSettingsIni(written, reread) || reread != read)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    CheckRoundTrip(data, size);
    const QString path = fuzz::WriteSettingsFile(data, size);
    if (path.isEmpty())
        return 0;
    {
        platform::SettingsStore store;
        int budget = 10000;
        Walk(store, QString(), 0, budget);
    }
    // A file kept aside as unreadable is not the next input's.
    QFile::remove(path);
    return 0;
}
