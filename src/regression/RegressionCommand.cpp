/*
 * Turns the extracted pairs' ranges and sums into fitted lines, confidence limits and plot
 * settings, kept in shared state such as RegParams, PlotAxes and the per-method choices.
 * BeginRegressionRun comes first and RunRegressionFits then works through the steps in a fixed
 * order: the OLS y/x fit decides whether anything else happens, and the weighting checks come
 * before the fits that use those weights. Each fit can raise the extents Xe and Ye, so the scales
 * and the shown methods are settled last. The message functions read no state and return an empty
 * string when there is nothing to report.
 */
#include "regression/RegressionCommand.h"

#include "regression/RegressionRegions.h"
#include "regression/RegressionState.h"
#include "regression/XYErrors.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "numeric/CVProfiles.h"
#include "numeric/Distributions.h"
#include "numeric/SmallRoutines.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace qel {

QString RegPairCountMessage(int Pairs)
{
    if (Pairs >= 3)
        return {};
    const QString head = Pairs <= 0 ? QStringLiteral("The file contains no valid X, Y pairs.")
        : Pairs == 1                ? QStringLiteral("The file contains only a single valid X, Y pair.")
                                    : QStringLiteral("The file contains only two valid X, Y pairs.");
    return head + QStringLiteral("  At least three X, Y pairs are required for regression analysis.");
}

QString RegRangeCheckMessage(double Xmin, double Xmax, double Ymin, double Ymax)
{
    // The case of both ranges being a single value has to come first, because either single test
    // below would also be true for it and give a narrower message.
    if (Xmin == Xmax && Ymin == Ymax)
        return QStringLiteral("Invalid data for regression analysis; all X, Y pairs have the same values.");
    if (Xmin == Xmax)
        return QStringLiteral("Invalid data for regression analysis; X values are identical so the "
                              "relationship is a vertical line.");
    if (Ymin == Ymax)
        return QStringLiteral(
            "Invalid data for regression analysis; Y values are identical so the relationship is "
            "a horizontal line.");
    // A ratio is taken only for a minimum above zero, which keeps the division defined and lets
    // data that reach zero or below pass. X from 1000 to 1000.5 gives 1.0005 and is refused; X
    // from -5 to 10 skips the ratio test.
    if (Xmax < 0.0001 || Ymax < 0.0001 || (Xmin > 0 && Xmax / Xmin < 1.001)
        || (Ymin > 0 && Ymax / Ymin < 1.001))
        return QStringLiteral(
            "In order to produce sensibly labelled regression plots the program requires the following data "
            "properties;  Xmax:Xmin >= 1.001, Ymax:Ymin >= 1.001, Xmax >= 0.0001 and Ymax >= 0.0001.  The "
            "current "
            "data violate at least one of these requirements.");
    return {};
}

QString RegOLSFailureMessage(OLSFailure Failure)
{
    switch (Failure) {
    case OLSFailure::None:
        return {};
    case OLSFailure::SteepSlope:
        return QStringLiteral(
            "The data are sufficiently extreme that an (absolute) OLS slope value > 100000 has "
            "occurred, ie. essentially a vertical line.  Try either scaling up the X-variate "
            "values or scaling down the Y-variate values.");
    case OLSFailure::FlatSlope:
        return QStringLiteral(
            "The data are sufficiently extreme that an (absolute) OLS slope value < 0.00001 has "
            "occurred, ie. essentially a horizontal line.  Try either scaling down the X-variate "
            "values or scaling up the Y-variate values.");
    case OLSFailure::LargeIntercept:
        return QStringLiteral(
            "The data are sufficiently extreme that an (absolute) OLS intercept value > 9000000 "
            "has occurred.  Try scaling down the Y-variate values.");
    case OLSFailure::LargeError:
        return QStringLiteral(
            "The data are sufficiently extreme that a parameter standard error > 100000000 has "
            "occurred.  Check the data for gross outliers.");
    // Leaves the switch for the general message at the end, which also serves a value outside the
    // listed cases.
    case OLSFailure::Numerical:
        break;
    }
    return QStringLiteral("A numerical error occurred.  Contact the program author if the problem persists.");
}

bool RegOLSFailureIsError(OLSFailure Failure)
{
    return Failure == OLSFailure::Numerical;
}

