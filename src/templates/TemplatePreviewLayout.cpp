/*
 * Computes the numbers behind the template previews, from axis ranges and plot sizes to line ends,
 * hatch classes and dash or dot offsets, and draws nothing itself. SetPreviewAxes must run first,
 * because LayoutPreviewPlot cuts the plot to whole intervals using the interval counts it leaves
 * in GTLayout. ProfileDecadeSpan and RegressionLineEnds then read that same shared layout, so
 * their results belong to whichever kind was set last. The window, label, hatch and dash helpers
 * do not touch GTLayout and work from their arguments.
 */
#include "templates/TemplatePreviewLayout.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// The rows of KindAxes fill these fields by position, so the order here must match theirs.
struct FixedAxes {
    int XFirst, XFirstExp, XIntervals, XStep, XStepExp, XMinor, XWidth, XDecimals;
    int YFirst, YFirstExp, YIntervals, YStep, YStepExp, YMinor, YWidth, YDecimals;
};

// Kinds 4 to 7: first value and step as mantissa and exponent.
const FixedAxes KindAxes[4] = {
    { 65, 0, 4, 5, 0, 5, 2, 0, 0, 0, 6, 5, 0, 5, 2, 0 },
    { 4, 1, 8, 1, 1, 5, 3, 0, 0, 0, 5, 2, -1, 4, 3, 1 },
    { 0, 0, 6, 25, -1, 5, 4, 1, 0, 0, 6, 25, -1, 5, 4, 1 },
    { 0, 0, 8, 25, 0, 5, 3, 0, -1, 1, 4, 5, 0, 10, 3, 0 },
};

// Mantissa 25 with exponent -1 gives 2.5, so the kind 6 axes run from 0 to 6 * 2.5 = 15.
double Value(int mantissa, int exponent)
{
    return mantissa * std::pow(10.0, exponent);
}

} // namespace

void SetPreviewAxes(int kind)
{
    TGTLayout& g = GTLayout;
    // These kinds have fixed axes that ignore the example extremes. Kind 7, for example, gets X
    // from 0 to 8 * 25 = 200 and Y from -10 to -10 + 4 * 5 = 10.
    if (kind >= 4 && kind <= 7) {
        const FixedAxes& a = KindAxes[kind - 4];
        g.XStartMant = a.XFirst;
        g.XStartExp = a.XFirstExp;
        g.XIntervals = a.XIntervals;
        g.XStepMant = a.XStep;
        g.XStepExp = a.XStepExp;
        g.XMinorTicks = a.XMinor;
        g.XLabelWidth = a.XWidth;
        g.XDecimals = a.XDecimals;
        g.YStartMant = a.YFirst;
        g.YStartExp = a.YFirstExp;
        g.YIntervals = a.YIntervals;
        g.YStepMant = a.YStep;
        g.YStepExp = a.YStepExp;
        g.YMinorTicks = a.YMinor;
        g.YLabelWidth = a.YWidth;
        g.YDecimals = a.YDecimals;
        g.XMin = Value(g.XStartMant, g.XStartExp);
        g.XMax = g.XMin + g.XIntervals * Value(g.XStepMant, g.XStepExp);
        g.YMin = Value(g.YStartMant, g.YStartExp);
        g.YMax = g.YMin + g.YIntervals * Value(g.YStepMant, g.YStepExp);
        return;
    }
    double vmin = ArtExtremes.VMin, vmax = ArtExtremes.VMax;
    // ArtExtremes holds variances, so the SD preview needs their square roots.
    if (kind == 2) {
        vmin = std::sqrt(vmin);
        vmax = std::sqrt(vmax);
    }
    g.XStepMant = g.XStepExp = g.XLabelWidth = g.XDecimals = 0;
    ScaleLogAxis(g.XStartMant, g.XStartExp, g.XIntervals, ArtExtremes.UMin, ArtExtremes.UMax, g.XStepMant,
        g.XStepExp, g.XMinorTicks, g.XLabelWidth, g.XDecimals);
    // At least one decade keeps XMax above XMin.
    g.XIntervals = std::max(1, g.XIntervals);
    // The limits use the exponent alone, so the axis starts and ends on whole powers of ten.
    g.XMin = std::pow(10.0, g.XStartExp);
    g.XMax = std::pow(10.0, g.XStartExp + g.XIntervals);
    DecadeLabelFormat(g.XStartExp + g.XIntervals, g.XLabelWidth, g.XDecimals);
    // The CV axis is scaled from 0 to GTCVMax; vmin and vmax play no part in it.
    if (kind == 3) {
        CVAxisScale(g.YStartMant, g.YStartExp, g.YIntervals, 0, GTCVMax, g.YStepMant, g.YStepExp,
            g.YMinorTicks, g.YLabelWidth, g.YDecimals);
    } else {
        ScaleAxisFromZero(g.YStartMant, g.YStartExp, g.YIntervals, vmin, vmax, g.YStepMant, g.YStepExp,
            g.YMinorTicks, g.YLabelWidth, g.YDecimals);
    }
    g.YMin = Value(g.YStartMant, g.YStartExp);
    g.YMax = g.YIntervals * Value(g.YStepMant, g.YStepExp) + g.YMin;
}

