/*
 * Draws the variance function graph from the program-wide graph state onto a QPainter, for the
 * screen, a printer or other output. DrawGraph sets the pass flags and runs one Painter, whose
 * Draw lays out the axes first, then paints frame, ticks and axis labels, and then works through
 * the functions in layers. FirstPass must come before bands, data, curves and labels, because it
 * gathers what they need. Only a screen pass refreshes the Base counts, data flags and band
 * levels, and other outputs reuse what the last one left. PlotVF, PlotData and the reference line
 * routines draw with the state set up by their caller.
 */
#include "graph/gui/GraphPainter.h"

#include "estimation/EstimationData.h"
#include "graph/GraphHost.h"
#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "numeric/AxisLayout.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/VarFunModels.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// The font has no size yet; SetFontSize must follow.
QFont TemplateFont(const QString& family, TFontStyles style)
{
    QFont f(family);
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    f.setUnderline(style.testFlag(fsUnderline));
    f.setStrikeOut(style.testFlag(fsStrikeOut));
    return f;
}

// Size by the font rule: printer points scaled by PScale, else the screen height at PPI. Both
// take the size within 1..400 points first.
void SetFontSize(
    QFont& f, int size, int ppi, int pscale, bool printing, int numerator = 1, int denominator = 1)
{
    const int points = std::clamp(size, 1, 400);
    if (printing) {
        // A 10 point font at PScale 150 with the ratio 3 / 4 gives 10 * 150 * 3 / 400 = 11.25, so
        // 11 points.
        const double scaled = static_cast<double>(points) * pscale * numerator / (100.0 * denominator);
        f.setPointSize(static_cast<int>(Round(std::clamp(scaled, 1.0, 1e6))));
    } else {
        // The height comes back negative and is turned positive for setPixelSize. A font sized
        // here has pixelSize() above 0 while a printer font has -1, and the QtGraphMeasure
        // constructor and YAxisLabel tell the two apart by that.
        const int height = -ScaledFontHeight(points, ppi, 96);
        f.setPixelSize(
            std::max(1, static_cast<int>(Round(static_cast<double>(height) * numerator / denominator))));
    }
}

QColor Colour(TColor c)
{
    return ToQColor(c);
}

// k counts from 1, and a number outside 1..12 takes the nearest colour instead of reading past the
// array.
QColor FunctionColour(int k)
{
    return Colour(WorkingTemplate.Colors[static_cast<std::size_t>(std::clamp(k, 1, 12) - 1)]);
}

// An offset that CheckedRound refuses becomes 0, so one impossible minor tick does not end the
// whole drawing.
int Px(double offset)
{
    try {
        return CheckedRound(offset);
    } catch (const EMathError&) {
        return 0;
    }
}

void DrawSymbol(QPainter& p, const SymbolShape& s)
{
    switch (s.Kind) {
    case SymbolKind::Rectangle:
        // A QRect built from two corner points counts both of them, hence the 1 taken off: Left 10
        // and Right 15 give a width of 5, the plain difference.
        p.drawRect(QRect(QPoint(s.Left, s.Top), QPoint(s.Right - 1, s.Bottom - 1)));
        break;
    case SymbolKind::Ellipse:
        p.drawEllipse(QRect(QPoint(s.Left, s.Top), QPoint(s.Right - 1, s.Bottom - 1)));
        break;
    case SymbolKind::Polygon:
        if (!s.Points.empty())
            p.drawPolygon(s.Points.data(), static_cast<int>(s.Points.size()));
        break;
    }
}

// Text with its top-left corner at (x, top).
void TextOut(QPainter& p, int x, int top, const QString& text)
{
    // drawText wants the baseline, so the ascent is added to the top. The metrics are taken for
    // the painter's own device, as its resolution decides the ascent.
    const QFontMetrics fm(p.font(), p.device());
    p.drawText(QPoint(x, top + fm.ascent()), text);
}

// One drawing of the graph, made and used once by DrawGraph. It keeps references to the canvas,
// the arguments and WorkingTemplate, so all three must outlive it, and the canvas must already be
// active because the fonts are measured on its device.
class Painter {
public:
    Painter(QPainter& canvas, const GraphDrawArgs& args)
        : p(canvas)
        , a(args)
        , printing(args.Kind == GraphOutputKind::Printer)
        , m(canvas.device(), args.PPI, args.PScale, printing)
        , t(WorkingTemplate)
        , type(std::clamp(ProfileGraphType, 1, GraphProfileTypes))
    {
    }

    void Draw();

private:
    void SetGraphColours();
    void Pen(const QColor& c, int width, Qt::PenStyle style = Qt::SolidLine);
    void Background();
    void Title();
    void Axes();
    void XTicks();
    void XMinorTicks();
    void YTicks();
    void YMinorTicks();
    void LogMinorTicks(bool xAxis, int span, int pad, double low, int minS, int nTicks, double max);
    void XAxisLabel();
    void YAxisLabel();
    void ReferenceLinesAndMarks();
    void DrawRefMark(int n);
    void FirstPass();
    void BandLevels();
    void DrawData();
    void Bands();
    void Curves();
    void Labels();
    void Tables();
    void CharacterTable();
    void DataTable();
    void TextCell(int a, int k, int left, int top, int bottom, int e);
    void TickLabel(
        int x, int top, double value, int width, int decimals, bool power, int exponent, bool xAxis);
    QRect FullCanvas() const { return QRect(QPoint(0, 0), a.Canvas); }

    QPainter& p;
    const GraphDrawArgs& a;
    // Must stay declared before m: members are built in the order of declaration, and m is built
    // from this value.
    const bool printing;
    QtGraphMeasure m;
    const TGraphTemplate& t;
    // Held within 1..GraphProfileTypes because it indexes the tables kept per graph type, such as
    // GraphIDKind and DataSymbolSize.
    const int type;
    // Pen and tick sizes in device pixels. axisPen starts at 1 because Draw calls SetGraphColours
    // before the real width is known.
    int axisPen = 1, majorPx = 0, minorPx = 0, shown = 0;
    // Distance of the hatch lines and the shift between band levels, set by BandLevels. On the
    // screen step stays 0.
    int spacing = 4, step = 0;
    // True once the data went under the curves, so that Draw does not paint it a second time on
    // top.
    bool dataDrawn = false;
    // Indexed by function number from 1; entry 0 stays empty. FirstPass fills it anew for each
    // drawing.
    std::array<std::vector<QPolygon>, MaxGraphFunctions + 1> bands;
    std::array<std::vector<std::pair<int, int>>, MaxGraphFunctions + 1> bandColumns;
};

