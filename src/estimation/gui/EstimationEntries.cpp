/*
 * Installs two callbacks: the flexible summary writer, and a lambda handing its grid to
 * EstimateSimpleVF for simple runs.
 */
#include "estimation/gui/EstimationEntries.h"

#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "estimation/gui/QELEstAbortSimpleForm.h"

namespace qel {

void RegisterEstimationEntries()
{
    RegisterFlexibleSummaryWriter();
    SetSimpleEstimationEntry([](TQELDataGrid* Grid) { EstimateSimpleVF(Grid); });
}

} // namespace qel
