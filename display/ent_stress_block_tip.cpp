// CEnt_StressBlock: the data tip describing the field stress and the seismic load.
#include "display/ent_stress_block.h"

#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "model/model_record.h"

namespace {

QString G(double value)
{
    return FormatDouble(QStringLiteral("%g"), value);
}

// Zero and positive values are labelled compression and negative ones tension, e.g. "\nSigma 3: -2
// <pressure unit> (tension)".
QString StressLine(const QString &name, double value, const QString &unit)
{
    return QStringLiteral("\n%1: %2 %3 %4")
        .arg(name, G(value), unit,
             value >= 0 ? QStringLiteral("(compression)") : QStringLiteral("(tension)"));
}

} // namespace

// This needs a kept record and a unit system on the viewport; GetDataTipText checks both before
// calling. Axisymmetric models get horizontal and vertical stresses in place of sigma 1, 3 and Z
// and the angle, and a single ratio line. A field stress type other than constant or gravity adds
// nothing.
void CEnt_StressBlock::AppendFieldStressTip(const CViewTransform &viewport, QString &text) const
{
    const CUnitSystem &units = *viewport.GetUnitSystem();
    const CModelSettings &settings = m_modelRecord->GetModelSettings();
    const bool axisymmetric = m_modelRecord->GetAnalysisSettings().IsAxisymmetric();
    const QString pressure = units.GetPressureLabel(kUnitStyleNormal);
    if (settings.GetFieldStressType() == CModelSettings::ConstantFieldStress) {
        const CConstantFieldStress &stress = settings.constant;
        text += QStringLiteral("Field stress: Constant");
        if (!axisymmetric) {
            text += StressLine(QStringLiteral("Sigma 1"), stress.sigmaOne, pressure);
            text += StressLine(QStringLiteral("Sigma 3"), stress.sigmaThree, pressure);
            text += StressLine(QStringLiteral("Sigma Z"), stress.sigmaZ, pressure);
            text += QStringLiteral("\nAngle to sigma 1: %1 degrees (CCW)").arg(G(stress.angle));
        } else {
            text += StressLine(QStringLiteral("Horizontal Stress"), stress.sigmaOne, pressure);
            text += StressLine(QStringLiteral("Vertical Stress"), stress.sigmaThree, pressure);
        }
        return;
    }
    if (settings.GetFieldStressType() != CModelSettings::GravityFieldStress)
        return;
    const CGravityFieldStress &gravity = settings.gravity;
    text += QStringLiteral("Field stress: Gravity");
    // With the actual ground surface, the elevation and unit weight lines are left out.
    if (gravity.useActualGroundSurface) {
        text += QStringLiteral("\nUsing actual ground surface");
    } else {
        text += QStringLiteral("\nGround surface elevation: %1 %2")
                    .arg(G(gravity.groundSurfaceElevation), units.GetLengthLabel(kUnitStyleNormal));
        text += QStringLiteral("\nUnit weight of overburden: %1 %2")
                    .arg(G(gravity.unitWeight), units.GetUnitWeightLabel(kUnitStyleNormal));
    }
    // This is the shared start of every ratio line, naming the ratio effective or total.
    const QString ratio = QStringLiteral("\n%1 stress ratio")
                              .arg(gravity.effectiveStressRatio ? QStringLiteral("Effective")
                                                                : QStringLiteral("Total"));
    if (axisymmetric) {
        text += ratio
            + QStringLiteral(" (horizontal/vertical): %1").arg(G(gravity.stressRatioInPlane));
        return;
    }
    text += ratio
        + QStringLiteral(" (horizontal/vertical in-plane): %1").arg(G(gravity.stressRatioInPlane));
    text += ratio
        + QStringLiteral(" (horizontal/vertical out-of-plane): %1")
              .arg(G(gravity.stressRatioOutOfPlane));
    // The locked-in stresses are written without a unit.
    text += QStringLiteral("\nLocked-in horz stress (in-plane): %1")
                .arg(G(gravity.lockedInHorizontalInPlane));
    text += QStringLiteral("\nLocked-in horz stress (out-of-plane): %1")
                .arg(G(gravity.lockedInHorizontalOutOfPlane));
}

// The hover point picks the sections. The field stress appears only over the nominal block and the
// seismic coefficients only over the seismic rectangle, while the joint description is added
// wherever the hover point is. Sections are joined by single newlines.
QString CEnt_StressBlock::GetDataTipText(const CViewTransform &viewport) const
{
    QString text;
    if (!viewport.GetUnitSystem() || !viewport.GetWindow())
        return text;
    const QPoint hover = viewport.GetHoverPoint();
    const int dpi = viewport.GetScreenLogPixels();
    const bool onBlock = BlockRect(dpi, dpi, viewport, false).ToQRect().contains(hover);
    const bool onSeismic = SeismicRect(dpi, dpi, viewport, false).ToQRect().contains(hover);

    if (m_modelRecord && onBlock)
        AppendFieldStressTip(viewport, text);
    if (!m_jointDescription.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += m_jointDescription;
    }
    // A zero coefficient is left out, and two zeros add no section at all.
    if (m_seismicHorizontal != DBL_MAX && m_seismicVertical != DBL_MAX && onSeismic) {
        QStringList lines;
        if (m_seismicHorizontal != 0.0)
            lines << QStringLiteral("Seismic Load Coefficient (Horizontal): %1")
                         .arg(G(m_seismicHorizontal));
        if (m_seismicVertical != 0.0)
            lines << QStringLiteral("Seismic Load Coefficient (Vertical): %1")
                         .arg(G(m_seismicVertical));
        if (!lines.isEmpty()) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += lines.join(QLatin1Char('\n'));
        }
    }
    return text;
}

// The world point and query code are unused; the tip follows the viewport's hover point, and a
// null viewport gives empty text.
void CEnt_StressBlock::get_data_tip_text(double, double, int, CViewTransform *viewport,
                                         QString &text)
{
    text = viewport ? GetDataTipText(*viewport) : QString();
}
