#include "WindowFailureGuard.h"

namespace qeltest {

// Rows for the quick plot's dialogs and the templates window.
std::vector<FailureGuardRow> QuickPlotDialogFailureRows()
{
    return {};
}

} // namespace qeltest
