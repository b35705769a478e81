/*
 * Computes the geometry of a variance-profile graph without painting it: curve points, confidence
 * bands, hatching, data symbols, reference lines, labels and tables. Everything passes through
 * shared state: AssignVFDetails loads the function chosen by CurrentFunction, GetVFParams then
 * samples it into the Curve arrays, and CurveStrokes, BuildBandRegion and DefaultLabelPosition
 * read those arrays, so they describe the function sampled last. Positions are first offsets from
 * the left and bottom plot edges, with Y growing upwards; they become device pixels as PlotLeft +
 * x and PlotBottom - y. The Curve arrays and the function tables count from 1.
 */
#include "graph/GraphPrimitives.h"

#include "estimation/EstimationData.h"
#include "graph/GraphState.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/VarFunModels.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// 300 intervals across the full plot width, plus the closing point.
constexpr int MaxCurveSamples = 301;

// Offset to pixel; false when the offset is not a number or beyond the Integer range.
bool Pixel(double offset, int& pixel)
{
    try {
        pixel = CheckedRound(offset);
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

// Offset of a stored position: 0 when it cannot be computed or is negative.
int PositionOffset(double offset)
{
    int p = 0;
    return Pixel(offset, p) && p > 0 ? p : 0;
}

bool CVProfile()
{
    return ProfileGraphType == 3;
}

// The plotted quantity of variance v at concentration u; NaN where it cannot be computed.
double Quantity(double v, double u)
{
    // For type 3 the result is a percentage of u: v = 25 at u = 50 gives 100 * 5 / 50 = 10. A
    // negative v gives NaN through the square root.
    switch (ProfileGraphType) {
    case 2:
    case 5:
        return std::sqrt(v);
    case 3:
        return u > 0 ? 100 * std::sqrt(v) / u : std::nan("");
    default:
        return v;
    }
}

// The variance whose plotted quantity at u is q.
double VarianceOfQuantity(double q, double u)
{
    // Exact inverse of Quantity: for type 3, q = 10 at u = 50 gives (10 * 50 / 100) squared = 25.
    // InsertEdgePoints needs it to store a variance for a point known only by its height.
    switch (ProfileGraphType) {
    case 2:
    case 5:
        return q * q;
    case 3:
        return (q * u / 100) * (q * u / 100);
    default:
        return q;
    }
}

double Height(double q)
{
    if (std::isnan(q))
        return q;
    // A logarithmic axis has no place for zero or less. NaN makes such a point a gap in
    // CurveStrokes and keeps InsertEdgePoints from interpolating to it.
    if (LogYInForce() && !(q > 0))
        return std::nan("");
    return YToOffset(q);
}

PerFunction<bool>& VisibilityFlags(int index)
{
    return index == 1 ? BaseDrawn : InsetDrawn;
}

// The lowest X at which a curve or data point of the plot can lie.
double PlotXStart()
{
    if (LinearXInForce())
        return XMin - XPad / XScale;
    // The padding is a share of the logarithmic span. With XMin 1, XMax 1000, XPad 10 and XSpan
    // 300 the start is 10 to the power -0.1, about 0.794. The cast keeps the division from
    // truncating.
    return XMin * std::pow(10.0, -static_cast<double>(XPad) / XSpan * std::log10(XMax / XMin));
}

void StorePoint(int k, double u, double v, double p, double h)
{
    CurveU[k] = u;
    CurveV[k] = v;
    CurvePX[k] = p;
    CurvePY[k] = h;
}

// Both comparisons are strict, so a sample lying exactly on the edge gets no second point, and h0
// and h are sure to differ when the caller divides by h0 - h.
bool Crosses(double h0, double h, double edge)
{
    return (h0 < edge && edge < h) || (h0 > edge && edge > h);
}

// Edge points where the sampled curve leaves or enters the plot, inserted in place.
void InsertEdgePoints()
{
    const double top = PlotHeight;
    for (int k = 2; k <= CurvePointCount; ++k) {
        const double h0 = CurvePY[k - 1], h = CurvePY[k];
        if (std::isnan(h0) || std::isnan(h))
            continue;
        double edge = 0;
        if (Crosses(h0, h, top))
            edge = top;
        else if (!Crosses(h0, h, 0))
            continue;
        // Stops before the arrays overflow; the points already stored stay valid.
        if (CurvePointCount >= CurveCapacity)
            return;
        // Copies from the end backwards so that no point is overwritten before it has moved.
        for (int j = CurvePointCount; j >= k; --j)
            StorePoint(j + 1, CurveU[j], CurveV[j], CurvePX[j], CurvePY[j]);
        ++CurvePointCount;
        // After the shift the former point k sits at k + 1, while h still holds its height. From
        // (10, 80) to (20, 120) with the edge at 100, the offset is 20 + (-20)(-10) / (-40) = 15.
        const double p0 = CurvePX[k - 1], p = CurvePX[k + 1];
        const double offset = p + (edge - h) * (p0 - p) / (h0 - h);
        const double u = OffsetToX(offset);
        // The edge height equals an axis limit, so the limit is used directly instead of
        // converting the offset back. The variance is stored too because BuildBandRegion starts
        // from CurveV.
        const double q = edge == top ? YMax : YLow;
        StorePoint(k, u, VarianceOfQuantity(q, u), offset, edge);
        // Steps over the moved point, so the next segment examined starts there and the new edge
        // point is not tested against it.
        ++k;
    }
}

double RoundedLimit(int width, double x)
{
    return RoundToChars(width, x);
}

// A lone "*" is measured in the LabelDouble font, any other text in the Label font.
int TableFontWidth(const GraphTextMeasure& m, const QString& text)
{
    return m.TextWidth(text == QLatin1String("*") ? GraphFont::LabelDouble : GraphFont::Label, text);
}

} // namespace

// Goes through text of the given width and back, so the result is a number that can be shown in
// that many characters. If the text cannot be read back, x is returned unrounded.
double RoundToChars(int width, double x)
{
    double v = x;
    return TryStrToFloat(FitNumberToWidth(width, x), v) ? v : x;
}

int ReplicationInForce()
{
    // A replication of zero or less counts as 1, so callers can divide by the result.
    return std::max(1, QPAdjustRep);
}

// Copies the entry of CurrentFunction into the working globals. It must run before GetVFParams,
// which takes the range and model from them, and before the data point methods, which take the set
// count. DataSetOffset, also needed for the data points, is not set here.
void AssignVFDetails()
{
    const int i = std::clamp(CurrentFunction, 1, MaxGraphFunctions);
    const auto& c = CurrentGraphFunctions;
    EstimationSets.NSets = c.FunctionSets[i];
    EstimationSets.UMin = c.UMin[i];
    EstimationSets.UMax = c.UMax[i];
    VMin = c.VMin[i];
    VMax = c.VMax[i];
    CurrentVF = c.Functions[i];
    QPAdjustRep = c.AdjustRep[i];
    if (GraphRawData) {
        const TGraphTemplate& t = WorkingTemplate;
        // With colour on, coloured data and SingleData, every function shares the first symbol
        // style; otherwise each function has its own.
        QPDataStyle = (!t.Mono && t.DataColors && t.SingleData) ? GraphSymbolStyles[1] : GraphSymbolStyles[i];
        const int type = std::clamp(ProfileGraphType, 1, GraphProfileTypes);
        CurrentDataSize = DataSymbolSize[type][i];
    }
}

// Samples the function loaded by AssignVFDetails over the visible part of its range, at equal
// pixel distances. Index selects only the visibility flags that are updated: 1 for BaseDrawn,
// otherwise InsetDrawn.
void GetVFParams(int Index)
{
    const int i = std::clamp(CurrentFunction, 1, MaxGraphFunctions);
    PerFunction<bool>& visible = VisibilityFlags(Index);
    // Cleared before the early returns, so a function with nothing to draw ends up as not visible.
    // Without CurveCheck the flag keeps its earlier value.
    if (CurveCheck)
        visible[i] = false;
    // An early return thus leaves an empty curve, not the points of the previous function.
    CurvePointCount = 0;
    const double uMin = EstimationSets.UMin, uMax = EstimationSets.UMax;
    const double positiveStart = FunctionMinPositiveMean[i];
    const int model = CurrentVF.SelModel;
    if (model < 1 || model > 10 || model == 5)
        return;
    const double lo = PlotXStart();
    if (LinearXInForce()) {
        // CV divides by the concentration, so there the first usable X is the smallest positive
        // mean, not UMin.
        if ((CVProfile() ? positiveStart : uMin) >= XMax)
            return;
    } else if (!(XMax > uMin) || !(lo < uMax)) {
        return;
    }
    double start = (GraphNonPositiveMean && CVProfile()) ? positiveStart : uMin;
    if (lo >= start)
        start = lo;
    if (start >= uMax)
        return;
    const double end = uMax >= XMax ? XMax : uMax;
    // The plotted X range is kept for CVMeanLines, which accepts only means strictly inside it.
    CurveXLow[i] = start;
    CurveXHigh[i] = end;

    // Gives the curve its share of 300 intervals. On a linear axis from 0 to 100, a curve ending
    // at 50 gets 150, hence 151 points. On a logarithmic axis XScale is pixels per decade: two
    // decades at 100 pixels in a plot 400 wide also give 150.
    const double span = LinearXInForce() ? (end - start) * 300 / (XMax - start)
                                         : std::log10(end / start) * 300 * XScale / PlotWidth;
    int n = 2;
    if (!Pixel(span, n))
        return;
    n = std::clamp(n + 1, 2, MaxCurveSamples);
    const double p1 = XToOffset(start), pn = XToOffset(end);
    // The steps are equal in pixels, not in concentration, so the points are evenly spread on a
    // logarithmic axis as well.
    const double step = (pn - p1) / (n - 1);
    const int rep = ReplicationInForce();
    for (int k = 1; k <= n; ++k) {
        // The last point takes pn itself so that rounding in the steps cannot move the curve's
        // end. The clamp below does the same for u, whose conversion from an offset may land
        // slightly outside the range.
        const double p = k == n ? pn : p1 + (k - 1) * step;
        const double u = std::clamp(OffsetToX(p), start, end);
        double v = EvalVarianceFunction(CurrentVF, false, u);
        // Dividing the variance by the replicates divides the CV by their square root: 4
        // replicates halve it. SetQuantity applies the same factor to the data, so curve and
        // points agree. CurveV keeps the divided value.
        if (CVProfile())
            v /= rep;
        StorePoint(k, u, v, p, Height(Quantity(v, u)));
    }
    // The count must be set first, since InsertEdgePoints walks and extends that many points.
    CurvePointCount = n;
    InsertEdgePoints();
    if (CurveCheck)
        for (int k = 1; k <= CurvePointCount; ++k)
            if (CurvePY[k] > 0 && CurvePY[k] < PlotHeight) {
                visible[i] = true;
                break;
            }
}

// Cuts the sampled curve into separate polylines wherever a point is outside the plot, is NaN or
// cannot be rounded. The points added by InsertEdgePoints lie exactly on an edge and pass the
// test, so a stroke reaches the border instead of stopping at the last sample inside. A lone point
// gives a polygon of one point.
std::vector<QPolygon> CurveStrokes()
{
    std::vector<QPolygon> strokes;
    QPolygon run;
    for (int k = 1; k <= CurvePointCount; ++k) {
        int x = 0, y = 0;
        const double h = CurvePY[k];
        if (h >= 0 && h <= PlotHeight && Pixel(CurvePX[k], x) && Pixel(h, y)) {
            run.append(QPoint(PlotLeft + x, PlotBottom - y));
            continue;
        }
        if (run.size() > 0)
            strokes.push_back(run);
        run.clear();
    }
    if (run.size() > 0)
        strokes.push_back(run);
    return strokes;
}

// Puts DF in place of the first "@": "n=@ df" with 12 becomes "n=12 df". Later "@" signs stay, and
// at most 100 characters after the first are kept.
QString MakeLabel(const QString& RawLabel, int DF)
{
    const qsizetype at = RawLabel.indexOf(QLatin1Char('@'));
    if (at < 0)
        return RawLabel;
    const QString df = QString::number(DF);
    if (at == 0)
        return df + RawLabel.mid(1, 100);
    if (at == RawLabel.size() - 1)
        return RawLabel.left(at) + df;
    return RawLabel.left(at) + df + RawLabel.mid(at + 1, 100);
}

namespace {

// The plotted quantity of set k, NaN when it has none.
double SetQuantity(double u, double v)
{
    if (CVProfile())
        return u > 0 ? 100 * std::sqrt(v) / u / std::sqrt(static_cast<double>(ReplicationInForce()))
                     : std::nan("");
    return Quantity(v, u);
}

// Calls f with mean and variance of each set of the current function, whose sets start just after
// DataSetOffset. f returns false to stop the walk. The walk also ends at the first index outside
// either array; a negative offset is refused before the element is read, as its unsigned cast
// would wrap.
template <typename F> void ForEachSet(F f)
{
    const auto& sets = EstimationSets;
    const int n = std::max(0, sets.NSets);
    for (int k = 1; k <= n; ++k) {
        const auto idx = static_cast<std::size_t>(DataSetOffset) + static_cast<std::size_t>(k);
        if (DataSetOffset < 0 || idx >= sets.SetMeans.size() || idx >= sets.SetVars.size())
            return;
        if (!f(sets.SetMeans[idx], sets.SetVars[idx]))
            return;
    }
}

} // namespace

// Returning true from the lambda moves on to the next set; the walk stops at the first point
// inside both axes. A NaN quantity fails both comparisons and does not count. The left limit is
// XLow here, while DataPointPixels uses PlotXStart.
bool DataInRange()
{
    bool found = false;
    ForEachSet([&](double u, double v) {
        if (u < XLow || u > XMax)
            return true;
        const double q = SetQuantity(u, v);
        found = q >= YLow && q <= YMax;
        return !found;
    });
    return found;
}

std::vector<QPoint> DataPointPixels()
{
    std::vector<QPoint> points;
    const double lo = PlotXStart();
    ForEachSet([&](double u, double v) {
        // Written as negated ranges so that NaN is skipped too. Returning true goes on with the
        // next set, so one point outside does not hide the rest.
        if (!(lo <= u && u <= XMax))
            return true;
        const double q = SetQuantity(u, v);
        if (!(YLow <= q && q <= YMax))
            return true;
        int x = 0, y = 0;
        if (Pixel(XToOffset(u), x) && Pixel(YToOffset(q), y))
            points.emplace_back(PlotLeft + x, PlotBottom - y);
        return true;
    });
    return points;
}

int DataSymbolHalfSize(int size, int ppi)
{
    // The size is in points of 1/72 inch, and the divisor 144 halves it: size 12 at 96 ppi gives 8
    // pixels. The outer limit keeps tiny, zero and negative sizes at one pixel.
    return std::max(1, std::clamp(size, -1, 12) * ppi / 144);
}

SymbolShape PlotDataSymbolShape(int style, int d, int x, int y)
{
    return PlotSymbolShape(style, d, x, y);
}

int OpenSymbolPenWidth(int size, int ppi, int order)
{
    // The inner division is by integers: size 12 gives 13 / 2 = 6, so at 96 ppi the pen is 2
    // pixels wide, or 3 for order 2.
    const int w = std::max(1, ppi * ((std::clamp(size, -1, 12) + 1) / 2) / 288);
    return order == 2 ? static_cast<int>(Round(w * 1.5)) : w;
}

// Turns half-widths around the sampled variances into polygons clipped to the plot height. ci
// counts from 0, so ci[j - 1] belongs to curve point j and must come from the same sampling. A new
// polygon starts after each place where the band has no height.
std::vector<QPolygon> BuildBandRegion(const std::vector<double>& ci)
{
    std::vector<QPolygon> polygons;
    std::vector<std::pair<double, std::pair<double, double>>> run; // x offset, lower and upper heights
    const auto closeRun = [&] {
        // A single column encloses no area. Otherwise the outline follows the lower heights left
        // to right and the upper heights back, and is dropped whole if one coordinate cannot be
        // rounded.
        if (run.size() >= 2) {
            QPolygon poly;
            bool ok = true;
            for (const auto& [x, h] : run) {
                int px = 0, py = 0;
                ok = ok && Pixel(x, px) && Pixel(h.first, py);
                poly.append(QPoint(PlotLeft + px, PlotBottom - py));
            }
            for (auto it = run.rbegin(); it != run.rend(); ++it) {
                int px = 0, py = 0;
                ok = ok && Pixel(it->first, px) && Pixel(it->second.second, py);
                poly.append(QPoint(PlotLeft + px, PlotBottom - py));
            }
            if (ok)
                polygons.push_back(poly);
        }
        run.clear();
    };
    const auto toHeight = [](double q) {
        if (LogYInForce()) {
            // Raises zero, NaN and values below the axis to YLow before the logarithm is taken.
            if (!(q >= YLow))
                q = YLow;
            return std::clamp(std::log10(q / YMin) * YScale + YPad, 0.0, static_cast<double>(PlotHeight));
        }
        return std::clamp(q * YScale, 0.0, static_cast<double>(PlotHeight));
    };
    const int count = std::min<int>(CurvePointCount, static_cast<int>(ci.size()));
    for (int j = 1; j <= count; ++j) {
        const double v = CurveV[j], half = ci[static_cast<std::size_t>(j - 1)];
        double lower = v - half, upper = v + half;
        // The negated test replaces NaN as well as negatives. The limits are formed as variances
        // and converted afterwards: v = 4 with half-width 5 gives 0 and 9, plotted as 0 and 3 for
        // a standard deviation.
        if (!(lower > 0))
            lower = 0;
        if (!(upper > 0))
            upper = 0;
        double ql = Quantity(lower, CurveU[j]), qu = Quantity(upper, CurveU[j]);
        if (std::isnan(ql))
            ql = 0;
        if (std::isnan(qu))
            qu = 0;
        const double hl = toHeight(ql), hu = toHeight(qu);
        // Equal heights mean that both limits fell on the same edge or the band has collapsed, so
        // the current polygon ends here.
        if (hl != hu)
            run.push_back({ CurvePX[j], { hl, hu } });
        else
            closeRun();
    }
    // The last run has no gap after it to close it.
    closeRun();
    return polygons;
}

// Raises the later band of each overlapping pair on the same level and returns the highest level.
// Bands at level 0 take no part. Three bands at level 1 that all overlap become 1, 2 and 3. Passes
// repeat because a raised band can meet another on its new level.
int AssignBandLevels(int count, const std::function<bool(int, int)>& overlap)
{
    for (int pass = 0; pass < count; ++pass) {
        bool changed = false;
        for (int a = 1; a <= count; ++a)
            for (int b = a + 1; b <= count; ++b)
                if (BaseBandLevel[a] > 0 && BaseBandLevel[a] == BaseBandLevel[b] && overlap(a, b)) {
                    ++BaseBandLevel[b];
                    changed = true;
                }
        if (!changed)
            break;
    }
    int largest = 0;
    for (int k = 1; k <= count; ++k)
        largest = std::max(largest, BaseBandLevel[k]);
    return largest;
}

// Spacing widens with the number of levels, leaving room for the lines of more overlapping bands
// between two lines of the same band.
int ScreenHatchSpacing(int levels)
{
    if (levels <= 2)
        return 4;
    if (levels <= 4)
        return 6;
    if (levels <= 6)
        return 8;
    if (levels == 7)
        return 10;
    if (levels <= 9)
        return 12;
    if (levels == 10)
        return 14;
    return 16;
}

// Distance between the lines of neighbouring levels, rounded to nearest and then reduced if the
// last level would leave the spacing. With 16 and 6 it is 3, for phases 0 to 15; with 8 and 5 it
// rounds to 2, but 4 * 2 exceeds 7, so it falls to 1. More levels than pixels give 0, and the
// levels then coincide.
int HatchStep(int spacing, int levels)
{
    spacing = std::max(2, spacing);
    if (levels <= 0)
        return spacing;
    int step = spacing / levels;
    if (levels < 2 * (spacing % levels))
        ++step;
    if (spacing - 1 < (levels - 1) * step)
        --step;
    return std::max(0, step);
}

int HatchPhase(int level, int spacing, int step, bool display)
{
    spacing = std::max(2, spacing);
    if (!display)
        return (level - 1) * step;
    // On the display, levels take the odd phases first and then even ones: at spacing 6, levels 1
    // to 4 get 1, 3, 5 and 2.
    int p = 2 * level - 1;
    if (p > spacing)
        p = (p % spacing) * 2;
    return p;
}

// Each line runs at 45 degrees across the full plot width, so many start or end above or below the
// plot and need clipping when drawn. Starting i at the top edge and ending it a plot width below
// the bottom covers every corner.
std::vector<QLine> HatchLines(int spacing, int phase, int style)
{
    spacing = std::max(2, spacing);
    std::vector<QLine> lines;
    for (int i = PlotBottom - PlotHeight; i <= PlotBottom + PlotWidth; ++i) {
        if (i % spacing != phase)
            continue;
        if (style != 0)
            lines.emplace_back(PlotLeft, i - PlotWidth, PlotLeft + PlotWidth, i);
        else
            lines.emplace_back(PlotLeft, i, PlotLeft + PlotWidth, i - PlotWidth);
    }
    return lines;
}

// Yields the lines of HatchLines already cut to the band. Each polygon edge adds its crossings to
// the lines it meets; sorted by x, these pair up as entry and exit.
std::vector<QLineF> HatchLinesInBand(const std::vector<QPolygon>& band, int spacing, int phase, int style)
{
    spacing = std::max(2, spacing);
    const int first = std::max(0, PlotBottom - PlotHeight), last = PlotBottom + PlotWidth;
    if (last < first || phase < 0 || phase >= spacing)
        return {};
    // Line i runs along y - x = i - PlotWidth - PlotLeft (falling style) or y + x = i + PlotLeft.
    const int shift = style != 0 ? -PlotWidth - PlotLeft : PlotLeft;
    const auto key = [style](double x, double y) { return style != 0 ? y - x : y + x; };
    // First line number from first onwards whose remainder is phase: from 10 with spacing 6 and
    // phase 1 it is 13. Adding spacing keeps the remainder from being negative.
    int i0 = first + ((phase - first % spacing) + spacing) % spacing;
    std::vector<std::vector<double>> crossings(
        static_cast<std::size_t>(std::max(0, (last - i0) / spacing + 1)));
    for (const QPolygon& poly : band) {
        const int n = static_cast<int>(poly.size());
        for (int j = 0; j < n; ++j) {
            const QPoint a = poly[j], b = poly[(j + 1) % n];
            const double fa = key(a.x(), a.y()), fb = key(b.x(), b.y());
            // An edge parallel to the hatching has no single crossing point, and its neighbours
            // supply the ends.
            if (fa == fb)
                continue;
            // The range is half open so that a corner shared by two edges is not counted twice
            // when the outline passes through it. That keeps the number of crossings even.
            const double lo = std::min(fa, fb), hi = std::max(fa, fb);
            // Lines with lo <= c < hi cross this edge once; c = i + shift.
            const int iLow = static_cast<int>(std::ceil(lo)) - shift;
            // Rounds iLow up to the next line of this phase. The outer maximum covers edges that
            // begin before the first line.
            const int start = std::max(i0, i0 + ((iLow - i0 + spacing - 1) / spacing) * spacing);
            for (int i = start; i <= last && i + shift < hi; i += spacing) {
                const double c = i + shift;
                const double t = (c - fa) / (fb - fa);
                crossings[static_cast<std::size_t>((i - i0) / spacing)].push_back(
                    a.x() + t * (b.x() - a.x()));
            }
        }
    }
    std::vector<QLineF> lines;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        auto& xs = crossings[k];
        if (xs.size() < 2)
            continue;
        // Crossings of all polygons are pooled: 10, 40, 60 and 90 give the pieces 10 to 40 and 60
        // to 90.
        std::sort(xs.begin(), xs.end());
        const double c = i0 + static_cast<int>(k) * spacing + shift;
        for (std::size_t j = 0; j + 1 < xs.size(); j += 2) {
            const double x1 = xs[j], x2 = xs[j + 1];
            lines.emplace_back(x1, style != 0 ? c + x1 : c - x1, x2, style != 0 ? c + x2 : c - x2);
        }
    }
    return lines;
}

