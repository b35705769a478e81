/*
 * Draws the whole plot through PaintBAPlot, which fixes the decimal sign, fills the background,
 * lets the geometry lay itself out for the canvas and then paints layer upon layer, so later
 * layers cover earlier ones. Pairs go under or over the lines as the template says, and the
 * hatched bands and line labels follow the limits. BAPlotHeight must measure with the same fonts
 * and decimal sign as the painting, or the height it returns would not fit. Helpers either save
 * and restore the painter or leave pen changes that the caller overwrites.
 */
#include "blandaltman/gui/BAPlotPainter.h"

#include "graph/gui/GraphPainter.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/SymbolDraw.h"
#include "platform/FormatSettings.h"
#include "templates/TemplatePreviewLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Widths come in quarter points, 288 to the inch: 6 at 96 ppi gives 576 / 288 = 2 pixels, while 2
// gives 0 and is raised to 1.
int Pen(int quarterPoints, int ppi)
{
    return std::max(1, quarterPoints * ppi / 288);
}

int Points(int points, int ppi)
{
    return int(std::nearbyint(double(points) * ppi / 72));
}

QColor C(TColor c)
{
    return ToQColor(c);
}

QString AxisText(const AxisDescription& A, double v)
{
    if (A.DecPlaces == 0)
        return FloatToStr(v);
    return FormatFixedPadded(A.NumDigits, A.DecPlaces, v).trimmed();
}

// The bias, upper and lower limit of a difference type.
std::array<double, 3> BiasAndLimits(const TBlandAltman& B, int type)
{
    if (type == 2)
        return { B.MM, B.MMU, B.MML };
    if (type == 3)
        return { B.VM, B.VMU, B.VML };
    return { B.RM, B.RMU, B.RML };
}

// Style 0 draws dashes, 1 square dots and 2 a solid line; any other style draws nothing.
void RefLine(QPainter& canvas, const BAPlotGeometry& G, int y, int style, int penWidth)
{
    const TGraphTemplate& T = G.T;
    const int L = G.BAPlotLeft, W = G.BAPlotWidth;
    const QColor graph = C(T.GraphColor);
    if (style == 0) {
        int N = 0, len = 1;
        SplitIntoDashes(W, N, len);
        len = std::max(1, len);
        N = W / len;
        // An odd number of pieces makes the line start and end with a dash. With W = 400 and len =
        // 10, N goes from 40 to 41 and len to 9.
        if (N % 2 == 0) {
            ++N;
            len = std::max(1, W / N);
        }
        // The leftover pixels lengthen the first R pieces by one each: 41 pieces of 9 leave 31, so
        // 31 pieces of 10 and 10 of 9 fill the 400.
        const int R = W - N * len;
        canvas.setPen(QPen(graph, penWidth));
        int x = L;
        for (int i = 0; i < N; ++i) {
            const int end = x + len + (i < R ? 1 : 0);
            if (i % 2 == 0)
                canvas.drawLine(x, y, end, y);
            x = end;
        }
    } else if (style == 1) {
        const int r = std::max(1, (penWidth + 1) / 2);
        const int lw = T.LineWid;
        const int d = lw <= 2 ? 8 * r : lw <= 4 ? 6 * r : lw <= 6 ? 5 * r : 4 * r;
        // Places the last dot's right edge at L + W. For W = 400, r = 1 and d = 8, K is 48 and Q
        // is 7: the last centre is 8 + 48 * 8 + 7 = 399.
        const int K = (W - r - d) / d, Q = (W - r - d) % d;
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(graph);
        int x = L + d;
        for (int i = 0; i <= K; ++i) {
            canvas.drawRect(x - r, y - r, 2 * r, 2 * r);
            x += i < Q ? d + 1 : d;
        }
        canvas.setBrush(Qt::NoBrush);
    } else if (style == 2) {
        canvas.setPen(QPen(graph, penWidth));
        canvas.drawLine(L, y, L + W, y);
    }
}

