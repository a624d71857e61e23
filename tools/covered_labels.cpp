#include "tools/covered_labels.h"

#include "framework/view/view_transform.h"
#include "tools/cover_bits.h"
#include "tools/text_box_tool.h"

#include <QPainter>

#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace {

using cover::CoverBits;
using cover::PixelBox;

// The label style most of the labels share: the one the labels that take part are drawn with.
const CLabelBox *MostSharedStyle(const std::vector<CMeasure_TextBox *> &labels)
{
    std::unordered_map<const CLabelBox *, int> counts;
    const CLabelBox *most = nullptr;
    int mostCount = 0;
    for (const CMeasure_TextBox *label : labels) {
        const int count = ++counts[label->DrawnLabelStyle()];
        if (count > mostCount) {
            mostCount = count;
            most = label->DrawnLabelStyle();
        }
    }
    return most;
}

} // namespace

CCoveredLabels::CCoveredLabels(const std::vector<CMeasure_TextBox *> &labels, QPainter &dc,
                               const CViewTransform &viewport)
{
    // A few labels are drawn as they are: the pass pays off where they pile up.
    constexpr std::size_t kFewest = 64;
    if (labels.size() < kFewest || !cover::PaintsPixels(dc))
        return;
    const PixelBox area = cover::PaintedArea(dc);
    if (area.IsEmpty())
        return;
    const CLabelBox *style = MostSharedStyle(labels);

    // The labels that take part, with the box each draws its text in.
    struct Candidate
    {
        CMeasure_TextBox *label;
        QBX_PixelRect box;
        bool filled;
        bool border;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(labels.size());
    for (CMeasure_TextBox *label : labels) {
        if (label->DrawnLabelStyle() != style || !label->DrawsPlainBox()
            || label->IsDrawingSuppressed())
            continue;
        QBX_PixelRect box;
        if (!label->MeasureDrawnBox(dc, viewport, box))
            continue; // too small to draw: it draws nothing
        if (std::abs(box.left) > cover::kFar || std::abs(box.top) > cover::kFar
            || std::abs(box.right) > cover::kFar || std::abs(box.bottom) > cover::kFar)
            continue; // far off the picture: drawn as it is
        // Framed with a fill (an opaque colour): the box hides what lies under it.
        candidates.push_back(
            {label, box, label->IsFilled(), std::as_const(*label).GetStyle().textOutline});
    }
    if (candidates.empty())
        return;

    // Drawn with antialiasing, a box's rim is only partly opaque.
    const int rim = dc.testRenderHint(QPainter::Antialiasing) ? cover::kRim : 0;
    CoverBits cover(area.right + 1, area.bottom + 1);
    // From the last drawn to the first: a label that the labels drawn after it cover is left
    // out; a filled label that shows adds its box to the cover.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const QBX_PixelRect &b = it->box;
        // The frame's pen reaches one pixel short of the box's right and bottom; the fill
        // without a frame two.
        const int inside = it->border ? 1 : 2;
        const PixelBox drawn {b.left - rim, b.top - rim, b.right - 1 + rim, b.bottom - 1 + rim};
        const PixelBox shown = drawn.Clipped(area);
        if (shown.IsEmpty() || cover.AllSet(shown)) {
            it->label->m_covered = true;
            m_covered.push_back(it->label);
            continue;
        }
        if (!it->filled)
            continue;
        const PixelBox hides {b.left + rim, b.top + rim, b.right - inside - rim,
                              b.bottom - inside - rim};
        const PixelBox hidden = hides.Clipped(area);
        if (!hidden.IsEmpty())
            cover.Set(hidden);
    }
}

CCoveredLabels::~CCoveredLabels()
{
    for (CMeasure_TextBox *label : m_covered)
        label->m_covered = false;
}
