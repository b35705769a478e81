#include "templates/gui/TemplatePreviewPainter.h"

#include "numeric/NumberFormat.h"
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

QPointF ToCanvas(double x, double y)
{
    const TGTLayout& g = GTLayout;
    const double base = GTKind == 7 ? g.PlotBottom - g.BAPlotInset : g.PlotBottom;
    return { static_cast<double>(g.PlotLeft + g.XInset + Round((x - g.XMin) * g.XScale)),
        static_cast<double>(base - Round((y - g.YMin) * g.YScale)) };
}

// Background, axes and titles of a linear preview.
PreviewFonts Frame(QPainter& c, const PreviewArgs& a, int kind, const QString& title, const QString& xTitle,
    const QString& yTitle)
{
    SetPreviewAxes(kind);
    FillPreviewBackground(c, a);
    PreviewFonts f(c.device(), a.PPI, a.PScale);
    PlacePreviewPlot(f, a, kind);
    DrawPreviewTitle(c, f, a, title);
    DrawLinearAxes(c, f, a, kind != 7 ? false : true);
    DrawXTitle(c, f, a, XTitleTop(f, a.PPI), xTitle);
    DrawRotatedYTitle(c, f, a, yTitle);
    return f;
}

QString Decimal(double v, int decimals)
{
    return FormatFixed(v, decimals);
}

void TextRows(
    QPainter& c, const PreviewFonts& f, int left, int top, const QStringList& rows, const QColor& colour)
{
    c.setFont(f.Label);
    c.setPen(colour);
    const int h = f.Height(f.Label);
    for (int i = 0; i < rows.size(); ++i)
        c.drawText(QRect(left, top + i * h, 2000, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            rows[i]);
}

} // namespace

void DrawHist(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    const PreviewFonts f = Frame(c, a, 4, GTTitle, QStringLiteral("Mean (units)"), t.HistYLabel);
    const TGTLayout& g = GTLayout;
    ArtHistMin = Decimal(66.7, 1);
    ArtHistMax = Decimal(81.7, 1);
    ArtHistMean = Decimal(71.84, 2);
    ArtHistSD = Decimal(2.825, 3);
    ArtHistCV = Decimal(3.93, 2) + QLatin1Char('%');
    const QColor fill = ShownColour(t.HistDataColor);
    c.setPen(QPen(TemplateColour(t.GraphColor), 1));
    c.setBrush(fill);
    for (int i = 0; i < ArtHistBins; ++i) {
        const double lo = std::max(ArtHistBounds[static_cast<std::size_t>(i)], g.XMin);
        const double hi = std::min(ArtHistBounds[static_cast<std::size_t>(i + 1)], g.XMax);
        const int n = ArtHistCounts[static_cast<std::size_t>(i)];
        if (n <= 0 || hi <= lo)
            continue;
        c.drawRect(QRectF(ToCanvas(lo, n), ToCanvas(hi, 0)));
    }
    const QStringList rows = { t.HistSetIDStr + QLatin1Char(' ') + ArtHistSetID,
        t.HistNStr + QLatin1Char(' ') + ArtHistN, t.HistMinStr + QLatin1Char(' ') + ArtHistMin,
        t.HistMaxStr + QLatin1Char(' ') + ArtHistMax, t.HistMeanStr + QLatin1Char(' ') + ArtHistMean,
        t.HistSDStr + QLatin1Char(' ') + ArtHistSD, t.HistCVStr + QLatin1Char(' ') + ArtHistCV };
    TextRows(c, f, g.PlotLeft + 7 * g.PlotWidth / 10, g.PlotBottom - g.PlotHeight + f.Height(f.Label) / 2,
        rows, ShownColour(t.LabelColor));
    c.restore();
}

