#pragma once

#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"

#include <QString>

// The regression weights dialog's logic: the two working weighting functions, how a function
// shows in its group, a function taken from an estimated file, the change test and the refits of
// OK, and the options the weighting-function plot opens with. Main thread only.

namespace qel {

// One variate's weighting function (Which 1 X, 2 Y). J = 0 counts as no function.
struct TWeightingFunction {
    double B1 = 0, B2 = 0, B3 = 0, J = 0;
    int Model = 0;
    int Para = 0;
    int RepAdj = 1;
    double Time = 0;
    QString FileName;

    friend bool operator==(const TWeightingFunction&, const TWeightingFunction&) = default;
};

// The X (1) or Y (2) weighting fields of a regression record, and back (Time and file included).
TWeightingFunction RegWeighting(const TQELRegressionParams& R, int Which);
void SetRegWeighting(TQELRegressionParams& R, int Which, const TWeightingFunction& W);
// True when the working function differs from the stored one in anything its model uses; a
// number that is not a number always differs.
bool WeightingChanged(const TWeightingFunction& W, const TQELRegressionParams& R, int Which);

// How a variate's function group shows a function.
struct WeightingDisplay {
    int Checked = 2; // the radio button F2, F3 or F4
    bool F2Enabled = true, F3Enabled = true, F4Enabled = true;
    bool ParaLabelEnabled = true, ParaSpinEnabled = true;
    bool EditsEnabled = true;
    bool B3Shown = false;
    bool JAtB3 = false; // the J label at JL2 (B3 shown), else at JL1
    QString Formula; // "Var(X) = ...  "
    QString F2Caption;
    QString Mode1, Mode2; // the mode labels
    QString B1Text, B2Text, B3Text, JText;
};
// Var 'X' or 'Y'; stamp the extraction time of a function from a file. A model below 2 shows (and
// must be kept) as model 2.
WeightingDisplay WeightingDisplayFor(const TWeightingFunction& W, QChar Var, const QString& stamp);
// The formula of model 2 by Para and its radio-button caption.
QString ParaFormula(int Para, QChar Var);
QString ParaCaption(int Para, QChar Var);

// The Open Dialog path after a file was chosen: the message number (0 none; 1 another data type,
// fileDataType then holds the file's; 2 not estimated; 3 unreadable; 4 not a data or SD file;
// 5 to 7 the function is unsuitable). W changes only when the function is taken (number 0 and a
// file that was read).
int WeightingFromFile(const QString& path, const QString& dataType, double Low, double High, double now,
    TWeightingFunction& W, QString& fileDataType, bool& taken);
// The text of a message number for variate Which (1 X, 2 Y) and whether it is an error box.
QString WeightsMessage(int number, int Which, const QString& fileDataType);
bool WeightsMessageIsError(int number);

// What the regression window offers: its WLS x/y, WLS y/x and Deming boxes are enabled.
struct OfferedFits {
    bool WLSxy = false, WLSyx = false, Deming = false;
};
// Whether OK has work to do.
bool WeightsWorkNeeded(bool XValid, bool YValid, bool XChanged, bool YChanged, const OfferedFits& offered);

// The refits of OK on RegParams (the X and Y ranges of EstimationSets): an invalid variate loses
// its function and results, a valid changed one is stored (Time now when manual) and refitted,
// then the errors-in-both fit when both are valid and one changed. An exception escaping a refit
// makes only that method unavailable. Returns true when a fit ran (the file's EstDate := now).
bool ApplyRegWeights(const TWeightingFunction& X, const TWeightingFunction& Y, bool XValid, bool YValid,
    bool XChanged, bool YChanged, double now);
// The largest X and Y of the Regression plot after the refits (each at most 1e7).
void RegPlotExtents(double& xmax, double& ymax);
// The enabled states of the regression window after OK, and the first method with a 90 % region
// (0 none).
struct RegFitsOffered {
    bool OLSxy = false, WLSyx = false, WLSxy = false, XYError = false;
    int FirstRegion = 0;
};
RegFitsOffered OfferedAfterWeights();

struct RegressionWindowState;
// OK's reset of the regression window's view before the refits: the regression plot shows OLS
// y/x alone, the confidence-region plot nothing, no manual ranges, every label, table and ID
// position unplaced, no ID tied to a fit; the normality window is due.
void ResetRegViewForWeights(RegressionWindowState& S);
// After the refits: the regression plot's axes from the new extents, the pair count and symbol
// size, OLS y/x the one fit ticked, and the first method with a region the one region shown.
void RegViewAfterWeights(RegressionWindowState& S, const RegFitsOffered& offered);

} // namespace qel

// The weighting-function plot's options, set by the weights dialog's Plot button and changed by the
// plot window; they keep their values between openings.
extern bool WgtPlotShowX, WgtPlotShowY, WgtPlotLinearMean, WgtPlotLinearSD, WgtPlotZeroOrigin,
    WgtPlotMinorTicks, WgtPlotLabels, WgtPlotTitle;
extern int WgtPlotCVMax;
extern double WgtPlotXConstCV, WgtPlotYConstCV;

namespace qel {

// The Plot button's settings from the valid functions: RegWeightParams, the CV maximum, the axes;
// returns whether the zero-origin box is offered (2 <= ratio < 6).
bool SetWeightPlotOptions(const TWeightingFunction& X, const TWeightingFunction& Y, bool XValid, bool YValid);

} // namespace qel
