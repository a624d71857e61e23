// What the command box makes of typed text: a pair of coordinates, a single number, a key letter
// that stands for a key, or the editor command's file; and the texts the command bar shows when
// it cannot use what was typed. Plain functions, so that the rules are tested without a window.
#pragma once

#include <QString>

namespace commandbox {

// Interaction events the key letters and the box's own keys stand for.
enum KeyEvent : int {
    kEscapeKey = 301,
    kEnterKey = 302,
    kAsterixKey = 303,
    kUndoKey = 304,
    kCloseKey = 310,
};

// Two numbers anywhere in the text: "-", "." and the digits make up a number and any other
// character separates ("10,20", "10 20", "x=10 y=20", "(10; 20)" and "10,20abc" all give
// (10, 20)). Each number is read wholly. False for text with an at sign (relative input is not
// taken here), for fewer or more than two numbers, for a run that is no number ("-", "1.2.3",
// "3-2"), for digits of another script and for a number beyond the largest coordinate
// (dataexchange::kLargestCoordinate) either way.
bool ParseCoordinates(const QString &text, double &x, double &y);
// One number with blanks and tabs around it; false for anything else and for a number beyond the
// largest coordinate either way.
bool ParseNumber(const QString &text, double &value);
// The event of a key letter: exactly "*", "u" or "U", "c" or "C"; 0 for any other text.
int KeyLetterEvent(const QString &text);

// The file the editor commands "Notepad", "Wordpad" and "Write" open (the word in the first
// seven characters, any case): the model file itself, or, when the text is longer than ten
// characters, the model file with its last three characters replaced by the text's ninth to
// eleventh ("Notepad log" opens the model's log). Empty when the text is no editor command or
// the three characters are not letters and digits (they must name an extension, nothing else).
QString EditorCommandFile(const QString &text, const QString &modelPath);

// The help text of the typed command "Commands".
QString CommandListText();

// Why typed text stayed in the box after Enter.
enum class Refusal {
    NotUsed, // nothing asked for typed input and no command took it
    NotAPoint, // a point was asked for
    NotANumber, // a number was asked for
};
// The text is shown by its first characters when it is long.
QString RefusalMessage(Refusal refusal, const QString &text);

} // namespace commandbox