void DrawBiol(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    const PreviewFonts f = Frame(c, a, 5, GTTitle, QStringLiteral("Mean (units)"), t.ErrorYLabel);
    const TGTLayout& g = GTLayout;
    const TColor fills[3] = { t.BVColor, t.Error1Color, t.Error2Color };
    const QRect box(g.PlotLeft, g.PlotBottom - g.PlotHeight, g.PlotWidth, g.PlotHeight);
    for (int k = BVCurveCount - 1; k >= 0; --k) {
        const TBVCurve& cv = BVCurves[static_cast<std::size_t>(k)];
        QPainterPath region;
        region.setFillRule(Qt::OddEvenFill);
        region.moveTo(ToCanvas(cv.X[0], 0));
        for (int j = 1; j <= 401; ++j)
            region.lineTo(
                ToCanvas(cv.X[static_cast<std::size_t>(j - 1)], cv.Y[static_cast<std::size_t>(j)] - cv.Y[0]));
        region.lineTo(ToCanvas(cv.X[400], 0));
        region.closeSubpath();
        HatchRegion(c, region, box, std::max(2, a.ShadingOffset), 0, k % 2 == 0, ShownColour(fills[k]));
        c.setPen(QPen(TemplateColour(t.GraphColor), LineWidth(t.LineWid, a.PPI)));
        c.setBrush(Qt::NoBrush);
        c.drawPath(region);
    }
    c.setPen(QPen(ShownColour(t.MeanArrowColor), LineWidth(t.LineWid * 2, a.PPI)));
    c.drawLine(ToCanvas(BVMean, 0), ToCanvas(BVMean, BVPeakScale + 0.05));
    c.setPen(QPen(ShownColour(t.PointerColor), std::max(1, GTPointerWidth * a.PPI / 288)));
    const QString cvs[3] = { t.BVStr + QLatin1Char(' ') + Decimal(5.0, 1) + QLatin1Char('%'),
        t.BVError1Str + QLatin1Char(' ') + Decimal(4.0, 1) + QLatin1Char('%'),
        t.BVError2Str + QLatin1Char(' ') + Decimal(8.0, 1) + QLatin1Char('%') };
    for (int i = 0; i < BVPointerCount; ++i) {
        const auto& p = BVPointers[static_cast<std::size_t>(i)];
        c.drawLine(ToCanvas(p[0], p[1]), ToCanvas(p[2], p[3]));
    }
    c.setFont(f.Label);
    c.setPen(ShownColour(t.LabelColor));
    for (int i = 0; i < BVPointerCount; ++i) {
        const auto& p = BVPointers[static_cast<std::size_t>(i)];
        c.drawText(ToCanvas(p[0], p[1]) + QPointF(2, 0), cvs[i + 1]);
    }
    c.drawText(ToCanvas(BVMean + 2, BVPeakScale), cvs[0]);
    c.restore();
}

