#pragma once

#include "summaries/ESumPrintLayout.h"

namespace qel {

// Where a page picture of size imageSize sits in a view of size viewSize, and the scroll range:
// a picture above 9/10 of the view starts at a twentieth of the view and scrolls; a smaller one is
// centred and does not scroll.
struct PreviewPlacement {
    int Position = 0;
    int Range = 0;
};
PreviewPlacement PlacePreviewImage(int viewSize, int imageSize);

// The glyph scale of a screen resolution: step 0 .. 3 and the ratio num/den (1/1, 6/5, 3/2, 2/1).
struct GlyphScaleStep {
    int Step = 0;
    int Num = 1;
    int Den = 1;
};
GlyphScaleStep PPGlyphScale(int pixelsPerInch);

// The page of a layout with the most lines (the earliest on ties), 1-based; 0 without pages.
int FullestPage(const ESumPrintLayout& layout);

// The page a jump request lands on: values at or below 1 give 1, above the count the last page.
int ClampPage(int value, int pageCount);

} // namespace qel
