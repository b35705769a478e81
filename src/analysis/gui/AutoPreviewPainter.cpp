/*
 * Paints a small graph of an estimated variance function with its axes, data symbols and
 * confidence band. LayOut settles axis scales, fonts and margins in one Layout, and Drawing turns
 * that Layout into pixels. DrawAutoPreview fills the background, draws the axes, then the data,
 * band and curve in an order that decides what covers what. DisplayAutoPreview first searches for
 * a resolution and width that fit the window, while AutoPreviewGraphHeight runs the layout alone.
 * Because measuring and drawing share LayOut, a height asked for beforehand agrees with the
 * drawing if inputs, resolution and device metrics are the same.
 */
#include "analysis/gui/AutoPreviewPainter.h"

#include "numeric/CVProfiles.h"
#include "numeric/AxisLayout.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/SymbolDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// GraphType 3 has a linear Y axis whatever LinearSD says. Layout, ticks, points and band must
// share this test, or labels and data would follow different scales.
bool LinearY(const AutoPreviewInputs& in)
{
    return in.Axis.GraphType == 3 || in.Axis.LinearSD;
}

// A template font by the plot font rule: printer points scaled by PScale, else the screen height
// at PPI; num/den scale it (the 3/4 exponent font).
QFont PlotFont(const QString& family, TFontStyles style, int size, bool printing, int ppi, int pscale,
    int num = 1, int den = 1)
{
    QFont f(family);
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    f.setUnderline(style.testFlag(fsUnderline));
    f.setStrikeOut(style.testFlag(fsStrikeOut));
    // The clamp and the two max(1, ...) calls keep the size positive, as Qt rejects a font size of
    // zero or less. Example: size 12 printed at pscale 100 with 3/4 gives 12·100·3/400 = 9 points.
    // pscale has no effect unless printing is set.
    const int points = std::clamp(size, 1, 400);
    if (printing)
        f.setPointSize(static_cast<int>(std::max(1LL, Round(double(points) * pscale * num / (100.0 * den)))));
    else
        f.setPixelSize(
            static_cast<int>(std::max(1LL, Round(double(-ScaledFontHeight(points, ppi, 96)) * num / den))));
    return f;
}

// Filled top to bottom by LayOut, where later values depend on earlier ones: the fonts give the
// label widths, those give Left, and Left decides how much width the Frame receives.
struct Layout {
    PreviewAxes Axes;
    PreviewFrame Frame;
    int Left = 0; // width left of the Y axis
    int Top = 0;
    QFont Tick, Exponent, Axis;
    int H1 = 0; // tick font height of "1"
    int Height = 0;
};

// Zero and values without decimals take up to 15 significant digits, so 0 reads "0" and not
// "0.00"; 0.5 with two decimals gives "0.50", or "0,50" with a decimal comma. Padding to NumDigits
// is trimmed, since callers position labels by their measured width.
QString TickLabel(double value, const AxisDescription& A, QChar decimal)
{
    QString s = A.DecPlaces <= 0 || value == 0
        ? QString::number(value, 'g', 15)
        : QString::asprintf("%*.*f", A.NumDigits, A.DecPlaces, value).trimmed();
    return s.replace(QLatin1Char('.'), decimal);
}

// A log-axis label 10^e in the fixed notation of its own decade.
QString DecadeLabel(int exponent, QChar decimal)
{
    AxisDescription A;
    DecadeLabelFormat(exponent, A.NumDigits, A.DecPlaces);
    return TickLabel(std::pow(10.0, exponent), A, decimal);
}

