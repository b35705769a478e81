#pragma once

#include "grid/QELDataGrids.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The sorted listing of blank-specimen values: what the blank data panel hands the listing window,
// the listing's rows, and the grid cell a chosen value came from. No state; main thread.

namespace qel::lob {

// One parametric set, or every nonparametric replicate, sorted ascending (entries 1..N; 0 unused).
struct BlankListingInput {
    std::vector<double> Values;
    // Replicate number; nonparametric with several sets: set x 10000 + replicate.
    std::vector<int> Codes;
    QString SetText, NText, MeanText, SDText;
    int N = 0;
    // Digits of the largest replicate number and of the number of sets (0: one set or parametric).
    int ReplicateDigits = 0, SetDigits = 0;
    // Width of the value field (rows take one more), decimals (0: rounded values).
    int Width = 0, Decimals = 0;
    // Characters of the widest row.
    int LineLength = 0;
    // Sign of the smallest value: 0 below 1e-14 in magnitude, else +1 or -1.
    int SmallestSign = 0;
};

// Set `set` of a parametric grid, or the whole nonparametric grid. Throws what the set summaries
// throw for a cell that is not a number.
BlankListingInput MakeBlankListing(const TQELDataGrid& grid, bool parametric, int set);

// Row k of the listing: the rank in RankWidth characters, ".  ", "Repl r" or "Set s Repl r" (numbers
// right-aligned to ReplicateDigits and SetDigits; SetDigits 0: no set), two spaces, then the value
// in Width + 1 characters with Decimals decimals, or rounded and right-aligned to IntegerWidth when
// Decimals is 0. ZeroPad >= 0: a value below 1e-14 in magnitude shows as ZeroPad spaces and "0".
QString BlankListingRow(int k, int RankWidth, int code, int ReplicateDigits, int SetDigits, double value,
    int Width, int Decimals, int IntegerWidth, int ZeroPad);

// The spaces that put a lone "0" under the units digit of Largest formatted as the rows format it.
int BlankListingZeroPad(double Largest, int Width, int Decimals);

// The (column, row) of the grid cell that listing code `code` came from (set `set` for parametric
// data), or nothing when it lies outside the grid.
std::optional<std::pair<int, int>> BlankListingCell(
    const TQELDataGrid& grid, bool parametric, int set, int code);

} // namespace qel::lob
