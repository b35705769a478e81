/*
 * Computes the geometry and texts of the regression plots from the window state, the stored axes
 * and the graph template. AssignAxesParams picks the axis layouts of the current plot kind,
 * LayoutRegressionPlot turns them into pixel lengths, origins and scales, and DeviceX and DeviceY
 * then map values with these. All of them share the window state, so the mapping is valid only
 * after a layout run for the same kind. UpdateCIAxes rebuilds the automatic axes of plot kind 2
 * whenever its visible regions may have changed. The remaining functions supply titles and labels,
 * dash patterns, the window size and label positions.
 */
#include "regression/RegressionPlotLayout.h"

#include "estimation/EstimationData.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "regression/RegressionFits.h"
#include "regression/RegressionState.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Plot kind 5 uses this fixed layout for both axes and therefore reads nothing from AxisStore.
const RegAxisLayout QQLayout { -3, 0, 6, 1, 0, 5, 1, 0 };

// The slots used here are 0 for plot kind 1 and 2 for kind 2. For fit t, the residual plots use 4
// + t, 6 + t (Y axis of kind 4), 9 + t (X from zero) and 12 + t (logarithmic X). The index is not
// checked.
TAxisParams& Store(int n)
{
    return AxisStore[static_cast<std::size_t>(n)];
}

// The residual plots' X layout of fit t (1 OLS, 2 WLS, 3 Deming).
RegAxisLayout ResidualX(const RegressionWindowState& S, int t)
{
    if (S.ResidLinearX && S.ResidZeroOrigin) {
        // The layout from zero is used only if it can be drawn; otherwise the ordinary linear one
        // takes its place.
        const RegAxisLayout zero = AxisLayoutOf(Store(9 + t), 1);
        if (LayoutDrawable(zero))
            return zero;
    }
    return AxisLayoutOf(Store(S.ResidLinearX ? 4 + t : 12 + t), 1);
}

// Replaces the first marker of text by value, keeping at most 100 characters after it.
QString Substitute(const QString& text, QChar marker, const QString& value)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    return text.left(at) + value + text.mid(at + 1, 100);
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-12;
}

} // namespace

// Copies the layouts for the current plot kind into the state and derives the value range from
// them. On false the range fields keep their earlier values, so callers must look at PlotDrawable.
bool AssignAxesParams(RegressionWindowState& S)
{
    S.SmallLogLabel = false;
    const int kind = S.RegGraphKind;
    bool logX = false;
    if (kind == 1 || kind == 2) {
        const int comp = kind == 1 ? 0 : 2;
        TAxisParams& manual = S.ManualAxes(kind);
        for (int axis = 1; axis <= 2; ++axis) {
            bool& flag = axis == 1 ? S.XManual(kind) : S.YManual(kind);
            RegAxisLayout L = AxisLayoutOf(flag ? manual : Store(comp), axis);
            // A manual layout that cannot be drawn also clears its flag, so the axis stays
            // automatic from then on.
            if (flag && !LayoutDrawable(L)) {
                flag = false;
                L = AxisLayoutOf(Store(comp), axis);
            }
            (axis == 1 ? S.RegXAxis : S.RegYAxis) = L;
        }
    } else if (kind == 5) {
        S.RegXAxis = S.RegYAxis = QQLayout;
    } else if (kind == 3 || (kind == 4 && S.LRegResType > 1)) {
        const int t = S.LRegResType;
        S.RegXAxis = ResidualX(S, t);
        // Kind 4 comes here only with t of 2 or 3 and so reads slots 8 and 9; slot 7 already
        // belongs to fit 3 of kind 3.
        S.RegYAxis = AxisLayoutOf(Store(kind == 3 ? 4 + t : 6 + t), 2);
        logX = !S.ResidLinearX;
    }
    RegAxisLayout& X = S.RegXAxis;
    const RegAxisLayout& Y = S.RegYAxis;
    S.PlotDrawable = LayoutDrawable(X, logX) && LayoutDrawable(Y);
    if (!S.PlotDrawable)
        return false;
    if (!logX) {
        S.RegXMin = LayoutStart(X);
        S.RegXMax = LayoutEnd(X);
    } else {
        // On a logarithmic axis MinS is the exponent of the first decade and NTick the number of
        // decades: -2 and 4 give 0.01 to 100.
        S.RegXMin = std::pow(10.0, X.MinS);
        S.RegXMax = std::pow(10.0, X.MinS + X.NTick);
        DecadeLabelFormat(X.MinS + X.NTick, X.NumD, X.NDec);
        // More than six decades take the small labels, and exactly six do so if an end lies beyond
        // 1e-5 or 1e5: 0 to 6 does, -1 to 5 does not.
        S.SmallLogLabel = ((X.MinS < -5 || X.MinS + X.NTick > 5) && X.NTick > 5) || X.NTick > 6;
    }
    S.RegYMin = LayoutStart(Y);
    S.RegYMax = LayoutEnd(Y);
    return true;
}

