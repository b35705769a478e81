#pragma once

#include "datafiles/FileState.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"

#include <QString>
#include <QStringList>

// Program-wide state of the open precision-profile graph and of the last graph read. Per-type
// arrays run over the profile types 1 variance, 2 SD, 3 CV, 4 blow-up variance, 5 blow-up SD.
// The quick-plot variables the graph shares (QPLinear, QPTitle, QPCVMax, QPInset ...) are those of
// datafiles/FileState.h. Main thread only.

// An axis of eight integers (start mantissa and exponent, intervals or decades, step mantissa and
// exponent, minor ticks, label width and decimals). Linear Y sets store only the last six.
using AxisScale = qel::AxisDescription;

namespace qel {

inline constexpr int GraphProfileTypes = 5;
inline constexpr int CurveCapacity = 310;

template <typename T> using PerType = OneBasedArray<T, GraphProfileTypes>;
template <typename T> using PerFunction = OneBasedArray<T, MaxGraphFunctions>;
template <typename T>
using PerTypeFunction = OneBasedArray<OneBasedArray<T, MaxGraphFunctions>, GraphProfileTypes>;
template <typename T> using PerTypeTable = OneBasedArray<OneBasedArray<T, 2>, GraphProfileTypes>;

} // namespace qel

// Header of the open graph.
extern int GraphVersion; // 200, the version this program writes
extern QString GraphFileName; // "Untitled.KXG" for a new graph
extern QString GraphDataType;
extern QString GraphDescription;
extern double GraphCreated;
extern double GraphModified; // last change of the set of functions
extern int GraphFileVersion;
extern bool GraphLocked; // the graph stores its functions
extern bool GraphRawData; // a locked graph also stores the raw (mean, variance) pairs
extern bool GraphModifiedFlag; // changed and not saved
extern bool GraphUnsaved; // never written: Save asks for a name
extern QStringList GraphFunctionIDs; // data-file path of each function, in display order
extern QStringList GraphFunctionHeaders;
extern QStringList GraphNotes;
extern int GraphOpenMode;

// Identification and labels.
extern qel::PerFunction<int> GraphSymbolStyles;
extern QString GraphIDSeparator;
extern QStringList GraphCharIDs;
extern QStringList GraphLongIDs;
extern QString GraphXLabel;
extern int GraphIDStyle; // 1 numbers, 2 upper-case letters, 3 lower-case letters, 4 user defined
extern qel::PerType<int> GraphIDKind; // 0 none, 1 character IDs, 2 data ID table, 3 long IDs
extern qel::PerType<bool> GraphIDsOn;
extern qel::PerType<bool> GraphIDTableOn;
extern qel::PerTypeTable<double> IDTableX; // below -600000: not placed
extern qel::PerTypeTable<double> IDTableY; // negative: not placed
extern qel::PerTypeFunction<double> CurveLabelX;
extern qel::PerTypeFunction<double> CurveLabelY; // negative: not placed
extern qel::PerTypeFunction<int> DataSymbolSize; // 0 no data, -1 not yet chosen

// Axes.
extern bool QPSDLinear;
extern bool BlowUpLinear;
extern bool ManualX;
extern bool ManualYVar, ManualYSD, ManualYCV, ManualYBUVar, ManualYBUSD;
extern AxisScale XAutoLin, XAutoLog, XManualLin, XManualLog, BUXLin, BUXLog;
extern AxisScale VarYAutoLog, SDYAutoLog, VarYManualLog, SDYManualLog;
extern AxisScale VarYAutoLin, SDYAutoLin, CVYAuto, BUVarYAutoLinX, BUSDYAutoLinX, BUVarYAutoLogX,
    BUSDYAutoLogX;
extern AxisScale VarYManualLin, SDYManualLin, CVYManual, BUVarYManualLinX, BUSDYManualLinX, BUVarYManualLogX,
    BUSDYManualLogX;
