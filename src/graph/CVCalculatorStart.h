#pragma once

#include "numeric/NumericRecords.h"

#include <QString>

// Where the CV calculator starts when the graph window opens it without kept read-out values.

namespace qel {

// The test CV from function 1's CV range (minimum m, maximum M) and the CV axis top: the middle of
// the range shown, at most 95.
double CalculatorStartCV(const TCVParams& first, double yMax);
// The test mean: the middle of function 1's curve when it is drawn, else of the X axis; at least
// 0.0001.
double CalculatorStartMean(bool firstDrawn, double curveLow, double curveHigh, double xMin, double xMax);
// The texts the calculator's edits show for them.
QString CalculatorCVText(double cv);
QString CalculatorMeanText(double mean);

// What the calculator is opened with.
struct CVCalculatorStart {
    int FunctionCount = 1;
    bool Retained = false; // the read-out's kept values stand
    QString CVText, MeanText;
    double CV = 0, Mean = 0;
};

} // namespace qel
