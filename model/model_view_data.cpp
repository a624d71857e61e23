/*
 * Looks up the view's display options and the model record through fixed data slots of the view
 * transform, returning null when either is absent.
 */
#include "model/model_view_data.h"

#include "framework/view/view_transform.h"

const CModelDisplayOptions *FindDisplayOptions(const CViewTransform *viewport)
{
    if (!viewport)
        return nullptr;
    // The cast yields null for an empty slot or for an object of another type.
    const auto *settings = dynamic_cast<const IModelDisplaySettings *>(viewport->GetDataSlot(0));
    return settings ? &settings->GetModelDisplayOptions() : nullptr;
}

const CModelRecord *FindModelRecord(const CViewTransform *viewport)
{
    if (!viewport)
        return nullptr;
    const auto *source = dynamic_cast<const IModelDataSource *>(viewport->GetDataSlot(1));
    return source ? source->GetModelRecord() : nullptr;
}
