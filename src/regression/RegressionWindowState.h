#pragma once

#include "datafiles/FileState.h"
#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"
#include "settings/GraphTemplateText.h"

#include <QChar>
#include <QRect>
#include <QString>
#include <QStringList>

// The regression window's state without its widgets: the working copy of the open file's
// regression plot settings, the run-time plot choices, the axis state and the layout that the last
// drawing left (positions as drawn and their limits), which the window, its painter and its dialogs
// share. Plot kinds: 1 regression, 2 confidence region, 3 raw residuals, 4 scaled residuals,
// 5 normal Q-Q. Fits: 1 OLS y/x, 2 OLS x/y, 3 WLS y/x, 4 WLS x/y, 5 Deming. Main thread only.

namespace qel {

// One axis layout of an axis record: eight integers (X at 1..8, Y at 9..16 of TAxisParams).
struct RegAxisLayout {
    int Min = 0, MinS = 0, NTick = 0, TickI = 0, TickS = 0, MTicks = 0, NumD = 0, NDec = 0;
    friend bool operator==(const RegAxisLayout&, const RegAxisLayout&) = default;
};
// Axis 1 is X, 2 is Y.
RegAxisLayout AxisLayoutOf(const TAxisParams& Record, int Axis);
void SetAxisLayout(TAxisParams& Record, int Axis, const RegAxisLayout& Layout);
// Min x 10^MinS, and that plus NTick x TickI x 10^TickS.
double LayoutStart(const RegAxisLayout& L);
double LayoutEnd(const RegAxisLayout& L);
// A layout the painter can draw: at least one major and one minor interval, a positive interval
// mantissa and range (and, for a logarithmic axis, at least one decade).
bool LayoutDrawable(const RegAxisLayout& L, bool Logarithmic = false);

struct RegressionWindowState {
    // The working copy of RegDetailSettings with its two stored axis records (AxisStore[1], [3]).
    TRegDetailSettings RegDesignVars;
    TAxisParams RegManualAxes, CRManualAxes;

    // Run-time plot state copied from the regression command's results (not stored in the file).
    bool ShowTitleRaw = true, ShowTitleScaled = true, ShowTitleQQ = true;
    bool ResidRefLine = true, QQRefLine = true;
    bool ResidXMinorTicks = false, ResidYMinorTicks = false, QQXMinorTicks = false, QQYMinorTicks = false;
    int ResidDataSize = 2, QQDataSize = 2;
    bool ResidLinearX = true; // residual plots: linear X axis (else logarithmic)
    bool ResidOriginAllowed = false; // a zero-origin X layout exists for the residual fit
    bool ResidZeroOrigin = false; // residual plots start X at zero

    // Window-level state.
    int RegGraphKind = 1;
    QChar GraphDecSep = QLatin1Char('.'); // decimal sign of the last drawing's labels
    int RegHighlight = 0; // 0 none, 1..5 a fit, 10 the plot label, 20 the ID table
    int LastResidKind = 1; // last residual plot other than Q-Q: 1 raw, 2 scaled
    int LRegResiduals = 1; // 1 raw, 2 scaled, 3 normal Q-Q
    int LRegResType = 1; // fit of the residual plots: 1 OLS y/x, 2 WLS y/x, 3 Deming
    bool KSPending = false; // show the normality window the next time the Q-Q plot is chosen
    int RegDesignFocus = 0; // page code of the plot options dialog (0 the Designer button)
    bool RegAxesChanged = false; // the options dialog changed an axis start or range
    double DesignXMax = 0, DesignYMax = 0; // regression plot maxima as the options dialog commits them
    int RegDesignScrollRange = 0, CRDesignScrollRange = 0; // options box content heights, kinds 1, 2
    QStringList RegUserIDsBackup, CRUserIDsBackup; // while the options dialog is open
    TGraphTemplate RegTemplateBackup; // the template before the override dialog or switching it off
    int ProbabilityIndex = 1; // item of the probability list: 0 90 %, 1 95 %, 2 99 %
    OneBasedArray<bool, 5> FitChecked; // the five fit check boxes as shown

