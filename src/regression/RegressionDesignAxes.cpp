/*
 * Serves the editing of regression plot axes: typed ranges are checked and turned into lists of
 * tick intervals, a chosen item is decoded into an axis description, and descriptions are
 * converted, limited and compared. An empty interval list is the sign of an unusable range. Start
 * and Span turn a description's mantissas and powers of ten into plain values, and both the limits
 * and the comparison are built on them.
 */
#include "regression/RegressionDesignAxes.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "numeric/NumberFormat.h"
#include "regression/RegressionState.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

bool ReadRange(const RegAxisRange& range, double& max, double& min)
{
    return TryStrToFloat(range.MaxText, max) && TryStrToFloat(range.MinText, min);
}

double Span(const AxisDescription& A)
{
    // Five ticks of increment 2 at scale 1 span 5 * 2 * 10 = 100, so NumTicks counts intervals.
    return A.NumTicks * A.TickIncr * std::pow(10.0, A.TickScale);
}

double Start(const AxisDescription& A)
{
    return A.MinValue * std::pow(10.0, A.MinScale);
}

// The largest crossing of the available fits with a positive slope; -1e200 when none counts.
double LargestCrossing(const TQELRegressionParams& P, bool xAxis)
{
    double D = -1e200;
    const auto raise = [&D](double v) { D = std::max(D, v); };
    // A y/x line meets the X axis at -intercept/slope and the Y axis at its intercept; for x/y
    // lines the two swap. Intercept -4 with slope 2 gives 2 on X and -4 on Y. The positive slope
    // also keeps the division defined.
    if (P.Slopeyx > 0)
        raise(xAxis ? -P.Interceptyx / P.Slopeyx : P.Interceptyx);
    if (RegSlopeAvailable(P.Slopexy) && P.Slopexy > 0)
        raise(xAxis ? P.Interceptxy : -P.Interceptxy / P.Slopexy);
    if (RegSlopeAvailable(P.WYSlope) && P.WYSlope > 0)
        raise(xAxis ? -P.WYIntercept / P.WYSlope : P.WYIntercept);
    if (RegSlopeAvailable(P.WXSlope) && P.WXSlope > 0)
        raise(xAxis ? P.WXIntercept : -P.WXIntercept / P.WXSlope);
    if (RegSlopeAvailable(P.WXYSlope) && P.WXYSlope > 0)
        raise(xAxis ? -P.WXYIntercept / P.WXYSlope : P.WXYIntercept);
    return D;
}

double RegLimit(const TQELRegressionParams& P, const AxisDescription& computed, double smallest, bool xAxis)
{
    const double top = Start(computed) + Span(computed);
    const auto falls = [](double slope) { return RegSlopeAvailable(slope) && slope < 0; };
    // One falling line among the available fits is enough to lift the limit to the top of the
    // computed axis.
    if (P.Slopeyx < 0 || falls(P.Slopexy) || falls(P.WYSlope) || falls(P.WXSlope) || falls(P.WXYSlope))
        return top;
    double D = LargestCrossing(P, xAxis);
    if (D < -1e199)
        D = smallest;
    // The limit sits one per cent above the crossing, at least 0.0001 and at most the axis top. A
    // crossing at 2 gives 2.02, one at -4 gives 0.0001.
    D = D >= 0.0001 ? 1.01 * D : 0.0001;
    return std::min(D, top);
}

} // namespace

QStringList ValidRegIntervals(const RegAxisRange& range)
{
    double max = 0, min = 0;
    if (!ReadRange(range, max, min))
        return {};
    if (max < range.MaxLow || max > range.MaxHigh || min < range.MinLow || min > range.MinHigh)
        return {};
    // Written as a negation so that a NaN is refused too.
    if (!(max - min > 0))
        return {};
    // A negative minimum always fails here: with a larger maximum the ratio is below 1, as -2 / -5
    // = 0.4.
    if (min != 0 && !(max / min > 1.001))
        return {};
    DivisionRules rules;
    rules.FiveDigitSteps = true;
    return LinearTickChoices(min, max, rules);
}