// Measures without painting, so it can be run repeatedly for trial sizes. The device matters
// because font metrics depend on its resolution.
Layout LayOut(const AutoPreviewInputs& in, int ppi, int pscale, int gwid, const QPaintDevice* device)
{
    Layout L;
    L.Axes = SetUpPreviewAxes(in.Axis, in.Ranges);
    if (in.Axis.GraphType == 3 && !in.Axis.LinearMean) {
        try {
            double t = -1;
            // MinCVInRange also sets t, which ReducePreviewXAxis needs, so the two calls cannot be
            // swapped.
            const double lowest = MinCVInRange(in.VF, 1, t, in.Ranges.UMinPositive, in.Ranges.UMax);
            ReducePreviewXAxis(L.Axes, static_cast<int>(in.Axis.CVMax), in.Ranges.UMin, lowest, t,
                [&in](double u) { return EvalVarianceFunction(in.VF, false, u); });
        } catch (const EMathError&) {
            // A function without a lowest CV keeps every decade.
        }
    }
    L.Tick = PlotFont(in.TickFont, in.TickStyle, in.TickSize, in.Printing, ppi, pscale);
    L.Exponent = PlotFont(in.TickFont, in.TickStyle, in.TickSize, in.Printing, ppi, pscale, 3, 4);
    L.Axis = PlotFont(in.AxisFont, in.AxisStyle, in.AxisSize, in.Printing, ppi, pscale);
    const QFontMetrics tm(L.Tick, device), em(L.Exponent, device), am(L.Axis, device);
    const PreviewAxes& a = L.Axes;
    const int ten = tm.horizontalAdvance(QStringLiteral("10"));
    const auto exponentWidth = [&em](int e) { return em.horizontalAdvance(QString::number(e)); };
    // Both ends of a log axis are measured because the widest label may be at either: from 10^-2
    // to 10^2 the lower exponent is wider through its minus sign. A linear axis is measured at
    // YMax.
    const int yTop = a.Y.MinScale + a.Y.NumTicks;
    int yLabel = 0;
    if (LinearY(in))
        yLabel = tm.horizontalAdvance(TickLabel(a.YMax, a.Y, in.DecimalChar));
    else if (a.YPowerLabels)
        yLabel = ten + std::max(exponentWidth(a.Y.MinScale), exponentWidth(yTop));
    else
        yLabel = std::max(tm.horizontalAdvance(DecadeLabel(a.Y.MinScale, in.DecimalChar)),
            tm.horizontalAdvance(DecadeLabel(yTop, in.DecimalChar)));
    const int xTop = a.X.MinScale + a.X.NumTicks;
    const int lastX = in.Axis.LinearMean ? tm.horizontalAdvance(TickLabel(a.XMax, a.X, in.DecimalChar))
        : a.XPowerLabels                 ? ten + exponentWidth(xTop)
                                         : tm.horizontalAdvance(DecadeLabel(xTop, in.DecimalChar));
    // Left adds the title height, a gap of one digit, the widest Y label, the tick length plus 3
    // points, and the line width. Axes right-aligns the Y labels at that same MajorLen + 3 points,
    // so change both together. With MajorLen 5 at 144 ppi this part is 16 pixels.
    L.Left = am.height() + tm.horizontalAdvance(QLatin1Char('5')) + yLabel
        + static_cast<int>(std::lround(ppi * (in.MajorLen + 3) / 72.0)) + std::max(1, ppi * in.LineWid / 288);
    // Half of the last X label is kept free on the right, because labels are centred under their
    // ticks and the last one may stick out past the axis.
    L.Frame = LayoutPreviewFrame(a, in.Axis, in.Ranges.UMin, gwid - L.Left - lastX / 2, in.Aspect);
    L.H1 = tm.height();
    // The topmost Y label is centred on its tick and needs half a text height above the axis; a
    // raised exponent needs more, hence 3/4.
    L.Top = a.YPowerLabels ? L.H1 * 3 / 4 : L.H1 / 2;
    L.Height = PreviewGraphHeight(
        L.Frame.YAxisLen, L.H1, a.YPowerLabels, am.height(), ppi, in.MajorLen, in.LineWid);
    return L;
}

// Works from the pixel (ox, oy) where the axes cross. Heights above the X axis are subtracted from
// oy, since device Y grows downwards. The methods that paint set their own pen or pass colour and
// width on, so their call order decides only what lies on top.
class Drawing {
public:
    Drawing(QPainter& p, const AutoPreviewInputs& in, const Layout& L, int ppi, int x0, int y0)
        : p(p)
        , in(in)
        , L(L)
        , ppi(ppi)
    {
        ox = x0 + L.Left;
        oy = y0 + L.Top + L.Frame.YAxisLen;
    }

