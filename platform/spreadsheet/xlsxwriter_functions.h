// The spreadsheet writer library's functions, bound when a workbook is first saved: most
// sessions never save one, and linking the library would load it, and the cryptography library
// it needs, and bind their symbols at every start of the program.
#pragma once

#include <QString>

#include <xlsxwriter.h>

namespace platform {

// Every function of the library a workbook uses.
#define LUMISCOPE_XLSXWRITER_FUNCTIONS(X)                                                          \
    X(workbook_new)                                                                                \
    X(workbook_add_worksheet)                                                                      \
    X(workbook_add_format)                                                                         \
    X(workbook_add_chart)                                                                          \
    X(workbook_close)                                                                              \
    X(format_set_bold)                                                                             \
    X(format_set_bg_color)                                                                         \
    X(format_set_pattern)                                                                          \
    X(format_set_num_format)                                                                       \
    X(worksheet_write_blank)                                                                       \
    X(worksheet_write_string)                                                                      \
    X(worksheet_write_number)                                                                      \
    X(worksheet_write_formula)                                                                     \
    X(worksheet_write_formula_str)                                                                 \
    X(worksheet_set_column)                                                                        \
    X(worksheet_insert_chart_opt)                                                                  \
    X(chart_add_series)                                                                            \
    X(chart_series_set_name)                                                                       \
    X(chart_title_set_name)                                                                        \
    X(chart_axis_set_name)                                                                         \
    X(chart_axis_set_min)                                                                          \
    X(chart_axis_set_max)                                                                          \
    X(chart_set_series_gap)                                                                        \
    X(chart_legend_set_position)                                                                   \
    X(lxw_strerror)

struct XlsxWriterFunctions
{
#define LUMISCOPE_XLSXWRITER_POINTER(name) decltype(&::name) name = nullptr;
    LUMISCOPE_XLSXWRITER_FUNCTIONS(LUMISCOPE_XLSXWRITER_POINTER)
#undef LUMISCOPE_XLSXWRITER_POINTER
};

// The library's functions, bound on the first call; null, with why in error, when the library
// cannot be loaded or lacks one of them.
const XlsxWriterFunctions *LoadXlsxWriter(QString &error);

} // namespace platform
