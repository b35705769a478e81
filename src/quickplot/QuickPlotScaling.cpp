/*
 * Computes where everything in the quick plot goes: axis ranges, margins, plot size, curve points,
 * and the label and inset positions. QuickPlotSourceFromProgram copies the estimation globals into
 * a source, and QuickPlotGeometry works from that and the settings, passing its results from step
 * to step in the shared layout L. LayoutAt must come first: it scales the axes, fits the plot to
 * the width and sets the origin and scales, which GetVFParams, PlaceGraphLabel and GetInsetParams
 * then read. Positions are offsets from the plot's lower left corner with Y upward; CanvasPoint
 * flips them to canvas coordinates.
 */
#include "quickplot/QuickPlotScaling.h"

#include "estimation/EstimationData.h"
#include "graph/GraphPrimitives.h"
#include "numeric/CVProfiles.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr double OffsetLimit = 1e7; // offsets beyond this are far outside any plot

double Pow10(int e)
{
    return std::pow(10.0, e);
}

double Finite(double y)
{
    // NaN passes through std::clamp unchanged, so it is replaced first; the result can then be
    // converted to int.
    if (std::isnan(y))
        return -OffsetLimit;
    return std::clamp(y, -OffsetLimit, OffsetLimit);
}

QString DecadeText(int e)
{
    int w = 0, d = 0;
    DecadeLabelFormat(e, w, d);
    return GraphTickText(Pow10(e), w, d);
}

// A profile's own setting: of the variance (type 1), SD (2) or CV (3) profile.
template <typename T> const T& ByProfile(int type, const T& var, const T& sd, const T& cv)
{
    // Any type other than 1 or 2 takes the CV value. The result refers to the caller's argument,
    // so a temporary must not be kept through it.
    return type == 1 ? var : type == 2 ? sd : cv;
}

// The values at an axis's ends: its decades on a logarithmic axis, its ticks on from `start` on a
// linear one.
void SetAxisEnds(const AxisDescription& a, bool log, double start, double& lo, double& hi)
{
    // On a logarithmic axis MinScale is the first exponent and NumTicks the number of decades: -1
    // and 3 give 0.1 to 100.
    if (log) {
        lo = Pow10(a.MinScale);
        hi = Pow10(a.MinScale + a.NumTicks);
    } else {
        lo = start;
        hi = start + a.NumTicks * a.TickIncr * Pow10(a.TickScale);
    }
}

// An axis's gap, its length and the plot's extent along it in `room` canvas units; no gap where
// the axis starts at its origin.
void FitAxis(int room, int ticks, bool atOrigin, int& gap, int& length, int& extent)
{
    // The divisions are whole so that ticks fall on whole canvas units. With room 503 and 5 ticks
    // an axis at its origin gets 500; otherwise the gap is 25, the length 475 and the extent 500.
    // ticks must be at least 1.
    if (atOrigin) {
        gap = 0;
        extent = (room / ticks) * ticks;
        length = extent;
    } else {
        gap = room / 20;
        length = ((room - gap) / ticks) * ticks;
        extent = gap + length;
    }
}

// Where a logarithmic axis's gap starts, in values.
double LogAxisEdge(double lo, double hi, int gap, int length)
{
    // The gap continues the axis's decades to the left: from 1 to 1000 over 300 units, a gap of 20
    // starts at 10^-0.2, about 0.63.
    return lo * std::pow(10.0, std::log10(hi / lo) * (-static_cast<double>(gap) / std::max(1, length)));
}

// One laid-out axis: the value at the axis's start, canvas units per value (per decade when
// logarithmic) and the gap before the axis.
struct AxisMap {
    bool Log;
    double Min, Scale;
    int Gap;
    // The value at an offset from the plot's origin.
    double ValueAt(double d) const
    {
        return Log ? Min * std::pow(10.0, (d - Gap) / Scale) : (d - Gap) / Scale + Min;
    }
    // A value's offset in whole canvas units (a linear axis adds its gap after rounding).
    double RoundedOffset(double v) const
    {
        return Log ? Round(std::log10(v / Min) * Scale + Gap) : Round((v - Min) * Scale) + Gap;
    }
};

AxisMap XMap(const QuickPlotLayout& L)
{
    // The map copies its numbers, so it is valid only if taken after SetAxisScales.
    return { L.XLog, L.XMin, L.XScale, L.XGap };
}

AxisMap YMap(const QuickPlotLayout& L)
{
    return { L.YLog, L.YMin, L.YScale, L.YGap };
}

} // namespace

