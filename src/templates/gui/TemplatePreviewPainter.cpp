/*
 * Measures previews, starts them and supplies the drawing pieces their painters share.
 * GetGraphHeight sets the axes for GTKind in GTLayout and adds the margins around the plot to get
 * the height of the graph box. DrawPreviewKind then picks the painter, which can call StartPreview
 * to set the axes again, fill the background and place the plot. Fonts, line widths and symbols
 * are scaled from PPI, and GTPrinting decides between screen and printer rules. Margins used for
 * measuring must agree with the positions used for drawing, or titles and labels will overlap or
 * be cut off.
 */
#include "templates/gui/TemplatePreviewPainter.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewLayout.h"
#include "templates/gui/TemplatePreviewParts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel {

// Printing uses point sizes scaled by PScale in percent, so size 10 at 80 becomes 8 points.
// Otherwise the size becomes pixels for the PPI and PScale is ignored. Both results are kept at 1
// or more because Qt rejects sizes of zero or less.
QFont PreviewFont(const QString& family, int size, TFontStyles style, int PPI, int PScale)
{
    QFont f(family);
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    if (GTPrinting) {
        f.setPointSize(std::max(1, static_cast<int>(Round(size * PScale / 100.0))));
    } else {
        f.setPixelSize(std::max(1, -ScaledFontHeight(std::clamp(size, 1, 400), PPI, 96)));
    }
    return f;
}

PreviewFonts::PreviewFonts(QPaintDevice* device, int PPI, int PScale)
{
    const TGraphTemplate& t = WorkingTemplate;
    Tick = PreviewFont(t.TickFont, t.TickSize, t.TickStyle, PPI, PScale);
    Axis = PreviewFont(t.AxisFont, t.AxisSize, t.AxisStyle, PPI, PScale);
    Title = PreviewFont(t.TitleFont, t.TitleSize, t.TitleStyle, PPI, PScale);
    Label = PreviewFont(t.LabelFont, t.LabelSize, t.LabelStyle, PPI, PScale);
    m_device = device;
}

int PreviewFonts::Width(const QFont& f, const QString& text) const
{
    // Measured against the target device, since the same font can have other metrics on a printer
    // than on the screen.
    return QFontMetrics(f, m_device).horizontalAdvance(text);
}

int PreviewFonts::Height(const QFont& f) const
{
    return QFontMetrics(f, m_device).height();
}

QString AxisLabel(double v, int width, int decimals)
{
    // Without decimals the width is not used; otherwise the padding is trimmed off so that the
    // measured width is that of the visible digits.
    if (decimals == 0)
        return FloatToStr(v);
    return FormatFixedPadded(width, decimals, v).trimmed();
}

// Widths are in quarter points, and 4 * 72 = 288 of them make an inch. A width of 6 at 300 PPI
// gives 1800 / 288 = 6 pixels; small results are raised to 1 so that a line stays visible.
int LineWidth(int quarterPoints, int PPI)
{
    return std::max(quarterPoints * PPI / 288, 1);
}

QColor TemplateColour(TColor c)
{
    return ToQColor(c);
}

QColor ShownColour(TColor c)
{
    return ToQColor(WorkingTemplate.Mono ? WorkingTemplate.GraphColor : c);
}

namespace {

QString YTitleForHeight(int kind)
{
    const TGraphTemplate& t = WorkingTemplate;
    switch (kind) {
    case 1:
        return t.VarYLabel;
    case 2:
        return t.SDYLabel;
    case 3:
        return t.CVYLabel;
    case 4:
        return t.HistYLabel;
    case 5:
        return t.ErrorYLabel;
    case 6:
        return QStringLiteral("Mean (units)");
    default:
        return t.BAYRaw;
    }
}

} // namespace

// Adds up, from the left, the rotated title's height, a digit's width as a gap, the widest tick
// label, the major tick with 3 points of space, and the axis line. The title is rotated, so its
// length does not count here.
int PreviewLeftMargin(const PreviewFonts& f, const QString& yTitle, const QString& widestTick, int PPI)
{
    Q_UNUSED(yTitle);
    const int W = LineWidth(WorkingTemplate.LineWid, PPI);
    return f.Height(f.Axis) + f.Width(f.Tick, QStringLiteral("5")) + f.Width(f.Tick, widestTick)
        + static_cast<int>(Round((WorkingTemplate.MajorLen + 3) * PPI / 72.0)) + W;
}

