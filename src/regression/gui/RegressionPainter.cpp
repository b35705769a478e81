/*
 * Draws the regression window's plot, for screen or paper, through a QPainter. DrawRegression
 * wraps one Painter in a save and restore; its Draw method fills the background, has
 * LayoutRegressionPlot work out origin, lengths and scales, and then adds title, axes, ticks,
 * reference lines, data, fits and labels in that order. Nearly everything passes through the
 * shared RegWindow() state: the layout writes it, DeviceX and DeviceY turn axis values into pixels
 * with it, and the placing methods store label positions and boxes back into it. RegGraphKind
 * picks the content: 1 draws the fitted lines, 2 the outlines around slope and intercept pairs, 3
 * and 4 residuals, 5 a plot limited to -3.5..3.5 on both axes. The layout must therefore have run
 * before any of the drawing methods.
 */
#include "regression/gui/RegressionPainter.h"

#include "analysis/QELExtraction.h"
#include "estimation/EstimationData.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/SymbolGeometry.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionState.h"
#include "settings/ProcGlobals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qel {

namespace {

// Turns a computed position into a pixel number. NaN and infinity give 0, and the clamp to 1e7
// either way keeps the cast to int inside its range, so a degenerate scale cannot produce
// undefined behaviour.
int Rnd(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(Round(std::clamp(v, -1e7, 1e7)));
}

// A position or limit as its 8-character text gives it back.
double Rounded(double v)
{
    // The value goes through FitNumberToWidth and back, so limits and positions are compared with
    // the same few digits their text holds. If the text does not parse, v is returned unchanged.
    double r = 0;
    return TryStrToFloat(FitNumberToWidth(8, v), r) ? r : v;
}

// The box from (l, t) to the corner point (r, b) beyond its last pixel.
QRect Box(int l, int t, int r, int b)
{
    // QRect takes a width here, so l = 10 and r = 15 cover pixels 10 to 14. A corner point before
    // the start gives an empty box instead of a negative size.
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

// A position that was never set holds a huge negative mark such as RegUnplaced. Testing against a
// threshold means the mark need not be matched exactly.
bool Unplaced(double v)
{
    return v < -1e199;
}

// In mono mode each element takes the graph colour, whatever colour the caller passes.
QColor Colour(TColor c)
{
    return ToQColor(WorkingTemplate.Mono ? WorkingTemplate.GraphColor : c);
}

// The line of fit n in plot coordinates.
void FitLine(int n, double& B1, double& B0)
{
    // Fits 2 and 4 are stored as x = a + b y and are turned round to y = x / b - a / b: slope 0.5
    // and intercept 1 become y = 2x - 2. A stored slope of 0 gives non-finite values, which
    // ClipLine rejects. Numbers outside 2 to 5 give the first fit.
    const TQELRegressionParams& R = RegParams;
    switch (n) {
    case 2:
        B1 = 1 / R.Slopexy;
        B0 = -R.Interceptxy / R.Slopexy;
        break;
    case 3:
        B1 = R.WYSlope;
        B0 = R.WYIntercept;
        break;
    case 4:
        B1 = 1 / R.WXSlope;
        B0 = -R.WXIntercept / R.WXSlope;
        break;
    case 5:
        B1 = R.WXYSlope;
        B0 = R.WXYIntercept;
        break;
    default:
        B1 = R.Slopeyx;
        B0 = R.Interceptyx;
        break;
    }
}

// The part of y = B0 + B1 x inside 0..RegXMax, 0..RegYMax; false when nothing lies inside.
bool ClipLine(double B0, double B1, double& x0, double& y0, double& x1, double& y1)
{
    // Each end is taken at the plot's side if the line is within the height there, otherwise where
    // it crosses the bottom or top. With limits 10 and 10, B0 = -2 and B1 = 0.5, the line enters
    // at (4, 0) and, as it is 3 high at x = 10, ends at (10, 3).
    const RegressionWindowState& S = RegWindow();
    // A flat line or a non-finite slope has no usable crossing; -1 stands for that and makes the
    // tests on x0 and x1 fail.
    const auto cross = [&](double y) { return B1 != 0 && std::isfinite(B1) ? (y - B0) / B1 : -1.0; };
    if (B0 >= 0 && B0 <= S.RegYMax) {
        x0 = 0;
        y0 = B0;
    } else if (B0 < 0) {
        x0 = cross(0);
        y0 = 0;
    } else {
        x0 = cross(S.RegYMax);
        y0 = S.RegYMax;
    }
    // Written as a negated comparison so that NaN is refused as well as a negative start.
    if (!(x0 >= 0))
        return false;
    const double E = B0 + B1 * S.RegXMax;
    if (E >= 0 && E <= S.RegYMax) {
        x1 = S.RegXMax;
        y1 = E;
    } else if (E < 0) {
        x1 = cross(0);
        y1 = 0;
    } else {
        x1 = cross(S.RegYMax);
        y1 = S.RegYMax;
    }
    return x1 >= 0 && std::isfinite(x1);
}

// One drawing's worth of context. It holds references to the shared window state and template, so
// what it places remains there after it is gone, while the arguments are a copy. The measuring
// object uses the canvas's own device, so text sizes match what is drawn.
class Painter {
public:
    Painter(QPainter& canvas, int ppi, int pscale, const RegPaintArgs& args)
        : p(canvas)
        , S(RegWindow())
        , t(WorkingTemplate)
        , m(canvas.device(), ppi, pscale, args.Printing)
        , a(args)
        , PPI(ppi)
    {
    }

    void Draw(int Wid, int Hgt, int GWid, int GHgt, int XOffset, int YOffset);

private:
    void PlotColours()
    {
        // Restores the graph's brush and pen colour but leaves the pen width alone. Methods that
        // draw text in another colour call it before they return, because later steps take the pen
        // as they find it.
        p.setBrush(ToQColor(t.BGColor));
        QPen pen = p.pen();
        pen.setColor(ToQColor(t.GraphColor));
        p.setPen(pen);
    }
    void SetPenWidth(int w)
    {
        // The minimum of 1 matters because Qt treats width 0 as a cosmetic pen that ignores
        // scaling.
        QPen pen = p.pen();
        pen.setWidth(std::max(1, w));
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
    }
    void Text(GraphFont f, int left, int top, const QString& s)
    {
        // drawText with a point expects the baseline, so the font's ascent is added to let callers
        // pass the top edge.
        p.setFont(m.Font(f));
        p.drawText(QPoint(left, top + QFontMetrics(m.Font(f), p.device()).ascent()), s);
    }
    int W(GraphFont f, const QString& s) const { return m.TextWidth(f, s); }
    int H(GraphFont f, const QString& s) const { return m.TextHeight(f, s); }

    void Title(int GWid, int XOffset, int YOffset);
    void Axes();
    void XTicks();
    void YTicks();
    void AxisTitles(int XOffset);
    void RefLines();
    void Labels(int Wid, int Hgt);
    void PlaceLabel();
    void PlaceIDs();
    void PlaceIDTable();

    QPainter& p;
    RegressionWindowState& S;
    TGraphTemplate& t;
    QtGraphMeasure m;
    RegPaintArgs a;
    int PPI;
    // Pixel sizes that Draw fills in from the template after the layout; the tick and title
    // methods depend on them.
    int majorLen = 0, minorLen = 0, lineW = 1, tickGap = 0, yTickGap = 0;
    bool mono = false;
};

void Painter::Title(int GWid, int XOffset, int YOffset)
{
    if (!TitleShown(S))
        return;
    p.setFont(m.Font(GraphFont::Title));
    p.setPen(Colour(t.TitleColor));
    // The title strip is one and a half text heights, so a 20 pixel font gets 30, and the text is
    // centred over the whole block rather than over the x axis.
    const int h = H(GraphFont::Title, QStringLiteral("A")) * 15 / 10;
    p.drawText(QRect(XOffset, YOffset, GWid, h), Qt::AlignCenter | Qt::TextSingleLine, PlotTitle(S).left(80));
    PlotColours();
}

void Painter::Axes()
{
    SetPenWidth(lineW);
    const int xo = S.XOrigin, yo = S.YOrigin;
    // With negative data both axes run on past the origin by a twentieth of their length, for
    // example 20 pixels on a 400 pixel axis. XTicks and YTicks use the same fraction for their
    // extra minor ticks.
    if (S.RegGraphKind == 1 && RegNegativeData) {
        p.drawLine(xo, yo - S.YLen, xo, yo + Rnd(S.YLen / 20.0));
        p.drawLine(xo - Rnd(S.XLen / 20.0), yo, xo + S.XLen, yo);
    } else {
        p.drawLine(xo, yo - S.YLen, xo, yo);
        p.drawLine(xo, yo, xo + S.XLen, yo);
    }
}

void Painter::XTicks()
{
    const int kind = S.RegGraphKind;
    const bool minor = kind == 1 || kind == 2 ? S.XMinorTicks(kind)
        : kind == 5                           ? S.QQXMinorTicks
                                              : S.ResidXMinorTicks;
    // Not const, because on a log axis the digit counts in it are set anew for each decade label.
    RegAxisLayout& X = S.RegXAxis;
    // At least 1 each, since both are divisors below.
    const int n = std::max(1, X.NTick), mt = std::max(1, X.MTicks);
    const int xo = S.XOrigin, yo = S.YOrigin;
    // The interval is kept as a mantissa and a power of ten: TickI = 2 with TickS = -1 is a step
    // of 0.2.
    const double step = X.TickI * std::pow(10.0, X.TickS), start = LayoutStart(X);
    SetPenWidth(lineW);
    p.setFont(m.Font(GraphFont::Tick));
    const auto label = [&](int x, const QString& s) {
        Text(GraphFont::Tick, x - W(GraphFont::Tick, s) / 2, yo + tickGap, s);
    };
    // The axis starts at zero exactly in the corner, so the ticks count from 1 and the origin
    // itself gets neither tick nor label.
    if (X.Min == 0 && S.XLenL == 0) {
        // Whole-pixel division keeps the tick intervals equal; 403 pixels in 4 intervals gives 100
        // each, with the 3 left over falling after the last tick.
        const int s = S.XLen / n;
        for (int i = 1; i <= n; ++i) {
            const int x = xo + i * s;
            p.drawLine(x, yo, x, yo + majorLen);
            const double v = i * step;
            label(x, X.NDec == 0 ? QString::number(Round(v)) : GraphTickText(v, X.NumD, X.NDec));
        }
        if (minor) {
            const double ms = double(s) / mt;
            for (int j = 0; j < n; ++j)
                for (int q = 1; q < mt; ++q) {
                    // Each minor tick is rounded from its own major tick, so errors do not add up:
                    // s = 100 and mt = 3 give 33 and 67 in every interval.
                    const int x = xo + j * s + Rnd(q * ms);
                    p.drawLine(x, yo, x, yo + minorLen);
                }
            if (RegNegativeData && kind == 1) {
                const int e = Rnd(S.XLen / 20.0);
                // Minor ticks go leftwards on the extension and stop short of its end. The limit
                // of 20 also ends the loop when the spacing is zero and the position would never
                // reach e.
                for (int q = 1; q <= 20 && Rnd(q * ms) < e; ++q)
                    p.drawLine(xo - Rnd(q * ms), yo, xo - Rnd(q * ms), yo + minorLen);
            }
        }
        return;
    }
    const bool logX = LogXAxis(S);
    const int s = S.XLenU / n;
    for (int i = 0; i <= n; ++i) {
        // Here the first tick lies XLenL pixels inside the axis, so n intervals need n + 1 ticks,
        // starting with i = 0.
        const int x = xo + S.XLenL + i * s;
        p.drawLine(x, yo, x, yo + majorLen);
        if (logX) {
            // Log axes have one major tick per decade, and the number of digits differs from
            // decade to decade, so the format is worked out for each label.
            DecadeLabelFormat(X.MinS + i, X.NumD, X.NDec);
            if (S.SmallLogLabel) {
                const QString e = QString::number(X.MinS + i);
                const int w10 = W(GraphFont::Tick, QStringLiteral("10"));
                const int we = W(GraphFont::TickExponent, e);
                const int h1 = H(GraphFont::Tick, QStringLiteral("1"));
                const int lead = m.InternalLeading(GraphFont::Tick);
                const int hs = H(GraphFont::TickExponent, QStringLiteral("1"));
                // Puts the exponent's bottom at 0.6 of the digit body below the leading. With h1 =
                // 20, lead = 4 and hs = 10 the offset is 9 + 4 - 10 = 3, so the exponent ends 13
                // pixels below the label's top.
                const int raise = (h1 - lead) * 6 / 10 + lead - hs;
                // The 10 and its exponent are centred on the tick as one piece.
                const int left = x - (w10 + we) / 2;
                Text(GraphFont::TickExponent, left + w10, yo + tickGap + raise, e);
                Text(GraphFont::Tick, left, yo + tickGap, QStringLiteral("10"));
                continue;
            }
            const double v = std::pow(10.0, X.MinS + i);
            label(x, GraphTickText(v, X.NumD, X.NDec));
            continue;
        }
        double v = start + i * step;
        // Steps in floating point rarely hit zero exactly: -0.3 + 3 * 0.1 is about 5.6e-17, which
        // would otherwise be printed as such.
        if (std::fabs(v) < 1e-13)
            v = 0;
        label(x, X.NDec == 0 || v == 0 ? FloatToStr(v) : GraphTickText(v, X.NumD, X.NDec));
    }
    if (!minor)
        return;
    if (!logX) {
        const double ms = double(s) / mt;
        // Starting one interval early and going one past the last covers the stretches outside the
        // major ticks. With XLenL = 30, s = 100 and mt = 5, the early interval gives -50, -30, -10
        // and 10, and only 10 lies on the axis.
        for (int j = -1; j <= n; ++j)
            for (int q = 1; q < mt; ++q) {
                const int pos = S.XLenL + j * s + Rnd(q * ms);
                if (pos > 0 && pos < S.XLen)
                    p.drawLine(xo + pos, yo, xo + pos, yo + minorLen);
            }
        return;
    }
    // Pixels per decade, with one extra decade added to both length and range: 300 pixels over 3
    // decades gives (100 + 300) / 4 = 100.
    const double D = (S.XLenU / n + S.XLenU) / std::log10(10 * S.RegXMax / S.RegXMin);
    // The base is moved one decade to the left to match, so the exponents in the loops below run
    // one ahead of the decade they fill.
    const int o = S.XLenL - S.XLenU / n;
    // These are the ticks below the first major one. With RegXMin equal to ten to the power MinS,
    // XLenL = 40 and 100 pixels per decade, q = 2 falls at -30 and is skipped, while q = 5 falls
    // at 10 and is drawn.
    for (int q = 2; q <= 9; ++q) {
        const int pos = o + Rnd(std::log10(q * std::pow(10.0, X.MinS) / S.RegXMin) * D);
        if (pos > 0)
            p.drawLine(xo + pos, yo, xo + pos, yo + minorLen);
    }
    // The same marks for the decades from the first major tick on; in the example above, q = 2 of
    // the first decade lands at 40 + 30 = 70.
    for (int e = X.MinS + 1; e <= X.MinS + n; ++e)
        for (int q = 2; q <= 9; ++q) {
            const int pos = o + Rnd(std::log10(q * std::pow(10.0, e) / S.RegXMin) * D);
            p.drawLine(xo + pos, yo, xo + pos, yo + minorLen);
        }
}

void Painter::YTicks()
{
    const int kind = S.RegGraphKind;
    const bool minor = kind == 1 || kind == 2 ? S.YMinorTicks(kind)
        : kind == 5                           ? S.QQYMinorTicks
                                              : S.ResidYMinorTicks;
    const RegAxisLayout& Y = S.RegYAxis;
    const int n = std::max(1, Y.NTick), mt = std::max(1, Y.MTicks);
    const int xo = S.XOrigin, yo = S.YOrigin;
    const double step = Y.TickI * std::pow(10.0, Y.TickS), start = LayoutStart(Y);
    SetPenWidth(lineW);
    const auto label = [&](int y, const QString& s) {
        // Labels end at a fixed gap left of the axis, so they line up on the right, and are
        // centred in height on their tick.
        Text(GraphFont::Tick, xo - yTickGap - W(GraphFont::Tick, s), y - H(GraphFont::Tick, s) / 2, s);
    };
    // As on the x axis, a scale from zero leaves the origin without tick or label.
    if (Y.Min == 0) {
        const int s = S.YLen / n;
        for (int i = 1; i <= n; ++i) {
            const int y = yo - i * s;
            p.drawLine(xo, y, xo - majorLen, y);
            const double v = i * step;
            label(y, Y.NDec == 0 ? QString::number(Round(v)) : GraphTickText(v, Y.NumD, Y.NDec));
        }
        if (minor) {
            const double ms = double(s) / mt;
            for (int j = 0; j < n; ++j)
                for (int q = 1; q < mt; ++q) {
                    const int y = yo - j * s - Rnd(q * ms);
                    p.drawLine(xo, y, xo - minorLen, y);
                }
            // The part of the axis below the origin gets minor ticks too, with the same limits as
            // in XTicks.
            if (RegNegativeData && kind == 1) {
                const int e = Rnd(S.YLen / 20.0);
                for (int q = 1; q <= 20 && Rnd(q * ms) < e; ++q)
                    p.drawLine(xo, yo + Rnd(q * ms), xo - minorLen, yo + Rnd(q * ms));
            }
        }
        return;
    }
    const int s = S.YLenU / n;
    for (int i = 0; i <= n; ++i) {
        // Device y grows downwards, so larger values are subtracted from the origin.
        const int y = yo - S.YLenL - i * s;
        p.drawLine(xo, y, xo - majorLen, y);
        const double v = start + i * step;
        // Rounding residue around zero is shown as a plain 0, whatever number of decimals the axis
        // uses.
        label(y,
            std::fabs(v) < 1e-10 ? QStringLiteral("0")
                : Y.NDec != 0    ? GraphTickText(v, Y.NumD, Y.NDec)
                                 : QString::number(Round(v)));
    }
    if (!minor)
        return;
    const double ms = double(s) / mt;
    for (int j = -1; j <= n; ++j)
        for (int q = 1; q < mt; ++q) {
            // The same walk as in XTicks, from one interval before the first major tick to one
            // after the last, keeping only positions strictly inside the axis.
            const int pos = S.YLenL + j * s + Rnd(q * ms);
            if (pos > 0 && pos < S.YLen)
                p.drawLine(xo, yo - pos, xo - minorLen, yo - pos);
        }
}

void Painter::AxisTitles(int XOffset)
{
    const int xo = S.XOrigin, yo = S.YOrigin;
    // Leaves a quarter of a tick label's height between the labels and the title: 16 pixel labels
    // give 20 plus the tick gap.
    const int d0 = H(GraphFont::Tick, QStringLiteral("1")) * 5 / 4 + tickGap;
    const QColor c = ToQColor(t.GraphColor);
    const QString xt = XAxisTitle(S), yt = YAxisTitle(S);
    const QFont& axis = m.Font(GraphFont::Axis);
    // Titles of kind 1 go to the markup routines; those of the other kinds are plain text, cut to
    // 80 characters, centred on the axis and clipped.
    if (S.RegGraphKind == 1) {
        DrawMarkupLabel(p, axis, c, xt, xo, S.XLen, yo + d0);
    } else {
        const QString s = xt.left(80);
        const int w = W(GraphFont::Axis, s), h = H(GraphFont::Axis, s);
        p.save();
        p.setClipRect(QRect(QPoint(xo, yo + d0 - 1), QPoint(xo + S.XLen, yo + d0 + 2 * h)));
        p.setPen(c);
        Text(GraphFont::Axis, xo + (S.XLen - w) / 2, yo + d0, s);
        p.restore();
    }
    p.setClipping(false);
    const int q = H(GraphFont::Axis, yt) * 23 / 100;
    if (S.RegGraphKind == 1) {
        DrawVerticalMarkupLabel(p, axis, c, yt, yo, S.YLen, XOffset + q, a.Printing);
    } else {
        QFont f = axis;
        if (!a.Printing) {
            // pixelSize is -1 for a font that was set in points, so the reduction to 97 % has to
            // be applied to whichever unit the font carries.
            if (f.pixelSize() > 0)
                f.setPixelSize(std::max(1, f.pixelSize() * 97 / 100));
            else
                f.setPointSizeF(f.pointSizeF() * 97 / 100);
        }
        const QFontMetrics fm(f, p.device());
        const QString s = yt.left(80);
        const int w = fm.horizontalAdvance(s);
        p.save();
        p.setClipRect(QRect(QPoint(XOffset, yo - S.YLen), QPoint(XOffset + 2 * fm.height(), yo)));
        p.setPen(c);
        p.setFont(f);
        // After the turn, local x points up the page and local y to the right. With YLen = 300 and
        // a text 100 long, writing starts 100 pixels above the origin and ends 200 above it, which
        // centres it.
        p.translate(XOffset, yo - (S.YLen - w) / 2);
        p.rotate(-90);
        p.drawText(QPoint(0, fm.ascent()), s);
        p.restore();
    }
    p.setClipping(false);
}

// The reference lines of the plot shown, in the template's style.
void Painter::RefLines()
{
    struct Line {
        int kind; // 0 horizontal at v, 1 vertical at v, 2 diagonal
        double v;
    };
    // The lines of a group share one dash plan, fitted to the length of the group's first line.
    // The horizontal and the vertical line of kind 2 therefore stand in separate groups.
    std::vector<std::vector<Line>> groups;
    const int kind = S.RegGraphKind;
    if (kind == 1) {
        if (S.ShowHRefLines())
            groups.push_back({ { 0, S.HRef1 }, { 0, S.HRef2 } });
        if (S.ShowVRefLines())
            groups.push_back({ { 1, S.VRef1 }, { 1, S.VRef2 } });
        if (S.ShowYXLine(1))
            groups.push_back({ { 2, 0 } });
    } else if (kind == 2) {
        if (S.ShowYXLine(2)) {
            groups.push_back({ { 0, S.HRef1 } });
            groups.push_back({ { 1, S.VRef1 } });
        }
    } else if ((kind == 3 || kind == 4) && S.ResidRefLine) {
        groups.push_back({ { 0, 0 } });
    } else if (kind == 5 && S.QQRefLine) {
        groups.push_back({ { 2, 0 } });
    }
    // This field carries the line style: 0 dashed, 1 dotted, 2 solid. With any other value no
    // reference line is drawn.
    const int style = t.UnusedInt1;
    if (groups.empty() || style < 0 || style > 2)
        return;
    // The diagonal's end point, length and device slope.
    const int xo = S.XOrigin, yo = S.YOrigin;
    double D, u;
    QPoint E;
    // Finds where y = x leaves the plot when the axes differ. With limits 20 and 10 on a plot of
    // 400 by 300 pixels it reaches the top at 200 pixels across, so D is about 361 and the pixel
    // slope u is 300 * 20 / (400 * 10) = 1.5.
    if (std::fabs(S.RegXMax - S.RegYMax) == 0) {
        E = { xo + S.XLen, yo - S.YLen };
        D = std::hypot(S.XLen, S.YLen);
        u = double(S.YLen) / S.XLen;
    } else if (S.RegXMax > S.RegYMax) {
        const double xl = S.XLen * S.RegYMax / S.RegXMax;
        E = { xo + Rnd(xl), yo - S.YLen };
        D = std::hypot(double(S.YLen), xl);
        u = S.YLen * S.RegXMax / (S.XLen * S.RegYMax);
    } else {
        const double yl = S.YLen * S.RegXMax / S.RegYMax;
        E = { xo + S.XLen, yo - Rnd(yl) };
        D = std::hypot(double(S.XLen), yl);
        u = S.YLen * S.RegXMax / (S.XLen * S.RegYMax);
    }
    const double qd = 1 / std::sqrt(u * u + 1);
    // Turns a distance along the diagonal into a point. At u = 0.75 the factor qd is 0.8, so 100
    // pixels along is 80 to the right and 60 up.
    const auto along = [&](double d) { return QPoint(xo + Rnd(d * qd), yo - Rnd(u * d * qd)); };
    // The limits are exclusive, so a line that would coincide with an axis or the far edge is left
    // out. The diagonal has no such test.
    const auto visible = [&](const Line& l) {
        if (l.kind == 0)
            return S.MinYValue < l.v && l.v < S.RegYMax;
        if (l.kind == 1)
            return S.MinXValue < l.v && l.v < S.RegXMax;
        return true;
    };
    if (style == 2) {
        for (const auto& g : groups)
            for (const Line& l : g) {
                if (!visible(l))
                    continue;
                if (l.kind == 0)
                    p.drawLine(xo, DeviceY(S, l.v), xo + S.XLen, DeviceY(S, l.v));
                else if (l.kind == 1)
                    p.drawLine(DeviceX(S, l.v), yo, DeviceX(S, l.v), yo - S.YLen);
                else
                    p.drawLine(QPoint(xo, yo), E);
            }
        return;
    }
    if (style == 0) {
        int n0 = 1, L = 1;
        // The dash length comes from the x axis and is then fitted to each group, so that
        // horizontal, vertical and diagonal dashes look alike.
        SplitIntoDashes(S.XLen, n0, L);
        const int F = std::max(1, p.pen().width());
        for (const auto& g : groups) {
            // The diagonal is planned shorter by one pen width, which is given back in its first
            // dash.
            const int G = g.front().kind == 0 ? S.XLen : g.front().kind == 1 ? S.YLen : Rnd(D) - F;
            const DashPlan d = FitDashes(G, L);
            for (const Line& l : g) {
                if (!visible(l))
                    continue;
                if (l.kind == 2) {
                    // The distance is kept unrounded in double, and only the end points are
                    // rounded by along.
                    double run = F + d.L + (d.C > 0 ? 1 : 0);
                    p.drawLine(QPoint(xo, yo), along(run));
                    for (int i = 2; i <= d.N; ++i) {
                        const double next = run + (i <= d.C ? d.L + d.E : d.L);
                        if (i % 2 == 1)
                            p.drawLine(along(run), along(next));
                        run = next;
                    }
                    continue;
                }
                int pos = 0;
                for (int i = 1; i <= d.N; ++i) {
                    // Pieces alternate between dash and gap, the odd ones being drawn, and the
                    // first C pieces are E pixels longer to use up the remainder. With L = 10, E =
                    // 1 and C = 2, the dashes cover 0 to 11 and 22 to 32.
                    const int len = i <= d.C ? d.L + d.E : d.L;
                    if (i % 2 == 1) {
                        if (l.kind == 0)
                            p.drawLine(xo + pos, DeviceY(S, l.v), xo + pos + len, DeviceY(S, l.v));
                        else
                            p.drawLine(DeviceX(S, l.v), yo - pos, DeviceX(S, l.v), yo - pos - len);
                    }
                    pos += len;
                }
            }
        }
        return;
    }
    // Dotted: small filled squares.
    const int pw = std::max(1, p.pen().width());
    // Half the side of a dot, rounded up so that the dot is no thinner than the pen: a pen of 5
    // gives 3 and a square of 6, a pen of 4 gives 2 and a square of 4.
    int v = std::max(1, pw / 2);
    if (2 * v < pw)
        ++v;
    const int lw = t.LineWid;
    // Dot spacing shrinks relative to the dot as the line setting grows, from 8 half sides down to
    // 4.
    const int Sp = lw == 1 || lw == 2 ? v * 8
        : lw == 3 || lw == 4          ? v * 6
        : lw == 5 || lw == 6          ? v * 5
                                      : v * 4;
    p.save();
    p.setPen(QPen(ToQColor(t.GraphColor), 1));
    p.setBrush(ToQColor(t.GraphColor));
    const auto dot = [&](QPoint c) { p.drawRect(QRect(c.x() - v, c.y() - v, 2 * v, 2 * v)); };
    const auto run = [&](int first, int length, const std::function<void(int)>& at) {
        const int mm = length;
        // The remainder is handed out one pixel at a time to the first gaps. A length of 100 at
        // spacing 8 has 12 gaps and 4 over, so 4 gaps of 9 and 8 of 8 put the last dot exactly at
        // the end.
        const int n = mm / Sp, c = mm % Sp;
        int d = first;
        at(d);
        for (int i = 1; i <= n; ++i) {
            d += i <= c ? Sp + 1 : Sp;
            at(d);
        }
    };
    for (const auto& g : groups)
        for (const Line& l : g) {
            if (!visible(l))
                continue;
            if (l.kind == 0) {
                const int y = DeviceY(S, l.v);
                // The length is chosen so that the last dot is centred v before the edge and ends
                // on it. The vertical and diagonal runs follow the same rule, the vertical one
                // starting a little closer to the axis.
                run(Sp, S.XLen - v - Sp, [&](int d) { dot({ xo + d, y }); });
            } else if (l.kind == 1) {
                const int x = DeviceX(S, l.v), h = Sp * 3 / 4;
                run(h, S.YLen - v - h, [&](int d) { dot({ x, yo - d }); });
            } else {
                run(Sp, Rnd(D) - (v + Sp), [&](int d) { dot(along(d)); });
            }
        }
    p.restore();
}

// Draws in the colour of the pen the caller has set. The pen width and the brush stay changed
// afterwards, so a caller must set its own again before drawing other things.
void DrawSymbolAt(QPainter& p, int style, int size, int PPI, int x, int y)
{
    // Half of a size in points: size 6 at 96 pixels per inch is 8 pixels wide, so r is 4.
    const int r = std::max(1, size * PPI / 144);
    const SymbolShape s = DataSymbolShape(style, SymbolSizesForHalfSize(r), x, y);
    QPen pen = p.pen();
    if (s.Filled) {
        pen.setWidth(1);
        p.setBrush(pen.color());
    } else {
        // The outline of an open symbol grows with size and resolution: size 6 gives 1 pixel at 96
        // per inch and 6 at 600.
        pen.setWidth(std::max(1, ((size + 1) / 2) * PPI / 288));
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(pen);
    if (s.Kind == SymbolKind::Polygon) {
        if (!s.Points.empty())
            p.drawPolygon(s.Points.data(), static_cast<int>(s.Points.size()));
    } else {
        // The shape's right and bottom are one past its last pixel, whereas a QRect built from two
        // points includes both.
        const QRect box(QPoint(s.Left, s.Top), QPoint(s.Right - 1, s.Bottom - 1));
        if (s.Kind == SymbolKind::Ellipse)
            p.drawEllipse(box);
        else
            p.drawRect(box);
    }
}

void PlotData(QPainter& p, int PPI)
{
    RegressionWindowState& S = RegWindow();
    const TEstimationSets& e = EstimationSets;
    p.setPen(QPen(Colour(WorkingTemplate.RegDataColor), 1));
    // The sets are numbered from 1, and the vector's size is checked as well, so a count larger
    // than the stored data cannot read past the end.
    for (int i = 1; i <= e.NSets && i < static_cast<int>(e.SetMeans.size()); ++i) {
        const int x = DeviceX(S, e.SetMeans[i]), y = DeviceY(S, e.SetVars[i]);
        // The test is made in pixels, so a point that rounds onto the right or top limit is still
        // drawn.
        if (x <= S.XOrigin + S.XLen && y >= S.YOrigin - S.YLen)
            DrawSymbolAt(p, S.RegDataStyle(), S.RegDataSize(), PPI, x, y);
    }
}

void PlotResiduals(QPainter& p, int PPI)
{
    RegressionWindowState& S = RegWindow();
    const TEstimationSets& e = EstimationSets;
    const int kind = S.RegGraphKind;
    p.setPen(QPen(Colour(WorkingTemplate.RegDataColor), 1));
    const int size = kind == 5 ? S.QQDataSize : S.ResidDataSize;
    const int N = e.NSets;
    // An index beyond the stored values reads as 0, which lets the vectors be shorter than the
    // number of sets.
    const auto at = [](const std::vector<double>& v, int i) {
        return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0.0;
    };
    if (kind == 5) {
        for (int i = 1; i <= N; ++i) {
            const double q = at(WorkReals1, i), z = at(BAPercentDiffs, i);
            // Points outside the range are left out rather than moved to the edge, and NaN fails
            // these comparisons too.
            if (q >= -3.5 && q <= 3.5 && z >= -3.5 && z <= 3.5)
                DrawSymbolAt(p, S.RegDataStyle(), size, PPI, DeviceX(S, q), DeviceY(S, z));
        }
        return;
    }
    const bool logX = LogXAxis(S);
    // The value at the plot's left edge, XLenL pixels before RegXMin. Linear: minimum 10, 20
    // pixels and 4 pixels per unit give 5. Log: 1 to 1000 over 300 pixels with 30 before it gives
    // 10 to the power -0.3, about 0.5.
    const double x0 = logX
        ? S.RegXMin * std::pow(10.0, std::log10(S.RegXMax / S.RegXMin) * (-double(S.XLenL) / S.XLenU))
        : S.RegXMin - S.XLenL / S.XScal;
    double B1, B0;
    // Residuals are measured from fit 1, 3 or 5 according to the residual type, whichever fits are
    // ticked for the line plot.
    FitLine(S.LRegResType == 1 ? 1 : S.LRegResType == 2 ? 3 : 5, B1, B0);
    for (int i = 1; i <= N && i < static_cast<int>(e.SetMeans.size()); ++i) {
        const double X = e.SetMeans[i], Y = e.SetVars[i];
        const double f = B0 + B1 * X;
        double r = Y - f;
        if (S.LRegResType == 3) {
            const double s = 1 / at(RegWork2, i);
            const double tt = B1 * B1 / at(RegWork1, i) + s;
            // With B1 = 1, both weights 4 and Y - f = 2, s is 0.25 and tt 0.5, so r is 0.707 * 2 =
            // 1.414; kind 4 divides by the root of tt and gets 2. A RegWork2 value of 0 makes s
            // infinite and r NaN, which the test at the end drops.
            r = std::sqrt(s / tt) * (Y - f);
            if (kind == 4)
                r /= std::sqrt(tt);
        } else if (kind == 4 && S.LRegResType == 2) {
            r = std::sqrt(at(BADiffs, i)) * (Y - f);
        }
        // The horizontal position is the fitted value, not the set's mean. On a log axis x0 is
        // above zero, so fitted values of zero or less are dropped before DeviceX is asked for
        // them.
        if (f >= x0 && f <= S.RegXMax && std::isfinite(r))
            DrawSymbolAt(p, S.RegDataStyle(), size, PPI, DeviceX(S, f), DeviceY(S, r));
    }
}

// Places the text label of kinds 1 and 2. A position not yet set gets a default; the limited copy
// used for drawing is kept apart, so the stored position is not altered when the plot is too small
// for it.
void Painter::PlaceLabel()
{
    const int k = S.RegGraphKind;
    p.setFont(m.Font(GraphFont::Label));
    const QString text = MakeLabel(S, S.RegLabelText(k));
    S.LabelRectW = std::min(W(GraphFont::Label, text), S.XLen);
    S.LabelRectH = H(GraphFont::Label, text);
    if (Unplaced(S.LabelX(k))) {
        if (k == 1) {
            S.LabelY(1) = S.MinYValue + 0.9 * (S.RegYMax - S.MinYValue);
            // A rising line leaves the upper left free, so the label starts 5 % in from there; for
            // a falling or level one it is set against the right side. The negated test counts a
            // NaN slope as rising.
            S.LabelX(1) = !(RegParams.Slopeyx <= 0)
                ? S.MinXValue + 0.05 * (S.RegXMax - S.MinXValue)
                : S.RegXMax - 0.05 * (S.RegXMax - S.MinXValue) - S.LabelRectW / S.XScal;
        } else {
            // If XLenU pixels separate RegXMin and RegXMax, a label 100 wide has its left edge 105
            // pixels to the right of RegXMin.
            S.LabelX(2) = S.RegXMax - (S.XLenU - S.LabelRectW * 21 / 20) / S.XScal;
            S.LabelY(2) = S.MinYValue + 0.9 * (S.RegYMax - S.MinYValue);
        }
    }
    // The limits are the plot's edges turned back into axis values, less the label's own size on
    // the upper side, so a label at the limit just fits.
    S.LabelXMin[k] = Rounded(S.RegXMin - S.XLenL / S.XScal);
    S.LabelXMax[k] = Rounded(S.RegXMin + (S.XLen - S.LabelRectW - S.XLenL) / S.XScal);
    S.LabelYMin[k] = Rounded(S.RegYMin - S.YLenL / S.YScal);
    S.LabelYMax[k] = Rounded(S.RegYMin + (S.YLen - S.LabelRectH - S.YLenL) / S.YScal);
    // The upper limit is applied last and wins if the two cross, as they do for a label taller
    // than the plot; std::clamp does not allow crossed limits.
    S.LabelXPos[k] = std::min(std::max(Rounded(S.LabelX(k)), S.LabelXMin[k]), S.LabelXMax[k]);
    S.LabelYPos[k] = std::min(std::max(Rounded(S.LabelY(k)), S.LabelYMin[k]), S.LabelYMax[k]);
    S.LabelPlotX = Rnd((S.LabelXPos[k] - S.RegXMin) * S.XScal) + S.XLenL;
    S.LabelPlotY = Rnd((S.LabelYPos[k] - S.RegYMin) * S.YScal) + S.YLenL;
    if (!text.isEmpty() && S.ShowLabel(k)) {
        const int len = static_cast<int>(text.size());
        // The box is widened by a tenth of an average character, so 120 pixels for 12 characters
        // gets 1 more. The division relies on the text not being empty.
        const QRect box = Box(S.XOrigin + S.LabelPlotX, S.YOrigin - S.LabelPlotY - S.LabelRectH,
            S.XOrigin + S.LabelPlotX + S.LabelRectW + Rnd(S.LabelRectW / (10.0 * len)),
            S.YOrigin - S.LabelPlotY);
        p.setPen(Colour(t.LabelColor));
        p.drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text.left(25));
        // The box is recorded only for the screen, so an export or a print leaves the screen's box
        // as it was.
        if (a.Displaying)
            S.LabelBox = box;
    }
    PlotColours();
}

// Places and draws the fits' identification labels. Positions are worked out for every ticked fit
// that can be placed, even when the labels are then not drawn.
void Painter::PlaceIDs()
{
    const int k = S.RegGraphKind;
    p.setFont(m.Font(GraphFont::Label));
    // Maps a label slot to a fit: with fits 2 and 5 ticked, slot 1 belongs to fit 2 and slot 2 to
    // fit 5. Stored positions go by slot, so changing the ticks changes which fit a slot serves.
    std::vector<int> fits;
    for (int n = 1; n <= 5; ++n)
        if (S.FitChecked[n])
            fits.push_back(n);
    const int count = static_cast<int>(fits.size());
    // The device box of a label whose bottom left is at (x, y) in axis values, as it is drawn;
    // and the axis value of a device bottom.
    const auto deviceBox = [&](double x, double y, double w, double h) {
        const double left = S.XOrigin + Rnd((x - S.RegXMin) * S.XScal) + S.XLenL;
        // Kind 1 measures label heights from zero, kind 2 from RegYMin. The lambda below is the
        // inverse and must keep to the same two cases.
        const double bottom
            = S.YOrigin - (k == 1 ? Rnd(y * S.YScal) : Rnd((y - S.RegYMin) * S.YScal) + S.YLenL);
        return QRectF(left, bottom - h, w, h);
    };
    const auto valueOfBottom = [&](double bottom) {
        return k == 1 ? (S.YOrigin - bottom) / S.YScal : (S.YOrigin - bottom - S.YLenL) / S.YScal + S.RegYMin;
    };
    const auto labelText = [&](int d) {
        const QString tx = S.IDStyle(k) == 1 ? MakeLongLabel(S, d) : MakeCharLabel(S, d);
        // An empty label is measured as a single digit, so that it still gets a size and a
        // position.
        return tx.isEmpty() ? QStringLiteral("1") : tx;
    };
    std::vector<QRectF> placed; // labels already in place, in device units
    // Labels that already have a position are collected first, whatever their slot, so that a new
    // one keeps clear of later slots too.
    for (int d = 1; d <= count; ++d)
        if (!Unplaced(S.IDX(k, d))) {
            const QString tx = labelText(d);
            const GraphFont f = tx == QStringLiteral("*") ? GraphFont::LabelDouble : GraphFont::Label;
            placed.push_back(deviceBox(S.IDX(k, d), S.IDY(k, d), W(f, tx), H(f, tx)));
        }
    for (int d = 1; d <= count; ++d) {
        const int n = fits[static_cast<std::size_t>(d - 1)];
        if (!Unplaced(S.IDX(k, d)))
            continue;
        double B0, B1, slope;
        // For kind 1, XU stays at -1 when the line is not in the plot, and the fit is passed over.
        // For kind 2, GetLineParams sets only B0 and B1, so the other three must not be used.
        int XU = -1, YU = 0;
        GetLineParams(n, B0, B1, slope, XU, YU);
        if (k == 1 && XU <= 0)
            continue;
        S.IDFit(k, d) = n;
        QString tx = S.IDStyle(k) == 1 ? MakeLongLabel(S, d) : MakeCharLabel(S, d);
        if (tx.isEmpty())
            tx = QStringLiteral("1");
        const GraphFont f = tx == QStringLiteral("*") ? GraphFont::LabelDouble : GraphFont::Label;
        if (k == 1) {
            const QString c = tx.left(1);
            const double h = H(f, c), w = W(f, c), aa = 0.2 * w, r = std::sqrt(slope * slope + 1);
            double e, fy;
            if (slope != 0) {
                // The distance from the centre of the first character's cell to its edge along the
                // line: through top or bottom if the line is steeper than the cell's diagonal,
                // otherwise through the side.
                const double g = std::fabs(slope) > h / w ? 0.5 * h * r / slope : 0.5 * w * r;
                // Carries on along the line from its end by the gap and that distance. With slope
                // 1, a cell 10 by 16 and a gap of 2, the centre lies 6.4 to the right and up, so
                // the left edge is 1.4 to the right of the line's end and the bottom 1.6 below it.
                e = XU + (aa + g) / r - 0.5 * w;
                fy = YU - (aa + g) * slope / r + 0.5 * h;
            } else {
                e = XU + aa;
                fy = YU + 0.5 * h;
            }
            S.RegIDX(d) = std::max(0.0, (e - S.XOrigin) / S.XScal);
            S.RegIDY(d) = std::max(0.0, (S.YOrigin - fy) / S.YScal);
        } else {
            const double h = H(f, tx), w = W(f, tx);
            // For kind 2 the label is centred over the fit's own point, slope across and intercept
            // up, and raised by a tenth of its height.
            S.CRIDX(d) = B1 - 0.5 * w / S.XScal;
            S.CRIDY(d) = B0 + 0.1 * h / S.YScal;
        }
        const QRectF clear = ClearOfEarlierLabels(deviceBox(S.IDX(k, d), S.IDY(k, d), W(f, tx), H(f, tx)),
            placed, S.YOrigin - S.YLen - S.LabelExtY);
        // The placed box joins the list, so the next slot avoids it too. Only the height is taken
        // over from it; the horizontal position stays as computed.
        placed.push_back(clear);
        S.IDY(k, d) = k == 1 ? std::max(0.0, valueOfBottom(clear.bottom())) : valueOfBottom(clear.bottom());
    }
    const int N = S.NumShown(k);
    // Long labels are drawn from one fit on, but character labels only from two.
    const bool draw
        = ((S.IDStyle(k) == 1 && N >= 1) || (S.IDStyle(k) == 2 && N >= 2)) && S.ShowIDs(k) && count > 0;
    if (!draw)
        return;
    for (int i = 1; i <= count; ++i) {
        S.RegHighlight = RegDetailSettings.RegChoice[k == 1 ? i : 5 + i];
        const QString tx = S.IDStyle(k) == 1 ? MakeLongLabel(S, i) : MakeCharLabel(S, i);
        const bool star = tx == QStringLiteral("*");
        const GraphFont f = star ? GraphFont::LabelDouble : GraphFont::Label;
        S.IDLabelRectH = H(GraphFont::Label, tx);
        const int w = W(f, tx);
        // Labels may run LabelExtX and LabelExtY pixels beyond the plot, which is why the limits
        // below add them.
        const int Wb = std::min(w, S.XLen + S.LabelExtX);
        if (k == 1) {
            S.IDXMin = 0;
            S.IDXMax[i] = std::max(0.0, S.RegXMin + (S.XLen + S.LabelExtX - Wb - S.XLenL) / S.XScal);
            S.IDYMin = 0;
            S.IDYMax = (S.YLen + S.LabelExtY - S.IDLabelRectH) / S.YScal;
        } else {
            S.IDXMin = S.MinXValue;
            S.IDXMax[i] = std::max(S.IDXMin, S.RegXMin + (S.XLen + S.LabelExtX - Wb - S.XLenL) / S.XScal);
            S.IDYMin = S.MinYValue;
            S.IDYMax = S.RegYMin + (S.YLen + S.LabelExtY - S.IDLabelRectH - S.YLenL) / S.YScal;
        }
        S.IDXMax[i] = Rounded(S.IDXMax[i]);
        S.IDYMax = Rounded(S.IDYMax);
        S.DesignIDX[i] = std::min(std::max(Rounded(S.IDX(k, i)), S.IDXMin), S.IDXMax[i]);
        S.DesignIDY[i] = std::min(std::max(Rounded(S.IDY(k, i)), S.IDYMin), S.IDYMax);
        const int px = std::max(0, Rnd((S.DesignIDX[i] - S.RegXMin) * S.XScal) + S.XLenL);
        const int py
            = k == 1 ? Rnd(S.DesignIDY[i] * S.YScal) : Rnd((S.DesignIDY[i] - S.RegYMin) * S.YScal) + S.YLenL;
        if (tx.isEmpty())
            continue;
        const int len = static_cast<int>(tx.size());
        const QRect box = Box(S.XOrigin + px, S.YOrigin - py - S.IDLabelRectH,
            S.XOrigin + px + Wb + Rnd(Wb / (10.0 * len)), S.YOrigin - py);
        p.setPen(Colour(S.IDStyle(k) == 1 ? t.LabelColor : t.IDColor));
        // An asterisk usually sits high in its cell. The box is extended downwards by 0.9 of a
        // line, 18 pixels for a height of 20, and the text is aligned to its bottom, which brings
        // the star down.
        if (star) {
            const QRect big = Box(
                box.left(), box.top(), box.left() + box.width(), S.YOrigin - py + Rnd(0.9 * S.IDLabelRectH));
            p.setFont(m.Font(GraphFont::LabelDouble));
            p.drawText(big, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, tx);
            p.setFont(m.Font(GraphFont::Label));
        } else {
            p.drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, tx.left(15));
        }
        if (a.Displaying) {
            S.IDBox[i] = box;
            S.IDDrawn[i] = true;
        }
    }
}

// Measures, places and draws the table that links character labels to long ones. Size and position
// are kept even if the table is hidden; with fewer than two fits nothing is touched.
void Painter::PlaceIDTable()
{
    const int k = S.RegGraphKind;
    const int N = S.NumShown(k);
    if (N <= 1)
        return;
    p.setFont(m.Font(GraphFont::Label));
    S.IDTableCount[k] = 0;
    S.MaxLongIDLen[k] = S.TCharWid[k] = S.TSepWid[k] = S.TTextWid[k] = S.TLineHgt[k] = 0;
    const auto width2 = [&](const QString& s) {
        // A star is drawn in the double-size font, so its width counts twice here.
        return s == QStringLiteral("*") ? 2 * W(GraphFont::Label, s) : W(GraphFont::Label, s);
    };
    for (int i = 1; i <= N; ++i) {
        const QString c = MakeCharLabel(S, i);
        if (c.isEmpty())
            continue;
        // Only rows with a character label count; the drawing loop skips the same ones, so the
        // height and the rows agree.
        ++S.IDTableCount[k];
        const QString l = MakeLongLabel(S, i);
        S.TCharWid[k] = std::max(S.TCharWid[k], width2(c));
        if (!l.isEmpty())
            S.TTextWid[k] = std::max(S.TTextWid[k], width2(l));
        S.MaxLongIDLen[k] = std::max(S.MaxLongIDLen[k], static_cast<int>(l.size()));
    }
    if (S.IDTableCount[k] == 0) {
        // With no rows the position is forgotten, and the table gets a fresh default the next time
        // it has some.
        S.TableX(k) = S.TableY(k) = RegUnplaced;
        return;
    }
    S.TLineHgt[k] = Rnd(1.05 * H(GraphFont::Label, QStringLiteral("A")));
    S.TSepWid[k] = W(GraphFont::Label, S.IDSeparators(k));
    S.TableRectW[k] = std::min(S.XLen, S.TCharWid[k] + S.TSepWid[k] + S.TTextWid[k]);
    S.TableRectH[k] = std::min(S.YLen, S.TLineHgt[k] * S.IDTableCount[k]);
    // This is a divisor further down, so it must not stay 0 when all the long labels are empty.
    if (S.MaxLongIDLen[k] == 0)
        S.MaxLongIDLen[k] = 10;
    S.TableXMin[k] = Rounded(S.RegXMin - S.XLenL / S.XScal);
    S.TableXMax[k] = Rounded(S.RegXMin + (S.XLen - S.TableRectW[k] - S.XLenL) / S.XScal);
    S.TableYMin[k] = Rounded(S.RegYMin - S.YLenL / S.YScal);
    S.TableYMax[k] = Rounded(S.RegYMin + (S.YLen - S.TableRectH[k] - S.YLenL) / S.YScal);
    // For a rising line the default is a tenth in from the right, where the lower part is free;
    // otherwise it is a tenth in from the left.
    if (Unplaced(S.TableX(k)))
        S.TableX(k) = k == 1 && !(RegParams.Slopeyx <= 0)
            ? S.RegXMax - 0.1 * (S.RegXMax - S.MinXValue) - S.TableRectW[k] / S.XScal
            : S.MinXValue + 0.1 * (S.RegXMax - S.MinXValue);
    S.TableXPos[k] = std::min(std::max(Rounded(S.TableX(k)), S.TableXMin[k]), S.TableXMax[k]);
    S.TablePlotX[k] = std::max(0, Rnd((S.TableXPos[k] - S.RegXMin) * S.XScal) + S.XLenL);
    if (Unplaced(S.TableY(k)))
        S.TableY(k) = S.MinYValue + 0.1 * (S.RegYMax - S.MinYValue);
    S.TableYPos[k] = std::min(std::max(Rounded(S.TableY(k)), S.TableYMin[k]), S.TableYMax[k]);
    S.TablePlotY[k] = std::max(0, Rnd((S.TableYPos[k] - S.RegYMin) * S.YScal) + S.YLenL);
    if (!(S.IDStyle(k) == 2 && S.ShowIDTable(k)))
        return;
    p.save();
    p.setClipRect(QRect(QPoint(S.XOrigin, S.YOrigin - S.YLen), QPoint(S.XOrigin + S.XLen, S.YOrigin)));
    const int w10 = Rnd(S.TableRectW[k] / (10.0 * S.MaxLongIDLen[k]));
    const int L = S.XOrigin + S.TablePlotX[k];
    int r = 0;
    // Rows are built upwards from the bottom, last fit first, so the first fit ends on top. With
    // lines of 20 pixels the first row drawn takes 0 to 20 above the table's bottom, the next 20
    // to 40.
    for (int i = N; i >= 1; --i) {
        const QString c = MakeCharLabel(S, i);
        if (c.isEmpty())
            continue;
        ++r;
        const int top = S.YOrigin - S.TablePlotY[k] - S.TLineHgt[k] * r;
        const int bottom = S.YOrigin - S.TablePlotY[k] - S.TLineHgt[k] * (r - 1);
        const bool cs = c == QStringLiteral("*");
        // A longer box moves a vertically centred star down by half the extra: a height of 40 adds
        // 14 and lowers it by 7.
        const int z = cs ? Rnd(0.35 * H(GraphFont::LabelDouble, c)) : 0;
        p.setPen(Colour(t.IDColor));
        p.setFont(m.Font(cs ? GraphFont::LabelDouble : GraphFont::Label));
        p.drawText(Box(L, top, L + S.TCharWid[k] + w10, bottom + z),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, c.left(1));
        p.setFont(m.Font(GraphFont::Label));
        p.drawText(Box(L + S.TCharWid[k], top, L + S.TCharWid[k] + S.TSepWid[k], bottom),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, S.IDSeparators(k).left(30));
        const QString l = MakeLongLabel(S, i);
        const bool ls = l == QStringLiteral("*");
        const int z2 = ls ? Rnd(0.35 * H(GraphFont::LabelDouble, l)) : 0;
        const int tl = L + S.TCharWid[k] + S.TSepWid[k];
        p.setPen(Colour(t.LabelColor));
        p.setFont(m.Font(ls ? GraphFont::LabelDouble : GraphFont::Label));
        p.drawText(Box(tl, top, tl + w10 + S.TTextWid[k], bottom + z2),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.left(40));
        p.setFont(m.Font(GraphFont::Label));
    }
    p.restore();
    if (a.Displaying)
        S.TableBox
            = QRect(L, S.YOrigin - S.TablePlotY[k] - S.TableRectH[k], S.TableRectW[k] + w10, S.TableRectH[k]);
}

void Painter::Labels(int Wid, int Hgt)
{
    (void)Wid;
    (void)Hgt;
    // The copy has to be taken before the three placing methods fill in missing positions, because
    // RecordAutoPlaced is given the state as it was before them.
    const TRegDetailSettings before = S.RegDesignVars;
    PlaceLabel();
    PlaceIDs();
    PlaceIDTable();
    p.setClipping(false);
    RecordAutoPlaced(S, before);
}

// Runs one complete drawing. The order decides what covers what, and several steps depend on state
// set by earlier ones.
void Painter::Draw(int Wid, int Hgt, int GWid, int GHgt, int XOffset, int YOffset)
{
    const QChar system = DecimalSeparator();
    QChar sep = system;
    // The template can ask for a comma or a point that differs from the system's. The change lasts
    // until Draw returns, so each number text made in between uses it.
    if (system == QLatin1Char('.') && t.DecSep == QStringLiteral("C"))
        sep = QLatin1Char(',');
    else if (system == QLatin1Char(',') && t.DecSep == QStringLiteral("P"))
        sep = QLatin1Char('.');
    const ScopedDecimalSeparator drawing(sep);
    S.GraphDecSep = sep;
    mono = t.Mono;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(ToQColor(t.GraphColor), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    PlotColours();
    if (a.Printing) {
        // On paper only the graph's block is filled, since the page may hold other things, and
        // with PrintBlack no background is laid down at all.
        if (!a.PrintBlack)
            p.fillRect(QRect(XOffset, YOffset, GWid, GHgt), ToQColor(t.BGColor));
    } else {
        p.fillRect(QRect(0, 0, Wid, Hgt), ToQColor(t.BGColor));
    }
    if (a.Displaying) {
        // Cleared before the layout can end the drawing early, so a plot that cannot be drawn
        // leaves no old boxes behind.
        S.LabelBox = S.TableBox = QRect();
        S.IDBox.fill(QRect());
        S.IDDrawn.fill(false);
    }
    LayoutRegressionPlot(S, m, PPI, GWid, XOffset, YOffset);
    if (!S.PlotDrawable)
        return;
    majorLen = PointsToPixels(t.MajorLen, PPI);
    minorLen = PointsToPixels(t.MinorLen, PPI);
    lineW = QuarterPointsToPixels(t.LineWid, PPI);
    const int regW = QuarterPointsToPixels(t.RegLineWid, PPI);
    // The gap is the tick's length plus 1 point, 3 points on the y axis: ticks of 5 points at 96
    // per inch give 8 and 10 pixels.
    tickGap = (t.MajorLen + 1) * PPI / 72;
    yTickGap = (t.MajorLen + 3) * PPI / 72;
    const int kind = S.RegGraphKind;
    Title(GWid, XOffset, YOffset);
    Axes();
    XTicks();
    YTicks();
    AxisTitles(XOffset);
    PlotColours();
    SetPenWidth(lineW);
    if (kind == 1) {
        // RefLines reads these common fields for both kinds, so they have to be filled from the
        // current kind's own settings before it is called.
        S.HRef1 = S.HRefPos1();
        S.HRef2 = S.HRefPos2();
        S.VRef1 = S.VRefPos1();
        S.VRef2 = S.VRefPos2();
    } else if (kind == 2) {
        S.HRef1 = S.CRHRefPos();
        S.VRef1 = S.CRVRefPos();
    }
    RefLines();
    // Exactly one of the two blocks that test this draws the data. In mono mode, or when the
    // template asks for it, the points go on top of the lines.
    const bool below = !mono && !t.RegDataOnTop;
    if (below) {
        if (kind == 1)
            PlotData(p, PPI);
        else if (kind >= 3)
            PlotResiduals(p, PPI);
    }
    PlotColours();
    if (kind == 1) {
        SetPenWidth(regW);
        S.RegPenWidth = regW;
        for (int n = 1; n <= 5; ++n)
            if (S.FitChecked[n])
                PlotLine(p, n);
    } else if (kind == 2) {
        S.RegPenWidth = regW;
        // Must be set before PlotEllipseCentre is called. At 96 pixels per inch it is 2 * 1.13,
        // rounded to 2; at 600 it is 12 * 1.13, rounded to 14.
        S.CentreDotRadius = Rnd(std::max(1, 3 * PPI / 144) * 1.13);
        for (int n = 1; n <= 5; ++n)
            if (S.FitChecked[n]) {
                SetPenWidth(S.RegPenWidth);
                PlotCREllipse(p, n);
                PlotEllipseCentre(p, n);
            }
    }
    SetPenWidth(lineW);
    PlotColours();
    if (!below) {
        if (kind == 1)
            PlotData(p, PPI);
        else if (kind >= 3)
            PlotResiduals(p, PPI);
    }
    PlotColours();
    if (kind == 1 || kind == 2)
        Labels(Wid, Hgt);
}

} // namespace

// Runs the layout without drawing. This still rewrites the layout fields in RegWindow(), so
// positions and scales there belong to this canvas and width afterwards. The result is at least 1.
int RegGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid, bool Printing)
{
    const QtGraphMeasure m(DrawCanvas.device(), PPI, PScale, Printing);
    RegressionWindowState& S = RegWindow();
    const int h = LayoutRegressionPlot(S, m, PPI, GWid);
    return std::max(1, h);
}