// Brings brush, pen and font back to the common starting state. The parts of the drawing change
// these freely, so each calls this before or after its own work instead of relying on what the
// previous part left.
void Painter::SetGraphColours()
{
    p.setBrush(Colour(t.BGColor));
    p.setPen(QPen(Colour(t.GraphColor), axisPen));
    p.setFont(m.Font(GraphFont::Tick));
    p.setBackgroundMode(Qt::TransparentMode);
}

// Flat caps end a line exactly at its end points, whatever its width. The width is at least 1,
// since QPen takes 0 as a cosmetic pen.
void Painter::Pen(const QColor& c, int width, Qt::PenStyle style)
{
    QPen pen(c, std::max(1, width), style, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
}

void Painter::Background()
{
    // An inset paints no background, so the graph beneath it stays visible around its lines.
    if (a.GOrder == 2)
        return;
    // On paper only the graph's box is filled, and nothing at all for PrintBlack; elsewhere the
    // whole canvas is covered.
    if (printing) {
        if (!a.PrintBlack)
            p.fillRect(a.GraphBox, Colour(t.BGColor));
    } else {
        p.fillRect(FullCanvas(), Colour(t.BGColor));
    }
}

void Painter::Draw()
{
    // The template can override the separator in force: "C" turns a point into a comma and "P" a
    // comma into a point, and other values leave it alone. ScopedDecimalSeparator puts the old one
    // back when Draw ends, also after an exception, while GraphDecimalSeparator keeps the one used
    // here.
    QChar separator = DecimalSeparator();
    if (separator == QLatin1Char('.') && t.DecSep == QLatin1String("C"))
        separator = QLatin1Char(',');
    else if (separator == QLatin1Char(',') && t.DecSep == QLatin1String("P"))
        separator = QLatin1Char('.');
    const ScopedDecimalSeparator scoped(separator);
    GraphDecimalSeparator = separator;

    XPowerLabels = YPowerLabels = false;
    // FirstPass adds up the set counts of the functions from here, so the sum must begin at 0.
    DataSetOffset = 0;
    SetGraphColours();
    Background();
    AssignAxesParams();
    XAxisScale = XAxisLayout;
    YAxisScale = YAxisLayout;
    bool ok = false;
    GraphCanvasSpec canvas { a.PPI, a.PScale, a.GraphBox.width(), a.GraphBox.x(), a.GraphBox.y() };
    canvas.Inset = a.GOrder == 2;
    LayoutGraph(m, canvas, ok);
    // The shift comes after the layout and before anything is placed, so axes, ticks, curves and
    // tables, which all read PlotBottom, move together.
    PlotBottom += a.InsetExt;
    // When the layout fails only the background has been painted, and the Base values of the last
    // screen pass stay as they were.
    if (!ok)
        return;
    majorPx = PointsToPixels(t.MajorLen, a.PPI);
    minorPx = PointsToPixels(t.MinorLen, a.PPI);
    axisPen = canvas.Inset ? InsetLineWidth(t.LineWid, a.PPI) : QuarterPointsToPixels(t.LineWid, a.PPI);
    CurvePenWidth = canvas.Inset ? InsetLineWidth(t.VFWid, a.PPI) : QuarterPointsToPixels(t.VFWid, a.PPI);
    ComputeScales();
    // UpdateCVMean takes its pen width from GraphPPI, so only the main graph on the screen may set
    // it; an inset would leave a value that does not match the main graph's lines.
    if (a.Kind == GraphOutputKind::Screen && a.GOrder != 2)
        GraphPPI = a.PPI;
    shown = std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);

    Title();
    Axes();
    XTicks();
    if (TypeMinorXFlag(type))
        XMinorTicks();
    YTicks();
    if (TypeMinorYFlag(type))
        YMinorTicks();
    XAxisLabel();
    p.setClipRect(FullCanvas());
    YAxisLabel();
    ReferenceLinesAndMarks();
    FirstPass();
    if (TypeBandFlag(type))
        BandLevels();
    // Coloured data goes beneath bands and curves unless DataOnTop asks otherwise. Monochrome data
    // waits until after the curves, as everything has one colour and would be hard to tell apart
    // underneath.
    if (GraphRawData && !t.Mono && !t.DataOnTop && TypeDataFlag(type)) {
        DrawData();
        dataDrawn = true;
    }
    Bands();
    Curves();
    Pen(Colour(t.GraphColor), axisPen);
    // The main graph is judged by GraphType, drawings with a GOrder above 0 by their own profile
    // type.
    if ((a.GOrder > 0 ? type == 3 : GraphType == 3) && t.VFWid > 0 && CVLineSettings.RetainOnExit)
        DrawCVMeanLines(p);
    if (!dataDrawn && TypeDataFlag(type) && GraphRawData)
        DrawData();
    Labels();
    Tables();
}

