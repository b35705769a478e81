#pragma once

#include "grid/QELDataGrids.h"

#include <QString>

#include <memory>
#include <vector>

namespace analysistest {

using SetTexts = std::vector<std::vector<QString>>;

// A grid of the type holding the sets (a set's texts in replicate order; "" is an empty cell),
// sets as columns or, transposed, as rows. Extra rows or columns stay empty.
inline std::unique_ptr<TQELDataGrid> MakeGrid(
    TGridTypes type, bool transposed, const SetTexts& sets, int minPositions = 1)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = type;
    g->SetTransposed(transposed);
    g->SetMinActiveCols(1);
    g->SetMinActiveRows(1);
    int positions = minPositions;
    for (const auto& s : sets)
        positions = std::max(positions, static_cast<int>(s.size()));
    const int count = std::max(1, static_cast<int>(sets.size()));
    if (transposed) {
        g->SetColCount(positions + 1);
        g->SetRowCount(count + 1);
    } else {
        g->SetColCount(count + 1);
        g->SetRowCount(positions + 1);
    }
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (std::size_t p = 0; p < sets[s].size(); ++p) {
            const int set = static_cast<int>(s) + 1;
            const int pos = static_cast<int>(p) + 1;
            if (transposed)
                g->SetCells(pos, set, sets[s][p]);
            else
                g->SetCells(set, pos, sets[s][p]);
        }
    }
    return g;
}

// A regression grid of X, Y pairs: pairs as rows or, transposed, as columns.
inline std::unique_ptr<TQELDataGrid> MakePairGrid(bool transposed, const SetTexts& pairs)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = gtReg;
    g->SetTransposed(transposed);
    g->SetMinActiveCols(1);
    g->SetMinActiveRows(1);
    const int count = static_cast<int>(pairs.size());
    if (transposed) {
        g->SetColCount(count + 1);
        g->SetRowCount(3);
    } else {
        g->SetColCount(3);
        g->SetRowCount(count + 1);
    }
    for (int j = 1; j <= count; ++j) {
        for (int k = 1; k <= 2; ++k) {
            const QString& t = pairs[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)];
            if (transposed)
                g->SetCells(j, k, t);
            else
                g->SetCells(k, j, t);
        }
    }
    return g;
}

} // namespace analysistest