    // Major and minor ticks share the pen set here with the axis lines. The tick font must be
    // current before the loops, since TextOut takes its ascent from the painter's font.
    void Axes()
    {
        p.setPen(QPen(in.GraphColor, std::max(1, ppi * in.LineWid / 288)));
        p.drawLine(ox, oy - L.Frame.YAxisLen, ox, oy);
        p.drawLine(ox, oy, ox + L.Frame.XAxisLen, oy);
        const int major = static_cast<int>(std::lround(in.MajorLen * ppi / 72.0));
        p.setFont(L.Tick);
        const QFontMetrics tm(L.Tick, p.device());
        const PreviewAxes& a = L.Axes;
        for (const PreviewTick& t : PreviewTicks(
                 a.X, in.Axis.LinearMean, a.XMin, L.Frame.XAxisLen, L.Frame.XGap, L.Frame.XScaleLen)) {
            const int x = ox + t.Offset;
            p.drawLine(x, oy, x, oy + major);
            const int top = oy + (in.MajorLen + 1) * ppi / 72;
            if (in.Axis.LinearMean || !a.XPowerLabels) {
                const QString s = in.Axis.LinearMean ? TickLabel(t.Value, a.X, in.DecimalChar)
                                                     : DecadeLabel(t.Exponent, in.DecimalChar);
                TextOut(x - tm.horizontalAdvance(s) / 2, top, s);
            } else {
                Power(x, top, t.Exponent, true);
            }
        }
        const bool linY = LinearY(in);
        for (const PreviewTick& t :
            PreviewTicks(a.Y, linY, a.YMin, L.Frame.YAxisLen, L.Frame.YGap, L.Frame.YScaleLen)) {
            const int y = oy - t.Offset;
            p.drawLine(ox - major, y, ox, y);
            const int right = ox - (in.MajorLen + 3) * ppi / 72;
            if (linY || !a.YPowerLabels) {
                const QString s = linY ? TickLabel(t.Value, a.Y, in.DecimalChar)
                                       : DecadeLabel(t.Exponent, in.DecimalChar);
                TextOut(right - tm.horizontalAdvance(s), y - tm.height() / 2, s);
            } else {
                // On the Y axis Power receives the tick's own position and centres the text on it,
                // whereas on the X axis it receives the top of the text.
                Power(right, y, t.Exponent, false);
            }
        }
        if (in.MinorTicks) {
            const int minor = static_cast<int>(std::lround(in.MinorLen * ppi / 72.0));
            for (int pos :
                MinorOffsets(a.X, in.Axis.LinearMean, L.Frame.XAxisLen, L.Frame.XGap, L.Frame.XScaleLen))
                p.drawLine(ox + pos, oy, ox + pos, oy + minor);
            for (int pos : MinorOffsets(a.Y, linY, L.Frame.YAxisLen, L.Frame.YGap, L.Frame.YScaleLen))
                p.drawLine(ox - minor, oy - pos, ox, oy - pos);
        }
        Titles();
    }

    // The sets inside the plot, as pixel points.
    std::vector<QPoint> DataPoints() const
    {
        std::vector<QPoint> pts;
        if (!in.Means || !in.Vars)
            return pts;
        const PreviewScales sc = Scales();
        // Sets are stored from index 1, element 0 being skipped, so a vector of 11 holds at most
        // 10 sets. Empty vectors give n = -1 and no points.
        const int n
            = std::min<int>(in.NSets, static_cast<int>(std::min(in.Means->size(), in.Vars->size())) - 1);
        for (int i = 1; i <= n; ++i) {
            const double u = (*in.Means)[i];
            // Points outside the plot are dropped, not moved to the edge, so an empty result means
            // that no set is visible; DrawAutoPreview relies on this for GraphType 3.
            if (u < sc.XLow || u > L.Axes.XMax || (in.Axis.GraphType == 3 && u <= 0))
                continue;
            if (!in.Axis.LinearMean && u <= 0)
                continue;
            const double q = PreviewQuantity(in.Axis.GraphType, (*in.Vars)[i], u);
            if (q < sc.YLow || q > L.Axes.YMax || (!LinearY(in) && q <= 0))
                continue;
            try {
                pts.emplace_back(ox + CheckedRound(PreviewXOffset(L.Axes, L.Frame, in.Axis.LinearMean, u)),
                    oy - CheckedRound(PreviewYHeight(L.Axes, L.Frame, LinearY(in), q)));
            } catch (const EMathError&) {
                continue; // an offset that is no Integer leaves the symbol undrawn
            }
        }
        return pts;
    }

    void Data(const std::vector<QPoint>& pts)
    {
        const QColor colour = in.Mono || !in.DataColors ? in.GraphColor : in.CurveColor;
        const int half = PlotSymbolHalfSize(in.DataSize, ppi);
        const int pen = PlotSymbolPenWidth(in.DataStyle, in.DataSize, ppi);
        for (const QPoint& pt : pts)
            DrawSymbolShape(p, PlotSymbolShape(in.DataStyle, half, pt.x(), pt.y()), colour, pen);
    }

