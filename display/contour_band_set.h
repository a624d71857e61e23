// The band pieces of one results mesh, one list per contour band (band 0 lowest), and their
// drawing as contour lines or filled bands with the brushes of the view's colour scale.
#pragma once

#include "display/contour_brush.h"
#include "display/contour_polygon.h"
#include "display/contour_settings.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cstdint>

class CViewTransform;
class QPainter;
struct QBX_WorldRect;

class CContourBandSet
{
public:
    // Bands built at most, so that the drawing loops, which include band m_num_bands, stay
    // within the 62 lists.
    static constexpr int kMaxBuiltBands = contour::kMaxBands - 1;

    using BandLists = std::array<CLineRecordArray, contour::kMaxBands>;

    CContourBandSet() = default;
    // A copy holds the pieces themselves (a set whose pieces are still to be made makes them
    // first).
    CContourBandSet(const CContourBandSet &other);
    CContourBandSet &operator=(const CContourBandSet &other);
    virtual ~CContourBandSet() = default;
    // Marks the bands as to be built again.
    virtual void Invalidate()
    {
        m_data_id = -1;
        MarkChanged();
    }

    bool IsBuilt() const { return m_data_id != -1; }
    // Every read of the lists goes through GetBand or GetBands, which make the pieces of a
    // deferred build first; they may be called from several threads at once.
    // The list of a band; an empty list for a band outside 0..61.
    const CLineRecordArray &GetBand(int band) const;
    // Every list, band 0 first.
    const BandLists &GetBands() const;
    // The list of a band to fill; null for a band outside 0..61.
    CLineRecordArray *MutableBand(int band);
    // Empties every list.
    void Clear();
    // A number that changes whenever the lists may have changed (a build, Clear, Invalidate or
    // a MutableBand), unique among all band sets: a picture of the bands stays right while it
    // is the same.
    std::uint64_t GetStamp() const { return m_stamp; }
    void MarkChanged();
    // While the pieces of a build are still to be made, the source whose field they will be
    // cut from (each band k below its FieldLevels count gets the pieces of the field between
    // that band's limits, the other lists stay empty); null once they are made or when the
    // lists were filled otherwise. Makes nothing.
    const CContourPieceSource *GetDeferredSource() const
    {
        return m_deferred.load(std::memory_order_acquire);
    }
    // Bytes held by the lists as they are now (nothing is made for it).
    std::size_t GetBandMemoryBytes() const;

    // Draws every band by the settings' contour mode; nothing without settings or with contours
    // off. The transform must be bound to the painter (CViewTransform::SetDC): its visible
    // rectangle skips pieces outside the window, and while it prints, filled bands get no
    // outline.
    void Draw(QPainter &painter, const CViewTransform &transform) const;
    // The contour lines of one band: its pieces' edges that lie on the band's upper level.
    void DrawBandLines(QPainter &painter, const CViewTransform &transform, int band) const;
    // Fills the pieces of one band that overlap the visible world rectangle with the brush,
    // outlined with the painter's pen; nothing when the brush cannot be made.
    void FillBand(QPainter &painter, const CViewTransform &transform, int band,
                  const QBX_WorldRect &visible, const ContourBrush &brush) const;

    const CContourSettings *m_pSettings = nullptr;
    // Set while a window has filled the bands into its own picture: Draw leaves them out.
    bool m_filledElsewhere = false;
    int m_num_bands = 7;
    int m_data_id = -1;
    double m_minimum = DBL_MAX;
    double m_maximum = DBL_MAX;

protected:
    // Empties every list and leaves their pieces to be made from the source by MakeBands on
    // the first read of any list. The lists change only while no other thread reads them.
    void DeferBands(const CContourPieceSource *source);
    // Fills the lists (every one empty when called) with the pieces of the deferred build;
    // called once per DeferBands, on the first read, with no other reader past the lock.
    virtual void MakeBands(BandLists & /*lists*/) const {}

private:
    // Makes the pieces of a deferred build, once, whichever thread reads first.
    void MakeDeferredBands() const;

    mutable BandLists m_band_polygons;
    // Set from DeferBands until the pieces are made.
    mutable std::atomic<const CContourPieceSource *> m_deferred {nullptr};
    std::uint64_t m_stamp = 0;
    int LastDrawnBand() const;
    // The edges of every visible piece of the band, closing edge included, with the painter's pen.
    void DrawPieceOutlines(QPainter &painter, const CViewTransform &transform, int band,
                           const QBX_WorldRect &visible) const;
};
