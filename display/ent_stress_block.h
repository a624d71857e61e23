// The model's in-situ (field) stress shown as a small stress element near the top-right corner
// of a results view: a rectangle with sides proportional to the field stresses, turned to the
// major stress, with an arrow pressing on one side in each direction, and below it, with
// seismic loading, a seismic symbol with the coefficients. Hovering over it gives a data tip.
#pragma once

#include "display/text_style.h"
#include "geometry/entities/entity.h"

#include <QString>

#include <array>
#include <cfloat>

class CModelRecord;
class QPaintDevice;

class CEnt_StressBlock : public CEntity
{
public:
    static constexpr int kKind = 9001;
    static constexpr int kLevel = 6095;
    static constexpr int kContextMenuId = 6011;
    static inline const QString kContextMenuName = QStringLiteral("StressBlock");

    CEnt_StressBlock();
    ~CEnt_StressBlock() override;

    // Keeps the record and takes the field stress and the seismic coefficients from its
    // settings; nothing for none.
    void SetModelRecord(const CModelRecord *record);
    void SetConstantStresses(double major, double minor, double angleDegrees);
    void SetGravityRatio(double ratio);
    // A count outside 0 to 3 is ignored.
    void SetJointSetLines(int count, const std::array<double, 3> &anglesDegrees);
    void SetSeismicShown(bool shown) { m_seismicShown = shown; }
    bool IsSeismicShown() const { return m_seismicShown; }
    void SetSeismicCoefficients(double horizontal, double vertical);
    // The results view's description of the ubiquitous joints, added to the data tip.
    void SetJointDescription(const QString &text) { m_jointDescription = text; }

    bool HasStress() const { return m_hasStress; }
    bool IsConstantStress() const { return m_constantStress; }
    int GetJointSetCount() const { return m_jointSetCount; }

    // The size of the drawn block in inches (width, height) and its rotation in degrees.
    QPointF GetBlockSizeInches() const;
    double GetBlockRotation() const;

    // The hit rectangles in pixels of a device: the nominal block and the seismic symbol.
    QBX_PixelRect GetBlockRect(const QPaintDevice &device, const CViewTransform &viewport) const;
    QBX_PixelRect GetSeismicRect(const QPaintDevice &device, const CViewTransform &viewport) const;

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    // The data tip for the transform's hover point.
    QString GetDataTipText(const CViewTransform &viewport) const;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;

private:
    // Both coefficients are known and at least one is not zero.
    bool HasSeismicLoad() const;
    QBX_PixelRect BlockRect(int dpiX, int dpiY, const CViewTransform &viewport,
                            bool printing) const;
    QBX_PixelRect SeismicRect(int dpiX, int dpiY, const CViewTransform &viewport,
                              bool printing) const;
    void DrawSeismic(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &rect);
    void AppendFieldStressTip(const CViewTransform &viewport, QString &text) const;

    bool m_seismicShown = true;
    bool m_hasStress = false;
    double m_seismicHorizontal = DBL_MAX;
    double m_seismicVertical = DBL_MAX;
    bool m_constantStress = true;
    double m_majorStress = 2.0;
    double m_minorStress = 2.5;
    double m_angle = 0.0;
    double m_stressRatio = 1.0;
    double m_blockSize = 0.3;
    std::array<double, 3> m_jointSetAngles {};
    int m_jointSetCount = 0;
    double m_offsetRight = 0.6;
    double m_offsetTop = 0.6;
    const CModelRecord *m_modelRecord = nullptr;
    QString m_jointDescription;
    CTextStyle m_seismicFont;
};
