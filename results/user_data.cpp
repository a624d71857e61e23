/*
 * Reads and writes the user's data functions, each a title and an equation, in two stores: a text
 * file and a settings key with one subkey per function. The file holds pairs of lines, a title
 * line with the title in double quotes followed by an equation line whose formula follows the
 * first "=", and lines starting with "*" are comments. Each function carries the store it came
 * from. Each writer saves only the functions of its own store, so reading both stores and writing
 * both back keeps every function where it was. The file is written as the fixed header lines
 * followed by consecutively numbered pairs.
 */
#include "results/user_data.h"

#include "framework/files/text_file.h"
#include "framework/settings/registry_key.h"

#include <QStringList>

namespace {

// Equations longer than this are not stored in the settings.
constexpr int kLongestStoredEquation = 254;
// The longest equation read back from the settings.
constexpr int kLongestReadEquation = 255;

// A comment line must have "*" as its very first character; a leading space makes it an ordinary
// line.
bool isComment(const QString &line)
{
    return line.startsWith(QLatin1Char('*'));
}

// Equation lines of the form "option_1 = ..." also pass this test, because the test looks only at
// the prefix.
bool isTitleLine(const QString &line)
{
    return line.startsWith(QLatin1String("option"));
}

// Reads the next line that is not a comment; false at the end of the file.
bool nextNonComment(CTextFile &file, QString &line)
{
    while (file.ReadLine(line)) {
        if (!isComment(line))
            return true;
    }
    return false;
}

} // namespace

// An empty path or a file that cannot be opened adds nothing and reports nothing. Problems inside
// the file go to report when one is given.
void ReadUserFunctionsFile(const QString &path, CUserDataFunctionList &functions,
                           const UserDataMessageSink &report)
{
    if (path.isEmpty())
        return;
    CTextFile file;
    if (!file.OpenRead(path))
        return;
    QString line;
    bool found = false;
    // Every line before the first title is passed over, including the header's settings lines such
    // as "user_data_menu=on"; with no title at all, nothing is added.
    while (file.ReadLine(line)) {
        if (isTitleLine(line)) {
            found = true;
            break;
        }
    }
    // After the first title, reading stops at the first non-comment line that does not start with
    // "option", so anything after the function pairs is never read.
    while (found) {
        const QString titleLine = line;
        const qsizetype open = titleLine.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : titleLine.indexOf(QLatin1Char('"'), open + 1);
        // A title line without two double quotes is reported. The loop then goes on to the next
        // line, without reading an equation for it.
        if (close < 0) {
            if (report)
                report(QStringLiteral("Unable to read line:\n") + titleLine
                       + QStringLiteral("\nin file kvx.cfg"));
        } else {
            // The title is the text between the first two double quotes. For example,
            // option_1_title = "Root s3" gives Root s3.
            const QString title = titleLine.mid(open + 1, close - open - 1);
            QString equationLine;
            // A title at the very end of the file ends the reading after the report; the functions
            // already read stay in the list.
            if (!nextNonComment(file, equationLine)) {
                if (report)
                    report(QStringLiteral("Unable to read equation following:\n") + titleLine
                           + QStringLiteral("\nin file kvx.cfg"));
                return;
            }
            // The formula is the rest of the line after the first "=": a formula may assign
            // ("x = sxx"), and reading each further "=" as another function would add one more
            // function every time the file is saved and read again.
            if (const qsizetype at = equationLine.indexOf(QLatin1Char('=')); at >= 0)
                functions.push_back({CUserDataFunction::kFile, title, equationLine.mid(at + 1)});
        }
        // The next non-comment line is taken as the next title line; the end of the file ends the
        // reading quietly.
        if (!nextNonComment(file, line))
            return;
        found = isTitleLine(line);
    }
}

// Each subkey is one function: its name, turned back into text, is the title, and its equation
// value is cut to 255 characters. A subkey that cannot be opened, or that has no title or no
// equation, is skipped.
void ReadUserFunctionsRegistry(const QString &keyPath, CUserDataFunctionList &functions)
{
    if (keyPath.isEmpty())
        return;
    CRegistryKey key;
    if (!key.Open(keyPath, false))
        return;
    QStringList names;
    if (!key.EnumSubKeys(names))
        return;
    for (const QString &name : names) {
        CRegistryKey function;
        if (!function.Open(keyPath + QLatin1Char('\\') + name, false))
            continue;
        const QString title = CRegistryKey::TextFromKeyName(name);
        const QString equation
            = function.ReadString("equation", QString()).left(kLongestReadEquation);
        if (!title.isEmpty() && !equation.isEmpty())
            functions.push_back({CUserDataFunction::kRegistry, title, equation});
    }
}

// Deletes every subkey, one per function, under the key path, leaving the key itself in place. An
// empty path, or a key that cannot be opened or listed, changes nothing.
void ClearUserFunctionsRegistry(const QString &keyPath)
{
    if (keyPath.isEmpty())
        return;
    CRegistryKey key;
    if (!key.Open(keyPath, false))
        return;
    QStringList names;
    if (!key.EnumSubKeys(names))
        return;
    for (const QString &name : names)
        key.DeleteSubKey(keyPath, name);
}

