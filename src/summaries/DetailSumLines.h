#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace qel {

enum class DetailSumKind { Data, SD, Regression };

// What the detailed data summary lists: the extraction's per-set arrays (entries 1..NSets) and
// the grid's properties, with the two time stamps already written.
struct DetailSumInput {
    DetailSumKind Kind = DetailSumKind::Data;
    QString FileName, DataType, DataHeader, CreatedStamp, ModifiedStamp, MaxSetName;
    int DecimalPlaces = 0;
    int NValidSets = 0, NInvalidSets = 0;
    double NValidObs = 0, NInvalidObs = 0;
    int NSets = 0;
    // Index 1..NSets (element 0 unused): SD or Y is -1 or 1e200 when missing.
    std::vector<double> SetMeans, SetVars;
    std::vector<int> SetDF, SortIndex;
    // The set names by grid position (SortIndex values); missing positions read as empty.
    std::vector<QString> SetNames;
    double UMax = 0, VMax = 0;
    int MaxSetSize = 0, LastUsedSet = 0;
    bool MeansReachZero = false, LowMeanAllowed = false;
};

// Column widths and decimals of the set lines.
struct DetailSumExtents {
    int SetNameLength = 0;
    int NWidth = 0, MeanWidth = 0, MeanDecimals = 0, SDWidth = 0, SDDecimals = 0;
};

// Line styles of the header lines.
enum DetailLineStyle { StyleText = 0, StyleTitle = 1, StyleHalf = 2, StyleBold = 3 };

// The file-order list: header lines 0..HeaderLines, one line per set, the final " ".
struct DetailSumList {
    QStringList Lines;
    int HeaderLines = 0;
    int PresentationLine = 0;
    std::array<int, 26> LineStyle {};
    QString SummaryTitle, FileLine, HeaderLine1, HeaderLine2, HeaderLine3, ColumnHeading;
    DetailSumExtents Extents;
    int NSets = 0;

    int StyleOf(int line) const { return line >= 0 && line < 26 ? LineStyle[std::size_t(line)] : 0; }
    // The first and last set lines.
    int FirstSetLine() const { return HeaderLines + 1; }
    int LastSetLine() const { return HeaderLines + NSets; }
};

// Number of characters of Trunc(x) in decimal.
int DecimalDigits(double x);

DetailSumExtents DataExtents(const DetailSumInput& in);
// "Data File:  " ... cut with "..." so that the line never exceeds 71 characters.
QString DetailFileLine(DetailSumKind kind, const QString& fileName);
// The header cut into at most three lines ("Header:  " piece, then nine blanks + piece).
QStringList DetailHeaderLines(const QString& dataHeader);
QString DetailColumnHeading(DetailSumKind kind, const DetailSumExtents& e);
QString DetailValidLine(const DetailSumInput& in);
QString DetailInvalidLine(const DetailSumInput& in);
// The set line of entry k (1-based).
QString DetailSetLine(const DetailSumInput& in, const DetailSumExtents& e, int k);

// The whole file-order list; perLine is called once per set line.
DetailSumList MakeSetsList(const DetailSumInput& in, const std::function<void()>& perLine = {});

// Sort criteria: 1 N, 2 mean (X), 3 SD, 4 CV % (Y).
// The permutation of 0..NSets-1 sorting the criterion's keys ascending (the shared index sorts;
// a CV key of a set without a CV is -1).
std::vector<int> SortSetOrder(const DetailSumInput& in, int criterion);
// "Presentation Order:  Sorted in ascending order by the Mean" ...
QString PresentationText(DetailSumKind kind, int criterion, bool descending);
// The sorted list: the header of the file-order list with the presentation line replaced, then
// its set lines in the order (reversed when descending), then " "; perLine is called once per set
// line.
QStringList SortedList(const DetailSumList& fileOrder, const std::vector<int>& order, DetailSumKind kind,
    int criterion, bool descending, const std::function<void()>& perLine = {});

// The set number at the start of a line; 0 when there is none or it lies outside 1..maxSet.
int GetSelSet(const QString& line, int maxSet);

// Replaces oldSep by newSep in the set lines from the column after " N " of the heading on.
void ReplaceDecimalSeparator(QStringList& lines, const DetailSumList& list, QChar oldSep, QChar newSep);

// A list line as plain text for the clipboard (all lines of the visible list, one each).
QString DetailPlainText(const QStringList& lines);

} // namespace qel
