// CRC-32 of files as a C library's text-mode read sees them: CR LF arrives as LF and a 0x1A byte
// ends the input. The solver writes this checksum of the model file into its result files.
#pragma once

#include <QString>

#include <cstdint>

class QIODevice;

// The CRC of an open device from its start; the device is rewound before and after.
// Returns 0xFFFFFFFF for a null or unreadable device.
uint32_t Crc32OfStream(QIODevice *device, int skipLines = 0, bool *complete = nullptr);
// The CRC of a file; 0 when the file cannot be opened.
uint32_t Crc32OfFile(const QString &path);
// The CRC of a file after its first lineCount lines (lines of more than 554 characters count as
// several, as a line read with a 555-character buffer does); 0 when the file cannot be opened or
// ends before that many lines.
uint32_t Crc32OfFileAfterLines(const QString &path, int lineCount);