// Subkeys are cleared first, so functions no longer in the list do not survive in the settings.
bool WriteUserFunctionsRegistry(const QString &keyPath, const CUserDataFunctionList &functions)
{
    if (keyPath.isEmpty())
        return false;
    ClearUserFunctionsRegistry(keyPath);
    bool ok = true;
    for (const CUserDataFunction &function : functions) {
        // Functions read from the file are left to WriteUserFunctionsFile.
        if (function.source == CUserDataFunction::kFile)
            continue;
        // A function without a title would land in the key itself and never be read back.
        if (function.title.isEmpty() || function.equation.size() > kLongestStoredEquation)
            continue;
        // A failed open or write marks the result false, but the remaining functions are still
        // written.
        CRegistryKey key;
        if (!key.Open(keyPath + QLatin1Char('\\') + CRegistryKey::KeyNameFromText(function.title),
                      true)
            || !key.WriteString("equation", function.equation))
            ok = false;
    }
    // The result is true when every function that was attempted was written; skipped functions do
    // not count as failures.
    return ok;
}

// Writes the header lines and then a title line and an equation line for each function from the
// file store, numbered 1, 2, ... in list order. Functions from the settings are skipped.
bool WriteUserFunctionsFile(const QString &path, const CUserDataFunctionList &functions)
{
    if (path.isEmpty())
        return false;
    CTextFile file;
    if (!file.OpenWrite(path))
        return false;
    for (const QString &line : UserFunctionsHeaderLines())
        file.WriteLine(line);
    int number = 0;
    for (const CUserDataFunction &function : functions) {
        if (function.source != CUserDataFunction::kFile)
            continue;
        ++number;
        const QString n = QString::number(number);
        // This title line matches what ReadUserFunctionsFile expects: it starts with "option" and
        // has the title between the first two double quotes.
        file.WriteLine(QStringLiteral("option_") + n + QStringLiteral("_title = \"")
                       + function.title + QLatin1Char('"'));
        // No space follows the "=", and the reader takes everything after the first "=", so an
        // equation comes back with the same characters. For example, " sqrt(s1)" is written as
        // "option_1 = sqrt(s1)" and read back as " sqrt(s1)".
        file.WriteLine(QStringLiteral("option_") + n + QStringLiteral(" =") + function.equation);
    }
    // Whether the file was written depends on Commit alone; the WriteLine results are not checked.
    return file.Commit();
}

