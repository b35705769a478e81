/*
 * Prepares, counts and lays out the histogram of one blank set and carries out gestures on it,
 * working on the shared window state without touching widgets. PrepareBlankSet chooses the X axis
 * and default bins, GetHistFrequencies then fills edges, counts, label texts and the count axis,
 * and LayoutBlankHist turns these into pixel geometry. Label placement and dropping rely on that
 * geometry, so they must follow a layout. Gestures change the settings and ask for a redraw
 * through their reply, leaving the recount to the caller. The last functions decide whether a
 * template change is visible and size the window and its glyphs.
 */
#include "lob/BlankHistogram.h"

#include "graph/GraphAxes.h"
#include "graphdialogs/TickPartitions.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramGestures.h"
#include "histograms/HistogramState.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateText.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qel::lob {

namespace {

double Parsed(const QString& text, double fallback)
{
    double v = fallback;
    // The fallback is returned explicitly on failure, so nothing depends on what a failed
    // conversion leaves in v.
    return TryStrToFloat(text.trimmed(), v) ? v : fallback;
}

const HistTypeOptionArrays& Options()
{
    return HistOptionsRef();
}

bool Opt(const HistTypeOptionArrays::PerType<bool>& a)
{
    return a[BlankHistPlotType];
}

} // namespace

// Rounds by way of text, so the range used for scaling agrees with the number as formatted. A step
// whose text can't be read back keeps the value from before it.
double BlankHistDisplayValue(double v)
{
    const double a = Parsed(FormatToDecimalPosition(9, 1, v), v);
    return Parsed(FitNumberToWidth(10, a), a);
}

bool BlankHistRangeTooSmall(double Min, double Max)
{
    // Written as a negation so that a NaN range also counts as too small; max - min >= 1e-6 would
    // be false for NaN.
    return !(Max - Min >= 1e-6);
}

void ScaleBlankXAxis(BlankHistWindowState& S)
{
    // Data with a negative minimum needs the signed scaler; zero itself still takes the plain
    // linear one.
    if (S.HistDataMin >= 0)
        AutoScaleLinearAxis(false, S.HistXStart, S.HistXStartExp, S.HistDataMin, S.HistDataMax,
            S.HistXIntervals, S.HistXStep, S.HistXStepExp, S.HistXMinor, S.HistXLabelWidth,
            S.HistXLabelDecimals);
    else
        AutoScaleSignedAxisRefined(S.HistXStart, S.HistXStartExp, S.HistXIntervals, S.HistDataMin,
            S.HistDataMax, S.HistXStep, S.HistXStepExp, S.HistXMinor, S.HistXLabelWidth,
            S.HistXLabelDecimals);
}

void GetAvailFrequencies(BlankHistWindowState& S)
{
    S.BlankHistAvailWidths = qel::GetAvailFrequencies(CurrentXAxis(S));
}

int GetDefFrequency(const BlankHistWindowState& S, int& Target)
{
    return qel::GetDefFrequency(S.BlankHistAvailWidths, Target);
}

int DefaultBinTarget(const BlankHistWindowState& S)
{
    const auto X = CurrentXAxis(S);
    // The divisor is the length of the X axis, intervals x step x 10^exponent. The ratio serves
    // just to catch NaN, such as 0/0 from a zero data range on a zero-length axis, and then 50
    // bins are aimed at.
    const double ratio = (S.HistDataMax - S.HistDataMin) / (double(X[2]) * X[3] * std::pow(10.0, X[4]));
    if (std::isnan(ratio))
        return 50;
    return WantedBinCount(S.HistDataMin, S.HistDataMax, X);
}

void ChooseDefaultBins(BlankHistWindowState& S)
{
    // HistBinIndex first carries the wanted number of bins into GetDefFrequency, which takes it by
    // reference. Bin gestures later use the same field as a row of BlankHistAvailWidths, so the
    // list must be up to date before this runs.
    S.HistBinIndex = DefaultBinTarget(S);
    S.HistNumBins = GetDefFrequency(S, S.HistBinIndex);
    S.HistBinCount = S.HistNumBins;
}

