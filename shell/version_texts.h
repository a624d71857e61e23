// The texts of the About and Technical Support boxes (version number, build date, notice line)
// and two general text helpers. The version is the project version the program was built with.
#pragma once

#include <QString>

#include <array>

// The four parts of a product version (major, minor, build-high, build-low).
struct CProductVersion
{
    std::array<unsigned, 4> parts {};
    bool preRelease = false;
    bool valid = false;
};

// "6.0.1.8" -> {6, 0, 1, 8}; missing parts are 0; not valid when a part is no number.
CProductVersion ParseProductVersion(const QString &text, bool preRelease = false);
// "6.018" for 6.0.1.8; with allowBeta and a pre-release, "6.0 Beta 18" (a minor of 9 counts as
// the next major's 0). Empty for an invalid version.
QString FormatVersionNumber(const CProductVersion &version, bool allowBeta);

QString VersionNumberText(bool allowBeta);
// "Version", ":" with withColon, " " and the version number.
QString VersionText(bool withColon, bool allowBeta);
// "Build date: Nov 30 2006" (the date this program was compiled).
QString BuildDateText();
// BuildDateText, a space and the time "13:48:53".
QString BuildDateTimeText();
// The notice line with the year range up to the build year; empty for a first year of 1500 or
// less. The build date is given for tests ("Mmm dd yyyy"); empty takes the program's own.
QString NoticeText(int firstYear, const QString &holder, const QString &buildDate = {});

// The arguments formatted with a printf format (C number forms, never the user's locale). The
// format must be a constant of the program, never text from input.
QString FormatString(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

const QString &YesNoText(bool flag);
