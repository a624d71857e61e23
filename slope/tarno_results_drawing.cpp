// How the slip-surface results draw themselves in a results view: surfaces coloured by factor of
// safety band, grid contours, grid points and texts, and the queried surfaces.
#include "display/contour_brush.h"
#include "display/contour_settings.h"
#include "display/label_box.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"
#include "slope/slice_data.h"
#include "slope/slope_titles.h"
#include "slope/surface_band_cache.h"
#include "slope/tarno_display_settings.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace SlopeCode;
using DS = CTarnoDisplaySettings;

namespace {

// White is the background of every label box drawn by DrawText; black is the pen for grid texts,
// for plain queries and for level lines laid over filled bands.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// The colour goes through the viewport's output-colour mapping before it becomes a QColor, so
// every pen made here follows the same mapping as the rest of the view.
QPen MakePen(const CViewTransform &viewport, std::uint32_t colour, int width = 1)
{
    return QPen(ColourToQColor(viewport.MapOutputColour(colour)), width);
}

// Labels are drawn with fixed symbol size switched on, and the viewport's previous setting is put
// back afterwards, so the caller's size mode is left as it was.
void DrawText(QPainter &dc, CViewTransform &viewport, const QString &text, double x, double y,
              std::uint32_t colour, bool framed = true)
{
    CLabelBox label;
    label.SetFramed(framed);
    const bool fixed = viewport.SetFixedSymbolSize(true);
    label.Draw(dc, viewport, text, x, y, 0, colour, kWhite, 5);
    viewport.SetFixedSymbolSize(fixed);
}

// The part of a triangle with a linear value between two levels: keeps the corners inside and
// adds the points where an edge crosses a level.
struct LevelPoint
{
    // x and y are the world position; v is the factor of safety, which varies linearly across the
    // triangle.
    double x, y, v;
    bool onLevel; // the edge from this point to the next lies on a level line
};

// Clips a polygon against one level, one edge at a time, keeping corners on the chosen side and
// adding a cut point where an edge crosses the level. Example: corners with values 1, 2 and 3
// clipped at 1.5, keeping values above it. The first edge enters at its midpoint (t = 0.5), then
// corners 2 and 3 are kept, and the edge from 3 back to 1 leaves at t = 0.75. The leaving cut is
// flagged, so the closing edge back to the entry cut runs along the level. An empty input or a
// polygon wholly outside gives an empty result.
std::vector<LevelPoint> ClipAgainst(const std::vector<LevelPoint> &polygon, double level,
                                    bool keepAbove)
{
    std::vector<LevelPoint> out;
    const int n = int(polygon.size());
    const auto inside
        = [&](const LevelPoint &p) { return keepAbove ? p.v >= level : p.v <= level; };
    for (int i = 0; i < n; ++i) {
        const LevelPoint &a = polygon[i];
        const LevelPoint &b = polygon[(i + 1) % n];
        const bool ina = inside(a), inb = inside(b);
        if (ina)
            out.push_back(a);
        // Equal end values lie on the same side, so this test only guards the division.
        if (ina != inb && a.v != b.v) {
            const double t = (level - a.v) / (b.v - a.v);
            LevelPoint cut {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level, false};
            if (ina) {
                // Leaving: the edge from the cut point back to the entry runs along the level.
                cut.onLevel = true;
                if (!out.empty())
                    out.back().onLevel = out.back().onLevel && inb;
            }
            out.push_back(cut);
        }
    }
    return out;
}

} // namespace

// Transforms that share a window share one key and therefore one band cache; a transform without a
// window is keyed by its own address.
const void *CTarnoResults::ViewKeyOf(const CViewTransform &viewport)
{
    return viewport.GetWindow() ? static_cast<const void *>(viewport.GetWindow()) : &viewport;
}

// Finds the band cache of the view by a linear search. If the cache's method, range or band count
// no longer match, it is reset and rebuild is set; a new view gets a fresh cache with rebuild set.
// The caches are held by unique_ptr, so the returned pointer stays valid when the vector grows.
CSurfaceBandCache *CTarnoResults::GetBandCache(const void *view, int method, double min, double max,
                                               int count, bool &rebuild)
{
    for (const std::unique_ptr<CSurfaceBandCache> &cache : m_bandCaches) {
        if (cache->owner != view)
            continue;
        rebuild = !cache->HasKey(method, min, max, count);
        if (rebuild)
            cache->Reset(method, min, max, count);
        return cache.get();
    }
    auto cache = std::make_unique<CSurfaceBandCache>();
    cache->owner = view;
    cache->Reset(method, min, max, count);
    rebuild = true;
    m_bandCaches.push_back(std::move(cache));
    return m_bandCaches.back().get();
}

