#pragma once

#include <functional>

class TQELDataGrid;

namespace qel {

class FlexibleEngine;
class SimpleEngine;

// The estimate-all instances of the engines, over the program-wide sets, CurrentVF, AbortFlag,
// IterCount and FitWork; their working state is never that of the normal estimation.
FlexibleEngine& AutoEstimationEngine();
SimpleEngine& AutoEstimationSimpleEngine();

// Called at the start of every estimate-all summary with the model number (tests raise from it).
void SetAutoSummaryFault(std::function<void(int)> Fault);
void RunAutoSummaryFault(int Model);

} // namespace qel

// Fits model FunctionNo (1 standard, 2 alternative, 3 four-parameter) of the estimate-all
// comparison: writes CurrentVF, the model's entries of AutoFitStatus (model 1 also those of
// model 2 when it ends in the straight line) and IterCount; reads AbortFlag and never writes it.
// Grid: the open file, whose properties the summary prints.
void AutoEstimateFlexibleVF(int FunctionNo, const TQELDataGrid* Grid);

// Fits simple model ModelNo (1..5: comparison models 4..8) with K = AutoFitStatus.PowerK for
// ModelNo 4 and 5; writes CurrentVF, AutoFitStatus entry ModelNo + 3 and IterCount. An error
// escaping the power fit sets AbortFlag -1; nothing else writes AbortFlag.
void AutoEstimateSimpleVF(int ModelNo, const TQELDataGrid* Grid);

// Resets the estimate-all instances' hooks (tests' fixtures).
void ResetAutoEstimation();