// Lists the lowest and highest y of the band for each pixel column of the plot, both edges
// included. A column with first above second, the initial { 1, 0 }, is empty. Only extremes are
// kept, so a gap between two parts in one column counts as filled.
std::vector<std::pair<int, int>> BandColumns(const std::vector<QPolygon>& band)
{
    std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(std::max(0, PlotWidth) + 1), { 1, 0 });
    for (const QPolygon& poly : band) {
        const int n = static_cast<int>(poly.size());
        for (int j = 0; j < n; ++j) {
            const QPoint a = poly[j], b = poly[(j + 1) % n];
            const int xa = std::min(a.x(), b.x()), xb = std::max(a.x(), b.x());
            for (int x = std::max(xa, PlotLeft); x <= std::min(xb, PlotLeft + PlotWidth); ++x) {
                const double y
                    = xa == xb ? a.y() : a.y() + (b.y() - a.y()) * double(x - a.x()) / (b.x() - a.x());
                // Rounds outwards so that the whole-pixel range contains the exact crossing.
                const int lo = static_cast<int>(std::floor(y)), hi = static_cast<int>(std::ceil(y));
                auto& col = columns[static_cast<std::size_t>(x - PlotLeft)];
                if (col.first > col.second) {
                    col = { lo, hi };
                } else {
                    col.first = std::min(col.first, lo);
                    col.second = std::max(col.second, hi);
                }
                // A vertical edge has a single x, and the interpolation above yields just a.y();
                // both ends must widen the column.
                if (xa == xb) {
                    col.first = std::min(col.first, std::min(a.y(), b.y()));
                    col.second = std::max(col.second, std::max(a.y(), b.y()));
                }
            }
        }
    }
    return columns;
}

