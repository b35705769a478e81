/*
 * Sets up the shared run dialog for the simple estimation, whose entry function sits in one
 * replaceable slot guarded by a mutex.
 */
#include "estimation/gui/QELEstAbortSimpleForm.h"

#include <mutex>

#include "estimation/EstimationData.h"
#include "estimation/EstimationGlobals.h"
#include "estimation/QELEstSimpleLibrary.h"
#include <QPointer>

QPointer<TQELEstAbortSimple> QELEstAbortSimple;

namespace qel {
namespace {
std::mutex entryMutex;
std::function<void(TQELDataGrid*)>& Entry()
{
    static std::function<void(TQELDataGrid*)> entry = [](TQELDataGrid* Grid) { EstimateSimpleVF(Grid); };
    return entry;
}
} // namespace

void SetSimpleEstimationEntry(std::function<void(TQELDataGrid*)> E)
{
    std::lock_guard<std::mutex> lock(entryMutex);
    Entry() = std::move(E);
}

} // namespace qel

TQELEstAbortSimple::TQELEstAbortSimple(TQELDataGrid* Grid, QWidget* Parent)
    : qel::EstimationRunDialog(QStringLiteral("Estimating simple 1 or 2-parameter variance function"), Parent)
{
    std::function<void(TQELDataGrid*)> entry;
    {
        // The entry is copied under the lock and later run from the copy, so a replacement does
        // not affect this dialog and the lock is not held during the run.
        std::lock_guard<std::mutex> lock(qel::entryMutex);
        entry = qel::Entry();
    }
    if (entry)
        SetWork([entry, Grid] { entry(Grid); });
    SetSucceeded([] { return CurrentVF.SelModel >= 6 && CurrentVF.SelModel <= 10; });
}
