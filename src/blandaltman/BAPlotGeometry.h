#pragma once

#include "graph/GraphAxes.h"
#include "numeric/AxisLayout.h"
#include "numeric/SymbolGeometry.h"
#include "settings/AnalysisRecords.h"
#include "settings/GraphTemplateText.h"

#include <QLine>
#include <QPoint>
#include <QPolygon>
#include <QString>

#include <array>
#include <vector>

// Geometry of the Bland-Altman plot: the axes of every view, margins, frame and graph height,
// scales and visible window, the mapping of means and differences to pixels, the
// back-transformed limit curves with their confidence half-widths, the data symbols, the
// confidence bands and their hatching. Plain numbers; the painter draws what this computes.
// Means on the mean axis are unshifted; U in the back-transformation is a shifted mean.

namespace qel {

// The window's switches the plot reads.
struct BAViewSettings {
    int BAGraphType = 1; // 1 raw, 2 per cent of the mean, 3 normalised by the predicted SD
    bool BALinearX = true, BAZeroOrigin = false, BAShowTitle = true, BAShowCI = true, BAShowLabels = true,
         BAShowValues = true;
    bool BABackTransform = false, BAPercentUnits = false, BABlowup = false, BARefitBlowup = false,
         BAUnitsChanged = false, BABlowupStarted = false;
    double BAChosenMean = -1;
    int BADataStyle = 1, BADataSize = 1, BACIStyle = 0;
    bool BAPrinting = false, BAOnScreen = false;
};

// The label texts with the pair count are MakeTitle, the limit labels with the drawing's decimal
// sign LabelWithDecimalSign (templates/TemplatePreviewLayout.h).
// A value text with four significant digits.
QString MakeValue(double SValue);

// The hatch layers of the three bands from their overlaps (only i < j used): layers 1..3 per
// band, the largest, and the screen's hatch spacing (4 for one or two layers, 6 for more).
struct BAShadingLayout {
    std::array<int, 4> Groups { 0, 1, 1, 1 };
    int Layers = 0;
    int Spacing = 4;
};
BAShadingLayout BAShadingLayersFor(const std::array<std::array<bool, 4>, 4>& Overlap);
// Which bands (1..3, i < j) overlap.
std::array<std::array<bool, 4>, 4> BandOverlaps(const std::array<QPolygon, 4>& Bands);
// The phase step of an export or print is BiolPhaseStep (templates/TemplatePreviewLayout.h).

// The tops of label rows Height pixels high, wanted at Tops (in their order down the plot),
// moved apart just enough not to overlap: the order is kept and the squared distances from the
// wanted tops are least.
std::vector<int> SpreadLabelRows(const std::vector<int>& Tops, int Height);

// The window-unit state of the last drawing of any kind.
struct BAPlotLayout {
    AxisDescription XAxis, YAxis;
    AxisDescription BAXAxisLayout, BAYAxisLayout; // the blow-up view's ranges since its last refit
    bool XPowerLabels = false;
    double BAXStart = 0, BAXEnd = 0, BAYStart = 0, BAYEnd = 0;
    int BAPlotLeft = 0, BAPlotBottom = 0, BAPlotWidth = 0, BAPlotHeight = 0;
    int BAXGap = 0, BAXTickSpan = 0, BAYGap = 0, BAYTickSpan = 0;
    double BAXScale = 1, BAYScale = 1, BAXVisibleMin = 0, BAYVisibleMin = 0, BAYVisibleMax = 0;
    int LeftMargin = 0, RightMargin = 0, TitleRoom = 0, AxisPen = 1;
    int BACurvePoints = 0;
    std::array<double, 302> BACurveX {}, BACurveY {}; // 1-based
    int BABlowupCount = 0, BABlowupDataSize = 0;
};

class BAPlotGeometry : public BAPlotLayout {
public:
    BAPlotGeometry(const TBlandAltman& State, const TGraphTemplate& Template)
        : B(State)
        , T(Template)
    {
    }

    const TBlandAltman& B;
    const TGraphTemplate& T;
    BAViewSettings S;
    int Pairs = 0; // NSets
    const double* Means = nullptr; // BAMeans, 1-based, shifted
    const double* Diffs = nullptr; // BADiffs, 1-based
    double Shift = 0; // BAShift
    double MinPositiveMean = 0; // BAMinPositiveMean

    // The window-unit state of the last drawing, as the output routines keep and put it back.
    BAPlotLayout SaveLayout() const { return *this; }
    void RestoreLayout(const BAPlotLayout& L) { static_cast<BAPlotLayout&>(*this) = L; }

    // The mean axis is linear: the linear switch, the blow-up view, or a data shift.
    bool LinearMapping() const;
    // Smallest unshifted mean of the back-transformed curves: the smallest positive mean, or the
    // smallest mean when none is positive.
    double CurveStartMean() const;
    double PSD(double U) const;

    void GetBTSD(int Index);
    void GetBTPercentSD(int Index);
    // The polyline of the last curve in pixels.
    std::vector<QPoint> BTCurvePixels() const;
    double BTMError(double U) const;
    double BTLError(double U) const;
    double BTMPercentError(double U) const;
    double BTLPercentError(double U) const;
    void GetBTLimits(double& YLo, double& YHi) const;
    void GetBULimits(double XLo, double XHi, double& YLo, double& YHi) const;
    void GetBUVisibleData();

    // Steps 1 to 5: the axes, the frame for a graph GWid wide, and the graph's height.
    int GetGraphHeight(const GraphTextMeasure& M, int PPI, int GWid);
    // The same, then the frame's position, the scales and the visible window.
    void LayoutAt(const GraphTextMeasure& M, int PPI, int GWid, int XOffset, int YOffset);

    // Pixel of an unshifted mean and of a plotted difference value.
    int XPixel(double u) const;
    int YPixel(double v) const;
    // Mean-axis offset from BAPlotLeft of an unshifted mean, and its inverse.
    double XOffsetOf(double u) const;
    double MeanAt(double x) const;
    // The value plotted for pair k.
    double PlottedValue(int k) const;

    // The centres of the symbols of the visible pairs.
    std::vector<QPoint> VisiblePairPixels() const;
    // The symbol of the current style and size at a pixel, with its outline pen width.
    SymbolShape PairSymbol(int PPI, int x, int y) const;
    int SymbolPenWidth(int PPI) const;

    // Band 1 upper limit, 2 bias, 3 lower limit (back-transformed: 1 upper, 2 lower, 3 bias).
    std::array<QPolygon, 4> BandPolygons() const;
    // Hatch lines of one band at a phase and spacing across the frame.
    std::vector<QLine> HatchLines(int Phase, int Spacing) const;

private:
    void ScaleMeanAxis();
    void ScaleDifferenceAxis();
    void ScaleBlowup();
    int Margins(const GraphTextMeasure& M, int PPI);
    void FrameSize(int W);
    void ComputeBAScales();
    double BandValue(int Band, double U, double& HalfWidth) const;
    double SampleMean(double lo, double hi, int i, bool linear) const;
    void SampleCurve(int Index, bool Percent);
    void WidenByLimits(double U, double& YLo, double& YHi) const;
};

} // namespace qel
