/*
 * Draws histograms as columns and the other plots as curves, on the screen image as well as on
 * output canvases. Draw first fills the unit's geometry, then turns each set or curve into a
 * region, hatches the regions and puts outlines, axes, labels and table on top. Only a screen
 * drawing assigns hatch phases; an output drawing reuses those left in the unit, so the screen
 * must have been drawn before. The outline functions work from the points kept in the unit and
 * need no new layout.
 */
#include "histograms/gui/HistPainter.h"

#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/PlotPainterParts.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qel {

namespace {

// Holds for every drawing until it is set again, so whoever turns it on must turn it off.
bool PrintWithoutBackground = false;

// Serves one drawing. U and G refer to the shared unit, so the geometry, columns, curve points and
// phases written here remain for the pointers and bold outlines drawn afterwards.
class Painter : TemplateCanvasPainter {
public:
    Painter(QPainter& canvas, THistPlotUnit& unit, int wid, int hgt, int ppi, int pscale)
        : TemplateCanvasPainter(canvas, wid, hgt, ppi, pscale, unit.ScaledOutput)
        , U(unit)
        , G(unit.G)
        , code(HistDesignCodeRef())
        , type(HistPlotType(code))
        , opt(HistOptionsRef())
    {
    }
    void Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset);

private:
    void ResetColours()
    {
        ResetCanvas();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    void Title(int GWid, int XOffset, int YOffset);
    void BuildRegions();
    void AssignScreenPatterns();
    void Shade(int ShadingOffset);
    void HatchRegion(const QRegion& r, const QColor& colour, int phase, int P);
    void MeanArrows();
    void Axes();
    void XLabel();
    void YLabel(int XOffset);
    void Labels();
    void Table(int P, int t);
    void RefMarks();
    int SlotPhase(int slot, int P, int t) const;
    QColor GroupColour(int g) const;
    std::size_t k() const { return std::size_t(type); }

    THistPlotUnit& U;
    HistGeometry& G;
    int code, type;
    const HistTypeOptionArrays& opt;
    // Numbered from 1. For curve plots the slots run in groups of one slot per set: with 2 sets,
    // group 1 is slots 1 and 2, and group 2 is slots 3 and 4.
    std::array<QRegion, 31> regions;
    // Set once in Draw for both the regions and the table's swatches, so that their lines have the
    // same spacing.
    int shadingP = 2;
};

// The remainder in 0 to P-1 for negative y too, where the % of C++ gives a negative one: for y -3
// and P 8 it is (-3 + 8) % 8 = 5. P must not be 0.
int Phase(int y, int P)
{
    return ((y % P) + P) % P;
}

void Painter::Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset)
{
    const QChar system = DecimalSeparator();
    // The template's choice counts only where it differs from the system: "C" turns a point into a
    // comma and "P" turns a comma into a point. Any other pair keeps the system's separator.
    QChar sep = system;
    if (system == QLatin1Char('.') && T.DecSep == QLatin1String("C"))
        sep = QLatin1Char(',');
    else if (system == QLatin1Char(',') && T.DecSep == QLatin1String("P"))
        sep = QLatin1Char('.');
    MakeLabelValues(U.D, PlotSeparatorOf(T.DecSep, system));
    // Stays in force until Draw returns, so it covers all the number texts made below.
    const ScopedDecimalSeparator inForce(sep);
    p.setRenderHint(QPainter::Antialiasing, false);
    ResetColours();
    FillBackground(U.ScaledOutput, PrintWithoutBackground, QRect(XOffset, YOffset, GWid, GHgt));
    // Fills G, which every later step reads. The data must be prepared by then, which
    // HistGraphHeightOn does and Draw does not.
    LayoutHist(m, T, HistLayoutInputOf(U), PPI, GWid, XOffset, YOffset, G);
    if (opt.HistShowTitle[k()])
        Title(GWid, XOffset, YOffset);
    BuildRegions();
    if (U.ScreenDrawing)
        AssignScreenPatterns();
    // On the screen the period follows from the number of phases just assigned. For output the
    // caller gives it, with 2 as the least, so that Phase never divides by 0.
    shadingP = U.ScreenDrawing ? ScreenShadingPeriod(U.PatternCount, opt.HistShading[k()])
                               : std::max(2, ShadingOffset);
    Shade(shadingP);
    ResetColours();
    p.setPen(QPen(C(T.GraphColor), 1));
    if (IsHistogramCode(code))
        for (int s = 1; s <= U.D.NumPlotMeans; ++s)
            DrawHistLines(p, s);
    else
        for (int c = 1; c <= U.D.NumCurves; ++c)
            DrawErrorOutline(p, c);
    MeanArrows();
    ResetColours();
    Axes();
    XLabel();
    WholeClip();
    YLabel(XOffset);
    Labels();
    // The same count and step as in Shade; otherwise a swatch would show its lines at another
    // phase than its region.
    const int c = U.MonoShading ? U.MonoPatternCount : U.PatternCount;
    Table(shadingP, U.ScreenDrawing ? 0 : OutputPhaseStep(shadingP, c));
    RefMarks();
    ResetColours();
    U.PlotDecSep = sep;
}

