#pragma once

#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

// What the file browsers hand to the windows that open them, and the notes shown by the notes
// viewer. Main thread only.

// The notes viewer's input: the notes lines, the kind ("Data", "SD", "Regression", "Graph") and
// the full path of the picked file.
extern QStringList NotesViewLines;
extern QString NotesViewKind;
extern QString NotesViewFile;

// New-graph dialog (browser Tag 2): the chosen file's data type and header.
extern QString NewGraphDataType;
extern QString NewGraphHeader;

// The comparison file the histogram configure dialog takes when it is confirmed (browser Tag 3).
struct THistConfigComp {
    QString ConfigCompFileName;
    double ConfigCompUMin = 0;
    double ConfigCompUMax = 0;
    TVarFunParams ConfigCompVF;
    int ConfigCompAdjustRep = 0;

    friend bool operator==(const THistConfigComp&, const THistConfigComp&) = default;
};
// The record of the open configure dialog the browser writes into; null while none is open.
extern THistConfigComp* HistConfigCompTarget;
// The open file's mean range for the comparison, as the histogram command rounded it.
extern double HistMeanLow;
extern double HistMeanHigh;

// The weighting-function slots of the regression weights dialog (browser Tag 4 X, Tag 5 Y); the
// browser checks them against the regression data's X range UMin..UMax and Y range VMin..VMax.
extern QString XWeightFileName, YWeightFileName;
extern double XWeightTime, YWeightTime;
extern bool XWeightFromFile, YWeightFromFile;
extern int XWeightModel, YWeightModel;
extern int XWeightPower, YWeightPower;
extern qel::OneBasedArray<double, 4> XWeightB, YWeightB;

// Bland-Altman (browser Tag 6): the pair means were shifted because one was zero or below.
extern double BAMeanShift;

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetBrowserHandOver();
