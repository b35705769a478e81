#pragma once

#include "grid/QELDataGrids.h"
#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

#include <span>
#include <stdexcept>

// Summaries of the sets of a data grid. Set s (1 .. ColCount - 1) is column s with its values in
// rows 1 .. RowCount - 1, or row s with its values in columns 1 .. ColCount - 1 when the grid is
// Transposed; its name is the index cell. A value is a cell that is not empty, read in the decimal
// separator in use; a text that does not convert raises qel::EConvertError to the caller (only
// GetSetStatisticsTexts tries it once more with the other separator). The caller owns the value,
// replicate and code arrays; they are filled from position 0, and a set or grid holding more
// values than they take raises qel::ESetArrayTooSmall before any result variable is written. No
// state; main thread (the grid is read).

namespace qel {

// More values (or sets) than the caller's arrays hold.
class ESetArrayTooSmall : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Number of sets and of replicate positions per set of the grid.
int SetCount(const TQELDataGrid& grid);
int ReplicateCount(const TQELDataGrid& grid);
// The cell of set s at replicate position r, and the name of set s.
QString SetCell(const TQELDataGrid& grid, int s, int r);
QString SetName(const TQELDataGrid& grid, int s);

// The CV text of the set texts and predicted-error texts: "Null" for a mean not above 0, " >999%"
// for a CV of 999.00 or more, else the CV with 2, 1 or 0 decimals (below 10, below 100, above)
// followed by "%".
QString ShortCVText(double sd, double mean);

// Status of GetSetStatistics.
inline constexpr int SetUsable = 0;
inline constexpr int SetNoValue = 1;
inline constexpr int SetOneValue = 2;
inline constexpr int SetAllEqual = 3;

// Set status of GetSetMeansRange.
inline constexpr int SetMeanUsed = 1;
inline constexpr int SetMeanNoValue = -1;
inline constexpr int SetMeanOneValue = -2;

} // namespace qel

// Scans set SetNo into Values and Replicates (their replicate positions). Status 0 usable, 1 no
// value, 2 one value, 3 all values equal. With MakeTexts and status 0 the values are sorted (the
// replicates with them) and the Set, N, Mean, SD and CV texts and the listing line are built;
// SD and CV texts only for data and SD grids. Width and Decimals are those of the value column of
// the listing; they and every text are left as they were when no texts are built.
void GetSetStatistics(const TQELDataGrid& Grid, int SetNo, std::span<int> Replicates,
    std::span<double> Values, bool MakeTexts, int& Count, int& LastPosition, int& MinPosition,
    int& MaxPosition, int& Width, int& Decimals, int& Status, double& Smallest, double& Largest,
    QString& SetText, QString& NText, QString& MeanText, QString& SDText, QString& CVText,
    QString& ListingLine);

// As GetSetStatistics with texts for every grid kind, without status and CV (CVText is not
// written). Meant for sets of two or more values: with one value the SD text is left as it was,
// with none every text, Width and Decimals are.
void GetSetListingTexts(const TQELDataGrid& Grid, int SetNo, std::span<int> Replicates,
    std::span<double> Values, int& Count, int& LastPosition, int& MinPosition, int& MaxPosition, int& Width,
    int& Decimals, double& Smallest, double& Largest, QString& SetText, QString& NText, QString& MeanText,
    QString& SDText, QString& CVText, QString& ListingLine);

// Every value of the grid, sorted, with its combined replicate code (the replicate position, plus
// 10000 x the set number when the grid has more than one set). NSets counts every set, MaxSetCount
// is the largest count of one set. Without any value the listing line, Width and Decimals are left
// as they were.
void GetCombinedListingTexts(const TQELDataGrid& Grid, std::span<int> Codes, std::span<double> Values,
    int& Count, int& NSets, int& MaxSetCount, int& Width, int& Decimals, QString& SetText, QString& NText,
    QString& ListingLine);

// Range of the means of the sets of two or more values and of their values; Status[s - 1] is 1
// (used), -1 (no value) or -2 (one value). Mode 1 adds one sortable line per used set to List.
// Status must hold one entry per set.
void GetSetMeansRange(const TQELDataGrid& Grid, int Mode, QStringList& List, double& LowMean,
    double& HighMean, double& LowValue, double& HighValue, int& NUsed, std::span<int> Status);

// Range of the means of the complete sets (N, Mean and SD present) of an SD grid with a mean of at
// least 1e-10, each listed in List. NonPositive is True when some sets were used and a complete
// set had a mean not above 0; a positive mean below 1e-10 sets LowMean to 1e-10.
void GetSDFileMeans(const TQELDataGrid& Grid, QStringList& List, double& LowMean, double& HighMean,
    int& NUsed, bool& NonPositive);

// Lowest and highest x of the predicted-error curves over the means Lower .. Upper: 3.5 half-widths
// of the biological SD (codes 900 and 1300) or of the SD that the last two digits of Code select
// (1 CV1, 2 CV2, 3 VF1, 4 VF2; combined with the biological SD for codes of 900 and above).
void GetErrorPlotRange(const TVarFunParams& VF1, const TVarFunParams& VF2, int Code, double Lower,
    double Upper, double BioCV, double CV1, double CV2, double& LowX, double& HighX);

// The set's statistics as texts for the set tables. Count is -1 for no value and -2 for one value,
// and then nothing else is written. Index is only reordered with the sorted values.
void GetSetStatisticsTexts(const TQELDataGrid& Grid, int SetNo, std::span<int> Index,
    std::span<double> Values, int& Count, double& Mean, double& SD, QString& SetNameText, QString& NText,
    QString& MinText, QString& MaxText, QString& MeanText, QString& SDText, QString& CVText);

// The SD of a mean of N replicates predicted by the default model at Mean, the 3.5-SD limits and
// the texts with Decimals decimals. N below 1 is a division by zero (EMathError).
void GetPredictedErrorTexts(int Decimals, int N, const TVarFunParams& VF, double Mean, double& SD,
    double& Lower, double& Upper, QString& MeanText, QString& SDText, QString& CVText);

// The quick summary of a data, SD or regression grid from its set and observation counts: lines
// each followed by U+007F ("~" a small empty line), and the length of the longest line.
void MakeQuickSummary(const TQELDataGrid& Grid, QString& Summary, int& LongestLine);

// The grid's file name without folder, shortened with "..." to 20 (data), 22 (SD) or 14
// (regression) characters.
QString ShortDataFileName(const TQELDataGrid& Grid);

// The text with its first foreign decimal separator replaced by the one in use.
QString LocalizeNumberText(const QString& Text);

// True unless two sets that hold data have names equal when letter case is ignored (empty names
// count as names).
bool SetNamesAreUnique(const TQELDataGrid& Grid);