    PreviewScales Scales() const { return PreviewScalesOf(L.Axes, L.Frame, in.Axis.LinearMean, LinearY(in)); }

    int XOrigin() const { return ox; }
    int YOrigin() const { return oy; }

    // Gives an empty list when the function cannot be evaluated, from which PlotVF draws nothing.
    std::vector<PreviewCurvePoint> Curve() const
    {
        PreviewCurveInputs ci;
        ci.Axes = L.Axes;
        ci.Frame = L.Frame;
        ci.Options = in.Axis;
        ci.Ranges = in.Ranges;
        ci.MeansReachZero = in.MeansReachZero;
        try {
            return SamplePreviewCurve(ci, [this](double u) { return EvalVarianceFunction(in.VF, false, u); });
        } catch (const EMathError&) {
            return {};
        }
    }

    // Hatches the area between V - c and V + c. The whole plot is covered with hatch lines once
    // and each run of the band acts as a clip, so the pattern stays aligned from run to run.
    void Band(const std::vector<PreviewCurvePoint>& pts, int spacing)
    {
        const PreviewScales sc = Scales();
        const bool linY = LinearY(in);
        const double top = L.Frame.YAxisLen;
        // Height above the X axis in pixels, held within the plot. On a log axis q is first raised
        // to at least YLow, as V - c may fall to zero or below; a result that is not finite
        // becomes 0. Example: q = 10·YMin with YScale 40 and YGap 10 gives 50.
        const auto height = [&](double v, double u) {
            double q = PreviewQuantity(in.Axis.GraphType, v, u);
            if (!linY)
                q = std::max(q, sc.YLow);
            const double h = linY ? q * sc.YScale : std::log10(q / L.Axes.YMin) * sc.YScale + L.Frame.YGap;
            return std::clamp(std::isfinite(h) ? h : 0.0, 0.0, top);
        };
        std::vector<int> lower, upper;
        std::vector<QPointF> lo, hi;
        for (const PreviewCurvePoint& pt : pts) {
            double c = 0;
            try {
                c = VarianceFunctionCI(in.VF, pt.U);
            } catch (const EMathError&) {
                // Without an interval both edges fall on the curve, so the band has no width at
                // this point.
                c = 0;
            }
            const double a = height(pt.V - c, pt.U), b = height(pt.V + c, pt.U);
            lo.emplace_back(ox + pt.P, oy - a);
            hi.emplace_back(ox + pt.P, oy - b);
            // The four lists grow in step, so an index from PreviewBandRuns into the rounded
            // heights also finds the exact edge points.
            lower.push_back(static_cast<int>(std::lround(a)));
            upper.push_back(static_cast<int>(std::lround(b)));
        }
        p.setPen(QPen(in.Mono || !in.CIColors ? in.GraphColor : in.CurveColor, 1));
        const auto lines = PreviewHatchLines(in.CIStyle, spacing, ox, oy, L.Frame.XAxisLen, L.Frame.YAxisLen);
        for (const BandRun& r : PreviewBandRuns(lower, upper)) {
            // The outline runs forward along the lower edge and back along the upper one; the same
            // direction twice would make it cross itself.
            QPainterPath path;
            path.moveTo(lo[r.First]);
            for (int k = r.First + 1; k <= r.Last; ++k)
                path.lineTo(lo[k]);
            for (int k = r.Last; k >= r.First; --k)
                path.lineTo(hi[k]);
            path.closeSubpath();
            p.save();
            p.setClipPath(path);
            for (const HatchLine& l : lines)
                p.drawLine(l.X1, l.Y1, l.X2, l.Y2);
            // Dropping the clip here keeps it from cutting the curve that is drawn next.
            p.restore();
        }
    }

    // The curve breaks where it leaves the plot; the edge points end it on the edge.
    void PlotVF(const std::vector<PreviewCurvePoint>& pts)
    {
        p.setPen(
            QPen(in.Mono || !in.VFColors ? in.GraphColor : in.CurveColor, std::max(1, in.VFWid * ppi / 288)));
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() > 1)
                p.drawPolyline(run);
            run.clear();
        };
        for (const PreviewCurvePoint& pt : pts) {
            // A height that is not a number fails both comparisons and also breaks the line. Runs
            // of a single point are discarded by flush.
            if (pt.H >= 0 && pt.H <= L.Frame.YAxisLen)
                run << QPointF(ox + pt.P, oy - pt.H);
            else
                flush();
        }
        flush();
    }