QuickPlotSource QuickPlotSourceFromProgram()
{
    QuickPlotSource s;
    const TEstimationSets& e = EstimationSets;
    s.VF = CurrentVF;
    s.UMin = e.UMin;
    s.UMax = e.UMax;
    s.ValueLimit = e.UMinPositive;
    s.VMin = ::VMin;
    s.VMax = ::VMax;
    s.MeansReachZero = ::MeansReachZero;
    // The count is held to the last index of the shorter table, so indexes up to NSets stay within
    // both. Empty tables give -1, which the next line raises to 0.
    s.NSets = std::min<int>(e.NSets, static_cast<int>(std::min(e.SetMeans.size(), e.SetVars.size())) - 1);
    s.NSets = std::max(0, s.NSets);
    s.SetMeans = e.SetMeans;
    s.SetVars = e.SetVars;
    s.SumR = e.SumR;
    // Needs the range and VMin copied above.
    s.MinPredVar = MinVarianceInRange(CurrentVF, s.UMin, s.UMax, s.VMin);
    return s;
}

// --- profile settings ---

bool QuickPlotGeometry::TitleShown() const
{
    // An empty title counts as not shown, so it reserves no title band either.
    const bool on = ByProfile(BaseType, S.QPVarPlotTitle, S.QPSDPlotTitle, S.QPCVPlotTitle);
    return on && !S.QPTitle.isEmpty();
}
bool QuickPlotGeometry::BandFlag() const
{
    return ByProfile(BaseType, S.QPVarCI, S.QPSDCI, S.QPCVCI);
}
bool QuickPlotGeometry::DataFlag() const
{
    return ByProfile(BaseType, S.QPVarData, S.QPSDData, S.QPCVData);
}
bool QuickPlotGeometry::MinorXFlag() const
{
    return ByProfile(BaseType, S.QPVarMinorX, S.QPSDMinorX, S.QPCVMinorX);
}
bool QuickPlotGeometry::MinorYFlag() const
{
    return ByProfile(BaseType, S.QPVarMinorY, S.QPSDMinorY, S.QPCVMinorY);
}
bool QuickPlotGeometry::LabelFlag() const
{
    return ByProfile(BaseType, S.QPVarPlotLabel, S.QPSDPlotLabel, S.QPCVPlotLabel);
}
int QuickPlotGeometry::DataSize() const
{
    return ByProfile(BaseType, S.QPVarDataSize, S.QPSDDataSize, S.QPCVDataSize);
}
int QuickPlotGeometry::CIStyle() const
{
    return ByProfile(BaseType, S.QPVarCIStyle, S.QPSDCIStyle, S.QPCVCIStyle);
}
QString QuickPlotGeometry::RawLabel() const
{
    return ByProfile(BaseType, S.QPVarLabel, S.QPSDLabel, S.QPCVLabel);
}
double QuickPlotGeometry::StoredLabelX() const
{
    return ByProfile(BaseType, S.QPVarLabelX, S.QPSDLabelX, S.QPCVLabelX);
}
double QuickPlotGeometry::StoredLabelY() const
{
    return ByProfile(BaseType, S.QPVarLabelY, S.QPSDLabelY, S.QPCVLabelY);
}
QString QuickPlotGeometry::YTitle() const
{
    return ByProfile(BaseType, T.VarYLabel, T.SDYLabel, T.CVYLabel);
}

// --- axes ---

void QuickPlotGeometry::ScaleXAxis()
{
    AxisDescription& a = L.XAxis;
    a = {};
    L.XLog = !S.QPLinear;
    if (UserXAxis) {
        a = *UserXAxis;
    } else if (S.QPLinear) {
        // The zero-origin option and a negative UMin both pass -1 as the lower limit; the
        // condition covers the whole or-expression.
        const double lo = S.QPZeroOrigin || D.UMin < 0 ? -1 : D.UMin;
        ScaleLinearAxis(a.MinValue, a.MinScale, a.NumTicks, lo, D.UMax, a.TickIncr, a.TickScale, a.MinorTicks,
            a.NumDigits, a.DecPlaces);
    } else {
        ScaleLogAxis(a.MinValue, a.MinScale, a.NumTicks, D.ValueLimit, D.UMax, a.TickIncr, a.TickScale,
            a.MinorTicks, a.NumDigits, a.DecPlaces);
    }
    // A user's axis is held to this too: FitAxis divides by the tick count, and a logarithmic axis
    // without decades would have log10(1) = 0 as its span.
    a.NumTicks = std::max(1, a.NumTicks);
    SetAxisEnds(a, L.XLog, a.MinValue * Pow10(a.MinScale), L.XMin, L.XMax);
    // The label format is taken again from the top decade. Trimming has to follow SetAxisEnds
    // because it reads XMax, and it leaves the top decade in place.
    if (L.XLog && !UserXAxis) {
        DecadeLabelFormat(a.MinScale + a.NumTicks, a.NumDigits, a.DecPlaces);
        if (BaseType == 3)
            TrimCVDecades();
    }
    const int e0 = a.MinScale, n = a.NumTicks;
    // Evaluated after trimming. Six decades from 10^-3 to 10^3 keep plain labels, six from 10^0 to
    // 10^6 use exponents, and seven or more use exponents wherever they lie.
    L.XExpForm = L.XLog && (n > 6 || (n > 5 && (e0 < -5 || e0 + n > 5)));
}

