#pragma once

#include "settings/HistogramSchemes.h"

#include <QString>
#include <QStringList>

#include <array>

// The program-wide histogram state: what the openers fill before the histogram window is shown and
// what outlives it. Arrays over sets or means are 1-based (element 0 unused). Main thread only.

extern int MaxHistSets; // the most sets or means one window handles
extern double BVCVMin, BVCVMax; // limits of the biological CV %
extern double UserCVMin, UserCVMax; // limits of the user CVs %

extern double HistMinMean, HistMaxMean; // lowest and highest mean of the usable sets
extern double ValidMeanMin, ValidMeanMax; // mean range the configure dialog accepts
extern double HistAllMin, HistAllMax; // lowest and highest value over all usable sets
extern double HistXMin, HistXMax; // data range of the selected sets
extern double ErrXMin, ErrXMax; // x range of the error or biological curves
extern int HistUsedSets;
extern int HistXRangeMode; // 1 neat, 2 expanded to zero, 3 full
extern int HistNumSets, HistNumMeans;
extern int HistFirstSet, HistLastSet;
extern bool HistReplicateFile, HistVFEstimated, HistXAxisSet;
extern std::array<int, 6> HistCurrentSet;
extern std::array<double, 6> HistSetMeans, HistSelMeans;
// Start mantissa, start exponent, intervals, step code, step exponent, minor ticks, label width,
// label decimals.
extern std::array<int, 8> HistXScale;
// Intervals, step, step exponent, minor ticks, label width, label decimals.
extern std::array<int, 6> HistYScale;
extern double HistUserCV1, HistUserCV2;
extern int HistErrorSources; // 0, 10 or 30
extern QString CurrTableText; // legend of the curves predicted from CurrentVF
extern int HistCatMode; // 1 by a listed bin width, 2 by a typed number of intervals
extern int HistNumBins, HistBinIndex, HistNumIntervals;
extern QStringList HistSetList; // sorted set lines of the usable sets not selected
extern QString HistCompFileName; // the comparison file of the configure dialog
extern int HistCompAdjustRep; // its replication adjustment

namespace qel {

// The histogram state the shell keeps (design code, titles, per-type options, biological CV):
// the main window points these at its variables; without it they point at stand-ins.
struct HistShellState {
    int* DesignCode;
    QStringList* Titles;
    HistTypeOptionArrays* TypeOptions;
    double* BVCV;
};
HistShellState& HistShell();
inline int& HistDesignCodeRef()
{
    return *HistShell().DesignCode;
}
inline HistTypeOptionArrays& HistOptionsRef()
{
    return *HistShell().TypeOptions;
}
inline QStringList& HistTitlesRef()
{
    return *HistShell().Titles;
}
inline double& HistBVCVRef()
{
    return *HistShell().BVCV;
}

// Plot type 1..16 of a design code.
inline int HistPlotType(int designCode)
{
    return designCode / 100;
}
// Error-curve sources: tens and units digit.
inline int HistSource1(int designCode)
{
    return designCode / 10 % 10;
}
inline int HistSource2(int designCode)
{
    return designCode % 10;
}
// Codes 100 and 500: frequency histograms.
inline bool IsHistogramCode(int designCode)
{
    return designCode == 100 || designCode == 500;
}
inline bool IsBiologicalCode(int designCode)
{
    return designCode >= 900;
}

// The caption of a plot type, "" outside 1..16.
QString HistTypeCaption(int type);

void ResetHistogramState();

} // namespace qel
