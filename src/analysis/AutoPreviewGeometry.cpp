/*
 * Turns data ranges and options into plain plot numbers, from axis limits through a pixel frame to
 * ticks, band runs, hatch lines and curve points. SetUpPreviewAxes scales both axes,
 * ReducePreviewXAxis may then shorten a log X axis, and LayoutPreviewFrame divides the pixels by
 * the resulting tick counts, so it belongs after both. SamplePreviewCurve takes the finished axes
 * and frame, gets its scales from PreviewScalesOf and adds points where the curve leaves the plot.
 * No state is kept between calls, and the variance function comes from the caller.
 */
#include "analysis/AutoPreviewGeometry.h"

#include "numeric/CheckedMath.h"

#include <algorithm>
#include <cmath>

namespace qel {

// Seven or more decades switch to powers wherever they lie; six do so only when the axis leaves
// 10^-5 to 10^5. Start -1 with 6 decades ends at 10^5 and stays plain, start 0 with 6 ends at 10^6
// and switches.
bool PreviewXPowerLabels(int start, int decades)
{
    return ((start < -5 || start + decades > 5) && decades > 5) || decades > 6;
}

// Only the ends count here, not the length: 10^0 to 10^4 stays plain, 10^0 to 10^5 switches.
bool PreviewYPowerLabels(int start, int decades)
{
    return start < -4 || start + decades > 4;
}

namespace {

using AxisScaler = void (*)(int&, int&, int&, double, double, int&, int&, int&, int&, int&);

// The scaler fills the description through its reference arguments. They are all int, so a swapped
// pair would still compile.
AxisDescription Scale(AxisScaler scaler, double lo, double hi)
{
    AxisDescription A;
    scaler(A.MinValue, A.MinScale, A.NumTicks, lo, hi, A.TickIncr, A.TickScale, A.MinorTicks, A.NumDigits,
        A.DecPlaces);
    return A;
}

void SetUpX(const PreviewAxisOptions& o, const PreviewRanges& r, PreviewAxes& a)
{
    if (o.LinearMean) {
        const double lo = (o.ZeroOrigin || r.UMin < 0) ? -1.0 : r.UMin;
        a.X = Scale(ScaleLinearAxis, lo, r.UMax);
        a.XMin = a.X.MinValue * std::pow(10.0, a.X.MinScale);
        // The tick span is added to XMin, which must therefore be set first.
        a.XMax = a.X.NumTicks * a.X.TickIncr * std::pow(10.0, a.X.TickScale) + a.XMin;
        return;
    }
    // The log axis starts from the smallest positive mean because UMin may be zero or negative and
    // then has no logarithm.
    a.X = Scale(ScaleLogAxis, r.UMinPositive, r.UMax);
    a.XMin = std::pow(10.0, a.X.MinScale);
    a.XMax = std::pow(10.0, a.X.MinScale + a.X.NumTicks);
    DecadeLabelFormat(a.X.MinScale + a.X.NumTicks, a.X.NumDigits, a.X.DecPlaces);
    a.XPowerLabels = PreviewXPowerLabels(a.X.MinScale, a.X.NumTicks);
}

void SetUpY(const PreviewAxisOptions& o, const PreviewRanges& r, PreviewAxes& a)
{
    const bool sd = o.GraphType == 2;
    // The ranges hold variances, so an SD axis needs their roots; the clamp keeps a negative
    // variance from becoming NaN.
    const auto q = [sd](double v) { return sd ? std::sqrt(std::max(v, 0.0)) : v; };
    bool linear = o.LinearSD;
    // The CV graph overrides LinearSD and runs linearly from 0 to CVMax whatever the variances
    // are. SamplePreviewCurve repeats this rule, and the two must agree or the curve is mapped on
    // the wrong kind of axis.
    if (o.GraphType == 3) {
        a.Y = Scale(CVAxisScale, 0, o.CVMax);
        linear = true;
    } else if (linear) {
        a.Y = Scale(ScaleAxisFromZero, q(r.VMin), q(r.VMax));
    } else {
        a.Y = Scale(ScaleLogAxisTrimmed, q(r.MinPredVar), q(r.VMax));
    }
    if (linear) {
        a.YMin = 0;
        a.YMax = a.Y.NumTicks * a.Y.TickIncr * std::pow(10.0, a.Y.TickScale);
    } else {
        a.YPowerLabels = PreviewYPowerLabels(a.Y.MinScale, a.Y.NumTicks);
        a.YMin = std::pow(10.0, a.Y.MinScale);
        a.YMax = std::pow(10.0, a.Y.MinScale + a.Y.NumTicks);
    }
}

} // namespace

PreviewAxes SetUpPreviewAxes(const PreviewAxisOptions& options, const PreviewRanges& ranges)
{
    PreviewAxes a;
    SetUpX(options, ranges, a);
    SetUpY(options, ranges, a);
    return a;
}

PreviewFrame LayoutPreviewFrame(
    const PreviewAxes& axes, const PreviewAxisOptions& options, double UMin, int availableWidth, int aspect)
{
    PreviewFrame f;
    // At least one tick is assumed so that the divisions below cannot be by zero.
    const int nx = std::max(1, axes.X.NumTicks);
    const int ny = std::max(1, axes.Y.NumTicks);
    const bool noXGap = axes.X.MinValue < 1 && (UMin >= 0 || options.GraphType == 3);
    f.XAxisLen = availableWidth;
    if (noXGap) {
        f.XAxisLen = (f.XAxisLen / nx) * nx;
        f.XScaleLen = f.XAxisLen;
    } else {
        f.XGap = f.XAxisLen / 20;
        // Rounding down to a multiple of the tick count gives each interval whole pixels. With
        // width 700 and 6 ticks the gap is 35, the scale 665 / 6 * 6 = 660 and the axis shrinks to
        // 695.
        f.XScaleLen = ((f.XAxisLen - f.XGap) / nx) * nx;
        f.XAxisLen = f.XGap + f.XScaleLen;
    }
    // The height follows the X length after its rounding, so this must come after the block above.
    f.YAxisLen = aspect * f.XAxisLen / 100;
    if (axes.Y.MinValue >= 1) {
        f.YGap = f.YAxisLen / 20;
        f.YScaleLen = ((f.YAxisLen - f.YGap) / ny) * ny;
        f.YAxisLen = f.YGap + f.YScaleLen;
    } else {
        f.YAxisLen = (f.YAxisLen / ny) * ny;
        f.YScaleLen = f.YAxisLen;
    }
    return f;
}

double PreviewXOffset(const PreviewAxes& axes, const PreviewFrame& frame, bool linearX, double u)
{
    // XMin lands at the end of the gap, not at the origin; without a gap the two coincide.
    if (linearX) {
        const int len = frame.XGap > 0 ? frame.XScaleLen : frame.XAxisLen;
        return frame.XGap + (u - axes.XMin) * len / (axes.XMax - axes.XMin);
    }
    return std::log10(u / axes.XMin) * frame.XScaleLen / std::log10(axes.XMax / axes.XMin) + frame.XGap;
}

double PreviewYHeight(const PreviewAxes& axes, const PreviewFrame& frame, bool linearY, double q)
{
    if (linearY)
        return q * frame.YAxisLen / axes.YMax;
    return std::log10(q / axes.YMin) * frame.YScaleLen / std::log10(axes.YMax / axes.YMin) + frame.YGap;
}

// Adds to the axis the overhang of the top label (larger for powers), the tick length converted
// from points at 72 per inch, a line of at least one pixel, and the room for the tick labels and
// the axis caption.
int PreviewGraphHeight(int yAxisLen, int h1, bool yPowerLabels, int hA, int ppi, int majorLen, int lineWid)
{
    const int top = yPowerLabels ? h1 * 3 / 4 : h1 / 2;
    return yAxisLen + top + CheckedRound(ppi * (majorLen + 1) / 72.0) + std::max(1, ppi * lineWid / 288)
        + h1 * 5 / 4 + hA * 13 / 10;
}

std::vector<PreviewTick> PreviewTicks(
    const AxisDescription& A, bool linear, double axisMin, int axisLen, int gap, int scaleLen)
{
    std::vector<PreviewTick> ticks;
    const int n = A.NumTicks;
    if (n < 1)
        return ticks;
    const double step = A.TickIncr * std::pow(10.0, A.TickScale);
    // Round-off such as -0.3 + 3 * 0.1 leaves about 5.6e-17, which would otherwise be labelled as
    // a tiny number instead of 0.
    const auto clean = [](double v) { return std::fabs(v) < 1e-13 ? 0.0 : v; };
    if (gap > 0 || A.MinValue != 0) {
        for (int i = 0; i <= n; ++i) {
            PreviewTick t;
            // The integer division is exact when scaleLen comes from LayoutPreviewFrame, which
            // made it a multiple of the tick count.
            t.Offset = gap + i * (scaleLen / n);
            t.Exponent = A.MinScale + i;
            t.Value = linear ? clean(axisMin + i * step) : std::pow(10.0, t.Exponent);
            ticks.push_back(t);
        }
    } else {
        for (int i = 1; i <= n; ++i)
            ticks.push_back({ i * (axisLen / n), clean(i * step), 0 });
    }
    return ticks;
}

PreviewPlotSize FitPreviewPlot(int W, int H, const std::function<int(int, int)>& graphHeight)
{
    PreviewPlotSize s;
    s.GWid = W * 94 / 100;
    // The plot counts as 7 inches wide, so the resolution, and whatever the callback sizes by it,
    // shrinks with the width.
    s.PPI = CheckedRound(s.GWid / 7.0);
    s.GHgt = graphHeight(s.PPI, s.GWid);
    const int room = H * 94 / 100;
    if (room < s.GHgt && s.GHgt > 0) {
        // Scales the width by the ratio of available to needed height, in 64 bits so that the
        // product cannot overflow. For W 1000, H 500 and a height of 700, 470 * 940 / 700 gives
        // width 631 and PPI 90; the height is then laid out anew for that size.
        s.GWid = static_cast<int>(static_cast<long long>(room) * s.GWid / s.GHgt);
        s.PPI = CheckedRound(s.GWid / 7.0);
        s.GHgt = graphHeight(s.PPI, s.GWid);
    }
    return s;
}

std::vector<BandRun> PreviewBandRuns(const std::vector<int>& lower, const std::vector<int>& upper)
{
    std::vector<BandRun> runs;
    const int n = static_cast<int>(std::min(lower.size(), upper.size()));
    int first = -1;
    // Ends the open run and forgets it; a run of one point is dropped. Differences at points 2, 3,
    // 4 and 6 give the single run 2 to 4.
    const auto close = [&](int last) {
        if (first >= 0 && last - first >= 1)
            runs.push_back({ first, last });
        first = -1;
    };
    for (int k = 0; k < n; ++k) {
        if (lower[k] != upper[k]) {
            if (first < 0)
                first = k;
        } else {
            close(k - 1);
        }
    }
    // A run that reaches the last point meets no equal pair, so it is closed here.
    close(n - 1);
    return runs;
}

std::vector<HatchLine> PreviewHatchLines(
    int style, int spacing, int xOrigin, int yOrigin, int xAxisLen, int yAxisLen)
{
    std::vector<HatchLine> lines;
    spacing = std::max(spacing, 2);
    // Start rows extend beyond the plot's height by its width, because a 45 degree line starting
    // outside the left edge can still cross the rectangle. Lines can therefore overrun the plot.
    const int from = style == 0 ? yOrigin - yAxisLen : yOrigin - yAxisLen - xAxisLen;
    const int to = style == 0 ? yOrigin + xAxisLen : yOrigin;
    const int dy = style == 0 ? -xAxisLen : xAxisLen;
    for (int l = from; l <= to; ++l)
        if (l % spacing == 0)
            lines.push_back({ xOrigin, l, xOrigin + xAxisLen, l + dy });
    return lines;
}

bool ReducePreviewDecades(int& start, int& decades, int cvTop, double UMin, double lowestCV,
    double turningPoint, const PreviewVariance& variance)
{
    // The negated comparison also rejects a NaN lowestCV. If the curve never gets below cvTop, no
    // decade is worth keeping over another.
    if (decades < 2 || !(lowestCV < cvTop))
        return false;
    const auto cvAt = [&variance](double x) { return 100 * std::sqrt(std::max(variance(x), 0.0)) / x; };
    const double t = turningPoint;
    const double turningCV = t > 0 ? cvAt(t) : 1e12;
    const double top = std::pow(10.0, start + decades);
    int level = 100;
    for (int d = decades - 1; d >= 0; --d) {
        const double lo = std::pow(10.0, start + d);
        // Tests slightly left of the decade's start, by a 21st of the log span up to the top. For
        // decades 10 to 1000 this is 10 * 10^(-2/21), about 8.03.
        double x = lo * std::pow(10.0, -std::log10(top / lo) / 21);
        if (x < UMin)
            x = UMin;
        if (!(x > 0))
            return false;
        if (cvAt(x) >= cvTop) {
            // Walking downwards, level keeps the highest decade from which all lower starts are
            // too high, but moves down to a decade where the curve dips below cvTop between its
            // ends. With start 0, cvTop 20 and CVs 8, 35, 90 at d = 2, 1, 0, level ends at 1,
            // giving start 1 and 2 decades.
            if (level == 100 || (x <= t && t <= 10 * lo && turningCV < cvTop))
                level = d;
        } else {
            // The curve is visible at this start, so the decades above it must stay and the search
            // begins again.
            level = 100;
        }
    }
    if (level >= 100 || level == 0)
        return false;
    start += level;
    decades -= level;
    return true;
}

bool ReducePreviewXAxis(PreviewAxes& axes, int cvTop, double UMin, double lowestCV, double turningPoint,
    const PreviewVariance& variance)
{
    int start = axes.X.MinScale, decades = axes.X.NumTicks;
    if (!ReducePreviewDecades(start, decades, cvTop, UMin, lowestCV, turningPoint, variance))
        return false;
    axes.X.MinScale = start;
    axes.X.NumTicks = decades;
    // XMax needs no update: start rises by as much as decades falls, so the upper end is
    // unchanged.
    axes.XMin = std::pow(10.0, start) * axes.X.MinValue;
    axes.XPowerLabels = PreviewXPowerLabels(start, decades);
    return true;
}

PreviewScales PreviewScalesOf(const PreviewAxes& a, const PreviewFrame& f, bool linearX, bool linearY)
{
    PreviewScales s;
    if (linearX) {
        s.XScale = (f.XGap > 0 ? f.XScaleLen : f.XAxisLen) / (a.XMax - a.XMin);
        // The value at the origin lies a gap's width below XMin but is held at zero, so sampling
        // on a linear axis does not begin at negative means.
        s.XLow = std::max(0.0, a.XMin - f.XGap / s.XScale);
    } else {
        const double span = std::log10(a.XMax / a.XMin);
        s.XScale = f.XScaleLen / span;
        // Continues the log scale backwards through the gap: from 10 to 1000 over 380 pixels with
        // a gap of 20, XLow is 10 * 10^(-20/380 * 2), about 7.85.
        s.XLow = a.XMin * std::pow(10.0, -double(f.XGap) / f.XScaleLen * span);
    }
    if (linearY) {
        s.YScale = f.YAxisLen / a.YMax;
        s.YLow = a.YMin;
    } else {
        const double span = std::log10(a.YMax / a.YMin);
        s.YScale = f.YScaleLen / span;
        s.YLow = a.YMin * std::pow(10.0, -double(f.YGap) / f.YScaleLen * span);
    }
    return s;
}

double PreviewQuantity(int graphType, double v, double u)
{
    v = std::max(v, 0.0);
    if (graphType == 2)
        return std::sqrt(v);
    if (graphType == 3)
        return u > 0 ? 100 * std::sqrt(v) / u : 0;
    return v;
}

namespace {

// The variance whose plotted quantity at u is q (the inverse of PreviewQuantity).
double VarianceOfQuantity(int graphType, double q, double u)
{
    if (graphType == 2)
        return q * q;
    if (graphType == 3)
        return (q * u / 100) * (q * u / 100);
    return q;
}

// Strict on both sides, so a point lying exactly on the edge needs no extra one.
bool Crosses(double h0, double h, double edge)
{
    return (h0 < edge && edge < h) || (h0 > edge && edge > h);
}

void InsertEdgePoints(std::vector<PreviewCurvePoint>& pts, const PreviewCurveInputs& in,
    const std::function<double(double)>& offsetToU, double yLow)
{
    const double top = in.Frame.YAxisLen;
    for (std::size_t k = 1; k < pts.size(); ++k) {
        const double h0 = pts[k - 1].H, h = pts[k].H;
        if (std::isnan(h0) || std::isnan(h))
            continue;
        double edge = 0;
        if (Crosses(h0, h, top))
            edge = top;
        else if (!Crosses(h0, h, 0))
            continue;
        if (pts.size() >= static_cast<std::size_t>(PreviewCurveCapacity))
            return;
        const double p0 = pts[k - 1].P, p = pts[k].P;
        PreviewCurvePoint e;
        // Interpolates linearly in pixels. From P 100, H 380 to P 102, H 420 with the top at 400,
        // the new point is at P 101. The strict crossing guarantees that h0 and h differ.
        e.P = p + (edge - h) * (p0 - p) / (h0 - h);
        e.H = edge;
        e.U = offsetToU(e.P);
        // The variance comes from the axis limit, not from the curve function, so it matches the
        // edge exactly.
        e.V = VarianceOfQuantity(in.Options.GraphType, edge == top ? in.Axes.YMax : yLow, e.U);
        pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(k), e);
        // Steps over the inserted point, so each original segment gets at most one.
        ++k;
    }
}

} // namespace