void CTarnoResults::BuildBandCache(const CTarnoQueryOptions &options, int band, int bandCount,
                                   double lower, double upper, CSurfaceBandCache &cache) const
{
    // Bands at or past kMaxBands have no slot in the cache and are dropped.
    if (band < 0 || band >= contour::kMaxBands)
        return;
    // The top band has no upper bound, so factors above the contour maximum still fill the last
    // band, and the upper clip is skipped below.
    if (band == bandCount - 1)
        upper = DBL_MAX;
    const int m = options.GetMethod();
    if (m < 0 || m >= kMaxMethods)
        return;
    // Grid g pairs with minimum group g of the method; the loop stops at whichever list is
    // shorter.
    for (int g = 0; g < int(m_grids.size()) && g < int(m_minimum[m].size()); ++g) {
        const CSlipSurfaceGroup &group = m_minimum[m][g];
        const int rows = m_grids[g].rows, columns = m_grids[g].columns;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                std::array<const CSlipSurface *, 4> c;
                if (!GetCellCorners(group, columns, i, j, c))
                    continue;
                // An invalid corner holds an error code instead of a factor of safety, so it
                // cannot be interpolated. A cell with two or more invalid corners is dropped. With
                // exactly one, CellTriangles keeps only the triangle that avoids it.
                int invalid = 0, invalidCorner = -1;
                for (int q = 0; q < 4; ++q) {
                    if (!c[q]->IsValid()) {
                        ++invalid;
                        invalidCorner = q;
                    }
                }
                if (invalid >= 2)
                    continue;
                const std::vector<std::array<int, 3>> triangles = CellTriangles(invalidCorner);
                for (const auto &t : triangles) {
                    std::vector<LevelPoint> polygon;
                    double low = DBL_MAX, high = -DBL_MAX;
                    for (int q : t) {
                        polygon.push_back(
                            {c[q]->centreX, c[q]->centreY, c[q]->factorOfSafety, false});
                        low = std::min(low, c[q]->factorOfSafety);
                        high = std::max(high, c[q]->factorOfSafety);
                    }
                    // A triangle whose value range misses the band is skipped before any clipping.
                    // Example: corners 1.2, 1.3 and 1.4 against the band from 1.5 to 2.0 give high
                    // 1.4, below the lower bound.
                    if (low > upper || high < lower)
                        continue;
                    polygon = ClipAgainst(polygon, lower, true);
                    if (upper != DBL_MAX)
                        polygon = ClipAgainst(polygon, upper, false);
                    // Two points or fewer means the triangle only touches the band at a corner or
                    // an edge, so there is no area to fill.
                    if (polygon.size() <= 2)
                        continue;
                    CSurfaceBandPiece piece;
                    // Each clip adds at most one corner to a convex polygon, so a triangle cut at
                    // two levels has at most five corners, and the cap of six keeps every point.
                    piece.count = std::min<int>(int(polygon.size()), 6);
                    for (int q = 0; q < piece.count; ++q) {
                        piece.x[q] = polygon[q].x;
                        piece.y[q] = polygon[q].y;
                        piece.onLevel[q] = polygon[q].onLevel;
                    }
                    cache.bands[band].push_back(piece);
                }
            }
        }
    }
}

