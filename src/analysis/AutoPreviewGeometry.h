#pragma once

#include "numeric/AxisLayout.h"

#include <functional>
#include <vector>

// Plot geometry of the estimate-all preview: axis sets scaled from the data, the pixel frame, tick
// positions, the plot size inside the window's image and the runs and hatch lines of the band.
// Plain numbers only; the painter draws what these return.

namespace qel {

// Ranges of the open file's per-set arrays that the axes are scaled from.
struct PreviewRanges {
    double UMin = 0;
    double UMax = 0;
    double UMinPositive = 0;
    double VMin = 0;
    double VMax = 0;
    double MinPredVar = 0;
};

// The axis options of the preview (graph type 1 variance, 2 SD, 3 CV).
struct PreviewAxisOptions {
    int GraphType = 1;
    bool LinearMean = false;
    bool LinearSD = false;
    bool ZeroOrigin = false;
    double CVMax = 20;
};

struct PreviewAxes {
    AxisDescription X;
    AxisDescription Y;
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    bool XPowerLabels = false;
    bool YPowerLabels = false;
};

// Power-of-ten label rules of a log axis starting at 10^start over the given decades.
bool PreviewXPowerLabels(int start, int decades);
bool PreviewYPowerLabels(int start, int decades);

// Both axes of one drawing, scaled from the ranges (no decade reduction).
PreviewAxes SetUpPreviewAxes(const PreviewAxisOptions& options, const PreviewRanges& ranges);

// The horizontal and vertical pixel frame of the plot.
struct PreviewFrame {
    int XAxisLen = 0;
    int XGap = 0;
    int XScaleLen = 0;
    int YAxisLen = 0;
    int YGap = 0;
    int YScaleLen = 0;
};

// Lays the axes out over the width left of the Y labels; aspect is the template's (per cent).
PreviewFrame LayoutPreviewFrame(
    const PreviewAxes& axes, const PreviewAxisOptions& options, double UMin, int availableWidth, int aspect);

// Height of the plot below and around the Y axis: tick-font "1" height h1, axis-font "A" height hA.
int PreviewGraphHeight(int yAxisLen, int h1, bool yPowerLabels, int hA, int ppi, int majorLen, int lineWid);

// Pixel offset of a mean from the origin, and the height of a plotted value above it; linearX and
// linearY say which axes are linear. Log mappings need positive values.
double PreviewXOffset(const PreviewAxes& axes, const PreviewFrame& frame, bool linearX, double u);
double PreviewYHeight(const PreviewAxes& axes, const PreviewFrame& frame, bool linearY, double q);

struct PreviewTick {
    int Offset = 0; // pixels from the origin along the axis
    double Value = 0;
    int Exponent = 0; // log axes: the tick is 10^Exponent
};

// Major ticks of one axis: from the scale start when there is a gap or a non-zero start, else 1..n
// from the origin (no tick, no label at the origin).
std::vector<PreviewTick> PreviewTicks(
    const AxisDescription& A, bool linear, double axisMin, int axisLen, int gap, int scaleLen);

struct PreviewPlotSize {
    int GWid = 0;
    int GHgt = 0;
    int PPI = 0;
};

// Fits the plot into an image of W x H: 94 % of the width, narrower when the height needs it.
// graphHeight(PPI, GWid) is the laid-out height.
PreviewPlotSize FitPreviewPlot(int W, int H, const std::function<int(int, int)>& graphHeight);

// Runs of band points where the lower and upper heights differ, at least two points each.
struct BandRun {
    int First = 0;
    int Last = 0;
};
std::vector<BandRun> PreviewBandRuns(const std::vector<int>& lower, const std::vector<int>& upper);

struct HatchLine {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
};

// Hatch lines over the plot, one at every canvas row divisible by spacing (at least 2): style 0
// rising to the right, style 1 falling.
std::vector<HatchLine> PreviewHatchLines(
    int style, int spacing, int xOrigin, int yOrigin, int xAxisLen, int yAxisLen);

// Variance of the drawn function at a mean (model-1 substitution already applied).
using PreviewVariance = std::function<double(double)>;

// Low decades of a log X axis of the CV graph where the curve stays above cvTop are dropped:
// start and decades change in place; false when nothing was dropped. lowestCV is the function's
// lowest CV over [UMinPositive, UMax], turningPoint where it lies (-1 outside the range).
bool ReducePreviewDecades(int& start, int& decades, int cvTop, double UMin, double lowestCV,
    double turningPoint, const PreviewVariance& variance);

// The same on the log X axis of one drawing: its start, decades, minimum and label rule.
bool ReducePreviewXAxis(PreviewAxes& axes, int cvTop, double UMin, double lowestCV, double turningPoint,
    const PreviewVariance& variance);

// Scales to pixels and the X and Y values at the origin.
struct PreviewScales {
    double XScale = 0;
    double YScale = 0;
    double XLow = 0;
    double YLow = 0;
};
PreviewScales PreviewScalesOf(const PreviewAxes& axes, const PreviewFrame& frame, bool linearX, bool linearY);

// One curve point: mean, variance, pixel offset from the origin and height above it.
struct PreviewCurvePoint {
    double U = 0;
    double V = 0;
    double P = 0;
    double H = 0;
};

inline constexpr int PreviewCurveCapacity = 310;

// What the curve is sampled over.
struct PreviewCurveInputs {
    PreviewAxes Axes;
    PreviewFrame Frame;
    PreviewAxisOptions Options; // graph type and the linear axes
    PreviewRanges Ranges;
    bool MeansReachZero = false;
};

// Samples the curve over the data's range inside the axis (at most 301 points, none when fewer than
// 2), with a point inserted where it crosses the top or the bottom of the plot (at most 310 in all).
std::vector<PreviewCurvePoint> SamplePreviewCurve(
    const PreviewCurveInputs& in, const PreviewVariance& variance);

// The plotted quantity of a variance at a mean: variance, SD or CV per cent.
double PreviewQuantity(int graphType, double v, double u);

} // namespace qel