std::vector<PreviewCurvePoint> SamplePreviewCurve(
    const PreviewCurveInputs& in, const PreviewVariance& variance)
{
    std::vector<PreviewCurvePoint> pts;
    const PreviewAxes& a = in.Axes;
    const PreviewFrame& f = in.Frame;
    const bool linearX = in.Options.LinearMean;
    const bool linearY = in.Options.GraphType == 3 || in.Options.LinearSD;
    const bool cv = in.Options.GraphType == 3;
    const PreviewRanges& r = in.Ranges;
    if (f.XAxisLen < 1 || f.YAxisLen < 1 || !(a.XMax > a.XMin))
        return pts;
    const PreviewScales sc = PreviewScalesOf(a, f, linearX, linearY);
    const double lo = sc.XLow;
    if (r.UMin >= a.XMax || r.UMax <= lo)
        return pts;
    double start = r.UMin;
    // CV divides by the mean, so a curve whose means reach zero must start at the smallest
    // positive one.
    if (cv && in.MeansReachZero) {
        start = r.UMinPositive;
        if (!linearX)
            start = std::max(start, lo);
    } else {
        start = std::max(start, lo);
    }
    const double end = std::min(r.UMax, a.XMax);
    if (!(start > 0 || linearX) || !(start < end))
        return pts;
    const auto toOffset = [&](double u) {
        return linearX ? (u - a.XMin) * sc.XScale + f.XGap : std::log10(u / a.XMin) * sc.XScale + f.XGap;
    };
    const auto toU = [&](double p) {
        return linearX ? (p - f.XGap) / sc.XScale + a.XMin
                       : a.XMin * std::pow(10.0, (p - f.XGap) / sc.XScale);
    };
    const auto height = [&](double q) {
        if (linearY)
            return q * sc.YScale;
        // A log axis has no height for zero; NaN marks the point, and InsertEdgePoints skips the
        // segments touching it.
        return q > 0 ? std::log10(q / a.YMin) * sc.YScale + f.YGap : std::nan("");
    };
    // The full axis is worth 300 steps, so a curve over half of it gets 150 steps and 151 points.
    const double span = linearX ? (end - start) * 300 / (a.XMax - lo)
                                : std::log10(end / start) * 300 * sc.XScale / f.XAxisLen;
    if (!std::isfinite(span))
        return pts;
    const int n = span > 1000 ? 301 : std::min(301, CheckedRound(span) + 1);
    if (n < 2)
        return pts;
    const double p1 = toOffset(start), pn = toOffset(end);
    const double step = (pn - p1) / (n - 1);
    for (int k = 0; k < n; ++k) {
        PreviewCurvePoint pt;
        // Points are evenly spaced in pixels, not in means; the last is set directly so that
        // round-off cannot miss the end.
        pt.P = k == n - 1 ? pn : p1 + k * step;
        // Converting to pixels and back can stray just past the ends, where the variance should
        // not be evaluated.
        pt.U = std::clamp(toU(pt.P), start, end);
        pt.V = variance(pt.U);
        pt.H = height(PreviewQuantity(in.Options.GraphType, pt.V, pt.U));
        pts.push_back(pt);
    }
    InsertEdgePoints(pts, in, toU, sc.YLow);
    return pts;
}

} // namespace qel
