/*
 * Paints the quick plot, alone or as the base and inset panels, onto a QPainter that may belong to
 * an image or a printer. DrawQP builds a short-lived Painter over the caller's geometry and paint
 * state, and its Draw runs the steps in a fixed order: background, layout, titles and axes,
 * reference lines, band, curve, data symbols and label. The layout has to come before the steps
 * that read pixel positions, and steps that change pen or brush are followed by a reset to common
 * colours. While drawing, the code also records in the paint state what turned out to be visible,
 * such as the label rectangle and the in-range flags. The free functions for curve, symbols and
 * lines work from the same geometry, and several rely on the pen their caller has set.
 */
#include "quickplot/gui/QuickPlotPainter.h"

#include "graph/GraphPrimitives.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/SymbolGeometry.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Rounds a coordinate to a pixel. Converting an out-of-range double to int is undefined in C++, so
// infinities and NaN become 0 and the rest is held within ten million either way: 2.5e9 gives
// 10000000.
int Px(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(Round(std::clamp(v, -1e7, 1e7)));
}

// Draws with the pen and brush already set on the painter.
void DrawShape(QPainter& p, const SymbolShape& s)
{
    if (s.Kind == SymbolKind::Polygon) {
        if (!s.Points.empty())
            p.drawPolygon(s.Points.data(), static_cast<int>(s.Points.size()));
        return;
    }
    // Right and Bottom lie one past the shape, while a QRect built from two points includes both
    // corners. Left 10 and Right 20 thus give columns 10 to 19, a width of 10.
    const QRect box(QPoint(s.Left, s.Top), QPoint(s.Right - 1, s.Bottom - 1));
    if (s.Kind == SymbolKind::Ellipse)
        p.drawEllipse(box);
    else
        p.drawRect(box);
}

// True when i is a multiple of spacing, for negative i too: with spacing 4, -8 passes, while -6
// leaves -2, then 2, and fails. A spacing of zero or less gives false, which avoids dividing by
// zero and leaves the band without hatch lines.
bool Divides(int i, int spacing)
{
    return spacing > 0 && ((i % spacing) + spacing) % spacing == 0;
}

// Holds references to the canvas, geometry and paint state, so these must outlive it and changes
// reach the caller. L and t alias the geometry's own layout and template, so what LayoutAt changes
// there is seen here at once.
class Painter {
public:
    Painter(QPainter& canvas, QuickPlotGeometry& geometry, QuickPlotPaintState& state, int wid, int hgt,
        int ppi, int pscale)
        : p(canvas)
        , g(geometry)
        , st(state)
        , L(geometry.L)
        , t(geometry.T)
        , m(canvas.device(), ppi, pscale, geometry.Printing)
        , Wid(wid)
        , Hgt(hgt)
        , PPI(ppi)
    {
    }

    void Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset);

private:
    // The common starting state between drawing steps. It uses axisPen, so Draw has to set that
    // width before the first call.
    void ResetPlotColours()
    {
        p.setBrush(ToQColor(t.BGColor));
        p.setPen(QPen(ToQColor(t.GraphColor), axisPen));
        p.setBackgroundMode(Qt::TransparentMode);
    }
    // The paint state's function colour applies when the template's flag asks for it and the plot
    // is not monochrome; otherwise the graph colour is used.
    QColor FunctionColour(bool flag) const { return ToQColor(flag && !t.Mono ? st.VFColor : t.GraphColor); }
    void Title(int XOffset, int YOffset, int GWid);
    void Axes();
    void XTicks();
    void MinorXTicks();
    void YTicks();
    void MinorYTicks();
    void YTitle(int XOffset);
    void Band(int ShadingOffset);
    void GraphLabel(const QString& text);
    void ExponentLabel(int left, int top, const QString& exponent);
    int ExponentRaise() const;

    QPainter& p;
    QuickPlotGeometry& g;
    QuickPlotPaintState& st;
    QuickPlotLayout& L;
    const TGraphTemplate& t;
    QtGraphMeasure m;
    int Wid, Hgt, PPI;
    int axisPen = 1, majorPx = 0, minorPx = 0, h1 = 0;
};

// Offset from the top of the "10" to the top of its exponent, placing the exponent's bottom 60 %
// of the way down the digits below the leading. Heights of 20 and 12 with a leading of 4 give 9 +
// 4 - 12 = 1. A tall exponent font can make it negative, which moves the exponent above the top.
int Painter::ExponentRaise() const
{
    const int h = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    const int gLead = m.InternalLeading(GraphFont::Tick);
    const int h3 = m.TextHeight(GraphFont::TickExponent, QStringLiteral("1"));
    return (h - gLead) * 6 / 10 + gLead - h3;
}