void Painter::Title(int GWid, int XOffset, int YOffset)
{
    const QString text = HistTitleAsDrawn(U.HistTitleText, code, U.D.TableIDList.value(1));
    DrawTitle(text, text, GWid, XOffset, YOffset);
}

void Painter::BuildRegions()
{
    for (auto& r : regions)
        r = QRegion();
    HistData& D = U.D;
    if (IsHistogramCode(code)) {
        const bool separate = opt.HistColumnStyle[k()] == 2;
        for (int s = 1; s <= D.NumPlotMeans; ++s) {
            U.Columns[std::size_t(s)] = HistColumns(D, G, s, separate);
            // A set's region is the union of its columns. Corners 1 and 3 lie opposite each other,
            // and normalizing makes their order irrelevant.
            QRegion r;
            for (const auto& c : U.Columns[std::size_t(s)])
                r += QRect(c[3], c[1]).normalized();
            regions[std::size_t(s)] = r;
        }
        return;
    }
    for (int c = 1; c <= D.NumCurves; ++c) {
        U.PlotPoints[std::size_t(c)] = HistCurvePoints(D, G, c);
        // An empty area gives an empty region, which HatchRegion passes over.
        const std::vector<QPoint> area = HistCurveArea(G, D, c, U.PlotPoints[std::size_t(c)]);
        regions[std::size_t(c)]
            = area.empty() ? QRegion() : QRegion(QPolygon(QList<QPoint>(area.begin(), area.end())));
    }
    const int N = D.NumPlotMeans;
    // With fewer curves than slots, group 3 repeats the areas of group 2: for 2 sets, slots 5 and
    // 6 take the regions of 3 and 4. The second copy can then be hatched at another phase, which
    // makes the area denser.
    if (D.NumRegions == 3 * N && D.NumCurves < D.NumRegions)
        for (int kk = 1; kk <= N; ++kk)
            regions[std::size_t(2 * N + kk)] = regions[std::size_t(N + kk)];
    // Group 4 repeats group 2, and groups 5 and 6 repeat group 3. For 2 sets, slots 7 and 8 copy 3
    // and 4, while 9 to 12 copy 5 and 6.
    if (D.NumRegions == 6 * N) {
        for (int kk = 1; kk <= N; ++kk) {
            regions[std::size_t(3 * N + kk)] = regions[std::size_t(N + kk)];
            regions[std::size_t(4 * N + kk)] = regions[std::size_t(2 * N + kk)];
            regions[std::size_t(5 * N + kk)] = regions[std::size_t(2 * N + kk)];
        }
        // The phases were assigned on the screen after groups 4 and 5 had changed places. Output
        // builds its regions afresh and must repeat the exchange, or these slots would get each
        // other's phases and colours. On the screen AssignScreenPatterns does it.
        if (U.SlotGroupsExchanged && !U.ScreenDrawing) {
            for (int kk = 1; kk <= N; ++kk)
                std::swap(regions[std::size_t(3 * N + kk)], regions[std::size_t(4 * N + kk)]);
            D.RegionCurve[4] = 3;
            D.RegionCurve[5] = 2;
        }
    }
}

