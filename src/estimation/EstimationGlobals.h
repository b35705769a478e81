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
