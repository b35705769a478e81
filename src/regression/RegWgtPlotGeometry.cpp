#include "regression/RegWgtPlotGeometry.h"

#include "numeric/AxisLayout.h"
#include "numeric/CVProfiles.h"
#include "numeric/VarFunModels.h"
#include "summaries/PrintJobs.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Rounding to the nearest integer with halves to even.
int RoundEven(double x)
{
    return int(std::nearbyint(x));
}

int Points(int points, int ppi)
{
    return RoundEven(double(points) * ppi / 72);
}

int AxisPen(int lineWid, int ppi)
{
    return std::max(1, lineWid * ppi / 288);
}

double Pow10(int e)
{
    return std::pow(10.0, e);
}

QString DecadeText(int e)
{
    int w = 0, d = 0;
    DecadeLabelFormat(e, w, d);
    return GraphTickText(Pow10(e), w, d);
}

} // namespace

double WgtPlotGeometry::GetMinX() const
{
    const double x = std::max(D.UMin, D.UMax / 1e6);
    const double y = std::max(D.VMin, D.VMax / 1e6);
    if (O.ShowX && !O.ShowY)
        return x;
    if (O.ShowY && !O.ShowX)
        return y;
    return std::min(x, y);
}

double WgtPlotGeometry::GetMaxX() const
{
    if (O.ShowX && !O.ShowY)
        return D.UMax;
    if (O.ShowY && !O.ShowX)
        return D.VMax;
    return std::max(D.UMax, D.VMax);
}

void WgtPlotGeometry::Range(int index, double& lo, double& hi) const
{
    const double min = index == 1 ? D.UMin : D.VMin;
    hi = index == 1 ? D.UMax : D.VMax;
    lo = std::max(min, hi / 1e6);
}

double WgtPlotGeometry::Variance(int index, double U) const
{
    const TQELRegressionParams& R = D.R;
    const double v = index == 1 ? EvalVarianceModel(R.WXPara, R.WXModel, R.WXB1, R.WXB2, R.WXB3, R.WXJ, U)
                                : EvalVarianceModel(R.WYPara, R.WYModel, R.WYB1, R.WYB2, R.WYB3, R.WYJ, U);
    return std::isfinite(v) ? std::max(v, 1e-14) : 1e-14;
}

double WgtPlotGeometry::YValueOf(int index, double V, double U) const
{
    switch (O.GraphType) {
    case 2:
        return std::sqrt(V);
    case 3: {
        const int rep = std::max(1, index == 1 ? D.R.WXRepAdj : D.R.WYRepAdj);
        return std::sqrt(V / rep) * 100 / U;
    }
    default:
        return V;
    }
}

double WgtPlotGeometry::LowestCV(int index, double& at) const
{
    double lo = 0, hi = 0;
    Range(index, lo, hi);
    at = -1;
    return WeightModelMinCV(D.R, index, at, lo, hi);
}

void WgtPlotGeometry::TrimCVDecades()
{
    int& e = XAxis.e;
    int& n = XAxis.n;
    if (n < 2)
        return;
    const double c = O.CVMax;
    double lowest[3] = { 0, 1e12, 1e12 }, at[3] = { 0, -1, -1 }, cvmin[3] = { 0, 1e12, 1e12 };
    const bool shown[3] = { false, O.ShowX, O.ShowY };
    for (int F = 1; F <= 2; ++F) {
        if (!shown[F])
            continue;
        lowest[F] = LowestCV(F, at[F]);
        if (at[F] > 0)
            cvmin[F] = YValueOf(F, Variance(F, at[F]), at[F]);
    }
    if (lowest[1] >= c && lowest[2] >= c)
        return;
    const bool below[3] = { false, lowest[1] < c, lowest[2] < c };
    XMax = Pow10(e + n);
    int i[3] = { 100, 100, 100 };
    for (int F = 1; F <= 2; ++F) {
        if (!shown[F])
            continue;
        double rlo = 0, rhi = 0;
        Range(F, rlo, rhi);
        for (int j = n - 1; j >= 0; --j) {
            const double lo = Pow10(e + j);
            double u = lo * std::pow(10.0, -std::log10(XMax / lo) / 21);
            if (u < rlo)
                u = rlo;
            if (YValueOf(F, Variance(F, u), u) < c)
                i[F] = 100;
            else if (i[F] == 100 || (u <= at[F] && at[F] <= 10 * lo && cvmin[F] < c))
                i[F] = j;
        }
    }
    int k = 100;
    if (O.ShowX && !O.ShowY)
        k = i[1];
    else if (O.ShowY && !O.ShowX)
        k = i[2];
    else if (below[1] && below[2])
        k = std::min(i[1], i[2]);
    else if (below[1])
        k = i[1];
    else if (below[2])
        k = i[2];
    if (k != 100) {
        n -= k;
        e += k;
        XMin = Pow10(e);
    }
}