void UpdateCIAxes(RegressionWindowState& S, bool WindowReady)
{
    // This copy must be taken before the store is rescaled, as it decides below whether the axes
    // changed.
    const TAxisParams before = Store(2);
    // The inverted limits let the first shown region replace them, and they stay inverted when
    // nothing is shown.
    S.CRXLow = S.CRYLow = 1e250;
    S.CRXHigh = S.CRYHigh = -1e250;
    const int p = std::clamp(S.ProbabilityIndex + 1, 1, 3);
    for (int m = 1; m <= 5; ++m) {
        if (!RegionAvailable(m) || !S.CRShowRegion(m))
            continue;
        // Elements 1 and 2 bound the Y direction, 3 and 4 the X direction.
        const auto& b = RegCRLimits[p][m];
        S.CRXLow = std::min(S.CRXLow, b[3]);
        S.CRXHigh = std::max(S.CRXHigh, b[4]);
        S.CRYLow = std::min(S.CRYLow, b[1]);
        S.CRYHigh = std::max(S.CRYHigh, b[2]);
    }
    // Widens the extent to take in the reference lines x = 1 and y = 0. With no region shown, the
    // starting limits turn into 0.999999 to 1.000001 and -1e-6 to 1e-6, a small but usable extent.
    if (S.ShowYXLine(2)) {
        if (S.CRXLow > 1)
            S.CRXLow = 0.999999;
        if (S.CRXHigh < 1)
            S.CRXHigh = 1.000001;
        if (S.CRYLow > 0)
            S.CRYLow = -1e-6;
        if (S.CRYHigh < 0)
            S.CRYHigh = 1e-6;
    }
    // Nothing shown and no reference lines: no extent to lay out, so no usable axes.
    if (S.CRXLow > S.CRXHigh || S.CRYLow > S.CRYHigh) {
        SetAxisLayout(Store(2), 1, {});
        SetAxisLayout(Store(2), 2, {});
    } else {
        ScaleAxisRecord(Store(2), 1, AxisScaling::Signed, S.CRXLow, S.CRXHigh);
        ScaleAxisRecord(Store(2), 2, AxisScaling::Signed, S.CRYLow, S.CRYHigh);
    }
    // Before the window is ready the manual axes start out as the automatic ones, unless settings
    // were saved. No labels have to be reset yet.
    if (!WindowReady) {
        if (!S.RegSettingsSaved())
            S.CRManualAxes = Store(2);
        return;
    }
    bool same = true;
    for (int axis = 1; axis <= 2; ++axis) {
        const RegAxisLayout a = AxisLayoutOf(Store(2), axis), b = AxisLayoutOf(before, axis);
        same = same && Near(LayoutStart(a), LayoutStart(b)) && Near(LayoutEnd(a), LayoutEnd(b));
    }
    // Labels keep their places as long as both axes still start and end at the same values.
    if (same)
        return;
    S.LabelX(2) = S.LabelY(2) = RegUnplaced;
    S.TableX(2) = S.TableY(2) = RegUnplaced;
    for (int i = 1; i <= 5; ++i)
        S.CRIDX(i) = S.CRIDY(i) = RegUnplaced;
}

// The first '#' becomes the fit name and the first '@' the number of sets.
QString MakeTitle(const RegressionWindowState& S, const QString& RawTitle)
{
    static const char* const names[] = { "OLS", "WLS", "Deming" };
    QString t = Substitute(
        RawTitle, QLatin1Char('#'), QString::fromLatin1(names[std::clamp(S.LRegResType, 1, 3) - 1]));
    return Substitute(t, QLatin1Char('@'), QString::number(EstimationSets.NSets));
}