// Draws 10 with a raised exponent, left and top being the corner of the "10". drawText takes a
// baseline, hence the added ascents. The tick font is put back at the end because the tick loops
// select it just once.
void Painter::ExponentLabel(int left, int top, const QString& exponent)
{
    const QFontMetrics tick(m.Font(GraphFont::Tick), p.device());
    const QFontMetrics exp(m.Font(GraphFont::TickExponent), p.device());
    p.setFont(m.Font(GraphFont::Tick));
    p.drawText(QPoint(left, top + tick.ascent()), QStringLiteral("10"));
    p.setFont(m.Font(GraphFont::TickExponent));
    p.drawText(
        QPoint(left + tick.horizontalAdvance(QStringLiteral("10")), top + ExponentRaise() + exp.ascent()),
        exponent);
    p.setFont(m.Font(GraphFont::Tick));
}

void Painter::Title(int XOffset, int YOffset, int GWid)
{
    if (!g.TitleShown())
        return;
    p.setFont(m.Font(GraphFont::Title));
    p.setPen(ToQColor(t.Mono ? t.GraphColor : t.TitleColor));
    const int h = m.TextHeight(GraphFont::Title, g.S.QPTitle);
    // The title is centred in a row one and a half text heights high, and cut to 81 characters.
    p.drawText(QRect(XOffset, YOffset, GWid, 15 * h / 10),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, g.S.QPTitle.left(81));
    ResetPlotColours();
}

