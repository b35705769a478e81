/*
 * Defines the program-wide options, folders, recent-file lists and display schemes, and fills them
 * from the stored program defaults at start-up. Each group is read into its variables, and a
 * failed read is followed by the group's default setter, so the rest of the program finds usable
 * values either way. The start-up functions depend on order: the options come first because the
 * current folders, the kept option texts and the filtering of the recent-file lists are derived
 * from them. The reset list at the end has to keep step with the definitions.
 */
#include "shell/MainGlobals.h"

#include "platform/ProgramState.h"

#include "settings/ProcGlobals.h"
#include "settings/gui/SchemeFontTest.h"
#include "settings/gui/SettingsWriteReport.h"

#include <QFileInfo>

#include <algorithm>

qel::OneBasedArray<QChar, 2> LocaleChars { { QLatin1Char('.'), QLatin1Char('/') } };

bool BeepOnError = true;
bool BeepOnWarning = true;
bool BeepOnInformation = true;
int ClockHours = 12;
QString DateStyle = QStringLiteral("NZ");

QChar StartMode = QLatin1Char('D');
QString DataStartFile = QStringLiteral("D");
bool RegRefLine = true;
QChar GraphStartFile = QLatin1Char('N');
QString DataFolder;
QString ImpExpFolder;
QString GraphFolder;
QString GraphExpFolder;
int DataReopenCount = 5;
int GraphReopenCount = 5;
int DataStyle = 3;
// Holds each of the numbers 1 to 12 once; the first two pairs are exchanged compared with plain
// counting.
qel::GraphDataStyleArray GraphDataStyles { { 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12 } };
bool ShowDataToolBar = true;
bool ShowDataHints = true;
bool MaintainDataFolder = true;
bool ShowGraphToolBar = true;
bool ShowGraphHints = true;
bool MaintainGraphFolder = true;
bool DefVarData = true;
bool DefVarCI = false;
bool DefSDData = true;
bool DefSDCI = false;
bool DefCVData = false;
bool DefCVCI = true;
bool FilterDataReopen = true;
bool FilterGraphReopen = true;

QString CurDataFolder;
QString CurImpExpFolder;
QString CurGraphFolder;
QString CurGraphExpFolder;

QString GlobalOptionsText;
QString EstOptionsText;

bool ShowQSum = false;
bool ShowESum = false;
bool PrintESum = false;
bool ShowRegSummaryAll = false;

QStringList DataReopenList;
QStringList GraphReopenList;

qel::NotesFontScheme NotesFontSettings;
qel::GridDesignScheme GridDesign;
qel::QSumDesignScheme QSumDesign;
qel::DVDesignScheme DVDesign;
qel::SummaryDesignScheme DSumDesign;
// The estimation scheme is kept in separate variables instead of one record like its neighbours,
// which is why it has its own reader, ReadESumScheme, and does not go through the template.
QString ESumHeadFont;
QString ESumTextFont;
TColor ESumBGColor = 0;
TColor ESumHeadColor = 0;
TColor ESumTextColor = 0;
int ESumHeadSize = 0;
int ESumTextSize = 0;
int ESumPHeadSize = 0;
int ESumPTextSize = 0;
TFontStyles ESumHeadStyle;
TFontStyles ESumTextStyle;
bool ESumShowSummary = false;
bool ESumShowNumerical = false;
bool ESumToPrinter = false;
bool ESumBlackText = false;
bool ESumPageBreaks = false;
qel::SummaryDesignScheme BASumDesign;
qel::SummaryDesignScheme LoBSumDesign;

QStringList HistTitles;
qel::HistTypeOptionArrays HistTypeOptions;
double HistBVCV = 10;

QStringList TemplateNames;
QStringList TemplateTexts;

QStringList DataPointerNames;
QStringList DataPointerTexts;
QStringList DataProtocolNames;
QStringList DataProtocolTexts;

qel::OneBasedArray<bool, 3> DataReadStop;

