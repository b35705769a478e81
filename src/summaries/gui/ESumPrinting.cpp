/*
 * Measures an estimation summary on a printer and draws its pages. MeasureESumOnPrinter has to run
 * first: it fills the geometry, line heights and page ranges that DrawESumPrintPage reads from the
 * layout. Both need the same lines and design, because drawing advances by the measured heights
 * and not by those of the fonts it sets.
 */
#include "summaries/gui/ESumPrinting.h"

#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "summaries/gui/QELPrinting.h"

#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace qel {

QColor ESumPrintTextColor(const ESumDesign& design)
{
    return design.BlackText ? QColor(Qt::black) : ToQColor(design.TextColor);
}

QColor ESumPrintHeadColor(const ESumDesign& design)
{
    return design.BlackText ? QColor(Qt::black) : ToQColor(design.HeadColor);
}

void MeasureESumOnPrinter(ESumPrintLayout& layout, QPrinter& printer, const QStringList& lines,
    const ESumDesign& design, bool includeSummary, bool includeNumerical)
{
    layout.Pages.clear();
    layout.Geometry = PrinterPageGeometry(printer);
    // Checked before any line is measured. On this throw the layout has no pages left, as they
    // were cleared above.
    if (layout.Geometry.PhysWidth <= 0 || layout.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        throw EPrinterAccessError("printer page not available");
    FailurePoint("estimation summary measure");
    MeasureESumLines(layout, lines, DevicePrintTextMetrics(&printer), design);
    if (design.PageBreaks)
        GetPages(layout, includeSummary, includeNumerical);
    else
        GetContinuousPages(layout, includeSummary, includeNumerical);
}

void DrawESumPrintPage(QPainter& painter, const ESumPrintLayout& layout, const QStringList& lines,
    const ESumDesign& design, int page, bool continuous, bool bothSections)
{
    QPaintDevice* device = painter.device();
    const QFont text = DeviceFont(design.PrintTextFont(), device);
    const QFont head = DeviceFont(design.PrintHeadFont(), device);
    PrintFont halfSpec = design.PrintTextFont();
    halfSpec.pointSize = design.PTextSize / 2;
    const QFont half = DeviceFont(halfSpec, device);
    const QColor textColor = ESumPrintTextColor(design);
    const QColor headColor = ESumPrintHeadColor(design);
    const TextPageGeometry& g = layout.Geometry;
    const bool header = !continuous || page == 1;
    DrawTextPageDecorations(painter, g, header ? layout.PageHeader : QString(), text, textColor, page,
        layout.NumPages(), !continuous);
    int y = g.HeaderBand;
    // Continuous pages reserve the header band only on page 1, and only when there is a header
    // text; otherwise the body starts at the top.
    if (continuous && (page > 1 || layout.PageHeader.isEmpty()))
        y = 0;
    // Pages is indexed from 0 while page, First, Last and k count from 1, hence the - 1 here and
    // in lines.at.
    const ESumPage& p = layout.Pages.at(page - 1);
    const int m = g.LeftMargin();
    for (int k = p.First; k <= p.Last; ++k) {
        const QString t = ESumLineText(lines.at(k - 1));
        // The gap is added before the heading is drawn, so it separates the two sections even
        // though it belongs to no line.
        if (continuous && bothSections && k == layout.NumericalFirst)
            y += ContinuousGap(layout);
        if (k == layout.SummaryFirst || k == layout.NumericalFirst) {
            painter.setFont(head);
            painter.setPen(headColor);
        } else if (t.size() == 1) {
            // A line of exactly one character is drawn as a spacer in the half-size font.
            painter.setFont(half);
        }
        DrawTextTop(painter, m, y, t);
        y += layout.LineHeight(k);
        // Back to the text font and colour, so a heading or spacer style lasts for one line only.
        painter.setFont(text);
        painter.setPen(textColor);
    }
}

} // namespace qel