void Painter::Axes()
{
    // One polyline with a mitred join gives a square corner at the origin. This pen stays in force
    // for the tick methods that follow, since they set none of their own.
    p.setPen(QPen(ToQColor(t.GraphColor), axisPen, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const QPoint pts[3]
        = { { L.PlotX0, L.PlotY0 - L.PlotHgt }, { L.PlotX0, L.PlotY0 }, { L.PlotX0 + L.PlotWid, L.PlotY0 } };
    p.drawPolyline(pts, 3);
}

// Draws major ticks and their labels in one of two layouts. An axis that starts at 0 without a gap
// spreads its ticks over the plot width and leaves out tick 0 at the corner; otherwise the ticks
// start after XGap, include tick 0 and span XAxisLen.
void Painter::XTicks()
{
    const AxisDescription& a = L.XAxis;
    const int n = std::max(1, a.NumTicks);
    // Points become pixels at 72 to the inch, multiplying first to keep precision: MajorLen 5 at
    // 144 PPI puts the labels 12 pixels below the axis.
    const int labelTop = L.PlotY0 + (t.MajorLen + 1) * PPI / 72;
    const QFontMetrics full(m.Font(GraphFont::Tick), p.device());
    p.setFont(m.Font(GraphFont::Tick));
    const QFontMetrics fm(m.Font(GraphFont::Tick), p.device());
    const bool fromOrigin = a.MinValue == 0 && L.XGap == 0;
    const int step = (fromOrigin ? L.PlotWid : L.XAxisLen) / n;
    for (int i = fromOrigin ? 1 : 0; i <= n; ++i) {
        const int x = L.PlotX0 + (fromOrigin ? 0 : L.XGap) + i * step;
        p.drawLine(x, L.PlotY0, x, L.PlotY0 + majorPx);
        const QString text = g.XLabelText(i);
        if (L.XLog && L.XExpForm) {
            // The inset plot's panels centre the pair with the exponent measured at full size.
            const GraphFont exponentFont = g.Panel > 0 ? GraphFont::Tick : GraphFont::TickExponent;
            const int w = fm.horizontalAdvance(QStringLiteral("10")) + m.TextWidth(exponentFont, text);
            ExponentLabel(x - w / 2, labelTop, text);
        } else {
            p.drawText(QPoint(x - fm.horizontalAdvance(text) / 2, labelTop + fm.ascent()), text);
        }
    }
}

void Painter::MinorXTicks()
{
    if (!g.MinorXFlag())
        return;
    const AxisDescription& a = L.XAxis;
    const int n = std::max(1, a.NumTicks);
    // Drops ticks that fall outside the plot or on the Y axis itself, so the loops below may
    // safely run past the ends.
    const auto tick = [&](int x) {
        if (x > L.PlotX0 && x <= L.PlotX0 + L.PlotWid)
            p.drawLine(x, L.PlotY0, x, L.PlotY0 + minorPx);
    };
    if (L.XLog) {
        const double decade = static_cast<double>(L.XAxisLen / n);
        // Starting one decade early fills the gap left of the first major tick. With 100 pixels to
        // a decade and no gap, the value 2 lands at 30 in decade 0 and at -70 in decade -1, where
        // the range test drops it.
        for (int d = -1; d < n; ++d)
            for (int j = 2; j <= 9; ++j)
                tick(L.PlotX0 + L.XGap + Px((d + std::log10(static_cast<double>(j))) * decade));
        return;
    }
    // MinorTicks counts the intervals in a major step, so one tick fewer is drawn: 5 intervals
    // over 100 pixels give ticks at 20, 40, 60 and 80. Below 2 there is nothing to divide.
    const int k = a.MinorTicks;
    if (k < 2)
        return;
    // For a gap of zero or more this is the same choice of span and start as in XTicks. The two
    // must stay in step, or the minor ticks drift away from the major ones.
    const int major = (L.XGap > 0 || a.MinValue != 0 ? L.XAxisLen : L.PlotWid) / n;
    const double minor = static_cast<double>(major) / k;
    const int start = L.PlotX0 + (L.XGap > 0 || a.MinValue != 0 ? L.XGap : 0);
    for (int i = (L.XGap > 0 ? -1 : 0); i < n; ++i)
        for (int j = 1; j < k; ++j)
            tick(start + i * major + Px(j * minor));
}

// A linear axis runs over the full plot height and skips tick 0 at the corner; a log axis starts
// YGap above the X axis and includes it. Labels end at a common right edge, so their left starts
// vary with their width.
void Painter::YTicks()
{
    const AxisDescription& a = L.YAxis;
    const int n = std::max(1, a.NumTicks);
    const int edge = L.PlotX0 - (t.MajorLen + 3) * PPI / 72;
    p.setFont(m.Font(GraphFont::Tick));
    const QFontMetrics fm(m.Font(GraphFont::Tick), p.device());
    const int h = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    const int h3 = m.TextHeight(GraphFont::TickExponent, QStringLiteral("1"));
    for (int i = L.YLog ? 0 : 1; i <= n; ++i) {
        const int y = L.YLog ? L.PlotY0 - L.YGap - i * (L.YAxisLen / n) : L.PlotY0 - i * (L.PlotHgt / n);
        p.drawLine(L.PlotX0, y, L.PlotX0 - majorPx, y);
        const QString text = g.YLabelText(i);
        if (L.YLog && L.YExpForm) {
            const int w
                = fm.horizontalAdvance(QStringLiteral("10")) + m.TextWidth(GraphFont::TickExponent, text);
            ExponentLabel(edge - w, y + h3 / 8 - h / 2, text);
        } else {
            p.drawText(QPoint(edge - fm.horizontalAdvance(text), y - h / 2 + fm.ascent()), text);
        }
    }
}

void Painter::MinorYTicks()
{
    if (!g.MinorYFlag())
        return;
    const AxisDescription& a = L.YAxis;
    const int n = std::max(1, a.NumTicks);
    // Canvas Y grows downwards, so the upper end of the axis is the smaller number. The X axis row
    // itself is excluded.
    const auto tick = [&](int y) {
        if (y < L.PlotY0 && y >= L.PlotY0 - L.PlotHgt)
            p.drawLine(L.PlotX0, y, L.PlotX0 - minorPx, y);
    };
    if (L.YLog) {
        const double decade = static_cast<double>(L.YAxisLen / n);
        for (int d = -1; d < n; ++d)
            for (int j = 2; j <= 9; ++j)
                tick(L.PlotY0 - L.YGap - Px((d + std::log10(static_cast<double>(j))) * decade));
        return;
    }
    const int k = a.MinorTicks;
    if (k < 2)
        return;
    // The integer division comes first because YTicks spaces its major ticks by the same truncated
    // step.
    const double minor = static_cast<double>(L.PlotHgt / n) / k;
    for (int i = 0; i < n; ++i)
        for (int j = 1; j < k; ++j)
            tick(L.PlotY0 - i * (L.PlotHgt / n) - Px(j * minor));
}

void Painter::YTitle(int XOffset)
{
    const QString label = g.YTitle().left(81);
    if (label.isEmpty())
        return;
    QFont font = m.Font(GraphFont::Axis);
    // Shrinks the title slightly off the printer, for example from 20 to 19 pixels. Qt reports a
    // pixel size of -1 for a font set in points, and such a font is left alone.
    if (!g.Printing && font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() * 97 / 100));
    const QFontMetrics fm(font, p.device());
    const int w = fm.horizontalAdvance(label);
    p.save();
    // The strip is two text heights wide and as tall as the plot, so a title longer than the axis
    // is cut at both ends. The surrounding save and restore keep the clip, font, pen and rotation
    // from leaking into later steps.
    p.setClipRect(QRect(QPoint(XOffset, L.PlotY0 - L.PlotHgt), QPoint(XOffset + 2 * fm.height(), L.PlotY0)));
    p.setFont(font);
    p.setPen(ToQColor(t.GraphColor));
    // After the quarter turn the text runs upwards from this point. A 100 pixel title on a 300
    // pixel axis starts 100 above the bottom and ends 100 below the top.
    p.translate(XOffset, L.PlotY0 - (L.PlotHgt - w) / 2);
    p.rotate(-90);
    p.drawText(QPoint(0, fm.ascent()), label);
    p.restore();
}

// Hatches the area between the curve's lower and upper confidence limits. Curve points are
// gathered into runs where the limits differ in height, and each finished run of two or more
// points becomes a clip polygon with diagonal lines drawn through it. Draw also calls this when no
// band is wanted, to learn on the screen whether one could be shown.
void Painter::Band(int ShadingOffset)
{
    // Turns a limit into a height above the X axis, held within the plot. On a log axis, values at
    // or below YBottom are raised to it before the conversion, which keeps zero out of the
    // logarithm.
    const auto offset = [&](double v, double u) {
        double q = g.PlottedValue(u, v);
        if (L.YLog) {
            if (q <= L.YBottom)
                q = L.YBottom;
            return std::clamp(g.YOffsetOf(q), 0.0, static_cast<double>(L.PlotHgt));
        }
        return std::clamp(q * L.YScale, 0.0, static_cast<double>(L.PlotHgt));
    };
    struct Pt {
        double x, lo, hi;
    };
    std::vector<Pt> run;
    const int style = g.CIStyle();
    const auto close = [&]() -> bool {
        if (run.size() >= 2) {
            // On the screen, a usable run of a type 3 plot proves that a band is available, even
            // if the settings hide it. When hidden, false ends the search, as further runs could
            // add nothing.
            if (g.OnScreen && g.BaseType == 3) {
                st.CIAvailable = true;
                if (!g.S.QPCVCI || t.VFWid == 0)
                    return false;
            }
            QPolygon poly;
            // The outline goes along the lower limits from left to right and back along the upper
            // ones, which closes it without crossing itself.
            for (const Pt& q : run)
                poly << g.CanvasPoint(q.x, q.lo);
            for (auto it = run.rbegin(); it != run.rend(); ++it)
                poly << g.CanvasPoint(it->x, it->hi);
            QPainterPath clip;
            clip.addPolygon(poly);
            p.save();
            p.setClipPath(clip);
            QPen pen = p.pen();
            pen.setWidth(1);
            p.setPen(pen);
            const int x0 = L.PlotX0, x1 = L.PlotX0 + L.PlotWid;
            if (style == 0) {
                // Lines rise to the right, dropping PlotWid rows in Y across the plot. The range
                // therefore extends PlotWid below the axis so that the bottom right corner is
                // covered: with PlotY0 200 and PlotWid 100, the line from row 300 reaches row 200
                // at the right edge.
                for (int i = L.PlotY0 - L.PlotHgt; i <= L.PlotY0 + L.PlotWid; ++i)
                    if (Divides(i, ShadingOffset))
                        p.drawLine(x0, i, x1, i - L.PlotWid);
            } else {
                // The mirrored case: lines fall to the right, so the range starts PlotWid above
                // the plot's top and may begin at negative rows.
                for (int i = L.PlotY0 - L.PlotHgt - L.PlotWid; i <= L.PlotY0; ++i)
                    if (Divides(i, ShadingOffset))
                        p.drawLine(x0, i, x1, i + L.PlotWid);
            }
            p.restore();
        }
        run.clear();
        return true;
    };
    for (int j = 0; j < L.NCurvePts; ++j) {
        const double u = L.CurveU[j], V = L.CurveV[j], ci = L.CurveCI[j];
        const double lo = offset(std::max(0.0, V - ci), u);
        const double hi = offset(std::max(0.0, V + ci), u);
        // Equal heights mean a zero-width interval or two limits clamped to the same edge: in a
        // plot 300 high, offsets of 320 and 350 both become 300. Ending the run there keeps
        // separate visible parts from being joined.
        if (lo != hi) {
            run.push_back({ L.CurveX[j], lo, hi });
        } else if (!close()) {
            break;
        }
    }
    // Finishes a run that reaches the last curve point. After an early break it repeats the
    // availability test and draws nothing.
    close();
    p.setClipRect(QRect(0, 0, Wid, Hgt));
}

void Painter::GraphLabel(const QString& text)
{
    // The inset is painted over the base panel, so it must not clear the state of the label
    // already drawn there.
    if (g.Panel != 2)
        st.LabelShown = false;
    if (g.Panel > 0 && !g.LabelFlag())
        return;
    p.setFont(m.Font(GraphFont::Label));
    p.setPen(ToQColor(t.Mono ? t.GraphColor : t.LabelColor));
    const QuickPlotLabelPlace place
        = g.PlaceGraphLabel(m.TextWidth(GraphFont::Label, text), m.TextHeight(GraphFont::Label, text));
    if (g.Panel == 1 && g.OnScreen) {
        st.BaseLabelX = L.LabelX;
        st.BaseLabelY = L.LabelY;
        st.BaseLabelXMin = L.LabelXMin;
        st.BaseLabelXMax = L.LabelXMax;
        st.BaseLabelYMin = L.LabelYMin;
        st.BaseLabelYMax = L.LabelYMax;
    }
    if (text.isEmpty() || !g.LabelFlag())
        return;
    // Widens the box by a tenth of the average character width, so that rounding does not crowd
    // the last letter: 200 pixels for 20 characters adds 1.
    const int extra = Px(place.W / (10.0 * std::max<qsizetype>(1, text.size())));
    const QRect r(QPoint(L.PlotX0 + place.LX, L.PlotY0 - place.LY - place.H),
        QPoint(L.PlotX0 + place.LX + place.W + extra, L.PlotY0 - place.LY));
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text.left(40));
    // Records the rectangle for the screen's label; exports and the inset leave the recorded one
    // in place.
    if (g.OnScreen && g.Panel != 2) {
        st.LabelShown = true;
        st.LabelRect = r;
    }
}