// Empty columns are skipped, and the strict comparisons let bands touch without overlapping: { 2,
// 5 } and { 5, 9 } do not overlap.
bool BandsOverlap(const std::vector<std::pair<int, int>>& a, const std::vector<std::pair<int, int>>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t x = 0; x < n; ++x)
        if (a[x].first <= a[x].second && b[x].first <= b[x].second && a[x].first < b[x].second
            && b[x].first < a[x].second)
            return true;
    return false;
}

RefLines ReferenceLines()
{
    RefLines r;
    if (QPRefLine && QPRefLinePos > 0 && QPRefLinePos < YMax) {
        int row = 0;
        // Assumes a linear axis with zero at the bottom: in a plot 200 high with YMax 20, position
        // 5 lies 50 pixels up.
        if (Pixel(PlotHeight * QPRefLinePos / YMax, row)) {
            r.Horizontal = true;
            r.Row = PlotBottom - row;
        }
    }
    if (QPRangeLines)
        for (double v : { QPRange1, QPRange2 })
            if (XLow < v && v < XMax) {
                int x = 0;
                if (Pixel(XToOffset(v), x))
                    r.Columns.push_back(PlotLeft + x);
            }
    return r;
}

// Splits n pixels into an odd number of alternating dashes and gaps, so that the line begins and
// ends with a dash; only the dashes are returned, as start and length. dash is changed to the
// length used. For n = 23 and dash = 5 there are 5 steps of 4 with 3 pixels over, giving (0, 5),
// (10, 5) and (19, 4).
std::vector<std::pair<int, int>> DashRuns(int n, int& dash)
{
    std::vector<std::pair<int, int>> runs;
    if (n <= 0)
        return runs;
    dash = std::max(1, dash);
    int c = n / dash;
    if (c % 2 == 0) {
        ++c;
        dash = std::max(1, n / c);
    }
    int r = n - c * dash;
    int extra = 1;
    // With more spare pixels than steps, about half as many steps take two extra pixels each,
    // limited to the step count.
    if (r > c) {
        r /= 2;
        extra = 2;
    }
    r = std::clamp(r, 0, c);
    int pos = 0;
    for (int step = 1; step <= c; ++step) {
        const int len = step <= r ? dash + extra : dash;
        if (step % 2 == 1)
            runs.emplace_back(pos, len);
        pos += len;
    }
    return runs;
}

