/*
 * Puts a colour auto-format into a contour colour scale and finds schemes by name.
 * ApplySchemeColours is the shared step: it copies the contour count and either the end colours or
 * the custom brushes. ApplyContourAutoFormat then adds the out-of-range settings, while
 * ApplyAutoFormat adds the contour mode instead. Both end by recomputing the colour table. The
 * startup and by-name loaders read into a local or caller's CAutoFormat first, so the settings
 * change only after a successful read.
 */
#include "display/contour_auto_format.h"

#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "display/data_folders.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// The number of contours and the colours of the scheme.
void ApplySchemeColours(CContourSettings &settings, const CAutoFormat &scheme)
{
    const int n = scheme.GetNumContours();
    // A count outside 2..kMaxBands-1 leaves the settings' count as it was.
    if (1 < n && n < contour::kMaxBands)
        settings.m_num_contours = n;

    if (scheme.IsInterpolating()) {
        settings.m_use_custom_brushes = false;
        settings.m_custom_last_index = -1;
        settings.m_min_colour = scheme.GetMinColour();
        settings.m_max_colour = scheme.GetMaxColour();
        settings.m_interpolation = scheme.GetInterpolation();
        return;
    }

    const int last = scheme.GetLastEntryIndex();
    settings.m_use_custom_brushes = true;
    settings.m_custom_last_index = last - 1;
    // A scheme without entries has nothing to copy: the custom brushes keep what they held.
    if (last < 0)
        return;
    // Levels 0..n, of which the brush table keeps the first 62.
    const int lastLevel = std::min(n, contour::kMaxBands - 1);
    int entry = 0;
    // Entries are used in turn and wrap around: with n = 5 and three entries, levels 0..5 get
    // entries 0, 1, 2, 0, 1, 2.
    for (int j = 0; j <= lastLevel; ++j) {
        settings.m_custom_brushes[j] = scheme.GetEntryBrush(entry);
        entry = entry == last ? 0 : entry + 1;
    }
}

} // namespace

void ApplyContourAutoFormat(CContourSettings &settings, const CAutoFormat &scheme)
{
    ApplySchemeColours(settings, scheme);
    settings.SetOutOfRangeColours(scheme.IsBelowMinOn(), scheme.IsAboveMaxOn(),
                                  scheme.IsBetweenFillOn(), scheme.GetBelowMinColour(),
                                  scheme.GetAboveMaxColour(), scheme.GetBetweenFillColour());
    // Runs last because the table is built from the colours and flags set above.
    settings.ComputeContourColours(false);
}

void ApplyAutoFormat(CContourSettings &settings, const CAutoFormat &scheme)
{
    ApplySchemeColours(settings, scheme);
    settings.m_contour_mode = scheme.GetMode();
    settings.ComputeContourColours(false);
}

bool ApplyStartupAutoFormat(CContourSettings &settings, QString *message)
{
    const QString path
        = FindDataFile(autoformat::kStartupName + QLatin1Char('.') + autoformat::kFileExtension);
    // A missing file returns false before message is touched.
    if (path.isEmpty())
        return false;
    // Read into a fresh scheme so that a failed parse leaves the settings unchanged.
    CAutoFormat scheme;
    if (!scheme.ReadFile(path, message))
        return false;
    ApplyAutoFormat(settings, scheme);
    settings.SetSchemeName(autoformat::kStartupName, false);
    return true;
}

bool LoadAutoFormatScheme(CAutoFormat &scheme, const QString &name, bool builtIn, QString *message)
{
    if (builtIn)
        return scheme.LoadBuiltInSchemeByName(name);
    const QString path = FindDataFile(name + QLatin1Char('.') + autoformat::kFileExtension);
    if (path.isEmpty())
        return false;
    if (!scheme.ReadFile(path, message))
        return false;
    // The requested name replaces any name the file itself carried.
    scheme.SetName(name);
    return true;
}

QStringList ListAutoFormatFiles(int limit)
{
    QStringList names;
    QSet<QString> seen;
    // The user folder comes first, so its file wins over an installed one of the same name. An
    // empty folder path is skipped.
    for (const QString &folder : {GetUserDataFolder(), GetInstalledDataFolder()}) {
        if (folder.isEmpty())
            continue;
        const QStringList files
            = QDir(folder).entryList({QStringLiteral("*.") + autoformat::kFileExtension},
                                     QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        for (QString name : files) {
            // Checked before adding, so a limit of zero or less gives an empty list.
            if (names.size() >= limit)
                return names;
            // The suffix is removed whatever its case, so "Heat.QAF" is listed as "Heat".
            if (name.endsWith(QStringLiteral(".qaf"), Qt::CaseInsensitive))
                name.chop(4);
            // A file named only ".qaf" leaves an empty name and is skipped. Names already seen in
            // the user folder are not listed twice.
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            names << name;
        }
    }
    return names;
}