// Slots that duplicate an earlier one always overlap it.
std::vector<std::vector<bool>> OverlapsOf(const std::array<QRegion, 31>& regions, int n)
{
    // Slots count from 1, and only pairs with the lower slot first are filled in. Two empty
    // regions are equal but do not count as overlapping.
    std::vector<std::vector<bool>> o(std::size_t(n + 1), std::vector<bool>(std::size_t(n + 1), false));
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j)
            o[std::size_t(i)][std::size_t(j)] = regions[std::size_t(i)] == regions[std::size_t(j)]
                ? !regions[std::size_t(i)].isEmpty()
                : regions[std::size_t(i)].intersects(regions[std::size_t(j)]);
    return o;
}

// Decides how many slots are hatched in colour and gives overlapping slots their phases, then does
// the same for all slots where black and white needs more of them. BuildRegions must have run,
// since the choice rests on the regions.
void Painter::AssignScreenPatterns()
{
    HistData& D = U.D;
    U.RegionPatterns = {};
    const int N = D.NumPlotMeans;
    int n = 0;
    if (IsHistogramCode(code)) {
        for (int s = 1; s <= N; ++s)
            U.RegionPatterns[std::size_t(s)] = 1;
        // Only code 500 has its sets' overlaps examined; in other histograms each set keeps phase
        // 1.
        n = code == 500 ? N : 0;
        D.NumColourRegions = N;
        // Bars need no black-and-white phases of their own: none may be left from a curve plot.
        U.MonoPatternCount = 0;
    } else {
        U.MonoPatternCount = 0;
        U.SlotGroupsExchanged = false;
        D.NumColourRegions = N;
        const TColor B = T.BVColor, E1 = T.Error1Color, E2 = T.Error2Color;
        // Where colour tells the error curves apart, the last group is left out: with 2 sets, 4
        // slots are hatched instead of 6.
        if (code < 900) {
            if (D.NumRegions == 3 * N)
                D.NumColourRegions = (T.Mono || E1 == E2) ? 3 * N : 2 * N;
        } else if (D.NumRegions == 3 * N) {
            D.NumColourRegions = (T.Mono || E1 == B) ? 3 * N : 2 * N;
        } else if (D.NumRegions == 6 * N) {
            // The fewer colours differ, the more groups are hatched, because density must then
            // tell the curves apart. For one set that is 6 slots if all three colours are equal or
            // the plot is mono, 4 if two are equal and 3 if all differ.
            if (T.Mono || (E1 == B && B == E2))
                D.NumColourRegions = 6 * N;
            else if ((E1 == B && B != E2) || (E1 == E2 && E2 != B))
                D.NumColourRegions = 4 * N;
            else if (B == E2 && E2 != E1) {
                // Here the first and third curves share a colour, so the third needs the extra
                // lines. Group 4 holds a copy of the second curve's area and would fall within the
                // 4 groups hatched; the exchange puts a copy of the third there instead.
                // RegionCurve changes with it so that the colour still fits the area.
                for (int kk = 1; kk <= N; ++kk)
                    std::swap(regions[std::size_t(3 * N + kk)], regions[std::size_t(4 * N + kk)]);
                D.RegionCurve[4] = 3;
                D.RegionCurve[5] = 2;
                U.SlotGroupsExchanged = true;
                D.NumColourRegions = 4 * N;
            } else {
                D.NumColourRegions = 3 * N;
            }
        }
        // A lone curve, or code 900, needs no overlap test. Slot 1 gets phase 1, and SlotPhase
        // reads the zeros of the other slots as 1.
        n = (D.NumCurves < 2 || code == 900) ? 0 : D.NumColourRegions;
        if (n == 0)
            U.RegionPatterns[1] = 1;
    }
    if (n > 0) {
        const std::vector<int> ph = AssignPatterns(n, OverlapsOf(regions, n));
        for (int i = 1; i <= n; ++i)
            U.RegionPatterns[std::size_t(i)] = ph[std::size_t(i)];
    }
    U.PatternCount = std::max(1, *std::max_element(U.RegionPatterns.begin(), U.RegionPatterns.end()));
    // Needed only when colour leaves slots out, as black and white hatches them all. Otherwise
    // MonoPatternCount stays 0, which tells PrintHist to keep the colour phases.
    if (!IsHistogramCode(code) && D.NumColourRegions != D.NumRegions && code != 1300) {
        const std::vector<int> ph = AssignPatterns(D.NumRegions, OverlapsOf(regions, D.NumRegions));
        U.MonoRegionPatterns = {};
        for (int i = 1; i <= D.NumRegions; ++i)
            U.MonoRegionPatterns[std::size_t(i)] = ph[std::size_t(i)];
        U.MonoPatternCount = *std::max_element(U.MonoRegionPatterns.begin(), U.MonoRegionPatterns.end());
    }
}

