#pragma once

#include "numeric/VarFunModels.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

// Data preparation of the histogram window: the bin widths that divide the X axis exactly, the
// default bin count, the class counts of the selected sets, the error and biological-variation
// curves with their table texts, and the Y-axis scale. Plain numbers; no state.

namespace qel {

inline constexpr int HistMaxCurves = 15;

// The bin-width items of an X scale (HistXScale order), in increasing count: the width
// right-aligned, "   (", the count, ") ".
QStringList GetAvailFrequencies(const std::array<int, 8>& XScale);
// The count between "(" and ")" of an item (0 without one).
int BinCountOfItem(const QString& Item);
// The item nearest to Target (the larger count on a tie): Target becomes its index and its count
// is returned; an empty list returns Target and leaves it.
int GetDefFrequency(const QStringList& AvailBinList, int& Target);
// The wanted count for data DataMin..DataMax on the axis: 25, 50 or 100.
int WantedBinCount(double DataMin, double DataMax, const std::array<int, 8>& XScale);
// Axis start and end of an X scale.
double HistAxisStart(const std::array<int, 8>& XScale);
double HistAxisEnd(const std::array<int, 8>& XScale);

// One selected set as the histogram reads it: the sorted values and the table texts.
struct HistSetSample {
    std::vector<double> Sorted;
    double Mean = 0, SDValue = 0;
    QString ID, N, Min, Max, MeanText, SD, CV;
};

// Counts of the sorted values in the n + 1 classes whose upper bounds are Edges[1..n] (class
// n + 1 takes the rest): Counts[1..n+1]. A value on a bound falls into the lower class.
void CountClasses(
    std::span<const double> Sorted, std::span<const double> Edges, int n, std::vector<int>& Counts);

// What the painter draws, computed before every drawing.
struct HistData {
    int BinsUsed = 0;
    std::vector<double> BinEdges; // 0 .. BinsUsed + 1
    std::array<std::vector<int>, 6> BinCounts; // per set 1..5, classes 1 .. BinsUsed + 1
    std::array<double, HistMaxCurves + 1> CurveMeans {}, CurvePeaks {};
    struct CurveRow {
        double Mean = 0, SD = 0, Lower = 0, Upper = 0;
    };
    std::array<CurveRow, HistMaxCurves + 1> ErrorCurveTable {}; // rows 1..15
    int NumPlotMeans = 0, NumCurves = 0, NumColourRegions = 0, NumRegions = 0;
    std::array<int, 7> RegionCurve {}; // 1..6
    QStringList TableIDList, TableNList, TableMinList, TableMaxList, TableMeanList, TableSDList, TableCVList;
    int AutoYIntervals = 0, AutoYStep = 0, AutoYMinor = 0;
    int YMaxCount = 0;
    double YAxisTop = 1.0;
    double PeakConstant = 0;
    int HighestCount = 0;
};

// The Y-axis scale a user set by hand for histograms.
struct HistUserYScale {
    bool On = false;
    int Intervals = 0, Step = 0, Minor = 0;
};

// Class counts, table lists and Y scale of the histogram plots: Samples[s - 1] is set s.
void GetHistFrequencies(HistData& D, std::span<const HistSetSample> Samples, double XMin, double XMax,
    int BinsUsed, const HistUserYScale& User, std::array<int, 6>& YScale);

// What the error and biological curves are computed from.
struct HistCurveInput {
    int DesignCode = 0;
    int NumMeans = 1;
    std::array<double, 6> SelMeans {};
    double UserCV1 = 5, UserCV2 = 10, BVCV = 10;
    const TVarFunParams* CurrentVF = nullptr;
    const TVarFunParams* CompVF = nullptr;
    int GroupAdjustRep = 1, CompAdjustRep = 1;
    int GridDecimals = 2;
    double MaxRelFrequency = 0.9;
};

// The SD text of a user-defined curve and the CV text of a user CV ("Null" for a mean not above 0).
QString UserErrorSDText(double SD, int GridDecimals);
QString UserCVText(double CV, double Mean);

void GetErrorDetails(HistData& D, const HistCurveInput& In, std::array<int, 6>& YScale);
void GetBVDetails(HistData& D, const HistCurveInput& In, std::array<int, 6>& YScale);

// The plot's separator: the system's for "S", '.' for "P", ',' otherwise.
QChar PlotSeparatorOf(const QString& DecSep, QChar System);
// The first '.' (or, without one, the first ',') of every number of the table lists becomes Sep.
void MakeLabelValues(HistData& D, QChar Sep);
// The same for every line of Lines.
void SetNumberSeparator(QStringList& Lines, QChar Sep);

// Hatch phases: every slot 1..n starts at 1, and a slot overlapping an earlier slot of the same
// phase moves up, pass after pass, until nothing changes. Overlaps(i, j) for i < j.
std::vector<int> AssignPatterns(int n, const std::vector<std::vector<bool>>& Overlaps);
// The screen's hatch period for the highest phase (Shading 3 cross-hatches).
int ScreenShadingPeriod(int PatternCount, int Shading);
// The phase step of an output drawing with period P and PatternCount c.
int OutputPhaseStep(int P, int c);
// The hatch phase of a slot of phase p on the screen (period P) and on an output drawing.
int ScreenPhase(int p, int P);

} // namespace qel
