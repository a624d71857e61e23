// Display options files ("*.kof"): a commented text file of the display switches of a results
// view, its contour colouring and its four general flags (stress block, ruler, legend, ground
// level), written and read back; the files in the program's data folders appear as numbered
// choices.
#pragma once

#include <QString>
#include <QStringList>

class CContourSettings;
class CDisplaySettings;
class CLumiscopeView;
class CViewItemSettings;

namespace optionsfile {

inline const QString kExtension = QStringLiteral("kof");
inline const QString kVersionMessage
    = QStringLiteral("Unable to read file version or file version not supported");
inline const QString kMissingMessage
    = QStringLiteral("Unable to find or open file\n in application directory");
inline const QString kUnexpectedEndMessage
    = QStringLiteral("Unexpected end of file\nUnable to read file:\n");
constexpr int kAutoOptionsCount = 5;

// What a view's options file holds.
struct ViewOptions
{
    CDisplaySettings *display;
    CContourSettings *contours;
    CViewItemSettings *items;
};

// The file's text, lines ended by CR LF.
QString Write(const ViewOptions &options);

enum class ReadResult { Read, WrongVersion, UnexpectedEnd };
// Applies the text's values in order; what was read before an early end stays applied.
ReadResult Read(const QString &text, const ViewOptions &options);

// The options files of the data folders (user folder first, then the installed one), in name
// order without repeats; the full paths.
QStringList ListFiles();
// The name of the n-th file (from 1) without its extension; false (name "Unused") when there
// is none.
bool GetOptionsFileName(int n, QString &name);

// The view's commands.
void LoadOptionsFile(CLumiscopeView &view, int n);
void SaveOptions(CLumiscopeView &view);
void SaveAsStartup(CLumiscopeView &view);
// Clears what the model cannot show, refreshes the colours and repaints.
void ApplyLoadedOptions(CLumiscopeView &view);

} // namespace optionsfile
