/*
 * Opens the writer library at run time and looks up each function named in the function-list macro
 * into one table. The table is a function-local static, so the loading runs once per session. Bind
 * stops at the first failure and records why; LoadXlsxWriter hands out the table, or null with
 * that reason when binding did not finish.
 */
#include "platform/spreadsheet/xlsxwriter_functions.h"

#include <dlfcn.h>

namespace platform {

namespace {

struct Binding
{
    XlsxWriterFunctions functions;
    QString error;
    bool complete = false;
};

Binding Bind()
{
    Binding binding;
    // RTLD_NOW resolves all of the library's symbols at load, so a missing dependency fails here
    // rather than at a later call.
    void *library = dlopen(LUMISCOPE_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        binding.error = QString::fromLocal8Bit(dlerror());
        return binding;
    }
#define LUMISCOPE_XLSXWRITER_BIND(name)                                                            \
    binding.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));           \
    if (!binding.functions.name) {                                                                 \
        binding.error = QStringLiteral(LUMISCOPE_XLSXWRITER_LIBRARY " has no " #name);             \
        return binding;                                                                            \
    }
    // Expands to one lookup for each listed name; the first missing symbol returns with complete
    // still false.
    LUMISCOPE_XLSXWRITER_FUNCTIONS(LUMISCOPE_XLSXWRITER_BIND)
#undef LUMISCOPE_XLSXWRITER_BIND
    binding.complete = true;
    return binding;
}

} // namespace

const XlsxWriterFunctions *LoadXlsxWriter(QString &error)
{
    // Bound once; the library stays loaded for the rest of the session.
    static const Binding binding = Bind();
    if (!binding.complete) {
        error = binding.error;
        return nullptr;
    }
    return &binding.functions;
}

} // namespace platform