// Runs one complete drawing. Later steps paint over earlier ones, so their order decides what
// covers what, and the label comes last to stay on top.
void Painter::Draw(int GWid, int GHgt, int XOffset, int YOffset, int ShadingOffset)
{
    // The template may swap point and comma: "C" asks for a comma, "P" for a point, and other
    // values keep the current separator. The scoped object lives until Draw returns and is created
    // before the label and tick texts are made.
    QChar separator = DecimalSeparator();
    if (separator == QLatin1Char('.') && t.DecSep == QLatin1String("C"))
        separator = QLatin1Char(',');
    else if (separator == QLatin1Char(',') && t.DecSep == QLatin1String("P"))
        separator = QLatin1Char('.');
    const ScopedDecimalSeparator scoped(separator);
    st.DecimalChar = separator;

    const QString label = MakeQuickPlotLabel(g.RawLabel(), g.D.SumR);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    axisPen = g.LineWidth(t.LineWid, PPI);
    ResetPlotColours();
    if (g.Panel == 2) {
        // The inset panel is painted over the base panel.
    } else if (g.Printing) {
        // A printed page is filled just within the graph's rectangle, and not at all with
        // PrintBlack set; other canvases are filled completely.
        if (!st.PrintBlack)
            p.fillRect(QRect(XOffset, YOffset, GWid, GHgt), ToQColor(t.BGColor));
    } else {
        p.fillRect(QRect(0, 0, Wid, Hgt), ToQColor(t.BGColor));
    }
    // Must precede the drawing steps, which take their pixel positions from L.
    g.LayoutAt(m, PPI, GWid, XOffset, YOffset);
    majorPx = g.PointLength(t.MajorLen, PPI);
    minorPx = g.PointLength(t.MinorLen, PPI);
    if (g.Panel == 0)
        st.GestureBand = 5 * PointsToPixels(std::max(t.MajorLen, 5), PPI);
    h1 = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));

    Title(XOffset, YOffset, GWid);
    Axes();
    XTicks();
    MinorXTicks();
    YTicks();
    MinorYTicks();
    // One and a quarter tick text heights below the top of the tick labels. With h1 16, MajorLen 5
    // and 144 PPI that is 20 + 12 = 32 pixels under the axis.
    const int xTitleTop = L.PlotY0 + 5 * h1 / 4 + (t.MajorLen + 1) * PPI / 72;
    if (!g.S.QPDataXLabel.isEmpty())
        DrawMarkupLabel(p, m.Font(GraphFont::Axis), ToQColor(t.GraphColor), g.S.QPDataXLabel, L.PlotX0,
            L.PlotWid, xTitleTop);
    p.setClipRect(QRect(0, 0, Wid, Hgt));
    YTitle(XOffset);

    const bool screen = g.OnScreen;
    const bool panel = g.Panel > 0;
    const int shownType = panel ? g.BaseType : st.GraphType;
    // References let the code below serve both cases while the inset keeps flags of its own.
    bool& dataInRange = g.Panel == 2 ? st.InsetDataInRange : st.DataInRange;
    bool& curveInRange = g.Panel == 2 ? st.InsetCurveInRange : st.CurveInRange;
    bool& ciAvailable = g.Panel == 2 ? st.InsetCIAvailable : st.CIAvailable;
    // Types 1 and 2 count as in range outright. Otherwise the flags start false and are raised
    // below once a visible point is found. Exports and printing leave them as they were.
    if (screen) {
        if (shownType == 1 || shownType == 2) {
            dataInRange = curveInRange = true;
            ciAvailable = CIAvailForModel(g.D.VF, g.D.VF.SelModel);
        } else {
            dataInRange = curveInRange = ciAvailable = false;
        }
    }
    ResetPlotColours();
    if (g.BaseType == 3 && (g.S.QPRefLine || g.S.QPRangeLines)) {
        // Despite its name, UnusedInt1 selects the line style: 0 dashed, 1 dotted, 2 solid. Other
        // values draw no lines.
        if (t.UnusedInt1 == 0)
            DashedRefLines(p, g);
        else if (t.UnusedInt1 == 1)
            DottedRefLines(p, g, PPI);
        else if (t.UnusedInt1 == 2)
            SolidRefLines(p, g);
        ResetPlotColours();
    }
    if (g.BaseType == 3 && g.S.QPRefLinePos < L.YMax && g.S.QPRefMarks) {
        for (const double ref : { g.S.QPRef1, g.S.QPRef2 }) {
            if (!(L.XEdge < ref && ref <= L.XMax))
                continue;
            // The arrow points down, with its tip at the reference line's height. For c = 34
            // pixels the shaft reaches 2 to either side, the head is 22 high and its half width is
            // 7. The minimum of 1 keeps a small arrow's shaft from vanishing.
            const int c = PPI * g.S.QPRefMarkSize / 72;
            const int x0 = L.PlotX0 + Px(g.XOffsetOf(ref));
            const int y0 = L.PlotY0 - Px(g.S.QPRefLinePos * L.YScale);
            const int w = std::max(1, c / 17), head = 67 * c / 100, half = 2 * c / 9;
            const QPoint arrow[7] = { { x0, y0 }, { x0 - half, y0 - head }, { x0 - w, y0 - head },
                { x0 - w, y0 - c }, { x0 + w, y0 - c }, { x0 + w, y0 - head }, { x0 + half, y0 - head } };
            p.setPen(Qt::NoPen);
            p.setBrush(ToQColor(t.GraphColor));
            p.drawPolygon(arrow, 7);
            ResetPlotColours();
        }
    }
    if (screen && shownType == 3) {
        // One point inside the axes is enough, so the search stops at the first. The sets are
        // numbered from 1.
        for (int i = 1; i <= g.D.NSets; ++i) {
            const double u = g.D.SetMeans[i];
            double q = 0;
            if (u > 0 && L.XEdge <= u && u <= L.XMax && g.DataValue(u, g.D.SetVars[i], q) && q <= L.YMax) {
                dataInRange = true;
                break;
            }
        }
    }
    const int order = panel ? g.Panel : 1;
    // For a single plot off the screen, dataInRange still holds whatever the paint state had
    // before this call.
    const bool dataWanted = g.DataFlag() && (panel || dataInRange);
    // Symbols go under the curve just for coloured plots without DataOnTop; in monochrome they are
    // drawn after it.
    const bool dataUnder = !t.Mono && !t.DataOnTop && dataWanted;
    if (dataUnder)
        PlotData(p, g, st, PPI, order);
    ResetPlotColours();
    g.GetVFParams(order);
    if (screen && shownType == 3)
        for (int i = 0; i < L.NCurvePts; ++i)
            if (L.CurveY[i] < L.PlotHgt) {
                curveInRange = true;
                break;
            }
    const bool bandWanted = g.BandFlag() && t.VFWid > 0;
    // The second condition runs Band for its availability test on the screen, even when nothing is
    // to be hatched.
    if (bandWanted || (!panel && screen && g.BaseType == 3)) {
        p.setPen(QPen(FunctionColour(t.CIColors), 1));
        const bool before = st.CIAvailable;
        Band(ShadingOffset);
        if (g.Panel == 2) {
            // The band routine records availability in the base flag; the inset keeps its own.
            if (st.CIAvailable != before)
                st.InsetCIAvailable = true;
            st.CIAvailable = before;
        }
    }
    ResetPlotColours();
    g.GetVFParams(order);
    if (L.NCurvePts > 0 && t.VFWid > 0) {
        p.setPen(QPen(FunctionColour(t.VFColors), g.LineWidth(t.VFWid, PPI), Qt::SolidLine, Qt::RoundCap,
            Qt::RoundJoin));
        PlotVF(p, g);
    }
    ResetPlotColours();
    if (shownType == 3 && L.NCurvePts > 0 && t.VFWid > 0 && g.CVMeanLines && CVLineSettings.RetainOnExit)
        DrawCVMeanLines(p, g);
    if (!dataUnder && dataWanted)
        PlotData(p, g, st, PPI, order);
    ResetPlotColours();
    GraphLabel(label);
    ResetPlotColours();
}

} // namespace

