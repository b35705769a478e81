#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the analysis plot windows' further handlers.
std::vector<FailureGuardRow> PlotWindowFailureRows()
{
    return {};
}

} // namespace qeltest
