// Converts an enhanced metafile written by EmfWriter into a Windows metafile behind a placeable
// header (the picture's bounds and resolution, so that readers give it its size): the same
// drawing with 16-bit coordinates, its objects numbered the Windows-metafile way and its text in
// the Windows code page.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Empty, with the reason in error, when the input is not a metafile this converter reads.
QByteArray EmfToWmf(const QByteArray &emf, QString *error = nullptr);

} // namespace platform
