#pragma once

#include "histograms/HistogramUnit.h"

class QPainter;

// The histogram window's painter: one whole plot of the unit state onto any canvas (the window's
// bitmap, an export bitmap, a metafile or the printer page). The caller has run GetGraphHeight
// for the same GWid and PPI; the drawing leaves its geometry, labels and table in the unit.

namespace qel {

// Printing in black and white (the background is not painted).
void SetHistPrintWithoutBackground(bool on);

void DrawHist(QPainter& DrawCanvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
    int YOffset, int ShadingOffset);
// GetGraphHeight with the painter's fonts on the canvas.
int HistGraphHeightOn(QPainter& DrawCanvas, int PPI, int PScale, int GWid);

// The outlines of set Index's columns and of curve Index in the canvas's pen colour; the bold
// ones (three times the widths) for the highlighted set or a curve.
void DrawHistLines(QPainter& DrawCanvas, int Index);
void DrawBoldHistLines(QPainter& DrawCanvas);
void DrawErrorOutline(QPainter& DrawCanvas, int Index);
void DrawBoldErrorOutline(QPainter& DrawCanvas, int Index);

} // namespace qel
