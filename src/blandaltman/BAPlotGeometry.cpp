/*
 * Turns the Bland-Altman statistics in B and the switches in S into pixel geometry, with nothing
 * painted. LayoutAt drives it: GetGraphHeight chooses the axes, measures margins and fits the
 * frame, then the frame is positioned and ComputeBAScales derives the scales and the visible
 * window. The curves, bands, symbols and hatching read that stored layout, so their results are
 * meaningful after a layout has run. Means and B.MinX..B.MaxX include Shift while the mean axis
 * does not, so the code adds or subtracts Shift each time it crosses between the two.
 */
#include "blandaltman/BAPlotGeometry.h"

#include "blandaltman/BAStatistics.h"

#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "templates/TemplatePreviewLayout.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// 301 points make 300 equal steps, which is why the sampling code divides by 300. The curve arrays
// hold 302 entries because index 0 is unused; raising this count needs both of those changed too.
constexpr int Samples = 301;

void LinearAxis(AxisDescription& A, double Min, double Max)
{
    ScaleLinearAxis(A.MinValue, A.MinScale, A.NumTicks, Min, Max, A.TickIncr, A.TickScale, A.MinorTicks,
        A.NumDigits, A.DecPlaces);
}

void SignedAxis(AxisDescription& A, double Min, double Max)
{
    AutoScaleSignedAxis(A.MinValue, A.MinScale, A.NumTicks, Min, Max, A.TickIncr, A.TickScale, A.MinorTicks,
        A.NumDigits, A.DecPlaces);
}

QString TickText(const AxisDescription& A, double v)
{
    if (A.DecPlaces == 0)
        return FloatToStr(v);
    // The padding is trimmed because Margins measures this text, and blanks would widen the
    // margin.
    return FormatFixedPadded(A.NumDigits, A.DecPlaces, v).trimmed();
}

bool Usable(double v)
{
    // Keeps an infinite or undefined limit, such as a percentage at mean zero, from spoiling an
    // axis range.
    return std::isfinite(v);
}

} // namespace

QString MakeValue(double SValue)
{
    const double a = std::fabs(SValue);
    const bool positive = SValue > 0;
    // N grows by one for each leading zero and by one more when the value is not positive, leaving
    // room for the minus sign: 0.05 uses 6, -0.05 uses 7.
    auto F = [&](int N) { return FormatToDecimalPosition(N, 2, SValue); };
    if (a >= 1000)
        return QString::number(Round(SValue));
    if (a >= 1)
        return F(positive ? 4 : 5);
    if (a >= 0.1)
        return F(positive ? 5 : 6);
    if (a >= 0.01)
        return F(positive ? 6 : 7);
    if (a >= 0.001)
        return F(positive ? 7 : 8);
    // Smaller values are written with an exponent. The absolute value is formatted so that a sign
    // cannot shift the six mantissa characters; the sign is put back at the end.
    const QString s = FormatScientific(a, 15);
    const int e = DecimalExponent(a);
    const double m = StrToFloat(s.left(6));
    // The rounded mantissa is multiplied out and formatted again so that a carry reaches the
    // exponent: 0.0009999 has mantissa 9.999, which rounds to 1000/100 = 10, giving 0.001 and
    // hence mantissa 1 with the exponent one higher.
    const double w = std::pow(10.0, e) * static_cast<double>(Round(100 * m)) / 100;
    const QString s2 = FormatScientific(w, 15);
    const QString text
        = FormatToDecimalPosition(4, 2, StrToFloat(s2.left(6))) + s2.mid(s2.indexOf(QLatin1Char('E')));
    return SValue < 0 ? QStringLiteral("-") + text : text;
}

BAShadingLayout BAShadingLayersFor(const std::array<std::array<bool, 4>, 4>& Overlap)
{
    // The class routine counts bands from 0, the overlap table from 1, hence the shift by one here
    // and again when the classes are stored.
    const auto c = BiolHatchClasses(3, [&](int i, int j) {
        return Overlap[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)];
    });
    BAShadingLayout L;
    for (int i = 1; i <= 3; ++i)
        L.Groups[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i - 1)];
    L.Layers = std::max({ L.Groups[1], L.Groups[2], L.Groups[3] });
    L.Spacing = L.Layers <= 2 ? 4 : 6;
    return L;
}

