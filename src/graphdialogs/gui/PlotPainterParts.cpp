/*
 * Drawing steps that a painter built on TemplateCanvasPainter runs in turn, and the printing of a
 * graph on one page. The title and axis title steps choose their own font and pen from the
 * template and leave them set on the canvas. PrintGraphPage lets its callers supply measuring,
 * heading text and drawing, and puts the results together, since the height and the heading decide
 * where the graph goes.
 */
#include "graphdialogs/gui/PlotPainterParts.h"

#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "platform/ProgramClock.h"
#include "summaries/gui/QELPrinting.h"

#include <QFontMetrics>

#include <algorithm>

namespace qel {

void TemplateCanvasPainter::ResetCanvas()
{
    p.setBrush(ToQColor(T.BGColor));
    p.setPen(QPen(ToQColor(T.GraphColor), 1, Qt::SolidLine));
    p.setFont(m.Font(GraphFont::Tick));
    p.setBackgroundMode(Qt::TransparentMode);
}

void TemplateCanvasPainter::FillBackground(bool Printing, bool NoBackground, const QRect& Graph)
{
    if (!Printing)
        p.fillRect(QRect(0, 0, Wid, Hgt), ToQColor(T.BGColor));
    else if (!NoBackground)
        p.fillRect(Graph, ToQColor(T.BGColor));
}

void TemplateCanvasPainter::DrawTitle(
    const QString& Text, const QString& Measured, int GWid, int XOffset, int YOffset)
{
    p.setFont(m.Font(GraphFont::Title));
    p.setPen(C(T.Mono ? T.GraphColor : T.TitleColor));
    const int h = m.TextHeight(GraphFont::Title, Measured);
    p.drawText(QRect(XOffset, YOffset, GWid, h * 15 / 10),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, Text);
}

void TemplateCanvasPainter::DrawYTitle(
    const QString& Text, bool Printing, int XOffset, int Bottom, int Length)
{
    QFont f = m.Font(GraphFont::Axis);
    // A font sized in points reports a pixelSize of -1 and is left alone. 20 pixels become 19; the
    // lower bound keeps 1 from becoming 0, which Qt refuses.
    if (!Printing && f.pixelSize() > 0)
        f.setPixelSize(std::max(1, f.pixelSize() * 97 / 100));
    p.setFont(f);
    p.setPen(ToQColor(T.GraphColor));
    const QFontMetrics fm(f, p.device());
    const int w = fm.horizontalAdvance(Text);
    p.save();
    // Set before the turn, so the strip is in upright canvas coordinates: two text lines wide and
    // Length high.
    p.setClipRect(QRect(XOffset, Bottom - Length, 2 * fm.height(), Length));
    // With Bottom 400, Length 300 and a text 100 wide the origin is at 300; turned, the text runs
    // up to 200, centred on the axis from 400 to 100.
    p.translate(XOffset, Bottom - (Length - w) / 2);
    p.rotate(-90);
    p.drawText(QPoint(0, fm.ascent()), Text);
    p.restore();
    // Whatever clip was in force before the call gives way to the whole canvas.
    WholeClip();
}

void PrintGraphPage(const QString& Job, const PlotPrintChoices& Choices, int ShadingOffset,
    const GraphHeightOn& Height, const std::function<QString(const QString&)>& Header,
    const GraphDrawOn& Draw)
{
    const GraphPrintPage page = CurrentGraphPrintPage(Choices.Size);
    const GraphPrintScale& scale = page.Scale;
    const int shading = page.Shading(ShadingOffset, Choices.Standardize);
    RunPrintJob(Job, 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // Measured after MapCanvas, so the height is in the units the graph is drawn in.
        const int GHgt = Height(canvas, scale.PPI, scale.PScale, scale.GWid);
        const int top = PrintIDBlock(canvas, 1, ProgramNow(), Header);
        const QPoint at = page.GraphOffset(GHgt, top, Choices.Horizontally, Choices.Vertically);
        Draw(canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), shading);
    });
}

} // namespace qel
