#pragma once

#include "regression/RegressionFits.h"

// The fit of Y = a + bX with errors in both variables (Deming), each pair carrying the variances
// of the X and the Y weighting functions: an effective-variance chi-square searched over the
// angle of the line in a plane where X and Y have the same spread, standard errors where the
// chi-square rises by 1, variances re-evaluated at the estimated true points until the slope
// settles, and the profile confidence region.

namespace qel {

// The fit's shared state and its parts. Weights: RegWork1 (X), RegWork2 (Y); scaled Y values in
// BACentredDiffs; combined weights of the latest evaluation in BAPercentDiffs.
class XYErrorsFit {
public:
    XYErrorsFit();

    // wX = WXRepAdj / V_X(X), wY = WYRepAdj / V_Y(Y) at the observed values.
    void ObservedXYWeights();
    // Sample variance of the X (1) or Y (2) values.
    double SampleVariance(int Which) const;
    // Weights at the estimated true points of the line Y = c·X + a0 (data units), moved onto the
    // valid rectangle along the line when outside it; c becomes the previous slope.
    void RefreshXYWeights(double c, double a0);
    // Where the line Y = c·X + a0 crosses edge 1 left, 2 bottom, 3 top or 4 right of the valid
    // rectangle; false when that point is not on the edge.
    bool EdgeCrossing(int Edge, double c, double a0, double& X, double& Y) const;
    // Chi-square of the scaled data for the line of angle Theta, minus the offset.
    double AngleChiSquare(double Theta);
    // Downhill bracket (a, b, c) of a minimum of AngleChiSquare with its values.
    void BracketMinimum(double& a, double& b, double& c, double& fa, double& fb, double& fc);
    // The minimising angle inside the bracket and its value.
    double BrentMinimum(double a, double b, double c, double& fMin);
    // A root of AngleChiSquare between x1 and x2.
    double BrentRoot(double x1, double x2);
    // Chi-square of the data at slope s with its best intercept (final weights, data units).
    double ProfileChiSquare(double s);
    // The intercepts at which the chi-square of slope s equals K.
    void InterceptInterval(double K, double s, double& Low, double& High);

    double Lambda = 1, K = 1; // ratio of the sample variances of X and Y, and its square root
    double LoX = 0, HiX = 1e300, LoY = 0, HiY = 1e300; // the valid rectangle
    double Offset = 0;
    double LatestIntercept = 0; // aa of the latest AngleChiSquare
    double PreviousSlope = 0;

private:
    int N;
    const double* X;
    const double* Y;
    WeightingFunction FX, FY;
};

// The fit (both functions assigned, N >= 3, RegCRFValues in place). No message: a failure makes
// the method unavailable; an arithmetic failure after the passes reaches the caller.
void XYErrors(const RegressionStep& Step = {});
// The failure action: the Deming results 1e30, its region marker, line and region cleared.
void XYErrorsFailure();

} // namespace qel
