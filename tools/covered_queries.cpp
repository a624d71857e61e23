#include "tools/covered_queries.h"

#include "framework/view/view_transform.h"
#include "tools/cover_bits.h"
#include "tools/material_query.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Placement code 5: a value label's top-left corner on its point.
constexpr int kTopLeftAtPoint = 5;
// Half-sizes of a one-point query's cross, plain and picked (before the device's scaling).
constexpr int kCrossHalfSize = 7;
constexpr int kPickedCrossHalfSize = 9;

using cover::CoverBits;
using cover::PixelBox;

// The width a value label's text takes: measured, as long as the texts are not too many
// different ones, else within bounds worked out from the advances of its characters and of every
// pair of the characters seen (kerning moves a pair closer or apart).
class TextWidths
{
public:
    explicit TextWidths(const QFontMetrics &metrics)
        : m_metrics(metrics)
    {
    }
    // The text's width as its label measures it, while no more than a bound of different texts
    // have been measured; -1 past it.
    int Exact(const QString &text)
    {
        const auto found = m_exact.constFind(text);
        if (found != m_exact.cend())
            return *found;
        if (m_exact.size() >= kMostExact)
            return -1;
        return *m_exact.insert(text, m_metrics.horizontalAdvance(text));
    }
    // The sum of the advances of the text's characters; notes characters not seen before.
    int AdvanceSum(const QString &text)
    {
        int sum = 0;
        for (const QChar c : text)
            sum += Advance(c);
        return sum;
    }
    // The most a pair's advance falls below and rises above the sum of its characters'.
    int PairShrink() const { return m_pairShrink; }
    int PairGrowth() const { return m_pairGrowth; }

private:
    int Advance(QChar c)
    {
        const auto found = m_advances.constFind(c.unicode());
        if (found != m_advances.cend())
            return *found;
        const int advance = m_metrics.horizontalAdvance(c);
        for (auto it = m_advances.cbegin(); it != m_advances.cend(); ++it) {
            const QChar other(it.key());
            NotePair(Pair(c, other), advance + *it);
            NotePair(Pair(other, c), advance + *it);
        }
        NotePair(Pair(c, c), 2 * advance);
        m_advances.insert(c.unicode(), advance);
        return advance;
    }
    static QString Pair(QChar a, QChar b)
    {
        const QChar both[2] = {a, b};
        return QString(both, 2);
    }
    void NotePair(const QString &pair, int sum)
    {
        const int difference = m_metrics.horizontalAdvance(pair) - sum;
        m_pairShrink = std::max(m_pairShrink, -difference);
        m_pairGrowth = std::max(m_pairGrowth, difference);
    }

    static constexpr qsizetype kMostExact = 1 << 16;

    const QFontMetrics &m_metrics;
    QHash<QString, int> m_exact;
    QHash<char16_t, int> m_advances;
    int m_pairShrink = 0;
    int m_pairGrowth = 0;
};

} // namespace

