#include "analysis/gui/AutoPreviewPainter.h"

#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/gui/SymbolDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

QFont PixelFont(const QString& family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(std::max(1, pixels));
    f.setBold(bold);
    return f;
}

struct Layout {
    PreviewAxes Axes;
    PreviewFrame Frame;
    int Left = 0; // width left of the Y axis
    int Top = 0;
    QFont Tick, Exponent, Axis;
    int Height = 0;
};

QString TickLabel(double value, const AxisDescription& A, QChar decimal)
{
    QString s = A.DecPlaces <= 0 || value == 0
        ? QString::number(value, 'g', 15)
        : QString::asprintf("%*.*f", A.NumDigits, A.DecPlaces, value).trimmed();
    return s.replace(QLatin1Char('.'), decimal);
}

Layout LayOut(const AutoPreviewInputs& in, int ppi, int gwid)
{
    Layout L;
    L.Axes = SetUpPreviewAxes(in.Axis, in.Ranges);
    if (in.Axis.GraphType == 3 && !in.Axis.LinearMean) {
        try {
            double t = -1;
            const double lowest = MinCVInRange(in.VF, 1, t, in.Ranges.UMinPositive, in.Ranges.UMax);
            ReducePreviewXAxis(L.Axes, static_cast<int>(in.Axis.CVMax), in.Ranges.UMin, lowest, t,
                [&in](double u) { return EvalVarianceFunction(in.VF, false, u); });
        } catch (const EMathError&) {
            // A function without a lowest CV keeps every decade.
        }
    }
    L.Tick = PixelFont(in.TickFont, static_cast<int>(std::lround(ppi * in.TickSize / 72.0)), false);
    L.Exponent
        = PixelFont(in.TickFont, static_cast<int>(std::lround(ppi * in.TickSize * 0.75 / 72.0)), false);
    L.Axis = PixelFont(in.AxisFont, static_cast<int>(std::lround(ppi * in.AxisSize / 72.0)), true);
    const QFontMetrics tm(L.Tick), em(L.Exponent), am(L.Axis);
    const PreviewAxes& a = L.Axes;
    int yLabel = 0;
    if (a.YPowerLabels)
        yLabel = tm.horizontalAdvance(QStringLiteral("10"))
            + std::max(em.horizontalAdvance(QString::number(a.Y.MinScale)),
                em.horizontalAdvance(QString::number(a.Y.MinScale + a.Y.NumTicks)));
    else
        yLabel = std::max(tm.horizontalAdvance(TickLabel(a.YMin, a.Y, in.DecimalChar)),
            tm.horizontalAdvance(TickLabel(a.YMax, a.Y, in.DecimalChar)));
    const QString lastX = a.XPowerLabels ? QStringLiteral("10") : TickLabel(a.XMax, a.X, in.DecimalChar);
    L.Left = am.height() + tm.horizontalAdvance(QLatin1Char('5')) + yLabel
        + static_cast<int>(std::lround(ppi * (in.MajorLen + 3) / 72.0)) + std::max(1, ppi * in.LineWid / 288);
    const int right = tm.horizontalAdvance(lastX) / 2;
    L.Frame = LayoutPreviewFrame(a, in.Axis, in.Ranges.UMin, gwid - L.Left - right, in.Aspect);
    const int h1 = tm.boundingRect(QLatin1Char('1')).height();
    L.Top = a.YPowerLabels ? h1 * 3 / 4 : h1 / 2;
    L.Height
        = PreviewGraphHeight(L.Frame.YAxisLen, h1, a.YPowerLabels, am.height(), ppi, in.MajorLen, in.LineWid);
    return L;
}

