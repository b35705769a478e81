/*
 * Chooses the axis sets for the current profile type and derives value ranges, pixel frame and
 * scales, all kept in shared variables. AssignAxesParams comes first and calls ReduceXRange on its
 * way; LayoutGraph then turns the ranges into pixel sizes, and ComputeScales turns both into
 * pixels per unit. The four conversions between values and offsets read those scales, so they are
 * valid only after all three steps for the same graph.
 */
#include "graph/GraphAxes.h"

#include "graph/GraphHost.h"
#include "graph/GraphState.h"
#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr int MaxAxisIntervals = 100;

double Pow10(int e)
{
    return std::pow(10.0, e);
}

// Types 4 and 5 have X sets of their own and follow BlowUpLinear in place of QPLinear and ManualX.
bool BlowUpType()
{
    return ProfileGraphType == 4 || ProfileGraphType == 5;
}

const AxisScale& XSetInForce()
{
    if (BlowUpType())
        return BlowUpLinear ? BUXLin : BUXLog;
    if (ManualX)
        return QPLinear ? XManualLin : XManualLog;
    return QPLinear ? XAutoLin : XAutoLog;
}

// The Y set of the type in force and whether it is a log set; nullptr for a type outside 1..5.
const AxisScale* YSetInForce(bool& log)
{
    // Stays false for types 3 to 5, whose Y axes are linear in every case.
    log = false;
    switch (ProfileGraphType) {
    case 1:
        log = !QPVarLinear;
        if (ManualYVar)
            return QPVarLinear ? &VarYManualLin : &VarYManualLog;
        return QPVarLinear ? &VarYAutoLin : &VarYAutoLog;
    case 2:
        log = !QPSDLinear;
        if (ManualYSD)
            return QPSDLinear ? &SDYManualLin : &SDYManualLog;
        return QPSDLinear ? &SDYAutoLin : &SDYAutoLog;
    case 3:
        return ManualYCV ? &CVYManual : &CVYAuto;
    case 4:
        if (ManualYBUVar)
            return BlowUpLinear ? &BUVarYManualLinX : &BUVarYManualLogX;
        return BlowUpLinear ? &BUVarYAutoLinX : &BUVarYAutoLogX;
    case 5:
        if (ManualYBUSD)
            return BlowUpLinear ? &BUSDYManualLinX : &BUSDYManualLogX;
        return BlowUpLinear ? &BUSDYAutoLinX : &BUSDYAutoLogX;
    default:
        return nullptr;
    }
}

double Replication(int i)
{
    // An AdjustRep of 0 or less counts as 1, so that CVAt can divide by it.
    return std::max(1, CurrentGraphFunctions.AdjustRep[i]);
}

// The CV in percent of the mean of n values: variance 4 at u = 10 gives 20 for n = 1 and 10 for n
// = 4. u must not be 0.
double CVAt(const TVarFunParams& vf, double n, double u)
{
    return 100 * std::sqrt(EvalVarianceFunction(vf, false, u) / n) / u;
}

// The decade (0 .. decades - 1) from which function i's curve can be seen under cvTop; 100 none.
int VisibleFromDecade(int i, double cvTop)
{
    const auto& c = CurrentGraphFunctions;
    const TVarFunParams& vf = c.Functions[i];
    const double n = Replication(i);
    const double start = FunctionMinPositiveMean[i];
    double t = -1;
    // The huge start value keeps the test against cvTop false when there is no turning point.
    double turningCV = 1e12;
    try {
        MinCVInRange(vf, n, t, start, c.UMax[i]);
        if (t > 0)
            turningCV = CVAt(vf, n, t);
    } catch (const EMathError&) {
        t = -1;
    }
    const double top = Pow10(CVLogXMinS + CVLogXNTick);
    int level = 100;
    // Scans from the highest decade down. A decade whose left edge has the CV at or above cvTop is
    // noted once, and noted again further down only if the turning point lies in it below cvTop; a
    // left edge under cvTop clears the note so that the scan goes on.
    for (int d = CVLogXNTick - 1; d >= 0; --d) {
        const double lo = Pow10(CVLogXMinS + d);
        // The probe lies left of the decade by 1/21 of the logarithmic distance to the axis end:
        // with lo = 1 and top = 1000 it is 10^(-3/21), about 0.72. It is then raised to the
        // function's first positive mean if it falls below that.
        double x = lo * std::pow(10.0, -std::log10(top / lo) / 21);
        if (x < start)
            x = start;
        if (!(x > 0))
            return 100;
        const double cv = CVAt(vf, n, x);
        if (cv >= cvTop) {
            if (level == 100 || (x <= t && t <= 10 * lo && turningCV < cvTop))
                level = d;
        } else if (d > 0) {
            level = 100;
        } else {
            level = (x <= start && start <= 10 * lo) ? 0 : 100;
        }
    }
    return level;
}

