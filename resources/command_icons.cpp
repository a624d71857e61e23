#include "resources/command_icons.h"

#include "resources/command_table.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

// A tile with up to two characters, drawn at whatever size is asked.
class TileIconEngine : public QIconEngine
{
public:
    TileIconEngine(QString text, QColor colour)
        : m_text(std::move(text))
        , m_colour(colour)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor fill = mode == QIcon::Disabled ? QColor(0xb0, 0xb0, 0xb0) : m_colour;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = tile.width() / 6.0;
        painter->setPen(QPen(fill.darker(140), 1.0));
        painter->setBrush(fill);
        painter->drawRoundedRect(tile, radius, radius);
        QFont font = painter->font();
        font.setBold(true);
        font.setPixelSize(std::max(6, int(rect.height() * (m_text.size() > 1 ? 0.45 : 0.6))));
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(rect, Qt::AlignCenter, m_text);
        painter->restore();
    }

    QIconEngine *clone() const override { return new TileIconEngine(m_text, m_colour); }

private:
    QString m_text;
    QColor m_colour;
};

QColor TileColour(int id)
{
    static constexpr std::array<QRgb, 8> kColours
        = {0x2e6da4, 0x3c8d40, 0xa0522d, 0x6a4c93, 0x1b7f86, 0xb03a48, 0x7a6a1f, 0x44546a};
    return QColor::fromRgb(kColours[size_t(id) % kColours.size()]);
}

QIcon ThemeOr(const char *themeName, const QIcon &fallback)
{
    const QString name = QString::fromLatin1(themeName);
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : fallback;
}

} // namespace

QString CommandInitials(int id)
{
    const CommandInfo *info = FindCommand(id);
    if (!info)
        return QStringLiteral("?");
    QString text = QString::fromUtf8(info->text);
    text.remove(QLatin1Char('&'));
    QString initials;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto first
            = std::find_if(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (first == word.end())
            continue;
        initials += first->toUpper();
        if (initials.size() == 2)
            break;
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QIcon CommandTileIcon(int id)
{
    return QIcon(new TileIconEngine(CommandInitials(id), TileColour(id)));
}

QIcon CommandIcon(int id)
{
    const CommandInfo *info = FindCommand(id);
    const QIcon tile = CommandTileIcon(id);
    return info && *info->icon ? ThemeOr(info->icon, tile) : tile;
}

QIcon BitmapIcon(int bitmapId)
{
    switch (bitmapId) {
    case 5007:
        return ThemeOr("help-contents",
                       QIcon(new TileIconEngine(QStringLiteral("M"), TileColour(bitmapId))));
    case 5008:
        return ThemeOr("internet-web-browser",
                       QIcon(new TileIconEngine(QStringLiteral("W"), TileColour(bitmapId))));
    default:
        return {};
    }
}
