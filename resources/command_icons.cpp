#include "resources/command_icons.h"

#include "resources/command_table.h"

#include <QStringList>

// The program's own pictures live in a resource of this library: registered on first use, so
// that every program and test linking the library finds them.
static void InitPictureResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace {

// The theme every standard picture has an icon in, installed with the program's packages.
constexpr const char *kFallbackTheme = "breeze";

QIcon FromTheme(const char *name)
{
    return QIcon::fromTheme(QString::fromLatin1(name));
}

} // namespace

void InstallIconThemeFallback()
{
    if (QIcon::fallbackThemeName() == QLatin1String(kFallbackTheme))
        return;
    // Without a desktop session Qt knows neither a theme nor where themes lie: look where the
    // freedesktop rules put them.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs
        = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString &dir : dataDirs) {
        const QString icons = dir + QStringLiteral("/icons");
        if (!paths.contains(icons))
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackTheme));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QString::fromLatin1(kFallbackTheme));
}

QIcon CommandIcon(int id)
{
    const CommandInfo *info = FindCommand(id);
    if (!info || !*info->icon)
        return {};
    if (info->icon[0] == ':') {
        InitPictureResources();
        return QIcon(QString::fromLatin1(info->icon));
    }
    InstallIconThemeFallback();
    return FromTheme(info->icon);
}

QIcon BitmapIcon(int bitmapId)
{
    InstallIconThemeFallback();
    switch (bitmapId) {
    case 5007:
        return FromTheme("help-contents");
    case 5008:
        return FromTheme("internet-web-browser");
    default:
        return {};
    }
}

QIcon WindowIcon(int iconId)
{
    if (iconId != 8007)
        return {};
    InitPictureResources();
    return QIcon(QStringLiteral(":/icons/mesh-3d.svg"));
}
