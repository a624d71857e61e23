// The dynamic texts of printed headers and footers: a table of field codes (written after a "$"
// in a header or footer text) with their descriptions. The framework knows seven fields; a
// program's table adds its own after them and gives their values.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QBX_Doc;
class QLocale;

// The state of one print run: the page being printed, the print dialog's last page (the page
// count), whether it is a preview and whether printing goes on.
struct QBX_PrintInfo
{
    int currentPage = 1;
    int maxPage = 1;
    bool preview = false;
    bool continuePrinting = true;
};

class QBX_HeaderFooterFields
{
public:
    static constexpr QChar kEscape = QLatin1Char('$');
    static constexpr int kBuiltInCount = 7;

    // The seven built-in fields, in their order.
    QBX_HeaderFooterFields();
    virtual ~QBX_HeaderFooterFields() = default;

    // The value of a field the program added (index kBuiltInCount or later); the base gives the
    // code itself.
    virtual QString GetFieldValue(const QString &code, const QBX_PrintInfo *info) const;

    // Refused (false) when a field already matches the start of the code.
    bool AddField(const QString &code, const QString &description);
    // The first field whose code equals the start of the text; -1 when none does.
    int FindCode(const QString &text) const;
    int FindCode(QStringView text) const;
    // The field's code (with the escape character in front when asked) and description; false for
    // an index outside the table.
    bool GetField(int index, QString &code, QString &description, bool withEscape) const;
    int GetFieldCount() const { return int(m_codes.size()); }
    int GetBuiltInCount() const { return m_builtIn; }

    // The text with every "$Code" replaced by its value; "$$" gives one "$", an unknown code and
    // a "$" at the end stay as they are.
    QString Expand(const QString &text, const QBX_PrintInfo *info) const;
    // The value of one of the seven built-in fields.
    QString GetBuiltInValue(const QString &code, const QBX_PrintInfo *info) const;

    // Where the path fields find the active document; none gives "No File".
    using DocumentSource = std::function<const QBX_Doc *()>;
    void SetDocumentSource(DocumentSource source) { m_documentSource = std::move(source); }
    // The clock the date and time fields read (tests fix it).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QString DocumentName() const;

    DocumentSource m_documentSource;
    std::function<QDateTime()> m_clock;
    QStringList m_codes;
    QStringList m_descriptions;
    int m_builtIn = kBuiltInCount;
};

// A date or time in a Windows-style locale pattern: d, dd, ddd, dddd, M..MMMM, y, yy, yyyy for
// dates; H, HH, h, hh, m, mm, s, ss, t, tt for times. Longer runs give nothing; any other
// character is copied.
QString FormatDateByPattern(const QString &pattern, const QDate &date, const QLocale &locale);
QString FormatTimeByPattern(const QString &pattern, const QTime &time, const QLocale &locale);
