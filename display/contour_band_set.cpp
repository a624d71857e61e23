#include "display/contour_band_set.h"

#include "framework/view/view_transform.h"

#include <QLine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

const CLineRecordArray kNoPieces;

// One device pixel wide on every device.
QPen BandPen(QBX_Colour colour)
{
    return QPen(ColourToQColor(colour), 0, Qt::SolidLine);
}

// Whether the bounding box of the points overlaps the visible world rectangle.
bool IsPieceVisible(const double (&points)[CContourPolygon::kMaxPoints][2], int count,
                    const QBX_WorldRect &visible)
{
    if (count == 0)
        return false;
    double minX = points[0][0], maxX = minX;
    double minY = points[0][1], maxY = minY;
    for (int j = 1; j < count; ++j) {
        minX = std::min(minX, points[j][0]);
        maxX = std::max(maxX, points[j][0]);
        minY = std::min(minY, points[j][1]);
        maxY = std::max(maxY, points[j][1]);
    }
    // Boxes as (largest x, smallest y, smallest x, largest y).
    return CViewTransform::BoxesOverlap(
        maxX, minY, minX, maxY, std::max(visible.left, visible.right),
        std::min(visible.top, visible.bottom), std::min(visible.left, visible.right),
        std::max(visible.top, visible.bottom));
}

} // namespace

CContourBandSet::CContourBandSet(const CContourBandSet &other)
    : m_pSettings(other.m_pSettings)
    , m_filledElsewhere(other.m_filledElsewhere)
    , m_num_bands(other.m_num_bands)
    , m_data_id(other.m_data_id)
    , m_minimum(other.m_minimum)
    , m_maximum(other.m_maximum)
    , m_band_polygons(other.GetBands())
{
    MarkChanged();
}

CContourBandSet &CContourBandSet::operator=(const CContourBandSet &other)
{
    if (this != &other) {
        m_pSettings = other.m_pSettings;
        m_filledElsewhere = other.m_filledElsewhere;
        m_num_bands = other.m_num_bands;
        m_data_id = other.m_data_id;
        m_minimum = other.m_minimum;
        m_maximum = other.m_maximum;
        m_deferred.store(nullptr, std::memory_order_relaxed);
        m_band_polygons = other.GetBands();
        MarkChanged();
    }
    return *this;
}

void CContourBandSet::MakeDeferredBands() const
{
    // Checked again under the lock: the thread that took it first has made the pieces, and
    // its release of the flag, after the last write to the lists, lets every later reader see
    // them. One lock serves every band set: pieces are made at most once per build.
    if (!m_deferred.load(std::memory_order_acquire))
        return;
    static std::mutex making;
    const std::lock_guard<std::mutex> lock(making);
    if (!m_deferred.load(std::memory_order_acquire))
        return;
    MakeBands(m_band_polygons);
    m_deferred.store(nullptr, std::memory_order_release);
}

const CLineRecordArray &CContourBandSet::GetBand(int band) const
{
    if (band < 0 || band >= contour::kMaxBands)
        return kNoPieces;
    MakeDeferredBands();
    return m_band_polygons[band];
}

const CContourBandSet::BandLists &CContourBandSet::GetBands() const
{
    MakeDeferredBands();
    return m_band_polygons;
}

CLineRecordArray *CContourBandSet::MutableBand(int band)
{
    if (band < 0 || band >= contour::kMaxBands)
        return nullptr;
    MakeDeferredBands();
    MarkChanged();
    return &m_band_polygons[band];
}

void CContourBandSet::Clear()
{
    m_deferred.store(nullptr, std::memory_order_relaxed);
    for (CLineRecordArray &band : m_band_polygons)
        band.clear();
    MarkChanged();
}

void CContourBandSet::DeferBands(const CContourPieceSource *source)
{
    m_deferred.store(nullptr, std::memory_order_relaxed);
    // The codes of the last build are of no use any more; a list of records gives its storage
    // back (a coded list keeps it for the next making).
    for (CLineRecordArray &band : m_band_polygons) {
        if (band.IsCoded())
            band.clear();
        else
            CLineRecordArray().swap(band);
    }
    m_deferred.store(source, std::memory_order_release);
    MarkChanged();
}

std::size_t CContourBandSet::GetBandMemoryBytes() const
{
    std::size_t bytes = 0;
    for (const CLineRecordArray &band : m_band_polygons)
        bytes += band.GetMemoryBytes();
    return bytes;
}

void CContourBandSet::MarkChanged()
{
    static std::atomic<std::uint64_t> next {1};
    m_stamp = next++;
}

int CContourBandSet::LastDrawnBand() const
{
    return std::min(m_num_bands, kMaxBuiltBands);
}

