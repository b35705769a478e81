/*
 * Converts print sizes and shading distances to device pixels, allowing for unequal horizontal and
 * vertical resolution.
 */
#include "graphdialogs/GraphPrintScale.h"

#include "numeric/NumberFormat.h"

#include <algorithm>

namespace qel {

GraphPrintScale PrintScaleFor(int Size, int LPX, int LPY)
{
    GraphPrintScale s;
    s.PScale = LPY > 0 ? LPX * Size / LPY : Size;
    // At Size 50 and 600 pixels per inch across, GWid is 7 * 50 * 600 / 100 = 2100 and PPI 300.
    s.GWid = 7 * Size * LPX / 100;
    s.PPI = static_cast<int>(Round(s.GWid / 7.0));
    return s;
}

int StandardizedShading(int ShadingOffset, int LPX, int LPY)
{
    if (LPY <= 0)
        return std::max(2, ShadingOffset);
    const long long dots = Round(static_cast<double>(ShadingOffset) * LPY / 300.0);
    return static_cast<int>(std::max<long long>(2, dots * LPX / LPY));
}

} // namespace qel
