#pragma once

#include "settings/AnalysisRecords.h"

#include <functional>

// One run of the Bland-Altman auto-estimation without a window: the candidates of the arrangement
// in BlandAltmanAutoVF.Grouped still approved, fitted in order 1..6, with the steps a worker
// hands to the main thread. Runs on the worker thread; the steps are the caller's to marshal.

namespace qel {

struct BAAutoEstSteps {
    std::function<void(int)> ShowEstimating; // candidate 1..6 about to be fitted
    std::function<void(int)> ShowResult; // candidate 1..6 fitted
    std::function<void()> EnableDiagButton;
    std::function<void()> Pause; // after each shown result
};

// Fits the approved candidates, each no longer approved once its result is shown; a positive
// BAShift gives candidate 2 code -10 without a fit (and sets RawDiagnostic). Stops after the
// entry during which AbortFlag became 1, that candidate still approved.
void RunBACandidates(const BAAutoEstSteps& Steps);

// Whether candidate k (1..6) of the arrangement reached its model: 1..3 any, 4 line or
// standard, 5 line or alternative, 6 four-parameter.
bool BACandidateSucceeded(const TBlandAltmanAutoVF& A, int k, bool Grouped);

// The place in VFDetails of the Breusch-Pagan statistic of a fit of model code Model (its p
// value follows it); 0 for a code that stores none.
int BAStatisticPlace(int Model);

// The Breusch-Pagan statistic of entry e (1..14) at its place for the model reached; 1e200 when
// the entry holds none.
double BAEntryStatistic(const TBlandAltmanAutoVF& A, int e);

// The position in the function list of the listed entry (BPValue at most 1e199) with the least
// statistic; ties within 1e-10 relative (1e-11 absolute) keep the earlier one; -1 when none.
int BABestFunctionIndex(const TBlandAltmanAutoVF& A);

} // namespace qel
