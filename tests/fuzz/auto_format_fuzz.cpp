// libFuzzer target: any bytes as a colour auto-format file, read and then put into a contour
// colour scale as the option panels put it.
#include "display/auto_format.h"
#include "display/contour_auto_format.h"
#include "display/contour_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    fuzz::TextInput input(data, size);
    CAutoFormat scheme;
    QString message;
    if (!scheme.ParseFile(input.file, &message))
        return 0;
    CContourSettings settings;
    ApplyContourAutoFormat(settings, scheme);
    ApplyAutoFormat(settings, scheme);
    return 0;
}