void CTarnoResults::DrawBandCache(const CSurfaceBandCache &cache, QPainter &dc,
                                  CViewTransform &viewport, int count) const
{
    // Only the line, filled and filled-with-lines contour modes draw anything; any other mode
    // leaves the grid without contours.
    const int mode = m_contours->m_contour_mode;
    if (mode != contour::kModeLines && mode != contour::kModeFilled
        && mode != contour::kModeFilledWithLines)
        return;
    const QBX_WorldRect visible = viewport.GetVisibleWorldRect();
    // The loop includes index count itself, limited to the last valid band slot.
    const int last = std::min(count, contour::kMaxBands - 1);
    for (int b = 0; b <= last; ++b) {
        const ContourBrush &entry = m_contours->GetBandBrush(b);
        if (mode == contour::kModeFilled || mode == contour::kModeFilledWithLines) {
            const std::optional<QBrush> brush = ToQBrush(entry);
            dc.setBrush(brush ? *brush : QBrush(Qt::NoBrush));
            // Printing, or a patterned band brush, draws the fill without an outline. A solid band
            // is outlined in its own colour.
            if (viewport.IsPrinting() || entry.style != ContourBrush::kSolid)
                dc.setPen(Qt::NoPen);
            else
                dc.setPen(MakePen(viewport, entry.colour));
            for (const CSurfaceBandPiece &piece : cache.bands[b]) {
                // World y grows upward here, so top is the largest y and bottom the smallest.
                // Pieces whose box misses the visible world rectangle are skipped.
                double left = DBL_MAX, right = -DBL_MAX, top = -DBL_MAX, bottom = DBL_MAX;
                for (int q = 0; q < piece.count; ++q) {
                    left = std::min(left, piece.x[q]);
                    right = std::max(right, piece.x[q]);
                    top = std::max(top, piece.y[q]);
                    bottom = std::min(bottom, piece.y[q]);
                }
                if (!CViewTransform::BoxesOverlap(left, top, right, bottom, visible.left,
                                                  visible.top, visible.right, visible.bottom))
                    continue;
                QPolygon polygon;
                for (int q = 0; q < piece.count; ++q)
                    polygon << viewport.WorldToScreen(piece.x[q], piece.y[q]);
                dc.drawPolygon(polygon);
            }
        }
        if (mode == contour::kModeLines || mode == contour::kModeFilledWithLines) {
            // In plain line mode each level line takes its band's colour; over a fill it is drawn
            // in black so it shows against the colour.
            dc.setPen(MakePen(viewport, mode == contour::kModeLines ? entry.colour : kBlack));
            for (const CSurfaceBandPiece &piece : cache.bands[b]) {
                if (piece.count < 2)
                    continue;
                for (int q = 0; q < piece.count; ++q) {
                    // Only edges flagged by ClipAgainst as lying on a level are stroked. Triangle
                    // edges inside a band would otherwise show the grid's triangulation.
                    if (!piece.onLevel[q])
                        continue;
                    const int next = (q + 1) % piece.count;
                    dc.drawLine(viewport.WorldToScreen(piece.x[q], piece.y[q]),
                                viewport.WorldToScreen(piece.x[next], piece.y[next]));
                }
            }
        }
    }
}

void CTarnoResults::DrawCentreMarker(QPainter *dc, CViewTransform &viewport,
                                     const CSlipGeometry &surface)
{
    // In a collecting pass the marker draws nothing and only widens the collected box by the
    // centre.
    if (!dc || !m_drawing) {
        Collect(surface.centreX, surface.centreY);
        return;
    }
    // The marker radius is 0.05 inch in device pixels, so it keeps the same size at any zoom.
    const int r = CViewTransform::InchesToDevicePixels(dc, 0.05, 0.05).x();
    const QPoint c = viewport.WorldToScreen(surface.centreX, surface.centreY);
    DrawCrossMarker(*dc, c.x(), c.y(), r);
    // The brush is cleared so the ring is not filled over the cross, then put back for the caller.
    const QBrush brush = dc->brush();
    dc->setBrush(Qt::NoBrush);
    dc->drawEllipse(c, r, r);
    dc->setBrush(brush);
}

