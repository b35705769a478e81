#pragma once

#include "datafiles/ImportParsing.h"
#include "lob/LoBCalculation.h"
#include "settings/AnalysisRecords.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Blank-specimen import: the parsers of text lines and database tables into the blank work area,
// the three acceptance checks with their messages, the set-data text and the completion into the
// blank-specimen record. Computation only; the window shows the messages.

namespace qel::lob {

inline constexpr double BlankMissing = -1e301;
inline constexpr double BlankOutOfRange = -1e31;
inline constexpr double BlankLargest = 9999999.99999999;
inline constexpr int BlankMaxSets = 10;
inline constexpr int BlankMaxReplicates = 500;
inline constexpr int BlankMaxCaseValues = 5000;

// The acceptance limits of the variance-function data the blanks are checked against.
struct BlankLimits {
    double ValueFloor = 0; // -0.025 x the largest replicate (BlankValueFloor)
    double MeanFloor = 0; // -0.025 x the largest set mean (BlankMeanFloor)
    double UMin = 0; // smallest set mean
};

// The work area of one import: "D" sets of NumRep slots, or "S" sets of N, Mean and SD.
struct BlankWork {
    QString DFType = QStringLiteral("D");
    int NumSets = 0; // sets kept (after the limit of 10 and, for "S", the dropped ones)
    int NumRead = 0; // sets read from the source (NumBlanks of the working record)
    int NumRep = 0;
    std::vector<double> Slots; // set k at (k - 1) x NumRep .. k x NumRep - 1
    std::vector<int> N;
    std::vector<double> Mean, SD;
    std::vector<QString> Names; // per kept set; empty when not read
    bool NamesAsked = false;
    bool GotNames = true;
    int WarningStatus = 0; // 0 or 3 (more than 10 sets)
    double Slot(int set, int rep) const
    {
        return Slots[static_cast<std::size_t>((set - 1) * NumRep + rep - 1)];
    }
};

// A set name as stored: control characters and U+007F removed, trimmed, at most 10 characters.
QString CleanBlankName(const QString& Name);

// One raw value as stored: |x| < 1e-14 gives 0, outside the floor .. 9999999.99999999 out of range.
double BlankRawValue(double x, const BlankLimits& L);

// ---- the checks
struct BlankCheck {
    int BStatus = 0; // 0 passed, 20 refused
    QString Message;
    NonparaResult Nonpara; // the nonparametric LoB and its interval
    // The counters given to the message.
    int NValidBlanks = 0, NOutOfRange = 0, NBlankRepl = 0, BlankDF = 0, NSE = 0;
};
QString MakePBlanksMessage(int& BStatus, int NValidBlanks, int NOutOfRange, int NBlankRepl, int BlankDF,
    int NSE, const QString& DFType, int NumBlanks);
QString MakeNPBlanksMessage(
    int& BStatus, int NValidBlanks, int NOutOfRange, int NBlankRepl, int BlankDF, int NSE);
BlankCheck CheckParametricRaw(const BlankWork& W, const BlankLimits& L);
BlankCheck CheckParametricSD(const BlankWork& W);
BlankCheck CheckNonparametric(const BlankWork& W);
// The check of the side and the kind.
BlankCheck CheckBlankWork(const BlankWork& W, bool Parametric, const BlankLimits& L);

// ---- the parsers
enum class ParseEnd {
    Read, // the work area is filled; run the check
    Abort, // ImportBlanksAbort with AbortStatus
    Message // an error box with Text
};
struct ParseOutcome {
    ParseEnd End = ParseEnd::Read;
    int AbortStatus = 0;
    QString Text;
};
// What a blank text parser is told; Separator is a tab and Delimiter empty for the clipboard.
struct BlankTextOptions {
    QString DFType = QStringLiteral("D");
    QString SDOrder = QStringLiteral("000");
    bool SetsDown = true;
    bool ExcelFormat = false;
    bool ReadNames = false;
    QString Separator = QStringLiteral(",");
    QString Delimiter;
    bool Clipboard = false;
    QString FileName; // without its folder, for the messages
};
// Parses the lines (cleared afterwards) into W.
ParseOutcome ParseBlankText(
    QStringList& Lines, const BlankTextOptions& O, const BlankLimits& L, BlankWork& W);
// The words that name the source in the messages; Start for the no-data abort.
QString BlankTextSourceWords(const BlankTextOptions& O, bool Start);

// A database table as the reader sees it: field names, kinds and the records' values (a null
// QVariant for Null). Records may hold only the first records the limits can use; RecordCount is
// then the table's own count (-1: Records holds them all).
struct BlankDBTable {
    QStringList FieldNames;
    std::vector<bool> Numeric; // a numeric value field
    std::vector<bool> Nameable; // may give set names
    std::vector<std::vector<QVariant>> Records;
    int RecordCount = -1;
};
// The records a table import can use: the first 500 with sets down columns (more are refused),
// the first 10 with sets across rows (more are cut).
int BlankTableRecordsUsed(bool SetsDown);
struct BlankDBOptions {
    QString Table;
    QString DFType = QStringLiteral("D");
    QString SDOrder = QStringLiteral("000");
    bool SetsDown = true;
    bool ReadNames = false;
};
// Reads the table into W; Warning receives the name-field warning text when names are dropped.
ParseOutcome ParseBlankTable(
    const BlankDBTable& T, const BlankDBOptions& O, const BlankLimits& L, BlankWork& W, QString& Warning);
QString BlankDBSourceWords(const QString& Table);

QString ImportBlanksAbortText(int IStatus, const QString& FType);
// Empty when nothing is to be shown.
QString ImportBlanksWarningText(int IStatus, bool GotNames, const QString& FType);

// ---- completion
// The values of the work area judged against the open document's cells of MaxCharacter
// characters, as an import into the document is (JudgeCellValue): a value its cell cannot hold
// is left out (missing), one its cell shows as zero becomes that zero; a line each names them
// with the set and the cell of the blank data display (sets in columns). Out-of-range markers stay
// for the checks.
struct BlankCellReport {
    QStringList LeftOut, StoredAsZero;
};
BlankCellReport FitBlankWork(BlankWork& W, int MaxCharacter);
// The set-data text of the work area: names ("Set " + number when none) and values cut to
// MaxCharacter characters; MaxObs receives the largest magnitude.
QString MakeSetDataText(const BlankWork& W, bool NamesRead, int MaxCharacter, double& MaxObs);
// A successful import into the working record's side: counts, names flag, kind, data and MaxObs.
void StoreBlankWork(const BlankWork& W, bool Parametric, int MaxCharacter, TLoBLoD& Work);

// The display table of a set-data text: names and per set its cells (decimal marks localised).
struct BlankSetData {
    QStringList Names;
    std::vector<QStringList> Cells;
};
// Splits a set-data text of Sets x (Rep + 1) fields; false when the count does not match.
bool SplitSetDataText(const QString& Text, int Sets, int Rep, BlankSetData& Data);

// The re-check of held blank data against the present limits (Part 1 parametric, 2 nonparametric).
bool CheckExistingBlanks(const TLoBLoD& B, int Part, const BlankLimits& L);
// The paragraph of a failed re-check with its closing sentences.
QString ExistingBlanksText(bool Parametric, const QString& PType);

} // namespace qel::lob
