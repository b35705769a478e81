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
bool AcrossXAxis(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.minX && b.maxX < f.L + f.W && b.minY < f.B && f.B < b.maxY;
}
bool OverXAxisLine(const Box& b, const HistGestureFrame& f)
{
    return f.L < b.maxX && b.minX < f.L + f.W && b.minY < f.B && f.B < b.maxY;
}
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

int Share(int dy, int H, int range)
{
    return std::max(1, int(Round(double(dy) / H * range)));
}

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

void ResetLayout(THistPlotUnit& U, bool table)
{
    ResetLabelPositions(U.L);
    if (table)
        ResetTablePosition(U.L);
    U.NumPointers = 0;
}

int CountInItem(const QString& item)
{
    const qsizetype a = item.indexOf(QLatin1Char('(')), b = item.indexOf(QLatin1Char(')'));
    return a >= 0 && b > a ? item.mid(a + 1, b - a - 1).trimmed().toInt() : 0;
}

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
            HistNumIntervals = std::min(100, HistNumIntervals + Share(dy, H, 100 - HistNumIntervals));
        } else {
            if (HistNumIntervals <= 10)
                return Beep();
            HistNumIntervals = std::max(10, HistNumIntervals - Share(dy, H, HistNumIntervals - 10));
        }
        U.UserY = {};
        ResetLayout(U, true);
        return Redraw();
    }
    int p = int(Round(U.MaxRelFrequency * 100 + 0.1));
    if (up) {
        if (p >= 95)
            return Beep();
        p = std::min(95, p + Share(dy, H, 95 - p));
    } else {
        if (p <= 70)
            return Beep();
        p = std::max(70, p - Share(dy, H, p - 70));
    }
    U.MaxRelFrequency = p / 100.0;
    ResetLayout(U, false);
    return Redraw();
}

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
        const bool vf = s1 == 3 || s1 == 4 || s2 == 3 || s2 == 4;
        const double lo = HistXRangeMode == 3 && vf ? ValidMeanMin : HistSelMeans[1];
        const double hi = HistXRangeMode == 3 && vf
            ? ValidMeanMax
            : HistSelMeans[std::size_t(std::clamp(HistNumMeans, 1, 5))];
        GetErrorPlotRange(
            CurrentVF, ComparisonVF, code, lo, hi, HistBVCVRef(), HistUserCV1, HistUserCV2, ErrXMin, ErrXMax);
        scale = ScaleHistXAxis(ErrXMin, ErrXMax, HistXRangeMode != 1);
    }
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
    int k = 0;
    for (int i = 0; i < items.size(); ++i)
        if (PartitionIntervals(items[i]) == current) {
            k = i;
            break;
        }
    const int j = towardsMore ? k - 1 : k + 1;
    return j >= 0 && j < items.size() ? j : -1;
}

HistGestureReply XIntervals(bool more)
{
    const double s = HistXAxisStart(HistXScale), e = HistXAxisEnd(HistXScale);
    const QStringList items = XSpanPartitions(s, e);
    const int j = Neighbour(items, HistXScale[2], more);
    if (j < 0)
        return Beep();
    HistXScale = HistXAxisOfItem(items[j], s, false);
    HistXAxisSet = false;
    return Redraw();
}

struct CountTops {
    int A = 0, T = 0, C = 0;
    HistCountItem Raised;
};

CountTops TopsNow()
{
    const HistData& D = HistUnit().D;
    CountTops t;
    t.A = D.AutoYIntervals * D.AutoYStep;
    ScaleCountAxis(
        int(Round(D.AutoYIntervals * 1.4 * D.AutoYStep)), t.Raised.Intervals, t.Raised.Step, t.Raised.Minor);
    t.T = t.Raised.Intervals * t.Raised.Step;
    t.C = HistYScale[0] * HistYScale[1];
    return t;
}

QStringList CountCandidates(int c, const CountTops& t)
{
    return c < t.A || c > t.T ? QStringList {} : CountPartitions(c);
}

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

int SearchStep(int target)
{
    return target >= 1000000 ? 50000
        : target >= 100000   ? 5000
        : target >= 10000    ? 500
        : target >= 1000     ? 50
        : target >= 100      ? 5
                             : 1;
}

