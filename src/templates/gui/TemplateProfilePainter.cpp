/*
 * Places the plot of any preview and paints the variance, SD and CV profiles, kinds 1 to 3.
 * PlacePreviewPlot turns the axis limits in GTLayout into pixel positions and scales, which the
 * drawing routines below then read. For each function CurveOf samples a curve in plot coordinates,
 * and the same points feed the line, the confidence band and the label at its end. Concentrations
 * lie on a logarithmic X axis, while the Y axis is linear and starts at zero. DrawGT fixes the
 * order of the layers, so that curves cover bands and data can go below or above both.
 */
#include "templates/gui/TemplatePreviewPainter.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "settings/ProcGlobals.h"
#include "platform/FormatSettings.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewLayout.h"
#include "templates/gui/TemplatePreviewParts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel {

void PlacePreviewPlot(const PreviewFonts& f, const PreviewArgs& a, int kind)
{
    TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    QString widest = AxisLabel(g.YMax, g.YLabelWidth, g.YDecimals);
    // Profile axes start at zero and have no label there, so only the other kinds need to compare
    // the bottom label.
    if (kind >= 4) {
        const QString bottom = AxisLabel(g.YMin, g.YLabelWidth, g.YDecimals);
        if (f.Width(f.Tick, bottom) > f.Width(f.Tick, widest))
            widest = bottom;
    }
    const int L = PreviewLeftMargin(f, QString(), widest, a.PPI);
    const int R = PreviewRightReserve(f, kind);
    g.PlotHeight = LayoutPreviewPlot(kind, a.GWid, L, R, t.Aspect, t.RegAspect, true);
    g.PlotLeft = a.XOffset + L;
    // Two and a half title heights stay free above the plot, the share that PreviewExtraHeight
    // counts.
    g.PlotBottom = a.YOffset + g.PlotHeight + 5 * f.Height(f.Title) / 2;
    if (kind <= 3) {
        // Scales are pixels per unit, and on the logarithmic axis pixels per decade: three decades
        // over 300 pixels give 100. A range without extent falls back to 1, which avoids a
        // division by zero.
        g.YScale = g.YMax > 0 ? g.PlotHeight / g.YMax : 1;
        g.XScale = ProfileDecadeSpan() / std::log10(g.XMax / g.XMin);
    } else {
        const double span = kind == 7 ? g.BAPlotSpan : g.PlotHeight;
        g.YScale = g.YMax > g.YMin ? span / (g.YMax - g.YMin) : 1;
        // The inset is kept free at both ends of a linear X axis, so it is subtracted twice.
        g.XScale = g.XMax > g.XMin ? (g.PlotWidth - 2 * g.XInset) / (g.XMax - g.XMin) : 1;
    }
}

