/*
 * Turns a stroke over a histogram picture into a change of the shared histogram state plus a reply
 * telling the window to beep, redraw, open a popup or step the set. Control runs in two stages: a
 * routing step works only from its arguments and maps the gesture name and the stroke's box to a
 * command, then a dispatcher carries that command out on HistUnit() and the Hist* globals. Axis
 * stepping is split the same way: the Stepped functions compute a new axis from values passed in
 * and return nothing for a beep, and thin wrappers store the result. The count-axis wrappers need
 * the automatic axis held in the unit's data, so that data must be computed before their gestures
 * arrive.
 */
#include "histograms/HistogramGestures.h"

#include "estimation/EstimationData.h"
#include "graphdialogs/TickPartitions.h"
#include "grid/SetSummaries.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramUnit.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

struct Box {
    int minX, maxX, minY, maxY;
};

// Y grows downwards, so the plot spans B - H (top) to B (bottom). The comparisons are strict: a
// box that merely touches an axis line is in neither the plot nor a band.
bool InPlot(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.minX && b.maxX < f.L + f.W && f.B - f.H < b.minY && b.maxY < f.B;
}
bool InXBand(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.minX && b.maxX < f.L + f.W && f.B < b.minY && b.maxY < f.B + f.AxisBand;
}
bool InYBand(const Box& b, const HistGestureFrame& f)
{
    return f.L - f.AxisBand < b.minX && b.maxX < f.L && f.B - f.H < b.minY && b.maxY < f.B;
}
// The whole box must lie within the plot's width, unlike OverXAxisLine, where a horizontal overlap
// is enough.
bool AcrossXAxis(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.minX && b.maxX < f.L + f.W && b.minY < f.B && f.B < b.maxY;
}
bool OverXAxisLine(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.maxX && b.minX < f.L + f.W && b.minY < f.B && f.B < b.maxY;
}
// The box must stay within the plot's height, while OverYAxisLine accepts one that sticks out
// above or below it.
bool AcrossYAxis(const Box& b, const HistGestureFrame& f)
{
    return b.minX < f.L && f.L < b.maxX && f.B - f.H < b.minY && b.maxY < f.B;
}
bool OverYAxisLine(const Box& b, const HistGestureFrame& f)
{
    return b.minX < f.L && f.L < b.maxX && b.minY < f.B && f.B - f.H < b.maxY;
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Each command returns this before it writes any state, so a beep leaves the histogram exactly as
// it was.
HistGestureReply Beep()
{
    HistGestureReply r;
    r.Beep = true;
    return r;
}

HistGestureReply Redraw()
{
    HistGestureReply r;
    r.Redraw = true;
    return r;
}

// Label positions and pointers are reset in either case; the table moves back only when table is
// true.
void ResetLayout(THistPlotUnit& U, bool table)
{
    ResetLabelPositions(U.L);
    if (table)
        ResetTablePosition(U.L);
    U.NumPointers = 0;
}

// An item ending in "(20) " gives 20. Missing brackets or text that is not a number give 0.
int CountInItem(const QString& item)
{
    const qsizetype a = item.indexOf(QLatin1Char('(')), b = item.indexOf(QLatin1Char(')'));
    return a >= 0 && b > a ? item.mid(a + 1, b - a - 1).trimmed().toInt() : 0;
}

// With HistCatMode 1 the stroke moves one item along AvailBinList whatever its height. Otherwise
// its height decides how much of the distance left to 100 or 10 is covered: from 20 intervals, an
// Up over half the plot adds half of 80 and gives 60.
HistGestureReply BinsOrPeak(bool up, int dy, int H)
{
    THistPlotUnit& U = HistUnit();
    const int code = HistDesignCodeRef();
    if (IsHistogramCode(code)) {
        if (HistCatMode == 1) {
            const int last = int(U.AvailBinList.size()) - 1;
            if (up ? HistBinIndex >= last : HistBinIndex <= 0)
                return Beep();
            HistBinIndex += up ? 1 : -1;
            HistNumBins = CountInItem(U.AvailBinList[HistBinIndex]);
        } else if (up) {
            if (HistNumIntervals >= 100)
                return Beep();
            HistNumIntervals = std::min(100, HistNumIntervals + GestureShare(dy, H, 100 - HistNumIntervals));
        } else {
            if (HistNumIntervals <= 10)
                return Beep();
            HistNumIntervals = std::max(10, HistNumIntervals - GestureShare(dy, H, HistNumIntervals - 10));
        }
        // Other bins give other class counts, so a count axis set by hand is dropped along with
        // the layout.
        U.UserY = {};
        ResetLayout(U, true);
        return Redraw();
    }
    // Curve plots step the relative peak height in whole percent between 70 and 95. From 0.90, a
    // Down over a quarter of the plot takes a quarter of the 20 percent left, giving 0.85.
    int p = int(Round(U.MaxRelFrequency * 100 + 0.1));
    if (up) {
        if (p >= 95)
            return Beep();
        p = std::min(95, p + GestureShare(dy, H, 95 - p));
    } else {
        if (p <= 70)
            return Beep();
        p = std::max(70, p - GestureShare(dy, H, p - 70));
    }
    U.MaxRelFrequency = p / 100.0;
    ResetLayout(U, false);
    return Redraw();
}

// Steps the range mode between 1 and 3. The mode and the radio to check change even when the
// resulting axis turns out the same.
HistGestureReply RangeMode(bool right)
{
    if (right ? HistXRangeMode >= 3 : HistXRangeMode <= 1)
        return Beep();
    HistXRangeMode += right ? 1 : -1;
    HistGestureReply reply;
    reply.RangeRadio = HistXRangeMode;
    HistXAxisSet = true;
    THistPlotUnit& U = HistUnit();
    const int code = HistDesignCodeRef();
    std::array<int, 8> scale {};
    if (IsHistogramCode(code)) {
        GetHistRange(U.HistSelSetList, HistXMin, HistXMax);
        scale = HistXAxisForMode(HistXRangeMode, HistXMin, HistXMax, HistAllMin, HistAllMax);
    } else {
        const int s1 = HistSource1(code), s2 = HistSource2(code);
        // Mode 3 spans ValidMeanMin to ValidMeanMax only if one of the two sources is 3 or 4;
        // otherwise the range runs from the first to the last selected mean. HistSelMeans is read
        // from index 1, and the clamp keeps the last index within 1..5.
        const bool vf = s1 == 3 || s1 == 4 || s2 == 3 || s2 == 4;
        const double lo = HistXRangeMode == 3 && vf ? ValidMeanMin : HistSelMeans[1];
        const double hi = HistXRangeMode == 3 && vf
            ? ValidMeanMax
            : HistSelMeans[std::size_t(std::clamp(HistNumMeans, 1, 5))];
        GetErrorPlotRange(
            CurrentVF, ComparisonVF, code, lo, hi, HistBVCVRef(), HistUserCV1, HistUserCV2, ErrXMin, ErrXMax);
        scale = ScaleHistXAxis(ErrXMin, ErrXMax, HistXRangeMode != 1);
    }
    // An unchanged axis needs no redraw, and returning here keeps the hand-set count axis, labels
    // and pointers.
    if (scale == HistXScale)
        return reply;
    HistXScale = scale;
    U.UserY = {};
    ResetLayout(U, true);
    reply.Redraw = true;
    return reply;
}

// The neighbour in a partition list of the item with Current intervals; -1 for none.
int Neighbour(const QStringList& items, int current, bool towardsMore)
{
    if (items.size() <= 1)
        return -1;
    // If no item has the current interval count, the search counts as standing on the first item:
    // more then gives -1 and fewer gives the second item.
    int k = 0;
    for (int i = 0; i < items.size(); ++i)
        if (PartitionIntervals(items[i]) == current) {
            k = i;
            break;
        }
    // The lists are taken to run from most to fewest intervals, so more means a lower index.
    const int j = towardsMore ? k - 1 : k + 1;
    return j >= 0 && j < items.size() ? j : -1;
}

// Unlike RangeMode, this clears HistXAxisSet and leaves the hand-set count axis, labels and
// pointers alone.
HistGestureReply XIntervals(bool more)
{
    const auto X = SteppedXPartition(HistXScale, more);
    if (!X)
        return Beep();
    HistXScale = *X;
    HistXAxisSet = false;
    return Redraw();
}

HistCountLimits LimitsNow()
{
    const HistData& D = HistUnit().D;
    return CountLimitsOf({ D.AutoYIntervals, D.AutoYStep, D.AutoYMinor }, HistYScale[0], HistYScale[1]);
}

// The axis is stored in step in three places: UserY, which GetHistFrequencies takes as the user's
// scale, HistYScale (slots 0, 1 and 3) as the axis in force, and YMaxCount as its top.
void ApplyCount(const HistCountItem& c, bool table)
{
    THistPlotUnit& U = HistUnit();
    U.UserY.On = true;
    U.UserY.Intervals = c.Intervals;
    U.UserY.Step = c.Step;
    U.UserY.Minor = c.Minor;
    HistYScale[0] = c.Intervals;
    HistYScale[1] = c.Step;
    HistYScale[3] = c.Minor;
    U.D.YMaxCount = c.Intervals * c.Step;
    if (table)
        ResetLayout(U, true);
}

HistGestureReply CountTop(bool up, int dy, int H)
{
    if (!IsHistogramCode(HistDesignCodeRef()))
        return Beep();
    const auto c = SteppedCountTop(up, dy, H, LimitsNow());
    if (!c)
        return Beep();
    ApplyCount(*c, true);
    return Redraw();
}

HistGestureReply YIntervals(bool more)
{
    if (!IsHistogramCode(HistDesignCodeRef()))
        return Beep();
    const auto c = SteppedCountPartition(more, LimitsNow());
    if (!c)
        return Beep();
    ApplyCount(*c, false);
    return Redraw();
}

// The stride grows with the target so that a search of at most 21 candidates covers a useful
// distance: 250 is searched in steps of 5, 2500 in steps of 50.
int SearchStep(int target)
{
    return target >= 1000000 ? 50000
        : target >= 100000   ? 5000
        : target >= 10000    ? 500
        : target >= 1000     ? 50
        : target >= 100      ? 5
                             : 1;
}

// Tops outside A..T offer no partitions; both limits themselves are allowed.
QStringList CountCandidates(int c, const HistCountLimits& t)
{
    return c < t.A || c > t.T ? QStringList {} : CountPartitions(c);
}

} // namespace

