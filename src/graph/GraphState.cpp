/*
 * Holds the open graph, the last graph read and the drawing state of the graph window as plain
 * globals with their start values, shared without locking. The Type accessors turn a profile type
 * into a reference to one of five settings, so the same call serves to read and to set.
 * ResetGraphWindowState restores only layout and drawing statistics, by hand; the list at the end
 * also covers the document and its settings. A new variable therefore needs an entry in that list,
 * and a line in the window reset if it belongs to the layout.
 */
#include "graph/GraphState.h"

#include "platform/ProgramState.h"

int GraphVersion = 200;
QString GraphFileName = QStringLiteral("Untitled.KXG");
QString GraphDataType;
QString GraphDescription;
double GraphCreated = 0;
double GraphModified = 0;
int GraphFileVersion = 200;
bool GraphLocked = false;
bool GraphRawData = true;
// The two flags are independent: a new graph has no change to save, yet has no file either, so it
// starts as false here and true below.
bool GraphModifiedFlag = false;
bool GraphUnsaved = true;
QStringList GraphFunctionIDs;
QStringList GraphFunctionHeaders;
QStringList GraphNotes;
int GraphOpenMode = 0;

// Function 1 starts with style 3, function 2 with 4, function 3 with 1 and function 4 with 2; from
// function 5 on the style equals the function number.
qel::PerFunction<int> GraphSymbolStyles { { 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12 } };
QString GraphIDSeparator = QStringLiteral(":  ");
QStringList GraphCharIDs;
QStringList GraphLongIDs;
QString GraphXLabel;
int GraphIDStyle = 1;
qel::PerType<int> GraphIDKind { { 1, 1, 1, 1, 1 } };
qel::PerType<bool> GraphIDsOn { { true, true, true, true, true } };
qel::PerType<bool> GraphIDTableOn;
qel::PerTypeTable<double> IDTableX;
qel::PerTypeTable<double> IDTableY;
qel::PerTypeFunction<double> CurveLabelX;
qel::PerTypeFunction<double> CurveLabelY;
qel::PerTypeFunction<int> DataSymbolSize;

bool QPSDLinear = true;
bool BlowUpLinear = true;
bool ManualX = false;
// Manual x scaling has one flag for the whole graph, manual y scaling one for each profile type.
bool ManualYVar = false, ManualYSD = false, ManualYCV = false, ManualYBUVar = false, ManualYBUSD = false;
AxisScale XAutoLin, XAutoLog, XManualLin, XManualLog, BUXLin, BUXLog;
AxisScale VarYAutoLog, SDYAutoLog, VarYManualLog, SDYManualLog;
AxisScale VarYAutoLin, SDYAutoLin, CVYAuto, BUVarYAutoLinX, BUSDYAutoLinX, BUVarYAutoLogX, BUSDYAutoLogX;
AxisScale VarYManualLin, SDYManualLin, CVYManual, BUVarYManualLinX, BUSDYManualLinX, BUVarYManualLogX,
    BUSDYManualLogX;
bool UserXY = false;
bool FileUserXY = false;
// ResetGraphWindowState clears these three as well, while the scales and flags above them keep
// their values.
int CVLogXMinS = 0;
int CVLogXNTick = 0;
bool CVLogXReduced = false;
qel::PerFunction<double> FunctionMinPositiveMean;
double GraphMinPositiveX = 0;
bool GraphNonPositiveMean = false;
double SmallestCurveVariance = 0;

// Blow-up counterparts of the quick-plot settings; ByType joins both groups into one set indexed
// by profile type.
bool BUVarData = true, BUSDData = true, BUVarCI = false, BUSDCI = false, BUVarMinorX = false,
     BUSDMinorX = false, BUVarMinorY = false, BUSDMinorY = false, BUVarPlotTitle = false,
     BUSDPlotTitle = false;
int BUVarCIStyle = 1, BUSDCIStyle = 1;

// Separate storage from the open graph's header, with the same start values: same name, version
// 200, unlocked, raw data on.
QString LoadedGraphFileName = QStringLiteral("Untitled.KXG");
QString LoadedGraphDataType;
QString LoadedGraphDescription;
double LoadedGraphCreated = 0;
double LoadedGraphModified = 0;
int LoadedGraphVersion = 200;
bool LoadedGraphLocked = false;
bool LoadedGraphRawData = true;
QStringList LoadedGraphFiles;
QStringList LoadedGraphHeaders;
QStringList LoadedGraphNotes;

bool GraphHeaderOnly = false, GraphNotesOnly = false;
bool GraphHeaderRead = false, GraphNotesRead = false;

int GraphType = 1;
int ProfileGraphType = 1;
int CurrentFunction = 1;
int DataSetOffset = 0;
int CurrentDataSize = 0;
int CurvePointCount = 0;
// One set of samples serves the function sampled last, so its points must be used before
// GetVFParams runs for another. Indices run from 1 to 310.
qel::OneBasedArray<double, qel::CurveCapacity> CurveU, CurveV, CurvePX, CurvePY;
qel::PerFunction<double> CurveXLow, CurveXHigh;
bool CurveCheck = false;
qel::PerFunction<bool> BaseDrawn, InsetDrawn;

