#pragma once

#include "numeric/ColorsAndFonts.h"
#include "numeric/NumericRecords.h"
#include "settings/SettingsFiles.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Settings of the variance-function parameter export. The export dialog sets exactly one of
// Viewer, Clipboard and TextFile.
struct TVFExpParams {
    bool Viewer = false;
    bool Clipboard = false;
    bool TextFile = false;
    bool Data = false;
    bool Labels = false;
    bool Overwrite = false;
    bool Retain = false;
    bool Scientific = false;
    QString TargetDir;

    friend bool operator==(const TVFExpParams&, const TVFExpParams&) = default;
};

// Options of the flexible variance-function estimation; a fresh record holds the defaults.
struct TEstimationOptions {
    int UMaxDiv = 10; // factor A, 2..50
    int UMinMult = 10; // factor B, 5..100
    int MinVarMult = 100; // factor C x 100, 10..100
    int E3Reduction = 10; // % Log[LR] reduction required of the alternative function, 0..50
    int E4Reduction = 25; // % Log[LR] reduction required of the four-parameter function, 0..80
    int SpareInteger = 25; // stored and validated only, 0..80
    bool EstimateE3 = true;
    bool EstimateE4 = true;
    bool SpareBoolean1 = false;
    bool SpareBoolean2 = true;
    bool SpareBoolean3 = true;

    friend bool operator==(const TEstimationOptions&, const TEstimationOptions&) = default;
};

// The simple variance-function model 1..5 and its exponent K x 10000 (signed).
struct TSimpleVFOptions {
    int Model = 3;
    int Exponent = 10000;

    friend bool operator==(const TSimpleVFOptions&, const TSimpleVFOptions&) = default;
};

namespace qel {

// The notes display scheme in use, in its field order.
struct NotesFontScheme {
    QString NotesHeadFont, NotesTextFont;
    int NotesPHeadSize = 0, NotesHeadSize = 0, NotesPTextSize = 0, NotesTextSize = 0;
    TFontStyles NotesHeadStyle, NotesTextStyle;
    TColor NotesBGColor = 0, NotesHeadColor = 0, NotesTextColor = 0;
    bool NotesBlackText = false, NotesPageBreaks = false;

    friend bool operator==(const NotesFontScheme&, const NotesFontScheme&) = default;
};

// The notes scheme through its record: the writer builds the 13 field texts.
bool WriteScheme(const QString& Folder, const NotesFontScheme& S);
bool ReadScheme(const QString& Folder, NotesFontScheme& S, int& Status);
void SetSchemeDefaults(NotesFontScheme& S);

using GraphDataStyleArray = OneBasedArray<int, 12>;

inline const QString ProgramDefaultsSection = QStringLiteral("ProgramDefaults");

// Messages the callers show after a failed write (after the error beep when it is on).
inline const QString UserPreferencesWriteError
    = QStringLiteral("Error writing user preferences to disk.  Disk full?");
inline const QString OutputSettingsWriteError
    = QStringLiteral("Error writing output settings to disk.  Disk full?");
inline const QString BiologicalVariationWriteError
    = QStringLiteral("Error writing biological variation value to disk.  Disk full?");

// Folder of the export text file when none is stored: the program folder's "VFParams".
QString DefaultVFExportFolder(const QString& Folder);

// The 14-field "OutputSettings" value of the graph output dialog.
QString MakeOutputSettingsStr(bool CentreVertically, bool CentreHorizontally, bool PrintBlack,
    bool PrintIDHeader, bool Standardize300, bool ExportBitmap, bool Landscape, bool DefaultSize,
    bool CalculatedHeight, int SizePercent, int Destination, int ExportWidth, int ExportHeight,
    int MarginPercent);

// The general options dialog confirmed with its save box: its half becomes the kept general text
// and is written with the kept estimation text. A false result is for the caller to report.
bool SaveGeneralOptionsHalf(const QString& Folder, const QString& NewGeneralText, QString& GlobalOptionsText,
    const QString& EstOptionsText);
// The estimation options dialog's counterpart.
bool SaveEstOptionsHalf(const QString& Folder, const QString& NewEstText, const QString& GlobalOptionsText,
    QString& EstOptionsText);

} // namespace qel