QString PowerExponentText(int e)
{
    return QString::number(e);
}

// Width of a tick label for value v of a set with width and decimals, or as a power of ten.
int LabelWidth(const GraphTextMeasure& m, bool power, int exponent, double v, int width, int decimals)
{
    // A power label is two texts side by side, with the exponent in its own smaller font, so the
    // widths are measured separately and added.
    if (power)
        return m.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + m.TextWidth(GraphFont::TickExponent, PowerExponentText(exponent));
    return m.TextWidth(GraphFont::Tick, GraphTickText(v, width, decimals));
}

QString YAxisTitle()
{
    switch (ProfileGraphType) {
    case 1:
    case 4:
        return WorkingTemplate.VarYLabel;
    case 2:
    case 5:
        return WorkingTemplate.SDYLabel;
    case 3:
        return WorkingTemplate.CVYLabel;
    default:
        return QString();
    }
}

} // namespace

int PointsToPixels(int points, int ppi)
{
    // 9 points at 96 pixels per inch give 12 pixels.
    return static_cast<int>(Round(static_cast<double>(ppi) * points / 72));
}

int QuarterPointsToPixels(int quarterPoints, int ppi)
{
    // 288 is 72 points times 4. The integer division rounds down, so 1 quarter point at 96 gives 0
    // and is raised to 1 to keep the line visible.
    return std::max(1, ppi * quarterPoints / 288);
}

QString GraphTickText(double value, int width, int decimals)
{
    if (decimals == 0)
        return FloatToStr(value);
    return FormatFixedPadded(width, decimals, value).trimmed();
}

bool LinearXInForce()
{
    return BlowUpType() ? BlowUpLinear : QPLinear;
}

// Has to agree with the log flag of YSetInForce: AssignAxesParams keeps the set's MinScale by that
// flag but computes YMin and YMax by this function.
bool LogYInForce()
{
    return (ProfileGraphType == 1 && !QPVarLinear) || (ProfileGraphType == 2 && !QPSDLinear);
}

