#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"

#include <QString>

// Display scheme of the automation protocol display.
struct TProtDisplayParams {
    QString FontName;
    TColor BGColor = 0;
    TColor TextColor = 0;
    int TextSize = 0;
    int PTextSize = 0;
    TFontStyles TextStyle;
    bool PrintBW = false;
    bool Print = false;

    friend bool operator==(const TProtDisplayParams&, const TProtDisplayParams&) = default;
};

namespace qel {

// The font test of the scheme readers: mode "N" digits of equal width, "L" "I" as wide as "W".
using FontPitchTest = bool (*)(const QString& FontName, const QString& Mode);
// The window layer installs its measuring test at start-up; without one every tested font fails.
void SetSchemeFontTest(FontPitchTest Test);
bool SchemeFontPasses(const QString& FontName, const QString& Mode);

// Field readers shared by the scheme readers: a style code "r", "b", "i" or "d"; a colour
// identifier the colour look-up knows; a font name passing the font test (an empty mode: any).
void ReadStyleField(SettingsFieldReader& Reader, TFontStyles& Style);
void ReadColorField(SettingsFieldReader& Reader, TColor& Color);
void ReadFontField(SettingsFieldReader& Reader, QString& FontName, const QString& Mode);

// Messages of the designers' restore command for a failed reading of the user default.
QString RestoreFailureMessage(int Status);
// The protocol display designer's own two messages.
QString PDispRestoreFailureMessage(int Status);
// Status 1 is an information, the others are errors (beeps follow BeepOnInformation or BeepOnError).
inline bool RestoreFailureIsInformation(int Status)
{
    return Status == ReadAbsent;
}

// The schemes in use, with the field names of the windows that draw with them.
struct GridDesignScheme {
    QString GridFontName, HeaderFontName;
    int GridFontSize = 0, HeaderFontSize = 0;
    TColor GridFontColor = 0, HeaderFontColor = 0, GridColor = 0, GridFixedColor = 0, GridCellIndexColor = 0,
           GridTextFontColor = 0, GridClippedFontColor = 0, GridLinesColor = 0, GridFocusCellColor = 0;
    TFontStyles GridFontStyle, HeaderFontStyle, GridCellIndexStyle, GridTextFontStyle;

    friend bool operator==(const GridDesignScheme&, const GridDesignScheme&) = default;
};

struct QSumDesignScheme {
    QString QSumFont;
    int QSumTextSize = 0;
    TColor QSumTextColor = 0;
    TFontStyles QSumTextStyle;
    TColor QSumBGColor = 0;

    friend bool operator==(const QSumDesignScheme&, const QSumDesignScheme&) = default;
};

struct DVDesignScheme {
    QString DVHeadFont, DVTextFont;
    int DVHeadSize = 0, DVTextSize = 0;
    TColor DVTextColor = 0;
    TFontStyles DVHeadStyle, DVTextStyle;
    TColor DVBGColor = 0;

    friend bool operator==(const DVDesignScheme&, const DVDesignScheme&) = default;
};

// One layout for the detailed, regression/Bland-Altman and LoB/LoD summaries.
struct SummaryDesignScheme {
    QString HeadFont, TextFont;
    TColor BGColor = 0, HeadColor = 0, TextColor = 0;
    int HeadSize = 0, TextSize = 0, PHeadSize = 0, PTextSize = 0;
    TFontStyles HeadStyle, TextStyle;
    bool BlackText = false, PageBreaks = false;

    friend bool operator==(const SummaryDesignScheme&, const SummaryDesignScheme&) = default;
};

struct ESumDesignScheme {
    SummaryDesignScheme Layout; // fields 1-11; its two flags are not part of this scheme
    bool ShowSummary = false, ShowNumerical = false, ToPrinter = false, BlackText = false, PageBreaks = false;

