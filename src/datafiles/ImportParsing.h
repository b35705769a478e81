#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_set>
#include <vector>

class TQELDataGrid;

// The shared rules of the text, clipboard and database importers: the import options, the work
// area the importers fill (replicate values, N / Mean / SD, X / Y pairs, set names), field
// splitting, numeric conversion, the markers, the layouts, the Cases and Values layout and the
// capacity rule. Computation only; the checks read the same work area (ImportChecks.h).

// The line list of text and clipboard import and export and of the parameter export.
extern QStringList TextLines;

namespace qel {

// ---- markers and limits
inline constexpr double ImportMissing = -1e301; // missing replicate value, Mean or SD
inline constexpr double ImportPresentFloor = -1e300; // a value at or above it is present
inline constexpr double ImportPairMissing = 1e200; // missing X or Y
inline constexpr double ImportPairMissingFloor = 1e199; // an X or Y at or above it is missing
inline constexpr double ImportBlankOverLimit = -1e31; // blank-specimen value above the limit
inline constexpr double ImportLargest = 9999999.99999999; // largest value kept
inline constexpr double ImportTiny = 1e-15; // |x| at or below it becomes 0
inline constexpr int ImportCellCharacters = 16; // characters of a value cell of a new document
inline constexpr int ImportMaxSets = 100000;
inline constexpr int ImportMaxValues = 200000;
inline constexpr int ImportMaxReplicates = 50000;
inline constexpr int ImportMaxSDCells = 300000;
inline constexpr int ImportNameLength = 10;

// ---- importer status codes (IStatus)
inline constexpr int ImportStatusNormal = 0;
inline constexpr int ImportStatusReadError = 2; // database: a read error ended reading early
inline constexpr int ImportStatusCut = 3; // sets or values cut at a limit
inline constexpr int ImportStatusNoRoom = 4; // an append leaves no room
inline constexpr int ImportStatusReduced = 5; // sets reduced by the capacity rule

// What the option dialogs yield and the dispatcher hands to the importer.
struct ImportOptions {
    QString OpenFileName; // text file (full path) or database table
    QString DFType = QStringLiteral("D"); // "D" replicates, "S" N / Mean / SD, "R" X / Y pairs
    QString SDOrder = QStringLiteral("000"); // "123" .. "321" for "S"
    bool SetsDown = false;
    bool ExcelFormat = false; // the Cases and Values layout (implies "D")
    bool ReadNames = false;
    QString Separator; // one character
    QString Delimiter; // empty or one character
    QString DataStore = QStringLiteral("New"); // "New", "Add" or "Replace"
    QString ODBCLink;
    QString Source;
};

// Extent of an open grid as the capacity rule sees it: sets and replicate positions (data and SD
// grids not transposed and regression grids transposed count sets in columns).
struct GridExtent {
    int Sets = 0;
    int Replicates = 0;
};
GridExtent OpenGridExtent(const TQELDataGrid& grid);
// The set count the open grid keeps at least (MinActiveRows when sets are rows).
int OpenGridMinimumSets(const TQELDataGrid& grid);

// A numeric text field converted: missing (empty or absent), a value, or not numeric.
enum class FieldKind { Missing, Value, NonNumeric };
struct FieldValue {
    FieldKind Kind = FieldKind::Missing;
    double Value = 0;
};
// A value read: 0 when |x| <= 1e-15, otherwise x.
double ZeroTiny(double x);

// How a cell of MaxCharacter characters holds a value written as its 14-decimal text cut to that
// width: Kept when the text reads back as the value within its last kept decimal, ShownAsZero
// when a value other than 0 reads back as zero, NotKept when the text would read as another
// number (the cut took whole digits, the sign or an exponent away).
enum class CellFit { Kept, ShownAsZero, NotKept };
CellFit JudgeCellValue(double x, int maxCharacter);
// Steps of one text field: empty is missing; ".", ",", "-." and "-," are 0; otherwise the first
// foreign decimal mark is localised and the text converted (sign, digits with one decimal mark,
// optional exponent; nothing else); ZeroTiny applies, and a value below -1e300 becomes -1e300.
FieldValue ConvertImportField(const QString& field);

// Replicate value rules after conversion: above the largest value it becomes -1e31 in a blank
// set and the largest value otherwise (Over counts it). Returns the stored value.
double CensorReplicate(double x, bool blankSet, int& over);
// X or Y after conversion: above the largest value it becomes the largest value (Over counts it).
double CensorPairValue(double x, int& over);
// One value of an SD set read across rows (or from a database record), Quantity '1' N, '2' Mean,
// '3' SD: false when the value makes the set invalid; N comes back rounded (halves to even).
bool AcrossSDValue(QChar quantity, double x, double& stored);
// Whether an SD set read down columns is dropped (Mean missing, N outside 2 .. 9999999, SD below
// 1e-12).
bool DownSDSetDropped(int n, double mean, double sd);

class ImportLine;
// A name field off the front of the line, trimmed: a delimited text (a doubled delimiter inside
// stands for one, a single one is dropped, no closing delimiter runs to the end of the line) or the
// plain field.
QString TakeDelimitedText(ImportLine& line, const QString& separator, const QString& delimiter);

// A text line that its fields are taken from, front first (the line is consumed as it is read).
class ImportLine {
public:
    ImportLine() = default;
    explicit ImportLine(QString text)
        : m_text(std::move(text))
    {
    }
    // Nothing is left of the line.
    bool IsEmpty() const { return m_pos >= m_text.size(); }
    QStringView Rest() const { return QStringView(m_text).mid(m_pos); }
    // The text before the first Separator, removed together with it; without one the whole rest
    // (an empty Separator is never found).
    QString NextField(const QString& separator);
    // Removes Text when the rest starts with it.
    bool Skip(const QString& text);
    // The text before the first occurrence of Text, removed with it; false (nothing taken) when
    // it does not occur.
    bool TakeBefore(const QString& text, QString& before);
    QString TakeRest();

private:
    QString m_text;
    qsizetype m_pos = 0;
};

// The importer's variables and work area. One instance per import; the checks, the messages and
// the store routines read it. Arrays are 1-based (entry 0 unused).
class ImportSession {
public:
    // The work area at its full capacity, or (Allocate false) empty until Reserve.
    explicit ImportSession(bool Allocate = true);
    // The work area sized for NSet sets of NRep positions (all missing, counts 0).
    void Reserve(int sets, int replicates);