void CTarnoResults::DrawBand(QPainter *dc, CViewTransform &viewport, int m, double lower,
                             std::array<int, 3> &positions, bool allShown, bool minimumShown,
                             bool markers)
{
    const bool collecting = !dc || !m_drawing;
    const bool vertical = m_display->Get(DS::DrawVertical1);
    const bool centres = m_display->Get(DS::SurfaceCenters);
    // Each of the three orders is sorted largest factor first, and positions keeps where the
    // previous band stopped. So each call draws only the entries between this band's lower bound
    // and the previous band's. Example: factors 2.1, 1.8, 1.3 and 0.9 with lower bounds 2.0, then
    // 1.5: the first call draws 2.1 and stops at index 1, the next draws 1.8 and stops at index 2.
    // A position of -1 marks an order as exhausted.
    const auto walk = [&](int which, int size, auto fsOf, auto draw) {
        int pos = positions[which];
        if (pos < 0)
            return;
        for (; pos < size; ++pos) {
            const double fs = fsOf(pos);
            if (fs < lower)
                break;
            if (PassesFilter(fs, pos, m_validCounts[which][m]))
                draw(pos);
        }
        positions[which] = pos < size ? pos : -1;
    };
    // All surfaces take precedence over minimum surfaces when both are shown; only one of these
    // two orders is walked.
    if (allShown) {
        const std::vector<CSlipCircle *> &order = m_allOrder[m];
        walk(
            0, int(order.size()), [&](int i) { return order[i]->factorsOfSafety[m]; },
            [&](int i) {
                if (collecting)
                    Collect(order[i]->centreX, order[i]->centreY);
                else
                    order[i]->DrawCircleSimple(*dc, viewport, false, vertical, vertical,
                                               order[i]->factorsOfSafety[m] >= 0);
            });
    } else if (minimumShown) {
        const std::vector<CSlipSurface *> &order = m_minimumOrder[m];
        walk(
            1, int(order.size()), [&](int i) { return order[i]->factorOfSafety; },
            [&](int i) {
                if (collecting)
                    Collect(order[i]->centreX, order[i]->centreY);
                else
                    order[i]->DrawCircle(*dc, viewport, false, false, vertical, vertical);
            });
    }
    if (!markers)
        return;
    // The centre-marker order is walked whenever markers are asked for. Non-circular surfaces draw
    // their slice base only when slices exist, and circular ones draw their circle. In a
    // collecting pass DrawCentreMarker is still called, so the centre reaches the box even with
    // centre markers turned off.
    const std::vector<CSlipSurface *> &order = m_centreOrder[m];
    walk(
        2, int(order.size()), [&](int i) { return order[i]->factorOfSafety; },
        [&](int i) {
            CSlipSurface &s = *order[i];
            if (!collecting) {
                if (m_nonCircular && s.slices)
                    s.slices->DrawBase(*dc, viewport);
                else if (!m_nonCircular)
                    s.DrawCircle(*dc, viewport, false, false, vertical, vertical);
            }
            if (centres || collecting)
                DrawCentreMarker(dc, viewport, s);
        });
}

