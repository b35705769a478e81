#pragma once

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QString>

#include <memory>

namespace qel {

class EmfPaintEngine;

// Resolution at which a written enhanced metafile shows its pixels one to one: its frame and
// reference device are stated for it.
inline constexpr int EmfReferenceDpi = 96;

// A paint device that records what a QPainter draws as an enhanced metafile (EMF records: header,
// pens, brushes, fonts, lines, polygons, rectangles, ellipses, text, clipping, bitmaps, end of
// file). The picture is `width` x `height` device units; bytes() holds the file once the painter
// has ended.
class EmfPaintDevice : public QPaintDevice {
public:
    EmfPaintDevice(int width, int height);
    ~EmfPaintDevice() override;
    EmfPaintDevice(const EmfPaintDevice&) = delete;
    EmfPaintDevice& operator=(const EmfPaintDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // The finished file; empty while a painter is active or before any painting.
    QByteArray bytes() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class EmfPaintEngine;
    int m_width;
    int m_height;
    std::unique_ptr<EmfPaintEngine> m_engine;
    QByteArray m_bytes;
};

// Puts a metafile on the clipboard under the metafile types, with a PNG rendering of it.
void SetClipboardMetafile(const QByteArray& emf, const QImage& rendering);

} // namespace qel
