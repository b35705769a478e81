/*
 * Holds the shared results of the regression command and the helpers that mark, test and clear a
 * method's confidence region.
 */
#include "regression/RegressionState.h"

#include "platform/ProgramState.h"

#include <cmath>

qel::OneBasedArray<double, 3> RegFitMin, RegFitMax, RegFitMinPositive;
qel::OneBasedArray<bool, 3> RegFitNonPositive, RegFitLinearAxis;
qel::OneBasedArray<double, 5> RegResidMin, RegResidMax;
bool RegResidualsFlat = true;
bool RegNegativeData = false;
bool RegResidTitle = true, RegScaledTitle = true, RegQQTitle = true, RegResidRefLine = true,
     RegQQRefLine = true;
int RegResidSymbolSize = 2, RegQQSymbolSize = 2;

qel::OneBasedArray<qel::OneBasedArray<qel::OneBasedArray<double, 4>, 5>, 3> RegCRLimits;
qel::OneBasedArray<qel::OneBasedArray<bool, 3>, 5> RegCRHoldsIdentity;
qel::OneBasedArray<double, 3> RegCRFValues;
qel::OneBasedArray<double, 7500> RegCRSlopes, RegCRLowIntercepts, RegCRHighIntercepts;

double RegKSStatistic = 0;
double RegKSProbability = 1;

namespace qel {

RegressionCounters RegCounters;

bool RegRegionMissing(int m)
{
    const double marker = RegCRLimits[1][m][1];
    // Written as a negated comparison so that a NaN limit, which fails every ordered comparison,
    // also counts as missing.
    return !(marker <= 1e249);
}

void MarkRegionMissing(int m)
{
    // Only this one entry changes. The other limits, the identity flags and the outline keep their
    // old numbers, so ask RegRegionMissing before reading them.
    RegCRLimits[1][m][1] = RegNoRegion;
}

void ClearRegionChoice(int m)
{
    RegShowRegion(m) = false;
    RegCRHoldsIdentity[m].fill(false);
}

} // namespace qel

// A variable added to this unit must be listed here too, or its value carries over from one test
// to the next.
QEL_STATE_RESET(ResetRegressionState, RegFitMin, RegFitMax, RegFitMinPositive, RegFitNonPositive,
    RegFitLinearAxis, RegResidMin, RegResidMax, RegResidualsFlat, RegNegativeData, RegResidTitle,
    RegScaledTitle, RegQQTitle, RegResidRefLine, RegQQRefLine, RegResidSymbolSize, RegQQSymbolSize,
    RegCRLimits, RegCRHoldsIdentity, RegCRFValues, RegCRSlopes, RegCRLowIntercepts, RegCRHighIntercepts,
    RegKSStatistic, RegKSProbability, qel::RegCounters)