namespace {

// One sample of a curve. Height is the plotted quantity in pixels above the X axis, while V and
// Half stay in variance units so that DrawBand can add them before converting.
struct CurvePoint {
    double Xs = 0; // canvas offset from the Y axis
    double U = 0;
    double V = 0;
    double Height = 0;
    double Half = 0;
};

// Switch 0 is (p0 + p1 * u) ^ p2; otherwise the switch is the factor of u in p0 * (sw * u + p1) ^
// p2. Parameters 1, 2, 2 at u = 3 give 7 ^ 2 = 49 in the first form, and 2, 1, 2 with switch 1
// give 2 * 4 ^ 2 = 32 in the second.
double Variance(const TArtVF& vf, double u)
{
    const int sw = static_cast<int>(Round(vf.ModelSwitch));
    if (sw == 0)
        return std::pow(vf.Para[0] + vf.Para[1] * u, vf.Para[2]);
    return vf.Para[0] * std::pow(sw * u + vf.Para[1], vf.Para[2]);
}

double BandHalfWidth(const TArtVF& vf, double u)
{
    const auto& c = vf.Covar;
    // A negative first covariance entry means there is no band, and a half width of 0 makes
    // DrawBand skip it.
    if (c[0] < 0)
        return 0;
    const int sw = static_cast<int>(Round(vf.ModelSwitch));
    const double b = sw == 0 ? vf.Para[0] + vf.Para[1] * u : sw * u + vf.Para[1];
    // The logarithm and the divisions below need a positive base.
    if (b <= 0)
        return 0;
    // g1 to g3 are the derivatives of ln(variance) by the three parameters. Entries 0 to 2 of
    // Covar weigh their squares and entries 3 to 5 the pairs 1-2, 1-3 and 2-3. The root of the sum
    // is a relative error, so it is multiplied by the variance at the end.
    const double g1 = sw == 0 ? vf.Para[2] / b : 1 / vf.Para[0];
    const double g2 = sw == 0 ? u * vf.Para[2] / b : vf.Para[2] / b;
    const double g3 = std::log(b);
    double q = c[0] * g1 * g1 + c[1] * g2 * g2 + c[2] * g3 * g3
        + 2 * (c[3] * g1 * g2 + c[4] * g1 * g3 + c[5] * g2 * g3);
    // Rounding can push a tiny sum below zero, which would make the root NaN.
    q = std::max(q, 0.0);
    return 2.94 * std::sqrt(q) * Variance(vf, u);
}

// Converts a variance to the quantity on the Y axis: itself, the SD, or the CV in percent. A
// variance of 4 at u = 20 gives an SD of 2 and a CV of 10.
double Plotted(int kind, double v, double u)
{
    if (kind == 1)
        return v;
    if (kind == 2)
        return std::sqrt(std::max(v, 0.0));
    return 100 * std::sqrt(std::max(v, 0.0)) / u;
}

// Inverse of the X mapping. With XMin 1, inset 10 and 100 pixels per decade, offset 210 is 10 ^ 2
// = 100.
double ConcentrationAt(double xs)
{
    const TGTLayout& g = GTLayout;
    return g.XMin * std::pow(10.0, (xs - g.XInset) / g.XScale);
}

// The sampled curve between the span's ends with points inserted where it crosses the plot top.
std::vector<CurvePoint> CurveOf(int kind, const TArtVF& vf)
{
    const TGTLayout& g = GTLayout;
    std::vector<CurvePoint> pts;
    const double d = ProfileDecadeSpan();
    // The concentration at the plot's left edge, which lies below XMin by the width of the inset.
    const double s = g.XMin * std::pow(10.0, -g.XIntervals * g.XInset / d);
    if (g.XMax <= vf.UMin || s > vf.UMax)
        return pts;
    // The curve covers the overlap of the axis with the function's own range UMin to UMax.
    const double r = s >= vf.UMin ? s : vf.UMin;
    const double q = g.XMax > vf.UMax ? vf.UMax : g.XMax;
    // About 300 steps for the full plot width and fewer in proportion: a curve over half the width
    // gets 151 points. Fewer than two points can't form a line, so nothing is returned then.
    const int p = 1 + static_cast<int>(Round(std::log10(q / r) * 300 * g.XScale / g.PlotWidth));
    if (p < 2)
        return pts;
    pts.reserve(310);
    auto point = [&](double xs) {
        // Rounding in the conversion back from pixels may step just outside the range, so the
        // value is clamped to it.
        double u = std::clamp(ConcentrationAt(xs), r, q);
        // The CV profile is shown for GTAdjustRep replicates, which divides the variance; the band
        // below is divided by the same number.
        double v = Variance(vf, u) / (kind == 3 ? GTAdjustRep : 1);
        CurvePoint cp { xs, u, v, Plotted(kind, v, u) * g.YScale, 0 };
        return cp;
    };
    const double xs0 = std::log10(r / g.XMin) * g.XScale + g.XInset;
    const double xs1 = std::log10(q / g.XMin) * g.XScale + g.XInset;
    const double step = (xs1 - xs0) / (p - 1);
    pts.push_back(point(xs0));
    for (int i = 2; i <= p; ++i) {
        // The last point takes xs1 itself, so that summed rounding can't make the curve stop
        // short.
        const CurvePoint next = point(i == p ? xs1 : xs0 + (i - 1) * step);
        const CurvePoint& prev = pts.back();
        const double top = g.PlotHeight;
        if ((prev.Height < top && next.Height > top) || (prev.Height > top && next.Height < top)) {
            CurvePoint c;
            // Linear interpolation to the plot top: from height 80 at 10 to height 120 at 20, a
            // top of 100 is met at 15. DrawCurve drops points above the top, so without this point
            // the line would end short of the edge.
            c.Xs = prev.Xs + (next.Xs - prev.Xs) * (top - prev.Height) / (next.Height - prev.Height);
            c.U = ConcentrationAt(c.Xs);
            c.Height = top;
            // At the top the plotted value is YMax, so the variance is found by reversing Plotted.
            c.V = kind == 1 ? g.YMax : kind == 2 ? g.YMax * g.YMax : std::pow(g.YMax * c.U / 100, 2);
            // prev refers into the vector and must not be used after this call, which may move the
            // elements.
            pts.push_back(c);
        }
        pts.push_back(next);
    }
    const bool band = kind == 1 ? GTVarCI : kind == 2 ? GTSDCI : GTCVCI;
    // With the band switched off Half stays 0 at all points.
    if (band) {
        for (CurvePoint& c : pts)
            c.Half = BandHalfWidth(vf, c.U) / (kind == 3 ? GTAdjustRep : 1);
    }
    return pts;
}

QColor FunctionColour(int k, bool flag)
{
    const TGraphTemplate& t = WorkingTemplate;
    // Monochrome templates, and parts whose colour option is off, use the graph colour for every
    // function.
    if (t.Mono || !flag)
        return TemplateColour(t.GraphColor);
    return TemplateColour(t.Colors[static_cast<std::size_t>(k)]);
}

void DrawCurve(QPainter& c, const std::vector<CurvePoint>& pts)
{
    const TGTLayout& g = GTLayout;
    QPainterPath path;
    bool broken = true;
    for (const CurvePoint& p : pts) {
        // A point above the plot lifts the pen, and the next one inside starts a new piece. Points
        // exactly at the top are kept, which is where CurveOf puts the crossings.
        if (p.Height > g.PlotHeight) {
            broken = true;
            continue;
        }
        const QPointF at(g.PlotLeft + Round(p.Xs), g.PlotBottom - Round(p.Height));
        if (broken)
            path.moveTo(at);
        else
            path.lineTo(at);
        broken = false;
    }
    c.setBrush(Qt::NoBrush);
    c.drawPath(path);
}

void DrawBand(QPainter& c, int kind, int k, const std::vector<CurvePoint>& pts, int spacing, int phase)
{
    const TGTLayout& g = GTLayout;
    const int style = kind == 1 ? GTVarCIStyle : kind == 2 ? GTSDCIStyle : GTCVCIStyle;
    // Turns a variance into a height in pixels. A negative lower limit becomes 0 and heights
    // beyond the plot are cut at its top, so the region stays inside.
    auto edge = [&](double v, double u) {
        v = std::max(v, 0.0);
        double y = kind == 1 ? v : kind == 2 ? std::sqrt(v) : 100 * std::sqrt(v) / u;
        return std::min(y * g.YScale, static_cast<double>(g.PlotHeight));
    };
    std::vector<QPointF> lower, upper;
    // Closes the current stretch: along the lower edge, then back along the upper one, as a single
    // polygon. One point alone encloses no area and is dropped.
    auto flush = [&]() {
        if (lower.size() >= 2) {
            QPolygonF poly;
            for (const QPointF& p : lower)
                poly << p;
            for (auto it = upper.rbegin(); it != upper.rend(); ++it)
                poly << *it;
            QPainterPath region;
            region.setFillRule(Qt::OddEvenFill);
            region.addPolygon(poly);
            region.closeSubpath();
            HatchRegion(c, region, QRect(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotWidth, g.PlotHeight),
                spacing, phase, style == 0, FunctionColour(k, WorkingTemplate.CIColors));
        }
        lower.clear();
        upper.clear();
    };
    for (const CurvePoint& p : pts) {
        const double lo = edge(p.V - p.Half, p.U), hi = edge(p.V + p.Half, p.U);
        // Equal edges mean a band of no height, either because Half is 0 or because both edges
        // were cut at the top. The stretch ends here, so separate visible parts aren't joined.
        if (lo == hi) {
            flush();
            continue;
        }
        lower.emplace_back(g.PlotLeft + Round(p.Xs), g.PlotBottom - Round(lo));
        upper.emplace_back(g.PlotLeft + Round(p.Xs), g.PlotBottom - Round(hi));
    }
    flush();
}

void PlotData(QPainter& c, int kind, int k, int PPI)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const TArtVF& vf = ArtVF[static_cast<std::size_t>(k)];
    GTVarDataSize = GTSDDataSize = GTCVDataSize = 8;
    const QColor colour = FunctionColour(k, t.DataColors);
    // A coloured template with SingleData shows every function with style 2, the filled circle, as
    // colour tells them apart; otherwise each has its own style.
    GTDataStyle = (!t.Mono && t.DataColors && t.SingleData) ? 2 : static_cast<int>(Round(vf.Style));
    SetSymbolPen(c, colour, GTDataStyle, 8, PPI);
    const int a = SymbolHalfSize(GTDataStyle, 8, PPI);
    for (int i = 0; i < static_cast<int>(Round(vf.NSets)); ++i) {
        const double u = vf.Means[static_cast<std::size_t>(i)];
        const double y = Plotted(kind, vf.Vars[static_cast<std::size_t>(i)], u);
        // The CV goes with the root of the variance, so dividing the variance by 4 replicates
        // halves the CV. This keeps the points in line with the curve from CurveOf.
        const int h = static_cast<int>(Round(y * g.YScale / (kind == 3 ? std::sqrt(GTAdjustRep) : 1.0)));
        // Points above the plot, or on or left of the Y axis, are left out rather than moved to
        // the edge.
        if (h > g.PlotHeight)
            continue;
        const int x = g.PlotLeft + static_cast<int>(Round(std::log10(u / g.XMin) * g.XScale + g.XInset));
        if (x <= g.PlotLeft)
            continue;
        DrawSymbol(c, GTDataStyle, x, g.PlotBottom - h, a);
    }
}

