// Switches the process to a comma-decimal locale for the lifetime of the object: LC_NUMERIC of
// the C library when a German (or French) locale is installed, and Qt's default QLocale always.
#pragma once

#include <QLocale>

#include <clocale>
#include <string>

class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        if (const char *current = std::setlocale(LC_NUMERIC, nullptr))
            m_savedNumeric = current;
        for (const char *name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                m_cLibraryComma = true;
                break;
            }
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, m_savedNumeric.c_str());
        QLocale::setDefault(m_savedQt);
    }
    CommaDecimalLocale(const CommaDecimalLocale &) = delete;
    CommaDecimalLocale &operator=(const CommaDecimalLocale &) = delete;

    // True when printf itself now writes a decimal comma.
    bool cLibraryComma() const { return m_cLibraryComma; }

private:
    std::string m_savedNumeric = "C";
    QLocale m_savedQt;
    bool m_cLibraryComma = false;
};
