#pragma once

#include "analysis/QELExtraction.h"
#include "settings/AnalysisRecords.h"

#include <QString>

class TQELDataGrid;

// The statistics of the Bland-Altman command: the pairs of a regression grid as means and
// differences (BAMeans, BADiffs, BAPercentDiffs, BACentredDiffs, NSets), the bias, SD, agreement
// limits and confidence limits of the raw, percentage and normalised differences with their
// Breusch-Pagan statistics in BlandAltmanState, BAShift and BAMinPositiveMean. Main thread only.

// Extracts the complete pairs of the grid and computes the raw and percentage statistics.
// 2 done, -1 the raw differences have no spread, 0 a cell that is no number or an arithmetic
// failure. Proportional pairs leave the percentage type unavailable (its fields 1e300).
int GetQELBlandAltmanData(TQELDataGrid& Grid, const qel::ExtractionProgress& Progress = {});

// The statistics of the differences normalised by the predicted SD of the normalising function
// (MModel > 0); false on an arithmetic failure, the V fields then partly written.
bool GetQELBlandAltmanVFData();

// The Breusch-Pagan statistic of BACentredDiffs against BAMeans; 0 when the means are equal.
double GetBreuschPaganStatistic();

namespace qel {

// Predicted SD of the normalising function at a shifted mean U; never below 1e-7.
double BAPV(const TBlandAltman& B, double U);
// Half-width of the confidence interval of the predicted variance at U; 0 when not available.
double BACI(const TBlandAltman& B, double U);

// The error text for at most 10 pairs; empty for more.
QString BAPairCountMessage(int Pairs);
// The first data-property check the analysis fails (identical means, identical differences,
// plot ranges); empty when it passes.
QString BADataCheckMessage(const TBlandAltman& B);
// The window's caption for a file path.
QString BAWindowCaption(const QString& FileName);

// What the command shows between the extraction and the window: Box 1 information, 3 error.
struct BAComputationResult {
    bool OpenWindow = false;
    int Box = 0;
    QString Message;
    // Shown before the window opens: the normalising function failed and was cleared.
    QString NormalisationMessage;
};

// The command's steps from the pair count check to the display defaults, on a counted grid
// (NValidSets not negative).
BAComputationResult RunBlandAltmanComputation(TQELDataGrid& Grid, const ExtractionProgress& Progress = {});

// The display defaults of a file whose settings are not set, and the zero-origin rule.
void SetBADisplayDefaults(const TBlandAltman& B, int Pairs);

} // namespace qel