    friend bool operator==(const ESumDesignScheme&, const ESumDesignScheme&) = default;
};

// The same schemes through their records: writers build the field texts, readers and
// default-fillers pass the record's fields to the routines below.
bool WriteScheme(const QString& Folder, const GridDesignScheme& S);
bool ReadScheme(const QString& Folder, GridDesignScheme& S, int& Status);
void SetSchemeDefaults(GridDesignScheme& S);
bool WriteScheme(const QString& Folder, const QSumDesignScheme& S);
bool ReadScheme(const QString& Folder, QSumDesignScheme& S, int& Status);
void SetSchemeDefaults(QSumDesignScheme& S);
bool WriteScheme(const QString& Folder, const DVDesignScheme& S);
bool ReadScheme(const QString& Folder, DVDesignScheme& S, int& Status);
void SetSchemeDefaults(DVDesignScheme& S);
bool WriteScheme(const QString& Folder, const ESumDesignScheme& S);
bool ReadScheme(const QString& Folder, ESumDesignScheme& S, int& Status);
void SetSchemeDefaults(ESumDesignScheme& S);

// The three summary schemes share one layout under their own section and key.
enum class SummaryScheme { Detailed, Regression, LoBLoD };
bool WriteScheme(const QString& Folder, SummaryScheme Kind, const SummaryDesignScheme& S);
bool ReadScheme(const QString& Folder, SummaryScheme Kind, SummaryDesignScheme& S, int& Status);
void SetSchemeDefaults(SummaryDesignScheme& S);

} // namespace qel

// Spreadsheet scheme ("GridDesignDefaults" / "DesignState", 17 fields).
bool WriteGridDesignDefaults(const QString& Folder, const QString& GridFontName,
    const QString& HeaderFontName, const QString& GridFontSize, const QString& HeaderFontSize,
    const QString& GridFontColor, const QString& HeaderFontColor, const QString& GridColor,
    const QString& GridFixedColor, const QString& GridCellIndexColor, const QString& GridTextFontColor,
    const QString& GridClippedFontColor, const QString& GridLinesColor, const QString& GridFocusCellColor,
    const QString& GridFontStyle, const QString& HeaderFontStyle, const QString& GridCellIndexStyle,
    const QString& GridTextFontStyle);
// Status 1 absent, 2 bad count (or an unreadable entry), 3 bad number, 4 bad value.
bool ReadGridDesignDefaults(const QString& Folder, QString& GridFontName, QString& HeaderFontName,
    int& GridFontSize, int& HeaderFontSize, TColor& GridFontColor, TColor& HeaderFontColor, TColor& GridColor,
    TColor& GridFixedColor, TColor& GridCellIndexColor, TColor& GridTextFontColor,
    TColor& GridClippedFontColor, TColor& GridLinesColor, TColor& GridFocusCellColor,
    TFontStyles& GridFontStyle, TFontStyles& HeaderFontStyle, TFontStyles& GridCellIndexStyle,
    TFontStyles& GridTextFontStyle, int& Status);
void SetGridDesignDefaults(QString& GridFontName, QString& HeaderFontName, int& GridFontSize,
    int& HeaderFontSize, TColor& GridFontColor, TColor& HeaderFontColor, TColor& GridColor,
    TColor& GridFixedColor, TColor& GridCellIndexColor, TColor& GridTextFontColor,
    TColor& GridClippedFontColor, TColor& GridLinesColor, TColor& GridFocusCellColor,
    TFontStyles& GridFontStyle, TFontStyles& HeaderFontStyle, TFontStyles& GridCellIndexStyle,
    TFontStyles& GridTextFontStyle);

// Quick data summary scheme ("QSumDesignDefaults" / "QSumDesign", 5 fields).
bool WriteQSumDesignDefaults(const QString& Folder, const QString& QSumFont, const QString& QSumTextSize,
    const QString& QSumTextColor, const QString& QSumTextStyle, const QString& QSumBGColor);
bool ReadQSumDesignDefaults(const QString& Folder, QString& QSumFont, int& QSumTextSize,
    TColor& QSumTextColor, TFontStyles& QSumTextStyle, TColor& QSumBGColor, int& Status);