// Draws ticks and labels with the pen the caller has set, which must already be the axis pen.
// Major ticks stand at the powers of ten, s pixels apart, starting after the inset.
void DrawLogXAxis(QPainter& c, const PreviewFonts& f, const PreviewArgs& a)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const int major = static_cast<int>(Round(t.MajorLen * a.PPI / 72.0));
    const int minor = static_cast<int>(Round(t.MinorLen * a.PPI / 72.0));
    const int n = g.XIntervals;
    const int s = static_cast<int>(ProfileDecadeSpan()) / n;
    c.setFont(f.Tick);
    for (int i = 0; i <= n; ++i) {
        const int x = g.PlotLeft + g.XInset + i * s;
        c.drawLine(x, g.PlotBottom, x, g.PlotBottom + major);
        int w = 0, d = 0;
        // Every decade gets its own format, since 0.1 and 100 need different numbers of decimals.
        DecadeLabelFormat(g.XStartExp + i, w, d);
        const QString label = AxisLabel(std::pow(10.0, g.XStartExp + i), w, d);
        const int lw = f.Width(f.Tick, label);
        c.drawText(QRect(x - lw / 2, g.PlotBottom + (t.MajorLen + 1) * a.PPI / 72, lw + 2, f.Height(f.Tick)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    }
    // Begins one decade early to fill the inset left of the first label. With inset 20, 100 pixels
    // per decade and XMin at the first power, 9 of that decade lands at 15 and is drawn, while 6
    // lands at -2 and is skipped.
    for (int j = g.XStartExp - 1; j <= g.XStartExp + n - 1; ++j) {
        for (int m = 2; m <= 9; ++m) {
            const int o = g.XInset + static_cast<int>(Round(std::log10(m * std::pow(10.0, j) / g.XMin) * s));
            if (j == g.XStartExp - 1 && o <= 0)
                continue;
            c.drawLine(g.PlotLeft + o, g.PlotBottom, g.PlotLeft + o, g.PlotBottom + minor);
        }
    }
}

// Starts at the first step above zero, so the origin gets no tick or label. Labels are multiples
// of mantissa * 10 ^ exponent: 2 and -1 give steps of 0.2, and the third tick reads 0.6.
void DrawYAxisFromZero(QPainter& c, const PreviewFonts& f, const PreviewArgs& a)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const int major = static_cast<int>(Round(t.MajorLen * a.PPI / 72.0));
    const int minor = static_cast<int>(Round(t.MinorLen * a.PPI / 72.0));
    const int n = std::max(1, g.YIntervals);
    const int tk = g.PlotHeight / n;
    const double step = g.YStepMant * std::pow(10.0, g.YStepExp);
    for (int k = 1; k <= n; ++k) {
        const int y = g.PlotBottom - k * tk;
        c.drawLine(g.PlotLeft, y, g.PlotLeft - major, y);
        const QString label = AxisLabel(k * step, g.YLabelWidth, g.YDecimals);
        const int lw = f.Width(f.Tick, label), lh = f.Height(f.Tick);
        const int right = g.PlotLeft - (t.MajorLen + 3) * a.PPI / 72;
        c.drawText(QRect(right - lw, y - lh / 2, lw + 1, lh),
            Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, label);
    }
    // YMinorTicks counts the parts of a step, so 5 parts give 4 minor ticks; for a step of 60
    // pixels they are at 12, 24, 36 and 48. At 1 or less none are drawn.
    const double u = static_cast<double>(tk) / std::max(1, g.YMinorTicks);
    for (int j = 0; j < n; ++j) {
        for (int l = 1; l < g.YMinorTicks; ++l) {
            const int y = g.PlotBottom - j * tk - static_cast<int>(Round(l * u));
            c.drawLine(g.PlotLeft, y, g.PlotLeft - minor, y);
        }
    }
}