// Marking Y is enough: PlaceBlankHistLabel recomputes both X and Y when it finds Y below 0.
void ResetLabelPos(BlankHistWindowState& S)
{
    for (int i = 1; i <= BlankHistLabelSlots; ++i)
        S.BlankHistLabels[i].BlankHistLabelY = BlankHistLabelUnplaced;
}

void PrepareBlankSet(BlankHistWindowState& S)
{
    const auto& v = S.Data.Values;
    // The values are in ascending order, so the ends of the list are the extremes; an empty set
    // gets the range 0 to 0.
    S.HistDataMin = v.empty() ? 0 : BlankHistDisplayValue(v.front());
    S.HistDataMax = v.empty() ? 0 : BlankHistDisplayValue(v.back());
    S.HistDesignCode = 100;
    S.HistNumSets = 1;
    S.HistBinMode = 1;
    // The axis must be scaled before it is copied as automatic and manual axis, and before the bin
    // widths are derived from it.
    ScaleBlankXAxis(S);
    S.BlankHistManualX = false;
    S.BlankHistManualY = false;
    S.BlankHistAutoXMin = XAxisMinimum(S);
    S.BlankHistAutoXMax = XAxisMaximum(S);
    S.BlankHistManualYAxis = { 0, 0, 0 };
    S.BlankHistAutoXAxis = CurrentXAxis(S);
    S.BlankHistManualXAxis = CurrentXAxis(S);
    ResetLabelPos(S);
    GetAvailFrequencies(S);
    ChooseDefaultBins(S);
}

BlankSetButtons UpdateSBStatus(const BlankHistWindowState& S)
{
    BlankSetButtons b;
    if (S.HistFirstSet >= S.HistLastSet)
        return b;
    b.Changed = true;
    const bool atFirst = S.HistCurrentSet <= S.HistFirstSet, atLast = S.HistCurrentSet >= S.HistLastSet;
    // The order is first, previous, next, last. With sets 1 to 3 and set 1 in view this gives
    // false, false, true, true.
    b.Enabled = { !atFirst, !atFirst, !atLast, !atLast };
    return b;
}

// Moves the current set and reports whether it moved, so the caller can skip reloading at either
// end. Loading the new set's data is left to the caller.
bool StepBlankSet(BlankHistWindowState& S, BlankSetStep Step)
{
    if (!S.Parametric)
        return false;
    const int last = S.HistLastSet;
    int& c = S.HistCurrentSet;
    switch (Step) {
    case BlankSetStep::First:
        if (c <= 1)
            return false;
        c = 1;
        return true;
    case BlankSetStep::Previous:
        if (c <= 1)
            return false;
        --c;
        return true;
    case BlankSetStep::Next:
        if (c >= last)
            return false;
        ++c;
        return true;
    case BlankSetStep::Last:
        if (c >= last)
            return false;
        c = last;
        return true;
    }
    return false;
}

QString BlankHistMinimumText(double v, int D)
{
    return D > 0 ? FittedNumberText(v, D, 1, 12).text : QString::number(Round(v));
}