// Drops low decades of the CV plot in which the curve lies above the CV maximum. The candidates
// are tested from the highest decade down, and the curve is evaluated just left of each decade's
// start.
void QuickPlotGeometry::TrimCVDecades()
{
    AxisDescription& a = L.XAxis;
    if (a.NumTicks < 2)
        return;
    const double rep = std::max(1, S.QPAdjustRep);
    double t0 = -1;
    const double minCV = MinCVInRange(D.VF, rep, t0, D.ValueLimit, D.UMax);
    // If even the lowest CV does not fit under the maximum, no decade is better than another and
    // the axis stays whole.
    if (S.QPCVMax <= minCV)
        return;
    const auto cvAt
        = [&](double u) { return 100 * std::sqrt(EvalVarianceFunction(D.VF, false, u) / rep) / u; };
    // The huge value stands for no usable mean, so the minimum normally cannot pull in a decade
    // below.
    const double cvt = t0 > 0 ? cvAt(t0) : 1e12;
    // 100 means that no starting decade has been found yet.
    int keep = 100;
    for (int k = a.NumTicks - 1; k >= 0; --k) {
        const double lower = Pow10(a.MinScale + k);
        // Moves left by 1/21 of the decades up to XMax: for 1 and 1000 that is 10^(-3/21), about
        // 0.72.
        double t = lower * std::pow(10.0, -std::log10(L.XMax / lower) / 21);
        if (t < D.UMin)
            t = D.UMin;
        const double c = t > 0 ? cvAt(t) : 1e12;
        // A visible curve at this point cancels the choice, because starting here would cut it
        // off. The first decade where it is too high becomes the start, and a lower one replaces
        // it only if it contains the visible minimum at t0.
        if (c < S.QPCVMax)
            keep = 100;
        else if (keep == 100)
            keep = k;
        else if (t <= t0 && t0 <= 10 * lower && cvt < S.QPCVMax)
            keep = k;
    }
    // Keeping from decade 2 of five starting at exponent -1 leaves three starting at 1. The top
    // exponent stays 4, so XMax needs no change.
    if (keep != 100) {
        a.NumTicks -= keep;
        a.MinScale += keep;
        L.XMin = Pow10(a.MinScale);
    }
}

void QuickPlotGeometry::ScaleYAxis()
{
    AxisDescription& a = L.YAxis;
    a = {};
    // The CV axis is linear whatever the variance setting says.
    L.YLog = BaseType != 3 && !S.QPVarLinear;
    if (BaseType == 3 && UserCVYAxis) {
        a = *UserCVYAxis;
    } else if (BaseType == 3) {
        CVAxisScale(a.MinValue, a.MinScale, a.NumTicks, 0, S.QPCVMax, a.TickIncr, a.TickScale, a.MinorTicks,
            a.NumDigits, a.DecPlaces);
    } else {
        const bool sd = BaseType == 2;
        // The variance limits are turned into SD limits before scaling; a negative variance counts
        // as 0.
        const auto f = [sd](double v) { return sd ? std::sqrt(std::max(0.0, v)) : v; };
        if (S.QPVarLinear)
            ScaleAxisFromZero(a.MinValue, a.MinScale, a.NumTicks, f(D.VMin), f(D.VMax), a.TickIncr,
                a.TickScale, a.MinorTicks, a.NumDigits, a.DecPlaces);
        else
            ScaleLogAxisTrimmed(a.MinValue, a.MinScale, a.NumTicks, f(D.MinPredVar), f(D.VMax), a.TickIncr,
                a.TickScale, a.MinorTicks, a.NumDigits, a.DecPlaces);
    }
    a.NumTicks = std::max(1, a.NumTicks);
    // The start of 0 applies to linear axes only, and it is why offsets on a linear Y axis are
    // plain multiples of the value.
    SetAxisEnds(a, L.YLog, 0, L.YMin, L.YMax);
    // Exponents -4 to 4 still get plain labels; one decade further at either end switches to
    // exponents.
    L.YExpForm = L.YLog && (a.MinScale < -4 || a.MinScale + a.NumTicks > 4);
}

QString QuickPlotGeometry::YLabelText(int i) const
{
    const AxisDescription& a = L.YAxis;
    // In exponent form only the exponent is returned; Margins measures the 10 in front of it
    // separately.
    if (L.YLog)
        return L.YExpForm ? QString::number(a.MinScale + i) : DecadeText(a.MinScale + i);
    return GraphTickText(i * a.TickIncr * Pow10(a.TickScale), a.NumDigits, a.DecPlaces);
}