void AssignAxesParams()
{
    // A copy, so that the changes made below and in LayoutGraph leave the stored set untouched.
    XAxisLayout = XSetInForce();
    // The CV divides by the mean, so a linear X axis that starts below zero rules it out; a
    // logarithmic one does not.
    CVAllowed = !(QPLinear && ((XManualLin.MinValue < 0 && ManualX) || (XAutoLin.MinValue < 0 && !ManualX)));
    GraphWindowHost* host = CurrentGraphWindowHost();
    // Tested whether or not the manual set is the one in force.
    if (XManualLin.MinValue < 0) {
        if (host)
            host->DisableUserXYCheckBox();
        UserXY = false;
    }
    if (host)
        host->EnableCVRadioButtons(
            CVAllowed && (ProfileGraphType < 4 || GraphType == 6), CVAllowed && ProfileGraphType < 4);

    // A linear Y axis starts at 0 whatever its set holds, which also makes LayoutGraph leave out
    // the Y pad. For a type outside 1..5 only these two fields are set.
    YAxisLayout.MinValue = 0;
    YAxisLayout.MinScale = 1;
    bool logY = false;
    if (const AxisScale* y = YSetInForce(logY)) {
        const int minValue = logY ? y->MinValue : 0;
        const int minScale = logY ? y->MinScale : 1;
        YAxisLayout = *y;
        YAxisLayout.MinValue = minValue;
        YAxisLayout.MinScale = minScale;
    }

    // Restarted from the automatic log set on each call, so that repeated calls do not drop
    // decades twice.
    CVLogXReduced = false;
    CVLogXNTick = XAutoLog.NumTicks;
    CVLogXMinS = XAutoLog.MinScale;
    ReduceXRange();

    AxisScale& x = XAxisLayout;
    if (LinearXInForce()) {
        XMin = x.MinValue * Pow10(x.MinScale);
        // With MinValue 0, 5 ticks, TickIncr 2 and TickScale 1 this gives 5 x 2 x 10 = 100.
        XMax = x.NumTicks * x.TickIncr * Pow10(x.TickScale) + XMin;
    } else {
        // MinScale -1 with 3 decades runs from 0.1 to 100.
        XMin = Pow10(x.MinScale);
        XMax = Pow10(x.MinScale + x.NumTicks);
        DecadeLabelFormat(x.MinScale + x.NumTicks, x.NumDigits, x.DecPlaces);
        // XMax needs no update here: the reduction raises MinScale and lowers NumTicks by the same
        // amount, so the top decade stays where it was.
        if (ProfileGraphType == 3 && !ManualX && CVLogXReduced) {
            x.NumTicks = CVLogXNTick;
            x.MinScale = CVLogXMinS;
            XMin = x.MinValue * Pow10(x.MinScale);
        }
        // The flag is only raised here, never cleared, so PlotGraphHeight resets it before each
        // set-up.
        if (((x.MinScale < -5 || x.MinScale + x.NumTicks > 5) && x.NumTicks > 5) || x.NumTicks > 6)
            XPowerLabels = true;
    }
    const AxisScale& y = YAxisLayout;
    if (LogYInForce()) {
        if (y.MinScale < -4 || y.MinScale + y.NumTicks > 4)
            YPowerLabels = true;
        YMin = Pow10(y.MinScale);
        YMax = Pow10(y.MinScale + y.NumTicks);
    } else {
        YMin = 0;
        YMax = y.NumTicks * y.TickIncr * Pow10(y.TickScale);
    }
}

void ReduceXRange()
{
    // An axis of one decade has nothing to give up.
    if (CVLogXNTick < 2)
        return;
    const AxisScale& cvSet = ManualYCV ? CVYManual : CVYAuto;
    const double cvTop = std::nearbyint(cvSet.NumTicks * cvSet.TickIncr * Pow10(cvSet.TickScale));
    const auto& c = CurrentGraphFunctions;
    // Keeps the loops inside the per-function arrays.
    const int shown = std::clamp(c.Shown, 0, MaxGraphFunctions);
    bool anyBelow = false;
    for (int i = 1; i <= shown && !anyBelow; ++i) {
        try {
            double t = -1;
            anyBelow = MinCVInRange(c.Functions[i], Replication(i), t, FunctionMinPositiveMean[i], c.UMax[i])
                < cvTop;
        } catch (const EMathError&) {
            continue;
        }
    }
    // When no curve comes under the top of the CV axis, the full range stays.
    if (!anyBelow)
        return;
    int g = 100;
    for (int i = 1; i <= shown; ++i) {
        try {
            // The lowest decade among the functions wins, so a curve seen earlier is not cut by
            // one seen later. A function whose evaluation raises a math error has no say.
            g = std::min(g, VisibleFromDecade(i, cvTop));
        } catch (const EMathError&) {
            continue;
        }
    }
    // With g = 2, an axis of 5 decades from 10^-2 becomes 3 decades from 10^0.
    if (g < 100) {
        CVLogXReduced = true;
        CVLogXNTick -= g;
        CVLogXMinS += g;
    }
}

bool AxesInForceUsable()
{
    // TickIncr is checked for linear axes only, because a logarithmic one steps by whole decades.
    const auto usable = [](const AxisScale& a, bool linear) {
        return a.NumTicks >= 1 && a.NumTicks <= MaxAxisIntervals && (!linear || a.TickIncr >= 1);
    };
    return usable(XAxisLayout, LinearXInForce()) && usable(YAxisLayout, !LogYInForce());
}