void CTarnoResults::DrawOn(QPainter *dc, CViewTransform &viewport)
{
    // All four settings objects must be set before anything can be drawn or collected.
    if (!m_options || !m_display || !m_filter || !m_contours)
        return;
    const bool collecting = !dc || !m_drawing;
    // Without a painter only the collecting pass, with the drawing flag off, has work to do.
    if (!dc && m_drawing)
        return;
    // The contour level draws only the filled or lined grid bands. Every other level draws
    // surfaces, texts and queries, so the contours lie beneath them.
    const bool contourPass = viewport.GetCurrentLevel() == kContourLevel;
    const int m = m_options->GetMethod();
    if (m < 0 || m >= kMaxMethods)
        return;
    const QPen savedPen = dc ? dc->pen() : QPen();
    const QBrush savedBrush = dc ? dc->brush() : QBrush();

    const double min = m_contours->m_minimum, max = m_contours->m_maximum;
    // At least one band, so the width never divides by zero. Example: minimum 1.0, maximum 2.0 and
    // 4 bands give a width of 0.25; band 3 starts at 1.75 and, as the top band, has no upper
    // bound.
    const int count = std::max(1, m_contours->m_num_contours);
    const double width = (max - min) / count;
    bool rebuild = false;
    CSurfaceBandCache *cache = GetBandCache(ViewKeyOf(viewport), m, min, max, count, rebuild);
    const bool errorMode = m_filter->GetMode() == kFilterErrorCode;
    const bool allShown = m_options->IsAllSurfaces();
    const bool minimumShown = m_options->IsMinimumSurfaces();
    const bool either = allShown || minimumShown;
    const bool hidden = m_display->IsHideGeometry();

    std::array<int, 3> positions {0, 0, 0};
    // Bands run from the highest down, matching the descending orders that DrawBand resumes
    // through. Each band's pen colour is set first; bands past kMaxBands use band 0's colour.
    for (int h = count - 1; h >= 0; --h) {
        const double lower = min + h * width;
        if (dc)
            dc->setPen(
                MakePen(viewport, m_contours->GetBandBrush(h < contour::kMaxBands ? h : 0).colour));
        if (!contourPass && either)
            DrawBand(dc, viewport, m, lower, positions, allShown && !errorMode,
                     minimumShown && !errorMode, true);
        // A changed cache key rebuilds every band during this loop, whichever pass first sees the
        // change. The contour pass then draws from the cache.
        if (rebuild)
            BuildBandCache(*m_options, h, count, lower, min + (h + 1) * width, *cache);
    }
    if (dc && !collecting && contourPass && m_options->IsGrid() && !hidden)
        DrawBandCache(*cache, *dc, viewport, count);

    if (!hidden && !contourPass) {
        if (!collecting && m_display->Get(DS::GridPoints) && m_options->IsGrid())
            DrawGridPoints(*dc, viewport);
        if (!either && m_display->Get(DS::SpecificSurfaces))
            DrawSpecificSurfaces(dc, viewport);
        if (!collecting)
            DrawSingleSurfaceOutlines(*dc, viewport);
        // Under the error-code filter the banded pass above draws only centre markers. Here the
        // all or minimum surfaces are drawn in one sweep down to -DBL_MAX, with fresh positions
        // and a magenta pen, so no entry is cut off by the band range.
        if (errorMode) {
            if (dc)
                dc->setPen(MakePen(viewport, 0xFF00FF));
            std::array<int, 3> all {0, 0, 0};
            DrawBand(dc, viewport, m, -DBL_MAX, all, allShown, minimumShown, either);
        }
        if (!collecting)
            DrawGridTexts(*dc, viewport, m_display->Get(DS::SfOnGrid),
                          m_display->Get(DS::InvalidOnGrid));
        if (m_options->IsGlobalMinimum()) {
            DrawQueries(dc, viewport, *m_options, kQueryGlobalMinimum, 0x008000, false);
            DrawQueries(dc, viewport, *m_options, kQueryGlobalMinimumMarked, 0x00FF00, false);
        }
    }
    // Plain queries are drawn even with the geometry hidden, with focus set so that only their
    // slices show. Marked, temporary and global-minimum queries and the value lines are drawn
    // afterwards and lie on top.
    if (!contourPass) {
        DrawQueries(dc, viewport, *m_options, kQueryQuery, kBlack, hidden);
        if (!hidden) {
            DrawQueries(dc, viewport, *m_options, kQueryMarked, 0xF0CAA6, false);
            DrawQueries(dc, viewport, *m_options, kQueryTemporary, 0xFF00FF, false);
            DrawQueries(dc, viewport, *m_options, kQueryGlobalMinimumMarked, 0x00FF00, false);
            if (!collecting && m_valueStyle.ShowsAnything()) {
                for (const std::unique_ptr<CSurfaceValueLine> &line : m_valueLines)
                    line->Draw(*dc, viewport, m_flipSide ? -m_valueScale : m_valueScale,
                               m_valueStyle);
            }
        }
    }
    if (dc) {
        dc->setPen(savedPen);
        dc->setBrush(savedBrush);
    }
}

