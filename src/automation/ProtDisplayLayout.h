#pragma once

#include <QString>

// Sizes and positions of the protocol segments display and of its print preview page.

namespace qel {

// Text rows of the display: the segment lines plus three, at least ten.
int ProtDisplayRows(int lineCount);
// The window width for a text width: the designed width while the text fits the designed text
// area, otherwise grown by the excess, at most 624/640 of the screen width.
int ProtDisplayWidth(int textWid, int designWidth, int designEditWidth, int screenWidth);
// The window height for the rows.
int ProtDisplayHeight(int rows, int textHgt, int designHeight, int designEditHeight);

// The 8-point heading of the printout and the preview.
QString ProtSegmentsHeading(const QString& protocolName, const QString& timeStamp);

// The printer's measures of the segments printout, in printer pixels.
struct PDispPrinterMetrics {
    int LineWid = 0; // 72 letters "A" at the print size
    int LineHgt = 0; // "A" at the print size
    int HeadHgt = 0; // "A" at 8 points
    int PhysWid = 0;
    int PhysHgt = 0;
    int OffsetX = 0;
    int OffsetY = 0;
};

// The preview page in screen pixels, at the scale at which the screen font matches the printer's.
struct PDispPageGeometry {
    int SizeX = 0;
    int SizeY = 0;
    int HMarg = 0; // printable-area offset, also the cut strip at the right
    int HIndent = 0; // left edge of the text
    int TOffset = 0; // top of the heading
    int TextOffset = 0; // top of the first segment line
};

// w72 and h: the screen width of 72 letters "A" and the height of "A" in the print font.
PDispPageGeometry PDispPageFor(const PDispPrinterMetrics& m, int w72, int h);

} // namespace qel
