/*
 * Defines the program-wide histogram variables with their start values, and the shell record
 * through which design code, titles, options and biological CV are reached. The record starts out
 * pointing at variables local to this file, so the header's accessors can dereference it before
 * the main window has repointed it. The reset list at the end covers the public variables, the
 * local ones and the record itself.
 */
#include "histograms/HistogramState.h"

#include "platform/ProgramState.h"

int MaxHistSets = 5;
double BVCVMin = 0.5, BVCVMax = 40;
double UserCVMin = 0.01, UserCVMax = 40;

double HistMinMean = 0, HistMaxMean = 0;
double ValidMeanMin = 0, ValidMeanMax = 0;
double HistAllMin = 0, HistAllMax = 0;
double HistXMin = 0, HistXMax = 0;
double ErrXMin = 0, ErrXMax = 0;
int HistUsedSets = 0;
int HistXRangeMode = 1;
int HistNumSets = 1, HistNumMeans = 1;
int HistFirstSet = 0, HistLastSet = 0;
bool HistReplicateFile = false, HistVFEstimated = false, HistXAxisSet = true;
// Six elements give indexes 1 to 5, so a MaxHistSets above 5 would need larger arrays here.
std::array<int, 6> HistCurrentSet {};
std::array<double, 6> HistSetMeans {}, HistSelMeans {};
std::array<int, 8> HistXScale {};
std::array<int, 6> HistYScale {};
double HistUserCV1 = 5, HistUserCV2 = 10;
int HistErrorSources = 0;
QString CurrTableText = QStringLiteral("Current file error");
int HistCatMode = 1;
int HistNumBins = 25, HistBinIndex = 0, HistNumIntervals = 25;
QStringList HistSetList;
QString HistCompFileName;
int HistCompAdjustRep = 1;

namespace {

int StandInDesignCode = 100;
QStringList StandInTitles;
qel::HistTypeOptionArrays StandInOptions;
double StandInBVCV = 10;

// Holds plain addresses and owns nothing: a variable put here by other code must outlive every use
// of the accessors.
qel::HistShellState Shell { &StandInDesignCode, &StandInTitles, &StandInOptions, &StandInBVCV };

} // namespace

namespace qel {

HistShellState& HistShell()
{
    return Shell;
}

QString HistTypeCaption(int type)
{
    static const char* const captions[16] = { "Single Histogram", "User defined error at a single mean value",
        "Predicted error at a single mean value", "Mixed user/predicted error at a single mean value",
        "Multiple Histograms", "User defined error at multiple mean values",
        "Predicted error at multiple mean values", "Mixed user/predicted error at multiple mean values",
        "Single Biol. Variation", "Single Biol. Variation + user defined error",
        "Single Biol. Variation + predicted error", "Single Biol. Variation + mixed user/predicted error",
        "Multiple Biol. Variation", "Multiple Biol. Variation + user defined error",
        "Multiple Biol. Variation + predicted error",
        "Multiple Biol. Variation + mixed user/predicted error" };
    // Types count from 1 and the table from 0, so type 6 reads captions[5]; 0 or 17 returns before
    // the table is touched.
    if (type < 1 || type > 16)
        return {};
    return QString::fromLatin1(captions[type - 1]);
}

} // namespace qel

namespace qel {
// A state variable added to this file must also be named here to take part in the reset.
QEL_STATE_RESET(ResetHistogramState, MaxHistSets, BVCVMin, BVCVMax, UserCVMin, UserCVMax, HistMinMean,
    HistMaxMean, ValidMeanMin, ValidMeanMax, HistAllMin, HistAllMax, HistXMin, HistXMax, ErrXMin, ErrXMax,
    HistUsedSets, HistXRangeMode, HistNumSets, HistNumMeans, HistFirstSet, HistLastSet, HistReplicateFile,
    HistVFEstimated, HistXAxisSet, HistCurrentSet, HistSetMeans, HistSelMeans, HistXScale, HistYScale,
    HistUserCV1, HistUserCV2, HistErrorSources, CurrTableText, HistCatMode, HistNumBins, HistBinIndex,
    HistNumIntervals, HistSetList, HistCompFileName, HistCompAdjustRep, StandInDesignCode, StandInTitles,
    StandInOptions, StandInBVCV, Shell)
} // namespace qel