void CTarnoResults::DrawQueries(QPainter *dc, CViewTransform &viewport,
                                const CTarnoQueryOptions &options, int kind, std::uint32_t colour,
                                bool focus)
{
    // An owner key of 0 means no view owns the options, so no query is drawn.
    if (options.GetOwnerKey() == 0)
        return;
    const bool collecting = !dc || !m_drawing;
    // Global-minimum queries are drawn whatever view owns them and never show slices. Every other
    // kind is limited to the queries of the options' owner.
    const bool anyOwner = kind == kQueryGlobalMinimum || kind == kQueryGlobalMinimumMarked;
    const bool showSlices = options.IsShowSlices() && !anyOwner;
    QPen savedPen;
    QBrush savedBrush;
    Qt::BGMode savedMode = Qt::TransparentMode;
    if (!collecting) {
        savedPen = dc->pen();
        savedBrush = dc->brush();
        savedMode = dc->backgroundMode();
        const QColor mapped = ColourToQColor(viewport.MapOutputColour(colour));
        // Fills use the display's hatch style in the query colour, falling back to a diagonal
        // hatch when the style has no Qt pattern. The opaque background makes the gaps between
        // hatch lines opaque as well.
        const std::optional<Qt::BrushStyle> hatch = HatchPatternStyle(m_display->GetHatchStyle());
        dc->setBrush(QBrush(mapped, hatch ? *hatch : Qt::BDiagPattern));
        dc->setBackgroundMode(Qt::OpaqueMode);
        dc->setPen(QPen(mapped, 1));
    }
    for (CSlipSurfaceQuery &q : m_queries) {
        if (!anyOwner && q.ownerKey != options.GetOwnerKey())
            continue;
        const bool flag = (kind == kQueryTemporary && q.temporary)
            || (kind == kQueryQuery && q.query) || (kind == kQueryMarked && q.marked)
            || (kind == kQueryGlobalMinimum && q.globalMinimum)
            || (kind == kQueryGlobalMinimumMarked && q.globalMinimumMarked);
        if (!flag)
            continue;
        // The query holds one surface per method; a query with none for the current method is
        // skipped.
        CSlipSurface *s = q.GetSurface(options.GetMethod());
        if (!s)
            continue;
        if (collecting)
            Collect(s->centreX, s->centreY);
        else
            DrawQuerySurface(dc, viewport, options, kind, colour, focus, showSlices, *s);
    }
    if (!collecting) {
        dc->setPen(savedPen);
        dc->setBrush(savedBrush);
        dc->setBackgroundMode(savedMode);
    }
}

void CTarnoResults::DrawQuerySurface(QPainter *dc, CViewTransform &viewport,
                                     const CTarnoQueryOptions &options, int kind,
                                     std::uint32_t colour, bool focus, bool showSlices,
                                     CSlipSurface &s)
{
    const int m = options.GetMethod();
    const bool thrust = options.IsShowLineOfThrust() && HasLineOfThrust(m);
    const bool linesToCentre = m_display->Get(DS::LinesToCenter);
    const bool vertical = m_display->Get(DS::DrawVertical1);
    const std::uint32_t sliceColour = viewport.MapOutputColour(m_display->GetSliceColour());
    // Each slice part is drawn only when slices are shown and its display flag is on. In focus
    // mode the slice lines are dropped, and focus is passed on to the slice drawing.
    const auto drawSlices = [&] {
        const bool on = showSlices;
        s.slices->Draw(*dc, viewport, on && m_display->Get(DS::Slices) && !focus,
                       on && m_display->Get(DS::Hatch), on && m_display->Get(DS::Fill),
                       on && m_display->Get(DS::SliceNumbers), m_shearArrowDirection, focus,
                       sliceColour, on && m_display->Get(DS::SliceAnchorForces));
    };
    // Non-circular surfaces always pass true to DrawCircle's fourth argument, and draw their
    // slices whenever they have them, without regard to showSlices.
    if (m_nonCircular) {
        if (!focus)
            s.DrawCircle(*dc, viewport, linesToCentre, true, vertical, vertical);
        if (s.slices) {
            drawSlices();
            if (thrust)
                s.slices->DrawLineOfThrust(*dc, viewport);
        }
    } else {
        // Combined with the slices test below, the flag passed to DrawCircle is true only when
        // slices are shown and the surface has slices. Without slices, noArc is false whatever the
        // other flags are.
        const bool noArc = showSlices && !(m_sliceDataAvailable && !s.slices);
        if (!focus)
            s.DrawCircle(*dc, viewport, linesToCentre, noArc && s.slices, vertical, vertical);
        if (s.slices) {
            if (showSlices)
                drawSlices();
            if (thrust)
                s.slices->DrawLineOfThrust(*dc, viewport);
        }
    }
    // Temporary queries follow the during-query text switch; every other kind follows the
    // display's factor-of-safety-on-queries flag. Focus mode never draws text.
    const bool text
        = kind == kQueryTemporary ? m_textDuringQuery : m_display->Get(DS::SfTextOnQueries);
    if (focus || !text)
        return;
    QString caption = FormatFS(s.factorOfSafety);
    double x = s.centreX, y = s.centreY;
    // A temporary query's caption adds the radius (for circular surfaces) and the centre, plus the
    // error code when the surface is invalid. Its factor of safety holds that code. The caption is
    // moved 0.4 inch right and down from the centre; world y grows upward.
    if (kind == kQueryTemporary) {
        caption = QStringLiteral("sf =") + caption;
        caption += m_nonCircular
            ? QString::asprintf(" c=(%.3f,%.3f)", s.centreX, s.centreY)
            : QString::asprintf(" r =%.3f c=(%.3f,%.3f)", s.radius, s.centreX, s.centreY);
        if (!s.IsValid())
            caption
                += QStringLiteral("\nError code ") + GetErrorCodeText(int(s.factorOfSafety), true);
        const QPointF offset = viewport.InchesToWorld(dc, 0.4, 0.4);
        x += std::fabs(offset.x());
        y -= std::fabs(offset.y());
    }
    DrawText(*dc, viewport, caption, x, y, viewport.MapOutputColour(colour));
}