// Wider lines get relatively closer dots: a pen of 3 gives half-size 2, and with lineWid 4 the
// spacing is 2 * 6 = 12.
DotPattern DotPatternFor(int penWidth, int lineWid)
{
    DotPattern d;
    d.HalfSize = std::max(1, (penWidth + 1) / 2);
    const int factor = lineWid <= 2 ? 8 : lineWid <= 4 ? 6 : lineWid <= 6 ? 5 : 4;
    d.Spacing = d.HalfSize * factor;
    return d;
}

// Centres of the dots along a line, with spare pixels added one per gap from the start so that the
// last dot ends near the line's end. For length 52, spacing 12 and half-size 2 the horizontal
// result is 12, 25, 38, 50. Empty when not even the first dot fits.
std::vector<int> DotOffsets(int length, const DotPattern& pattern, bool vertical)
{
    std::vector<int> offsets;
    const int q = std::max(1, pattern.Spacing);
    const int first = vertical ? 3 * q / 4 : q;
    const int free = length - pattern.HalfSize - first;
    if (free < 0)
        return offsets;
    const int n = free / q;
    const int r = std::min(free % q, n);
    int pos = first;
    offsets.push_back(pos);
    for (int s = 1; s <= n; ++s) {
        pos += s <= r ? q + 1 : q;
        offsets.push_back(pos);
    }
    return offsets;
}

