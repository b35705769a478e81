/*
 * Integer arithmetic without state that sizes the segments display and converts printer measures
 * into a preview page in screen pixels.
 */
#include "automation/ProtDisplayLayout.h"

#include <algorithm>

namespace qel {

int ProtDisplayRows(int lineCount)
{
    return std::max(lineCount + 3, 10);
}

int ProtDisplayWidth(int textWid, int designWidth, int designEditWidth, int screenWidth)
{
    // Adds a thirtieth to the text width as slack: 600 becomes 620. With a designed width of 500
    // and text area of 400 the window is then 720 wide.
    const int w = textWid * 31 / 30;
    if (w <= designEditWidth)
        return designWidth;
    return std::min(w + designWidth - designEditWidth, screenWidth * 624 / 640);
}

int ProtDisplayHeight(int rows, int textHgt, int designHeight, int designEditHeight)
{
    return rows * textHgt + designHeight - designEditHeight;
}

QString ProtSegmentsHeading(const QString& protocolName, const QString& timeStamp)
{
    return QStringLiteral("Auto-processing segments (protocol ") + protocolName
        + QStringLiteral(");  Printed at ") + timeStamp + QLatin1Char('.');
}

PDispPageGeometry PDispPageFor(const PDispPrinterMetrics& m, int w72, int h)
{
    PDispPageGeometry g;
    // These values are divisors below; if one is not positive the page stays all zero.
    if (m.LineWid <= 0 || m.LineHgt <= 0 || m.PhysWid <= 0 || m.PhysHgt <= 0)
        return g;
    // The product is formed in 64 bits to avoid overflow. For w72 = 576, PhysWid = 5100 and
    // LineWid = 4320 this is 680 + 1 = 681. The offsets below scale by SizeX and SizeY, so those
    // come first.
    g.SizeX = int(qint64(w72) * m.PhysWid / m.LineWid + 1);
    g.SizeY = int(qint64(h) * m.PhysHgt / m.LineHgt);
    g.HMarg = int(qint64(m.OffsetX) * g.SizeX / m.PhysWid);
    g.HIndent = int(qint64(m.LineWid / 72 + m.OffsetX) * g.SizeX / m.PhysWid);
    g.TOffset = int(qint64(m.OffsetY + m.HeadHgt) * g.SizeY / m.PhysHgt);
    g.TextOffset = int(qint64(m.OffsetY + 2 * m.HeadHgt + 2 * m.LineHgt) * g.SizeY / m.PhysHgt);
    return g;
}

} // namespace qel
