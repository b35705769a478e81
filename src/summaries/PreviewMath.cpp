/*
 * Integer arithmetic for a print preview: placing the page picture, scaling glyphs and choosing
 * page numbers, which are 1-based.
 */
#include "summaries/PreviewMath.h"

namespace qel {

PreviewPlacement PlacePreviewImage(int viewSize, int imageSize)
{
    // In a view of 1000, a picture of 950 starts at 50 with range 1050, while one of 600 sits at
    // 200.
    if (viewSize * 9 / 10 < imageSize)
        return { viewSize / 20, 2 * (viewSize / 20) + imageSize };
    return { (viewSize - imageSize) / 2, 0 };
}

GlyphScaleStep PPGlyphScale(int pixelsPerInch)
{
    // The division truncates: 120 gives 125 and step 0, 144 gives 150 and step 2.
    const int s = pixelsPerInch * 100 / 96;
    if (s <= 125)
        return { 0, 1, 1 };
    if (s <= 149)
        return { 1, 6, 5 };
    if (s <= 199)
        return { 2, 3, 2 };
    return { 3, 2, 1 };
}

int FullestPage(const ESumPrintLayout& layout)
{
    int best = 0;
    for (int p = 0; p < layout.NumPages(); ++p)
        if (best == 0
            || layout.Pages[p].Last - layout.Pages[p].First
                > layout.Pages[best - 1].Last - layout.Pages[best - 1].First)
            best = p + 1;
    return best;
}

int ClampPage(int value, int pageCount)
{
    if (value <= 1)
        return 1;
    return value > pageCount ? pageCount : value;
}

} // namespace qel
