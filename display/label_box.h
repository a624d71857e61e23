// A caption of one or more lines at a world point, optionally inside a framed and filled box,
// at any angle, with its own font description; it also tells whether a point lies on the
// caption. The caption object of drawing tools, queries, labels, the axis and the stress block.
#pragma once

#include "display/text_style.h"
#include "geometry/algorithms/geo_point.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>

// The face, weight and italic flag of a caption font, with the rest of the description the
// drawing tools keep with a caption (height, width and escapement are not used for drawing).
struct CFontDescription
{
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    QString faceName = QStringLiteral("Arial");

    friend bool operator==(const CFontDescription &, const CFontDescription &) = default;
};

class CLabelBox : public CTextStyle
{
public:
    // Font use counts: -1 follows the zoom and device at every measurement; 0 builds the font
    // at the next measurement and keeps it; above 0 the kept font is used.
    static constexpr int kFollowView = -1;

    CLabelBox();
    ~CLabelBox() override;

    void SetFont(int pointSize, const CFontDescription &font);
    // Copies the point size and description out; true when a font was stored with SetFont.
    bool GetFontInfo(int &pointSize, CFontDescription &font) const;
    void SetFramed(bool framed) { m_framed = framed; }
    void SetNoBorder(bool noBorder) { m_noBorder = noBorder; }
    void SetNoFill(bool noFill) { m_noFill = noFill; }
    void SetHatched(bool hatched) { m_hatched = hatched; }
    bool IsHatched() const { return m_hatched; }
    void ResetFontCache() { m_fontUseCount = 0; }
    int GetFontUseCount() const { return m_fontUseCount; }

    // The caption's device rectangle with its 3-pixel margin; false, rect untouched, while the
    // font is too small to draw.
    bool MeasureText(QPainter &dc, const CViewTransform &viewport, const QString &text, double x,
                     double y, int angleTenths, QBX_PixelRect &rect, int anchor);
    void Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x, double y,
              int angleTenths, QBX_Colour textColour, QBX_Colour fillColour, int anchor);
    // Whether the world point (x, y) lies on the caption anchored at (anchorX, anchorY).
    bool HitTest(double x, double y, QPainter &dc, const CViewTransform &viewport,
                 const QString &text, double anchorX, double anchorY, int angleTenths, int anchor);
    void DrawBox(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &box,
                 double anchorX, double anchorY, int angleTenths) const;

private:
    // The pixels of an upright caption drawn over and over (a file of labels shows the same few
    // values at thousands of places), kept once they prove to depend on nothing under them.
    struct KeptCaptionKey
    {
        QString text;
        QBX_Colour textColour = 0;
        QBX_Colour fillColour = 0;
        int anchor = 0;
        int flags = 0;
        int fontBuild = 0;
        int hints = 0;
        int format = 0;
        int dotsPerMeterX = 0;
        int dotsPerMeterY = 0;
        friend bool operator==(const KeptCaptionKey &, const KeptCaptionKey &) = default;
    };
    friend std::size_t qHash(const KeptCaptionKey &key, std::size_t seed);
    struct KeptCaption
    {
        int drawn = 0;
        bool made = false;
        bool usable = false;
        QImage pixels;
        QPoint offset; // of the pixels' top-left corner from the anchor's pixel
    };
    // Kept with one label box only: a copy starts without any (its font may change).
    struct KeptCaptions
    {
        KeptCaptions() = default;
        KeptCaptions(const KeptCaptions &) { }
        KeptCaptions &operator=(const KeptCaptions &)
        {
            captions.clear();
            return *this;
        }
        QHash<KeptCaptionKey, KeptCaption> captions;
    };

    // Draws the upright caption at the anchor's pixel p in its box, with the pixels kept for it
    // where they can be; false where it must be drawn.
    bool DrawKept(QPainter &dc, QPoint p, const QBX_PixelRect &box, const QString &text,
                  QBX_Colour textColour, QBX_Colour fillColour, int anchor);
    // The caption's box (drawn by outline), text and hatching, the text turned by angleTenths
    // about the anchor's pixel p.
    template<typename Outline>
    void DrawCaption(QPainter &dc, QPoint p, int angleTenths, const QString &text,
                     QBX_Colour textColour, QBX_Colour fillColour, int anchor,
                     const Outline &outline);
    // The caption's box, text and hatching, upright, at the anchor's pixel p.
    void DrawUpright(QPainter &dc, QPoint p, const QBX_PixelRect &box, const QString &text,
                     QBX_Colour textColour, QBX_Colour fillColour, int anchor);
    // Draws the caption on two pictures of different backgrounds and keeps the pixels it paints
    // when every one of them is the same on both (and they fill their bounding box).
    void MakeKept(KeptCaption &kept, const QImage &device, QPainter::RenderHints hints, QPoint p,
                  const QBX_PixelRect &box, const QString &text, QBX_Colour textColour,
                  QBX_Colour fillColour, int anchor);

    // The four corners of the device box as world points turned about the world anchor by
    // whole degrees, in the order top-left, bottom-left, bottom-right, top-right.
    std::array<CGeoPoint, 4> RotatedCorners(const CViewTransform &viewport,
                                            const QBX_PixelRect &box, double anchorX,
                                            double anchorY, int angleTenths) const;

    bool m_hatched = false;
    int m_fontUseCount = kFollowView;
    CFontDescription m_fontDescription;
    int m_pointSize = 10;
    bool m_fontSet = true;
    bool m_framed = true;
    bool m_noBorder = false;
    bool m_noFill = false;
    KeptCaptions m_kept;
};