// RunRegressionFits calls this for both variates whatever their codes and drops empty texts, so
// code 0 must keep falling to the default case.
QString RegWeightingCheckMessage(bool XFunction, int Code)
{
    const QString v = XFunction ? QStringLiteral("X") : QStringLiteral("Y");
    const QString head = QStringLiteral("The variance function assigned as the ") + v
        + QStringLiteral("-variate weighting function is no longer suitable because ");
    const QString tail = QStringLiteral("You will need to assign a new variance function for the ") + v
        + QStringLiteral("-variate.");
    const QString inaccurate = QStringLiteral("  Numerical inaccuracies would be virtually guaranteed. ");
    switch (Code) {
    case 1:
        return head + QStringLiteral("it predicts zero or negative variances over part of the range of ") + v
            + QStringLiteral("-values.  ") + tail;
    case 2:
        return head
            + QStringLiteral(
                "predicted variances (hence weights) change by more than 1000000000000-fold over the "
                "range of ")
            + v + QStringLiteral("-values.") + inaccurate + tail;
    case 3:
        return head + QStringLiteral("predicted weights are either too large or too small.") + inaccurate
            + tail;
    default:
        return {};
    }
}

void BeginRegressionRun()
{
    // This and the axis reset below act before PrepareRun, which resets further settings under the
    // same RegSettingsKept condition.
    RegResidualsFlat = true;
    if (!RegSettingsKept())
        ResetRegAxes();
}