// Arrow pointing down with its tip on the reference line at QPRef1, or QPRef2 when n is not 1.
// Size 36 at 72 ppi gives a height of 36, a head 24 high and 8 to each side, and a shaft 2 to each
// side. Empty if the tip cannot be rounded to a pixel.
QPolygon RefMarkPolygon(int n, int ppi)
{
    const double v = n == 1 ? QPRef1 : QPRef2;
    int dx = 0, dy = 0;
    if (!Pixel(XToOffset(v), dx) || !Pixel(QPRefLinePos * YScale, dy))
        return {};
    const int x0 = PlotLeft + dx, y0 = PlotBottom - dy;
    const int s = std::clamp(QPRefMarkSize, 16, 40) * ppi;
    const int w = std::max(1, s / 1224);
    const int h = s / 72;
    const int y1 = y0 - h * 67 / 100;
    const int g = h * 2 / 9;
    return QPolygon({ QPoint(x0, y0), QPoint(x0 - g, y1), QPoint(x0 - w, y1), QPoint(x0 - w, y0 - h),
        QPoint(x0 + w, y0 - h), QPoint(x0 + w, y1), QPoint(x0 + g, y1) });
}

// Builds the guide lines in one of two directions: from a chosen CV to the means where curves
// reach it, or from a chosen mean to the CVs there. It relies on BaseDrawn and the X ranges left
// by GetVFParams, and records in LinesShown whether there was anything to show.
std::vector<QLine> CVMeanLines()
{
    std::vector<QLine> lines;
    TCVLineSettings& s = CVLineSettings;
    const int shown = std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
    const auto column = [](double u, int& x) {
        int p = 0;
        if (!Pixel(XToOffset(u), p))
            return false;
        x = PlotLeft + p;
        return true;
    };
    const auto row = [](double y, int& r) {
        int p = 0;
        if (!Pixel(y * YScale, p))
            return false;
        r = PlotBottom - p;
        return true;
    };
    const auto selected = [&](bool all, int id, int k) { return (all || k == id) && BaseDrawn[k]; };
    if (s.CVToMeanPage) {
        std::vector<double> lower, upper;
        double largest = 0;
        for (int k = 1; k <= shown; ++k) {
            if (!selected(s.ShowAllCV, s.CVID, k) || !(s.CVValue < YMax))
                continue;
            if (s.PlotLower && CurveXLow[k] < s.LowerMeans[k] && s.LowerMeans[k] < CurveXHigh[k]) {
                lower.push_back(s.LowerMeans[k]);
                largest = std::max(largest, s.LowerMeans[k]);
            }
            if (s.PlotUpper && CurveXLow[k] < s.UpperMeans[k] && s.UpperMeans[k] < CurveXHigh[k]) {
                upper.push_back(s.UpperMeans[k]);
                largest = std::max(largest, s.UpperMeans[k]);
            }
        }
        // largest stays 0 when no root qualified. Otherwise one horizontal line runs to the
        // farthest root and a vertical line drops to the axis from each root.
        s.LinesShown = largest > 0;
        int y = 0, x = 0;
        if (!s.LinesShown || !row(s.CVValue, y) || !column(largest, x))
            return lines;
        lines.emplace_back(PlotLeft, y, x, y);
        for (const auto* roots : { &lower, &upper })
            for (double u : *roots)
                if (column(u, x))
                    lines.emplace_back(x, y, x, PlotBottom);
        return lines;
    }
    s.LinesShown = s.PlotCV;
    if (!s.LinesShown)
        return lines;
    std::vector<double> cvs;
    double largest = 0;
    for (int k = 1; k <= shown; ++k)
        if (selected(s.ShowAllMean, s.MeanID, k) && s.MeanCVs[k] < YMax && CurveXLow[k] < s.MeanValue
            && s.MeanValue < CurveXHigh[k]) {
            cvs.push_back(s.MeanCVs[k]);
            largest = std::max(largest, s.MeanCVs[k]);
        }
    // The reverse case: one vertical line rises to the largest CV, and each CV gets a horizontal
    // line back to the Y axis.
    s.LinesShown = largest > 0;
    int x = 0, y = 0;
    if (!s.LinesShown || !column(s.MeanValue, x) || !row(largest, y))
        return lines;
    lines.emplace_back(x, y, x, PlotBottom);
    for (double cv : cvs)
        if (row(cv, y))
            lines.emplace_back(PlotLeft, y, x, y);
    return lines;
}