// Viewer, Data and Labels true, everything else false, TargetDir empty.
void InitVFExpParams(TVFExpParams& P);

// "VFExpParams": empty when Retain is off, else six flags and the folder behind a ten-character
// "1"/"0" prefix giving Scientific. Failures are not reported.
bool WriteVFExpParams(const QString& Folder, const TVFExpParams& P);
// Never fails: invalid values give InitVFExpParams, and a missing folder the "VFParams" folder
// of ExportBase (ends with '/').
void ReadVFExpParams(const QString& Folder, const QString& ExportBase, TVFExpParams& P);

bool WriteOutputSettings(const QString& Folder, const QString& Value);
// Exactly 14 valid fields, each stored as it is read.
bool ReadOutputSettings(const QString& Folder, bool& CentreVertically, bool& CentreHorizontally,
    bool& PrintBlack, bool& PrintIDHeader, bool& Standardize300, bool& ExportBitmap, bool& Landscape,
    bool& DefaultSize, bool& CalculatedHeight, int& SizePercent, int& Destination, int& ExportWidth,
    int& ExportHeight, int& MarginPercent);
void SetOutputSettingsDefaults(bool& CentreVertically, bool& CentreHorizontally, bool& PrintBlack,
    bool& PrintIDHeader, bool& Standardize300, bool& ExportBitmap, bool& Landscape, bool& DefaultSize,
    bool& CalculatedHeight, int& SizePercent, int& Destination, int& ExportWidth, int& ExportHeight,
    int& MarginPercent);

bool WriteShowQSum(const QString& Folder, bool Value);
bool WriteShowESum(const QString& Folder, bool Value);
bool WritePrintESum(const QString& Folder, bool Value);
bool WriteShowRSumAll(const QString& Folder, bool Value);
// True exactly when the stored flag is "1" (false when absent).
bool ReadShowQSum(const QString& Folder);
bool ReadShowESum(const QString& Folder);
bool ReadPrintESum(const QString& Folder);
bool ReadShowRSumAll(const QString& Folder);

// The 41 general fields G1-G41 of "GlobalOptions"; G2 is the data start-up letter followed by
// "1" when RegRefLine is set.
QString MakeGeneralOptionsStr(QChar StartMode, const QString& DataStartFile, bool RegRefLine,
    QChar GraphStartFile, const QString& DateStyle, const QString& DataFolder, const QString& ImpExpFolder,
    const QString& GraphFolder, const QString& GraphExpFolder, int ClockHours, int DataReopenCount,
    int DataStyle, const qel::GraphDataStyleArray& GraphDataStyles, int GraphReopenCount, bool BeepOnError,
    bool BeepOnWarning, bool BeepOnInformation, bool ShowDataToolBar, bool ShowDataHints,
    bool MaintainDataFolder, bool ShowGraphToolBar, bool ShowGraphHints, bool MaintainGraphFolder,
    bool DefVarData, bool DefVarCI, bool DefSDData, bool DefSDCI, bool DefCVData, bool DefCVCI,
    bool FilterDataReopen, bool FilterGraphReopen);
// The 13 estimation fields E1-E13.
QString MakeEstOptionsStr(const TEstimationOptions& EstOptions, const TSimpleVFOptions& SimpleVFChoice);

// Value: the general part, U+007F, the estimation part.
bool WriteGlobalOptions(const QString& Folder, const QString& Value);