namespace {

// Step 6: the region markers, axis labels, axis records and the data-dependent settings.
void PrepareRun(const RegressionRunInput& In, int N)
{
    // Levels L and methods m are both counted from 1. Clearing every pair here means that a run
    // ending at a failed OLS fit leaves no limits from an earlier data set.
    for (int L = 1; L <= 3; ++L)
        for (int m = 1; m <= 5; ++m)
            RegCRLimits[L][m].fill(0);
    // The fits of methods 3 to 5 run only with suitable weighting functions. Their regions
    // therefore start as missing; otherwise SelectMethods, which looks through all five, could
    // show one left from an earlier run.
    for (int m : { 3, 4, 5 })
        MarkRegionMissing(m);
    if (RegXLabel().isEmpty())
        RegXLabel() = In.DataType;
    if (RegYLabel().isEmpty())
        RegYLabel() = In.DataType;
    ResetAxisParams(PlotAxes[0]);
    ResetAxisParams(PlotAxes[2]);
    // Records 0 and 2 are reset on each run, but 1 and 3 only when settings are not kept. In that
    // same case RegressionPlotScales later overwrites 1 and 3 with copies of 0 and 2.
    if (!RegSettingsKept()) {
        ResetAxisParams(PlotAxes[1]);
        ResetAxisParams(PlotAxes[3]);
        RegPointsInView() = N;
        RegSymbolSize() = SymbolSizeForCount(N);
    } else if (RegPointsInView() < 0 || RegPointsInView() > N) {
        // A kept count must still lie in 0 to N. With N = 40, a kept 55 becomes 40 while a kept 0
        // stays.
        RegPointsInView() = N;
    }
}

// Step 9: the plot options of the run, the F values and the OLS y/x region.
void OLSRegion(int N)
{
    const TQELRegressionParams& R = RegParams;
    RegResidTitle = RegScaledTitle = RegQQTitle = RegResidRefLine = RegQQRefLine = true;
    const double p[] = { 0.1, 0.05, 0.01 };
    // The second degrees of freedom are N - 2, so at least three pairs are needed to keep them
    // positive, the minimum RegPairCountMessage asks for.
    for (int L = 1; L <= 3; ++L)
        RegCRFValues[L] = FQuantile(2, N - 2, p[L - 1]);
    BuildLinearRegion(1,
        { .S0 = double(N),
            .S1x = R.SU,
            .S2x = R.SU2,
            .S1y = R.SV,
            .S2y = R.SV2,
            .Sxy = R.SUV,
            .Cxx = R.Sx2,
            .a = R.Interceptyx,
            .b = R.Slopeyx,
            .C = R.Chi2yx,
            .s2 = R.ResMSyx,
            .MissingTest = R.ResMSyx });
    CheckRegionScales(1);
    // Tested after both calls above, so that a region marked missing by either one also loses its
    // choice.
    if (RegRegionMissing(1))
        ClearRegionChoice(1);
}

// Step 11: the equal-scales flag of the regression plot.
void EqualScales(const RegressionRunInput& In, double Xmax, double Ymax)
{
    const TQELRegressionParams& R = RegParams;
    double slope = R.Slopeyx, intercept = R.Interceptyx;
    // The x/y line x = c + d*y is rewritten as y = x/d - c/d, then averaged with the y/x line.
    // With Slopeyx 0.9, Interceptyx 2, Slopexy 1 and Interceptxy -1, the slope is (1 + 0.9) / 2 =
    // 0.95 and the intercept (2 + 1) / 2 = 1.5. Without an x/y slope the y/x line is judged alone.
    if (RegSlopeAvailable(R.Slopexy)) {
        slope = (1 / R.Slopexy + R.Slopeyx) / 2;
        intercept = (R.Interceptyx - R.Interceptxy / R.Slopexy) / 2;
    }
    // The limits are close to reciprocals, 0.8333 and 1.2, so swapping the variates hardly changes
    // the verdict. With Xmax 100 and Ymax 95 the intercept must stay below 19.5 in size.
    // RegressionPlotScales reads the flag set from this.
    const bool equal = 0.8333 < slope && slope < 1.2 && std::fabs(intercept) < 0.1 * (Xmax + Ymax);
    PlotAxes[0].Flag = equal;
    if (!RegSettingsKept() && equal)
        RegIdentityLine(1) = RegIdentityLine(2) = In.RefLineOption;
}

// Step 12: an unsuitable function is cleared with every result that depends on it.
int CheckFunction(bool XFunction)
{
    // Uses crossed numbering: the X function weights method 4 and the Y function method 3, while
    // method 5 needs both and so is lost with either. RunRegressionFits reads WXJ and WYJ again
    // after this, so the parameters left here decide which fits run.
    TQELRegressionParams& R = RegParams;
    const TEstimationSets& e = EstimationSets;
    const int code = XFunction
        ? CheckWeightingModel(R.WXPara, R.WXModel, R.WXB1, R.WXB2, R.WXB3, R.WXJ, e.UMin, e.UMax)
        : CheckWeightingModel(R.WYPara, R.WYModel, R.WYB1, R.WYB2, R.WYB3, R.WYJ, VMin, VMax);
    if (code == 0)
        return 0;
    InitRegressionParams(R, XFunction ? 2 : 3);
    if (XFunction)
        R.WXSlope = R.WXIntercept = R.WXSESlope = R.WXSEIntercept = RegNotAvailable;
    else
        R.WYSlope = R.WYIntercept = R.WYSESlope = R.WYSEIntercept = RegNotAvailable;
    R.WXYSlope = R.WXYIntercept = R.WXYSESlope = R.WXYSEIntercept = RegNotAvailable;
    // The line, the region and its choice are withdrawn together, so SelectMethods neither counts
    // the line nor picks the region as its fallback.
    for (int m : { XFunction ? 4 : 3, 5 }) {
        MarkRegionMissing(m);
        RegShowLine(m) = false;
        ClearRegionChoice(m);
    }
    return code;
}

// Runs one weighted or Deming fit; an exception escaping it makes only that method unavailable.
template <typename Fit, typename Failure> void GuardedFit(Fit fit, Failure failure)
{
    // Only EMathError is turned into an unavailable method; another exception passes on and ends
    // RunRegressionFits.
    try {
        fit();
    } catch (const EMathError&) {
        failure();
    }
}

// Step 16: the lines and regions shown.
void SelectMethods()
{
    // These are functions rather than stored values because the flags change below and the code
    // must then be computed again.
    const auto lines = [] {
        return RegPlotOptionCode(
            RegShowLine(1), RegShowLine(2), RegShowLine(3), RegShowLine(4), RegShowLine(5));
    };
    const auto regions = [] {
        return RegPlotOptionCode(
            RegShowRegion(1), RegShowRegion(2), RegShowRegion(3), RegShowRegion(4), RegShowRegion(5));
    };
    // RegLineCount still holds the previous value here, so this must precede its update. It tells
    // lines lost through CheckFunction, where OLS y/x steps in, from a kept choice of no lines,
    // which is respected.
    if (RegSettingsKept() && RegLineCount() > 0 && lines() == 0)
        RegShowLine(1) = true;
    RegLineCount() = lines();
    RegRegionCount() = regions();
    // With no region chosen, the lowest-numbered available one is shown: if 1 and 2 are missing
    // and 3 is present, 3 is turned on. If all are missing, nothing is shown.
    if (RegRegionCount() == 0) {
        for (int m = 1; m <= 5; ++m)
            if (!RegRegionMissing(m)) {
                RegShowRegion(m) = true;
                break;
            }
        RegRegionCount() = regions();
    }
}

// Step 15: the regression plot's scales from zero up to the extents.
void RegressionPlotScales(double Xe, double Ye, double Xmin, double Xmax, double Ymin, double Ymax)
{
    // Each extent leaves some room above the data but stops at 10000000. With Ymin 20, Ymax 100
    // and an incoming Ye of 100, the result is 102; a steep line reaching 30000000 is cut to the
    // cap.
    Ye = std::min(std::max(Ye, Ymax + 0.1 * Ymin), 10000000.0);
    Xe = std::min(std::max(Xe, Xmax + 0.1 * Xmin), 10000000.0);
    // The small tolerance keeps a rounding remnant just below zero from counting as negative data.
    RegNegativeData = Xmin < -1e-14 || Ymin < -1e-14;
    TAxisParams& A = PlotAxes[0];
    // EqualScales must have run already. When it set the flag, the larger extent serves the whole
    // record; otherwise the two extents are scaled separately.
    if (A.Flag) {
        ScaleAxisRecord(A, 1, AxisScaling::Linear, -1, std::max(Xe, Ye));
        SaveAxisParams(A);
    } else {
        ScaleAxisRecord(A, 1, AxisScaling::Linear, -1, Xe);
        ScaleAxisRecord(A, 2, AxisScaling::Linear, -1, Ye);
    }
    if (!RegSettingsKept()) {
        PlotAxes[1] = PlotAxes[0];
        PlotAxes[3] = PlotAxes[2];
    }
}

} // namespace