    // Axis state of the plot shown.
    RegAxisLayout RegXAxis, RegYAxis;
    double RegXMin = 0, RegXMax = 1, RegYMin = 0, RegYMax = 1;
    double CRXLow = 1e250, CRXHigh = -1e250, CRYLow = 1e250, CRYHigh = -1e250;
    bool SmallLogLabel = false;
    bool PlotDrawable = true; // the last drawing found usable axis layouts

    // Layout of the last drawing (device units of its canvas).
    int XOrigin = 0, YOrigin = 0, XLen = 0, YLen = 0, XLenU = 0, XLenL = 0, YLenU = 0, YLenL = 0;
    int GraphPPI = 0, LabelExtX = 0, LabelExtY = 0, MajorBand = 0;
    int LabelRectW = 0, LabelRectH = 0, LabelPlotX = 0, LabelPlotY = 0, IDLabelRectH = 0;
    double XScal = 1, YScal = 1, MinXValue = 0, MinYValue = 0;
    double VRef1 = 0, VRef2 = 0, HRef1 = 0, HRef2 = 0;
    double MappingX = 1, MappingY = 1; // image pixels per drawing unit
    QRect LabelBounds, IDBounds; // drop areas in image pixels
    int RegPenWidth = 1, CentreDotRadius = 1;
    OneBasedArray<int, 2> TableRectW, TableRectH, TablePlotX, TablePlotY;
    OneBasedArray<int, 2> MaxLongIDLen, TCharWid, TSepWid, TTextWid, TLineHgt;

    // Positions as drawn and their limits, in axis units (kind 1, 2; ID 1..5).
    OneBasedArray<double, 2> LabelXPos, LabelYPos, LabelXMin, LabelXMax, LabelYMin, LabelYMax;
    OneBasedArray<double, 2> TableXPos, TableYPos, TableXMin, TableXMax, TableYMin, TableYMax;
    OneBasedArray<int, 2> IDTableCount;
    OneBasedArray<double, 5> DesignIDX, DesignIDY, IDXMax;
    double IDXMin = 0, IDYMin = 0, IDYMax = 0;
    OneBasedArray<double, 5> EditIDX, EditIDY; // ID positions being edited in the options dialog
    OneBasedArray<bool, 5> IDDrawn; // ID i was drawn with a text on the last screen drawing