// H must be above 0, which holds for routed strokes because their box lies strictly between B - H
// and B. The minimum of 1 makes a short stroke count: 30 of 300 pixels over a range of 4 rounds to
// 0 and still moves by 1.
int GestureShare(int dy, int H, int Range)
{
    return std::max(1, int(Round(double(dy) / H * Range)));
}

// An automatic axis of 5 intervals of 10 has A = 50 and asks ScaleCountAxis for 70. T is the top
// of the axis that comes back, so it need not be exactly 70.
HistCountLimits CountLimitsOf(const HistCountItem& Auto, int Intervals, int Step)
{
    HistCountLimits t;
    t.Auto = Auto;
    t.A = Auto.Intervals * Auto.Step;
    ScaleCountAxis(
        int(Round(Auto.Intervals * 1.4 * Auto.Step)), t.Raised.Intervals, t.Raised.Step, t.Raised.Minor);
    t.T = t.Raised.Intervals * t.Raised.Step;
    t.C = Intervals * Step;
    t.Intervals = Intervals;
    return t;
}

// With A = C = 50 and T = 70, an Up over half the plot aims at 60, then tries 60, 61, 62 and so on
// until a top has a partition. The search runs in the stroke's direction, so it never falls back
// towards C.
std::optional<HistCountItem> SteppedCountTop(bool up, int dy, int H, const HistCountLimits& t)
{
    int target = 0;
    if (up) {
        if (t.C >= t.T)
            return std::nullopt;
        target = std::min(t.T, t.C + GestureShare(dy, H, t.T - t.C));
    } else {
        if (t.A >= t.C)
            return std::nullopt;
        target = std::max(t.A, t.C - GestureShare(dy, H, t.C - t.A));
    }
    const int step = SearchStep(target);
    int last = target;
    for (int i = 0; i <= 20; ++i) {
        last = up ? target + i * step : target - i * step;
        const QStringList items = CountCandidates(last, t);
        if (!items.isEmpty())
            return HistCountAxisOfItem(items.front());
    }
    // When no candidate had a partition, a search that reached or passed the limit settles on the
    // limit's own axis; one that stopped short of it beeps.
    if (up)
        return last < t.T ? std::nullopt : std::optional<HistCountItem>(t.Raised);
    return last > t.A ? std::nullopt : std::optional<HistCountItem>(t.Auto);
}