QString ProbabilityText(const RegressionWindowState& S)
{
    static const char* const items[] = { "90", "95", "99" };
    return QString::fromLatin1(items[std::clamp(S.ProbabilityIndex, 0, 2)]);
}

// For plot kinds other than 1 and 2 the value is empty, so the marker simply disappears.
QString MakeLabel(const RegressionWindowState& S, const QString& RawLabel)
{
    QString value;
    if (S.RegGraphKind == 1)
        value = QString::number(EstimationSets.NSets);
    else if (S.RegGraphKind == 2)
        value = ProbabilityText(S);
    return Substitute(RawLabel, QLatin1Char('@'), value);
}

QString MakeCharLabel(RegressionWindowState& S, int Index)
{
    const int k = S.RegGraphKind == 2 ? 2 : 1;
    switch (S.CharIDKind(k)) {
    case 1:
        return QString::number(Index);
    case 2:
        // Index counts from 1, so 1 gives 'A' here and 'a' in the next case.
        return QString(QChar(Index + 64));
    case 3:
        return QString(QChar(Index + 96));
    case 4: {
        const QStringList& ids = S.UserIDs(k);
        return Index >= 1 && Index <= ids.size() ? ids.at(Index - 1).trimmed() : QString();
    }
    default:
        return {};
    }
}

// Index is a label slot from 1 to 5; IDFit tells which fit occupies it, so the text follows the
// fit and not the slot.
QString MakeLongLabel(RegressionWindowState& S, int Index)
{
    if (Index < 1 || Index > 5)
        return {};
    const TGraphTemplate& t = WorkingTemplate;
    switch (S.IDFit(S.RegGraphKind == 2 ? 2 : 1, Index)) {
    case 1:
        return t.RegOyxStr;
    case 2:
        return t.RegOxyStr;
    case 3:
        return t.RegWyxStr;
    case 4:
        return t.RegWxyStr;
    case 5:
        return t.RegExyStr;
    default:
        return {};
    }
}

QString PlotTitle(const RegressionWindowState& S)
{
    const int kind = S.RegGraphKind;
    // The accessor is not const, hence the cast; the state is only read. These titles are returned
    // as stored, without marker substitution.
    if (kind == 1 || kind == 2)
        return const_cast<RegressionWindowState&>(S).RegTitle(kind);
    return MakeTitle(S, kind == 5 ? WorkingTemplate.ResQQTitle : WorkingTemplate.ResTitle);
}

// An empty title counts as hidden for kinds 1 and 2, so LayoutRegressionPlot reserves no room for
// it.
bool TitleShown(const RegressionWindowState& S)
{
    auto& s = const_cast<RegressionWindowState&>(S);
    switch (S.RegGraphKind) {
    case 1:
    case 2:
        return !s.RegTitle(S.RegGraphKind).isEmpty() && s.ShowTitle(S.RegGraphKind);
    case 3:
        return S.ShowTitleRaw;
    case 4:
        return S.ShowTitleScaled;
    default:
        return S.ShowTitleQQ;
    }
}

QString XAxisTitle(const RegressionWindowState& S)
{
    const TGraphTemplate& t = WorkingTemplate;
    switch (S.RegGraphKind) {
    case 1:
        return const_cast<RegressionWindowState&>(S).RegXLabel();
    case 2:
        return t.RegCRXLabel;
    case 5:
        return t.ResQQXLabel;
    default:
        return t.ResXLabel;
    }
}

QString YAxisTitle(const RegressionWindowState& S)
{
    const TGraphTemplate& t = WorkingTemplate;
    switch (S.RegGraphKind) {
    case 1:
        return const_cast<RegressionWindowState&>(S).RegYLabel();
    case 2:
        return t.RegCRYLabel;
    case 3:
        return t.ResRawYLabel;
    case 4:
        return t.ResScalYLabel;
    default:
        return t.ResQQYLabel;
    }
}

QString YEndText(const RegressionWindowState& S, double Value)
{
    return GraphTickText(Value, S.RegYAxis.NumD, S.RegYAxis.NDec);
}

bool LogXAxis(const RegressionWindowState& S)
{
    return (S.RegGraphKind == 3 || S.RegGraphKind == 4) && !S.ResidLinearX;
}

