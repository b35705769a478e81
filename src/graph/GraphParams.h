#pragma once

// The derived values of the open graph (graph/GraphState.h) from CurrentGraphFunctions and the raw
// sets: the ranges, the smallest positive concentration, the automatic axes of every graph type,
// the CV-axis top, the default symbol sizes and the blow-up point count, with the manual axes
// kept while they still fit. GraphOpenMode says why the work is done.

namespace qel {

// False, changing nothing, when the data ratio LargestMean / GraphMinPositiveX is below 1.001 (or
// not a number) or LargestMean is below 0.0001.
bool UpdateGraphParams();

// True when function Index as read again differs from the one saved with the graph
// (LoadedGraphFunctions); a saved model 1..4 still available in the new estimate is adopted.
bool FunctionChanged(int Index);

} // namespace qel
