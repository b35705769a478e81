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

// The variance-function dialog's formula of a model (MDelta chooses model 2's form); empty for a
// model it does not show.
QString BAVarianceModelText(int Model, int Delta);
// Which parameters the dialog shows for a model: B3 and J besides B1 (always) and B2.
struct BAShownParameters {
    bool B2 = false, B3 = false, J = false;
};
BAShownParameters BAShownParametersOf(int Model);

// Where the function came from, in the dialog's two mode lines; stamp is the time it was taken.
struct BAFunctionOrigin {
    QString Line1, Line2;
};
BAFunctionOrigin BAFunctionOriginOf(const QString& FileName, const QString& stamp);

// The open-dialog messages of a file: 1 another data type (the file's dataType), 2 not estimated,
// 3 unreadable, 4 not a data or SD file.
QString BAFileMessage(int Number, const QString& DataType);
// The messages of a refused function: 20 model 7 with shifted means, 1..3 as CheckNormalisingModel
// refuses it, 6 no confidence intervals (also no degrees of freedom).
QString BAFunctionMessage(int Number);

} // namespace qel