namespace {

// One axis split into the gap before its scaled part and the scaled part (a multiple of NTick).
void Partition(int G, const RegAxisLayout& L, bool BothEnds, int& Len, int& LenL, int& LenU)
{
    // Rounding the scaled part down to a multiple of the interval count puts every major tick on a
    // whole pixel. With G = 500, 6 intervals and gaps at both ends, each gap is 35, the scaled
    // part 426 and the whole axis 496. An axis starting at 0 has no gap.
    const int n = std::max(1, L.NTick);
    if (L.Min != 0) {
        LenL = G / (BothEnds ? 14 : 20);
        LenU = G - (BothEnds ? 2 * LenL : LenL);
        LenU = LenU / n * n;
        Len = LenU + (BothEnds ? 2 * LenL : LenL);
    } else {
        Len = G / n * n;
        LenL = 0;
        LenU = Len;
    }
}

} // namespace

// Works from the left margin to the X length, from that to the Y length through the aspect, and
// then to origins and scales, so the order matters. It returns the total height needed, including
// title space, ticks, tick labels and the X axis title.
int LayoutRegressionPlot(
    RegressionWindowState& S, const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset)
{
    const TGraphTemplate& t = WorkingTemplate;
    const int kind = S.RegGraphKind;
    AssignAxesParams(S);
    const int lineW = QuarterPointsToPixels(t.LineWid, PPI);
    int m = M.TextHeight(GraphFont::Axis, YAxisTitle(S));
    if (kind == 1)
        m = m * 123 / 100;
    // Room for the wider of the two Y end labels plus one digit as spacing.
    m += M.TextWidth(GraphFont::Tick, QStringLiteral("5"))
        + std::max(M.TextWidth(GraphFont::Tick, YEndText(S, S.RegYMax)),
            M.TextWidth(GraphFont::Tick, YEndText(S, S.RegYMin)));
    m += static_cast<int>(Round(PPI * (t.MajorLen + 3) / 72.0)) + lineW;
    S.XOrigin = XOffset + m;
    int c;
    if (S.SmallLogLabel) {
        const int w = M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + M.TextWidth(GraphFont::TickExponent, QString::number(S.RegXAxis.MinS + S.RegXAxis.NTick));
        S.LabelExtX = static_cast<int>(Round(1.3 * M.TextWidth(GraphFont::Label, QStringLiteral("W"))));
        c = std::max(w / 2, S.LabelExtX);
    } else {
        c = M.TextWidth(GraphFont::Tick, GraphTickText(S.RegXMax, S.RegXAxis.NumD, S.RegXAxis.NDec)) / 2;
    }
    // Half of the last X label sticks out past the axis end. Kind 5 needs no allowance because its
    // axis has a gap there.
    if (kind != 5)
        m += c;
    const bool both = kind == 5;
    Partition(GWid - m, S.RegXAxis, both, S.XLen, S.XLenL, S.XLenU);
    // The aspect is the Y length in per cent of the X length; kind 1 uses its own value only when
    // both axes end at the same maximum.
    int aspect = t.Aspect;
    if (kind == 1 && AxisStore[0].Flag && Near(S.RegXMax, S.RegYMax))
        aspect = t.RegAspect;
    else if (kind == 5)
        aspect = t.ResQQAspect;
    Partition(aspect * S.XLen / 100, S.RegYAxis, both, S.YLen, S.YLenL, S.YLenU);
    if (S.XLenU > 0 && S.YLenU > 0) {
        S.MinXValue = (S.XLen * S.RegXMin - S.XLenL * S.RegXMax) / S.XLenU;
        S.MinYValue = (S.YLen * S.RegYMin - S.YLenL * S.RegYMax) / S.YLenU;
    }
    S.LabelExtY = static_cast<int>(Round(1.2 * M.TextHeight(GraphFont::Label, QStringLiteral("W"))));
    int top = std::max(S.LabelExtY, M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 2);
    if (TitleShown(S))
        top = std::max(top, 5 * M.TextHeight(GraphFont::Title, QStringLiteral("A")) / 2);
    S.YOrigin = YOffset + top + S.YLen;
    // Scales: device units per axis unit (per decade on a logarithmic X axis).
    const double xs = S.XLenL > 0 ? S.XLenU : S.XLen;
    const double ys = S.YLenL > 0 ? S.YLenU : S.YLen;
    // For 0.01 to 100 over 400 pixels this gives 100 pixels per decade.
    if (LogXAxis(S))
        S.XScal = S.XLenU / std::log10(S.RegXMax / S.RegXMin);
    else
        S.XScal = xs / (S.RegXMax - S.RegXMin);
    S.YScal = ys / (S.RegYMax - S.RegYMin);
    // An empty or invalid range would make the scales infinite, zero or NaN. Setting them to 1
    // keeps DeviceX and DeviceY computable, and PlotDrawable tells the caller not to draw.
    if (!std::isfinite(S.XScal) || S.XScal <= 0 || !std::isfinite(S.YScal) || S.YScal <= 0) {
        S.XScal = S.YScal = 1;
        S.PlotDrawable = false;
    }
    S.MajorBand = 5 * PointsToPixels(std::max(5, static_cast<int>(t.MajorLen)), PPI);
    return S.YLen + top + static_cast<int>(Round(PPI * (t.MajorLen + 1) / 72.0))
        + 13 * M.TextHeight(GraphFont::Axis, QStringLiteral("A")) / 10 + lineW
        + 5 * M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4;
}

