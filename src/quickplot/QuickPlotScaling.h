#pragma once

#include "graph/GraphAxes.h"
#include "numeric/AxisLayout.h"
#include "numeric/VarFunModels.h"
#include "quickplot/QuickPlotSettings.h"
#include "settings/GraphTemplateText.h"

#include <QPoint>
#include <QString>

#include <vector>

// Geometry of the quick plot of one variance function: axis scaling, the layout inside a graph
// width, the value-to-canvas mapping, the sampled curve with its edge crossings and the label
// limits. Plain numbers; the painters draw what this computes.

namespace qel {

// The data a quick plot is drawn from: the function and the extracted per-set statistics.
struct QuickPlotSource {
    TVarFunParams VF;
    double UMin = 0, UMax = 0; // smallest and largest set mean
    double VMin = 0, VMax = 0; // smallest and largest set variance
    double ValueLimit = 0; // smallest positive set mean
    double MinPredVar = 0; // smallest predicted variance over the data range
    bool MeansReachZero = false;
    int NSets = 0;
    std::vector<double> SetMeans, SetVars; // 1-based
    double SumR = 0; // total degrees of freedom
};

// CurrentVF, EstimationSets, VMin, VMax and MeansReachZero, with MinPredVar computed.
QuickPlotSource QuickPlotSourceFromProgram();

// The layout state of one drawing, in canvas units of the canvas drawn on.
struct QuickPlotLayout {
    AxisDescription XAxis, YAxis;
    bool XLog = false, YLog = false;
    bool XExpForm = false, YExpForm = false; // labels as "10" with a raised exponent
    int PlotX0 = 0, PlotY0 = 0, PlotWid = 0, PlotHgt = 0;
    int XGap = 0, YGap = 0, XAxisLen = 0, YAxisLen = 0;
    double XMin = 0, XMax = 0, XEdge = 0;
    double YMin = 0, YMax = 0, YBottom = 0;
    double XScale = 1, YScale = 1;
    double CurveXLo = 0, CurveXHi = 0;
    int NCurvePts = 0;
    std::vector<double> CurveU, CurveV, CurveX, CurveY, CurveCI; // 0-based, NCurvePts each
    int LeftMargin = 0; // items 1 to 5: from the graph's left to the Y axis
    int RightReserve = 0; // half the last X label
    int TopBand = 0; // from the graph's top to the top of the plot area
    double LabelXMin = 0, LabelXMax = 0, LabelYMin = 0, LabelYMax = 0, LabelX = 0, LabelY = 0;
};

// A label placed by PlaceGraphLabel: its offsets from the origin and its measures.
struct QuickPlotLabelPlace {
    int LX = 0, LY = 0, W = 0, H = 0;
};

class QuickPlotGeometry {
public:
    QuickPlotGeometry(
        const TQPSettings& Settings, const QuickPlotSource& Source, const TGraphTemplate& Template)
        : S(Settings)
        , D(Source)
        , T(Template)
    {
    }

    const TQPSettings& S;
    const QuickPlotSource& D;
    const TGraphTemplate& T;
    int BaseType = 1; // 1 variance, 2 SD, 3 CV
    bool Printing = false;
    bool OnScreen = false;
    // 0 the one-panel plot; on the inset plot 1 the base panel, 2 the inset panel. Panels truncate
    // point lengths, the inset panel widens the line widths by half, and the base panel's top band
    // grows by InsetExt.
    int Panel = 0;
    int InsetExt = 0;
    // The run's plots: an X axis given by the protocol (linear or logarithmic as QPLinear says; no
    // decades trimmed), the CV profile's Y axis from the protocol, the label centred at these
    // fractions of the axis lengths, and no CV read-out lines.
    const AxisDescription* UserXAxis = nullptr;
    const AxisDescription* UserCVYAxis = nullptr;
    bool LabelAtFractions = false;
    double LabelFractionX = 0, LabelFractionY = 0;
    bool CVMeanLines = true;
    QuickPlotLayout L;

    // Point lengths and line widths by the panel's rules.
    int PointLength(int Points, int PPI) const;
    int LineWidth(int QuarterPoints, int PPI) const;

