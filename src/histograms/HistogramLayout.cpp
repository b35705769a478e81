/*
 * Turns axis scales, template sizes and font measures into the pixel geometry of a histogram, then
 * maps bins and curves into it. Lay fills HistGeometry in dependent steps, and both LayoutHist and
 * HistGraphHeight go through it, so the height reported and the plot drawn agree. Columns and
 * curves need that geometry first, and HistCurveArea takes the points HistCurvePoints made.
 * Heights are computed upward from the axis and subtracted from PlotBottom, since device Y grows
 * downward.
 */
#include "histograms/HistogramLayout.h"

#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateText.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

int R(double x)
{
    // Guards the cast: a non-finite or huge double has no defined int value.
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(Round(std::clamp(x, -1e8, 1e8)));
}

int LinePx(const TGraphTemplate& T, int PPI)
{
    // A LineWid of 6 at 96 PPI gives 2 pixels; thinner lines still get one.
    return std::max(1, T.LineWid * PPI / 288);
}

// Margins, lengths and the top space, with the box's left at XOffset and top at YOffset.
void Lay(const GraphTextMeasure& M, const TGraphTemplate& T, const HistLayoutInput& In, int PPI, int GWid,
    int XOffset, int YOffset, HistGeometry& G)
{
    // Both counts are divisors below, so an empty scale is treated as one interval.
    const int NX = std::max(1, In.XScale[2]);
    const int NY = std::max(1, In.YScale[0]);
    G.XMin = HistAxisStart(In.XScale);
    G.XMax = HistAxisEnd(In.XScale);
    const int A = M.TextHeight(GraphFont::Axis, HistYTitle(T, In.Histogram));
    const int D = M.TextWidth(GraphFont::Tick, QStringLiteral("5"));
    const int Tw = M.TextWidth(GraphFont::Tick, HistYTickText(In, NY));
    G.AxisWidthPx = G.LineWidthPx = LinePx(T, PPI);
    // The Y title adds its text height, not its width. The widest tick text, one digit of space,
    // the tick length and the axis line make up the rest.
    G.LeftMargin = A + D + Tw + R((T.MajorLen + 3) * PPI / 72.0) + G.AxisWidthPx;
    G.PlotLeft = XOffset + G.LeftMargin;
    const int H = M.TextWidth(GraphFont::Tick, HistXTickText(In.XScale, NX)) / 2;
    G.XLength = GWid - G.LeftMargin;
    G.XGap = G.XLength / 20;
    // Half of the last tick text reaches past the last tick. If the gap can't hold it, the axis is
    // shortened by the shortfall plus 5 percent: with 400 pixels left, a gap of 20 and H = 40, the
    // length becomes 379 and the gap 18.
    if (G.XGap < H) {
        G.XLength = GWid - G.LeftMargin - R((H - G.XGap) * 1.05);
        G.XGap = G.XLength / 20;
    }
    // Cutting to a multiple of NX puts the same whole number of pixels between ticks. From 379
    // with gap 18 and NX = 5, Span is 340 and XLength becomes 376.
    G.Span = std::max(0, (G.XLength - 2 * G.XGap) / NX * NX);
    G.XLength = 2 * G.XGap + G.Span;
    // The same for Y, so YLength must follow the final XLength: Aspect 75 of 376 is 282, which NY
    // = 4 cuts to 280.
    G.YLength = (T.Aspect * G.XLength / 100) / NY * NY;
    // Without a title, half a tick text's height is left for the top Y tick, whose text would
    // otherwise stick out of the box.
    G.TopSpace = In.ShowTitle ? M.TextHeight(GraphFont::Title, In.Title) * 5 / 2
                              : M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 2;
    G.PlotBottom = YOffset + G.TopSpace + G.YLength;
    G.MajorTick = R(T.MajorLen * PPI / 72.0);
    G.MinorTick = R(T.MinorLen * PPI / 72.0);
    G.AxisBand = 5 * R(std::max(T.MajorLen, 5) * PPI / 72.0);
    const double top = In.Histogram ? double(std::max(1, In.YMaxCount)) : In.YAxisTop;
    // An axis without height gets scale 1, which avoids a division by zero.
    G.YScale = top > 0 ? G.YLength / top : 1;
    G.XScale = G.XMax > G.XMin ? G.Span / (G.XMax - G.XMin) : 1;
    G.XLeftValue = std::max(0.0, G.XMin - G.XGap / G.XScale);
    G.XRightValue = G.XMax + G.XGap / G.XScale;
}

} // namespace

