/*
 * Holds the two process-wide hooks, the model finder and the caption-box factory, and the
 * slot-based lookups that bolts and joints use while drawing. Each hook is a std::function kept in
 * a function-local static. The setters replace it, and an empty function means no hook is
 * installed. Each lookup then falls back to the view's data slots or to a plain caption.
 */
#include "model/support_view_data.h"

#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "model/model_view_data.h"

#include <QPainter>

namespace {

SupportModelFinder &ModelFinder()
{
    // Built on first use, so a setter called during static initialisation elsewhere still finds it
    // constructed.
    static SupportModelFinder finder;
    return finder;
}

SupportLabelBoxFactory &LabelFactory()
{
    static SupportLabelBoxFactory factory;
    return factory;
}

// The fallback caption ignores the angle, the box colour and the placement code. It draws only the
// text at the point and restores the pen.
class CPlainSupportLabel : public ISupportLabelBox
{
public:
    void Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x, double y,
              int, QBX_Colour textColour, QBX_Colour, int) override
    {
        const QPen pen = dc.pen();
        dc.setPen(ColourToQColor(textColour));
        dc.drawText(viewport.WorldToScreen(x, y), text);
        dc.setPen(pen);
    }
};

} // namespace

const ISupportDisplaySettings *FindSupportDisplaySettings(const CViewTransform *viewport)
{
    if (!viewport)
        return nullptr;
    return dynamic_cast<const ISupportDisplaySettings *>(viewport->GetDataSlot(0));
}

int GetSupportViewStage(const CViewTransform *viewport)
{
    // Bolt display settings take priority over the model display options.
    if (const ISupportDisplaySettings *settings = FindSupportDisplaySettings(viewport))
        return settings->GetSupportViewStage();
    const CModelDisplayOptions *options = FindDisplayOptions(viewport);
    return options ? options->stage : 0;
}

void SetSupportModelFinder(SupportModelFinder finder)
{
    ModelFinder() = std::move(finder);
}

const CModelRecord *FindSupportModelRecord(const CViewTransform *viewport)
{
    if (!viewport)
        return nullptr;
    // An installed finder fully replaces FindModelRecord. When that finder returns null, no
    // fallback is tried.
    return ModelFinder() ? ModelFinder()(viewport) : FindModelRecord(viewport);
}

double CSupportDiagramStyle::GetWorldSize(const CViewTransform &viewport, const QPainter *dc) const
{
    // Without the conversion function, the fixed worldSize is used regardless of view or device.
    return worldSizeOf ? worldSizeOf(viewport, dc) : worldSize;
}

QBrush CSupportDiagramStyle::SelectBrush(QPainter &dc, const CViewTransform &viewport) const
{
    if (selectBrush)
        return selectBrush(dc, viewport);
    // The default clears the brush but still returns the previous one, so callers can restore it
    // the same way in both cases.
    const QBrush previous = dc.brush();
    dc.setBrush(Qt::NoBrush);
    return previous;
}

void SetSupportLabelBoxFactory(SupportLabelBoxFactory factory)
{
    LabelFactory() = std::move(factory);
}

std::unique_ptr<ISupportLabelBox> CreateSupportLabelBox()
{
    if (LabelFactory()) {
        // A factory that returns null also falls back to the plain caption.
        if (std::unique_ptr<ISupportLabelBox> box = LabelFactory()())
            return box;
    }
    return std::make_unique<CPlainSupportLabel>();
}