void SetQSumDesignDefaults(QString& QSumFont, int& QSumTextSize, TColor& QSumTextColor,
    TFontStyles& QSumTextStyle, TColor& QSumBGColor);

// Sorted and blank-specimen data listing scheme ("DVDesignDefaults" / "DVDesign", 8 fields).
bool WriteDVDesignDefaults(const QString& Folder, const QString& DVHeadFont, const QString& DVTextFont,
    const QString& DVHeadSize, const QString& DVTextSize, const QString& DVTextColor,
    const QString& DVHeadStyle, const QString& DVTextStyle, const QString& DVBGColor);
bool ReadDVDesignDefaults(const QString& Folder, QString& DVHeadFont, QString& DVTextFont, int& DVHeadSize,
    int& DVTextSize, TColor& DVTextColor, TFontStyles& DVHeadStyle, TFontStyles& DVTextStyle,
    TColor& DVBGColor, int& Status);
void SetDVDesignDefaults(QString& DVHeadFont, QString& DVTextFont, int& DVHeadSize, int& DVTextSize,
    TColor& DVTextColor, TFontStyles& DVHeadStyle, TFontStyles& DVTextStyle, TColor& DVBGColor);

// The 13-field summary scheme of the detailed ("DSumDesignDefaults" / "DSumDesign"), regression
// and Bland-Altman ("RSumDesignDefaults" / "RSumDesign") and LoB/LoD ("LSumDesignDefaults" /
// "LSumDesign") summaries.
bool WriteDSumDesignDefaults(const QString& Folder, const QString& DSumHeadFont, const QString& DSumTextFont,
    const QString& DSumBGColor, const QString& DSumHeadColor, const QString& DSumTextColor,
    const QString& DSumHeadSize, const QString& DSumTextSize, const QString& DSumPHeadSize,
    const QString& DSumPTextSize, const QString& DSumHeadStyle, const QString& DSumTextStyle,
    const QString& DSumBlackText, const QString& DSumPageBreaks);
bool ReadDSumDesignDefaults(const QString& Folder, QString& DSumHeadFont, QString& DSumTextFont,
    TColor& DSumBGColor, TColor& DSumHeadColor, TColor& DSumTextColor, int& DSumHeadSize, int& DSumTextSize,
    int& DSumPHeadSize, int& DSumPTextSize, TFontStyles& DSumHeadStyle, TFontStyles& DSumTextStyle,
    bool& DSumBlackText, bool& DSumPageBreaks, int& Status);
void SetDSumDesignDefaults(QString& DSumHeadFont, QString& DSumTextFont, TColor& DSumBGColor,
    TColor& DSumHeadColor, TColor& DSumTextColor, int& DSumHeadSize, int& DSumTextSize, int& DSumPHeadSize,
    int& DSumPTextSize, TFontStyles& DSumHeadStyle, TFontStyles& DSumTextStyle, bool& DSumBlackText,
    bool& DSumPageBreaks);
bool WriteRSumDesignDefaults(const QString& Folder, const QString& RSumHeadFont, const QString& RSumTextFont,
    const QString& RSumBGColor, const QString& RSumHeadColor, const QString& RSumTextColor,
    const QString& RSumHeadSize, const QString& RSumTextSize, const QString& RSumPHeadSize,
    const QString& RSumPTextSize, const QString& RSumHeadStyle, const QString& RSumTextStyle,
    const QString& RSumBlackText, const QString& RSumPageBreaks);
bool ReadRSumDesignDefaults(const QString& Folder, QString& RSumHeadFont, QString& RSumTextFont,
    TColor& RSumBGColor, TColor& RSumHeadColor, TColor& RSumTextColor, int& RSumHeadSize, int& RSumTextSize,
    int& RSumPHeadSize, int& RSumPTextSize, TFontStyles& RSumHeadStyle, TFontStyles& RSumTextStyle,
    bool& RSumBlackText, bool& RSumPageBreaks, int& Status);