std::array<std::array<bool, 4>, 4> BandOverlaps(const std::array<QPolygon, 4>& Bands)
{
    // Starts all false and fills just the pairs with i < j; the mirrored entries and the diagonal
    // stay false even where bands overlap.
    std::array<std::array<bool, 4>, 4> o {};
    for (int i = 1; i <= 3; ++i)
        for (int j = i + 1; j <= 3; ++j)
            o[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                = QRegion(Bands[static_cast<std::size_t>(i)])
                      .intersects(QRegion(Bands[static_cast<std::size_t>(j)]));
    return o;
}

bool BAPlotGeometry::LinearMapping() const
{
    // A data shift forces the linear axis because unshifted means can then be zero or negative,
    // which a logarithm cannot take. BAXScale is pixels per unit under this mapping and pixels per
    // decade otherwise, so code using BAXScale has to branch on this same test.
    return S.BALinearX || S.BABlowup || Shift > 0;
}

double BAPlotGeometry::CurveStartMean() const
{
    return MinPositiveMean <= B.MaxX - Shift ? MinPositiveMean : B.MinX - Shift;
}

double BAPlotGeometry::PSD(double U) const
{
    // U is a shifted mean. The result acts as the predicted SD: normalised values are multiplied
    // by it to get back to raw differences, and PlottedValue divides by it to normalise.
    return BAPV(B, U);
}

double BAPlotGeometry::XOffsetOf(double u) const
{
    if (LinearMapping())
        return BAXGap + (u - BAXStart) * BAXScale;
    // With BAXStart 1, BAXGap 20 and 100 pixels per decade, a mean of 10 lies at offset 120 and
    // MeanAt(120) returns 10. A mean of zero or below has no offset here.
    return BAXGap + std::log10(u / BAXStart) * BAXScale;
}

double BAPlotGeometry::MeanAt(double x) const
{
    if (LinearMapping())
        return (x - BAXGap) / BAXScale + BAXStart;
    return BAXStart * std::pow(10.0, (x - BAXGap) / BAXScale);
}

void BAPlotGeometry::GetBTSD(int Index)
{
    SampleCurve(Index, false);
}

void BAPlotGeometry::GetBTPercentSD(int Index)
{
    SampleCurve(Index, true);
}

// Samples one back-transformed curve at equal pixel steps rather than equal mean steps, so it is
// equally smooth on a linear and a logarithmic axis. It overwrites the previous curve, so
// BTCurvePixels has to be called before the next index is sampled.
void BAPlotGeometry::SampleCurve(int Index, bool percent)
{
    BACurvePoints = Samples;
    double lo = CurveStartMean(), hi = B.MaxX - Shift;
    // The blow-up view shows part of the mean range, so all the samples are spent on the visible
    // part.
    if (S.BABlowup) {
        lo = std::max(lo, BAXVisibleMin);
        hi = std::min(hi, BAXEnd);
    }
    const double xa = XOffsetOf(lo), xb = XOffsetOf(hi);
    const double step = (xb - xa) / 300;
    // Index 1 is the upper limit, 2 the lower limit, anything else the bias.
    const double c = Index == 1 ? B.VMU : Index == 2 ? B.VML : B.VM;
    for (int i = 1; i <= Samples; ++i) {
        // The minimum stops rounding in the steps from carrying the last point past the end of the
        // curve.
        const double x = std::min(xa + (i - 1) * step, xb);
        BACurveX[i] = x;
        const double u = MeanAt(x);
        // The SD is taken at the shifted mean, but the percentage refers to the unshifted one:
        // with P = 2, c = 1.96 and u = 50 the raw value is 3.92 and the percentage 7.84.
        const double P = PSD(u + Shift);
        const double v = percent ? 100 * P * c / u : P * c;
        BACurveY[i] = BAYScale * (v - BAYStart);
    }
}

std::vector<QPoint> BAPlotGeometry::BTCurvePixels() const
{
    std::vector<QPoint> p;
    // BACurveX already contains the left gap, whereas BACurveY is measured from BAYStart without
    // the bottom gap, so BAYGap is subtracted for y alone.
    for (int i = 1; i <= BACurvePoints; ++i)
        p.emplace_back(BAPlotLeft + static_cast<int>(Round(BACurveX[i])),
            BAPlotBottom - BAYGap - static_cast<int>(Round(BACurveY[i])));
    return p;
}

// Half-width of the back-transformed bias P * VM, combining the relative errors of its two factors
// as a root of squares. With P = 2, VM = 0.5, DeltaMean = 0.1 and BACI = 0.8, r is 0.1 and q is
// 0.2, giving 1 * sqrt(0.05), about 0.224.
double BAPlotGeometry::BTMError(double U) const
{
    const double P = PSD(U);
    // The relative error q divides by VM, so a bias of practically zero uses the value the formula
    // tends to, where the SD's own error drops out.
    if (std::fabs(B.VM) < 1e-12)
        return P * B.DeltaMean;
    // BACI is taken as a half-width of the variance P * P; halving its relative size gives that of
    // the square root P.
    const double r = BACI(B, U) / (2 * P * P), q = B.DeltaMean / B.VM;
    return std::fabs(P * B.VM) * std::sqrt(r * r + q * q);
}

double BAPlotGeometry::BTLError(double U) const
{
    // The usual Bland-Altman approximation: the standard error of a limit is about sqrt(3) times
    // that of the bias.
    return std::sqrt(3.0) * BTMError(U);
}

double BAPlotGeometry::BTMPercentError(double U) const
{
    const double P = PSD(U), u = U - Shift;
    if (std::fabs(B.VM) < 1e-12)
        return 100 * std::fabs(P * B.DeltaMean / u);
    // A percentage also divides by the mean, so w adds a third relative error for u, namely VFT
    // times half the SD over u. The absolute value around the result keeps the half-width positive
    // when u is negative.
    const double r = BACI(B, U) / (2 * P * P), q = B.DeltaMean / B.VM, w = 0.5 * B.VFT * P / u;
    return std::fabs(100 * B.VM * P / u) * std::sqrt(r * r + q * q + w * w);
}

double BAPlotGeometry::BTLPercentError(double U) const
{
    return std::sqrt(3.0) * BTMPercentError(U);
}

// Sample i of 1..301 between lo and hi. The logarithmic form steps by equal ratios and needs lo
// above zero: from 1 to 100 the middle sample, i = 151, is 10, against 50.5 on the linear form.
double BAPlotGeometry::SampleMean(double lo, double hi, int i, bool linear) const
{
    if (linear)
        return std::min(lo + (i - 1) * (hi - lo) / 300, hi);
    return std::min(lo * std::pow(hi / lo, (i - 1) / 300.0), hi);
}

// Stretches YLo..YHi to take in both limits at the shifted mean U, including their confidence
// half-widths when these are shown. A result that is not finite leaves the range as it was.
void BAPlotGeometry::WidenByLimits(double U, double& YLo, double& YHi) const
{
    const double P = PSD(U), u = U - Shift;
    double hi = 0, lo = 0;
    if (S.BAPercentUnits) {
        const double e = S.BAShowCI ? BTLPercentError(U) : 0;
        hi = 100 * P * B.VMU / u + e;
        lo = 100 * P * B.VML / u - e;
    } else {
        const double e = S.BAShowCI ? BTLError(U) : 0;
        hi = P * B.VMU + e;
        lo = P * B.VML - e;
    }
    if (Usable(hi))
        YHi = std::max(YHi, hi);
    if (Usable(lo))
        YLo = std::min(YLo, lo);
}

void BAPlotGeometry::GetBULimits(double XLo, double XHi, double& YLo, double& YHi) const
{
    // The range starts inside out so that the first finite limit replaces both ends; it stays
    // inverted if no sample gives one.
    YHi = -1e200;
    YLo = 1e200;
    for (int i = 1; i <= Samples; ++i)
        WidenByLimits(SampleMean(XLo, XHi, i, true), YLo, YHi);
}

void BAPlotGeometry::GetBTLimits(double& YLo, double& YHi) const
{
    const bool linear = LinearMapping();
    // The start is a shifted mean, as WidenByLimits expects. A plain linear axis scans from the
    // smallest mean; the logarithmic and shifted cases start where the curves do, since equal
    // ratios cannot start from zero or below.
    const double lo = linear && Shift <= 0 ? B.MinX : CurveStartMean() + Shift;
    YHi = -1e200;
    YLo = 1e200;
    for (int i = 1; i <= Samples; ++i)
        WidenByLimits(SampleMean(lo, B.MaxX, i, linear), YLo, YHi);
}

// Counts the pairs inside the visible window, so the scales must be computed first; LayoutAt
// therefore calls it last.
void BAPlotGeometry::GetBUVisibleData()
{
    BABlowupCount = 0;
    for (int k = 1; k <= Pairs; ++k) {
        const double u = Means[k] - Shift, d = Diffs[k];
        if (BAXVisibleMin <= u && u <= BAXEnd && BAYVisibleMin <= d && d <= BAYVisibleMax)
            ++BABlowupCount;
    }
    // The symbol size follows the count just while BABlowupStarted is set; later layouts keep the
    // size. Fewer than six visible pairs get size 12.
    if (S.BABlowupStarted)
        BABlowupDataSize = BABlowupCount < 6 ? 12 : SymbolSizeForCount(BABlowupCount);
}

void BAPlotGeometry::ScaleMeanAxis()
{
    XPowerLabels = false;
    XAxis = {};
    // The shift is tested first and overrides the linear switch, because unshifted means may lie
    // on both sides of zero.
    if (Shift > 0) {
        SignedAxis(XAxis, B.MinX - Shift, B.MaxX - Shift);
    } else if (S.BALinearX) {
        LinearAxis(XAxis, S.BAZeroOrigin ? -1 : B.MinX, B.MaxX);
    } else {
        ScaleLogAxis(XAxis.MinValue, XAxis.MinScale, XAxis.NumTicks, MinPositiveMean, B.MaxX, XAxis.TickIncr,
            XAxis.TickScale, XAxis.MinorTicks, XAxis.NumDigits, XAxis.DecPlaces);
        // On the logarithmic axis MinScale is the exponent of the first decade and NumTicks the
        // number of decades: -1 and 3 span 0.1 to 100. Both ends are set here, so the linear
        // AxisStart and AxisTop below are skipped.
        const int e = XAxis.MinScale, n = XAxis.NumTicks;
        BAXStart = std::pow(10.0, e);
        BAXEnd = std::pow(10.0, e + n);
        DecadeLabelFormat(e + n, XAxis.NumDigits, XAxis.DecPlaces);
        // Labels become powers of ten for more than six decades, or for exactly six that reach
        // beyond 1e-5 or 1e5: 0.01 to 10000 keeps plain numbers, 1 to 1000000 does not.
        XPowerLabels = n > 6 || (n > 5 && (e < -5 || e + n > 5));
        return;
    }
    BAXStart = AxisStart(XAxis);
    BAXEnd = AxisTop(XAxis);
}

void BAPlotGeometry::ScaleDifferenceAxis()
{
    double lo = 0, hi = 0;
    // The back-transformed view is tested before the graph type, since its limits vary with the
    // mean and have to be scanned.
    if (S.BABackTransform) {
        GetBTLimits(lo, hi);
    } else if (S.BAGraphType == 2) {
        lo = S.BAShowCI ? B.MMMin : B.MMCIMin;
        hi = S.BAShowCI ? B.MMMax : B.MMCIMax;
    } else if (S.BAGraphType == 3) {
        lo = S.BAShowCI ? B.VMMin : B.VMCIMin;
        hi = S.BAShowCI ? B.VMMax : B.VMCIMax;
    } else {
        lo = S.BAShowCI ? B.RMMin : B.RMCIMin;
        hi = S.BAShowCI ? B.RMMax : B.RMCIMax;
    }
    YAxis = {};
    // The range is stretched to contain zero and to be at least 2e-8 wide, so limits of 0.5 to 3
    // are scaled from just below 0 to 3 and identical limits still give an axis.
    SignedAxis(YAxis, std::min(lo, -1e-8), std::max(hi, 1e-8));
    BAYStart = AxisStart(YAxis);
    BAYEnd = AxisTop(YAxis);
}

void BAPlotGeometry::ScaleBlowup()
{
    XPowerLabels = false;
    const double C = S.BAChosenMean;
    // New ranges are fitted just for a screen drawing that asks for it with a positive chosen
    // mean. Otherwise the ranges of the last refit are reused, so an export or print shows the
    // same section as the screen, provided a refit has run before.
    if (S.BAOnScreen && S.BARefitBlowup && C > 0) {
        // A change of units leaves the means as they are, so the mean axis is kept and the
        // difference axis alone is refitted.
        if (S.BAUnitsChanged) {
            XAxis = BAXAxisLayout;
        } else {
            XAxis = {};
            // The section reaches 25 per cent to each side of the chosen mean, cut to the data: a
            // chosen mean of 40 in data from 10 to 45 gives 30 to 45.
            LinearAxis(XAxis, std::max(B.MinX - Shift, 0.75 * C), std::min(B.MaxX - Shift, 1.25 * C));
        }
        BAXStart = AxisStart(XAxis);
        BAXEnd = AxisTop(XAxis);
        // The scan for the limits starts a twentieth of the axis length before the axis, about the
        // width of the left gap, so that curve parts drawn there fit vertically too. For an axis
        // from 30 to 50 it starts at 29. Without smaller positive means it starts at the smallest
        // one.
        const double bound
            = MinPositiveMean < BAXStart - 1e-13 ? BAXStart - (BAXEnd - BAXStart) / 20 : MinPositiveMean;
        double lo = 0, hi = 0;
        GetBULimits(bound + Shift, std::min(B.MaxX, BAXEnd + Shift), lo, hi);
        YAxis = {};
        SignedAxis(YAxis, std::min(lo, -1e-8), std::max(hi, 1e-8));
        BAXAxisLayout = XAxis;
        BAYAxisLayout = YAxis;
    } else {
        XAxis = BAXAxisLayout;
        YAxis = BAYAxisLayout;
    }
    BAXStart = AxisStart(XAxis);
    BAXEnd = AxisTop(XAxis);
    BAYStart = AxisStart(YAxis);
    BAYEnd = AxisTop(YAxis);
}

// Measures the room beside the frame for the longest labels and sets AxisPen. It reads the axis
// ends, so the axes must be scaled first.
int BAPlotGeometry::Margins(const GraphTextMeasure& M, int PPI)
{
    AxisPen = QuarterPointsToPixels(T.LineWid, PPI);
    const QString yLabel = S.BABackTransform || S.BAGraphType == 1 ? T.BAYRaw
        : S.BAGraphType == 2                                       ? T.BAYMean
                                                                   : T.BAYSD;
    LeftMargin = M.TextHeight(GraphFont::Axis, yLabel) + M.TextWidth(GraphFont::Tick, QStringLiteral("5"))
        + std::max(M.TextWidth(GraphFont::Tick, TickText(YAxis, BAYEnd)),
            M.TextWidth(GraphFont::Tick, TickText(YAxis, BAYStart)))
        + PointsToPixels(T.MajorLen + 3, PPI) + AxisPen;
    int last = 0;
    if (XPowerLabels)
        last = M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + M.TextWidth(GraphFont::TickExponent, QString::number(XAxis.MinScale + XAxis.NumTicks));
    else
        last = M.TextWidth(GraphFont::Tick, TickText(XAxis, BAXEnd));
    // The last tick label is centred on the end of the axis, so half of it sticks out.
    RightMargin = last / 2;
    // The limit labels stand to the right of the frame; the margin becomes the widest text needed
    // there, not a sum.
    if (S.BAShowLabels && !S.BABackTransform) {
        for (const QString& l : { T.BAMeanLabel, LabelWithDecimalSign(T.BAUpperLabel, DecimalSeparator()),
                 LabelWithDecimalSign(T.BALowerLabel, DecimalSeparator()) })
            RightMargin = std::max(RightMargin, M.TextWidth(GraphFont::Label, QStringLiteral(" ") + l));
        if (S.BAShowValues && S.BAGraphType < 3) {
            const bool raw = S.BAGraphType == 1;
            for (double v : { raw ? B.RM : B.MM, raw ? B.RMU : B.MMU, raw ? B.RML : B.MML })
                RightMargin = std::max(RightMargin, M.TextWidth(GraphFont::Label, MakeValue(v)));
        }
    }
    return LeftMargin + RightMargin;
}

// Shrinks the frame so that ticks fall on whole pixels. For W = 407 and five ticks the gap is 20,
// the tick span (387 / 5) * 5 = 385 and the width 405. At least one tick is assumed, which avoids
// a division by zero.
void BAPlotGeometry::FrameSize(int W)
{
    const int n = std::max(1, XAxis.NumTicks);
    BAXGap = 0;
    // The left gap is dropped when an unshifted linear axis starts at zero or below; otherwise it
    // keeps data near the start off the frame edge.
    if (XAxis.MinValue > 0 || !LinearMapping() || Shift > 0) {
        BAXGap = W / 20;
        BAXTickSpan = ((W - BAXGap) / n) * n;
        W = BAXGap + BAXTickSpan;
    } else {
        W = (W / n) * n;
        BAXTickSpan = W;
    }
    BAPlotWidth = W;
    const int nY = std::max(1, YAxis.NumTicks);
    // The height follows from the reduced width, with Aspect in per cent, and is then reduced in
    // turn: 75 and 405 give 303, gaps of 15, and with four ticks a span of 272, so 302 in all.
    int H = T.Aspect * W / 100;
    BAYGap = H / 20;
    BAYTickSpan = ((H - 2 * BAYGap) / nY) * nY;
    BAPlotHeight = 2 * BAYGap + BAYTickSpan;
}

// The order is fixed: margins need the tick labels of the scaled axes, and the frame needs the
// width left by the margins. The result adds the title room above and the ticks, tick labels and
// axis title below.
int BAPlotGeometry::GetGraphHeight(const GraphTextMeasure& M, int PPI, int GWid)
{
    if (S.BABlowup) {
        ScaleBlowup();
    } else {
        ScaleMeanAxis();
        ScaleDifferenceAxis();
    }
    FrameSize(GWid - Margins(M, PPI));
    const int tick = M.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    TitleRoom
        = S.BAShowTitle ? M.TextHeight(GraphFont::Title, MakeTitle(T.BATitle, Pairs)) * 5 / 2 : tick / 2;
    return BAPlotHeight + TitleRoom + AxisPen + PointsToPixels(T.MajorLen + 1, PPI) + tick * 5 / 4
        + M.TextHeight(GraphFont::Axis, QStringLiteral("A")) * 13 / 10;
}

void BAPlotGeometry::ComputeBAScales()
{
    if (LinearMapping())
        BAXScale = (BAXGap > 0 ? BAXTickSpan : BAPlotWidth) / (BAXEnd - BAXStart);
    else
        BAXScale = BAXTickSpan / std::log10(BAXEnd / BAXStart);
    // The gaps lie outside the axis range, so the scale uses the height between them.
    BAYScale = (BAYGap > 0 ? BAPlotHeight - 2 * BAYGap : BAPlotHeight) / (BAYEnd - BAYStart);
    // The visible window extends into the left gap. With an axis from 1 to 100, a span of 400 and
    // a gap of 20 it begins at 10 to the power -0.1, about 0.79.
    if (!LinearMapping())
        BAXVisibleMin = BAXStart
            * std::pow(10.0, std::log10(BAXEnd / BAXStart) * (-static_cast<double>(BAXGap) / BAXTickSpan));
    else if (Shift <= 0)
        BAXVisibleMin = std::max(0.0, BAXStart - BAXGap / BAXScale);
    else if (S.BAPercentUnits)
        BAXVisibleMin = std::max(MinPositiveMean, BAXStart - BAXGap / BAXScale);
    else
        BAXVisibleMin = BAXStart - BAXGap / BAXScale;
    BAYVisibleMin = BAYStart - BAYGap / BAYScale;
    BAYVisibleMax = BAYEnd + BAYGap / BAYScale;
}

void BAPlotGeometry::LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset)
{
    GetGraphHeight(M, PPI, GWid);
    BAPlotLeft = XOffset + LeftMargin;
    BAPlotBottom = YOffset + TitleRoom + BAPlotHeight;
    // Needs the frame and axes from GetGraphHeight; the blow-up count that follows needs the
    // visible window set here.
    ComputeBAScales();
    if (S.BABlowup)
        GetBUVisibleData();
}

