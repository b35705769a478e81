/*
 * Derives the shared axis settings of a graph from its functions. UpdateGraphParams collects the
 * overall ranges, refuses a range too small to draw, then computes automatic X and Y axes, the
 * blow-up axes and symbol sizes, and finally decides which label positions and manual axes
 * survive. Manual axes from earlier use are kept where they still fit the data. The steps build on
 * each other: blow-up axes need the standard X axes and the set total. FunctionChanged compares a
 * function with its loaded counterpart and may switch the selected model while doing so.
 */
#include "graph/GraphParams.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphState.h"
#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/SmallRoutines.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qel {

namespace {

using ScaleRoutine = void (*)(int&, int&, int&, double, double, int&, int&, int&, int&, int&);

// Adapts the scale routines, which return their results through eight reference arguments, to a
// single AxisScale value.
AxisScale Scaled(ScaleRoutine f, double lo, double hi)
{
    AxisScale a;
    f(a.MinValue, a.MinScale, a.NumTicks, lo, hi, a.TickIncr, a.TickScale, a.MinorTicks, a.NumDigits,
        a.DecPlaces);
    return a;
}

double LogStart(const AxisScale& a)
{
    return std::pow(10.0, a.MinScale);
}

// MinScale is a power of ten and each tick interval a decade: MinScale -1 with NumTicks 3 runs
// from 0.1 to 100.
double LogEnd(const AxisScale& a)
{
    return std::pow(10.0, a.MinScale + a.NumTicks);
}

bool Differs(double a, double b)
{
    // The tolerance is absolute, so tiny rounding differences between stored and recomputed values
    // do not count as a change.
    return std::fabs(a - b) > 1e-12;
}

// The smallest positive set mean of function i; without raw data its stored range stands in.
double MinPositiveMean(int i, int offset)
{
    const auto& c = CurrentGraphFunctions;
    double m = 1e21;
    if (GraphRawData) {
        const auto& means = EstimationSets.SetMeans;
        // The set means of all functions lie one after another from index 1, and offset is the
        // number of sets before function i. With 5 and 7 sets, function 2 has offset 5 and reads 6
        // to 12.
        for (int j = offset + 1; j <= offset + c.FunctionSets[i]; ++j) {
            if (j >= static_cast<int>(means.size()))
                break;
            const double u = means[static_cast<std::size_t>(j)];
            if (u > 0 && u < m)
                m = u;
        }
        return m;
    }
    if (c.UMin[i] > 0)
        return c.UMin[i];
    // A range starting at or below 0 has no positive lower end, so a thousandth of the upper end
    // is used: a maximum of 50 gives 0.05.
    if (c.UMax[i] > 0)
        return c.UMax[i] / 1000;
    return m;
}

// Symbol sizes of types first..last: all take New when it differs from Old, else the unset ones.
void DefaultSymbolSizes(int first, int last, int count, int loadedCount)
{
    // When the count leads to the same size as the loaded count did, sizes already chosen are kept
    // and just the entries at -1 are filled. Without a loaded count Old is 0, so a non-zero New
    // replaces all of them.
    const int New = SymbolSizeForCount(count);
    const int Old = loadedCount > 0 ? SymbolSizeForCount(loadedCount) : 0;
    const int n = CurrentGraphFunctions.Shown;
    for (int t = first; t <= last; ++t)
        for (int i = 1; i <= n; ++i)
            if (New != Old || DataSymbolSize[t][i] == -1)
                DataSymbolSize[t][i] = New;
}

void KeepOrReplaceLogY(AxisScale& manual, const AxisScale& automatic)
{
    // Kept when the two axes share at least one decade. For an automatic axis from -2 to 2, a
    // manual one from -5 to -1 stays, while one from -5 to -2 is replaced.
    const bool keep = manual.NumTicks > 0 && manual.MinScale <= automatic.MinScale + automatic.NumTicks - 1
        && manual.MinScale + manual.NumTicks >= automatic.MinScale + 1;
    if (!keep)
        manual = automatic;
}

void FillIfUnset(AxisScale& manual, const AxisScale& automatic)
{
    // NumTicks 0 is the mark of an axis not yet set; BlowUpAxes writes it on purpose to force a
    // refill here.
    if (manual.NumTicks == 0)
        manual = automatic;
}

// The references let BlowUpY serve both X axis forms. CountsPoints is true for the form in use,
// which alone sets BlowUpSets and the symbol sizes of types 4 and 5.
struct BlowUpTargets {
    AxisScale& VarAuto;
    AxisScale& SDAuto;
    AxisScale& VarManual;
    AxisScale& SDManual;
    bool CountsPoints;
};

// The blow-up Y axes for a blow-up X axis ending at End.
void BlowUpY(double End, const BlowUpTargets& t)
{
    auto& c = CurrentGraphFunctions;
    double Low = 1e21, High = 0;
    int Count = 0;
    if (GraphRawData) {
        const auto& s = EstimationSets;
        // Relies on TotalSets being up to date, which is why UpdateGraphParams sums it before
        // calling BlowUpAxes. The size test guards against fewer means than sets.
        for (int j = 1; j <= c.TotalSets && j < static_cast<int>(s.SetMeans.size()); ++j)
            if (s.SetMeans[static_cast<std::size_t>(j)] <= End) {
                ++Count;
                Low = std::min(Low, s.SetVars[static_cast<std::size_t>(j)]);
                High = std::max(High, s.SetVars[static_cast<std::size_t>(j)]);
            }
        if (t.CountsPoints) {
            c.BlowUpSets = Count;
            DefaultSymbolSizes(4, 5, Count, LoadedGraphFunctions.BlowUpSets);
        }
    }
    double CurveHigh = 0;
    // Curves starting at or beyond End do not appear in the blow-up; the others are evaluated up
    // to End at most.
    for (int i = 1; i <= c.Shown; ++i)
        if (c.UMin[i] < End)
            CurveHigh
                = std::max(CurveHigh, MaxVarianceAtEnds(c.Functions[i], c.UMin[i], std::min(c.UMax[i], End)));
    // The axis has to hold the curves as well as the points. Low still at 1e21 means that no point
    // contributed, so the axis range starts from 0.
    if (High < CurveHigh) {
        High = CurveHigh;
        if (Low == 1e21)
            Low = 0;
    }
    t.VarAuto = Scaled(ScaleAxisFromZero, Low, High);
    t.SDAuto = Scaled(ScaleAxisFromZero, std::sqrt(Low), std::sqrt(High));
    FillIfUnset(t.VarManual, t.VarAuto);
    FillIfUnset(t.SDManual, t.SDAuto);
}

bool ModeIn(std::initializer_list<int> modes)
{
    return std::find(modes.begin(), modes.end(), GraphOpenMode) != modes.end();
}

void StandardXAxes()
{
    const auto& c = CurrentGraphFunctions;
    XAutoLin = Scaled(ScaleLinearAxis, c.AllUMin < 0 ? -1.0 : c.AllUMin, c.AllUMax);
    // A manual axis stays if it overlaps the data and does not begin below 0 without need. For
    // data from 5 to 80, 0 to 50 is kept, but -10 to 50 and 100 to 200 are replaced.
    const bool keepLin = XManualLin.NumTicks > 0 && !(AxisStart(XManualLin) < 0 && c.AllUMin >= 0)
        && AxisStart(XManualLin) <= c.AllUMax && c.AllUMin <= AxisTop(XManualLin);
    if (!keepLin)
        XManualLin = XAutoLin;
    XAutoLog = Scaled(ScaleLogAxis, GraphMinPositiveX, c.AllUMax);
    const bool keepLog = XManualLog.NumTicks > 0 && LogStart(XManualLog) <= c.AllUMax
        && GraphMinPositiveX <= LogEnd(XManualLog);
    if (!keepLog)
        XManualLog = XAutoLog;
}

void YAxes()
{
    const auto& c = CurrentGraphFunctions;
    VarYAutoLin = Scaled(ScaleAxisFromZero, c.AllVMin, c.AllVMax);
    // The SD is the square root of the variance, so its axes come from the roots of the same
    // limits.
    SDYAutoLin = Scaled(ScaleAxisFromZero, std::sqrt(c.AllVMin), std::sqrt(c.AllVMax));
    CVYAuto = Scaled(CVAxisScale, 0, QPCVMax);
    FillIfUnset(VarYManualLin, VarYAutoLin);
    FillIfUnset(SDYManualLin, SDYAutoLin);
    FillIfUnset(CVYManual, CVYAuto);
    VarYAutoLog = Scaled(ScaleLogAxisTrimmed, SmallestCurveVariance, c.AllVMax);
    SDYAutoLog = Scaled(ScaleLogAxisTrimmed, std::sqrt(SmallestCurveVariance), std::sqrt(c.AllVMax));
    KeepOrReplaceLogY(VarYManualLog, VarYAutoLog);
    KeepOrReplaceLogY(SDYManualLog, SDYAutoLog);
}

void BlowUpAxes()
{
    const auto& c = CurrentGraphFunctions;
    // The blow-up axis may not reach past the standard automatic axis and must reach the smallest
    // positive mean, so XAutoLin has to be computed first.
    const bool keepLin
        = BUXLin.NumTicks > 0 && AxisTop(BUXLin) <= AxisTop(XAutoLin) && AxisTop(BUXLin) >= GraphMinPositiveX;
    if (!keepLin) {
        BlowUpLinear = QPLinear;
        // For a narrow range the axis is scaled from 0: 10 / 2 = 5 is below 6 and gives 0 to 10,
        // while 100 / 2 = 50 takes over the automatic axis.
        BUXLin = c.AllUMax / GraphMinPositiveX < 6 ? Scaled(ScaleLinearAxis, 0, c.AllUMax) : XAutoLin;
        BUVarYManualLinX.NumTicks = 0;
        BUSDYManualLinX.NumTicks = 0;
    }
    const bool keepLog = BUXLog.NumTicks > 0 && BUXLog.MinScale == XAutoLog.MinScale
        && LogEnd(BUXLog) <= LogEnd(XAutoLog) && LogEnd(BUXLog) >= GraphMinPositiveX;
    if (!keepLog) {
        BlowUpLinear = QPLinear;
        BUXLog = XAutoLog;
        BUVarYManualLogX.NumTicks = 0;
        BUSDYManualLogX.NumTicks = 0;
    }
    CurrentGraphFunctions.BlowUpSets = 0;
    // The two calls pass opposite flags, so exactly one of them counts points. BlowUpLinear is
    // read after the checks above, which may have reset it.
    BlowUpY(
        AxisTop(BUXLin), { BUVarYAutoLinX, BUSDYAutoLinX, BUVarYManualLinX, BUSDYManualLinX, BlowUpLinear });
    BlowUpY(
        LogEnd(BUXLog), { BUVarYAutoLogX, BUSDYAutoLogX, BUVarYManualLogX, BUSDYManualLogX, !BlowUpLinear });
}

void LabelsAndManualChoices()
{
    const int n = CurrentGraphFunctions.Count;
    OneBasedArray<bool, MaxGraphFunctions> changed;
    bool anyChanged = false;
    // Modes 2, 3 and 9 skip the comparison, so their label positions are left alone.
    if (ModeIn({ 1, 4, 5, 6, 7, 8 })) {
        for (int i = 1; i <= n; ++i) {
            changed[i] = FunctionChanged(i);
            anyChanged = anyChanged || changed[i];
        }
        // Modes above 5 and a removal of functions reset the labels of all functions; otherwise
        // those of changed functions alone are reset.
        for (int i = 1; i <= n; ++i)
            if (GraphOpenMode > 5 || GraphFunctionsRemoved || changed[i])
                for (int t = 1; t <= GraphProfileTypes; ++t) {
                    CurveLabelX[t][i] = -1.0;
                    CurveLabelY[t][i] = -1.0;
                }
    }
    if (ModeIn({ 1, 2, 4, 5, 6, 7, 8 })) {
        // UserXY takes precedence over changed functions: the four main axes stay manual and the
        // blow-up axes go back to automatic. In modes above 5 with UserXY off, all six become
        // automatic.
        if (GraphOpenMode > 5 || UserXY) {
            ManualX = ManualYVar = ManualYSD = ManualYCV = UserXY;
            ManualYBUVar = ManualYBUSD = false;
        } else if (GraphFunctionsRemoved || anyChanged) {
            ManualX = ManualYVar = ManualYSD = ManualYCV = ManualYBUVar = ManualYBUSD = false;
        }
    }
}

} // namespace