QString QuickPlotGeometry::XLabelText(int i) const
{
    const AxisDescription& a = L.XAxis;
    if (L.XLog)
        return L.XExpForm ? QString::number(a.MinScale + i) : DecadeText(a.MinScale + i);
    const double step = a.TickIncr * Pow10(a.TickScale);
    // An axis from the origin multiplies the step directly instead of adding it to XMin.
    const bool fromOrigin = a.MinValue == 0 && L.XGap == 0;
    double v = fromOrigin ? i * step : L.XMin + i * step;
    // Removes rounding residue: -0.3 + 3 * 0.1 comes out near 5.6e-17 and would otherwise not be
    // labelled as a bare 0.
    if (std::abs(v) < 1e-13)
        v = 0;
    return GraphTickText(v, a.NumDigits, v == 0 ? 0 : a.DecPlaces);
}

// --- layout ---

int QuickPlotGeometry::Margins(const GraphTextMeasure& M, int PPI)
{
    // Adds up the left margin from the outside in: title height, one digit as spacing, the widest
    // tick label, tick length with 3 points to spare, and line width. It reads both axes, so they
    // must be scaled first.
    int m = M.TextHeight(GraphFont::Axis, YTitle());
    m += M.TextWidth(GraphFont::Tick, QStringLiteral("5"));
    const AxisDescription& y = L.YAxis;
    const int top = y.MinScale + y.NumTicks;
    if (L.YLog && L.YExpForm)
        m += M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + std::max(M.TextWidth(GraphFont::TickExponent, QString::number(y.MinScale)),
                M.TextWidth(GraphFont::TickExponent, QString::number(top)));
    else if (L.YLog)
        m += std::max(M.TextWidth(GraphFont::Tick, DecadeText(y.MinScale)),
            M.TextWidth(GraphFont::Tick, DecadeText(top)));
    else
        m += M.TextWidth(GraphFont::Tick, GraphTickText(L.YMax, y.NumDigits, y.DecPlaces));
    m += PointLength(T.MajorLen + 3, PPI);
    m += LineWidth(T.LineWid, PPI);
    L.LeftMargin = m;
    const AxisDescription& x = L.XAxis;
    // Half of the last label is reserved to the right, because that label reaches past the end of
    // the axis.
    if (L.XLog && L.XExpForm)
        L.RightReserve = (M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
                             + M.TextWidth(GraphFont::TickExponent, QString::number(x.MinScale + x.NumTicks)))
            / 2;
    else
        L.RightReserve = M.TextWidth(GraphFont::Tick, GraphTickText(L.XMax, x.NumDigits, x.DecPlaces)) / 2;
    return L.LeftMargin + L.RightReserve;
}

void QuickPlotGeometry::LayoutWidth(int W)
{
    // The height is derived from the width just fitted, so the X call must run first. With an
    // aspect of 75 a plot 500 wide offers 375 units to the Y axis, which are then rounded down to
    // whole ticks.
    FitAxis(W, std::max(1, L.XAxis.NumTicks),
        L.XAxis.MinValue < 1 && !L.XLog && (D.UMin >= 0 || BaseType == 3), L.XGap, L.XAxisLen, L.PlotWid);
    FitAxis(T.Aspect * L.PlotWid / 100, std::max(1, L.YAxis.NumTicks), L.YAxis.MinValue < 1 && !L.YLog,
        L.YGap, L.YAxisLen, L.PlotHgt);
}

int QuickPlotGeometry::TopBandHeight(const GraphTextMeasure& M) const
{
    if (TitleShown())
        return 5 * M.TextHeight(GraphFont::Title, S.QPTitle) / 2 + InsetExt;
    const int h1 = M.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    // Without a title the band only has to hold the top tick label's overhang, which is larger
    // when an exponent is raised above the 10.
    return std::max(InsetExt, L.YLog && L.YExpForm ? 3 * h1 / 4 : h1 / 2);
}

int QuickPlotGeometry::GetGraphHeight(const GraphTextMeasure& M, int PPI, int, int GWid)
{
    // The order matters: the margins measure the labels of the scaled axes, and the width left by
    // the margins determines the plot height. Each call overwrites these parts of L.
    ScaleXAxis();
    ScaleYAxis();
    LayoutWidth(GWid - Margins(M, PPI));
    L.TopBand = TopBandHeight(M);
    // Below the plot come the axis line, the ticks with one point to spare, 1.25 tick label
    // heights and 1.3 axis title heights.
    return L.PlotHgt + L.TopBand + LineWidth(T.LineWid, PPI) + PointLength(T.MajorLen + 1, PPI)
        + 5 * M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4
        + 13 * M.TextHeight(GraphFont::Axis, QStringLiteral("A")) / 10;
}

