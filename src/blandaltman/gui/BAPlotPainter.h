#pragma once

#include "blandaltman/BAPlotGeometry.h"

#include <QChar>
#include <QString>

#include <functional>

class QPainter;

// The Bland-Altman plot on any canvas: background, axes, ticks and titles, the pairs, the zero
// line, the bias and limits (lines or back-transformed curves), the hatched confidence bands and
// the line labels, over a geometry whose settings and template say what to show.

namespace qel {

struct BAPaintOptions {
    bool XMinorTicks = false;
    bool YMinorTicks = false;
    QString YTitle;
    // Printing in black: the printer's graph box keeps the paper's white.
    bool PrintBlack = false;
    // Drawn last, over everything (the window's regression line).
    std::function<void(QPainter&)> After;
};

struct BAPaintResult {
    int TickBand = 0; // depth of the gesture bands beside the axes
    int ShadingLayers = 0; // hatch phases of a screen drawing (unchanged off screen)
    QChar Decimal; // the decimal sign the drawing used
};

// The decimal sign a template asks for while a drawing runs.
QChar BADrawingSeparator(const TGraphTemplate& T);

// Draws the plot of geometry G (its template, settings and pairs) into the graph box GWid x GHgt
// at (XOffset, YOffset) of a Wid x Hgt canvas. ShadingLayers is the last screen drawing's count,
// returned unchanged by drawings off the screen.
BAPaintResult PaintBAPlot(QPainter& canvas, BAPlotGeometry& G, const BAPaintOptions& O, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset, int ShadingLayers);

// The graph height geometry G needs for a box GWid wide at PPI on the canvas's device.
int BAPlotHeight(QPainter& canvas, BAPlotGeometry& G, int PPI, int PScale, int GWid);

} // namespace qel