int BAPlotGeometry::XPixel(double u) const
{
    if (LinearMapping())
        return BAPlotLeft + BAXGap + static_cast<int>(Round((u - BAXStart) * BAXScale));
    return BAPlotLeft + static_cast<int>(Round(std::log10(u / BAXStart) * BAXScale + BAXGap));
}

int BAPlotGeometry::YPixel(double v) const
{
    // Pixel rows grow downwards, so larger values get smaller y; BAYStart itself lies BAYGap above
    // the bottom of the frame.
    return BAPlotBottom - BAYGap - static_cast<int>(Round((v - BAYStart) * BAYScale));
}

double BAPlotGeometry::PlottedValue(int k) const
{
    // Means are stored shifted, so percentages subtract Shift while PSD takes U as it is. A
    // difference of 3 at U = 110 with a shift of 10 plots as 3 per cent.
    const double U = Means[k], d = Diffs[k];
    if (S.BABackTransform)
        return S.BAPercentUnits ? 100 * d / (U - Shift) : d;
    if (S.BAGraphType == 2)
        return 100 * d / (U - Shift);
    if (S.BAGraphType == 3)
        return d / PSD(U);
    return d;
}

std::vector<QPoint> BAPlotGeometry::VisiblePairPixels() const
{
    std::vector<QPoint> p;
    for (int k = 1; k <= Pairs; ++k) {
        const double u = Means[k] - Shift;
        // The tolerance keeps a pair lying on an end of the window from being lost to rounding. On
        // a logarithmic axis this test also drops means of zero and below before XPixel takes
        // their logarithm.
        if ((u < BAXVisibleMin && BAXVisibleMin - u > 1e-12) || (u > BAXEnd && u - BAXEnd > 1e-12))
            continue;
        const double v = PlottedValue(k);
        // Written as a negation so that an undefined value, as from 0 divided by 0, is skipped as
        // well.
        if (!(v <= BAYVisibleMax && v >= BAYVisibleMin))
            continue;
        p.emplace_back(XPixel(u), YPixel(v));
    }
    return p;
}