QString FunctionIDText(int k)
{
    switch (GraphIDStyle) {
    case 2:
        // Counts from "A" for k = 1, and style 3 likewise from "a".
        return QString(QChar(64 + k));
    case 3:
        return QString(QChar(96 + k));
    case 4:
        return GraphCharIDs.value(k - 1);
    default:
        return QString::number(k);
    }
}

QString FunctionLongIDText(int k)
{
    const double df = CurrentGraphFunctions.DataDF[k];
    int rounded = 0;
    try {
        rounded = CheckedRound(df);
    } catch (const EMathError&) {
        // A DF that cannot be rounded is shown as 0, so the label is still built.
        rounded = 0;
    }
    return MakeLabel(GraphLongIDs.value(k - 1), rounded);
}

QString FunctionLabelText(int k, int kind)
{
    if (kind == 1)
        return FunctionIDText(k);
    if (kind == 3)
        return FunctionLongIDText(k);
    return QString();
}

// Puts the label next to the last curve point below the top and right limits, and stores it in
// axis units for PlaceLabel. The Curve arrays must hold function k at this time. X and Y are the
// label's lower left corner.
void DefaultLabelPosition(int k, const QString& text, const GraphTextMeasure& m, bool inset)
{
    if (text.isEmpty())
        return;
    const QString first = text.left(1);
    const double h = m.TextHeight(GraphFont::Label, first);
    const double w = std::max(1, TableFontWidth(m, text == QLatin1String("*") ? text : first));
    int a = 0;
    for (int j = CurvePointCount; j >= 1; --j)
        if (CurvePX[j] <= PlotWidth && CurvePY[j] <= PlotHeight) {
            a = j;
            break;
        }
    double X = 0, Y = 0;
    // A slope needs a preceding point. Without one the position stays 0, which PlaceLabel moves to
    // the nearest allowed place.
    if (a > 1) {
        const double x1 = CurvePX[a], y1 = CurvePY[a], x0 = CurvePX[a - 1], y0 = CurvePY[a - 1];
        const double e = w / 2, f = h / 8;
        if (x1 == x0) {
            X = x1 - e;
            Y = y0 >= y1 ? y1 - f - h : y1 + f;
        } else if (y1 == y0) {
            X = x1 + w / 4;
            Y = y1 - h / 2;
        } else {
            // Centres the label on the straight extension of the curve. Compared with the box's
            // own slope r, a steep rise puts it above the end, a steep fall below, and anything
            // flatter to the right. The side gap mm shrinks from 0.75 of the width for a flat
            // curve to 0.25 beyond slope 0.75.
            const double s = (y1 - y0) / (x1 - x0), r = h / w;
            const double mm = std::fabs(s) <= 0.75 ? w * (0.75 - 0.333 * std::fabs(s)) : w / 4;
            const double t0 = x1 + mm, u = (f + h / 2) / s;
            if (s > 0 && s >= r) {
                X = s > r ? x1 - e + u : t0;
                Y = y1 + f;
            } else if (std::fabs(s) < r) {
                X = t0;
                Y = y1 - h / 2 + s * (mm + e);
            } else {
                X = std::fabs(s) > r ? x1 - e - u : t0;
                Y = y1 - f - h;
            }
        }
        if (inset && Y < 0)
            Y = 0;
        X = OffsetToX(X);
        Y = OffsetToY(Y);
    }
    const int type = std::clamp(ProfileGraphType, 1, GraphProfileTypes);
    CurveLabelX[type][k] = std::isfinite(X) && X > 0 ? X : 0;
    CurveLabelY[type][k] = std::isfinite(Y) && Y > 0 ? Y : 0;
}

