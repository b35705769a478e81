#pragma once

#include "blandaltman/BAPlotGeometry.h"
#include "settings/AnalysisRecords.h"

#include <QString>

class TQELDataGrid;

// What the auto-estimation's preview decides without a window: the candidate buttons, the
// Breusch-Pagan texts, the two preparations of a candidate (as a variance function over the pair
// means, and as the normalising function of the Bland-Altman plot), the CV-axis top of grouped
// data and the view settings of the Bland-Altman graph types.

namespace qel {

// The candidate button of c (1..12) is enabled, and its caption.
bool BAPreviewCandidateEnabled(const TBlandAltmanAutoVF& A, int c);
QString BAPreviewCandidateCaption(const TBlandAltmanAutoVF& A, int c);

// The statistic text ("...;") and its p-value text with the separator in force.
struct BAPreviewBPTexts {
    QString Statistic;
    QString P;
};
BAPreviewBPTexts BAPreviewBPText(double BP);

// Candidate c as the normalising function of BlandAltmanState with its degrees of freedom and t
// quantile, and the pairs normalised by it; false (the function cleared) when they cannot be.
bool PrepareBAPreviewNormalisation(int c);
inline constexpr const char* BAPreviewNormalisationMessage
    = "An error occurred normalising pair differences by predicted SD.  You will need to specify an "
      "alternative variance function.";

inline constexpr const char* BAPreviewDataMessage = "Memory problem during data organisation.  Try freeing "
                                                    "up some memory by closing other applications.";

// The smallest CV-axis top whose fraction exceeds the largest group CV below 1 (0 when none).
int BAGroupCVAxisTop(double LargestCV);
// The largest sqrt(SetVars i) / SetMeans i below 1 over the sets (0 when none).
double BALargestGroupCV();

// Candidate c as the current function over the pairs (grouped for c > 6) of Grid: the per-set
// arrays, CurrentVF, the least predicted variance and the CV-axis top (raised for groups).
struct BAPreviewVFRanges {
    bool Ok = false;
    double MinPredVar = 0;
    int CVMax = 20;
};
BAPreviewVFRanges PrepareBAPreviewVF(const TQELDataGrid& Grid, int c, bool GroupRule);

// The view of graph type 4 (normalised), 5 (back-transformed) or 6 (back-transformed per cent).
struct BAPreviewView {
    int GraphType = 4;
    bool LinearMean = true;
    bool ZeroOrigin = false;
    bool ShowCI = true;
    bool LimitLabels = true;
    int DataStyle = 1;
    int DataSize = 12;
    int HatchDirection = 1;
    bool OnScreen = true;
    bool Printing = false;
};
BAViewSettings BAPreviewViewSettings(const BAPreviewView& V);

// The Y-axis title of graph type 4..6.
QString BAPreviewYTitle(const TGraphTemplate& T, int GraphType);

// The zero-origin box may be used: a linear mean axis over a range ratio of 2 up to 6.
bool BAPreviewZeroOriginAllowed(const TBlandAltmanAutoVF& A, bool LinearMean);

} // namespace qel