bool LinearY(const AutoPreviewInputs& in)
{
    return in.Axis.GraphType == 3 || in.Axis.LinearSD;
}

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

    void Axes()
    {
        p.setPen(QPen(in.GraphColor, std::max(1, ppi * in.LineWid / 288)));
        p.drawLine(ox, oy - L.Frame.YAxisLen, ox, oy);
        p.drawLine(ox, oy, ox + L.Frame.XAxisLen, oy);
        const int major = static_cast<int>(std::lround(in.MajorLen * ppi / 72.0));
        p.setFont(L.Tick);
        const QFontMetrics tm(L.Tick);
        const PreviewAxes& a = L.Axes;
        for (const PreviewTick& t : PreviewTicks(
                 a.X, in.Axis.LinearMean, a.XMin, L.Frame.XAxisLen, L.Frame.XGap, L.Frame.XScaleLen)) {
            const int x = ox + t.Offset;
            p.drawLine(x, oy, x, oy + major);
            const int top = oy + (in.MajorLen + 1) * ppi / 72;
            if (in.Axis.LinearMean || !a.XPowerLabels) {
                const QString s = TickLabel(t.Value, a.X, in.DecimalChar);
                p.drawText(x - tm.horizontalAdvance(s) / 2, top + tm.ascent(), s);
            } else {
                Power(x, top + tm.ascent(), t.Exponent, true);
            }
        }
        const bool linY = LinearY(in);
        for (const PreviewTick& t :
            PreviewTicks(a.Y, linY, a.YMin, L.Frame.YAxisLen, L.Frame.YGap, L.Frame.YScaleLen)) {
            const int y = oy - t.Offset;
            p.drawLine(ox - major, y, ox, y);
            const int right = ox - (in.MajorLen + 3) * ppi / 72;
            const int base = y + tm.ascent() / 2 - 1;
            if (linY || !a.YPowerLabels) {
                const QString s = TickLabel(t.Value, a.Y, in.DecimalChar);
                p.drawText(right - tm.horizontalAdvance(s), base, s);
            } else {
                Power(right, base, t.Exponent, false);
            }
        }
        if (in.MinorTicks) {
            const int minor = static_cast<int>(std::lround(3 * ppi / 72.0));
            for (int pos :
                MinorOffsets(a.X, in.Axis.LinearMean, L.Frame.XAxisLen, L.Frame.XGap, L.Frame.XScaleLen))
                p.drawLine(ox + pos, oy, ox + pos, oy + minor);
            for (int pos : MinorOffsets(a.Y, linY, L.Frame.YAxisLen, L.Frame.YGap, L.Frame.YScaleLen))
                p.drawLine(ox - minor, oy - pos, ox, oy - pos);
        }
        Titles(tm);
    }

    // The sets inside the plot, as pixel points.
    std::vector<QPoint> DataPoints() const
    {
        std::vector<QPoint> pts;
        if (!in.Means || !in.Vars)
            return pts;
        const PreviewScales sc = Scales();
        const int n
            = std::min<int>(in.NSets, static_cast<int>(std::min(in.Means->size(), in.Vars->size())) - 1);
        for (int i = 1; i <= n; ++i) {
            const double u = (*in.Means)[i];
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

    void Band(const std::vector<PreviewCurvePoint>& pts, int spacing)
    {
        const PreviewScales sc = Scales();
        const bool linY = LinearY(in);
        const double top = L.Frame.YAxisLen;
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
                c = 0;
            }
            const double a = height(pt.V - c, pt.U), b = height(pt.V + c, pt.U);
            lo.emplace_back(ox + pt.P, oy - a);
            hi.emplace_back(ox + pt.P, oy - b);
            lower.push_back(static_cast<int>(std::lround(a)));
            upper.push_back(static_cast<int>(std::lround(b)));
        }
        p.setPen(QPen(in.Mono || !in.CIColors ? in.GraphColor : in.CurveColor, 1));
        const auto lines = PreviewHatchLines(in.CIStyle, spacing, ox, oy, L.Frame.XAxisLen, L.Frame.YAxisLen);
        for (const BandRun& r : PreviewBandRuns(lower, upper)) {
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
            for (int k = -1; k < n && m > 1; ++k)
                for (int j = 1; j < m; ++j) {
                    const int pos = gap + static_cast<int>(std::lround(k * interval + j * interval / m));
                    if (pos > 0 && pos < axisLen)
                        out.push_back(pos);
                }
        } else {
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

    void Power(int x, int base, int exponent, bool centred)
    {
        const QFontMetrics tm(L.Tick), em(L.Exponent);
        const QString e = QString::number(exponent);
        const int w = tm.horizontalAdvance(QStringLiteral("10")) + em.horizontalAdvance(e);
        const int left = centred ? x - w / 2 : x - w;
        p.setFont(L.Tick);
        p.drawText(left, base, QStringLiteral("10"));
        p.setFont(L.Exponent);
        p.drawText(left + tm.horizontalAdvance(QStringLiteral("10")), base - tm.ascent() * 4 / 10, e);
        p.setFont(L.Tick);
    }

    void Titles(const QFontMetrics& tm)
    {
        p.setFont(L.Axis);
        const QFontMetrics am(L.Axis);
        const int top = oy + tm.height() * 5 / 4 + (in.MajorLen + 1) * ppi / 72;
        p.drawText(QRect(ox, top, L.Frame.XAxisLen, am.height()), Qt::AlignCenter, in.XTitle);
        p.save();
        p.translate(ox - L.Left, oy - L.Frame.YAxisLen / 2);
        p.rotate(-90);
        p.drawText(QRect(-L.Frame.YAxisLen / 2, 0, L.Frame.YAxisLen, am.height()), Qt::AlignCenter,
            in.YTitle.left(80));
        p.restore();
    }

    QPainter& p;
    const AutoPreviewInputs& in;
    const Layout& L;
    int ppi;
    int ox = 0;
    int oy = 0;
};

} // namespace