    ImportOptions Options;
    // The first NumBlanks incoming sets are blank specimens (0: no blank request).
    int NumBlanks = 0;
    // Extent and minimum set count of the open grid ("Add" and "Replace").
    GridExtent Open;
    int OpenMinimumSets = 0;

    // ---- work area
    std::vector<double> ImportValues; // 1 .. 200000: set s at (s - 1) x NRep + 1 .. s x NRep
    std::vector<int> ImportCounts; // 1 .. 100000: replicate positions ("D") or N ("S")
    std::vector<double> SetMeans, SetVars; // 1 .. 100000: Mean and SD ("S"), X and Y ("R")
    std::vector<int> CaseCounts; // Cases and Values: values of each case
    std::vector<double> CaseValues; // Cases and Values: values in file order
    std::vector<QString> SetNames; // 1-based names read (empty: none)
    bool GotNames = true;

    // ---- counters and results
    int IStatus = 0, NZero = 0, NOver = 0, NRej = 0;
    int NSet = 0, NRep = 0;
    int NValid = 0, NValidBlanks = 0; // accepted sets (SD compaction), blanks among them
    int Incr = 1; // progress increment
    double BAdjust = -10000000.0;
    QString FBMessage;

    // Regression pairs.
    double RegImportMaxX = 0, RegImportMaxY = 0, RegImportMinX = 0, RegImportMinY = 0;
    double RegImportLimitX = 0, RegImportLimitY = 0;
    int RegImportValidX = 0, RegImportNonPosX = 0, RegImportValidY = 0, RegImportNonPosY = 0;
    int RegImportRejected = 0;

    // Cases and Values: the label and value of the line parsed last, and the labels in order.
    QString CaseLabel;
    double CaseValue = 0;
    QStringList CaseLabels;

    // Called with Incr for every field read, name written or case spread (CheckProgressBar).
    std::function<void(int)> Progress;