SymbolShape BAPlotGeometry::PairSymbol(int PPI, int x, int y) const
{
    // The blow-up view has its own symbol size, set by GetBUVisibleData; SymbolPenWidth must
    // choose the same one or outline and symbol would not match.
    const int d = S.BABlowup ? BABlowupDataSize : S.BADataSize;
    return PlotSymbolShape(S.BADataStyle, PlotSymbolHalfSize(d, PPI), x, y);
}

int BAPlotGeometry::SymbolPenWidth(int PPI) const
{
    return PlotSymbolPenWidth(S.BADataStyle, S.BABlowup ? BABlowupDataSize : S.BADataSize, PPI);
}

// Returns the centre of a band at the shifted mean U and passes back its half-width. The bias is
// band 3 here and has the narrower half-width; the two limits use the wider one.
double BAPlotGeometry::BandValue(int Band, double U, double& HalfWidth) const
{
    const double P = PSD(U), u = U - Shift;
    const double c = Band == 1 ? B.VMU : Band == 2 ? B.VML : B.VM;
    if (S.BAPercentUnits) {
        HalfWidth = Band == 3 ? BTMPercentError(U) : BTLPercentError(U);
        return 100 * P * c / u;
    }
    HalfWidth = Band == 3 ? BTMError(U) : BTLError(U);
    return P * c;
}