void CContourBandSet::Draw(QPainter &painter, const CViewTransform &transform) const
{
    if (!m_pSettings || m_pSettings->m_contour_mode == contour::kModeOff || m_filledElsewhere)
        return;
    const CContourSettings &settings = *m_pSettings;
    const QBX_WorldRect visible = transform.GetVisibleWorldRect();
    const QPen previousPen = painter.pen();
    const QBrush previousBrush = painter.brush();
    const int last = LastDrawnBand();

    const int mode = settings.m_contour_mode;
    if (mode == contour::kModeLines) {
        for (int band = 0; band <= last; ++band) {
            painter.setPen(BandPen(settings.GetBandBrush(band).colour));
            DrawBandLines(painter, transform, band);
        }
    } else if (mode == contour::kModeFilled || mode == contour::kModeFilledWithLines) {
        const bool printing
            = transform.IsPrinting() || CViewTransform::IsPrintingDevice(painter.device());
        for (int band = 0; band <= last; ++band) {
            const ContourBrush &brush = settings.GetBandBrush(band);
            painter.setPen(Qt::NoPen);
            FillBand(painter, transform, band, visible, brush);
            // On the screen every piece of a solid band is outlined in the band's colour, so
            // that slivers thinner than a pixel still show; printers and hatched bands get no
            // outline. The outlines of a band are drawn in one go after its fill, which gives
            // the picture of outlining piece by piece at a fraction of the cost.
            if (!printing && brush.style != ContourBrush::kHatched && ToQBrush(brush)) {
                painter.setPen(BandPen(brush.colour));
                DrawPieceOutlines(painter, transform, band, visible);
            }
        }
    }

    if (mode == contour::kModeFilledWithLines || settings.IsBetweenFillOn()) {
        painter.setPen(BandPen(settings.IsBetweenFillOn() ? settings.m_between_fill_colour : 0));
        for (int band = 0; band <= last; ++band)
            DrawBandLines(painter, transform, band);
    }

    painter.setPen(previousPen);
    painter.setBrush(previousBrush);
}

void CContourBandSet::DrawBandLines(QPainter &painter, const CViewTransform &transform,
                                    int band) const
{
    const CLineRecordArray &pieces = GetBand(band);
    if (pieces.empty())
        return;
    std::vector<QLine> lines;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const CContourPolygon piece = pieces[i];
        const int count = piece.SafeCount();
        for (int j = 0; j + 1 < count && j < CContourPolygon::kMaxFlags; ++j) {
            if (!piece.m_edge_flags[j])
                continue;
            lines.emplace_back(
                transform.WorldToScreen(piece.m_points[j][0], piece.m_points[j][1]),
                transform.WorldToScreen(piece.m_points[j + 1][0], piece.m_points[j + 1][1]));
        }
    }
    if (!lines.empty())
        painter.drawLines(lines.data(), int(lines.size()));
}

void CContourBandSet::DrawPieceOutlines(QPainter &painter, const CViewTransform &transform,
                                        int band, const QBX_WorldRect &visible) const
{
    const CLineRecordArray &pieces = GetBand(band);
    std::vector<QLine> lines;
    lines.reserve(pieces.size() * 4);
    double points[CContourPolygon::kMaxPoints][2];
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int count = pieces.Points(i, points);
        if (count < 2 || !IsPieceVisible(points, count, visible))
            continue;
        QPoint previous = transform.WorldToScreen(points[0][0], points[0][1]);
        const QPoint first = previous;
        for (int j = 1; j < count; ++j) {
            const QPoint next = transform.WorldToScreen(points[j][0], points[j][1]);
            lines.emplace_back(previous, next);
            previous = next;
        }
        if (previous != first)
            lines.emplace_back(previous, first);
    }
    if (!lines.empty())
        painter.drawLines(lines.data(), int(lines.size()));
}

void CContourBandSet::FillBand(QPainter &painter, const CViewTransform &transform, int band,
                               const QBX_WorldRect &visible, const ContourBrush &brush) const
{
    const std::optional<QBrush> qbrush = ToQBrush(brush);
    if (!qbrush)
        return;
    const CLineRecordArray &pieces = GetBand(band);
    if (pieces.empty())
        return;
    const QBrush previous = painter.brush();
    painter.setBrush(*qbrush);

    QPolygon polygon;
    polygon.reserve(CContourPolygon::kMaxPoints);
    double points[CContourPolygon::kMaxPoints][2];
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int count = pieces.Points(i, points);
        if (count == 0 || !IsPieceVisible(points, count, visible))
            continue;
        polygon.resize(0);
        // The closing repeat is left out: the painter closes the polygon itself.
        for (int j = 0; j < std::max(count - 1, 1); ++j)
            polygon << transform.WorldToScreen(points[j][0], points[j][1]);
        painter.drawPolygon(polygon);
    }
    painter.setBrush(previous);
}