void Painter::Title()
{
    if (QPTitle.isEmpty() || !TypeTitleFlag(type))
        return;
    p.setFont(m.Font(GraphFont::Title));
    p.setPen(Colour(t.Mono ? t.GraphColor : t.TitleColor));
    const QString title = QPTitle.left(80);
    // The title's strip is one and a half text heights: a height of 20 gives 30 pixels, with the
    // text centred in it.
    const int h = m.TextHeight(GraphFont::Title, title) * 15 / 10;
    p.drawText(QRect(a.GraphBox.x(), a.GraphBox.y(), a.GraphBox.width(), h),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
    SetGraphColours();
}

void Painter::Axes()
{
    Pen(Colour(t.GraphColor), axisPen);
    // One polyline through the corner, not two lines, so that the mitred join fills the corner
    // also with a thick pen.
    const QPoint corner(PlotLeft, PlotBottom);
    p.drawPolyline(QPolygon(
        { QPoint(PlotLeft, PlotBottom - PlotHeight), corner, QPoint(PlotLeft + PlotWidth, PlotBottom) }));
}

// For the x axis, x is the middle of the label and top its upper edge; for the y axis, x is the
// right edge and top the middle of its height. With power set the label is a 10 with a raised
// exponent, and value is not used.
void Painter::TickLabel(
    int x, int top, double value, int width, int decimals, bool power, int exponent, bool xAxis)
{
    p.setFont(m.Font(GraphFont::Tick));
    if (!power) {
        // Adding up tick steps can miss zero by a rounding error, as -0.3 + 3 * 0.1 gives about
        // 5.6e-17. Such a value is shown as 0.
        const QString text
            = xAxis && std::fabs(value) < 1e-13 ? FloatToStr(0) : GraphTickText(value, width, decimals);
        const int w = m.TextWidth(GraphFont::Tick, text);
        TextOut(
            p, xAxis ? x - w / 2 : x - w, xAxis ? top : top - m.TextHeight(GraphFont::Tick, text) / 2, text);
        return;
    }
    const QString e = QString::number(exponent);
    const int w10 = m.TextWidth(GraphFont::Tick, QStringLiteral("10"));
    const int wE = m.TextWidth(GraphFont::TickExponent, e);
    const int hT = m.TextHeight(GraphFont::Tick, QStringLiteral("1"));
    const int hE = m.TextHeight(GraphFont::TickExponent, QStringLiteral("1"));
    const int l = m.InternalLeading(GraphFont::Tick);
    // Puts the bottom of the exponent at 60 percent of the character height of the "10", measured
    // below the leading. With hT 20, l 4 and hE 15 this is 9 + 4 - 15 = -2, so the exponent starts
    // 2 pixels above the top of the "10".
    const int r = (hT - l) * 6 / 10 + l - hE;
    if (xAxis) {
        TextOut(p, x - (w10 + wE) / 2, top, QStringLiteral("10"));
        p.setFont(m.Font(GraphFont::TickExponent));
        TextOut(p, x + w10 - (w10 + wE) / 2, top + r, e);
    } else {
        // The pair is set an eighth of the exponent's height lower than plain text, which balances
        // the raised exponent around the tick.
        const int tenTop = top + hE / 8 - hT / 2;
        TextOut(p, x - w10 - wE, tenTop, QStringLiteral("10"));
        p.setFont(m.Font(GraphFont::TickExponent));
        TextOut(p, x - wE, tenTop + r, e);
    }
    p.setFont(m.Font(GraphFont::Tick));
}

void Painter::XTicks()
{
    const AxisScale& x = XAxisLayout;
    // Labels start MajorLen + 1 points below the axis, at 72 points to the inch: MajorLen 5 at 96
    // PPI gives 6 * 96 / 72 = 8 pixels.
    const int top = PlotBottom + (t.MajorLen + 1) * a.PPI / 72;
    Pen(Colour(t.GraphColor), axisPen);
    const bool linear = LinearXInForce();
    // An axis that begins above zero, or has padding, also gets a tick and label at its first
    // value. XMinorTicks makes the same distinction, so the two tests must stay in step.
    if (x.MinValue != 0 || XPad != 0) {
        for (int s = 0; s <= x.NumTicks; ++s) {
            // The tick distance is cut to whole pixels before it is multiplied, which keeps the
            // ticks evenly spaced: a span of 503 with 5 ticks gives steps of 100 and the last tick
            // at 500. XMinorTicks uses the same cut distance on linear axes, so its ticks stay
            // lined up with these.
            const int px = PlotLeft + XPad + s * (XSpan / x.NumTicks);
            p.drawLine(px, PlotBottom, px, PlotBottom + majorPx);
            int width = x.NumDigits, decimals = x.DecPlaces;
            double value = 0;
            // The start and the step each carry their own power of ten. MinValue 2 with MinScale 1
            // and TickIncr 5 with TickScale 0 give 20 + 2 * 5 = 30 for s = 2.
            if (linear) {
                value
                    = x.MinValue * std::pow(10.0, x.MinScale) + s * x.TickIncr * std::pow(10.0, x.TickScale);
            } else {
                value = std::pow(10.0, x.MinScale + s);
                // Each decade gets its own width and decimals, since one format would not suit
                // both 0.01 and 1000.
                DecadeLabelFormat(x.MinScale + s, width, decimals);
            }
            TickLabel(px, top, value, width, decimals, XPowerLabels, x.MinScale + s, true);
        }
        return;
    }
    // An axis from zero without padding has no tick at the corner, so counting starts at 1.
    // TickIncr 2 with TickScale 1 labels the third tick 60.
    for (int v = 1; v <= x.NumTicks; ++v) {
        const int px = PlotLeft + v * (PlotWidth / x.NumTicks);
        p.drawLine(px, PlotBottom, px, PlotBottom + majorPx);
        TickLabel(
            px, top, v * x.TickIncr * std::pow(10.0, x.TickScale), x.NumDigits, x.DecPlaces, false, 0, true);
    }
}

// Draws the ticks for 2 to 9 within each decade of a logarithmic axis. Positions are reckoned from
// one decade before the first major tick, so that the padding in front of it can be filled too.
void Painter::LogMinorTicks(bool xAxis, int span, int pad, double low, int minS, int nTicks, double max)
{
    // Pixels per decade, with one extra decade added to both the span and the range. A span of 300
    // with 3 ticks, low 1 and max 1000 gives (100 + 300) / log10(10000) = 100.
    const double d = (span / nTicks + span) / std::log10(10 * max / low);
    // The origin lies one tick distance before the first major tick: pad 40 and a distance of 100
    // give -60.
    const int b = pad - span / nTicks;
    const auto tick = [&](int offset) {
        // Ticks that would fall on or before the axis corner are dropped.
        if (offset <= 0)
            return;
        if (xAxis)
            p.drawLine(PlotLeft + offset, PlotBottom, PlotLeft + offset, PlotBottom + minorPx);
        else
            p.drawLine(PlotLeft, PlotBottom - offset, PlotLeft - minorPx, PlotBottom - offset);
    };
    // These fall before the first major tick. With low 1, minS 0, d 100 and b -60, i = 2 lands at
    // -30 and is dropped, while i = 5 lands at 10 and is drawn.
    for (int i = 2; i <= 9; ++i)
        tick(b + Px(std::log10(i * std::pow(10.0, minS) / low) * d));
    // These fall after the major ticks. In the same example, i = 2 in the decade minS + 1 lands at
    // -60 + 130 = 70, which is 30 pixels past the major tick at 40.
    for (int dec = minS + 1; dec <= minS + nTicks; ++dec)
        for (int i = 2; i <= 9; ++i)
            tick(b + Px(std::log10(i * std::pow(10.0, dec) / low) * d));
}

void Painter::XMinorTicks()
{
    const AxisScale& x = XAxisLayout;
    Pen(Colour(t.GraphColor), axisPen);
    if (!LinearXInForce()) {
        LogMinorTicks(true, XSpan, XPad, XMin, x.MinScale, x.NumTicks, XMax);
        return;
    }
    // MinorTicks is the number of parts between two major ticks, so 5 draws 4 minor ticks. At
    // least 1 keeps the division below valid, and 1 draws none.
    const int minor = std::max(1, x.MinorTicks);
    const bool fromZero = x.MinValue == 0 && XPad == 0;
    const int w = (fromZero ? PlotWidth : XSpan) / x.NumTicks;
    // Kept as a fraction and rounded per tick, so the error does not add up: 100 pixels in 3 parts
    // give ticks at 33 and 67.
    const double stepPx = static_cast<double>(w) / minor;
    // A padded axis starts one interval early to fill the padding. With XPad 30, w 100 and 5
    // parts, the early offsets are -50, -30, -10 and 10, and only the last is drawn.
    for (int i = fromZero ? 0 : -1; i <= x.NumTicks - 1; ++i)
        for (int n = 1; n <= minor - 1; ++n) {
            const int offset = XPad + w * i + Px(n * stepPx);
            if (offset > 0)
                p.drawLine(PlotLeft + offset, PlotBottom, PlotLeft + offset, PlotBottom + minorPx);
        }
}

void Painter::YTicks()
{
    const AxisScale& y = YAxisLayout;
    const int right = PlotLeft - (t.MajorLen + 3) * a.PPI / 72;
    Pen(Colour(t.GraphColor), axisPen);
    if (LogYInForce()) {
        // A logarithmic axis has no zero, so its lowest decade gets a tick, YPad above the corner.
        // The linear axis below starts at zero, ignores YPad and leaves the corner without a
        // label.
        for (int u = 0; u <= y.NumTicks; ++u) {
            const int py = PlotBottom - YPad - u * (YSpan / y.NumTicks);
            p.drawLine(PlotLeft, py, PlotLeft - majorPx, py);
            int width = 0, decimals = 0;
            DecadeLabelFormat(y.MinScale + u, width, decimals);
            TickLabel(right, py, std::pow(10.0, y.MinScale + u), width, decimals, YPowerLabels,
                y.MinScale + u, false);
        }
        return;
    }
    for (int u = 1; u <= y.NumTicks; ++u) {
        const int py = PlotBottom - u * (PlotHeight / y.NumTicks);
        p.drawLine(PlotLeft, py, PlotLeft - majorPx, py);
        TickLabel(right, py, u * y.TickIncr * std::pow(10.0, y.TickScale), y.NumDigits, y.DecPlaces, false, 0,
            false);
    }
}

void Painter::YMinorTicks()
{
    const AxisScale& y = YAxisLayout;
    Pen(Colour(t.GraphColor), axisPen);
    if (LogYInForce()) {
        LogMinorTicks(false, YSpan, YPad, YMin, y.MinScale, y.NumTicks, YMax);
        return;
    }
    const int minor = std::max(1, y.MinorTicks);
    const int w = PlotHeight / y.NumTicks;
    const double stepPx = static_cast<double>(w) / minor;
    for (int u = 0; u <= y.NumTicks - 1; ++u)
        for (int n = 1; n <= minor - 1; ++n) {
            const int py = PlotBottom - w * u - Px(n * stepPx);
            p.drawLine(PlotLeft, py, PlotLeft - minorPx, py);
        }
}

void Painter::XAxisLabel()
{
    if (GraphXLabel.isEmpty())
        return;
    // One and a quarter tick text heights below the top of the tick labels: with a height of 20
    // the label starts 25 pixels under them.
    const int top = PlotBottom + (t.MajorLen + 1) * a.PPI / 72
        + m.TextHeight(GraphFont::Tick, QStringLiteral("1")) * 5 / 4;
    p.save();
    DrawMarkupLabel(p, m.Font(GraphFont::Axis), Colour(t.GraphColor), GraphXLabel, PlotLeft, PlotWidth, top);
    p.restore();
}

void Painter::YAxisLabel()
{
    QString label;
    switch (type) {
    case 2:
    case 5:
        label = t.SDYLabel;
        break;
    case 3:
        label = t.CVYLabel;
        break;
    default:
        label = t.VarYLabel;
    }
    label = label.left(80);
    if (label.isEmpty())
        return;
    QFont font = m.Font(GraphFont::Axis);
    // The screen label is drawn a little smaller, so 20 pixels become 19. It must therefore be
    // measured with this font and not through m, which holds the full size.
    if (!printing && font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() * 97 / 100));
    const QFontMetrics fm(font, p.device());
    const int length = fm.horizontalAdvance(label);
    const int h = fm.height();
    p.save();
    // The strip is as high as the plot and two text heights wide. A label longer than the axis is
    // cut at both ends.
    p.setClipRect(
        QRect(QPoint(a.GraphBox.x(), PlotBottom - PlotHeight), QPoint(a.GraphBox.x() + 2 * h, PlotBottom)));
    p.setFont(font);
    p.setPen(Colour(t.GraphColor));
    // Moves the origin to where the text starts, then turns it to read upwards. With a plot height
    // of 400 and a length of 100 it starts 150 pixels above PlotBottom, which centres it.
    p.translate(a.GraphBox.x(), PlotBottom - (PlotHeight - length) / 2);
    p.rotate(-90);
    p.drawText(QPoint(0, fm.ascent()), label);
    p.restore();
}