// The top C stays and only its division changes. A top outside A..T yields an empty list and
// therefore a beep.
std::optional<HistCountItem> SteppedCountPartition(bool more, const HistCountLimits& t)
{
    const QStringList items = CountCandidates(t.C, t);
    const int j = Neighbour(items, t.Intervals, more);
    if (j < 0)
        return std::nullopt;
    return HistCountAxisOfItem(items[j]);
}

// Slot 2 of an X scale is compared as its interval count, and the new axis keeps the old start.
std::optional<std::array<int, 8>> SteppedXPartition(const std::array<int, 8>& X, bool more)
{
    const double s = HistXAxisStart(X), e = HistXAxisEnd(X);
    const QStringList items = XSpanPartitions(s, e);
    const int j = Neighbour(items, X[2], more);
    if (j < 0)
        return std::nullopt;
    return HistXAxisOfItem(items[j], s, false);
}

HistGestureRoute RouteHistGesture(const QString& Name, const GestureStroke& S, const HistGestureFrame& F)
{
    using C = HistGestureCommand;
    HistGestureRoute r;
    // Untracked strokes and those leaving the picture are ignored silently, without a beep.
    if (!S.Tracking || S.MinX < 0 || S.MinY < 0 || S.MaxX > F.PictureWidth || S.MaxY > F.PictureHeight)
        return r;
    const Box b { S.MinX, S.MaxX, S.MinY, S.MaxY };
    const int dx = b.maxX - b.minX, dy = b.maxY - b.minY;
    r.Height = dy;
    const auto route = [&r](C c, bool forward = false) {
        r.Command = c;
        r.Forward = forward;
        return r;
    };
    // A nameless stroke of 1 to 7 pixels in both directions opens the popup; one with no width or
    // no height does nothing.
    if (Name.isEmpty())
        return 0 < dx && dx < 8 && 0 < dy && dy < 8 ? route(C::Popup) : r;
    const bool inPlot = InPlot(b, F);
    // These shapes beep only when they run from the plot down past the X axis or cross the Y axis
    // from the left; elsewhere they match nothing below and end as None.
    if (IsOneOf(Name, { "sgiDownRight", "sgiLeftUp", "sgiDownRightLong", "L1" })) {
        const bool plotToBelow
            = F.L < b.minX && b.maxX < F.L + F.W && F.B - F.H < b.minY && b.minY < F.B && b.maxY > F.B;
        const bool leftAcrossY = b.minX < F.L && F.L < b.maxX && b.maxX < F.L + F.W && b.minY > F.B - F.H;
        if (plotToBelow || leftAcrossY)
            return route(C::Beep);
    }
    if (IsOneOf(Name, { "sgiUpDown", "sgiDownUp" }) && OverXAxisLine(b, F))
        return route(C::ToggleXMinor);
    if (IsOneOf(Name, { "sgiLeftRight", "sgiRightLeft" }) && OverYAxisLine(b, F))
        return route(C::ToggleYMinor);
    if (inPlot
        && IsOneOf(Name,
            { "ForwardCI", "BackwardCI", "sgiSquare", "sgiCircle", "sgiDoubleCircle", "Oval1", "Oval2",
                "Rectangle1", "Rectangle2" }))
        return route(C::Beep);
    // The plot and the two bands do not overlap, so a plain direction stroke fits at most one of
    // the tests that follow.
    const bool up = Name == QLatin1String("sgiUp"), down = Name == QLatin1String("sgiDown");
    const bool right = Name == QLatin1String("sgiRight"), left = Name == QLatin1String("sgiLeft");
    if ((up || down) && inPlot)
        return route(C::Bins, up);
    if ((right || left) && inPlot)
        return route(C::StepSet, right);
    if ((right || left) && InXBand(b, F))
        return route(C::XBand, right);
    const bool chevronRight = Name == QLatin1String("sgiChevronRight"),
               chevronLeft = Name == QLatin1String("sgiChevronLeft");
    if ((chevronRight || chevronLeft) && AcrossXAxis(b, F))
        return route(C::XIntervals, chevronRight);
    if ((up || down) && InYBand(b, F))
        return route(C::CountTop, up);
    const bool chevronUp = Name == QLatin1String("sgiChevronUp"),
               chevronDown = Name == QLatin1String("sgiChevronDown");
    if ((chevronUp || chevronDown) && AcrossYAxis(b, F))
        return route(C::YIntervals, chevronUp);
    return r;
}