int LayoutGraph(const GraphTextMeasure& m, const GraphCanvasSpec& canvas, bool& ok)
{
    const TGraphTemplate& t = WorkingTemplate;
    const int ppi = canvas.PPI;
    AxisScale& x = XAxisLayout;
    AxisScale& y = YAxisLayout;
    ok = AxesInForceUsable();
    // At least 1, so the divisions below are defined even when the axes were found unusable.
    const int xTicks = std::max(1, x.NumTicks);
    const int yTicks = std::max(1, y.NumTicks);

    // The margin is built up from the outside in: the title by its height, a gap of one digit, the
    // widest tick label, then the tick and the axis line.
    int left = m.TextHeight(GraphFont::Axis, YAxisTitle());
    left += m.TextWidth(GraphFont::Tick, QStringLiteral("5"));
    if (LogYInForce() && YPowerLabels) {
        // Both ends are measured because the lower exponent may be the wider text, as with -5
        // against 3.
        left += m.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + std::max(m.TextWidth(GraphFont::TickExponent, PowerExponentText(y.MinScale)),
                m.TextWidth(GraphFont::TickExponent, PowerExponentText(y.MinScale + y.NumTicks)));
    } else if (LogYInForce()) {
        DecadeLabelFormat(y.MinScale, y.NumDigits, y.DecPlaces);
        const int low = LabelWidth(m, false, 0, YMin, y.NumDigits, y.DecPlaces);
        // The second call comes after the low label is measured, so that y keeps the top decade's
        // format.
        DecadeLabelFormat(y.MinScale + y.NumTicks, y.NumDigits, y.DecPlaces);
        left += std::max(low, LabelWidth(m, false, 0, YMax, y.NumDigits, y.DecPlaces));
    } else {
        left += LabelWidth(m, false, 0, YMax, y.NumDigits, y.DecPlaces);
    }
    const int line = canvas.Inset ? InsetLineWidth(t.LineWid, ppi) : QuarterPointsToPixels(t.LineWid, ppi);
    left += PointsToPixels(t.MajorLen + 3, ppi) + line;
    PlotLeft = canvas.XOffset + left;

    // Half of the last X label reaches past the end of the axis.
    int right = LabelWidth(m, XPowerLabels, x.MinScale + x.NumTicks, XMax, x.NumDigits, x.DecPlaces) / 2;
    LabelMarginX = static_cast<int>(Round(1.4 * m.TextWidth(GraphFont::Label, QStringLiteral("W"))));
    right = std::max(right, LabelMarginX);

    int e = canvas.GWid - left - right;
    // No pad when the axis starts at or below zero and no function has a negative lower mean; a CV
    // graph needs only the first condition. Otherwise a twentieth of the width separates the
    // origin from the first tick.
    if (x.MinValue <= 0 && (CurrentGraphFunctions.AllUMin >= 0 || ProfileGraphType == 3)) {
        XPad = 0;
        PlotWidth = e / xTicks * xTicks;
    } else {
        XPad = e / 20;
        // Rounded down so that each interval is a whole number of pixels: e = 503 with 5 ticks
        // gives a pad of 25, intervals of 95 and a width of 500.
        PlotWidth = XPad + (e - XPad) / xTicks * xTicks;
    }
    XSpan = PlotWidth - XPad;

    // Aspect is a percentage of the width already rounded, so the width has to be settled first.
    e = t.Aspect * PlotWidth / 100;
    if (y.MinValue <= 0) {
        YPad = 0;
        PlotHeight = e / yTicks * yTicks;
    } else {
        YPad = e / 20;
        PlotHeight = YPad + (e - YPad) / yTicks * yTicks;
    }
    YSpan = PlotHeight - YPad;

    LabelMarginY = static_cast<int>(Round(1.2 * m.TextHeight(GraphFont::Label, QStringLiteral("W"))));
    int band = LabelMarginY;
    if (!QPTitle.isEmpty() && TypeTitleFlag(ProfileGraphType))
        band = std::max(m.TextHeight(GraphFont::Title, QPTitle) * 5 / 2, LabelMarginY);
    PlotBottom = canvas.YOffset + band + PlotHeight;
    AxisHitDepth = 5 * PointsToPixels(std::max(t.MajorLen, 5), ppi);
    if (XSpan < xTicks || YSpan < yTicks)
        ok = false;
    return band;
}

