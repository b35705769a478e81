#pragma once

#include <array>
#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

class TQELDataGrid;

// The estimate-all comparison without its windows: the start state, the run over the waiting
// models, the state changes of each result, the preselection, the exponent rules, the statistic
// texts and the diagnostics list.

// The program-wide lines of the details and diagnostics viewers.
extern QStringList DetailLines;

namespace qel {

// "n.  V = ..." row caption of model n (1..8; 9 is row 2's straight line).
QString AutoModelCaption(int n);
// "Estimating V = ..." of model n.
QString AutoEstimatingText(int n);
// The row-1 caption for the form indicator of the standard function (VFPara[2][4] of slot 1).
QString AutoRow1Caption(double FormIndicator);

// The start state of a comparison of NValidSets sets with smallest mean UMin: every model -1 (or
// -2 where it is not available), codes, Log[LR] 1e200, flags off, summary lists empty.
void StartAutoFitStatus(int NValidSets, double UMin);

// True when the straight line fitted to the program-wide sets has the same predicted variance
// at UMin, the middle and UMax to within 1e-6 relative (a failed fit is not horizontal).
bool IsHorizontalVarianceLine();

// The engine entry of model n (1..8) for the open grid; replaceable (tests).
using AutoEstimationEntry = std::function<void(int Model, const TQELDataGrid* Grid)>;
void SetAutoEstimationEntry(AutoEstimationEntry Entry);
void RunAutoEstimationEntry(int Model, const TQELDataGrid* Grid);

// The steps of one run. Label and Result are the worker's display steps (the window runs them on
// the main thread); Pause follows every result.
struct AutoRunSteps {
    std::function<void(int)> Label;
    std::function<void(int)> Result;
    std::function<void()> Pause;
};
// Fits every model whose FitState is 0 when its turn comes, in order 1..8; ends after a fit
// that the user cancelled (AbortFlag 1) without its result step.
void RunAutoEstimation(const TQELDataGrid* Grid, const AutoRunSteps& Steps);

// What the window shows for a finished fit.
enum class AutoOutcome { Failed, NotSelectable, Selectable };
struct AutoResultDisplay {
    AutoOutcome Outcome = AutoOutcome::Failed;
    bool AddItem = false; // the row caption joins the selection list
    bool StraightLine = false; // model 1 ended in the straight line: row 2 shows it
    bool AddLineItem = false; // "2.  V = B1 + B2*U" joins the list
    bool SuppressFlexible = false; // model 1 failed: rows 2 and 3 and the factors are off
};
// The state part of the result step of model n: copies CurrentVF into its slot and updates
// FitState and the two display flags.
AutoResultDisplay ApplyAutoResult(int n);

// The estimation start of model n's last result (the time of its summary's file line).
QDateTime AutoModelEstimationStart(int n);

// True when model n is a candidate of the preselection.
bool AutoModelListed(int n);
// The listed model with the smallest Log[LR]; near-ties (1e-10 relative, 1e-11 absolute at 0)
// keep the lower number; 0 when none is listed.
int AutoPreselection();

// The exponent field left with Text (ok false: the text is not a number): "0" gives 1, limits
// -10 and 10, magnitudes below 0.25 become +-0.25.
double AutoExponentExitValue(const QString& Text);
bool IsWholeExponent(double K);

// A statistic as the rows show it: widths 6, 7, 8 by size, the integer part above, then two spaces.
QString AutoStatText(double X);

// The diagnostics lines of the models' codes; Captions[1..8] are the rows' captions, A and B the
// selected factors, FlexibleIncluded the flexible group's Include box.
QStringList MakeAutoDiagLines(const std::array<QString, 9>& Captions, const QString& A, const QString& B,
    double UMin, bool FlexibleIncluded);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetAutoEstimationGlobals();
