#include "shell/ShellState.h"

QChar ProgramMode = QLatin1Char('D');
bool NoModalDialog = true;
bool GraphDocOpen = false;
bool GraphLocked = false;
bool EditingMode = true;
bool FocusCellDisplay = true;
QString LastStartAction;
QString GraphDescription;
QString GraphDataType;