// Fits the stored position into the plot plus margins and returns pixel offsets. The stored
// CurveLabelX and CurveLabelY are not altered; the limited values go to LabelPosX and LabelPosY.
PlacedLabel PlaceLabel(int k, const QString& text, const GraphTextMeasure& m)
{
    PlacedLabel p;
    const int type = std::clamp(ProfileGraphType, 1, GraphProfileTypes);
    p.H = m.TextHeight(GraphFont::Label, text);
    p.W = std::min(TableFontWidth(m, text), PlotWidth + LabelMarginX);
    LabelXLow[k] = RoundedLimit(8, OffsetToX(0));
    LabelXHigh[k] = RoundedLimit(8, std::max(OffsetToX(PlotWidth + LabelMarginX - p.W), OffsetToX(0)));
    // Rounding to 8 characters, or a label as wide as the plot, could leave the upper limit below
    // the lower, and std::clamp requires them in order.
    LabelXHigh[k] = std::max(LabelXHigh[k], LabelXLow[k]);
    LabelPosX[k] = RoundedLimit(8, std::clamp(CurveLabelX[type][k], LabelXLow[k], LabelXHigh[k]));
    p.LX = PositionOffset(XToOffset(LabelPosX[k]));
    LabelYLow = RoundedLimit(16, std::max(0.0, OffsetToY(0)));
    LabelYHigh = RoundedLimit(16, std::max(0.0, OffsetToY(PlotHeight + LabelMarginY - p.H)));
    LabelYHigh = std::max(LabelYHigh, LabelYLow);
    LabelPosY[k] = RoundedLimit(16, std::clamp(CurveLabelY[type][k], LabelYLow, LabelYHigh));
    p.LY = PositionOffset(YToOffset(LabelPosY[k]));
    return p;
}