// Height outside the plot: two and a half title heights above it, and the line, ticks, tick labels
// and X title below. PlacePreviewPlot uses the same title share and XTitleTop the same tick and
// label shares, so change them together.
int PreviewExtraHeight(const PreviewFonts& f, int PPI)
{
    const int W = LineWidth(WorkingTemplate.LineWid, PPI);
    return 5 * f.Height(f.Title) / 2 + W
        + static_cast<int>(Round((WorkingTemplate.MajorLen + 1) * PPI / 72.0)) + 5 * f.Height(f.Tick) / 4
        + 13 * f.Height(f.Axis) / 10;
}

int PreviewRightReserve(const PreviewFonts& f, int kind)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    // The last X label is centred on its tick, so half of it can stick out to the right of the
    // plot.
    int R = f.Width(f.Tick, AxisLabel(g.XMax, g.XLabelWidth, g.XDecimals)) / 2;
    if (kind == 7) {
        // The labels are measured with the decimal sign they will be drawn with, as its width may
        // differ.
        const QChar sign = PreviewDrawingSeparator(t.DecSep, DecimalSeparator());
        for (const QString& s : { QStringLiteral(" ") + t.BAMeanLabel,
                 QStringLiteral(" ") + LabelWithDecimalSign(t.BAUpperLabel, sign),
                 QStringLiteral(" ") + LabelWithDecimalSign(t.BALowerLabel, sign), QStringLiteral(" 7.065"),
                 QStringLiteral(" 0.3272"), QStringLiteral(" -6.411") })
            R = std::max(R, f.Width(f.Label, s));
    }
    return R;
}

int GetGraphHeight(QPainter& DrawCanvas, int PPI, int PScale, int GWid)
{
    const int kind = GTKind;
    // Must come first: the labels measured below are made from the limits and decimals this puts
    // in GTLayout.
    SetPreviewAxes(kind);
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const PreviewFonts f(DrawCanvas.device(), PPI, PScale);
    const QString yTop = AxisLabel(g.YMax, g.YLabelWidth, g.YDecimals);
    const QString yBottom = AxisLabel(g.YMin, g.YLabelWidth, g.YDecimals);
    // Either end can have the longer label; with limits -10 and 5 the bottom one is usually wider.
    const QString widest = f.Width(f.Tick, yTop) >= f.Width(f.Tick, yBottom) ? yTop : yBottom;
    const int L = PreviewLeftMargin(f, YTitleForHeight(kind), widest, PPI);
    const int R = PreviewRightReserve(f, kind);
    const int plotHeight = LayoutPreviewPlot(kind, GWid, L, R, t.Aspect, t.RegAspect);
    return plotHeight + PreviewExtraHeight(f, PPI);
}

void DrawPreviewKind(QPainter& DrawCanvas, const PreviewArgs& args)
{
    switch (GTKind) {
    case 4:
        DrawHist(DrawCanvas, args);
        break;
    case 5:
        DrawBiol(DrawCanvas, args);
        break;
    case 6:
        DrawTempReg(DrawCanvas, args);
        break;
    case 7:
        DrawTempBA(DrawCanvas, args);
        break;
    // Anything but 4 to 7 goes to the profile painter, which clamps the kind to 1 to 3.
    default:
        DrawGT(DrawCanvas, args);
        break;
    }
}

PreviewSeparator::PreviewSeparator()
    : m_saved(DecimalSeparator())
{
    SetDecimalSeparator(PreviewDrawingSeparator(WorkingTemplate.DecSep, m_saved));
}

PreviewSeparator::~PreviewSeparator()
{
    // GTDecChar must be read before the restore, so that it keeps the sign the drawing used.
    GTDecChar = DecimalSeparator();
    SetDecimalSeparator(m_saved);
}

