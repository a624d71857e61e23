#pragma once

// Conversion between QString and the Windows-1252 bytes that the program's text files hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control characters of the same value, so that any byte sequence survives a round trip.
QString DecodeWindows1252(QByteArrayView bytes);

// Appends the Windows-1252 form of the text; characters the code page lacks become '?'.
void AppendWindows1252(QByteArray &out, QStringView text);
QByteArray EncodeWindows1252(QStringView text);