bool UpdateGraphParams()
{
    auto& c = CurrentGraphFunctions;
    // The start values lie outside the expected data, so the first function replaces them; minima
    // start high and maxima at 0.
    double smallestMean = 1e8, largestMean = 0, smallestVar = 1e21, largestVar = 0, smallestCurve = 1e21;
    PerFunction<double> minPositive;
    minPositive.fill(1e21);
    int offset = 0;
    for (int i = 1; i <= c.Shown; ++i) {
        smallestMean = std::min(smallestMean, c.UMin[i]);
        largestMean = std::max(largestMean, c.UMax[i]);
        smallestVar = std::min(smallestVar, c.VMin[i]);
        largestVar = std::max(largestVar, c.VMax[i]);
        smallestCurve
            = std::min(smallestCurve, MinVarianceInRange(c.Functions[i], c.UMin[i], c.UMax[i], c.VMin[i]));
        minPositive[i] = MinPositiveMean(i, offset);
        offset += c.FunctionSets[i];
    }
    double minPositiveX = 1e8;
    for (int i = 1; i <= c.Shown; ++i)
        minPositiveX = std::min(minPositiveX, minPositive[i]);
    // These totals are stored even if the range is refused below, whereas the axes and label
    // positions are then left untouched.
    c.AllUMin = smallestMean;
    c.AllUMax = largestMean;
    c.AllVMin = smallestVar;
    c.AllVMax = largestVar;
    SmallestCurveVariance = smallestCurve;
    FunctionMinPositiveMean = minPositive;
    GraphMinPositiveX = minPositiveX;
    GraphNonPositiveMean = !(smallestMean > 0);
    try {
        // Written with negated >= so that a NaN is refused as well. A maximum of 50 over 0.05
        // gives 1000 and passes; 5 over 4.999 gives about 1.0002 and fails.
        const double ratio = CheckedDiv(largestMean, minPositiveX);
        if (!(ratio >= 1.001) || !(largestMean >= 0.0001))
            return false;
    } catch (const EMathError&) {
        return false;
    }

    QPCVMax = -1;
    // A function whose CV cannot be evaluated over its range (a range reaching 0) leaves no range
    // to draw.
    try {
        // The search ends once the axis maximum reaches 100. An AdjustRep below 1 is treated as 1.
        for (int i = 1; i <= c.Shown && QPCVMax < 100; ++i)
            QPCVMax = std::max(QPCVMax,
                ChooseCVAxisMax(c.Functions[i], std::max(1, c.AdjustRep[i]), minPositive[i], c.UMax[i]));
    } catch (const EMathError&) {
        return false;
    }
    // Mode 9 chooses the axis form itself: linear up to a hundredfold range, logarithmic above.
    // This comes before BlowUpAxes, which copies QPLinear.
    if (GraphOpenMode == 9)
        QPLinear = largestMean / minPositiveX <= 100;
    StandardXAxes();
    YAxes();
    c.TotalSets = 0;
    if (GraphRawData) {
        for (int i = 1; i <= c.Shown; ++i)
            c.TotalSets += c.FunctionSets[i];
        DefaultSymbolSizes(1, 3, c.TotalSets, LoadedGraphFunctions.TotalSets);
    }
    BlowUpAxes();
    LabelsAndManualChoices();
    // Cleared last, because LabelsAndManualChoices still needs it; a refused range returns earlier
    // and leaves it set.
    GraphFunctionsRemoved = false;
    return true;
}