void Painter::ReferenceLinesAndMarks()
{
    if (type != 3)
        return;
    // Must be set before the reference lines are drawn: DottedRefLines derives its dots from the
    // width of the canvas's current pen.
    Pen(Colour(t.GraphColor), axisPen);
    if (QPRefLine || QPRangeLines) {
        // Picks the line style: 0 dashed, 1 dotted, 2 solid. Any other value draws no lines.
        if (t.UnusedInt1 == 0)
            DashedRefLines(p);
        else if (t.UnusedInt1 == 1)
            DottedRefLines(p);
        else if (t.UnusedInt1 == 2)
            SolidRefLines(p);
        SetGraphColours();
        Pen(Colour(t.GraphColor), axisPen);
    }
    // Marks appear only while the reference line position is below the top of the y axis. Each
    // mark must lie above XLow and at most at XMax, so one exactly at XLow is left out.
    if (YMax > QPRefLinePos && QPRefMarks) {
        if (XLow < QPRef1 && QPRef1 <= XMax)
            DrawRefMark(1);
        if (XLow < QPRef2 && QPRef2 <= XMax)
            DrawRefMark(2);
    }
}

void Painter::DrawRefMark(int n)
{
    const QPolygon arrow = RefMarkPolygon(n, a.PPI);
    if (!arrow.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Colour(t.GraphColor));
        p.drawPolygon(arrow);
    }
    SetGraphColours();
    Pen(Colour(t.GraphColor), axisPen);
}

