/*
 * Reads RTF back through the unrtf command so tests can compare it with the report's plain text.
 * ReadParagraphs writes the bytes to read-back.rtf in the given folder, runs unrtf --html on it
 * and lets QTextDocument parse the HTML into text that it splits into paragraphs. Normalized then
 * collapses blanks and drops trailing empty lines on both sides of a comparison.
 * MissingReaderMessage lets a test stop early when unrtf is not on the PATH.
 */
#include "rtf_reader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

namespace rtfreader {

QString MissingReaderMessage()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        return {};
    return QStringLiteral("The RTF checker unrtf is not installed: install the package \"unrtf\" "
                          "(scripts/install-deps.sh does).");
}

bool ReadParagraphs(const QByteArray &rtf, const QString &folder, QStringList &paragraphs,
                    QString &error)
{
    const QString path = folder + QStringLiteral("/read-back.rtf");
    QFile file(path);
    // A short write also fails, so unrtf never reads a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // Waits up to 60 seconds; a timeout, a crash or a non-zero exit each report unrtf's standard
    // error.
    if (!unrtf.waitForFinished(60000) || unrtf.exitStatus() != QProcess::NormalExit
        || unrtf.exitCode() != 0) {
        error = QStringLiteral("unrtf failed: ")
            + QString::fromLocal8Bit(unrtf.readAllStandardError());
        return false;
    }
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    // Each paragraph ends with a line break; the rest of the markup only styles the text.
    QTextDocument document;
    document.setHtml(html);
    paragraphs = document.toPlainText().split(
        QRegularExpression(QStringLiteral("[\\n\\x{2028}\\x{2029}]")));
    return true;
}

QStringList Normalized(const QStringList &lines)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}]+"));
    QStringList out;
    for (QString line : lines)
        out << line.replace(blanks, QStringLiteral(" ")).trimmed();
    // Only trailing empty lines are dropped; leading and inner ones stay, so the lines of both
    // sides still match up by position.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace rtfreader
