#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// State of the main window that every command reads: mode, open documents, editing, and the
// options that shape the tool panels.
extern QChar ProgramMode;       // 'D' data mode, 'G' graph mode
extern QChar StartMode;         // start-up mode option
extern bool NoModalDialog;      // no modal dialog or program message is open
extern bool GraphDocOpen;
extern bool GraphLocked;
extern bool EditingMode;
extern bool FocusCellDisplay;
extern QString LastStartAction;
extern QString GraphDescription;
extern QString GraphDataType;

extern bool ShowDataToolBar;
extern bool ShowGraphToolBar;
extern bool ShowDataHints;
extern bool ShowGraphHints;
extern int DataReopenCount;
extern int GraphReopenCount;
extern QStringList DataReopenList;
extern QStringList GraphReopenList;

// The simple variance function chosen in the estimation options: model 1..5, power x 10000.
extern int SimpleVFModel;
extern int SimpleVFPower;

// The user's beep options for error, warning and information messages.
extern bool BeepOnError;
extern bool BeepOnWarning;
extern bool BeepOnInformation;
