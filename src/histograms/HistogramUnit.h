#pragma once

#include "histograms/HistogramLabels.h"
#include "histograms/HistogramPointers.h"
#include "histograms/HistogramState.h"

#include <QChar>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TQELDataGrid;

// The histogram window's unit state (what the painter, the output routines and the mouse
// handling share while the window exists), the data preparation before a drawing, and the
// preparation of the program-wide state by the two openers.

namespace qel {

struct THistPlotUnit {
    HistData D;
    HistGeometry G;
    HistLabelState L;
    // Outline points of each curve (1..15) or the columns of each set (1..5) as last drawn.
    std::array<std::vector<QPoint>, HistMaxCurves + 1> PlotPoints;
    std::array<std::vector<std::array<QPoint, 4>>, 6> Columns;
    std::array<int, 31> RegionPatterns {}, MonoRegionPatterns {};
    int PatternCount = 1, MonoPatternCount = 0;
    bool SlotGroupsExchanged = false; // biological plots: slot groups 4 and 5 exchanged on screen
    bool ScreenDrawing = false, ScaledOutput = false, MonoShading = false;
    QChar PlotDecSep = QLatin1Char('.');
    QString HistTitleText;
    int HighlightedLabel = 0;

    double GroupRef1 = 0, GroupRef2 = 0;
    int GroupRefMarkSize = 30, GroupAdjustRep = 1;
    QString GroupXLabel;
    bool ShowRefMarks = false;
    bool XMinorTicks = true, YMinorTicks = true;
    double MaxRelFrequency = 0.9;
    QString CompTableText = QStringLiteral("Comparison file error");
    std::array<bool, 6> MeanArrows {};
    int MeanArrowSize = 20;
    HistUserYScale UserY;

    int NumPointers = 0;
    std::array<HistPointer, HistMaxPointers + 1> Pointers {};
    int PointerPPI = 96;
    int PointerWeight = 6;
    bool ArrowPointers = false;

    QStringList AvailBinList;
    QStringList HistSelSetList;
    const TQELDataGrid* Grid = nullptr;
};
THistPlotUnit& HistUnit();
void ResetHistPlotUnit();

// One set of the grid as the histogram reads it (its values sorted); Count below 2 when it has
// fewer than two values.
HistSetSample ReadHistSample(const TQELDataGrid& Grid, int Set, int& Count);

// The bins in use: HistNumBins by a listed width, else HistNumIntervals.
int HistBinsUsed();
// The class counts or curves of the plot on show, into the unit's data.
void PrepareHistData(THistPlotUnit& U);
// The layout input of the plot on show (after PrepareHistData).
HistLayoutInput HistLayoutInputOf(const THistPlotUnit& U);
// Data preparation and layout at offset 0 for width GWid: the graph box's height.
int GetGraphHeight(THistPlotUnit& U, const GraphTextMeasure& M, int PPI, int GWid);

// HistXScale over Lo..Hi: the automatic linear scale (from zero with FromZero) when Lo is not
// negative, else the refined signed scale.
std::array<int, 8> ScaleHistXAxis(double Lo, double Hi, bool FromZero);
// The X axis of the single histogram by HistXRangeMode for the data range Lo..Hi.
std::array<int, 8> HistXAxisForMode(int Mode, double Lo, double Hi, double AllMin, double AllMax);
// The bin list and the default bin count for the single histogram's axis: HistNumBins,
// HistNumIntervals and HistBinIndex.
void ChooseDefaultBins(THistPlotUnit& U);

// A number rounded as the set means are (ten decimals, then 12 characters) and as the set
// values are (nine positions, then 10 characters).
double RoundHistMean(double x);
double RoundHistValue(double x);
// Characters 7-12 (the set number), 23-42 (the mean), 43-52 and 53-62 of a set line.
int SetLineNumber(const QString& Line);
double SetLineMean(const QString& Line);
double SetLineMin(const QString& Line);
double SetLineMax(const QString& Line);

// Who prepares the state: the main window's command (the focused set) or the detailed summary
// (the selected set); they word their messages for their own set.
enum class HistOpener { MainCommand, DetailSummary };
// Steps 1 to 7 and the axis and bins of the openers' contract for set Set of the grid; an empty
// text when the window can be shown, else the information message.
QString PrepareHistogramState(
    const TQELDataGrid& Grid, int Set, HistOpener Who, const QString& ProgramFolder);
// The window's caption for the state prepared.
QString HistWindowCaption();

} // namespace qel
