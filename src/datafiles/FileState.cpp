/*
 * Defines the program-wide variables of the open data document with their start-up values, and the
 * functions that return them to known states. ResetReg gives the regression settings their full
 * defaults and calls ResetRegAxes, which can also run alone to renew just the axis part. The
 * user's own options come in through a registered provider, so ResetReg can yield a different data
 * style from one call to the next. ResetFileState goes back to the start-up values, which for the
 * regression settings are not the same as ResetReg's defaults.
 */
#include "datafiles/FileState.h"

#include "platform/ProgramState.h"

#include "settings/ProcGlobals.h"

#include <algorithm>

bool QPLinear = true, QPVarLinear = true, QPUserPrefs = false, QPZeroOrigin = false;
QString QPTitle, QPVarLabel, QPSDLabel, QPCVLabel, QPDataXLabel;
// These six flags, and QPDataStyle below, start with the same values as a default-constructed
// UserDisplayDefaults; keep the two in step.
bool QPVarData = true, QPSDData = true, QPCVData = false, QPVarCI = false, QPSDCI = false, QPCVCI = true;
bool QPVarMinorX = false, QPSDMinorX = false, QPCVMinorX = false, QPVarMinorY = false, QPSDMinorY = false,
     QPCVMinorY = false;
bool QPVarPlotTitle = false, QPSDPlotTitle = false, QPCVPlotTitle = false, QPVarPlotLabel = false,
     QPSDPlotLabel = false, QPCVPlotLabel = false;
int QPVarDataSize = 2, QPSDDataSize = 2, QPCVDataSize = 2, QPVarCIStyle = 1, QPSDCIStyle = 1, QPCVCIStyle = 0;
double QPVarLabelX = 0, QPSDLabelX = 0, QPCVLabelX = 0, QPVarLabelY = 0, QPSDLabelY = 0, QPCVLabelY = 0;
bool QPRefLine = false, QPRefMarks = false;
int QPCVMax = 20;
double QPRefLinePos = 0, QPRef1 = 0, QPRef2 = 0;
int QPRefMarkSize = 30, QPAdjustRep = 1, QPInset = 32, QPInsetSize = 50;
double QPInsetX = -1001.0, QPInsetY = -1001.0;
int QPInsetTickSize = 0, QPInsetAxisSize = 0, QPInsetLabelSize = 0;
bool QPVarStabilised = false, QPRangeLines = false;
double QPRange1 = 0, QPRange2 = 0;
int QPDataStyle = 1;

double VMin = 0;
double VMax = 0;
bool LowMeanAllowed = false;
bool RegResidMinorX = false, RegResidMinorY = false, RegQQMinorX = false, RegQQMinorY = false;
bool MeansReachZero = false;
int ZeroMeanBlankWarning = 0;
int BlankReadError = 0;
QString LoBManualText;
QString LoBManualTextSaved;
bool BlankDataModified = false;
bool BlankDisplayModified = false;

// Start-up fills just the two lists; texts such as "N = @" and the flags that default to true are
// absent until ResetReg runs.
TRegDetailSettings RegDetailSettings = [] {
    TRegDetailSettings s;
    for (int i = 0; i < 5; ++i) {
        s.RegListA.append(QStringLiteral(" "));
        s.RegListB.append(QStringLiteral(" "));
    }
    return s;
}();
TBADisplaySettings BADisplaySettings;

bool DataCloseAccepted = true;
bool DocWindowClosing = false;
QStringList DataFileDetails;
bool OpenDataEmpty = true;
int MinGridSets = 0;
int MinGridRepls = 0;

namespace qel {

namespace {

// The static sits inside the function so that it is constructed on first use, whatever order the
// program's other global objects are initialised in.
std::function<UserDisplayDefaults()>& Provider()
{
    static std::function<UserDisplayDefaults()> provider;
    return provider;
}

} // namespace

void SetUserDisplayDefaultsProvider(std::function<UserDisplayDefaults()> provider)
{
    Provider() = std::move(provider);
}

// Asks the provider anew on each call, so a changed option shows at the next call; an empty
// provider gives the built-in values.
UserDisplayDefaults CurrentUserDisplayDefaults()
{
    return Provider() ? Provider()() : UserDisplayDefaults {};
}

// Entries count from 1: entry 1 is element 0 and entry 16 element 15. Entry 0 would turn into a
// huge unsigned index.
TAxisParams& PlotAxisParams(int entry)
{
    return PlotAxes.at(static_cast<std::size_t>(entry - 1));
}

} // namespace qel