void FillPreviewBackground(QPainter& c, const PreviewArgs& a)
{
    const QColor bg = TemplateColour(WorkingTemplate.BGColor);
    // On screen the whole canvas is filled. On paper only the graph box is, and in black printing
    // nothing, which leaves the paper as it is.
    if (!GTPrinting)
        c.fillRect(QRect(0, 0, a.Wid, a.Hgt), bg);
    else if (!a.PrintBlack)
        c.fillRect(QRect(a.XOffset, a.YOffset, a.GWid, a.GHgt), bg);
}

PreviewFonts StartPreview(QPainter& c, const PreviewArgs& a, int kind)
{
    // The axes come before PlacePreviewPlot, which derives the margins and scales from them.
    SetPreviewAxes(kind);
    FillPreviewBackground(c, a);
    PreviewFonts f(c.device(), a.PPI, a.PScale);
    PlacePreviewPlot(f, a, kind);
    return f;
}

void DrawPreviewTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, const QString& title)
{
    c.setFont(f.Title);
    c.setPen(ShownColour(WorkingTemplate.TitleColor));
    const int h = f.Height(f.Title);
    c.drawText(QRect(a.XOffset, a.YOffset, a.GWid, 15 * h / 10), Qt::AlignCenter | Qt::TextSingleLine,
        title.left(81));
}

void DrawRotatedYTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, const QString& text)
{
    const TGTLayout& g = GTLayout;
    QFont font = f.Axis;
    if (!GTPrinting) {
        // Qt returns -1 as the pixel size of a font set in points, so such a font is reduced
        // through its point size instead.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * 97 / 100));
        else
            font.setPointSizeF(font.pointSizeF() * 0.97);
    }
    const QFontMetrics m(font, c.device());
    const QString s = text.left(81);
    const int w = m.horizontalAdvance(s), h = m.height();
    c.save();
    c.setFont(font);
    c.setPen(TemplateColour(WorkingTemplate.GraphColor));
    c.setClipRect(QRect(a.XOffset, g.PlotBottom - g.PlotHeight, 2 * h, g.PlotHeight));
    // After the turn by -90 degrees the text runs upwards from this point. With a plot 300 high
    // and text 100 wide it starts 100 above the bottom and ends 200 above, which centres it. Text
    // longer than the plot is clipped at both ends.
    c.translate(a.XOffset, g.PlotBottom - (g.PlotHeight - w) / 2);
    c.rotate(-90);
    c.drawText(QRect(0, 0, w + 2, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    c.restore();
}

void DrawXTitle(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, int top, const QString& text)
{
    const TGTLayout& g = GTLayout;
    c.save();
    c.setBrush(TemplateColour(WorkingTemplate.BGColor));
    DrawMarkupLabel(
        c, f.Axis, TemplateColour(WorkingTemplate.GraphColor), text, g.PlotLeft, g.PlotWidth, top);
    c.restore();
    // Replaces any clip region and then turns clipping off, so that later drawing can reach the
    // whole canvas.
    c.setClipRect(QRect(0, 0, a.Wid, a.Hgt));
    c.setClipping(false);
}

// Repeats the tick and tick label shares of PreviewExtraHeight, so the title falls in the room
// reserved there.
int XTitleTop(const PreviewFonts& f, int PPI)
{
    return GTLayout.PlotBottom + 5 * f.Height(f.Tick) / 4 + (WorkingTemplate.MajorLen + 1) * PPI / 72;
}

// Draws a square (0, 1), circle (2, 3) or diamond (4, 5) centred on x, y and reaching a pixels
// each way. Whether it is filled depends on the pen and brush from SetSymbolPen.
void DrawSymbol(QPainter& c, int style, int x, int y, int a)
{
    switch (style) {
    case 0:
    case 1:
        c.drawRect(QRect(x - a, y - a, 2 * a, 2 * a));
        break;
    case 2:
    case 3:
        c.drawEllipse(QRect(x - a, y - a, 2 * a, 2 * a));
        break;
    case 4:
    case 5: {
        const QPoint pts[4] = { { x - a, y }, { x, y - a }, { x + a, y }, { x, y + a } };
        c.drawPolygon(pts, 4);
        break;
    }
    default:
        break;
    }
}

void SetSymbolPen(QPainter& c, const QColor& colour, int style, int size, int PPI)
{
    // Odd styles are the open symbols: outline only, with a pen that grows with size and PPI. Size
    // 8 at 600 PPI gives 4 * 600 / 288 = 8 pixels.
    if (style % 2 == 1) {
        c.setPen(QPen(colour, std::max(((size + 1) / 2) * PPI / 288, 1)));
        c.setBrush(Qt::NoBrush);
    } else {
        c.setPen(QPen(colour, 1));
        c.setBrush(colour);
    }
}

int SymbolHalfSize(int style, int size, int PPI)
{
    // Size 8 at 96 PPI gives 768 / 144 = 5 pixels. Circles and diamonds, which cover less area
    // than a square of equal half size, are enlarged to 6 here.
    int a = std::max(size * PPI / 144, 1);
    if (style == 2 || style == 3)
        a = static_cast<int>(Round(a * 1.13));
    else if (style == 4 || style == 5)
        a = static_cast<int>(Round(a * 1.15));
    return a;
}

void DrawDashedLine(QPainter& c, QPointF from, QPointF to)
{
    const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
    int n = 1, d = 1;
    SplitIntoDashes(static_cast<int>(Round(len)), n, d);
    if (n < 1 || d < 1) {
        c.drawLine(from, to);
        return;
    }
    const double step = 1.0 / n;
    // Even pieces are dashes and odd ones gaps. With n = 5 the dashes cover 0 to 0.2, 0.4 to 0.6
    // and 0.8 to 1, so an odd n puts a dash at both ends.
    for (int i = 0; i < n; i += 2) {
        const QPointF p1 = from + (to - from) * (i * step);
        const QPointF p2 = from + (to - from) * std::min(1.0, (i + 1) * step);
        c.drawLine(p1, p2);
    }
}

void DrawDottedLine(QPainter& c, QPointF from, QPointF to, int penWidth, const QColor& colour)
{
    // Half the pen width, rounded up: a width of 3 gives 2, so a dot is never narrower than the
    // line.
    int rho = std::max(penWidth / 2, 1);
    if (2 * rho < penWidth)
        ++rho;
    const int lw = WorkingTemplate.LineWid;
    const int factor = lw <= 2 ? 8 : lw <= 4 ? 6 : lw <= 6 ? 5 : 4;
    const int gap = rho * factor;
    const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (len <= 0)
        return;
    c.save();
    c.setPen(Qt::NoPen);
    c.setBrush(colour);
    // The first dot is one gap from the start and the last stays within the end. With rho 2, gap
    // 12 and length 50 the dots are at 12, 24, 36 and 48.
    for (double s = gap; s <= len - rho; s += gap) {
        const QPointF p = from + (to - from) * (s / len);
        c.drawRect(QRectF(p.x() - rho, p.y() - rho, 2 * rho, 2 * rho));
    }
    c.restore();
}

void DrawStyledLine(QPainter& c, int style, QPointF from, QPointF to, int penWidth, const QColor& colour)
{
    QPen pen(colour, penWidth);
    // Qt's default square cap would lengthen every dash by half the pen width at both ends and
    // narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    c.setPen(pen);
    if (style == 0)
        DrawDashedLine(c, from, to);
    else if (style == 1)
        DrawDottedLine(c, from, to, penWidth, colour);
    else if (style == 2)
        c.drawLine(from, to);
}

void HatchRegion(QPainter& c, const QPainterPath& region, const QRect& box, int spacing, int phase,
    bool rising, const QColor& colour)
{
    c.save();
    c.setClipPath(region);
    c.setPen(QPen(colour, 1));
    spacing = std::max(spacing, 1);
    // Diagonals that start up to one box width above or below the box still cross it, so the rows
    // extend that far; the clip path cuts off the rest.
    const int top = box.top() - box.width();
    const int bottom = box.bottom() + box.width();
    for (int y = top; y <= bottom; ++y) {
        // The remainder of a negative y is negative in C++, so the spacing is added first. With
        // spacing 4, y = -2 gives 2 and belongs to phase 2.
        if (((y % spacing) + spacing) % spacing != phase % spacing)
            continue;
        if (rising)
            c.drawLine(box.left(), y, box.left() + box.width(), y - box.width());
        else
            c.drawLine(box.left(), y, box.left() + box.width(), y + box.width());
    }
    c.restore();
}

} // namespace qel
