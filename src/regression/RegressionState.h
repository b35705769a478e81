#pragma once

#include "datafiles/FileState.h"
#include "numeric/NumericRecords.h"

// Results of the regression command beside RegParams: fitted-value and residual summaries of the
// residual plots, the joint confidence regions and the normality test. Methods are numbered
// 1 OLS y/x, 2 OLS x/y, 3 WLS y/x, 4 WLS x/y, 5 Deming; levels 1 = 90 %, 2 = 95 %, 3 = 99 %.
// Main thread only.

namespace qel {

inline constexpr double RegNotAvailable = 1e30; // slope, intercept or SE of an unavailable fit
inline constexpr double RegNoRegion = 1e250; // RegCRLimits[1][m][1] of a method without a region
inline constexpr double RegUnplaced = -1e200; // a position placed automatically
inline constexpr int RegOutlineBlock = 500; // entries per method and level in the outline tables

// True when a slope marks a fit that is available.
inline bool RegSlopeAvailable(double Slope)
{
    return Slope < 1e29;
}

// Start (0-based offset B) of the outline block of method m and level L; point j is at B + j.
inline int RegOutlineStart(int m, int L)
{
    return 1500 * (m - 1) + 500 * (L - 1);
}

} // namespace qel

// Summaries of the fitted values, index 1 OLS y/x, 2 WLS y/x, 3 Deming.
extern qel::OneBasedArray<double, 3> RegFitMin, RegFitMax, RegFitMinPositive;
extern qel::OneBasedArray<bool, 3> RegFitNonPositive, RegFitLinearAxis;
// Residual ranges by kind: 1 OLS raw, 2 WLS raw, 3 WLS scaled, 4 Deming scaled, 5 Deming Y distance.
extern qel::OneBasedArray<double, 5> RegResidMin, RegResidMax;
extern bool RegResidualsFlat; // every OLS y/x residual within 1e-6 of the others
extern bool RegNegativeData; // some X or Y below -1e-14
extern bool RegResidTitle, RegScaledTitle, RegQQTitle, RegResidRefLine, RegQQRefLine;
extern int RegResidSymbolSize, RegQQSymbolSize;

// RegCRLimits[L][m][v]: v = 1 intercept low, 2 intercept high, 3 slope low, 4 slope high.
extern qel::OneBasedArray<qel::OneBasedArray<qel::OneBasedArray<double, 4>, 5>, 3> RegCRLimits;
// RegCRHoldsIdentity[m][L]: the region holds intercept 0 with slope 1.
extern qel::OneBasedArray<qel::OneBasedArray<bool, 3>, 5> RegCRHoldsIdentity;
// Upper F(2, N - 2) critical values at 0.10, 0.05 and 0.01.
extern qel::OneBasedArray<double, 3> RegCRFValues;
// The outlines: entry RegOutlineStart(m, L) + j; entry + 500 holds the point count.
extern qel::OneBasedArray<double, 7500> RegCRSlopes, RegCRLowIntercepts, RegCRHighIntercepts;

extern double RegKSStatistic;
extern double RegKSProbability;

namespace qel {

// What the fits did, for the benchmark and the tests: passes of the iterated fits (index 3 WLS
// y/x, 4 WLS x/y, 5 Deming) and the number of passes over the pairs since the last reset.
struct RegressionCounters {
    OneBasedArray<int, 5> FitPasses;
    long long PairPasses = 0;
};
extern RegressionCounters RegCounters;

// The regression window's settings in RegDetailSettings under their own names (k = plot 1, 2;
// m = method 1..5).
inline bool& RegSettingsKept()
{
    return RegDetailSettings.RegFlag[1];
}
inline bool& RegManualX(int k)
{
    return RegDetailSettings.RegFlag[k == 1 ? 2 : 4];
}
inline bool& RegManualY(int k)
{
    return RegDetailSettings.RegFlag[k == 1 ? 3 : 5];
}
inline bool& RegIdentityLine(int k)
{
    return RegDetailSettings.RegFlag[19 + k];
}
inline bool& RegShowLine(int m)
{
    return RegDetailSettings.RegFlag[21 + m];
}
inline bool& RegShowRegion(int m)
{
    return RegDetailSettings.RegFlag[26 + m];
}
inline QString& RegXLabel()
{
    return RegDetailSettings.RegText[5];
}
inline QString& RegYLabel()
{
    return RegDetailSettings.RegText[6];
}
inline int& RegSymbolSize()
{
    return RegDetailSettings.RegInt[4];
}
inline int& RegPointsInView()
{
    return RegDetailSettings.RegInt[10];
}
inline int& RegConfLevel()
{
    return RegDetailSettings.RegInt[9];
}
inline int& RegLineCount()
{
    return RegDetailSettings.RegInt[1];
}
inline int& RegRegionCount()
{
    return RegDetailSettings.RegInt[2];
}

// The region of method m is missing (its marker above 1e249, or not a number).
bool RegRegionMissing(int m);
// Marks the region of method m missing.
void MarkRegionMissing(int m);
// Clears the region selection and the identity flags of method m.
void ClearRegionChoice(int m);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetRegressionState();