void ResetRegAxes()
{
    TRegDetailSettings& s = RegDetailSettings;
    // Flags 1 and 6 to 19 are not axis settings and keep their values here.
    for (int i : { 2, 3, 4, 5, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31 })
        s.RegFlag[i] = false;
    s.RegFlag[22] = true;
    s.RegInt[1] = 0;
    s.RegInt[2] = 0;
    s.RegInt[9] = 95;
    s.RegInt[10] = -1;
    s.RegLimit.fill(-1e200);
    s.RegLimitA.fill(-1e200);
    s.RegLimitB.fill(-1e200);
    s.RegLimitC.fill(-1e200);
    s.RegLimitD.fill(-1e200);
    s.RegChoice.fill(0);
}

void ResetReg()
{
    TRegDetailSettings& s = RegDetailSettings;
    s.RegText.fill(QString());
    s.RegText[3] = QStringLiteral("N = @");
    s.RegText[4] = QStringLiteral("@% Confidence Region");
    s.RegText[7] = QStringLiteral(":  ");
    s.RegText[8] = QStringLiteral(":  ");
    // Clears all flags first; 12 to 17 are then switched on here and 22 by ResetRegAxes.
    s.RegFlag.fill(false);
    for (int i = 12; i <= 17; ++i)
        s.RegFlag[i] = true;
    s.RegInt[3] = qel::CurrentUserDisplayDefaults().DataStyle;
    s.RegInt[4] = 2;
    s.RegInt[5] = 2;
    s.RegInt[6] = 2;
    s.RegInt[7] = 1;
    s.RegInt[8] = 1;
    RegResidMinorX = RegResidMinorY = RegQQMinorX = RegQQMinorY = false;
    s.RegReal.fill(0);
    s.RegReal[5] = 1;
    // Without clearing, a second reset would leave ten lines in each list instead of five.
    s.RegListA.clear();
    s.RegListB.clear();
    for (int i = 0; i < 5; ++i) {
        s.RegListA.append(QStringLiteral(" "));
        s.RegListB.append(QStringLiteral(" "));
    }
    // Has to follow the clearing of RegFlag, which would otherwise wipe flag 22 again. It also
    // supplies RegInt 1, 2, 9 and 10, which are not set above.
    ResetRegAxes();
}

// A variable added to this unit must be listed here too, or its value leaks from one test into the
// next. The registered defaults provider is not in the list and stays.
QEL_STATE_RESET(ResetFileState, QPLinear, QPUserPrefs, QPVarLinear, QPZeroOrigin, QPDataXLabel, QPCVCI,
    QPCVData, QPSDCI, QPSDData, QPVarCI, QPVarData, QPCVMinorX, QPSDMinorX, QPSDMinorY, QPVarMinorX,
    QPVarMinorY, QPCVMinorY, QPCVPlotTitle, QPSDPlotTitle, QPVarPlotLabel, QPVarPlotTitle, QPCVPlotLabel,
    QPSDPlotLabel, QPCVCIStyle, QPCVDataSize, QPSDCIStyle, QPSDDataSize, QPVarCIStyle, QPVarDataSize,
    QPCVLabelX, QPCVLabelY, QPSDLabelX, QPSDLabelY, QPVarLabelX, QPVarLabelY, QPRefLine, QPRefMarks, QPCVMax,
    QPRef1, QPRef2, QPRefLinePos, QPAdjustRep, QPInset, QPInsetSize, QPRefMarkSize, QPInsetX, QPInsetY,
    QPInsetAxisSize, QPInsetLabelSize, QPInsetTickSize, QPRangeLines, QPVarStabilised, QPRange1, QPRange2,
    QPDataStyle, VMin, VMax, LowMeanAllowed, MeansReachZero, ZeroMeanBlankWarning, BlankReadError,
    LoBManualText, LoBManualTextSaved, BlankDataModified, BlankDisplayModified, RegDetailSettings,
    BADisplaySettings, DataCloseAccepted, DocWindowClosing, DataFileDetails, OpenDataEmpty, MinGridSets,
    MinGridRepls, QPCVLabel, QPSDLabel, QPTitle, QPVarLabel, RegResidMinorX,
    RegResidMinorY, RegQQMinorX, RegQQMinorY)
