#pragma once

#include <QColor>
#include <QImage>

namespace qeltest {

// The pixels of the picture in exactly the colour (alpha ignored).
inline int CountPixels(const QImage& image, const QColor& colour)
{
    const QRgb c = colour.rgb() | 0xFF000000u;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == c;
    return n;
}

} // namespace qeltest