int WgtPlotGeometry::GetGraphHeight(const GraphTextMeasure& M, int PPI, int GWid)
{
    const int which = O.ShowX && O.ShowY ? 3 : (O.ShowX ? 1 : 2);
    WeightModelsVarianceRange(D.R, which, MinPredVar, D.UMin, D.UMax, D.VMin, D.VMax, MaxPredVar);
    // X axis.
    WgtAxis& X = XAxis;
    XLog = !O.LinearMean;
    XPow10 = false;
    if (!XLog) {
        ScaleLinearAxis(X.m, X.e, X.n, O.ZeroOrigin ? -1 : GetMinX(), GetMaxX(), X.s, X.t, X.k, X.w, X.d);
        XMin = X.m * Pow10(X.e);
        XMax = XMin + Pow10(X.t) * (X.n * X.s);
    } else {
        ScaleLogAxis(X.m, X.e, X.n, GetMinX(), GetMaxX(), X.s, X.t, X.k, X.w, X.d);
        X.m = 1;
        XMin = Pow10(X.e);
        XMax = Pow10(X.e + X.n);
        DecadeLabelFormat(X.e + X.n, X.w, X.d);
        if (O.GraphType == 3)
            TrimCVDecades();
        XPow10 = ((X.e < -5 || X.e + X.n > 5) && X.n > 5) || X.n > 6;
    }
    X.n = std::max(1, X.n);
    // Y axis.
    WgtAxis& Y = YAxis;
    YLog = O.GraphType != 3 && !O.LinearSD;
    YPow10 = false;
    const bool sd = O.GraphType == 2;
    const double lo = sd ? std::sqrt(std::max(0.0, MinPredVar)) : MinPredVar;
    const double hi = sd ? std::sqrt(std::max(0.0, MaxPredVar)) : MaxPredVar;
    if (O.GraphType == 3)
        CVAxisScale(Y.m, Y.e, Y.n, 0, O.CVMax, Y.s, Y.t, Y.k, Y.w, Y.d);
    else if (YLog)
        ScaleLogAxisTrimmed(Y.m, Y.e, Y.n, lo, hi, Y.s, Y.t, Y.k, Y.w, Y.d);
    else
        ScaleAxisFromZero(Y.m, Y.e, Y.n, lo, hi, Y.s, Y.t, Y.k, Y.w, Y.d);
    Y.n = std::max(1, Y.n);
    if (YLog) {
        YMin = Pow10(Y.e);
        YMax = Pow10(Y.e + Y.n);
        YPow10 = Y.e < -4 || Y.e + Y.n > 4;
    } else {
        YMin = 0;
        YMax = Pow10(Y.t) * (Y.n * Y.s);
    }
    // Left margin.
    const QString yTitle = O.GraphType == 1 ? T.VarYLabel : (O.GraphType == 2 ? T.SDYLabel : T.CVYLabel);
    int left = M.TextHeight(GraphFont::Axis, yTitle) + M.TextWidth(GraphFont::Tick, QStringLiteral("5"));
    if (YPow10)
        left += M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
            + std::max(M.TextWidth(GraphFont::TickExponent, QString::number(Y.e)),
                M.TextWidth(GraphFont::TickExponent, QString::number(Y.e + Y.n)));
    else if (YLog)
        left += std::max(M.TextWidth(GraphFont::Tick, DecadeText(Y.e)),
            M.TextWidth(GraphFont::Tick, DecadeText(Y.e + Y.n)));
    else
        left += M.TextWidth(GraphFont::Tick, GraphTickText(YMax, Y.w, Y.d));
    left += Points(T.MajorLen + 3, PPI) + AxisPen(T.LineWid, PPI);
    LeftMargin = left;
    // Right margin: half the last X label.
    int right = 0;
    if (XPow10)
        right = (M.TextWidth(GraphFont::Tick, QStringLiteral("10"))
                    + M.TextWidth(GraphFont::TickExponent, QString::number(X.e + X.n)))
            / 2;
    else
        right = M.TextWidth(GraphFont::Tick, GraphTickText(XMax, X.w, X.d)) / 2;
    // Width.
    PlotWid = GWid - (left + right);
    if (X.m > 0 || XLog) {
        XGap = PlotWid / 20;
        XLinWid = (PlotWid - XGap) / X.n * X.n;
        PlotWid = XGap + XLinWid;
    } else {
        XGap = 0;
        PlotWid = PlotWid / X.n * X.n;
        XLinWid = PlotWid;
    }
    // Height.
    PlotHgt = T.Aspect * PlotWid / 100;
    if (YLog) {
        YGap = PlotHgt / 20;
        YLinHgt = (PlotHgt - YGap) / Y.n * Y.n;
        PlotHgt = YGap + YLinHgt;
    } else {
        YGap = 0;
        PlotHgt = PlotHgt / Y.n * Y.n;
        YLinHgt = PlotHgt;
    }
    LineSpace = M.TextHeight(GraphFont::Label, QStringLiteral("X")) * 5 / 4;
    LabelMargin = M.TextWidth(GraphFont::Label, QStringLiteral("X")) * 5 / 4;
    TitleHeight = M.TextHeight(GraphFont::Title, O.TitleText);
    PlotLeft = LeftMargin;
    PlotBottom = PlotHgt + LineSpace + (O.Title ? TitleHeight * 3 / 2 : 0);
    return PlotHgt + LineSpace + (O.Title ? TitleHeight * 3 / 2 : 0) + AxisPen(T.LineWid, PPI)
        + Points(T.MajorLen + 1, PPI) + M.TextHeight(GraphFont::Tick, QStringLiteral("1")) * 5 / 4
        + M.TextHeight(GraphFont::Axis, QStringLiteral("A")) * 13 / 10;
}