// Draws an arrow that points down with its tip at the height of GTRefLinePos. GTRefMarkSize is its
// length in points: 18 at 96 PPI makes M = 24 pixels, with a head 16 high and 5 wide to each side.
void DrawRefMark(QPainter& c, double conc, int PPI)
{
    const TGTLayout& g = GTLayout;
    const int M = PPI * GTRefMarkSize / 72;
    const int y0 = g.PlotBottom - static_cast<int>(Round(GTRefLinePos * g.YScale));
    int x = static_cast<int>(Round(std::log10(conc / g.XMin) * g.XScale + g.XInset));
    // A concentration outside the plot gets no mark.
    if (x <= 0 || x > g.PlotWidth)
        return;
    x += g.PlotLeft;
    const QPoint pts[7] = { { x, y0 }, { x - 2 * M / 9, y0 - 67 * M / 100 },
        { x - M / 17, y0 - 67 * M / 100 }, { x - M / 17, y0 - M }, { x + M / 17, y0 - M },
        { x + M / 17, y0 - 67 * M / 100 }, { x + 2 * M / 9, y0 - 67 * M / 100 } };
    c.save();
    c.setPen(Qt::NoPen);
    c.setBrush(TemplateColour(WorkingTemplate.GraphColor));
    c.drawPolygon(pts, 7);
    c.restore();
}