void DrawRegression(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, const RegPaintArgs& Args)
{
    // The painter's pen, brush, font and clipping are all changed along the way and are given back
    // to the caller as they were.
    DrawCanvas.save();
    Painter(DrawCanvas, PPI, PScale, Args).Draw(Wid, Hgt, GWid, GHgt, XOffset, YOffset);
    DrawCanvas.restore();
}

// Gives fit LN's line and, unless the kind is 2, the device point where it ends. A line not in the
// plot sets XU to -1 and leaves YU and Slope as they were.
void GetLineParams(int LN, double& B0, double& B1, double& Slope, int& XU, int& YU)
{
    const RegressionWindowState& S = RegWindow();
    FitLine(LN, B1, B0);
    if (S.RegGraphKind == 2)
        return;
    double x0, y0, x1, y1;
    if (!ClipLine(B0, B1, x0, y0, x1, y1)) {
        XU = -1;
        return;
    }
    XU = DeviceX(S, x1);
    YU = DeviceY(S, y1);
    const int sx = DeviceX(S, x0), sy = DeviceY(S, y0);
    // The slope is in pixels and positive for a rising line: from (100, 400) to (300, 300) it is
    // 100 / 200 = 0.5. A vertical line gets 10000 instead of a division by zero.
    Slope = XU == sx ? 10000.0 : double(sy - YU) / (XU - sx);
}