QString HistYTitle(const TGraphTemplate& T, bool Histogram)
{
    return Histogram ? T.HistYLabel : T.ErrorYLabel;
}

QString HistXTickText(const std::array<int, 8>& XScale, int t)
{
    double v = HistAxisStart(XScale) + t * XScale[3] * std::pow(10.0, XScale[4]);
    // Sums with powers of ten can leave a tiny remainder where the tick should be zero; it would
    // otherwise be printed as a number.
    if (std::fabs(v) < 1e-13)
        v = 0;
    if (v == 0)
        return GraphTickText(0, XScale[6], 0);
    return GraphTickText(v, XScale[6], XScale[7]);
}

QString HistYTickText(const HistLayoutInput& In, int t)
{
    if (In.Histogram)
        return QString::number(In.YScale[1] * t);
    const double v = In.YScale[1] * t * std::pow(10.0, In.YScale[2]);
    return GraphTickText(v, In.YScale[4], std::max(1, In.YScale[5]));
}

QString HistTitleAsDrawn(const QString& Title, int DesignCode, const QString& SetID)
{
    QString t = Title;
    if (DesignCode == 100) {
        // Runs from right to left and goes on before the replaced spot, so an "@" inside the set
        // ID is not replaced again. The test i > 0 ends the loop at the first character, because a
        // start of -1 makes lastIndexOf begin at the end again.
        for (qsizetype i = t.lastIndexOf(QLatin1Char('@')); i >= 0;
             i = i > 0 ? t.lastIndexOf(QLatin1Char('@'), i - 1) : -1)
            t.replace(i, 1, SetID);
        t = t.left(60);
    }
    return t.left(80);
}

void LayoutHist(const GraphTextMeasure& M, const TGraphTemplate& T, const HistLayoutInput& In, int PPI,
    int GWid, int XOffset, int YOffset, HistGeometry& G)
{
    Lay(M, T, In, PPI, GWid, XOffset, YOffset, G);
}

int HistGraphHeight(const GraphTextMeasure& M, const TGraphTemplate& T, const HistLayoutInput& In, int PPI,
    int GWid, HistGeometry& G)
{
    Lay(M, T, In, PPI, GWid, 0, 0, G);
    // Adds to the plot the axis line, the major ticks with one point of space, 1.3 heights of the
    // axis title and 1.25 of the tick texts.
    return G.YLength + G.TopSpace + LinePx(T, PPI) + R(PPI * (T.MajorLen + 1) / 72.0)
        + 13 * M.TextHeight(GraphFont::Axis, QStringLiteral("A")) / 10
        + 5 * M.TextHeight(GraphFont::Tick, QStringLiteral("1")) / 4;
}

int HistPixelX(const HistGeometry& G, double x)
{
    return G.PlotLeft + G.XGap + R((x - G.XMin) * G.XScale);
}

int HistPixelY(const HistGeometry& G, double y)
{
    return G.PlotBottom - R(y * G.YScale);
}

std::vector<std::array<QPoint, 4>> HistColumns(const HistData& D, const HistGeometry& G, int s, bool Separate)
{
    std::vector<std::array<QPoint, 4>> out;
    if (s < 1 || s > 5)
        return out;
    const auto& counts = D.BinCounts[std::size_t(s)];
    // Class k lies between edges k - 1 and k, so counting starts at 1; the second test stops at
    // the end of the counts.
    for (int k = 1; k <= D.BinsUsed + 1 && k < int(counts.size()); ++k) {
        if (counts[std::size_t(k)] == 0)
            continue;
        // Every column stays on the axis, the last class's included.
        int left = std::clamp(R((D.BinEdges[std::size_t(k - 1)] - G.XMin) * G.XScale) + G.XGap, 0, G.XLength);
        int right = std::clamp(R((D.BinEdges[std::size_t(k)] - G.XMin) * G.XScale) + G.XGap, 0, G.XLength);
        if (Separate) {
            // Takes an eighth of the width off each side, at least one pixel: a column 40 pixels
            // wide keeps 30.
            const int d = std::max(1, R((right - left) * 0.125));
            left += d;
            right -= d;
        }
        const int h = R(counts[std::size_t(k)] * G.YScale);
        out.push_back({ QPoint(G.PlotLeft + left, G.PlotBottom), QPoint(G.PlotLeft + right, G.PlotBottom),
            QPoint(G.PlotLeft + right, G.PlotBottom - h), QPoint(G.PlotLeft + left, G.PlotBottom - h) });
    }
    return out;
}

