#pragma once

#include "analysis/QELExtraction.h"

#include <array>

class TQELDataGrid;

// The split of a file of three usable sets into a file of four to six sets. Elements 0..8 are one
// triple per usable set in grid order (grid position, number of values, 1 when it is split in
// two); element 9 is the number of sets of the new file, element 10 its replicate positions.
using TSetMap = std::array<int, 11>;

// True when the grid has exactly three usable sets (two or more values, one of them above zero)
// and the split layout gives more than three sets within the grid's MaxActiveCells; fills SetMap.
// A split set needs four or more values, two of them above zero. When the layout is over capacity
// the split set with the fewest values is kept whole once; a layout still over capacity, or left
// with three sets, gives False.
bool CheckSubdivision(
    TSetMap& SetMap, const TQELDataGrid& Grid, const qel::ExtractionProgress& Progress = {});

// Writes the split file into TmpGrid (same orientation as SrcGrid): the three sets in grid order,
// the split ones with their odd-numbered values, then the even-numbered values of the split sets
// as new sets. Cells are copied as text. False on any failure.
bool SplitFile(const TSetMap& SetMap, TQELDataGrid& TmpGrid, const TQELDataGrid& SrcGrid,
    const qel::ExtractionProgress& Progress = {});