int QuickPlotGeometry::PointLength(int Points, int PPI) const
{
    // A point is 1/72 inch, so 6 points at 96 PPI are 8 units.
    return Panel == 0 ? PointsToPixels(Points, PPI) : Points * PPI / 72;
}

int QuickPlotGeometry::LineWidth(int QuarterPoints, int PPI) const
{
    // 288 is 4 * 72, for quarter points: 4 of them at 600 PPI give 8 units, or 12 in panel 2. The
    // minimum of 1 keeps thin lines visible at low resolution.
    const int w = QuarterPoints * PPI / 288;
    return std::max(1, Panel == 2 ? static_cast<int>(Round(w * 1.5)) : w);
}

void QuickPlotGeometry::LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset)
{
    GetGraphHeight(M, PPI, 0, GWid);
    // The origin is the plot's lower left corner and depends on the margin and heights just
    // computed; the scales depend on the fitted lengths.
    L.PlotX0 = XOffset + L.LeftMargin;
    L.PlotY0 = YOffset + L.PlotHgt + L.TopBand;
    SetAxisScales();
}

void QuickPlotGeometry::SetAxisScales()
{
    const double xSpan = L.XMax - L.XMin;
    // A logarithmic scale is in units per decade, a linear one in units per value. An empty linear
    // span falls back to 1 instead of dividing by zero.
    if (L.XLog)
        L.XScale = L.XAxisLen / std::log10(L.XMax / L.XMin);
    else if (L.XGap > 0)
        L.XScale = xSpan > 0 ? L.XAxisLen / xSpan : 1;
    else
        L.XScale = xSpan > 0 ? L.PlotWid / xSpan : 1;
    if (L.YLog)
        L.YScale = L.YAxisLen / std::log10(L.YMax / L.YMin);
    else
        L.YScale = L.YMax > 0 ? L.PlotHgt / L.YMax : 1;
    // Uses XScale, so it must follow the assignments above. With XMin 20, a gap of 25 and 5 units
    // per value the edge is 15; a linear edge below 0 is raised to 0.
    L.XEdge = L.XLog ? LogAxisEdge(L.XMin, L.XMax, L.XGap, L.XAxisLen) : std::max(0.0, XMap(L).ValueAt(0));
    L.YBottom = L.YLog ? LogAxisEdge(L.YMin, L.YMax, L.YGap, L.YAxisLen) : L.YMin;
}

// --- mapping ---

double QuickPlotGeometry::XOffsetOf(double u) const
{
    // A mean of 0 or less has no logarithm and is sent far to the left of the plot.
    if (L.XLog)
        return u > 0 ? std::log10(u / L.XMin) * L.XScale + L.XGap : -OffsetLimit;
    return L.XGap + (u - L.XMin) * L.XScale;
}

double QuickPlotGeometry::XValueAt(double d) const
{
    return XMap(L).ValueAt(d);
}

double QuickPlotGeometry::YOffsetOf(double q) const
{
    // Finite bounds the offset, since a CV near a zero mean can be enormous.
    if (L.YLog)
        return q > 0 ? Finite(std::log10(q / L.YMin) * L.YScale + L.YGap) : -OffsetLimit;
    return Finite(q * L.YScale);
}

double QuickPlotGeometry::PlottedValue(double u, double V) const
{
    if (BaseType == 1)
        return V;
    if (BaseType == 2)
        return std::sqrt(std::max(0.0, V));
    // V must already be divided by the replicates. A mean of 50 with V = 25 gives a CV of 10; the
    // value for mean 0 is cut to the offset limit later.
    return u != 0 ? 100 * std::sqrt(std::max(0.0, V)) / u : 1e300;
}

bool QuickPlotGeometry::DataValue(double u, double v, double& q) const
{
    if (BaseType == 1)
        q = v;
    else if (BaseType == 2)
        q = std::sqrt(std::max(0.0, v));
    else {
        // A CV needs a positive mean; on false q is left unset and must not be used.
        if (u <= 0)
            return false;
        // Unlike PlottedValue this divides by the replicates itself: mean 50, variance 25 and 4
        // replicates give 10 / 2 = 5.
        q = 100 * std::sqrt(std::max(0.0, v)) / u / std::sqrt(std::max(1, S.QPAdjustRep));
    }
    return true;
}

double QuickPlotGeometry::LeftEdgeValue() const
{
    return L.XLog ? L.XEdge : XValueAt(0);
}

// --- curve ---

void QuickPlotGeometry::EvalCurvePoint(double d, double& u, double& V, double& y) const
{
    // Converting an offset back to a value can overshoot the ends by rounding, so the mean is held
    // within the curve's range.
    u = std::clamp(XValueAt(d), L.CurveXLo, L.CurveXHi);
    V = EvalVarianceFunction(D.VF, false, u);
    if (BaseType == 3)
        V /= std::max(1, S.QPAdjustRep);
    y = YOffsetOf(PlottedValue(u, V));
}

