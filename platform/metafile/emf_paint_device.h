// A paint device that records what a QPainter draws on it as an enhanced metafile: lines,
// polygons and paths become polyline and polygon records with GDI pens and brushes, text becomes
// text records with their font, pictures become device-independent bitmaps. The picture has a
// pixel size, a physical size (0.01 mm) and the resolution of the screen it stands for.
#pragma once

#include "platform/metafile/emf_writer.h"

#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

namespace platform {

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice
{
public:
    // himetric empty: the pixel size at the resolution.
    explicit EmfPaintDevice(QSize pixels, double dpi = 96.0, QSize himetric = {});
    ~EmfPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    // "Quillmoore" and "Copy" become the two names of the header's description.
    void SetDescription(const QString &application, const QString &picture);

    // The metafile of everything painted so far.
    QByteArray GetEmf() const;
    QSize GetHimetricSize() const { return m_himetric; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_pixels;
    double m_dpi;
    QSize m_himetric;
    QString m_description;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

} // namespace platform
