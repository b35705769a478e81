#include "WindowFailureGuard.h"

namespace qeltest {

std::vector<FailureGuardRow> ShellFailureRows()
{
    return {};
}

} // namespace qeltest