// Adds the point where a segment crosses the top or bottom of the plot, so that the visible curve
// reaches the edge. A neighbour lying exactly on the edge adds nothing, and at most one point is
// added per segment.
void QuickPlotGeometry::InsertCrossing(double xp, double yp, double xn, double yn)
{
    const double H = L.PlotHgt;
    double x = 0, y = 0, q = 0;
    if ((yp < H && yn > H) || (yp > H && yn < H)) {
        // Interpolates in canvas offsets: from (10, 100) to (12, 300) with H = 200 the crossing is
        // at x = 11.
        x = xn + (H - yn) * (xp - xn) / (yp - yn);
        y = H;
        q = L.YMax;
    } else if ((yp < 0 && yn > 0) || (yp > 0 && yn < 0)) {
        x = xn - yn * (xp - xn) / (yp - yn);
        y = 0;
        q = L.YBottom;
    } else {
        return;
    }
    const double u = XValueAt(x);
    // The variance is worked back from the edge value, in the same per-replicate form that
    // EvalCurvePoint stores for the CV.
    const double V = BaseType == 1 ? q : BaseType == 2 ? q * q : (q * u / 100) * (q * u / 100);
    L.CurveU.push_back(u);
    L.CurveV.push_back(V);
    L.CurveX.push_back(x);
    L.CurveY.push_back(y);
}

void QuickPlotGeometry::SampleCurve()
{
    // On entry NCurvePts is the number of samples and must be at least 2, because the step divides
    // by n - 1. On return it also counts the crossings.
    const int n = L.NCurvePts;
    L.CurveU.clear();
    L.CurveV.clear();
    L.CurveX.clear();
    L.CurveY.clear();
    for (auto* v : { &L.CurveU, &L.CurveV, &L.CurveX, &L.CurveY })
        v->reserve(310);
    const double x1 = XOffsetOf(L.CurveXLo), x2 = XOffsetOf(L.CurveXHi);
    const double dx = (x2 - x1) / (n - 1);
    double xPrev = 0, yPrev = 0;
    for (int i = 1; i <= n; ++i) {
        // The last sample takes x2 itself, so rounding in the steps cannot shorten the curve.
        const double d = i == n ? x2 : x1 + (i - 1) * dx;
        double u = 0, V = 0, y = 0;
        EvalCurvePoint(d, u, V, y);
        // The crossing goes in before the current sample, which keeps the points in order of X.
        if (i > 1)
            InsertCrossing(xPrev, yPrev, d, y);
        L.CurveU.push_back(u);
        L.CurveV.push_back(V);
        L.CurveX.push_back(d);
        L.CurveY.push_back(y);
        xPrev = d;
        yPrev = y;
    }
    L.NCurvePts = static_cast<int>(L.CurveU.size());
}

void QuickPlotGeometry::GetVFParams(int Mode)
{
    L.NCurvePts = 301;
    // A CV curve cannot start at mean 0, so it starts at the positive ValueLimit instead.
    const bool cvFromPositive = D.MeansReachZero && BaseType == 3;
    if (!L.XLog) {
        const double left = XValueAt(0);
        // A range of means that misses the visible axis leaves no curve; NCurvePts = 0 carries
        // that through the rest.
        if (D.UMin >= L.XMax || D.UMax <= left) {
            L.NCurvePts = 0;
        } else if (cvFromPositive) {
            L.CurveXLo = std::max(left, D.ValueLimit);
        } else {
            L.CurveXLo = left >= D.UMin ? left : D.UMin;
        }
    } else if (L.XMax <= D.UMin) {
        L.NCurvePts = 0;
    } else {
        const double left = L.XEdge;
        if (D.UMax <= left) {
            L.NCurvePts = 0;
        } else {
            L.CurveXLo = cvFromPositive ? D.ValueLimit : D.UMin;
            if (left >= L.CurveXLo)
                L.CurveXLo = left;
        }
    }
    // The full plot width corresponds to 300 steps, so a curve over half of it gets 151 points.
    // Fewer than 2 points cannot form a line and count as none.
    if (L.NCurvePts > 0) {
        L.CurveXHi = L.XMax <= D.UMax ? L.XMax : D.UMax;
        double n = 0;
        if (!L.XLog)
            n = Round((L.CurveXHi - L.CurveXLo) * 300 / (L.XMax - XValueAt(0))) + 1;
        else
            n = Round(std::log10(L.CurveXHi / L.CurveXLo) * 300 * L.XScale / std::max(1, L.PlotWid)) + 1;
        L.NCurvePts = static_cast<int>(std::min(301.0, n));
        if (L.NCurvePts < 2)
            L.NCurvePts = 0;
    }
    if (L.NCurvePts > 0) {
        SampleCurve();
    } else {
        L.CurveU.clear();
        L.CurveV.clear();
        L.CurveX.clear();
        L.CurveY.clear();
    }
    // Sized after sampling, since crossings change the count, so that element i belongs to curve
    // point i. It stays zero when no interval is needed.
    L.CurveCI.assign(static_cast<std::size_t>(L.NCurvePts), 0.0);
    if (BandFlag() || (Mode == 1 && OnScreen && BaseType == 3)) {
        // Only the CV curve stores variances per replicate, so only its intervals are divided to
        // match.
        const double rep = BaseType == 3 ? std::max(1, S.QPAdjustRep) : 1;
        for (int i = 0; i < L.NCurvePts; ++i)
            L.CurveCI[i] = VarianceFunctionCI(D.VF, L.CurveU[i]) / rep;
    }
}

