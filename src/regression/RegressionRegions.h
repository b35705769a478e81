#pragma once

// Joint confidence regions of (intercept, slope) at 90, 95 and 99 %, into RegCRLimits,
// RegCRHoldsIdentity and the outline tables (regression/RegressionState.h).

namespace qel {

// What a linear fit gives its closed-form region: the weight total S0, the sums of the regressor
// x and the response y, the corrected sum Cxx, the line, the residual chi-square C and s².
struct LinearRegionInput {
    double S0 = 0, S1x = 0, S2x = 0, S1y = 0, S2y = 0, Sxy = 0, Cxx = 0;
    double a = 0, b = 0, C = 0, s2 = 0;
    double MissingTest = 0; // the region is missing when this is 0
    bool XOnY = false; // a fit of X on Y: the region is mapped into the plane of Y on X
};

// The closed-form region of method m; an arithmetic failure marks it missing.
void BuildLinearRegion(int m, const LinearRegionInput& In);
// Maps an X-on-Y slope or intercept into the plane of Y on X, for the fit X = aPrime + bPrime·Y.
double MapXOnYSlope(double s, double bPrime);
double MapXOnYIntercept(double t, double aPrime, double bPrime);
// Marks the region of method m missing when PlotAxes[2] cannot be scaled to its 99 % or 90 %
// limits.
void CheckRegionScales(int m);

} // namespace qel