extern bool UserXY; // reopen with the user's scales
extern bool FileUserXY; // the value the graph file held
extern int CVLogXMinS;
extern int CVLogXNTick;
extern bool CVLogXReduced;
extern qel::PerFunction<double> FunctionMinPositiveMean;
extern double GraphMinPositiveX;
extern bool GraphNonPositiveMean;
extern double SmallestCurveVariance;

// Display settings of the blow-up types (types 1-3 use the quick-plot variables).
extern bool BUVarData, BUSDData, BUVarCI, BUSDCI, BUVarMinorX, BUSDMinorX, BUVarMinorY, BUSDMinorY,
    BUVarPlotTitle, BUSDPlotTitle;
extern int BUVarCIStyle, BUSDCIStyle;

// What the last read found.
extern QString LoadedGraphFileName;
extern QString LoadedGraphDataType;
extern QString LoadedGraphDescription;
extern double LoadedGraphCreated;
extern double LoadedGraphModified;
extern int LoadedGraphVersion;
extern bool LoadedGraphLocked;
extern bool LoadedGraphRawData;
extern QStringList LoadedGraphFiles;
extern QStringList LoadedGraphHeaders;
extern QStringList LoadedGraphNotes;

extern bool GraphHeaderOnly, GraphNotesOnly; // stop the read after value 3 or after value 16
extern bool GraphHeaderRead, GraphNotesRead; // the read stopped for the request

// Every setting the graph file reads, for snapshots.
#define QEL_GRAPH_READ_STATE(X)                                                                              \
    X(LoadedGraphFileName)                                                                                   \
    X(LoadedGraphDataType)                                                                                   \
    X(LoadedGraphDescription)                                                                                \
    X(LoadedGraphCreated)                                                                                    \
    X(LoadedGraphModified) X(LoadedGraphVersion) X(LoadedGraphLocked) X(LoadedGraphRawData) X(               \
        LoadedGraphFiles) X(LoadedGraphHeaders) X(LoadedGraphNotes) X(LoadedGraphFunctions)                  \
        X(CurrentGraphFunctions) X(GraphSymbolStyles) X(QPLinear) X(QPUserPrefs) X(QPTitle) X(BlowUpLinear)  \
            X(ManualX) X(QPVarLinear) X(QPSDLinear) X(GraphIDSeparator) X(GraphCharIDs) X(GraphLongIDs) X(   \
                GraphXLabel) X(XManualLin) X(XManualLog) X(BUXLin) X(BUXLog) X(ManualYVar) X(ManualYSD)      \
                X(ManualYCV) X(ManualYBUVar) X(ManualYBUSD) X(VarYManualLin) X(SDYManualLin) X(CVYManual) X( \
                    VarYManualLog) X(SDYManualLog) X(BUVarYManualLinX) X(BUSDYManualLinX)                    \
                    X(BUVarYManualLogX) X(BUSDYManualLogX) X(QPVarData) X(QPSDData) X(QPCVData) X(BUVarData) \
                        X(BUSDData) X(DataSymbolSize) X(QPVarCI) X(QPSDCI) X(QPCVCI) X(BUVarCI) X(BUSDCI)    \
                            X(QPVarCIStyle) X(QPSDCIStyle) X(QPCVCIStyle) X(BUVarCIStyle) X(BUSDCIStyle)     \
                                X(QPVarMinorX) X(QPSDMinorX) X(QPCVMinorX) X(BUVarMinorX) X(BUSDMinorX) X(   \
                                    QPVarMinorY) X(QPSDMinorY) X(QPCVMinorY) X(BUVarMinorY) X(BUSDMinorY)    \
                                    X(QPVarPlotTitle) X(QPSDPlotTitle) X(QPCVPlotTitle) X(BUVarPlotTitle)    \
                                        X(BUSDPlotTitle) X(GraphIDsOn) X(GraphIDStyle) X(GraphIDKind)        \
                                            X(GraphIDTableOn) X(IDTableX) X(IDTableY) X(CurveLabelX)         \
                                                X(CurveLabelY) X(QPCVMax) X(QPRefLine) X(QPRefLinePos)       \
                                                    X(QPRefMarks) X(QPRef1) X(QPRef2) X(QPRefMarkSize)       \
                                                        X(QPRangeLines) X(QPRange1) X(QPRange2) X(UserXY)    \
                                                            X(FileUserXY) X(QPInset) X(QPInsetSize)          \
                                                                X(QPInsetX) X(QPInsetY) X(QPInsetTickSize)   \
                                                                    X(QPInsetAxisSize) X(QPInsetLabelSize)   \
                                                                        X(GraphHeaderRead) X(GraphNotesRead)