std::vector<std::vector<QPoint>> QuickPlotGeometry::VisibleCurveRuns() const
{
    std::vector<std::vector<QPoint>> runs;
    bool inside = false;
    for (int i = 0; i < L.NCurvePts; ++i) {
        const double y = L.CurveY[i];
        // The edges count as visible. Points from InsertCrossing lie exactly there, so a run ends
        // on the plot's border and a new one starts on it.
        if (y < 0 || y > L.PlotHgt) {
            inside = false;
            continue;
        }
        if (!inside)
            runs.emplace_back();
        inside = true;
        runs.back().push_back(CanvasPoint(L.CurveX[i], y));
    }
    return runs;
}

QPoint QuickPlotGeometry::CanvasPoint(double xOffset, double yOffset) const
{
    // Offsets are limited before the conversion, and each is rounded before it is joined to the
    // whole-number origin.
    const auto r = [](double v) { return static_cast<int>(Round(std::clamp(v, -OffsetLimit, OffsetLimit))); };
    return QPoint(L.PlotX0 + r(xOffset), L.PlotY0 - r(yOffset));
}

// --- label ---

QuickPlotLabelPlace QuickPlotGeometry::PlaceGraphLabel(int W, int H)
{
    QuickPlotLabelPlace p;
    p.W = std::min(W, L.PlotWid);
    p.H = H;
    // Here the fractions give the label's centre: half of a width of 400 with a label 100 wide
    // puts its left edge at 150. The label is then moved to stay in the plot, and the value-based
    // label fields of L are not touched.
    if (LabelAtFractions) {
        const int x = static_cast<int>(Round(L.PlotWid * LabelFractionX)) - p.W / 2;
        const int y = static_cast<int>(Round(L.PlotHgt * LabelFractionY)) - p.H / 2;
        p.LX = std::min(L.PlotWid - p.W, std::max(0, x));
        p.LY = std::max(0, std::min(L.PlotHgt - p.H, y));
        return p;
    }
    // Otherwise the position is stored in axis values, and the limits are the values at which the
    // label still fits. The limits are rounded the same way as the position, so the two compare
    // consistently.
    L.LabelXMin = XValueAt(0);
    L.LabelXMax = std::max(L.LabelXMin, XValueAt(L.PlotWid - p.W));
    L.LabelXMin = RoundToChars(8, L.LabelXMin);
    L.LabelXMax = RoundToChars(8, L.LabelXMax);
    L.LabelX = RoundToChars(8, std::clamp(StoredLabelX(), L.LabelXMin, std::max(L.LabelXMin, L.LabelXMax)));
    const double lx = XOffsetOf(L.LabelX);
    p.LX = std::isfinite(lx) && lx > 0 ? static_cast<int>(Round(std::min(lx, OffsetLimit))) : 0;
    const AxisMap y = YMap(L);
    L.LabelYMin = RoundToChars(16, std::max(0.0, y.ValueAt(0)));
    L.LabelYMax = RoundToChars(16, std::max(0.0, y.ValueAt(L.PlotHgt - p.H)));
    // A label taller than the plot can give an upper limit below the lower one; the inner max
    // keeps the clamp's bounds in order.
    L.LabelY = RoundToChars(16, std::clamp(StoredLabelY(), L.LabelYMin, std::max(L.LabelYMin, L.LabelYMax)));
    const double ly = YOffsetOf(L.LabelY);
    p.LY = std::isfinite(ly) ? static_cast<int>(Round(ly)) : 0;
    return p;
}

bool CharacterizeProfile(const TQPSettings& S, const QuickPlotSource& Source)
{
    TCVParams& p = GraphCVParams[1];
    // The shared table entry is cleared first so that segments of an earlier model do not remain.
    p = {};
    GetCVProfileSegments(Source.VF, std::max(1, S.QPAdjustRep), p, Source.ValueLimit, Source.UMax);
    return p.NSeg > 0;
}