void CTarnoResults::DrawSpecificSurfaces(QPainter *dc, CViewTransform &viewport)
{
    const bool collecting = !dc || !m_drawing;
    QPen saved;
    if (!collecting) {
        saved = dc->pen();
        dc->setPen(MakePen(viewport, MakeColour(35, 143, 133)));
    }
    const bool vertical = m_display->Get(DS::DrawVertical1);
    // Specific surfaces come from the single groups of method 0, whatever method the options
    // select, and entries flagged skip are left out. Non-circular surfaces draw no outline here,
    // only centre markers.
    for (CSlipSurfaceGroup &group : m_single[0]) {
        for (CSlipSurface &s : group) {
            if (s.skip)
                continue;
            if (!collecting && !m_nonCircular)
                s.DrawCircle(*dc, viewport, false, false, vertical, vertical);
            // In a collecting pass a centre reaches the box only when centre markers are on.
            if (m_display->Get(DS::SurfaceCenters))
                DrawCentreMarker(dc, viewport, s);
        }
    }
    if (!collecting)
        dc->setPen(saved);
}

void CTarnoResults::DrawGridPoints(QPainter &dc, CViewTransform &viewport) const
{
    const QPen saved = dc.pen();
    dc.setPen(MakePen(viewport, 0x800000));
    // A 2-pixel cross marks each centre of method 0's minimum groups, invalid centres included.
    for (const CSlipSurfaceGroup &group : m_minimum[0]) {
        for (const CSlipSurface &s : group) {
            const QPoint p = viewport.WorldToScreen(s.centreX, s.centreY);
            DrawCrossMarker(dc, p.x(), p.y(), 2);
        }
    }
    dc.setPen(saved);
}

void CTarnoResults::DrawGridTexts(QPainter &dc, CViewTransform &viewport, bool sfOnGrid,
                                  bool invalidOnGrid) const
{
    if (!sfOnGrid && !invalidOnGrid)
        return;
    const int m = m_options->GetMethod();
    for (const CSlipSurfaceGroup &group : m_minimum[m]) {
        for (const CSlipSurface &s : group) {
            // A valid surface shows its formatted factor of safety. An invalid one shows the raw
            // stored value, which is its error code, in %g form.
            if (s.IsValid() && sfOnGrid)
                DrawText(dc, viewport, FormatFS(s.factorOfSafety), s.centreX, s.centreY, kBlack);
            else if (!s.IsValid() && invalidOnGrid)
                DrawText(dc, viewport, QString::asprintf("%g", s.factorOfSafety), s.centreX,
                         s.centreY, kBlack);
        }
    }
}

void CTarnoResults::DrawSingleSurfaceOutlines(QPainter &dc, CViewTransform &viewport) const
{
    // Outlines are drawn for the first m_outlineGroups single groups of method 0. A count of zero,
    // or a count above the number of groups, draws nothing.
    if (m_outlineGroups < 1 || m_outlineGroups > GetNumSingleGroups(0))
        return;
    const QPen saved = dc.pen();
    dc.setPen(MakePen(viewport, 0x0000FF, 2));
    for (int g = 0; g < m_outlineGroups; ++g) {
        for (const CSlipSurface &s : m_single[0][g]) {
            // Only surfaces with slice data have a base to draw; the others are passed over.
            if (s.slices)
                s.slices->DrawBase(dc, viewport);
        }
    }
    dc.setPen(saved);
}
