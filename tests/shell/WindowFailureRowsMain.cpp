#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the main window's menus, pop-up commands, reopen lists, close and start-up.
std::vector<FailureGuardRow> MainWindowFailureRows()
{
    return {};
}

} // namespace qeltest
