#pragma once

#include "numeric/NumericRecords.h"
#include "regression/SummaryTextParts.h"

#include <QString>
#include <QStringList>

class TQELDataGrid;

// The regression analysis summary as style-coded lines ("0" file line, "1" body, "2" heading).

namespace qel {

// What the summary reads of the regression window: its five regression-type boxes by method
// (1 OLS y/x, 2 OLS x/y, 3 WLS y/x, 4 WLS x/y, 5 Deming) and the "summarise all" choice.
struct RegSummaryChoice {
    OneBasedArray<bool, 5> Checked;
    OneBasedArray<bool, 5> Enabled;
    bool ShowAll = false;
};

// The summary lines from RegParams, RegCRLimits and RegCRHoldsIdentity.
QStringList RegSummaryLines(const RegSummaryDocument& Doc, const RegSummaryChoice& Choice);

// Replaces the grid's VFEstDetails by the summary of its regression (N = EstimationSets.NSets).
void MakeRegSummary(TQELDataGrid& Grid, const RegSummaryChoice& Choice);

} // namespace qel
