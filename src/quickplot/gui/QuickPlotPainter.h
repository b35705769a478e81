#pragma once

#include "numeric/ColorsAndFonts.h"
#include "quickplot/QuickPlotScaling.h"

#include <QChar>
#include <QRect>

class QPainter;

namespace qel {

// What one drawing of the quick plot reads and leaves besides the geometry: the graph type on
// show, the function's colour, black printing, and the window's availability flags, gesture band,
// decimal sign and label rectangle (the last ones written by screen drawings).
struct QuickPlotPaintState {
    int GraphType = 1;
    TColor VFColor = 0;
    bool PrintBlack = false;
    bool DataInRange = false;
    bool CurveInRange = false;
    bool CIAvailable = false;
    bool InsetDataInRange = false, InsetCurveInRange = false, InsetCIAvailable = false;
    // The base panel's label geometry as last drawn on screen.
    double BaseLabelX = 0, BaseLabelY = 0, BaseLabelXMin = 0, BaseLabelXMax = 0, BaseLabelYMin = 0,
           BaseLabelYMax = 0;
    int GestureBand = 0;
    QChar DecimalChar = QLatin1Char('.');
    bool LabelShown = false;
    QRect LabelRect;
};

// The quick plot's one-panel painter: the whole graph of the geometry's BaseType.
void DrawQP(QPainter& DrawCanvas, QuickPlotGeometry& G, QuickPlotPaintState& State, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset);

// One panel of the inset plot (the geometry's Panel 1 or 2; its InsetExt set for the base panel).
void DrawInset(QPainter& DrawCanvas, QuickPlotGeometry& G, QuickPlotPaintState& State, int Wid, int Hgt,
    int GWid, int GHgt, int PPI, int PScale, int XOffset, int YOffset, int ShadingOffset);

// The height GWid needs on this canvas (the painter's fonts at PPI and PScale).
int QuickPlotGraphHeight(QPainter& DrawCanvas, QuickPlotGeometry& G, int PPI, int PScale, int GWid);

// Single elements, for the inset painter and the window's redraws.
void PlotVF(QPainter& DrawCanvas, const QuickPlotGeometry& G);
void PlotData(
    QPainter& DrawCanvas, const QuickPlotGeometry& G, const QuickPlotPaintState& State, int PPI, int GOrder);
void DrawCVMeanLines(QPainter& DrawCanvas, const QuickPlotGeometry& G);
void DashedRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G);
void DottedRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G, int PPI);
void SolidRefLines(QPainter& DrawCanvas, const QuickPlotGeometry& G);

} // namespace qel
