#pragma once

#include "analysis/QELExtraction.h"

#include <QString>

class TQELDataGrid;

// The pairs of the open Bland-Altman analysis as the per-set arrays the auto-estimation fits
// (EstimationSets, VMin, VMax): one set per pair, or BlandAltmanAutoVF.GroupNum groups of
// consecutive sorted pairs when BlandAltmanAutoVF.Grouped. The grid is read only while
// UVStored is clear; later calls restore the raw pairs from the record and regroup. False when
// a cell is no number or the memory ran out (UVStored is then cleared), or when GroupNum is
// not 1..StoreNSets for a grouped arrangement. Main thread only.
bool GetQELBAAutoVFData(const TQELDataGrid& DummyGrid, const qel::ExtractionProgress& Progress = {});

namespace qel {

// The variance of a pair whose variance is negligible: 0.0833 / 10^(2d), d the larger number of
// decimals of the two texts (trailing zeros not counted), never below 1e-12.
double BAPairRoundingVariance(const QString& XText, const QString& YText);

} // namespace qel