namespace {

// Drops the files that no longer exist; true when any was dropped.
bool DropMissingFiles(QStringList& list)
{
    const qsizetype before = list.size();
    // remove_if moves the files that exist to the front in their old order, so the list stays most
    // recent first; erase then cuts off the rest. Of three paths with the middle one gone, the
    // first and third remain and the result is true.
    list.erase(std::remove_if(
                   list.begin(), list.end(), [](const QString& path) { return !QFileInfo::exists(path); }),
        list.end());
    return list.size() != before;
}

// Reads the estimation scheme or takes its defaults. The status number is not passed on; only the
// true or false result decides.
void ReadESumScheme()
{
    int status = 0;
    if (!ReadESumDesignDefaults(ProgramFolder, ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor,
            ESumTextColor, ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle,
            ESumTextStyle, ESumShowSummary, ESumShowNumerical, ESumToPrinter, ESumBlackText, ESumPageBreaks,
            status))
        SetESumDesignDefaults(ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor,
            ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle,
            ESumShowSummary, ESumShowNumerical, ESumToPrinter, ESumBlackText, ESumPageBreaks);
    // At least one of the two parts must be shown. If both flags come back off, from the stored
    // scheme or from the defaults, the summary part is switched on.
    if (!ESumShowSummary && !ESumShowNumerical)
        ESumShowSummary = true;
}

// The record type picks the matching ReadScheme and SetSchemeDefaults overloads, so one template
// serves the schemes that are stored once each.
template <typename Scheme> void ReadSchemeOrDefaults(Scheme& scheme)
{
    int status = 0;
    if (!qel::ReadScheme(ProgramFolder, scheme, status))
        qel::SetSchemeDefaults(scheme);
}

// The detailed, regression and LoB/LoD summaries share one record type, so the type alone cannot
// tell which stored group is meant and the kind is passed as well. The defaults depend on the type
// only and are the same for the three.
void ReadSummarySchemeOrDefaults(qel::SummaryScheme kind, qel::SummaryDesignScheme& scheme)
{
    int status = 0;
    if (!qel::ReadScheme(ProgramFolder, kind, scheme, status))
        qel::SetSchemeDefaults(scheme);
}

} // namespace

