#pragma once

#include "graph/GraphAxes.h"
#include "regression/RegressionWindowState.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

// The regression window's plot layout without a painter: the axis layouts of the plot kind shown,
// the confidence-region extent, the titles and ID texts, the plot block's geometry for a canvas's
// text measures, the dash plan of the dashed reference lines and the window's screen size.

namespace qel {

// The axis layouts of S.RegGraphKind into RegXAxis, RegYAxis and their ranges. A manual layout the
// painter cannot draw is replaced by the automatic one and its manual flag cleared; false (and
// PlotDrawable cleared) when no usable layout remains.
bool AssignAxesParams(RegressionWindowState& S);

// The confidence-region extent of the regions shown at the chosen probability into CRXLow..CRYHigh
// and AxisStore[2]; while the window is set up (WindowReady false) without kept settings the
// manual layout follows; once ready, a moved start or end puts the region plot's label, IDs and
// table back to automatic placement.
void UpdateCIAxes(RegressionWindowState& S, bool WindowReady);

// The title with '#' the fit name and '@' the number of pairs; the plot label with '@' the pairs
// (kind 1), the probability (kind 2) or nothing; the character and long IDs of ID number i.
QString MakeTitle(const RegressionWindowState& S, const QString& RawTitle);
QString MakeLabel(const RegressionWindowState& S, const QString& RawLabel);
QString MakeCharLabel(RegressionWindowState& S, int Index);
QString MakeLongLabel(RegressionWindowState& S, int Index);
// The probability shown ("90", "95", "99").
QString ProbabilityText(const RegressionWindowState& S);

// The title of the plot shown, whether it is drawn, and the axis titles.
QString PlotTitle(const RegressionWindowState& S);
bool TitleShown(const RegressionWindowState& S);
QString XAxisTitle(const RegressionWindowState& S);
QString YAxisTitle(const RegressionWindowState& S);
// A tick label of the Y axis's ends as the margin measures it.
QString YEndText(const RegressionWindowState& S, double Value);

// The plot block's layout for a canvas: AssignAxesParams, the axis lengths and gaps, the label
// margins, the origin at (XOffset, YOffset) and the scales. Returns the block's height (GHgt).
int LayoutRegressionPlot(
    RegressionWindowState& S, const GraphTextMeasure& M, int PPI, int GWid, int XOffset = 0, int YOffset = 0);

// Device positions of axis values on the last layout (logarithmic X for the residual plots
// without a linear X axis).
int DeviceX(const RegressionWindowState& S, double v);
int DeviceY(const RegressionWindowState& S, double w);
bool LogXAxis(const RegressionWindowState& S);

// An automatically placed label (device units, y down) moved up just clear of every earlier label
// it would overlap, so that labels of lines ending close together stay readable; when that would
// take its top above Top, it is moved down just clear of them instead.
QRectF ClearOfEarlierLabels(QRectF Later, const std::vector<QRectF>& Earlier, double Top = -1e300);

// A dash plan over one line of length G: N segments (odd), segments 1..C are L + E long, the rest L.
struct DashPlan {
    int N = 1, L = 1, C = 0, E = 1;
};
// The plan for a group of length G from the dash length L carried over (L is updated).
DashPlan FitDashes(int G, int& L);

// The window for a screen: 626/640 of its width, 415/480 of its height.
QSize RegressionWindowSize(QSize Screen);

} // namespace qel
