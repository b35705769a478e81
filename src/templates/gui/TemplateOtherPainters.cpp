/*
 * Paints four sample graphs for the template editors: a histogram, a set of bell-like curves, a
 * regression plot and a difference plot. Each public painter saves the QPainter, calls
 * StartPreview with its own number from 4 to 7, and only then reads GTLayout, whose origins and
 * scales turn data values into pixels. Colours, texts and line widths come from WorkingTemplate.
 * Later strokes cover earlier ones, so the order of the drawing steps is part of the picture. Some
 * results stay behind in globals, such as the label position and the hatching classes that a later
 * print of the curves uses again.
 */
#include "templates/gui/TemplatePreviewPainter.h"

#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "templates/TemplatePreviewLayout.h"
#include "templates/gui/TemplatePreviewParts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Narrows to int after Round, so pixel positions worked out from scales go through one rounding
// rule and marks made from the same value land on the same pixel.
int RoundI(double v)
{
    return static_cast<int>(Round(v));
}

// Canvas x of an X value on the linear previews (the inset included).
int XOf(double x)
{
    const TGTLayout& g = GTLayout;
    return g.PlotLeft + g.XInset + RoundI((x - g.XMin) * g.XScale);
}

// Canvas y grows downwards, so heights are subtracted from PlotBottom. Kind 7 has negative values:
// its axis begins at YMin, a little above the corner by BAPlotInset. For the other kinds 0 lies
// exactly on PlotBottom.
int YOf(double y)
{
    const TGTLayout& g = GTLayout;
    if (GTKind == 7)
        return g.PlotBottom - g.BAPlotInset - RoundI((y - g.YMin) * g.YScale);
    return g.PlotBottom - RoundI(y * g.YScale);
}

// The flat cap ends a line at its end points. Qt's default square cap would lengthen each end by
// half the pen width, so thick axes and ticks would stick out.
QPen AxisPen(int W)
{
    QPen pen(TemplateColour(WorkingTemplate.GraphColor), W);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The label position limited to its bounds and rounded to what an 8-character field shows.
double Fitted(double v)
{
    return StrToFloat(FitNumberToWidth(8, v));
}

// Qt cuts off text that leaves the rectangle unless told not to, which is why many callers pass a
// box a pixel or more wider than the measured text.
void DrawBoxText(QPainter& c, const QRect& r, int flags, const QString& text)
{
    c.drawText(r, flags | Qt::TextSingleLine, text);
}

// Hatching with rows y mod S == phase, rising (left to right, upwards) or falling.
void Hatch(QPainter& c, const QPainterPath& clip, int S, int phase, bool rising, const QColor& colour)
{
    // The pattern rectangle is the whole plot whatever the clip is, so regions hatched in separate
    // calls share one grid of rows and their phases can be compared.
    const TGTLayout& g = GTLayout;
    HatchRegion(c, clip, QRect(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotWidth, g.PlotHeight), S, phase,
        rising, colour);
}

// Draws the title reading upwards from startY, which is where its first character begins. The clip
// bounds are canvas rows, so the caller decides how far the text may reach beyond the plot.
void DrawYTitleAt(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, const QString& text, int startY,
    int clipTop, int clipBottom)
{
    QFont font = f.Axis;
    // On the screen the font shrinks to 97 percent, so 100 pixels become 97 and 20 become 19. A
    // font sized in points reports -1 and is left as it is. DrawTempBA measures the title with the
    // same reduction, so the two must change together.
    if (!GTPrinting && font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() * 97 / 100));
    const QFontMetrics m(font, c.device());
    const QString s = text.left(81);
    const int w = m.horizontalAdvance(s), h = m.height();
    c.save();
    c.setFont(font);
    c.setPen(TemplateColour(WorkingTemplate.GraphColor));
    // The clip is set before the translation and rotation, so it is in canvas coordinates. Set
    // afterwards, its width and height would be turned with the text.
    c.setClipRect(QRect(a.XOffset, clipTop, 2 * h, clipBottom - clipTop));
    c.translate(a.XOffset, startY);
    c.rotate(-90);
    c.drawText(QRect(0, 0, w + 2, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    c.restore();
}

} // namespace

// Draws the axes, ticks and tick labels for DrawHist and DrawBiol, which call it after their data
// so that the axis lines cover the feet of the bars and curves.
void DrawLinearAxes(QPainter& c, const PreviewFonts& f, const PreviewArgs& a, bool)
{
    const TGTLayout& g = GTLayout;
    const TGraphTemplate& t = WorkingTemplate;
    const int W = LineWidth(t.LineWid, a.PPI);
    const int major = RoundI(t.MajorLen * a.PPI / 72.0), minor = RoundI(t.MinorLen * a.PPI / 72.0);
    c.setPen(AxisPen(W));
    c.drawLine(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotLeft, g.PlotBottom);
    c.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWidth, g.PlotBottom);
    c.setFont(f.Tick);
    const int L = g.PlotWidth - 2 * g.XInset;
    // Whole pixels per interval keep the ticks evenly spaced, and the remainder stays at the
    // right: 403 pixels in 10 intervals give 40 each and leave 3 over. The lower limit of 1 avoids
    // a division by zero.
    const int s = L / std::max(1, g.XIntervals);
    const double xStep = g.XStepMant * std::pow(10.0, g.XStepExp);
    for (int i = 0; i <= g.XIntervals; ++i) {
        const int x = g.PlotLeft + g.XInset + i * s;
        c.drawLine(x, g.PlotBottom, x, g.PlotBottom + major);
        const double v = g.XMin + i * xStep;
        // Without decimals the value is printed in its natural form. With decimals the labels
        // share a fixed format, except that a scale starting at zero gets a plain "0" instead of
        // something like "0.0".
        const QString label = g.XDecimals == 0 ? FloatToStr(v)
            : (i == 0 && g.XStartMant == 0)    ? QStringLiteral("0")
                                               : FormatFixedPadded(g.XLabelWidth, g.XDecimals, v).trimmed();
        const int lw = f.Width(f.Tick, label);
        DrawBoxText(c,
            QRect(x - lw / 2, g.PlotBottom + (t.MajorLen + 1) * a.PPI / 72, lw + 2, f.Height(f.Tick)),
            Qt::AlignLeft | Qt::AlignTop, label);
    }
    const double mx = static_cast<double>(s) / std::max(1, g.XMinorTicks);
    // Starting at -1 and running through XIntervals also fills the insets on both sides of the
    // major ticks, and the test on p drops what falls outside. With s = 40, an inset of 10 and 5
    // minor steps, j = -1 gives p = 2 for k = 4, which is drawn, and -6 for k = 3, which is not.
    for (int j = -1; j <= g.XIntervals; ++j) {
        for (int k = 1; k < g.XMinorTicks; ++k) {
            const int p = RoundI(k * mx) + j * s + g.XInset;
            if (p > 0 && p < g.PlotWidth)
                c.drawLine(g.PlotLeft + p, g.PlotBottom, g.PlotLeft + p, g.PlotBottom + minor);
        }
    }
    const int tt = g.PlotHeight / std::max(1, g.YIntervals);
    const double yStep = g.YStepMant * std::pow(10.0, g.YStepExp);
    // Starts at 1, so the origin in the corner gets neither a tick nor a label on this axis.
    for (int k = 1; k <= g.YIntervals; ++k) {
        const int y = g.PlotBottom - k * tt;
        c.drawLine(g.PlotLeft, y, g.PlotLeft - major, y);
        const QString label = g.YDecimals == 0
            ? QString::number(k * g.YStepMant)
            : FormatFixedPadded(g.YLabelWidth, g.YDecimals, k * yStep).trimmed();
        const int lw = f.Width(f.Tick, label), lh = f.Height(f.Tick);
        // The right edge of the labels lies MajorLen + 3 points left of the axis, clear of the
        // major ticks, and the labels grow leftwards from there.
        const int right = g.PlotLeft - (t.MajorLen + 3) * a.PPI / 72;
        DrawBoxText(c, QRect(right - lw, y - lh / 2, lw + 1, lh), Qt::AlignRight | Qt::AlignTop, label);
    }
    const double my = static_cast<double>(tt) / std::max(1, g.YMinorTicks);
    for (int j = 0; j < g.YIntervals; ++j) {
        for (int k = 1; k < g.YMinorTicks; ++k) {
            const int y = g.PlotBottom - j * tt - RoundI(k * my);
            c.drawLine(g.PlotLeft, y, g.PlotLeft - minor, y);
        }
    }
}

