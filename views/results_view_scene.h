// The picture a results view paints from: the whole scene (contour bands, mesh, entities,
// legend, ruler) drawn once into an image and shown again on every plain repaint, so that moving
// a window over the view, a tool tip or a rubber band costs one image copy. The picture is drawn
// again only after the view invalidated it or the view's size or world window changed.
//
// Also the contour band fill used for that picture: one path per band, so that a band costs one
// painter call however many pieces it has.
#pragma once

#include "framework/view/view_transform.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CContourBandSet;
class QPainter;

class CResultsViewScene
{
public:
    CResultsViewScene();
    ~CResultsViewScene();
    CResultsViewScene(const CResultsViewScene &) = delete;
    CResultsViewScene &operator=(const CResultsViewScene &) = delete;

    void Invalidate() { m_valid = false; }
    bool IsValid() const { return m_valid; }
    // Whether the picture shows the scene for this size, pixel ratio and world window.
    bool Matches(QSize size, qreal ratio, const CViewTransform &transform) const;
    // Draws the scene into the picture (made for the size and ratio) with draw.
    void Render(QSize size, qreal ratio, const CViewTransform &transform,
                const std::function<void(QPainter &)> &draw);
    const QImage &GetImage() const { return m_image; }
    int GetRenderCount() const { return m_renders; }

    // Fills every band of the set with its brush, one path per band, skipping pieces outside
    // the transform's visible window; hatched or missing brushes are left to the caller. The
    // transform must be bound to the painter. Returns false (drawing nothing) for modes other
    // than filled contours, so the caller draws those its own way.
    static bool FillBands(QPainter &painter, const CContourBandSet &bands,
                          const CViewTransform &transform);
    // The same, keeping a picture of the filled bands alone (each solid band's pixels over
    // transparent ones), filled beside the image: while the bands, their colours, the transform
    // and the image stay the same, drawing the scene again lays that picture over the image
    // instead of filling every piece again, with the very same pixels.
    bool FillBandsKept(QPainter &painter, const CContourBandSet &bands,
                       const CViewTransform &transform);
    // How many fills FillBandsKept took from its kept picture.
    int GetKeptFillCount() const { return m_keptFills; }
    // FillBandsKept also keeps, for a fill from a field whose elements' shapes last (see
    // CContourPieceSource::FieldShapeStamp), what each element covers in pixels, worked out by
    // the second fill for the same image size, mapping and shapes (or the first after
    // BuildFieldShapesOnNextFill): while those stay the same,
    // every further fill (another stage or quantity) only works out the bands of the values.
    // How many fills worked the shapes out and how many took them as kept, and the bytes they
    // hold.
    int GetFieldShapeBuilds() const { return m_fieldShapeBuilds; }
    int GetFieldShapeFills() const { return m_fieldShapeFills; }
    std::size_t GetFieldShapeBytes() const;
    // Whether the picture was filled from a field whose shapes last without keeping them (the
    // first fill for its image and mapping): a window that stays idle has them worked out with
    // BuildFieldShapesOnNextFill, so that the next stage or quantity need not.
    bool WantsFieldShapes() const { return m_fieldShapesWanted; }
    // Makes the next fill from a field work out and keep its shapes even if it is the first
    // for its image and mapping; the picture is to be drawn again.
    void BuildFieldShapesOnNextFill();
    // The fewest pieces for which solid bands are filled by several threads, each in its own
    // rows of the image (tests make it small).
    static void SetPiecesPerStripe(std::size_t pieces);
    static std::size_t GetPiecesPerStripe();
    // Whether solid bands whose pieces are all cut from one field (a result set's) are filled
    // from that field, sub-triangle by sub-triangle, instead of piece by piece (on by default;
    // tests compare the two).
    static void SetFillFromField(bool on);
    // How many fills were made from a field so far.
    static int GetFieldFillCount();
    // The bytes the last fill from a field held in the rasters of its slices.
    static std::size_t GetFieldRasterBytes();

private:
    struct Key
    {
        QSize size;
        qreal ratio = 0;
        QBX_WorldRect window;
        QPoint viewportOrigin;
        QPoint viewportSize;
    };
    static Key KeyOf(QSize size, qreal ratio, const CViewTransform &transform);

    QImage m_image;
    Key m_key;
    bool m_valid = false;
    int m_renders = 0;

public:
    // The kept picture of the filled bands and what it was filled from.
    struct BandLayer
    {
        std::vector<unsigned int> pixels; // QRgb per pixel, 0 where no band was filled
        // The first and last filled pixel of each row (first > last: none); the pixels outside
        // them are 0.
        std::vector<int> firstFilled, lastFilled;
        std::vector<std::uint64_t> key;
        bool valid = false;
    };

    // The kept shapes of a field's elements in pixels.
    struct FieldShapes;

private:
    // scene: the scene whose kept picture and shapes serve (null: none).
    static bool FillBandsInto(QPainter &painter, const CContourBandSet &bands,
                              const CViewTransform &transform, CResultsViewScene *scene);
    BandLayer m_bandLayer;
    int m_keptFills = 0;
    std::unique_ptr<FieldShapes> m_fieldShapes;
    // Whether the last fill used (or kept) the shapes.
    bool m_fieldShapesUsed = false;
    // What the last fill from a field whose shapes last was made for.
    std::vector<std::uint64_t> m_lastFieldKey;
    int m_fieldShapeBuilds = 0;
    int m_fieldShapeFills = 0;
    bool m_fieldShapesWanted = false;
    bool m_buildFieldShapesNext = false;
};