int QuickPlotGraphHeight(QPainter& DrawCanvas, QuickPlotGeometry& G, int PPI, int PScale, int GWid)
{
    const QtGraphMeasure m(DrawCanvas.device(), PPI, PScale, G.Printing);
    return G.GetGraphHeight(m, PPI, PScale, GWid);
}

// Wid and Hgt are the whole canvas, GWid and GHgt the graph within it. GHgt matters just for the
// printed background, as the layout is given the width alone. Both G and State are modified.
void DrawQP(QPainter& DrawCanvas, QuickPlotGeometry& G, QuickPlotPaintState& State, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset)
{
    Painter painter(DrawCanvas, G, State, Wid, Hgt, PPI, PScale);
    painter.Draw(GWid, GHgt, XOffset, YOffset, ShadingOffset);
}

// The same drawing as DrawQP; G.Panel, set beforehand by the caller, decides whether it is treated
// as an inset.
void DrawInset(QPainter& DrawCanvas, QuickPlotGeometry& G, QuickPlotPaintState& State, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset)
{
    DrawQP(DrawCanvas, G, State, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
}

// Uses the caller's pen. A run of one point is drawn as a dot because a polyline needs two points
// to show a line.
void PlotVF(QPainter& DrawCanvas, const QuickPlotGeometry& G)
{
    for (const std::vector<QPoint>& run : G.VisibleCurveRuns()) {
        if (run.size() == 1)
            DrawCanvas.drawPoint(run.front());
        else
            DrawCanvas.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
}

void PlotData(
    QPainter& DrawCanvas, const QuickPlotGeometry& G, const QuickPlotPaintState& State, int PPI, int GOrder)
{
    const TGraphTemplate& t = G.T;
    const QuickPlotLayout& L = G.L;
    const QColor colour = ToQColor(t.Mono || !t.DataColors ? t.GraphColor : State.VFColor);
    const int size = G.DataSize();
    const int s = QuickPlotSymbolHalfSize(size, PPI);
    // Odd styles are filled and even ones outlined, so 3 is solid and 4 hollow. Numbers outside 1
    // to 14 are moved to the nearest end.
    const int style = std::clamp(G.S.QPDataStyle, 1, 14);
    const bool filled = style % 2 == 1;
    DrawCanvas.setPen(QPen(colour, filled ? 1 : QuickPlotOutlinePen(size, PPI, GOrder)));
    DrawCanvas.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    const double left = G.LeftEdgeValue();
    for (int i = 1; i <= G.D.NSets; ++i) {
        const double u = G.D.SetMeans[i];
        // Points exactly on an edge of the plot are kept, both here and in the Y test below.
        if (u < left || u > L.XMax)
            continue;
        double q = 0;
        if (!G.DataValue(u, G.D.SetVars[i], q) || q > L.YMax || q < L.YBottom)
            continue;
        const QPoint c = G.CanvasPoint(G.XOffsetOf(u), G.YOffsetOf(q));
        DrawShape(DrawCanvas, PlotDataSymbolShape(style, s, c.x(), c.y()));
    }
}

// Draws guide lines from the axes to the curve in one of two modes. With CVToMeanPage set, a
// horizontal line at CVValue leads to one or two means; otherwise one pair of lines meets at
// MeanValue. LinesShown in the shared settings is updated either way, telling other code whether
// lines were drawn. Means must lie strictly inside the curve's X range.
void DrawCVMeanLines(QPainter& DrawCanvas, const QuickPlotGeometry& G)
{
    const QuickPlotLayout& L = G.L;
    TCVLineSettings& c = CVLineSettings;
    const double lo = L.CurveXLo, hi = L.CurveXHi;
    const auto xAt = [&](double u) { return L.PlotX0 + Px(G.XOffsetOf(u)); };
    if (c.CVToMeanPage) {
        const double lm = c.LowerMeans[1], um = c.UpperMeans[1];
        const bool lower = c.PlotLower && lo < lm && lm < hi;
        const bool upper = c.PlotUpper && lo < um && um < hi;
        c.LinesShown = L.YMax > c.CVValue && (lower || upper);
        if (!c.LinesShown)
            return;
        const int y = L.PlotY0 - Px(c.CVValue * L.YScale);
        // One horizontal line serves both means by running to the upper one when it is shown,
        // passing over the lower on the way.
        DrawCanvas.drawLine(L.PlotX0, y, xAt(upper ? um : lm), y);
        if (lower)
            DrawCanvas.drawLine(xAt(lm), y, xAt(lm), L.PlotY0);
        if (upper)
            DrawCanvas.drawLine(xAt(um), y, xAt(um), L.PlotY0);
        return;
    }
    const double cv = c.MeanCVs[1];
    c.LinesShown = c.PlotCV && L.YMax > cv && lo < c.MeanValue && c.MeanValue < hi;
    if (!c.LinesShown)
        return;
    const int y = L.PlotY0 - Px(cv * L.YScale);
    const int x = xAt(c.MeanValue);
    DrawCanvas.drawLine(L.PlotX0, y, x, y);
    DrawCanvas.drawLine(x, y, x, L.PlotY0);
}

namespace {

// The reference line's row and the columns of the vertical lines that are drawn.
struct RefGeometry {
    bool Horizontal = false;
    int Row = 0;
    std::vector<int> Columns;
};

// Works out positions once for the three line styles. Values on or beyond an edge are left out,
// and equal range limits yield a single column. A position of 25 on an axis up to 100 lies 75
// pixels up a plot 300 high.
RefGeometry QuickRefLines(const QuickPlotGeometry& G)
{
    const QuickPlotLayout& L = G.L;
    RefGeometry r;
    if (G.S.QPRefLine && G.S.QPRefLinePos > 0 && G.S.QPRefLinePos < L.YMax) {
        r.Horizontal = true;
        r.Row = L.PlotY0 - Px(L.PlotHgt * G.S.QPRefLinePos / L.YMax);
    }
    if (G.S.QPRangeLines) {
        const double a = G.S.QPRange1, b = G.S.QPRange2;
        if (L.XEdge < a && a < L.XMax)
            r.Columns.push_back(L.PlotX0 + Px(G.XOffsetOf(a)));
        if (b != a && L.XEdge < b && b < L.XMax)
            r.Columns.push_back(L.PlotX0 + Px(G.XOffsetOf(b)));
    }
    return r;
}

} // namespace

void SolidRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G)
{
    const QuickPlotLayout& L = G.L;
    const RefGeometry r = QuickRefLines(G);
    if (r.Horizontal)
        DrawCanvas.drawLine(L.PlotX0, r.Row, L.PlotX0 + L.PlotWid, r.Row);
    for (const int x : r.Columns)
        DrawCanvas.drawLine(x, L.PlotY0, x, L.PlotY0 - L.PlotHgt);
}

void DashedRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G)
{
    const QuickPlotLayout& L = G.L;
    const RefGeometry r = QuickRefLines(G);
    int segments = 0, dash = 1;
    SplitIntoDashes(L.PlotWid, segments, dash);
    const std::vector<std::pair<int, int>> across = DashRuns(L.PlotWid, dash);
    if (r.Horizontal)
        for (const auto& [start, len] : across)
            DrawCanvas.drawLine(L.PlotX0 + start, r.Row, L.PlotX0 + start + len, r.Row);
    // The vertical lines start from the dash length fitted to the plot's width, so both directions
    // share one pattern.
    int vdash = dash;
    const std::vector<std::pair<int, int>> up = DashRuns(L.PlotHgt, vdash);
    for (const int x : r.Columns)
        for (const auto& [start, len] : up)
            DrawCanvas.drawLine(x, L.PlotY0 - start, x, L.PlotY0 - start - len);
}

void DottedRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G, int PPI)
{
    const QuickPlotLayout& L = G.L;
    const RefGeometry r = QuickRefLines(G);
    const DotPattern dots = DotPatternFor(G.LineWidth(G.T.LineWid, PPI), G.T.LineWid);
    const QColor c = ToQColor(G.T.GraphColor);
    DrawCanvas.setPen(QPen(c, 1));
    DrawCanvas.setBrush(c);
    const int h = dots.HalfSize;
    // A dot is a square of twice HalfSize: with h = 1 it covers columns x - 1 and x.
    const auto dot = [&](int x, int y) { DrawCanvas.fillRect(QRect(x - h, y - h, 2 * h, 2 * h), c); };
    if (r.Horizontal)
        for (const int off : DotOffsets(L.PlotWid, dots, false))
            dot(L.PlotX0 + off, r.Row);
    for (const int x : r.Columns)
        for (const int off : DotOffsets(L.PlotHgt, dots, true))
            dot(x, L.PlotY0 - off);
}

} // namespace qel