void ComputeScales()
{
    if (LinearXInForce()) {
        // Pixels per unit of X: a span of 500 over a range of 100 gives 5. The range must not be
        // empty.
        XScale = (XPad > 0 ? XSpan : PlotWidth) / (XMax - XMin);
        XLow = std::max(0.0, XMin - XPad / XScale);
    } else {
        XScale = XSpan / std::log10(XMax / XMin);
        // The value at the left edge of the pad, found by running the scale backwards: from 1 to
        // 100 over 400 pixels with a pad of 20 it is 10^-0.1, about 0.79.
        XLow = XMin * std::pow(10.0, std::log10(XMax / XMin) * (-static_cast<double>(XPad) / XSpan));
    }
    if (LogYInForce()) {
        YScale = YSpan / std::log10(YMax / YMin);
        YLow = YMin * std::pow(10.0, std::log10(YMax / YMin) * (-static_cast<double>(YPad) / YSpan));
    } else {
        // No pad enters here, since a linear Y axis has none.
        YScale = PlotHeight / YMax;
        YLow = YMin;
    }
}

namespace {

int PlotGraphHeight(const GraphTextMeasure& m, int PPI, int PScale, int GWid, bool inset)
{
    XPowerLabels = false;
    YPowerLabels = false;
    AssignAxesParams();
    bool ok = false;
    // The offsets are 0, so PlotLeft and PlotBottom are left relative to the canvas corner.
    GraphCanvasSpec canvas { PPI, PScale, GWid, 0, 0 };
    canvas.Inset = inset;
    const int band = LayoutGraph(m, canvas, ok);
    const int line = inset ? InsetLineWidth(WorkingTemplate.LineWid, PPI)
                           : QuarterPointsToPixels(WorkingTemplate.LineWid, PPI);
    // Below the plot come the tick, the axis title at 1.3 line heights, the line width and the
    // tick labels at 1.25 line heights.
    return PlotHeight + band + PointsToPixels(WorkingTemplate.MajorLen + 1, PPI)
        + m.TextHeight(GraphFont::Axis, QStringLiteral("A")) * 13 / 10 + line
        + m.TextHeight(GraphFont::Tick, QStringLiteral("1")) * 5 / 4;
}

} // namespace

int InsetLineWidth(int quarterPoints, int ppi)
{
    // The integer division is done before the factor: 8 quarter points at 96 give 2, then 3.
    return std::max(1, static_cast<int>(Round(1.5 * (ppi * quarterPoints / 288))));
}

int GetGraphHeight(const GraphTextMeasure& m, int PPI, int PScale, int GWid)
{
    return PlotGraphHeight(m, PPI, PScale, GWid, false);
}

int GetInsetGraphHeight(const GraphTextMeasure& m, int PPI, int PScale, int GWid, bool Inset)
{
    const int height = PlotGraphHeight(m, PPI, PScale, GWid, Inset);
    // The inset plot leaves the scales alone, so the base plot's stay in force. Unusable axes are
    // skipped because their range may be zero and is divided by.
    if (!Inset && AxesInForceUsable())
        ComputeScales();
    return height;
}

// The offset includes the pad, so XMin itself lies at XPad. On a logarithmic axis x must be
// positive.
double XToOffset(double x)
{
    if (LinearXInForce())
        return (x - XMin) * XScale + XPad;
    return std::log10(x / XMin) * XScale + XPad;
}

double YToOffset(double y)
{
    if (LogYInForce())
        return std::log10(y / YMin) * YScale + YPad;
    // A linear Y axis starts at 0 without a pad, so the scale alone is enough, here and in
    // OffsetToY.
    return y * YScale;
}

// The inverse of XToOffset; an offset inside the pad gives a value below XMin.
double OffsetToX(double p)
{
    if (LinearXInForce())
        return (p - XPad) / XScale + XMin;
    return XMin * std::pow(10.0, (p - XPad) / XScale);
}

double OffsetToY(double p)
{
    if (LogYInForce())
        return YMin * std::pow(10.0, (p - YPad) / YScale);
    return p / YScale;
}

void ResetLabels()
{
    if (GraphWindowHost* host = CurrentGraphWindowHost())
        host->ResetLabels();
}

void HelpControls()
{
    if (GraphWindowHost* host = CurrentGraphWindowHost())
        host->HelpControls();
}

} // namespace qel
