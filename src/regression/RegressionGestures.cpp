/*
 * Turns a recognised mouse stroke into a plot action and carries out the axis zoom behind some of
 * those actions. RegGestureFor decides from name, zone and plot kind and changes nothing. The zoom
 * functions work on axis maxima: they compare the current, automatic and lowest maximum, propose a
 * new one, let StepToNice search for a value with a tidy layout, and store the result through
 * SetAxis in the manual axes of the window state. AxisStore[0] supplies the automatic axes and is
 * only read here. Whether both axes are equal must be established before SetAxis changes either of
 * them.
 */
#include "regression/RegressionGestures.h"

#include "estimation/EstimationData.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "regression/RegressionState.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <QRegularExpression>

#include <cmath>

namespace qel {

// Works out in which zones the box lies, then tests the names in order and returns at the first
// match. A box reaching outside the image gives None before any name is tested. Most strokes drawn
// outside their zone fall through to None, whereas the first name group beeps when zone or kind
// does not fit.
RegGestureAction RegGestureFor(
    const QString& Name, const QRect& Box, const RegPlotZones& Z, int Kind, int ImageW, int ImageH)
{
    using A = RegGestureAction;
    const int minX = Box.left(), maxX = Box.left() + Box.width() - 1;
    const int minY = Box.top(), maxY = Box.top() + Box.height() - 1;
    if (minX < 0 || minY < 0 || maxX > ImageW || maxY > ImageH)
        return A::None;
    // Pixel rows grow downwards, so ye, the upper end of the Y axis, is smaller than yo.
    const int xo = Z.XOrigin, yo = Z.YOrigin, xe = Z.XOrigin + Z.XLen, ye = Z.YOrigin - Z.YLen, b = Z.Band;
    const bool inside = xo < minX && maxX < xe && ye < minY && maxY < yo;
    // The stroke starts inside the plot and crosses the X axis downwards, staying within the axis
    // horizontally.
    const bool lZone = xo < minX && maxX < xe && ye < minY && minY < yo && yo < maxY;
    // An overlap with the axis length is enough here, while xTicks below needs the whole box
    // between the axis ends.
    const bool acrossX = xo < maxX && minX < xe && minY < yo && yo < maxY;
    const bool acrossY = minX < xo && xo < maxX && minY < yo && ye < maxY;
    const bool xBand = xo < minX && maxX < xe && yo < minY && maxY < yo + b;
    const bool yBand = xo - b < minX && maxX < xo && ye < minY && maxY < yo;
    const bool xTicks = xo < minX && maxX < xe && minY < yo && yo < maxY;
    const bool yTicks = minX < xo && xo < maxX && ye < minY && maxY < yo;
    const int w = maxX - minX, h = maxY - minY;
    const auto is = [&Name](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (Name == QLatin1String(n))
                return true;
        return false;
    };
    // These actions change the axes of plot kind 1, so for the other kinds the stroke is answered
    // with a beep.
    const auto regOnly = [Kind](A a) { return Kind == 1 ? a : A::Beep; };
    // Without a name the box counts as a click when it is small: w and h are one less than the
    // pixel size, so boxes of 2 to 8 pixels each way open the popup.
    if (Name.isEmpty())
        return w >= 1 && w <= 7 && h >= 1 && h <= 7 ? A::Popup : A::None;
    if (is({ "sgiDownRight", "sgiLeftUp", "sgiDownRightLong", "L1" }))
        return lZone && (Kind == 3 || Kind == 4) ? A::ToggleLogX : A::Beep;
    if (is({ "sgiUpDown", "sgiDownUp" }) && acrossX)
        return A::ToggleMinorX;
    if (is({ "sgiLeftRight", "sgiRightLeft" }) && acrossY)
        return A::ToggleMinorY;
    if (is({ "ForwardCI", "BackwardCI", "sgiSquare", "sgiCircle", "sgiDoubleCircle", "Oval1", "Oval2",
            "Rectangle1", "Rectangle2" })
        && inside)
        return A::Beep;
    if (is({ "sgiUp" }) && inside)
        return Kind == 2 ? A::Beep : A::SizeUp;
    if (is({ "sgiDown" }) && inside)
        return Kind == 2 ? A::Beep : A::SizeDown;
    if (is({ "sgiRight" }) && inside)
        return Kind == 1 ? A::ShowCR : Kind == 2 ? A::ShowResid : A::Beep;
    if (is({ "sgiRight" }) && xBand)
        return regOnly(A::ExtendX);
    if (is({ "sgiLeft" }) && inside)
        return Kind >= 3 ? A::ShowCR : Kind == 2 ? A::ShowReg : A::Beep;
    if (is({ "sgiLeft" }) && xBand)
        return regOnly(A::ShrinkX);
    if (is({ "sgiChevronRight" }) && xTicks)
        return regOnly(A::MoreX);
    if (is({ "sgiChevronLeft" }) && xTicks)
        return regOnly(A::FewerX);
    if (is({ "sgiUp" }) && yBand)
        return regOnly(A::ExtendY);
    if (is({ "sgiDown" }) && yBand)
        return regOnly(A::ShrinkY);
    if (is({ "sgiChevronUp" }) && yTicks)
        return regOnly(A::MoreY);
    if (is({ "sgiChevronDown" }) && yTicks)
        return regOnly(A::FewerY);
    return A::None;
}

bool RegDropAccepted(const QRect& r, const QRect& bounds)
{
    return r.left() > bounds.left() && r.top() >= bounds.top() && r.left() + r.width() <= bounds.right()
        && r.top() + r.height() < bounds.bottom();
}

namespace {

// The tolerance is absolute, so callers scale a value to the digit they are interested in before
// asking.
bool Whole(double v)
{
    return std::fabs(v - std::round(v)) < 1e-9;
}

// Decimals a value needs (at most 10).
int DecimalsOf(double v)
{
    for (int d = 0; d <= 10; ++d)
        if (Whole(v * std::pow(10.0, d)))
            return d;
    return 10;
}

QString Fixed(double v, int decimals)
{
    return FormatFixed(v, decimals);
}

} // namespace

// Tries 8 down to 4 intervals and keeps the steps that have a round mantissa and a short enough
// end label. For M = 1.2 it gives "8 x 0.15", "6 x 0.2" and "4 x 0.3"; 7 and 5 intervals fail
// because 0.1714... and 0.24 are not accepted steps. An empty list means that M is not positive,
// is refused by InRange or has no tidy division.
QStringList NiceAxisLayouts(double M, const std::function<bool(double)>& InRange)
{
    QStringList out;
    // Removes floating-point residue from computed candidates, so that the comparisons with 2, 5,
    // 7.5, 20, 50 and 75 below hold exactly.
    M = std::round(M * 1e7) / 1e7;
    if (std::fabs(M - 2) < 1e-10)
        M = 2;
    if (std::fabs(M - 20) < 1e-10)
        M = 20;
    if (!(M > 0) || (InRange && !InRange(M)))
        return out;
    // Decimals used to print the step: first normally, second for steps with mantissa 1.25, where
    // -1 means no special case.
    int first = 0, second = -1;
    if (M <= 2) {
        int p = 0;
        for (int d = 1; d <= 10 && p == 0; ++d)
            if (static_cast<long long>(std::floor(M * std::pow(10.0, d) + 1e-9)) % 10 != 0)
                p = d;
        // p is the position of the first nonzero decimal of M, and two more digits are enough for
        // a step such as 0.5 / 4 = 0.125, where p = 1 gives 3 decimals. M = 2 has no such digit
        // and gets 2.
        first = std::max(2, p + 2);
    } else if (M <= 20) {
        if (!Whole(M * 10))
            return out;
        first = 1;
        // 5 / 4 and 7.5 / 6 both give 1.25, which one decimal would round to a wrong step.
        if (M == 5 || M == 7.5)
            second = 2;
    } else {
        if (!Whole(M))
            return out;
        first = 0;
        if (M == 50 || M == 75)
            second = 1;
    }
    for (int n = 8; n >= 4; --n) {
        const double s = M / n;
        // The small addition keeps an exact power of ten from dropping a decade when its logarithm
        // comes out slightly low.
        const int e = static_cast<int>(std::floor(std::log10(s) + 1e-12));
        const double g = s / std::pow(10.0, e);
        if (!Whole(g * 1e4))
            continue;
        bool ok;
        // Larger mantissas are accepted only with fewer intervals: 7 up to 7 intervals, 8 up to 6
        // and 9 up to 5.
        if (Whole(g)) {
            const int gi = static_cast<int>(std::lround(g));
            ok = gi < 7 || (gi == 7 && n < 8) || (gi == 8 && n < 7) || (gi == 9 && n < 6);
        } else {
            const double gr = std::round(g * 1e4) / 1e4;
            ok = (gr == 1.25 && n < 8) || gr == 1.5 || (gr == 1.6 && n < 7) || (gr == 1.8 && n < 6)
                || gr == 2.5;
        }
        if (!ok)
            continue;
        const bool quarter = std::fabs(g - 1.25) < 1e-9 && second >= 0;
        const QString step = TrimTrailingZeros(Fixed(s, quarter ? second : first));
        const qsizetype dot = step.indexOf(QRegularExpression(QStringLiteral("[.,]")));
        const int stepDecimals = dot < 0 ? 0 : static_cast<int>(step.size() - dot - 1);
        // The end label carries as many decimals as the step, since all tick labels share one
        // format; its length then limits the number of intervals.
        const QString max = Fixed(M, std::max(stepDecimals, DecimalsOf(M)));
        const qsizetype len = max.size();
        if ((len > 7 && n > 4) || (len == 7 && n > 5) || (len == 6 && n >= 7))
            continue;
        out << QString::number(n) + QStringLiteral(" x ") + step;
    }
    return out;
}

// Splits the step into an integer mantissa and a power of ten. "8 x 0.15" becomes TickI 15 and
// TickS -2 with 2 decimals, and "5 x 20" becomes 2 and 1 with none. Text that does not split into
// two parts returns the default layout.
RegAxisLayout LayoutFromItem(const QString& Item)
{
    RegAxisLayout L;
    const QStringList parts = Item.split(QStringLiteral(" x "));
    if (parts.size() != 2)
        return L;
    L.NTick = parts[0].toInt();
    const double s = StrToFloat(parts[1]);
    int power = 0;
    double mant = s;
    while (!Whole(mant) && power > -12) {
        mant *= 10;
        --power;
    }
    long long m = std::llround(mant);
    while (m != 0 && m % 10 == 0) {
        m /= 10;
        ++power;
    }
    L.TickI = static_cast<int>(m);
    L.TickS = power;
    L.NDec = std::max(0, -power);
    L.MTicks = MinorTickCount(L.TickI, L.NTick);
    L.NumD = static_cast<int>(FormatFixed(L.NTick * s, L.NDec).size());
    return L;
}

// A result within rounding error of 1e-4 becomes exactly that constant, which is also the floor
// ZoomLowestMax returns.
double ZoomAutoMax(int Axis)
{
    const double v = LayoutEnd(AxisLayoutOf(AxisStore[0], Axis));
    return std::fabs(v - 1e-4) < 1e-14 ? 1e-4 : v;
}

double ZoomCurrentMax(RegressionWindowState& S, int Axis)
{
    const bool manual = Axis == 1 ? S.RegXManual() : S.RegYManual();
    return LayoutEnd(AxisLayoutOf(manual ? S.RegManualAxes : AxisStore[0], Axis));
}

// The limit lies 1% above the largest axis intercept of the available fits, so those intercepts
// stay visible, and is capped at the automatic maximum. One falling line returns the automatic
// maximum itself, which makes ExtendAxis and ShrinkAxis refuse to act. Level lines are skipped
// because the intercept formula divides by the slope.
double ZoomLowestMax(int Axis)
{
    const TQELRegressionParams& R = RegParams;
    const double autoMax = ZoomAutoMax(Axis);
    struct Fit {
        bool available;
        double slope, intercept;
        bool yOnX;
    };
    const Fit fits[] = { { RegSlopeAvailable(R.Slopeyx), R.Slopeyx, R.Interceptyx, true },
        { RegSlopeAvailable(R.Slopexy), R.Slopexy, R.Interceptxy, false },
        { R.WYJ != 0 && RegSlopeAvailable(R.WYSlope), R.WYSlope, R.WYIntercept, true },
        { R.WXJ != 0 && RegSlopeAvailable(R.WXSlope), R.WXSlope, R.WXIntercept, false },
        { R.WYJ != 0 && R.WXJ != 0 && RegSlopeAvailable(R.WXYSlope), R.WXYSlope, R.WXYIntercept, true } };
    bool any = false;
    double c = -1e300;
    for (const Fit& f : fits) {
        if (!f.available)
            continue;
        if (f.slope < 0)
            return autoMax;
        if (f.slope == 0)
            continue;
        // X axis: where the line meets Y = 0; Y axis: where it meets X = 0.
        const bool direct = (Axis == 1) == f.yOnX;
        // For a Y on X line with slope 0.5 and intercept -1, the X axis gets 2 and the Y axis gets
        // -1. An X on Y line swaps the two cases.
        const double v = direct ? -f.intercept / f.slope : f.intercept;
        c = std::max(c, v);
        any = true;
    }
    if (!any)
        c = Axis == 1 ? EstimationSets.UMin : VMin;
    if (c < 1e-4)
        return 1e-4;
    return std::min(autoMax, 1.01 * c);
}

namespace {

bool EqualAxes(RegressionWindowState& S)
{
    return AxisStore[0].Flag && std::fabs(ZoomCurrentMax(S, 1) - ZoomCurrentMax(S, 2)) < 1e-10;
}

// With equal axes a candidate must suit both, as SetAxis will apply it to both; 3 - Axis is the
// other axis. The slack of 1e-12 admits values that sit on a limit.
std::function<bool(double)> RangeCheck(int Axis, bool equal)
{
    return [Axis, equal](double M) {
        const auto within
            = [M](int a) { return M >= ZoomLowestMax(a) - 1e-12 && M <= ZoomAutoMax(a) + 1e-12; };
        return within(Axis) && (!equal || within(3 - Axis));
    };
}

void SetAxis(RegressionWindowState& S, int Axis, const RegAxisLayout& L, bool equal)
{
    SetAxisLayout(S.RegManualAxes, Axis, L);
    (Axis == 1 ? S.RegXManual() : S.RegYManual()) = true;
    if (equal) {
        SetAxisLayout(S.RegManualAxes, 3 - Axis, L);
        (Axis == 1 ? S.RegYManual() : S.RegXManual()) = true;
    }
}

// Drops the placed label, table and line label positions, which belonged to the old scale, and
// recounts the sets inside the new range. With no set in range the symbol size stays as it was.
void AfterZoom(RegressionWindowState& S)
{
    S.LabelX(1) = S.LabelY(1) = S.TableX(1) = S.TableY(1) = RegUnplaced;
    for (int i = 1; i <= std::min(S.RegNumLines(), 5); ++i)
        S.RegIDX(i) = S.RegIDY(i) = RegUnplaced;
    const double xm = ZoomCurrentMax(S, 1), ym = ZoomCurrentMax(S, 2);
    const TEstimationSets& e = EstimationSets;
    int count = 0;
    for (int i = 1; i <= e.NSets && i < static_cast<int>(e.SetMeans.size()); ++i)
        if (e.SetMeans[i] <= xm && e.SetVars[i] <= ym)
            ++count;
    S.RegPointsInRange() = count;
    if (count > 0)
        S.RegDataSize() = SymbolSizeForCount(count);
}

// The first candidate from M in Direction with a layout; Last is the last one tried.
bool StepToNice(
    double M, int Direction, const std::function<bool(double)>& InRange, double& Found, double& Last)
{
    // The search step is a tenth of the decade of M, for example 0.1 for 1 to 10 and 1 for 10 to
    // 100, with 1e5 and 1e-5 as the extremes.
    const double d = M >= 1e6 ? 5
        : M >= 1e5            ? 4
        : M >= 1e4            ? 3
        : M >= 1000           ? 2
        : M >= 100            ? 1
        : M >= 10             ? 0
        : M >= 1              ? -1
        : M >= 0.1            ? -2
        : M >= 0.01           ? -3
        : M >= 0.001          ? -4
                              : -5;
    const double e = std::pow(10.0, d);
    // Going up, this rounds to the next multiple of e but keeps M when it already is one: 3.14
    // gives 3.2 and 3.1 stays 3.1.
    double c = std::trunc((M + Direction * 0.999999999999 * e) / e) * e;
    Last = c;
    for (int i = 0; i < 101 && c > 0; ++i) {
        Last = c;
        if (!NiceAxisLayouts(c, InRange).isEmpty()) {
            Found = c;
            return true;
        }
        c += Direction * e;
    }
    return false;
}

} // namespace

bool ExtendAxis(RegressionWindowState& S, int Axis, double Fraction)
{
    const double current = ZoomCurrentMax(S, Axis), autoMax = ZoomAutoMax(Axis), low = ZoomLowestMax(Axis);
    if (autoMax < current || std::fabs(current - autoMax) < 1e-9 || std::fabs(autoMax - low) < 1e-9)
        return false;
    const bool equal = EqualAxes(S);
    const auto check = RangeCheck(Axis, equal);
    // Fraction applies to the room left, not to the axis: from 10 with an automatic maximum of 20,
    // a stroke of 0.5 proposes 15.
    const double proposed = std::min(autoMax, current + Fraction * (autoMax - current));
    double found = 0, last = 0;
    if (StepToNice(proposed, 1, check, found, last)) {
        // first() relies on StepToNice having just found a nonempty list for this value and check;
        // it picks the layout with most intervals.
        SetAxis(S, Axis, LayoutFromItem(NiceAxisLayouts(found, check).first()), equal);
        AfterZoom(S);
        return true;
    }
    // The search ran up to the automatic maximum without a tidy value, so the automatic layout
    // itself is taken over.
    if ((last >= autoMax || std::fabs(last - autoMax) < 1e-9) && std::fabs(autoMax - current) > 1e-9) {
        SetAxis(S, Axis, AxisLayoutOf(AxisStore[0], Axis), equal);
        AfterZoom(S);
        return true;
    }
    return false;
}

bool ShrinkAxis(RegressionWindowState& S, int Axis, double Fraction)
{
    const double current = ZoomCurrentMax(S, Axis), autoMax = ZoomAutoMax(Axis), L = ZoomLowestMax(Axis);
    if (std::fabs(current - L) < 1e-9 || std::fabs(autoMax - L) < 1e-9)
        return false;
    const bool equal = EqualAxes(S);
    const auto check = RangeCheck(Axis, equal);
    // Manual axes can reach beyond the automatic maximum; the first shrink then only returns to
    // the automatic layout.
    if (current > autoMax) {
        if (NiceAxisLayouts(autoMax, check).isEmpty())
            return false;
        SetAxis(S, Axis, AxisLayoutOf(AxisStore[0], Axis), equal);
        AfterZoom(S);
        return true;
    }
    const bool manual = Axis == 1 ? S.RegXManual() : S.RegYManual();
    const RegAxisLayout in = AxisLayoutOf(manual ? S.RegManualAxes : AxisStore[0], Axis);
    const double interval = in.TickI * std::pow(10.0, in.TickS);
    // The second pass asks for a cut of two tick intervals, for when the first finds nothing or
    // ends at the current maximum.
    for (int i = 1; i <= 2; ++i) {
        const double N = current - i * interval;
        const double a = N > L ? current - N : 0;
        double least = 0;
        if (L > 0) {
            const double r = (current - L) / L;
            // Close to the lowest maximum, the cut is a sizeable share of what remains: from 10
            // with L = 8, r is 0.25 and the cut is at least 1; from 12, r is 0.5 and it is at
            // least 0.8.
            if (r <= 1)
                least = r <= 0.3 ? (current - L) / 2 : (current - L) / 5;
        }
        const double cut = std::max({ a, least, Fraction * (current - L) });
        const double proposed = std::max(current - cut, L);
        double found = 0, last = 0;
        if (StepToNice(proposed, -1, check, found, last) && std::fabs(found - current) > 1e-9) {
            SetAxis(S, Axis, LayoutFromItem(NiceAxisLayouts(found, check).first()), equal);
            AfterZoom(S);
            return true;
        }
    }
    return false;
}

// Moves through the layouts of the unchanged maximum, which run from most to fewest intervals. At
// 1.2, Step +1 leads from "8 x 0.15" to "6 x 0.2". AfterZoom is not needed because the range stays
// the same. If no item has the current interval count, the step starts from the first one.
bool StepIntervals(RegressionWindowState& S, int Axis, int Step)
{
    const double current = ZoomCurrentMax(S, Axis);
    const QStringList list = NiceAxisLayouts(current);
    if (list.size() < 2)
        return false;
    const bool manual = Axis == 1 ? S.RegXManual() : S.RegYManual();
    const int n = AxisLayoutOf(manual ? S.RegManualAxes : AxisStore[0], Axis).NTick;
    int at = 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].section(QLatin1Char(' '), 0, 0).toInt() == n)
            at = i;
    const int next = at + Step;
    if (next < 0 || next >= list.size())
        return false;
    const bool equal = EqualAxes(S);
    SetAxis(S, Axis, LayoutFromItem(list[next]), equal);
    return true;
}

} // namespace qel
