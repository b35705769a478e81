#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the estimation run and the summaries it leaves.
std::vector<FailureGuardRow> EstimationFailureRows()
{
    return {};
}

} // namespace qeltest