std::array<QPolygon, 4> BAPlotGeometry::BandPolygons() const
{
    std::array<QPolygon, 4> bands;
    const int L = BAPlotLeft, W = BAPlotWidth;
    // On the untransformed graphs the limits do not depend on the mean, so the bands are
    // rectangles across the full frame.
    if (!S.BABackTransform) {
        const int t = S.BAGraphType;
        const double hi[4] = { 0,
            t == 1       ? B.RMUU
                : t == 2 ? B.MMUU
                         : B.VMUU,
            t == 1       ? B.RMCIU
                : t == 2 ? B.MMCIU
                         : B.VMCIU,
            t == 1       ? B.RMLU
                : t == 2 ? B.MMLU
                         : B.VMLU };
        const double lo[4] = { 0,
            t == 1       ? B.RMUL
                : t == 2 ? B.MMUL
                         : B.VMUL,
            t == 1       ? B.RMCIL
                : t == 2 ? B.MMCIL
                         : B.VMCIL,
            t == 1       ? B.RMLL
                : t == 2 ? B.MMLL
                         : B.VMLL };
        for (int i = 1; i <= 3; ++i) {
            // The extra pixel gives a band height even when both of its edges round to the same
            // row.
            const int top = YPixel(hi[i]), bottom = YPixel(lo[i]) + 1;
            bands[static_cast<std::size_t>(i)]
                = QPolygon({ { L, top }, { L + W, top }, { L + W, bottom }, { L, bottom } });
        }
        return bands;
    }
    // Range and steps match SampleCurve, so the band edges follow the drawn curves point by point.
    double lo = CurveStartMean(), hiMean = B.MaxX - Shift;
    if (S.BABlowup) {
        lo = std::max(lo, BAXVisibleMin);
        hiMean = std::min(hiMean, BAXEnd);
    }
    const double xa = XOffsetOf(lo), xb = XOffsetOf(hiMean);
    for (int i = 1; i <= 3; ++i) {
        std::vector<QPoint> lower, upper;
        for (int k = 1; k <= Samples; ++k) {
            const double x = std::min(xa + (k - 1) * (xb - xa) / 300, xb);
            const double U = MeanAt(x) + Shift;
            double h = 0;
            const double c = BandValue(i, U, h);
            const int px = L + static_cast<int>(Round(x));
            lower.emplace_back(
                px, BAPlotBottom - BAYGap - static_cast<int>(Round(BAYScale * (c - h - BAYStart))));
            upper.emplace_back(
                px, BAPlotBottom - BAYGap - static_cast<int>(Round(BAYScale * (c + h - BAYStart))));
        }
        // The lower edge runs left to right and the upper edge back again, which closes the
        // outline without crossing itself.
        QPolygon p;
        for (const QPoint& q : lower)
            p << q;
        for (auto it = upper.rbegin(); it != upper.rend(); ++it)
            p << *it;
        bands[static_cast<std::size_t>(i)] = p;
    }
    return bands;
}