// StepSet and Popup change nothing here and are left to the window through the reply; the other
// commands act on the state directly.
HistGestureReply HistGesture(const QString& Name, const GestureStroke& S, const HistGestureFrame& F)
{
    using C = HistGestureCommand;
    const HistGestureRoute route = RouteHistGesture(Name, S, F);
    HistGestureReply reply;
    THistPlotUnit& U = HistUnit();
    switch (route.Command) {
    case C::None:
        return reply;
    case C::Popup:
        reply.Popup = true;
        return reply;
    case C::Beep:
        return Beep();
    case C::ToggleXMinor:
        U.XMinorTicks = !U.XMinorTicks;
        return Redraw();
    // A minor value of 0 means the count axis has no minor ticks to switch, hence the beep.
    case C::ToggleYMinor:
        if (HistYScale[3] == 0)
            return Beep();
        U.YMinorTicks = !U.YMinorTicks;
        return Redraw();
    case C::Bins:
        return BinsOrPeak(route.Forward, route.Height, F.H);
    case C::StepSet:
        reply.StepSet = route.Forward ? 1 : -1;
        return reply;
    case C::XBand:
        return RangeMode(route.Forward);
    case C::XIntervals:
        return XIntervals(route.Forward);
    case C::CountTop:
        return CountTop(route.Forward, route.Height, F.H);
    case C::YIntervals:
        return YIntervals(route.Forward);
    }
    return reply;
}

} // namespace qel
