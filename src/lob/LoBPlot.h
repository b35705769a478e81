#pragma once

#include "lob/LoBCalculation.h"
#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"

#include <QChar>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

struct TGraphTemplate;
namespace qel {
class GraphTextMeasure;
}

// The LoB/LoD plot: its settings (set afresh at each opening of the plot window), the layout of
// one drawing in device units and the shapes the painter draws. Plain numbers, no painter.

namespace qel::lob {

using LabelPair = qel::OneBasedArray<double, 2>;

// The layout one drawing leaves (device units of its canvas).
struct LoBGeometry {
    int XOrigin = 0, YOrigin = 0, XLen = 0, YLen = 0, XLenL = 0, XLenU = 0;
    double XScal = 1, YScal = 1, MinXValue = 0, MinYValue = 0;
    double LoBXMin = 0, LoBXMax = 1, LoBYMin = 0, LoBYMax = 1;
    int LeftMargin = 0, TopBand = 0, MajorTick = 0, MinorTick = 0;
    int LoBCurveWidth = 1, LoBAxisWidth = 1, LoBRawLineWidth = 0, LoBGestureMargin = 0;
    std::array<int, 8> LoBXAxis {};
    double LoBPeakScale = 0, LoBBlankPeak = -1, LoBLoDPeak = 0;
    LabelPair LabX, LabY;

    friend bool operator==(const LoBGeometry&, const LoBGeometry&) = default;
};

// The plot settings and the drawing state of the plot window.
struct TLoBPlotUnit {
    TLoBResults R;
    QString LoBXLabel, LoBTitle, LoBLabelText, LoDLabelText, LoBLabelDefault, LoDLabelDefault;
    bool LoBXManual = false, LoBXManualZero = false, LoBXMinorTicks = true, LoBYMinorTicks = true;
    bool LoBShowTitle = false, LoBShowLabels = true, LoBZeroOrigin = false, LoBShowCI = true;
    bool LoBShowDist = true, LoBZeroOptional = true, LoBXAxisChanged = false, LoBCIOverlap = false;
    bool LoBDecSepChanged = false;
    int LoBHighlight = 0, LoBCIStyle = 0, LoBNumLabels = 2, LoBDesignPage = 0;
    double LoBXLowest = 0, LoBXHighest = 0, LoBMaxRelFreq = 0.85;
    LabelPair LoBLabelX, LoBLabelY, LoBLabelXEdit, LoBLabelYEdit;
    LabelPair LoBLabelXMin, LoBLabelXMax, LoBLabelYMin, LoBLabelYMax;
    TAxisParams LoBAxisAuto, LoBAxisManual, LoBAxisZeroAuto, LoBAxisZeroManual, LoBDrawnXAxis;
    std::array<int, 8> LoBYAxis { 0, 0, 5, 2, -1, 4, 3, 1 };
    QChar LoBDecSep = QLatin1Char('.');
    LoBGeometry G;
    std::array<QRect, 3> LabelRects {}; // the labels as last drawn, 1 LoB and 2 LoD
};

// The settings of the open plot window (one window at a time).
TLoBPlotUnit& LoBPlotUnit();

inline constexpr double AutoLabelPosition = -1e200;

// "LoB" or "LoB = " + the limit cut to 15 characters, by whether the value can be shown.
QString LoBLimitLabel(const QString& Name, double Value);

// The settings of a new window for results R; the X label is the data file's. DecSep is the
// template's code, System the separator in force.
void InitLoBPlot(
    TLoBPlotUnit& U, const TLoBResults& R, const QString& XLabel, const QString& DecSep, QChar System);

// The separator a template code gives: "S" the system's, "P" '.', any other ','.
QChar LoBTemplateSeparator(const QString& DecSep, QChar System);
// The separator a drawing uses: ',' for "C" on a '.' system, '.' for "P" on a ',' system, else the system's.
QChar LoBDrawingSeparator(const QString& DecSep, QChar System);

// Every label back to its automatic position at the next drawing.
void ResetLabelPos(TLoBPlotUnit& U);

// The X layout in force into LoBXAxis and LoBDrawnXAxis, and the axis ends.
void AssignAxesParams(TLoBPlotUnit& U);

// Tick texts of the X axis (tick i of the layout) and the Y axis (i = 1..5).
QString LoBXTickText(const TLoBPlotUnit& U, int i);
QString LoBYTickText(int i);

// The layout of a drawing with its graph box at (XOffset, YOffset), and the height the graph needs.
void LayoutLoB(const GraphTextMeasure& M, const TGraphTemplate& T, TLoBPlotUnit& U, int PPI, int GWid,
    int XOffset, int YOffset);
int LoBGraphHeight(const GraphTextMeasure& M, const TGraphTemplate& T, TLoBPlotUnit& U, int PPI, int GWid);
bool LoBTitleShown(const TLoBPlotUnit& U);

// Peaks of the two curves (LoBPeakScale, LoBBlankPeak, LoBLoDPeak) from the results.
void MakePeaks(TLoBPlotUnit& U);
// The 401 device points of curve k (1 blank, 2 LoD); empty for the blank curve of the
// nonparametric method.
std::vector<QPoint> DistributionCurve(const TLoBPlotUnit& U, int k);

// Device X of a value (unclamped).
int LoBPixelX(const LoBGeometry& G, bool ZeroOrigin, double Value);
// The vertical limit line at a value, bottom to top.
QLine LimitLine(const TLoBPlotUnit& U, double Value);
// The drawn pieces (bottom, top) of the dashed line at the blank mean; empty when it is not drawn.
std::vector<std::pair<int, int>> DashedPieces(const TLoBPlotUnit& U);
bool DashedLineShown(const TLoBPlotUnit& U);
// The confidence-interval rectangle k (1 LoB, 2 LoD).
QRect CIRect(const TLoBPlotUnit& U, int k);
// Hatching lines of a region for spacing S and phase.
std::vector<QLine> HatchLines(const TLoBPlotUnit& U, int S, int Phase);
// The hatching lines cut to the box (its edge pixels included), so that the hatching stays inside
// its interval whatever clipping the output device keeps.
std::vector<QLine> HatchLinesIn(const TLoBPlotUnit& U, int S, int Phase, const QRect& Box);
// Lines cut to the box (its edge pixels included); lines that miss it are left out.
std::vector<QLine> CutLinesToBox(const std::vector<QLine>& Lines, const QRect& Box);

// Ticks: the X major ticks' device x and their texts, the minor ticks' x offsets from XOrigin.
struct LoBTick {
    int X = 0;
    QString Text;
};
std::vector<LoBTick> XMajorTicks(const TLoBPlotUnit& U);
std::vector<int> XMinorTicks(const TLoBPlotUnit& U);
std::vector<int> YMinorTicks(const TLoBPlotUnit& U); // device y

// Label placement: limits, automatic positions and the drawn rectangles from the label texts'
// widths W and the label font's "A" height H.
std::array<QRect, 3> PlaceLabels(TLoBPlotUnit& U, const std::array<int, 3>& W, int H);

// A value rounded to 8 characters and read back.
double Fit8(double x);

// The layout kept across an output drawing.
struct LoBScreenLayout {
    LoBGeometry G;
    std::array<QRect, 3> Rects {};
    LabelPair X, Y, XMin, XMax, YMin, YMax;
};
LoBScreenLayout SaveScreenLayout(const TLoBPlotUnit& U);
void RestoreScreenLayout(TLoBPlotUnit& U, const LoBScreenLayout& L);

// A label text with its first separator between digits changed from Old to New.
QString ConvertLabelSeparator(const QString& Text, QChar Old, QChar New);

} // namespace qel::lob
