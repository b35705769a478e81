#pragma once

#include "regression/RegressionSummary.h"
#include "settings/AnalysisRecords.h"

#include <QString>
#include <QStringList>

class TQELDataGrid;

// The Bland-Altman analysis summary as style-coded lines ("0" file line, "1" body, "2" heading).

namespace qel {

// The Breusch-Pagan text of a statistic and its p value.
QString BABreuschPaganText(double X, double P);
// A statistic of at least 5e-6 as that text writes it: trailing zeros dropped, whole above 1000000.
QString BABreuschPaganValue(double X);

// The summary lines of the analysis in B (Doc.N pairs); the percentage block only while that
// type is available.
QStringList BASummaryLines(const RegSummaryDocument& Doc, const TBlandAltman& B, bool PercentAvailable);

} // namespace qel

// Replaces the grid's VFEstDetails by the summary of BlandAltmanState.
void MakeBASummary(TQELDataGrid& Grid);