// Unit variables of the graph window that the painter, the axis set-up and the primitives share.

extern int GraphType; // 1..5 as the profile types, 6 the inset graph
extern int ProfileGraphType; // the profile being laid out or drawn
extern int CurrentFunction; // the function AssignVFDetails, GetVFParams, PlotVF and PlotData work on
extern int DataSetOffset; // sets of the functions before CurrentFunction
extern int CurrentDataSize; // symbol size of CurrentFunction for the type drawn (points)
extern int CurvePointCount;
extern qel::OneBasedArray<double, qel::CurveCapacity> CurveU, CurveV, CurvePX, CurvePY;
extern qel::PerFunction<double> CurveXLow, CurveXHigh;
extern bool CurveCheck;
extern qel::PerFunction<bool> BaseDrawn, InsetDrawn;

extern AxisScale XAxisLayout, YAxisLayout; // the axes in force
extern AxisScale XAxisScale, YAxisScale; // copies kept for the graph shown
extern double XMin, XMax, YMin, YMax;
extern bool XPowerLabels, YPowerLabels;
extern bool CVAllowed;

extern int PlotLeft, PlotBottom, PlotWidth, PlotHeight;
extern int XPad, YPad, XSpan, YSpan;
extern double XScale, YScale, XLow, YLow;
extern int LabelMarginX, LabelMarginY, AxisHitDepth;
extern int GraphPPI;
extern int CurvePenWidth;
extern QChar GraphDecimalSeparator;

extern bool DisplayPass; // the screen drawing of the graph window
extern bool OutputFontScaling; // printing: fonts in points scaled by PScale
extern bool TitleStatus, LabelStatus, IDStatus;

extern int BaseDrawnCount, BaseDataCount, BaseBandCount, BaseBandLevels;
extern qel::PerFunction<bool> BaseHasData, BaseDataShown;
extern qel::PerFunction<int> BaseBandLevel;
extern bool AnyDataShown;
extern int LargestDataSize, SmallestDataSize;

extern qel::PerFunction<double> LabelPosX, LabelPosY, LabelXLow, LabelXHigh;
extern double LabelYLow, LabelYHigh;
extern qel::OneBasedArray<double, 2> TablePosX, TablePosY, TableXLow, TableXHigh, TableYLow, TableYHigh;
extern qel::OneBasedArray<int, 2> TableRows, TableTextLen, TableWidth, TableHeight, TableLeft, TableBottom,
    TableIDWidth, TableSepWidth, TableTextWidth, TableRowHeight;

// Working copies of the graph options dialog.
extern qel::PerFunction<double> NewLabelX, NewLabelY;
extern qel::OneBasedArray<double, 2> NewTableX, NewTableY;
extern qel::PerFunction<int> NewDataSize, NewReplication;

namespace qel {

// Per-type settings by profile type 1..5 (a type outside gives the type 1 entry).
bool& TypeDataFlag(int type);
bool& TypeBandFlag(int type);
int& TypeBandStyle(int type);
bool& TypeMinorXFlag(int type);
bool& TypeMinorYFlag(int type);
bool& TypeTitleFlag(int type);

// The drawing statistics and layout of the window to their start values (for tests and new windows).
void ResetGraphWindowState();

} // namespace qel

// Gives the open graph's document and drawing state its start-up values (run before every test).
void ResetGraphDocumentState();