    // Scales both axes, lays the graph out for GWid and returns the height it needs.
    int GetGraphHeight(const GraphTextMeasure& M, int PPI, int PScale, int GWid);
    // The same layout with the Y axis at XOffset + LeftMargin and the plot area's top at YOffset +
    // TopBand: PlotX0 and PlotY0, then the scales and edges.
    void LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset);

    void ScaleXAxis();
    void ScaleYAxis();
    void TrimCVDecades();
    void SetAxisScales();
    void GetVFParams(int Mode);

    // Mapping values to offsets from the origin (x right of PlotX0, y above PlotY0) and back.
    double XOffsetOf(double u) const;
    double XValueAt(double d) const;
    double YOffsetOf(double q) const;
    // The plotted quantity of a variance at u (CV: the variance already divided by QPAdjustRep).
    double PlottedValue(double u, double V) const;
    // A data point's plotted value (CV adjusted for replication); false when it cannot be plotted.
    bool DataValue(double u, double v, double& q) const;
    // The X value at the plot's left edge (not clipped at zero).
    double LeftEdgeValue() const;

    // The profile's own settings.
    bool TitleShown() const;
    bool BandFlag() const;
    bool DataFlag() const;
    bool MinorXFlag() const;
    bool MinorYFlag() const;
    bool LabelFlag() const;
    int DataSize() const;
    int CIStyle() const;
    QString RawLabel() const;
    double StoredLabelX() const;
    double StoredLabelY() const;
    QString YTitle() const;

    // The visible runs of the sampled curve as canvas points (a point is visible when its y offset
    // lies in 0..PlotHgt).
    std::vector<std::vector<QPoint>> VisibleCurveRuns() const;
    // Canvas point of a concentration and a plotted value.
    QPoint CanvasPoint(double xOffset, double yOffset) const;

    // Label limits and position for a label of W x H canvas units.
    QuickPlotLabelPlace PlaceGraphLabel(int W, int H);

    // Widths used by the layout.
    QString YLabelText(int i) const; // label of major Y tick i (1..N linear, 0..N logarithmic)
    QString XLabelText(int i) const; // label of major X tick i

private:
    void EvalCurvePoint(double d, double& u, double& V, double& y) const;
    void SampleCurve();
    void InsertCrossing(double xPrev, double yPrev, double xNew, double yNew);
    int Margins(const GraphTextMeasure& M, int PPI);
    void LayoutWidth(int W);
    int TopBandHeight(const GraphTextMeasure& M) const;
};

// Where the inset panel goes in the base panel (the base panel's layout and scales in force).
struct QuickPlotInsetPlace {
    double XLo = 0, XHi = 0, YLo = 0, YHi = 0; // allowed range of the lower-left corner, base units
    double XPos = 0, YPos = 0; // the corner used
    int DX = 0; // inset's left edge right of PlotX0
    int DY = 0; // inset's bottom edge above PlotY0
};
// -1001 (within 1e-13) marks an automatic position.
bool InsetPositionAutomatic(double v);
QuickPlotInsetPlace GetInsetParams(
    const QuickPlotGeometry& Base, const TQPSettings& S, int InsetWid, int InsetHgt);

// Fills GraphCVParams[1] with the CV segments of Source.VF for QPAdjustRep over ValueLimit..UMax;
// true when there is at least one.
bool CharacterizeProfile(const TQPSettings& S, const QuickPlotSource& Source);

// The graph label text: the first "@" becomes the total degrees of freedom.
QString MakeQuickPlotLabel(const QString& RawLabel, double SumR);

// Pixel sizes: symbol half size, outline pen width (GOrder 2 widens by half), reference mark.
int QuickPlotSymbolHalfSize(int DataSize, int PPI);
int QuickPlotOutlinePen(int DataSize, int PPI, int GOrder);

// The window's size on a screen of SW x SH pixels.
struct QuickPlotWindowGeometry {
    int Width = 0, Height = 0, Left = 0, Top = 0;
};
QuickPlotWindowGeometry QuickPlotWindowSize(int SW, int SH);

// The printed identification line; a name of more than 20 characters keeps its first 17 and "...".
QString QuickPlotIDLine(const QString& FileName, const QString& Stamp);

} // namespace qel
