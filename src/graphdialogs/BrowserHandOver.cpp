/*
 * Holds the single program-wide copy of the values passed between a file browser and the window
 * that opened it.
 */
#include "graphdialogs/BrowserHandOver.h"

#include "platform/ProgramState.h"

QStringList NotesViewLines;
QString NotesViewKind;
QString NotesViewFile;
QString NewGraphDataType;
QString NewGraphHeader;
THistConfigComp* HistConfigCompTarget = nullptr;
double HistMeanLow = 0;
double HistMeanHigh = 0;
QString XWeightFileName, YWeightFileName;
double XWeightTime = 0, YWeightTime = 0;
bool XWeightFromFile = false, YWeightFromFile = false;
int XWeightModel = 0, YWeightModel = 0;
int XWeightPower = 0, YWeightPower = 0;
qel::OneBasedArray<double, 4> XWeightB, YWeightB;
double BAMeanShift = 0;

// A variable added above must join this list too, or its value from one test carries over into the
// next. HistConfigCompTarget is only cleared to null; its record belongs to the dialog.
QEL_STATE_RESET(ResetBrowserHandOver, NotesViewLines, NotesViewKind, NotesViewFile, NewGraphDataType,
    NewGraphHeader, HistConfigCompTarget, HistMeanLow, HistMeanHigh, XWeightFileName, YWeightFileName,
    XWeightTime, YWeightTime, XWeightFromFile, YWeightFromFile, XWeightModel, YWeightModel, XWeightPower,
    YWeightPower, XWeightB, YWeightB, BAMeanShift)