void GetHistFrequencies(BlankHistWindowState& S, int GridDecimals)
{
    // The upper limit also protects the arrays: 100 bins use edge index 101, the last of their 102
    // slots.
    const int B = std::clamp(S.HistBinMode == 1 ? S.HistNumBins : S.HistBinCount, 1, BlankHistMaxBins);
    S.BlankHistBinsUsed = B;
    const double XMin = XAxisMinimum(S), XMax = XAxisMaximum(S);
    S.Geo.BlankHistXMin = XMin;
    S.Geo.BlankHistXMax = XMax;
    // Half a bin width. Bins are centred on the axis start and end, so B widths give B + 1
    // columns: for 0 to 1 with B = 10, h is 0.05 and the edges run -0.05, 0.05, ... 1.05, making
    // eleven columns centred on 0, 0.1, ... 1.
    const double h = (XMax - XMin) / (2.0 * B);
    S.BlankHistEdges.fill(0);
    for (int k = 0; k <= B + 1; ++k)
        S.BlankHistEdges[std::size_t(k)] = XMin + (2.0 * k - 1) * h;
    S.BlankHistCounts.fill(0);
    // The filler takes index 0, so the real text appended below lands at index 1, where
    // BlankHistLabelLines looks for it.
    for (QStringList& l : S.BlankHistSetTexts)
        l = QStringList { QStringLiteral(" ") };

    const std::vector<double>& v = S.Data.Values;
    std::size_t first = 0;
    // Leading zeros are left out for nonparametric data. This works because the values ascend; if
    // the list starts with a negative value, nothing is skipped.
    if (!S.Parametric && !v.empty() && std::fabs(v.front()) < 1e-14)
        while (first < v.size() && std::fabs(v[first]) < 1e-14)
            ++first;
    S.BlankHistZeroCount = int(first);

    auto& T = S.BlankHistSetTexts;
    T[0].append(S.Data.HistSetIDVal);
    // With zeros left out, N and the minimum must describe the remaining values: 20 replicates
    // with 3 zeros show 17. If all of them are zero, the minimum keeps its supplied text because
    // there is no next value.
    T[1].append(first > 0 ? QString::number(S.Data.HN - int(first)) : S.Data.HistNVal);
    T[2].append(
        first > 0 && first < v.size() ? BlankHistMinimumText(v[first], GridDecimals) : S.Data.HistMinVal);
    T[3].append(S.Data.HistMaxVal);
    T[4].append(S.Data.HistMeanVal);
    T[5].append(S.Data.HistSDVal);

    std::vector<int> counts;
    // When every value was skipped, or the set is empty, the span has length 0 and is still valid
    // to pass.
    const std::span<const double> kept(v.data() + first, v.size() - first);
    CountClasses(kept, std::span<const double>(S.BlankHistEdges.data(), std::size_t(B + 2)), B, counts);
    int largest = 0;
    for (int b = 1; b <= B + 1; ++b) {
        S.BlankHistCounts[std::size_t(b)] = counts[std::size_t(b)];
        largest = std::max(largest, counts[std::size_t(b)]);
    }
    if (S.BlankHistManualY) {
        // A manual axis is used as it stands, even if a column is taller than its top; the
        // automatic axis then keeps its previous values.
        SetCurrentYAxis(S, S.BlankHistManualYAxis);
    } else {
        auto& A = S.BlankHistAutoYAxis;
        // At least 1 is passed, so a histogram without counts still gets a usable axis.
        ScaleCountAxis(std::max(1, largest), A[0], A[1], A[2]);
        SetCurrentYAxis(S, A);
    }
}

// Repeats the conditions of BlankHistLabelLines and must change with it; set name, mean and SD
// need parametric data in both.
bool BlankHistLabelLinesAvailable(const BlankHistWindowState& S)
{
    const auto& o = Options();
    const bool p = S.Parametric;
    return (Opt(o.HistLabelID) && p) || Opt(o.HistLabelN) || Opt(o.HistLabelMin) || Opt(o.HistLabelMax)
        || (Opt(o.HistLabelMean) && p) || (Opt(o.HistLabelSD) && p);
}

QString BlankHistDrawnTitle(const QString& Title, const QString& SetName)
{
    QString t = Title;
    // Working from right to left keeps an @ inside the set name from being replaced again: "Plot
    // of @" with set A@1 becomes "Plot of A@1". The test i > 0 matters because lastIndexOf treats
    // a start of -1 as the last character, which would restart the search.
    for (qsizetype i = t.lastIndexOf(QLatin1Char('@')); i >= 0;
         i = i > 0 ? t.lastIndexOf(QLatin1Char('@'), i - 1) : -1)
        t.replace(i, 1, SetName);
    return t.left(60);
}

void MakeLabelValues(BlankHistWindowState& S, QChar Sep)
{
    // Starts at 2 because entries 0 and 1 are the set name and N, where a separator character
    // would not be a decimal sign.
    for (int k = 2; k <= 5; ++k)
        SetNumberSeparator(S.BlankHistSetTexts[std::size_t(k)], Sep);
}

