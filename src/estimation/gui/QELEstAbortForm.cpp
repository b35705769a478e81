/*
 * Supplies the shared run dialog with the flexible estimation as its work and with the test on the
 * selected model that counts as success.
 */
#include "estimation/gui/QELEstAbortForm.h"

#include "estimation/EstimationGlobals.h"
#include "estimation/QELEstLibrary.h"
#include <QPointer>

QPointer<TQELEstAbort> QELEstAbort;

TQELEstAbort::TQELEstAbort(TQELDataGrid* Grid, QWidget* Parent)
    : qel::EstimationRunDialog(
        QStringLiteral("Estimating flexible 3 or 4-parameter variance function"), Parent)
{
    SetWork([Grid] { EstimateFlexibleVF(Grid); });
    SetSucceeded([] { return CurrentVF.SelModel >= 1; });
}
