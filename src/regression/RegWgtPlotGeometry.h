#pragma once

#include "graph/GraphAxes.h"
#include "numeric/NumericRecords.h"
#include "settings/GraphTemplateText.h"

#include <QPoint>
#include <QString>

#include <vector>

// The weighting-function plot's arithmetic: the concentration range, the axis layouts (with the
// CV graph's trimmed decades), the margins and total height for a graph width, the data-to-pixel
// mapping, the sampled curves with their exact crossings of the plot's top and bottom, and the
// automatic places of the function labels. Plain numbers; the painter draws what this computes.

namespace qel {

// The eight integers of an axis layout.
struct WgtAxis {
    int m = 0, e = 0, n = 0, s = 0, t = 0, k = 0, w = 0, d = 0;
};

// What the plot shows.
struct WgtPlotOptions {
    bool ShowX = true, ShowY = true;
    bool LinearMean = true, LinearSD = true, ZeroOrigin = false, MinorTicks = true, Labels = false,
         Title = true;
    int GraphType = 1; // 1 variance, 2 SD, 3 CV
    int CVMax = 20;
    double XConstCV = -1, YConstCV = -1;
    QString TitleText;
};

// The data the functions are judged over.
struct WgtPlotData {
    TQELRegressionParams R; // the X and Y weighting models (RegWeightParams)
    double UMin = 0, UMax = 0, VMin = 0, VMax = 0; // X and Y ranges of the pairs
};

// The sampled curve of one function: 1-based points, grown as crossings are inserted.
struct WgtPlotCurve {
    int NPts = 0;
    double CurveX0 = 0, CurveX1 = 0;
    std::vector<double> CurveU, CurveVar, CurvePX, CurvePY; // index 0 unused
};

class WgtPlotGeometry {
public:
    WgtPlotGeometry(const WgtPlotOptions& Options, const WgtPlotData& Data, const TGraphTemplate& Template)
        : O(Options)
        , D(Data)
        , T(Template)
    {
    }
    const WgtPlotOptions& O;
    const WgtPlotData& D;
    const TGraphTemplate& T;

    // Layout results (pixels relative to the graph's top left until the painter offsets them).
    int PlotLeft = 0, PlotBottom = 0, PlotWid = 0, PlotHgt = 0;
    int XGap = 0, XLinWid = 0, YGap = 0, YLinHgt = 0;
    int LeftMargin = 0, TitleHeight = 0, LineSpace = 0, LabelMargin = 0;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0, YBottom = 0, XScale = 1, YScale = 1;
    double MinPredVar = 0, MaxPredVar = 0;
    WgtAxis XAxis, YAxis;
    bool XLog = false, YLog = false, XPow10 = false, YPow10 = false;

    double GetMinX() const;
    double GetMaxX() const;
    // Lays the graph out for GWid and returns its height (PlotLeft is the left margin).
    int GetGraphHeight(const GraphTextMeasure& M, int PPI, int GWid);
    // The same with the graph's top left at (XOffset, YOffset): PlotLeft, PlotBottom and scales.
    void LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset);
    void TrimCVDecades();
    void ComputeScales();

    // Mapping (px right of PlotLeft, py above PlotBottom) and back.
    double XOffsetOf(double U) const;
    double XValueAt(double px) const;
    double YOffsetOf(double Y) const;
    double YValueAt(double py) const;
    // The plotted quantity of variance V at U for function index (1 X, 2 Y).
    double YValueOf(int index, double V, double U) const;
    double Variance(int index, double U) const;
    // The lowest CV (per cent) of a function over its range, with where it is (-1 at an end).
    double LowestCV(int index, double& at) const;

    // Samples function index (1 X, 2 Y) into Curve; NPts 0 when none of it is in the plot.
    void GetVFParams(int index);
    WgtPlotCurve Curve;
    // The visible runs of Curve as canvas points (a point is visible when 0 <= py <= PlotHgt).
    std::vector<std::vector<QPoint>> VisibleRuns() const;
    // The automatic label place of function index for a letter W x H: false hides the function;
    // otherwise (x, y) in data units.
    bool PlaceFunctionLabel(int index, int W, int H, double& x, double& y) const;
    // The Y axis tick label i and the X axis tick label i.
    QString XLabelText(int j) const;
    QString YLabelText(int j) const;

private:
    void EvalCurvePoint(int index, double px, int k);
    void SampleCurve(int index);
    void Range(int index, double& lo, double& hi) const;
};

// The CV maximum list and its steps by a gesture of fraction f of the plot height.
inline constexpr int WgtPlotCVList[18] = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100 };
int CVMaxUp(int c, double f);
int CVMaxDown(int c, double f);

// The identification line of a printed plot; names of 21 characters or more keep 17 and "...".
QString WgtPlotIDLine(const QString& fileName, const QString& stamp);

} // namespace qel