void UpdateWidthsDecimal(BlankHistWindowState& S, QChar OldSep, QChar NewSep)
{
    for (QString& item : S.BlankHistAvailWidths) {
        const qsizetype i = item.indexOf(OldSep);
        if (i >= 0)
            item[i] = NewSep;
    }
}

QString BlankHistXTickText(const BlankHistWindowState& S, double v)
{
    // Adding up steps can leave a tiny remainder at the origin, which would otherwise be printed
    // with decimals or a minus sign.
    if (S.HistXLabelDecimals > 0 && std::fabs(v) < 1e-12)
        return QStringLiteral("0");
    return GraphTickText(v, S.HistXLabelWidth, S.HistXLabelDecimals);
}

// Computes the plot rectangle and scales from the font measures and stores them in the state's
// geometry. It reads the count axis top, so GetHistFrequencies must have run for the current bins.
BlankHistLayout LayoutBlankHist(BlankHistWindowState& S, const TGraphTemplate& T, const GraphTextMeasure& M,
    const BlankHistLayoutInput& In)
{
    BlankHistGeometry& G = S.Geo;
    BlankHistLayout Out;
    const int PPI = In.PPI;
    G.BlankHistXMin = XAxisMinimum(S);
    G.BlankHistXMax = XAxisMaximum(S);
    const int pen = QuarterPointsToPixels(T.LineWid, PPI);
    // The left margin stacks the axis title's height, a digit of spacing, the widest expected
    // count, the major ticks with a gap, and the pen.
    const int L = M.TextHeight(GraphFont::Axis, T.HistYLabel)
        + M.TextWidth(GraphFont::Tick, QStringLiteral("5"))
        + M.TextWidth(GraphFont::Tick, QString::number(S.BlankHistYTop)) + PointsToPixels(T.MajorLen + 3, PPI)
        + pen;
    G.BlankHistPlotLeft = In.XOffset + L;
    const int half = M.TextWidth(GraphFont::Tick, BlankHistXTickText(S, G.BlankHistXMax)) / 2;
    const int NX = std::max(1, S.HistXIntervals), NY = std::max(1, S.HistYIntervals);
    int Gw = In.GWid - L;
    G.BlankHistXOffset = Gw / 20;
    // The last tick label is centred on the axis end, so half of it sticks out. If the 5% offset
    // can't hold it, width is given up: Gw 400 has offset 20, a half label of 40 takes round(20 x
    // 1.05) = 21, leaving Gw 379 and offset 18.
    if (G.BlankHistXOffset < half) {
        const int r = int(Round((half - G.BlankHistXOffset) * 1.05));
        Gw = In.GWid - L - r;
        G.BlankHistXOffset = Gw / 20;
    }
    // Whole pixels per interval keep the ticks evenly spaced, and the width is rebuilt from them:
    // Gw 400, offset 20 and 7 intervals give p = 360 / 7 = 51 and a width of 40 + 357 = 397.
    const int p = std::max(1, (Gw - 2 * G.BlankHistXOffset) / NX);
    G.BlankHistPlotWidth = 2 * G.BlankHistXOffset + p * NX;
    // Rounded down to a multiple of the count intervals: aspect 70 on width 397 gives 277, and
    // with 5 intervals 275. The minimum of NY leaves each interval at least one pixel.
    G.BlankHistPlotHeight = std::max(NY, ((T.Aspect * G.BlankHistPlotWidth / 100) / NY) * NY);
    const bool title = Opt(Options().HistShowTitle);
    const int Tm = title ? 5 * M.TextHeight(GraphFont::Title, S.BlankHistTitle) / 2
                         : M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 2;
    G.BlankHistPlotBottom = In.YOffset + Tm + G.BlankHistPlotHeight;
    Out.L = L;
    Out.T = Tm;
    Out.Interval = p;
    Out.GraphHeight = G.BlankHistPlotHeight + Tm + PointsToPixels(T.MajorLen + 1, PPI)
        + 13 * M.TextHeight(GraphFont::Axis, QStringLiteral("A")) / 10 + pen
        + 5 * M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4;
    // Pixels per count, with the divisor held at 1 or more so a zero top can't divide by zero.
    G.BlankHistYScale = double(G.BlankHistPlotHeight) / std::max(1, S.BlankHistYTop);
    const double span = G.BlankHistXMax - G.BlankHistXMin;
    // The scale covers the axis between the two offsets, not the full plot width, so conversions
    // must add the offset separately.
    G.BlankHistXScale = span > 0 ? double(p * NX) / span : 1.0;
    Out.MajorTick = PointsToPixels(T.MajorLen, PPI);
    Out.MinorTick = PointsToPixels(T.MinorLen, PPI);
    G.BlankHistAxisPen = pen;
    G.BlankHistAxisBand = 5 * PointsToPixels(std::max(5, T.MajorLen), PPI);
    return Out;
}