int Painter::SlotPhase(int slot, int P, int t) const
{
    if (U.ScreenDrawing)
        return ScreenPhase(std::max(1, U.RegionPatterns[std::size_t(slot)]), P);
    const int pp
        = U.MonoShading ? U.MonoRegionPatterns[std::size_t(slot)] : U.RegionPatterns[std::size_t(slot)];
    return (std::max(1, pp) - 1) * t;
}

QColor Painter::GroupColour(int g) const
{
    if (T.Mono)
        return C(T.GraphColor);
    // A group takes its colour from the curve it shows and not from its own number, so groups that
    // repeat an area keep that curve's colour.
    const int rc = U.D.RegionCurve[std::size_t(std::clamp(g, 1, 6))];
    if (code >= 900)
        return C(rc == 1 ? T.BVColor : rc == 2 ? T.Error1Color : T.Error2Color);
    return C(rc == 2 ? T.Error2Color : T.Error1Color);
}

// Clips to the region and rules diagonal lines across the whole plot. Since y is a canvas row and
// not one of the region, equal phases line up between regions and different phases fall between
// each other. Shading 0 fills solid, 1 draws rising lines, 2 falling ones and 3 both.
void Painter::HatchRegion(const QRegion& r, const QColor& colour, int phase, int P)
{
    if (r.isEmpty())
        return;
    p.setClipRegion(r);
    const int shading = opt.HistShading[k()];
    if (shading == 0) {
        p.fillRect(QRect(0, 0, Wid, Hgt), colour);
    } else {
        p.setPen(QPen(colour, 1));
        const int L = G.XLength;
        // Each line changes height by the full axis length, so the rows must run that far below
        // the axis. With the axis at 500 and a length of 400, the rising line from row 900 ends at
        // 500 on the right edge and so covers the lower right corner.
        for (int y = G.PlotBottom - G.YLength; y <= G.PlotBottom + L; ++y) {
            if (Phase(y, P) != phase)
                continue;
            if (shading == 1 || shading == 3)
                p.drawLine(G.PlotLeft, y, G.PlotLeft + L, y - L);
            if (shading == 2 || shading == 3)
                p.drawLine(G.PlotLeft, y - L, G.PlotLeft + L, y);
        }
    }
    WholeClip();
}

void Painter::Shade(int P)
{
    const int c = U.MonoShading ? U.MonoPatternCount : U.PatternCount;
    const int t = U.ScreenDrawing ? 0 : OutputPhaseStep(P, c);
    const HistData& D = U.D;
    if (IsHistogramCode(code)) {
        for (int s = 1; s <= D.NumPlotMeans; ++s)
            HatchRegion(
                regions[std::size_t(s)], C(T.Mono ? T.GraphColor : T.HistDataColor), SlotPhase(s, P, t), P);
    } else {
        // At least 1, as it divides the slot count below.
        const int N = std::max(1, D.NumPlotMeans);
        const int Gs = (T.Mono || U.MonoShading) ? D.NumRegions : D.NumColourRegions;
        for (int g = 1; g <= Gs / N; ++g)
            for (int kk = 1; kk <= N; ++kk) {
                // Slots run through all sets of a group before the next group: with 2 sets, group
                // 3 begins at slot 5.
                const int slot = (g - 1) * N + kk;
                HatchRegion(regions[std::size_t(slot)], GroupColour(g), SlotPhase(slot, P, t), P);
            }
    }
    ResetColours();
}