// The lines are built once, on the first call, and kept for later calls. Apart from two settings
// lines that do not start with "option", every line is a comment that the reader passes over
// before the first title.
const QStringList &UserFunctionsHeaderLines()
{
    static const QStringList lines = {
        QStringLiteral(" ******************************************************************"),
        QStringLiteral("*"),
        QStringLiteral("*   This file contains config options for the display of user"),
        QStringLiteral("*   defined data functions in the Vexelo Lumiscopeer."),
        QStringLiteral("*"),
        QStringLiteral("*   Currently defined varibles for plotting are:"),
        QStringLiteral("*"),
        QStringLiteral("*   x    = x location associated with the stresses/displacements"),
        QStringLiteral("*   y    = y location associated with the stresses/displacements"),
        QStringLiteral("*   s1   = major principal stress (in-plane)"),
        QStringLiteral("*   s3   = minor principal stress (in-plane)"),
        QStringLiteral("*   sz   = out of plane stress"),
        QStringLiteral("*   sxx  = stress in x direction (horizontal)"),
        QStringLiteral("*   syy  = stress in y direction (vertical)"),
        QStringLiteral("*   szz  = sz = stress in z direction"),
        QStringLiteral("*   sxy  = shear stress in xy direction"),
        QStringLiteral("*   dx   = displacement in x direction"),
        QStringLiteral("*   dy   = displacement in y direction"),
        QStringLiteral("*   ds1  = major principal stress change (staged excavations)"),
        QStringLiteral("*   ds3  = minor principal stress change (staged excavations)"),
        QStringLiteral("*   dsxx = change in stress in x direction (staged excavations)"),
        QStringLiteral("*   dsyy = change in stress in y direction (staged excavations)"),
        QStringLiteral("*   dszz = change in stress in z direction (staged excavations)"),
        QStringLiteral("*   dsxy = change in shear stress in xy direction (staged excavations)"),
        QStringLiteral("*   ddx  = change in displacement in x direction (staged excavations)"),
        QStringLiteral("*   ddy  = change in displacement in y direction (staged excavations)"),
        QStringLiteral("*   sf   = strength factor"),
        QStringLiteral("*   pi   = 3.1415926"),
        QStringLiteral("*"),
        QStringLiteral("*   If the material is Isotropic, the elastic properties defined are:"),
        QStringLiteral("*"),
        QStringLiteral("*   ym  = young's modulus"),
        QStringLiteral("*   g   = shear modulus = ym/(2*(1+pr))"),
        QStringLiteral("*   pr  = poisson ratio"),
        QStringLiteral("*"),
        QStringLiteral("*   If the material is not Isotropic, the elastic properties defined are:"),
        QStringLiteral("*"),
        QStringLiteral("*   ym1  = young's modulus in 1 direction"),
        QStringLiteral("*   ym2  = young's modulus in 2 direction"),
        QStringLiteral("*   ymz  = young's modulus in z direction"),
        QStringLiteral("*   pr12 = poisson ratio for 1-2 directions"),
        QStringLiteral("*   pr1z = poisson ratio for 1-z directions"),
        QStringLiteral("*   pr2z = poisson ratio for 2-z directions"),
        QStringLiteral("*   g12  = shear modulus for 1-2 directions"),
        QStringLiteral("*   oang = angle from x dir. ccw to 1 direction"),
        QStringLiteral("*   uw   = unit weight of the material"),
        QStringLiteral("*"),
        QStringLiteral("*   NOTE: All variables and functions are case insensitive. ie. S1=s1"),
        QStringLiteral("*"),
        QStringLiteral(
            "*   The following is a list of the basic mathematical operators supported:"),
        QStringLiteral("*"),
        QStringLiteral("*   + = addition"),
        QStringLiteral("*   - = subtraction"),
        QStringLiteral("*   / = division"),
        QStringLiteral("*   * = multiplication"),
        QStringLiteral("*   ^ = to the power of, ie 2^2 = 4"),
        QStringLiteral("*"),
        QStringLiteral("*   Currently defined intrinsic functions are:"),
        QStringLiteral("*"),
        QStringLiteral("*   acos(x)  = arc cosine of expression x"),
        QStringLiteral("*   asin(x)  = arc sine of expression x"),
        QStringLiteral("*   atan(x)  = arc tangent of expression x"),
        QStringLiteral("*   cosh(x)  = hyperbolic cosine of expression x"),
        QStringLiteral("*   sinh(x)  = hyperbolic sine of expression x"),
        QStringLiteral("*   tanh(x)  = hyperbolic tangent of expression x"),
        QStringLiteral("*   cos(x)   = cosine of expression x"),
        QStringLiteral("*   sin(x)   = sine of expression x"),
        QStringLiteral("*   tan(x)   = tangent of expression x"),
        QStringLiteral("*   log10(x) = log base 10 of expression x"),
        QStringLiteral("*   exp(x)   = exponential e to the x"),
        QStringLiteral("*   log(x)   = natural logarithm of expression x"),
        QStringLiteral("*   sqrt(x)  = square root of expression x"),
        QStringLiteral("*   abs(x)   = integer absolute of expression x"),
        QStringLiteral("*   fabs(x)  = floating point absolute of expression x"),
        QStringLiteral("*"),
        QStringLiteral("*   example: option_1 = sqrt(fabs(s3))"),
        QStringLiteral("*                     = the square root of the absolute value of sigma 3"),
        QStringLiteral("*"),
        QStringLiteral("*   Note: all angles should be expressed in radians"),
        QStringLiteral("*"),
        QStringLiteral("******************************************************************"),
        QStringLiteral("*"),
        QStringLiteral("* User defined functions will only be displayed in the Lumiscopeer"),
        QStringLiteral("* if the user_data_menu config option is set to on."),
        QStringLiteral("*"),
        QStringLiteral("* ie. user_data_menu=on"),
        QStringLiteral("*"),
        QStringLiteral("* By default user_data_menu=off"),
        QStringLiteral("*"),
        QStringLiteral("* When the user_data_menu=on, the lumiscopeer will display a menu"),
        QStringLiteral("* with the title defined by the value of the user_data_menu_title"),
        QStringLiteral("* config option. This menu will contain a set of buttons, each"),
        QStringLiteral("* button being a user specified function of stress and/or displacement,"),
        QStringLiteral("* which allow the user to visualize the stress analysis results as"),
        QStringLiteral("* they would like."),
        QStringLiteral("*"),
        QStringLiteral("******************************************************************"),
        QStringLiteral("user_data_menu=on"),
        QStringLiteral("user_data_menu_title = \"USER DATA\""),
        QStringLiteral("******************************************************************"),
        QStringLiteral("*"),
        QStringLiteral("* The user is allowed to specify a maximum of 12 functions of"),
        QStringLiteral("* the above variables. Each button is defined by a function of"),
        QStringLiteral("* the form:"),
        QStringLiteral("*"),
        QStringLiteral("* option_? = <mathamatical expression>"),
        QStringLiteral("*"),
        QStringLiteral("*   where, ? = the number of the button from 1-12"),
        QStringLiteral("*"),
        QStringLiteral("* The button label may be specified by the value of the:"),
        QStringLiteral("*"),
        QStringLiteral("* option_?_title = \"<button label>\""),
        QStringLiteral("*"),
        QStringLiteral("* The following are a list of examples that calculate different"),
        QStringLiteral("* functions."),
        QStringLiteral("*"),
        QStringLiteral("******************************************************************"),
    };
    return lines;
}
