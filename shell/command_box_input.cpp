#include "shell/command_box_input.h"

#include "framework/files/value_line.h"
#include "widgets/control_helpers.h"
#include "widgets/data_exchange.h"

#include <QByteArray>

#include <cmath>

namespace commandbox {

namespace {

bool IsNumberChar(QChar c)
{
    return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
}

// A typed number the program can work with: finite and within the largest coordinate either way.
bool WithinLargestCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= dataexchange::kLargestCoordinate;
}

// The run of number characters as one decimal number, wholly: "-" alone, "--1", "1.2.3" and
// "3-2" are no numbers. False too for a number beyond the largest coordinate either way.
bool ReadWholeRun(const QString &run, double &value)
{
    const QByteArray bytes = run.toLatin1();
    double parsed = 0.0;
    if (sectiontext::ParseDoublePrefix(QByteArrayView(bytes), parsed) != bytes.size())
        return false;
    if (!WithinLargestCoordinate(parsed))
        return false;
    value = parsed;
    return true;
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
    // Digits of another script are no separators: the point would be read without them.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c) && !(c >= U'0' && c <= U'9'))
            return false;
    }
    // Runs of number characters, with anything else between and around them.
    QString runs[2];
    int count = 0;
    bool inRun = false;
    for (const QChar c : text) {
        if (!IsNumberChar(c)) {
            inRun = false;
            continue;
        }
        if (!inRun) {
            // A third number: which two were meant is not known.
            if (count == 2)
                return false;
            inRun = true;
            ++count;
        }
        runs[count - 1] += c;
    }
    if (count < 2)
        return false;
    double a = 0.0;
    double b = 0.0;
    if (!ReadWholeRun(runs[0], a) || !ReadWholeRun(runs[1], b))
        return false;
    x = a;
    y = b;
    return true;
}

bool ParseNumber(const QString &text, double &value)
{
    double parsed = 0.0;
    if (!ParseDouble(text, parsed) || !WithinLargestCoordinate(parsed))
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
    // The prompt line keeps its size: a long text shows by its beginning, so that the line never
    // pushes the command box out of the bar.
    constexpr qsizetype kShownLength = 40;
    QString shown = text.trimmed();
    if (shown.size() > kShownLength) {
        qsizetype cut = kShownLength - 3;
        if (shown[cut - 1].isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QStringLiteral("...");
    }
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