// Accepts 33, 50, 52 or 54 fields; status 1 absent, 2 bad count, 3 bad number, 4 bad value.
// A stored folder that no longer exists takes its default under ProgramPath and is not invalid.
bool ReadGlobalOptions(const QString& Folder, const QString& ProgramPath, QChar& StartMode,
    QString& DataStartFile, bool& RegRefLine, QChar& GraphStartFile, QString& DateStyle, QString& DataFolder,
    QString& ImpExpFolder, QString& GraphFolder, QString& GraphExpFolder, int& ClockHours,
    int& DataReopenCount, int& DataStyle, qel::GraphDataStyleArray& GraphDataStyles, int& GraphReopenCount,
    bool& BeepOnError, bool& BeepOnWarning, bool& BeepOnInformation, bool& ShowDataToolBar,
    bool& ShowDataHints, bool& MaintainDataFolder, bool& ShowGraphToolBar, bool& ShowGraphHints,
    bool& MaintainGraphFolder, bool& DefVarData, bool& DefVarCI, bool& DefSDData, bool& DefSDCI,
    bool& DefCVData, bool& DefCVCI, bool& FilterDataReopen, bool& FilterGraphReopen,
    TEstimationOptions& EstOptions, TSimpleVFOptions& SimpleVFChoice, int& Status);

void SetGlobalOptionsDefaults(const QString& ProgramPath, QChar& StartMode, QString& DataStartFile,
    bool& RegRefLine, QChar& GraphStartFile, QString& DateStyle, QString& DataFolder, QString& ImpExpFolder,
    QString& GraphFolder, QString& GraphExpFolder, int& ClockHours, int& DataReopenCount, int& DataStyle,
    qel::GraphDataStyleArray& GraphDataStyles, int& GraphReopenCount, bool& BeepOnError, bool& BeepOnWarning,
    bool& BeepOnInformation, bool& ShowDataToolBar, bool& ShowDataHints, bool& MaintainDataFolder,
    bool& ShowGraphToolBar, bool& ShowGraphHints, bool& MaintainGraphFolder, bool& DefVarData, bool& DefVarCI,
    bool& DefSDData, bool& DefSDCI, bool& DefCVData, bool& DefCVCI, bool& FilterDataReopen,
    bool& FilterGraphReopen, TEstimationOptions& EstOptions, TSimpleVFOptions& SimpleVFChoice);

// Reopen lists, most recent first, in three keys; a path holding U+007F is not stored. Failures
// are not reported.
bool WriteDataReopenList(const QString& Folder, const QStringList& List);
bool WriteGraphsReopenList(const QString& Folder, const QStringList& List);
// A damaged list (count not a number, count and paths disagreeing) reads as empty.
void ReadDataReopenList(const QString& Folder, QStringList& List);
void ReadGraphsReopenList(const QString& Folder, QStringList& List);

// "NotesFont": the 13 texts in field order (sizes as integers, style codes, colour
// identifiers, flags).
bool WriteNotesFont(const QString& Folder, const QString& NotesHeadFont, const QString& NotesTextFont,
    const QString& NotesPHeadSize, const QString& NotesHeadSize, const QString& NotesPTextSize,
    const QString& NotesTextSize, const QString& NotesHeadStyle, const QString& NotesTextStyle,
    const QString& NotesBGColor, const QString& NotesHeadColor, const QString& NotesTextColor,
    const QString& NotesBlackText, const QString& NotesPageBreaks);
// Exactly 13 fields; status as for ReadGlobalOptions.
bool ReadNotesFont(const QString& Folder, QString& NotesHeadFont, QString& NotesTextFont, int& NotesPHeadSize,
    int& NotesHeadSize, int& NotesPTextSize, int& NotesTextSize, TFontStyles& NotesHeadStyle,
    TFontStyles& NotesTextStyle, TColor& NotesBGColor, TColor& NotesHeadColor, TColor& NotesTextColor,
    bool& NotesBlackText, bool& NotesPageBreaks, int& Status);
void SetNotesFontDefaults(QString& NotesHeadFont, QString& NotesTextFont, int& NotesPHeadSize,
    int& NotesHeadSize, int& NotesPTextSize, int& NotesTextSize, TFontStyles& NotesHeadStyle,
    TFontStyles& NotesTextStyle, TColor& NotesBGColor, TColor& NotesHeadColor, TColor& NotesTextColor,
    bool& NotesBlackText, bool& NotesPageBreaks);