// Values far outside the plot are limited to 1e7 pixels so that the conversion to int cannot
// overflow. On a logarithmic axis, zero gives minus infinity and a negative value NaN, and both
// end up far to the left.
int DeviceX(const RegressionWindowState& S, double v)
{
    double d;
    if (LogXAxis(S))
        d = std::log10(v / S.RegXMin) * S.XScal;
    else
        d = (v - S.RegXMin) * S.XScal;
    if (!std::isfinite(d))
        d = d > 0 ? 1e7 : -1e7;
    return S.XOrigin + S.XLenL + static_cast<int>(Round(std::clamp(d, -1e7, 1e7)));
}

// Subtracts from the origin because device rows grow downwards.
int DeviceY(const RegressionWindowState& S, double w)
{
    double d = (w - S.RegYMin) * S.YScal;
    if (!std::isfinite(d))
        d = d > 0 ? 1e7 : -1e7;
    return S.YOrigin - S.YLenL - static_cast<int>(Round(std::clamp(d, -1e7, 1e7)));
}

// Divides a line of G pixels into an odd number of pieces, so alternating dashes and gaps begin
// and end with a dash. L is also an output. G = 100 with L = 8 gives 12 pieces, raised to 13 of 7
// pixels, with 9 left over in C.
DashPlan FitDashes(int G, int& L)
{
    DashPlan d;
    L = std::max(1, L);
    d.N = std::max(1, G / L);
    if (d.N % 2 == 0) {
        ++d.N;
        L = std::max(1, G / d.N);
    }
    d.L = L;
    d.C = std::max(0, G - d.N * L);
    // If the remainder exceeds the number of pieces, it is halved and E becomes 2: G = 100 with L
    // = 30 leaves 10 over 3 pieces, stored as C = 5.
    if (d.C > d.N) {
        d.C /= 2;
        d.E = 2;
    } else {
        d.E = 1;
    }
    return d;
}

// Multiplying before dividing keeps the integer result close: 1920 x 1080 gives 1878 x 933.
QSize RegressionWindowSize(QSize Screen)
{
    return { Screen.width() * 626 / 640, Screen.height() * 415 / 480 };
}

} // namespace qel

namespace qel {

// Moves the label up until it clears the earlier ones, or down from its original place if that
// would pass Top. A label from 10 to 20 over one from 15 to 30 moves to 5 to 15, or with Top = 8
// to 30 to 40. The downward move has no lower limit.
QRectF ClearOfEarlierLabels(QRectF Later, const std::vector<QRectF>& Earlier, double Top)
{
    // Each move goes one way only, so a label clears each earlier one at most once.
    const auto clear = [&Earlier](QRectF r, bool up) {
        // A move can run into a label already checked, so the list is gone through again until a
        // round changes nothing.
        for (std::size_t round = 0; round <= Earlier.size(); ++round) {
            bool moved = false;
            for (const QRectF& e : Earlier)
                if (r.intersects(e)) {
                    if (up)
                        r.moveBottom(e.top());
                    else
                        r.moveTop(e.bottom());
                    moved = true;
                }
            if (!moved)
                break;
        }
        return r;
    };
    const QRectF up = clear(Later, true);
    return up.top() >= Top ? up : clear(Later, false);
}

} // namespace qel
