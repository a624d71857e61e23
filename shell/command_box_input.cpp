#include "shell/command_box_input.h"

#include "framework/files/value_line.h"
#include "widgets/control_helpers.h"

#include <QByteArray>

#include <cmath>

namespace commandbox {

namespace {

bool IsNumberChar(QChar c)
{
    return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
}

bool StartsWithDigits(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    return i < text.size() && text[i].isDigit();
}

// The longest decimal number at the start of the text, as the C library's atof reads it; 0 when
// none starts there ("-" alone). False for a number beyond the range of a double.
bool ReadLeadingNumber(const QString &text, double &value)
{
    const QByteArray bytes = text.toLatin1();
    double parsed = 0.0;
    if (sectiontext::ParseDoublePrefix(QByteArrayView(bytes), parsed) == 0) {
        // Digits that make no double are out of its range.
        value = 0.0;
        return !StartsWithDigits(text);
    }
    value = parsed;
    return std::isfinite(parsed);
}

QString WithoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace

bool ParseCoordinates(const QString &text, double &x, double &y)
{
    if (text.contains(u'@'))
        return false;
    enum { Before, First, Between, Second } state = Before;
    QString first;
    QString second;
    for (const QChar c : text) {
        const bool number = IsNumberChar(c);
        switch (state) {
        case Before:
            if (number) {
                first += c;
                state = First;
            }
            break;
        case First:
            if (number)
                first += c;
            else
                state = Between;
            break;
        case Between:
            if (number) {
                second += c;
                state = Second;
            }
            break;
        case Second:
            second += c;
            break;
        }
    }
    if (first.isEmpty() || second.isEmpty())
        return false;
    double a = 0.0;
    double b = 0.0;
    if (!ReadLeadingNumber(first, a) || !ReadLeadingNumber(second, b))
        return false;
    x = a;
    y = b;
    return true;
}

bool ParseNumber(const QString &text, double &value)
{
    double parsed = 0.0;
    if (!ParseDouble(text, parsed) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

int KeyLetterEvent(const QString &text)
{
    if (text == QLatin1String("*"))
        return kAsterixKey;
    if (text == QLatin1String("u") || text == QLatin1String("U"))
        return kUndoKey;
    if (text == QLatin1String("c") || text == QLatin1String("C"))
        return kCloseKey;
    return 0;
}

QString EditorCommandFile(const QString &text, const QString &modelPath)
{
    const QString word = WithoutTrailingBlanks(text.left(7));
    const bool editor = word.compare(QLatin1String("Notepad"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("Wordpad"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("Write"), Qt::CaseInsensitive) == 0;
    if (!editor || modelPath.size() < 3)
        return {};
    if (text.size() <= 10)
        return modelPath;
    const QString extension = text.mid(8, 3);
    for (const QChar c : extension) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return {};
    }
    return modelPath.left(modelPath.size() - 3) + extension;
}

QString CommandListText()
{
    return QStringLiteral("\n\nemail\n\nNotepad [3 LETTER FILE EXTENSION]\nWordpad [3 LETTER FILE "
                          "EXTENSION]\nWrite   [3 LETTER FILE EXTENSION]\n\nShorterThan [LENGTH]");
}

QString RefusalMessage(Refusal refusal, const QString &text)
{
    const QString shown = text.trimmed();
    switch (refusal) {
    case Refusal::NotAPoint:
        if (shown.contains(u'@'))
            return QStringLiteral("Relative coordinates (\"%1\") cannot be typed here: type x,y")
                .arg(shown);
        return QStringLiteral("Cannot read \"%1\" as a point: type x,y").arg(shown);
    case Refusal::NotANumber:
        return QStringLiteral("Cannot read \"%1\" as a number").arg(shown);
    case Refusal::NotUsed:
        break;
    }
    return QStringLiteral("\"%1\" is not a command here: type Commands for the list").arg(shown);
}

} // namespace commandbox
