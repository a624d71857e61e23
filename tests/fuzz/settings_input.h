#pragma once

// The input written as the current user's settings file, which the settings store then reads.

#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The file's path; empty when the file cannot be written.
inline QString WriteSettingsFile(const std::uint8_t *data, std::size_t size)
{
    const QString path = platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace fuzz
