// libFuzzer target: any bytes as a display options file (*.kof), read into a results view's
// display, contour and general settings as Load Options reads it. What a read gives, saved and read
// again, is saved alike: saving options and loading them back loses nothing.
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "fuzz_support.h"
#include "reports/options_file.h"
#include "views/view_item_settings.h"

#include <cstdlib>

namespace {

struct Options
{
    CDisplaySettings display;
    CContourSettings contours;
    CViewItemSettings items;
    optionsfile::ViewOptions view() { return {&display, &contours, &items}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    Options read;
    optionsfile::Read(QString::fromLatin1(fuzz::Bytes(data, size)), read.view());
    const QString written = optionsfile::Write(read.view());
    Options again;
    if (optionsfile::Read(written, again.view()) != optionsfile::ReadResult::Read
        || optionsfile::Write(again.view()) != written)
        std::abort();
    return 0;
}
