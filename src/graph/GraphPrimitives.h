#pragma once

#include "graph/GraphAxes.h"
#include "numeric/SymbolGeometry.h"

#include <QLine>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

// Per-function and per-setting parts of a precision profile as numbers: curve sampling with edge
// points, data points and symbols, bands and their hatching, reference lines, the CV read-out, and
// the function labels and identifier tables. The painter draws what these return.

namespace qel {

// Makes CurrentFunction current: set count, ranges, CurrentVF, QPAdjustRep and, with raw data,
// QPDataStyle and CurrentDataSize.
void AssignVFDetails();

// Samples CurrentFunction into the curve arrays; Index 1 the base plot, any other the inset.
void GetVFParams(int Index);

// The visible runs of the sampled curve as canvas points.
std::vector<QPolygon> CurveStrokes();

// The label with its first "@" replaced by DF.
QString MakeLabel(const QString& RawLabel, int DF);

// The replication in force, 1 for a stored value below 1.
int ReplicationInForce();

// True when a data point of the current function lies in the visible plot.
bool DataInRange();

// Canvas centres of the current function's data points inside the plot.
std::vector<QPoint> DataPointPixels();

// The symbol of the plotted data of style 1..14 at half size d (canvas pixels), as PlotData draws
// it (triangles stand on their centroid), and the outline width of open symbols.
int DataSymbolHalfSize(int size, int ppi);
SymbolShape PlotDataSymbolShape(int style, int d, int x, int y);
int OpenSymbolPenWidth(int size, int ppi, int order);

// The band of the current function as polygons of canvas points, from the curve points and the
// half-widths of the confidence interval at them (same count).
std::vector<QPolygon> BuildBandRegion(const std::vector<double>& ci);

// Overlap levels of the bands (BaseBandLevel 1 for every band first): pairs a < b that overlap
// with equal levels raise b; returns the largest level.
int AssignBandLevels(int count, const std::function<bool(int, int)>& overlap);
// Hatch spacing of a screen drawing for the largest level; the step and phase of level L.
int ScreenHatchSpacing(int levels);
int HatchStep(int spacing, int levels);
int HatchPhase(int level, int spacing, int step, bool display);
// Hatch lines of one band across the plot (canvas coordinates).
std::vector<QLine> HatchLines(int spacing, int phase, int style);
// The same lines cut to the inside of the band's polygons.
std::vector<QLineF> HatchLinesInBand(const std::vector<QPolygon>& band, int spacing, int phase, int style);
// The canvas rows each plot column of a band covers (top, bottom; top > bottom where it covers none).
std::vector<std::pair<int, int>> BandColumns(const std::vector<QPolygon>& band);
// True when two bands cover a common pixel.
bool BandsOverlap(const std::vector<std::pair<int, int>>& a, const std::vector<std::pair<int, int>>& b);

// Reference line and range lines of the CV graph.
struct RefLines {
    bool Horizontal = false;
    int Row = 0;
    std::vector<int> Columns;
};
RefLines ReferenceLines();
// Dash runs (start offset, length) along a line of n pixels with dash length dash (updated).
std::vector<std::pair<int, int>> DashRuns(int n, int& dash);
// Dot centres along the horizontal (from PlotLeft) or vertical (from PlotBottom) line.
struct DotPattern {
    int HalfSize = 1;
    int Spacing = 8;
};
DotPattern DotPatternFor(int penWidth, int lineWid);
std::vector<int> DotOffsets(int length, const DotPattern& pattern, bool vertical);
// The arrow of reference mark n (1 or 2) pointing down onto the reference line.
QPolygon RefMarkPolygon(int n, int ppi);

// The CV read-out lines; sets CVLineSettings.LinesShown.
std::vector<QLine> CVMeanLines();

// Label text of function k for the ID kind of the type drawn ("" for kinds 0 and 2).
QString FunctionLabelText(int k, int kind);
QString FunctionIDText(int k);
QString FunctionLongIDText(int k);

// First placement of function k's label beside the end of its visible curve; on the inset plot a
// height below the plot's bottom edge is raised to that edge.
void DefaultLabelPosition(int k, const QString& text, const GraphTextMeasure& measure, bool inset = false);

struct PlacedLabel {
    int LX = 0, LY = 0, W = 0, H = 0;
};
PlacedLabel PlaceLabel(int k, const QString& text, const GraphTextMeasure& measure);
// The rectangle a label is drawn in and the drag label over it.
QRect LabelRect(const PlacedLabel& p, const QString& text);

// Rows, sizes and position of the character table (a = 1) or the data table (a = 2).
void LayoutIDTable(int a, const GraphTextMeasure& measure, int ppi);

// x rounded to the characters an edit shows (FitNumberToWidth read back).
double RoundToChars(int width, double x);

} // namespace qel
