#pragma once

#include <functional>

#include "numeric/VarFunModels.h"

#include "settings/ProcGlobals.h"

class TQELDataGrid;

namespace qel {

class FlexibleEngine;

// The flexible summary step: fills the grid's summary list from the engine's run and returns
// false when that failed. Default: MakeFlexibleSummary; replaceable (tests, other callers).
using FlexibleSummaryHook = std::function<bool(FlexibleEngine&, TQELDataGrid*)>;
void SetFlexibleSummaryWriter(FlexibleSummaryHook Hook);

// The summary step of a run for Grid; without a grid (or a hook) only the record values the
// summary owns are written.
std::function<bool(FlexibleEngine&)> FlexibleSummaryBuilder(TQELDataGrid* Grid);

} // namespace qel

// Gives the estimation's program-wide state its start-up values: the per-set data, AbortFlag and
// IterCount at 0, the default summary writer and the engines' hooks unset (tests' fixtures).
void ResetEstimationGlobals();