QRect LabelRect(const PlacedLabel& p, const QString& text)
{
    const int left = PlotLeft + p.LX;
    const int len = std::max<int>(1, static_cast<int>(text.size()));
    // Widens the box by a tenth of the average character width: 100 pixels for 5 characters adds
    // 2.
    const int right = left + p.W + static_cast<int>(Round(static_cast<double>(p.W) / (10.0 * len)));
    const int bottom = PlotBottom - p.LY;
    return QRect(QPoint(left, bottom - p.H), QPoint(right, bottom));
}

// Measures and places table a: 1 lists the drawn curves by identifier, 2 the data sets by symbol.
// Each appears only when more than one function qualifies. All sizes are reset first, since the
// loop only raises them.
void LayoutIDTable(int a, const GraphTextMeasure& m, int ppi)
{
    const int type = std::clamp(ProfileGraphType, 1, GraphProfileTypes);
    TableRows[a] = TableTextLen[a] = TableIDWidth[a] = TableSepWidth[a] = TableTextWidth[a]
        = TableRowHeight[a] = 0;
    TableWidth[a] = TableHeight[a] = 0;
    const int shown = std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
    int largestSize = 0;
    for (int k = 1; k <= shown; ++k) {
        bool counted = false;
        if (a == 1 && BaseDrawnCount > 1 && BaseDrawn[k]) {
            const QString id = FunctionIDText(k);
            // With identifier style 4, a function whose own identifier is empty gets no row.
            if (GraphIDStyle < 4 || !id.isEmpty()) {
                counted = true;
                TableIDWidth[a] = std::max(TableIDWidth[a], TableFontWidth(m, id));
            }
        } else if (a == 2 && BaseDataCount > 1 && BaseDataShown[k]) {
            counted = true;
            largestSize = std::max(largestSize, std::clamp(DataSymbolSize[type][k], 0, 12));
        }
        if (!counted)
            continue;
        ++TableRows[a];
        if (!GraphLongIDs.value(k - 1).isEmpty()) {
            const QString l = FunctionLongIDText(k);
            TableTextWidth[a] = std::max(TableTextWidth[a], TableFontWidth(m, l));
            TableTextLen[a] = std::max(TableTextLen[a], static_cast<int>(l.size()));
        }
    }
    if (TableRows[a] > 0) {
        const int rowA = static_cast<int>(Round(m.TextHeight(GraphFont::Label, QStringLiteral("A")) * 1.05));
        if (a == 1) {
            TableRowHeight[a] = rowA;
            TableSepWidth[a] = m.TextWidth(GraphFont::Label, GraphIDSeparator);
        } else {
            // Column and row are scaled from the largest symbol: size 12 at 72 ppi gives a column
            // of 17 pixels and a row of at least 18.
            TableIDWidth[a] = static_cast<int>(Round(largestSize * 1.3 * ppi / 72)) + 1;
            TableSepWidth[a] = ppi / 12;
            TableRowHeight[a] = std::max(static_cast<int>(Round(largestSize * 1.5 * ppi / 72)), rowA);
        }
        TableWidth[a] = std::min(TableIDWidth[a] + TableSepWidth[a] + TableTextWidth[a], PlotWidth);
        TableHeight[a] = std::min(TableRows[a] * TableRowHeight[a], PlotHeight);
        if (TableTextLen[a] == 0)
            TableTextLen[a] = 10;
    }
    TableXLow[a] = RoundedLimit(8, OffsetToX(0));
    TableXHigh[a] = std::max(TableXLow[a], RoundedLimit(8, OffsetToX(PlotWidth - TableWidth[a])));
    TableYLow[a] = RoundedLimit(16, std::max(0.0, OffsetToY(0)));
    TableYHigh[a]
        = std::max(TableYLow[a], RoundedLimit(16, std::max(0.0, OffsetToY(PlotHeight - TableHeight[a]))));

    double x = IDTableX[type][a];
    // A value this low marks a position not yet chosen. The default is worked out on each call and
    // not written back: centred for type 3, otherwise two "A" widths from the left edge.
    if (x < -600000) {
        const double aw = 2.0 * m.TextWidth(GraphFont::Label, QStringLiteral("A"));
        if (type == 3)
            x = OffsetToX(XPad + (PlotWidth - TableWidth[a]) / 2);
        else if (LinearXInForce())
            x = XMin - (XPad - aw) / XScale;
        else
            x = XMin * std::pow(10.0, (aw - XPad) / XScale);
        if (!std::isfinite(x))
            x = 0;
    }
    TablePosX[a] = std::clamp(RoundedLimit(8, x), TableXLow[a], TableXHigh[a]);
    TableLeft[a] = PositionOffset(XToOffset(TablePosX[a]));

    double y = IDTableY[type][a];
    // Negative marks an unset height. The default leaves one row free above the table.
    if (y < 0) {
        const double free = PlotHeight - TableHeight[a] - TableRowHeight[a];
        y = LogYInForce() ? YMin * std::pow(10.0, free / YScale) : free / YScale + YMin;
        if (!std::isfinite(y))
            y = 0;
    }
    TablePosY[a] = RoundedLimit(16, std::clamp(y, TableYLow[a], TableYHigh[a]));
    TableBottom[a] = PositionOffset(YToOffset(TablePosY[a]));
    // An empty table gets the unset marks back, so it starts from the default place when it next
    // has rows.
    if (TableRows[a] == 0) {
        IDTableX[type][a] = -1000000.0;
        IDTableY[type][a] = -1.0;
    }
}

} // namespace qel