int LayoutPreviewPlot(
    int kind, int gwid, int leftMargin, int rightMargin, int aspect, int regAspect, bool drawing)
{
    TGTLayout& g = GTLayout;
    g.PlotWidth = gwid - leftMargin - rightMargin;
    g.XInset = g.PlotWidth / 20;
    const int intervals = std::max(1, g.XIntervals);
    if (kind <= 3) {
        // One inset lies beside the decades, and the rest is cut to a multiple of the interval
        // count. With 500 units and 4 decades the inset is 25, 475 is cut to 472 and PlotWidth
        // becomes 497.
        const int d = (g.PlotWidth - g.XInset) / intervals * intervals;
        g.PlotWidth = g.XInset + d;
    } else if (kind == 5 || (kind == 4 && drawing)) {
        g.PlotWidth = (g.PlotWidth - 2 * g.XInset) / intervals * intervals + 2 * g.XInset;
    } else if (kind >= 6) {
        g.XInset = 0;
        g.PlotWidth = g.PlotWidth / intervals * intervals;
    }
    const int yIntervals = std::max(1, g.YIntervals);
    if (kind == 7) {
        // The height is a percentage of the width already cut above. A width of 400 at aspect 75
        // gives 300, insets of 15, a span of 270 cut to 268 for 4 intervals, and a returned height
        // of 298.
        const int a = aspect * g.PlotWidth / 100;
        g.BAPlotInset = a / 20;
        g.BAPlotSpan = (a - 2 * g.BAPlotInset) / yIntervals * yIntervals;
        return 2 * g.BAPlotInset + g.BAPlotSpan;
    }
    const int a = (kind == 6 ? regAspect : aspect) * g.PlotWidth / 100;
    return a / yIntervals * yIntervals;
}

double ProfileDecadeSpan()
{
    return GTLayout.PlotWidth - GTLayout.XInset;
}

QSize TemplatesWindowSize(int screenWidth, int screenHeight)
{
    return { screenWidth * 620 / 640, screenHeight * 400 / 480 };
}

// The dialog may cover the window's panel, so the pair needs windowWidth - panelWidth + dialogPos.
// If that exceeds the screen, the window goes to 0 and the dialog against the right edge;
// otherwise the pair is centred. With screen 1920, window 1860, panel 200 and dialog 240, the left
// edge is 10 and the dialog starts at 1670.
int TemplatesFormLeft(int screenWidth, int windowWidth, int panelWidth, int& dialogPos)
{
    if (screenWidth < windowWidth - panelWidth + dialogPos) {
        dialogPos = screenWidth - dialogPos;
        return 0;
    }
    const int left = (screenWidth + panelWidth - windowWidth - dialogPos) / 2;
    dialogPos = windowWidth + left - panelWidth;
    return left;
}

PreviewFit InitialPreviewFit(int width, int percent)
{
    PreviewFit f;
    f.GWid = width * percent / 100;
    f.PPI = static_cast<int>(Round(f.GWid / 7.0));
    return f;
}

PreviewFit ShrunkPreviewFit(int height, int percent, int gwid, int ghgt)
{
    PreviewFit f { gwid, static_cast<int>(Round(gwid / 7.0)) };
    const int room = height * percent / 100;
    if (room < ghgt && ghgt > 0) {
        // The width shrinks in proportion to the height: room 500 for a 700 by 600 graph gives
        // width 583 and PPI 83. Multiplying first keeps the integer division from losing the
        // ratio.
        f.GWid = room * gwid / ghgt;
        f.PPI = static_cast<int>(Round(f.GWid / 7.0));
    }
    return f;
}

