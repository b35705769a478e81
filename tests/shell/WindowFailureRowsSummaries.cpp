#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the summary windows, print previews, notes editor and data grid.
std::vector<FailureGuardRow> SummaryFailureRows()
{
    return {};
}

} // namespace qeltest
