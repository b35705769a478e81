/*
 * Prepares the sorted listing of blank values, formats its rows and leads a chosen row back to its
 * grid cell. MakeBlankListing takes texts, values and codes from the grid summaries and moves them
 * to entries counted from 1. The code beside each value links the steps: BlankListingRow prints it
 * and BlankListingCell unpacks it, so both must split it by 10000 in the same way.
 */
#include "lob/BlankListing.h"

#include "grid/SetSummaries.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace qel::lob {

namespace {

int Digits(int n)
{
    return static_cast<int>(QString::number(n).size());
}

constexpr double ZeroMagnitude = 1e-14;

} // namespace

BlankListingInput MakeBlankListing(const TQELDataGrid& grid, bool parametric, int set)
{
    BlankListingInput in;
    const int sets = qel::SetCount(grid);
    // Room for every cell of the grid; the spare element keeps both vectors non-empty when the
    // grid has no replicates.
    const std::size_t room = static_cast<std::size_t>(std::max(qel::ReplicateCount(grid), 0))
        * static_cast<std::size_t>(std::max(sets, 1));
    std::vector<double> values(room + 1, 0.0);
    std::vector<int> codes(room + 1, 0);
    int count = 0;
    QString line;
    if (parametric) {
        int last = 0, minPos = 0, maxPos = 0;
        double smallest = 0, largest = 0;
        QString cv;
        GetSetListingTexts(grid, set, codes, values, count, last, minPos, maxPos, in.Width, in.Decimals,
            smallest, largest, in.SetText, in.NText, in.MeanText, in.SDText, cv, line);
    } else {
        int nSets = 0, maxSetCount = 0;
        GetCombinedListingTexts(grid, codes, values, count, nSets, maxSetCount, in.Width, in.Decimals,
            in.SetText, in.NText, line);
        // Stays 0 for a single set, which tells the loop below and BlankListingRow that the code
        // is a bare replicate number.
        if (nSets > 1)
            in.SetDigits = Digits(nSets);
    }
    in.N = count;
    in.LineLength = static_cast<int>(line.size());
    in.Values.assign(static_cast<std::size_t>(count) + 1, 0.0);
    in.Codes.assign(static_cast<std::size_t>(count) + 1, 0);
    int largestReplicate = 0;
    for (int k = 1; k <= count; ++k) {
        in.Values[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 1)];
        const int code = codes[static_cast<std::size_t>(k - 1)];
        in.Codes[static_cast<std::size_t>(k)] = code;
        // With several sets the code 30012 means set 3, replicate 12, so only the remainder 12
        // counts here.
        largestReplicate = std::max(largestReplicate, in.SetDigits > 0 ? code % 10000 : code);
    }
    in.ReplicateDigits = Digits(largestReplicate);
    if (count > 0) {
        // The values arrive in ascending order, so entry 1 is the smallest.
        const double smallest = in.Values[1];
        in.SmallestSign = std::abs(smallest) < ZeroMagnitude ? 0 : smallest > 0 ? 1 : -1;
    }
    return in;
}

int BlankListingZeroPad(double Largest, int Width, int Decimals)
{
    const QString text = FormatFixedWidth(Width + 1, Decimals, Largest);
    const qsizetype at = text.indexOf(DecimalSeparator());
    // For 12.34 with Width 5 and Decimals 2 the text has six characters and its decimal mark at
    // index 3, so two spaces put the "0" under the 2. Without a mark the last character is the
    // units digit.
    return at < 0 ? std::max(static_cast<int>(text.size()) - 1, 0) : std::max(static_cast<int>(at) - 1, 0);
}

QString BlankListingRow(int k, int RankWidth, int code, int ReplicateDigits, int SetDigits, double value,
    int Width, int Decimals, int IntegerWidth, int ZeroPad)
{
    QString row = QString::number(k).rightJustified(RankWidth) + QStringLiteral(".  ");
    if (SetDigits > 0)
        row += QStringLiteral("Set ") + QString::number(code / 10000).rightJustified(SetDigits)
            + QStringLiteral(" Repl ") + QString::number(code % 10000).rightJustified(ReplicateDigits);
    else
        row += QStringLiteral("Repl ") + QString::number(code).rightJustified(ReplicateDigits);
    row += QStringLiteral("  ");
    if (Decimals > 0) {
        if (ZeroPad >= 0 && std::abs(value) < ZeroMagnitude)
            row += QString(ZeroPad, QLatin1Char(' ')) + QLatin1Char('0');
        else
            row += FormatFixedWidth(Width + 1, Decimals, value);
    } else {
        row += QString::number(Round(value)).rightJustified(IntegerWidth);
    }
    return row;
}

std::optional<std::pair<int, int>> BlankListingCell(
    const TQELDataGrid& grid, bool parametric, int set, int code)
{
    const int sets = qel::SetCount(grid);
    const int replicates = qel::ReplicateCount(grid);
    int s = set, r = code;
    if (!parametric) {
        // The code 20007 gives set 2, replicate 7; with one set the code is the replicate itself.
        s = sets > 1 ? code / 10000 : 1;
        r = sets > 1 ? code % 10000 : code;
    }
    if (s < 1 || s > sets || r < 1 || r > replicates)
        return std::nullopt;
    // A transposed grid holds the sets in its rows, so the pair is swapped.
    return grid.Transposed() ? std::pair { r, s } : std::pair { s, r };
}

} // namespace qel::lob