void DrawRefLines(QPainter& c, int W)
{
    const TGTLayout& g = GTLayout;
    // Despite its name, this field holds the reference line style: 0 dashed, 1 dotted, 2 solid.
    const int style = WorkingTemplate.UnusedInt1;
    const QColor colour = TemplateColour(WorkingTemplate.GraphColor);
    // Divides by YMax, so the axis limits must be set before the call.
    const int yref = g.PlotBottom - static_cast<int>(Round(g.PlotHeight * GTRefLinePos / g.YMax));
    std::vector<int> xr;
    for (double conc : { GTRange1, GTRange2 })
        xr.push_back(g.PlotLeft + static_cast<int>(Round(std::log10(conc / g.XMin) * g.XScale + g.XInset)));
    QPen pen(colour, W);
    pen.setCapStyle(Qt::FlatCap);
    c.setPen(pen);
    if (style == 2) {
        c.drawLine(g.PlotLeft, yref, g.PlotLeft + g.PlotWidth, yref);
        for (int x : xr)
            c.drawLine(x, g.PlotBottom, x, g.PlotBottom - g.PlotHeight);
    } else if (style == 0) {
        for (const Piece& p : ProfileHorizontalDashes(g.PlotWidth))
            c.drawLine(g.PlotLeft + p.From, yref, g.PlotLeft + p.To, yref);
        int n = 1, d = 1;
        // The dash length d comes from the plot width and is handed to the vertical lines, so
        // their pattern follows the horizontal one.
        SplitIntoDashes(g.PlotWidth, n, d);
        for (int x : xr) {
            for (const Piece& p : ProfileVerticalDashes(g.PlotHeight, d))
                c.drawLine(x, g.PlotBottom - p.From, x, g.PlotBottom - p.To);
        }
    } else if (style == 1) {
        const int rho = DotRadius(W), gap = rho * DotSpacingFactor(WorkingTemplate.LineWid);
        auto dot = [&](int x, int y) { c.fillRect(QRect(x - rho, y - rho, 2 * rho, 2 * rho), colour); };
        for (int x : ProfileHorizontalDots(g.PlotWidth, rho, gap))
            dot(g.PlotLeft + x, yref);
        for (int x : xr) {
            for (int y : ProfileVerticalDots(g.PlotHeight, rho, gap))
                dot(x, g.PlotBottom - y);
        }
    }
}

