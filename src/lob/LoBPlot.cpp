/*
 * Turns the LoB/LoD results into plot settings, then into a layout and shapes in device units.
 * InitLoBPlot replaces the whole unit for a new window. LayoutLoB then copies the axis in force
 * into U.G and derives lengths, scales and curve peaks from it. The functions for curves, lines,
 * rectangles, ticks and labels read U.G, so a layout for the same canvas must come before them. An
 * output drawing overwrites that same state, which is why it can be saved and put back.
 */
#include "lob/LoBPlot.h"

#include "graph/GraphAxes.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "settings/GraphTemplateText.h"

#include <algorithm>
#include <cmath>

namespace qel::lob {

namespace {

int R(double x)
{
    // NaN and infinities become 0, and the clamp keeps the value within the range of int, because
    // casting an out-of-range double is undefined.
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(Round(std::clamp(x, -1e8, 1e8)));
}

void ScaleInto(TAxisParams& A, double Min, double Max)
{
    // Values is one-based here. Slots 1 to 8 go out in the order that AssignAxesParams later
    // copies to indices 0 to 7 of LoBXAxis.
    ScaleSignedAxis(A.Values[1], A.Values[2], A.Values[3], Min, Max, A.Values[4], A.Values[5], A.Values[6],
        A.Values[7], A.Values[8]);
}

double AxisStart(const std::array<int, 8>& A)
{
    return A[0] * std::pow(10.0, A[1]);
}

double AxisEnd(const std::array<int, 8>& A)
{
    // Start plus number of intervals times step. For the default LoBYAxis {0, 0, 5, 2, -1, ...}
    // this is 0.1 * (5 * 2) + 0 = 1.
    return std::pow(10.0, A[4]) * (double(A[2]) * A[3]) + AxisStart(A);
}

int Intervals(const TLoBPlotUnit& U)
{
    // At least 1, because the callers divide pixel lengths by it.
    return std::max(1, U.G.LoBXAxis[2]);
}

QString TickValueText(double v, int width, int decimals)
{
    if (decimals != 0)
        return GraphTickText(v, width, decimals);
    return QString::number(static_cast<long long>(Round(v)));
}

} // namespace

TLoBPlotUnit& LoBPlotUnit()
{
    static TLoBPlotUnit unit;
    return unit;
}

QString LoBLimitLabel(const QString& Name, double Value)
{
    // A value that cannot be shown leaves the bare name. Otherwise "LoB = " takes 6 of the 15
    // characters, so at most 9 remain for the number.
    if (!std::isfinite(Value) || !LimitShowable(Value))
        return Name;
    return (Name + QStringLiteral(" = ") + MakeLimit(Value).trimmed()).left(15);
}

QChar LoBTemplateSeparator(const QString& DecSep, QChar System)
{
    if (DecSep == QLatin1String("S"))
        return System;
    return DecSep == QLatin1String("P") ? QLatin1Char('.') : QLatin1Char(',');
}

QChar LoBDrawingSeparator(const QString& DecSep, QChar System)
{
    if (System == QLatin1Char('.') && DecSep == QLatin1String("C"))
        return QLatin1Char(',');
    if (System == QLatin1Char(',') && DecSep == QLatin1String("P"))
        return QLatin1Char('.');
    return System;
}

void ResetLabelPos(TLoBPlotUnit& U)
{
    // The marker is replaced by a real position the next time PlaceLabels runs. The bound of 2
    // keeps the index inside LabelPair.
    for (int i = 1; i <= std::min(U.LoBNumLabels, 2); ++i)
        U.LoBLabelY[i] = AutoLabelPosition;
}

void InitLoBPlot(
    TLoBPlotUnit& U, const TLoBResults& Res, const QString& XLabel, const QString& DecSep, QChar System)
{
    // Everything the user had set in the unit is lost here, so this must stay ahead of all the
    // other assignments.
    U = TLoBPlotUnit {};
    U.R = Res;
    U.LoBLabelText = U.LoBLabelDefault = LoBLimitLabel(QStringLiteral("LoB"), Res.LoBValue);
    U.LoDLabelText = U.LoDLabelDefault = LoBLimitLabel(QStringLiteral("LoD"), Res.LoDValue);
    // The range must hold both curves, which DistributionCurve draws out to 3.5 SD, plus a margin
    // of 0.01 SD. A mean of 1 with an SD of 0.2 gives a lower end of 1 - 0.7 - 0.002 = 0.298.
    double lo = std::min({ 1e10, Res.LoBMean - 3.5 * Res.LoBSD0 - 0.01 * Res.LoBSD0,
        Res.LoDValue - 3.5 * Res.LoDSD - 0.01 * Res.LoDSD });
    double hi = std::max({ -1.0, Res.LoBMean + 3.5 * Res.LoBSD0 + 0.01 * Res.LoBSD0,
        Res.LoDValue + 3.5 * Res.LoDSD + 0.01 * Res.LoDSD });
    // LoBNumCI is 0 for no interval, 1 for the LoB interval alone and 2 for both, so the LoD
    // bounds may widen the range only when it is 2.
    if (Res.LoBNumCI > 0) {
        lo = std::min(lo, Res.LoBCI1 - 0.01 * std::fabs(Res.LoBValue - Res.LoBCI1));
        hi = std::max(hi, Res.LoBCI2 + 0.01 * std::fabs(Res.LoBValue - Res.LoBCI2));
    }
    if (Res.LoBNumCI == 2) {
        lo = std::min(lo, Res.LoDCI1 - 0.01 * std::fabs(Res.LoDValue - Res.LoDCI1));
        hi = std::max(hi, Res.LoDCI2 + 0.01 * std::fabs(Res.LoDValue - Res.LoDCI2));
    }
    U.LoBXLowest = lo;
    U.LoBXHighest = hi;
    U.LoBAxisAuto.Values[3] = -1;
    // With method 3 and a range wholly above zero the free axis stays unscaled. The zero origin
    // forced further down makes AssignAxesParams pick the zero-based axis instead, so a change to
    // one condition needs a look at the other.
    if (!(Res.LoBMethod == 3 && lo > 0))
        ScaleInto(U.LoBAxisAuto, lo, hi);
    U.LoBAxisManual = U.LoBAxisAuto;
    ScaleInto(U.LoBAxisZeroAuto, 1e-8, hi);
    U.LoBAxisZeroManual = U.LoBAxisZeroAuto;
    U.LoBCIOverlap = Res.LoBNumCI == 2 && Res.LoBCI2 >= Res.LoDCI1;
    if (Res.LoBMethod == 3 && lo >= 0) {
        U.LoBZeroOptional = false;
        U.LoBZeroOrigin = true;
    }
    if (Res.LoBNumCI == 0)
        U.LoBShowCI = false;
    U.LoBXLabel = XLabel;
    U.LoBDecSep = LoBTemplateSeparator(DecSep, System);
    ResetLabelPos(U);
}

void AssignAxesParams(TLoBPlotUnit& U)
{
    // Two settings choose among four stored layouts: zero origin or free, then manual or
    // automatic. Each origin has its own manual flag, so switching the origin does not lose a
    // manual layout.
    const TAxisParams& A = U.LoBZeroOrigin ? (U.LoBXManualZero ? U.LoBAxisZeroManual : U.LoBAxisZeroAuto)
                                           : (U.LoBXManual ? U.LoBAxisManual : U.LoBAxisAuto);
    // From here on indices 0 and 1 give the start, 2 the number of intervals, 3 and 4 the step, 5
    // the minor division, and 6 and 7 the width and decimals of the tick text.
    for (int i = 0; i < 8; ++i)
        U.G.LoBXAxis[std::size_t(i)] = A.Values[i + 1];
    U.LoBDrawnXAxis = A;
    U.G.LoBXMin = AxisStart(U.G.LoBXAxis);
    U.G.LoBXMax = AxisEnd(U.G.LoBXAxis);
    U.G.LoBYMin = AxisStart(U.LoBYAxis);
    U.G.LoBYMax = AxisEnd(U.LoBYAxis);
}

QString LoBXTickText(const TLoBPlotUnit& U, int i)
{
    const std::array<int, 8>& A = U.G.LoBXAxis;
    // With a zero origin the ticks are plain multiples of the step and the axis start is left out.
    double v = U.LoBZeroOrigin ? std::pow(10.0, A[4]) * (double(i) * A[3])
                               : A[0] * std::pow(10.0, A[1]) + std::pow(10.0, A[4]) * (double(i) * A[3]);
    // Adding start and step can leave a tiny remainder where the tick is zero, which would
    // otherwise be formatted as a number.
    if (std::fabs(v) < 1e-11)
        return QStringLiteral("0");
    return TickValueText(v, A[6], A[7]);
}

QString LoBYTickText(int i)
{
    return GraphTickText(0.2 * i, 3, 1);
}

bool LoBTitleShown(const TLoBPlotUnit& U)
{
    return U.LoBShowTitle && !U.LoBTitle.isEmpty();
}

void LayoutLoB(const GraphTextMeasure& M, const TGraphTemplate& T, TLoBPlotUnit& U, int PPI, int GWid,
    int XOffset, int YOffset)
{
    // Must come first: the margins measure tick texts taken from the axis ends and formats set
    // here.
    AssignAxesParams(U);
    LoBGeometry& G = U.G;
    // Dividing by 288, which is 4 * 72, treats LineWid as quarter points. At 96 PPI a LineWid of 2
    // gives 192 / 288 = 0, so the drawn widths are raised to 1 while the raw width stays 0.
    G.LoBAxisWidth = G.LoBCurveWidth = std::max(1, PPI * T.LineWid / 288);
    G.LoBRawLineWidth = PPI * T.LineWid / 288;
    const auto yLabel = [&U](double v) { return GraphTickText(v, U.LoBYAxis[6], U.LoBYAxis[7]); };
    const int widest = std::max(
        M.TextWidth(GraphFont::Tick, yLabel(G.LoBYMax)), M.TextWidth(GraphFont::Tick, yLabel(G.LoBYMin)));
    G.LeftMargin = M.TextHeight(GraphFont::Axis, T.ErrorYLabel)
        + M.TextWidth(GraphFont::Tick, QStringLiteral("5")) + widest + R(PPI * (T.MajorLen + 3) / 72.0)
        + G.LoBAxisWidth;
    const int B = M.TextWidth(GraphFont::Tick, GraphTickText(G.LoBXMax, G.LoBXAxis[6], G.LoBXAxis[7])) / 2;
    G.XLen = GWid - G.LeftMargin;
    G.XLenL = G.XLen / 20;
    // XLenL is the strip beyond the last major tick and must hold half of that tick's text. With
    // GWid 500, LeftMargin 60 and B 30, XLen 440 and XLenL 22 shrink to 432 and 21.
    if (G.XLenL < B) {
        G.XLen = GWid - G.LeftMargin - R((B - G.XLenL) * 1.05);
        G.XLenL = G.XLen / 20;
    }
    // XLenU is cut to a multiple of N so that major ticks fall on whole pixels at equal distances.
    // With a zero origin, XLen 432, XLenL 21 and N 5 give XLenU 410 and XLen 431. A free axis has
    // the strip on both sides, hence 2 * XLenL.
    const int N = Intervals(U);
    if (U.LoBZeroOrigin) {
        G.XLenU = std::max(0, (G.XLen - G.XLenL) / N * N);
        G.XLen = G.XLenL + G.XLenU;
    } else {
        G.XLenU = std::max(0, (G.XLen - 2 * G.XLenL) / N * N);
        G.XLen = 2 * G.XLenL + G.XLenU;
    }
    // A multiple of 5, so that each of the five Y intervals is a whole number of pixels. Aspect 75
    // with XLen 431 gives 323, cut to 320.
    G.YLen = std::max(0, T.Aspect * G.XLen / 100 / 5 * 5);
    G.TopBand = LoBTitleShown(U) ? 5 * M.TextHeight(GraphFont::Title, QStringLiteral("A")) / 2
                                 : M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 2;
    G.MajorTick = R(PPI * T.MajorLen / 72.0);
    G.MinorTick = R(PPI * T.MinorLen / 72.0);
    G.LoBGestureMargin = 5 * R(PPI * std::max(T.MajorLen, 5) / 72.0);
    G.XOrigin = XOffset + G.LeftMargin;
    const double range = G.LoBXMax - G.LoBXMin;
    // The value at the left end of the axis line. On a free axis that lies XLenL pixels before
    // LoBXMin.
    G.MinXValue = U.LoBZeroOrigin || G.XLenU <= 0 ? G.LoBXMin : G.LoBXMin - G.XLenL * range / G.XLenU;
    G.MinYValue = 0;
    G.YOrigin = YOffset + G.TopBand + G.YLen;
    G.XScal = range > 0 ? (G.XLenL <= 0 ? G.XLen : G.XLenU) / range : 1;
    G.YScal = G.LoBYMax > 0 ? G.YLen / G.LoBYMax : 1;
    MakePeaks(U);
}

int LoBGraphHeight(const GraphTextMeasure& M, const TGraphTemplate& T, TLoBPlotUnit& U, int PPI, int GWid)
{
    // This runs a full layout at offset (0, 0) and leaves it in U.G, so LayoutLoB must run again
    // with the real offsets before anything is drawn.
    LayoutLoB(M, T, U, PPI, GWid, 0, 0);
    return U.G.YLen + U.G.TopBand + R(PPI * (T.MajorLen + 1) / 72.0)
        + 13 * M.TextHeight(GraphFont::Axis, QStringLiteral("A")) / 10 + std::max(1, PPI * T.LineWid / 288)
        + 5 * M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4;
}

void MakePeaks(TLoBPlotUnit& U)
{
    LoBGeometry& G = U.G;
    const bool nonpara = U.R.LoBMethod == 3;
    // A Gaussian's peak is inversely proportional to its SD, so the narrower curve gets
    // LoBMaxRelFreq and the other follows in proportion. SDs of 0.2 and 0.25 with 0.85 give a
    // scale of 0.17 and peaks of 0.85 and 0.68.
    G.LoBPeakScale = U.LoBMaxRelFreq * (nonpara ? U.R.LoDSD : std::min(U.R.LoBSD0, U.R.LoDSD));
    // A peak of -1 stands for no blank curve, and DashedLineShown relies on its being below zero.
    G.LoBBlankPeak = nonpara || U.R.LoBSD0 <= 0 ? -1 : G.LoBPeakScale / U.R.LoBSD0;
    G.LoBLoDPeak = U.R.LoDSD > 0 ? G.LoBPeakScale / U.R.LoDSD : 0;
}

int LoBPixelX(const LoBGeometry& G, bool ZeroOrigin, double Value)
{
    return G.XOrigin + R((Value - G.LoBXMin) * G.XScal) + (ZeroOrigin ? 0 : G.XLenL);
}

std::vector<QPoint> DistributionCurve(const TLoBPlotUnit& U, int k)
{
    const LoBGeometry& G = U.G;
    if (k == 1 && U.R.LoBMethod == 3)
        return {};
    const double mean = k == 1 ? U.R.LoBMean : U.R.LoDValue;
    const double sd = k == 1 ? U.R.LoBSD0 : U.R.LoDSD;
    const double peak = k == 1 ? G.LoBBlankPeak : G.LoBLoDPeak;
    // Written as a negation so that a NaN is rejected too.
    if (!(sd > 0) || !std::isfinite(sd))
        return {};
    const double start = mean - 3.5 * sd;
    const auto f = [&](double x) { return peak / std::exp((x - mean) * (x - mean) / (2 * sd * sd)); };
    // At 3.5 SD the curve is still about 0.2% of its peak. Subtracting that height brings both
    // ends down to the axis instead of leaving a small step.
    const int b = R(f(start) * G.YScal);
    std::vector<QPoint> points;
    points.reserve(401);
    for (int i = 0; i <= 400; ++i) {
        const double x = start + i * 7 * sd / 400;
        int px = R((x - G.LoBXMin) * G.XScal) + (U.LoBZeroOrigin ? 0 : G.XLenL);
        // Points beyond the axis are held at its ends, so a curve reaching below a zero origin
        // runs up the left edge.
        px = std::clamp(px, 0, std::max(0, G.XLen));
        points.emplace_back(G.XOrigin + px, G.YOrigin - std::max(0, R(f(x) * G.YScal) - b));
    }
    return points;
}

QLine LimitLine(const TLoBPlotUnit& U, double Value)
{
    const LoBGeometry& G = U.G;
    const int raw = G.LoBRawLineWidth;
    const int c = std::max(raw + 1, R(1.45 * raw));
    const int x = LoBPixelX(G, U.LoBZeroOrigin, Value);
    const int bottom = G.YOrigin + raw - c;
    // Both limit lines rise 0.05 above the LoD peak. PlaceLabels uses the same 0.05 to set the
    // labels against the line tops.
    return QLine(x, bottom, x, bottom - R((G.LoBLoDPeak + 0.05) * G.YScal));
}

bool DashedLineShown(const TLoBPlotUnit& U)
{
    return U.LoBShowDist && U.G.LoBBlankPeak > 0 && (!U.LoBZeroOrigin || U.R.LoBMean > 0);
}

std::vector<std::pair<int, int>> DashedPieces(const TLoBPlotUnit& U)
{
    const LoBGeometry& G = U.G;
    if (!DashedLineShown(U))
        return {};
    const int H = R(G.LoBBlankPeak * G.YScal) - G.LoBRawLineWidth;
    int segments = 0, L = 0;
    SplitIntoDashes(H, segments, L);
    if (H <= 0 || L <= 0)
        return {};
    int n = H / L;
    // An odd number of pieces makes the line begin and end with a drawn one. H 100 and L 10 give n
    // 10, raised to 11 with L 9, and the 1 pixel left over lengthens the first piece to 10.
    if (n % 2 == 0) {
        n += 1;
        L = H / n;
    }
    if (L <= 0)
        return {};
    const int r = H - n * L;
    std::vector<std::pair<int, int>> drawn;
    int y = G.YOrigin;
    for (int i = 0; i < n; ++i) {
        const int len = i < r ? L + 1 : L;
        if (i % 2 == 0)
            drawn.emplace_back(y, y - len);
        y -= len;
    }
    return drawn;
}

QRect CIRect(const TLoBPlotUnit& U, int k)
{
    const LoBGeometry& G = U.G;
    const int top = G.YOrigin - R(G.LoBLoDPeak * G.YScal);
    // The left side stops at the axis. An interval lying wholly before it gets width 0, for which
    // CutLinesToBox returns no lines.
    const int left = std::max(G.XOrigin, LoBPixelX(G, U.LoBZeroOrigin, k == 1 ? U.R.LoBCI1 : U.R.LoDCI1));
    const int right = LoBPixelX(G, U.LoBZeroOrigin, k == 1 ? U.R.LoBCI2 : U.R.LoDCI2);
    return QRect(left, top, std::max(0, right - left), std::max(0, G.YOrigin - top));
}

std::vector<QLine> HatchLines(const TLoBPlotUnit& U, int S, int Phase)
{
    const LoBGeometry& G = U.G;
    S = std::max(1, S);
    std::vector<QLine> lines;
    // The range runs XLen past the bottom because a 45-degree line moves XLen pixels vertically
    // across the plot; a shorter range would leave a corner bare. The lines overshoot the plot and
    // need cutting.
    for (int y = G.YOrigin - G.YLen; y <= G.YOrigin + G.XLen; ++y) {
        // The remainder of a negative y is negative in C++, so S is added. With S 8, y = -3 gives
        // 5.
        if (((y % S) + S) % S != Phase)
            continue;
        if (U.LoBCIStyle == 0)
            lines.emplace_back(G.XOrigin, y, G.XOrigin + G.XLen, y - G.XLen);
        else
            lines.emplace_back(G.XOrigin, y - G.XLen, G.XOrigin + G.XLen, y);
    }
    return lines;
}

std::vector<QLine> CutLinesToBox(const std::vector<QLine>& Lines, const QRect& Box)
{
    std::vector<QLine> cut;
    if (Box.isEmpty())
        return cut;
    const double lo[2] = { double(Box.left()), double(Box.top()) };
    const double hi[2] = { double(Box.right()), double(Box.bottom()) };
    for (const QLine& l : Lines) {
        const double p0[2] = { double(l.x1()), double(l.y1()) };
        const double d[2] = { double(l.x2() - l.x1()), double(l.y2() - l.y1()) };
        // Each line is a start point plus t times its direction, and each axis narrows the span t0
        // to t1 that lies inside. From (0,100) to (100,0) with x limited to 20..40, t runs from
        // 0.2 to 0.4 and the cut is (20,80) to (40,60).
        double t0 = 0, t1 = 1;
        bool inside = true;
        for (int a = 0; a < 2 && inside; ++a) {
            // A line parallel to this axis's limits cannot be divided by its zero step; it is
            // either wholly within them or dropped.
            if (d[a] == 0) {
                inside = p0[a] >= lo[a] && p0[a] <= hi[a];
                continue;
            }
            double ta = (lo[a] - p0[a]) / d[a], tb = (hi[a] - p0[a]) / d[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            inside = t0 <= t1;
        }
        if (!inside)
            continue;
        // The lines run at 45 degrees from whole pixels, so the cut ends are whole pixels too.
        cut.emplace_back(int(std::lround(p0[0] + t0 * d[0])), int(std::lround(p0[1] + t0 * d[1])),
            int(std::lround(p0[0] + t1 * d[0])), int(std::lround(p0[1] + t1 * d[1])));
    }
    return cut;
}

std::vector<QLine> HatchLinesIn(const TLoBPlotUnit& U, int S, int Phase, const QRect& Box)
{
    return CutLinesToBox(HatchLines(U, S, Phase), Box);
}

std::vector<LoBTick> XMajorTicks(const TLoBPlotUnit& U)
{
    const LoBGeometry& G = U.G;
    const int N = Intervals(U);
    const int s = G.XLenU / N;
    std::vector<LoBTick> ticks;
    if (U.LoBZeroOrigin) {
        // The zero tick is added only while the distributions are hidden.
        if (!U.LoBShowDist)
            ticks.push_back({ G.XOrigin, QStringLiteral("0") });
        for (int i = 1; i <= N; ++i)
            ticks.push_back({ G.XOrigin + i * s, LoBXTickText(U, i) });
    } else {
        for (int i = 0; i <= N; ++i)
            ticks.push_back({ G.XOrigin + G.XLenL + i * s, LoBXTickText(U, i) });
    }
    return ticks;
}

std::vector<int> XMinorTicks(const TLoBPlotUnit& U)
{
    const LoBGeometry& G = U.G;
    const int minor = G.LoBXAxis[5];
    std::vector<int> xs;
    if (!U.LoBXMinorTicks || minor < 2)
        return xs;
    const int N = Intervals(U);
    const int s = G.XLenU / N;
    const double u = double(s) / minor;
    // A free axis starts one interval early to fill the strip left of the first major tick. With s
    // 80, minor 4 and XLenL 21, interval -1 gives -39, -19 and 1, and only 1 passes the test
    // below.
    for (int k = U.LoBZeroOrigin ? 0 : -1; k <= N; ++k)
        for (int j = 1; j <= minor - 1; ++j) {
            const int x = R(j * u) + k * s + (U.LoBZeroOrigin ? 0 : G.XLenL);
            if (x > 0 && x < G.XLen)
                xs.push_back(x);
        }
    return xs;
}

std::vector<int> YMinorTicks(const TLoBPlotUnit& U)
{
    const LoBGeometry& G = U.G;
    std::vector<int> ys;
    if (!U.LoBYMinorTicks)
        return ys;
    const int t = G.YLen / 5;
    const double v = t / 4.0;
    // Three ticks per fifth of the axis. YLen 320 gives t 64 and offsets of 16, 32 and 48 above
    // each major tick.
    for (int i = 0; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            ys.push_back(G.YOrigin - i * t - R(j * v));
    return ys;
}

double Fit8(double x)
{
    QString t = FitNumberToWidth(8, x).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : x;
}

std::array<QRect, 3> PlaceLabels(TLoBPlotUnit& U, const std::array<int, 3>& W, int H)
{
    LoBGeometry& G = U.G;
    std::array<QRect, 3> rects {};
    const int h = std::min(H, G.YLen);
    for (int i = 1; i <= 2; ++i) {
        const int w = std::min(W[std::size_t(i)], G.XLen);
        if (U.LoBZeroOrigin) {
            U.LoBLabelXMin[i] = 0;
            U.LoBLabelXMax[i] = (G.XLen - w) / G.XScal;
        } else {
            // Inverse of the pixel formula used for x below: this value lands on offset 0, and the
            // maximum puts the label's right edge on the axis end.
            U.LoBLabelXMin[i] = G.LoBXMin - G.XLenL / G.XScal;
            U.LoBLabelXMax[i] = (G.XLen - w - G.XLenL) / G.XScal + G.LoBXMin;
        }
        U.LoBLabelYMin[i] = 0;
        U.LoBLabelYMax[i] = (G.YLen - h) / G.YScal;
        U.LoBLabelXMin[i] = Fit8(U.LoBLabelXMin[i]);
        U.LoBLabelXMax[i] = Fit8(U.LoBLabelXMax[i]);
        U.LoBLabelYMax[i] = Fit8(U.LoBLabelYMax[i]);
        // Tests for the AutoLabelPosition marker of -1e200. Once replaced, the position is kept
        // for later drawings until ResetLabelPos sets the marker again.
        if (U.LoBLabelY[i] < -1e199) {
            if (i == 1) {
                U.LoBLabelX[1] = U.R.LoBValue - (W[1] / 2) / G.XScal;
                U.LoBLabelY[1] = G.LoBLoDPeak + 0.05;
            } else {
                U.LoBLabelX[2] = U.R.LoDValue + (G.XLenL / 4) / G.XScal;
                U.LoBLabelY[2] = G.LoBLoDPeak + 0.05 - (4 * h / 5) / G.YScal;
            }
            U.LoBLabelX[i] = Fit8(U.LoBLabelX[i]);
            U.LoBLabelY[i] = Fit8(U.LoBLabelY[i]);
        }
        // std::clamp needs its lower bound not above its upper one, and a label as wide as the
        // plot could break that after rounding. Only G.LabX and G.LabY are clamped, so the
        // position held in the settings survives a smaller canvas.
        const double xmin = U.LoBLabelXMin[i], xmax = std::max(xmin, U.LoBLabelXMax[i]);
        G.LabX[i] = std::clamp(U.LoBLabelX[i], xmin, xmax);
        G.LabY[i] = std::clamp(U.LoBLabelY[i], 0.0, std::max(0.0, U.LoBLabelYMax[i]));
        const int x = std::max(
            0, U.LoBZeroOrigin ? R(G.LabX[i] * G.XScal) : R((G.LabX[i] - G.LoBXMin) * G.XScal) + G.XLenL);
        const int y = R(G.LabY[i] * G.YScal);
        rects[std::size_t(i)]
            = QRect(QPoint(G.XOrigin + x, G.YOrigin - y - h), QPoint(G.XOrigin + x + w, G.YOrigin - y));
    }
    return rects;
}

LoBScreenLayout SaveScreenLayout(const TLoBPlotUnit& U)
{
    // Filled by position, so the order must match the members of LoBScreenLayout; the four limit
    // pairs have the same type and a swap would compile.
    return { U.G, U.LabelRects, U.LoBLabelX, U.LoBLabelY, U.LoBLabelXMin, U.LoBLabelXMax, U.LoBLabelYMin,
        U.LoBLabelYMax };
}

void RestoreScreenLayout(TLoBPlotUnit& U, const LoBScreenLayout& L)
{
    U.G = L.G;
    U.LabelRects = L.Rects;
    U.LoBLabelX = L.X;
    U.LoBLabelY = L.Y;
    U.LoBLabelXMin = L.XMin;
    U.LoBLabelXMax = L.XMax;
    U.LoBLabelYMin = L.YMin;
    U.LoBLabelYMax = L.YMax;
}

QString ConvertLabelSeparator(const QString& Text, QChar Old, QChar New)
{
    const qsizetype p = Text.indexOf(Old);
    // Only the first occurrence is examined and it needs a digit on both sides. "LoB = 1.5"
    // becomes "LoB = 1,5", but "approx. 1.5" stays as it is because its first point is followed by
    // a space.
    if (p < 1 || p >= Text.size() - 1)
        return Text;
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (!digit(Text[p - 1]) || !digit(Text[p + 1]))
        return Text;
    QString t = Text;
    t[p] = New;
    return t;
}

} // namespace qel::lob
