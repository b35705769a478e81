#pragma once

#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "quickplot/QuickPlotScaling.h"
#include "quickplot/gui/QuickPlotPainter.h"

#include <QImage>
#include <QSize>

class TQELDataGrid;

// The quick plot window's drawing state and its four output drivers: the screen bitmap, a bitmap
// or metafile (file or clipboard) and the printed page.

namespace qel {

// The data, geometry and paint state of the open quick plot (working settings and template).
QuickPlotSource& QPSource();
QuickPlotGeometry& QPGeometry();
QuickPlotPaintState& QPPaint();

// What the screen drawing leaves for the window's label dragging.
struct QuickPlotScreenInfo {
    int PlotUnit = 0;
    double ScreenScaleX = 1, ScreenScaleY = 1;
    QRect LabelArea; // the plot area in image pixels
};
QuickPlotScreenInfo& QPScreen();

// The screen drawing into an image of Size: 94 % of the width or height, centred, hatch 4.
QImage DisplayQPImage(QSize Size);

// The export and print routines of graph kind 7 (throwing GraphOutputError on failure; printing
// marks a failed job with PrintJobKind -2).
void QuickPlotCustomBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void QuickPlotCustomEMF(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintQPlot(int ShadingOffset);
// The identification line on the printer canvas when "Print &ID Header" is checked; the height
// reserved above the graph either way.
int PrintIDHeader(QPainter& canvas, const QString& DataFileName, double EstDate);
// The same with the line drawn when Shown is set.
int PrintIDHeader(QPainter& canvas, bool Shown, const QString& DataFileName, double EstDate);

// The inset plot: where the inset went at the last layout (the screen's after an export).
struct QuickPlotInsetState {
    int InsetWid = 0, InsetHgt = 0, InsetExt = 0;
    QuickPlotInsetPlace Place;
    QRect InsetRect; // the inset panel on the last canvas drawn
};
QuickPlotInsetState& QPInset();

// The screen drawing of the inset plot into an image of Size.
QImage DisplayInsetImage(QSize Size);
// Kind 8: the inset plot as a bitmap, metafile or printed page.
void CustomInsetBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void CustomInsetEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
void PrintInset(int ShadingOffset);

// Registers kinds 7 and 8 with the output dialog.
void RegisterQuickPlotOutput();

// The grid of the plotted data file (null when the window closes).
void SetQuickPlotGrid(TQELDataGrid* Grid);
// The open data file's name and estimation date (the data window's grid; empty and 0 without).
QString QuickPlotFileName();
double QuickPlotEstDate();

void ResetQuickPlotOutput();

} // namespace qel