QStringList BlankHistLabelLines(const BlankHistWindowState& S, const TGraphTemplate& T)
{
    const auto& o = Options();
    const auto& X = S.BlankHistSetTexts;
    // value(1) gives empty text if a list holds just its filler line, as it would not with plain
    // indexing.
    const auto text = [&X](int k) { return X[std::size_t(k)].value(1); };
    const auto line = [](const QString& word, const QString& value) {
        return (word + QLatin1Char(' ') + value).left(26);
    };
    QStringList lines;
    const bool p = S.Parametric;
    // Without a word in the template the set name stands alone, cut to 11 characters; with one,
    // the shared limit of 26 applies to word and name together.
    if (Opt(o.HistLabelID) && p)
        lines.append(T.HistSetIDStr.isEmpty() ? text(0).left(11) : line(T.HistSetIDStr, text(0)));
    if (Opt(o.HistLabelN))
        lines.append(line(T.HistNStr, text(1)));
    if (Opt(o.HistLabelMin))
        lines.append(line(T.HistMinStr, text(2)));
    if (Opt(o.HistLabelMax))
        lines.append(line(T.HistMaxStr, text(3)));
    if (Opt(o.HistLabelMean) && p)
        lines.append(line(T.HistMeanStr, text(4)));
    if (Opt(o.HistLabelSD) && p)
        lines.append(line(T.HistSDStr, text(5)));
    return lines;
}

namespace {

double Fitted(int width, double x)
{
    return Parsed(FitNumberToWidth(width, x), x);
}

} // namespace

// Places label 1 and returns its left and bottom offsets within the plot, with bottom measured
// upwards from the X axis. The size is first cut to the plot so the limits below can't turn
// negative.
QPoint PlaceBlankHistLabel(BlankHistWindowState& S, int Width, int Height, int LineH, int AWid)
{
    BlankHistGeometry& G = S.Geo;
    BlankHistLabelPos& P = S.BlankHistLabels[1];
    Width = std::min(Width, G.BlankHistPlotWidth);
    Height = std::min(Height, G.BlankHistPlotHeight);
    const double xs = G.BlankHistXScale, ys = G.BlankHistYScale;
    P.BlankHistLabelXMin = Fitted(11, G.BlankHistXMin - G.BlankHistXOffset / xs);
    P.BlankHistLabelXMax
        = Fitted(11, (G.BlankHistPlotWidth - Width - G.BlankHistXOffset) / xs + G.BlankHistXMin);
    P.BlankHistLabelYMax = Fitted(7, (G.BlankHistPlotHeight - Height) / ys);
    // An unplaced label goes to the upper left: two AWid from the plot's left edge and half a line
    // below its top.
    if (P.BlankHistLabelY < 0) {
        P.BlankHistLabelX = Fitted(11, G.BlankHistXMin - (G.BlankHistXOffset - 2.0 * AWid) / xs);
        P.BlankHistLabelY = Fitted(7, (G.BlankHistPlotHeight - Height - LineH / 2.0) / ys);
    }
    // The drawn position is limited while the stored one stays as chosen, so the label can return
    // to it when room permits. The min and max pair is needed because std::clamp requires ordered
    // bounds and the text rounding might swap them.
    P.BlankHistDrawnX = std::clamp(P.BlankHistLabelX, std::min(P.BlankHistLabelXMin, P.BlankHistLabelXMax),
        std::max(P.BlankHistLabelXMin, P.BlankHistLabelXMax));
    P.BlankHistDrawnY = std::clamp(P.BlankHistLabelY, 0.0, std::max(0.0, P.BlankHistLabelYMax));
    const int left = std::max(0, int(Round((P.BlankHistDrawnX - G.BlankHistXMin) * xs)) + G.BlankHistXOffset);
    const int bottom = int(Round(P.BlankHistDrawnY * ys));
    G.BlankHistLabelWidth = Width;
    G.BlankHistLabelHeight = Height;
    G.BlankHistLabelPixelLeft = left;
    G.BlankHistLabelPixelBottom = bottom;
    return { left, bottom };
}