CCoveredQueries::CCoveredQueries(const std::vector<CMaterialQuery *> &queries, QPainter &dc,
                                 const CViewTransform &viewport)
{
    if (queries.empty() || !cover::PaintsPixels(dc))
        return;
    const PixelBox area = cover::PaintedArea(dc);
    if (area.IsEmpty())
        return;

    // The one-point queries drawn in this picture, with the label box they share.
    struct Candidate
    {
        CMaterialQuery *query;
        QPoint point;
        bool labelled;
        // The text's width, or at least narrowest and at most widest.
        int narrowest = 0;
        int widest = 0;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(queries.size());
    CLabelBox *labelBox = nullptr;
    for (CMaterialQuery *query : queries) {
        if (!query->IsVisible() || !query->IsSelectable() || !query->IsDrawnIn(viewport)
            || query->GetNumVertices() != 1 || query->GetNumSamples() != 1)
            continue;
        const CQuerySample &sample = query->m_samples.front();
        if (sample.value == DBL_MAX)
            continue; // it draws nothing
        if (!labelBox)
            labelBox = query->m_labelBox.get();
        if (query->m_labelBox.get() != labelBox)
            continue; // measured with another box: drawn as it is
        const QPoint point = viewport.WorldToScreen(sample.x, sample.y);
        if (std::abs(point.x()) > cover::kFar || std::abs(point.y()) > cover::kFar)
            continue; // far off the picture: drawn as it is
        candidates.push_back({query, point, query->m_settings.GetDrawValues()});
    }
    if (candidates.empty())
        return;

    // The label box of a text at a point p: from (p.x - margin, p.y - margin) to (p.x + width +
    // margin, p.y + height + margin), painted up to one pixel short of its right and bottom.
    // That is checked on a one-character label; any other placement covers nothing.
    const CQuerySample &first = candidates.front().query->m_samples.front();
    QBX_PixelRect measured;
    const bool labelsDrawn = labelBox->MeasureText(dc, viewport, QStringLiteral("0"), first.x,
                                                   first.y, 0, measured, kTopLeftAtPoint);
    const QFontMetrics &metrics = labelBox->GetMetrics(dc.device());
    const int margin = viewport.ScaleForDevice(&dc, 3);
    const int height = metrics.height();
    if (labelsDrawn) {
        const QPoint p = candidates.front().point;
        if (measured.left != p.x() - margin || measured.top != p.y() - margin
            || measured.right != p.x() + metrics.horizontalAdvance(QStringLiteral("0")) + margin
            || measured.bottom != p.y() + height + margin)
            return;
    }

    TextWidths widths(metrics);
    std::vector<std::pair<Candidate *, int>> bounded; // with the text's length
    if (labelsDrawn) {
        for (Candidate &c : candidates) {
            if (!c.labelled)
                continue;
            const QString text = c.query->ValueText(c.query->m_samples.front().value);
            const int exact = widths.Exact(text);
            if (exact >= 0) {
                c.narrowest = c.widest = exact;
                continue;
            }
            c.narrowest = c.widest = widths.AdvanceSum(text);
            bounded.push_back({&c, int(text.size())});
        }
    }
    // The bounds take the pairs of every character seen.
    for (const auto &[c, length] : bounded) {
        const int pairs = std::max(length - 1, 0);
        c->narrowest -= pairs * widths.PairShrink();
        c->widest += pairs * widths.PairGrowth();
    }
    // Drawn with antialiasing, a box's rim is only partly opaque.
    const int rim = dc.testRenderHint(QPainter::Antialiasing) ? cover::kRim : 0;
    int crossReach = 0;
    for (const int half : {kCrossHalfSize, kPickedCrossHalfSize})
        crossReach = std::max(crossReach, viewport.ScaleForDevice(&dc, half));

    // From the last drawn to the first: a query's cross, or its label, that the labels drawn
    // after it cover is left out; a label that shows adds itself to the cover.
    CoverBits cover(area.right + 1, area.bottom + 1);
    const auto covered = [&cover, &area](const PixelBox &box) {
        const PixelBox shown = box.Clipped(area);
        return shown.IsEmpty() || cover.AllSet(shown);
    };
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        CMaterialQuery *query = it->query;
        const QPoint p = it->point;
        int parts = 0;
        // The cross: a bar across and one up, each as thick as the pen.
        const int pen = std::max(viewport.ScaleForDevice(&dc, query->GetPenWidth()),
                                 viewport.ScaleForDevice(&dc, query->GetSelectedPenWidth()));
        const int reach = crossReach + pen + rim;
        const int thickness = pen + rim;
        if (covered({p.x() - reach, p.y() - thickness, p.x() + reach, p.y() + thickness})
            && covered({p.x() - thickness, p.y() - reach, p.x() + thickness, p.y() + reach}))
            parts |= CMaterialQuery::kCrossCovered;
        if (!labelsDrawn || !it->labelled) {
            parts |= CMaterialQuery::kLabelCovered;
        } else {
            // Painted from (p.x - margin, p.y - margin) up to one pixel short of (p.x + width +
            // margin, p.y + height + margin).
            const PixelBox drawn {p.x() - margin - rim, p.y() - margin - rim,
                                  p.x() + it->widest + margin - 1 + rim,
                                  p.y() + height + margin - 1 + rim};
            if (covered(drawn)) {
                parts |= CMaterialQuery::kLabelCovered;
            } else {
                const PixelBox label {p.x() - margin + rim, p.y() - margin + rim,
                                      p.x() + it->narrowest + margin - 1 - rim,
                                      p.y() + height + margin - 1 - rim};
                if (!label.Clipped(area).IsEmpty())
                    cover.Set(label.Clipped(area));
            }
        }
        if (parts == 0)
            continue;
        query->m_covered = parts;
        m_covered.push_back(query);
        m_crosses += (parts & CMaterialQuery::kCrossCovered) != 0;
        m_labels += (parts & CMaterialQuery::kLabelCovered) != 0 && it->labelled;
    }
}

CCoveredQueries::~CCoveredQueries()
{
    for (CMaterialQuery *query : m_covered)
        query->m_covered = 0;
}