void DrawTempReg(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    const PreviewFonts f
        = Frame(c, a, 6, GTTitle, QStringLiteral("Mean (units)"), QStringLiteral("Mean (units)"));
    const TGTLayout& g = GTLayout;
    const int W = LineWidth(t.LineWid, a.PPI);
    DrawStyledLine(c, t.UnusedInt1, QPointF(g.PlotLeft, g.PlotBottom),
        QPointF(g.PlotLeft + g.PlotWidth, g.PlotBottom - g.PlotHeight), W, TemplateColour(t.GraphColor));
    auto data = [&]() {
        const QColor colour = ShownColour(t.RegDataColor);
        SetSymbolPen(c, colour, 3, 8, a.PPI);
        const int r = SymbolHalfSize(3, 6, a.PPI);
        for (int i = 0; i < RegPairCount; ++i) {
            const QPointF p = ToCanvas(RegX[static_cast<std::size_t>(i)], RegY[static_cast<std::size_t>(i)]);
            DrawSymbol(c, 3, static_cast<int>(p.x()), static_cast<int>(p.y()), r);
        }
    };
    if (!t.RegDataOnTop)
        data();
    c.setPen(QPen(ShownColour(t.RegLineColor), LineWidth(t.RegLineWid, a.PPI)));
    c.setFont(f.Label);
    for (int i = 0; i < 3; ++i) {
        const LineEnds e = RegressionLineEnds(i);
        c.drawLine(ToCanvas(e.X1, e.Y1), ToCanvas(e.X2, e.Y2));
    }
    if (t.RegDataOnTop)
        data();
    c.setPen(ShownColour(t.IDColor));
    for (int i = 0; i < 3; ++i) {
        const LineEnds e = RegressionLineEnds(i);
        c.drawText(ToCanvas(e.X2, e.Y2) + QPointF(2, i == 0 ? -2 : 10), QString::number(i + 1));
    }
    const QStringList rows = { QStringLiteral("1:  ") + t.RegWyxStr, QStringLiteral("2:  ") + t.RegWxyStr,
        QStringLiteral("3:  ") + t.RegExyStr };
    TextRows(c, f, g.PlotLeft + g.PlotWidth / 20, g.PlotBottom - g.PlotHeight + f.Height(f.Label), rows,
        ShownColour(t.LabelColor));
    c.restore();
}

void DrawTempBA(QPainter& DrawCanvas, const PreviewArgs& a)
{
    QPainter& c = DrawCanvas;
    const TGraphTemplate& t = WorkingTemplate;
    PreviewSeparator separator;
    c.save();
    QString title = t.BATitle;
    title.replace(QLatin1Char('@'), QString::number(BAPairCount));
    const PreviewFonts f = Frame(c, a, 7, title, t.BAXLabel, t.BAYRaw);
    const TGTLayout& g = GTLayout;
    auto data = [&]() {
        const QColor colour = ShownColour(t.BADataColor);
        SetSymbolPen(c, colour, 3, 8, a.PPI);
        const int r = SymbolHalfSize(3, 6, a.PPI);
        for (int i = 0; i < BAPairCount; ++i) {
            const QPointF p
                = ToCanvas(BAMeans[static_cast<std::size_t>(i)], BADiffs[static_cast<std::size_t>(i)]);
            DrawSymbol(c, 3, static_cast<int>(p.x()), static_cast<int>(p.y()), r);
        }
    };
    if (!t.BADataOnTop)
        data();
    const int lw = LineWidth(t.BALineWid, a.PPI);
    double mean = 0, sd = 0;
    for (double d : BADiffs)
        mean += d;
    mean /= BAPairCount;
    for (double d : BADiffs)
        sd += (d - mean) * (d - mean);
    sd = std::sqrt(sd / (BAPairCount - 1));
    const QColor lineColour = TemplateColour(t.GraphColor);
    const double right = g.XMax;
    const struct {
        double Y;
        QString Label;
        int Style;
    } lines[3] = { { mean + 1.96 * sd, t.BAUpperLabel, t.BARefStyle }, { mean, t.BAMeanLabel, 2 },
        { mean - 1.96 * sd, t.BALowerLabel, t.BARefStyle } };
    c.setFont(f.Label);
    for (const auto& l : lines) {
        DrawStyledLine(c, l.Style, ToCanvas(g.XMin, l.Y), ToCanvas(right, l.Y), lw, lineColour);
        c.setPen(ShownColour(t.LabelColor));
        c.drawText(ToCanvas(right, l.Y) + QPointF(2, -2), QLatin1Char(' ') + l.Label);
        c.drawText(
            ToCanvas(right, l.Y) + QPointF(2, f.Height(f.Label) - 2), QLatin1Char(' ') + FormatFixed(l.Y, 3));
    }
    c.setPen(QPen(ShownColour(t.BARegColor), lw));
    c.drawLine(ToCanvas(39.5, -0.21384449), ToCanvas(177.4063, 1.110669));
    if (t.BADataOnTop)
        data();
    c.restore();
}

} // namespace qel