RegressionRunResult RunRegressionFits(const RegressionRunInput& In)
{
    RegressionRunResult out;
    TQELRegressionParams& R = RegParams;
    const TEstimationSets& e = EstimationSets;
    const int N = e.NSets;
    const double Xmin = e.UMin, Xmax = e.UMax, Ymin = VMin, Ymax = VMax;
    PrepareRun(In, N);
    out.Failure = FitOLSyx();
    // Returning here leaves the plot scales and line counts untouched and adds no messages, so
    // callers must look at Failure before using the rest.
    if (out.Failure != OLSFailure::None)
        return out;
    OLSRegion(N);
    // Comes before EqualScales, which averages in the x/y line when its slope is available.
    FitOLSxy();
    EqualScales(In, Xmax, Ymax);

    // Both flags are read before either check, because CheckFunction changes RegParams.
    const bool xAssigned = R.WXJ != 0, yAssigned = R.WYJ != 0;
    if (xAssigned)
        out.XCheck = CheckFunction(true);
    if (yAssigned)
        out.YCheck = CheckFunction(false);

    // A line is highest at one end of the range, so both ends are tried. With slope -0.5,
    // intercept 100 and X from 10 to 80 the ends give 95 and 60, which lifts a Ymax of 90 to 95.
    // The x/y lines are treated the same way with the axes exchanged, raising Xe.
    const double b = R.Slopeyx, a = R.Interceptyx;
    double Xe = Xmax;
    double Ye = std::max({ Ymax, b * Xmax + a, b * Xmin + a });
    if (RegSlopeAvailable(R.Slopexy))
        Xe = std::max({ Xe, R.Slopexy * Ymax + R.Interceptxy, R.Slopexy * Ymin + R.Interceptxy });

    // WYJ is tested afresh instead of using yAssigned, since CheckFunction may have cleared the
    // function in between.
    if (R.WYJ != 0) {
        GuardedFit([&] { WeightedYX(In.Step); }, WeightedYXFailure);
        if (RegSlopeAvailable(R.WYSlope))
            Ye = std::max({ Ye, R.WYSlope * Xmax + R.WYIntercept, R.WYSlope * Xmin + R.WYIntercept });
        if (RegRegionMissing(3))
            ClearRegionChoice(3);
    }
    if (R.WXJ != 0) {
        GuardedFit([&] { WeightedXY(In.Step); }, WeightedXYFailure);
        if (RegSlopeAvailable(R.WXSlope))
            Xe = std::max({ Xe, R.WXSlope * Ymax + R.WXIntercept, R.WXSlope * Ymin + R.WXIntercept });
        if (RegRegionMissing(4))
            ClearRegionChoice(4);
    }
    if (R.WXJ != 0 && R.WYJ != 0) {
        GuardedFit([&] { XYErrors(In.Step); }, XYErrorsFailure);
        if (RegSlopeAvailable(R.WXYSlope))
            Ye = std::max({ Ye, R.WXYSlope * Xmax + R.WXYIntercept, R.WXYSlope * Xmin + R.WXYIntercept });
        if (RegRegionMissing(5))
            ClearRegionChoice(5);
    }
    RegressionPlotScales(Xe, Ye, Xmin, Xmax, Ymin, Ymax);
    SelectMethods();
    // The X message comes first, and a suitable or unassigned function has code 0 and adds none.
    for (const auto& [x, code] : { std::pair { true, out.XCheck }, std::pair { false, out.YCheck } }) {
        const QString text = RegWeightingCheckMessage(x, code);
        if (!text.isEmpty())
            out.Messages << text;
    }
    return out;
}

} // namespace qel
