#pragma once

#include "editing/UndoSnapshots.h"
#include "graph/GraphState.h"
#include "numeric/ColorsAndFonts.h"
#include "numeric/NumericRecords.h"
#include "platform/ProgramFolder.h"
#include "settings/DisplaySchemes.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProgramDefaults.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Program-wide variables of the main window. ProgramFolder and ProgramPath are the platform's
// (platform/ProgramFolder.h).

extern qel::OneBasedArray<QChar, 2> LocaleChars; // [1] decimal separator in use, [2] date separator

extern bool BeepOnError;
extern bool BeepOnWarning;
extern bool BeepOnInformation;
extern int ClockHours; // 12 or 24
extern QString DateStyle; // "NZ" or "USA"

// General options ("GlobalOptions" G1-G41).
extern QChar StartMode;
extern QString DataStartFile;
extern bool RegRefLine;
extern QChar GraphStartFile;
extern QString DataFolder;
extern QString ImpExpFolder;
extern QString GraphFolder;
extern QString GraphExpFolder;
extern int DataReopenCount;
extern int GraphReopenCount;
extern int DataStyle;
extern qel::GraphDataStyleArray GraphDataStyles;
extern bool ShowDataToolBar;
extern bool ShowDataHints;
extern bool MaintainDataFolder;
extern bool ShowGraphToolBar;
extern bool ShowGraphHints;
extern bool MaintainGraphFolder;
extern bool DefVarData;
extern bool DefVarCI;
extern bool DefSDData;
extern bool DefSDCI;
extern bool DefCVData;
extern bool DefCVCI;
extern bool FilterDataReopen;
extern bool FilterGraphReopen;

// The folders in use, set from the four default folders at start-up.
extern QString CurDataFolder;
extern QString CurImpExpFolder;
extern QString CurGraphFolder;
extern QString CurGraphExpFolder;

// The general (41 fields) and estimation (13 fields) parts of "GlobalOptions" as last read or saved.
extern QString GlobalOptionsText;
extern QString EstOptionsText;

extern bool ShowQSum;
extern bool ShowESum;
extern bool PrintESum;
extern bool ShowRegSummaryAll;

// Recently used files, most recent first.
extern QStringList DataReopenList;
extern QStringList GraphReopenList;

// Display schemes in use.
extern qel::NotesFontScheme NotesFontSettings;
extern qel::GridDesignScheme GridDesign;
extern qel::QSumDesignScheme QSumDesign;
extern qel::DVDesignScheme DVDesign;
extern qel::SummaryDesignScheme DSumDesign;
extern QString ESumHeadFont;
extern QString ESumTextFont;
extern TColor ESumBGColor;
extern TColor ESumHeadColor;
extern TColor ESumTextColor;
extern int ESumHeadSize;
extern int ESumTextSize;
extern int ESumPHeadSize;
extern int ESumPTextSize;
extern TFontStyles ESumHeadStyle;
extern TFontStyles ESumTextStyle;
extern bool ESumShowSummary;
extern bool ESumShowNumerical;
extern bool ESumToPrinter;
extern bool ESumBlackText;
extern bool ESumPageBreaks;
extern qel::SummaryDesignScheme BASumDesign;
extern qel::SummaryDesignScheme LoBSumDesign;

// Histogram schemes in use: six titles per plot type 1..16, the per-type option arrays, and the
// biological CV in per cent.
extern QStringList HistTitles;
extern qel::HistTypeOptionArrays HistTypeOptions;
extern double HistBVCV;

// Graph templates: names sorted ignoring letter case, texts parallel.
extern QStringList TemplateNames;
extern QStringList TemplateTexts;

// Automation data pointers and protocols: names sorted, texts parallel.
extern QStringList DataPointerNames;
extern QStringList DataPointerTexts;
extern QStringList DataProtocolNames;
extern QStringList DataProtocolTexts;

// Requests to read a data file only up to read query 1, 2 or 3.
extern qel::OneBasedArray<bool, 3> DataReadStop;

// The 42 undo snapshot slots (UndoStreams, FreeMS) are the editing unit's.

namespace qel {

// "GlobalOptions" into the option variables, EstOptions and SimpleVFChoice.
bool ReadMainGlobalOptions(int& Status);
void SetMainGlobalOptionsDefaults();
// The general part of "GlobalOptions" from the option variables.
QString MakeMainGeneralOptionsStr();

// Start-up reading of the program defaults: the four summary flags, "GlobalOptions" (defaults on
// failure) with its kept texts and the folders in use, the reopen lists (missing files dropped
// and the list written back when its filter is on), "NotesFont", then the spreadsheet, quick,
// detailed, listing, estimation and protocol display schemes. Every failed read takes the
// group's program defaults.
void ReadStartupProgramDefaults();
// The sixteen histogram schemes (96 empty titles first; each failed type takes its defaults).
void ReadStartupHistogramSchemes();
// The regression and LoB/LoD summary schemes, read after the automation settings.
void ReadStartupSummarySchemes();

// Reports a failed settings write: the error beep when BeepOnError is on, then the message.
void ReportSettingsWriteFailure(const QString& Message, QWidget* Parent = nullptr);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetMainGlobals();