void WgtPlotGeometry::LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset)
{
    GetGraphHeight(M, PPI, GWid);
    PlotLeft = XOffset + LeftMargin;
    PlotBottom = YOffset + PlotHgt + LineSpace + (O.Title ? TitleHeight * 3 / 2 : 0);
    ComputeScales();
}

void WgtPlotGeometry::ComputeScales()
{
    if (XLog)
        XScale = XLinWid / std::log10(XMax / XMin);
    else
        XScale = (XGap > 0 ? XLinWid : PlotWid) / (XMax - XMin);
    if (YLog) {
        YScale = YLinHgt / std::log10(YMax / YMin);
        YBottom = std::pow(10.0, std::log10(YMax / YMin) * (-double(YGap) / YLinHgt)) * YMin;
    } else {
        YScale = PlotHgt / YMax;
        YBottom = YMin;
    }
}

double WgtPlotGeometry::XOffsetOf(double U) const
{
    return XLog ? XGap + std::log10(U / XMin) * XScale : XGap + (U - XMin) * XScale;
}

double WgtPlotGeometry::XValueAt(double px) const
{
    return XLog ? std::pow(10.0, (px - XGap) / XScale) * XMin : (px - XGap) / XScale + XMin;
}

double WgtPlotGeometry::YOffsetOf(double Y) const
{
    return YLog ? YGap + std::log10(Y / YMin) * YScale : Y * YScale;
}

double WgtPlotGeometry::YValueAt(double py) const
{
    return YLog ? std::pow(10.0, (py - YGap) / YScale) * YMin : py / YScale;
}

