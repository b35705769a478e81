/*
 * Finds the smallest or largest value of the focused set and moves the focus there, or tells the
 * user why there is none to go to. GoMinMax runs the search between CommandStart and CommandEnd
 * with the focus position switched off, FindSetExtreme gets status and line from GetSetStatistics,
 * and MinMaxMessage turns an unusable status into text. The message comes last, once the command
 * has ended.
 */
#include "editing/GridSearch.h"

#include "editing/EditingHost.h"
#include "grid/SetSummaries.h"
#include "platform/FailurePoints.h"

#include <exception>
#include <stdexcept>
#include <vector>

namespace qel {

SetExtreme FindSetExtreme(const TQELDataGrid& g, int Index)
{
    FailurePoint("set search");
    const int set = g.Transposed() ? g.Row() : g.Col();
    const int n = std::max(g.Transposed() ? g.ColCount() : g.RowCount(), 1);
    // One element per line along the set; the floor of 1 above keeps both arrays from being empty.
    std::vector<int> replicates(n);
    std::vector<double> values(n);
    int count = 0, last = 0, minPos = 0, maxPos = 0, width = 0, decimals = 0, status = SetNoValue;
    double smallest = 0, largest = 0;
    QString setText, nText, meanText, sdText, cvText, line;
    GetSetStatistics(g, set, replicates, values, false, count, last, minPos, maxPos, width, decimals, status,
        smallest, largest, setText, nText, meanText, sdText, cvText, line);
    return { status, Index == 1 ? minPos : maxPos };
}

QString MinMaxMessage(TGridTypes type, int status)
{
    const bool reg = type == gtReg;
    switch (status) {
    case SetNoValue:
        return reg ? QStringLiteral("The focused variate contains no data.")
                   : QStringLiteral("The focused Set contains no data.");
    case SetOneValue:
        return reg ? QStringLiteral("The focused variate has only a single observation.")
                   : QStringLiteral("The focused Set is invalid (single observation).");
    case SetAllEqual:
        return reg ? QStringLiteral("All observations in the focused variate have the same value.")
                   : QStringLiteral("All observations in the focused Set have the same value.");
    default:
        return QString();
    }
}

void GoMinMax(EditingHost& host, int Index)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    host.BusyCursor();
    host.CommandStart(nullptr);
    host.CleanUpEdit();
    host.FocusPosOff();
    SetExtreme found;
    std::exception_ptr failure;
    try {
        found = FindSetExtreme(*g, Index);
    } catch (...) {
        // The search itself failed: that is no "no value", the caller reports it once the
        // command has ended.
        failure = std::current_exception();
    }
    if (failure) {
        // Both calls are repeated on this path because the rethrow skips the ones at the end.
        host.CommandEnd(nullptr);
        host.FocusPosOn();
        std::rethrow_exception(failure);
    }
    const int last = g->Transposed() ? g->ColCount() - 1 : g->RowCount() - 1;
    if (found.Status == SetUsable && found.Position >= 1 && found.Position <= last) {
        if (g->Transposed())
            host.FocusCell(found.Position, g->Row(), true);
        else
            host.FocusCell(g->Col(), found.Position, true);
    }
    host.CommandEnd(nullptr);
    host.FocusPosOn();
    if (found.Status != SetUsable)
        host.ShowInformation(MinMaxMessage(g->GridType, found.Status));
}

} // namespace qel
