// Switches the process to a comma-decimal locale for the lifetime of the object: LC_NUMERIC of
// the C library to a German (or French) locale, and, unless asked not to, Qt's default QLocale.
// A machine without such a locale fails the test that asks for one rather than letting it pass
// unchecked: scripts/install-deps.sh installs them (locales-all).
#pragma once

#include <QLocale>

#include <clocale>
#include <gtest/gtest.h>
#include <string>

class CommaDecimalLocale
{
public:
    enum class Scope { CLibraryAndQt, CLibraryOnly };

    explicit CommaDecimalLocale(Scope scope = Scope::CLibraryAndQt)
        : m_qtToo(scope == Scope::CLibraryAndQt)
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
        if (!m_cLibraryComma)
            ADD_FAILURE() << "no comma-decimal locale (de_DE or fr_FR) is installed, so numbers "
                             "under one cannot be checked: run scripts/install-deps.sh";
        if (m_qtToo)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, m_savedNumeric.c_str());
        if (m_qtToo)
            QLocale::setDefault(m_savedQt);
    }
    CommaDecimalLocale(const CommaDecimalLocale &) = delete;
    CommaDecimalLocale &operator=(const CommaDecimalLocale &) = delete;

    // True when printf itself now writes a decimal comma.
    bool cLibraryComma() const { return m_cLibraryComma; }

private:
    std::string m_savedNumeric = "C";
    QLocale m_savedQt;
    bool m_qtToo = true;
    bool m_cLibraryComma = false;
};