// Goes through the functions without painting, to find which have data in range, where labels
// without a position go and what shape each confidence band has. Draw calls it before the layers,
// as these depend on facts about all functions, such as how many are drawn.
void Painter::FirstPass()
{
    const bool display = a.Kind == GraphOutputKind::Screen;
    if (display) {
        // Printer and other outputs must not clear these values, since they draw with the levels
        // and counts of the last screen pass.
        BaseBandLevel.fill(0);
        BaseDrawnCount = BaseDataCount = BaseBandCount = 0;
    }
    AnyDataShown = false;
    // The starting values lie at opposite ends so that the first size found replaces both; without
    // data the largest stays below the smallest.
    LargestDataSize = -1;
    SmallestDataSize = 20;
    const int kind = GraphIDKind[type];
    CurveCheck = display;
    for (int k = 1; k <= shown; ++k) {
        // The calls below take no function number and work through CurrentFunction, so it must be
        // set first. They also overwrite the details of the previous function.
        CurrentFunction = k;
        AssignVFDetails();
        GetVFParams(1);
        if (display) {
            BaseHasData[k] = GraphRawData && DataInRange();
            const int s = DataSymbolSize[type][k];
            if (BaseHasData[k]) {
                LargestDataSize = std::max(LargestDataSize, s);
                SmallestDataSize = std::min(SmallestDataSize, s);
                ++BaseDataCount;
            }
            // A symbol size of 0 or less hides the data, yet the function still counts in
            // BaseDataCount.
            BaseDataShown[k] = BaseHasData[k] && s > 0;
            AnyDataShown = AnyDataShown || BaseDataShown[k];
        }
        if (BaseDrawn[k]) {
            if (display)
                ++BaseDrawnCount;
            const QString text = FunctionLabelText(k, kind);
            // A negative CurveLabelY means no position has been chosen yet. Only kinds 1 and 3 put
            // labels at the curves, so only they get a default.
            if ((kind == 1 || kind == 3) && CurveLabelY[type][k] < 0)
                DefaultLabelPosition(k, text, m, a.GOrder == 2);
        }
        // Emptied first, so a function without a confidence interval leaves an empty band and
        // Bands passes over it.
        bands[static_cast<std::size_t>(k)].clear();
        if (CIAvailForModel(CurrentVF, CurrentVF.SelModel) && CurvePointCount > 0) {
            std::vector<double> ci(static_cast<std::size_t>(CurvePointCount));
            const TVarFunParams& f = CurrentGraphFunctions.Functions[k];
            // Curve points count from 1 while ci counts from 0.
            for (int j = 1; j <= CurvePointCount; ++j) {
                double half = VarianceFunctionCI(f, CurveU[j]);
                // For type 3 the half width is divided by the replication in force: 0.06 with 3
                // replicates gives 0.02.
                if (type == 3)
                    half /= ReplicationInForce();
                ci[static_cast<std::size_t>(j - 1)] = half;
            }
            std::vector<QPolygon> band = BuildBandRegion(ci);
            if (!band.empty()) {
                bands[static_cast<std::size_t>(k)] = std::move(band);
                if (display) {
                    // Level 1 only marks that a band exists; BandLevels then gives overlapping
                    // bands their final levels.
                    BaseBandLevel[k] = 1;
                    ++BaseBandCount;
                }
            }
        }
        SetGraphColours();
        // Moves past the sets of this function, also when it has no visible data: after functions
        // with 10 and 12 sets the third starts at 22. A negative count adds nothing.
        DataSetOffset += std::max(0, EstimationSets.NSets);
    }
}

// Gives bands that overlap different levels, which Bands turns into shifted hatch lines. Only the
// screen pass works the levels out; other outputs keep them and derive just their own spacing, at
// least 2, and step.
void Painter::BandLevels()
{
    if (a.Kind == GraphOutputKind::Screen) {
        BaseBandLevels = 0;
        // All the column lists must be ready before AssignBandLevels, whose callback compares them
        // in pairs.
        for (int k = 1; k <= shown; ++k)
            bandColumns[static_cast<std::size_t>(k)] = BandColumns(bands[static_cast<std::size_t>(k)]);
        BaseBandLevels = AssignBandLevels(shown, [this](int i, int j) {
            return BandsOverlap(
                bandColumns[static_cast<std::size_t>(i)], bandColumns[static_cast<std::size_t>(j)]);
        });
        spacing = ScreenHatchSpacing(BaseBandLevels);
    } else {
        spacing = std::max(2, a.ShadingOffset);
        if (BaseBandLevels > 0)
            step = HatchStep(spacing, BaseBandLevels);
    }
}

void Painter::DrawData()
{
    // Starts again at 0 and grows also for functions whose data is hidden, so each function gets
    // the same offset as in FirstPass.
    DataSetOffset = 0;
    for (int k = 1; k <= shown; ++k) {
        CurrentFunction = k;
        AssignVFDetails();
        if (BaseDataShown[k])
            qel::PlotData(p, a.PPI, a.GOrder == 2 ? 2 : 1);
        DataSetOffset += std::max(0, EstimationSets.NSets);
    }
    SetGraphColours();
}

