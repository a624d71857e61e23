// The picture tool (kind 12058): a picture file shown on a results view at its own pixel size
// from its start point, or stretched between its start and end points so that it scales with the
// drawing; one colour may be drawn transparent or the whole picture blended, and the picture can
// be put behind the model. Registration stretches it so that two marked points of the picture
// land on two chosen model points.
#pragma once

#include "tools/shape_tools.h"

#include <QImage>

#include <array>

class CMeasure_Image : public CMeasure_Rectangle
{
public:
    CMeasure_Image();

    // Loads the picture of the path; true when the tool holds a picture afterwards. A path the
    // user chose also becomes the tool's file and path name (and, while the picture scales with
    // the drawing, the next drawing shows it at its own size once). Unless quiet, a failure is
    // told with "Unable to load image file: ...".
    bool LoadImage(bool quiet, const QString &path, bool chosenByUser = false);
    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage &GetPicture() const { return m_picture; }
    QSize GetImageSize() const { return m_picture.isNull() ? QSize(0, 0) : m_picture.size(); }

    // On while the picture is being scaled by the user.
    void SetScaling(bool scaling) { m_scaling = scaling; }
    bool IsScaling() const { return m_scaling; }
    void SetRegistrationDisplay(bool on) { m_registrationDisplay = on; }
    // Index 0 to 3 ("A (old)", "B (old)", "A (new)", "B (new)"): stores the client point as an
    // offset from the start point's client position and clears the later points.
    void SetRegistrationPoint(int index, int x, int y, const CViewTransform &viewport);
    QPoint GetRegistrationPoint(int index) const;
    // The world points of "A (new)" and "B (new)".
    void GetNewRegistrationPoints(const CViewTransform &viewport, CGeoPoint &a, CGeoPoint &b) const;
    // Stretches the picture so that the old marks land on A and B.
    void ScaleToRegistration(double ax, double ay, double bx, double by,
                             const CViewTransform &viewport);

    void SetImageProperties(const CToolImageValues &values) override;
    bool IsComplete() const override { return HasPicture(); }
    int GetNumLevels() const override { return 2; }
    int GetLevelOfPart(int part) const override { return part == 0 ? GetLevel() : 0; }
    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    void CopyFrom(const CEntity &other) override;

    static constexpr const char *kUnableToLoad = "Unable to load image file: %1";

private:
    bool IsOriginalSize() const { return GetImageScaleStyle() == kOriginalSize; }
    // The world point at the start point's client position plus the picture's pixel size.
    CGeoPoint OwnSizeCorner(const CViewTransform &viewport) const;
    void DrawRegistrationMarks(QPainter &dc, const CViewTransform &viewport);

    QImage m_picture;
    std::uint32_t m_lightColour = 0xFFFFFF;
    bool m_lightColourComputed = false;
    std::array<QPoint, 4> m_registration {QPoint(-1, -1), QPoint(-1, -1), QPoint(-1, -1),
                                          QPoint(-1, -1)};
    bool m_registrationDisplay = false;
    bool m_ownSizeOnce = false;
    bool m_scaling = false;
};

void RegisterImageTool();