// Fills the sample statistics, lays out their text box, then paints the hatched bars, their
// outlines and finally the axes. Both GTLabelX and GTLabelY are input and output: they start as
// the wanted box position in data units and end as the position really used.
void DrawHist(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    ArtHistMin = FormatFloat(QStringLiteral("0.0"), 66.7);
    ArtHistMax = FormatFloat(QStringLiteral("0.0"), 81.7);
    ArtHistMean = FormatFloat(QStringLiteral("0.00"), 71.84);
    ArtHistSD = FormatFloat(QStringLiteral("0.000"), 2.825);
    ArtHistCV = FormatFloat(QStringLiteral("0.00"), 3.93) + QLatin1Char('%');
    GTLabelX = 76.0;
    GTLabelY = 14.0;
    const PreviewFonts f = StartPreview(c, a, 4);
    const TGTLayout& g = GTLayout;
    DrawPreviewTitle(c, f, a, GTTitle);

    // The statistics box.
    c.setFont(f.Label);
    c.setPen(ShownColour(t.LabelColor));
    auto line = [](const QString& label, const QString& value) { return label + QLatin1Char(' ') + value; };
    // Ordered from the top line to the bottom one. With an empty caption the set ID stands alone,
    // so no stray space precedes it.
    const QString lines[7] = { t.HistSetIDStr.isEmpty() ? ArtHistSetID : line(t.HistSetIDStr, ArtHistSetID),
        line(t.HistNStr, ArtHistN), line(t.HistMinStr, ArtHistMin), line(t.HistMaxStr, ArtHistMax),
        line(t.HistMeanStr, ArtHistMean), line(t.HistSDStr, ArtHistSD), line(t.HistCVStr, ArtHistCV) };
    int wb = 0;
    for (const QString& s : lines)
        wb = std::max(wb, f.Width(f.Label, s));
    // Limiting the width to the plot also keeps highX from falling left of lowX. At the full plot
    // width both come from the same expression, XMin less the inset.
    wb = std::min(wb, g.PlotWidth);
    const int hl = f.Height(f.Label);
    // These bounds keep the box inside the plot. With a plot 400 wide, a box of 120, an inset of
    // 10 and 20 pixels per unit, highX is XMin + 13.5. That maps back to pixel 280, and 280 + 120
    // is exactly 400.
    const double lowX = Fitted(g.XMin - g.XInset / g.XScale);
    const double highX = Fitted(g.XMin + (g.PlotWidth - wb - g.XInset) / g.XScale);
    // The box is seven text lines high, so its lower edge may rise only until the seventh line
    // touches the top of the plot.
    const double highY = Fitted((g.PlotHeight - 7.0 * hl) / g.YScale);
    double x = Fitted(GTLabelX), y = Fitted(GTLabelY);
    x = std::min(std::max(x, lowX), highX);
    y = std::min(y, highY);
    GTLabelX = x;
    GTLabelY = y;
    // The limits were rounded to eight characters by Fitted and can come out slightly left of the
    // edge, so the pixel offset is held at 0 or more.
    const int bl = std::max(0, RoundI((x - g.XMin) * g.XScale) + g.XInset);
    const int bb = RoundI(y * g.YScale);
    // Works upwards from the lower edge: k = 1 draws lines[6], the last statistic, and k = 7 draws
    // the set ID on top. A set ID without a caption is cut at 13 characters, the other lines at
    // 26.
    for (int k = 1; k <= 7; ++k) {
        const QString& text = lines[7 - k];
        const bool lone = k == 7 && t.HistSetIDStr.isEmpty();
        const int bottom = g.PlotBottom - bb - (k - 1) * hl;
        DrawBoxText(c, QRect(g.PlotLeft + bl, bottom - hl, wb + 4, hl), Qt::AlignLeft | Qt::AlignBottom,
            text.left(lone ? 13 : 26));
    }

    // The bars: three quarters of their class, crossed hatching clipped to all of them.
    QPolygonF points;
    std::vector<QRect> bars;
    for (int i = 1; i <= ArtHistBins; ++i) {
        // Class i lies between bounds i - 1 and i, so ArtHistBounds needs one entry more than
        // there are bins. Only the outer classes are trimmed to the plot, since the others have a
        // neighbour on both sides.
        int x0 = RoundI((ArtHistBounds[static_cast<std::size_t>(i - 1)] - g.XMin) * g.XScale) + g.XInset;
        int x1 = RoundI((ArtHistBounds[static_cast<std::size_t>(i)] - g.XMin) * g.XScale) + g.XInset;
        if (i == 1)
            x0 = std::max(x0, 0);
        if (i == ArtHistBins)
            x1 = std::min(x1, g.PlotWidth);
        // An eighth of the class is left free on each side: a class 40 pixels wide gives e = 5 and
        // a bar of 30. The minimum of 1 keeps neighbouring bars apart in very narrow classes.
        const int e = std::max(1, RoundI((x1 - x0) * 0.125));
        const int h = RoundI(ArtHistCounts[static_cast<std::size_t>(i - 1)] * g.YScale);
        const int L = g.PlotLeft, B = g.PlotBottom;
        // Each bar adds six points that run along the base line, up, across, down and on to the
        // next class. All the bars thus form one outline, and the closing line back along the base
        // encloses nothing extra.
        points << QPointF(L + x0, B) << QPointF(L + x0 + e, B) << QPointF(L + x0 + e, B - h)
               << QPointF(L + x1 - e, B - h) << QPointF(L + x1 - e, B) << QPointF(L + x1, B);
        bars.emplace_back(QPoint(L + x0 + e, B - h), QPoint(L + x1 - e, B));
    }
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addPolygon(points);
    clip.closeSubpath();
    const QColor hatch = ShownColour(t.HistDataColor);
    // Same spacing and phase with opposite slopes give the crossed pattern. The outlines follow,
    // so that they cover the ends of the hatch lines.
    Hatch(c, clip, a.ShadingOffset, 0, true, hatch);
    Hatch(c, clip, a.ShadingOffset, 0, false, hatch);
    c.setPen(AxisPen(LineWidth(t.LineWid, a.PPI)));
    c.setBrush(Qt::NoBrush);
    for (const QRect& r : bars) {
        // A QRect built from two corners includes both of them, so left + width - 1 is the right
        // corner again. The sides run to PlotBottom itself.
        const QPoint tl(r.left(), r.top()), tr(r.left() + r.width() - 1, r.top());
        const QPoint br(tr.x(), g.PlotBottom), bl2(tl.x(), g.PlotBottom);
        c.drawLine(tl, tr);
        c.drawLine(tr, br);
        c.drawLine(br, bl2);
        c.drawLine(bl2, tl);
    }

    DrawLinearAxes(c, f, a, false);
    DrawXTitle(c, f, a, XTitleTop(f, a.PPI), QStringLiteral("Mean (units)"));
    DrawRotatedYTitle(c, f, a, t.HistYLabel);
    c.restore();
}

