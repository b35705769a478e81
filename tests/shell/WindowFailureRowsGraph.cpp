#include "WindowFailureGuard.h"

namespace qeltest {

std::vector<FailureGuardRow> GraphFailureRows()
{
    return {};
}

} // namespace qeltest
