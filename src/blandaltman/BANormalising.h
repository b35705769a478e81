#pragma once

#include "settings/AnalysisRecords.h"

#include <QString>

// What the Bland-Altman window decides about its normalising function without a window: the
// groups the auto-estimation may form, whether a dialog changed the function, the
// renormalisation after a change, and the mean chosen for the back-transformed limits.

namespace qel {

// The largest group count of the auto-estimation for n pairs: 5 from 25 pairs up to 10 from
// 50 on; 0 below 25 (no grouped candidates).
int BAAutoVFGroupMaximum(int Pairs);

// The normalising-function parts differ in any field (floating values compared exactly).
bool BANormalisingFunctionDiffers(const TBlandAltman& A, const TBlandAltman& B);

// After a new function: the normalised statistics (MModel > 0) or the cleared function.
struct BANormalisationOutcome {
    bool SDTypeAvailable = false;
    QString Message; // shown when the normalisation failed
};
BANormalisationOutcome RenormaliseBlandAltman();

// The default chosen mean: the middle of the unshifted mean range, never below MinValue.
double BADefaultChosenMean(const TBlandAltman& B, double Shift, double MinValue);
// The blow-up view may be switched on while the span of the limits at the chosen mean C is
// less than ten frame heights.
bool BABlowupAllowed(
    const TBlandAltman& B, double Shift, double C, bool PercentUnits, double YScale, int PlotHeight);
// A typed mean taken when the blow-up view is switched off: inside Lo..Hi (or within 1e-13 of
// an end), else -1.
double BAAcceptedChosenMean(double Value, double Lo, double Hi);

} // namespace qel
