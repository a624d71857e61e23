/*
 * Sizes and describes the metafile that its EmfPaintEngine records. The device owns the engine,
 * answers the painter's metric queries from its pixel size, resolution and physical size, and on
 * GetEmf passes them with the description to the engine's writer.
 */
#include "platform/metafile/emf_paint_device.h"

#include "platform/metafile/emf_paint_engine.h"

#include <climits>
#include <cmath>

namespace platform {

// m_dpi is declared before m_engine, so the engine gets the corrected resolution.
EmfPaintDevice::EmfPaintDevice(QSize pixels, double dpi, QSize himetric)
    : m_pixels(pixels.expandedTo(QSize(1, 1)))
    , m_dpi(dpi > 0 ? dpi : 96.0)
    , m_himetric(himetric)
    , m_engine(std::make_unique<EmfPaintEngine>(m_dpi))
{
    // 2540 hundredths of a millimetre per inch: 960 pixels at 96 dpi give 25400, that is 254 mm.
    if (m_himetric.isEmpty())
        m_himetric = QSize(int(std::lround(m_pixels.width() * 2540.0 / m_dpi)),
                           int(std::lround(m_pixels.height() * 2540.0 / m_dpi)));
}

EmfPaintDevice::~EmfPaintDevice() = default;

QPaintEngine *EmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

void EmfPaintDevice::SetDescription(const QString &application, const QString &picture)
{
    // Each name ends with a null and a last null ends the pair, the form of a metafile header's
    // description.
    m_description = application + QChar(0) + picture + QChar(0) + QChar(0);
}

QByteArray EmfPaintDevice::GetEmf() const
{
    return m_engine->GetWriter().Finish(m_pixels, m_himetric, m_dpi, m_description);
}

int EmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_pixels.width();
    case PdmHeight:
        return m_pixels.height();
    case PdmWidthMM:
        return std::max(1, m_himetric.width() / 100);
    case PdmHeightMM:
        return std::max(1, m_himetric.height() / 100);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return int(std::lround(m_dpi));
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace platform