// Reverses the conversion of PlaceBlankHistLabel for a dragged label, after removing the display
// scale. With plot left 50, offset 20, 400 pixels per unit and XMin 0, a drop at 270 gives (220 -
// 20) / 400 = 0.5.
void DropBlankHistLabel(BlankHistWindowState& S, int i, int Left, int Bottom)
{
    const BlankHistGeometry& G = S.Geo;
    const int px = std::max(0, int(Round(Left / S.BlankHistDisplayScaleX)) - G.BlankHistPlotLeft);
    // Pixels grow downwards and counts upwards, hence the subtraction. The floor of 0 also keeps
    // the label from reading as unplaced.
    const int py = std::max(0, G.BlankHistPlotBottom - int(Round(Bottom / S.BlankHistDisplayScaleY)));
    BlankHistLabelPos& P = S.BlankHistLabels[std::size_t(std::clamp(i, 1, BlankHistLabelSlots))];
    P.BlankHistLabelX = (px - G.BlankHistXOffset) / G.BlankHistXScale + G.BlankHistXMin;
    P.BlankHistLabelY = py / G.BlankHistYScale;
}

int BlankHistAutoTop(const BlankHistWindowState& S)
{
    return S.BlankHistAutoYAxis[0] * S.BlankHistAutoYAxis[1];
}

namespace {

HistCountLimits LimitsOf(const BlankHistWindowState& S)
{
    const auto& A = S.BlankHistAutoYAxis;
    return CountLimitsOf({ A[0], A[1], A[2] }, S.HistYIntervals, S.HistYStep);
}

void ApplyManualY(BlankHistWindowState& S, const HistCountItem& c)
{
    // The flag is what makes the next GetHistFrequencies keep this axis and not scale a new one.
    S.BlankHistManualYAxis = { c.Intervals, c.Step, c.Minor };
    S.BlankHistManualY = true;
    SetCurrentYAxis(S, S.BlankHistManualYAxis);
}

} // namespace

int BlankHistRaisedTop(const BlankHistWindowState& S)
{
    return LimitsOf(S).T;
}

