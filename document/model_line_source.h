// Forward-only line source of the model reader and the token helpers every section reader uses:
// fields split at one delimiter, values named by the token before them (single blanks), keyword
// searches and a small scanner of numbers in the C locale. Lines are read whole, however long.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <memory>
#include <span>
#include <variant>

class CTextFile;

class CModelLineSource
{
public:
    CModelLineSource();
    ~CModelLineSource();
    CModelLineSource(const CModelLineSource &) = delete;
    CModelLineSource &operator=(const CModelLineSource &) = delete;

    bool Open(const QString &path);
    bool IsOpen() const;
    // Why the file could not be opened, or why reading stopped before its end (a line too long,
    // a failed read); empty when neither happened.
    QString GetOpenError() const { return m_openError; }
    QString GetReadError() const;
    // The last read found the end of the file.
    bool ReachedEnd() const { return m_reachedEnd; }
    // Why the file ended early (a 0x1A byte, lines that end in CR alone); empty when it did not.
    QString DescribeEarlyEnd() const;

    // The next line without its line end (a stray carriage return is removed); false at the end
    // of the file.
    bool ReadLine(QByteArray &line);
    // The same without a copy: the view stays valid until the next read or push back.
    bool ReadLine(QByteArrayView &line);
    // The next ReadLine gives this line again (one line of look-ahead).
    void PushBack(QByteArrayView line);
    // Number of the last line handed out (1 for the first line of the file).
    qint64 GetLineNumber() const { return m_lineNumber; }
    qint64 GetPosition() const { return m_position; }
    qint64 GetLength() const { return m_length; }
    // The underlying file, for keyed sections that read themselves; nothing may be pushed back.
    CTextFile *GetTextFile() { return m_file.get(); }
    // Counts lines consumed through GetTextFile.
    void CountExternalLines(qint64 lines, qint64 bytes);

    // Drops lines that begin with '#'.
    void SkipCommentLines();
    // Reads until a line whose key (text before the first ':', trimmed; the whole line when it
    // holds none) equals the name; false at the end of the file.
    bool FindKeyword(QByteArrayView name, QByteArray &line);
    // Reads the next lines until one begins with the stop prefix (-1), or its key equals names[i]
    // (i + 1); 0 at the end of the file.
    int FindOneOfKeywords(std::initializer_list<const char *> names, QByteArray &line,
                          QByteArrayView stopPrefix);
    int FindOneOfKeywords(const char *const *names, int count, QByteArray &line,
                          QByteArrayView stopPrefix);

private:
    bool ReadFileLine(QByteArrayView &line);
    // Hands out the pushed-back line, if there is one.
    bool TakePending(QByteArray &line);

    std::unique_ptr<CTextFile> m_file;
    QString m_openError;
    bool m_reachedEnd = false;
    QByteArray m_pending;
    QByteArray m_handedOut; // the pushed-back line while a view of it is out
    bool m_hasPending = false;
    qint64 m_lineNumber = 0;
    qint64 m_position = 0;
    qint64 m_length = 0;
};

// Field `index` of the text split at the delimiter (negative: from the right), trimmed of
// blanks, tabs and line ends. False when the text has fewer fields.
bool GetField(QByteArrayView text, char delimiter, int index, QByteArray &field);
// The key of a line: field 0 split at ':', trimmed (the whole trimmed line without a ':').
QByteArray LineKey(QByteArrayView line);
QByteArrayView LineKeyView(QByteArrayView line);
// The token after the first token equal to name, tokens split at single blanks and trimmed.
bool GetNamedValue(QByteArrayView name, QByteArrayView line, QByteArray &value);
// The same as a view into the line (no copy).
bool GetNamedView(QByteArrayView name, QByteArrayView line, QByteArrayView &value);
// Both names' values in one pass over the line; false unless both are there.
bool GetNamedViews(QByteArrayView first, QByteArrayView second, QByteArrayView line,
                   QByteArrayView &firstValue, QByteArrayView &secondValue);
// Each name's value as GetNamedView gives it, in one pass over the line (at most 32 names);
// bit i of the result is set when names[i] has a value.
unsigned GetNamedViewSet(std::span<const QByteArrayView> names, QByteArrayView line,
                         std::span<QByteArrayView> values);
bool GetNamedInt(QByteArrayView name, QByteArrayView line, int &value);
bool GetNamedDouble(QByteArrayView name, QByteArrayView line, double &value);
bool StartsWithNoCase(QByteArrayView text, QByteArrayView prefix);
QByteArray TrimBytes(QByteArrayView text);
QByteArrayView TrimView(QByteArrayView text);

// A scanf-like reader of the formats the model file uses: %d, %ld, %lg with '*' to skip,
// literal characters and blanks (any white space). Returns how many values were stored, -1 when
// the text ends before the first conversion. Never reads past the text.
using ScanTarget = std::variant<int *, long *, double *>;
int ScanValues(QByteArrayView text, const char *format, std::initializer_list<ScanTarget> targets);
// Reads a leading integer or real as %d / %lg would; false when none.
bool ScanInt(QByteArrayView text, int &value);
bool ScanDouble(QByteArrayView text, double &value);
// Reads the %d / %ld / %lg conversions of an all-number format into slots[0..], each as a
// double; returns how many were read (reading stops at the first that does not parse).
int ScanNumberList(QByteArrayView text, const char *format, double *slots, int maxCount);
// A node line in the form the writers give it, "<number> x: <x> y: <y>", with both coordinates
// plain decimals: the coordinates as GetNamedViews and ScanDouble read them. False for any other
// form, which those then read.
bool ReadWrittenNodeLine(QByteArrayView line, double &x, double &y);
// An element line in the form the writers give it, "<number> type: <t> material: <m> nodes: <n>",
// each value one plain token: the values as GetNamedViewSet gives them. False for any other
// form, which GetNamedViewSet then reads.
bool ReadWrittenElementLine(QByteArrayView line, QByteArrayView &type, QByteArrayView &material,
                            QByteArrayView &nodes);
// The number of an "element: <n>" entry, as GetNamedInt("element:", ...) reads it, the common
// form without its token walk.
bool ReadElementEntryNumber(QByteArrayView line, int &number);
