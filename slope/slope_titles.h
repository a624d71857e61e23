// Titles and unit suffixes of the slope quantities, the fixed quantity orders that texts and
// dialogs follow, the class of each slice quantity and the texts of the analysis error codes.
#pragma once

#include <QString>

#include <array>

// The quantity list: also the order of the results' title array.
extern const std::array<int, 27> kSlopeQuantityList;
// The order of the selected-slice text.
extern const std::array<int, 31> kSlopeSliceTextList;
extern const std::array<int, 3> kSlopeAxisList;

// Name and/or unit suffix of a slope quantity; empty for an id outside the table.
QString GetSlopeDataTitle(int id, bool withUnit, bool withName, bool metric);
// 9142 for the per-boundary quantities, 9141 for the other ids 9097..9133, 9140 otherwise.
int GetSliceQuantityClass(int id);

// The text of an analysis error code, its "%s" places filled by a line break (multi-line) or a
// blank; empty for a code outside the table.
QString GetErrorCodeText(int code, bool multiLine);
constexpr int kErrorCodeCount = 21;
// The error codes in the order of the statistics.
extern const std::array<int, kErrorCodeCount> kErrorCodes;
