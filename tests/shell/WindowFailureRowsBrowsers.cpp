#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the file browsers and the graph window's functions and axes.
std::vector<FailureGuardRow> BrowserFailureRows()
{
    return {};
}

} // namespace qeltest