int AutoPreviewGraphHeight(const AutoPreviewInputs& in, int PPI, int /*PScale*/, int GWid)
{
    return LayOut(in, PPI, GWid).Height;
}

PreviewDrawnFrame DrawAutoPreview(QPainter& painter, const AutoPreviewInputs& in, int Wid, int Hgt, int GWid,
    int GHgt, int PPI, int /*PScale*/, int XOffset, int YOffset, int ShadingOffset)
{
    PreviewDrawnFrame frame;
    frame.DataVisible = in.DataVisible;
    if (in.Printing) {
        if (!in.PrintBlack)
            painter.fillRect(XOffset, YOffset, GWid, GHgt, in.BGColor);
    } else {
        painter.fillRect(0, 0, Wid, Hgt, in.BGColor);
    }
    const Layout L = LayOut(in, PPI, GWid);
    if (L.Frame.XAxisLen < 1 || L.Frame.YAxisLen < 1)
        return frame;
    painter.setRenderHint(QPainter::Antialiasing, true);
    Drawing d(painter, in, L, PPI, XOffset, YOffset);
    frame.XOrigin = d.XOrigin();
    frame.YOrigin = d.YOrigin();
    frame.XAxisLen = L.Frame.XAxisLen;
    frame.YAxisLen = L.Frame.YAxisLen;
    frame.Strip = 5 * static_cast<int>(std::lround(std::max(in.MajorLen, 5) * PPI / 72.0));
    d.Axes();
    const std::vector<QPoint> data = d.DataPoints();
    if (in.OnScreen)
        frame.DataVisible = in.Axis.GraphType != 3 || !data.empty();
    const bool showData = in.Axis.GraphType != 3 || frame.DataVisible;
    const bool dataFirst
        = (in.DataOnTopVarianceOnly && in.Axis.GraphType != 1) || (!in.Mono && !in.DataOnTop);
    if (dataFirst && showData)
        d.Data(data);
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

PreviewDrawnFrame DisplayAutoPreview(QPainter& painter, int W, int H, const AutoPreviewInputs& in)
{
    const PreviewPlotSize s
        = FitPreviewPlot(W, H, [&in](int ppi, int gwid) { return LayOut(in, ppi, gwid).Height; });
    return DrawAutoPreview(
        painter, in, W, H, s.GWid, s.GHgt, s.PPI, 0, (W - s.GWid) / 2, (H - s.GHgt) / 2, 4);
}

} // namespace qel