// Bands are hatched and not filled, so the lines of overlapping bands and the curves beneath stay
// readable.
void Painter::Bands()
{
    SetGraphColours();
    if (!TypeBandFlag(type) || t.VFWid <= 0)
        return;
    const bool display = a.Kind == GraphOutputKind::Screen;
    for (int k = 1; k <= shown; ++k) {
        const int level = BaseBandLevel[k];
        const std::vector<QPolygon>& band = bands[static_cast<std::size_t>(k)];
        if (level == 0 || band.empty())
            continue;
        Pen((t.Mono || !t.CIColors) ? Colour(t.GraphColor) : FunctionColour(k), 1);
        // The level shifts the hatch lines, so that bands on different levels do not draw on the
        // same lines.
        const int phase = HatchPhase(level, spacing, step, display);
        const std::vector<QLineF> lines = HatchLinesInBand(band, spacing, phase, TypeBandStyle(type));
        if (!lines.empty())
            p.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    Pen(Colour(t.GraphColor), axisPen);
}

void Painter::Curves()
{
    SetGraphColours();
    if (t.VFWid <= 0)
        return;
    CurveCheck = false;
    // Smoothing is wanted for the curves only; restore switches it off again for the symbols,
    // labels and tables that follow.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int k = 1; k <= shown; ++k) {
        if (!BaseDrawn[k])
            continue;
        CurrentFunction = k;
        // The curve state holds one function at a time, and FirstPass left the last one there, so
        // it is worked out again for each curve.
        AssignVFDetails();
        GetVFParams(1);
        QPen pen((t.Mono || !t.VFColors) ? Colour(t.GraphColor) : FunctionColour(k), CurvePenWidth,
            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        PlotVF(p);
    }
    p.restore();
}

void Painter::Labels()
{
    SetGraphColours();
    const bool display = a.Kind == GraphOutputKind::Screen;
    if (display)
        ResetLabels();
    const int kind = GraphIDKind[type];
    GraphWindowHost* host = CurrentGraphWindowHost();
    for (int k = 1; k <= shown; ++k) {
        if (!BaseDrawn[k])
            continue;
        const QString text = FunctionLabelText(k, kind);
        // Kind 1 labels tell curves apart and are left out when only one is drawn, while kind 3
        // labels also appear on a single curve.
        if (!(((kind == 1 && BaseDrawnCount > 1) || kind == 3) && !text.isEmpty()))
            continue;
        // Placed before the GraphIDsOn test, so the position is worked out also while the labels
        // are switched off.
        const PlacedLabel placed = PlaceLabel(k, text, m);
        if (!GraphIDsOn[type])
            continue;
        const QRect rect = LabelRect(placed, text);
        const bool star = text == QLatin1String("*");
        p.setFont(m.Font(star ? GraphFont::LabelDouble : GraphFont::Label));
        p.setPen(Colour(t.Mono ? t.GraphColor : (kind == 1 ? t.IDColor : t.LabelColor)));
        // A "*" uses the double size font and sits high in its line, so the box moves down by 0.9
        // of the label height and its top goes up by one height: with H 20, 18 down and 20 up. The
        // drag label still gets the unmoved rectangle.
        const QRect drawn = star ? rect.translated(0, static_cast<int>(Round(0.9 * placed.H))) : rect;
        p.drawText(drawn.adjusted(0, star ? -placed.H : 0, 0, 0),
            Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip, text.left(40));
        if (display && host)
            host->PlaceDragLabel(k, rect);
    }
}

void Painter::Tables()
{
    SetGraphColours();
    p.save();
    // A table that reaches beyond the plot is cut at its edges and does not cover the axis labels.
    p.setClipRect(QRect(QPoint(PlotLeft, PlotBottom - PlotHeight), QPoint(PlotLeft + PlotWidth, PlotBottom)));
    p.setFont(m.Font(GraphFont::Label));
    LayoutIDTable(1, m, a.PPI);
    LayoutIDTable(2, m, a.PPI);
    const int kind = GraphIDKind[type];
    // The kind decides the table, so at most one is drawn, and only where there are two or more
    // curves, or data sets, to tell apart.
    if (kind == 1 && BaseDrawnCount > 1 && TableRows[1] > 0 && GraphIDTableOn[type])
        CharacterTable();
    if (kind == 2 && BaseDataCount > 1 && TableRows[2] > 0 && GraphIDTableOn[type])
        DataTable();
    p.restore();
    p.setClipRect(FullCanvas());
}

void Painter::CharacterTable()
{
    // A tenth of the average character width, added to the cells as slack: a table 200 wide with
    // 20 characters gives 1 pixel.
    const int e = static_cast<int>(Round(static_cast<double>(TableWidth[1]) / (10.0 * TableTextLen[1])));
    const int left = PlotLeft + TableLeft[1];
    int r = 0;
    // Rows are stacked upwards from the bottom, so going from the last function to the first puts
    // the first at the top. r counts only the rows drawn, which leaves no gaps for skipped
    // functions.
    for (int k = shown; k >= 1; --k) {
        const QString id = FunctionIDText(k);
        if (!BaseDrawn[k] || id.isEmpty())
            continue;
        ++r;
        const int top = PlotBottom - TableBottom[1] - r * TableRowHeight[1];
        const int bottom = top + TableRowHeight[1];
        const bool star = id == QLatin1String("*");
        // Lowering the cell's bottom moves the vertically centred "*" down by half as much, since
        // its glyph sits high in the line.
        const int b = star ? static_cast<int>(Round(0.35 * m.TextHeight(GraphFont::LabelDouble, id))) : 0;
        p.setPen(Colour(t.Mono ? t.GraphColor : t.IDColor));
        p.setFont(m.Font(star ? GraphFont::LabelDouble : GraphFont::Label));
        // One character is enough, except in style 1 from function 10 on, where two are kept.
        const QString shownID = (GraphIDStyle == 1 && k > 9) ? id.left(2) : id.left(1);
        p.drawText(QRect(QPoint(left, top), QPoint(left + TableIDWidth[1] + e, bottom + b)),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shownID);
        p.setFont(m.Font(GraphFont::Label));
        const int sepLeft = left + TableIDWidth[1];
        p.drawText(QRect(QPoint(sepLeft, top), QPoint(sepLeft + TableSepWidth[1], bottom)),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GraphIDSeparator.left(30));
        TextCell(1, k, sepLeft + TableSepWidth[1], top, bottom, e);
    }
    GraphWindowHost* host = CurrentGraphWindowHost();
    // Both tables use number 13, which cannot clash because Tables draws at most one of them.
    if (a.Kind == GraphOutputKind::Screen && host)
        host->PlaceDragLabel(
            13, QRect(left, PlotBottom - TableBottom[1] - TableHeight[1], TableWidth[1] + e, TableHeight[1]));
}

// The long ID of function k in a row of table a; a "*" is drawn double with its cell extended down.
void Painter::TextCell(int a, int k, int left, int top, int bottom, int e)
{
    // Here a is the table number and hides the member a, the drawing's arguments.
    const QString text = FunctionLongIDText(k).left(40);
    const bool star = text == QLatin1String("*");
    const int b = star ? static_cast<int>(Round(0.35 * m.TextHeight(GraphFont::LabelDouble, text))) : 0;
    p.setPen(Colour(t.Mono ? t.GraphColor : t.LabelColor));
    p.setFont(m.Font(star ? GraphFont::LabelDouble : GraphFont::Label));
    p.drawText(QRect(QPoint(left, top), QPoint(left + e + TableTextWidth[a], bottom + b)),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void Painter::DataTable()
{
    const int e = static_cast<int>(Round(static_cast<double>(TableWidth[2]) / (10.0 * TableTextLen[2])));
    const int left = PlotLeft + TableLeft[2];
    int r = 0;
    for (int k = shown; k >= 1; --k) {
        if (!BaseDataShown[k])
            continue;
        ++r;
        // In colour, with SingleData, all functions share the first symbol style and only the
        // colour tells them apart.
        QPDataStyle = (!t.Mono && t.DataColors && t.SingleData) ? GraphSymbolStyles[1] : GraphSymbolStyles[k];
        const QColor c = (t.Mono || !t.DataColors) ? Colour(t.GraphColor) : FunctionColour(k);
        const int size = DataSymbolSize[type][k];
        // Odd styles are filled symbols with a thin outline, even ones are open and need a pen
        // that grows with size.
        if (QPDataStyle % 2 == 1) {
            p.setPen(QPen(c, 1));
            p.setBrush(c);
        } else {
            // Whole number division throughout: size 5 gives (5 + 1) / 2 = 3, and at 96 PPI 3 * 96
            // / 288 = 1 pixel.
            p.setPen(QPen(c, std::max(1, ((std::clamp(size, -1, 12) + 1) / 2) * a.PPI / 288)));
            p.setBrush(Qt::NoBrush);
        }
        const int x = left + TableIDWidth[2] / 2;
        // The middle of row r counted from the bottom, half a row below the row's top edge.
        const int y = PlotBottom + TableRowHeight[2] / 2 - TableBottom[2] - r * TableRowHeight[2];
        const SymbolShape s
            = DataSymbolShape(QPDataStyle, SymbolSizesForHalfSize(DataSymbolHalfSize(size, a.PPI)), x, y);
        DrawSymbol(p, s);
        if (!GraphLongIDs.value(k - 1).isEmpty()) {
            const int top = PlotBottom - TableBottom[2] - r * TableRowHeight[2];
            TextCell(2, k, left + TableIDWidth[2] + TableSepWidth[2], top, top + TableRowHeight[2], e);
        }
    }
    GraphWindowHost* host = CurrentGraphWindowHost();
    if (a.Kind == GraphOutputKind::Screen && host)
        host->PlaceDragLabel(
            13, QRect(left, PlotBottom - TableBottom[2] - TableHeight[2], TableWidth[2] + e, TableHeight[2]));
}

} // namespace

QtGraphMeasure::QtGraphMeasure(QPaintDevice* device, int ppi, int pscale, bool printing)
    : QtGraphMeasure(device, ppi, pscale, printing, WorkingTemplate)
{
}

// Builds one font per role and measures it on the device that will be drawn on. The exponent is
// three quarters of the tick size and the double label twice the label size.
QtGraphMeasure::QtGraphMeasure(
    QPaintDevice* device, int ppi, int pscale, bool printing, const TGraphTemplate& t)
{
    const auto make
        = [&](GraphFont role, const QString& family, TFontStyles style, int size, int num, int den) {
              QFont f = TemplateFont(family, style);
              SetFontSize(f, size, ppi, pscale, printing, num, den);
              m_fonts[static_cast<std::size_t>(role)] = f;
          };
    make(GraphFont::Tick, t.TickFont, t.TickStyle, t.TickSize, 1, 1);
    make(GraphFont::TickExponent, t.TickFont, t.TickStyle, t.TickSize, 3, 4);
    make(GraphFont::Axis, t.AxisFont, t.AxisStyle, t.AxisSize, 1, 1);
    make(GraphFont::Title, t.TitleFont, t.TitleStyle, t.TitleSize, 1, 1);
    make(GraphFont::Label, t.LabelFont, t.LabelStyle, t.LabelSize, 1, 1);
    make(GraphFont::LabelDouble, t.LabelFont, t.LabelStyle, t.LabelSize, 2, 1);
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        // Added in the order of the roles, so that a role's number finds both its font and its
        // metrics.
        m_metrics.emplace_back(m_fonts[i], device);
        const QFont& f = m_fonts[i];
        const double dpi = device ? device->logicalDpiY() : 96;
        // Printer fonts carry points and are converted: 9 points at 96 dpi are 12 pixels. The
        // result is the height without leading.
        m_charHeights[i]
            = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(Round(f.pointSizeF() * dpi / 72));
    }
}

int QtGraphMeasure::TextWidth(GraphFont font, const QString& text) const
{
    return m_metrics[static_cast<std::size_t>(font)].horizontalAdvance(text);
}

// The height is that of the font's line and does not depend on the text.
int QtGraphMeasure::TextHeight(GraphFont font, const QString&) const
{
    return m_metrics[static_cast<std::size_t>(font)].height();
}

int QtGraphMeasure::InternalLeading(GraphFont font) const
{
    const auto i = static_cast<std::size_t>(font);
    // A line height of 20 with characters of 16 leaves 4; a font with less height than its
    // character size gives 0.
    return std::max(0, m_metrics[i].height() - m_charHeights[i]);
}

// Measures with the fonts of WorkingTemplate, so the height holds only until the template changes.
int GraphHeightFor(QPaintDevice* device, int PPI, int PScale, int GWid, GraphOutputKind kind)
{
    const QtGraphMeasure m(device, PPI, PScale, kind == GraphOutputKind::Printer);
    return GetGraphHeight(m, PPI, PScale, GWid);
}

void DrawGraph(QPainter& DrawCanvas, const GraphDrawArgs& args)
{
    // Both flags must be set before the Painter is built, and they keep their values after the
    // drawing.
    DisplayPass = args.Kind == GraphOutputKind::Screen;
    OutputFontScaling = args.Kind == GraphOutputKind::Printer;
    DrawCanvas.save();
    try {
        Painter(DrawCanvas, args).Draw();
    } catch (...) {
        DrawCanvas.restore();
        throw;
    }
    DrawCanvas.restore();
}

// Each stroke is drawn by itself, so no line bridges the gap between two of them. The pen is the
// caller's.
void PlotVF(QPainter& DrawCanvas)
{
    for (const QPolygon& stroke : CurveStrokes())
        DrawCanvas.drawPolyline(stroke);
}

void PlotData(QPainter& DrawCanvas, int PPI, int GOrder)
{
    QPainter& p = DrawCanvas;
    if (CurrentDataSize == 0)
        return;
    const TGraphTemplate& t = WorkingTemplate;
    const int k = std::clamp(CurrentFunction, 1, MaxGraphFunctions);
    const QColor c = (!t.Mono && t.DataColors) ? FunctionColour(k) : Colour(t.GraphColor);
    const int style = QPDataStyle;
    const int d = DataSymbolHalfSize(CurrentDataSize, PPI);
    if (style % 2 == 1) {
        p.setPen(QPen(c, 1));
        p.setBrush(c);
    } else {
        p.setPen(QPen(c, OpenSymbolPenWidth(CurrentDataSize, PPI, GOrder)));
        p.setBrush(Qt::NoBrush);
    }
    // A symbol drawn again on the same pixel changes nothing: large data sets draw each place once.
    std::vector<QPoint> points = DataPointPixels();
    // unique removes only neighbouring equals, so the points are sorted by x and then y first.
    std::sort(points.begin(), points.end(),
        [](const QPoint& a, const QPoint& b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // On a picture, many symbols are stamped from one drawn once; vector targets get each symbol.
    const bool raster
        = p.device() && p.device()->devType() == QInternal::Image && p.worldTransform().isIdentity();
    if (raster && points.size() > 32) {
        // Room for the half size, the pen and a margin, so the outline is not cut off. Half size 5
        // with pen 1 gives r = 15 and a 31 pixel square whose centre, 15, lands on the data point.
        const int r = 2 * d + p.pen().width() + 4;
        QImage sprite(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter sp(&sprite);
        sp.setPen(p.pen());
        sp.setBrush(p.brush());
        DrawSymbol(sp, PlotDataSymbolShape(style, d, r, r));
        // Painting on the stamp must end before it is drawn from.
        sp.end();
        for (const QPoint& pt : points)
            p.drawImage(pt.x() - r, pt.y() - r, sprite);
        return;
    }
    for (const QPoint& pt : points)
        DrawSymbol(p, PlotDataSymbolShape(style, d, pt.x(), pt.y()));
}

void DrawCVMeanLines(QPainter& DrawCanvas)
{
    for (const QLine& l : CVMeanLines())
        DrawCanvas.drawLine(l);
}

void SolidRefLines(QPainter& DrawCanvas)
{
    // Row counts only when Horizontal is set; Columns may be empty, and then no vertical lines
    // appear.
    const RefLines r = ReferenceLines();
    if (r.Horizontal)
        DrawCanvas.drawLine(PlotLeft, r.Row, PlotLeft + PlotWidth, r.Row);
    for (int x : r.Columns)
        DrawCanvas.drawLine(x, PlotBottom, x, PlotBottom - PlotHeight);
}

void DashedRefLines(QPainter& DrawCanvas)
{
    const RefLines r = ReferenceLines();
    int count = 0, dash = 1;
    // The dash length is fitted to the plot's width and used for the vertical lines too, so both
    // directions look alike.
    SplitIntoDashes(PlotWidth, count, dash);
    const auto across = DashRuns(PlotWidth, dash);
    // Both end pixels belong to the line, so a run that starts at 10 with length 6 ends at 15.
    if (r.Horizontal)
        for (const auto& [start, len] : across)
            DrawCanvas.drawLine(PlotLeft + start, r.Row, PlotLeft + start + len - 1, r.Row);
    const auto up = DashRuns(PlotHeight, dash);
    for (int x : r.Columns)
        for (const auto& [start, len] : up)
            DrawCanvas.drawLine(x, PlotBottom - start, x, PlotBottom - start - len + 1);
}

void DottedRefLines(QPainter& DrawCanvas)
{
    const RefLines r = ReferenceLines();
    const DotPattern d = DotPatternFor(DrawCanvas.pen().width(), WorkingTemplate.LineWid);
    const QColor c = Colour(WorkingTemplate.GraphColor);
    const auto dot = [&](int x, int y) {
        // A square of twice the half size around the point: half size 2 covers x - 2 to x + 1.
        DrawCanvas.fillRect(QRect(x - d.HalfSize, y - d.HalfSize, 2 * d.HalfSize, 2 * d.HalfSize), c);
    };
    if (r.Horizontal)
        for (int off : DotOffsets(PlotWidth, d, false))
            dot(PlotLeft + off, r.Row);
    for (int x : r.Columns)
        for (int off : DotOffsets(PlotHeight, d, true))
            dot(x, PlotBottom - off);
}

void UpdateCVMean(QImage& GraphImage, const QImage& CVMeanImage)
{
    // Starting again from a copy removes the lines of an earlier call and leaves CVMeanImage
    // unchanged for the next one.
    GraphImage = CVMeanImage.copy();
    QPainter p(&GraphImage);
    // The same width rule as the main graph's axis pen, at the GraphPPI stored by the last screen
    // drawing.
    p.setPen(
        QPen(ToQColor(WorkingTemplate.GraphColor), QuarterPointsToPixels(WorkingTemplate.LineWid, GraphPPI)));
    DrawCVMeanLines(p);
}

void DrawScreenGraph(QImage& bitmap)
{
    FailurePoint("screen graph");
    const int Wi = bitmap.width(), Hi = bitmap.height();
    // The graph takes 94 percent of the width, counted as 7 inches: a bitmap 1000 wide gives 940
    // and 134 PPI.
    int GWid = Wi * 94 / 100;
    int PPI = static_cast<int>(::Round(GWid / 7.0));
    int GHgt = GraphHeightFor(&bitmap, PPI, 0, GWid, GraphOutputKind::Screen);
    if (GHgt > Hi * 94 / 100 && GHgt > 0) {
        // Too high a graph is narrowed in proportion. With 500 rows the limit is 470, so a height
        // of 600 at width 940 gives 470 * 940 / 600 = 736 and 105 PPI. The height is then measured
        // again, because font sizes are rounded and do not shrink exactly in proportion.
        GWid = (Hi * 94 / 100) * GWid / GHgt;
        PPI = static_cast<int>(::Round(GWid / 7.0));
        GHgt = GraphHeightFor(&bitmap, PPI, 0, GWid, GraphOutputKind::Screen);
    }
    // Set here as well, since Draw stores it only after a layout that succeeded.
    GraphPPI = PPI;
    QPainter painter(&bitmap);
    GraphDrawArgs args;
    args.Canvas = QSize(Wi, Hi);
    args.GraphBox = QRect((Wi - GWid) / 2, (Hi - GHgt) / 2, GWid, GHgt);
    args.PPI = PPI;
    args.PScale = 0;
    args.Kind = GraphOutputKind::Screen;
    DrawGraph(painter, args);
}

} // namespace qel
