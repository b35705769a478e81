#pragma once

#include "graph/GraphAxes.h"
#include "histograms/HistogramData.h"

#include <QPoint>
#include <QString>

#include <array>
#include <vector>

struct TGraphTemplate;

// Layout of a histogram drawing inside its graph box: margins, axis lengths, scales, tick texts,
// the histogram columns and the sampled curves. Plain numbers in device units of the canvas.

namespace qel {

// What the layout reads besides the template.
struct HistLayoutInput {
    std::array<int, 8> XScale {};
    std::array<int, 6> YScale {};
    bool Histogram = true; // design codes 100 and 500: counts on the Y axis
    int YMaxCount = 0;
    double YAxisTop = 1.0;
    bool ShowTitle = false;
    QString Title; // as drawn
};

// The geometry one drawing leaves.
struct HistGeometry {
    double XMin = 0, XMax = 0;
    int PlotLeft = 0, PlotBottom = 0;
    int XLength = 0, YLength = 0, XGap = 0, Span = 0; // Span: the ticked part of the X axis
    double XScale = 1, YScale = 1;
    double XLeftValue = 0, XRightValue = 0;
    int LineWidthPx = 1, AxisWidthPx = 1, AxisBand = 0;
    int MajorTick = 0, MinorTick = 0;
    int TopSpace = 0, LeftMargin = 0;

    friend bool operator==(const HistGeometry&, const HistGeometry&) = default;
};

// The Y-axis title of the plot kind.
QString HistYTitle(const TGraphTemplate& T, bool Histogram);
// Tick texts: X tick t (0..NX), Y tick t (1..NY), the widest Y text (the top one).
QString HistXTickText(const std::array<int, 8>& XScale, int t);
QString HistYTickText(const HistLayoutInput& In, int t);
// The title as drawn: for the single histogram every "@" becomes the set ID and the result is
// cut to 60 characters; at most 80 characters in any case.
QString HistTitleAsDrawn(const QString& Title, int DesignCode, const QString& SetID);

// Lays the plot out with the graph box at (XOffset, YOffset).
void LayoutHist(const GraphTextMeasure& M, const TGraphTemplate& T, const HistLayoutInput& In, int PPI,
    int GWid, int XOffset, int YOffset, HistGeometry& G);
// The height of the graph box for width GWid (the layout at offset 0 is left in G).
int HistGraphHeight(const GraphTextMeasure& M, const TGraphTemplate& T, const HistLayoutInput& In, int PPI,
    int GWid, HistGeometry& G);

// Device position of a data value and of a count or relative frequency.
int HistPixelX(const HistGeometry& G, double x);
int HistPixelY(const HistGeometry& G, double y);

// The corners P0 (bottom-left), P1, P2, P3 of every non-empty column of set s.
std::vector<std::array<QPoint, 4>> HistColumns(
    const HistData& D, const HistGeometry& G, int s, bool Separate);

// The 401 outline points of curve c; sets its CurveMeans and CurvePeaks. Empty for a curve
// without a positive finite SD.
std::vector<QPoint> HistCurvePoints(HistData& D, const HistGeometry& G, int c);
// The area under the curve: the centre foot, points 0..200, the foot, points 400 down to 200.
std::vector<QPoint> HistCurveArea(
    const HistGeometry& G, const HistData& D, int c, const std::vector<QPoint>& Points);

// The mean-arrow and reference-mark polygons at device x on the axis line y0 for size S pixels.
std::array<QPoint, 7> MeanArrowPolygon(int x, int y0, int S);
std::array<QPoint, 7> RefMarkPolygon(int x, int y0, int S);

} // namespace qel