    // ---- values their cells do not show as read
    // A value read that a new document's cell (ImportCellCharacters) shows as zero: the set, the
    // slot of the set it was read into (replicate position; 2 Mean and 3 SD of an SD set; 1 X and
    // 2 Y of a pair) and the value read. In set order.
    struct ZeroedValue {
        int Set = 0, Slot = 0;
        double Value = 0;
    };
    std::vector<ZeroedValue> Zeroed;
    // Makes each value of sets 1..Sets that a new document's cell shows as zero that zero, as the
    // document will hold it, so that the checks judge the zero; Zeroed keeps the values read (not
    // those of |x| <= 1e-15, which are zero by rule).
    void ZeroValuesShownAsZero(int Sets);
    // Whether a value of sets 1..Sets would read as zero in a cell of Width characters.
    bool AnyValueShownAsZero(int Sets, int Width) const;
    // Each present value of sets 1..Sets with its set and slot (as in ZeroedValue).
    void ForEachValue(int Sets, const std::function<void(int set, int slot, double& value)>& f);
    void ForEachValue(int Sets, const std::function<void(int set, int slot, double value)>& f) const;

    // What the store routine wrote otherwise than read, a line each (set, cell and value) for the
    // warning: values left out because their cells cannot hold them, and values stored as zero
    // because their cells show them as zero. StoredWidth is the MaxCharacter of the grid written.
    QStringList LeftOut, StoredAsZero;
    int StoredWidth = 0;

    bool IsBlankSet(int set) const { return NumBlanks > 0 && set <= NumBlanks; }
    // The progress increment of the layout.
    void SetProgressIncrement();

    // ---- text routines
    int CountFields(const QString& line) const;
    // Takes a name (delimited text rule) off the front of the line: at most 10 characters, trimmed.
    QString TakeName(ImportLine& line) const;
    // Count names from the line into SetNames[First ..]; false when it failed.
    bool ReadSetNames(ImportLine& line, int Count, int First = 1);
    // Count replicate fields: across rows Index is the set, down columns the replicate row.
    bool ReadReplicateLine(ImportLine& line, int Count, int Index);
    // Data line Index (1..3) of SD sets down columns: the quantity of SDOrder[Index - 1] of sets
    // 1..Count.
    bool ReadSDLine(ImportLine& line, int Count, int Index);
    // Down columns: line Index 1 gives X, 2 gives Y of pairs 1..Count; across rows: X and Y of
    // pair Index.
    bool ReadPairLine(ImportLine& line, int Count, int Index);
    // One SD set across rows (line s after its name): Accepted, Dropped, or NonNumeric.
    enum class SDSetResult { Accepted, Dropped, NonNumeric };
    SDSetResult ReadSDSetAcross(ImportLine& line, int s);
    // Accepts or drops set s of N / Mean / SD (compaction: accepted sets move to the front).
    bool KeepSDSet(int s, int n, double mean, double sd);
    // Cases and Values: -1 empty label, 1 non-numeric value, 0 label and value read.
    int ParseCaseLine(ImportLine& line);
    void SpreadCaseValues();
    bool LabelsToSetNames();
    int LargestCaseCount() const;
    // The capacity rule: NSet, IStatus (3 untouched, 4 no room, 5 reduced); false on no room.
    bool LimitSets(int MaxCells);

    // Reads the Cases and Values layout from the lines (steps up to the largest case count).
    enum class CaseReadResult { Read, NoData, Structure, NonNumeric, NonContiguous, TooManyReplicates };
    CaseReadResult ReadCasesAndValues(QStringList& lines, QString* nonContiguousLabel);

    // The names kept for sets above NSet are dropped ("Replace" shows default names there).
    void TruncateNames();
};

// Lines of an imported text: CR LF, LF and a lone CR end a line; a line end at the end makes no
// extra empty line.
QStringList SplitTextLines(const QString& text);
// The text of a file or clipboard: a UTF-8 byte-order mark is removed; valid UTF-8 is read as
// UTF-8, anything else as Latin-1. False when the bytes hold a NUL (not text).
bool DecodeImportText(const QByteArray& bytes, QString& text);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetImportParsing();