// Puts the label at the end of the curve, in the direction of its last segment. Needs at least two
// points, which DrawGT checks. Positions are worked out in pixels from the axes, with ly as the
// label's bottom edge, then limited to the room available.
void DrawCurveLabel(
    QPainter& c, const PreviewFonts& f, int kind, int k, const std::vector<CurvePoint>& pts, int R)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const QString text = kind == 2 ? QStringLiteral("Method %1").arg(QChar('A' + k)) : QString::number(k + 1);
    const QColor colour = ShownColour(kind == 2 ? t.LabelColor : t.IDColor);
    const double w1 = f.Width(f.Label, text.left(1)), h = f.Height(f.Label);
    const CurvePoint& last = pts.back();
    const CurvePoint& prev = pts[pts.size() - 2];
    // Heights are cut at the plot top, so a curve that has left the plot counts as level there and
    // gets its label beside the end.
    const double xp = last.Xs, yp = std::min(last.Height, static_cast<double>(g.PlotHeight));
    const double dxs = last.Xs - prev.Xs,
                 dyh = std::min(last.Height, static_cast<double>(g.PlotHeight))
        - std::min(prev.Height, static_cast<double>(g.PlotHeight));
    double dx = 0.25 * w1;
    const double dy = 0.125 * h;
    double lx = 0, ly = 0;
    // Two points at the same X have no slope, so the label goes straight above or below the end
    // and the division below is avoided.
    if (dxs == 0) {
        lx = xp - 0.5 * w1;
        ly = dyh > 0 ? yp + dy : yp - dy - h;
    } else if (dyh == 0) {
        lx = xp + dx;
        ly = yp - 0.5 * h;
    } else {
        // r is the slope of the first character's diagonal. A flatter segment leaves the character
        // box through its side and the label goes to the right; a steeper one puts it above or
        // below. Either way the centre of the first character lies on the extended segment.
        const double m = dyh / dxs, r = h / w1;
        // The flatter the line, the wider the gap: with w1 = 10, a slope of 0.5 gives 4.17 pixels
        // instead of 2.5.
        if (std::abs(m) <= 0.75)
            dx = (0.75 - 0.666 * std::abs(m)) * w1;
        if (m > 0) {
            if (m < r) {
                lx = xp + dx;
                ly = yp - 0.5 * h + (0.5 * w1 + dx) * m;
            } else if (m > r) {
                lx = xp - 0.5 * w1 + (0.5 * h + dy) / m;
                ly = yp + dy;
            } else {
                lx = xp + dx;
                ly = yp + dy;
            }
        } else if (std::abs(m) < r) {
            lx = xp + dx;
            ly = yp - 0.5 * h + (0.5 * w1 + dx) * m;
        } else if (std::abs(m) > r) {
            lx = xp - 0.5 * w1 - (0.5 * h + dy) / m;
            ly = yp - dy - h;
        } else {
            lx = xp + dx;
            ly = yp - dy - h;
        }
    }
    double conc = ConcentrationAt(lx);
    // The first label of the SD profile has a fixed height of 0.82 on the Y axis instead of
    // following its curve.
    double yv = (kind == 2 && k == 0) ? 0.82 : ly / g.YScale;
    double w = f.Width(f.Label, text);
    // Labels may use the right margin R as well as the plot, but no more, so a wider one is cut.
    const double aw = g.PlotWidth + R;
    w = std::min(w, aw);
    const double lowest = std::max(0.0, g.XMin * std::pow(10.0, -g.XInset / g.XScale));
    const double highest = std::max(0.0, g.XMin * std::pow(10.0, (aw - w - g.XInset) / g.XScale));
    // Keeps the label between the Y axis and the right edge of the room, with its full width
    // inside.
    conc = std::min(std::max(conc, lowest), highest);
    double left = conc > 0 ? Round(std::log10(conc / g.XMin) * g.XScale + g.XInset) : 0;
    if (!std::isfinite(left))
        left = 0;
    left = std::max(left, 0.0);
    // The top of the label must not rise above the plot, so its bottom is at most h below the top.
    yv = std::min(yv, (g.PlotHeight - h) / g.YScale);
    const int bottom = static_cast<int>(Round(yv * g.YScale));
    c.setFont(f.Label);
    c.setPen(colour);
    // A little extra width, a tenth of an average character, guards against clipping by rounding:
    // 60 pixels for 8 characters add 1.
    const int ww = static_cast<int>(w + Round(w / (10.0 * text.size())));
    c.drawText(QRect(g.PlotLeft + static_cast<int>(left), g.PlotBottom - bottom - static_cast<int>(h), ww,
                   static_cast<int>(h)),
        Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text.left(25));
}