    // The file's settings under their names in the working copy (k plot kind 1..2, m fit 1..5,
    // i ID 1..5).
    QString& RegTitle(int k) { return RegDesignVars.RegText[k]; }
    QString& RegLabelText(int k) { return RegDesignVars.RegText[2 + k]; }
    QString& RegXLabel() { return RegDesignVars.RegText[5]; }
    QString& RegYLabel() { return RegDesignVars.RegText[6]; }
    QString& IDSeparators(int k) { return RegDesignVars.RegText[6 + k]; }
    bool& RegSettingsSaved() { return RegDesignVars.RegFlag[1]; }
    bool& RegXManual() { return RegDesignVars.RegFlag[2]; }
    bool& RegYManual() { return RegDesignVars.RegFlag[3]; }
    bool& CRXManual() { return RegDesignVars.RegFlag[4]; }
    bool& CRYManual() { return RegDesignVars.RegFlag[5]; }
    bool& XManual(int k) { return RegDesignVars.RegFlag[k == 1 ? 2 : 4]; }
    bool& YManual(int k) { return RegDesignVars.RegFlag[k == 1 ? 3 : 5]; }
    bool& XMinorTicks(int k) { return RegDesignVars.RegFlag[5 + k]; }
    bool& YMinorTicks(int k) { return RegDesignVars.RegFlag[7 + k]; }
    bool& ShowTitle(int k) { return RegDesignVars.RegFlag[9 + k]; }
    bool& ShowLabel(int k) { return RegDesignVars.RegFlag[11 + k]; }
    bool& ShowIDs(int k) { return RegDesignVars.RegFlag[13 + k]; }
    bool& ShowIDTable(int k) { return RegDesignVars.RegFlag[15 + k]; }
    bool& ShowVRefLines() { return RegDesignVars.RegFlag[18]; }
    bool& ShowHRefLines() { return RegDesignVars.RegFlag[19]; }
    bool& ShowYXLine(int k) { return RegDesignVars.RegFlag[19 + k]; }
    bool& RegShowLine(int m) { return RegDesignVars.RegFlag[21 + m]; }
    bool& CRShowRegion(int m) { return RegDesignVars.RegFlag[26 + m]; }
    int& RegNumLines() { return RegDesignVars.RegInt[1]; }
    int& CRNumRegions() { return RegDesignVars.RegInt[2]; }
    int& NumShown(int k) { return RegDesignVars.RegInt[k]; }
    int& RegDataStyle() { return RegDesignVars.RegInt[3]; }
    int& RegDataSize() { return RegDesignVars.RegInt[4]; }
    int& IDStyle(int k) { return RegDesignVars.RegInt[4 + k]; }
    int& CharIDKind(int k) { return RegDesignVars.RegInt[6 + k]; }
    int& CRProbability() { return RegDesignVars.RegInt[9]; }
    int& RegPointsInRange() { return RegDesignVars.RegInt[10]; }
    double& VRefPos1() { return RegDesignVars.RegReal[1]; }
    double& VRefPos2() { return RegDesignVars.RegReal[2]; }
    double& HRefPos1() { return RegDesignVars.RegReal[3]; }
    double& HRefPos2() { return RegDesignVars.RegReal[4]; }
    double& CRVRefPos() { return RegDesignVars.RegReal[5]; }
    double& CRHRefPos() { return RegDesignVars.RegReal[6]; }
    double& TableX(int k) { return RegDesignVars.RegLimit[k]; }
    double& TableY(int k) { return RegDesignVars.RegLimit[2 + k]; }
    double& LabelX(int k) { return RegDesignVars.RegLimit[4 + k]; }
    double& LabelY(int k) { return RegDesignVars.RegLimit[6 + k]; }
    double& RegIDX(int i) { return RegDesignVars.RegLimitA[i]; }
    double& RegIDY(int i) { return RegDesignVars.RegLimitB[i]; }
    double& CRIDX(int i) { return RegDesignVars.RegLimitC[i]; }
    double& CRIDY(int i) { return RegDesignVars.RegLimitD[i]; }
    double& IDX(int k, int i) { return k == 1 ? RegIDX(i) : CRIDX(i); }
    double& IDY(int k, int i) { return k == 1 ? RegIDY(i) : CRIDY(i); }
    QStringList& RegUserIDs() { return RegDesignVars.RegListA; }
    QStringList& CRUserIDs() { return RegDesignVars.RegListB; }
    QStringList& UserIDs(int k) { return k == 1 ? RegDesignVars.RegListA : RegDesignVars.RegListB; }
    int& RegIDLine(int i) { return RegDesignVars.RegChoice[i]; }
    int& CRIDRegion(int i) { return RegDesignVars.RegChoice[5 + i]; }
    int& IDFit(int k, int i) { return RegDesignVars.RegChoice[k == 1 ? i : 5 + i]; }
    TAxisParams& ManualAxes(int k) { return k == 1 ? RegManualAxes : CRManualAxes; }
};

// The one window's state (the window, its painter and its dialogs share it).
RegressionWindowState& RegWindow();
// Back to a new window's values (tests' fixtures; the window's creation).
void ResetRegressionWindowState();

// SetDesignVars: RegParams into RegParamsCopy; the file's settings (RegDetailSettings, AxisStore[1]
// and [3]) into the working copy; the regression command's run-time plot state; LRegResType and the
// zero-origin availability.
void SetDesignVars(RegressionWindowState& S);
// True when anything the window changed differs from the file's settings or the weights of
// RegParamsCopy.
bool RegSettingsChanged(RegressionWindowState& S);
// The working copy back into the file's settings and axis records.
void UpdateRegVars(RegressionWindowState& S);
// The window's close: OK with a change stores the settings and sets RegSettingsSaved (returns true:
// the file's properties are to be marked modified); any other close restores RegParams.
bool CloseRegressionWindow(RegressionWindowState& S, bool Accepted);

// The fit check boxes that can be ticked for plot kind k (1 or 2).
bool FitAvailable(int k, int m);
// The region of fit m exists at 90 % (which decides for every probability).
bool RegionAvailable(int m);

} // namespace qel