void Painter::MeanArrows()
{
    // Points to pixels, multiplied before dividing to keep precision: size 20 at 96 PPI gives 1920
    // / 72, cut to 26.
    const int S = PPI * U.MeanArrowSize / 72;
    p.setPen(Qt::NoPen);
    p.setBrush(C(T.Mono ? T.GraphColor : T.MeanArrowColor));
    for (int i = 1; i <= U.D.NumPlotMeans; ++i) {
        if (!U.MeanArrows[std::size_t(i)])
            continue;
        double v = HistSelMeans[std::size_t(i)];
        // A histogram's arrow stands at the mean as its table text gives it, so the two agree.
        // Text that is not a number falls back to the set's stored mean.
        if (IsHistogramCode(code)) {
            double parsed = 0;
            v = TryStrToFloat(U.D.TableMeanList.value(i).trimmed(), parsed) ? parsed
                                                                            : HistSetMeans[std::size_t(i)];
        }
        const auto poly = MeanArrowPolygon(HistPixelX(G, v), G.PlotBottom, S);
        p.drawPolygon(poly.data(), int(poly.size()));
    }
    ResetColours();
}

void Painter::Axes()
{
    // Both counts are divisors below, so an unset scale counts as one interval.
    const int NX = std::max(1, HistXScale[2]), NY = std::max(1, HistYScale[0]);
    const QColor gc = C(T.GraphColor);
    p.setPen(QPen(gc, G.AxisWidthPx, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(G.PlotLeft, G.PlotBottom - G.YLength, G.PlotLeft, G.PlotBottom);
    p.setPen(QPen(gc, G.LineWidthPx, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(G.PlotLeft, G.PlotBottom, G.PlotLeft + G.XLength, G.PlotBottom);
    p.setFont(m.Font(GraphFont::Tick));
    // Whole pixels, so that major ticks are evenly spaced; what the division leaves over stays at
    // the right end.
    const int interval = G.Span / NX;
    const int textTop = G.PlotBottom + (T.MajorLen + 1) * PPI / 72;
    const int tickH = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    for (int t = 0; t <= NX; ++t) {
        const int x = G.PlotLeft + G.XGap + t * interval;
        p.setPen(QPen(gc, G.AxisWidthPx, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(x, G.PlotBottom, x, G.PlotBottom + G.MajorTick);
        const QString s = HistXTickText(HistXScale, t);
        p.setPen(gc);
        p.drawText(QRect(x - m.TextWidth(GraphFont::Tick, s) / 2, textTop,
                       m.TextWidth(GraphFont::Tick, s) + 2, tickH),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    p.setPen(QPen(gc, G.AxisWidthPx, Qt::SolidLine, Qt::FlatCap));
    const int mx = HistXScale[5];
    if (U.XMinorTicks && mx > 0) {
        const double step = double(interval) / mx;
        // Starts one interval early and ends one late to fill the stretches outside the first and
        // last major ticks. With interval 50, 5 parts and a gap of 20, the early round puts part 3
        // at 0, which is dropped, and part 4 at 10, which is drawn.
        for (int t = -1; t <= NX; ++t)
            for (int kk = 1; kk < mx; ++kk) {
                // Each position is rounded from the exact step by itself, so rounding errors do
                // not add up along the interval.
                const int pp = int(Round(kk * step)) + t * interval + G.XGap;
                if (pp > 0 && pp < G.XLength)
                    p.drawLine(G.PlotLeft + pp, G.PlotBottom, G.PlotLeft + pp, G.PlotBottom + G.MinorTick);
            }
    }
    const int q = G.YLength / NY;
    const HistLayoutInput in = HistLayoutInputOf(U);
    const int right = G.PlotLeft - (T.MajorLen + 3) * PPI / 72;
    // Starts at 1, so the base line gets neither a tick nor a number on this axis.
    for (int t = 1; t <= NY; ++t) {
        const int y = G.PlotBottom - t * q;
        p.setPen(QPen(gc, G.LineWidthPx, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(G.PlotLeft, y, G.PlotLeft - G.MajorTick, y);
        const QString s = HistYTickText(in, t);
        const int w = m.TextWidth(GraphFont::Tick, s);
        p.setPen(gc);
        p.drawText(QRect(right - w - 1, y - tickH / 2, w + 2, tickH),
            Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    const int my = HistYScale[3];
    if (U.YMinorTicks && my > 0) {
        p.setPen(QPen(gc, G.LineWidthPx, Qt::SolidLine, Qt::FlatCap));
        const double step = double(q) / my;
        for (int t = 0; t < NY; ++t)
            for (int kk = 1; kk < my; ++kk) {
                const int y = G.PlotBottom - t * q - int(Round(kk * step));
                p.drawLine(G.PlotLeft, y, G.PlotLeft - G.MinorTick, y);
            }
    }
}

void Painter::XLabel()
{
    // Clears the tick marks and a quarter more than the height of their numbers: height 16, tick
    // length 5 and 96 PPI give 20 + 8 = 28 pixels below the axis.
    const int top = G.PlotBottom + m.TextHeight(GraphFont::Tick, QStringLiteral("1")) * 5 / 4
        + (T.MajorLen + 1) * PPI / 72;
    DrawMarkupLabel(p, m.Font(GraphFont::Axis), C(T.GraphColor), U.GroupXLabel, G.PlotLeft, G.XLength, top);
    WholeClip();
}

void Painter::YLabel(int XOffset)
{
    DrawYTitle(
        HistYTitle(T, IsHistogramCode(code)).left(80), U.ScaledOutput, XOffset, G.PlotBottom, G.YLength);
}

void Painter::Labels()
{
    HistLabelInput in { code, &opt, &T, CurrTableText, U.CompTableText, PPI };
    // Both placements run before the test for hidden labels, because Table reads their results
    // next whether or not labels are shown.
    PlaceHistLabels(m, in, U.D, G, U.L);
    LayoutHistTable(m, in, U.D, G, U.L);
    const HistLabelState& L = U.L;
    if (!opt.HistShowLabels[k()])
        return;
    p.setClipRect(
        QRect(QPoint(G.PlotLeft, G.PlotBottom - G.YLength), QPoint(G.PlotLeft + G.XLength, G.PlotBottom)));
    p.setFont(m.Font(GraphFont::Label));
    const bool details = opt.HistIDStyle[k()] == 4;
    p.setPen(C(T.Mono ? T.GraphColor : details ? T.LabelColor : T.IDColor));
    for (int t = 1; t <= HistMaxLabels; ++t) {
        const std::size_t i = std::size_t(t);
        if (!L.IDLabelShown[i])
            continue;
        const int left = G.PlotLeft + L.X[i], bottom = G.PlotBottom - L.Y[i];
        const int rows = int(L.Rows[i].size());
        for (int r = 0; r < rows; ++r) {
            // Rows are placed upwards from the bottom edge, so the last text comes first: of three
            // rows, r = 0 draws entry 2.
            const QString& s = L.Rows[i][rows - 1 - r];
            // A label of one row uses its own height, while several rows share the common row
            // height.
            const int h = rows > 1 ? L.RowHeight : L.H[i];
            p.drawText(QRect(QPoint(left, bottom - (r + 1) * h),
                           QPoint(left + L.W[i] + L.Pad[i], bottom - r * h - 1)),
                Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, s);
        }
    }
    WholeClip();
}

void Painter::Table(int P, int t)
{
    const HistLabelState& L = U.L;
    if (L.TableRowCount == 0 || !opt.HistShowTable[k()])
        return;
    const int R = L.TableRowCount, N = std::max(1, U.D.NumPlotMeans);
    const int xs = G.PlotLeft + L.TableLeftPx + L.TableSwatchWidth / 2, b = L.TableBoxHalf;
    // Row 1 is the top one and row R the lowest. With 3 rows of 20 pixels and a bottom distance of
    // 10, the centres lie 60, 40 and 20 above the axis.
    const auto rowCentre = [&](int i) {
        return G.PlotBottom + L.TableRowHeight / 2 - L.TableBottomPx - (R - i + 1) * L.TableRowHeight;
    };
    const int shading = opt.HistShading[k()];
    const int Gs = ((T.Mono || U.MonoShading) ? U.D.NumRegions : U.D.NumColourRegions) / N;
    // Tells whether the table's first row belongs to curve 1. If it does not, group 1 has no
    // swatch and the other curves move up one row.
    const bool bioFirst = code >= 900 && L.TableRowSource[1] == 1;
    for (int g = (code >= 900 && !bioFirst) ? 2 : 1; g <= Gs && (shading == 1 || shading == 2); ++g) {
        // Groups showing the same curve share a row, so their lines add up in one swatch and it
        // becomes as dense as the area in the plot.
        int row = U.D.RegionCurve[std::size_t(std::clamp(g, 1, 6))];
        if (code >= 900 && !bioFirst)
            row -= 1;
        if (bioFirst && R == 1 && g > 1)
            break;
        if (row < 1 || row > R)
            continue;
        const int yr = rowCentre(row);
        p.setClipRect(QRect(QPoint(xs - b, yr - b), QPoint(xs + b, yr + b)));
        p.setPen(QPen(GroupColour(g), 1));
        // The first set's slot stands for the whole group, since the table has one swatch per
        // curve and not per set.
        const int phi = SlotPhase((g - 1) * N + 1, P, t);
        // The lines rise or fall by the box's full width, 2b, so rows below the box are needed to
        // fill its corners. The clip cuts off the rest.
        for (int y = yr - b; y <= yr + 4 * b; ++y) {
            if (Phase(y, P) != phi)
                continue;
            if (shading == 1)
                p.drawLine(xs - b, y, xs + b, y - 2 * b);
            else
                p.drawLine(xs - b, y - 2 * b, xs + b, y);
        }
    }
    // Replaces the clip of the last swatch, which would hide the frames and texts.
    p.setClipRect(
        QRect(QPoint(G.PlotLeft, G.PlotBottom - G.YLength), QPoint(G.PlotLeft + G.XLength, G.PlotBottom)));
    ResetColours();
    p.setFont(m.Font(GraphFont::Label));
    for (int i = 1; i <= R; ++i) {
        const int yi = rowCentre(i);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(C(T.GraphColor), L.TablePenWidth));
        // A pen outline reaches one pixel beyond the rectangle's width and height in Qt; taking
        // that pixel off keeps the frame on the edge of the hatched box.
        p.drawRect(QRect(QPoint(xs - b, yi - b), QPoint(xs + b, yi + b)).adjusted(0, 0, -1, -1));
        p.setPen(C(T.Mono ? T.GraphColor : T.LabelColor));
        const int left = G.PlotLeft + L.TableLeftPx + L.TableSwatchWidth + L.TableGap;
        const int top = G.PlotBottom - L.TableBottomPx - (R - i + 1) * L.TableRowHeight;
        const int right = left + L.TableTextWidth + int(Round(double(L.TableWidth) / (L.TableMaxChars * 5)));
        p.drawText(QRect(QPoint(left, top), QPoint(right, top + L.TableRowHeight)),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, L.TableRowTexts.value(i - 1));
    }
    WholeClip();
    ResetColours();
}

void Painter::RefMarks()
{
    if (!U.ShowRefMarks)
        return;
    const int S = PPI * U.GroupRefMarkSize / 72;
    p.setPen(Qt::NoPen);
    p.setBrush(C(T.GraphColor));
    for (double v : { U.GroupRef1, U.GroupRef2 }) {
        // Only values strictly between the ends of the axis get a mark; one equal to an end gets
        // none.
        if (!(G.XLeftValue < v && v < G.XRightValue))
            continue;
        const auto poly = RefMarkPolygon(HistPixelX(G, v), G.PlotBottom + G.LineWidthPx / 2, S);
        p.drawPolygon(poly.data(), int(poly.size()));
    }
}

// The corners follow each other round the column. Opposite sides share a pen width, so the pen is
// changed before each side; flat caps keep the lines from running past the corners.
void ColumnOutline(QPainter& c, const std::array<QPoint, 4>& q, int lw, int aw, const QColor& colour)
{
    c.setPen(QPen(colour, lw, Qt::SolidLine, Qt::FlatCap));
    c.drawLine(q[0], q[1]);
    c.setPen(QPen(colour, aw, Qt::SolidLine, Qt::FlatCap));
    c.drawLine(q[1], q[2]);
    c.setPen(QPen(colour, lw, Qt::SolidLine, Qt::FlatCap));
    c.drawLine(q[2], q[3]);
    c.setPen(QPen(colour, aw, Qt::SolidLine, Qt::FlatCap));
    c.drawLine(q[3], q[0]);
}

// Redraws a curve from the points of the last drawing in the pen's present colour. A number
// outside the curves' range or fewer than two points draws nothing. The pen keeps the new width
// afterwards.
void Outline(QPainter& c, int Index, int factor)
{
    const THistPlotUnit& U = HistUnit();
    if (Index < 1 || Index > HistMaxCurves)
        return;
    const std::vector<QPoint>& pts = U.PlotPoints[std::size_t(Index)];
    if (pts.size() < 2)
        return;
    QPen pen = c.pen();
    pen.setWidth(factor * U.G.LineWidthPx);
    c.setPen(pen);
    c.drawPolyline(pts.data(), int(pts.size()));
}

} // namespace

void SetHistPrintWithoutBackground(bool on)
{
    PrintWithoutBackground = on;
}

void DrawHist(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
    int YOffset, int ShadingOffset)
{
    Painter(DrawCanvas, HistUnit(), Wid, Hgt, PPI, PScale).Draw(GWid, GHgt, XOffset, YOffset, ShadingOffset);
}

// Prepares the unit's data as well as measuring, so it must run before DrawHist on the same
// canvas. The unit's ScaledOutput affects the text measure and must be set before the call.
int HistGraphHeightOn(QPainter& DrawCanvas, int PPI, int PScale, int GWid)
{
    THistPlotUnit& U = HistUnit();
    const QtGraphMeasure m(DrawCanvas.device(), PPI, PScale, U.ScaledOutput);
    return GetGraphHeight(U, m, PPI, GWid);
}

// The colour is read from the canvas pen before ColumnOutline replaces that pen, so callers choose
// it by setting the pen. A number outside 1 to 5 draws nothing.
void DrawHistLines(QPainter& DrawCanvas, int Index)
{
    const THistPlotUnit& U = HistUnit();
    if (Index < 1 || Index > 5)
        return;
    const QColor colour = DrawCanvas.pen().color();
    for (const auto& q : U.Columns[std::size_t(Index)])
        ColumnOutline(DrawCanvas, q, U.G.LineWidthPx, U.G.AxisWidthPx, colour);
}

// Takes the set from HighlightedLabel, where 0 means no set and draws nothing. The lines are three
// times the normal width, as in the bold curve outline.
void DrawBoldHistLines(QPainter& DrawCanvas)
{
    const THistPlotUnit& U = HistUnit();
    const int s = U.HighlightedLabel;
    if (s < 1 || s > 5)
        return;
    const QColor colour = DrawCanvas.pen().color();
    for (const auto& q : U.Columns[std::size_t(s)])
        ColumnOutline(DrawCanvas, q, 3 * U.G.LineWidthPx, 3 * U.G.AxisWidthPx, colour);
}

void DrawErrorOutline(QPainter& DrawCanvas, int Index)
{
    Outline(DrawCanvas, Index, 1);
}

void DrawBoldErrorOutline(QPainter& DrawCanvas, int Index)
{
    Outline(DrawCanvas, Index, 3);
}

} // namespace qel
