// The dynamic texts of printed headers and footers: a table of field codes (written after a "$"
// in a header or footer text) with their descriptions. The framework knows seven fields; a
// program's table adds its own after them and gives their values.
#pragma once

#include <QString>
#include <QStringList>

// What a field value may need of the print run: the page being printed and the page count.
struct QBX_PrintInfo
{
    int currentPage = 1;
    int maxPage = 1;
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
    // The field's code (with the escape character in front when asked) and description; false for
    // an index outside the table.
    bool GetField(int index, QString &code, QString &description, bool withEscape) const;
    int GetFieldCount() const { return int(m_codes.size()); }
    int GetBuiltInCount() const { return m_builtIn; }

private:
    QStringList m_codes;
    QStringList m_descriptions;
    int m_builtIn = kBuiltInCount;
};