void WgtPlotGeometry::GetVFParams(int index)
{
    WgtPlotCurve& c = Curve;
    c = WgtPlotCurve {};
    double lo = 0, hi = 0;
    Range(index, lo, hi);
    int n = 301;
    if (!XLog) {
        if (lo >= XMax || hi <= XMin)
            return;
        c.CurveX0 = std::max(lo, XMin);
    } else {
        if (lo >= XMax)
            return;
        const double xb = std::pow(10.0, std::log10(XMax / XMin) * (-double(XGap) / XLinWid)) * XMin;
        if (xb > hi)
            return;
        c.CurveX0 = std::max(lo, xb);
    }
    c.CurveX1 = std::min(hi, XMax);
    n = XLog ? RoundEven(std::log10(c.CurveX1 / c.CurveX0) * 300 * XScale / PlotWid) + 1
             : RoundEven((c.CurveX1 - c.CurveX0) * 300 / (XMax - XMin)) + 1;
    if (n < 2)
        return;
    c.NPts = n;
    SampleCurve(index);
}

void WgtPlotGeometry::EvalCurvePoint(int index, double px, int k)
{
    WgtPlotCurve& c = Curve;
    const double U = std::clamp(XValueAt(px), c.CurveX0, c.CurveX1);
    const double V = Variance(index, U);
    c.CurveU[size_t(k)] = U;
    c.CurveVar[size_t(k)] = V;
    c.CurvePX[size_t(k)] = px;
    c.CurvePY[size_t(k)] = YOffsetOf(YValueOf(index, V, U));
}

void WgtPlotGeometry::SampleCurve(int index)
{
    WgtPlotCurve& c = Curve;
    const int n = c.NPts;
    const auto grow = [&](int k) {
        for (auto* a : { &c.CurveU, &c.CurveVar, &c.CurvePX, &c.CurvePY })
            if (int(a->size()) <= k)
                a->resize(size_t(k) + 1, 0.0);
    };
    const double p0 = XOffsetOf(c.CurveX0), p1 = XOffsetOf(c.CurveX1);
    const double step = (p1 - p0) / (n - 1);
    grow(n + 1);
    EvalCurvePoint(index, p0, 1);
    double prevX = p0, prevY = c.CurvePY[1];
    int s = 0;
    const double H = PlotHgt;
    for (int i = 2; i <= n; ++i) {
        const int k = i + s;
        grow(k + 1);
        EvalCurvePoint(index, i == n ? p1 : p0 + (i - 1) * step, k);
        const double px = c.CurvePX[size_t(k)], py = c.CurvePY[size_t(k)];
        const auto insert = [&](double edge, double edgeValue) {
            for (auto* a : { &c.CurveU, &c.CurveVar, &c.CurvePX, &c.CurvePY })
                (*a)[size_t(k) + 1] = (*a)[size_t(k)];
            const double x = px + (edge - py) * (prevX - px) / (prevY - py);
            const double U = XValueAt(x);
            double V = edgeValue;
            if (O.GraphType == 2)
                V = edgeValue * edgeValue;
            else if (O.GraphType == 3)
                V = std::pow(edgeValue * U / 100, 2);
            c.CurvePX[size_t(k)] = x;
            c.CurvePY[size_t(k)] = edge;
            c.CurveU[size_t(k)] = U;
            c.CurveVar[size_t(k)] = V;
            ++s;
        };
        if ((prevY < H && py > H) || (prevY > H && py < H))
            insert(H, YMax);
        else if ((prevY < 0 && py > 0) || (prevY > 0 && py < 0))
            insert(0, YBottom);
        prevX = c.CurvePX[size_t(i + s)];
        prevY = c.CurvePY[size_t(i + s)];
    }
    c.NPts = n + s;
}

std::vector<std::vector<QPoint>> WgtPlotGeometry::VisibleRuns() const
{
    std::vector<std::vector<QPoint>> runs;
    bool open = false;
    for (int k = 1; k <= Curve.NPts; ++k) {
        const double px = Curve.CurvePX[size_t(k)], py = Curve.CurvePY[size_t(k)];
        if (py < 0 || py > PlotHgt) {
            open = false;
            continue;
        }
        if (!open)
            runs.emplace_back();
        open = true;
        runs.back().push_back(QPoint(PlotLeft + RoundEven(px), PlotBottom - RoundEven(py)));
    }
    return runs;
}