private:
    // Minor ticks: per interval on a linear axis (also inside the gap), at 2..9 x each power of
    // ten on a log axis, from the decade below the start.
    static std::vector<int> MinorOffsets(
        const AxisDescription& A, bool linear, int axisLen, int gap, int scaleLen)
    {
        std::vector<int> out;
        const int n = A.NumTicks;
        if (n < 1)
            return out;
        const int len = gap > 0 || A.MinValue != 0 ? scaleLen : axisLen;
        const double interval = double(len / n);
        if (linear) {
            const int m = A.MinorTicks;
            // Starting at k = -1 fills the gap before the first major tick. With gap 20, interval
            // 50 and m = 5, j = 4 lands at 20 - 50 + 40 = 10 and is kept, while j = 3 lands at 0
            // on the axis itself and is dropped.
            for (int k = -1; k < n && m > 1; ++k)
                for (int j = 1; j < m; ++j) {
                    const int pos = gap + static_cast<int>(std::lround(k * interval + j * interval / m));
                    if (pos > 0 && pos < axisLen)
                        out.push_back(pos);
                }
        } else {
            // The same gap of 20 and interval of 50 put f = 5 of the decade below at 20 - 15 = 5,
            // which is kept, and f = 2 at -15, which is not.
            for (int k = -1; k < n; ++k)
                for (int f = 2; f <= 9; ++f) {
                    const int pos
                        = gap + static_cast<int>(std::lround((k + std::log10(double(f))) * interval));
                    if (pos > 0 && pos < axisLen)
                        out.push_back(pos);
                }
        }
        return out;
    }

    // drawText places the baseline, so the ascent is added to make top the upper edge. The wanted
    // font must already be set on the painter.
    void TextOut(int x, int top, const QString& text)
    {
        p.drawText(QPoint(x, top + QFontMetrics(p.font(), p.device()).ascent()), text);
    }

    // "10" and the exponent at 3/4 size, centred under an X tick or right-aligned on a Y tick; the
    // exponent sits as high above the line as the font's leading allows.
    void Power(int x, int top, int exponent, bool xAxis)
    {
        const QFontMetrics tm(L.Tick, p.device()), em(L.Exponent, p.device());
        const QString ten = QStringLiteral("10"), e = QString::number(exponent);
        const int w10 = tm.horizontalAdvance(ten), wE = em.horizontalAdvance(e);
        const int hT = tm.height(), hE = em.height();
        // A negative raise puts the exponent's top above that of "10": heights 20 and 15 with
        // leading 4 give 9 + 4 - 15 = -2.
        const int raise = (hT - Leading(L.Tick, tm)) * 6 / 10 + Leading(L.Tick, tm) - hE;
        const int left = xAxis ? x - (w10 + wE) / 2 : x - w10 - wE;
        const int tenTop = xAxis ? top : top + hE / 8 - hT / 2;
        p.setFont(L.Tick);
        TextOut(left, tenTop, ten);
        p.setFont(L.Exponent);
        TextOut(left + w10, tenTop + raise, e);
        // Axes goes on to write plain labels and further powers, so the tick font is put back.
        p.setFont(L.Tick);
    }

    // The line height less the character height the font was asked for.
    int Leading(const QFont& f, const QFontMetrics& m) const
    {
        // pixelSize() is -1 for a font set in points, as when printing; the points are then
        // converted, 9 points at 96 dpi being 12 pixels.
        const int asked = f.pixelSize() > 0
            ? f.pixelSize()
            : static_cast<int>(
                std::lround(f.pointSizeF() * (p.device() ? p.device()->logicalDpiY() : 96) / 72));
        return std::max(0, m.height() - asked);
    }

    // The data type centred under the X axis as a markup label; the Y title upwards beside the
    // Y axis, clipped to two text heights (97 % high on the screen and in exports).
    void Titles()
    {
        p.save();
        p.setBrush(in.BGColor);
        const int top = oy + L.H1 * 5 / 4 + (in.MajorLen + 1) * ppi / 72;
        DrawMarkupLabel(p, L.Axis, in.GraphColor, in.XTitle, ox, L.Frame.XAxisLen, top);
        p.restore();
        QFont f = L.Axis;
        if (!in.Printing && f.pixelSize() > 0)
            f.setPixelSize(std::max(1, f.pixelSize() * 97 / 100));
        const QFontMetrics fm(f, p.device());
        const QString title = in.YTitle.left(80);
        const int w = fm.horizontalAdvance(title);
        const int x = ox - L.Left;
        p.save();
        p.setFont(f);
        // The clip is set before the painter is moved and turned, so its rectangle is still in
        // upright page coordinates.
        p.setClipRect(QRect(x, oy - L.Frame.YAxisLen, 2 * fm.height(), L.Frame.YAxisLen));
        // Centres the title along the axis: length 200 and text 120 start 40 above the origin. A
        // longer title starts below the origin and is clipped at both ends.
        p.translate(x, oy - (L.Frame.YAxisLen - w) / 2);
        p.rotate(-90);
        p.drawText(QPoint(0, fm.ascent()), title);
        p.restore();
    }

    // References, not copies: the painter, inputs and Layout must outlive the Drawing.
    QPainter& p;
    const AutoPreviewInputs& in;
    const Layout& L;
    int ppi;
    int ox = 0;
    int oy = 0;
};

} // namespace