// Lists the three methods inside the plot. The variance profile shows each one's symbol, and the
// CV profile the numbers that DrawCurveLabel puts at the curves.
void DrawIDTable(QPainter& c, const PreviewFonts& f, int kind, int PPI)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    c.setFont(f.Label);
    int nameW = 0, symW = 0;
    for (int i = 0; i < 3; ++i) {
        nameW = std::max(nameW, f.Width(f.Label, QStringLiteral("Method %1").arg(QChar('A' + i))));
        symW = std::max(symW, f.Width(f.Label, QString::number(i + 1)));
    }
    const int aH = QFontMetrics(f.Label, c.device()).height();
    int rowH = static_cast<int>(Round(1.05 * aH)), gap = f.Width(f.Label, QStringLiteral(":  "));
    if (kind == 1) {
        // Symbol column and row height are set in points here: at 96 PPI the column is 17 + 1 = 18
        // pixels and a row at least 20. Larger label fonts still raise the row height.
        symW = static_cast<int>(Round(10 * 1.3 * PPI / 72.0)) + 1;
        gap = PPI / 12;
        rowH = std::max(static_cast<int>(Round(10 * 1.5 * PPI / 72.0)), rowH);
    }
    const int tableW = std::min(symW + gap + nameW, g.PlotWidth);
    int tableX = kind == 1 ? g.PlotWidth / 5 : 2 * g.PlotWidth / 5;
    const int tableY = kind == 1 ? 4 * g.PlotHeight / 5 : 5 * g.PlotHeight / 6;
    // Moves the table left if it would cross the right edge, but not past the Y axis.
    tableX = std::max(std::min(tableX, g.PlotWidth - tableW), 0);
    const int fpad = static_cast<int>(Round(tableW / 80.0));
    for (int i = 0; i < 3; ++i) {
        const int top = g.PlotBottom - tableY + i * rowH;
        if (kind == 3) {
            c.setPen(ShownColour(t.IDColor));
            c.drawText(QRect(g.PlotLeft + tableX, top, symW + gap + fpad, rowH),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                (QString::number(i + 1) + ":  ").left(4));
        } else {
            const TArtVF& vf = ArtVF[static_cast<std::size_t>(i)];
            const QColor colour = FunctionColour(i, t.DataColors);
            // The same choice of style as in PlotData, which has to stay equal or the table would
            // show other symbols than the plot.
            const int style
                = (!t.Mono && t.DataColors && t.SingleData) ? 2 : static_cast<int>(Round(vf.Style));
            SetSymbolPen(c, colour, style, 8, PPI);
            DrawSymbol(
                c, style, g.PlotLeft + tableX + symW / 2, top + rowH / 2, SymbolHalfSize(style, 8, PPI));
        }
        c.setPen(ShownColour(t.LabelColor));
        c.drawText(QRect(g.PlotLeft + tableX + symW + gap, top, nameW + fpad, rowH),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QStringLiteral("Method %1").arg(QChar('A' + i)));
    }
}

} // namespace