std::vector<QPoint> HistCurvePoints(HistData& D, const HistGeometry& G, int c)
{
    const HistData::CurveRow& row = D.ErrorCurveTable[std::size_t(c)];
    const double m = row.Mean, s = row.SD, L = row.Lower, U = row.Upper;
    D.CurveMeans[std::size_t(c)] = m;
    // Written as !(s > 0) so that NaN is caught too. The mean is already recorded by then, and the
    // peak becomes 0.
    if (!(s > 0) || !std::isfinite(s) || !std::isfinite(m)) {
        D.CurvePeaks[std::size_t(c)] = 0;
        return {};
    }
    // With PeakConstant 0.4, an SD of 0.1 gives a peak of 4 and an SD of 0.2 a peak of 2.
    const double h = D.PeakConstant / s;
    D.CurvePeaks[std::size_t(c)] = h;
    const auto f = [&](double x) { return h * std::exp(-(x - m) * (x - m) / (2 * s * s)); };
    // The height at the lower limit is taken off every point, so the outline starts on the axis
    // line and not above it. CurvePeaks keeps the full height.
    const int b = R(f(L) * G.YScale);
    const double u = (U - L) / 400;
    std::vector<QPoint> pts;
    pts.reserve(401);
    for (int j = 0; j <= 400; ++j) {
        const double x = L + j * u;
        const int X = std::clamp(R((x - G.XMin) * G.XScale) + G.XGap, 0, G.XLength);
        const int Y = std::max(0, R(f(x) * G.YScale) - b);
        pts.emplace_back(G.PlotLeft + X, G.PlotBottom - Y);
    }
    return pts;
}

std::vector<QPoint> HistCurveArea(
    const HistGeometry& G, const HistData& D, int c, const std::vector<QPoint>& P)
{
    // The indices below assume the 401 points of HistCurvePoints; its empty result for a curve
    // without a usable SD gives an empty area.
    if (P.size() != 401)
        return {};
    const HistData::CurveRow& row = D.ErrorCurveTable[std::size_t(c)];
    const double u = (row.Upper - row.Lower) / 400;
    // Uses the same rounding and clamping as HistCurvePoints, so the foot lies exactly under point
    // 200.
    const QPoint C(
        G.PlotLeft + std::clamp(R((row.Lower + 200 * u - G.XMin) * G.XScale) + G.XGap, 0, G.XLength),
        G.PlotBottom);
    std::vector<QPoint> area;
    area.reserve(404);
    area.push_back(C);
    area.insert(area.end(), P.begin(), P.begin() + 201);
    // Returning to the foot splits the outline into a left and a right half that share the line
    // from the foot to point 200, which is why the second half runs backwards to it.
    area.push_back(C);
    for (int j = 400; j >= 200; --j)
        area.push_back(P[std::size_t(j)]);
    return area;
}

std::array<QPoint, 7> MeanArrowPolygon(int x, int y0, int S)
{
    // The tip touches the axis line and the arrow hangs below it. S = 34 gives a shaft 4 pixels
    // wide and a head 23 long that reaches 7 to each side.
    const int w = std::max(1, S / 17);
    const int y7 = y0 + 7 * S / 10;
    return { QPoint(x, y0), QPoint(x - 2 * S / 9, y7), QPoint(x - w, y7), QPoint(x - w, y0 + S),
        QPoint(x + w, y0 + S), QPoint(x + w, y7), QPoint(x + 2 * S / 9, y7) };
}

std::array<QPoint, 7> RefMarkPolygon(int x, int y0, int S)
{
    // Mirrors the mean arrow: the tip is on the axis line, but the body stands above it, inside
    // the plot.
    const int w = std::max(1, S / 17);
    const int y67 = y0 - 67 * S / 100;
    return { QPoint(x, y0), QPoint(x - 2 * S / 9, y67), QPoint(x - w, y67), QPoint(x - w, y0 - S),
        QPoint(x + w, y0 - S), QPoint(x + w, y67), QPoint(x + 2 * S / 9, y67) };
}

} // namespace qel