QStringList ValidCRIntervals(const RegAxisRange& range)
{
    double max = 0, min = 0;
    if (!ReadRange(range, max, min))
        return {};
    // The range must enclose the whole region, besides keeping to the outer limits.
    if (max < range.RegionHigh || max > range.MaxHigh || min > range.RegionLow || min < range.MinLow)
        return {};
    // The span is measured with zero included: 2 to 5 gives 5, -2 to 5 gives 7 and -5 to -2 gives
    // 5. A minimum of exactly zero is moved just below it, so it counts as lying on the negative
    // side in the sign test further down.
    const double lo = min == 0 ? -1e-10 : min;
    const double hi = max;
    const double span = hi <= 0 ? -lo : (lo < 0 ? hi - lo : hi);
    if (min > 0 && max / min < 1.001)
        return {};
    // For two negative ends the ratio is inverted, so -100 to -99.95 gives about 1.0005 and is
    // refused.
    if (max < 0 && min / max < 1.001)
        return {};
    if ((lo < 0) == (hi < 0) && span < 1e-6)
        return {};
    if (span > 1e8 || std::fabs(max - min) < 9.999e-7 || !(max - min > 0))
        return {};
    DivisionRules rules;
    rules.MostIntervals = 7;
    rules.FiveDigitSteps = true;
    rules.RegionMantissas = true;
    return LinearTickChoices(min, max, rules);
}

AxisDescription DecodeAxisValues(const QString& tickItem, double minimum, double maximum)
{
    AxisDescription A = LinearScaleFromChoice(tickItem, minimum, false);
    const auto width
        = [&A](double v) { return static_cast<int>(FormatFixedPadded(24, A.DecPlaces, v).trimmed().size()); };
    // Both ends are measured because a minus sign can make the minimum longer: without decimals,
    // -10 takes three characters and 50 takes two. DecPlaces must already be set by the decoding
    // above.
    A.NumDigits = std::max(width(maximum), width(minimum));
    return A;
}

AxisDescription Described(const RegAxisLayout& L)
{
    // The values are matched by position, so their order must follow AxisDescription; LayoutOf is
    // the exact reverse.
    return { L.Min, L.MinS, L.NTick, L.TickI, L.TickS, L.MTicks, L.NumD, L.NDec };
}

RegAxisLayout LayoutOf(const AxisDescription& A)
{
    return { A.MinValue, A.MinScale, A.NumTicks, A.TickIncr, A.TickScale, A.MinorTicks, A.NumDigits,
        A.DecPlaces };
}

QString AxisLayoutItem(const AxisDescription& A)
{
    return TickItemText(A.NumTicks, A.TickIncr * std::pow(10.0, A.TickScale));
}

double GetRegXLimit(const TQELRegressionParams& P, const AxisDescription& computedX, double UMin)
{
    return RegLimit(P, computedX, UMin, true);
}

double GetRegYLimit(const TQELRegressionParams& P, const AxisDescription& computedY, double VMin)
{
    return RegLimit(P, computedY, VMin, false);
}

RegAxesComparison XYAxesChanged(const AxisDescription& newX, const AxisDescription& newY,
    const AxisDescription& inUseX, const AxisDescription& inUseY)
{
    // Compares real positions rather than mantissas and scales, so 1 at scale 1 equals 10 at scale
    // 0.
    const auto moved = [](const AxisDescription& a, const AxisDescription& b) {
        return std::fabs(Start(a) - Start(b)) > 1e-12 || std::fabs(Span(a) - Span(b)) > 1e-12;
    };
    RegAxesComparison r;
    if (moved(newX, inUseX) || moved(newY, inUseY)) {
        r.Changed = r.RangeMoved = true;
        return r;
    }
    // The range is the same here, so only the division can differ: 5 ticks of 20 against 10 of 10
    // sets Changed but not RangeMoved.
    r.Changed = newX.NumTicks != inUseX.NumTicks || newY.NumTicks != inUseY.NumTicks;
    return r;
}

} // namespace qel
