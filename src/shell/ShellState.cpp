#include "shell/ShellState.h"

QChar ProgramMode = QLatin1Char('D');
QChar StartMode = QLatin1Char('D');
bool NoModalDialog = true;
bool GraphDocOpen = false;
bool GraphLocked = false;
bool EditingMode = true;
bool FocusCellDisplay = true;
QString LastStartAction;
QString GraphDescription;
QString GraphDataType;

bool ShowDataToolBar = true;
bool ShowGraphToolBar = true;
bool ShowDataHints = true;
bool ShowGraphHints = true;
int DataReopenCount = 10;
int GraphReopenCount = 10;
QStringList DataReopenList;
QStringList GraphReopenList;

int SimpleVFModel = 2;
int SimpleVFPower = 20000;

bool BeepOnError = true;
bool BeepOnWarning = true;
bool BeepOnInformation = true;
