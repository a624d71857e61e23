/*
 * Looks up the traction display options of a view, from slot 0 of its view transform, or the
 * defaults when that slot does not offer them.
 */
#include "model/traction_display_options.h"

#include "framework/view/view_transform.h"

CTractionDisplayOptions FindTractionDisplayOptions(const CViewTransform *viewport)
{
    if (!viewport)
        return {};
    const auto *settings = dynamic_cast<const ITractionDisplaySettings *>(viewport->GetDataSlot(0));
    return settings ? settings->GetTractionDisplayOptions() : CTractionDisplayOptions();
}
