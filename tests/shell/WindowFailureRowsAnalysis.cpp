#include "WindowFailureGuard.h"

namespace qeltest {

std::vector<FailureGuardRow> AnalysisFailureRows()
{
    return {};
}

} // namespace qeltest
