#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

// State of the main window that every command reads: mode, open documents and editing. The
// options and settings-backed variables are in MainGlobals.h.
extern QChar ProgramMode;       // 'D' data mode, 'G' graph mode
extern bool NoModalDialog;      // no modal dialog or program message is open
extern bool GraphDocOpen;
extern bool GraphLocked;
extern bool EditingMode;
extern bool FocusCellDisplay;
extern QString LastStartAction;
extern QString GraphDescription;
extern QString GraphDataType;