// Routes a stroke by where it lies in the plot and carries out the command on the state. The reply
// starts as a beep, so a command that finds itself at a limit can return it unchanged; redraw()
// swaps the beep for a redraw.
BlankHistGestureReply BlankHistGesture(BlankHistWindowState& S, const QString& Name,
    const GestureStroke& Stroke, int PictureWidth, int PictureHeight, bool NextEnabled, bool PrevEnabled)
{
    using C = HistGestureCommand;
    const BlankHistGeometry& G = S.Geo;
    HistGestureFrame F;
    F.PictureWidth = PictureWidth;
    F.PictureHeight = PictureHeight;
    F.L = G.BlankHistPlotLeft;
    F.B = G.BlankHistPlotBottom;
    F.W = G.BlankHistPlotWidth;
    F.H = G.BlankHistPlotHeight;
    F.AxisBand = G.BlankHistAxisBand;
    const HistGestureRoute route = RouteHistGesture(Name, Stroke, F);
    BlankHistGestureReply r;
    r.Beep = true;
    const auto redraw = [&r] {
        r.Beep = false;
        r.Redraw = true;
        return r;
    };
    switch (route.Command) {
    case C::None:
        return {};
    case C::Popup:
        return { false, false, true, 0 };
    case C::Beep:
    case C::XBand:
        return r;
    case C::ToggleXMinor:
        S.BlankHistXMinorOn = !S.BlankHistXMinorOn;
        return redraw();
    case C::ToggleYMinor:
        // An axis without minor ticks has nothing to switch, so the stroke is refused and the flag
        // stays as it was.
        if (S.HistYMinor == 0)
            return r;
        S.BlankHistYMinorOn = !S.BlankHistYMinorOn;
        return redraw();
    case C::Bins: {
        const bool up = route.Forward;
        // In mode 1 the gesture moves one row through the listed widths and the index must stay
        // inside the list. In mode 2 it changes the number directly, by a share of the room left
        // towards 100 or 10.
        if (S.HistBinMode == 1) {
            const int last = int(S.BlankHistAvailWidths.size()) - 1;
            if (up ? S.HistBinIndex >= last : S.HistBinIndex <= 0)
                return r;
            S.HistBinIndex += up ? 1 : -1;
            S.HistNumBins = BinCountOfItem(S.BlankHistAvailWidths[S.HistBinIndex]);
        } else if (up) {
            if (S.HistBinCount >= 100)
                return r;
            S.HistBinCount
                = std::min(100, S.HistBinCount + GestureShare(route.Height, F.H, 100 - S.HistBinCount));
        } else {
            if (S.HistBinCount <= 10)
                return r;
            S.HistBinCount
                = std::max(10, S.HistBinCount - GestureShare(route.Height, F.H, S.HistBinCount - 10));
        }
        // Other bins mean other column heights, so a manual top and a label placed against the old
        // counts no longer fit.
        S.BlankHistManualY = false;
        S.BlankHistManualYAxis = { 0, 0, 0 };
        ResetLabelPos(S);
        return redraw();
    }
    case C::StepSet:
        if (!(route.Forward ? NextEnabled : PrevEnabled))
            return r;
        // The state is not touched here; the reply carries the direction and the caller does the
        // stepping.
        return { false, false, false, route.Forward ? 1 : -1 };
    case C::XIntervals: {
        const auto X = SteppedXPartition(CurrentXAxis(S), route.Forward);
        if (!X)
            return r;
        // The stepped axis becomes the manual one, while the bins and the label position are kept.
        S.BlankHistManualXAxis = *X;
        SetCurrentXAxis(S, *X);
        S.BlankHistManualX = true;
        return redraw();
    }
    case C::CountTop: {
        const auto c = SteppedCountTop(route.Forward, route.Height, F.H, LimitsOf(S));
        if (!c)
            return r;
        ApplyManualY(S, *c);
        // A new top changes the pixels per count, so the label is placed afresh. The YIntervals
        // case below leaves it alone.
        ResetLabelPos(S);
        return redraw();
    }
    case C::YIntervals: {
        const auto c = SteppedCountPartition(route.Forward, LimitsOf(S));
        if (!c)
            return r;
        ApplyManualY(S, *c);
        return redraw();
    }
    }
    return {};
}

bool CloseBlankHist(const BlankHistWindowState& S, bool Accepted, QString& XLabel)
{
    // XLabel is written just when the dialog was accepted with a different text, and true tells
    // the caller that it changed.
    if (!Accepted || S.BlankHistXLabel == XLabel)
        return false;
    XLabel = S.BlankHistXLabel;
    return true;
}

} // namespace qel::lob