int AutoPreviewGraphHeight(
    const AutoPreviewInputs& in, int PPI, int PScale, int GWid, const QPaintDevice* Device)
{
    return LayOut(in, PPI, PScale, GWid, Device).Height;
}

// Returns the position of the axes for the caller's later use. If no room is left for the axes,
// the background is still painted, but the origin and lengths are not filled in.
PreviewDrawnFrame DrawAutoPreview(QPainter& painter, const AutoPreviewInputs& in, int Wid, int Hgt, int GWid,
    int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset)
{
    PreviewDrawnFrame frame;
    frame.DataVisible = in.DataVisible;
    if (in.Printing) {
        if (!in.PrintBlack)
            painter.fillRect(XOffset, YOffset, GWid, GHgt, in.BGColor);
    } else {
        painter.fillRect(0, 0, Wid, Hgt, in.BGColor);
    }
    const Layout L = LayOut(in, PPI, PScale, GWid, painter.device());
    if (L.Frame.XAxisLen < 1 || L.Frame.YAxisLen < 1)
        return frame;
    painter.setRenderHint(QPainter::Antialiasing, true);
    Drawing d(painter, in, L, PPI, XOffset, YOffset);
    frame.XOrigin = d.XOrigin();
    frame.YOrigin = d.YOrigin();
    frame.XAxisLen = L.Frame.XAxisLen;
    frame.YAxisLen = L.Frame.YAxisLen;
    // Five tick lengths, with a tick counted as at least 5 points: at 96 ppi that is 5·7 = 35
    // pixels.
    frame.Strip = 5 * static_cast<int>(std::lround(std::max(in.MajorLen, 5) * PPI / 72.0));
    d.Axes();
    const std::vector<QPoint> data = d.DataPoints();
    // On screen the visibility is worked out afresh from the points; otherwise the caller's
    // DataVisible stands.
    if (in.OnScreen)
        frame.DataVisible = in.Axis.GraphType != 3 || !data.empty();
    const bool showData = in.Axis.GraphType != 3 || frame.DataVisible;
    // True puts the symbols beneath band and curve. In mono without DataOnTopVarianceOnly they
    // come last, whatever DataOnTop says.
    const bool dataFirst
        = (in.DataOnTopVarianceOnly && in.Axis.GraphType != 1) || (!in.Mono && !in.DataOnTop);
    if (dataFirst && showData)
        d.Data(data);
    // A width of 0 or less leaves out the band as well as the curve. The band comes first so that
    // its hatching does not cover the line.
    if (in.VFWid > 0) {
        const std::vector<PreviewCurvePoint> curve = d.Curve();
        if (in.ShowCI)
            d.Band(curve, ShadingOffset);
        d.PlotVF(curve);
    }
    if (!dataFirst && showData)
        d.Data(data);
    return frame;
}

// The fit calls LayOut with each trial resolution and width, because text height, and with it the
// graph's height, changes with both. The graph is then centred in the window, with a hatch spacing
// of 4.
PreviewDrawnFrame DisplayAutoPreview(QPainter& painter, int W, int H, const AutoPreviewInputs& in)
{
    const PreviewPlotSize s = FitPreviewPlot(
        W, H, [&](int ppi, int gwid) { return LayOut(in, ppi, 0, gwid, painter.device()).Height; });
    return DrawAutoPreview(
        painter, in, W, H, s.GWid, s.GHgt, s.PPI, 0, (W - s.GWid) / 2, (H - s.GHgt) / 2, 4);
}

} // namespace qel
