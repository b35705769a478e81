#pragma once

#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQELDataGrid;

// Program-wide state of the open data document that travels in its grid's properties, and the
// bookkeeping of the data window. Main thread only.

// Quick-plot variables, one per grid property of the same name.
#define QEL_QUICKPLOT_PLAIN_FIELDS(X)                                                                        \
    X(bool, QPLinear)                                                                                        \
    X(bool, QPVarLinear)                                                                                     \
    X(bool, QPUserPrefs) X(bool, QPZeroOrigin) X(QString, QPTitle) X(QString, QPVarLabel) X(QString,         \
        QPSDLabel) X(QString, QPCVLabel) X(bool, QPVarMinorX) X(bool, QPSDMinorX) X(bool, QPCVMinorX)        \
        X(bool, QPVarMinorY) X(bool, QPSDMinorY) X(bool, QPCVMinorY) X(bool, QPVarPlotTitle)                 \
            X(bool, QPSDPlotTitle) X(bool, QPCVPlotTitle) X(bool, QPVarPlotLabel) X(bool, QPSDPlotLabel)     \
                X(bool, QPCVPlotLabel) X(int, QPVarDataSize) X(int, QPSDDataSize) X(int, QPCVDataSize)       \
                    X(int, QPVarCIStyle) X(int, QPSDCIStyle) X(int, QPCVCIStyle) X(double, QPVarLabelX)      \
                        X(double, QPSDLabelX) X(double, QPCVLabelX) X(double, QPVarLabelY)                   \
                            X(double, QPSDLabelY) X(double, QPCVLabelY) X(bool, QPRefLine)                   \
                                X(bool, QPRefMarks) X(int, QPCVMax) X(double, QPRefLinePos)                  \
                                    X(double, QPRef1) X(double, QPRef2) X(int, QPRefMarkSize)                \
                                        X(int, QPAdjustRep) X(int, QPInset) X(int, QPInsetSize)              \
                                            X(double, QPInsetX) X(double, QPInsetY) X(int, QPInsetTickSize)  \
                                                X(int, QPInsetAxisSize) X(int, QPInsetLabelSize)             \
                                                    X(bool, QPVarStabilised) X(bool, QPRangeLines)           \
                                                        X(double, QPRange1) X(double, QPRange2)

// The display flags that are written from the user's defaults unless QPUserPrefs is set.
#define QEL_QUICKPLOT_DISPLAY_FIELDS(X)                                                                      \
    X(bool, QPVarData) X(bool, QPSDData) X(bool, QPCVData) X(bool, QPVarCI) X(bool, QPSDCI) X(bool, QPCVCI)

#define QEL_DECLARE_QP_VARIABLE(type, name) extern type name;
QEL_QUICKPLOT_PLAIN_FIELDS(QEL_DECLARE_QP_VARIABLE)
QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_DECLARE_QP_VARIABLE)
#undef QEL_DECLARE_QP_VARIABLE
extern int QPDataStyle;
extern QString QPDataXLabel;

// Smallest and largest set variance of the estimate's data (the set count, mean range and total
// degrees of freedom are those of EstimationSets).
extern double VMin;
extern double VMax;

extern bool LowMeanAllowed; // set means at or below zero are kept as they are
extern bool MeansReachZero; // the smallest set mean is not above zero
extern int ZeroMeanBlankWarning; // 1: the estimate's data have a set mean of zero or below
extern int BlankReadError; // 1 parametric, 2 nonparametric, 3 both blank parts failed their checks

extern QString LoBManualText; // the manually typed limit-of-blank record
extern QString LoBManualTextSaved; // its state as last loaded or saved
extern bool BlankDataModified;
extern bool BlankDisplayModified;

// The regression window's per-file settings.
struct TRegDetailSettings {
    qel::OneBasedArray<QString, 8> RegText;
    qel::OneBasedArray<bool, 31> RegFlag;
    qel::OneBasedArray<int, 10> RegInt;
    qel::OneBasedArray<double, 6> RegReal;
    qel::OneBasedArray<double, 8> RegLimit;
    qel::OneBasedArray<double, 5> RegLimitA, RegLimitB, RegLimitC, RegLimitD;
    QStringList RegListA, RegListB;
    qel::OneBasedArray<int, 10> RegChoice;

    friend bool operator==(const TRegDetailSettings&, const TRegDetailSettings&) = default;
};
extern TRegDetailSettings RegDetailSettings;
// Minor ticks of the residual plots and of the normal Q-Q plot (not stored in the file).
extern bool RegResidMinorX, RegResidMinorY, RegQQMinorX, RegQQMinorY;

// The Bland-Altman window's per-file display settings.
struct TBADisplaySettings {
    qel::OneBasedArray<int, 3> BAInt;
    qel::OneBasedArray<bool, 9> BAFlag;

    friend bool operator==(const TBADisplaySettings&, const TBADisplaySettings&) = default;
};
extern TBADisplaySettings BADisplaySettings;

extern bool DataCloseAccepted; // the data window's last close query (or its save) agreed
extern bool DocWindowClosing; // the data window received the window-close message
extern QStringList DataFileDetails; // records of the last data-file header scan
extern bool OpenDataEmpty; // no data window, no grid, or no value in it
extern int MinGridSets; // the last set holding a value
extern int MinGridRepls; // the last replicate position holding a value

namespace qel {

// The program's file version written into every data file.
inline constexpr int DataFileVersion = 200;

// The user's options that the per-file exchange falls back to.
struct UserDisplayDefaults {
    int DataStyle = 1;
    bool DefVarData = true, DefSDData = true, DefCVData = false;
    bool DefVarCI = false, DefSDCI = false, DefCVCI = true;
    OneBasedArray<int, 12> GraphDataStyles { { 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12 } };
};
// The main window registers where the user's options are read; until then the values above.
void SetUserDisplayDefaultsProvider(std::function<UserDisplayDefaults()> provider);
UserDisplayDefaults CurrentUserDisplayDefaults();

// The PlotAxisParams entry (1..16) of the regression plots' stored scales.
TAxisParams& PlotAxisParams(int entry);

} // namespace qel

// Every regression setting to its default (the lists to five lines of one blank); RegParams and
// the stored axis scales are left as they are.
void ResetReg();
// Only the axis settings of the regression window to their defaults.
void ResetRegAxes();

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetFileState();