// Expects a positive slope and a line index of 0 to 2, neither of which is checked. A negative
// intercept moves the start to where the line crosses Y = 0. On axes up to 15, intercept 1 and
// slope 1 run from (0, 1) to (14, 15), leaving through the top before the right edge.
LineEnds RegressionLineEnds(int line)
{
    const double a = RegIntercepts[static_cast<std::size_t>(line)];
    const double b = RegSlopes[static_cast<std::size_t>(line)];
    const double top = GTLayout.YMax > 0 ? GTLayout.YMax : 15.0;
    const double right = GTLayout.XMax > 0 ? GTLayout.XMax : 15.0;
    LineEnds e;
    e.X1 = a < 0 ? -a / b : 0.0;
    e.Y1 = a + b * e.X1;
    e.X2 = std::min(right, (top - a) / b);
    e.Y2 = a + b * e.X2;
    return e;
}

QString MakeTitle(const QString& RawLabel, int count)
{
    const qsizetype at = RawLabel.indexOf(QLatin1Char('@'));
    if (at < 0)
        return RawLabel;
    return RawLabel.left(at) + QString::number(count) + RawLabel.mid(at + 1, 100);
}

QString LabelWithDecimalSign(const QString& label, QChar sign)
{
    qsizetype at = label.indexOf(QLatin1Char('.'));
    if (at < 0)
        at = label.indexOf(QLatin1Char(','));
    if (at < 0)
        return label;
    return label.left(at) + sign + label.mid(at + 1, 100);
}

int BiolActiveSlots(bool mono, TColor bv, TColor error1, TColor error2, bool& swap45)
{
    swap45 = false;
    // The case of three equal colours must come first; after it, each later equality means that
    // exactly one pair matches.
    if (mono || (bv == error1 && error1 == error2))
        return 6 * BVSets;
    if (bv == error1 || error1 == error2)
        return 4 * BVSets;
    if (bv == error2) {
        swap45 = true;
        return 4 * BVSets;
    }
    return 3 * BVSets;
}