bool WgtPlotGeometry::PlaceFunctionLabel(int index, int W, int H, double& x, double& y) const
{
    const bool cv = O.GraphType == 3;
    if (cv) {
        double at = -1;
        const double c = index == 1 ? O.XConstCV : O.YConstCV;
        if (O.CVMax <= LowestCV(index, at) || (c > 0 && std::fabs(100 * c - O.CVMax) < 1e-12))
            return false;
    }
    double dx = W / 4.0;
    const double dy = H / 8.0;
    int L = 0;
    for (int k = Curve.NPts; k >= 1 && L == 0; --k)
        if (Curve.CurvePX[size_t(k)] <= PlotWid && Curve.CurvePY[size_t(k)] <= PlotHgt)
            L = k;
    if (L < 2) {
        if (cv)
            return false;
        x = y = 0;
        return true;
    }
    const double px = Curve.CurvePX[size_t(L)], py = Curve.CurvePY[size_t(L)];
    const double qx = Curve.CurvePX[size_t(L - 1)], qy = Curve.CurvePY[size_t(L - 1)];
    double lx = 0, ly = 0;
    if (px == qx) {
        lx = px - W / 2.0;
        ly = qy < py ? py + dy : py - dy - H;
    } else if (py == qy) {
        lx = px + dx;
        ly = py - H / 2.0;
    } else {
        const double m = (py - qy) / (px - qx);
        const double r = double(H) / W;
        if (std::fabs(m) <= 0.75)
            dx = (0.75 - 0.333 * std::fabs(m)) * W;
        if (m > 0) {
            if (m < r) {
                lx = px + dx;
                ly = py - H / 2.0 + (W / 2.0 + dx) * m;
            } else if (m > r) {
                lx = px - W / 2.0 + (H / 2.0 + dy) / m;
                ly = py + dy;
            } else {
                lx = px + dx;
                ly = py + dy;
            }
        } else if (r > std::fabs(m)) {
            lx = px + dx;
            ly = py - H / 2.0 + (W / 2.0 + dx) * m;
        } else if (r < std::fabs(m)) {
            lx = px - W / 2.0 - (H / 2.0 + dy) / m;
            ly = py - dy - H;
        } else {
            lx = px + dx;
            ly = py - dy - H;
        }
    }
    x = std::max(0.0, XValueAt(lx));
    y = ly > 0 ? YValueAt(ly) : 0;
    if (!std::isfinite(x))
        x = 0;
    return true;
}

QString WgtPlotGeometry::XLabelText(int j) const
{
    const WgtAxis& X = XAxis;
    if (XLog)
        return DecadeText(X.e + j);
    const double v = XGap > 0 ? X.m * Pow10(X.e) + Pow10(X.t) * (j * X.s) : Pow10(X.t) * (j * X.s);
    return GraphTickText(v, X.w, X.d);
}

QString WgtPlotGeometry::YLabelText(int j) const
{
    const WgtAxis& Y = YAxis;
    if (YLog)
        return DecadeText(Y.e + j);
    return GraphTickText(Pow10(Y.t) * (j * Y.s), Y.w, Y.d);
}

int CVMaxUp(int c, double f)
{
    const int* list = WgtPlotCVList;
    const int i = int(std::find(list, list + 18, c) - list);
    const int t = std::min(100, c + RoundEven(f * (100 - c)));
    if (c == 80 || t >= 90 || i >= 16)
        return 100;
    if (t < list[i + 1])
        return list[i + 1];
    for (int k = i + 2; k <= 17; ++k)
        if (t <= list[k])
            return t >= (list[k] + list[k - 1]) / 2 ? list[k] : list[k - 1];
    return 100;
}

int CVMaxDown(int c, double f)
{
    const int* list = WgtPlotCVList;
    const int i = int(std::find(list, list + 18, c) - list);
    const int t = std::max(1, c - RoundEven(f * c));
    if (c == 2 || i <= 1)
        return 1;
    if (t >= list[i - 1])
        return list[i - 1];
    for (int k = i - 2; k >= 0; --k)
        if (t >= list[k])
            return t > (list[k] + list[k + 1]) / 2 ? list[k + 1] : list[k];
    return 1;
}

QString WgtPlotIDLine(const QString& fileName, const QString& stamp)
{
    return QStringLiteral("File: ") + PrintHeaderFileName(fileName)
        + QStringLiteral("; Regression weighting function plot printed at ") + stamp + QLatin1Char('.');
}

} // namespace qel