void DrawGT(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    // DrawPreviewKind sends every kind outside 4 to 7 here, so the value is limited before it
    // selects titles and scales.
    const int kind = std::clamp(GTKind, 1, 3);
    const TGraphTemplate& t = WorkingTemplate;
    // Must exist before any number is turned into text; its destructor puts the program's decimal
    // sign back on every exit.
    PreviewSeparator separator;
    c.save();
    // Fills the background and sets the scales, so it has to come before anything is drawn.
    const PreviewFonts f = StartPreview(c, a, kind);
    const TGTLayout& g = GTLayout;
    const int W = LineWidth(t.LineWid, a.PPI);
    DrawPreviewTitle(c, f, a, GTTitle);
    QPen axisPen(TemplateColour(t.GraphColor), W);
    axisPen.setCapStyle(Qt::FlatCap);
    c.setPen(axisPen);
    c.drawLine(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotLeft, g.PlotBottom);
    c.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWidth, g.PlotBottom);
    DrawLogXAxis(c, f, a);
    DrawYAxisFromZero(c, f, a);
    DrawXTitle(c, f, a, XTitleTop(f, a.PPI), QStringLiteral("Mean (units)"));
    DrawRotatedYTitle(c, f, a, kind == 1 ? t.VarYLabel : kind == 2 ? t.SDYLabel : t.CVYLabel);
    c.setPen(axisPen);
    if (kind == 3 && GTRefLine)
        DrawRefLines(c, W);
    // Marks point at the reference line's height, so they are left out when that lies at or above
    // the axis top.
    if (kind == 3 && g.YMax > GTRefLinePos && GTRefMarks) {
        for (double ref : { GTRef1, GTRef2 }) {
            if (ref > 0 && ref <= g.XMax)
                DrawRefMark(c, ref, a.PPI);
        }
    }
    if (!t.DataOnTop) {
        for (int k = 0; k < ArtVFCount; ++k)
            PlotData(c, kind, k, a.PPI);
    }
    // Curves are sampled once and kept, as the bands, lines and labels all use the same points.
    std::vector<std::vector<CurvePoint>> curves;
    for (int k = 0; k < ArtVFCount; ++k)
        curves.push_back(CurveOf(kind, ArtVF[static_cast<std::size_t>(k)]));
    // Bands belong to the CV profile and are drawn before all curves, so the hatching doesn't
    // cover a line. Odd functions are shifted by half the spacing: with 4 the rows fall on 0 and
    // 2, and overlapping bands stay distinguishable.
    if (kind == 3 && t.VFWid > 0) {
        for (int k = 0; k < ArtVFCount; ++k) {
            if (!curves[static_cast<std::size_t>(k)].empty())
                DrawBand(c, kind, k, curves[static_cast<std::size_t>(k)], a.ShadingOffset,
                    k % 2 == 0 ? 0 : a.ShadingOffset / 2);
        }
    }
    if (t.VFWid > 0) {
        for (int k = 0; k < ArtVFCount; ++k) {
            const auto& pts = curves[static_cast<std::size_t>(k)];
            if (pts.empty())
                continue;
            QPen pen(FunctionColour(k, t.VFColors), LineWidth(t.VFWid, a.PPI));
            c.setPen(pen);
            DrawCurve(c, pts);
        }
    }
    if (t.DataOnTop) {
        for (int k = 0; k < ArtVFCount; ++k)
            PlotData(c, kind, k, a.PPI);
    }
    // Equals PreviewRightReserve for these kinds, so the labels get just the margin that the
    // layout kept free.
    const int R = f.Width(f.Tick, AxisLabel(g.XMax, g.XLabelWidth, g.XDecimals)) / 2;
    if (kind >= 2) {
        for (int k = 0; k < ArtVFCount; ++k) {
            const auto& pts = curves[static_cast<std::size_t>(k)];
            if (pts.size() >= 2)
                DrawCurveLabel(c, f, kind, k, pts, R);
        }
    }
    // The SD profile names its methods at the curves, so it needs no table.
    if (kind != 2)
        DrawIDTable(c, f, kind, a.PPI);
    c.restore();
}

} // namespace qel