// Builds a polygon and a fill region for each curve, chooses hatch phases that let overlapping
// regions show through each other, and then draws outlines, the mean arrow, axes, labels and
// pointers in that order.
void DrawBiol(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    const PreviewFonts f = StartPreview(c, a, 5);
    const TGTLayout& g = GTLayout;
    DrawPreviewTitle(c, f, a, GTTitle);

    // Curve points and the regions under them, split at the mean.
    std::array<QPolygon, BVCurveCount> curves;
    std::array<QPainterPath, BVRegionCount> regions;
    const QPoint mp(g.PlotLeft + std::clamp(RoundI((BVMean - g.XMin) * g.XScale) + g.XInset, 0, g.PlotWidth),
        g.PlotBottom);
    for (int k = 0; k < BVCurveCount; ++k) {
        const TBVCurve& cv = BVCurves[static_cast<std::size_t>(k)];
        // The height of Y[0] is taken off every point so that the curve's feet rest on the axis
        // instead of floating above it.
        const int d = RoundI(cv.Y[0] * g.YScale);
        QPolygon& pts = curves[static_cast<std::size_t>(k)];
        // Y is one place ahead of X, because Y[0] serves as the offset: point j takes X[j - 1] and
        // Y[j]. The clamps keep the outline between the plot's sides and not below the axis.
        for (int j = 1; j <= 401; ++j) {
            const int px
                = std::clamp(RoundI((cv.X[static_cast<std::size_t>(j - 1)] - g.XMin) * g.XScale) + g.XInset,
                    0, g.PlotWidth);
            const int py = std::max(0, RoundI(cv.Y[static_cast<std::size_t>(j)] * g.YScale) - d);
            pts << QPoint(g.PlotLeft + px, g.PlotBottom - py);
        }
        // Goes from the mean on the axis through points 0 to 200 and back, then from point 400
        // down to 200 and back. Point 200 is shared by both halves, so no gap opens between them.
        QPolygon region;
        region << mp;
        for (int j = 0; j <= 200; ++j)
            region << pts[j];
        region << mp;
        for (int j = 400; j >= 200; --j)
            region << pts[j];
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(region);
        path.closeSubpath();
        regions[static_cast<std::size_t>(k)] = path;
    }
    // The extra entries repeat the second region once and the third twice, so these can be hatched
    // in more than one pass. Their colour codes repeat in step: 2, 3 and 3.
    regions[3] = regions[1];
    regions[4] = regions[2];
    regions[5] = regions[2];
    // The colour codes of this drawing: regions 4 and 5 change places when BVColor equals Error2Color.
    std::array<int, BVRegionCount> codes { 1, 2, 3, 2, 3, 3 };
    int S = a.ShadingOffset;
    // Only a screen drawing works out the slot count, classes and layers here. Any other drawing
    // reads what the globals already hold, so they must have been filled before it, and it keeps
    // the spacing given in ShadingOffset.
    if (GTOnScreen) {
        BiolSlotCount = BiolActiveSlots(t.Mono, t.BVColor, t.Error1Color, t.Error2Color, BiolSwapSlots);
        // Two regions count as overlapping when their paths share some area. The answer guides the
        // grouping into hatch classes.
        const auto overlap = [&regions](int u, int v) {
            return !regions[static_cast<std::size_t>(u)]
                        .intersected(regions[static_cast<std::size_t>(v)])
                        .isEmpty();
        };
        BiolClasses = BiolHatchClasses(BiolSlotCount, overlap);
        BiolShadeLayers = *std::max_element(BiolClasses.begin(), BiolClasses.end());
        S = BiolScreenSpacing(BiolShadeLayers);
        BiolBlackShadeLayers = 0;
        BiolBlackClasses = {};
        // Black printing draws all the regions even when the colours need fewer slots, so the full
        // set gets classes of its own whenever the two counts differ.
        if (BiolSlotCount != BVRegionCount) {
            BiolBlackClasses = BiolHatchClasses(BVRegionCount, overlap);
            BiolBlackShadeLayers = *std::max_element(BiolBlackClasses.begin(), BiolBlackClasses.end());
        }
    }
    // Path and code change places together, so each region keeps its colour. When only four slots
    // are drawn, the fourth is now another pass over the third curve's region instead of the
    // second's.
    if (BiolSwapSlots && !t.Mono) {
        std::swap(regions[3], regions[4]);
        codes[3] = 3;
        codes[4] = 2;
    }
    const int q = BiolPhaseStep(S, GTBVBlackPrint ? BiolBlackShadeLayers : BiolShadeLayers);
    const int drawn = (t.Mono || GTBVBlackPrint) ? BVRegionCount : BiolSlotCount;
    const TColor colours[3] = { t.BVColor, t.Error1Color, t.Error2Color };
    for (int j = 0; j < drawn; ++j) {
        // The codes count from 1 and the colour array from 0, hence the subtraction.
        const QColor colour = ShownColour(colours[codes[static_cast<std::size_t>(j)] - 1]);
        const int cls = (GTBVBlackPrint ? BiolBlackClasses : BiolClasses)[static_cast<std::size_t>(j)];
        // Classes count from 1, and a 0 is taken as class 1. Off the screen, class 3 with a step
        // of 4 starts at row 8, between the rows of the other classes.
        const int ph = GTOnScreen ? BiolScreenPhase(std::max(cls, 1), S) : (std::max(cls, 1) - 1) * q;
        Hatch(c, regions[static_cast<std::size_t>(j)], std::max(S, 1), ph, true, colour);
    }
    const int W = LineWidth(t.LineWid, a.PPI);
    c.setPen(AxisPen(W));
    c.setBrush(Qt::NoBrush);
    for (const QPolygon& p : curves)
        c.drawPolyline(p);

    // The mean arrow under the axis.
    const int L = a.PPI * GTMeanArrowSize / 72, hw = std::max(L / 17, 1);
    const int mx = XOf(BVMean), my = g.PlotBottom;
    const QPoint arrow[7] = { { mx, my }, { mx - 2 * L / 9, my + 7 * L / 10 }, { mx - hw, my + 7 * L / 10 },
        { mx - hw, my + L }, { mx + hw, my + L }, { mx + hw, my + 7 * L / 10 },
        { mx + 2 * L / 9, my + 7 * L / 10 } };
    c.setPen(Qt::NoPen);
    c.setBrush(ShownColour(t.MeanArrowColor));
    c.drawPolygon(arrow, 7);

    DrawLinearAxes(c, f, a, false);
    DrawXTitle(c, f, a, XTitleTop(f, a.PPI), QStringLiteral("Mean (units)"));
    DrawRotatedYTitle(c, f, a, t.ErrorYLabel);

    // Curve labels, kept inside the plot.
    const QChar sign = DecimalSeparator();
    const QString texts[3] = { t.BVStr + QStringLiteral(" 5") + sign + QStringLiteral("0%"),
        t.BVError1Str + QStringLiteral(" 4") + sign + QStringLiteral("0%"),
        t.BVError2Str + QStringLiteral(" 8") + sign + QStringLiteral("0%") };
    // Starting positions in data units. The first text is moved left by half its width to centre
    // it over the mean; the other two begin at the given X.
    const double starts[3][2] = { { BVMean, 0.86 }, { 76.0, 0.35 }, { 80.0, 0.15 } };
    c.setFont(f.Label);
    c.setPen(ShownColour(t.LabelColor));
    c.save();
    c.setClipRect(QRect(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotWidth, g.PlotHeight));
    for (int k = 0; k < 3; ++k) {
        const int h = f.Height(f.Label);
        const int w = std::min(f.Width(f.Label, texts[k]), g.PlotWidth);
        double x = starts[k][0], y = starts[k][1];
        if (k == 0)
            x -= (w / 2) / g.XScale;
        // The right limit is applied after the left one and therefore wins. Since w is at most the
        // plot width, it can never push the text past the left edge.
        x = std::max(x, g.XMin - g.XInset / g.XScale);
        x = std::min(x, g.XMin + (g.PlotWidth - w - g.XInset) / g.XScale);
        y = std::min(y, (g.PlotHeight - h) / g.YScale);
        const int px = std::max(0, RoundI((x - g.XMin) * g.XScale) + g.XInset), py = RoundI(y * g.YScale);
        DrawBoxText(c, QRect(g.PlotLeft + px, g.PlotBottom - py - h, w + 4, h),
            Qt::AlignLeft | Qt::AlignBottom, texts[k].left(81));
    }
    c.restore();

    // Pointer arrows from the labels to the curves.
    int pw = std::max(a.PPI * GTPointerWidth / 288, 1);
    if (a.PPI > 200 && pw > 2)
        pw = 2 * (pw / 2);
    c.setPen(Qt::NoPen);
    c.setBrush(ShownColour(t.PointerColor));
    for (const auto& p : BVPointers) {
        const int sx = XOf(p[0]), sy = YOf(p[1]), ex = XOf(p[2]), ey = YOf(p[3]);
        const double dx = ex - sx, dy = ey - sy, D = std::hypot(dx, dy);
        // A pointer whose ends fall on the same pixel has no direction, and the divisions by D
        // below would fail.
        if (D <= 0)
            continue;
        // These give the horizontal and vertical share of a length measured along the pointer,
        // without sign and at least 1, so thin parts don't vanish on steep or flat pointers.
        auto ax = [&](double len) { return std::max(1, std::abs(RoundI(dx * len / D))); };
        auto ay = [&](double len) { return std::max(1, std::abs(RoundI(dy * len / D))); };
        // The thickness lies across the pointer, so its x part comes from dy and its y part from
        // dx. The halves are split without loss: A = 5 gives 2 and 3.
        const int A = ay(pw), B = ax(pw), a1 = A / 2, a2 = (A + 1) / 2, b1 = B / 2, b2 = (B + 1) / 2;
        const int cc = ay(2 * pw), d = ax(2 * pw), e = ax(8 * pw), gg = ay(8 * pw);
        // Goes from the tail along one side to the head, round the tip at (ex, ey) and back. The
        // signs are fixed, with the base of the head right of and above the tip, so each entry of
        // BVPointers has to run down to the left.
        const QPoint shape[7] = { { sx - a1, sy - b1 }, { sx + a2, sy + b2 }, { ex + e + a2, ey - gg + b2 },
            { ex + e + a2 + cc, ey - gg + b2 + d }, { ex, ey }, { ex + e - a1 - cc, ey - gg - b1 - d },
            { ex + e - a1, ey - gg - b1 } };
        c.drawPolygon(shape, 7);
    }
    c.restore();
}