AxisScale XAxisLayout, YAxisLayout;
AxisScale XAxisScale, YAxisScale;
// A unit range instead of 0 to 0, so that a width taken before the first layout is 1.
double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
bool XPowerLabels = false, YPowerLabels = false;
bool CVAllowed = true;

int PlotLeft = 0, PlotBottom = 0, PlotWidth = 0, PlotHeight = 0;
int XPad = 0, YPad = 0, XSpan = 0, YSpan = 0;
double XScale = 1, YScale = 1, XLow = 0, YLow = 0;
int LabelMarginX = 0, LabelMarginY = 0, AxisHitDepth = 0;
int GraphPPI = 96;
int CurvePenWidth = 1;
QChar GraphDecimalSeparator = QLatin1Char('.');

bool DisplayPass = false;
bool OutputFontScaling = false;
// TemplateGraphChanged compares the title, label and ID text settings only while the matching flag
// is true.
bool TitleStatus = false, LabelStatus = false, IDStatus = false;

// A count of zero makes TemplateGraphChanged ignore template differences that affect only that
// kind of element.
int BaseDrawnCount = 0, BaseDataCount = 0, BaseBandCount = 0, BaseBandLevels = 0;
qel::PerFunction<bool> BaseHasData, BaseDataShown;
qel::PerFunction<int> BaseBandLevel;
bool AnyDataShown = false;
// A largest size of -1 below a smallest of 20 cannot come from real sizes, so the pair shows that
// none has been recorded yet.
int LargestDataSize = -1, SmallestDataSize = 20;

qel::PerFunction<double> LabelPosX, LabelPosY, LabelXLow, LabelXHigh;
double LabelYLow = 0, LabelYHigh = 0;
// Index 1 is the character table and index 2 the data table, as for LayoutIDTable.
qel::OneBasedArray<double, 2> TablePosX, TablePosY, TableXLow, TableXHigh, TableYLow, TableYHigh;
qel::OneBasedArray<int, 2> TableRows, TableTextLen, TableWidth, TableHeight, TableLeft, TableBottom,
    TableIDWidth, TableSepWidth, TableTextWidth, TableRowHeight;

qel::PerFunction<double> NewLabelX, NewLabelY;
qel::OneBasedArray<double, 2> NewTableX, NewTableY;
qel::PerFunction<int> NewDataSize, NewReplication;

namespace qel {

namespace {

// Works on references, so the result is the variable itself. Any type outside 2 to 5 falls to the
// first, including GraphType 6; for an inset graph the caller must pass the profile type of the
// base or inset plot.
template <typename T> T& ByType(int type, T& t1, T& t2, T& t3, T& t4, T& t5)
{
    switch (type) {
    case 2:
        return t2;
    case 3:
        return t3;
    case 4:
        return t4;
    case 5:
        return t5;
    default:
        return t1;
    }
}

} // namespace

// Types 1 to 3 lead to the quick-plot variables, so a write through the result changes the setting
// the quick plot uses too.
bool& TypeDataFlag(int type)
{
    return ByType(type, QPVarData, QPSDData, QPCVData, BUVarData, BUSDData);
}

bool& TypeBandFlag(int type)
{
    return ByType(type, QPVarCI, QPSDCI, QPCVCI, BUVarCI, BUSDCI);
}

int& TypeBandStyle(int type)
{
    return ByType(type, QPVarCIStyle, QPSDCIStyle, QPCVCIStyle, BUVarCIStyle, BUSDCIStyle);
}

bool& TypeMinorXFlag(int type)
{
    return ByType(type, QPVarMinorX, QPSDMinorX, QPCVMinorX, BUVarMinorX, BUSDMinorX);
}

bool& TypeMinorYFlag(int type)
{
    return ByType(type, QPVarMinorY, QPSDMinorY, QPCVMinorY, BUVarMinorY, BUSDMinorY);
}

bool& TypeTitleFlag(int type)
{
    return ByType(type, QPVarPlotTitle, QPSDPlotTitle, QPCVPlotTitle, BUVarPlotTitle, BUSDPlotTitle);
}

// Repeats the start values of the definitions above, so a changed initial value has to be changed
// in both places. Document fields, display settings, and label and table positions are left as
// they are.
void ResetGraphWindowState()
{
    GraphType = 1;
    ProfileGraphType = 1;
    CurrentFunction = 1;
    DataSetOffset = 0;
    CurrentDataSize = 0;
    // A zero count is enough to drop the curve; the old samples stay in the arrays.
    CurvePointCount = 0;
    CurveXLow.fill(0);
    CurveXHigh.fill(0);
    CurveCheck = false;
    BaseDrawn.fill(false);
    InsetDrawn.fill(false);
    XAxisLayout = YAxisLayout = XAxisScale = YAxisScale = AxisScale {};
    XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    XPowerLabels = YPowerLabels = false;
    CVAllowed = true;
    PlotLeft = PlotBottom = PlotWidth = PlotHeight = 0;
    XPad = YPad = XSpan = YSpan = 0;
    XScale = YScale = 1;
    XLow = YLow = 0;
    LabelMarginX = LabelMarginY = AxisHitDepth = 0;
    GraphPPI = 96;
    CurvePenWidth = 1;
    GraphDecimalSeparator = QLatin1Char('.');
    DisplayPass = false;
    OutputFontScaling = false;
    TitleStatus = LabelStatus = IDStatus = false;
    BaseDrawnCount = BaseDataCount = BaseBandCount = BaseBandLevels = 0;
    BaseHasData.fill(false);
    BaseDataShown.fill(false);
    BaseBandLevel.fill(0);
    AnyDataShown = false;
    LargestDataSize = -1;
    SmallestDataSize = 20;
    CVLogXMinS = CVLogXNTick = 0;
    CVLogXReduced = false;
}

} // namespace qel