bool FunctionChanged(int Index)
{
    TVarFunParams& cur = CurrentGraphFunctions.Functions[Index];
    const TVarFunParams& saved = LoadedGraphFunctions.Functions[Index];
    if (Differs(CurrentGraphFunctions.UMin[Index], LoadedGraphFunctions.UMin[Index])
        || Differs(CurrentGraphFunctions.UMax[Index], LoadedGraphFunctions.UMax[Index]))
        return true;
    const int s = saved.SelModel;
    // Among models 1 to 4 a different selection is not a change if the saved model is available:
    // the current function is switched to it and its parameters are compared. With current 2 and
    // saved 3, an unavailable model 3 makes the function changed.
    if (cur.SelModel != s && cur.SelModel >= 1 && cur.SelModel <= 4 && s >= 1 && s <= 4 && cur.VFAvail[s])
        cur.SelModel = s;
    if (cur.SelModel != s)
        return true;
    const int d = s;
    const auto row = [&](int slot, int count) {
        for (int k = 1; k <= count; ++k)
            if (Differs(cur.VFPara[slot][k], saved.VFPara[slot][k]))
                return true;
        return false;
    };
    // Models 1 to 4 keep their parameters in the slot of their own number, 5 to 10 in slot 1, and
    // the second argument is how many are compared. For other model numbers the range and the
    // model decide alone.
    switch (d) {
    case 1:
        return row(1, 2);
    case 2:
    case 3:
        return row(d, 3);
    case 4:
        return row(4, 4);
    case 5:
    case 6:
    case 7:
        return row(1, 1);
    case 8:
        return row(1, 2);
    case 9:
    case 10:
        return row(1, 3);
    default:
        return false;
    }
}

} // namespace qel
