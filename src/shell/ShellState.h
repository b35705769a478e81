#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "graph/GraphState.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "summaries/PrintJobs.h" // PrinterOK, PrintJobKind

// State of the main window that every command reads: mode, open documents and editing. The
// options and settings-backed variables are in MainGlobals.h.
extern QChar ProgramMode;       // 'D' data mode, 'G' graph mode
extern bool NoModalDialog;      // no modal dialog or program message is open
extern bool GraphDocOpen;
extern bool EditingMode;
extern bool FocusCellDisplay;
extern QString LastStartAction;


extern QString PendingPointer;      // the automation data pointer a run will start with
extern QString LocaleShortDate;     // the system short date format at start-up
extern QStringList DataTypeList;    // data types of the files under the program folder, sorted
extern qel::OneBasedArray<bool, 3> DataReadStopped; // where the last read was stopped
extern int LastPixelsPerInch;
extern int HistDesignCode;         // histogram plot design code; hundreds give the plot type
extern bool GlyphsStored;

// Adds a name to a list kept sorted ignoring case, without duplicates.
void AddSortedUnique(QStringList& list, const QString& name);

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetShellState();

namespace qel {

// Points the histogram windows' shared state (design code, titles, per-type options, biological
// CV) at the shell's variables.
void LinkHistogramState();

} // namespace qel