namespace qel {

bool ReadMainGlobalOptions(int& Status)
{
    // The arguments go by position, with long runs of bool in a row, so two exchanged names would
    // still compile and silently swap two options. The sequence from StartMode to
    // FilterGraphReopen is the same in the three calls of this group; a new option has to be put
    // at the same place in each.
    return ReadGlobalOptions(ProgramFolder, UserFilesPath(), StartMode, DataStartFile, RegRefLine,
        GraphStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours,
        DataReopenCount, DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning,
        BeepOnInformation, ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar,
        ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI,
        FilterDataReopen, FilterGraphReopen, EstOptions, SimpleVFChoice, Status);
}

void SetMainGlobalOptionsDefaults()
{
    SetGlobalOptionsDefaults(UserFilesPath(), StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle,
        DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount, DataStyle,
        GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar,
        ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder, DefVarData,
        DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen, EstOptions,
        SimpleVFChoice);
}

QString MakeMainGeneralOptionsStr()
{
    // Takes neither the folders of the program and user nor the estimation options; those have
    // their own text, made by MakeEstOptionsStr.
    return MakeGeneralOptionsStr(StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle, DataFolder,
        ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount, DataStyle, GraphDataStyles,
        GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar, ShowDataHints,
        MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI,
        DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen);
}

void ReadStartupProgramDefaults()
{
    InstallSchemeFontTest();
    ShowQSum = ReadShowQSum(ProgramFolder);
    ShowESum = ReadShowESum(ProgramFolder);
    PrintESum = ReadPrintESum(ProgramFolder);
    ShowRegSummaryAll = ReadShowRSumAll(ProgramFolder);

    int status = 0;
    if (!ReadMainGlobalOptions(status))
        SetMainGlobalOptionsDefaults();
    // Made after the fallback, so the kept texts describe the values really in use, whether they
    // were read or are the defaults.
    GlobalOptionsText = MakeMainGeneralOptionsStr();
    EstOptionsText = MakeEstOptionsStr(EstOptions, SimpleVFChoice);
    // The current folders start as copies, so a later change of the folder in use leaves the
    // default folder option as it was.
    CurDataFolder = DataFolder;
    CurImpExpFolder = ImpExpFolder;
    CurGraphFolder = GraphFolder;
    CurGraphExpFolder = GraphExpFolder;

    ReadDataReopenList(ProgramFolder, DataReopenList);
    // The filter flag is tested first: with it off, no path is checked or dropped. The list is
    // written back only when something was dropped, so an unchanged list causes no write.
    if (FilterDataReopen && DropMissingFiles(DataReopenList))
        WriteDataReopenList(ProgramFolder, DataReopenList);
    ReadGraphsReopenList(ProgramFolder, GraphReopenList);
    if (FilterGraphReopen && DropMissingFiles(GraphReopenList))
        WriteGraphsReopenList(ProgramFolder, GraphReopenList);

    ReadSchemeOrDefaults(NotesFontSettings);
    ReadSchemeOrDefaults(GridDesign);
    ReadSchemeOrDefaults(QSumDesign);
    ReadSummarySchemeOrDefaults(SummaryScheme::Detailed, DSumDesign);
    ReadSchemeOrDefaults(DVDesign);
    ReadESumScheme();
    if (!ReadPDispDesignDefaults(ProgramFolder, ProtDisplayParams, status))
        SetPDispDesignDefaults(ProtDisplayParams);
}

void ReadStartupHistogramSchemes()
{
    // Sized before the loop, because each call gets the whole list together with its plot type
    // number. Sixteen types with six titles give 96 empty strings.
    HistTitles = QStringList(HistPlotTypeCount * HistTitlesPerType, QString());
    // Plot types count from 1. Each has its own fallback, so one unreadable type does not cost the
    // others their stored settings.
    for (int n = 1; n <= HistPlotTypeCount; ++n) {
        int status = 0;
        if (!ReadHistErrorDesignDefaults(ProgramFolder, n, HistTitles, HistTypeOptions, status))
            SetHistErrorDesignDefaults(n, HistTitles, HistTypeOptions);
    }
}

void ReadStartupSummarySchemes()
{
    ReadSummarySchemeOrDefaults(SummaryScheme::Regression, BASumDesign);
    ReadSummarySchemeOrDefaults(SummaryScheme::LoBLoD, LoBSumDesign);
}

void ReportSettingsWriteFailure(const QString& Message, QWidget* Parent)
{
    // Three arguments with a bool in the middle choose the other overload, so this is not a call
    // to itself. The beep option is looked up at the moment of the failure.
    ReportSettingsWriteFailure(Message, BeepOnError, Parent);
}

} // namespace qel

// A variable added to this unit must be named here too, or it keeps its last value after a reset
// and one test can influence the next. The list also covers GraphVersion and UndoStreams, which
// this unit does not define.
QEL_STATE_RESET(ResetMainGlobals, LocaleChars, GraphVersion, BeepOnError, BeepOnWarning, BeepOnInformation,
    ClockHours, DateStyle, StartMode, DataStartFile, RegRefLine, GraphStartFile, DataFolder, ImpExpFolder,
    GraphFolder, GraphExpFolder, DataReopenCount, GraphReopenCount, DataStyle, GraphDataStyles,
    ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder,
    DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen,
    CurDataFolder, CurImpExpFolder, CurGraphFolder, CurGraphExpFolder, GlobalOptionsText, EstOptionsText,
    ShowQSum, ShowESum, PrintESum, ShowRegSummaryAll, DataReopenList, GraphReopenList,
    NotesFontSettings, GridDesign, QSumDesign, DVDesign, DSumDesign, ESumHeadFont, ESumTextFont, ESumBGColor,
    ESumHeadColor, ESumTextColor, ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle,
    ESumTextStyle, ESumShowSummary, ESumShowNumerical, ESumToPrinter, ESumBlackText, ESumPageBreaks,
    BASumDesign, LoBSumDesign, HistTitles, HistTypeOptions, HistBVCV, TemplateNames, TemplateTexts,
    DataPointerNames, DataPointerTexts, DataProtocolNames, DataProtocolTexts, DataReadStop, UndoStreams)
