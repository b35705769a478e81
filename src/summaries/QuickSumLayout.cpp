/*
 * Computes the size and button positions of a summary window and splits the summary text into its
 * lines.
 */
#include "summaries/QuickSumLayout.h"

#include <algorithm>

namespace qel {

QuickSumGeometry QuickSumFormSize(int longestLine, int aWidth, int aHeight, int captionWidth, int buttonWidth,
    bool regression, int panelHeight)
{
    QuickSumGeometry g;
    const int minimum = std::max(captionWidth * 7 / 5, buttonWidth * 19 / 5);
    g.ClientWidth = std::max(longestLine * 11 * aWidth / 10, minimum);
    g.ClientHeight = (regression ? aHeight * 6 : aHeight * 35 / 4) + panelHeight;
    // Three buttons with gaps of a fifth of a button span 17/5 widths; the minimum of 19/5 leaves
    // a tenth or more free at either side.
    g.CloseLeft = (g.ClientWidth - buttonWidth * 17 / 5) / 2;
    g.DesignLeft = g.CloseLeft + buttonWidth * 6 / 5;
    g.HelpLeft = g.DesignLeft + buttonWidth * 6 / 5;
    g.CheckLeft = g.CloseLeft;
    return g;
}

QStringList QuickSummaryLines(const QString& summary)
{
    QStringList lines = summary.split(QChar(0x7F));
    // The last terminator leaves one empty piece; removing just that one keeps deliberate blank
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace qel
