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
// The texts the calculator's edits show for them: the CV in `width` positions; the mean as a whole
// number from 100, else in `width` positions from 1 and one more for each decade below, to 0.01.
QString CalculatorCVText(double cv, int width = 4);
QString CalculatorMeanText(double mean, int width = 4);

// What the calculator is opened with.
struct CVCalculatorStart {
    int FunctionCount = 1;
    bool Retained = false; // the read-out's kept values stand
    QString CVText, MeanText;
    double CV = 0, Mean = 0;
};

} // namespace qel