void PlotData(QPainter& canvas, const BAPlotGeometry& G, int PPI)
{
    const TGraphTemplate& T = G.T;
    const QColor colour = C(T.Mono ? T.GraphColor : T.BADataColor);
    const int pen = G.SymbolPenWidth(PPI);
    canvas.save();
    // A quarter inch of margin keeps symbols centred near the plot's edge whole.
    canvas.setClipRect(G.BAPlotLeft - PPI / 4, G.BAPlotBottom - G.BAPlotHeight - PPI / 4,
        G.BAPlotWidth + PPI / 2, G.BAPlotHeight + PPI / 2);
    for (const QPoint& p : G.VisiblePairPixels())
        DrawSymbolShape(canvas, G.PairSymbol(PPI, p.x(), p.y()), colour, pen);
    canvas.restore();
}

// The layers of a screen drawing, or ShadingLayers unchanged off the screen.
int DrawShading(QPainter& canvas, const BAPlotGeometry& G, int ShadingOffset, int ShadingLayers)
{
    const BAViewSettings& S = G.S;
    // On screen the layer count is worked out even with the bands hidden, because the caller gets
    // it back.
    if (!S.BAOnScreen && !S.BAShowCI)
        return ShadingLayers;
    const std::array<QPolygon, 4> bands = G.BandPolygons();
    const BAShadingLayout layers = BAShadingLayersFor(BandOverlaps(bands));
    if (S.BAOnScreen) {
        ShadingLayers = layers.Layers;
        ShadingOffset = layers.Spacing;
    }
    if (!S.BAShowCI)
        return ShadingLayers;
    const int step = std::max(1, ShadingOffset);
    canvas.save();
    canvas.setPen(QPen(C(G.T.GraphColor), 1));
    for (int i = 1; i <= 3; ++i) {
        const QPolygon& band = bands[size_t(i)];
        if (band.isEmpty())
            continue;
        QPainterPath path;
        path.addPolygon(band);
        path.closeSubpath();
        canvas.setClipPath(path);
        const int group = layers.Groups[size_t(i)];
        // Bands of one group share a phase and so the same lines; on screen groups 1, 2 and 3
        // start at 1, 3 and 5. The double modulo below brings a negative phase into 0 to step - 1
        // as well.
        const int phase
            = S.BAOnScreen ? 2 * group - 1 : (group - 1) * BiolPhaseStep(step, std::max(1, layers.Layers));
        for (const QLine& l : G.HatchLines(((phase % step) + step) % step, step))
            canvas.drawLine(l);
    }
    canvas.restore();
    return ShadingLayers;
}

} // namespace

// The template overrides only a point by a comma or a comma by a point; with any other program
// separator its choice has no effect.
QChar BADrawingSeparator(const TGraphTemplate& T)
{
    const QChar sep = DecimalSeparator();
    if (sep == QLatin1Char('.') && T.DecSep == QStringLiteral("C"))
        return QLatin1Char(',');
    if (sep == QLatin1Char(',') && T.DecSep == QStringLiteral("P"))
        return QLatin1Char('.');
    return sep;
}

int BAPlotHeight(QPainter& canvas, BAPlotGeometry& G, int PPI, int PScale, int GWid)
{
    const ScopedDecimalSeparator decimal(BADrawingSeparator(G.T));
    const QtGraphMeasure m(canvas.device(), PPI, PScale, G.S.BAPrinting, G.T);
    return G.GetGraphHeight(m, PPI, GWid);
}

