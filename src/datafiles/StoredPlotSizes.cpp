/*
 * Each function limits one stored integer without telling the caller that it was changed.
 */
#include "datafiles/StoredPlotSizes.h"

#include <algorithm>

namespace qel {

int StoredDataSize(int size)
{
    return std::clamp(size, UnchosenDataSize, MaxDataSize);
}

int StoredInsetSize(int size)
{
    return std::clamp(size, MinInsetSize, MaxInsetSize);
}

int StoredInsetTickSize(int size)
{
    return std::clamp(size, 0, MaxInsetTickSize);
}

int StoredInsetAxisSize(int size)
{
    return std::clamp(size, 0, MaxInsetAxisSize);
}

int StoredInsetLabelSize(int size)
{
    return std::clamp(size, 0, MaxInsetLabelSize);
}

int StoredRefMarkSize(int size)
{
    // Unlike the clamps, an outlying size does not stop at the nearer end: 15 and 41 both give 30,
    // while 16 and 40 are kept.
    return size < MinRefMarkSize || size > MaxRefMarkSize ? DefaultRefMarkSize : size;
}

int StoredLabelWidth(int width)
{
    return std::clamp(width, 0, MaxLabelWidth);
}

} // namespace qel