std::array<int, 6> BiolHatchClasses(int n, const std::function<bool(int, int)>& overlap)
{
    std::array<int, 6> c {};
    n = std::clamp(n, 0, 6);
    for (int i = 0; i < n; ++i)
        c[static_cast<std::size_t>(i)] = 1;
    // Raising a slot can make it clash with one it has already passed, hence the repeated passes.
    // If slot 1 has class 2 and slot 2 class 1, a slot 3 overlapping both becomes 2 in the first
    // pass and 3 in the second.
    for (int pass = 0; pass < n; ++pass) {
        bool changed = false;
        for (int t = 0; t < n - 1; ++t) {
            for (int u = t + 1; u < n; ++u) {
                if (overlap(t, u) && c[static_cast<std::size_t>(t)] == c[static_cast<std::size_t>(u)]) {
                    ++c[static_cast<std::size_t>(u)];
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
    return c;
}

int BiolScreenSpacing(int layers)
{
    if (layers <= 1)
        return 2;
    if (layers == 2)
        return 4;
    if (layers <= 4)
        return 6;
    return 8;
}

int BiolScreenPhase(int c, int S)
{
    // Odd phases are used first, then even ones: at spacing 6, classes 1 to 4 get 1, 3, 5 and 2.
    int ph = 2 * c - 1;
    if (S > 0 && ph > S)
        ph = (ph % S) * 2;
    return ph;
}

int BiolPhaseStep(int S, int n)
{
    n = std::max(n, 1);
    int q = S / n;
    // Rounds S / n to the nearest step, then steps back if the last class would reach S. For S 8
    // and n 5, 1.6 rounds to 2, but 4 * 2 = 8 exceeds 7, so the step is 1.
    if (2 * (S % n) > n)
        ++q;
    if ((n - 1) * q > S - 1)
        --q;
    return q;
}

int DotSpacingFactor(int lineWid)
{
    if (lineWid == 1 || lineWid == 2)
        return 8;
    if (lineWid == 3 || lineWid == 4)
        return 6;
    if (lineWid == 5 || lineWid == 6)
        return 5;
    return 4;
}

int DotRadius(int penWidth)
{
    int rho = std::max(penWidth / 2, 1);
    if (2 * rho < penWidth)
        ++rho;
    return rho;
}

std::vector<Piece> ProfileHorizontalDashes(int width)
{
    int c = 1, d = width;
    SplitIntoDashes(width, c, d);
    std::vector<Piece> out;
    for (int i = 1; i <= c; i += 2)
        out.push_back({ (i - 1) * d, i * d });
    return out;
}

std::vector<Piece> ProfileVerticalDashes(int height, int d)
{
    std::vector<Piece> out;
    if (d <= 0)
        return out;
    int c = height / d, dd = d;
    // An odd count makes the line begin and end with a drawn dash. Height 100 with d 8 gives 12
    // pieces, raised to 13 of length 7; the 9 units left over lengthen the first 9 pieces by one.
    // A height below d gives one solid piece.
    if (c % 2 == 0) {
        ++c;
        dd = height / c;
    }
    int r = height - c * dd, e = 1;
    if (r > c) {
        r /= 2;
        e = 2;
    }
    int at = 0;
    for (int i = 1; i <= c; ++i) {
        const int len = i <= r ? dd + e : dd;
        if (i % 2 == 1)
            out.push_back({ at, at + len });
        at += len;
    }
    return out;
}

namespace {

// Spreads the remainder over the first gaps, so the last dot falls exactly on first + room while r
// is no greater than n. First 10, room 95 and g 10 give five steps of 11 and four of 10, ending at
// 105.
std::vector<int> Dots(int first, int room, int g)
{
    std::vector<int> out;
    if (g <= 0 || room < 0)
        return out;
    const int n = room / g, r = room - n * g;
    int at = first;
    out.push_back(at);
    for (int i = 0; i < r; ++i)
        out.push_back(at += g + 1);
    for (int i = r; i < n; ++i)
        out.push_back(at += g);
    return out;
}

} // namespace

std::vector<int> ProfileHorizontalDots(int width, int rho, int g)
{
    return Dots(g, width - rho - g, g);
}

std::vector<int> ProfileVerticalDots(int height, int rho, int g)
{
    // Starts at three quarters of a gap; the room is reduced by the same amount, so the end point
    // aimed at is height - rho.
    return Dots(3 * g / 4, height - rho - 3 * g / 4, g);
}

std::vector<Piece> BAZeroDashes(int width)
{
    int n = 1, d = width;
    SplitIntoDashes(width, n, d);
    std::vector<Piece> out;
    if (d <= 0)
        return out;
    // Only the dash length from SplitIntoDashes is kept; the count is worked out again and made
    // odd so that both ends are drawn.
    n = width / d;
    if (n % 2 == 0) {
        ++n;
        d = width / n;
    }
    const int r = width - n * d;
    int at = 0;
    for (int i = 1; i <= n; ++i) {
        const int len = i <= r ? d + 1 : d;
        if (i % 2 == 1)
            out.push_back({ at, at + len });
        at += len;
    }
    return out;
}

std::vector<int> BAZeroDots(int width, int q, int d)
{
    return Dots(d, width - q - d, d);
}

std::vector<std::pair<double, double>> DiagonalDashes(int width, double length, int pen)
{
    int n = 1, d = width;
    SplitIntoDashes(width, n, d);
    std::vector<std::pair<double, double>> out;
    pen = std::max(pen, 1);
    // The pen width is set aside here and given back to the first dash, so the pieces still add up
    // to the rounded length. The dash length comes from the plot width, not from the longer
    // diagonal.
    const int H = static_cast<int>(Round(length)) - pen;
    if (d <= 0 || H <= 0)
        return out;
    n = H / d;
    if (n % 2 == 0) {
        ++n;
        d = H / n;
    }
    const int r = H - n * d;
    double at = 0;
    for (int i = 1; i <= n; ++i) {
        const double len = (i <= r ? d + 1 : d) + (i == 1 ? pen : 0);
        if (i % 2 == 1)
            out.emplace_back(at, at + len);
        at += len;
    }
    return out;
}

std::vector<double> DiagonalDots(double length, int q, int d)
{
    std::vector<double> out;
    if (d <= 0)
        return out;
    const int H = static_cast<int>(Round(length)) - q - d;
    for (int v : Dots(d, H, d))
        out.push_back(v);
    return out;
}

} // namespace qel
