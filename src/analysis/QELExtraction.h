#pragma once

#include "estimation/PairWorkArrays.h"

#include <functional>
#include <vector>

class TQELDataGrid;

// Per-set statistics of the open document beyond those in EstimationSets (set count, means,
// second statistics, degrees of freedom, UMin, UMax, UMinPositive) and datafiles/FileState.h
// (VMin, VMax, MeansReachZero, LowMeanAllowed). Main thread only.

// Grid position of each stored entry (listing mode and pair extraction), 1-based, room for
// TEstimationSets::MaxSets entries.
extern std::vector<int> SortIndex;
// Greatest single value read from a data grid; -1e10 when none.
extern double MaxObs;
// Greatest N among the entries of the listing mode.
extern int MaxSetSize;
// Grid position of the last set or pair in which any cell held a value.
extern int LastUsedSet;

namespace qel {

// The main window's CheckProgressBar(Incr); called once per cell (per pair) read.
using ExtractionProgress = std::function<void(int Incr)>;

// Modes of GetQELData.
inline constexpr int ExtractForAnalysis = 1; // about 24 progress steps
inline constexpr int ExtractForPlot = 2; // about 20 progress steps
inline constexpr int ExtractListing = 3; // every set, with the grid's four counts
inline constexpr int ExtractLeastMean = 4; // UMin only

// The second statistic of modes 1 and 2.
inline constexpr int StatVariance = 1;
inline constexpr int StatSD = 2;
inline constexpr int StatCVPercent = 3;

// The variance given to a set whose replicates show no spread: 0.0833 / 10^(2d), d the decimals
// of the first cell of the set (in cell order) that has a significant decimal; at least 1e-12.
double RoundingVariance(const TQELDataGrid& Grid, int SetNo);

} // namespace qel

// Fills the per-set arrays and extremes from a data or SD grid. DType is the mode (1..4), Index
// the second statistic of modes 1 and 2 (1 variance, 2 SD, 3 CV %). False when anything failed;
// the arrays then hold what had been written up to that point. Only the listing mode writes to
// the grid (its four counts).
bool GetQELData(TQELDataGrid& DummyGrid, int DType, int Index, const qel::ExtractionProgress& Progress = {});

// Fills the per-set arrays with the X, Y pairs of a regression grid and adds the complete pairs
// to the sums of RegParams. Index 1 also stores incomplete pairs (the missing value as 1e200),
// Index 2 complete pairs only. Writes NValidSets and NInvalidSets of the grid. False when anything
// failed.
bool GetQELRegData(TQELDataGrid& DummyGrid, int Index, const qel::ExtractionProgress& Progress = {});

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetExtractionGlobals();
