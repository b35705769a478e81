#include "analysis/AutoPreviewGeometry.h"

#include "numeric/CheckedMath.h"

#include <algorithm>
#include <cmath>

namespace qel {

bool PreviewXPowerLabels(int start, int decades)
{
    return ((start < -5 || start + decades > 5) && decades > 5) || decades > 6;
}

bool PreviewYPowerLabels(int start, int decades)
{
    return start < -4 || start + decades > 4;
}

namespace {

using AxisScaler = void (*)(int&, int&, int&, double, double, int&, int&, int&, int&, int&);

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
        a.XMax = a.X.NumTicks * a.X.TickIncr * std::pow(10.0, a.X.TickScale) + a.XMin;
        return;
    }
    a.X = Scale(ScaleLogAxis, r.UMinPositive, r.UMax);
    a.XMin = std::pow(10.0, a.X.MinScale);
    a.XMax = std::pow(10.0, a.X.MinScale + a.X.NumTicks);
    DecadeLabelFormat(a.X.MinScale + a.X.NumTicks, a.X.NumDigits, a.X.DecPlaces);
    a.XPowerLabels = PreviewXPowerLabels(a.X.MinScale, a.X.NumTicks);
}

void SetUpY(const PreviewAxisOptions& o, const PreviewRanges& r, PreviewAxes& a)
{
    const bool sd = o.GraphType == 2;
    const auto q = [sd](double v) { return sd ? std::sqrt(std::max(v, 0.0)) : v; };
    bool linear = o.LinearSD;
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
    const int nx = std::max(1, axes.X.NumTicks);
    const int ny = std::max(1, axes.Y.NumTicks);
    const bool noXGap = axes.X.MinValue < 1 && (UMin >= 0 || options.GraphType == 3);
    f.XAxisLen = availableWidth;
    if (noXGap) {
        f.XAxisLen = (f.XAxisLen / nx) * nx;
        f.XScaleLen = f.XAxisLen;
    } else {
        f.XGap = f.XAxisLen / 20;
        f.XScaleLen = ((f.XAxisLen - f.XGap) / nx) * nx;
        f.XAxisLen = f.XGap + f.XScaleLen;
    }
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
    const auto clean = [](double v) { return std::fabs(v) < 1e-13 ? 0.0 : v; };
    if (gap > 0 || A.MinValue != 0) {
        for (int i = 0; i <= n; ++i) {
            PreviewTick t;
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
    s.PPI = CheckedRound(s.GWid / 7.0);
    s.GHgt = graphHeight(s.PPI, s.GWid);
    const int room = H * 94 / 100;
    if (room < s.GHgt && s.GHgt > 0) {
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
    close(n - 1);
    return runs;
}

std::vector<HatchLine> PreviewHatchLines(
    int style, int spacing, int xOrigin, int yOrigin, int xAxisLen, int yAxisLen)
{
    std::vector<HatchLine> lines;
    spacing = std::max(spacing, 2);
    const int from = style == 0 ? yOrigin - yAxisLen : yOrigin - yAxisLen - xAxisLen;
    const int to = style == 0 ? yOrigin + xAxisLen : yOrigin;
    const int dy = style == 0 ? -xAxisLen : xAxisLen;
    for (int l = from; l <= to; ++l)
        if (l % spacing == 0)
            lines.push_back({ xOrigin, l, xOrigin + xAxisLen, l + dy });
    return lines;
}

} // namespace qel