std::vector<QLine> BAPlotGeometry::HatchLines(int Phase, int Spacing) const
{
    std::vector<QLine> lines;
    const int L = BAPlotLeft, W = BAPlotWidth, Bt = BAPlotBottom, H = BAPlotHeight;
    // Rows continue a frame width below the bottom because each diagonal climbs or falls by W;
    // stopping at the bottom would leave a corner unhatched. The lines therefore reach outside the
    // frame and need clipping when drawn.
    for (int y = Bt - H; y <= Bt + W; ++y) {
        // The double remainder stays positive for rows above pixel 0: -3 with spacing 4 gives 1.
        // Phase must lie in 0..Spacing-1 or no line matches.
        if (((y % Spacing) + Spacing) % Spacing != Phase)
            continue;
        if (S.BACIStyle == 0)
            lines.emplace_back(L, y, L + W, y - W);
        else
            lines.emplace_back(L, y - W, L + W, y);
    }
    return lines;
}

std::vector<int> SpreadLabelRows(const std::vector<int>& Tops, int Height)
{
    // Pooling adjacent violators on the tops less the rows above: each pool shares its mean.
    struct Pool {
        double Sum;
        int Count;
    };
    std::vector<Pool> pools;
    for (std::size_t i = 0; i < Tops.size(); ++i) {
        // Taking off i * Height turns "no overlap" into "not decreasing". Tops 10, 12, 40 with
        // height 10 become 10, 2, 20; the first two pool to 6, and adding the heights back gives
        // 6, 16, 40.
        pools.push_back({ double(Tops[i]) - double(i) * Height, 1 });
        // A merge can lower the mean below that of the pool before it, so merging continues
        // backwards until the order holds.
        while (pools.size() > 1) {
            const Pool& b = pools.back();
            const Pool& a = pools[pools.size() - 2];
            if (a.Sum / a.Count <= b.Sum / b.Count)
                break;
            const Pool merged { a.Sum + b.Sum, a.Count + b.Count };
            pools.pop_back();
            pools.back() = merged;
        }
    }
    std::vector<int> rows;
    // One rounded mean serves a whole pool, so its rows stay exactly Height apart; rows.size() is
    // the index of the row being added.
    for (const Pool& p : pools)
        for (int k = 0; k < p.Count; ++k)
            rows.push_back(int(std::nearbyint(p.Sum / p.Count)) + int(rows.size()) * Height);
    return rows;
}

} // namespace qel