// Paints axes, the identity line, sample points, three regression lines with their numbers, and
// the key. The points go under or over the regression lines as RegDataOnTop says.
void DrawTempReg(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    const PreviewFonts f = StartPreview(c, a, 6);
    TGTLayout& g = GTLayout;
    // Replaces the scales in the shared GTLayout after StartPreview, so that both axes start at 0
    // in the corner and fill the plot without insets. Everything below depends on these values.
    g.XScale = g.PlotWidth / g.XMax;
    g.YScale = g.PlotHeight / g.YMax;
    DrawPreviewTitle(c, f, a, GTTitle);
    const int W = LineWidth(t.LineWid, a.PPI);
    const int major = RoundI(t.MajorLen * a.PPI / 72.0), minor = RoundI(t.MinorLen * a.PPI / 72.0);
    c.setPen(AxisPen(W));
    c.drawLine(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotLeft, g.PlotBottom);
    c.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWidth, g.PlotBottom);
    c.setFont(f.Tick);
    const int s = g.PlotWidth / g.XIntervals, tt = g.PlotHeight / g.YIntervals;
    const double step = g.XStepMant * std::pow(10.0, g.XStepExp);
    // One loop serves both axes with the same step, so XIntervals and YIntervals have to be equal
    // and the two scales must cover the same range. Neither count may be zero.
    for (int i = 1; i <= g.XIntervals; ++i) {
        const int x = g.PlotLeft + i * s;
        c.drawLine(x, g.PlotBottom, x, g.PlotBottom + major);
        const QString label = FormatFixedPadded(g.XLabelWidth, g.XDecimals, i * step).trimmed();
        const int lw = f.Width(f.Tick, label);
        DrawBoxText(c,
            QRect(x - lw / 2, g.PlotBottom + (t.MajorLen + 1) * a.PPI / 72, lw + 2, f.Height(f.Tick)),
            Qt::AlignLeft | Qt::AlignTop, label);
        const int y = g.PlotBottom - i * tt;
        c.drawLine(g.PlotLeft, y, g.PlotLeft - major, y);
        const QString ylabel = FormatFixedPadded(g.YLabelWidth, g.YDecimals, i * step).trimmed();
        const int yw = f.Width(f.Tick, ylabel), lh = f.Height(f.Tick);
        DrawBoxText(c, QRect(g.PlotLeft - (t.MajorLen + 3) * a.PPI / 72 - yw, y - lh / 2, yw + 1, lh),
            Qt::AlignRight | Qt::AlignTop, ylabel);
    }
    for (int j = 0; j < g.XIntervals; ++j) {
        for (int k = 1; k < g.XMinorTicks; ++k) {
            const int x = g.PlotLeft + j * s + RoundI(k * static_cast<double>(s) / g.XMinorTicks);
            c.drawLine(x, g.PlotBottom, x, g.PlotBottom + minor);
            const int y = g.PlotBottom - j * tt - RoundI(k * static_cast<double>(tt) / g.YMinorTicks);
            c.drawLine(g.PlotLeft, y, g.PlotLeft - minor, y);
        }
    }
    DrawXTitle(c, f, a, XTitleTop(f, a.PPI), QStringLiteral("Mean (units)"));
    DrawRotatedYTitle(c, f, a, QStringLiteral("Mean (units)"));

    {
        // The identity line Y = X, walked along its length.
        const double e = static_cast<double>(g.PlotHeight) / g.PlotWidth;
        const double len = std::hypot(g.PlotHeight, g.PlotWidth), k = 1 / std::sqrt(e * e + 1);
        const QColor colour = TemplateColour(t.GraphColor);
        auto at = [&](double dist) {
            const double u = k * dist;
            return QPoint(g.PlotLeft + RoundI(u), g.PlotBottom - RoundI(e * u));
        };
        c.setPen(AxisPen(W));
        // UnusedInt1 holds the style of this line: 0 dashed, 1 dotted, 2 solid. Any other value
        // draws no line.
        if (t.UnusedInt1 == 2) {
            c.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWidth, g.PlotBottom - g.PlotHeight);
        } else if (t.UnusedInt1 == 0) {
            for (const auto& piece : DiagonalDashes(g.PlotWidth, len, W))
                c.drawLine(at(piece.first), at(piece.second));
        } else if (t.UnusedInt1 == 1) {
            const int q = DotRadius(W), d = q * DotSpacingFactor(t.LineWid);
            for (double dist : DiagonalDots(len, q, d)) {
                const QPoint p = at(dist);
                c.fillRect(QRect(p.x() - q, p.y() - q, 2 * q, 2 * q), colour);
            }
        }
    }
    auto data = [&]() {
        const QColor colour = ShownColour(t.RegDataColor);
        c.setPen(QPen(colour, 1));
        c.setBrush(colour);
        // The radius grows with the resolution: at 96 dots per inch the division gives 3 and the
        // result stays 3, at 144 it gives 5 and the result is 6.
        const int r = RoundI(std::max(a.PPI * 5 / 144, 1) * 1.13);
        for (int i = 0; i < RegPairCount; ++i) {
            const int x = g.PlotLeft + RoundI(RegX[static_cast<std::size_t>(i)] * g.XScale);
            const int y = g.PlotBottom - RoundI(RegY[static_cast<std::size_t>(i)] * g.YScale);
            c.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
        }
    };
    if (!t.RegDataOnTop)
        data();
    QPen linePen(ShownColour(t.RegLineColor), LineWidth(t.RegLineWid, a.PPI));
    c.setPen(linePen);
    // The ends are kept because the number labels below are placed from the same lines.
    std::array<LineEnds, 3> ends;
    for (int i = 0; i < 3; ++i) {
        ends[static_cast<std::size_t>(i)] = RegressionLineEnds(i);
        const LineEnds& e = ends[static_cast<std::size_t>(i)];
        c.drawLine(QPoint(g.PlotLeft + RoundI(e.X1 * g.XScale), g.PlotBottom - RoundI(e.Y1 * g.YScale)),
            QPoint(g.PlotLeft + RoundI(e.X2 * g.XScale), g.PlotBottom - RoundI(e.Y2 * g.YScale)));
    }
    if (t.RegDataOnTop)
        data();

    c.setFont(f.Label);
    c.setPen(ShownColour(t.IDColor));
    for (int i = 0; i < 3; ++i) {
        const LineEnds& e = ends[static_cast<std::size_t>(i)];
        const QString text = QString::number(i + 1);
        const int w = f.Width(f.Label, text), h = f.Height(f.Label);
        // The number sits just beyond the right end of its line and follows the slope over the
        // small gap. GTLabelY is the top of the text box, so half the text height is added: with h
        // = 20 and 2 pixels per unit that is 5 units, or 10 pixels.
        const double slope = (e.Y2 - e.Y1) / (e.X2 - e.X1);
        const double gx = (i == 0 ? 0.05 : 0.15) * w / g.XScale;
        const double dy = (i == 0 ? 1.7 : 1.5) * gx * slope;
        GTLabelX = e.X2 + gx;
        GTLabelY = e.Y2 + 0.5 * h / g.YScale + dy;
        // The limits let a number stand outside the plot, to the right of it or up to one text
        // height above it, since the lines may end at its border.
        const double lowX = std::max(g.XMin, 0.0);
        const double highX = std::max(g.XMin + (w + g.PlotWidth) / g.XScale + gx, 0.0);
        GTLabelX = std::min(std::max(GTLabelX, lowX), highX);
        GTLabelY = std::min(GTLabelY, (h + g.PlotHeight) / g.YScale);
        const int px = std::max(0, RoundI(GTLabelX * g.XScale)), py = RoundI(GTLabelY * g.YScale);
        DrawBoxText(
            c, QRect(g.PlotLeft + px, g.PlotBottom - py, w, h), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const QString names[3] = { t.RegWyxStr, t.RegWxyStr, t.RegExyStr };
    int w1 = 0, w2 = 0;
    for (int i = 0; i < 3; ++i) {
        w1 = std::max(w1, f.Width(f.Label, QString::number(i + 1)));
        w2 = std::max(w2, f.Width(f.Label, names[i]));
    }
    const int hr = RoundI(f.Height(f.Label) * 1.05), wc = f.Width(f.Label, QStringLiteral(":  "));
    const int wt = std::min(w1 + wc + w2, g.PlotWidth);
    // The key starts a fifteenth of the width from the axis but moves left when it would overrun:
    // in a plot of 450, a key of 200 starts at 30 and one of 440 at 10.
    const int tl = std::max(0, std::min(g.PlotWidth / 15, g.PlotWidth - wt));
    const int top = g.PlotHeight * 14 / 15, pad = RoundI(wt / 80.0);
    // The names array has three entries, so ArtVFCount must not exceed 3.
    for (int i = 0; i < ArtVFCount; ++i) {
        const int y0 = g.PlotBottom - top + i * hr;
        c.setPen(ShownColour(t.IDColor));
        DrawBoxText(c, QRect(g.PlotLeft + tl, y0, w1 + wc + pad, hr), Qt::AlignRight | Qt::AlignVCenter,
            (QString::number(i + 1) + QStringLiteral(":  ")).left(4));
        c.setPen(ShownColour(t.LabelColor));
        DrawBoxText(c, QRect(g.PlotLeft + tl + w1 + wc, y0, pad + w2, hr), Qt::AlignLeft | Qt::AlignVCenter,
            names[i].left(30));
    }
    c.restore();
}

// Paints the difference plot on fixed axes, 0 to 200 across and -10 to 10 upwards. The means,
// limits, bands and fitted line are constants that belong to the sample pairs, so new sample data
// needs new constants as well.
void DrawTempBA(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    const QChar sign = DecimalSeparator();
    // The limit labels with the drawing's sign, for this drawing only.
    const QString upper = LabelWithDecimalSign(t.BAUpperLabel, sign);
    const QString lower = LabelWithDecimalSign(t.BALowerLabel, sign);
    c.save();
    const PreviewFonts f = StartPreview(c, a, 7);
    TGTLayout& g = GTLayout;
    DrawPreviewTitle(c, f, a, MakeTitle(t.BATitle, BAPairCount));
    const int W = LineWidth(t.LineWid, a.PPI);
    const int major = RoundI(t.MajorLen * a.PPI / 72.0), minor = RoundI(t.MinorLen * a.PPI / 72.0);
    c.setPen(AxisPen(W));
    c.drawLine(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotLeft, g.PlotBottom);
    c.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWidth, g.PlotBottom);
    c.setFont(f.Tick);
    const int s = g.PlotWidth / 8;
    for (int k = 1; k <= 8; ++k) {
        const int x = g.PlotLeft + k * s;
        c.drawLine(x, g.PlotBottom, x, g.PlotBottom + major);
        const QString label = FloatToStr(k * 25.0);
        const int lw = f.Width(f.Tick, label);
        DrawBoxText(c,
            QRect(x - lw / 2, g.PlotBottom + (t.MajorLen + 1) * a.PPI / 72, lw + 2, f.Height(f.Tick)),
            Qt::AlignLeft | Qt::AlignTop, label);
    }
    for (int j = 0; j <= 7; ++j) {
        for (int k = 1; k <= 4; ++k) {
            const int x = g.PlotLeft + j * s + RoundI(k * s / 5.0);
            c.drawLine(x, g.PlotBottom, x, g.PlotBottom + minor);
        }
    }
    // Depth of the tick labels below the axis. It places the X title and tells the Y title how
    // much room it has to grow downwards.
    const int xt = f.Height(f.Tick) * 5 / 4 + (t.MajorLen + 1) * a.PPI / 72;
    const int tt = g.BAPlotSpan / 4;
    int zeroY = YOf(0);
    for (int k = 0; k <= 4; ++k) {
        const int y = g.PlotBottom - g.BAPlotInset - k * tt;
        c.drawLine(g.PlotLeft, y, g.PlotLeft - major, y);
        const double v = -10 + 5 * k;
        const QString label = std::abs(v) < 1e-10 ? QStringLiteral("0") : QString::number(RoundI(v));
        // The reference line takes its row from the zero tick, because tt is cut to whole pixels:
        // a span of 403 puts that tick 200 above the inset, while the scale would put zero near
        // 201.5.
        if (std::abs(v) < 1e-10)
            zeroY = y;
        const int lw = f.Width(f.Tick, label), lh = f.Height(f.Tick);
        DrawBoxText(c, QRect(g.PlotLeft - (t.MajorLen + 3) * a.PPI / 72 - lw, y - lh / 2, lw + 1, lh),
            Qt::AlignRight | Qt::AlignTop, label);
    }
    // Intervals -1 and 4 cover the insets below and above the labelled range, and the test on p
    // keeps the ticks within the plot.
    for (int j = -1; j <= 4; ++j) {
        for (int k = 1; k <= 11; ++k) {
            const int p = g.BAPlotInset + j * tt + RoundI(k * tt / 10.0);
            if (p > 0 && p < g.PlotHeight)
                c.drawLine(g.PlotLeft, g.PlotBottom - p, g.PlotLeft - minor, g.PlotBottom - p);
        }
    }
    DrawXTitle(c, f, a, g.PlotBottom + xt, t.BAXLabel);
    {
        QFont font = f.Axis;
        if (!GTPrinting && font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * 97 / 100));
        // Measured with the same reduced font and the same 81 characters that DrawYTitleAt draws,
        // or the placement below would not match the text.
        const int w = QFontMetrics(font, c.device()).horizontalAdvance(t.BAYRaw.left(81));
        const int H = g.PlotHeight, hX = f.Height(f.Axis), top = g.PlotBottom - H;
        // A title longer than the plot first uses the room below and only then rises above the
        // top. With H = 300, xt = 30 and hX = 20, a width of 200 is centred, 320 starts 20 below
        // the axis, 340 starts 30 below and rises 10 above the plot, and 400 starts 50 below and
        // rises 50 above.
        if (w <= H)
            DrawYTitleAt(c, f, a, t.BAYRaw, g.PlotBottom - (H - w) / 2, top, g.PlotBottom);
        else if (w <= H + xt)
            DrawYTitleAt(c, f, a, t.BAYRaw, g.PlotBottom + (w - H), top, g.PlotBottom + (w - H));
        else if (w <= H + xt + hX)
            DrawYTitleAt(c, f, a, t.BAYRaw, g.PlotBottom + xt, top - (w - H - xt), g.PlotBottom + xt);
        else
            DrawYTitleAt(
                c, f, a, t.BAYRaw, g.PlotBottom + xt + hX, top - (w - H - xt - hX), g.PlotBottom + xt + hX);
    }
    auto data = [&]() {
        const QColor colour = ShownColour(t.BADataColor);
        c.setPen(QPen(colour, 1));
        c.setBrush(colour);
        const int r = RoundI(std::max(a.PPI * 6 / 144, 1) * 1.13);
        for (int i = 0; i < BAPairCount; ++i) {
            const int x
                = g.PlotLeft + RoundI(TemplatePreview::BAMeans[static_cast<std::size_t>(i)] * g.XScale);
            const int y = YOf(TemplatePreview::BADiffs[static_cast<std::size_t>(i)]);
            c.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
        }
    };
    if (!t.BADataOnTop)
        data();
    c.setPen(AxisPen(W));
    if (t.BARefStyle == 0) {
        for (const Piece& p : BAZeroDashes(g.PlotWidth))
            c.drawLine(g.PlotLeft + p.From, zeroY, g.PlotLeft + p.To, zeroY);
    } else if (t.BARefStyle == 1) {
        const int q = DotRadius(W), d = q * DotSpacingFactor(t.LineWid);
        for (int x : BAZeroDots(g.PlotWidth, q, d))
            c.fillRect(QRect(g.PlotLeft + x - q, zeroY - q, 2 * q, 2 * q), TemplateColour(t.GraphColor));
    }
    const int lw = LineWidth(t.BALineWid, a.PPI);
    c.setPen(QPen(TemplateColour(t.GraphColor), lw));
    // The mean and the two limits. The same three values place the texts further down, so both
    // places must change together.
    for (double v : { 0.3272, 7.065, -6.411 })
        c.drawLine(g.PlotLeft, YOf(v), g.PlotLeft + g.PlotWidth, YOf(v));
    // Each band is centred on one of the lines above: 5.4558 and 8.6742 average 7.065. The larger
    // value comes second and gives the upper edge, as canvas rows count downwards.
    for (const auto& band :
        { std::pair { 5.4558, 8.6742 }, std::pair { -0.6019, 1.2563 }, std::pair { -8.0202, -4.8018 } }) {
        QPainterPath clip;
        clip.addRect(QRect(
            QPoint(g.PlotLeft, YOf(band.second)), QPoint(g.PlotLeft + g.PlotWidth, YOf(band.first) + 1)));
        Hatch(c, clip, a.ShadingOffset, 0, true, TemplateColour(t.GraphColor));
    }
    c.setFont(f.Label);
    c.setPen(ShownColour(t.LabelColor));
    // The label stands above its line and the value below, each overlapping it by about a tenth of
    // the text height. With hM = 20 the label reaches from 18 above to 2 below, the value from 2
    // above to 18 below.
    const int hM = f.Height(f.Label), above = hM * 9 / 10, gap = std::max(hM / 10, 1);
    const int right = g.PlotLeft + g.PlotWidth;
    const struct {
        double Y;
        QString Label, Value;
    } texts[3] = { { 0.3272, t.BAMeanLabel, QStringLiteral(" 0") + sign + QStringLiteral("3272") },
        { 7.065, upper, QStringLiteral(" 7") + sign + QStringLiteral("065") },
        { -6.411, lower, QStringLiteral(" -6") + sign + QStringLiteral("411") } };
    for (const auto& tx : texts) {
        const QString label = QLatin1Char(' ') + tx.Label;
        DrawBoxText(c, QRect(right, YOf(tx.Y) - above, f.Width(f.Label, label) + 2, hM),
            Qt::AlignLeft | Qt::AlignTop, label);
        DrawBoxText(c, QRect(right, YOf(tx.Y) - gap, f.Width(f.Label, tx.Value) + 2, hM),
            Qt::AlignLeft | Qt::AlignTop, tx.Value);
    }
    if (t.BADataOnTop)
        data();
    c.save();
    c.setClipRect(QRect(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotWidth, g.PlotHeight));
    // The end points lie on the line used for fit below to within about 0.0002, so this line runs
    // midway between the two curves.
    c.setPen(QPen(ShownColour(t.BARegColor), lw));
    c.drawLine(QPoint(g.PlotLeft + RoundI(39.5 * g.XScale), YOf(-0.21384449)),
        QPoint(g.PlotLeft + RoundI(177.4063 * g.XScale), YOf(1.110669)));
    const double F = g.XInset + 39.5 * g.XScale, E = g.XInset + 177.4063 * g.XScale;
    QPolygonF up, down;
    for (int j = 1; j <= 301; ++j) {
        // Takes 301 evenly spaced points from end to end. The limit at E stops rounding in the
        // last step from passing the end of the fitted line.
        const double u = std::min(F + (j - 1) * (E - F) / 300, E);
        const double m = (u - g.XInset) / g.XScale + g.XMin;
        // The usual confidence band of a regression line. It is narrowest at m = 95.82806, where
        // the second term is zero, and widens to both sides: at the right end that term has grown
        // to about 0.13.
        const double half = 2.005623 * 3.45711252
            * std::sqrt(1.0 / BAPairCount + (m - 95.82806) * (m - 95.82806) / 51192.68785);
        const double fit = 0.009605130953414916 * m - 0.5932201;
        const double x = g.PlotLeft + RoundI(u);
        up << QPointF(x, g.PlotBottom - g.BAPlotInset - RoundI((fit + half - g.YMin) * g.YScale));
        down << QPointF(x, g.PlotBottom - g.BAPlotInset - RoundI((fit - half - g.YMin) * g.YScale));
    }
    c.drawPolyline(up);
    c.drawPolyline(down);
    // Ends the clip to the plot; the second restore matches the save made before StartPreview.
    c.restore();
    c.restore();
}

} // namespace qel