// The width is that of the pen already set, so the caller must choose it first; colour and style
// are set here and stay on the painter.
void PlotLine(QPainter& p, int LN)
{
    const RegressionWindowState& S = RegWindow();
    double B1, B0, x0, y0, x1, y1;
    FitLine(LN, B1, B0);
    if (!ClipLine(B0, B1, x0, y0, x1, y1))
        return;
    QPen pen = p.pen();
    pen.setColor(Colour(WorkingTemplate.RegLineColor));
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    p.drawLine(DeviceX(S, x0), DeviceY(S, y0), DeviceX(S, x1), DeviceY(S, y1));
}

void PlotCREllipse(QPainter& p, int EN)
{
    const RegressionWindowState& S = RegWindow();
    QPen pen = p.pen();
    pen.setColor(Colour(WorkingTemplate.RegCRColor));
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    // ProbabilityIndex counts from 0, the stored levels from 1, and the clamp keeps the level to
    // 1, 2 or 3.
    const int L = std::clamp(S.ProbabilityIndex + 1, 1, 3);
    const int b = RegOutlineStart(EN, L);
    // The last slot of each block holds the number of points, and the points fill slots 1 to n.
    // That is why n must stay below the block's size, and fewer than 3 points enclose nothing.
    const int n = static_cast<int>(RegCRSlopes[b + RegOutlineBlock]);
    if (n < 3 || n >= RegOutlineBlock)
        return;
    QPainterPath path;
    path.moveTo(DeviceX(S, RegCRSlopes[b + 1]), DeviceY(S, RegCRLowIntercepts[b + 1]));
    for (int j = 2; j <= n; ++j)
        path.lineTo(DeviceX(S, RegCRSlopes[b + j]), DeviceY(S, RegCRLowIntercepts[b + j]));
    // Goes out along the lower intercepts and back along the upper ones. With n = 5 that is lower
    // 1 to 5 and upper 5 to 2; closing the path joins upper 2 to lower 1.
    for (int j = n; j >= 2; --j)
        path.lineTo(DeviceX(S, RegCRSlopes[b + j]), DeviceY(S, RegCRHighIntercepts[b + j]));
    path.closeSubpath();
    p.save();
    // Without this the outline would be filled with the background brush that PlotColours sets,
    // hiding what lies beneath.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void PlotEllipseCentre(QPainter& p, int EN)
{
    const RegressionWindowState& S = RegWindow();
    double B1, B0;
    FitLine(EN, B1, B0);
    const int cx = DeviceX(S, B1), cy = DeviceY(S, B0), R = S.CentreDotRadius;
    const QColor c = Colour(WorkingTemplate.RegCRColor);
    p.save();
    p.setPen(QPen(c, 1));
    p.setBrush(c);
    // The corners are inclusive, so a radius of 2 gives a dot 5 pixels across with its middle on
    // the fit's slope and intercept.
    p.drawEllipse(QRect(QPoint(cx - R, cy - R), QPoint(cx + R, cy + R)));
    p.restore();
}

} // namespace qel