// G is changed by the call: LayoutAt sets the pixel positions and the back-transform calls set the
// curve.
BAPaintResult PaintBAPlot(QPainter& canvas, BAPlotGeometry& G, const BAPaintOptions& O, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset, int ShadingLayers)
{
    const TGraphTemplate& T = G.T;
    const TBlandAltman& B = G.B;
    const BAViewSettings& S = G.S;
    BAPaintResult result;
    const QChar sep = BADrawingSeparator(T);
    // Stays in force until the function returns, so tick labels, values and the After callback all
    // write the same sign.
    const ScopedDecimalSeparator decimal(sep);
    result.Decimal = sep;
    result.ShadingLayers = ShadingLayers;
    const QtGraphMeasure m(canvas.device(), PPI, PScale, S.BAPrinting, T);
    const int LW = Pen(T.LineWid, PPI), SW = Pen(T.BALineWid, PPI);
    const int MajorPx = Points(T.MajorLen, PPI), MinorPx = Points(T.MinorLen, PPI);
    const QColor graph = C(T.GraphColor), bg = C(T.BGColor);
    canvas.save();
    if (S.BAPrinting) {
        if (!O.PrintBlack)
            canvas.fillRect(XOffset, YOffset, GWid, GHgt, bg);
    } else {
        canvas.fillRect(0, 0, Wid, Hgt, bg);
    }
    G.LayoutAt(m, PPI, GWid, XOffset, YOffset);
    result.TickBand = 5 * Points(std::max(T.MajorLen, 5), PPI);
    const BAPlotGeometry& g = G;
    const int L = g.BAPlotLeft, Bt = g.BAPlotBottom, W = g.BAPlotWidth, H = g.BAPlotHeight;

    // Title.
    if (S.BAShowTitle) {
        const QFont f = m.Font(GraphFont::Title);
        canvas.setFont(f);
        canvas.setPen(T.Mono ? graph : C(T.TitleColor));
        const int th = QFontMetrics(f, canvas.device()).height();
        canvas.drawText(QRect(XOffset, YOffset, GWid, th * 15 / 10), Qt::AlignCenter | Qt::TextSingleLine,
            MakeTitle(T.BATitle, g.Pairs));
    }
    // Axes.
    canvas.setPen(QPen(graph, LW));
    canvas.drawLine(L, Bt - H, L, Bt);
    canvas.drawLine(L, Bt, L + W, Bt);
    // Mean ticks and labels.
    const QFont tick = m.Font(GraphFont::Tick), exp = m.Font(GraphFont::TickExponent);
    canvas.setFont(tick);
    const QFontMetrics tm(tick, canvas.device()), em(exp, canvas.device());
    // drawText expects the baseline, so the ascent of the font now set on the canvas is added to
    // take y as the top of the text.
    const auto topText
        = [&](int x, int y, const QString& s) { canvas.drawText(x, y + canvas.fontMetrics().ascent(), s); };
    const int ylab = Bt + (T.MajorLen + 1) * PPI / 72;
    const AxisDescription& XA = g.XAxis;
    const int nX = std::max(1, XA.NumTicks);
    const bool linear = g.LinearMapping();
    const bool gap = g.BAXGap > 0;
    // With a gap the ticks start BAXGap to the right of the axis and tick 0 is drawn; without one
    // the axis stands at tick 0, which is left out.
    const int xstep = gap ? g.BAXTickSpan / nX : W / nX;
    const double xs = AxisStep(XA);
    for (int i = gap ? 0 : 1; i <= nX; ++i) {
        const int x = gap ? L + g.BAXGap + i * xstep : L + i * xstep;
        canvas.drawLine(x, Bt, x, Bt + MajorPx);
        if (!linear && g.XPowerLabels) {
            const QString e = QString::number(XA.MinScale + i);
            const int w10 = tm.horizontalAdvance(QStringLiteral("10")), we = em.horizontalAdvance(e);
            const int h1 = tm.height(), lead = m.InternalLeading(GraphFont::Tick);
            // Puts the exponent's bottom at 60 percent of the digit height below the leading. A
            // height of 16 with leading 3 and an exponent of 10 give 7 + 3 - 10 = 0.
            const int raise = (h1 - lead) * 6 / 10 + lead - em.height();
            topText(x - (w10 + we) / 2, ylab, QStringLiteral("10"));
            canvas.setFont(exp);
            topText(x - (w10 + we) / 2 + w10, ylab + raise, e);
            // topText reads the current font, so the tick font must be back before the next label.
            canvas.setFont(tick);
            continue;
        }
        double v = 0;
        QString s;
        if (!linear) {
            v = std::pow(10.0, XA.MinScale + i);
            int digits = 0, decimals = 0;
            DecadeLabelFormat(XA.MinScale + i, digits, decimals);
            s = decimals == 0 ? FloatToStr(v) : FormatFixedPadded(digits, decimals, v).trimmed();
        } else {
            v = gap ? g.BAXStart + i * xs : i * xs;
            // Sums such as -0.3 + 3 * 0.1 leave about 5.6e-17 instead of zero, which would
            // otherwise be formatted as a number.
            s = gap && std::fabs(v) < 1e-13 ? QStringLiteral("0") : AxisText(XA, v);
        }
        topText(x - tm.horizontalAdvance(s) / 2, ylab, s);
    }
    if (O.XMinorTicks && XA.MinorTicks >= 2 && linear) {
        const int k = XA.MinorTicks;
        const double ms = double(xstep) / k;
        for (int j = gap ? -1 : 0; j <= nX - 1; ++j)
            for (int u = 1; u <= k - 1; ++u) {
                // j = -1 covers the gap before the first major tick. With a gap of 30, xstep 50
                // and k = 5 it gives -10, 0, 10 and 20, and only the positive ones are drawn.
                const int p = (gap ? g.BAXGap : 0) + j * xstep + int(std::nearbyint(u * ms));
                if (p > 0)
                    canvas.drawLine(L + p, Bt, L + p, Bt + MinorPx);
            }
    } else if (O.XMinorTicks && !linear) {
        // Pixels per decade. For a span of 300 over nX = 3 and BAXEnd / BAXStart = 1000, this is
        // 400 / 4 = 100, so the minor tick for 2 lies 30 pixels into its decade.
        const double D = (g.BAXTickSpan / nX + g.BAXTickSpan) / std::log10(10 * g.BAXEnd / g.BAXStart);
        // Start of the decade before the first major tick, of which the loop keeps the part right
        // of the axis.
        const int O = g.BAXGap - g.BAXTickSpan / nX;
        for (int d = 0; d <= nX; ++d)
            for (int u = 2; u <= 9; ++u) {
                const int p = O + int(std::nearbyint((d + std::log10(double(u))) * D));
                if (p > 0 && p <= W)
                    canvas.drawLine(L + p, Bt, L + p, Bt + MinorPx);
            }
    }
    // Difference ticks and labels.
    const int hb = tm.height() * 5 / 4 + (T.MajorLen + 1) * PPI / 72;
    const AxisDescription& YA = g.YAxis;
    const int nY = std::max(1, YA.NumTicks);
    const int ystep = g.BAYTickSpan / nY;
    const double ys = AxisStep(YA);
    // Marks that no tick fell on zero. A zero tick's own pixel is preferred for the reference line
    // so that the two meet despite the integer ystep.
    int Z = 1000000000;
    for (int i = 0; i <= nY; ++i) {
        const int y = Bt - g.BAYGap - i * ystep;
        canvas.drawLine(L, y, L - MajorPx, y);
        const double v = g.BAYStart + i * ys;
        QString s;
        if (std::fabs(v) < 1e-10) {
            s = QStringLiteral("0");
            Z = y;
        } else {
            s = YA.DecPlaces == 0 ? QString::number(std::llround(v)) : AxisText(YA, v);
        }
        topText(L - (T.MajorLen + 3) * PPI / 72 - tm.horizontalAdvance(s), y - tm.height() / 2, s);
    }
    if (O.YMinorTicks && YA.MinorTicks >= 2) {
        const int k = YA.MinorTicks;
        const double ms = double(ystep) / k;
        for (int j = -1; j <= nY; ++j)
            for (int u = 1; u <= k - 1; ++u) {
                const int p = g.BAYGap + j * ystep + int(std::nearbyint(u * ms));
                if (p > 0 && p < H)
                    canvas.drawLine(L, Bt - p, L - MinorPx, Bt - p);
            }
    }
    if (Z == 1000000000)
        Z = g.YPixel(0);
    // Axis titles.
    const QFont axis = m.Font(GraphFont::Axis);
    canvas.setBrush(bg);
    DrawMarkupLabel(canvas, axis, graph, T.BAXLabel, L, W, Bt + hb);
    canvas.setClipRect(0, 0, Wid, Hgt);
    DrawVerticalMarkupLabel(canvas, axis, graph, O.YTitle, Bt, H, XOffset, S.BAPrinting);
    canvas.setClipping(false);
    canvas.setBrush(Qt::NoBrush);

    if (!T.BADataOnTop)
        PlotData(canvas, G, PPI);
    RefLine(canvas, G, Z, T.BARefStyle, LW);
    // Bias and limits.
    canvas.setPen(QPen(graph, SW));
    if (S.BABackTransform) {
        canvas.save();
        canvas.setClipRect(L, Bt - H, W + 1, H + 1);
        // Each call replaces the curve held by G, so its pixels must be fetched before the next
        // index.
        for (int index : { 1, 2, 3 }) {
            if (S.BAPercentUnits)
                G.GetBTPercentSD(index);
            else
                G.GetBTSD(index);
            const std::vector<QPoint> curve = G.BTCurvePixels();
            if (curve.size() > 1)
                canvas.drawPolyline(curve.data(), int(curve.size()));
        }
        canvas.restore();
    } else {
        for (double v : BiasAndLimits(B, S.BAGraphType))
            canvas.drawLine(L, g.YPixel(v), L + W, g.YPixel(v));
    }
    result.ShadingLayers = DrawShading(canvas, G, ShadingOffset, ShadingLayers);
    // Summary labels.
    if (S.BAShowLabels && !S.BABackTransform) {
        // Back-transformed limits are curves without one height, so they get no labels.
        const QFont lf = m.Font(GraphFont::Label);
        canvas.setFont(lf);
        canvas.setPen(T.Mono ? graph : C(T.LabelColor));
        const QFontMetrics lm(lf, canvas.device());
        const int h = lm.height();
        const int t = S.BAGraphType;
        const std::array<QString, 3> labels { T.BAMeanLabel, LabelWithDecimalSign(T.BAUpperLabel, sep),
            LabelWithDecimalSign(T.BALowerLabel, sep) };
        const std::array<double, 3> values = BiasAndLimits(B, t);
        const bool withValues = t < 3 && S.BAShowValues;
        // The label's top above its line, the value's below the label's, the height of a row.
        const int above = withValues ? h * 9 / 10 : h / 2;
        // For h = 20 the label starts 18 above its line, the value 16 below the label's top, and a
        // row takes 36.
        const int valueDrop = h * 9 / 10 - std::max(1, h / 10);
        const int rowHeight = withValues ? valueDrop + h : h;
        // Rows down the plot: the upper limit, the bias, the lower limit, as their lines lie.
        std::array<size_t, 3> order { 1, 0, 2 };
        // On equal pixels the stable sort keeps upper limit, bias, lower limit.
        std::stable_sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return g.YPixel(values[a]) < g.YPixel(values[b]); });
        std::vector<int> tops;
        for (size_t i : order)
            tops.push_back(g.YPixel(values[i]) - above);
        tops = SpreadLabelRows(tops, rowHeight);
        for (size_t r = 0; r < 3; ++r) {
            const size_t i = order[r];
            topText(L + W, tops[r], QStringLiteral(" ") + labels[i]);
            if (withValues)
                topText(L + W, tops[r] + valueDrop, QStringLiteral(" ") + MakeValue(values[i]));
        }
    }
    if (T.BADataOnTop)
        PlotData(canvas, G, PPI);
    if (O.After)
        O.After(canvas);
    canvas.restore();
    return result;
}

} // namespace qel
