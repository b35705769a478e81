/*
 * Turns a file of three usable sets into one of four to six by dealing the replicates of the
 * larger sets into two halves. CheckSubdivision scans the grid and writes the plan into a TSetMap;
 * SplitFile then carries it out and relies on the plan being accepted and the source grid
 * unchanged in between. The small helpers hide the grid's orientation, so both functions think in
 * sets and positions.
 */
#include "analysis/QELSubdivision.h"

#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace {

int SetCountOf(const TQELDataGrid& g)
{
    return g.Transposed() ? g.RowCount() - 1 : g.ColCount() - 1;
}

int PositionsOf(const TQELDataGrid& g)
{
    return g.Transposed() ? g.ColCount() - 1 : g.RowCount() - 1;
}

QString SetCellOf(const TQELDataGrid& g, int s, int p)
{
    return g.Transposed() ? g.Cells(p, s) : g.Cells(s, p);
}

void SetSetCellOf(TQELDataGrid& g, int s, int p, const QString& text)
{
    if (g.Transposed())
        g.SetCells(p, s, text);
    else
        g.SetCells(s, p, text);
}

void Step(const qel::ExtractionProgress& progress, int incr)
{
    if (progress)
        progress(incr);
}

// Size of the larger half: 5 values split into 3 and 2, so the new file needs 3 positions for
// them.
int HalfUp(int n)
{
    return (n + 1) / 2;
}

// Longest column of the planned file: a split set counts with its larger half, a whole set with
// all its values.
int ReplicatesNeeded(const TSetMap& m)
{
    int r = 0;
    for (int t = 0; t < 3; ++t)
        r = std::max(r, m[3 * t + 2] == 1 ? HalfUp(m[3 * t + 1]) : m[3 * t + 1]);
    return r;
}

} // namespace

bool CheckSubdivision(TSetMap& SetMap, const TQELDataGrid& Grid, const qel::ExtractionProgress& Progress)
{
    try {
        qel::FailurePoint("subdivision");
        SetMap.fill(0);
        // Three sets are there from the start; a set that can be split adds one more.
        SetMap[9] = 3;
        SetMap[10] = 0;
        int t = 0;
        const int incr
            = static_cast<int>(static_cast<long long>(Grid.ColCount() - 1) * (Grid.RowCount() - 1) / 24 + 1);
        const int sets = SetCountOf(Grid);
        const int positions = PositionsOf(Grid);
        for (int i = 1; i <= sets && t < 3; ++i) {
            int n = 0;
            int p = 0;
            for (int j = 1; j <= positions; ++j) {
                const QString text = SetCellOf(Grid, i, j);
                Step(Progress, incr);
                if (text.isEmpty())
                    continue;
                ++n;
                if (StrToFloat(text) > 0)
                    ++p;
            }
            if (n < 2 || p < 1)
                continue;
            SetMap[3 * t] = i;
            SetMap[3 * t + 1] = n;
            // Four values leave two for each half, and two positive ones let SplitFile put one in
            // each. A set of 5 values with 3 positive is split and needs 3 positions.
            if (n >= 4 && p >= 2) {
                SetMap[3 * t + 2] = 1;
                ++SetMap[9];
                SetMap[10] = std::max(SetMap[10], HalfUp(n));
            } else {
                SetMap[3 * t + 2] = 0;
                SetMap[10] = std::max(SetMap[10], n);
            }
            ++t;
        }
        // Past this point at least one set is marked as split, so the search below finds one and
        // fewest cannot stay -1.
        if (t != 3 || SetMap[9] <= 3)
            return false;
        const auto capacity = static_cast<long long>(Grid.MaxActiveCells());
        if (static_cast<long long>(SetMap[9]) * SetMap[10] > capacity) {
            int fewest = -1;
            for (int k = 0; k < 3; ++k) {
                // The strict comparison keeps the earlier set on a tie.
                if (SetMap[3 * k + 2] == 1 && (fewest < 0 || SetMap[3 * k + 1] < SetMap[3 * fewest + 1]))
                    fewest = k;
            }
            SetMap[3 * fewest + 2] = 0;
            --SetMap[9];
            // The set now kept whole needs room for all its values, so the length is worked out
            // again. Sets of 8, 8 and 4 values, all split, take 6 * 4 = 24 cells; with the last
            // kept whole they take 5 * 4 = 20.
            SetMap[10] = ReplicatesNeeded(SetMap);
        }
        // A layout that keeps three sets, or still exceeds the capacity, cannot be estimated.
        return SetMap[9] > 3 && static_cast<long long>(SetMap[9]) * SetMap[10] <= capacity;
    } catch (const qel::EConvertError&) {
        // A value that does not read leaves no layout to subdivide. Any other failure goes on.
        return false;
    }
}

// Resizes TmpGrid to the plan, writes the headings and copies the three source sets in turn.
// Values are first collected without blanks, because the dealing into halves goes by their order
// among the filled cells.
bool SplitFile(const TSetMap& SetMap, TQELDataGrid& TmpGrid, const TQELDataGrid& SrcGrid,
    const qel::ExtractionProgress& Progress)
{
    try {
        qel::FailurePoint("subdivided file");
        // One extra row and column hold the headings at index 0.
        if (TmpGrid.Transposed()) {
            TmpGrid.SetRowCount(SetMap[9] + 1);
            TmpGrid.SetColCount(SetMap[10] + 1);
        } else {
            TmpGrid.SetColCount(SetMap[9] + 1);
            TmpGrid.SetRowCount(SetMap[10] + 1);
        }
        for (int m = 1; m <= SetMap[9]; ++m)
            SetSetCellOf(TmpGrid, m, 0, QStringLiteral("Set ") + QString::number(m));
        const int positions = PositionsOf(SrcGrid);
        const int incr = positions * 3 / 20 + 1;
        int s = 0;
        std::vector<QString> values;
        for (int m = 1; m <= 3; ++m) {
            const int q = SetMap[3 * (m - 1)];
            values.clear();
            int a = 0;
            int positives = 0;
            const bool split = SetMap[3 * (m - 1) + 2] == 1;
            for (int j = 1; j <= positions; ++j) {
                const QString text = SetCellOf(SrcGrid, q, j);
                Step(Progress, incr);
                if (text.isEmpty())
                    continue;
                values.push_back(text);
                if (!split || StrToFloat(text) <= 0)
                    continue;
                const int index = static_cast<int>(values.size());
                ++positives;
                if (positives == 1)
                    a = index;
                else if (positives == 2 && (a % 2) == (index % 2))
                    std::swap(values[values.size() - 1], values[values.size() - 2]);
            }
            if (!split) {
                for (std::size_t r = 0; r < values.size(); ++r)
                    SetSetCellOf(TmpGrid, m, static_cast<int>(r) + 1, values[r]);
                continue;
            }
            ++s;
            for (std::size_t r = 0; r < values.size(); ++r) {
                // r starts at 0, so even r are the odd-numbered values and stay in set m. If sets
                // 1 and 3 are split, the other half of set 3 goes to 3 + 2 = 5.
                const int target = r % 2 == 0 ? m : 3 + s;
                SetSetCellOf(TmpGrid, target, static_cast<int>(r / 2) + 1, values[r]);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        // No room for the subdivided file, or a value that does not read: the caller reports
        // that the subdivision failed. Any other failure goes on.
        return false;
    } catch (const qel::EConvertError&) {
        return false;
    }
}