namespace qel::lob {

// Reports whether template W would draw differently from B, looking at the parts in view so that
// hidden settings don't cause a redraw.
bool BlankHistTemplateChanged(const TGraphTemplate& W, const TGraphTemplate& B, const QString& DecSepCode,
    const BlankHistWindowState& S, QChar System)
{
    const QChar drawn = S.BlankHistDecSep;
    // Compares the code with the separator last drawn, not with another code: changing from S to P
    // makes no difference when the system already uses a point.
    if ((DecSepCode == QLatin1String("S") && System != drawn)
        || (DecSepCode == QLatin1String("P") && drawn != QLatin1Char('.'))
        || (DecSepCode == QLatin1String("C") && drawn != QLatin1Char(',')))
        return true;
    const auto& o = HistOptionsRef();
    const bool title = o.HistShowTitle[BlankHistPlotType], labels = o.HistShowLabels[BlankHistPlotType];
    // Label words and label colour matter with ID style 4 alone, whereas the label font is
    // compared below whenever labels are shown.
    const bool text = labels && o.HistIDStyle[BlankHistPlotType] == 4;
    const bool minor = S.BlankHistXMinorOn || S.BlankHistYMinorOn;
    if (W.Mono != B.Mono || W.BGColor != B.BGColor || W.GraphColor != B.GraphColor || W.TickFont != B.TickFont
        || W.AxisFont != B.AxisFont || W.TickStyle != B.TickStyle || W.AxisStyle != B.AxisStyle
        || W.TickSize != B.TickSize || W.AxisSize != B.AxisSize)
        return true;
    if (title
        && ((!W.Mono && W.TitleColor != B.TitleColor) || W.TitleFont != B.TitleFont
            || W.TitleStyle != B.TitleStyle || W.TitleSize != B.TitleSize))
        return true;
    if (labels && (W.LabelFont != B.LabelFont || W.LabelStyle != B.LabelStyle || W.LabelSize != B.LabelSize))
        return true;
    if (text && !W.Mono && W.LabelColor != B.LabelColor)
        return true;
    // Column, title and label colours are ignored in monochrome; background and graph colours are
    // compared above in either mode.
    if (!W.Mono && W.HistDataColor != B.HistDataColor)
        return true;
    if (W.LineWid != B.LineWid || W.MajorLen != B.MajorLen || (minor && W.MinorLen != B.MinorLen)
        || W.Aspect != B.Aspect || W.HistYLabel != B.HistYLabel)
        return true;
    if (!text)
        return false;
    // Set name, mean and SD need parametric data, matching the lines that BlankHistLabelLines
    // produces.
    const bool p = S.Parametric;
    return (p && o.HistLabelID[1] && W.HistSetIDStr != B.HistSetIDStr)
        || (o.HistLabelN[1] && W.HistNStr != B.HistNStr)
        || (o.HistLabelMin[1] && W.HistMinStr != B.HistMinStr)
        || (o.HistLabelMax[1] && W.HistMaxStr != B.HistMaxStr)
        || (p && o.HistLabelMean[1] && W.HistMeanStr != B.HistMeanStr)
        || (p && o.HistLabelSD[1] && W.HistSDStr != B.HistSDStr);
}

} // namespace qel::lob

namespace qel::lob {

QSize BlankHistFormSize(int ScreenWidth, int ScreenHeight)
{
    // Scales a 620 x 420 form from a 640 x 480 screen, multiplying first to keep precision: 1920 x
    // 1080 gives 1860 x 945.
    return { ScreenWidth * 620 / 640, ScreenHeight * 420 / 480 };
}

int BlankHistGlyphScaleClass(int PixelsPerInch)
{
    // Converts to percent of 96 and then to a class: 120 is 125% and class 0, 144 is 150% and
    // class 2, 192 is 200% and class 3.
    const int p = PixelsPerInch * 100 / 96;
    return p <= 125 ? 0 : p < 150 ? 1 : p < 200 ? 2 : 3;
}

int BlankHistGlyphSide(int Design, int ScaleClass)
{
    // Each class pairs a numerator with a denominator: factors 1, 6/5, 3/2 and 2. The division
    // rounds down, so a side of 16 in class 1 becomes 96 / 5 = 19.
    static constexpr int num[] = { 1, 6, 3, 2 }, den[] = { 1, 5, 2, 1 };
    const int k = std::clamp(ScaleClass, 0, 3);
    return Design * num[k] / den[k];
}

} // namespace qel::lob
