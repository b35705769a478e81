#pragma once

#include "regression/RegressionFits.h"

#include <QString>
#include <QStringList>

// The computation of the regression command between the extraction of the pairs and the
// regression window: data checks, every fit with its region, plot scales and method selection.

namespace qel {

// The message of fewer than three valid pairs; empty for three or more.
QString RegPairCountMessage(int Pairs);
// The first range check the extracted pairs fail; empty when they pass.
QString RegRangeCheckMessage(double Xmin, double Xmax, double Ymin, double Ymax);
// The message of a failed OLS y/x fit, and whether it is an error rather than an information.
QString RegOLSFailureMessage(OLSFailure Failure);
bool RegOLSFailureIsError(OLSFailure Failure);
// The message of an unsuitable X or Y weighting function (codes 1 to 3); empty for other codes.
QString RegWeightingCheckMessage(bool XFunction, int Code);

// The command's state before its data checks: residuals flat, and the data-dependent settings
// reset unless they were kept.
void BeginRegressionRun();

struct RegressionRunInput {
    QString DataType; // the grid's data type, for empty axis labels
    bool RefLineOption = false; // the user option of the identity line
    RegressionStep Step; // one step of the progress bar
};

struct RegressionRunResult {
    OLSFailure Failure = OLSFailure::None;
    int XCheck = 0, YCheck = 0; // CheckWeightingModel of the assigned functions (0 suitable)
    QStringList Messages; // the information messages to show after the window is ready
};

// Every fit on the extracted pairs (EstimationSets, VMin, VMax, the sums of RegParams): the
// preparation, OLS, the regions, the equal-scales test, the weighting checks, the weighted and
// Deming fits (a failing one only becomes unavailable), the plot extents and scales and the
// method selection. Stops after a failed OLS y/x fit.
RegressionRunResult RunRegressionFits(const RegressionRunInput& In);

} // namespace qel
