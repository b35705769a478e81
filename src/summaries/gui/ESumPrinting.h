#pragma once

#include "summaries/ESumPrintLayout.h"

#include <QColor>
#include <QStringList>

class QPainter;
class QPrinter;

namespace qel {

// The printed text and heading colours of the design (black when BlackText).
QColor ESumPrintTextColor(const ESumDesign& design);
QColor ESumPrintHeadColor(const ESumDesign& design);

// Measures the page and every line on the printer and plans the pages; throws EPrinterAccessError
// when the printer cannot be measured.
void MeasureESumOnPrinter(ESumPrintLayout& layout, QPrinter& printer, const QStringList& lines,
    const ESumDesign& design, bool includeSummary, bool includeNumerical);

// Draws page (1-based) of the layout on a printer painter: by pages with the header and the page
// number, or continuously (header on page 1 only, the gap before the numerical details when
// both sections are printed).
void DrawESumPrintPage(QPainter& painter, const ESumPrintLayout& layout, const QStringList& lines,
    const ESumDesign& design, int page, bool continuous, bool bothSections);

} // namespace qel