void SetRSumDesignDefaults(QString& RSumHeadFont, QString& RSumTextFont, TColor& RSumBGColor,
    TColor& RSumHeadColor, TColor& RSumTextColor, int& RSumHeadSize, int& RSumTextSize, int& RSumPHeadSize,
    int& RSumPTextSize, TFontStyles& RSumHeadStyle, TFontStyles& RSumTextStyle, bool& RSumBlackText,
    bool& RSumPageBreaks);
bool WriteLSumDesignDefaults(const QString& Folder, const QString& LSumHeadFont, const QString& LSumTextFont,
    const QString& LSumBGColor, const QString& LSumHeadColor, const QString& LSumTextColor,
    const QString& LSumHeadSize, const QString& LSumTextSize, const QString& LSumPHeadSize,
    const QString& LSumPTextSize, const QString& LSumHeadStyle, const QString& LSumTextStyle,
    const QString& LSumBlackText, const QString& LSumPageBreaks);
bool ReadLSumDesignDefaults(const QString& Folder, QString& LSumHeadFont, QString& LSumTextFont,
    TColor& LSumBGColor, TColor& LSumHeadColor, TColor& LSumTextColor, int& LSumHeadSize, int& LSumTextSize,
    int& LSumPHeadSize, int& LSumPTextSize, TFontStyles& LSumHeadStyle, TFontStyles& LSumTextStyle,
    bool& LSumBlackText, bool& LSumPageBreaks, int& Status);
void SetLSumDesignDefaults(QString& LSumHeadFont, QString& LSumTextFont, TColor& LSumBGColor,
    TColor& LSumHeadColor, TColor& LSumTextColor, int& LSumHeadSize, int& LSumTextSize, int& LSumPHeadSize,
    int& LSumPTextSize, TFontStyles& LSumHeadStyle, TFontStyles& LSumTextStyle, bool& LSumBlackText,
    bool& LSumPageBreaks);

// Estimation summary scheme ("ESumDesignDefaults" / "ESumDesign", 16 fields).
bool WriteESumDesignDefaults(const QString& Folder, const QString& ESumHeadFont, const QString& ESumTextFont,
    const QString& ESumBGColor, const QString& ESumHeadColor, const QString& ESumTextColor,
    const QString& ESumHeadSize, const QString& ESumTextSize, const QString& ESumPHeadSize,
    const QString& ESumPTextSize, const QString& ESumHeadStyle, const QString& ESumTextStyle,
    const QString& ESumShowSummary, const QString& ESumShowNumerical, const QString& ESumToPrinter,
    const QString& ESumBlackText, const QString& ESumPageBreaks);
bool ReadESumDesignDefaults(const QString& Folder, QString& ESumHeadFont, QString& ESumTextFont,
    TColor& ESumBGColor, TColor& ESumHeadColor, TColor& ESumTextColor, int& ESumHeadSize, int& ESumTextSize,
    int& ESumPHeadSize, int& ESumPTextSize, TFontStyles& ESumHeadStyle, TFontStyles& ESumTextStyle,
    bool& ESumShowSummary, bool& ESumShowNumerical, bool& ESumToPrinter, bool& ESumBlackText,
    bool& ESumPageBreaks, int& Status);
void SetESumDesignDefaults(QString& ESumHeadFont, QString& ESumTextFont, TColor& ESumBGColor,
    TColor& ESumHeadColor, TColor& ESumTextColor, int& ESumHeadSize, int& ESumTextSize, int& ESumPHeadSize,
    int& ESumPTextSize, TFontStyles& ESumHeadStyle, TFontStyles& ESumTextStyle, bool& ESumShowSummary,
    bool& ESumShowNumerical, bool& ESumToPrinter, bool& ESumBlackText, bool& ESumPageBreaks);

// Protocol display scheme ("PDispDesignDefaults" / "PDispDesign", 8 fields). The reader stops at
// the first invalid field; status 1 absent, 2 any other failure.
bool WritePDispDesignDefaults(const QString& Folder, const TProtDisplayParams& P);
bool ReadPDispDesignDefaults(const QString& Folder, TProtDisplayParams& P, int& Status);
void SetPDispDesignDefaults(TProtDisplayParams& P);