HistGestureReply CountTop(bool up, int dy, int H)
{
    if (!IsHistogramCode(HistDesignCodeRef()))
        return Beep();
    const CountTops t = TopsNow();
    int target = 0;
    if (up) {
        if (t.C >= t.T)
            return Beep();
        target = std::min(t.T, t.C + Share(dy, H, t.T - t.C));
    } else {
        if (t.A >= t.C)
            return Beep();
        target = std::max(t.A, t.C - Share(dy, H, t.C - t.A));
    }
    const int step = SearchStep(target);
    int last = target;
    for (int i = 0; i <= 20; ++i) {
        last = up ? target + i * step : target - i * step;
        const QStringList items = CountCandidates(last, t);
        if (!items.isEmpty()) {
            ApplyCount(HistCountAxisOfItem(items.front()), true);
            return Redraw();
        }
    }
    if (up) {
        if (last < t.T)
            return Beep();
        ApplyCount(t.Raised, true);
        return Redraw();
    }
    if (last > t.A)
        return Beep();
    const HistData& D = HistUnit().D;
    ApplyCount({ D.AutoYIntervals, D.AutoYStep, D.AutoYMinor }, true);
    return Redraw();
}

HistGestureReply YIntervals(bool more)
{
    if (!IsHistogramCode(HistDesignCodeRef()))
        return Beep();
    const CountTops t = TopsNow();
    const QStringList items = CountCandidates(t.C, t);
    const int j = Neighbour(items, HistYScale[0], more);
    if (j < 0)
        return Beep();
    ApplyCount(HistCountAxisOfItem(items[j]), false);
    return Redraw();
}

} // namespace

HistGestureReply HistGesture(const QString& Name, const GestureStroke& S, const HistGestureFrame& F)
{
    HistGestureReply none;
    if (!S.Tracking || S.MinX < 0 || S.MinY < 0 || S.MaxX > F.PictureWidth || S.MaxY > F.PictureHeight)
        return none;
    const Box b { S.MinX, S.MaxX, S.MinY, S.MaxY };
    const int dx = b.maxX - b.minX, dy = b.maxY - b.minY;
    if (Name.isEmpty()) {
        if (0 < dx && dx < 8 && 0 < dy && dy < 8)
            none.Popup = true;
        return none;
    }
    THistPlotUnit& U = HistUnit();
    const bool inPlot = InPlot(b, F);
    if (IsOneOf(Name, { "sgiDownRight", "sgiLeftUp", "sgiDownRightLong", "L1" })) {
        const bool plotToBelow
            = F.L < b.minX && b.maxX < F.L + F.W && F.B - F.H < b.minY && b.minY < F.B && b.maxY > F.B;
        const bool leftAcrossY = b.minX < F.L && F.L < b.maxX && b.maxX < F.L + F.W && b.minY > F.B - F.H;
        if (plotToBelow || leftAcrossY)
            return Beep();
    }
    if (IsOneOf(Name, { "sgiUpDown", "sgiDownUp" }) && OverXAxisLine(b, F)) {
        U.XMinorTicks = !U.XMinorTicks;
        return Redraw();
    }
    if (IsOneOf(Name, { "sgiLeftRight", "sgiRightLeft" }) && OverYAxisLine(b, F)) {
        if (HistYScale[3] == 0)
            return Beep();
        U.YMinorTicks = !U.YMinorTicks;
        return Redraw();
    }
    if (inPlot
        && IsOneOf(Name,
            { "ForwardCI", "BackwardCI", "sgiSquare", "sgiCircle", "sgiDoubleCircle", "Oval1", "Oval2",
                "Rectangle1", "Rectangle2" }))
        return Beep();
    const bool up = Name == QLatin1String("sgiUp"), down = Name == QLatin1String("sgiDown");
    const bool right = Name == QLatin1String("sgiRight"), left = Name == QLatin1String("sgiLeft");
    if ((up || down) && inPlot)
        return BinsOrPeak(up, dy, F.H);
    if ((right || left) && inPlot) {
        HistGestureReply r;
        r.StepSet = right ? 1 : -1;
        return r;
    }
    if ((right || left) && InXBand(b, F))
        return RangeMode(right);
    const bool chevronRight = Name == QLatin1String("sgiChevronRight"),
               chevronLeft = Name == QLatin1String("sgiChevronLeft");
    if ((chevronRight || chevronLeft) && AcrossXAxis(b, F))
        return XIntervals(chevronRight);
    if ((up || down) && InYBand(b, F))
        return CountTop(up, dy, F.H);
    const bool chevronUp = Name == QLatin1String("sgiChevronUp"),
               chevronDown = Name == QLatin1String("sgiChevronDown");
    if ((chevronUp || chevronDown) && AcrossYAxis(b, F))
        return YIntervals(chevronUp);
    return none;
}

} // namespace qel