// Stands outside the namespace because the header declares the function globally. The quick-plot
// variables behind types 1 to 3 are not in the list, so this reset does not touch them. A variable
// left out would carry its value from one test into the next.
QEL_STATE_RESET(ResetGraphDocumentState, GraphVersion, GraphFileName, GraphDataType, GraphDescription,
    GraphCreated, GraphModified, GraphFileVersion, GraphLocked, GraphRawData, GraphModifiedFlag, GraphUnsaved,
    GraphFunctionIDs, GraphFunctionHeaders, GraphNotes, GraphOpenMode, GraphSymbolStyles, GraphIDSeparator,
    GraphCharIDs, GraphLongIDs, GraphXLabel, GraphIDStyle, GraphIDKind, GraphIDsOn, GraphIDTableOn, IDTableX,
    IDTableY, CurveLabelX, CurveLabelY, DataSymbolSize, QPSDLinear, BlowUpLinear, ManualX, ManualYVar,
    ManualYSD, ManualYCV, ManualYBUVar, ManualYBUSD, XAutoLin, XAutoLog, XManualLin, XManualLog, BUXLin,
    BUXLog, VarYAutoLog, SDYAutoLog, VarYManualLog, SDYManualLog, VarYAutoLin, SDYAutoLin, CVYAuto,
    BUVarYAutoLinX, BUSDYAutoLinX, BUVarYAutoLogX, BUSDYAutoLogX, VarYManualLin, SDYManualLin, CVYManual,
    BUVarYManualLinX, BUSDYManualLinX, BUVarYManualLogX, BUSDYManualLogX, UserXY, FileUserXY, CVLogXMinS,
    CVLogXNTick, CVLogXReduced, FunctionMinPositiveMean, GraphMinPositiveX, GraphNonPositiveMean,
    SmallestCurveVariance, BUVarData, BUSDData, BUVarCI, BUSDCI, BUVarMinorX, BUSDMinorX, BUVarMinorY,
    BUSDMinorY, BUVarPlotTitle, BUSDPlotTitle, BUVarCIStyle, BUSDCIStyle, LoadedGraphFileName,
    LoadedGraphDataType, LoadedGraphDescription, LoadedGraphCreated, LoadedGraphModified, LoadedGraphVersion,
    LoadedGraphLocked, LoadedGraphRawData, LoadedGraphFiles, LoadedGraphHeaders, LoadedGraphNotes,
    GraphHeaderOnly, GraphNotesOnly, GraphHeaderRead, GraphNotesRead, GraphType, ProfileGraphType,
    CurrentFunction, DataSetOffset, CurrentDataSize, CurvePointCount, CurveU, CurveV, CurvePX, CurvePY,
    CurveXLow, CurveXHigh, CurveCheck, BaseDrawn, InsetDrawn, XAxisLayout, YAxisLayout, XAxisScale,
    YAxisScale, XMin, XMax, YMin, YMax, XPowerLabels, YPowerLabels, CVAllowed, PlotLeft, PlotBottom,
    PlotWidth, PlotHeight, XPad, YPad, XSpan, YSpan, XScale, YScale, XLow, YLow, LabelMarginX, LabelMarginY,
    AxisHitDepth, GraphPPI, CurvePenWidth, GraphDecimalSeparator, DisplayPass, OutputFontScaling, TitleStatus,
    LabelStatus, IDStatus, BaseDrawnCount, BaseDataCount, BaseBandCount, BaseBandLevels, BaseHasData,
    BaseDataShown, BaseBandLevel, AnyDataShown, LargestDataSize, SmallestDataSize, LabelPosX, LabelPosY,
    LabelXLow, LabelXHigh, LabelYLow, LabelYHigh, TablePosX, TablePosY, TableXLow, TableXHigh, TableYLow,
    TableYHigh, TableRows, TableTextLen, TableWidth, TableHeight, TableLeft, TableBottom, TableIDWidth,
    TableSepWidth, TableTextWidth, TableRowHeight, NewLabelX, NewLabelY, NewTableX, NewTableY, NewDataSize,
    NewReplication)