QString MakeQuickPlotLabel(const QString& RawLabel, double SumR)
{
    return MakeLabel(RawLabel, static_cast<int>(Round(SumR)));
}

int QuickPlotSymbolHalfSize(int DataSize, int PPI)
{
    // 144 is 2 * 72, giving half of a size in points: 6 at 96 PPI is 4.
    return std::max(1, PPI * DataSize / 144);
}

int QuickPlotOutlinePen(int DataSize, int PPI, int GOrder)
{
    // The pen grows with the symbol, in quarter points: size 6 at 600 PPI gives 3 * 600 / 288 = 6,
    // or 9 for GOrder 2.
    const int w = std::max(1, ((DataSize + 1) / 2) * PPI / 288);
    return GOrder == 2 ? static_cast<int>(Round(w * 1.5)) : w;
}

bool InsetPositionAutomatic(double v)
{
    // Doubles near 1001 are about 1.1e-13 apart, so in effect only exactly -1001 marks an
    // automatic position.
    return std::abs(v + 1001.0) < 1e-13;
}

QuickPlotInsetPlace GetInsetParams(
    const QuickPlotGeometry& Base, const TQPSettings& S, int InsetWid, int InsetHgt)
{
    const QuickPlotLayout& L = Base.L;
    const AxisMap xMap = XMap(L), yMap = YMap(L);
    QuickPlotInsetPlace p;
    p.XLo = xMap.ValueAt(0);
    p.XHi = xMap.ValueAt(L.PlotWid - InsetWid);
    // An inset wider than the plot area starts at its left edge, on either kind of axis.
    if (p.XHi < p.XLo)
        p.XHi = p.XLo;
    // The inset may rise a quarter of the plot height above the plot: with heights of 400 and 200
    // its bottom edge may reach 300.
    const double top = 1.25 * L.PlotHgt - InsetHgt;
    p.YLo = L.YLog ? yMap.ValueAt(0) : 0;
    p.YHi = L.YLog ? yMap.ValueAt(top) : (top - L.YGap) / L.YScale; // a linear Y axis starts at 0
    p.YLo = std::max(0.0, p.YLo);
    p.YHi = std::max(0.0, p.YHi);
    p.XLo = RoundToChars(8, p.XLo);
    p.XHi = RoundToChars(8, p.XHi);
    p.YLo = RoundToChars(16, p.YLo);
    p.YHi = RoundToChars(16, p.YHi);
    double x = S.QPInsetX;
    if (InsetPositionAutomatic(x)) {
        // The automatic place is 1/20 of the width from the left, but at the far right for the CV
        // plot.
        const double d = L.PlotWid / 20;
        if (Base.BaseType != 3)
            x = xMap.ValueAt(d);
        else
            x = p.XHi;
        if (!std::isfinite(x))
            x = 0;
    }
    x = RoundToChars(8, x);
    // Written as a negation so that NaN also falls back to the lower limit.
    if (!(x >= p.XLo))
        x = p.XLo;
    if (x > p.XHi)
        x = p.XHi;
    p.XPos = RoundToChars(8, x);
    const double dx = xMap.RoundedOffset(p.XPos);
    // The offset is limited before the conversion to int. DX cannot be negative, while DY below
    // may be.
    p.DX = std::isfinite(dx) ? std::max(0, static_cast<int>(std::clamp(dx, 0.0, 1e7))) : 0;
    double y = S.QPInsetY;
    if (InsetPositionAutomatic(y))
        y = p.YHi;
    y = std::clamp(y, p.YLo, std::max(p.YLo, p.YHi));
    p.YPos = RoundToChars(16, y);
    const double dy = yMap.RoundedOffset(p.YPos);
    p.DY = std::isfinite(dy) ? static_cast<int>(std::clamp(dy, -1e7, 1e7)) : 0;
    return p;
}

QuickPlotWindowGeometry QuickPlotWindowSize(int SW, int SH)
{
    QuickPlotWindowGeometry g;
    // The window keeps its share of a 640 x 480 screen: 1280 x 960 gives 1252 x 830, placed at 14,
    // 65.
    g.Width = SW * 626 / 640;
    g.Height = SH * 415 / 480;
    g.Left = (SW - g.Width) / 2;
    g.Top = (SH - g.Height) / 2;
    return g;
}

QString QuickPlotIDLine(const QString& FileName, const QString& Stamp)
{
    // Both separators are accepted. With neither present the index is -1, and adding 1 keeps the
    // whole name.
    QString name = FileName.mid(
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\'))) + 1);
    // A shortened name is exactly 20 characters long, 17 of its own and three dots.
    if (name.size() > 20)
        name = name.left(17) + QStringLiteral("...");
    return QStringLiteral("File: ") + name + QStringLiteral("; Estimation at ") + Stamp + QLatin1Char('.');
}

} // namespace qel
